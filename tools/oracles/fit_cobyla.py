#!/usr/bin/python3
"""Reference fits for COBYLA in src/lib/fit: lmfit 1.1 Minimizer.minimize(method="cobyla") on
scipy 1.10 (sum of squared residuals over lmfit's internal variables, no constraints handed to
scipy), and scipy's own COBYLA with constraints, limits and tolerances.

Writes tests/data/fit/lmfit_cobyla.json (NaN and infinities as null, "inf", "-inf").
Run: /usr/bin/python3 tools/oracles/fit_cobyla.py
"""
import json
import math
import os
import warnings

import lmfit
import lmfit.parameter
import numpy as np
import scipy
import scipy.optimize

from fit_leastsq import enc, params_in
from fit_problems import decay_sets, gauss_sets

warnings.simplefilter("ignore")
np.seterr(all="ignore")
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fit")


def result_out(res):
    return {"values": [enc(p.value) for p in res.params.values()],
            "success": bool(res.success), "message": str(getattr(res, "message", "")),
            "nfev": int(res.nfev), "aborted": bool(res.aborted),
            "errorbars": bool(res.errorbars), "ndata": int(res.ndata), "nfree": int(res.nfree),
            "chisqr": enc(res.chisqr), "redchi": enc(res.redchi), "aic": enc(res.aic),
            "bic": enc(res.bic), "residual": enc(res.residual)}


# COBYLA's path follows the last bits of every value of f, and numpy's exp, sin and arcsin (its
# own SIMD code on a machine with AVX-512) differ there from the C library's. Each fit is
# therefore made twice: as users run it (numpy's functions in the residuals and in lmfit's
# bounded-parameter transformation), and with the C library's functions in both places, which
# the C++ side shares bit for bit.
def libm_exp(t):
    return np.array([math.exp(v) for v in np.asarray(t, dtype=float).ravel()])


EXPS = {"numpy": np.exp, "libm": libm_exp}


def use_libm_transform(on):
    lmfit.parameter.sin = (lambda v: math.sin(v)) if on else np.sin
    lmfit.parameter.arcsin = (lambda v: math.asin(v)) if on else np.arcsin


def gaussian(x, amplitude, center, sigma, exp):
    # lmfit.lineshapes.gaussian with a choice of exp
    tiny, s2pi = 1.0e-15, math.sqrt(2 * math.pi)
    return ((amplitude / (max(tiny, s2pi * sigma)))
            * exp(-(1.0 * x - center) ** 2 / max(tiny, (2 * sigma ** 2))))


