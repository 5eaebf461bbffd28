#!/usr/bin/python3
"""pandas timings for bench_frame on the same event table (see eventTable in bench_frame.cpp).

    /usr/bin/python3 bench/frame/reference.py [rows] [job ...]     prints "JOB seconds" per
    job (every job when none is named) and "JOB.peak_mib MiB", the peak resident growth while
    the job runs
"""
import sys
import time

import numpy as np
import pandas as pd

NAMES = ["signalLabel", "Pore", "Tag", "Current", "Time", "Level", "Std", "Area", "Baseline",
         "Start", "End", "Height", "Width", "Skew", "Kurtosis", "Noise", "Fit"]


def splitmix64(x):
    with np.errstate(over="ignore"):
        z = x + np.uint64(0x9E3779B97F4A7C15)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        return z ^ (z >> np.uint64(31))


def event_table(rows):
    i = np.arange(rows, dtype=np.uint64)
    cols = {}
    for c, name in enumerate(NAMES):
        z = splitmix64((np.uint64(c) << np.uint64(40)) | i)
        u = (z >> np.uint64(11)).astype(np.float64) * 2.0 ** -53
        if c == 0:
            v = (i // np.uint64(8)).astype(np.float64)
        elif c == 1:
            v = np.floor(u * 512)
        elif c == 2:
            v = np.floor(u * 4)
        elif c == 3:
            v = np.where((z & np.uint64(127)) == 0, np.nan, u * 100)
        else:
            v = u * float(c + 1)
        cols[name] = v
    return pd.DataFrame(cols)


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


def best(fn, repeats=3):
    t = []
    for _ in range(repeats):
        t0 = time.perf_counter()
        fn()
        t.append(time.perf_counter() - t0)
    return min(t)


def main():
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
    wanted = sys.argv[2:]
    df = event_table(rows)
    jobs = {
        "sort": lambda: df.sort_values("Current"),
        "sort_two": lambda: df.sort_values(["Pore", "Current"]),
        "query": lambda: df.query("Current > 50 and Time < 2.5"),
        "pivot_table": lambda: df.pivot_table(values=["Current", "Time"], index=["Pore"],
                                              columns=["Tag"], aggfunc="mean"),
        "pivot_table_std": lambda: df.pivot_table(values=["Current", "Time"], index=["Pore"],
                                                  columns=["Tag"], aggfunc=np.std),
        "pivot_table_signals": lambda: df.pivot_table(values=["Current", "Time"],
                                                      index=["signalLabel"], columns=[],
                                                      aggfunc="sum"),
        "value_counts": lambda: df["Pore"].value_counts(),
        "value_counts_signals": lambda: df["signalLabel"].value_counts(),
        "value_counts_floats": lambda: df["Time"].value_counts(),
    }
    for name, fn in jobs.items():
        if wanted and name not in wanted:
            continue
        base = status_mib("VmRSS")
        reset_peak()
        print(name, best(fn), flush=True)
        print(name + ".peak_mib", status_mib("VmHWM") - base, flush=True)


if __name__ == "__main__":
    main()
