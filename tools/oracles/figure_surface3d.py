#!/usr/bin/python3
"""The 3-D surface figure for src/apps/visualization/orvfig/artist3d/orvsurface: matplotlib
3.6.3's plot_surface as the surface artist calls it (the block's rows along x, its columns
along y; "jet" with 256 entries; a Normalize without limits; margins 0 on all three axes) and
mplot3d's proj_transform of the block's corners over several view angles.

Writes tests/data/figure/surface3d.json: the block, the face colours (face order of
plot_surface), the norm limits, the axes limits, and per view the projected corners.
With a folder argument it also writes Surface3D_ref.png (two angles) beside the screenshots.
Run: /usr/bin/python3 tools/oracles/figure_surface3d.py [<folder>]
"""
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from mpl_toolkits.mplot3d import proj3d  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "figure")

ROWS, COLS = 6, 5
r, c = np.mgrid[0:ROWS, 0:COLS]
Z = np.sin(0.6 * c) * np.cos(0.5 * r) + 0.1 * r
VIEWS = [(30, -60), (60, 30), (15, 150), (-20, 200)]


def surface(ax, transpose):
    x = np.arange(COLS, dtype=float)
    y = np.arange(ROWS, dtype=float)
    X, Y = np.meshgrid(x, y)
    args = (X, Y, Z) if transpose else (Y, X, Z)
    surf = ax.plot_surface(*args, norm=matplotlib.colors.Normalize(),
                           cmap=plt.get_cmap("jet", 256), label="qm1")
    ax.figure.colorbar(surf, ax=ax, label="Value", location="right", pad=0.05, fraction=0.1,
                       aspect=20)
    ax.set_xlabel("X")
    ax.set_ylabel("Y")
    ax.set_zlabel("Z")
    ax.margins(0)
    return surf


def case(transpose):
    fig = plt.figure(figsize=(6.4, 4.8))
    ax = fig.add_subplot(1, 1, 1, projection="3d")
    surf = surface(ax, transpose)
    fig.canvas.draw()
    corners = [[0, 0], [0, COLS - 1], [ROWS - 1, 0], [ROWS - 1, COLS - 1]]
    pts = []
    for rr, cc in corners:
        p = (cc, rr, Z[rr, cc]) if transpose else (rr, cc, Z[rr, cc])
        pts.append([float(v) for v in p])
    views = []
    for elev, azim in VIEWS:
        ax.view_init(elev, azim)
        M = ax.get_proj()
        views.append({"elev": elev, "azim": azim,
                      "projected": [list(map(float, proj3d.proj_transform(*p, M)))
                                    for p in pts]})
    out = {
        "transpose": transpose,
        "facecolors": np.asarray(surf._facecolor3d, dtype=float).tolist(),
        "norm": [float(surf.norm.vmin), float(surf.norm.vmax)],
        "limits": [list(map(float, ax.get_xlim3d())), list(map(float, ax.get_ylim3d())),
                   list(map(float, ax.get_zlim3d()))],
        "corners": pts,
        "views": views,
    }
    plt.close(fig)
    return out


def main():
    data = {"rows": ROWS, "cols": COLS, "z": Z.ravel().tolist(),
            "cases": [case(False), case(True)]}
    with open(os.path.join(OUT, "surface3d.json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    if len(sys.argv) > 1:
        fig = plt.figure(figsize=(12.8, 4.8))
        for k, (elev, azim) in enumerate([(30, -60), (60, 30)]):
            ax = fig.add_subplot(1, 2, k + 1, projection="3d")
            surface(ax, False)
            ax.view_init(elev, azim)
        fig.savefig(os.path.join(sys.argv[1], "Surface3D_ref.png"), dpi=100)


main()
