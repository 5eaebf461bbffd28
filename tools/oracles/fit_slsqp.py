#!/usr/bin/python3
"""Reference fits for SLSQP in src/lib/fit: lmfit 1.1 Minimizer.minimize(method="slsqp") on
scipy 1.10 (sum of squared residuals; lmfit hands scipy no bounds, bounded parameters move
through its internal variables), and scipy's SLSQP itself on Rosenbrock's valley with and
without bounds.

Writes tests/data/fit/lmfit_slsqp.json (NaN and infinities as null, "inf", "-inf").
Run: /usr/bin/python3 tools/oracles/fit_slsqp.py
"""
import json
import os
import warnings

import lmfit
import numpy as np
import scipy
from scipy.optimize import minimize, rosen

from fit_leastsq import enc, params_in
from fit_problems import decay_sets, gauss_sets

warnings.simplefilter("ignore")
np.seterr(all="ignore")
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fit")


def result_out(res):
    return {"values": [enc(p.value) for p in res.params.values()],
            "success": bool(res.success), "message": str(getattr(res, "message", "")),
            "nfev": int(res.nfev), "aborted": bool(res.aborted),
            "errorbars": bool(res.errorbars), "ndata": int(res.ndata),
            "nfree": int(res.nfree), "chisqr": enc(res.chisqr), "bic": enc(res.bic),
            "residual": enc(res.residual)}


def decay_res(params, x, y):
    v = params.valuesdict()
    return v["amp"] * np.exp(-x / v["tau"]) + v["c"] - y


def gauss_res(params, x, y):
    v = params.valuesdict()
    return lmfit.lineshapes.gaussian(x, v["amp"], v["cen"], v["sig"]) + v["c"] - y


def problems():
    """The decay and Gaussian problems of fit_scalar.py (same data, same starts)."""
    rng = np.random.default_rng(20261219)
    out = {}
    x, y, free, bounded = decay_sets(rng)
    out["decay"] = (decay_res, x, y, {"free": free, "bounded": bounded})

    x, y, free, bounded = gauss_sets(rng)
    out["gauss"] = (gauss_res, x, y, {"free": free, "bounded": bounded})
    return out


def main():
    out = {"script": "tools/oracles/fit_slsqp.py",
           "versions": {"scipy": scipy.__version__, "lmfit": lmfit.__version__},
           "problems": {}}
    for name, (fcn, x, y, sets) in problems().items():
        prob = {"x": enc(x), "y": enc(y), "params": {}, "fits": {}}
        for label, pars in sets.items():
            prob["params"][label] = params_in(pars)
            for max_nfev in (None, 25):
                mini = lmfit.Minimizer(fcn, pars, fcn_args=(x, y))
                key = label if max_nfev is None else f"{label}/max_nfev"
                prob["fits"][key] = result_out(mini.minimize(method="slsqp",
                                                             max_nfev=max_nfev))
        out["problems"][name] = prob

    # nan_policy "omit": two missing samples dropped from the sum of squares
    fcn, x, y, sets = problems()["decay"]
    y_omit = y.copy()
    y_omit[[4, 31]] = np.nan
    mini = lmfit.Minimizer(fcn, sets["free"], fcn_args=(x, y_omit), nan_policy="omit")
    out["omit"] = {"y": enc(y_omit), "fit": result_out(mini.minimize(method="slsqp"))}

    # scipy's SLSQP alone: free, in a box whose optimum lies on a bound, one-sided bounds,
    # a start outside the box (clipped), and cut short by maxiter
    out["scipy"] = []
    cases = [("free", None, [-1.2, 1.0], {}),
             ("box", [(-2.0, 0.8), (-1.0, 2.0)], [-1.2, 1.0], {}),
             ("lower", [(-np.inf, np.inf), (1.5, np.inf)], [-1.2, 2.0], {}),
             ("outside", [(0.0, 2.0), (0.0, 2.0)], [-1.2, 3.0], {}),
             ("maxiter", None, [-1.2, 1.0], {"maxiter": 10}),
             ("ftol", [(-2.0, 2.0), (-2.0, 2.0)], [0.5, -0.5], {"ftol": 1e-10}),
             ("box5", [(-1.0, 0.5), (-0.5, 2.0), (0.2, 0.9), (-2.0, 2.0), (0.5, 1.5)],
              [0.0, 0.0, 0.5, 1.0, 1.0], {}),
             ("tiny", [(-1e-3, 1e-3), (-1e-3, 1e-3)], [1e-4, -2e-4], {})]
    # a bowl whose centre lies outside the box (several bounds come and go in the active set),
    # Styblinski-Tang in four dimensions, and NaN objectives
    bowl_centre = np.array([2.0, -3.0, 0.5, 4.0, -1.0, 0.25])
    funs = {"bowl": lambda v: float(np.sum((np.arange(1, 7) * (v - bowl_centre)) ** 2)
                                    + v[0] * v[1] - v[2] * v[5]),
            "styblinski": lambda v: 0.5 * float(np.sum(v ** 4 - 16 * v ** 2 + 5 * v)),
            "nan": lambda v: np.nan,
            "nanwall": lambda v: np.nan if v[0] > -1.0 else (v[0] - 1) ** 2 + v[1] ** 2}
    cases += [("bowl", [(-1.0, 1.0)] * 6, [0.3, -0.2, 0.1, 0.9, -0.9, 0.0], {}),
              ("styblinski", [(-5.0, 0.0), (-1.0, 5.0), (-4.0, 4.0), (-5.0, -3.0)],
               [-1.0, -0.5, -4.0, -4.9], {}),
              # NaN everywhere, and beyond a wall the line search has to back away from
              ("nan", None, [-1.2, 1.0], {}),
              ("nanwall", None, [-1.2, 1.0], {})]
    for label, bounds, x0, options in cases:
        r = minimize(funs.get(label, rosen), x0, method="SLSQP", bounds=bounds,
                     options=options)
        out["scipy"].append({"label": label, "x0": x0,
                             "bounds": None if bounds is None else [[enc(a), enc(b)]
                                                                    for a, b in bounds],
                             "options": options, "x": enc(r.x), "fun": enc(r.fun),
                             "nfev": int(r.nfev), "nit": int(r.nit), "status": int(r.status),
                             "success": bool(r.success), "message": r.message})
    with open(os.path.join(OUT, "lmfit_slsqp.json"), "w") as f:
        json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
