#!/usr/bin/python3
"""Reference for bench_fit: scipy.optimize.leastsq on the same synthetic step events.

Usage: reference.py COUNT OUT.f64 -- prints "step_fits SECONDS" and writes the fitted values
(six per event: mu1, mu2, a, b, tau1, tau2) as little-endian float64 to OUT.f64.
"""
import sys
import time
import warnings

import numpy as np
from scipy.optimize import leastsq

N, DT = 300, 1e-5
M64 = np.uint64(0xFFFFFFFFFFFFFFFF)


def noise(idx):
    z = idx.astype(np.uint64) * np.uint64(0x9E3779B97F4A7C15) + np.uint64(0x632BE59BD9B4E019)
    z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
    z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
    z ^= z >> np.uint64(31)
    return (z >> np.uint64(11)).astype(np.float64) * 2.0 ** -53


def step_model(t, tau1, tau2, mu1, mu2, a, b):
    t1 = (np.exp((mu1 - t) / tau1) - 1) * np.heaviside(t - mu1, 0.5)
    t2 = (1 - np.exp((mu2 - t) / tau2)) * np.heaviside(t - mu2, 0.5)
    t1[np.isnan(t1)] = 0
    t2[np.isnan(t2)] = 0
    return a * (t1 + t2) + b


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
    out = sys.argv[2] if len(sys.argv) > 2 else None
    warnings.simplefilter("ignore")
    np.seterr(all="ignore")
    t = np.arange(N) * DT
    events = []
    for k in range(count):
        i1 = 80 + k % 17
        i2 = i1 + 60 + k % 113
        y = step_model(t, 2e-5, 3e-5, i1 * DT, i2 * DT, 0.6 + 0.05 * (k % 9), 2.0 + 0.01 * (k % 5))
        y = y + 0.2 * (noise(np.arange(N) + k * N) - 0.5)
        events.append((y, [(i1 - 6) * DT, (i2 + 5) * DT, 0.5, 1.95, DT, DT]))
    fitted = np.empty((count, 6))
    t0 = time.perf_counter()
    for k, (y, start) in enumerate(events):
        def residual(p, y=y):
            return step_model(t, p[4], p[5], p[0], p[1], p[2], p[3]) - y
        # the settings lmfit hands to leastsq for the event fit
        p, _ = leastsq(residual, start, xtol=1e-7, ftol=1e-7, gtol=0.0, maxfev=100000)
        fitted[k] = p
    seconds = time.perf_counter() - t0
    print("step_fits", seconds)
    if out:
        fitted.astype("<f8").tofile(out)


if __name__ == "__main__":
    main()
