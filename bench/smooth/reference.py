#!/usr/bin/python3
"""statsmodels timings for bench_smooth: prints "JOB seconds" per job.

usage: reference.py [job...]   (default every job with a reference). The samples are the same
formula as bench_smooth.cpp's: a slow sine plus splitmix64 noise of the sample index, against
the time axis of a 10 kHz recording.
"""
import sys
import time

import numpy as np
from statsmodels.nonparametric.smoothers_lowess import lowess

FS = 10000.0


def samples(n):
    with np.errstate(over="ignore"):
        z = np.arange(n, dtype=np.uint64) * np.uint64(0x9E3779B97F4A7C15) + np.uint64(0x632BE59BD9B4E019)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        z = z ^ (z >> np.uint64(31))
    noise = (z >> np.uint64(11)).astype(np.float64) * 2.0 ** -53 - 0.5
    return np.sin(np.arange(n) * 1e-3) + noise


def best(job, repeats):
    t = 1e300
    for _ in range(repeats):
        t0 = time.perf_counter()
        job()
        t = min(t, time.perf_counter() - t0)
    return t


def lowess_delta():
    n = 1_000_000
    y, t = samples(n), np.arange(n) / FS
    return best(lambda: lowess(y, t, frac=0.05, delta=1e-3 * (t[-1] - t[0])), 1)


def lowess_default():
    n = 20000
    y, t = samples(n), np.arange(n) / FS
    return best(lambda: lowess(y, t, frac=0.3), 1)


def main():
    wanted = set(sys.argv[1:])
    for name, job in [("lowess_delta", lowess_delta), ("lowess", lowess_default)]:
        if not wanted or name in wanted:
            print(name, job(), flush=True)


if __name__ == "__main__":
    main()
