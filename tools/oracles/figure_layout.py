#!/usr/bin/python3
"""Default layout of the figure types, as matplotlib 3.6 lays them out: for each type the
figure the plotter draws (12 x 10 cm at 100 dpi, the figure window's default), made as the
figure window makes it (pyplot.figure with tight_layout=False, which in 3.6 still lays out by
the tight engine at every draw), then drawn once.

For each axes the fixture holds its position and, for its x and y labels, title and tick
labels, the box their ink covers, all in inches from the figure's lower left; the ink is what
the render shows, measured by drawing again with the text transparent (the layout held). The tick
label texts are kept too, so a layout difference is told from a ticking one.

The data are those of tests/apps/visualization/layout_test.cpp: t = 0.25 i s, a = 100 +
30 sin(0.35 i) pA, b = 60 + 25 cos(0.2 i) pA, ea = 4 + i mod 3 pA, the label i mod 3,
i = 0..39; the bars' and pie's categories p1..p5 with the first five of a, b and ea; the block
z = sin(0.6 c) cos(0.5 r) + 0.1 r, 8 rows by 6 columns (col0..col5), also as the time-frequency
amplitudes over (0, 4) s and (0, 50) Hz beside a sampled at 10 Hz. Each type is drawn at its
dialogs' first answers; the statistical grids' axes are named ax0, ax1, ... in figure order.
Run: /usr/bin/python3 tools/oracles/figure_layout.py tests/data/figure/layout.json [shots]
"""
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "layout.json"
shots = sys.argv[2] if len(sys.argv) > 2 else None
SIZE = (12 / 2.54, 10 / 2.54)
DPI = 100

i = np.arange(40)
t = 0.25 * i
a = 100 + 30 * np.sin(0.35 * i)
b = 60 + 25 * np.cos(0.2 * i)
ea = 4.0 + i % 3
r_, c_ = np.mgrid[0:8, 0:6]
z = np.sin(0.6 * c_) * np.cos(0.5 * r_) + 0.1 * r_


def figure():
    return plt.figure(figsize=SIZE, dpi=DPI, tight_layout=False)


def named(ax, name):
    ax._orvname = name
    return ax


def hide_x(ax):
    # tick_params, then the current labels made invisible: the plotters' own calls.
    ax.tick_params(axis="x", labelbottom=False)
    plt.setp(ax.get_xticklabels(), visible=False)
    plt.setp(ax.get_xticklabels(minor=True), visible=False)


def hide_y(ax, params=True):
    if params:
        ax.tick_params(axis="y", labelleft=False)
    plt.setp(ax.get_yticklabels(), visible=False)
    plt.setp(ax.get_yticklabels(minor=True), visible=False)


def hist(ax, y, color="#1f77b4ff", orientation="vertical", label="hist0"):
    ax.hist(y, bins="sqrt", density=True, histtype="barstacked", facecolor=color,
            edgecolor=color, linewidth=0.2, rwidth=1, orientation=orientation, label=label)


def band(ax, x, y, e, label):
    ax.plot(x, y, label=label)
    ax.fill_between(x, y - e, y + e, alpha=0.3)


def fig_line():
    fig = figure()
    ax = named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0]), "ax0")
    for n, y in (("a", a), ("b", b)):
        ax.plot(t, y, label="line")
        ax.set_xlabel("t/s")
        ax.set_ylabel(n + "/pA")
    return fig


def fig_stem():
    fig = figure()
    ax = named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0]), "ax0")
    for k, (n, y) in enumerate((("a", a), ("b", b))):
        ax.stem(t, y, "C%d-" % k)
        ax.set_xlabel("t/s")
        ax.set_ylabel(n + "/pA")
    return fig


def fig_scatter():
    fig = figure()
    ax = named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0]), "ax0")
    for n, y in (("a", a), ("b", b)):
        ax.plot(t, y, "o", ls="none")
        ax.set_xlabel("t/s")
        ax.set_ylabel(n + "/pA")
    return fig


