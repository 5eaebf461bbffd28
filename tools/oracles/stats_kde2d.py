#!/usr/bin/python3
"""Reference densities for src/lib/stats GaussianKde2d and the density-coloured scatter.

scipy 1.10 stats.gaussian_kde of 2-D clouds (rule "scott" and "silverman") evaluated at the
cloud's own points, with the ascending-density order numpy's argsort gives (ties aside), for
a round cloud, a correlated one, a clustered one of 900 points
and a tiny one of 5 points; numpy.histogram2d counts and edges of the correlated cloud
(10 x 10 bins, and 7 x 4 bins over a given range with density).
Writes tests/data/stats/kde2d.json.
Run: /usr/bin/python3 tools/oracles/stats_kde2d.py
"""
import json
import os

import numpy as np
from scipy.stats import gaussian_kde

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "stats")
rng = np.random.default_rng(20261227)


def floats(v):
    return [float(t) for t in np.asarray(v, dtype=float).ravel()]


clouds = {
    "round": rng.normal(size=(2, 200)),
    "correlated": np.array([[1.0, 0.0], [0.8, 0.3]]) @ rng.normal(size=(2, 400)) + [[5.0], [-2.0]],
    "clusters": np.hstack([rng.normal(0, 1, size=(2, 600)),
                           rng.normal(0, 0.3, size=(2, 300)) + [[4.0], [1.0]]]),
    "tiny": np.array([[0.0, 1.0, 2.0, 0.5, 1.5], [0.0, 0.5, 0.1, 2.0, 1.0]]),
}
cases = []
for name, xy in clouds.items():
    for bw in ("scott", "silverman"):
        if name == "clusters" and bw == "silverman":
            continue
        kde = gaussian_kde(xy, bw_method=bw)
        d = kde(xy)
        cases.append({"name": name, "bw": bw, "x": floats(xy[0]), "y": floats(xy[1]),
                      "factor": float(kde.factor), "density": floats(d),
                      "order": [int(i) for i in np.argsort(d)]})
x, y = clouds["correlated"]
h, xe, ye = np.histogram2d(x, y, bins=10)
h2, xe2, ye2 = np.histogram2d(x, y, bins=[7, 4], range=[[3, 7], [-4, 0]], density=True)
hist = [{"bins": [10, 10], "range": None, "density": False, "x": floats(x), "y": floats(y),
         "counts": floats(h), "xedges": floats(xe), "yedges": floats(ye)},
        {"bins": [7, 4], "range": [[3, 7], [-4, 0]], "density": True, "x": floats(x),
         "y": floats(y), "counts": floats(h2), "xedges": floats(xe2), "yedges": floats(ye2)}]
with open(os.path.join(OUT, "kde2d.json"), "w") as f:
    json.dump({"kde": cases, "histogram2d": hist}, f)
