#!/usr/bin/python3
"""Reference densities for src/lib/stats gaussian_kde and the categorical violins.

scipy 1.10 stats.gaussian_kde on 200-point grids from each data set's minimum to its
maximum (rules "scott" and "silverman" and scalar factors), and seaborn 0.12.2
violinplot's statistics (bw "scott" or a factor, cut 2, gridsize 100, scale "area",
saturation 0.75, inner "box"): per group the support, the scaled density and the inner box
lines as drawn, plus the fill colours and the outline grey. NaN is written as null.
Writes tests/data/stats/kde.json.
Run: /usr/bin/python3 tools/oracles/stats_kde.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import seaborn  # noqa: E402
from scipy.stats import gaussian_kde  # noqa: E402
from seaborn.categorical import _ViolinPlotter  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "stats")
rng = np.random.default_rng(20261227)


def clean(v):
    return [None if np.isnan(t) else float(t) for t in np.asarray(v, dtype=float).ravel()]


SETS = {
    "normal50": rng.normal(3.0, 2.0, 50),
    "bimodal": np.concatenate([rng.normal(-2, 0.5, 80), rng.normal(4, 1.5, 120)]),
    "ties": np.array([1.0, 1.0, 1.0, 2.0, 2.0, 5.0, 5.0, 5.0, 5.0, 9.0]),
    "two": np.array([0.25, 0.75]),
    "wide": rng.lognormal(0, 2, 300),
}

kde = []
for name, x in SETS.items():
    for bw in ["scott", "silverman", 0.3, 1.7]:
        k = gaussian_kde(x, bw_method=bw)
        grid = np.linspace(x.min(), x.max(), 200)
        kde.append({"data": name, "x": clean(x), "bw": bw, "factor": float(k.factor),
                    "grid": clean(grid), "density": clean(k.evaluate(grid))})

GROUPSETS = {
    "three": [SETS["normal50"], SETS["bimodal"], SETS["ties"]],
    "nan_single_empty": [np.array([1.0, np.nan, 2.5, 4.0, np.nan, 3.5, 10.0]),
                         np.array([7.0, 7.0, np.nan]), np.array([np.nan, np.nan]),
                         SETS["two"]],
    "outliers": [np.concatenate([rng.normal(0, 1, 60), [8.0, 9.5, -7.0]])],
}

violins = []
for name, groups in GROUPSETS.items():
    for bw in ["scott", 0.5]:
        p = _ViolinPlotter(None, None, None, [np.asarray(g) for g in groups], None, None,
                           bw, 2, "area", True, 100, 0.8, "box", False, True, None, None,
                           None, None, 0.75)
        fig, ax = plt.subplots()
        p.draw_violins(ax)
        lines = [clean(ln.get_ydata()) for ln in ax.lines]
        xs = [clean(ln.get_xdata()) for ln in ax.lines]
        meds = [clean(c.get_offsets()[0]) for c in ax.collections
                if c.get_offsets().shape[0] == 1 and c.get_sizes().size]
        plt.close(fig)
        violins.append({
            "data": name, "bw": bw, "groups": [clean(g) for g in groups],
            "support": [clean(s) for s in p.support],
            "density": [clean(d) for d in p.density],
            "lines_y": lines, "lines_x": xs, "medians": meds,
            "colors": [list(map(float, c)) for c in p.colors],
            "gray": list(matplotlib.colors.to_rgb(p.gray)),
        })

os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "kde.json"), "w") as f:
    json.dump({"scipy": __import__("scipy").__version__, "seaborn": seaborn.__version__,
               "kde": kde, "violins": violins}, f)