def fig_stack():
    fig = figure()
    ax = named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0]), "ax0")
    ax.stackplot(t, [a, b], labels=["a", "b"])
    ax.set_xlabel("t/s")
    ax.set_ylabel("a/pA")
    return fig


def fig_band():
    fig = figure()
    ax = named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0]), "ax0")
    band(ax, t, a, ea, "errfill0")
    ax.set_xlabel("t/s")
    ax.set_ylabel("a/pA")
    ax.plot(t, b)  # the second pair has no error column: a plain line
    ax.set_ylabel("b/pA")
    return fig


def fig_sharedx():
    fig = figure()
    gs = fig.add_gridspec(2, 1)
    bottom = named(fig.add_subplot(gs[1, 0]), "ax1")
    top = named(fig.add_subplot(gs[0, 0], sharex=bottom), "ax0")
    fig.subplots_adjust(hspace=0)
    for k, (ax, n, y) in enumerate(((bottom, "a", a), (top, "b", b))):
        if k == 0:
            band(ax, t, y, ea, "errfill0")
        else:
            ax.plot(t, y)
        ax.set_xlabel("t/s")
        ax.set_ylabel(n + "/pA")
        ax.margins(0, 0)
        if k:
            hide_x(ax)
    return fig


def fig_twin():
    fig = figure()
    ax0 = named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0]), "ax0")
    ax1 = named(ax0.twinx(), "ax1")
    band(ax0, t, a, ea, "line0")
    ax0.set_xlabel("t/s")
    ax0.set_ylabel("a/pA")
    ax1.plot(t, b)
    ax1.set_xlabel("t/s")
    ax1.set_ylabel("b/pA")
    return fig


def fig_linehist():
    fig = figure()
    gs = fig.add_gridspec(2, 2, width_ratios=(5, 2))
    for k, (n, y) in enumerate((("a", a), ("b", b))):
        r = 1 - k
        line = named(fig.add_subplot(gs[r, 0]), "ax%d0" % r)
        h = named(fig.add_subplot(gs[r, 1], sharey=line), "ax%d1" % r)
        if k == 0:
            band(line, t, y, ea, "line0")
        else:
            line.plot(t, y)
        line.set_xlabel("t/s")
        line.set_ylabel(n + "/pA")
        hist(h, y, orientation="horizontal", label="histmesh%d" % k)
        h.set_xlabel(n + "/pA")
        h.set_ylabel("Density")
        hide_y(h, params=False)
    return fig


def marginal(fig, scatter):
    """The scatter with marginal histograms: main axes, top and right histograms sharing its
    axes, their inner tick labels hidden; `scatter` draws on the main axes."""
    gs = fig.add_gridspec(2, 2, width_ratios=(7, 2), height_ratios=(2, 7))
    main = named(fig.add_subplot(gs[1, 0]), "ax0")
    top = named(fig.add_subplot(gs[0, 0], sharex=main), "ax_twinx")
    right = named(fig.add_subplot(gs[1, 1], sharey=main), "ax_twiny")
    hide_x(top)
    hide_y(right)
    scatter(main)
    main.set_xlabel("t/s")
    main.set_ylabel("a/pA")
    hist(top, t, label="histx")
    top.set_xlabel("t/s")
    top.set_ylabel("Density")
    hist(right, a, orientation="horizontal", label="histy")
    right.set_xlabel("a/pA")
    right.set_ylabel("Density")
    return fig


def fig_scattermargins():
    return marginal(figure(), lambda ax: ax.plot(t, a, "o", ls="none"))


def fig_hist():
    fig = figure()
    ax = named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0]), "ax0")
    hist(ax, a)
    ax.set_xlabel("a/pA")
    ax.set_ylabel("Density")
    return fig


CB = dict(location="right", pad=0.05, fraction=0.1, aspect=20)


def fig_imshow():
    fig = figure()
    ax = named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0]), "ax0")
    im = ax.imshow(z, cmap=plt.get_cmap("jet", 256), origin="lower", aspect="auto")
    fig.colorbar(im, ax=ax, label="Value", **CB)
    ax.set_xlabel("xpixel")
    ax.set_ylabel("ypixel")
    ax.margins(0)
    return fig


