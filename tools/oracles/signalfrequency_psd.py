#!/usr/bin/python3
"""Reference periodograms for the frequency-analysis front end (apps/signalfrequency/orvfft).

Run with Debian's interpreter (scipy 1.10):  /usr/bin/python3 tools/oracles/signalfrequency_psd.py
Writes tests/data/signalfrequency/psd.json: the window module's public names, those of them that
scipy.signal.periodogram takes without parameters, and periodograms of two small columns under parameter sets as the
parameter dialog hands them on (detrend "none" -> False, "default"/"mean" -> "constant").
"""
import json
import os

import numpy as np
from scipy import signal
from scipy.signal import windows

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "signalfrequency")

DETREND = {"none": False, "default": "constant", "mean": "constant", "linear": "linear"}


def bare_windows():
    names = []
    x = np.arange(16.0)
    for name in windows.__all__:
        try:
            signal.periodogram(x, window=name)
        except (ValueError, TypeError):
            continue
        names.append(name)
    return names


def main():
    rng = np.random.default_rng(7)
    t = np.arange(120) / 1000.0
    columns = [
        (np.sin(2 * np.pi * 50 * t) + 0.3 * rng.standard_normal(t.size) + 2.0 + 4.0 * t).tolist(),
        (0.5 * np.cos(2 * np.pi * 120 * t) + 0.1 * rng.standard_normal(t.size)).tolist(),
    ]
    cases = []
    for fs, window, sides, nfft, detrend, scaling in [
        (1000, "hann", "default", 120, "none", "density"),
        (1000, "hann", "onesided", 120, "default", "spectrum"),
        (1000, "hamming", "twosided", 64, "mean", "density"),
        (1000, "flattop", "default", 128, "linear", "density"),
        (250, "boxcar", "twosided", 50, "linear", "spectrum"),
        (256, "taylor", "onesided", 97, "none", "density"),
    ]:
        onesided = sides != "twosided"
        result = []
        for col in columns:
            f, pxx = signal.periodogram(np.asarray(col), fs=fs, window=window, nfft=nfft,
                                        detrend=DETREND[detrend], return_onesided=onesided,
                                        scaling=scaling)
            result.append({"f": f.tolist(), "Pxx": pxx.tolist()})
        cases.append({"fs": fs, "window": window, "sides": sides, "nfft": nfft,
                      "detrend": detrend, "scaling": scaling, "columns": result})
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "psd.json"), "w") as fh:
        json.dump({"windows": bare_windows(), "module": list(windows.__all__), "inputs": columns,
                   "cases": cases}, fh)


if __name__ == "__main__":
    main()
