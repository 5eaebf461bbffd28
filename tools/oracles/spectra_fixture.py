#!/usr/bin/python3
"""A camera spectrum file for the spectrum viewer, in the published SPE 3 layout: three frames
of two uint16 regions (40 x 128 and 6 x 128, rows x columns) over a 128-pixel sensor
calibrated from 780 to 907 nm, a bright line whose peak moves from frame to frame over a
gradient background. Writes tests/data/widget/spectra/camera.spe and, from numpy, camera.json:
the wavelengths and, per frame and region, the column means and sums of the whole image and
of the default and the reference rectangle.
Run: /usr/bin/python3 tools/oracles/spectra_fixture.py
"""
import json
import os
import struct

import numpy as np

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "widget", "spectra")
COLS = 128
SHAPES = [(40, COLS), (6, COLS)]


def frame_images(k):
    out = []
    c = np.arange(COLS)
    for n, (rows, cols) in enumerate(SHAPES):
        r = np.arange(rows)[:, None]
        peak = 30 + 25 * k + 10 * n
        line = 3000 * np.exp(-0.5 * ((c - peak) / 3.0) ** 2) * np.exp(-0.5 * ((r - rows / 2) / (rows / 4)) ** 2)
        img = 200 + 4 * r + c + line + 50 * n
        out.append(np.round(img).astype(np.uint16))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    wl = [780.0 + 1.0 * i for i in range(COLS)]
    frames = [frame_images(k) for k in range(3)]
    region_bytes = [r * c * 2 for r, c in SHAPES]
    stride = sum(region_bytes)
    h = bytearray(4100)
    struct.pack_into("<H", h, 42, COLS)
    struct.pack_into("<H", h, 656, 46)
    struct.pack_into("<h", h, 108, 3)
    struct.pack_into("<i", h, 1446, 3)
    struct.pack_into("<f", h, 1992, 3.0)
    data = b"".join(img.tobytes(order="C") for f in frames for img in f)
    regions = "".join(
        f'<DataBlock type="Region" count="1" width="{c}" height="{r}" size="{r * c * 2}" '
        f'stride="{r * c * 2}"/>' for r, c in SHAPES)
    mappings = (f'<SensorMapping id="3" x="0" y="0" width="{COLS}" height="40" xBinning="1" '
                f'yBinning="1"/><SensorMapping id="4" x="0" y="50" width="{COLS}" height="6" '
                f'xBinning="1" yBinning="1"/>')
    footer = (
        '<?xml version="1.0" encoding="utf-8"?>'
        '<SpeFormat version="3.0" xmlns="http://www.princetoninstruments.com/spe/2009">'
        f'<DataFormat><DataBlock type="Frame" version="3.0" count="3" '
        f'pixelFormat="MonochromeUnsigned16" size="{stride}" stride="{stride}">'
        + regions + "</DataBlock></DataFormat>"
        '<Calibrations><WavelengthMapping id="1"><Wavelength>'
        + ",".join(repr(w) for w in wl)
        + "</Wavelength></WavelengthMapping>"
        f'<SensorInformation id="2" width="{COLS}" height="64"/>' + mappings
        + "</Calibrations>"
        '<DataHistories><DataHistory><Origin software="x" created="2024-06-01T08:00:00.0+00:00"/>'
        "</DataHistory></DataHistories></SpeFormat>"
    ).encode()
    struct.pack_into("<Q", h, 678, 4100 + len(data))
    with open(os.path.join(OUT, "camera.spe"), "wb") as f:
        f.write(bytes(h) + data + footer)
    expect = {"wavelength": wl, "shapes": SHAPES,
              "mean": [[img.astype(np.float64).mean(axis=0).tolist() for img in f] for f in frames],
              "sum": [[img.astype(np.float64).sum(axis=0).tolist() for img in f] for f in frames],
              # The default rectangle (rows 0 to 10 included, as the region query's bounds
              # are) and the reference rectangle five rows lower, both over ROI0.
              "defaultrect": [f[0][0:11, :].astype(np.float64).mean(axis=0).tolist()
                              for f in frames],
              "reference": [f[0][5:16, :].astype(np.float64).mean(axis=0).tolist()
                            for f in frames],
              "referencesum": [f[0][5:16, :].astype(np.float64).sum(axis=0).tolist()
                               for f in frames],
              "defaultrectsum": [f[0][0:11, :].astype(np.float64).sum(axis=0).tolist()
                                 for f in frames]}
    with open(os.path.join(OUT, "camera.json"), "w") as f:
        json.dump(expect, f)


main()
