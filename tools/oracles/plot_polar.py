#!/usr/bin/python3
"""Polar axes as matplotlib 3.6.3 draws them by default: the inscribed circle, the theta
and r tick labels and the r grid circles, in figure pixels (origin lower left).

Writes tests/data/plot/polar.json: per case the figure size and dpi, the subplot grid and
index, the data (theta in radians, r), and what matplotlib places: the r limits and ticks,
the circle's centre and radius, the anchor of each theta and r tick label drawn, each r grid
circle's radius and the anchors of the title and the axis labels; and the subplot
parameters tight_layout gives a polar axes beside a plain one.
With a folder argument it also writes polar_<name>.png there for looking at.
Run: /usr/bin/python3 tools/oracles/plot_polar.py [<folder>]
"""
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot", "polar.json")

t = np.linspace(0, 2 * np.pi, 40)
CASES = [
    # name, figsize, dpi, (rows, cols, index), theta, r
    ("wide", (4.0, 3.0), 100, (1, 1, 1), t, 1 + 0.5 * np.sin(3 * t)),
    ("tall", (3.0, 4.5), 80, (1, 1, 1), t, 3 * np.abs(np.cos(t))),
    ("cell", (6.4, 4.8), 100, (2, 2, 4), [0.3, 1.2, 2.5, 4.0], [2, 7, 13, 5]),
]


def anchor(text):
    return [float(v) for v in text.get_transform().transform(text.get_position())]


def case(name, size, dpi, where, theta, r):
    fig = plt.figure(figsize=size, dpi=dpi)
    ax = fig.add_subplot(*where, projection="polar")
    ax.plot(theta, r)
    ax.set_title("Polar")
    ax.set_xlabel("angle")
    ax.set_ylabel("radius")
    fig.canvas.draw()
    centre = ax.transData.transform((0, ax.get_rorigin()))
    rmax = ax.get_rmax()
    edge = ax.transData.transform((0, rmax))
    out = {
        "name": name, "size": list(size), "dpi": dpi, "subplot": list(where),
        "theta": [float(v) for v in theta], "r": [float(v) for v in r],
        "ylim": [float(v) for v in ax.get_ylim()],
        "rticks": [float(v) for v in ax.get_yticks()],
        "centre": [float(v) for v in centre],
        "radius": float(edge[0] - centre[0]),
        "thetaLabels": [], "rLabels": [], "rCircles": [],
        "title": anchor(ax.title),
        "xlabel": anchor(ax.xaxis.label), "ylabel": anchor(ax.yaxis.label),
    }
    for lab in ax.xaxis.get_ticklabels():
        out["thetaLabels"].append({"text": lab.get_text(), "at": anchor(lab),
                                   "ha": lab.get_ha(), "va": lab.get_va()})
    lo, hi = ax.get_ylim()
    for tick, lab in zip(ax.yaxis.get_major_ticks(), ax.yaxis.get_ticklabels()):
        # Ticks beyond the limits are not drawn.
        if not lo < tick.get_loc() <= hi + 1e-10 * (hi - lo):
            continue
        out["rLabels"].append({"text": lab.get_text(), "at": anchor(lab),
                               "ha": lab.get_ha(), "va": lab.get_va()})
        g = tick.gridline
        v = g.get_transform().transform(g.get_xydata())
        out["rCircles"].append(float(np.hypot(*(v[0] - centre))))
    if len(sys.argv) > 1:
        fig.savefig(os.path.join(sys.argv[1], "polar_%s.png" % name), dpi=dpi)
    plt.close(fig)
    return out


def laid_out():
    """tight_layout of a polar and a plain axes side by side: the subplot parameters."""
    fig = plt.figure(figsize=(6.0, 3.0), dpi=100)
    ax = fig.add_subplot(1, 2, 1, projection="polar")
    ax.plot(t, 2 + np.cos(t))
    ax.set_title("Polar")
    fig.add_subplot(1, 2, 2).plot([0, 1], [0, 1])
    fig.tight_layout()
    p = fig.subplotpars
    if len(sys.argv) > 1:
        fig.savefig(os.path.join(sys.argv[1], "polar_tight.png"), dpi=100)
    plt.close(fig)
    return {"theta": [float(v) for v in t], "r": [float(v) for v in 2 + np.cos(t)],
            "left": p.left, "bottom": p.bottom, "right": p.right, "top": p.top,
            "wspace": p.wspace}


cases = [case(*c) for c in CASES]
with open(OUT, "w") as f:
    json.dump({"cases": cases, "tight": laid_out()}, f, indent=1)
    f.write("\n")