def fig_contour(fn):
    def make():
        fig = figure()
        ax = named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0]), "ax0")
        cs = getattr(ax, fn)(z, cmap=plt.get_cmap("jet", 256))
        ax.clabel(cs, inline=False, fontsize=10, colors="#000000ff", fmt="%1.3f")
        fig.colorbar(cs, ax=ax, label="Value", **CB)
        ax.set_xlabel("X")
        ax.set_ylabel("Y")
        ax.margins(0)
        return fig
    return make


def fig_scatterkdehist():
    from scipy.stats import gaussian_kde
    fig = figure()

    def scatter(ax):
        d = gaussian_kde(np.vstack([t, a]))(np.vstack([t, a]))
        o = d.argsort()
        dn = (d[o] - d.min()) / (d.max() - d.min())
        sc = ax.scatter(t[o], a[o], c=dn, s=3, cmap=plt.get_cmap("jet_r", 256), marker="o")
        fig.colorbar(sc, ax=ax, **CB)
        ax.margins(0)

    return marginal(fig, scatter)


# The block as the sheet holds it: columns col0.. (letters A.. in the frame), rows 0..7.
COLS = ["col%d" % k for k in range(z.shape[1])]
LETTERS = [chr(ord("A") + k) for k in range(z.shape[1])]
# The bar input: five named categories of a, b with errors ea.
CATS = ["p%d" % (k + 1) for k in range(5)]


def single(fig):
    return named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0]), "ax0")


def fig_bars(vertical):
    def make():
        fig = figure()
        ax = single(fig)
        pos = np.arange(5)
        wid = round(0.8 / 2, 2)
        for k, (n, y) in enumerate((("a", a[:5]), ("b", b[:5]))):
            site = pos - wid / 2 - (2 / 2 - 1) * wid + wid * k
            # One error column: the first series' bars carry it.
            if vertical:
                ax.bar(site, y, wid, color="C%d" % k, linewidth=0, label=n)
                if k == 0:
                    ax.errorbar(site, y, yerr=ea[:5], fmt="none", ecolor="k", capsize=3)
            else:
                ax.barh(site, y, wid, color="C%d" % k, linewidth=0, label=n)
                if k == 0:
                    ax.errorbar(y, site, xerr=ea[:5], fmt="none", ecolor="k", capsize=3)
        cat = ax.xaxis if vertical else ax.yaxis
        cat.set_major_locator(matplotlib.ticker.FixedLocator(pos))
        cat.set_major_formatter(matplotlib.ticker.FixedFormatter(CATS))
        if vertical:
            ax.set_xlabel("Pore")
            ax.set_ylabel("Value")
        else:
            ax.set_ylabel("Pore")
            ax.set_xlabel("Value")
            ax.invert_yaxis()
        ax.margins(0.05, 0.05)
        ax.autoscale_view()
        return fig
    return make


def fig_box():
    fig = figure()
    ax = single(fig)
    ax.boxplot(z, notch=True, showmeans=True, vert=True,
               labels=COLS, patch_artist=True)
    ax.set_xlabel("Items")
    ax.set_ylabel("Values")
    return fig


def fig_violin():
    import pandas as pd
    import seaborn as sns
    fig = figure()
    ax = single(fig)
    sns.violinplot(data=pd.DataFrame(z, columns=COLS), ax=ax)
    ax.set_xlim(-0.5, z.shape[1] - 0.5)
    ax.set_xlabel("Items")
    ax.set_ylabel("Values")
    return fig


def colorbar(fig, mappable, ax, label, fraction=0.1):
    fig.colorbar(mappable, ax=ax, label=label, location="right", pad=0.05, fraction=fraction,
                 aspect=20)


