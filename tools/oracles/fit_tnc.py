#!/usr/bin/python3
"""Reference fits for the truncated-Newton minimiser (TNC) of src/lib/fit: lmfit 1.1
Minimizer.minimize(method="tnc") on scipy 1.10 (sum of squared residuals over lmfit's internal
variables, no bounds handed to scipy), on the decay and Gaussian problems of fit_scalar.py,
and scipy's own TNC on Rosenbrock's valley, with and without bounds.

Writes tests/data/fit/lmfit_tnc.json (NaN and infinities as null, "inf", "-inf").
Run: /usr/bin/python3 tools/oracles/fit_tnc.py
"""
import json
import math
import os
import warnings

import lmfit
import numpy as np
import scipy

from fit_leastsq import enc, params_in
from fit_problems import decay_sets, gauss_sets

warnings.simplefilter("ignore")
np.seterr(all="ignore")
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fit")


def result_out(res):
    return {"values": [enc(p.value) for p in res.params.values()],
            "success": bool(res.success), "message": str(getattr(res, "message", "")),
            "nfev": int(res.nfev), "nit": int(getattr(res, "nit", -1)),
            "status": int(getattr(res, "status", -99)),
            "aborted": bool(res.aborted), "errorbars": bool(res.errorbars),
            "ndata": int(res.ndata), "nfree": int(res.nfree), "chisqr": enc(res.chisqr),
            "redchi": enc(res.redchi), "aic": enc(res.aic), "bic": enc(res.bic),
            "residual": enc(res.residual)}


# The C library's exp. numpy's own (vectorised) exp differs from it in the last bit of about
# one value in four on this machine; TNC's forward-difference gradient and loose stopping test
# carry such bits to differences of 1e-4 in where a fit stops, so the fits are also run with
# the C library's exp, sin and arcsin (the latter two in lmfit's bounded-parameter
# transformation), whose numbers a port can reproduce exactly.
libm_exp = np.vectorize(math.exp, otypes=[float])


def with_libm_transform(run):
    saved = lmfit.parameter.sin, lmfit.parameter.arcsin
    lmfit.parameter.sin, lmfit.parameter.arcsin = math.sin, math.asin
    try:
        return run()
    finally:
        lmfit.parameter.sin, lmfit.parameter.arcsin = saved


def problems(exp=np.exp):
    # the data of fit_scalar.py (same generator, same draws)
    rng = np.random.default_rng(20261219)
    out = {}

    def decay_res(params, x, y):
        v = params.valuesdict()
        return v["amp"] * exp(-x / v["tau"]) + v["c"] - y

    def gaussian(x, amplitude, center, sigma):
        # lmfit.lineshapes.gaussian with the chosen exp
        tiny = 1.0e-15
        s2pi = np.sqrt(2 * np.pi)
        return ((amplitude / (max(tiny, s2pi * sigma)))
                * exp(-(1.0 * x - center)**2 / max(tiny, (2 * sigma**2))))

    def gauss_res(params, x, y):
        v = params.valuesdict()
        return gaussian(x, v["amp"], v["cen"], v["sig"]) + v["c"] - y

    x, y, free, bounded = decay_sets(rng)
    out["decay"] = (decay_res, x, y, {"free": free, "bounded": bounded})

    x, y, free, bounded = gauss_sets(rng)
    out["gauss"] = (gauss_res, x, y, {"free": free, "bounded": bounded})
    return out


def long_peak(n):
    # the Gaussian peak of bench/fit over n points, every value from the C library's functions
    # in plain floats, so that a port builds the same bits without reading the data
    s2pi = math.sqrt(2 * 3.141592653589793)
    x = np.array([-5 + 10.0 * i / (n - 1) for i in range(n)])
    y = np.array([4.0 / max(1e-15, s2pi * 1.1) * math.exp(-((v - 0.7) * (v - 0.7)) /
                                                           max(1e-15, 2 * 1.1 * 1.1))
                  + 0.3 + 0.03 * math.sin(37.0 * v) for v in x])
    return x, y


def long_fits():
    # More residuals than numpy's reduction buffer (8192): the sum of squares is added buffer
    # by buffer, and TNC's path follows those bits.
    out = {}
    for n in (10000, 20001):
        x, y = long_peak(n)
        pars = lmfit.Parameters()
        pars.add("amp", value=3.0)
        pars.add("cen", value=0.5)
        pars.add("sig", value=1.0, min=0)
        pars.add("c", value=0.1)
        fcn = problems(libm_exp)["gauss"][0]
        mini = lmfit.Minimizer(fcn, pars, fcn_args=(x, y))
        res = with_libm_transform(lambda: mini.minimize(method="tnc"))
        fit = {k: result_out(res)[k] for k in ("values", "nfev", "success", "message",
                                                "chisqr")}
        fit["params"] = params_in(pars)
        out[str(n)] = fit
    return out


