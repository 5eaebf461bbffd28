"""Confidence ellipses of x/y points, from numpy and matplotlib.

Writes tests/data/figure/ellipse.json. For each data set (correlated, anti-correlated,
uncorrelated, collinear) and 1, 2 and 3 standard deviations:
- "cov": numpy.cov(x, y), normalised by n - 1;
- "vertices": the on-curve points of the drawn matplotlib Ellipse (its unit circle's arc ends,
  every 45 degrees from -90), in data coordinates, after the 45-degree turn, the scale by
  n_std standard deviations and the move to the means;
- "xlim", "ylim": the axes limits after the points (Axes.plot, marker "o", no line) and the
  ellipse (add_patch) were drawn on a new axes and the figure rendered;
- "plotparm": the settings read back right after the first draw (the points' marker look,
  the ellipse's line width and colours with to_hex(keep_alpha=True)).
"two_pairs": colours of two pairs drawn on one axes, and the limits after both.
With --shots DIR it instead renders the figure of the window test's screenshot (two pairs
over one X column) to DIR/ConfidenceEllipse_mpl.png, for a look side by side.
Run with Debian's /usr/bin/python3 (python3-numpy, python3-matplotlib).
"""
import json
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.transforms as transforms  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.patches import Ellipse  # noqa: E402

DATA = {
    "correlated": ([1.0, 2.0, 2.5, 3.0, 4.5, 5.0, 6.5, 7.0, 8.0, 9.5],
                   [2.1, 2.9, 3.8, 3.2, 5.9, 5.1, 7.7, 6.8, 8.9, 9.4]),
    "anticorrelated": ([0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0],
                       [40.0, 35.5, 36.0, 30.0, 24.5, 26.0, 19.0, 15.5]),
    "uncorrelated": ([-1.0, 1.0, -1.0, 1.0, 0.0, 0.0], [-2.0, -2.0, 2.0, 2.0, 0.5, -0.5]),
    "collinear": ([0.0, 1.0, 2.0, 3.0], [1.0, 3.0, 5.0, 7.0]),
}


def confidence_ellipse(x, y, ax, n_std=3.0, facecolor="none", **kwargs):
    cov = np.cov(x, y)
    pearson = cov[0, 1] / np.sqrt(cov[0, 0] * cov[1, 1])
    rx = np.sqrt(1 + pearson)
    ry = np.sqrt(1 - pearson)
    ellipse = Ellipse((0, 0), width=rx * 2, height=ry * 2, facecolor=facecolor, **kwargs)
    sx = np.sqrt(cov[0, 0]) * n_std
    mx = np.mean(x)
    sy = np.sqrt(cov[1, 1]) * n_std
    my = np.mean(y)
    transf = transforms.Affine2D().rotate_deg(45).scale(sx, sy).translate(mx, my)
    ellipse.set_transform(transf + ax.transData)
    return ax.add_patch(ellipse)


def draw(ax, x, y, n_std, label):
    (line,) = ax.plot(x, y, picker=True)
    line.set_linestyle("none")
    line.set_marker("o")
    line.set_label(label)
    e = confidence_ellipse(np.array(x), np.array(y), ax, n_std=n_std,
                           facecolor="none", edgecolor=line.get_color())
    return line, e


def parm(line, e, n_std):
    return {
        "linelabel": line.get_label(), "markerstyle": line.get_marker(),
        "markersize": line.get_markersize(), "markeredgewidth": line.get_markeredgewidth(),
        "markeredgecolor": line.get_markeredgecolor(),
        "markerfacecolor": line.get_markerfacecolor(), "fillstyle": line.get_fillstyle(),
        "linewidth": e.get_linewidth(), "linestyle": "-",
        "fc": mcolors.to_hex(e.get_facecolor(), keep_alpha=True),
        "ec": mcolors.to_hex(e.get_edgecolor(), keep_alpha=True), "nstd": n_std,
    }


if len(sys.argv) == 3 and sys.argv[1] == "--shots":
    i = np.arange(200)
    t = np.sin(i * 0.37) * 2 + np.cos(i * 1.3)
    fig, ax = plt.subplots(figsize=(6.4, 4.8), dpi=100)
    draw(ax, t, 0.8 * t + np.sin(i * 2.1), 3.0, "ellipse0")
    draw(ax, t, -0.5 * t + 4 + np.cos(i * 0.9) * 0.7, 3.0, "ellipse1")
    ax.set_xlabel("Current/pA")
    ax.set_ylabel("Area")
    fig.savefig(pathlib.Path(sys.argv[2]) / "ConfidenceEllipse_mpl.png")
    sys.exit(0)

result = {"cases": []}
for name, (x, y) in DATA.items():
    for n_std in (1.0, 2.0, 3.0):
        fig, ax = plt.subplots()
        line, e = draw(ax, x, y, n_std, "ellipse0")
        fig.canvas.draw()
        verts = e.get_path().vertices[:-1:3]
        data_verts = (e.get_transform() - ax.transData).transform(verts)
        result["cases"].append({
            "name": name, "nstd": n_std, "x": x, "y": y,
            "cov": np.cov(x, y).tolist(),
            "vertices": data_verts.tolist(),
            "xlim": list(ax.get_xlim()), "ylim": list(ax.get_ylim()),
            "plotparm": parm(line, e, n_std),
        })
        plt.close(fig)

fig, ax = plt.subplots()
pairs = [draw(ax, *DATA["correlated"], 3.0, "ellipse0"),
         draw(ax, *DATA["uncorrelated"], 3.0, "ellipse1")]
fig.canvas.draw()
result["two_pairs"] = {
    "colors": [mcolors.to_hex(e.get_edgecolor(), keep_alpha=True) for _, e in pairs],
    "xlim": list(ax.get_xlim()), "ylim": list(ax.get_ylim()),
}
plt.close(fig)

path = pathlib.Path(__file__).resolve().parents[2] / "tests/data/figure/ellipse.json"
path.write_text(json.dumps(result, indent=1) + "\n")