def fig_framedhist():
    fig = figure()
    ax = single(fig)
    lo, hi = z.min(), z.max()
    edges = np.histogram_bin_edges([], bins=100, range=(lo, hi))
    m = np.column_stack([np.histogram(z[:, k], bins=edges, density=True)[0]
                         for k in range(z.shape[1])])
    mesh = ax.pcolormesh(np.arange(z.shape[1] + 1) - 0.5, edges, m,
                         cmap=plt.get_cmap("jet", 256))
    colorbar(fig, mesh, ax, "Density")
    ax.set_xlabel("Frame")
    ax.set_ylabel("hist")
    ax.margins(0, 0)
    return fig


def fig_histfit():
    fig = figure()
    ax = single(fig)
    ax.bar(t, a, 0.25, color="C0", linewidth=0, label="a")
    ax.xaxis.set_major_locator(matplotlib.ticker.AutoLocator())
    ax.set_xlabel("t")
    ax.set_ylabel("Value")
    ax.margins(0.05, 0.05)
    ax.autoscale_view()
    ax.plot(t, b, label="line1")
    ax.set_xlabel("t/s")
    ax.set_ylabel("b/pA")
    return fig


def fig_histweighted():
    fig = figure()
    ax = single(fig)
    ax.hist(a, bins=100, weights=np.abs(ea), density=True, histtype="barstacked",
            facecolor="#1f77b4ff", edgecolor="#1f77b4ff", linewidth=0.2, rwidth=1)
    ax.set_xlabel("a/pA")
    ax.set_ylabel("Density")
    return fig


def fig_kde():
    from scipy.stats import gaussian_kde
    fig = figure()
    ax = single(fig)
    for k in range(z.shape[1]):
        x = z[:, k]
        grid = np.linspace(x.min(), x.max(), 200)
        ax.fill_between(grid, gaussian_kde(x, "scott")(grid), alpha=0.5, linewidth=1.0,
                        label=COLS[k])
    ax.set_xlabel("values")
    ax.set_ylabel("Density")
    return fig


def fig_hist2d():
    fig = figure()
    ax = single(fig)
    _, _, _, mesh = ax.hist2d(t, a, bins=[100, 100], density=True, cmap=plt.get_cmap("jet", 256))
    colorbar(fig, mesh, ax, "Density")
    ax.set_xlabel("t")
    ax.set_ylabel("a")
    ax.margins(0, 0)
    return fig


def fig_heatmap():
    fig = figure()
    ax = single(fig)
    rows, cols = z.shape
    ax.pcolormesh(np.arange(cols + 1), np.arange(rows + 1), z)
    ax.xaxis.set_major_locator(matplotlib.ticker.FixedLocator(np.arange(cols) + 0.5))
    ax.xaxis.set_major_formatter(matplotlib.ticker.FixedFormatter(LETTERS))
    ax.yaxis.set_major_locator(matplotlib.ticker.FixedLocator(np.arange(rows) + 0.5))
    ax.yaxis.set_major_formatter(matplotlib.ticker.FixedFormatter([str(r) for r in range(rows)]))
    ax.set_xlim(0, cols)
    ax.set_ylim(rows, 0)
    return fig


def centres_to_edges(c):
    c = np.asarray(c, float)
    e = np.empty(len(c) + 1)
    e[1:-1] = 0.5 * (c[:-1] + c[1:])
    e[0] = c[0] - (e[1] - c[0])
    e[-1] = c[-1] + (c[-1] - e[-2])
    return e


def fig_colormesh():
    fig = figure()
    ax = single(fig)
    rows, cols = z.shape
    mesh = ax.pcolormesh(centres_to_edges(np.arange(cols)), centres_to_edges(np.arange(rows)), z,
                         cmap="jet")
    colorbar(fig, mesh, ax, "Value")
    ax.set_xlabel("column")
    ax.set_ylabel("row index")
    ax.margins(0, 0)
    return fig


def fig_event():
    fig = figure()
    ax = single(fig)
    n = z.shape[1]
    ax.eventplot([z[:, k] for k in range(n)], orientation="horizontal",
                 lineoffsets=[2 * (k + 1) for k in range(n)], linelengths=[1] * n,
                 colors=["C%d" % k for k in range(n)], linewidths=1.5, linestyles="solid")
    ax.set_xlabel("Values")
    ax.set_ylabel("Items")
    return fig


