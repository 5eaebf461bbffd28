"""Ink of one large marker per code and fill style, as matplotlib's Agg draws it.

Writes tests/data/plot/markerfill.json: for each marker (integer codes by their descriptive
names) and fill style, the face (red) and edge (blue) coverage summed over each half of a
72x72 pixel figure (left, right, top, bottom), one marker of 40 points at its centre, face
red, edge blue, edge width 2. On white, a pixel's blue channel falls by the red coverage and
its red channel by the blue, so the sums do not depend on where antialiasing puts the ink.
Run with Debian's /usr/bin/python3 (python3-matplotlib).
"""
import json
import pathlib

import matplotlib

matplotlib.use("agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.markers import MarkerStyle  # noqa: E402

out = pathlib.Path(__file__).resolve().parents[2] / "tests/data/plot/markerfill.json"
FILLS = ["full", "left", "right", "bottom", "top", "none"]


def halves(mask):
    h, w = mask.shape
    return [round(float(mask[:, : w // 2].sum()), 2), round(float(mask[:, w // 2:].sum()), 2),
            round(float(mask[: h // 2].sum()), 2), round(float(mask[h // 2:].sum()), 2)]


res = {}
for code in MarkerStyle.markers:
    if code in ("None", "none", " ", "", ","):
        continue
    key = MarkerStyle.markers[code] if isinstance(code, int) else code
    for fill in FILLS:
        fig = plt.figure(figsize=(1, 1), dpi=72)
        ax = fig.add_axes([0, 0, 1, 1])
        ax.set_axis_off()
        ax.set_xlim(-1, 1)
        ax.set_ylim(-1, 1)
        ax.plot([0], [0], marker=code, markersize=40, markerfacecolor="red",
                markeredgecolor="blue", markeredgewidth=2, fillstyle=fill, linestyle="none")
        fig.canvas.draw()
        a = np.asarray(fig.canvas.buffer_rgba()).astype(float) / 255
        res[f"{key} {fill}"] = {"face": halves(1 - a[..., 2]), "edge": halves(1 - a[..., 0])}
        plt.close(fig)
out.write_text(json.dumps(res, indent=0) + "\n")
print(out, len(res))
