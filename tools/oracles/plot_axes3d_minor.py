#!/usr/bin/python3
"""Minor ticks of a 3-D axes as matplotlib 3.6.3's mplot3d draws them.

Writes tests/data/plot/axes3d_minor.json: for a few views, limits and minor locators
(MultipleLocator, AutoMinorLocator, MaxNLocator) the tick lines Axis3D.draw draws on each
axis, majors then minors, each with its location, end points in display pixels, colour and
width, and the grid segments in display pixels. One axis of each view has its minor tick
parameters set (colour, width, length, direction) to show which of them mplot3d draws; one
view's axes is made under other rc tick widths.
Run: /usr/bin/python3 tools/oracles/plot_axes3d_minor.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib import colors as mcolors  # noqa: E402
from matplotlib import ticker  # noqa: E402
from mpl_toolkits.mplot3d import axis3d  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")

# name, figsize, proj, (elev, azim, vertical), limits, {axis: (locator, params)}, styled axis
CASES = [
    ("multiple", (4, 3), "persp", (30, -60, "z"), [0, 3, 0, 3, 1, 6],
     {"x": ("MultipleLocator", {"base": 0.25})}, "x"),
    ("autominor", (5, 5), "ortho", (20, 35, "z"), [-2, 2.5, 10, 14, -1, 1],
     {"y": ("AutoMinorLocator", {}), "z": ("AutoMinorLocator", {"n": 4})}, "y"),
    ("maxn", (6.4, 4.8), "persp", (25, -120, "y"), [0, 1, -5, 5, 0.5, 6.3],
     {"x": ("MaxNLocator", {"nbins": 20}), "z": ("MaxNLocator", {"nbins": 20})}, "z"),
    ("rc widths", (4, 4), "persp", (30, -60, "z"), [0, 1, 0, 1, 0, 1],
     {"x": ("AutoMinorLocator", {}), "y": ("AutoMinorLocator", {}), "z": ("AutoMinorLocator", {})},
     "x"),
]
# Tick widths the axes is made under, for the cases that name them.
RC = {"rc widths": {"xtick.major.width": 1.7, "xtick.minor.width": 1.1,
                    "ytick.major.width": 0.5, "ytick.minor.width": 0.35}}

recorded = []
_update = axis3d._tick_update_position


def _record(tick, tickxs, tickys, labelpos):
    _update(tick, tickxs, tickys, labelpos)
    recorded.append(tick)


axis3d._tick_update_position = _record


def locator(name, params):
    return getattr(ticker, name)(**params)


def main():
    out = []
    for name, figsize, proj, (elev, azim, vertical), lims, minors, styled in CASES:
        fig = plt.figure(figsize=figsize, dpi=100)
        with matplotlib.rc_context(RC.get(name, {})):
            ax = fig.add_subplot(projection="3d", proj_type=proj)
        ax.plot([0, 1], [0, 1], [0, 1])
        ax.set_xlim(lims[0], lims[1])
        ax.set_ylim(lims[2], lims[3])
        ax.set_zlim(lims[4], lims[5])
        ax.view_init(elev, azim, vertical_axis=vertical)
        axes = {"x": ax.xaxis, "y": ax.yaxis, "z": ax.zaxis}
        for letter, (loc, params) in minors.items():
            axes[letter].set_minor_locator(locator(loc, params))
        ax.tick_params(axis=styled, which="minor", color="#ff0000", width=3, length=9,
                       direction="in")
        recorded.clear()
        fig.canvas.draw()
        trans = ax.transData
        per_axis = {}
        for letter, axis in axes.items():
            own = {id(t) for t in [*axis.majorTicks, *axis.minorTicks]}
            rows = []
            for t in recorded:
                if id(t) not in own:
                    continue
                xs, ys = t.tick1line.get_data()
                p = trans.transform([[xs[0], ys[0]], [xs[1], ys[1]]])
                rows.append({"major": bool(t._major), "loc": float(t.get_loc()),
                             "segment": [float(v) for v in p.ravel()],
                             "color": list(mcolors.to_rgba(t.tick1line.get_color())),
                             "linewidth": float(t.tick1line.get_linewidth())})
            grid = [[float(v) for v in trans.transform(s).ravel()]
                    for s in axis.gridlines.get_segments()]
            per_axis[letter] = {"ticks": rows, "grid": grid}
        pos = ax.get_position()
        out.append({"name": name, "figsize": list(figsize), "proj_type": proj, "elev": elev,
                    "azim": azim, "vertical": vertical, "limits": lims,
                    "minor": {k: {"locator": v[0], "params": v[1]} for k, v in minors.items()},
                    "styled": styled, "rc": RC.get(name, {}), "position": [pos.x0, pos.y0, pos.width, pos.height],
                    "axes": per_axis})
        plt.close(fig)
    with open(os.path.join(OUT, "axes3d_minor.json"), "w") as f:
        json.dump(out, f)


main()
