#!/usr/bin/python3
"""Reference fits for src/lib/fit: scipy 1.10 optimize.leastsq and lmfit 1.1 Minimizer/Model.

Writes tests/data/fit/<case>.json (NaN and infinities as null, "inf", "-inf").
Run: /usr/bin/python3 tools/oracles/fit_leastsq.py
"""
import json
import os
import warnings

import lmfit
import numpy as np
import scipy
from scipy.optimize import leastsq

warnings.simplefilter("ignore")
np.seterr(all="ignore")
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fit")


def enc(v):
    if v is None:
        return None
    if isinstance(v, (list, tuple, np.ndarray)):
        return [enc(t) for t in np.asarray(v, dtype=float).ravel()]
    v = float(v)
    if np.isnan(v):
        return None
    if np.isinf(v):
        return "inf" if v > 0 else "-inf"
    return v


def params_in(params):
    return [{"name": p.name, "value": enc(p.value), "min": enc(p.min), "max": enc(p.max),
             "vary": bool(p.vary), "expr": p.expr} for p in params.values()]


def params_out(params):
    out = []
    for p in params.values():
        out.append({"name": p.name, "value": enc(p.value), "stderr": enc(p.stderr),
                    "init_value": enc(p.init_value),
                    "correl": None if p.correl is None else {k: enc(v) for k, v in p.correl.items()}})
    return out


def result_out(res, extra=None):
    d = {"params": params_out(res.params), "success": bool(res.success), "message": res.message,
         "lmdif_message": getattr(res, "lmdif_message", None), "ier": int(res.ier),
         "nfev": int(res.nfev), "nvarys": int(res.nvarys), "ndata": int(res.ndata),
         "nfree": int(res.nfree), "chisqr": enc(res.chisqr), "redchi": enc(res.redchi),
         "aic": enc(res.aic), "bic": enc(res.bic), "errorbars": bool(res.errorbars),
         "var_names": list(res.var_names), "residual": enc(res.residual),
         "covar": None if res.covar is None else enc(res.covar)}
    if extra:
        d.update(extra)
    return d


def write(name, d):
    d["script"] = "tools/oracles/fit_leastsq.py"
    d["versions"] = {"scipy": scipy.__version__, "lmfit": lmfit.__version__}
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(d, f, indent=1)


def step_model(t, tau1, tau2, mu1, mu2, a, b):
    t1 = (np.exp((mu1 - t) / tau1) - 1) * np.heaviside(t - mu1, 0.5)
    t2 = (1 - np.exp((mu2 - t) / tau2)) * np.heaviside(t - mu2, 0.5)
    t1[np.isnan(t1)] = 0
    t2[np.isnan(t2)] = 0
    return a * (t1 + t2) + b


