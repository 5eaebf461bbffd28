#!/usr/bin/python3
"""scikit-learn timings for bench_cluster: prints "JOB seconds" per job.

usage: reference.py points [job...]. The points are bench_cluster.cpp's: three groups of
uniform spread from splitmix64 of the index, standardised.
"""
import sys
import time
import warnings

import numpy as np
from sklearn.cluster import DBSCAN, OPTICS, KMeans, MeanShift, MiniBatchKMeans, SpectralClustering
from sklearn.mixture import BayesianGaussianMixture, GaussianMixture
from sklearn.preprocessing import StandardScaler

warnings.filterwarnings("ignore")


def unit(i):
    with np.errstate(over="ignore"):
        z = i.astype(np.uint64) * np.uint64(0x9E3779B97F4A7C15) + np.uint64(0x632BE59BD9B4E019)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        z = z ^ (z >> np.uint64(31))
    return (z >> np.uint64(11)).astype(np.float64) * 2.0 ** -53


def table(n):
    i = np.arange(n)
    cx, cy = np.array([0.0, 3.0, 1.0]), np.array([0.0, 1.0, 4.0])
    x = cx[i % 3] + 2 * unit(2 * i) - 1
    y = cy[i % 3] + 2 * unit(2 * i + 1) - 1
    return StandardScaler().fit_transform(np.column_stack([x, y]))


def timed(fit):
    t0 = time.perf_counter()
    fit()
    return time.perf_counter() - t0


n = int(float(sys.argv[1])) if len(sys.argv) > 1 else 100000
small = n // 10
jobs = {
    "kmeans": (n, lambda X: KMeans(3, n_init=10, random_state=0).fit(X)),
    "minibatch": (n, lambda X: MiniBatchKMeans(3, n_init=3, random_state=0).fit(X)),
    "dbscan": (n, lambda X: DBSCAN(eps=0.1, min_samples=5).fit(X)),
    "gmm": (n, lambda X: GaussianMixture(3, random_state=0).fit(X).predict(X)),
    "bgm": (n, lambda X: BayesianGaussianMixture(n_components=3, random_state=0).fit(X).predict(X)),
    "optics": (small, lambda X: OPTICS(min_samples=5).fit(X)),
    "spectral": (small // 5, lambda X: SpectralClustering(3, random_state=0).fit(X)),
    "meanshift": (small, lambda X: MeanShift(bandwidth=0.5).fit(X)),
}
wanted = sys.argv[2:] or list(jobs)
for name in wanted:
    size, fit = jobs[name]
    print(name, timed(lambda: fit(table(size))), flush=True)
