#!/usr/bin/python3
"""Reference renders of the distribution-family figures for a look beside ours.

Draws the data of tests/apps/visualization/orvfig/ploter/distplotters_test.cpp as the density chart
does: per column, missing cells dropped, a filled gaussian_kde curve (alpha 0.5) over the
column's range on 200 points; a column of one value is left out.
Run: /usr/bin/python3 tools/oracles/figure_dist_shots.py OUTDIR
"""
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from scipy.stats import gaussian_kde  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "."
nan = np.nan
cells = np.array([1.0, 5.0, 0.1, 2.0, 5.0, 0.4, nan, 5.0, 0.2,
                  4.0, 5.0, nan, 3.5, 5.0, 0.9, 6.0, 5.0, 0.3]).reshape(6, 3)
fig, ax = plt.subplots(figsize=(6.4, 4.8), dpi=100)
for j in range(cells.shape[1]):
    x = cells[:, j][~np.isnan(cells[:, j])]
    if np.unique(x).size < 2:
        continue
    grid = np.linspace(x.min(), x.max(), 200)
    ax.fill_between(grid, gaussian_kde(x, "scott").pdf(grid), alpha=0.5, label=f"col{j}")
ax.set_xlabel("values")
ax.set_ylabel("Density")
fig.savefig(os.path.join(out, "kdechart_reference.png"))
