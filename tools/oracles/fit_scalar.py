#!/usr/bin/python3
"""Reference fits for the scalar minimisers of src/lib/fit: lmfit 1.1 Minimizer.minimize on
scipy 1.10 (sum of squared residuals, lmfit's bounded-parameter transformation).

Writes tests/data/fit/lmfit_scalar.json (NaN and infinities as null, "inf", "-inf").
Run: /usr/bin/python3 tools/oracles/fit_scalar.py
"""
import json
import os
import warnings

import lmfit
import numpy as np
import scipy

from fit_leastsq import enc, params_in

warnings.simplefilter("ignore")
np.seterr(all="ignore")
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fit")
METHODS = ["nelder", "bfgs", "cg", "powell"]


def result_out(res):
    return {"values": [enc(p.value) for p in res.params.values()],
            "success": bool(res.success), "message": str(getattr(res, "message", "")),
            "nfev": int(res.nfev),
            "aborted": bool(res.aborted), "errorbars": bool(res.errorbars),
            "ndata": int(res.ndata), "nfree": int(res.nfree), "chisqr": enc(res.chisqr),
            "redchi": enc(res.redchi), "aic": enc(res.aic), "bic": enc(res.bic),
            "residual": enc(res.residual)}


# Counts the fits in which BFGS falls back on its second line search.
WOLFE2 = []
_wolfe2 = scipy.optimize._optimize.line_search_wolfe2


def _counted_wolfe2(*args, **kws):
    WOLFE2.append(1)
    return _wolfe2(*args, **kws)


scipy.optimize._optimize.line_search_wolfe2 = _counted_wolfe2