def fig_offset():
    fig = figure()
    ax = single(fig)
    scaled = [(y - y.min()) / (y.max() - y.min()) for y in (a, b)]
    step = 2 * max(y.max() - y.min() for y in scaled)
    for k, y in enumerate(scaled):
        ax.plot(t, y + k * step, label="line%d" % k)
        ax.set_xlabel("t/s")
        ax.set_ylabel(("a", "b")[k] + "/pA")
    ax.margins(0, 0.05)
    ax.yaxis.set_major_locator(matplotlib.ticker.FixedLocator(
        [y.mean() + k * step for k, y in enumerate(scaled)]))
    ax.yaxis.set_major_formatter(matplotlib.ticker.FixedFormatter(["a", "b"]))
    return fig


def confidence(ax, x, y, color, n_std=3.0):
    from matplotlib.patches import Ellipse
    import matplotlib.transforms as transforms
    cov = np.cov(x, y)
    rho = cov[0, 1] / np.sqrt(cov[0, 0] * cov[1, 1])
    e = Ellipse((0, 0), width=2 * np.sqrt(1 + rho), height=2 * np.sqrt(1 - rho),
                facecolor="none", edgecolor=color)
    tr = transforms.Affine2D().rotate_deg(45).scale(np.sqrt(cov[0, 0]) * n_std,
                                                    np.sqrt(cov[1, 1]) * n_std)
    e.set_transform(tr.translate(np.mean(x), np.mean(y)) + ax.transData)
    ax.add_patch(e)


def fig_ellipse():
    fig = figure()
    ax = single(fig)
    for k, (n, y) in enumerate((("a", a), ("b", b))):
        (pts,) = ax.plot(t, y, "o", ls="none")
        confidence(ax, t, y, pts.get_color())
        ax.set_xlabel("t/s")
        ax.set_ylabel(n + "/pA")
    return fig


def fig_scatterlabel():
    fig = figure()
    ax = single(fig)
    lab = i % 3
    for v in np.unique(lab):
        ax.scatter(t[lab == v], a[lab == v], label=str(v))
    ax.set_xlabel("t/s")
    ax.set_ylabel("a/pA")
    return fig


def fig_pie():
    # The pie dialog's first answers.
    fig = figure()
    ax = single(fig)
    _, _, autotexts = ax.pie(a[:5], labels=CATS, explode=None, autopct="%1.1f%%",
                             pctdistance=0.6, shadow=False, normalize=True, labeldistance=1.1,
                             startangle=90.0, radius=1.0)
    for x in autotexts:
        x.set_color("white")
    return fig


def fig_snsreg():
    import seaborn as sns
    fig = figure()
    ax = named(fig.add_subplot(1, 1, 1), "ax0")
    for n, y in (("a", a), ("b", b)):
        sns.regplot(x=t, y=y, ax=ax, seed=1)
        ax.set_xlabel("t/s")
        ax.set_ylabel(n + "/pA")
    fig.tight_layout()
    return fig


def fig_snsviolin():
    import pandas as pd
    import seaborn as sns
    fig = figure()
    ax = named(fig.add_subplot(1, 1, 1), "ax0")
    sns.violinplot(data=pd.DataFrame(z, columns=COLS), bw="scott", inner="box", ax=ax)
    fig.tight_layout()
    return fig