def main():
    # the data of fit_scalar.py's problems, drawn the same way
    rng = np.random.default_rng(20261219)
    problems = {}

    def decay_res(params, x, y, exp):
        v = params.valuesdict()
        return v["amp"] * exp(-x / v["tau"]) + v["c"] - y

    def gauss_res(params, x, y, exp):
        v = params.valuesdict()
        return gaussian(x, v["amp"], v["cen"], v["sig"], exp) + v["c"] - y

    x, y, free, bounded = decay_sets(rng)
    problems["decay"] = (decay_res, x, y, {"free": free, "bounded": bounded})

    x, y, free, bounded = gauss_sets(rng)
    problems["gauss"] = (gauss_res, x, y, {"free": free, "bounded": bounded})

    out = {"script": "tools/oracles/fit_cobyla.py",
           "versions": {"scipy": scipy.__version__, "lmfit": lmfit.__version__},
           "problems": {}}
    for name, (fcn, x, y, sets) in problems.items():
        prob = {"x": enc(x), "y": enc(y), "params": {}, "fits": {}}
        for label, pars in sets.items():
            prob["params"][label] = params_in(pars)
            for max_nfev in (None, 25):
                for exp_name, exp in EXPS.items():
                    use_libm_transform(exp_name == "libm")
                    mini = lmfit.Minimizer(fcn, pars, fcn_args=(x, y, exp))
                    res = mini.minimize(method="cobyla", max_nfev=max_nfev)
                    prob["fits"][f"{label}/{max_nfev}/{exp_name}"] = result_out(res)
        out["problems"][name] = prob
    use_libm_transform(False)

    # scipy's COBYLA itself: constraints (satisfied, active, unsatisfiable), its limit on
    # evaluations, other radii, and a NaN objective
    def rosen(v):
        return scipy.optimize.rosen(v)

    def quad(v):
        return (v[0] - 1) ** 2 + (v[1] - 2.5) ** 2

    lin = [lambda v: v[0] - 2 * v[1] + 2, lambda v: -v[0] - 2 * v[1] + 6,
           lambda v: -v[0] + 2 * v[1] + 2, lambda v: v[0], lambda v: v[1]]
    cases = [
        ("rosen", rosen, [-1.2, 1.0], [], {}),
        ("rosen_maxiter", rosen, [-1.2, 1.0], [], {"maxiter": 30}),
        ("rosen_fine", rosen, [-1.2, 1.0], [], {"rhobeg": 0.5, "tol": 1e-8}),
        ("rosen_disk", rosen, [0.0, 0.0], [lambda v: 1.0 - v[0] ** 2 - v[1] ** 2], {}),
        ("quad_linear", quad, [2.0, 0.0], lin, {}),
        ("infeasible", quad, [0.0, 0.0], [lambda v: v[0] - 1.0, lambda v: -v[0]], {}),
        ("infeasible_catol", quad, [0.0, 0.0], [lambda v: v[0] - 1.0, lambda v: -v[0]],
         {"catol": 1.0}),
        ("nan", lambda v: np.nan, [-1.2, 1.0], [], {}),
        ("sphere5", lambda v: float(np.sum((np.asarray(v) - np.arange(5)) ** 2)),
         [0.5] * 5, [lambda v: 3.0 - v[4]], {}),
        # four constraints through the optimum in two variables, one of them twice
        ("degenerate", lambda v: (v[0] - 2) * (v[0] - 2) + (v[1] - 2) * (v[1] - 2), [0.0, 0.0],
         [lambda v: 1 - v[0], lambda v: 2 - 2 * v[0], lambda v: 1 - v[1],
          lambda v: 2 - v[0] - v[1]], {}),
        ("far_start", lambda v: v[0] * v[0] + v[1] * v[1], [0.0, 0.0],
         [lambda v: v[0] - 3, lambda v: v[1] - 3, lambda v: 7 - v[0] - v[1]], {}),
        ("linear_box", lambda v: -v[0] - v[1], [0.2, 0.1],
         [lambda v: v[0], lambda v: 1 - v[0], lambda v: v[1], lambda v: 1 - v[1],
          lambda v: 1.5 - v[0] - v[1]], {}),
        ("flat", lambda v: 1.0, [0.0, 0.0], [lambda v: v[0] - 2, lambda v: v[1] + v[0] - 3], {}),
        ("ellipsoid3", lambda v: v[0] * v[1] * v[2], [1.0, 1.0, 1.0],
         [lambda v: 1 - v[0] * v[0] - 2 * (v[1] * v[1]) - 3 * (v[2] * v[2]), lambda v: v[0],
          lambda v: v[1] + 0.5, lambda v: v[2]], {}),
    ]
    out["scipy"] = []
    for name, fun, x0, cons, opts in cases:
        r = scipy.optimize.minimize(fun, x0, method="COBYLA",
                                    constraints=[{"type": "ineq", "fun": c} for c in cons],
                                    options=opts)
        out["scipy"].append({"problem": name, "x0": x0, "options": opts, "x": enc(r.x),
                             "fun": enc(r.fun), "nfev": int(r.nfev), "status": int(r.status),
                             "success": bool(r.success), "message": r.message,
                             "maxcv": enc(r.maxcv)})
    with open(os.path.join(OUT, "lmfit_cobyla.json"), "w") as f:
        json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
