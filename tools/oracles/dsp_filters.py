#!/usr/bin/python3
"""Reference values for the filter design and filtering of src/lib/dsp.

Run with Debian's interpreter (scipy 1.10):  /usr/bin/python3 tools/oracles/dsp_filters.py
Writes tests/data/dsp/filter_design.json and tests/data/dsp/filtering.json.
"""
import json
import math
import os
from fractions import Fraction
import warnings

import numpy as np
from scipy import signal, special

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "dsp")


def cplx(v):
    v = np.atleast_1d(np.asarray(v, dtype=complex))
    return [[float(c.real), float(c.imag)] for c in v]


def nul(v):
    """Floats with NaN as null (JSON has no NaN)."""
    return [None if math.isnan(c) else c for c in flt(v)]


def flt(v):
    return [float(c) for c in np.atleast_1d(np.asarray(v, dtype=float)).ravel()]


def design(family, N, Wn, btype, analog, fs=None, norm="phase"):
    kw = dict(btype=btype, analog=analog, fs=fs)
    if family == "butter":
        f = lambda out: signal.butter(N, Wn, output=out, **kw)
        params = {}
    elif family == "cheby1":
        f = lambda out: signal.cheby1(N, 1.0, Wn, output=out, **kw)
        params = {"rp": 1.0}
    elif family == "cheby2":
        f = lambda out: signal.cheby2(N, 40.0, Wn, output=out, **kw)
        params = {"rs": 40.0}
    elif family == "ellip":
        f = lambda out: signal.ellip(N, 0.5, 60.0, Wn, output=out, **kw)
        params = {"rp": 0.5, "rs": 60.0}
    else:
        f = lambda out: signal.bessel(N, Wn, output=out, norm=norm, **kw)
        params = {"norm": norm}
    z, p, k = f("zpk")
    b, a = f("ba")
    case = {"family": family, "N": N, "Wn": flt(Wn), "btype": btype, "analog": analog,
            "z": cplx(z), "p": cplx(p), "k": float(k), "b": flt(b), "a": flt(a)}
    try:
        case["sos"] = [flt(s) for s in f("sos")]
    except IndexError:
        # scipy's pairing runs out of real zeros for some analog designs.
        case["sos_fails"] = True
    if fs is not None:
        case["fs"] = fs
    case.update(params)
    return case


def designs():
    cases = []
    orders = list(range(1, 9)) + [12]
    wn = {"low": [0.2], "high": [0.35], "bandpass": [0.15, 0.4], "bandstop": [0.1, 0.6]}
    for family in ["butter", "cheby1", "cheby2", "ellip", "bessel"]:
        for btype, w in wn.items():
            for N in orders:
                cases.append(design(family, N, w if len(w) > 1 else w[0], btype, False))
    for norm in ["delay", "mag"]:
        for btype in ["low", "bandstop"]:
            w = wn[btype]
            for N in orders:
                cases.append(design("bessel", N, w if len(w) > 1 else w[0], btype, False,
                                    norm=norm))
    awn = {"low": [2.0], "high": [3.0], "bandpass": [1.0, 4.0], "bandstop": [0.5, 2.5]}
    for family in ["butter", "cheby1", "cheby2", "ellip", "bessel"]:
        for btype, w in awn.items():
            for N in [1, 4, 7]:
                cases.append(design(family, N, w if len(w) > 1 else w[0], btype, True))
    # High orders, where the Bessel root finder needs extra precision.
    cases.append(design("bessel", 25, 0.3, "low", False))
    cases.append(design("bessel", 40, 0.4, "low", False, norm="mag"))
    cases.append(design("butter", 30, [0.2, 0.3], "bandpass", False))
    # With a sampling rate, and the designs the denoising code uses.
    cases.append(design("butter", 5, 1000.0, "low", False, fs=10000.0))
    cases.append(design("cheby2", 3, [500.0, 2000.0], "bandpass", False, fs=8000.0))
    z, p, k = signal.ellip(4, 0.01, 120, 0.125, output="zpk")
    b, a = signal.ellip(4, 0.01, 120, 0.125)
    cases.append({"family": "ellip", "N": 4, "Wn": [0.125], "btype": "low", "analog": False,
                  "rp": 0.01, "rs": 120.0, "z": cplx(z), "p": cplx(p), "k": float(k),
                  "b": flt(b), "a": flt(a),
                  "sos": [flt(s) for s in signal.ellip(4, 0.01, 120, 0.125, output="sos")]})
    return cases


def elliptic():
    """Jacobi elliptic functions and complete integrals across the parameter m, near 0 and 1
    too, where the elliptic design evaluates them."""
    ms = [0.0, 1e-12, 1e-9, 2e-9, 1e-6, 0.01, 0.3, 0.5, 0.9, 0.999, 1 - 1e-6, 1 - 1e-9,
          1 - 1e-10, 1 - 1e-12, 1.0]
    us = [-3.7, -0.4, 0.0, 1e-3, 0.8, 1.9, 4.2, 11.0]
    cases = []
    for m in ms:
        for u in us:
            sn, cn, dn, ph = special.ellipj(u, m)
            cases.append([u, m, float(sn), float(cn), float(dn), float(ph)])
    ks = [[m, float(special.ellipk(m))] for m in ms[:-1] + [-2.0]]
    km1 = [[p, float(special.ellipkm1(p))] for p in [1e-300, 1e-20, 1e-9, 0.01, 0.5, 1.0]]
    return {"ellipj": cases, "ellipk": ks, "ellipkm1": km1}


