#!/usr/bin/python3
"""Where matplotlib 3.6 draws what the axes settings move: the bottom spine at its positions
("outward", 20), ("axes", 0.5) and ("data", 0.5), and the x label's box at labelpad 4 and
20 points.

The figure is 4 x 3 inches at 100 dpi with subplots_adjust(left=0.2, bottom=0.25, right=0.9,
top=0.85) and no layout engine; one axes with plot([0, 1, 2], [1, 0, 1]), its y limits (0, 1),
the x label "time". Rows count from the image's top, as QImage and the rendered PNG do.
Run: /usr/bin/python3 tools/oracles/figure_drawnplaces.py tests/data/figure/drawnplaces.json
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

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
with open(out, "w") as f:
    json.dump(result, f, indent=1)
    f.write("\n")
