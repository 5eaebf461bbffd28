#!/usr/bin/python3
"""Reference for bench_fitcluster's fitting jobs: lmfit's GaussianModel on the same 1e4-point
Gaussian, fitted as the window fits it (guess, least_squares, max_nfev 50000), then R-squared,
the text report, the Markdown parameter table, and matplotlib redrawing the preview (the data
line stays, the fitted curve is replaced) on an Agg canvas of the window's preview size.

Usage: reference_fitting.py [POINTS [WIDTH HEIGHT [REPEATS]]] -- prints
"fit_gaussian_1e4 SECONDS", the median of REPEATS runs after one that warms up, and
"fit_gaussian_1e4_nfev N", the fit's evaluations.
reference_fitting.py refit [POINTS [WIDTH HEIGHT [REPEATS]]] -- the same fit from the start
values in STARTS in turn (no guess) instead: "refit_gaussian_1e4 SECONDS",
"refit_gaussian_1e4_nfev N" and "refit_gaussian_1e4_nfev1 N", the first two timed fits'
evaluations.
reference_fitting.py data POINTS OUT.f64 -- writes the data, x then y, for the bench to fit.
"""
import sys
import time
import warnings

import numpy as np
import pandas as pd
import lmfit
import matplotlib

matplotlib.use("Agg")
from matplotlib.figure import Figure  # noqa: E402
from matplotlib.backends.backend_agg import FigureCanvasAgg  # noqa: E402


def data(n):
    x = np.linspace(-5.0, 5.0, n)
    i = np.arange(n)
    noise = np.sin(i * 12.9898) * 43758.5453
    noise = (noise - np.floor(noise)) - 0.5
    y = 2.0 / (0.9 * np.sqrt(2 * np.pi)) * np.exp(-(x - 0.3) ** 2 / (2 * 0.81)) + 0.01 * noise
    return x, y


# Start values (amplitude, center, sigma) of the refits, taken in turn from the warm-up on.
STARTS = [(1.5, 0.0, 1.2), (2.5, 0.6, 0.6)]


def main():
    args = sys.argv[1:]
    if args and args[0] == "data":
        x, y = data(int(args[1]))
        np.concatenate([x, y]).astype("<f8").tofile(args[2])
        print("data 1")
        return
    refit = bool(args) and args[0] == "refit"
    if refit:
        args = args[1:]
    job = "refit_gaussian_1e4" if refit else "fit_gaussian_1e4"
    n = int(args[0]) if len(args) > 0 else 10000
    width = int(args[1]) if len(args) > 2 else 640
    height = int(args[2]) if len(args) > 2 else 480
    repeats = int(args[3]) if len(args) > 3 else 21
    warnings.simplefilter("ignore")
    x, y = data(n)
    # The preview as the window shows it before Fit: the data line on one axes.
    dpi = 100.0
    fig = Figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    canvas = FigureCanvasAgg(fig)
    ax = fig.add_subplot(1, 1, 1)
    ax.set_xlabel("x")
    ax.set_ylabel("y")
    ax.plot(x, y)
    fig.tight_layout()
    canvas.draw()
    state = {"line": None, "turn": 0, "nfev": []}

    def once():
        t0 = time.perf_counter()
        model = lmfit.models.GaussianModel(nan_policy='propagate')
        if refit:
            a, c, s = STARTS[state["turn"] % 2]
            state["turn"] += 1
            params = model.make_params(amplitude=a, center=c, sigma=s)
        else:
            params = model.guess(y, x=x)
        res = model.fit(y, params, x=x, max_nfev=50000, method='least_squares')
        res.eval_uncertainty()
        r2 = 1 - res.residual.var() / np.var(y)
        report = res.fit_report()
        rows = [[k, p.value, p.stderr] for k, p in res.params.items()] + [['rsquared', r2, 0]]
        table = pd.DataFrame(rows, columns=['name', 'value', 'stderr'])
        text = report + 'rsquared: {}\n'.format(r2) + table.to_markdown() + res._repr_html_()
        assert text
        if state["line"] is not None:
            state["line"].remove()
        state["line"], = ax.plot(x, res.best_fit, "C1")
        fig.tight_layout()
        canvas.draw()
        elapsed = time.perf_counter() - t0
        state["nfev"].append(res.nfev)
        return elapsed

    once()
    times = sorted(once() for _ in range(repeats))
    print(job, float(np.median(times)))
    if refit:
        print(job + "_nfev", state["nfev"][1])
        print(job + "_nfev1", state["nfev"][2])
    else:
        print(job + "_nfev", state["nfev"][-1])


if __name__ == "__main__":
    main()