def fig_timefreq():
    # The block as amplitudes over (0, 4) s and (0, 50) Hz, a as the trace at 10 Hz.
    fig = figure()
    gs = fig.add_gridspec(2, 1, height_ratios=(1, 3))
    ax1 = named(fig.add_subplot(gs[1, 0]), "ax1")
    ax0 = named(fig.add_subplot(gs[0, 0], sharex=ax1), "ax0")
    ax0.plot(np.arange(len(a)) / 10.0, a)
    ax0.set_xlabel("time/s")
    ax0.set_ylabel("signal (a.u.)")
    im = ax1.imshow(z, cmap=plt.get_cmap("jet", 256), origin="lower", aspect="auto",
                    extent=(0, 4, 0, 50))
    colorbar(fig, im, ax1, "Value")
    ax1.set_xlabel("time (s)")
    ax1.set_ylabel("frequency (Hz)")
    ax1.margins(0, 0)
    # The strip's own time labels hidden: a formatter would be the shared axis's too.
    hide_x(ax0)
    return fig


def axes3d(fig):
    return named(fig.add_subplot(fig.add_gridspec(1, 1)[0, 0], projection="3d"), "ax0")


def fig_3d(kind):
    def make():
        fig = figure()
        ax = axes3d(fig)
        if kind == "scatter":
            ax.scatter(t, a, b)
        else:
            ax.plot(t, a, b)
        ax.set_xlabel("t/s")
        ax.set_ylabel("a/pA")
        ax.set_zlabel("b/pA")
        if kind == "scatter":
            fig.tight_layout()
        return fig
    return make


def fig_mesh3d(kind):
    def make():
        fig = figure()
        ax = axes3d(fig)
        rows, cols = z.shape
        X, Y = np.meshgrid(np.arange(cols), np.arange(rows))
        # Untransposed, the sheet's rows run along x.
        if kind == "wireframe":
            ax.plot_wireframe(Y, X, z)
        else:
            surf = ax.plot_surface(Y, X, z, cmap="jet", linewidth=0, antialiased=False)
            colorbar(fig, surf, ax, "Value")
        ax.set_xlabel("X")
        ax.set_ylabel("Y")
        ax.set_zlabel("Z")
        ax.set_xmargin(0)
        ax.set_ymargin(0)
        ax.set_zmargin(0)
        return fig
    return make


def numbered(fig):
    """Axes named ax0, ax1, ... in the figure's order (the statistical grids name none)."""
    for k, ax in enumerate(fig.axes):
        named(ax, "ax%d" % k)
    return fig


def fig_snsdis():
    import pandas as pd
    import seaborn as sns
    g = sns.displot(data=pd.DataFrame(z, columns=COLS), x="col0", kind="hist")
    return numbered(g.figure)


def fig_snspair():
    import pandas as pd
    import seaborn as sns
    g = sns.pairplot(pd.DataFrame(z[:, :3], columns=COLS[:3]), kind="scatter", diag_kind="auto",
                     height=2.5, aspect=1.0, corner=False, dropna=False)
    return numbered(g.figure)


CASES = {
    "Linechart1ax": fig_line,
    "Stemchart1ax": fig_stem,
    "2DScattering1ax": fig_scatter,
    "Stackchart": fig_stack,
    "Lineerrorband1ax": fig_band,
    "Linesharedx": fig_sharedx,
    "Linetwinxy": fig_twin,
    "Linehistcombo": fig_linehist,
    "Scattermargins": fig_scattermargins,
    "1DHist": fig_hist,
    "Imshow": fig_imshow,
    "Contourchart": fig_contour("contour"),
    "Contourfillchart": fig_contour("contourf"),
    "Scatterkdehist": fig_scatterkdehist,
    "BarPlot1ax": fig_bars(True),
    "Barhchart1ax": fig_bars(False),
    "Box": fig_box,
    "Violin": fig_violin,
    "Framedhist": fig_framedhist,
    "Histfitline1ax": fig_histfit,
    "1DHistweighted": fig_histweighted,
    "Kdechart": fig_kde,
    "Hist2d": fig_hist2d,
    "Heatmap": fig_heatmap,
    "Pcolormeshchart": fig_colormesh,
    "Event": fig_event,
    "LineYoffset": fig_offset,
    "ConfidenceEllipse": fig_ellipse,
    "Scatternlabel": fig_scatterlabel,
    "Pie": fig_pie,
    "SNS_regplot": fig_snsreg,
    "SNS_Violin": fig_snsviolin,
    "TimeFreq": fig_timefreq,
    "3DScattering": fig_3d("scatter"),
    "3DLine": fig_3d("line"),
    "Wireframe3D": fig_mesh3d("wireframe"),
    "Surface3D": fig_mesh3d("surface"),
    "SNS_DIS": fig_snsdis,
    "SNS_PAIR": fig_snspair,
}

