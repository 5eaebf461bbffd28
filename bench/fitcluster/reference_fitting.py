#!/usr/bin/python3
"""Reference for bench_fitcluster's fitting jobs: lmfit's GaussianModel on the same 1e4-point
Gaussian, fitted as the window fits it (guess, least_squares, max_nfev 50000), then R-squared,
the text report and the Markdown parameter table.

Usage: reference_fitting.py [POINTS] -- prints "fit_gaussian_1e4 SECONDS" (best of three).
"""
import sys
import time
import warnings

import numpy as np
import pandas as pd
import lmfit


def data(n):
    x = np.linspace(-5.0, 5.0, n)
    i = np.arange(n)
    noise = np.sin(i * 12.9898) * 43758.5453
    noise = (noise - np.floor(noise)) - 0.5
    y = 2.0 / (0.9 * np.sqrt(2 * np.pi)) * np.exp(-(x - 0.3) ** 2 / (2 * 0.81)) + 0.01 * noise
    return x, y


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
    warnings.simplefilter("ignore")
    x, y = data(n)
    best = 1e300
    for _ in range(3):
        t0 = time.perf_counter()
        model = lmfit.models.GaussianModel(nan_policy='propagate')
        params = model.guess(y, x=x)
        res = model.fit(y, params, x=x, max_nfev=50000, method='least_squares')
        r2 = 1 - res.residual.var() / np.var(y)
        report = res.fit_report()
        rows = [[k, p.value, p.stderr] for k, p in res.params.items()] + [['rsquared', r2, 0]]
        table = pd.DataFrame(rows, columns=['name', 'value', 'stderr'])
        text = report + 'rsquared: {}\n'.format(r2) + table.to_markdown() + res._repr_html_()
        res.eval_uncertainty()
        best = min(best, time.perf_counter() - t0)
    print("fit_gaussian_1e4", best)


if __name__ == "__main__":
    main()
