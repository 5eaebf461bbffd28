#!/usr/bin/python3
"""scipy.signal timings for bench_dsp: prints "JOB seconds" per job.

usage: reference.py [samples [job...]]   (default 1e8 samples, every job). The samples are the same formula as
bench_dsp.cpp's: a slow sine plus splitmix64 noise of the sample index.
"""
import sys
import time

import numpy as np
from scipy import signal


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


def filtfilt(x):
    b, a = signal.butter(4, 0.1)
    return best(lambda: signal.filtfilt(b, a, x), 2)


def savgol(x):
    return best(lambda: signal.savgol_filter(x, 51, 3), 2)


def medfilt(x):
    return best(lambda: signal.medfilt(x, 51), 1)


def welch(x):
    return best(lambda: signal.welch(x, nperseg=65536), 2)


def main():
    n = int(float(sys.argv[1])) if len(sys.argv) > 1 else 100_000_000
    wanted = set(sys.argv[2:])
    x = samples(n)
    for name, job in [("filtfilt", filtfilt), ("savgol", savgol), ("medfilt", medfilt),
                      ("welch", welch)]:
        if not wanted or name in wanted:
            print(name, job(x), flush=True)


if __name__ == "__main__":
    main()
