#!/usr/bin/python3
"""Reference values for the recording viewer's computations (widget/orvdatawidget/traceviewerops).

Run with Debian's interpreter (numpy 1.24, scipy 1.10):
    /usr/bin/python3 tools/oracles/traceviewer_ops.py
Writes tests/data/widget/orvdatawidget/traceviewer_ops.json: the all-point histogram
(numpy.histogram, 120 bins, density), the sound export (scipy.signal.resample scaled to int16)
and the drawn-trend detrend (numpy.linalg.lstsq per segment, rcond -1).
"""
import json
import os

import numpy as np
from scipy import signal

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "widget",
                   "orvdatawidget", "traceviewer_ops.json")
rng = np.random.default_rng(38110)


def hist_case(name, x):
    dens, edges = np.histogram(x, bins=120, range=(x.min(), x.max()), density=True)
    return {"name": name, "x": [float(v) for v in x], "upper": [float(v) for v in edges[1:]],
            "density": [float(v) for v in dens]}


hist = [
    hist_case("normal", rng.normal(-30.0, 4.0, 600)),
    hist_case("equal", np.full(7, 3.25)),
    # Integers whose edges fall on samples: the right-edge and last-bin rules matter.
    hist_case("integers", rng.integers(0, 240, 500).astype(float)),
]


def audio_case(name, x, fs):
    num = int(len(x) / (fs / 44100))
    res = signal.resample(x, num)
    pcm = (res / np.max(np.abs(res)) * 32767).astype(np.int16)
    return {"name": name, "fs": fs, "x": [float(v) for v in x], "pcm": [int(v) for v in pcm]}


t = np.arange(900) / 9000.0
audio = [
    audio_case("tone", np.sin(2 * np.pi * 440 * t) + 0.1 * rng.normal(size=t.size), 9000.0),
    audio_case("odd", rng.normal(size=333), 25000.0),
]
counts = [[n, fs, int(n / (fs / 44100))] for n, fs in
          [(10000, 10000.0), (500000, 250000.0), (48000, 48000.0), (3, 250000.0)]]


def getlineequation(points):
    x = [p[0] for p in points]
    y = [p[1] for p in points]
    A = np.vstack([x, np.ones(len(x))]).T
    m, c = np.linalg.lstsq(A, y, rcond=-1)[0]
    return m, c


def detrend_case(name, n, fs, vertices):
    tt = np.arange(n) / fs
    v = [list(p) for p in vertices]
    v[0][0] = tt[0]
    v[-1][0] = tt[-1]
    chunks = []
    for k in range(len(v) - 1):
        x1, x2 = v[k][0], v[k + 1][0]
        m, c = getlineequation([v[k], v[k + 1]])
        sel = np.logical_and(tt >= x1, tt <= x2) if k == 0 else np.logical_and(tt > x1, tt <= x2)
        chunks.append(m * tt[sel] + c)
    trend = np.concatenate(chunks)
    return {"name": name, "n": n, "fs": fs, "vertices": vertices,
            "trend": [float(v) for v in trend]}


detrend = [
    detrend_case("two", 41, 10.0, [[0.0, 1.0], [4.0, -3.0]]),
    # Inner vertices exactly on samples (1.5 s, 2.0 s) and dragged end vertices.
    detrend_case("four", 50, 10.0, [[0.3, 1.0], [1.5, 2.0], [2.0, -1.0], [5.7, 0.5]]),
]
lines = []
for pts in ([[0.0, 1.0], [2.0, 5.0]], [[1.0, 2.0], [1.0, 4.0]], [[0.1, 0.2], [0.3, -0.7]]):
    m, c = getlineequation(pts)
    lines.append({"points": pts, "m": float(m), "c": float(c)})

os.makedirs(os.path.dirname(OUT), exist_ok=True)
with open(OUT, "w") as f:
    json.dump({"histogram": hist, "audio": audio, "audiocounts": counts, "detrend": detrend,
               "lines": lines}, f)
