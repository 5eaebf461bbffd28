#!/usr/bin/python3
"""Per-signal analyses of the signal model on one trace, computed with scipy.signal, numpy and
Pillow as the model's description computes them: tests/data/signalmodel/analyses.json,
trace.f64 (the trace) and rp_<pixel>.bits (recurrence plots, numpy.packbits).

Run with Debian's interpreter: /usr/bin/python3 tools/oracles/signalmodel_analyses.py
"""
import json
import os

import numpy as np
import scipy.signal
from PIL import Image

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "signalmodel")
FS = 10000.0
BASE = 200


def window(x, s, e):
    return x[max(0, s - BASE):min(len(x), e + BASE)]


def recurrence(x, pixel):
    z = (x - np.mean(x)) / np.std(x)
    dist = np.abs(z[:, None] - z[None, :])
    thr = np.percentile(dist.reshape(-1), 20)
    rp = (dist < thr).astype("float64")
    img = Image.fromarray(np.uint8(rp * 255), mode="L")
    n = len(x)
    p = n if pixel == 0 else pixel
    return np.array(img.resize((p, p), Image.Resampling.NEAREST))


def main():
    rng = np.random.default_rng(7)
    i = np.arange(3000)
    x = 100 + 5 * np.sin(i / 7.0) + rng.normal(0, 1.5, 3000)
    x[1100:1400] -= 30
    x.astype("<f8").tofile(os.path.join(OUT, "trace.f64"))
    out = {"fs": FS, "signal": [1000, 1600], "periodogram": [], "stft": [], "recurrence": []}
    seg = window(x, 1000, 1600)
    for props in ({"window": "hann", "nfft": 1024, "detrend": "constant", "scaling": "density"},
                  {"window": "boxcar", "nfft": None, "detrend": "linear", "scaling": "spectrum"}):
        f, p = scipy.signal.periodogram(seg, fs=FS, **props)
        out["periodogram"].append({"props": props, "f": f.tolist(), "Pxx": p.tolist()})
    for props in ({"window": "hann", "nperseg": 128, "detrend": False},
                  {"window": "hamming", "nperseg": 64, "detrend": "linear"}):
        f, t, z = scipy.signal.stft(seg, FS, **props)
        amp = 10 * np.log(np.abs(z))
        out["stft"].append({"props": props, "f": f.tolist(), "t": t.tolist(),
                            "shape": list(amp.shape), "amp": amp.reshape(-1).tolist()})
    small = window(x, 0, 0)  # the first 200 samples
    for pixel in (0, 64, 300):
        res = recurrence(small, pixel)
        name = f"rp_{pixel}.bits"
        np.packbits(res.reshape(-1) == 255).tofile(os.path.join(OUT, name))
        out["recurrence"].append({"pixel": pixel, "edge": int(res.shape[0]), "file": name,
                                  "ones": int((res == 255).sum())})
    # Detrending: chunks cut after the start sample and before the stop sample.
    s, e = 1000, 1600
    first = max(0, s - BASE)
    d = window(x, s, e).copy()
    for a, b in ((0, s + 1 - first), (s + 1 - first, e - first), (e - first, len(d))):
        if b > a:
            d[a:b] -= np.mean(d[a:b])
    out["detrend"] = d.tolist()
    with open(os.path.join(OUT, "analyses.json"), "w") as fh:
        json.dump(out, fh)


if __name__ == "__main__":
    main()