def pairings():
    out = []
    for family, N, w, btype in [("butter", 5, 0.2, "low"), ("ellip", 6, [0.2, 0.5], "bandstop"),
                                ("cheby1", 3, 0.3, "high"), ("cheby2", 7, [0.1, 0.3], "bandpass")]:
        d = design(family, N, w, btype, False)
        z = np.array([complex(*c) for c in d["z"]])
        p = np.array([complex(*c) for c in d["p"]])
        for pairing in ["nearest", "keep_odd", "minimal"]:
            sos = signal.zpk2sos(z, p, d["k"], pairing=pairing)
            out.append({"z": d["z"], "p": d["p"], "k": d["k"], "pairing": pairing,
                        "sos": [flt(s) for s in sos]})
    return out


def savgol_exact(w, p, d, delta, pos, use):
    """Minimum-norm least-squares coefficients in exact rational arithmetic."""
    half, rem = divmod(w, 2)
    if pos is None:
        pos = Fraction(2 * half - 1, 2) if rem == 0 else Fraction(half)
    pos = Fraction(pos)
    xs = [Fraction(j) - pos for j in range(w)]
    if use == "conv":
        xs = xs[::-1]
    A = [[x ** i for x in xs] for i in range(p + 1)]
    n = p + 1
    y = [Fraction(0)] * n
    if d <= p:
        y[d] = Fraction(math.factorial(d)) / Fraction(delta) ** d
    M = [[sum(A[i][k] * A[j][k] for k in range(w)) for j in range(n)] + [y[i]] for i in range(n)]
    for c in range(n):
        piv = next(r for r in range(c, n) if M[r][c] != 0)
        M[c], M[piv] = M[piv], M[c]
        for r in range(n):
            if r != c and M[r][c] != 0:
                f = M[r][c] / M[c][c]
                M[r] = [a - f * b for a, b in zip(M[r], M[c])]
    u = [M[i][n] / M[i][i] for i in range(n)]
    return [float(sum(A[i][k] * u[i] for i in range(n))) for k in range(w)]


