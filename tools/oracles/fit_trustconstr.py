#!/usr/bin/python3
"""Reference fits for trust-constr in src/lib/fit: lmfit 1.1 Minimizer.minimize(method=
"trust-constr") on scipy 1.10 (sum of squared residuals over lmfit's internal variables, no
bounds handed to scipy), and scipy's own trust-constr on Rosenbrock's valley and on NaN.

Problems as in fit_scalar.py (same seed and order of draws): an exponential decay, free and
bounded with the constraint "rate = 1/tau", and a Gaussian peak on a constant, free and bounded.
numpy's exp, sin and arcsin (its vectorised versions on this machine) differ from the C
library's in the last bit for a third to a half of these arguments, and trust-constr's 2-point
gradient turns that into differences of 1e-6 in the gradient that decide, near the optimum,
which step is accepted and which tolerance stops the fit. The residuals therefore take exp, and
lmfit's bounded-parameter transformation sin and arcsin, from the C library (math.exp ...; the
arithmetic otherwise lmfit's), so that the fixture's objective is the one the C++ test
evaluates, to the bit. The fits with numpy's functions, lmfit as it stands, are kept under
"numpy_exp" to compare the optimum.
Writes tests/data/fit/lmfit_trustconstr.json (NaN and infinities as null, "inf", "-inf").
Run: /usr/bin/python3 tools/oracles/fit_trustconstr.py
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
            "aborted": bool(res.aborted), "errorbars": bool(res.errorbars),
            "ndata": int(res.ndata), "nfree": int(res.nfree), "chisqr": enc(res.chisqr),
            "redchi": enc(res.redchi), "aic": enc(res.aic), "bic": enc(res.bic),
            "residual": enc(res.residual)}


def main():
    rng = np.random.default_rng(20261219)
    problems = {}

    libm_exp = np.vectorize(math.exp, otypes=[float])
    numpy_sin, numpy_arcsin = lmfit.parameter.sin, lmfit.parameter.arcsin

    def use_libm(on):
        lmfit.parameter.sin = np.vectorize(math.sin, otypes=[float]) if on else numpy_sin
        lmfit.parameter.arcsin = np.vectorize(math.asin, otypes=[float]) if on else numpy_arcsin

    def decay_res(params, x, y, exp=libm_exp):
        v = params.valuesdict()
        return v["amp"] * exp(-x / v["tau"]) + v["c"] - y

    def gauss_res(params, x, y, exp=libm_exp):
        # lmfit.lineshapes.gaussian's arithmetic
        v = params.valuesdict()
        tiny, s2pi = 1.0e-15, math.sqrt(2 * math.pi)
        amp, cen, sig = v["amp"], v["cen"], v["sig"]
        peak = (amp / max(tiny, s2pi * sig)) * exp(-(1.0 * x - cen)**2 / max(tiny, 2 * sig**2))
        return peak + v["c"] - y

    x, y, free, bounded = decay_sets(rng)
    problems["decay"] = (decay_res, x, y, {"free": free, "bounded": bounded})

    x, y, free, bounded = gauss_sets(rng)
    problems["gauss"] = (gauss_res, x, y, {"free": free, "bounded": bounded})

    out = {"script": "tools/oracles/fit_trustconstr.py",
           "versions": {"scipy": scipy.__version__, "lmfit": lmfit.__version__},
           "problems": {}}
    for name, (fcn, x, y, sets) in problems.items():
        prob = {"x": enc(x), "y": enc(y), "params": {}, "fits": {}}
        for label, pars in sets.items():
            prob["params"][label] = params_in(pars)
            use_libm(True)
            for max_nfev in (None, 25):
                mini = lmfit.Minimizer(fcn, pars, fcn_args=(x, y))
                res = mini.minimize(method="trust-constr", max_nfev=max_nfev)
                key = label if max_nfev is None else f"{label}/max_nfev"
                prob["fits"][key] = result_out(res)
            use_libm(False)
            mini = lmfit.Minimizer(fcn, pars, fcn_args=(x, y, np.exp))
            prob.setdefault("numpy_exp", {})[label] = result_out(
                mini.minimize(method="trust-constr"))
        out["problems"][name] = prob

    # scipy's own trust-constr: to convergence, and stopped by maxiter; on an objective that is
    # NaN everywhere or right of x = 0.5 (every step from there is refused until maxiter)
    runs = [("default", {}), ("maxiter", {"maxiter": 12}),
            ("loose", {"gtol": 1e-3, "xtol": 1e-3})]
    funs = {"rosen": scipy.optimize.rosen, "nan": lambda v: np.nan,
            "nanregion": lambda v: np.nan if v[0] > 0.5 else (v[0] - 1)**2 + v[1]**2}
    out["scipy"] = []
    for problem, case, opts, x0 in (
            [("rosen", c, o, x0) for c, o in runs for x0 in ([-1.2, 1.0], [2.0, -1.5, 0.5])]
            + [("nan", "default", {}, [-1.2, 1.0]), ("nanregion", "default", {}, [-1.2, 1.0])]):
        r = scipy.optimize.minimize(funs[problem], x0, method="trust-constr", options=opts)
        out["scipy"].append({"problem": problem, "case": case, "x0": x0, "options": opts,
                             "x": enc(r.x), "fun": enc(r.fun), "nfev": int(r.nfev),
                             "nit": int(r.nit), "status": int(r.status),
                             "success": bool(r.success), "message": r.message})
    with open(os.path.join(OUT, "lmfit_trustconstr.json"), "w") as f:
        json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
