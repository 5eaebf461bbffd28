#!/usr/bin/python3
"""Box plot and violin statistics for src/lib/plot: matplotlib 3.6.3.

Writes tests/data/plot/stats.json: cbook.boxplot_stats over datasets and whisker settings
(including percentile whiskers and autorange), and cbook.violin_stats with matplotlib's
GaussianKDE for the Scott and Silverman rules and a scalar bandwidth.
Run: /usr/bin/python3 tools/oracles/plot_stats.py
"""
import json
import os

import matplotlib
import numpy as np
from matplotlib import cbook, mlab

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")


def clean(v):
    return [float(t) for t in np.atleast_1d(v)]


def main():
    rng = np.random.default_rng(11)
    sets = {"normal": rng.normal(10, 2, 101), "skewed": rng.exponential(1.5, 40),
            "ties": np.array([1.0, 1, 1, 1, 2, 9]), "small": np.array([3.0, 1.0]),
            "outliers": np.concatenate([rng.normal(0, 1, 30), [8.0, -7.5, 12.0]])}
    box = []
    for name, x in sets.items():
        for whis, autorange in [(1.5, False), (0.5, False), ((5, 95), False), (1.5, True),
                                ((0, 100), False)]:
            s = cbook.boxplot_stats(x, whis=whis, autorange=autorange)[0]
            box.append({"data": name, "x": clean(x), "whis": list(whis) if isinstance(whis, tuple) else whis,
                        "autorange": autorange,
                        **{k: float(s[k]) for k in ["mean", "med", "q1", "q3", "iqr", "cilo",
                                                      "cihi", "whislo", "whishi"]},
                        "fliers": clean(s["fliers"])})
    violin = []
    for name in ["normal", "skewed", "outliers"]:
        x = sets[name]
        for bw in ["scott", "silverman", 0.3]:
            def method(X, coords):
                return mlab.GaussianKDE(X, bw).evaluate(coords)
            s = cbook.violin_stats([x], method, points=50)[0]
            violin.append({"data": name, "x": clean(x), "bw": bw, "points": 50,
                           "coords": clean(s["coords"]), "vals": clean(s["vals"]),
                           "mean": float(s["mean"]), "median": float(s["median"]),
                           "min": float(s["min"]), "max": float(s["max"])})
    with open(os.path.join(OUT, "stats.json"), "w") as f:
        json.dump({"boxplot": box, "violin": violin}, f)


main()
