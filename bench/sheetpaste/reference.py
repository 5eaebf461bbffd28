#!/usr/bin/python3
"""pandas timings for bench_sheetpaste: a block of two columns of n lines read as the sheet's
clipboard text is read (read_csv, tab separated, no header) and combined into a 50-row frame.

    /usr/bin/python3 bench/sheetpaste/reference.py n [n ...]    prints "paste_N seconds"

and of the sheet operations on n rows (A = i*0.5, B = i%97, C = (i%1000)*0.25, D = i):

    /usr/bin/python3 bench/sheetpaste/reference.py ops NAME n [n ...]    prints "NAME_N seconds"

NAME: csv (read_csv of the rows as text), findreplace (a numpy mask and its assignment),
typechange (astype int64 of A), rowquery (query of A > n/4), reopen (read_hdf of the frame
with a text column E = "event " + i%1000, written by to_hdf; a project's workbook is read
the same way: reopenproject), or all. After each job's line,
"JOB.peak_mib MiB": the process' peak resident memory while the job ran.
"""
import io
import os
import sys
import tempfile
import time

import numpy as np
import pandas as pd


def text(n):
    i = np.arange(n)
    return "\n".join(f"{a}\t{b}" for a, b in zip(i * 0.5, i % 97)) + "\n"


def ops_frame(n):
    i = np.arange(n)
    return pd.DataFrame({"A": i * 0.5, "B": i % 97, "C": (i % 1000) * 0.25, "D": i})


def csv_bytes(n):
    i = np.arange(n)
    lines = (f"{a:.1f},{b},{c:.2f},t{b2}" for a, b, c, b2 in
             zip(i * 0.5, i % 97, (i % 1000) * 0.25, i % 1000))
    return ("A,B,C,D\n" + "\n".join(lines) + "\n").encode()


def status_mib(key):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def reset_peak():
    # Writing 5 to clear_refs resets VmHWM to the current resident size (Linux).
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")


def text_frame(n):
    df = ops_frame(n)
    df["E"] = [f"event {k}" for k in np.arange(n) % 1000]
    return df


def best_of(job, setup, repeats):
    best = float("inf")
    for _ in range(repeats):
        arg = setup()
        t0 = time.perf_counter()
        job(arg)
        best = min(best, time.perf_counter() - t0)
    return best


def best_of_held(job, setup, repeats):
    # As best_of, the job's result freed after the clock is read: the sheet keeps what it makes.
    best = float("inf")
    for _ in range(repeats):
        arg = setup()
        t0 = time.perf_counter()
        out = job(arg)
        best = min(best, time.perf_counter() - t0)
        del out
    return best


def findreplace(df, cut):
    df.loc[df["A"].to_numpy() > cut, "A"] = -1.0


def run_ops(name, sizes):
    for n in sizes:
        # The quick jobs are repeated at every size, as the bench repeats them.
        slow = 1 if n >= 10_000_000 else 3
        cut = n * 0.25
        jobs = {
            "findreplace": (lambda df: findreplace(df, cut), lambda: ops_frame(n)),
            "typechange": (lambda df: df["A"].astype("int64"), lambda: ops_frame(n)),
            "rowquery": (lambda df: df.query(f"A > {cut}"), lambda: ops_frame(n)),
        }
        for kind in ("csv", "findreplace", "typechange", "rowquery", "reopen", "reopenproject"):
            if name not in (kind, "all"):
                continue
            if kind == "csv":
                data = csv_bytes(n)
                reset_peak()
                t = best_of(lambda d: pd.read_csv(io.BytesIO(d)), lambda: data, slow)
            elif kind in ("reopen", "reopenproject"):
                folder = tempfile.mkdtemp()
                path = os.path.join(folder, "reopen.h5")
                text_frame(n).to_hdf(path, "Sheet1/df")
                reset_peak()
                t = best_of(lambda p: pd.read_hdf(p, "Sheet1/df"), lambda: path, slow)
            else:
                job, setup = jobs[kind]
                reset_peak()
                t = (best_of_held if kind == "typechange" else best_of)(job, setup, 3)
            print(f"{kind}_{n} {t:.6f}", flush=True)
            print(f"{kind}_{n}.peak_mib {status_mib('VmHWM'):.0f}", flush=True)
            if kind == "csv":
                del data
            elif kind in ("reopen", "reopenproject"):
                os.remove(path)
                os.rmdir(folder)


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "ops":
        run_ops(sys.argv[2], [int(float(a)) for a in sys.argv[3:]])
        return
    for n in (int(float(a)) for a in sys.argv[1:]):
        block = text(n)
        sheet = pd.DataFrame({"A": np.full(50, np.nan), "B": np.full(50, np.nan)})
        reset_peak()
        best = float("inf")
        for _ in range(3):
            t0 = time.perf_counter()
            pasted = pd.read_csv(io.StringIO(block), sep="\t", header=None, names=["A", "B"])
            pasted.combine_first(sheet)
            best = min(best, time.perf_counter() - t0)
        print(f"paste_{n} {best:.6f}")
        print(f"paste_{n}.peak_mib {status_mib('VmHWM'):.0f}", flush=True)


if __name__ == "__main__":
    main()
