#!/usr/bin/python3
"""statsmodels timings for bench_smooth: prints "JOB seconds" per job.

usage: reference.py [job...]   (default every job with a reference). The samples are the same
formula as bench_smooth.cpp's: a slow sine plus splitmix64 noise of the sample index, against
the time axis of a 10 kHz recording.
"""
import os
import sys

import numpy as np
from statsmodels.nonparametric.smoothers_lowess import lowess

# The signal and the timing loop are bench_dsp's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dsp"))
from reference import best, samples  # noqa: E402

FS = 10000.0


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
