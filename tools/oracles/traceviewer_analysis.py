#!/usr/bin/python3
"""Reference values for the recording viewer's analyses (widget/orvdatawidget).

Run with Debian's interpreter (numpy 1.24, scipy 1.10):
    /usr/bin/python3 tools/oracles/traceviewer_analysis.py
Writes tests/data/widget/orvdatawidget/traceviewer_analysis.json: the spectral density of the
cursor range (scipy.signal.periodogram, window "hann", even and odd N) and the IV curve's
per-sweep means over a cursor span, the whole trace and a reversed (empty) span.
"""
import json
import os

import numpy as np
from scipy import signal

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "widget",
                   "orvdatawidget", "traceviewer_analysis.json")
rng = np.random.default_rng(38107)


def psd_case(name, x, fs):
    f, p = signal.periodogram(x, fs, window="hann")
    return {"name": name, "fs": fs, "x": [float(v) for v in x], "f": [float(v) for v in f],
            "psd": [float(v) for v in p]}


t = np.arange(256) / 2000.0
psd = [
    psd_case("even", np.sin(2 * np.pi * 125 * t) + 0.3 * rng.normal(size=t.size) + 4.0, 2000.0),
    psd_case("odd", rng.normal(-20.0, 2.0, 129), 10000.0),
]

# Three sweeps of channels I and V, 30 samples at 10 Hz; cursors 0.5 s and 1.5 s take samples
# 5 to 14.
fs = 10.0
sweeps = [{"I": rng.normal(-50.0 + 10 * k, 3.0, 30).tolist(),
           "V": (np.full(30, -100.0 + 50 * k) + rng.normal(0, 0.5, 30)).tolist()}
          for k in range(3)]


def means(first, last):
    return {"V": [float(np.mean(np.asarray(s["V"])[first:last])) for s in sweeps],
            "I": [float(np.mean(np.asarray(s["I"])[first:last])) for s in sweeps]}


with np.errstate(all="ignore"):
    iv = {"fs": fs, "sweeps": sweeps,
          "cases": [{"name": "cursors", "cv1": 0.5, "cv2": 1.5, "span": True,
                     **means(int(0.5 * fs), int(1.5 * fs))},
                    {"name": "full", "cv1": 0.5, "cv2": 1.5, "span": False, **means(0, 30)},
                    {"name": "reversed", "cv1": 2.0, "cv2": 1.0, "span": True,
                     **means(int(2.0 * fs), int(1.0 * fs))}]}


def clean(v):
    if isinstance(v, float) and np.isnan(v):
        return None
    if isinstance(v, list):
        return [clean(e) for e in v]
    if isinstance(v, dict):
        return {k: clean(e) for k, e in v.items()}
    return v


os.makedirs(os.path.dirname(OUT), exist_ok=True)
with open(OUT, "w") as f:
    json.dump(clean({"psd": psd, "iv": iv}), f, indent=1)
    f.write("\n")
