#!/usr/bin/python3
"""Dashed patch edges for src/lib/plot: matplotlib 3.6.3's Agg drawing of a Rectangle.

Writes tests/data/plot/patchdashes.json: for each line style and width, the scaled dash
pattern (points) of a rectangle's edge and the runs of dark pixels along the middle row of
its bottom edge, drawn at 100 dpi on a white 4 x 2 inch figure (axes at 0.1, 0.1, 0.8, 0.8,
limits 0..10, the rectangle from (1, 2), 8 wide and 6 high, black edge, no face).
Run: /usr/bin/python3 tools/oracles/plot_patchdashes.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.patches as mpatches  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")
ROW = 148          # pixel row through the bottom edge (data y = 2)
COLUMNS = (80, 290)  # clear of the corners, whose joins the runs do not compare


def runs(row):
    dark = [bool(v < 128) for v in row]
    out, start = [], None
    for i, d in enumerate(dark + [False]):
        if d and start is None:
            start = i
        elif not d and start is not None:
            out.append([start + COLUMNS[0], i + COLUMNS[0]])
            start = None
    return out


def main():
    cases = []
    for style in ["-", "--", "-.", ":"]:
        for width in [1.5, 3.0]:
            fig = plt.figure(figsize=(4, 2), dpi=100)
            ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
            ax.set_xlim(0, 10)
            ax.set_ylim(0, 10)
            ax.set_axis_off()
            r = mpatches.Rectangle((1, 2), 8, 6, facecolor="none", edgecolor="k",
                                   linewidth=width, linestyle=style)
            ax.add_patch(r)
            fig.canvas.draw()
            img = np.asarray(fig.canvas.buffer_rgba())[:, :, :3].astype(float)
            gray = img.mean(axis=2)
            offset, dashes = r._dash_pattern
            cases.append({"linestyle": style, "linewidth": width,
                          "dashes": [] if dashes is None else [float(d) for d in dashes],
                          "runs": runs(list(gray[ROW, COLUMNS[0]:COLUMNS[1]]))})
            plt.close(fig)
    with open(os.path.join(OUT, "patchdashes.json"), "w") as f:
        json.dump({"row": ROW, "columns": list(COLUMNS), "cases": cases}, f)


main()
