#!/usr/bin/python3
"""Where matplotlib 3.6 draws what the axes settings move: the bottom spine at its positions
("outward", 20), ("axes", 0.5) and ("data", 0.5), the x label's box at labelpad 4 and
20 points, and a colour bar's label at either end of the bar (set_label's loc).

The figure is 4 x 3 inches at 100 dpi with subplots_adjust(left=0.2, bottom=0.25, right=0.9,
top=0.85) and no layout engine; one axes with plot([0, 1, 2], [1, 0, 1]), its y limits (0, 1),
the x label "time". Rows count from the image's top, as QImage and the rendered PNG do.
The colour bars are Figure.colorbar's defaults (vertical, or horizontal) of a pcolormesh over
0..1 on that axes, labelled "Current (pA)"; for each loc the label's box across the bar
(pixel rows or columns, image coordinates) and the first and last pixel of its ink along it.
"twintitle": the lowest row of the title's ink over a twiny whose top axis is labelled
"time2" (the title "Blockades" set on the base axes, the axes' top at 0.6), from the image
with and without it; "owninkbottom" the same with the title set on the twin.
Run: /usr/bin/python3 tools/oracles/figure_drawnplaces.py tests/data/figure/drawnplaces.json
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "drawnplaces.json"
H = 300


def figure():
    fig = plt.figure(figsize=(4, 3), dpi=100)
    fig.subplots_adjust(left=0.2, bottom=0.25, right=0.9, top=0.85)
    ax = fig.add_subplot()
    ax.plot([0, 1, 2], [1, 0, 1])
    ax.set_ylim(0, 1)
    ax.set_xlabel("time")
    return fig, ax


result = {"matplotlib": matplotlib.__version__, "spine": {}, "labeltop": {}}
for name, pos in [("outward20", ("outward", 20)), ("axes05", ("axes", 0.5)),
                  ("data05", ("data", 0.5)), ("default", ("outward", 0))]:
    fig, ax = figure()
    ax.spines["bottom"].set_position(pos)
    fig.canvas.draw()
    path = ax.spines["bottom"].get_path()
    y = ax.spines["bottom"].get_transform().transform(path.vertices)[0][1]
    result["spine"][name] = H - y
    plt.close(fig)
for pad in (4, 20):
    fig, ax = figure()
    ax.xaxis.labelpad = pad
    fig.canvas.draw()
    box = ax.xaxis.label.get_window_extent(fig.canvas.get_renderer())
    result["labeltop"][str(pad)] = H - box.y1
    plt.close(fig)


def cbar_label(orientation, loc):
    fig, ax = figure()
    mesh = ax.pcolormesh(np.arange(5), np.arange(4), np.linspace(0, 1, 12).reshape(3, 4))
    cb = fig.colorbar(mesh, ax=ax, orientation=orientation)
    cb.set_label("Current (pA)", loc=loc)
    fig.canvas.draw()
    box = (cb.ax.yaxis if orientation == "vertical" else cb.ax.xaxis).label.get_window_extent(
        fig.canvas.get_renderer())
    img = np.asarray(fig.canvas.buffer_rgba())[:, :, :3].mean(axis=2)
    x0, x1 = int(np.floor(box.x0)), int(np.ceil(box.x1))
    r0, r1 = int(np.floor(H - box.y1)), int(np.ceil(H - box.y0))
    plt.close(fig)
    # Ink along the bar, inside the box across it and a little beyond it along.
    if orientation == "vertical":
        rows = np.nonzero((img[r0 - 3:r1 + 3, x0:x1] < 128).any(axis=1))[0] + r0 - 3
        return {"across": [x0, x1], "ink": [int(rows[0]), int(rows[-1])]}
    cols = np.nonzero((img[r0:r1, x0 - 3:x1 + 3] < 128).any(axis=0))[0] + x0 - 3
    return {"across": [r0, r1], "ink": [int(cols[0]), int(cols[-1])]}


result["cbarlabel"] = {
    "vertical": {loc: cbar_label("vertical", loc) for loc in ("bottom", "top")},
    "horizontal": {loc: cbar_label("horizontal", loc) for loc in ("left", "right")},
}


def twin_title(title, own=False):
    fig, ax = figure()
    fig.subplots_adjust(top=0.6)
    tw = ax.twiny()
    tw.plot([0, 4], [0, 1])
    tw.set_xlabel("time2")
    (tw if own else ax).set_title(title)
    fig.canvas.draw()
    img = np.asarray(fig.canvas.buffer_rgba())[:, :, :3].astype(int)
    plt.close(fig)
    return img


inked = np.nonzero((twin_title("Blockades") != twin_title("")).any(axis=(1, 2)))[0]
own = np.nonzero((twin_title("Blockades", True) != twin_title("")).any(axis=(1, 2)))[0]
result["twintitle"] = {"inkbottom": int(inked[-1]), "owninkbottom": int(own[-1])}
with open(out, "w") as f:
    json.dump(result, f, indent=4)
    f.write("\n")
