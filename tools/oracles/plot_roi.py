#!/usr/bin/python3
"""Region queries of the trace view's ROIs: pyqtgraph 0.13.1 (Debian python3-pyqtgraph).

Writes tests/data/plot/roi.json: for rectangle, turned and line regions over a 20x12 array
shown by an image item at identity (array axis 0 along x), the state pyqtgraph gives the
region (pos, size, angle), getArraySlice's bounds and getArrayRegion's samples (linear, 0
outside).
Run: QT_QPA_PLATFORM=offscreen /usr/bin/python3 tools/oracles/plot_roi.py
"""
import json
import os

import numpy as np
import pyqtgraph as pg

assert pg.__version__ == "0.13.1", pg.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")


def main():
    app = pg.mkQApp()
    i, j = np.mgrid[0:20, 0:12]
    data = i * 1.5 + j * j * 0.1 + np.sin(i * j * 0.3)
    # The regions need a shown view: their scene transforms are made there.
    win = pg.GraphicsLayoutWidget()
    vb = win.addViewBox()
    img = pg.ImageItem(data)
    vb.addItem(img)
    win.resize(400, 300)
    win.show()
    app.processEvents()
    cases = [
        ("rect", pg.ROI([2, 3], [6, 4])),
        ("fractional", pg.ROI([1.25, 0.5], [5.5, 3.2])),
        ("turned", pg.ROI([8, 2], [7, 3], angle=30)),
        ("outside", pg.ROI([15, 9], [8, 6])),
        ("line", pg.LineROI([1, 2], [13, 9], width=3)),
        ("upright line", pg.LineROI([4, 1], [4, 10], width=2)),
    ]
    out = {"data": data.tolist(), "cases": []}
    for name, roi in cases:
        vb.addItem(roi)
        app.processEvents()
        (x0, x1), (y0, y1) = roi.getArraySlice(data, img, returnSlice=False)[0]
        region = roi.getArrayRegion(data, img)
        st = roi.getState()
        out["cases"].append({"name": name, "pos": [float(st["pos"][0]), float(st["pos"][1])],
                             "size": [float(st["size"][0]), float(st["size"][1])],
                             "angle": float(st["angle"]),
                             "slice": [int(x0), int(x1), int(y0), int(y1)],
                             "shape": list(region.shape),
                             "region": region.ravel().tolist()})
    with open(os.path.join(OUT, "roi.json"), "w") as f:
        json.dump(out, f)
    del app


main()
