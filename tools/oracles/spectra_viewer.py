#!/usr/bin/python3
"""The spectrum viewer's plot rules from pyqtgraph 0.13.1 (Debian python3-pyqtgraph) and numpy.

Writes tests/data/plot/classicticks.json, AxisItem.tickValues and tickStrings of a bottom axis
for ranges, sizes and scales, and tests/data/widget/spectra/viewer.json: over a 12-row x 40-column image shown transposed by an image item (array axis 0
  along x), the getArraySlice ranges and getArrayRegion samples of rectangle and line regions,
  and the spectrum the viewer draws from them (mean over the rows of the rectangle; mean across
  the line band, cut to the shorter of samples and covered columns).
Run: QT_QPA_PLATFORM=offscreen /usr/bin/python3 tools/oracles/spectra_viewer.py
"""
import json
import os

import numpy as np
import pyqtgraph as pg

assert pg.__version__ == "0.13.1", pg.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "widget", "spectra")


def ticks():
    axis = pg.AxisItem("bottom")
    cases = []
    for lo, hi, size, scale in [(0, 1, 500, 1), (-64, 704, 640, 1), (0, 639, 300, 1),
                                (3.2, 3.3, 800, 1), (-1e-7, 2e-7, 400, 1), (1e4, 5e5, 700, 1),
                                (704, -64, 640, 1), (0, 10, 20, 1), (0, 1e-3, 600, 1000),
                                (12.5, 13.75, 90, 1), (-2.5, 27.5, 1000, 1)]:
        axis.setScale(scale)
        levels = axis.tickValues(lo, hi, size)
        strings = [axis.tickStrings(vals, axis.scale, sp) for sp, vals in levels]
        cases.append({"min": lo, "max": hi, "size": size, "scale": scale,
                      "levels": [[float(sp), [float(v) for v in vals]] for sp, vals in levels],
                      "strings": strings})
    return cases


def regions(app):
    r, c = np.mgrid[0:12, 0:40]
    image = (r * 3.0 + c * 0.5 + np.cos(r * c * 0.2) * 4).astype(np.float64)  # rows x columns
    display = image.T
    win = pg.GraphicsLayoutWidget()
    vb = win.addViewBox()
    vb.invertY(True)
    img = pg.ImageItem(display)
    vb.addItem(img)
    win.resize(500, 300)
    win.show()
    app.processEvents()
    cases = [
        ("rect", "rectROI", pg.ROI([0, 0], [40, 10])),
        ("rect inside", "rectROI", pg.ROI([5.5, 2.25], [12.5, 4.5])),
        ("rect below", "rectROI", pg.ROI([3.3, 8.6], [20.2, 10])),
        ("line", "lineROI", pg.LineROI([0, 5], [40, 5], width=10)),
        ("line tilted", "lineROI", pg.LineROI([2, 1], [30, 11], width=3)),
        ("line steep", "lineROI", pg.LineROI([10, 0], [14, 11], width=2)),
    ]
    out = []
    for name, kind, roi in cases:
        vb.addItem(roi)
        app.processEvents()
        (x0, x1), (y0, y1) = roi.getArraySlice(display, img, returnSlice=False)[0]
        region = roi.getArrayRegion(display, img, returnMappedCoords=False)
        pixel = np.arange(40)
        if kind == "rectROI":
            x = pixel[x0:x1]
            y = image[y0:y1, x0:x1].mean(axis=0)
        else:
            x = pixel[x0:x1]
            y = region.mean(axis=1)
            n = min(len(x), len(y))
            x, y = x[:n], y[:n]
        st = roi.getState()
        out.append({"name": name, "kind": kind,
                    "pos": [float(st["pos"][0]), float(st["pos"][1])],
                    "size": [float(st["size"][0]), float(st["size"][1])],
                    "angle": float(st["angle"]),
                    "slice": [int(x0), int(x1), int(y0), int(y1)],
                    "shape": list(region.shape), "region": region.ravel().tolist(),
                    "x": x.tolist(), "y": y.tolist()})
        vb.removeItem(roi)
    return {"image": image.tolist(), "cases": out}


def main():
    app = pg.mkQApp()
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "..", "..", "plot", "classicticks.json"), "w") as f:
        json.dump(ticks(), f)
    with open(os.path.join(OUT, "viewer.json"), "w") as f:
        json.dump(regions(app), f)
    del app


main()