# The types whose axes' own texts are laid out with them.
OWN_TEXTS = {"Pie"}


def pixels(fig):
    fig.canvas.draw()
    return np.asarray(fig.canvas.buffer_rgba()).copy()


def ink(fig, base, texts):
    """The box (inches, from the lower left) of what drawing `texts` adds, or None. The texts
    are made transparent, not hidden, so that nothing placed after them moves."""
    texts = [x for x in texts if x.get_visible() and x.get_text()]
    if not texts:
        return None
    alphas = [x.get_alpha() for x in texts]
    for x in texts:
        x.set_alpha(0)
    img = pixels(fig)
    for x, al in zip(texts, alphas):
        x.set_alpha(al)
    rows, cols = np.nonzero(np.any(base != img, axis=2))
    if not len(rows):
        return None
    h = base.shape[0]
    return [cols.min() / DPI, (h - rows.max() - 1) / DPI, (cols.max() + 1) / DPI,
            (h - rows.min()) / DPI]


def shown(ax, x, labels):
    """The texts of the visible labels of ticks inside the view."""
    lo, hi = sorted(ax.get_xlim() if x else ax.get_ylim())
    eps = 1e-10 * (hi - lo)
    locs = ax.get_xticks() if x else ax.get_yticks()
    return [t.get_text() for v, t in zip(locs, labels)
            if lo - eps <= v <= hi + eps and t.get_visible() and t.get_text()]


def measure(name, fig):
    base = pixels(fig)
    # Held as drawn: the measuring draws must not lay out again.
    fig.set_layout_engine("none")
    w, h = fig.get_size_inches()
    axes = []
    for ax in fig.axes:
        p = ax.get_position()
        # An axes switched off (a pair grid's diagonal twin) shows no tick labels; a 3-D axes
        # draws its own axes and says so apart.
        on = getattr(ax, "_axis3don", ax.axison)
        xt = ax.xaxis.get_ticklabels() if on and ax.xaxis.get_visible() else []
        yt = ax.yaxis.get_ticklabels() if on and ax.yaxis.get_visible() else []
        axes.append({
            "name": getattr(ax, "_orvname", "colorbar"),
            "position": [p.x0 * w, p.y0 * h, p.x1 * w, p.y1 * h],
            "xticklabels": shown(ax, True, xt),
            "yticklabels": shown(ax, False, yt),
            "ink": {
                "xlabel": ink(fig, base, [ax.xaxis.label] if ax.xaxis.get_visible() else []),
                "ylabel": ink(fig, base, [ax.yaxis.label] if ax.yaxis.get_visible() else []),
                "title": ink(fig, base, [ax.title]),
                "xticks": ink(fig, base, [x for x in xt if x.get_visible()]),
                "yticks": ink(fig, base, [x for x in yt if x.get_visible()]),
                # The axes' own texts: a pie's labels and percentages.
                "texts": ink(fig, base, ax.texts) if name in OWN_TEXTS else None,
            },
        })
    if shots:
        fig.savefig(os.path.join(shots, name + "_mpl.png"), dpi=DPI)
    plt.close(fig)
    return {"figtype": name, "size": [w, h], "dpi": DPI, "axes": axes}


def rounded(v):
    if isinstance(v, float):
        return round(v, 6)
    if isinstance(v, list):
        return [rounded(x) for x in v]
    if isinstance(v, dict):
        return {k: rounded(x) for k, x in v.items()}
    return v


cases = [measure(name, make()) for name, make in CASES.items()]
with open(out, "w") as f:
    json.dump(rounded({"matplotlib": matplotlib.__version__, "cases": cases}), f, indent=1)
    f.write("\n")
