#!/usr/bin/python3
"""lmfit reference of the multi-state step fit on a few synthetic event windows.

The composite is a constant level plus one exponential step per state, each step exactly 0
before its time, the time constants kept at or above 0 and started at one sample interval,
as the engine's BaselineModel and AdeptModel define them. Writes tests/data/events/adept.json.
Run with Debian's /usr/bin/python3.
"""
import json
import os

import lmfit
import numpy as np

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "events", "adept.json")


def baseline(t, b):
    return b + 0.0 * t


def step(t, a, mu, tau):
    s = 1 - np.exp((mu - t) / tau)
    s[np.isnan(s)] = 0
    h = np.where(t - mu > 0, 1.0, np.where(t - mu == 0, 0.5, 0.0))
    out = a * h * s
    out[t < mu] = 0.0
    return out


def fit(window, dt, i0, amps, times, limit=50000):
    model = lmfit.Model(baseline, nan_policy="propagate")
    params = model.make_params(b=i0)
    for i, (a, mu) in enumerate(zip(amps, times)):
        m = lmfit.Model(step, prefix="s%d_" % i, nan_policy="propagate")
        p = m.make_params(a=a, mu=mu, tau=dt)
        p["s%d_tau" % i].set(min=0)
        model = model + m
        params = params + p
    pol = float(np.sign(np.mean(window)))
    ts = np.array([k * dt for k in range(len(window))])
    # The tolerances go to the minimiser itself (lmfit 1.1 would take bare keywords for
    # arguments of the model function and ignore them).
    res = model.fit(pol * np.asarray(window, dtype=float), params, t=ts, max_nfev=limit,
                    fit_kws={"xtol": 1e-7, "ftol": 1e-7})
    v = res.params.valuesdict()
    n = len(times)
    return {"b": v["b"], "a": [v["s%d_a" % i] for i in range(n)],
            "mu": [v["s%d_mu" % i] for i in range(n)],
            "tau": [v["s%d_tau" % i] for i in range(n)], "success": bool(res.success),
            "nfev": int(res.nfev), "aborted": bool(res.aborted)}


def main():
    rng = np.random.RandomState(11)
    dt = 1e-5
    cases = []
    for levels, lengths in [([60.0], [250]), ([60.0, 30.0], [200, 150]),
                            ([70.0, 40.0, 55.0], [120, 160, 90])]:
        x = [100.0] * 100
        for lv, ln in zip(levels, lengths):
            x += [lv] * ln
        x += [100.0] * 100
        w = np.array(x) + rng.normal(0, 0.8, len(x))
        # First guesses a little off, as the engine's level means give them.
        amps = list(np.diff([100.0] + [lv + 1.5 for lv in levels] + [100.0]))
        times, t = [], 100
        for ln in lengths:
            times.append((t + 2) * dt)
            t += ln
        times.append((t - 2) * dt)
        cases.append({"window": w.tolist(), "dt": dt, "i0": 99.5, "amps": amps, "times": times,
                      "inittime": 5.0, "fit": fit(w, dt, 99.5, amps, times),
                      # Stopped at a small evaluation limit: lmfit keeps the values of the
                      # evaluation that hit it.
                      "limited": fit(w, dt, 99.5, amps, times, 25)})
    with open(OUT, "w") as f:
        json.dump({"cases": cases}, f)


if __name__ == "__main__":
    main()
