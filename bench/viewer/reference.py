#!/usr/bin/python3
"""scipy timings for bench_viewer: prints "JOB seconds" per job.

usage: reference.py filter_preview N FS FILTERTYPE BTYPE LOW HIGH ORDER PADMETHOD
The filter preview's reference is the same zero-phase IIR filter (second-order sections,
sosfiltfilt) over N float32 samples of the viewer's trace shape, best of three.
"""
import sys
import time

import numpy as np
from scipy import signal


def filter_preview(n, fs, ftype, btype, low, high, order, pad):
    rng = np.random.default_rng(7)
    k = np.arange(n)
    x = (np.where(k % 50000 < 800, -60.0, -100.0) + rng.normal(0, 3, n)).astype(np.float32)
    wn = {"lowpass": low, "highpass": high}.get(btype, [low, high])
    sos = signal.iirfilter(order, np.asarray(wn) / (fs / 2), btype=btype, ftype=ftype,
                           rp=1, rs=40, output="sos")
    padtype = None if pad == "none" else pad
    best = 1e300
    for _ in range(3):
        t0 = time.perf_counter()
        signal.sosfiltfilt(sos, x.astype(np.float64), padtype=padtype)
        best = min(best, time.perf_counter() - t0)
    return best


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "filter_preview":
        a = sys.argv[2:]
        t = filter_preview(int(a[0]), float(a[1]), a[2], a[3], float(a[4]), float(a[5]),
                           int(a[6]), a[7])
        print("filter_preview %.6f" % t)
