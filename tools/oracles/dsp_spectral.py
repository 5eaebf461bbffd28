#!/usr/bin/python3
"""Reference values for the windows, spectral estimates, resampling and extrema of src/lib/dsp.

Run with Debian's interpreter (scipy 1.10):  /usr/bin/python3 tools/oracles/dsp_spectral.py
Writes tests/data/dsp/spectral.json.

Window forms are written as JSON: a text (a name, or a number as text), a number (a Kaiser
beta), a list [name, args...] for scipy's tuple form (null stands for None), or
{"samples": [...]} for an explicit window.
"""
import json
import os
import warnings

import numpy as np
from scipy import signal
from scipy.signal import windows

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "dsp")


def flt(v):
    """Floats with NaN as null (JSON has no NaN)."""
    return [None if np.isnan(c) else float(c) for c in np.asarray(v, dtype=float).ravel()]


def cplx(v):
    v = np.asarray(v, dtype=complex).ravel()
    return [flt(v.real), flt(v.imag)]


def py_window(form):
    if isinstance(form, list):
        return tuple(np.asarray(a) if isinstance(a, list) else a for a in form)
    if isinstance(form, dict):
        return np.asarray(form["samples"])
    return form


def call(fn, *args, **kw):
    """(result, warning text, error text) of one scipy call."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            r = fn(*args, **kw)
        except (ValueError, TypeError) as e:
            return None, "", str(e)
    return r, "; ".join(str(w.message) for w in caught), ""


WINDOW_FORMS = [
    "boxcar", "triang", "parzen", "bohman", "blackman", "nuttall", "blackmanharris", "flattop",
    "bartlett", "barthann", "hamming", "hann", "cosine", "lanczos", "taylor", "tukey",
    "exponential", "rect", "halfcosine", "sinc", "poisson", "7.5", 6.0,
    ["kaiser", 0.0], ["kaiser", 8.6], ["ksr", 14.0], ["gaussian", 2.5], ["gauss", 11.0],
    ["general_gaussian", 1.5, 7.0], ["general gauss", 0.5, 3.0],
    ["general_cosine", [0.5, 0.3, 0.2]], ["general_hamming", 0.6], ["chebwin", 100.0],
    ["cheb", 50.0], ["chebwin", -60.0], ["exponential", None, 3.0], ["tukey", 0.0],
    ["tukey", 0.3], ["tukey", 1.0], ["tukey", 0.999], ["taylor", 5, 35.0, False],
    ["taylor", 1], ["taylorwin", 3, 20.0], ["dpss", 2.5], ["dpss", 1.0], ["dpss", 4.0],
]
LENGTHS = [0, 1, 2, 5, 8, 33, 64]


def window_cases():
    cases = []
    for form in WINDOW_FORMS:
        for M in LENGTHS:
            if isinstance(form, list) and form[0] == "dpss" and M <= 2 * form[1]:
                continue
            for fftbins in (True, False):
                w = signal.get_window(py_window(form), M, fftbins=fftbins)
                cases.append({"window": form, "M": M, "fftbins": fftbins, "w": flt(w)})
    # Symmetric only.
    for M in [0, 2, 8, 32]:
        w = signal.get_window(("kbd", 4.0), M, fftbins=False)
        cases.append({"window": ["kbd", 4.0], "M": M, "fftbins": False, "w": flt(w)})
    cases.append({"window": ["exponential", 2.0, 3.0], "M": 9, "fftbins": True,
                  "w": flt(signal.get_window(("exponential", 2.0, 3.0), 9))})
    # A long dpss: the eigenvector must hold up for a large, badly scaled matrix.
    cases.append({"window": ["dpss", 3.0], "M": 1000, "fftbins": True,
                  "w": flt(signal.get_window(("dpss", 3.0), 1000))})
    # Every 16th sample of a 4097-point dpss: scipy's own result is symmetric only to 1e-11
    # there, so that is the tolerance this case states.
    big = signal.get_window(("dpss", 4.0), 4097, fftbins=False)
    out_big = {"window": ["dpss", 4.0], "M": 4097, "fftbins": False, "every": 16,
               "w": flt(big[::16]), "abs": 1e-10}
    cases.append(out_big)
    cases.append({"window": ["chebwin", 80.0], "M": 1001, "fftbins": False,
                  "w": flt(signal.get_window(("chebwin", 80.0), 1001, fftbins=False))})
    return cases


def window_errors():
    forms = [("kaiser", 8, True), ("get_window", 8, True), ("kaiser_bessel_derived", 8, True),
             ("hanning", 8, True), (["kaiser"], 8, True), (["general_gaussian"], 8, True),
             (["general_gaussian", 1.0], 8, True), (["kaiser", 1.0, 2.0], 8, True),
             (["exponential", 2.0], 8, False), (["kbd", 3.0], 8, True), (["kbd", 3.0], 7, False),
             ("hann", -1, True), (["dpss", 5.0], 8, True), (["dpss", -1.0], 8, True),
             ("dpss", 8, True), ("chebwin", 8, True)]
    out = []
    for form, M, fftbins in forms:
        _, _, err = call(signal.get_window, py_window(form), M, fftbins=fftbins)
        assert err, form
        out.append({"window": form, "M": M, "fftbins": fftbins, "error": err})
    return out


def signals():
    rng = np.random.default_rng(20261219)
    n = 1000
    t = np.arange(n) / 1000.0
    x = 50.0 + 0.8 * t + np.sin(2 * np.pi * 37.0 * t) + 0.5 * rng.standard_normal(n)
    short = rng.standard_normal(37) + 3.0
    nan = x[:300].copy()
    nan[123] = np.nan
    return {"x": x, "short": short, "nan": nan, "half": x[:500].copy()}


def kw_py(kw):
    kw = dict(kw)
    if "window" in kw:
        kw["window"] = py_window(kw["window"])
    return kw


WELCH = [
    ("x", {}),
    ("x", {"nperseg": 100}),
    ("x", {"nperseg": 128, "noverlap": 0, "fs": 2500.0}),
    ("x", {"nperseg": 200, "noverlap": 150, "nfft": 301}),
    ("x", {"nperseg": 64, "noverlap": -16}),
    ("x", {"window": "hamming", "nperseg": 250, "scaling": "spectrum"}),
    ("x", {"window": ["kaiser", 5.0], "nperseg": 90, "detrend": "linear"}),
    ("x", {"window": "flattop", "nperseg": 128, "detrend": False}),
    ("x", {"window": "boxcar", "nperseg": 128, "detrend": "l", "return_onesided": False}),
    ("x", {"nperseg": 100, "return_onesided": False, "nfft": 111}),
    ("x", {"nperseg": 100, "average": "median"}),
    ("x", {"nperseg": 128, "noverlap": 0, "average": "median"}),
    ("x", {"window": {"samples": list(np.linspace(0.2, 1.0, 50))}, "scaling": "spectrum"}),
    ("x", {"window": "taylor", "nperseg": 333, "noverlap": 300, "average": "median",
           "return_onesided": False}),
    ("short", {}),
    ("short", {"nperseg": 10, "window": "blackman"}),
    ("short", {"nperseg": 1, "noverlap": 0, "detrend": False}),
    ("nan", {"nperseg": 64}),
    ("nan", {"nperseg": 64, "average": "median"}),
]

PERIODOGRAM = [
    ("x", {}),
    ("x", {"window": "hann", "fs": 1e5}),
    ("x", {"window": "hamming", "nfft": 1500, "detrend": "linear", "scaling": "spectrum"}),
    ("x", {"window": "blackmanharris", "nfft": 333}),
    ("x", {"nfft": 999, "detrend": False, "return_onesided": False}),
    ("x", {"window": ["tukey", 0.2], "nfft": 1024, "detrend": "constant"}),
    ("x", {"window": "boxcar", "nfft": 1000}),
    ("short", {"window": "flattop", "scaling": "spectrum"}),
    ("nan", {"window": "hann"}),
]

STFT = [
    ("x", {}),
    ("half", {"nperseg": 64, "window": "hamming", "detrend": "constant"}),
    ("half", {"nperseg": 100, "detrend": "linear", "boundary": "even", "fs": 1000.0}),
    ("half", {"nperseg": 64, "boundary": "odd", "padded": False}),
    ("half", {"nperseg": 64, "noverlap": 10, "nfft": 100, "boundary": "constant"}),
    ("half", {"nperseg": 128, "boundary": None, "scaling": "psd", "fs": 2e4}),
    ("half", {"nperseg": 50, "boundary": None, "padded": False, "return_onesided": False}),
    ("half", {"nperseg": 256, "window": ["kaiser", 8.0], "noverlap": 200}),
    ("short", {}),
    ("short", {"nperseg": 8, "window": "triang", "detrend": "linear"}),
    ("short", {"nperseg": 1}),
]

ERRORS = [
    ("welch", "x", {"nperseg": 0}),
    ("welch", "x", {"nperseg": 100, "nfft": 50}),
    ("welch", "x", {"nperseg": 100, "noverlap": 100}),
    ("welch", "x", {"scaling": "power"}),
    ("welch", "x", {"average": "mode"}),
    ("welch", "x", {"detrend": "quadratic"}),
    ("welch", "x", {"window": "kaiser"}),
    ("welch", "x", {"window": "bogus"}),
    ("welch", "short", {"window": {"samples": [1.0] * 40}}),
    ("welch", "x", {"window": {"samples": [1.0] * 40}, "nperseg": 41}),
    ("welch", "nan", {"detrend": "linear"}),
    ("periodogram", "x", {"detrend": "False"}),
    ("periodogram", "x", {"window": {"samples": [1.0] * 40}}),
    ("periodogram", "x", {"window": "get_window"}),
    ("stft", "x", {"boundary": "wrap"}),
    ("stft", "x", {"scaling": "density"}),
    ("stft", "x", {"nperseg": 64, "noverlap": 64}),
]


def spectral_cases(sig):
    out = {"welch": [], "periodogram": [], "stft": [], "errors": []}
    for name, kw in WELCH:
        (f, p), warn, err = call(signal.welch, sig[name], **kw_py(kw))
        assert not err, (name, kw, err)
        out["welch"].append({"signal": name, "kw": kw, "f": flt(f), "P": flt(p), "warning": warn})
    for name, kw in PERIODOGRAM:
        (f, p), warn, err = call(signal.periodogram, sig[name], **kw_py(kw))
        assert not err, (name, kw, err)
        out["periodogram"].append({"signal": name, "kw": kw, "f": flt(f), "P": flt(p),
                                   "warning": warn})
    for name, kw in STFT:
        (f, t, z), warn, err = call(signal.stft, sig[name], **kw_py(kw))
        assert not err, (name, kw, err)
        out["stft"].append({"signal": name, "kw": kw, "f": flt(f), "t": flt(t),
                            "shape": list(z.shape), "Z": cplx(z), "warning": warn})
    funcs = {"welch": signal.welch, "periodogram": signal.periodogram, "stft": signal.stft}
    for fn, name, kw in ERRORS:
        _, _, err = call(funcs[fn], sig[name], **kw_py(kw))
        assert err, (fn, name, kw)
        out["errors"].append({"call": fn, "signal": name, "kw": kw, "error": err})
    return out


def detrend_cases(sig):
    cases = []
    for name, n, kw in [("x", 1000, {}), ("x", 1000, {"type": "constant"}),
                        ("half", 500, {"type": "c"}), ("x", 1000, {"bp": [100, 400]}),
                        ("x", 1000, {"bp": [400, 100, 100, 1000]}), ("x", 1, {}), ("x", 2, {}),
                        ("x", 2, {"type": "constant"}), ("short", 37, {"type": "l", "bp": [36]})]:
        y = signal.detrend(sig[name][:n], **kw)
        cases.append({"signal": name, "n": n, "kw": kw, "y": flt(y)})
    errors = []
    for name, kw in [("x", {"type": "quadratic"}), ("x", {"bp": [1001]}),
                     ("nan", {"type": "linear"})]:
        _, _, err = call(signal.detrend, sig[name], **kw)
        errors.append({"signal": name, "kw": kw, "error": err})
    return {"cases": cases, "errors": errors}


def resample_cases(sig):
    x = sig["x"]
    cases = []
    for name, n, num, window in [("half", 500, 150, None), ("half", 500, 151, None),
                                 ("half", 500, 750, None), ("half", 500, 751, None),
                                 ("half", 500, 500, None), ("x", 999, 500, None),
                                 ("half", 499, 998, None), ("half", 499, 333, "hann"),
                                 ("half", 500, 600, ["kaiser", 5.0]),
                                 ("half", 500, 320, {"samples": flt(np.hanning(500))}),
                                 ("short", 37, 5, None), ("short", 37, 1, None),
                                 ("x", 1, 4, None), ("nan", 300, 100, None)]:
        w = None if window is None else py_window(window)
        y = signal.resample(sig[name][:n], num, window=w)
        cases.append({"signal": name, "n": n, "num": num, "window": window, "y": flt(y)})
    t = 0.25 + np.arange(1000) * 1e-3
    y, nt = signal.resample(x, 777, t=t)
    y = y[:50]
    timed = {"num": 777, "t": flt(t[:2]), "y": flt(y), "new_t": flt(nt)}
    return {"cases": cases, "timed": timed}


def extrema_cases():
    rng = np.random.default_rng(7)
    data = np.round(rng.standard_normal(200) * 2.0)  # rounded: plenty of ties and plateaus
    data[50] = np.nan
    comps = {"greater": np.greater, "less": np.less, "greater_equal": np.greater_equal,
             "less_equal": np.less_equal}
    cases = []
    for cname, comp in comps.items():
        for order in [1, 2, 5, 250]:
            for mode in ["clip", "wrap"]:
                idx = signal.argrelextrema(data, comp, order=order, mode=mode)[0]
                cases.append({"comparator": cname, "order": order, "mode": mode,
                              "idx": [int(i) for i in idx]})
    return {"data": flt(data), "cases": cases}


def main():
    sig = signals()
    out = {
        "script": "tools/oracles/dsp_spectral.py",
        "module_names": list(windows.__all__),
        "windows": window_cases(),
        "window_errors": window_errors(),
        "signals": {k: flt(v) for k, v in sig.items()},
        "detrend": detrend_cases(sig),
        "resample": resample_cases(sig),
        "extrema": extrema_cases(),
    }
    out.update(spectral_cases(sig))
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "spectral.json"), "w") as f:
        json.dump(out, f, separators=(",", ":"), allow_nan=False)


if __name__ == "__main__":
    main()
