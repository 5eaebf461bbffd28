#!/usr/bin/python3
"""pandas timings for bench_sheetpaste: a block of two columns of n lines read as the sheet's
clipboard text is read (read_csv, tab separated, no header) and combined into a 50-row frame.

    /usr/bin/python3 bench/sheetpaste/reference.py n [n ...]    prints "paste_N seconds"
"""
import io
import sys
import time

import numpy as np
import pandas as pd


def text(n):
    i = np.arange(n)
    return "\n".join(f"{a}\t{b}" for a, b in zip(i * 0.5, i % 97)) + "\n"


def main():
    for n in (int(float(a)) for a in sys.argv[1:]):
        block = text(n)
        sheet = pd.DataFrame({"A": np.full(50, np.nan), "B": np.full(50, np.nan)})
        best = float("inf")
        for _ in range(3):
            t0 = time.perf_counter()
            pasted = pd.read_csv(io.StringIO(block), sep="\t", header=None, names=["A", "B"])
            pasted.combine_first(sheet)
            best = min(best, time.perf_counter() - t0)
        print(f"paste_{n} {best:.6f}")


if __name__ == "__main__":
    main()
