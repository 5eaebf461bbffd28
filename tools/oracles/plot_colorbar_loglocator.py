#!/usr/bin/python3
"""A logarithmic locator on a colour bar's short axis, as the STFT maps set it. matplotlib 3.6.3.

Writes tests/data/plot/colorbar_loglocator.json. Each case draws a Gouraud mesh (colour map jet,
vmin 0) whose values are positive or all zero, adds a colour bar at the given
location (the batch figures' "top", pad 0.05, fraction 0.1, aspect 30, or the default right),
sets LogLocator() on the bar axes' short axis and records that axis's view limits, smallest
positive datum, major tick locations and labels. The short axis runs 0..1: the locator falls
back on the bar's smallest positive datum, the mesh corner at 1.
"ranges" gives LogLocator().tick_values over ranges holding 0 or negatives on an axis whose
smallest positive datum is "minpos" ("ticks" null: matplotlib refuses the range).
Run: /usr/bin/python3 tools/oracles/plot_colorbar_loglocator.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib import ticker  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")
T = [0.0, 0.1, 0.2, 0.3]
F = [0.0, 100.0, 200.0]
VALUES = {
    "positive": [[0.5, 1.5, 2.5, 0.25], [3.0, 0.75, 1.0, 2.0], [0.1, 2.75, 1.25, 0.5]],
    "zero": [[0.0] * 4] * 3,
}
PLACES = {
    "top": {"location": "top", "pad": 0.05, "fraction": 0.1, "aspect": 30},
    "right": {},
}


def run(values, place):
    fig = plt.figure()
    ax = fig.add_subplot()
    m = ax.pcolormesh(T, F, np.array(VALUES[values]), vmin=0, shading="gouraud", cmap="jet")
    cb = fig.colorbar(m, ax=ax, **PLACES[place])
    short = cb.ax.yaxis if cb.orientation == "horizontal" else cb.ax.xaxis
    if place == "top":
        cb.ax.yaxis.set_major_locator(ticker.LogLocator())
    else:
        cb.ax.xaxis.set_major_locator(ticker.LogLocator())
    fig.canvas.draw()
    out = {
        "values": values,
        "place": place,
        "c": VALUES[values],
        "opts": PLACES[place],
        "lim": list(short.get_view_interval()),
        "minpos": float(short.get_minpos()),
        "ticks": [float(t) for t in short.get_majorticklocs()],
        "labels": [t.get_text() for t in short.get_ticklabels()],
    }
    plt.close(fig)
    return out


RANGES = [(0.0, 1.0, 1.0), (-5.0, 300.0, 0.02), (0.0, 0.0, 3.0), (-2.0, -1.0, 0.5),
          (0.0, 1.0, 0.0), (-1.0, 4.0, float("inf"))]


def ticks_over(vmin, vmax, minpos):
    loc = ticker.LogLocator()
    loc.create_dummy_axis()
    loc.axis.get_minpos = lambda: minpos
    try:
        ticks = [float(t) for t in loc.tick_values(vmin, vmax)]
    except ValueError:
        ticks = None
    return {"vmin": vmin, "vmax": vmax, "minpos": minpos if minpos != float("inf") else "inf",
            "ticks": ticks}


def main():
    cases = [run(v, p) for p in PLACES for v in VALUES]
    ranges = [ticks_over(*r) for r in RANGES]
    with open(os.path.join(OUT, "colorbar_loglocator.json"), "w") as f:
        json.dump({"t": T, "f": F, "cases": cases, "ranges": ranges}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
