#!/usr/bin/python3
"""Reference renders of the scatter and field figures, for a look beside the screenshots that
tests/apps/visualization/orvfig/ploter/fieldplotters_test.cpp writes (ORVANE_SHOTS=<folder>).

The same data: a 400-point cloud and an 8 x 6 block sin(0.6 c) cos(0.5 r); the figures as the
plotters draw them (jet / jet_r, colour bar on the right with pad 0.05, fraction 0.1, aspect 20,
contour labels black at size 10, image origin lower and aspect auto).
Run: /usr/bin/python3 tools/oracles/figure_field_shots.py <folder>
"""
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from scipy.stats import gaussian_kde  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "."
i = np.arange(400)
x = np.sin(i * 0.37) * (1 + i % 7)
y = np.cos(i * 0.23) + 0.05 * (i % 50)
r, c = np.mgrid[0:8, 0:6]
z = np.sin(0.6 * c) * np.cos(0.5 * r)
cb = dict(location="right", pad=0.05, fraction=0.1, aspect=20)


def save(fig, name):
    fig.savefig(os.path.join(out, name + "_ref.png"), dpi=100)
    plt.close(fig)


fig, ax = plt.subplots(figsize=(6.4, 4.8))
ax.plot(x, y, "o", ls="none", label="sc0")
ax.set_xlabel("X/s")
ax.set_ylabel("Y/pA")
save(fig, "2DScattering1ax")

fig, ax = plt.subplots(figsize=(6.4, 4.8))
d = gaussian_kde(np.vstack([x, y]))(np.vstack([x, y]))
o = d.argsort()
dn = (d[o] - d.min()) / (d.max() - d.min())
sc = ax.scatter(x[o], y[o], c=dn, s=3, cmap=plt.get_cmap("jet_r", 256), marker="o")
fig.colorbar(sc, ax=ax, **cb)
ax.set_xlabel("X/s")
ax.set_ylabel("Y/pA")
ax.margins(0)
save(fig, "Scatteringkde")

for name, fn in (("Contourchart", "contour"), ("Contourfillchart", "contourf")):
    fig, ax = plt.subplots(figsize=(6.4, 4.8))
    cs = getattr(ax, fn)(z, cmap=plt.get_cmap("jet", 256))
    ax.clabel(cs, inline=False, fontsize=10, colors="#000000ff", fmt="%1.3f")
    fig.colorbar(cs, ax=ax, label="Value", **cb)
    ax.set_xlabel("X")
    ax.set_ylabel("Y")
    ax.margins(0)
    save(fig, name)

fig, ax = plt.subplots(figsize=(6.4, 4.8))
im = ax.imshow(z, cmap=plt.get_cmap("jet", 256), origin="lower", aspect="auto")
fig.colorbar(im, ax=ax, label="Value", **cb)
ax.set_xlabel("xpixel")
ax.set_ylabel("ypixel")
ax.margins(0)
save(fig, "Imshow")

fig, ax = plt.subplots(figsize=(6.4, 4.8))
qm = ax.pcolormesh(np.arange(6), np.arange(8), z, cmap=plt.get_cmap("jet", 256), shading="auto")
fig.colorbar(qm, ax=ax, label="Value", **cb)
ax.set_xlabel("column")
ax.set_ylabel("row index")
ax.margins(0)
save(fig, "Pcolormeshchart")
