"""The scatter and field family's reference figures for figures_reference.py: the same data
and the same statistics as the jobs of figures_field.cpp. scipy's density at the points is
O(N^2) (25 s at 5e4 points): the density scatter's reference runs at most KDE_ROWS points."""
import matplotlib.pyplot as plt
import numpy as np
from matplotlib.patches import Ellipse
from matplotlib.transforms import Affine2D
from scipy.stats import gaussian_kde

KDE_ROWS = 20000
FIELD_SIDE = 1000
CB = dict(location="right", pad=0.05, fraction=0.1, aspect=20)


def field():
    r, c = np.mgrid[0:FIELD_SIDE, 0:FIELD_SIDE].astype(float)
    return np.sin(0.01 * r) * np.cos(0.013 * c) + r * c * 1e-6


def scatter(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    ax.plot(c[1], c[2], "o", ls="none", label="sc0")
    ax.set_xlabel("c1")
    ax.set_ylabel("c2")
    return fig


def ellipse(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    x, y = c[1], c[2]
    (line,) = ax.plot(x, y, picker=True)
    line.set_linestyle("none")
    line.set_marker("o")
    cov = np.cov(x, y)
    rho = cov[0, 1] / np.sqrt(cov[0, 0] * cov[1, 1])
    e = Ellipse((0, 0), width=2 * np.sqrt(1 + rho), height=2 * np.sqrt(1 - rho),
                facecolor="none", edgecolor=line.get_color())
    t = Affine2D().rotate_deg(45).scale(np.sqrt(cov[0, 0]) * 3, np.sqrt(cov[1, 1]) * 3)
    e.set_transform(t.translate(np.mean(x), np.mean(y)) + ax.transData)
    ax.add_patch(e)
    ax.set_xlabel("c1")
    ax.set_ylabel("c2")
    return fig


def scatterkde(c):
    x, y = c[1][:KDE_ROWS], c[2][:KDE_ROWS]
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    xy = np.vstack([x, y])
    d = gaussian_kde(xy)(xy)
    o = d.argsort()
    dn = (d[o] - d.min()) / (d.max() - d.min())
    sc = ax.scatter(x[o], y[o], c=dn, s=3, cmap=plt.get_cmap("jet_r", 256))
    fig.colorbar(sc, ax=ax, **CB)
    ax.margins(0)
    return fig


def contour(filled):
    def draw(c):
        fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
        z = field()
        cs = (ax.contourf if filled else ax.contour)(z, cmap=plt.get_cmap("jet", 256))
        ax.clabel(cs, inline=False, fontsize=10, colors="#000000ff", fmt="%1.3f")
        fig.colorbar(cs, ax=ax, label="Value", **CB)
        ax.margins(0)
        return fig
    return draw


def imshow(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    im = ax.imshow(field(), cmap=plt.get_cmap("jet", 256), origin="lower", aspect="auto")
    fig.colorbar(im, ax=ax, label="Value", **CB)
    return fig


def pcolormesh(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    qm = ax.pcolormesh(np.arange(FIELD_SIDE), np.arange(FIELD_SIDE), field(),
                       cmap=plt.get_cmap("jet", 256), shading="auto")
    fig.colorbar(qm, ax=ax, label="Value", **CB)
    return fig


def heatmap(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    z = field()
    ax.pcolormesh(np.arange(FIELD_SIDE + 1), np.arange(FIELD_SIDE + 1), z)
    ax.set_xticks(np.arange(FIELD_SIDE) + 0.5, ["c%d" % i for i in range(FIELD_SIDE)])
    ax.set_yticks(np.arange(FIELD_SIDE) + 0.5, [str(i) for i in range(FIELD_SIDE)])
    ax.invert_yaxis()
    return fig


JOBS = {"2DScattering1ax": scatter, "Scatteringkde": scatterkde, "ConfidenceEllipse": ellipse,
        "Contourchart": contour(False), "Contourfillchart": contour(True),
        "Imshow": imshow, "Pcolormeshchart": pcolormesh, "Heatmap": heatmap}
