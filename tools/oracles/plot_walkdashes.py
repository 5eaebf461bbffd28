#!/usr/bin/python3
"""Long dashed random walks for src/lib/plot: matplotlib 3.6.3's Agg pictures, unshifted.

Writes tests/data/plot/walkdashes.json and one grey PNG per case under
tests/data/plot/walkdashes/: a white 4 x 3 inch figure at 100 dpi, one axes filling it or in
the case's box (axis off) and one black line of width 3 through a random walk, where Agg
itself puts it.
The walk (also made by tests/lib/plot/linedashes_test.cpp): s = (1664525 s + 1013904223)
mod 2^32 from s = seed, u = s / 2^32; x = i, y = the running sum of u - 0.5.
Limits: x from -0.02 (n - 1) to 1.02 (n - 1), y from min - 0.05 d to max + 0.05 d, d = max - min.
Run: /usr/bin/python3 tools/oracles/plot_walkdashes.py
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

FULL = [0, 0, 1, 1]
CASES = [
    # name, points, seed, line style, axes box (figure fractions)
    ("walk-dashed", 10000, 21, "--", FULL),
    ("walk-dotted", 10000, 22, ":", FULL),
    ("walk-solid", 10000, 23, "-", FULL),
    # Long enough that the shown view strokes it on its worker.
    ("walk-dashed-long", 40000, 24, "--", FULL),
    # A box whose edges fall between pixels, as a subplot's do: the dashes follow its exact
    # height along the walk's whole length.
    ("walk-dashed-subplot", 10000, 25, "--", [0.125, 0.107, 0.775, 0.771]),
    ("walk-dotted-subplot", 10000, 26, ":", [0.125, 0.107, 0.775, 0.771]),
]


def walk(n, seed):
    s, u = seed, []
    for _ in range(n):
        s = (1664525 * s + 1013904223) % 2**32
        u.append(s / 2.0**32)
    return np.arange(n, dtype=float), np.cumsum(np.array(u) - 0.5)


def main():
    os.makedirs(os.path.join(OUT, "walkdashes"), exist_ok=True)
    cases = []
    for name, n, seed, style, box in CASES:
        fig = plt.figure(figsize=(4, 3), dpi=100)
        ax = fig.add_axes(box)
        ax.set_axis_off()
        x, y = walk(n, seed)
        d = y.max() - y.min()
        ax.set_xlim(-0.02 * (n - 1), 1.02 * (n - 1))
        ax.set_ylim(y.min() - 0.05 * d, y.max() + 0.05 * d)
        ax.plot(x, y, color="k", linestyle=style, linewidth=3)
        fig.canvas.draw()
        rgb = np.asarray(fig.canvas.buffer_rgba())[:, :, :3].astype(float)
        grey = np.rint(rgb.mean(axis=2)).astype(np.uint8)
        Image.fromarray(grey, "L").save(os.path.join(OUT, "walkdashes", name + ".png"),
                                        optimize=True)
        plt.close(fig)
        cases.append({"name": name, "points": n, "seed": seed, "linestyle": style, "box": box})
    with open(os.path.join(OUT, "walkdashes.json"), "w") as f:
        json.dump({"dpi": 100, "inches": [4, 3], "linewidth": 3, "cases": cases}, f, indent=1)


if __name__ == "__main__":
    main()
