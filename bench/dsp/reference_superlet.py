#!/usr/bin/python3
"""numpy timing for bench_dsp's superlet job: prints "superlet seconds".

usage: reference_superlet.py [samples [job...]]: the first 1e6 of reference.py's samples,
100 frequencies 50..5000 Hz at 20 kHz, adaptive orders 1..30, c1 5, one column per 1000.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "oracles"))

from reference import best, samples  # noqa: E402
from signalfrequency_superlets import superlet_reference  # noqa: E402


def main():
    n = int(float(sys.argv[1])) if len(sys.argv) > 1 else 100_000_000
    wanted = set(sys.argv[2:])
    if wanted and "superlet" not in wanted:
        return
    x = samples(min(n, 1_000_000))
    freqs = [50.0 * k for k in range(1, 101)]
    print("superlet", best(lambda: superlet_reference(x, 20000.0, freqs, 1, 30, 5, True, 1000), 1),
          flush=True)


if __name__ == "__main__":
    main()
