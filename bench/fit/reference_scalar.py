#!/usr/bin/python3
"""Reference for bench_fit's scalar jobs: lmfit 1.1 fitting a Gaussian peak of N points with
one method. Usage: reference_scalar.py METHOD N [REPEATS] [boxed] -- prints "METHOD SECONDS",
the median wall time of REPEATS fits (default 7), and "METHOD_cpu SECONDS", the median CPU time
of the fitting thread; "boxed" gives every parameter finite bounds, as the global methods need.
"""
import statistics
import sys
import time
import warnings

import lmfit
import numpy as np


def data(n):
    x = np.linspace(-5, 5, n)
    return x, lmfit.lineshapes.gaussian(x, 4.0, 0.7, 1.1) + 0.3 + 0.03 * np.sin(37.0 * x)


def main():
    if sys.argv[1] == "data":
        # the fits' data for bench_fit to fit too: "data N OUT.f64" writes x then y
        x, y = data(int(sys.argv[2]))
        np.concatenate([x, y]).astype("<f8").tofile(sys.argv[3])
        print("data 1")
        return
    method, n = sys.argv[1], int(sys.argv[2])
    rest = sys.argv[3:]
    boxed = "boxed" in rest
    counts = [int(a) for a in rest if a.isdigit()]
    repeats = counts[0] if counts else 7
    warnings.simplefilter("ignore")
    x, y = data(n)

    def res(params):
        v = params.valuesdict()
        return lmfit.lineshapes.gaussian(x, v["amp"], v["cen"], v["sig"]) + v["c"] - y

    pars = lmfit.Parameters()
    if boxed:
        pars.add("amp", value=3.0, min=1, max=6)
        pars.add("cen", value=0.5, min=-1, max=1)
        pars.add("sig", value=1.0, min=0.2, max=3)
        pars.add("c", value=0.1, min=-1, max=1)
    else:
        pars.add("amp", value=3.0)
        pars.add("cen", value=0.5)
        pars.add("sig", value=1.0, min=0)
        pars.add("c", value=0.1)
    times, cpu = [], []
    for _ in range(repeats):
        t0, c0 = time.perf_counter(), time.thread_time()
        seeded = method in ("differential_evolution", "dual_annealing")
        lmfit.minimize(res, pars, method=method, **({"seed": 0} if seeded else {}))
        times.append(time.perf_counter() - t0)
        cpu.append(time.thread_time() - c0)
    print(method, statistics.median(times))
    print(method + "_cpu", statistics.median(cpu))


if __name__ == "__main__":
    main()
