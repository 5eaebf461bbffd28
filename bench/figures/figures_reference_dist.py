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


JOBS = {"Kdechart": kdechart}
