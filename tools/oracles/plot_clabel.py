#!/usr/bin/python3
"""Contour labels for src/lib/plot: where ContourSet.clabel puts its labels, matplotlib 3.6.3
with contourpy's lines.

Writes tests/data/plot/clabel.json: for two fields, each contour line in screen pixels as
contourpy traced it (before clabel cut it), the label width, and the labels clabel placed on
it (screen position, vertex index, rotation, text); plus the labels' texts per level.
Run: /usr/bin/python3 tools/oracles/plot_clabel.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")


def fields():
    x = np.linspace(-3, 3, 61)
    y = np.linspace(-2, 2, 41)
    X, Y = np.meshgrid(x, y)
    yield "peaks", x, y, (1 - X / 2 + X ** 5 + Y ** 3) * np.exp(-X ** 2 - Y ** 2)
    x = np.linspace(0, 4, 41)
    y = np.linspace(0, 3, 31)
    X, Y = np.meshgrid(x, y)
    yield "waves", x, y, np.sin(X * 1.3) + np.cos(Y * 1.7) + 0.3 * X


def main():
    out = []
    for name, x, y, z in fields():
        fig, ax = plt.subplots()
        cs = ax.contour(x, y, z)
        trans = ax.transData
        lines = []
        for icon, lev in enumerate(cs.levels):
            lw = cs._get_nth_label_width(icon) if False else None
            for p in cs.collections[icon].get_paths():
                lines.append({"level": float(lev), "pixels": trans.transform(p.vertices).tolist()})
        # Labels one line at a time, as clabel does, with its own width per level.
        labeler = cs
        labeler.labelFmt = matplotlib.ticker.ScalarFormatter(useOffset=False)
        labeler.labelFmt.create_dummy_axis()
        texts = cs.clabel()
        widths = [float(cs._get_nth_label_width(i)) for i in range(len(cs.levels))]
        labels = [{"text": t.get_text(), "xy": list(map(float, trans.transform(t.get_position()))),
                   "rotation": float(t.get_rotation())} for t in texts]
        out.append({"name": name, "x": list(x), "y": list(y), "z": z.ravel().tolist(),
                    "levels": list(map(float, cs.levels)), "widths": widths, "lines": lines,
                    "labels": labels, "labelXYs": [list(map(float, p)) for p in cs.labelXYs]})
        plt.close(fig)
    with open(os.path.join(OUT, "clabel.json"), "w") as f:
        json.dump({"fields": out}, f)


if __name__ == "__main__":
    main()
