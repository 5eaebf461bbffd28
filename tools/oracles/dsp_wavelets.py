#!/usr/bin/python3
"""Reference values for the wavelet transforms of src/lib/dsp.

Run with Debian's interpreter (python3-pywt 1.1):  /usr/bin/python3 tools/oracles/dsp_wavelets.py
Writes tests/data/dsp/wavelets.json. NaN is written as null.
"""
import json
import math
import os
import warnings

import numpy as np
import pywt

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "dsp")

# A few members of every family, from the shortest filter to the longest.
WAVELETS = ["haar", "db2", "db4", "db11", "db38", "sym3", "sym8", "sym20", "coif1", "coif5",
            "coif17", "bior1.3", "bior3.1", "bior6.8", "rbio2.4", "rbio5.5", "dmey"]
LONG = {"db38", "sym20", "coif17", "dmey"}


def flt(v):
    return [None if math.isnan(c) else float(c) for c in np.asarray(v, dtype=float).ravel()]


def error_of(call):
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            call()
    except (ValueError, OverflowError) as e:
        return str(e)
    return None


def main():
    rng = np.random.default_rng(20261219)
    x = rng.standard_normal(64) * 2.0 + 1.0
    res = {"x": flt(x), "wavelist": pywt.wavelist(), "modes": list(pywt.Modes.modes)}

    # One level and its inverse for every mode and several lengths: shorter than the filter,
    # odd and even.
    single = []
    for name in WAVELETS:
        w = pywt.Wavelet(name)
        lengths = [3, 39] if name in LONG else [1, 2, 5, 12, 39]
        for mode in pywt.Modes.modes:
            for n in lengths:
                case = {"wavelet": name, "mode": mode, "n": n}
                if n == 1 and mode in ("reflect", "antireflect"):
                    # pywt never returns here; ours refuses the input.
                    case["hangs"] = True
                    single.append(case)
                    continue
                a, d = pywt.dwt(x[:n], w, mode)
                case.update({"cA": flt(a), "cD": flt(d)})
                err = error_of(lambda: pywt.idwt(a, d, w, mode))
                if err is None:
                    case["rec"] = flt(pywt.idwt(a, d, w, mode))
                    case["rec_a"] = flt(pywt.idwt(a, None, w, mode))
                    case["rec_d"] = flt(pywt.idwt(None, d, w, mode))
                else:
                    case["idwt_error"] = err
                single.append(case)
    res["dwt"] = single

    # Every discrete wavelet once, so that each filter table is read back.
    every = []
    for name in pywt.wavelist(kind="discrete"):
        a, d = pywt.dwt(x[:20], name, "symmetric")
        every.append({"wavelet": name, "dec_len": pywt.Wavelet(name).dec_len,
                      "cA": flt(a), "cD": flt(d)})
    res["every"] = every

    # Multilevel transforms, including the denoiser's use: the two finest details zeroed.
    t = np.arange(1001)
    y = np.sin(t / 25.0) + 0.3 * rng.standard_normal(t.size) + (t > 400) * 1.5
    res["y"] = flt(y)
    multi = []
    for name, mode, n, level in ([("db4", m, 301, None) for m in pywt.Modes.modes] +
                                 [("db4", "symmetric", 1000, None), ("db4", "symmetric", 7, None),
                                  ("db4", "symmetric", 300, 3), ("db4", "symmetric", 100, 6),
                                  ("db4", "symmetric", 30, 0), ("sym5", "periodization", 257, 4),
                                  ("bior3.5", "antireflect", 200, None),
                                  ("coif2", "smooth", 129, 5), ("haar", "reflect", 64, None),
                                  ("dmey", "zero", 500, 2), ("db20", "periodic", 333, None)]):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            c = pywt.wavedec(y[:n], name, mode, level=level)
        case = {"wavelet": name, "mode": mode, "n": n, "level": level,
                "coeffs": [flt(v) for v in c], "rec": flt(pywt.waverec(c, name, mode)),
                "warning": str(caught[0].message) if caught else None}
        if len(c) >= 3:
            z = [v.copy() for v in c]
            z[-1] *= 0
            z[-2] *= 0
            case["denoised"] = flt(pywt.waverec(z, name, mode))
        multi.append(case)
    res["wavedec"] = multi

    xn = y[:40].copy()
    xn[20] = np.nan
    a, d = pywt.dwt(xn, "db4", "symmetric")
    res["nan"] = {"x": flt(xn), "cA": flt(a), "cD": flt(d)}

    res["max_level"] = [[n, f, pywt.dwt_max_level(n, f)]
                        for n in [0, 1, 6, 7, 8, 13, 14, 15, 100, 1000, 1023, 1024, 10**8]
                        for f in [2, 4, 8, 14, 62, 102]]
    res["coeff_len"] = [[n, f, m, pywt.dwt_coeff_len(n, f, m)]
                        for n in [1, 2, 7, 8, 101] for f in [2, 8, 102]
                        for m in ["symmetric", "periodization", "zero"]]

    z4 = np.zeros(4)
    errors = {
        "unknown_wavelet": error_of(lambda: pywt.wavedec(x, "db39")),
        "continuous_wavelet": error_of(lambda: pywt.wavedec(x, "morl")),
        "unknown_mode": error_of(lambda: pywt.wavedec(x, "db4", "foo")),
        "negative_level": error_of(lambda: pywt.wavedec(x, "db4", level=-1)),
        "empty_dwt": error_of(lambda: pywt.dwt([], "db4")),
        "idwt_none": error_of(lambda: pywt.idwt(None, None, "db4")),
        "idwt_sizes": error_of(lambda: pywt.idwt(z4, np.zeros(5), "db4")),
        "idwt_short": error_of(lambda: pywt.idwt(np.zeros(3), np.zeros(3), "db4")),
        "idwt_shorter": error_of(lambda: pywt.idwt(np.zeros(2), np.zeros(2), "db4")),
        "waverec_empty": error_of(lambda: pywt.waverec([], "db4")),
        "waverec_shapes": error_of(lambda: pywt.waverec([np.zeros(6), z4], "db4")),
        "max_level_filter": error_of(lambda: pywt.dwt_max_level(100, 1)),
        "max_level_negative": error_of(lambda: pywt.dwt_max_level(-1, 8)),
        "coeff_len_data": error_of(lambda: pywt.dwt_coeff_len(0, 8, "symmetric")),
        "coeff_len_filter": error_of(lambda: pywt.dwt_coeff_len(10, 0, "symmetric")),
    }
    res["errors"] = errors
    # Empty input with the automatic level is a level-0 decomposition, not an error.
    res["empty_wavedec"] = [flt(v) for v in pywt.wavedec(np.zeros(0), "db4")]

    with open(os.path.join(OUT, "wavelets.json"), "w") as f:
        json.dump(res, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
