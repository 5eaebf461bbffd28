#!/usr/bin/python3
"""Reference results of scikit-learn 1.2 for the clustering methods beyond k-means and DBSCAN.

Writes tests/data/cluster/methods.json. Run with Debian's /usr/bin/python3.
"""
import json
import os
import warnings

import numpy as np
import sklearn
from sklearn.cluster import (OPTICS, MeanShift, MiniBatchKMeans, SpectralClustering,
                             cluster_optics_dbscan)
from sklearn.mixture import BayesianGaussianMixture, GaussianMixture
from sklearn.preprocessing import StandardScaler

warnings.filterwarnings("ignore")
out_dir = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "cluster")

rng = np.random.RandomState(2024)
# Three well-separated groups and a sprinkle of noise.
separated = np.vstack([
    rng.normal([0.0, 0.0], 0.3, size=(50, 2)),
    rng.normal([6.0, 0.0], 0.4, size=(40, 2)),
    rng.normal([3.0, 5.0], 0.3, size=(30, 2)),
    rng.uniform(-2, 8, size=(8, 2)),
])
# Overlapping groups, where seeded methods agree only in their score.
overlapping = np.vstack([
    rng.normal([0.0, 0.0], 1.0, size=(80, 2)),
    rng.normal([2.0, 1.0], 0.8, size=(60, 2)),
    rng.normal([-1.0, 3.0], 0.6, size=(40, 2)),
])
sets = {"separated": separated, "overlapping": overlapping}

cases = []
for name, X in sets.items():
    Xs = StandardScaler().fit_transform(X)
    case = {"name": name, "scaled": Xs.tolist(), "optics": [], "meanshift": []}
    for ms in [5, 10, 0.1]:
        op = OPTICS(min_samples=ms).fit(Xs)
        run = {"min_samples": ms, "reachability": [None if np.isinf(v) else float(v)
                                                    for v in op.reachability_],
               "core_distances": op.core_distances_.tolist(),
               "ordering": op.ordering_.tolist(), "cuts": []}
        for eps in [0.05, 0.2, 0.5]:
            lab = cluster_optics_dbscan(reachability=op.reachability_,
                                        core_distances=op.core_distances_,
                                        ordering=op.ordering_, eps=eps)
            run["cuts"].append({"eps": eps, "labels": lab.tolist()})
        case["optics"].append(run)
    for bw in [None, 0.5, 1.0, 2]:
        m = MeanShift(bandwidth=bw).fit(Xs)
        case["meanshift"].append({"bandwidth": bw, "labels": m.labels_.tolist(),
                                  "centers": m.cluster_centers_.tolist(),
                                  "n_iter": int(m.n_iter_)})
    case["gmm"] = []
    for k in [2, 3]:
        for cov in ["full", "tied", "diag", "spherical"]:
            for init in ["kmeans", "random"]:
                g = GaussianMixture(n_components=k, covariance_type=cov, init_params=init,
                                    random_state=0).fit(Xs)
                case["gmm"].append({"n_components": k, "covariance_type": cov,
                                    "init_params": init, "labels": g.predict(Xs).tolist(),
                                    "lower_bound": float(g.lower_bound_),
                                    "n_iter": int(g.n_iter_), "means": g.means_.tolist(),
                                    "weights": g.weights_.tolist()})
    case["bgm"] = []
    for k in [2, 3]:
        for cov in ["full", "tied", "diag", "spherical"]:
            for init in ["kmeans", "random"]:
                g = BayesianGaussianMixture(n_components=k, covariance_type=cov,
                                            init_params=init, random_state=0).fit(Xs)
                case["bgm"].append({"n_components": k, "covariance_type": cov,
                                    "init_params": init, "labels": g.predict(Xs).tolist(),
                                    "lower_bound": float(g.lower_bound_),
                                    "n_iter": int(g.n_iter_), "weights": g.weights_.tolist()})
    case["spectral"] = []
    for k in [2, 3, 4]:
        for assign in ["kmeans", "discretize"]:
            for seed in [0, 2]:
                sp = SpectralClustering(n_clusters=k, assign_labels=assign,
                                        random_state=seed).fit(Xs)
                case["spectral"].append({"n_clusters": k, "assign_labels": assign,
                                         "random_state": seed, "labels": sp.labels_.tolist()})
    case["minibatch"] = []
    for k in [2, 3, 4]:
        for init in ["k-means++", "random"]:
            mb = MiniBatchKMeans(n_clusters=k, init=init, n_init=3, random_state=0).fit(Xs)
            case["minibatch"].append({"n_clusters": k, "init": init,
                                      "labels": mb.labels_.tolist(),
                                      "inertia": float(mb.inertia_)})
    cases.append(case)

with open(os.path.join(out_dir, "methods.json"), "w") as f:
    json.dump({"sklearn": sklearn.__version__, "cases": cases}, f)
