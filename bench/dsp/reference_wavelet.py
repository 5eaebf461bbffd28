#!/usr/bin/python3
"""pywt timings for bench_dsp's wavelet jobs: prints "JOB seconds" per job.

usage: reference_wavelet.py [samples [job...]]   (default 1e8 samples, every job), on the same
samples as reference.py: db4, the automatic (deepest) level, mode "symmetric".
"""
import sys

import pywt

from reference import best, samples


def main():
    n = int(float(sys.argv[1])) if len(sys.argv) > 1 else 100_000_000
    wanted = set(sys.argv[2:])
    x = samples(n)
    if not wanted or "wavedec" in wanted:
        print("wavedec", best(lambda: pywt.wavedec(x, "db4", "symmetric"), 2), flush=True)
    if not wanted or "waverec" in wanted:
        c = pywt.wavedec(x, "db4", "symmetric")
        print("waverec", best(lambda: pywt.waverec(c, "db4", "symmetric"), 2), flush=True)


if __name__ == "__main__":
    main()
