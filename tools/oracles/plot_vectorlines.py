#!/usr/bin/python3
"""Long solid lines in vector output for src/lib/plot: the vertices matplotlib 3.6.3 writes.

Writes tests/data/plot/vectorlines.json: per case the line's vertices as its SVG has them (points
from the figure's top left, y down), after the renderer's path simplification. A white 4 x 3
inch figure at 100 dpi, one axes filling it (axis off), one black line of width 1 through a
random walk: s = (1664525 s + 1013904223) mod 2^32 from s = seed, u = s / 2^32; x = i, y = the
running sum of u - 0.5 (tests/lib/plot/linedashes_test.cpp makes the same one).
Limits: x from -0.02 (n - 1) to 1.02 (n - 1), y from min - 0.05 d to max + 0.05 d, d = max - min.
The PDF's vertices are checked to be the same (y up from the page's foot) before writing.
Run: /usr/bin/python3 tools/oracles/plot_vectorlines.py
"""
import io
import json
import os
import re
import zlib

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from plot_walkdashes import walk  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot", "vectorlines.json")
# name, points, seed
CASES = [("walk-solid-2e4", 20000, 31), ("walk-solid-1500", 1500, 32)]


def figure(n, seed):
    fig = plt.figure(figsize=(4, 3), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    x, y = walk(n, seed)
    d = y.max() - y.min()
    ax.set_xlim(-0.02 * (n - 1), 1.02 * (n - 1))
    ax.set_ylim(y.min() - 0.05 * d, y.max() + 0.05 * d)
    ax.plot(x, y, color="k", linestyle="-", linewidth=1)
    return fig


def svg_vertices(fig):
    buf = io.StringIO()
    fig.savefig(buf, format="svg")
    text = buf.getvalue()
    group = text[text.index('<g id="line2d_1">'):]
    d = re.search(r'<path d="([^"]*)"', group).group(1)
    nums = [float(v) for v in re.findall(r"-?[0-9.]+", d)]
    assert d.lstrip().startswith("M") and d.count("M") == 1
    return [nums[i:i + 2] for i in range(0, len(nums), 2)]


def pdf_vertices(fig):
    buf = io.BytesIO()
    fig.savefig(buf, format="pdf")
    data = buf.getvalue()
    best = []
    for m in re.finditer(rb"stream\r?\n(.*?)endstream", data, re.S):
        try:
            ops = zlib.decompress(m.group(1)).decode("latin-1")
        except zlib.error:
            continue
        # The longest subpath: the line's (the figure's patch is one too).
        for sub in re.findall(r"\S+ \S+ m\s+(?:\S+ \S+ l\s+)*", ops):
            pts = re.findall(r"(-?[0-9.]+) (-?[0-9.]+) [ml]\b", sub)
            if len(pts) > len(best):
                best = [[float(a), float(b)] for a, b in pts]
    return best


def main():
    cases = []
    for name, n, seed in CASES:
        fig = figure(n, seed)
        svg = svg_vertices(fig)
        pdf = pdf_vertices(fig)
        height = 3 * 72
        assert len(pdf) == len(svg), (len(pdf), len(svg))
        assert all(abs(a[0] - b[0]) < 1e-5 and abs(height - a[1] - b[1]) < 1e-5
                   for a, b in zip(pdf, svg))
        plt.close(fig)
        cases.append({"name": name, "points": n, "seed": seed, "vertices": svg})
    with open(OUT, "w") as f:
        json.dump({"dpi": 100, "inches": [4, 3], "linewidth": 1, "cases": cases}, f)


main()
