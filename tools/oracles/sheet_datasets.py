"""Example tables of the new-sheet dialog, from numpy, pandas and scikit-learn.

Run with /usr/bin/python3. Writes tests/data/widget/sheet/datasets.json: per table its
shape, column labels, the sum of each column and a few cells, built in the catalogue's
order (the random tables continue one stream).
"""
import json
import os

import numpy as np
import pandas as pd
from sklearn import datasets


def letters(n):
    out, size = [], 1
    import itertools, string
    while len(out) < n:
        for s in itertools.product(string.ascii_uppercase, repeat=size):
            out.append("".join(s))
            if len(out) == n:
                break
        size += 1
    return out


def walks():
    num_series, num_points, SNR = 1000, 100, 0.10
    x = np.linspace(0, 4 * np.pi, num_points)
    Y = np.cumsum(np.random.randn(num_series, num_points), axis=-1)
    num_signal = round(SNR * num_series)
    phi = (np.pi / 8) * np.random.randn(num_signal, 1)
    Y[-num_signal:] = (np.sqrt(np.arange(num_points))
                       * (np.sin(x - phi) + 0.05 * np.random.randn(num_signal, num_points)))
    return x, Y


def hist2d():
    np.random.seed(19680801)
    x = np.random.standard_normal(100000)
    y = 2.0 + 3.0 * x + 4.0 * np.random.standard_normal(100000)
    return pd.DataFrame({"x": x, "y": y})


def hist2d2():
    x, Y = walks()
    x_fine = np.linspace(x.min(), x.max(), 800)
    y_fine = np.empty((1000, 800), dtype=float)
    for i in range(1000):
        y_fine[i, :] = np.interp(x_fine, x, Y[i, :])
    return pd.DataFrame({"x": np.broadcast_to(x_fine, (1000, 800)).ravel(), "y": y_fine.flatten()})


def framedhist():
    x, Y = walks()
    return pd.DataFrame(Y, columns=letters(Y.shape[1]))


def histogram():
    np.random.seed(19680801)
    mu = [50, 100, 150, 200, 250, 300]
    sigma = [15, 15, 25, 25, 30, 30]
    return pd.DataFrame({"y%d" % i: mu[i] + sigma[i] * np.random.randn(2000) for i in range(6)})


def cmapdata1():
    t = np.linspace(0, 2 * np.pi, 1024)
    return pd.DataFrame(np.sin(t)[:, np.newaxis] * np.cos(t)[np.newaxis, :], columns=letters(1024))


def cmapdata2():
    x = np.arange(-3.0, 3.0, 0.025)
    y = np.arange(-2.0, 2.0, 0.025)
    X, Y = np.meshgrid(x, y)
    Z = (np.exp(-X**2 - Y**2) - np.exp(-(X - 1)**2 - (Y - 1)**2)) * 2
    return pd.DataFrame(Z, columns=letters(Z.shape[1]))


def errorbardata():
    x = np.arange(10)
    return pd.DataFrame({"x": x, "y": 2.5 * np.sin(x / 20 * np.pi),
                         "yerr": np.linspace(0.05, 0.2, 10)})


def fillbetween():
    x = np.arange(0.0, 2, 0.01)
    return pd.DataFrame({"x": x, "y1": np.sin(2 * np.pi * x), "y2": 0.8 * np.sin(4 * np.pi * x)})


def stemchart():
    x = np.linspace(0.1, 2 * np.pi, 41)
    return pd.DataFrame({"x": x, "y": np.exp(np.sin(x))})


def cmapdata3():
    dx, dy = 0.05, 0.05
    x, y = np.meshgrid(np.arange(-3.0, 3.0, dx), np.arange(-3.0, 3.0, dy))
    z = (1 - x / 2 + x**5 + y**3) * np.exp(-(x**2 + y**2))
    return pd.DataFrame(z, columns=letters(z.shape[1]))


def clusterdata(n_samples=500):
    np.random.seed(0)
    circles = datasets.make_circles(n_samples=n_samples, factor=0.5, noise=0.05)[0]
    moons = datasets.make_moons(n_samples=n_samples, noise=0.05)[0]
    blobs = datasets.make_blobs(n_samples=n_samples, random_state=8)[0]
    rand = np.random.rand(n_samples, 2)
    X, _ = datasets.make_blobs(n_samples=n_samples, random_state=170)
    aniso = np.dot(X, [[0.6, -0.6], [-0.4, 0.8]])
    varied = datasets.make_blobs(n_samples=n_samples, cluster_std=[1.0, 2.5, 0.5],
                                 random_state=170)[0]
    data = np.concatenate([circles, moons, blobs, aniso, varied, rand], axis=1)
    names = [f"{s}_{k}" for s in ["circles", "moons", "blobs", "aniso", "varied", "random"]
             for k in "xy"]
    return pd.DataFrame(data, columns=names)


def describe(df):
    cols = list(df.columns)
    picks = [(0, 0), (len(df) - 1, len(cols) - 1), (len(df) // 2, len(cols) // 2)]
    wide = len(cols) > 20
    return {"rows": len(df), "ncols": len(cols),
            "columns": [cols[0], cols[-1]] if wide else cols,
            "sums": [float(df.to_numpy(float).sum())] if wide
            else [float(df[c].astype(float).sum()) for c in cols],
            "cells": [[r, c, float(df.iat[r, c])] for r, c in picks]}


tables = {}
tables["cmapdata1"] = describe(cmapdata1())
tables["hist2d"] = describe(hist2d())
tables["hist2d2"] = describe(hist2d2())
tables["framedhist"] = describe(framedhist())
tables["histogram"] = describe(histogram())
tables["cmapdata2"] = describe(cmapdata2())
tables["errorbardata"] = describe(errorbardata())
tables["fillbetween"] = describe(fillbetween())
tables["stemchart"] = describe(stemchart())
tables["cmapdata3"] = describe(cmapdata3())
tables["clusterdata"] = describe(clusterdata())
tables["clusterdata10"] = describe(clusterdata(10))
out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "widget", "sheet")
with open(os.path.join(out, "datasets.json"), "w") as f:
    json.dump(tables, f, indent=0)
