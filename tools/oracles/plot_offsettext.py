#!/usr/bin/python3
"""Where matplotlib 3.6 draws the texts around an axes: each axis' offset text ("1e6",
"+1e3", the mathtext multiplier), the titles, and how many pixels its hatches darken.

Offset texts: a 4 x 3 inch figure (polar axes for "polar") at 100 dpi, subplots_adjust(left=0.2, bottom=0.2,
right=0.8, top=0.8), no layout engine, one axes with fixed limits per case. For each offset
text shown, its string and the box of its ink (columns and rows from the image's top left,
inclusive): the pixels that change when that text alone is hidden.
Titles: the same figure, limits 0..1, one title "Blockades" at each loc; the box of its ink;
"overoffset" the centre one over an x axis of 0..1e6 with its ticks on top, the axes' top
at 0.7.
Suptitles: the same figure, limits 0..1, and a suptitle "Blockades": "default" as
matplotlib places it (x 0.5, y 0.98, centred, va "top", 12 points), "bottom" at x 0.1,
y 0.88, ha "left", va "bottom", 16 points; the box of its ink.
Hatches: a 2 x 2 inch figure at 100 dpi, one axes over all of it with the axis off, and a
white Rectangle over the whole view with a black hatch and no edge; the pixels darker than
128 (mean of RGB) in the 20 x 20 box at rows and columns 40..59 and in the 160 x 160 box at
20..179.
Run: /usr/bin/python3 tools/oracles/plot_offsettext.py tests/data/plot/offsettext.json
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.patches import Rectangle  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "offsettext.json"


def figure(projection=None):
    fig = plt.figure(figsize=(4, 3), dpi=100)
    fig.subplots_adjust(left=0.2, bottom=0.2, right=0.8, top=0.8)
    return fig, fig.add_subplot(projection=projection)


def image(fig):
    fig.canvas.draw()
    return np.asarray(fig.canvas.buffer_rgba())[:, :, :3].astype(int)


def ink(a, b):
    rows, cols = np.nonzero((a != b).any(axis=2))
    if not len(rows):
        return None
    return [int(cols.min()), int(rows.min()), int(cols.max()), int(rows.max())]


def linear(ax):
    ax.set_xlim(0, 1e6)
    ax.set_ylim(0, 2e-9)


def plus(ax):
    ax.set_xlim(1000, 1000.5)
    ax.set_ylim(50000, 50002)


def mathtext(ax):
    linear(ax)


def top(ax):
    # The y axis' offset text overlaps the top tick labels here, in matplotlib too.
    linear(ax)
    ax.xaxis.tick_top()
    return [("x", ax.xaxis)]


def right(ax):
    linear(ax)
    ax.yaxis.tick_right()


def logy(ax):
    ax.set_xlim(0, 1e6)
    ax.set_yscale("log")
    ax.set_ylim(1, 1e4)


def twin(ax):
    ax.set_xlim(0, 1e6)
    ax.set_ylim(0, 1)
    tw = ax.twinx()
    tw.set_ylim(0, 3e6)
    return [("x", ax.xaxis), ("y", ax.yaxis), ("twiny", tw.yaxis)]


def twinx_left(ax):
    # A twin's offset text follows its own ticks.
    ax.set_xlim(0, 1)
    ax.set_ylim(0, 1)
    tw = ax.twinx()
    tw.set_ylim(0, 3e6)
    tw.yaxis.set_ticks_position("left")
    return [("twin", tw.yaxis)]


def twiny_bottom(ax):
    ax.set_xlim(0, 1)
    ax.set_ylim(0, 1)
    tw = ax.twiny()
    tw.set_xlim(0, 1e6)
    tw.xaxis.set_ticks_position("bottom")
    return [("twin", tw.xaxis)]


def polar(ax):
    ax.plot(np.linspace(0, 2 * np.pi, 50), np.linspace(0, 1e6, 50))
    return [("y", ax.yaxis)]


def bar(orientation):
    def make(ax):
        mesh = ax.pcolormesh(np.arange(5), np.arange(4),
                             np.linspace(0, 3e-9, 12).reshape(3, 4))
        cb = ax.figure.colorbar(mesh, ax=ax, orientation=orientation)
        return [("x", ax.xaxis), ("y", ax.yaxis), ("bar", cb._long_axis())]
    return make


cases = {"linear": linear, "plus": plus, "mathtext": mathtext, "top": top, "right": right, "logy": logy,
         "twin": twin, "twinxleft": twinx_left, "twinybottom": twiny_bottom, "polar": polar,
         "colorbar": bar("vertical"), "colorbarh": bar("horizontal")}
result = {"matplotlib": matplotlib.__version__, "offsets": {}, "titles": {}, "suptitles": {},
          "hatches": {}}
for name, make in cases.items():
    with matplotlib.rc_context({"axes.formatter.use_mathtext": name == "mathtext"}):
        fig, ax = figure("polar" if name == "polar" else None)
        axes = make(ax) or [("x", ax.xaxis), ("y", ax.yaxis)]
        full = image(fig)
        entry = {}
        for key, axis in axes:
            text = axis.get_offset_text().get_text()
            axis.get_offset_text().set_visible(False)
            entry[key] = {"text": text, "ink": ink(full, image(fig))}
            axis.get_offset_text().set_visible(True)
        result["offsets"][name] = entry
        plt.close(fig)

for loc in ("left", "center", "right", "overoffset"):
    fig, ax = figure()
    if loc == "overoffset":
        fig.subplots_adjust(top=0.7)
        ax.set_xlim(0, 1e6)
        ax.xaxis.tick_top()
    bare = image(fig)
    ax.set_title("Blockades", loc="center" if loc == "overoffset" else loc)
    result["titles"][loc] = ink(image(fig), bare)
    plt.close(fig)

for name, place in (("default", {}),
                    ("bottom", {"x": 0.1, "y": 0.88, "ha": "left", "va": "bottom",
                                "fontsize": 16})):
    fig, ax = figure()
    ax.set_xlim(0, 1)
    ax.set_ylim(0, 1)
    bare = image(fig)
    fig.suptitle("Blockades", **place)
    result["suptitles"][name] = ink(image(fig), bare)
    plt.close(fig)

for hatch in ["/", "//", "\\", "x", "X", "|", "-", "+", "++", "o", "O", ".", "*", "/o"]:
    fig = plt.figure(figsize=(2, 2), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ax.set_xlim(0, 1)
    ax.set_ylim(0, 1)
    ax.add_patch(Rectangle((0, 0), 1, 1, facecolor="white", edgecolor="black", linewidth=0,
                           hatch=hatch))
    gray = image(fig).mean(axis=2)
    plt.close(fig)
    result["hatches"][hatch] = {"small": int((gray[40:60, 40:60] < 128).sum()),
                                "large": int((gray[20:180, 20:180] < 128).sum())}

with open(out, "w") as f:
    json.dump(result, f, indent=4)
    f.write("\n")
