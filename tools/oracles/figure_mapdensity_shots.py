#!/usr/bin/python3
"""Reference renders of the trace over its time-frequency map and of the density scatter
with marginal histograms, for a look beside the screenshots that
tests/apps/visualization/orvfig/ploter/mapdensityplotters_test.cpp writes (ORVANE_SHOTS=<folder>).

The same data as the test: an 8 x 20 map of 10 ln|Z| with a zero-amplitude (-inf) first
column, extent (0, 5, 10, 400), a 5000-sample trace sin(0.01 i) at 1 kHz; a 400-point cloud.
Run: /usr/bin/python3 tools/oracles/figure_mapdensity_shots.py <folder>
"""
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from scipy.stats import gaussian_kde  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "."
cb = dict(location="right", pad=0.05, fraction=0.1, aspect=20)
jet = plt.get_cmap("jet", 256)


def save(fig, name):
    fig.savefig(os.path.join(out, name + "_ref.png"), dpi=100)
    plt.close(fig)


f, t = np.mgrid[0:8, 0:20]
with np.errstate(divide="ignore"):
    ampls = np.where(t == 0, -np.inf, 10 * np.log(1 + f + 0.5 * np.sin(0.3 * t)))
y = np.sin(0.01 * np.arange(5000))
fig = plt.figure(figsize=(6.4, 4.8))
gs = fig.add_gridspec(2, 1, height_ratios=(1, 3))
ax1 = fig.add_subplot(gs[1, 0])
ax0 = fig.add_subplot(gs[0, 0], sharex=ax1)
ax0.plot(np.arange(y.size) / 1000, y, label="line0")
ax0.set_xlabel("time/s")
ax0.set_ylabel("signal (a.u.)")
finite = ampls[np.isfinite(ampls)]
im = ax1.imshow(ampls, origin="lower", aspect="auto", extent=(0, 5, 10, 400), cmap=jet,
                norm=matplotlib.colors.Normalize(finite.min(), finite.max()))
fig.colorbar(im, ax=ax1, label="Value", **cb)
ax1.set_xlabel("time (s)")
ax1.set_ylabel("frequency (Hz)")
ax1.margins(0)
ax0.tick_params(axis="x", labelbottom=False)
save(fig, "TimeFreq")

i = np.arange(400)
x = np.sin(i * 0.37) * (1 + i % 7)
yy = np.cos(i * 0.23) + 0.05 * (i % 50)
fig = plt.figure(figsize=(6.4, 4.8))
gs = fig.add_gridspec(2, 2, width_ratios=(7, 2), height_ratios=(2, 7))
ax = fig.add_subplot(gs[1, 0])
top = fig.add_subplot(gs[0, 0], sharex=ax)
right = fig.add_subplot(gs[1, 1], sharey=ax)
d = gaussian_kde(np.vstack([x, yy]))(np.vstack([x, yy]))
o = d.argsort()
dn = (d[o] - d.min()) / (d.max() - d.min())
sc = ax.scatter(x[o], yy[o], c=dn, s=3, cmap=plt.get_cmap("jet_r", 256), marker="o")
fig.colorbar(sc, ax=ax, **cb)
ax.set_xlabel("X/s")
ax.set_ylabel("Y/pA")
ax.margins(0)
top.hist(x, bins="sqrt", density=True, color="#1f77b4ff", edgecolor="#1f77b4ff",
         linewidth=0.2)
right.hist(yy, bins="sqrt", density=True, color="#1f77b4ff",
           edgecolor="#1f77b4ff", linewidth=0.2, orientation="horizontal")
top.set_xlabel("X/s")
top.set_ylabel("Density")
right.set_xlabel("Y/pA")
right.set_ylabel("Density")
top.tick_params(axis="x", labelbottom=False)
right.tick_params(axis="y", labelleft=False)
save(fig, "Scatterkdehist")
