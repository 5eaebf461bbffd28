"""The time-frequency, 2-D histogram, density-scatter-with-marginals and surface reference
figures for figures_reference.py: the same data and statistics as figures_mapdensity.cpp.
The density scatter's reference runs at most KDE_ROWS points (scipy's density is O(N^2))."""
import matplotlib
import matplotlib.pyplot as plt
import numpy as np
from scipy.stats import gaussian_kde

KDE_ROWS = 20000
MAP_ROWS, MAP_COLS = 256, 1000
FIELD_SIDE = 1000
CB = dict(location="right", pad=0.05, fraction=0.1, aspect=20)
JET = plt.get_cmap("jet", 256)


def timefreq(c):
    y = c[1]
    fs = 1e4
    f, t = np.mgrid[0:MAP_ROWS, 0:MAP_COLS].astype(float)
    with np.errstate(divide="ignore"):
        ampls = 10 * np.log(np.abs(np.sin(0.05 * f) * np.cos(0.003 * t)))
    finite = ampls[np.isfinite(ampls)]
    fig = plt.figure(figsize=(8, 6), dpi=100)
    gs = fig.add_gridspec(2, 1, height_ratios=(1, 3))
    ax1 = fig.add_subplot(gs[1, 0])
    ax0 = fig.add_subplot(gs[0, 0], sharex=ax1)
    ax0.plot(np.arange(y.size) / fs, y)
    ax0.set_xlabel("time/s")
    im = ax1.imshow(ampls, origin="lower", aspect="auto", extent=(0, y.size / fs, 0, fs / 2),
                    cmap=JET, norm=matplotlib.colors.Normalize(finite.min(), finite.max()))
    fig.colorbar(im, ax=ax1, label="Value", **CB)
    ax1.set_xlabel("time (s)")
    ax1.set_ylabel("frequency (Hz)")
    ax0.tick_params(axis="x", labelbottom=False)
    return fig


def hist2d(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    *_, qm = ax.hist2d(c[1], c[2], bins=[100, 100], density=True, cmap=JET)
    fig.colorbar(qm, ax=ax, label="Density", **CB)
    ax.set_xlabel("c1")
    ax.set_ylabel("c2")
    ax.margins(0)
    return fig


def scatterkdehist(c):
    x, y = c[1][:KDE_ROWS], c[2][:KDE_ROWS]
    fig = plt.figure(figsize=(8, 6), dpi=100)
    gs = fig.add_gridspec(2, 2, width_ratios=(7, 2), height_ratios=(2, 7))
    ax = fig.add_subplot(gs[1, 0])
    top = fig.add_subplot(gs[0, 0], sharex=ax)
    right = fig.add_subplot(gs[1, 1], sharey=ax)
    xy = np.vstack([x, y])
    d = gaussian_kde(xy)(xy)
    o = d.argsort()
    dn = (d[o] - d.min()) / (d.max() - d.min())
    sc = ax.scatter(x[o], y[o], c=dn, s=3, cmap=plt.get_cmap("jet_r", 256))
    fig.colorbar(sc, ax=ax, **CB)
    ax.margins(0)
    top.hist(c[1], bins="sqrt", density=True, color="#1f77b4ff", edgecolor="#1f77b4ff",
             linewidth=0.2)
    right.hist(c[2], bins="sqrt", density=True, color="#1f77b4ff",
               edgecolor="#1f77b4ff", linewidth=0.2, orientation="horizontal")
    top.tick_params(axis="x", labelbottom=False)
    right.tick_params(axis="y", labelleft=False)
    return fig


def surface3d(c):
    r, k = np.mgrid[0:FIELD_SIDE, 0:FIELD_SIDE].astype(float)
    z = np.sin(0.01 * r) * np.cos(0.013 * k) + r * k * 1e-6
    fig = plt.figure(figsize=(8, 6), dpi=100)
    ax = fig.add_subplot(1, 1, 1, projection="3d")
    surf = ax.plot_surface(r, k, z, norm=matplotlib.colors.Normalize(), cmap=JET)
    fig.colorbar(surf, ax=ax, label="Value", **CB)
    ax.set_xlabel("X")
    ax.set_ylabel("Y")
    ax.set_zlabel("Z")
    ax.margins(0)
    return fig


# Run only when named: the density takes seconds, the surface draws a block of its own.
ALONE = {"Scatterkdehist", "Surface3D"}
JOBS = {"TimeFreq": timefreq, "Hist2d": hist2d, "Scatterkdehist": scatterkdehist,
        "Surface3D": surface3d}
