#!/usr/bin/python3
"""Box plot drawing geometry for src/lib/plot: matplotlib 3.6.3's Axes.boxplot.

Writes tests/data/plot/bxp.json: for 1, 3 and 6 boxes, notched and plain, each box's statistics
(cbook.boxplot_stats), its filled outline (the patch's vertices without the closing one), its
median line's and caps' x data, and the box width bxp chose.
Run: /usr/bin/python3 tools/oracles/plot_bxp.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np
from matplotlib import cbook

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")


def floats(v):
    return [float(t) for t in np.atleast_1d(v)]


def main():
    rng = np.random.default_rng(5)
    pool = [rng.normal(10, 2, 51), rng.exponential(1.5, 30),
            np.concatenate([rng.normal(0, 1, 20), [8.0, -7.5]]), np.array([1.0, 1, 1, 2, 9]),
            rng.normal(-3, 0.5, 12), np.array([3.0, 1.0])]
    cases = []
    for count in (1, 3, 6):
        data = pool[:count]
        for notch in (False, True):
            fig, ax = plt.subplots()
            r = ax.boxplot(data, notch=notch, showmeans=True, patch_artist=True)
            boxes = []
            for i, x in enumerate(data):
                s = cbook.boxplot_stats(x)[0]
                verts = r["boxes"][i].get_path().vertices[:-1]
                boxes.append({"x": floats(x), "mean": float(s["mean"]), "med": float(s["med"]),
                              "q1": float(s["q1"]), "q3": float(s["q3"]),
                              "cilo": float(s["cilo"]), "cihi": float(s["cihi"]),
                              "whislo": float(s["whislo"]), "whishi": float(s["whishi"]),
                              "fliers": floats(s["fliers"]),
                              "outline_x": floats(verts[:, 0]), "outline_y": floats(verts[:, 1]),
                              "median_x": floats(r["medians"][i].get_xdata()),
                              "cap_x": floats(r["caps"][2 * i].get_xdata())})
            plt.close(fig)
            cases.append({"count": count, "notch": notch, "boxes": boxes})
    with open(os.path.join(OUT, "bxp.json"), "w") as f:
        json.dump({"bxp": cases}, f)


if __name__ == "__main__":
    main()