def step_data(rng, n=300, dt=1e-5):
    t = np.arange(n) * dt
    y = step_model(t, 2e-5, 3e-5, 80 * dt, 210 * dt, 0.8, 2.0) + rng.normal(0, 0.05, n)
    return t, y, dt


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = np.random.default_rng(20261219)

    # scipy.optimize.leastsq on its own: default options, then every option set
    x = np.linspace(0, 4, 40)
    y = 3.0 * np.exp(-1.3 * x) + 0.5 + rng.normal(0, 0.02, x.size)
    f = lambda p: p[0] * np.exp(-p[1] * x) + p[2] - y
    runs = []
    for opts in [{}, {"ftol": 1e-12, "xtol": 1e-12, "gtol": 1e-10, "epsfcn": 1e-10,
                      "factor": 10.0, "diag": [1.0, 2.0, 0.5]}, {"maxfev": 9},
                 {"xtol": 1e-3}, {"gtol": 0.5}, {"ftol": 1e-3, "xtol": 1e-3},
                 {"ftol": 0.0, "xtol": 0.0}]:
        p, cov, info, mesg, ier = leastsq(f, [1.0, 1.0, 0.0], full_output=1, **opts)
        runs.append({"options": opts, "x": enc(p), "cov_x": enc(cov) if cov is not None else None,
                     "nfev": int(info["nfev"]), "fvec": enc(info["fvec"]),
                     "ipvt": [int(i) for i in info["ipvt"]], "qtf": enc(info["qtf"]),
                     "fjac": enc(info["fjac"]), "mesg": mesg, "ier": int(ier)})
    # Rosenbrock as residuals: a curved valley, many iterations
    fr = lambda p: np.array([10 * (p[1] - p[0] ** 2), 1 - p[0]])
    p, cov, info, mesg, ier = leastsq(fr, [-1.2, 1.0], full_output=1)
    runs.append({"options": {"problem": "rosenbrock"}, "x": enc(p), "cov_x": enc(cov),
                 "nfev": int(info["nfev"]), "fvec": enc(info["fvec"]),
                 "ipvt": [int(i) for i in info["ipvt"]], "qtf": enc(info["qtf"]),
                 "fjac": enc(info["fjac"]), "mesg": mesg, "ier": int(ier)})
    # residuals scaled into the tiny and the huge ranges of MINPACK's norm
    # "mixed": alternate weights put half the residuals among the small components
    for label, scale in [("tiny", 1e-21), ("huge", 1e19), ("mixed", 1e-16)]:
        w = np.where(np.arange(x.size) % 2 == 0, scale, scale * 1e-3) if label == "mixed" \
            else scale
        fs = lambda p, w=w: f(p) * w
        p, cov, info, mesg, ier = leastsq(fs, [1.0, 1.0, 0.0], full_output=1)
        runs.append({"options": {"problem": label, "scale": scale}, "x": enc(p),
                     "cov_x": enc(cov) if cov is not None else None,
                     "nfev": int(info["nfev"]), "fvec": enc(info["fvec"]),
                     "ipvt": [int(i) for i in info["ipvt"]], "qtf": enc(info["qtf"]),
                     "fjac": enc(info["fjac"]), "mesg": mesg, "ier": int(ier)})
    write("leastsq_scipy", {"x": enc(x), "y": enc(y), "x0": [1.0, 1.0, 0.0], "runs": runs})

    # lmfit Minimizer: exponential decay with a lower bound and a derived parameter
    def decay_res(params, x, y):
        v = params.valuesdict()
        return v["amp"] * np.exp(-x / v["tau"]) + v["c"] - y
    x = np.linspace(0, 10, 60)
    y = 5.0 * np.exp(-x / 2.2) + 1.0 + rng.normal(0, 0.05, x.size)
    pars = lmfit.Parameters()
    pars.add("amp", value=2.0)
    pars.add("tau", value=1.0, min=0.0)
    pars.add("c", value=0.0, min=-5, max=5)
    pars.add("rate", expr="1/tau")
    pars.add("half", expr="tau*log(2) + 0*amp")
    cases = {}
    mini = lmfit.Minimizer(decay_res, pars, fcn_args=(x, y))
    cases["default"] = result_out(mini.leastsq())
    mini = lmfit.Minimizer(decay_res, pars, fcn_args=(x, y))
    cases["maxnfev"] = result_out(mini.leastsq(max_nfev=12))
    mini = lmfit.Minimizer(decay_res, pars, fcn_args=(x, y), scale_covar=False)
    cases["unscaled"] = result_out(mini.leastsq(xtol=1e-10, ftol=1e-10))
    # nan_policy "omit": missing samples dropped from every residual array
    y_omit = y.copy()
    y_omit[[4, 31]] = np.nan
    mini = lmfit.Minimizer(decay_res, pars, fcn_args=(x, y_omit), nan_policy="omit")
    cases["omit"] = result_out(mini.leastsq())
    write("lmfit_decay", {"x": enc(x), "y": enc(y), "y_omit": enc(y_omit),
                          "params": params_in(pars), "cases": cases})

    # lmfit Model: Gaussian plus constant, prefixed, with the derived fwhm and height
    x = np.linspace(-5, 5, 81)
    y = lmfit.lineshapes.gaussian(x, 4.0, 0.7, 1.1) + 0.3 + rng.normal(0, 0.03, x.size)
    model = lmfit.models.GaussianModel(prefix="g_") + lmfit.models.ConstantModel(prefix="bg_")
    pars = model.make_params(g_amplitude=3.0, g_center=0.5, g_sigma=1.0, bg_c=0.1)
    res = model.fit(y, pars, x=x)
    # the same with missing points dropped and weights
    y2 = y.copy()
    y2[[5, 40, 70]] = np.nan
    w = 1.0 / (0.03 + 0.01 * np.abs(x))
    res2 = model.fit(y2, pars, x=x, weights=w, nan_policy="omit")
    write("lmfit_gauss", {"x": enc(x), "y": enc(y), "params": params_in(pars),
                          "result": result_out(res, {"rsquared": enc(res.rsquared),
                                                     "best_fit": enc(res.best_fit),
                                                     "init_fit": enc(res.init_fit)}),
                          "y_missing": enc(y2), "weights": enc(w),
                          "omit_weighted": result_out(res2, {"rsquared": enc(res2.rsquared),
                                                             "best_fit": enc(res2.best_fit)})})

    # two-state step response as the event fit runs it, then with bounds
    t, y, dt = step_data(rng)

    def objfunc(params, t, data):
        v = params
        return step_model(t, v["tau1"].value, v["tau2"].value, v["mu1"].value,
                          v["mu2"].value, v["a"].value, v["b"].value) - data
    out = {"t": enc(t), "y": enc(y), "dt": dt}
    for label, bounded in [("free", False), ("bounded", True)]:
        pars = lmfit.Parameters()
        pars.add("mu1", value=70 * dt, min=0 if bounded else -np.inf,
                 max=t[-1] if bounded else np.inf)
        pars.add("mu2", value=200 * dt, min=0 if bounded else -np.inf,
                 max=t[-1] if bounded else np.inf)
        pars.add("a", value=0.5, vary=True)
        pars.add("b", value=1.9)
        pars.add("tau1", value=dt, min=0 if bounded else -np.inf)
        pars.add("tau2", value=dt, min=0 if bounded else -np.inf)
        mini = lmfit.Minimizer(objfunc, pars, fcn_args=(t, y), nan_policy="propagate")
        mini.prepare_fit()
        res = mini.leastsq(xtol=1e-7, ftol=1e-7, max_nfev=50000)
        out[label] = {"params": params_in(pars), "result": result_out(res)}
    # a missing sample, passed on as NaN: the solver's path through NaN norms
    y_nan = y.copy()
    y_nan[150] = np.nan
    pars = lmfit.Parameters()
    for name, value in [("mu1", 70 * dt), ("mu2", 200 * dt), ("a", 0.5), ("b", 1.9),
                        ("tau1", dt), ("tau2", dt)]:
        pars.add(name, value=value)
    mini = lmfit.Minimizer(objfunc, pars, fcn_args=(t, y_nan), nan_policy="propagate")
    res = mini.leastsq(xtol=1e-7, ftol=1e-7, max_nfev=50000)
    out["nan_sample"] = {"y": enc(y_nan), "params": params_in(pars), "result": result_out(res)}
    write("lmfit_step", out)


if __name__ == "__main__":
    main()
