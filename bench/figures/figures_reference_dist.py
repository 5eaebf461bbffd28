"""The distribution family's reference figures for figures_reference.py: the same data and
the same statistics as the jobs of figures_dist.cpp."""
import matplotlib.pyplot as plt
import numpy as np
from scipy.stats import gaussian_kde


def kdechart(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    for k in (1, 2, 3, 4):
        x = c[k]
        grid = np.linspace(x.min(), x.max(), 200)
        ax.fill_between(grid, gaussian_kde(x, "scott").pdf(grid), alpha=0.5, label="c%d" % k)
    ax.set_xlabel("values")
    ax.set_ylabel("Density")
    return fig


def hist(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    ax.hist(c[1], bins="sqrt", density=True, color="#1f77b47d")
    ax.set_xlabel("c1/pA")
    ax.set_ylabel("Density")
    return fig


def box(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    ax.boxplot([c[k] for k in (1, 2, 3, 4)], patch_artist=True, notch=True, showmeans=True,
               labels=["c1", "c2", "c3", "c4"])
    ax.set_xlabel("Items")
    ax.set_ylabel("Values")
    return fig


def violin(c):
    import pandas as pd
    import seaborn as sns
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    sns.violinplot(data=pd.DataFrame({"c%d" % k: c[k] for k in (1, 2, 3, 4)}), inner="box",
                   ax=ax)
    ax.set_xlabel("Items")
    ax.set_ylabel("Values")
    return fig


def framedhist(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    block = [c[k] for k in range(1, 9)]
    lo = min(b.min() for b in block)
    hi = max(b.max() for b in block)
    m = np.column_stack([np.histogram(b, bins=100, range=(lo, hi), density=True)[0]
                         for b in block])
    edges = np.histogram(block[0], bins=100, range=(lo, hi))[1]
    mesh = ax.pcolormesh(np.arange(len(block) + 1) - 0.5, edges, m, cmap="jet")
    fig.colorbar(mesh, ax=ax, label="Density", location="right", pad=0.05, fraction=0.1)
    ax.set_xlabel("Frame")
    ax.set_ylabel("hist")
    ax.margins(0)
    return fig


JOBS = {"Kdechart": kdechart, "1DHist": hist, "Box": box, "Violin": violin,
        "Framedhist": framedhist}
