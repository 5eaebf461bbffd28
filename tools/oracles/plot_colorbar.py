#!/usr/bin/python3
"""Colour bars for src/lib/plot: where Figure.colorbar puts the bar and its parent, and the
bar's ticks, labels and limits. matplotlib 3.6.3.

Writes tests/data/plot/colorbar.json. Each case makes a figure, an image or mesh and a colour
bar with the given options, draws it, and records the original and active positions of both
axes (figure fractions), the long axis's limits, ticks and labels.
Run: /usr/bin/python3 tools/oracles/plot_colorbar.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")

CASES = [
    {"size": [6.4, 4.8], "kind": "mesh", "vmin": 0, "vmax": 1, "opts": {}},
    {"size": [6.4, 4.8], "kind": "mesh", "vmin": -3.5, "vmax": 12, "opts":
     {"orientation": "horizontal"}},
    {"size": [8, 3], "kind": "mesh", "vmin": 0, "vmax": 250, "opts":
     {"shrink": 0.6, "fraction": 0.1, "pad": 0.02, "aspect": 30, "extend": "both"}},
    {"size": [5, 5], "kind": "image", "vmin": 1, "vmax": 1000, "norm": "log", "opts": {}},
    {"size": [6.4, 4.8], "kind": "mesh", "vmin": 0, "vmax": 1, "opts":
     {"use_gridspec": False}},
    {"size": [6.4, 4.8], "kind": "mesh", "vmin": 0, "vmax": 1, "opts":
     {"use_gridspec": False, "orientation": "horizontal", "shrink": 0.8}},
    {"size": [6.4, 4.8], "kind": "mesh", "vmin": 0, "vmax": 1, "opts":
     {"location": "left"}},
    {"size": [6.4, 4.8], "kind": "mesh", "vmin": 0, "vmax": 1, "opts":
     {"location": "top", "extend": "min"}},
    {"size": [6.4, 4.8], "kind": "mesh", "vmin": 2, "vmax": 3, "opts":
     {"ticks": [2, 2.25, 2.5, 2.75, 3], "label": "Current (pA)"}},
]


def run(c):
    fig, ax = plt.subplots(figsize=c["size"])
    z = np.linspace(c["vmin"], c["vmax"], 12).reshape(3, 4)
    norm = (mcolors.LogNorm(c["vmin"], c["vmax"]) if c.get("norm") == "log"
            else mcolors.Normalize(c["vmin"], c["vmax"]))
    if c["kind"] == "image":
        m = ax.imshow(z, norm=norm)
    else:
        m = ax.pcolormesh(np.arange(5), np.arange(4), z, norm=norm)
    cb = fig.colorbar(m, ax=ax, **c["opts"])
    fig.canvas.draw()
    long = cb.ax.yaxis if cb.orientation == "vertical" else cb.ax.xaxis
    lim = cb.ax.get_ylim() if cb.orientation == "vertical" else cb.ax.get_xlim()
    shown = [(t, s) for t, s in zip(long.get_ticklocs(), long.get_ticklabels())
             if min(lim) - 1e-9 <= t <= max(lim) + 1e-9]
    out = dict(c)
    out.update({
        "parent": list(ax.get_position(original=True).bounds),
        "parent_active": list(ax.get_position().bounds),
        "cax": list(cb.ax.get_position(original=True).bounds),
        "cax_active": list(cb.ax.get_position().bounds),
        "lim": list(lim),
        "ticks": [float(t) for t, _ in shown],
        "labels": [s.get_text() for _, s in shown],
        "ticks_position": long.get_ticks_position(),
        "label": long.get_label().get_text(),
    })
    plt.close(fig)
    return out


def main():
    with open(os.path.join(OUT, "colorbar.json"), "w") as f:
        json.dump({"cases": [run(c) for c in CASES]}, f, indent=1)


if __name__ == "__main__":
    main()
