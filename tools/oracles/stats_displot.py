#!/usr/bin/python3
"""Reference statistics for src/lib/stats displotStats: seaborn 0.12.2 displot.

Each case draws seaborn.displot on one data frame (x with a missing value, a text hue
column with a missing label, a two-level col column) and records what seaborn hands to
matplotlib: every bar (left edge, width, top, bottom), density curve and ECDF step line
(x, top, bottom), tagged with its facet (grid cell, row-major) and hue level (by colour in
the "tab10" palette), plus each cell's axes limits and ticks. -inf is written as null.
Writes tests/data/stats/displot.json.
Run: /usr/bin/python3 tools/oracles/stats_displot.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.axes  # noqa: E402
import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
import seaborn  # noqa: E402
from seaborn._oldcore import categorical_order  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "stats")
rng = np.random.default_rng(20261227)

n = 125
hue = np.array(["b"] * 40 + ["a"] * 60 + ["c"] * 25, dtype=object)
x = np.concatenate([rng.normal(1.0, 1.0, 40), rng.normal(3.0, 1.5, 60), rng.normal(6, 0.5, 25)])
order = rng.permutation(n)
hue, x = hue[order], x[order]
x[7] = np.nan
hue[11] = None
col = np.where(rng.random(n) < 0.45, "L", "R")
frame = pd.DataFrame({"v": x, "g": hue, "side": col})

CASES = [
    ("hist_count", dict(kind="hist", bins=10)),
    ("hist_auto_density_kde", dict(kind="hist", stat="density", kde=True)),
    ("hist_hue_layer_density", dict(kind="hist", hue="g", stat="density", bins=12)),
    ("hist_hue_stack_probability", dict(kind="hist", hue="g", stat="probability",
                                        multiple="stack", bins=9)),
    ("hist_hue_fill_count", dict(kind="hist", hue="g", multiple="fill", bins=8)),
    ("hist_hue_dodge_percent", dict(kind="hist", hue="g", multiple="dodge", stat="percent",
                                    bins=6)),
    ("hist_hue_nonorm_kde", dict(kind="hist", hue="g", stat="density", common_norm=False,
                                 kde=True, bins=10)),
    ("hist_hue_col_density", dict(kind="hist", hue="g", col="side", stat="density", bins=10)),
    ("hist_hue_cumulative", dict(kind="hist", hue="g", stat="density", cumulative=True,
                                 bins=10)),
    ("hist_frequency_stack_kde", dict(kind="hist", hue="g", stat="frequency", bins=7,
                                      multiple="stack", kde=True)),
    ("kde_plain", dict(kind="kde")),
    ("kde_hue_layer", dict(kind="kde", hue="g")),
    ("kde_hue_stack", dict(kind="kde", hue="g", multiple="stack")),
    ("kde_hue_fill", dict(kind="kde", hue="g", multiple="fill")),
    ("kde_hue_cumulative_nonorm", dict(kind="kde", hue="g", cumulative=True, common_norm=False)),
    ("kde_hue_col_filled", dict(kind="kde", hue="g", col="side", fill=True)),
    ("ecdf_plain", dict(kind="ecdf")),
    ("ecdf_hue_col", dict(kind="ecdf", hue="g", col="side")),
]


def clean(v):
    return [None if not np.isfinite(t) else float(t) for t in np.asarray(v, dtype=float).ravel()]


records = []
orig = {name: getattr(matplotlib.axes.Axes, name) for name in ("bar", "plot", "fill_between")}


def colour_of(kws):
    for k in ("facecolor", "color"):
        c = kws.get(k)
        if c is not None and not (isinstance(c, str) and c == "none"):
            return mcolors.to_rgb(c)
    return None


def bar(self, x, height, width=0.8, bottom=None, **kws):
    records.append(dict(ax=self, kind="bar", x=np.asarray(x, float), h=np.asarray(height, float),
                        w=np.broadcast_to(np.asarray(width, float), np.shape(x)),
                        b=np.broadcast_to(np.asarray(bottom if bottom is not None else 0.0,
                                                     float), np.shape(x)),
                        colour=colour_of(kws)))
    return orig["bar"](self, x, height, width, bottom, **kws)


def plot(self, *args, **kws):
    records.append(dict(ax=self, kind="line", x=np.asarray(args[0], float),
                        y=np.asarray(args[1], float), b=np.zeros(len(args[0])),
                        colour=colour_of(kws)))
    return orig["plot"](self, *args, **kws)


def fill_between(self, x, y1, y2=0, **kws):
    records.append(dict(ax=self, kind="line", x=np.asarray(x, float),
                        y=np.asarray(y2, float), b=np.broadcast_to(np.asarray(y1, float),
                                                                   np.shape(x)),
                        colour=colour_of(kws)))
    return orig["fill_between"](self, x, y1, y2, **kws)


matplotlib.axes.Axes.bar = bar
matplotlib.axes.Axes.plot = plot
matplotlib.axes.Axes.fill_between = fill_between

levels = categorical_order(frame["g"])
palette = [tuple(c) for c in seaborn.color_palette("tab10", len(levels))]
default = mcolors.to_rgb("#1f77b4")

cases = []
for name, kws in CASES:
    records.clear()
    g = seaborn.displot(frame, x="v", palette="tab10" if "hue" in kws else None, **kws)
    axes = list(g.axes.flat)
    groups = []
    for r in records:
        hue_index = -1
        if "hue" in kws:
            hue_index = min(range(len(palette)),
                            key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], r["colour"])))
        entry = dict(facet=axes.index(r["ax"]), hue=hue_index, kind=r["kind"])
        if r["kind"] == "bar":
            entry.update(edges=clean(r["x"]), widths=clean(r["w"]),
                         heights=clean(r["h"] + r["b"]), baselines=clean(r["b"]))
        else:
            entry.update(x=clean(r["x"]), y=clean(r["y"]), base=clean(r["b"]))
        groups.append(entry)
    cells = [dict(xlim=list(ax.get_xlim()), ylim=list(ax.get_ylim()),
                  xticks=clean(ax.get_xticks()), yticks=clean(ax.get_yticks()),
                  title=ax.get_title(), xlabel=ax.get_xlabel(), ylabel=ax.get_ylabel())
             for ax in axes]
    args = {k: v for k, v in kws.items()}
    cases.append(dict(name=name, kws=args, groups=groups, cells=cells))
    plt.close(g.figure)

out = dict(x=clean(frame["v"]), hue=[None if v is None else str(v) for v in frame["g"]],
           side=list(frame["side"]), hue_order=list(levels),
           col_order=list(categorical_order(frame["side"])), cases=cases)
os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "displot.json"), "w") as f:
    json.dump(out, f, indent=0)
    f.write("\n")
