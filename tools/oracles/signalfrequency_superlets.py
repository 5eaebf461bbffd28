#!/usr/bin/python3
"""Reference superlet maps, written straight from the transform's definition with numpy: one
full-length inverse FFT per wavelet, no band folding (apps/signalfrequency/superlets and
lib/dsp/superlet.h give the definition; Moca et al., Nat. Commun. 12, 337, 2021).

Run with Debian's interpreter:  /usr/bin/python3 tools/oracles/signalfrequency_superlets.py
Writes tests/data/signalfrequency/superlets.json. bench/dsp/reference_superlet.py times the
same function.
"""
import json
import math
import os

import numpy as np

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "signalfrequency")


def smooth235(n):
    best = None
    p5 = 1
    while best is None or p5 < best:
        p35 = p5
        while best is None or p35 < best:
            v = p35
            while v < n:
                v *= 2
            best = v if best is None else min(best, v)
            if p35 >= n:
                break
            p35 *= 3
        if p5 >= n:
            break
        p5 *= 5
    return best


def orders_for(count, order_min, order_max, adaptive):
    if not adaptive:
        return [order_max] * count
    if count == 1:
        return [order_min]
    return [order_min + int(math.floor((order_max - order_min) * k / (count - 1))) for k in range(count)]


def superlet_reference(x, fs, freqs, order_min, order_max, c1, adaptive, ds):
    x = np.asarray(x, dtype=float)
    n = x.size
    orders = orders_for(len(freqs), order_min, order_max, adaptive)
    sigmax = max(c1 * o / (5.0 * f) for o, f in zip(orders, freqs))
    pad = 2 * math.ceil(5.0 * sigmax * fs)
    m0 = smooth235(-(-(n + pad) // ds))
    nfft = m0 * ds
    spec = np.fft.fft(x, nfft)
    nu = np.fft.fftfreq(nfft, 1.0 / fs)
    cols = -(-n // ds)
    out = np.empty((len(freqs), cols))
    for k, (f, o) in enumerate(zip(freqs, orders)):
        acc = np.zeros(cols)
        for i in range(1, o + 1):
            sigma = c1 * i / (5.0 * f)
            g = 2.0 * np.exp(-2.0 * np.pi ** 2 * sigma ** 2 * (nu - f) ** 2)
            r = np.fft.ifft(spec * g)
            acc += np.log(np.abs(r[::ds][:cols]))
        out[k] = np.exp(acc / o)
    return out, orders


def superletsrun_reference(data, opts):
    """The named-option front end: mean removed, evenly spaced frequencies."""
    fs = opts["f"]
    endfs = min(opts.get("endfs", 1000), fs / 2.0)
    nfreq = opts.get("nfreq", 100)
    startfs = opts.get("startfs", endfs / nfreq)
    freqs = [endfs] if nfreq == 1 else [startfs + (endfs - startfs) * k / (nfreq - 1) for k in range(nfreq)]
    freqs[-1] = endfs
    x = np.asarray(data, dtype=float)
    if opts.get("basenorm", True):
        x = x - x.mean()
    amp, _ = superlet_reference(x, fs, freqs, opts.get("order_min", 1), opts.get("order_max", 30),
                                opts.get("c_1", 5), opts.get("adaptive", True), opts.get("ds", 1000))
    return amp, [0.0, len(data) / fs, freqs[0], freqs[-1]]


def main():
    rng = np.random.default_rng(11)
    fs = 1000.0
    t = np.arange(3000) / fs
    # A 60 Hz burst, a chirp from 150 to 300 Hz, noise and an offset.
    burst = np.where((t > 0.8) & (t < 1.4), np.sin(2 * np.pi * 60 * t), 0.0)
    chirp = 0.5 * np.sin(2 * np.pi * (150 * t + 25 * t ** 2))
    data = (2.0 + burst + chirp + 0.05 * rng.standard_normal(t.size)).tolist()
    cases = []
    for opts in (
        {"f": fs, "ds": 7, "endfs": 400, "startfs": 20, "nfreq": 12, "order_min": 1,
         "order_max": 5, "c_1": 3, "adaptive": True, "basenorm": True},
        {"f": fs, "ds": 25, "endfs": 450, "nfreq": 9, "order_max": 3, "c_1": 2,
         "adaptive": False, "basenorm": False},
        {"f": fs, "ds": 1000, "endfs": 5000, "nfreq": 5},  # top above Nyquist: lowered to 500
    ):
        amp, extent = superletsrun_reference(data, opts)
        cases.append({"options": opts, "rows": amp.shape[0], "cols": amp.shape[1],
                      "ampls": [float(v) for v in amp.ravel()], "extent": extent})
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "superlets.json"), "w") as fh:
        json.dump({"data": data, "cases": cases}, fh)


if __name__ == "__main__":
    main()