def main():
    rng = np.random.default_rng(20261219)
    problems = {}

    def decay_res(params, x, y, scale=1.0):
        v = params.valuesdict()
        return scale * (v["amp"] * np.exp(-x / v["tau"]) + v["c"] - y)

    def gauss_res(params, x, y):
        v = params.valuesdict()
        return lmfit.lineshapes.gaussian(x, v["amp"], v["cen"], v["sig"]) + v["c"] - y

    x = np.linspace(0, 10, 60)
    y = 5.0 * np.exp(-x / 2.2) + 1.0 + rng.normal(0, 0.05, x.size)
    free = lmfit.Parameters()
    free.add("amp", value=2.0)
    free.add("tau", value=1.0)
    free.add("c", value=0.0)
    bounded = lmfit.Parameters()
    bounded.add("amp", value=2.0, max=4.5)
    bounded.add("tau", value=1.0, min=0.0)
    bounded.add("c", value=0.0, min=-5, max=5)
    bounded.add("rate", expr="1/tau")
    problems["decay"] = (decay_res, x, y, {"free": free, "bounded": bounded})
    # residuals weighted by 100: BFGS's gradient tolerance is out of reach, both line searches
    # give up near the optimum
    problems["decay_scaled"] = (lambda p, x, y: decay_res(p, x, y, 100.0), x, y,
                                {"bounded": bounded})

    x = np.linspace(-5, 5, 81)
    y = lmfit.lineshapes.gaussian(x, 4.0, 0.7, 1.1) + 0.3 + rng.normal(0, 0.03, x.size)
    free = lmfit.Parameters()
    free.add("amp", value=3.0)
    free.add("cen", value=0.5)
    free.add("sig", value=1.0)
    free.add("c", value=0.1)
    bounded = lmfit.Parameters()
    bounded.add("amp", value=3.0, min=0)
    bounded.add("cen", value=0.5, min=-1, max=0.6)
    bounded.add("sig", value=1.0, min=0.2, max=3)
    bounded.add("c", value=0.1, vary=False)
    problems["gauss"] = (gauss_res, x, y, {"free": free, "bounded": bounded})

    out = {"script": "tools/oracles/fit_scalar.py",
           "versions": {"scipy": scipy.__version__, "lmfit": lmfit.__version__},
           "problems": {}}
    for name, (fcn, x, y, sets) in problems.items():
        prob = {"x": enc(x), "y": enc(y), "scale": 100.0 if name == "decay_scaled" else 1.0,
                "params": {}, "fits": {}}
        for label, pars in sets.items():
            prob["params"][label] = params_in(pars)
            for method in METHODS:
                mini = lmfit.Minimizer(fcn, pars, fcn_args=(x, y))
                WOLFE2.clear()
                prob["fits"][f"{method}/{label}"] = result_out(mini.minimize(method=method))
                prob["fits"][f"{method}/{label}"]["wolfe2"] = len(WOLFE2)
                mini = lmfit.Minimizer(fcn, pars, fcn_args=(x, y))
                prob["fits"][f"{method}/{label}/max_nfev"] = result_out(
                    mini.minimize(method=method, max_nfev=25))
        out["problems"][name] = prob
    # nan_policy "omit": two missing samples dropped from the sum of squares
    fcn, x, y, sets = problems["decay"]
    y_omit = y.copy()
    y_omit[[4, 31]] = np.nan
    out["omit"] = {"y": enc(y_omit), "fits": {}}
    for method in METHODS:
        mini = lmfit.Minimizer(fcn, sets["free"], fcn_args=(x, y_omit), nan_policy="omit")
        out["omit"]["fits"][method] = result_out(mini.minimize(method=method))

    # least_squares on every problem: the solver's own bounds, error bars from J^T J
    out["least_squares"] = {}
    for name, (fcn, x, y, sets) in problems.items():
        for label, pars in sets.items():
            for max_nfev in (None, 25):
                mini = lmfit.Minimizer(fcn, pars, fcn_args=(x, y))
                res = mini.minimize(method="least_squares", max_nfev=max_nfev)
                key = f"{name}/{label}/{max_nfev}"
                if res.aborted:
                    e = {"values": [enc(p.value) for p in res.params.values()],
                         "nfev": int(res.nfev), "aborted": True, "message": res.message,
                         "success": False, "errorbars": False}
                else:
                    e = result_out(res)
                    e["stderr"] = [enc(p.stderr) for p in res.params.values()]
                out["least_squares"][key] = e

    # brute on the bounded sets (a grid needs finite bounds); an aborted grid leaves lmfit
    # without statistics, so only its values and counts are kept
    out["brute"] = {}
    boxed = {"decay": [("amp", 2.0, 0.0, 8.0), ("tau", 1.0, 0.5, 4.0), ("c", 0.0, -2.0, 2.0),
                       ("rate", "1/tau")],
             "gauss": [("amp", 3.0, 1.0, 6.0), ("cen", 0.5, -1.0, 1.0), ("sig", 1.0, 0.2, 3.0),
                       ("c", 0.1)]}
    for name in ("decay", "gauss"):
        fcn, x, y, sets = problems[name]
        box = lmfit.Parameters()
        for spec in boxed[name]:
            if len(spec) == 4:
                box.add(spec[0], value=spec[1], min=spec[2], max=spec[3])
            elif isinstance(spec[1], str):
                box.add(spec[0], expr=spec[1])
            else:
                box.add(spec[0], value=spec[1], vary=False)
        out["brute"][name] = {"params": params_in(box), "fits": {}}
        for ns, max_nfev in ((20, None), (7, None), (20, 1000)):
            mini = lmfit.Minimizer(fcn, box, fcn_args=(x, y))
            res = mini.minimize(method="brute", Ns=ns, max_nfev=max_nfev)
            key = f"{ns}/{max_nfev}"
            if res.aborted:
                out["brute"][name]["fits"][key] = {"values": [enc(p.value) for p in res.params.values()],
                                     "nfev": int(res.nfev), "aborted": True,
                                     "message": res.message}
            else:
                out["brute"][name]["fits"][key] = result_out(res)

    # differential_evolution on the same boxes, seeded; our stream differs from numpy's, so
    # the tests compare the optimum, which leastsq also gives
    for name in ("decay", "gauss"):
        fcn, x, y, _ = problems[name]
        box = lmfit.Parameters()
        for p in out["brute"][name]["params"]:
            box.add(p["name"], value=p["value"], min=float(p["min"]), max=float(p["max"]),
                    vary=p["vary"], expr=p["expr"])
        de = lmfit.Minimizer(fcn, box, fcn_args=(x, y)).minimize(
            method="differential_evolution", seed=7)
        lsq = lmfit.Minimizer(fcn, box, fcn_args=(x, y)).minimize(method="leastsq")
        out["brute"][name]["differential_evolution"] = result_out(de)
        out["brute"][name]["dual_annealing"] = result_out(lmfit.Minimizer(
            fcn, box, fcn_args=(x, y)).minimize(method="dual_annealing", seed=7))
        out["brute"][name]["leastsq"] = result_out(lsq)

    # basinhopping from the free starts, seeded; compared by its optimum
    out["basinhopping"] = {}
    for name in ("decay", "gauss"):
        fcn, x, y, sets = problems[name]
        out["basinhopping"][name] = result_out(lmfit.Minimizer(
            fcn, sets["free"], fcn_args=(x, y)).minimize(method="basinhopping", seed=7))

    # scipy's own minimisers on Rosenbrock's valley and on a NaN objective
    out["scipy"] = []
    for method in ["Nelder-Mead", "BFGS", "CG", "Powell"]:
        for problem, fun in [("rosen", scipy.optimize.rosen), ("nan", lambda v: np.nan)]:
            r = scipy.optimize.minimize(fun, [-1.2, 1.0], method=method)
            out["scipy"].append({"method": method, "problem": problem, "x": enc(r.x),
                                 "nfev": int(r.nfev), "nit": int(r.nit),
                                 "success": bool(r.success), "message": r.message})
    with open(os.path.join(OUT, "lmfit_scalar.json"), "w") as f:
        json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