def filtering():
    rng = np.random.default_rng(20261219)
    n = 200
    t = np.arange(n)
    x = rng.standard_normal(n) + 3.0 * (t > 80) + np.sin(t / 7.0) + 2.0
    res = {"x": flt(x)}

    filters = {
        "butter4": signal.butter(4, 0.1),
        "ellip4": signal.ellip(4, 0.01, 120, 0.125),
        "cheby1_bp3": signal.cheby1(3, 1.0, [0.1, 0.3], btype="bandpass"),
        "scaled": (np.array([0.5, 0.25, 0.1]), np.array([2.0, -0.4, 0.1, 0.05])),
        "fir": (np.array([0.2, 0.3, 0.5, -0.1]), np.array([1.0])),
    }
    res["filters"] = {k: {"b": flt(b), "a": flt(a)} for k, (b, a) in filters.items()}
    lf = []
    for name, (b, a) in filters.items():
        zi = signal.lfilter_zi(b, a)
        y0 = signal.lfilter(b, a, x)
        y1, zf = signal.lfilter(b, a, x, zi=zi * x[0])
        lf.append({"filter": name, "zi": flt(zi), "y": flt(y0), "y_zi": flt(y1), "zf": flt(zf)})
    res["lfilter"] = lf

    ff = []
    for name in ["butter4", "ellip4", "cheby1_bp3", "scaled"]:
        b, a = filters[name]
        for padtype in ["odd", "even", "constant", None]:
            for padlen in [None, 17]:
                y = signal.filtfilt(b, a, x, padtype=padtype, padlen=padlen)
                ff.append({"filter": name, "padtype": padtype, "padlen": padlen, "y": flt(y)})
    res["filtfilt"] = ff

    sosf = {
        "butter4": signal.butter(4, 0.1, output="sos"),
        "ellip5_bs": signal.ellip(5, 0.5, 60, [0.2, 0.4], btype="bandstop", output="sos"),
        "cheby2_7": signal.cheby2(7, 40, 0.3, output="sos"),
    }
    res["sos"] = {k: [flt(s) for s in v] for k, v in sosf.items()}
    sf = []
    for name, sos in sosf.items():
        zi = signal.sosfilt_zi(sos)
        y0 = signal.sosfilt(sos, x)
        y1, zf = signal.sosfilt(sos, x, zi=zi * x[0])
        entry = {"sos": name, "zi": [flt(r) for r in zi], "y": flt(y0), "y_zi": flt(y1),
                 "zf": [flt(r) for r in zf], "filtfilt": []}
        for padtype in ["odd", "even", "constant", None]:
            for padlen in [None, 9]:
                y = signal.sosfiltfilt(sos, x, padtype=padtype, padlen=padlen)
                entry["filtfilt"].append({"padtype": padtype, "padlen": padlen, "y": flt(y)})
        sf.append(entry)
    res["sosfilt"] = sf

    sc = []
    for (w, p, d, delta, pos, use) in [(5, 2, 0, 1.0, None, "conv"), (11, 3, 1, 0.5, None, "conv"),
                                       (8, 3, 0, 1.0, None, "conv"), (9, 4, 2, 2.0, None, "dot"),
                                       (7, 2, 0, 1.0, 1, "dot"), (51, 3, 0, 1.0, None, "conv"),
                                       (51, 5, 1, 1e-3, None, "conv"), (6, 2, 3, 1.0, None, "conv"),
                                       (31, 8, 4, 0.1, 30, "conv")]:
        c = signal.savgol_coeffs(w, p, deriv=d, delta=delta, pos=pos, use=use)
        exact = savgol_exact(w, p, d, delta, pos, use)
        # scipy's lstsq loses digits on badly scaled windows; record by how much.
        err = float(np.max(np.abs(c - exact)) / max(np.max(np.abs(exact)), 1e-300))
        sc.append({"window_length": w, "polyorder": p, "deriv": d, "delta": delta, "pos": pos,
                   "use": use, "c": flt(c), "exact": exact, "scipy_error": err})
    res["savgol_coeffs"] = sc

    xs = x[:120]
    sg = []
    for mode in ["mirror", "constant", "nearest", "wrap", "interp"]:
        for (w, p) in [(5, 2), (11, 3), (8, 2), (51, 4)]:
            for (d, delta) in [(0, 1.0), (1, 0.25), (2, 1.0)]:
                y = signal.savgol_filter(xs, w, p, deriv=d, delta=delta, mode=mode, cval=1.5)
                sg.append({"mode": mode, "window_length": w, "polyorder": p, "deriv": d,
                           "delta": delta, "cval": 1.5, "y": flt(y)})
    short = x[:7]
    for mode in ["mirror", "constant", "nearest", "wrap"]:
        y = signal.savgol_filter(short, 11, 2, mode=mode, cval=1.5)
        sg.append({"mode": mode, "window_length": 11, "polyorder": 2, "deriv": 0, "delta": 1.0,
                   "cval": 1.5, "y": flt(y), "short": True})
    res["savgol_filter"] = sg

    xm = np.round(rng.standard_normal(400) * 4) / 4 + 0.5  # ties are common
    res["xm"] = flt(xm)
    mf = []
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for k in [1, 3, 5, 51, 301]:
            mf.append({"kernel_size": k, "y": flt(signal.medfilt(xm, k))})
        mf.append({"kernel_size": 9, "short": True, "y": flt(signal.medfilt(xm[:5], 9))})
    res["medfilt"] = mf

    # NaN samples (stored as null): what each filter does with them, singles and a run, one
    # at the very start so that the edge fits and paddings meet it.
    xn = x[:120].copy()
    xn[[0, 37, 38, 39, 90]] = np.nan
    res["xn"] = nul(xn)
    nan = {"medfilt": [], "savgol_filter": [], "filtfilt": [], "sosfiltfilt": []}
    for k in [3, 5, 9, 51]:
        nan["medfilt"].append({"kernel_size": k, "y": nul(signal.medfilt(xn, k))})
    for mode in ["mirror", "constant", "nearest", "wrap", "interp"]:
        for (w, p) in [(5, 2), (11, 3)]:
            y = signal.savgol_filter(xn, w, p, mode=mode, cval=1.5)
            nan["savgol_filter"].append({"mode": mode, "window_length": w, "polyorder": p,
                                         "cval": 1.5, "y": nul(y)})
    b, a = filters["butter4"]
    for padtype in ["odd", None]:
        nan["filtfilt"].append({"padtype": padtype, "y": nul(signal.filtfilt(b, a, xn,
                                                                            padtype=padtype))})
        nan["sosfiltfilt"].append({"padtype": padtype,
                                   "y": nul(signal.sosfiltfilt(sosf["butter4"], xn,
                                                               padtype=padtype))})
    res["nan"] = nan

    # Signals shorter than the window in the extension modes, down to one sample and none.
    sh = []
    for n_short in [0, 1, 3]:
        for mode in ["mirror", "constant", "nearest", "wrap"]:
            y = signal.savgol_filter(x[:n_short], 5, 2, mode=mode, cval=1.5)
            sh.append({"n": n_short, "mode": mode, "y": flt(y) if n_short else []})
    res["savgol_short"] = sh
    return res


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "filter_design.json"), "w") as f:
        json.dump({"script": "tools/oracles/dsp_filters.py", "designs": designs(),
                   "zpk2sos": pairings(), "elliptic": elliptic()}, f, separators=(",", ":"))
    with open(os.path.join(OUT, "filtering.json"), "w") as f:
        json.dump({"script": "tools/oracles/dsp_filters.py", **filtering()}, f,
                  separators=(",", ":"))


if __name__ == "__main__":
    main()
