#!/usr/bin/python3
"""Dashed lines in other orders than x for src/lib/plot: matplotlib 3.6.3's Agg pictures.

Writes tests/data/plot/linedashes.json and one grey PNG per case under
tests/data/plot/linedashes/: a white figure of the given size at 100 dpi, one axes filling it
(axis off, limits 0..1 both ways) and one black line through the case's points in their order.
The points (also made by tests/lib/plot/linedashes_test.cpp):
  random   - u, v in turn from the generator s = (1664525 s + 1013904223) mod 2^32 from
             s = seed, u = s / 2^32; the point (0.05 + 0.9 u, 0.05 + 0.9 v)
  reversed - x = 0.95 - 0.9 i / (n - 1), y = 0.5 + 0.4 sin(9 x) sin(2.3 x + 0.4)
  zigzag   - the reversed curve's points read first, last, second, second to last, ...
             from its left end (x rising)
  oneline  - x = 0.1 + 0.8 u for each draw u, y = 0.25 + 0.5 x: back and forth along one line,
             which the renderers simplify to its ends before dashing
Run: /usr/bin/python3 tools/oracles/plot_linedashes.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")

CASES = [
    # name, order, points, seed, line style, width, figure inches
    ("random-dashed", "random", 1100, 7, "--", 1.0, (4.8, 3.6)),
    ("random-dotted", "random", 1100, 9, ":", 2.0, (4.8, 3.6)),
    ("random-solid", "random", 1100, 5, "-", 1.0, (4.8, 3.6)),
    ("reversed-dotted", "reversed", 1500, 0, ":", 2.0, (4.0, 3.0)),
    ("reversed-dashdot", "reversed", 1500, 0, "-.", 1.5, (4.0, 3.0)),
    ("zigzag-dashdot", "zigzag", 1100, 0, "-.", 1.0, (4.8, 3.6)),
    ("zigzag-dashed", "zigzag", 1100, 0, "--", 2.0, (4.8, 3.6)),
    ("oneline-dotted", "oneline", 1100, 13, ":", 2.0, (4.0, 3.0)),
]


def points(order, n, seed):
    if order in ("random", "oneline"):
        s, out = seed, []
        for _ in range(2 * n):
            s = (1664525 * s + 1013904223) % 2**32
            out.append(s / 2.0**32)
        u = np.array(out)
        if order == "oneline":
            x = 0.1 + 0.8 * u[:n]
            return x, 0.25 + 0.5 * x
        return 0.05 + 0.9 * u[0::2], 0.05 + 0.9 * u[1::2]
    i = np.arange(n, dtype=float)
    x = 0.95 - 0.9 * i / (n - 1)
    y = 0.5 + 0.4 * np.sin(9 * x) * np.sin(2.3 * x + 0.4)
    if order == "reversed":
        return x, y
    x, y = x[::-1], y[::-1]
    k = np.arange(n)
    rows = np.where(k % 2 == 1, n - 1 - k // 2, k // 2)
    return x[rows], y[rows]


def main():
    os.makedirs(os.path.join(OUT, "linedashes"), exist_ok=True)
    cases = []
    for name, order, n, seed, style, width, size in CASES:
        fig = plt.figure(figsize=size, dpi=100)
        ax = fig.add_axes([0, 0, 1, 1])
        ax.set_xlim(0, 1)
        ax.set_ylim(0, 1)
        ax.set_axis_off()
        x, y = points(order, n, seed)
        ax.plot(x, y, color="k", linestyle=style, linewidth=width)
        fig.canvas.draw()
        rgb = np.asarray(fig.canvas.buffer_rgba())[:, :, :3].astype(float)
        grey = np.rint(rgb.mean(axis=2)).astype(np.uint8)
        Image.fromarray(grey, "L").save(os.path.join(OUT, "linedashes", name + ".png"),
                                        optimize=True)
        plt.close(fig)
        cases.append({"name": name, "order": order, "points": n, "seed": seed,
                      "linestyle": style, "linewidth": width, "inches": list(size)})
    with open(os.path.join(OUT, "linedashes.json"), "w") as f:
        json.dump({"dpi": 100, "cases": cases}, f, indent=1)


main()
