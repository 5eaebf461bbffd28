#!/usr/bin/python3
"""Label alignment for src/lib/plot: where matplotlib 3.6.3 puts the axis labels of a grid's
subplots before and after Figure.align_xlabels / align_ylabels, on the Agg renderer.

Writes tests/data/plot/alignlabels.json. For each axes: the pixels from its bottom spine to
the top of its x label and from its left spine to the right edge of its y label.
Run: /usr/bin/python3 tools/oracles/plot_alignlabels.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")

# Spans [r0, r1, c0, c1]; y limits of different widths of tick labels, x limits of one row
# without tick labels (NullFormatter stands for an axes showing none).
CASES = [
    {"size": [6.4, 4.8], "grid": [2, 2], "align": "xy", "axes": [
        {"span": [0, 1, 0, 1], "ylim": [0, 1], "xlim": [0, 1]},
        {"span": [0, 1, 1, 2], "ylim": [0, 250000], "xlim": [0, 10]},
        {"span": [1, 2, 0, 1], "ylim": [0, 250000], "xlim": [0, 1], "noxticks": True},
        {"span": [1, 2, 1, 2], "ylim": [-1, 1], "xlim": [0, 100]}]},
    {"size": [8, 4], "grid": [2, 3], "align": "y", "axes": [
        {"span": [0, 2, 0, 1], "ylim": [0, 5], "xlim": [0, 1]},
        {"span": [0, 1, 1, 3], "ylim": [-3000, 3000], "xlim": [0, 1]},
        {"span": [1, 2, 1, 2], "ylim": [0, 0.002], "xlim": [0, 1]},
        {"span": [1, 2, 2, 3], "ylim": [0, 1], "xlim": [0, 1]}]},
]


def reaches(fig):
    r = fig.canvas.get_renderer()
    out = []
    for ax in fig.axes:
        box = ax.get_window_extent(r)
        xl = ax.xaxis.label.get_window_extent(r)
        yl = ax.yaxis.label.get_window_extent(r)
        out.append({"x": box.y0 - xl.y1, "y": box.x0 - yl.x1})
    return out


def main():
    out = []
    for c in CASES:
        fig = plt.figure(figsize=c["size"])
        gs = fig.add_gridspec(*c["grid"])
        for a in c["axes"]:
            r0, r1, c0, c1 = a["span"]
            ax = fig.add_subplot(gs[r0:r1, c0:c1])
            ax.set_xlim(a["xlim"])
            ax.set_ylim(a["ylim"])
            ax.set_xlabel("x label")
            ax.set_ylabel("y label")
            if a.get("noxticks"):
                ax.xaxis.set_major_formatter(matplotlib.ticker.NullFormatter())
        fig.canvas.draw()
        before = reaches(fig)
        if "x" in c["align"]:
            fig.align_xlabels()
        if "y" in c["align"]:
            fig.align_ylabels()
        fig.canvas.draw()
        r = dict(c)
        r["dpi"] = fig.dpi
        r["before"] = before
        r["after"] = reaches(fig)
        out.append(r)
        plt.close(fig)
    with open(os.path.join(OUT, "alignlabels.json"), "w") as f:
        json.dump({"cases": out}, f, indent=1)


if __name__ == "__main__":
    main()
