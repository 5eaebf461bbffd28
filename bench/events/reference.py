#!/usr/bin/python3
"""Reference timings for bench_events: the independent numpy/lmfit model of the engine
(tools/oracles/events_reference.py) on the trace bench_events builds, made here the same way.

Usage: reference.py JOB SAMPLES EVENTS; prints "JOB seconds".
"""
import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "oracles"))
import events_reference as ref  # noqa: E402


def splitmix(i):
    with np.errstate(over="ignore"):
        z = i * np.uint64(0x9E3779B97F4A7C15) + np.uint64(0x632BE59BD9B4E019)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        z ^= z >> np.uint64(31)
    return (z >> np.uint64(11)).astype(np.float64) * 2.0 ** -53


def trace(n, events):
    x = np.empty(n)
    step = 1 << 24
    for s in range(0, n, step):
        i = np.arange(s, min(n, s + step), dtype=np.uint64)
        x[s:s + i.size] = 100.0 + 2.0 * (splitmix(i) - 0.5)
    spacing = n // events
    for k in range(events):
        a = k * spacing + spacing // 3
        x[a:a + 50 + (k * 37) % 500] -= 50.0
    return x


def main():
    job, n, events = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    x = trace(n, events)
    t0 = time.perf_counter()
    if job == "singleStepOriginal":
        rows, _, _ = ref.single_level(False, 0.0, x, 80.0, 100.0, 10.0, 100000, False, ref.OFF)
    elif job == "singleStepAdept2":
        rows, _, _ = ref.single_adept2(0.0, x, 80.0, 100.0, 10.0, 100000, False, ref.OFF)
    else:
        raise SystemExit("unknown job " + job)
    dt = time.perf_counter() - t0
    print(job, dt)
    print("rows", len(rows), file=sys.stderr)


if __name__ == "__main__":
    main()
