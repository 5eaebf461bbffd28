#!/usr/bin/python3
"""Reference values for src/lib/stats bivariate and the pair and joint figures.

seaborn 0.12.2 (Debian python3-seaborn) and matplotlib Agg: 2-D histograms on the "auto" and
a counted rule (numpy.histogram2d over seaborn's per-axis edges), the bivariate KDE on
seaborn's support (gridsize 30) with its iso-proportion levels, single and pooled over two
groups; matplotlib's hexbin counts and centres; the Freedman-Diaconis counts of jointplot;
the colour ramps seeded from one colour (_cmap_from_color and jointplot's hex map); regplot
with robust=True (statsmodels 0.13 RLM) and logx=True with the same seeds; and the limits and
ticks of every cell of a pair plot of a joint plot and of bivariate displots.
Tolerances: counts and edges exact (edges 1e-12 relative); densities 1e-10 relative;
colours 1e-9; regression lines and bands 1e-8; limits 1e-9 relative.
Writes tests/data/stats/bivariate.json.
Run: /usr/bin/python3 tools/oracles/stats_bivariate.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
import seaborn as sns  # noqa: E402
from seaborn._statistics import KDE  # noqa: E402
from seaborn.distributions import _DistributionPlotter, _freedman_diaconis_bins  # noqa: E402
from seaborn.regression import _RegressionPlotter  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "stats")


def clean(v):
    return [None if not np.isfinite(t) else float(t) for t in np.asarray(v, dtype=float).ravel()]


rng = np.random.default_rng(20261227)
n = 80
x = rng.normal(0, 1, n)
y = 0.6 * x + rng.normal(0, 0.8, n)
x[5] = np.nan
y[17] = np.nan
ok = np.isfinite(x) & np.isfinite(y)

hist2d = []
for bins in ["auto", "8"]:
    b = bins if bins == "auto" else int(bins)
    xe = np.histogram_bin_edges(x[ok], b)
    ye = np.histogram_bin_edges(y[ok], b)
    h, _, _ = np.histogram2d(x[ok], y[ok], bins=[xe, ye])
    hist2d.append(dict(bins=bins, xedges=clean(xe), yedges=clean(ye), counts=clean(h)))

kde = KDE(gridsize=30)
density, (gx, gy) = kde(x[ok], y[ok])
iso = np.linspace(0.05, 1, 10)
levels = _DistributionPlotter._quantile_to_level(None, density, iso)
half = np.arange(n) % 2 == 0
d1, _ = KDE(gridsize=30)(x[ok & half], y[ok & half])
d2, _ = KDE(gridsize=30)(x[ok & ~half], y[ok & ~half])
pooled = _DistributionPlotter._quantile_to_level(None, [d1, d2], iso)
kdegrid = dict(gridsize=30, xgrid=clean(gx), ygrid=clean(gy), density=clean(density),
               isoprop=clean(iso), levels=clean(levels), d1=clean(d1), d2=clean(d2),
               pooled=clean(pooled))

hexes = []
for g in [7, 15]:
    fig, ax = plt.subplots()
    pc = ax.hexbin(x[ok], y[ok], gridsize=g)
    off = pc.get_offsets()
    hexes.append(dict(gridsize=g, counts=clean(pc.get_array()), cx=clean(off[:, 0]),
                      cy=clean(off[:, 1])))
    plt.close(fig)

fd = [dict(x=clean(v), bins=int(_freedman_diaconis_bins(v))) for v in
      [x[ok], np.r_[np.ones(9), 2.0], rng.uniform(0, 10, 500)]]

ramps = []
for c in ["#1f77b4", "#ff7f0e", "#2ca02c"]:
    cm = _DistributionPlotter._cmap_from_color(None, c)
    rgb = matplotlib.colors.to_rgb(c)
    stops = [sns.utils.set_hls_values(rgb, l=v) for v in np.linspace(1, 0, 12)]
    hexmap = sns.palettes.blend_palette(stops, as_cmap=True)
    ramps.append(dict(color=c, cmap=clean(np.asarray(cm.colors)[:, :3]),
                      hexcmap=clean(hexmap(np.arange(256))[:, :3])))

xr = np.sort(rng.uniform(0.2, 6, 40))
yr = 1.0 + 0.7 * xr + rng.normal(0, 0.5, 40)
yr[[3, 20, 33]] += [6.0, -5.0, 7.0]
xr[11] = np.nan
regs = []
for kind, ci, seed in [("robust", 95, 0), ("robust", 68, 7), ("logx", 95, 1), ("logx", 68, 9)]:
    kw = {kind: True}
    p = _RegressionPlotter(xr, yr, ci=ci, n_boot=60, seed=seed, **kw)
    grid, yhat, bands = p.fit_regression(grid=np.linspace(np.nanmin(xr), np.nanmax(xr), 100))
    regs.append(dict(kind=kind, ci=ci, seed=seed, grid=clean(grid), yhat=clean(yhat),
                     lower=clean(bands[0]), upper=clean(bands[1])))


def cells(fig):
    out = []
    for ax in fig.axes:
        if not ax.get_visible() or not ax.axison:
            continue
        out.append(dict(xlim=clean(ax.get_xlim()), ylim=clean(ax.get_ylim()),
                        xticks=clean(ax.get_xticks()), yticks=clean(ax.get_yticks())))
    return out


frame = pd.DataFrame(dict(a=x, b=y, c=np.round(x * 2 + rng.normal(0, 1, n), 1),
                          g=np.where(half, "one", "two")))
grids = []
for kw in [dict(), dict(hue="g"), dict(corner=True), dict(kind="kde"), dict(kind="hist"),
           dict(hue="g", kind="hist")]:
    g = sns.pairplot(frame, **kw)
    g.figure.canvas.draw()
    grids.append(dict(kw=kw, cells=cells(g.figure)))
    plt.close(g.figure)
joints = []
for kind in ["scatter", "hex", "hist", "kde", "reg", "resid"]:
    g = sns.jointplot(data=frame, x="a", y="b", kind=kind)
    g.figure.canvas.draw()
    joints.append(dict(kind=kind, joint=cells(g.figure)[0]))
    plt.close(g.figure)

bivariate = []
for kw in [dict(kind="hist"), dict(kind="kde", hue="g"), dict(kind="kde", fill=True),
           dict(kind="hist", hue="g")]:
    g = sns.displot(frame, x="a", y="b", **kw)
    g.figure.canvas.draw()
    bivariate.append(dict(kw=kw, cell=cells(g.figure)[0]))
    plt.close(g.figure)

os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "bivariate.json"), "w") as f:
    json.dump(dict(x=clean(x), y=clean(y), c=clean(frame["c"]), hist2d=hist2d, kde=kdegrid,
                   hexbin=hexes, fd=fd, ramps=ramps, xr=clean(xr), yr=clean(yr), reg=regs,
                   pair=grids, joint=joints, displot=bivariate), f, indent=0)
    f.write("\n")
