#!/usr/bin/python3
"""Contour levels and line vertices for src/lib/plot: matplotlib 3.6.3 and contourpy 1.0.7.

Writes tests/data/plot/contour.json: for a few fields, the levels contour() and contourf()
pick (default 7, other counts, extend), and contourpy's line vertices per level (mpl2014,
corner mask off) to compare as point sets.
Run: /usr/bin/python3 tools/oracles/plot_contour.py
"""
import json
import os

import contourpy
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")


def fields():
    x = np.linspace(-3, 3, 41)
    y = np.linspace(-2, 2, 31)
    X, Y = np.meshgrid(x, y)
    yield "peaks", x, y, (1 - X / 2 + X ** 5 + Y ** 3) * np.exp(-X ** 2 - Y ** 2)
    x2 = np.linspace(0, 10, 25)
    y2 = np.linspace(0, 5, 12) ** 1.5
    X2, Y2 = np.meshgrid(x2, y2)
    yield "waves", x2, y2, np.sin(X2) * np.cos(Y2) * 120 + 1000


def main():
    out = []
    for name, x, y, z in fields():
        case = {"name": name, "x": list(x), "y": list(y), "z": [list(r) for r in z],
                "levels": {}}
        for n in [7, 3, 12]:
            fig, ax = plt.subplots()
            cs = ax.contour(x, y, z, n)
            cf = ax.contourf(x, y, z, n)
            cfe = ax.contourf(x, y, z, n, extend="both")
            case["levels"][str(n)] = {"contour": list(map(float, cs.levels)),
                                      "contourf": list(map(float, cf.levels)),
                                      "contourf_both": list(map(float, cfe.levels))}
            plt.close(fig)
        gen = contourpy.contour_generator(x, y, z, name="mpl2014", corner_mask=False)
        lines = {}
        for level in case["levels"]["7"]["contour"]:
            vertices, _codes = gen.lines(level)  # SeparateCode
            pts = [list(map(float, p)) for line in vertices for p in line]
            lines[repr(level)] = pts
        case["lines"] = lines
        out.append(case)
    with open(os.path.join(OUT, "contour.json"), "w") as f:
        json.dump(out, f)


main()
