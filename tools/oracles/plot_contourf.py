#!/usr/bin/python3
"""Filled-contour colours for src/lib/plot: matplotlib 3.6.3.

Writes tests/data/plot/contourf.json: for a field, each colour map and extend, the levels
contourf picks, its band colours (the extended ones included, in order from the lowest) and the
colours its colour bar shows: the bands inside and the extension triangles; and the area of
each band contourpy (1.0.7, mpl2014, corner mask off) fills between the default levels, the
outer ones beyond them as well.
Run: /usr/bin/python3 tools/oracles/plot_contourf.py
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


def main():
    x = np.linspace(-3, 3, 41)
    y = np.linspace(-2, 2, 31)
    X, Y = np.meshgrid(x, y)
    z = (1 - X / 2 + X ** 5 + Y ** 3) * np.exp(-X ** 2 - Y ** 2)
    out = {"x": list(x), "y": list(y), "z": [float(v) for v in z.ravel()], "cases": []}
    for cmap in ["viridis", "jet"]:
        for extend in ["neither", "min", "max", "both"]:
            fig, ax = plt.subplots()
            cf = ax.contourf(x, y, z, cmap=cmap, extend=extend)
            cb = fig.colorbar(cf)
            fig.canvas.draw()
            out["cases"].append({
                "cmap": cmap, "extend": extend,
                "levels": [float(v) for v in cf.levels],
                "bands": [[float(c) for c in t[0]] for t in cf.tcolors],
                "bar": [[float(c) for c in f] for f in cb.solids.get_facecolors()],
                "barExtensions": [[float(c) for c in p.get_facecolor()]
                                  for p in cb._extend_patches],
            })
            plt.close(fig)
    # The band areas, for this field and one of coarse cells full of saddles.
    xs = np.linspace(0, 4, 9)
    ys = np.linspace(0, 3, 7)
    XS, YS = np.meshgrid(xs, ys)
    zs = np.sin(2.9 * XS) * np.cos(2.3 * YS) + 0.05 * XS
    out["bandAreas"] = []
    for fx, fy, fz in [(x, y, z), (xs, ys, zs)]:
        fig, ax = plt.subplots()
        levels = [float(v) for v in ax.contourf(fx, fy, fz).levels]
        plt.close(fig)
        gen = contourpy.contour_generator(fx, fy, fz, name="mpl2014", corner_mask=False)
        bounds = [-1e300] + levels + [1e300]
        areas = []
        for lo, hi in zip(bounds[:-1], bounds[1:]):
            vertices, codes = gen.filled(lo, hi)
            area = 0.0
            for v, c in zip(vertices, codes):
                starts = list(np.nonzero(c == 1)[0]) + [len(c)]
                for a, b in zip(starts[:-1], starts[1:]):
                    px, py = v[a:b, 0], v[a:b, 1]
                    area += 0.5 * float(np.sum(px * np.roll(py, -1) - np.roll(px, -1) * py))
            areas.append(area)
        out["bandAreas"].append({"x": list(map(float, fx)), "y": list(map(float, fy)),
                                 "z": [float(v) for v in fz.ravel()], "levels": levels,
                                 "areas": areas})
    with open(os.path.join(OUT, "contourf.json"), "w") as f:
        json.dump(out, f)


main()
