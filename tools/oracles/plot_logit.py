#!/usr/bin/python3
"""The logit scale's tickers and numpy's "stone" bin rule for src/lib/plot, matplotlib 3.6.3
and numpy.

Writes tests/data/plot/logit.json: for a table of view ranges on a logit y axis, the tick
space, the major and minor tick locations and their labels (LogitLocator, LogitFormatter);
and numpy.histogram_bin_edges(x, "stone") for a few data sets.
Run: /usr/bin/python3 tools/oracles/plot_logit.py
"""
import json
import os
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")

RANGES = [(1e-7, 1 - 1e-7), (0.01, 0.99), (0.001, 0.5), (0.1, 0.9), (0.2, 0.6),
          (0.45, 0.55), (1e-5, 0.1), (0.6, 0.9999), (0.02, 0.03), (1e-12, 1 - 1e-12),
          (0.3, 0.999), (0.9, 0.95)]
SIZES = [[6.4, 4.8], [3, 2], [4, 9]]


def ticks():
    out = []
    for size in SIZES:
        for lo, hi in RANGES:
            fig, ax = plt.subplots(figsize=size)
            ax.set_yscale("logit")
            ax.set_ylim(lo, hi)
            fig.canvas.draw()
            y = ax.yaxis
            out.append({"size": size, "lim": [lo, hi], "tick_space": y.get_tick_space(),
                        "major": [float(v) for v in y.get_majorticklocs()],
                        "major_labels": [t.get_text() for t in y.get_majorticklabels()],
                        "minor": [float(v) for v in y.get_minorticklocs()],
                        "minor_labels": [t.get_text() for t in y.get_minorticklabels()]})
            plt.close(fig)
    return out


def stone():
    rng = np.random.default_rng(11)
    sets = [rng.normal(size=200), rng.exponential(size=57), np.concatenate(
        [rng.normal(0, 1, 300), rng.normal(6, 0.5, 100)]), np.arange(12.0), np.array([3.0])]
    out = []
    for x in sets:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            e = np.histogram_bin_edges(x, "stone")
        out.append({"x": list(map(float, x)), "edges": list(map(float, e))})
    return out


def main():
    with open(os.path.join(OUT, "logit.json"), "w") as f:
        json.dump({"ticks": ticks(), "stone": stone()}, f, indent=1)


if __name__ == "__main__":
    main()
