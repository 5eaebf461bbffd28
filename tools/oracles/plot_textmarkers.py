"""Ink boxes of text markers ("$...$") as matplotlib's Agg draws them.

Writes tests/data/plot/textmarkers.json: for each case, the box of the pixels whose ink
(1 - the darkest channel) passes one half, as x0, x1, y0, y1 (inclusive, pixels from the top
left) of a 72x72 pixel figure, one marker at its centre (the pixel corner 36, 36). Lines:
size 40 points, face red, edge blue of width 1; scatters: size 1600 squared points, face red.
Run with Debian's /usr/bin/python3 (python3-matplotlib).
"""
import json
import pathlib

import matplotlib

matplotlib.use("agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

out = pathlib.Path(__file__).resolve().parents[2] / "tests/data/plot/textmarkers.json"
LINE = ["$x$", r"$\alpha$", "$1$", "$M$", "$xy$", r"$\mu$", "$T_1$", "$-$", "$a$ b $c$"]
SCATTER = ["$x$", r"$\alpha$"]


def box(kind, code):
    fig = plt.figure(figsize=(1, 1), dpi=72)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ax.set_xlim(-1, 1)
    ax.set_ylim(-1, 1)
    if kind == "line":
        ax.plot([0], [0], marker=code, markersize=40, markerfacecolor="red",
                markeredgecolor="blue", markeredgewidth=1, linestyle="none")
    else:
        ax.scatter([0], [0], s=[1600], marker=code, c="red")
    fig.canvas.draw()
    a = np.asarray(fig.canvas.buffer_rgba())[..., :3].astype(float) / 255
    plt.close(fig)
    ys, xs = np.nonzero(1 - a.min(axis=2) > 0.5)
    return [int(xs.min()), int(xs.max()), int(ys.min()), int(ys.max())]


res = {f"line {c}": box("line", c) for c in LINE}
res.update({f"scatter {c}": box("scatter", c) for c in SCATTER})
out.write_text(json.dumps(res, indent=0) + "\n")
print(out, len(res))
