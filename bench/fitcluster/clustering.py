#!/usr/bin/python3
"""scikit-learn timings for the clustering window jobs of bench_fitcluster: "JOB seconds".

usage: clustering.py points [job...]. The points are clustering.cpp's sheet: three groups of
uniform spread from splitmix64 of the index; each job times the scaler and the fit with the
parameters the window's page hands the engine.
"""
import sys
import time
import warnings

import numpy as np
from sklearn.cluster import DBSCAN, KMeans
from sklearn.mixture import GaussianMixture
from sklearn.preprocessing import StandardScaler

warnings.filterwarnings("ignore")


def unit(i):
    with np.errstate(over="ignore"):
        z = i.astype(np.uint64) * np.uint64(0x9E3779B97F4A7C15) + np.uint64(0x632BE59BD9B4E019)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        z = z ^ (z >> np.uint64(31))
    return (z >> np.uint64(11)).astype(np.float64) * 2.0 ** -53


def sheet(n):
    i = np.arange(n)
    cx, cy = np.array([0.0, 3.0, 1.0]), np.array([0.0, 1.0, 4.0])
    x = 10.0 * (cx[i % 3] + 2 * unit(2 * i) - 1)
    y = 100.0 + 20.0 * (cy[i % 3] + 2 * unit(2 * i + 1) - 1)
    return np.column_stack([x, y])


n = int(float(sys.argv[1])) if len(sys.argv) > 1 else 100000
jobs = {
    "cluster_kmeans_window": lambda: KMeans(
        n_clusters=3, init="k-means++", max_iter=300, algorithm="lloyd", n_init=10),
    "cluster_dbscan_window": lambda: DBSCAN(eps=0.1, min_samples=5, algorithm="auto"),
    "cluster_gmm_window": lambda: GaussianMixture(
        n_components=3, covariance_type="full", init_params="kmeans", max_iter=300),
}
data = sheet(n)
for name in sys.argv[2:] or list(jobs):
    est = jobs[name]()
    t0 = time.perf_counter()
    X = StandardScaler().fit_transform(data)
    labels = est.fit_predict(X)
    print(name, time.perf_counter() - t0, flush=True)
