#!/usr/bin/python3
"""Stems, stacked areas, event rasters, 2-D histograms, bar labels, user patches and pie
labels for src/lib/plot, matplotlib 3.6.3 and numpy.

Writes tests/data/plot/artists.json: the limits each call leaves, stackplot's stacked edges
for every baseline, numpy.histogram2d's counts and edges, bar_label's texts, anchors,
alignments and offsets, and pie's rotated label angles and alignments.
Run: /usr/bin/python3 tools/oracles/plot_artists.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.patches as mpatches  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")


def limits(ax):
    return {"xlim": list(ax.get_xlim()), "ylim": list(ax.get_ylim())}


def stems():
    out = []
    for x, y, bottom, orient in [([1, 2, 3, 4], [3, -1, 2, 5], 0, "vertical"),
                                 ([0.5, 1.5, 4], [2, 2.5, 0.1], 1, "horizontal")]:
        fig, ax = plt.subplots()
        ax.stem(x, y, bottom=bottom, orientation=orient)
        out.append(dict(x=x, y=y, bottom=bottom, orientation=orient, **limits(ax)))
        plt.close(fig)
    return out


def stacks():
    x = [0, 1, 2, 3, 4, 5]
    ys = [[1, 2, 3, 2, 1, 0.5], [0.5, 0.5, 1, 3, 2, 1], [2, 1, 0, 1, 2, 3]]
    out = []
    for baseline in ["zero", "sym", "wiggle", "weighted_wiggle"]:
        fig, ax = plt.subplots()
        polys = ax.stackplot(x, ys, baseline=baseline)
        # each PolyCollection's path: a start point, x forward along y1, two end points, then
        # back along y2
        edges = []
        for p in polys:
            v = p.get_paths()[0].vertices
            n = len(x)
            edges.append({"y1": list(v[1:n + 1, 1]), "y2": list(v[n + 2:2 * n + 2, 1][::-1])})
        out.append({"x": x, "ys": ys, "baseline": baseline, "edges": edges, **limits(ax)})
        plt.close(fig)
    return out


def events():
    out = []
    for pos, orient, offsets, lengths in [([[1, 2, 5], [0.5, 3], [4, 4.5, 6, 7]], "horizontal",
                                           None, None),
                                          ([[2, 3, 10]], "vertical", None, 0.5),
                                          ([[1, 2], [3, 4]], "horizontal", 2.5, [1, 2])]:
        fig, ax = plt.subplots()
        kw = {}
        if offsets is not None:
            kw["lineoffsets"] = offsets
        if lengths is not None:
            kw["linelengths"] = lengths
        colls = ax.eventplot(pos, orientation=orient, **kw)
        segs = [[list(map(float, s.ravel())) for s in c.get_segments()] for c in colls]
        out.append({"positions": pos, "orientation": orient, "lineoffsets": offsets,
                    "linelengths": lengths, "segments": segs, **limits(ax)})
        plt.close(fig)
    return out


def hist2d():
    rng = np.random.default_rng(7)
    x = rng.normal(size=300)
    y = x * 0.5 + rng.normal(size=300)
    out = []
    for bins, rng_, density, cmin in [([10, 10], None, False, None), ([5, 8], [[-2, 2], [-3, 1]],
                                                                       True, None),
                                      ([6, 4], None, False, 3)]:
        fig, ax = plt.subplots()
        h, xe, ye, _ = ax.hist2d(x, y, bins=bins, range=rng_, density=density, cmin=cmin)
        out.append({"x": list(x), "y": list(y), "bins": bins, "range": rng_,
                    "density": density, "cmin": cmin,
                    "counts": [None if np.isnan(v) else float(v) for v in h.ravel()],
                    "xedges": list(xe), "yedges": list(ye), **limits(ax)})
        plt.close(fig)
    # Values on and beside the bin edges, whose spacing no double holds exactly.
    x = np.concatenate([np.arange(0, 31) * 0.1, np.linspace(0, 3, 7) + 1e-16])
    y = np.concatenate([np.linspace(-1, 1, 31), np.linspace(-1, 1, 7)])
    for bins in ([30, 7], [3, 21]):
        fig, ax = plt.subplots()
        h, xe, ye, _ = ax.hist2d(x, y, bins=bins)
        out.append({"x": list(x), "y": list(y), "bins": bins, "range": None, "density": False,
                    "cmin": None, "counts": [float(v) for v in h.ravel()], "xedges": list(xe),
                    "yedges": list(ye), **limits(ax)})
        plt.close(fig)
    return out


def bar_labels():
    out = []
    for vals, bottom, kind, fmt, pad, orient, invert in [
            ([3, -1.5, 4.25, 0], 0, "edge", "%g", 3, "vertical", False),
            ([3, -1.5, 4.25], 1, "center", "%.1f", 0, "vertical", False),
            ([2, 5, -3], 0, "edge", "{:.2f}", 2, "horizontal", False),
            ([2, -5], 0, "edge", "%d", 1, "vertical", True)]:
        fig, ax = plt.subplots()
        pos = list(range(len(vals)))
        bars = (ax.bar(pos, vals, bottom=bottom) if orient == "vertical"
                else ax.barh(pos, vals, left=bottom))
        if invert:
            ax.invert_yaxis()
        texts = ax.bar_label(bars, fmt=fmt, label_type=kind, padding=pad)
        out.append({"values": vals, "bottom": bottom, "label_type": kind, "fmt": fmt,
                    "padding": pad, "orientation": orient, "invert": invert,
                    "texts": [t.get_text() for t in texts],
                    "xy": [list(map(float, t.xy)) for t in texts],
                    "offset": [list(map(float, t.xyann)) for t in texts],
                    "ha": [t.get_ha() for t in texts], "va": [t.get_va() for t in texts]})
        plt.close(fig)
    return out


def patches():
    fig, ax = plt.subplots()
    ax.add_patch(mpatches.Ellipse((2, 3), 4, 1, angle=30))
    ax.add_patch(mpatches.Rectangle((5, -1), 2, 1, angle=45))
    ax.add_patch(mpatches.Polygon([[0, 0], [1, 4], [-2, 2]]))
    # add_patch joins the data limits but asks for no autoscale
    r = {"before": limits(ax), "datalim": list(ax.dataLim.extents)}
    ax.autoscale_view()
    r.update(limits(ax))
    plt.close(fig)
    return r


def pie_labels():
    fig, ax = plt.subplots()
    _, texts = ax.pie([15, 30, 45, 10], labels=["a", "b", "c", "d"], rotatelabels=True,
                      startangle=20, shadow=True)
    r = {"x": [15, 30, 45, 10], "startangle": 20,
         "rotation": [t.get_rotation() for t in texts],
         "ha": [t.get_ha() for t in texts], "va": [t.get_va() for t in texts]}
    plt.close(fig)
    return r


def main():
    data = {"stem": stems(), "stack": stacks(), "events": events(), "hist2d": hist2d(),
            "bar_label": bar_labels(), "patches": patches(), "pie": pie_labels()}
    with open(os.path.join(OUT, "artists.json"), "w") as f:
        json.dump(data, f, indent=1)


if __name__ == "__main__":
    main()