def buffered_sums():
    # numpy's sums and sums of squares of sin(0.37 i) * 10**(i % 7 - 3) around the buffer size
    scale = [1e-3, 1e-2, 1e-1, 1.0, 10.0, 100.0, 1000.0]
    out = []
    for n in (0, 1, 7, 129, 8192, 8193, 10000, 16384, 16392, 20001, 50000):
        v = np.array([math.sin(0.37 * i) * scale[i % 7] for i in range(n)])
        out.append({"n": n, "sum": float(v.sum()).hex(), "squares": float((v * v).sum()).hex(),
                    "mean": float(v.mean()).hex() if n else None})
    return out


def main():
    out = {"script": "tools/oracles/fit_tnc.py",
           "versions": {"scipy": scipy.__version__, "lmfit": lmfit.__version__},
           "problems": {}}
    with_libm = problems(libm_exp)
    for name, (fcn, x, y, sets) in problems().items():
        prob = {"x": enc(x), "y": enc(y), "params": {}, "fits": {}, "libm": {}}
        for label, pars in sets.items():
            prob["params"][label] = params_in(pars)
            for max_nfev in (None, 25):
                mini = lmfit.Minimizer(fcn, pars, fcn_args=(x, y))
                res = mini.minimize(method="tnc", max_nfev=max_nfev)
                prob["fits"][f"{label}/{max_nfev}"] = result_out(res)
                mini = lmfit.Minimizer(with_libm[name][0], pars, fcn_args=(x, y))
                res = with_libm_transform(lambda: mini.minimize(method="tnc", max_nfev=max_nfev))
                prob["libm"][f"{label}/{max_nfev}"] = result_out(res)
        out["problems"][name] = prob

    # scipy's TNC by itself on Rosenbrock's valley: free, held by bounds (one active at the
    # end), with a variable fixed by equal bounds, stopped by maxfun, by steepest descent
    # (maxCGit 0), with its own scale and offset, and a thousand times steeper (f rescaled);
    # a NaN objective, and a bowl whose minimum lies outside the box
    funs = {"rosen": scipy.optimize.rosen,
            "rosen_steep": lambda v: 1e6 * scipy.optimize.rosen(v),
            "nan": lambda v: np.nan,
            "bowl": lambda v: (v[0] - 3)**2 + (v[1] + 1)**2}
    cases = [("free", "rosen", [-1.2, 1.0], None, {}),
             ("bounded", "rosen", [-1.2, 1.0], [(-2, 0.5), (0.3, 2)], {}),
             ("upper", "rosen", [-1.2, 1.0], [(None, 0.8), (None, None)], {}),
             ("fixed", "rosen", [0.5, 3.0], [(-2, 2), (3, 3)], {}),
             ("maxfun", "rosen", [-1.2, 1.0], None, {"maxfun": 12}),
             ("steepest", "rosen", [-1.2, 1.0], [(-2, 2), (-1, 2)], {"maxCGit": 0}),
             ("scaled", "rosen", [-1.2, 1.0], None, {"scale": [2, 0.5], "offset": [0.1, -0.2]}),
             ("four", "rosen", [-1.2, 1.0, -0.5, 0.8], [(-2, 2)] * 4, {}),
             ("steep", "rosen_steep", [-1.2, 1.0], None, {}),
             ("nan", "nan", [-1.2, 1.0], None, {}),
             ("boxed", "bowl", [0.0, 0.0], [(-1, 1), (0, 1)], {})]
    out["scipy"] = []
    for label, fun, x0, bounds, options in cases:
        opts = {k: np.array(v, dtype=float) if isinstance(v, list) else v
                for k, v in options.items()}
        r = scipy.optimize.minimize(funs[fun], x0, method="TNC", bounds=bounds, options=opts)
        out["scipy"].append({"label": label, "problem": fun, "x0": x0,
                             "lower": None if bounds is None else
                             [enc(-np.inf if b[0] is None else b[0]) for b in bounds],
                             "upper": None if bounds is None else
                             [enc(np.inf if b[1] is None else b[1]) for b in bounds],
                             "options": options, "x": enc(r.x), "fun": enc(r.fun),
                             "nfev": int(r.nfev), "nit": int(r.get("nit", 0)),
                             "status": int(r.get("status", 0)),
                             "success": bool(r.success), "message": r.message})
    out["long"] = long_fits()
    out["sums"] = buffered_sums()
    with open(os.path.join(OUT, "lmfit_tnc.json"), "w") as f:
        json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
