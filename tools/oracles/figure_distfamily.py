"""Geometry and first-draw settings of the box and violin figures, from matplotlib and seaborn.

Writes tests/data/figure/distfamily.json for one block of three columns (missing cells
dropped per column; one column with fliers):
- "box": per option set (notch, showmeans, vert), Axes.boxplot(patch_artist=True) with the
  column names as labels: each box's outline, whiskers, caps, medians, means and fliers as
  drawn (x, y), the axis limits, and the colours and widths the box settings read
  (to_hex(keep_alpha=True)).
- "bars": bar rectangles (x, y, width, height per series) from Axes.bar / Axes.barh at the
  bar-set positions: categories centred on 0 .. n-1 with 0.8 shared by the series (two
  decimals), numeric x spaced by its smallest gap between distinct values, stacked series on
  the running base. Cases whose spacing differs from the first-two-values rule, and the
  single position (0.8), are marked "ours".
- "framed": numpy.histogram of each column (missing cells dropped) over the block's finite
  range, 100 bins, density and counts; "framedequal" the same of a block whose values are
  all equal (numpy widens the range by 0.5 each way).
- "violin": seaborn 0.12 violinplot(inner="box") on a data frame of the block: each
  violin's body outline, the two inner-box lines, the median marker, the fill and outline
  colours, widths and the axis limits.
Run with Debian's /usr/bin/python3 (python3-matplotlib, python3-seaborn).
"""
import json
import pathlib

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
import seaborn as sns  # noqa: E402

nan = np.nan
COLUMNS = {
    "Current": [1.0, 2.5, nan, 4.0, 4.5, 7.0, 3.0, 3.5],
    "Dwell": [0.2, 0.1, 0.4, 0.35, 0.3, 2.5, nan, 0.25],
    "Blockade": [-1.0, 0.0, 2.0, 0.5, 0.25, 9.0, -6.0, 0.75],
}


def hexa(c):
    return mcolors.to_hex(c, keep_alpha=True)


def pts(a):
    return [[float(v) for v in p] for p in np.asarray(a)]


def xy(line):
    return [list(map(float, line.get_xdata())), list(map(float, line.get_ydata()))]


def box_case(notch, showmeans, vert):
    fig, ax = plt.subplots()
    data = [np.array(v)[~np.isnan(v)] for v in COLUMNS.values()]
    b = ax.boxplot(data, patch_artist=True, labels=list(COLUMNS), notch=notch,
                   showmeans=showmeans, vert=vert)
    out = {
        "notch": notch, "showmeans": showmeans, "vert": vert,
        "boxes": [pts(p.get_path().vertices) for p in b["boxes"]],
        "whiskers": [xy(x) for x in b["whiskers"]],
        "caps": [xy(x) for x in b["caps"]],
        "medians": [xy(x) for x in b["medians"]],
        "means": [xy(x) for x in b["means"]],
        "fliers": [xy(x) for x in b["fliers"]],
        "xlim": list(map(float, ax.get_xlim())),
        "ylim": list(map(float, ax.get_ylim())),
        "box": {"linewidth": b["boxes"][0].get_linewidth(),
                "fc": [hexa(p.get_facecolor()) for p in b["boxes"]],
                "ec": hexa(b["boxes"][0].get_ec())},
        "caps_style": {"linewidth": b["caps"][0].get_linewidth(),
                       "lc": hexa(b["caps"][0].get_color())},
        "medians_style": {"lw": b["medians"][0].get_linewidth(),
                          "lc": hexa(b["medians"][0].get_color())},
        "whiskers_style": {"lw": b["whiskers"][0].get_linewidth(),
                           "lc": hexa(b["whiskers"][0].get_color())},
    }
    if showmeans:
        m = b["means"][0]
        out["means_style"] = {"marker": m.get_marker(), "markersize": m.get_markersize(),
                              "ec": hexa(m.get_markeredgecolor()),
                              "fc": hexa(m.get_markerfacecolor()),
                              "ew": m.get_markeredgewidth()}
    plt.close(fig)
    return out


def violin_case():
    fig, ax = plt.subplots()
    frame = pd.DataFrame(COLUMNS)
    before = len(ax.get_children())
    sns.violinplot(data=frame, inner="box", ax=ax)
    kids = ax._children
    n = len(COLUMNS)
    parts = kids[-4 * n:]
    out = {"bodies": [], "qline": [], "cline": [], "cpoint": [], "fc": []}
    for i in range(n):
        body, q, c, p = parts[4 * i: 4 * i + 4]
        out["bodies"].append(pts(body.get_paths()[0].vertices))
        out["fc"].append(hexa(body.get_facecolor()[0]))
        out["qline"].append(xy(q))
        out["cline"].append(xy(c))
        out["cpoint"].append(pts(p.get_offsets()))
    body = parts[0]
    out["edgecolor"] = hexa(body.get_edgecolor()[0])
    out["edgewidth"] = float(body.get_linewidth()[0])
    out["qlinewidth"] = parts[1].get_linewidth()
    out["clinewidth"] = parts[2].get_linewidth()
    out["qlinecolor"] = hexa(parts[1].get_color())
    out["centersize"] = float(np.sqrt(parts[3].get_sizes()[0]))
    out["xlim"] = list(map(float, ax.get_xlim()))
    out["ylim"] = list(map(float, ax.get_ylim()))
    out["children_added"] = len(ax.get_children()) - before
    plt.close(fig)
    return out


