#!/usr/bin/python3
"""lmfit reference of the two-state step fit stopped at its evaluation limit.

The window is fitted as the two-state fit does it (six unbounded parameters mu1, mu2, a, b,
tau1, tau2 in this order, model minus data, tolerances 1e-7), once with the usual limit and
once with a small one; lmfit then keeps the values of the evaluation that hit the limit.
Writes tests/data/events/twostate_limit.json. Run with Debian's /usr/bin/python3.
"""
import json
import os

import lmfit
import numpy as np

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "events",
                   "twostate_limit.json")


def heaviside(x):
    out = np.array(x, dtype=float)
    out[x < 0] = 0
    out[x == 0] = 0.5
    out[x > 0] = 1
    return out


def curve(t, tau1, tau2, mu1, mu2, a, b):
    with np.errstate(all="ignore"):
        t1 = (np.exp((mu1 - t) / tau1) - 1) * heaviside(t - mu1)
        t2 = (1 - np.exp((mu2 - t) / tau2)) * heaviside(t - mu2)
    t1[np.isnan(t1)] = 0
    t2[np.isnan(t2)] = 0
    return a * (t1 + t2) + b


def residual(p, t, data):
    v = p.valuesdict()
    return curve(t, v["tau1"], v["tau2"], v["mu1"], v["mu2"], v["a"], v["b"]) - data


def fit(window, dt, i0, estart, eend, delta, limit):
    ts = np.array([i * dt for i in range(len(window))])
    p = lmfit.Parameters()
    p.add("mu1", value=estart * dt)
    p.add("mu2", value=(len(window) - estart - eend) * dt)
    p.add("a", value=delta, vary=True)
    p.add("b", value=i0)
    p.add("tau1", value=dt)
    p.add("tau2", value=dt)
    m = lmfit.Minimizer(residual, p, fcn_args=(ts, window), nan_policy="propagate")
    m.prepare_fit()
    r = m.leastsq(xtol=1e-7, ftol=1e-7, max_nfev=limit)
    v = r.params.valuesdict()
    return {"limit": limit, "aborted": bool(r.aborted), "nfev": int(r.nfev),
            "params": [v[k] for k in ("mu1", "mu2", "a", "b", "tau1", "tau2")]}


def main():
    rng = np.random.RandomState(5)
    dt = 1e-5
    t = np.arange(300) * dt
    window = curve(t, 2e-5, 3e-5, 100.4 * dt, 200.7 * dt, 50.0, 100.0) + rng.normal(0, 0.5, 300)
    cases = [fit(window, dt, 99.0, 100, 5, 45.0, limit) for limit in (9, 30, 50000)]
    with open(OUT, "w") as f:
        json.dump({"window": window.tolist(), "dt": dt, "i0": 99.0, "estart": 100, "eend": 5,
                   "deltaI": 45.0, "cases": cases}, f)


if __name__ == "__main__":
    main()
