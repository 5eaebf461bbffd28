#!/usr/bin/python3
"""Reference results of scikit-learn 1.2 for the clustering layer.

Writes tests/data/cluster/sklearn.json. Run with Debian's /usr/bin/python3.
"""
import json
import os
import warnings

import numpy as np
import sklearn
from sklearn.cluster import DBSCAN, KMeans
from sklearn.preprocessing import StandardScaler

warnings.filterwarnings("ignore")
out_dir = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "cluster")

rng = np.random.RandomState(12345)
blobs = np.vstack([
    rng.normal([0.0, 0.0], 0.6, size=(60, 2)),
    rng.normal([5.0, 1.0], 0.9, size=(50, 2)),
    rng.normal([2.0, 6.0], 0.5, size=(40, 2)),
    rng.uniform(-3, 9, size=(20, 2)),
])
# Levels of an event as the level clustering sees them: time in s, current in pA.
t = np.arange(400) / 1e5
cur = np.where(t < 1.5e-3, 60.0, np.where(t < 3e-3, 30.0, 45.0)) + rng.normal(0, 1.5, 400)
levels = np.column_stack([t, cur])
ties = np.array([[0, 0], [0, 0], [1, 1], [1, 1], [5, 5], [5, 5], [5, 6], [9, 9]], float)

cases = []
for name, X in [("blobs", blobs), ("levels", levels), ("ties", ties)]:
    case = {"name": name, "points": X.tolist(), "kmeans": [], "dbscan": []}
    sc = StandardScaler().fit(X)
    case["scaled"] = sc.transform(X).tolist()
    for k in ([1, 2, 3, 4, 5] if name != "ties" else [2, 3]):
        for init in ["k-means++", "random"]:
            for seed in [0, 7]:
                km = KMeans(n_clusters=k, init=init, n_init=10, random_state=seed).fit(X)
                case["kmeans"].append({
                    "n_clusters": k, "init": init, "random_state": seed,
                    "labels": km.labels_.tolist(), "inertia": float(km.inertia_),
                    "centers": km.cluster_centers_.tolist(), "n_iter": int(km.n_iter_),
                })
    Xs = sc.transform(X)
    for eps, ms in [(0.2, 10), (0.3, 5), (0.5, 5), (0.15, 3), (1.0, 50)]:
        db = DBSCAN(eps=eps, min_samples=ms).fit(Xs)
        case["dbscan"].append({"eps": eps, "min_samples": ms, "labels": db.labels_.tolist(),
                               "core": db.core_sample_indices_.tolist()})
    cases.append(case)

# The numpy stream the k-means++ draws come from.
rs = np.random.RandomState(7)
stream = {"seed": 7, "randint_170": [int(rs.randint(170)) for _ in range(5)],
          "uniform": rs.uniform(size=3).tolist()}

with open(os.path.join(out_dir, "sklearn.json"), "w") as f:
    json.dump({"sklearn": sklearn.__version__, "cases": cases, "stream": stream}, f)
