#!/usr/bin/python3
"""Figure layout, autoscaled limits, tick labels and histogram bins for src/lib/plot.

matplotlib 3.6.3 and numpy. Writes tests/data/plot/figure.json:
  grids:     axes positions (figure fractions) for grid specs with ratios, spans, subplot
             parameters, nested grids and added axes
  aspect:    active positions of equal-aspect axes (apply_aspect)
  autoscale: view limits and major tick labels after each plotting call
  bins:      numpy.histogram_bin_edges for every rule, with counts
Run: /usr/bin/python3 tools/oracles/plot_figure.py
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


def grids():
    cases = [
        {"size": [6.4, 4.8], "adjust": {}, "rows": 2, "cols": 3, "gs": {},
         "spans": [[0, 1, 0, 1], [0, 1, 1, 3], [1, 2, 0, 3]]},
        {"size": [8, 3], "adjust": {"left": 0.05, "right": 0.98, "wspace": 0.5}, "rows": 1,
         "cols": 4, "gs": {"width_ratios": [1, 2, 3, 0.5]},
         "spans": [[0, 1, 0, 1], [0, 1, 1, 2], [0, 1, 2, 4]]},
        {"size": [5, 7], "adjust": {"hspace": 0.0, "bottom": 0.2}, "rows": 3, "cols": 2,
         "gs": {"height_ratios": [3, 1, 1], "top": 0.95, "wspace": 0.05},
         "spans": [[0, 2, 0, 1], [2, 3, 0, 2], [0, 1, 1, 2], [1, 2, 1, 2]]},
        {"size": [6.4, 4.8], "adjust": {}, "rows": 4, "cols": 4,
         "gs": {"left": 0.2, "right": 0.8, "bottom": 0.3, "top": 0.7, "hspace": 1.0},
         "spans": [[0, 4, 0, 1], [3, 4, 1, 4], [1, 3, 1, 3]]},
    ]
    for c in cases:
        fig = plt.figure(figsize=c["size"])
        if c["adjust"]:
            fig.subplots_adjust(**c["adjust"])
        gs = fig.add_gridspec(c["rows"], c["cols"], **c["gs"])
        c["positions"] = [list(fig.add_subplot(gs[r0:r1, c0:c1]).get_position().bounds)
                          for r0, r1, c0, c1 in c["spans"]]
        plt.close(fig)
    fig = plt.figure()
    gs = fig.add_gridspec(1, 2)
    inner = gs[0, 1].subgridspec(2, 2, wspace=0.4)
    nested = {"outer": [1, 2], "cell": [0, 1], "inner": [2, 2], "wspace": 0.4,
              "positions": [list(fig.add_subplot(inner[r, c]).get_position().bounds)
                            for r in range(2) for c in range(2)]}
    plt.close(fig)
    fig = plt.figure()
    ax = fig.add_subplot(2, 2, 3)
    numbered = {"args": [2, 2, 3], "position": list(ax.get_position().bounds)}
    plt.close(fig)
    return {"grids": cases, "nested": nested, "numbered": numbered}


def aspect():
    out = []
    for size, shape, extent in [([6.4, 4.8], (10, 20), None), ([6.4, 4.8], (30, 5), None),
                                ([4, 6], (8, 8), [0, 100, 0, 1])]:
        fig, ax = plt.subplots(figsize=size)
        ax.imshow(np.arange(shape[0] * shape[1]).reshape(shape), extent=extent,
                  aspect="equal" if extent is None else 50)
        ax.apply_aspect()
        out.append({"size": size, "shape": shape, "extent": extent,
                    "aspect": 1 if extent is None else 50,
                    "position": list(ax.get_position().bounds),
                    "xlim": list(ax.get_xlim()), "ylim": list(ax.get_ylim())})
        plt.close(fig)
    return out


def labels(ax, axis):
    fig = ax.figure
    fig.canvas.draw()
    a = ax.xaxis if axis == "x" else ax.yaxis
    return [t.get_text() for t in a.get_ticklabels()], a.get_offset_text().get_text()


def autoscale():
    rng = np.random.default_rng(3)
    out = []

    def record(name, ax, call):
        xl, xo = labels(ax, "x")
        yl, yo = labels(ax, "y")
        out.append({"name": name, "call": call, "xlim": list(ax.get_xlim()),
                    "ylim": list(ax.get_ylim()), "xticks": [float(t) for t in ax.get_xticks()],
                    "xlabels": xl, "ylabels": yl, "xoffset": xo, "yoffset": yo})

    x = np.linspace(0, 10, 50)
    y = np.sin(x) * 1e5 + 3e6
    fig, ax = plt.subplots()
    ax.plot(x, y)
    record("plot", ax, {"x": list(x), "y": list(y)})
    plt.close(fig)

    fig, ax = plt.subplots()
    ax.bar([1, 2, 3, 4], [3, -1, 4.5, 2])
    record("bar", ax, {"x": [1, 2, 3, 4], "height": [3, -1, 4.5, 2]})
    plt.close(fig)

    fig, ax = plt.subplots()
    ax.imshow(np.zeros((6, 9)))
    record("imshow", ax, {"rows": 6, "cols": 9})
    plt.close(fig)

    xs = list(rng.normal(size=40) * 3)
    ys = list(rng.normal(size=40) + 10)
    fig, ax = plt.subplots()
    ax.scatter(xs, ys)
    record("scatter", ax, {"x": xs, "y": ys})
    plt.close(fig)

    data = list(rng.normal(5, 2, size=300))
    fig, ax = plt.subplots()
    ax.hist(data, bins="auto")
    record("hist", ax, {"x": data, "bins": "auto"})
    plt.close(fig)

    fig, ax = plt.subplots()
    ax.plot([1, 10, 100, 1000], [0.001, 0.02, 0.3, 2])
    ax.set_yscale("log")
    record("logy", ax, {"x": [1, 10, 100, 1000], "y": [0.001, 0.02, 0.3, 2]})
    plt.close(fig)

    fig, ax = plt.subplots()
    ax.fill_between([0, 1, 2, 3], [1, 3, 2, 5], [0, 0.5, 0, 1])
    ax.axhline(-2)
    record("fill_axhline", ax, {"x": [0, 1, 2, 3], "y1": [1, 3, 2, 5], "y2": [0, 0.5, 0, 1],
                                "axhline": -2})
    plt.close(fig)
    return out


def bins():
    rng = np.random.default_rng(7)
    sets = {"normal": rng.normal(0, 1, 500), "skewed": rng.exponential(2.0, 200),
            "small": np.array([1.0, 2.0, 2.0, 3.5]), "constant": np.array([4.0, 4.0, 4.0])}
    out = []
    for name, x in sets.items():
        for rule in ["auto", "fd", "doane", "scott", "rice", "sturges", "sqrt", "10", "1"]:
            for rng_ in [None, (-1.0, 3.0)]:
                b = int(rule) if rule.isdigit() else rule
                edges = np.histogram_bin_edges(x, bins=b, range=rng_)
                counts, _ = np.histogram(x, bins=edges)
                dens, _ = np.histogram(x, bins=edges, density=True)
                out.append({"data": name, "x": list(x), "rule": rule,
                            "range": None if rng_ is None else list(rng_),
                            "edges": list(edges), "counts": [float(c) for c in counts],
                            "density": [None if np.isnan(d) else float(d) for d in dens]})
    return out


def main():
    result = {"layout": grids(), "aspect": aspect(), "autoscale": autoscale(), "bins": bins()}
    with open(os.path.join(OUT, "figure.json"), "w") as f:
        json.dump(result, f, ensure_ascii=False)


main()
