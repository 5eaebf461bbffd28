#!/usr/bin/python3
"""Colour-mapped images for src/lib/plot: matplotlib 3.6.3's Agg pictures of imshow.

Writes tests/data/plot/imshow.json and one RGB PNG per case under tests/data/plot/imshow/: a
white 2.25 x 1.25 in figure at 100 dpi, one axes (filling it but where told; axis off, aspect "auto"), a
12 x 22 image of cells about 10.2 x 10.4 pixels (enlarged, so drawn nearest; no cell ends on a pixel edge, where Agg takes either side). The cells, row by row:
vmin + k / 256 * (vmax - vmin) for k = 0..256, the colour boundaries of a 256-entry map, which
the resampler's scaling to 0.1..0.9 and back moves across a boundary now and then; then
vmin - 0.17, vmin - 0.07, vmax + 0.23, vmax + 0.43, NaN, (vmin + vmax) / 2, vmin + 1e-9.
Cases:
  viridis  - Normalize(0.37, 2.67), viridis (matplotlib's exact byte table), under and over
             the ends
  plasma16 - the same cells, the norm scaled from them, plasma resampled to 16 entries (bytes
             from the floats)
  placed   - as viridis in axes at [0.1234, 0.1567, 0.7, 0.65]: a box of fractional pixels,
             which Agg draws the image over stretched to whole ones
The JSON lists each case's cmap, lut, vmin and vmax (null: from the data) and the values; and,
under "edges", where Agg puts the cell edges of a 20 x 20 checkerboard (grey, nearest) in a
white figure of the given inches at 100 dpi, axes at the given place, axis off: the first pixel
column (row) of each new cell along the middle row (column). Cells of whole pixels put their
edges on pixel edges; the resampler's own rounding decides each.
Run: /usr/bin/python3 tools/oracles/plot_imshow.py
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
VMIN, VMAX = 0.37, 2.67
ROWS, COLS = 12, 22


def values():
    k = np.arange(257)
    v = list(VMIN + k / 256 * (VMAX - VMIN))
    v += [VMIN - 0.17, VMIN - 0.07, VMAX + 0.23, VMAX + 0.43, float("nan"), (VMIN + VMAX) / 2,
          VMIN + 1e-9]
    assert len(v) == ROWS * COLS
    return np.array(v)


CASES = [("viridis", "viridis", 0, VMIN, VMAX, [0, 0, 1, 1]),
         ("plasma16", "plasma", 16, None, None, [0, 0, 1, 1]),
         ("placed", "viridis", 0, VMIN, VMAX, [0.1234, 0.1567, 0.7, 0.65])]


EDGE_CASES = [((2, 2), [0, 0, 1, 1]), ((3.2, 2.4), [0.125, 0.1, 0.75, 0.8333333333]),
              ((2.4, 2.4), [0.1, 0.1, 0.8, 0.8]), ((2.1, 2.1), [0.05, 0.05, 0.9, 0.9]),
              ((2.1, 2.1), [0, 0, 1, 1]), ((1.7, 1.7), [0.05, 0.05, 0.9, 0.9]),
              ((2.9, 2.9), [0.15, 0.25, 0.7, 0.6]), ((2.4, 2.4), [0.125, 0.125, 0.75, 0.75]),
              ((1.6, 1.6), [0, 0, 1, 1])]


def edges(inches, place, n=20):
    fig = plt.figure(figsize=inches, dpi=100)
    ax = fig.add_axes(place)
    ax.imshow((np.add.outer(np.arange(n), np.arange(n)) % 2).astype(float), cmap="gray",
              aspect="auto", interpolation="nearest")
    ax.set_axis_off()
    fig.canvas.draw()
    a = np.asarray(fig.canvas.buffer_rgba())[:, :, 0].astype(int)
    plt.close(fig)
    h, w = a.shape
    row, col = a[h // 2], a[:, w // 2]
    return {"inches": list(inches), "axes": place,
            "columns": [i for i in range(1, w) if row[i] != row[i - 1]],
            "rows": [i for i in range(1, h) if col[i] != col[i - 1]]}


def main():
    os.makedirs(os.path.join(OUT, "imshow"), exist_ok=True)
    v = values()
    cases = []
    for name, cmap, lut, vmin, vmax, place in CASES:
        fig = plt.figure(figsize=(2.25, 1.25), dpi=100)
        ax = fig.add_axes(place)
        cm = plt.get_cmap(cmap, lut or None)
        ax.imshow(v.reshape(ROWS, COLS), cmap=cm, norm=Normalize(vmin, vmax), aspect="auto")
        ax.set_axis_off()
        fig.canvas.draw()
        rgb = np.asarray(fig.canvas.buffer_rgba())[:, :, :3]
        Image.fromarray(rgb, "RGB").save(os.path.join(OUT, "imshow", name + ".png"),
                                         optimize=True)
        plt.close(fig)
        cases.append({"name": name, "cmap": cmap, "lut": lut, "vmin": vmin, "vmax": vmax,
                      "axes": place})
    with open(os.path.join(OUT, "imshow.json"), "w") as f:
        json.dump({"rows": ROWS, "cols": COLS, "inches": [2.25, 1.25], "dpi": 100,
                   "values": [None if np.isnan(x) else x for x in v.tolist()], "cases": cases,
                   "edges": [edges(i, p) for i, p in EDGE_CASES]},
                  f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
