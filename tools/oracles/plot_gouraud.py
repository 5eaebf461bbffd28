#!/usr/bin/python3
"""Gouraud-shaded colour meshes for src/lib/plot: matplotlib 3.6.3's Agg pictures.

Writes tests/data/plot/gouraud.json (the cases' grids and values) and one RGB PNG per case
under tests/data/plot/gouraud/: a white 3.2 x 2.4 in figure at 100 dpi, axes at
[0.1, 0.1, 0.8, 0.8] with the axis off, pcolormesh(x, y, c, shading="gouraud", cmap="jet"):
  uneven - x 0, 0.7, 1.9, 3.2, 4 and y 0, 1.1, 1.6, 3 (the limits), c[i][j] = sin(i + 0.7 j)
           + 0.3 j
  zoomed - the same mesh, xlim 0.5..3.5 and ylim 0.4..2.6 (cut at the axes)
Run: /usr/bin/python3 tools/oracles/plot_gouraud.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")
X = [0, 0.7, 1.9, 3.2, 4]
Y = [0, 1.1, 1.6, 3]
C = [[float(np.sin(i + 0.7 * j) + 0.3 * j) for j in range(len(X))] for i in range(len(Y))]
CASES = [("uneven", None), ("zoomed", ((0.5, 3.5), (0.4, 2.6)))]


def main():
    os.makedirs(os.path.join(OUT, "gouraud"), exist_ok=True)
    for name, lims in CASES:
        fig = plt.figure(figsize=(3.2, 2.4), dpi=100)
        ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
        ax.pcolormesh(X, Y, C, shading="gouraud", cmap="jet")
        if lims:
            ax.set_xlim(*lims[0])
            ax.set_ylim(*lims[1])
        ax.set_axis_off()
        fig.canvas.draw()
        rgb = np.asarray(fig.canvas.buffer_rgba())[:, :, :3]
        Image.fromarray(rgb, "RGB").save(os.path.join(OUT, "gouraud", name + ".png"),
                                         optimize=True)
        plt.close(fig)
    with open(os.path.join(OUT, "gouraud.json"), "w") as f:
        json.dump({"dpi": 100, "inches": [3.2, 2.4], "x": X, "y": Y, "c": C,
                   "cases": [{"name": n, "lims": l} for n, l in CASES]}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
