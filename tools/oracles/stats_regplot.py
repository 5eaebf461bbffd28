#!/usr/bin/python3
"""Reference draws and regression bands for src/lib/stats bootstrap.

numpy's default_rng(seed).integers(0, high, size, dtype=intp) for several seeds and bounds,
and seaborn 0.12.2 _RegressionPlotter.fit_regression (order 1, 2 and 3; ci 95 and 68;
n_boot 200; seed given) on noisy data with a missing value: the grid, the line and the band;
the logistic fits (statsmodels 0.13 GLM, n_boot 100) on a binary response; and its binned
point estimates (x_bins 4 and 6, mean and median, and x already discrete)
with their bands.
Writes tests/data/stats/regplot.json.
Run: /usr/bin/python3 tools/oracles/stats_regplot.py
"""
import json
import os

import numpy as np
from seaborn.regression import _RegressionPlotter

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "stats")


def clean(v):
    return [None if np.isnan(t) else float(t) for t in np.asarray(v, dtype=float).ravel()]


draws = []
for seed, high, size in [(0, 10, 50), (1, 37, 40), (12345, 1000, 30), (2**40 + 7, 3, 64),
                         (99, 2**32, 8), (5, 1, 4), (7, 2**31 + 11, 16)]:
    g = np.random.default_rng(seed)
    draws.append(dict(seed=seed, high=high, values=[int(v) for v in
                                                    g.integers(0, high, size, dtype=np.intp)]))

rng = np.random.default_rng(20261229)
x = np.sort(rng.uniform(-2, 3, 40))
y = 1.5 - 0.8 * x + 0.4 * x ** 2 + rng.normal(0, 0.6, 40)
x[9] = np.nan
lines = []
for order, ci, seed in [(1, 95, 0), (1, 68, 11), (2, 95, 3), (3, 95, 42)]:
    p = _RegressionPlotter(x, y, order=order, ci=ci, n_boot=200, seed=seed)
    grid, yhat, bands = p.fit_regression(grid=np.linspace(np.nanmin(x), np.nanmax(x), 100))
    lines.append(dict(order=order, ci=ci, seed=seed, grid=clean(grid), yhat=clean(yhat),
                      lower=clean(bands[0]), upper=clean(bands[1])))

# A binary response over the same x, overlapping so that resamples rarely separate.
yb = (1.0 / (1.0 + np.exp(-1.6 * (np.nan_to_num(x) - 0.4))) > rng.uniform(0, 1, 40)) * 1.0
logistic = []
for ci, seed in [(95, 0), (68, 21)]:
    p = _RegressionPlotter(x, yb, logistic=True, ci=ci, n_boot=100, seed=seed)
    grid, yhat, bands = p.fit_regression(grid=np.linspace(np.nanmin(x), np.nanmax(x), 100))
    logistic.append(dict(ci=ci, seed=seed, grid=clean(grid), yhat=clean(yhat),
                         lower=clean(bands[0]), upper=clean(bands[1])))

estimates = []
xe = np.round(x * 2) / 2
for bins, estimator, ci, seed, xv in [(4, "mean", 95, 0, x), (6, "median", 68, 5, x),
                                      (0, "mean", 95, 9, xe)]:
    p = _RegressionPlotter(xv, y, x_bins=bins if bins else None,
                           x_estimator=np.median if estimator == "median" else np.mean,
                           ci=ci, n_boot=200, seed=seed)
    xs, ys, cis = p.estimate_data
    estimates.append(dict(bins=bins, estimator=estimator, ci=ci, seed=seed, x_in=clean(xv),
                          x=clean(xs), y=clean(ys), lower=clean([c[0] for c in cis]),
                          upper=clean([c[1] for c in cis])))

os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "regplot.json"), "w") as f:
    json.dump(dict(draws=draws, x=clean(x), y=clean(y), yb=clean(yb), lines=lines,
                   logistic=logistic, estimates=estimates), f, indent=0)
    f.write("\n")
