#!/usr/bin/python3
"""Simplified line paths for src/lib/plot: matplotlib 3.6.3's path simplification.

Writes tests/data/plot/simplify.json: for each case, the vertices (in pixels) that
Path.cleaned(simplify=True) keeps of a polyline of `points` vertices, at the default
path.simplify_threshold. The renderers simplify a long line so before dashing it, so the dashes
run along the simplified path's length. Every input coordinate is a dyadic fraction made with
integer steps (tests/lib/plot/linedashes_test.cpp makes the same ones), so both sides start
from the same doubles:
  s(k)     - the generator s = (1664525 s + 1013904223) mod 2^32 from s = seed, k draws
  reversed - x = (n - 1 - i) / 4, y = i (n - i) / 4096 + (s % 64) / 256
  folding  - x = i / 64, y = 100 + (s % 2048) / 64: many points a pixel column, up and down
  oneline  - x = 10 + (s % 1000) / 8, y = 20 + x / 2: back and forth along one line
  random   - x = (s % 65536) / 128, y = (s' % 65536) / 128
  zigzag   - the reversed points read first, last, second, second to last, ...
  stairs   - x = i // 2 + (s % 4) / 8 on odd i, y = (i + 1) // 2 * 3 / 4, plus repeats
Run: /usr/bin/python3 tools/oracles/plot_simplify.py
"""
import json
import os

import matplotlib
import numpy as np
from matplotlib.path import Path

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot", "simplify.json")
CASES = [("reversed", 1500, 3), ("folding", 4000, 5), ("oneline", 600, 7), ("random", 800, 9),
         ("zigzag", 1500, 3), ("stairs", 900, 11)]


class Draws:
    def __init__(self, seed):
        self.s = seed

    def __call__(self):
        self.s = (1664525 * self.s + 1013904223) % 2**32
        return self.s


def points(kind, n, seed):
    s = Draws(seed)
    pts = []
    if kind in ("reversed", "zigzag"):
        pts = [((n - 1 - i) / 4, i * (n - i) / 4096 + (s() % 64) / 256) for i in range(n)]
        if kind == "zigzag":
            pts = [pts[n - 1 - k // 2] if k % 2 else pts[k // 2] for k in range(n)]
    elif kind == "folding":
        pts = [(i / 64, 100 + (s() % 2048) / 64) for i in range(n)]
    elif kind == "oneline":
        for _ in range(n):
            x = 10 + (s() % 1000) / 8
            pts.append((x, 20 + x / 2))
    elif kind == "random":
        for _ in range(n):
            x = (s() % 65536) / 128
            pts.append((x, (s() % 65536) / 128))
    elif kind == "stairs":
        for i in range(n):
            x = i // 2 + ((s() % 4) / 8 if i % 2 else 0)
            pts.append((x, (i + 1) // 2 * 3 / 4))
            if i % 97 == 0:
                pts.append(pts[-1])
    return np.array(pts, dtype=float)


def main():
    cases = []
    for kind, n, seed in CASES:
        path = Path(points(kind, n, seed))
        assert path.should_simplify
        kept = path.cleaned(simplify=True)
        codes = [int(c) for c in kept.codes]
        # One move to at the start, lines to, and the closing stop.
        assert codes[0] == Path.MOVETO and codes[-1] == Path.STOP, kind
        assert all(c == Path.LINETO for c in codes[1:-1]), kind
        cases.append({"kind": kind, "points": n, "seed": seed,
                      "kept": [[float(x), float(y)] for x, y in kept.vertices[:-1]]})
    with open(OUT, "w") as f:
        json.dump({"threshold": float(matplotlib.rcParams["path.simplify_threshold"]),
                   "cases": cases}, f)


main()
