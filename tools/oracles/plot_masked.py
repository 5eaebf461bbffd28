#!/usr/bin/python3
"""Infinite values masked as NaN is, for src/lib/plot: matplotlib 3.6.3's Agg pictures of an
image and a quad mesh over data holding inf, -inf and NaN, and the levels contour and contourf
pick over such data.

Writes tests/data/plot/masked.json and one RGB PNG per picture under tests/data/plot/masked/: a
white 1 x 1 in figure at 100 dpi, axes at [0.013, 0.017, 0.97, 0.96] (no cell edge on a pixel
edge or a half pixel), axis off, the 4 x 4 VALUES:
  image - imshow, default norm (scaled from the finite values), viridis, aspect "auto"
  mesh  - pcolormesh over the edges 0, 1, 2.25, 3, 4 both ways (uneven: each cell a quad), the
          same norm and map
  mesh-vmax - the mesh with Normalize(vmin=2) (vmax from the data), "plasma"
The masked cells are the map's bad colour, clear: the figure's white shows.
The JSON also holds a 7 x 6 field z (inf, -inf and NaN among its points) on x, y and the levels
contour and contourf choose for it.
Run: /usr/bin/python3 tools/oracles/plot_masked.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.colors import Normalize  # noqa: E402
from PIL import Image  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")
AXES = [0.013, 0.017, 0.97, 0.96]
INF = float("inf")
VALUES = [[0.5, 1.0, INF, 2.5],
          [3.0, -INF, 4.5, 5.0],
          [6.0, 7.5, float("nan"), 9.0],
          [10.0, 11.5, 12.0, -INF]]


def text(v):
    return "nan" if np.isnan(v) else "inf" if v == INF else "-inf" if v == -INF else v


def picture(name, draw):
    fig = plt.figure(figsize=(1, 1), dpi=100)
    ax = fig.add_axes(AXES)
    draw(ax, np.array(VALUES))
    ax.set_axis_off()
    fig.canvas.draw()
    rgb = np.asarray(fig.canvas.buffer_rgba())[:, :, :3]
    Image.fromarray(rgb, "RGB").save(os.path.join(OUT, "masked", name + ".png"), optimize=True)
    plt.close(fig)


def main():
    os.makedirs(os.path.join(OUT, "masked"), exist_ok=True)
    edges = np.array([0, 1, 2.25, 3, 4])
    picture("image", lambda ax, v: ax.imshow(v, cmap="viridis", aspect="auto"))
    picture("mesh", lambda ax, v: ax.pcolormesh(edges, edges, v, cmap="viridis"))
    picture("mesh-vmax", lambda ax, v: ax.pcolormesh(edges, edges, v, cmap="plasma",
                                                     norm=Normalize(vmin=2)))
    x = np.linspace(0, 5, 6)
    y = np.linspace(-1, 2, 7)
    X, Y = np.meshgrid(x, y)
    z = np.sin(X) * np.cos(Y) + 0.1 * X
    z[2, 3] = INF
    z[5, 1] = -INF
    z[4, 4] = np.nan
    fig, ax = plt.subplots()
    lines = ax.contour(x, y, z)
    filled = ax.contourf(x, y, z)
    plt.close(fig)
    with open(os.path.join(OUT, "masked.json"), "w") as f:
        json.dump({"inches": [1, 1], "dpi": 100, "axes": AXES,
                   "values": [text(v) for row in VALUES for v in row],
                   "x": list(x), "y": list(y), "z": [text(v) for v in z.ravel()],
                   "contourLevels": [float(v) for v in lines.levels],
                   "contourfLevels": [float(v) for v in filled.levels]}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
