#!/usr/bin/python3
"""Reference fits for the L-BFGS-B method of src/lib/fit: lmfit 1.1 Minimizer.minimize with
method "lbfgsb" on scipy 1.10 (lmfit hands scipy no bounds: bounded parameters move through
its internal variables), and scipy's own L-BFGS-B within bounds.

Writes tests/data/fit/lmfit_lbfgsb.json (NaN and infinities as null, "inf", "-inf").
Run: /usr/bin/python3 tools/oracles/fit_lbfgsb.py
"""
import json
import os
import warnings

import lmfit
import numpy as np
import scipy
import scipy.optimize

from fit_leastsq import enc, params_in
from fit_problems import decay_sets, gauss_sets
from fit_scalar import result_out

warnings.simplefilter("ignore")
np.seterr(all="ignore")
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fit")


def decay_res(params, x, y):
    v = params.valuesdict()
    return v["amp"] * np.exp(-x / v["tau"]) + v["c"] - y


def gauss_res(params, x, y):
    v = params.valuesdict()
    return lmfit.lineshapes.gaussian(x, v["amp"], v["cen"], v["sig"]) + v["c"] - y


def main():
    rng = np.random.default_rng(20261219)
    problems = {}
    x, y, free, bounded = decay_sets(rng)
    # the decay time held below its free optimum (about 2.2): the fit ends on the bound
    active = lmfit.Parameters()
    active.add("amp", value=2.0)
    active.add("tau", value=1.0, min=0.5, max=1.8)
    active.add("c", value=0.0)
    problems["decay"] = (decay_res, x, y, {"free": free, "bounded": bounded, "active": active})

    x = np.linspace(-5, 5, 81)
    y = lmfit.lineshapes.gaussian(x, 4.0, 0.7, 1.1) + 0.3 + rng.normal(0, 0.03, x.size)
    free = lmfit.Parameters()
    free.add("amp", value=3.0)
    free.add("cen", value=0.5)
    free.add("sig", value=1.0)
    free.add("c", value=0.1)
    bounded = lmfit.Parameters()
    bounded.add("amp", value=3.0, min=0)
    bounded.add("cen", value=0.5, min=-1, max=0.6)  # the centre (0.7) lies beyond: active
    bounded.add("sig", value=1.0, min=0.2, max=3)
    bounded.add("c", value=0.1, vary=False)
    problems["gauss"] = (gauss_res, x, y, {"free": free, "bounded": bounded})

    out = {"script": "tools/oracles/fit_lbfgsb.py",
           "versions": {"scipy": scipy.__version__, "lmfit": lmfit.__version__},
           "problems": {}}
    for name, (fcn, x, y, sets) in problems.items():
        prob = {"x": enc(x), "y": enc(y), "params": {}, "fits": {}}
        for label, pars in sets.items():
            prob["params"][label] = params_in(pars)
            for max_nfev in (None, 25):
                mini = lmfit.Minimizer(fcn, pars, fcn_args=(x, y))
                res = mini.minimize(method="lbfgsb", max_nfev=max_nfev)
                key = label if max_nfev is None else f"{label}/max_nfev"
                prob["fits"][key] = result_out(res)
        out["problems"][name] = prob

    # scipy's L-BFGS-B on its own: Rosenbrock's valley free, in a box that holds the optimum
    # out (active bounds, the Cauchy point's breakpoints), from a start outside the box
    # (clipped), in 12 dimensions (more steps than corrections kept), with an iteration limit,
    # and with bounds on one side only
    rosen = scipy.optimize.rosen
    cases = [
        ("rosen", [-1.2, 1.0], None, {}),
        ("rosen", [-1.2, 1.0], [(-2, 0.5), (-1, 2)], {}),
        ("rosen", [3.0, -3.0], [(-2, 0.8), (-1, 2)], {}),
        ("rosen", list(np.linspace(-1.5, 1.2, 12)), [(-2, 2)] * 6 + [(None, 0.9)] * 3 +
         [(0.0, None)] * 3, {}),
        ("rosen", list(np.linspace(-1.5, 1.2, 12)), None, {}),
        ("rosen", [-1.2, 1.0], None, {"maxiter": 5}),
        ("rosen", [-1.2, 1.0], None, {"maxfun": 30}),
        ("rosen", [-1.2, 1.0], [(-2, 2), (-2, 2)], {"maxcor": 3}),
        # a NaN objective: every line search fails, scipy gives up with the start restored
        ("nan", [-1.2, 1.0], None, {}),
        ("nan", [-1.2, 1.0], [(-2, 2), (-2, 2)], {}),
    ]
    funs = {"rosen": rosen, "nan": lambda v: np.nan}
    out["scipy"] = []
    for problem, x0, bounds, options in cases:
        r = scipy.optimize.minimize(funs[problem], x0, method="L-BFGS-B", bounds=bounds,
                                    options=options)
        out["scipy"].append({
            "problem": problem, "x0": enc(np.asarray(x0, float)),
            "bounds": None if bounds is None else
            [[enc(-np.inf if lo is None else float(lo)), enc(np.inf if hi is None else float(hi))]
             for lo, hi in bounds],
            "options": options, "x": enc(r.x), "fun": enc(r.fun), "nfev": int(r.nfev),
            "nit": int(r.nit), "status": int(r.status), "success": bool(r.success),
            "message": r.message})
    with open(os.path.join(OUT, "lmfit_lbfgsb.json"), "w") as f:
        json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