def bar_case(x, ys, stacked=False, orientation="vertical", ours=False):
    fig, ax = plt.subplots()
    numeric = all(isinstance(v, (int, float)) for v in x)
    n, k = len(x), len(ys)
    if numeric:
        ticks = np.array(x, dtype=float)
        d = np.diff(np.unique(ticks))
        spacing = float(d.min()) if d.size else 0.8
    else:
        ticks = np.arange(n, dtype=float)
        spacing = 0.8
    if stacked:
        width = spacing
        sites = [ticks] * k
    else:
        width = spacing / k
        if not numeric and round(width, 2) > 0:
            width = round(width, 2)
        first = ticks - width / 2 - (k / 2 - 1) * width
        sites = [first + width * j for j in range(k)]
    base = np.zeros(n)
    rects = []
    for j, y in enumerate(ys):
        if orientation == "vertical":
            c = ax.bar(sites[j], y, width=width, bottom=base if stacked else None, linewidth=0)
        else:
            c = ax.barh(sites[j], y, height=width, left=base if stacked else None, linewidth=0)
        rects.append([[float(r.get_x()), float(r.get_y()), float(r.get_width()),
                       float(r.get_height())] for r in c])
        if stacked:
            base = base + np.array(y, dtype=float)
    plt.close(fig)
    return {"x": list(x), "numeric": numeric, "y": [list(map(float, y)) for y in ys],
            "stacked": stacked, "orientation": orientation, "ours": ours, "width": width,
            "rects": rects}


result = {
    "bars": [
        bar_case(["a", "b", "c"], [[1, 2, 3]]),
        bar_case(["a", "b", "c"], [[1, 2, 3], [3, 1, 2]]),
        bar_case(["a", "b", "c"], [[1, 2, 3], [3, 1, 2], [2, 2, 2]]),
        bar_case([10, 20, 30], [[1, 2, 3]]),
        bar_case([10, 20, 30], [[1, 2, 3], [3, 1, 2]]),
        bar_case(["a", "b", "c"], [[-1, 2, 3], [3, 1, 2]], stacked=True),
        bar_case(["a", "b", "c"], [[1, 2, 3], [3, 1, 2]], orientation="horizontal"),
        bar_case([10, 20, 30], [[1, 2, 3], [3, 1, 2]], stacked=True, orientation="horizontal"),
        bar_case([1, 3, 4], [[1, 2, 3]], ours=True),
        bar_case([4, 1, 2], [[1, 2, 3], [2, 2, 2]], ours=True),
        bar_case([5], [[2]], ours=True),
    ],
    "columns": [[k, [None if np.isnan(v) else v for v in vs]] for k, vs in COLUMNS.items()],
    "box": [box_case(n, m, v) for n, m, v in
            [(True, True, True), (False, False, True), (False, True, False)]],
    "violin": violin_case(),
}
block = [np.array(v)[~np.isnan(v)] for v in COLUMNS.values()]
lo = float(min(b.min() for b in block))
hi = float(max(b.max() for b in block))
result["framed"] = {
    "range": [lo, hi],
    "edges": list(map(float, np.histogram(block[0], bins=100, range=(lo, hi))[1])),
    "density": [list(map(float, np.histogram(b, bins=100, range=(lo, hi), density=True)[0]))
                for b in block],
    "counts": [list(map(float, np.histogram(b, bins=100, range=(lo, hi))[0])) for b in block],
}
EQUAL = [np.array([2.5, 2.5, 2.5]), np.array([2.5, 2.5, np.nan])]
kept = [v[~np.isnan(v)] for v in EQUAL]
result["framedequal"] = {
    "columns": [[None if np.isnan(x) else float(x) for x in v] for v in EQUAL],
    "edges": list(map(float, np.histogram(kept[0], bins=100, range=(2.5, 2.5))[1])),
    "density": [list(map(float, np.histogram(b, bins=100, range=(2.5, 2.5), density=True)[0]))
                for b in kept],
}
path = pathlib.Path(__file__).resolve().parents[2] / "tests/data/figure/distfamily.json"
path.write_text(json.dumps(result, indent=4) + "\n")
print(path)
