#!/usr/bin/python3
"""Bar and histogram geometry for src/lib/plot: numpy 1.24 and matplotlib 3.6.3.

Writes tests/data/plot/bargeometry.json: grouped and stacked bar centres and widths (numpy,
by the layout rule: spacing from the smallest gap between distinct positions), error bar
segments (Axes.errorbar), weighted and cumulative counts (numpy.histogram, Axes.hist), the
bars of Axes.hist narrowed by rwidth, the outline of a step histogram, and per-column
histograms over common edges (numpy.histogram).
Run: /usr/bin/python3 tools/oracles/plot_bargeometry.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")


def floats(v):
    return [float(t) for t in np.asarray(v, dtype=float).ravel()]


def jsonable(v):
    # NaN and infinities as texts, which the test reads back.
    return [t if np.isfinite(t) else str(t) for t in floats(v)]


def sites():
    out = []
    cases = [(None, 4, 1, False), (None, 3, 2, False), (None, 5, 3, False), (None, 2, 7, False),
             (None, 3, 3, True), ([0.0, 10.0, 2.5, 4.0], 4, 2, False),
             ([5.0, 5.0, 1.0], 3, 3, False), ([3.0], 1, 2, False), ([1.0, np.nan, 4.0], 3, 2, True),
             ([2.0, 7.0, 3.0], 3, 4, False)]
    for xnum, count, series, stacked in cases:
        ticks = np.arange(count, dtype=float) if xnum is None else np.asarray(xnum, dtype=float)
        spacing = 0.8
        if xnum is not None:
            u = np.unique(ticks[np.isfinite(ticks)])
            if len(u) > 1:
                spacing = float(np.diff(u).min())
        width = spacing if stacked else spacing / series
        if xnum is None and not stacked and round(width, 2) > 0:
            width = round(width, 2)
        offsets = [0.0] * series if stacked else [width * (j - (series - 1) / 2)
                                                  for j in range(series)]
        out.append({"xnum": None if xnum is None else jsonable(xnum), "count": count,
                    "series": series, "stacked": stacked, "width": width,
                    "ticks": jsonable(ticks),
                    "centres": [jsonable(ticks + o) for o in offsets]})
    return out


def errorbars():
    out = []
    rng = np.random.default_rng(5)
    for vertical in (True, False):
        for base in ([], [1.0, -2.0, 0.5, 3.0]):
            at = [0.0, 1.25, 2.5, 3.75]
            values = floats(rng.normal(0, 3, 4))
            err = [0.5, 0.0, 1.5, 2.25]
            end = np.asarray(values) + (np.asarray(base) if base else 0.0)
            fig, ax = plt.subplots()
            if vertical:
                c = ax.errorbar(at, end, yerr=err, fmt="none")
            else:
                c = ax.errorbar(end, at, xerr=err, fmt="none")
            segs = c.lines[2][0].get_segments()
            lim = [float(t) for t in (ax.dataLim.x0, ax.dataLim.x1, ax.dataLim.y0, ax.dataLim.y1)]
            lo = [s[0][1] if vertical else s[0][0] for s in segs]
            hi = [s[1][1] if vertical else s[1][0] for s in segs]
            plt.close(fig)
            out.append({"vertical": vertical, "centres": at, "values": values, "base": base,
                        "err": err, "lo": floats(lo), "hi": floats(hi), "datalim": lim})
    return out


def counts():
    rng = np.random.default_rng(7)
    x = np.concatenate([rng.normal(0, 1, 200), [np.nan, -9.0, 9.0, 2.0, -2.0]])
    w = np.abs(rng.normal(1, 0.5, len(x)))
    out = []
    for edges in ([-2.0, -1.0, 0.0, 0.5, 2.0], list(np.linspace(-3, 3, 13))):
        for density in (False, True):
            keep = ~np.isnan(x)
            n, _ = np.histogram(x[keep], bins=edges, weights=w[keep], density=density)
            fig, ax = plt.subplots()
            c, _, _ = ax.hist(x[keep], bins=edges, density=density, cumulative=True)
            plt.close(fig)
            plain, _ = np.histogram(x[keep], bins=edges, density=density)
            out.append({"x": jsonable(x), "w": floats(w), "edges": floats(edges),
                        "density": density, "weighted": floats(n), "plain": floats(plain),
                        "cumulative": floats(c)})
    return out


def bars():
    rng = np.random.default_rng(9)
    x = rng.normal(0, 1, 300)
    out = []
    for edges in (list(np.linspace(-3, 3, 9)), [-3.0, -1.0, -0.5, 0.0, 2.5]):
        for rwidth in (1.0, 0.8, 0.25):
            fig, ax = plt.subplots()
            n, _, patches = ax.hist(x, bins=edges, rwidth=rwidth)
            at = [p.get_x() for p in patches]
            width = [p.get_width() for p in patches]
            fig2, ax2 = plt.subplots()
            _, _, step = ax2.hist(x, bins=edges, histtype="step")
            xy = step[0].get_xy()[:2 * len(edges)]
            limits = {"bar": list(ax.get_xlim() + ax.get_ylim()),
                      "step": list(ax2.get_xlim() + ax2.get_ylim())}
            fig3, ax3 = plt.subplots()
            ax3.hist(x, bins=edges, rwidth=rwidth, orientation="horizontal")
            limits["barh"] = list(ax3.get_xlim() + ax3.get_ylim())
            for f in (fig, fig2, fig3):
                plt.close(f)
            out.append({"edges": floats(edges), "rwidth": rwidth, "counts": floats(n),
                        "at": floats(at), "width": floats(width), "stepx": floats(xy[:, 0]),
                        "stepy": floats(xy[:, 1]), "limits": limits})
    return out


def columns():
    rng = np.random.default_rng(13)
    cols = [rng.normal(0, 1, 500), np.concatenate([rng.exponential(1, 300), [np.nan, np.inf]]),
            np.array([np.nan, -np.inf]), np.array([0.25, 0.25, 3.0, -3.0, -7.0])]
    out = []
    for bins, rng_ in ((10, (-3.0, 3.0)), (7, (-1.0, 2.5))):
        edges = np.linspace(rng_[0], rng_[1], bins + 1)
        for density in (False, True):
            m = []
            for c in cols:
                f = c[np.isfinite(c)]
                with np.errstate(invalid="ignore", divide="ignore"):
                    h, _ = np.histogram(f, bins=bins, range=rng_, density=density)
                m.append(np.nan_to_num(h, nan=0.0, posinf=0.0, neginf=0.0))
            out.append({"columns": [jsonable(c) for c in cols], "edges": floats(edges),
                        "density": density, "matrix": floats(np.column_stack(m))})
    return out


def main():
    with open(os.path.join(OUT, "bargeometry.json"), "w") as f:
        json.dump({"sites": sites(), "errorbars": errorbars(), "counts": counts(),
                   "bars": bars(), "columns": columns()}, f)


if __name__ == "__main__":
    main()
