"""Geometry and first-draw settings of the line family's plot calls, from matplotlib.

Writes tests/data/figure/linefamily.json: for stem plots of small data sets and line
formats, the marker line's points, the stem segments, the base line's points and the
settings the stem artist reads (marker, sizes, colours as to_hex(keep_alpha=True), widths,
styles). Run with Debian's /usr/bin/python3 (python3-matplotlib).
"""
import json
import pathlib

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


def hexa(c):
    return mcolors.to_hex(c, keep_alpha=True)


def stem_case(x, y, linefmt):
    fig, ax = plt.subplots()
    c = ax.stem(x, y, linefmt=linefmt)
    m, s, b = c
    segs = [[list(map(float, p)) for p in seg] for seg in s.get_segments()]
    out = {
        "x": list(map(float, x)),
        "y": list(map(float, y)),
        "linefmt": linefmt,
        "marker_xy": [list(map(float, m.get_xdata())), list(map(float, m.get_ydata()))],
        "segments": segs,
        "baseline_xy": [list(map(float, b.get_xdata())), list(map(float, b.get_ydata()))],
        "settings": {
            "markerparm": {
                "markerstyle": m.get_marker(),
                "markersize": float(m.get_markersize()),
                "markeredgewidth": float(m.get_markeredgewidth()),
                "markeredgecolor": hexa(m.get_markeredgecolor()),
                "markerfacecolor": hexa(m.get_markerfacecolor()),
                "fillstyle": m.get_fillstyle(),
            },
            "stemlineparm": {
                "linewidth": float(s.get_linewidth()[0]),
                "linecolor": hexa(s.get_color()[0]),
            },
            "hlineparm": {
                "linewidth": float(b.get_linewidth()),
                "linestyle": b.get_linestyle(),
                "linecolor": hexa(b.get_color()),
            },
        },
    }
    plt.close(fig)
    return out


cases = [
    stem_case([0, 1, 2, 3], [1.0, -2.0, 0.5, 3.0], "C0-"),
    stem_case([0.5, 2.5, 4.0], [2.0, 1.0, -1.0], "C1-"),
    stem_case(np.arange(5), np.linspace(-1, 1, 5), "C9-"),
]


def stack_case(x, ys, labels):
    fig, ax = plt.subplots()
    polys = ax.stackplot(x, ys, labels=labels, alpha=0.8)
    out = {"x": list(map(float, x)), "ys": [list(map(float, y)) for y in ys], "labels": labels,
           "polygons": []}
    for p in polys:
        v = p.get_paths()[0].vertices
        out["polygons"].append({
            # The distinct corner points, sorted: the drawn outline without its closing point.
            "points": sorted({(float(a), float(b)) for a, b in v}),
            "fc": hexa(p.get_facecolor()[0]),
            "label": p.get_label(),
            "edgewidth": float(p.get_linewidth()[0]),
        })
    plt.close(fig)
    return out


stacks = [
    stack_case([0, 1, 2, 3], [[1, 2, 1, 0.5], [0.5, 0.5, 2, 1], [1, 0, 1, 2]], ["a", "b", "c"]),
    stack_case([0.0, 2.0, 5.0], [[3, 1, 2], [1, 1, 1]], ["low", "high"]),
]


def offset_case(ys, ours=False):
    """Offset traces: numpy min-max scaling, step twice the largest range. Cases marked
    "ours" take the largest finite range (a constant column scales to NaN and is passed by),
    where the original step became NaN."""
    with np.errstate(invalid="ignore", divide="ignore"):
        scaled = [(np.asarray(y, float) - np.min(y)) / (np.max(y) - np.min(y)) for y in ys]
    ranges = [np.max(s) - np.min(s) for s in scaled]
    finite = [r for r in ranges if np.isfinite(r)]
    m = max(finite) if finite and max(finite) > 0 else 1.0
    step = m + m * 1
    traces = [(s + i * step).tolist() for i, s in enumerate(scaled)]
    ticks = [float(np.mean(s) + i * step) for i, s in enumerate(scaled)]
    nan_to_none = lambda v: [None if not np.isfinite(a) else a for a in v]  # noqa: E731
    return {"ys": ys, "ours": ours, "step": step, "traces": [nan_to_none(t) for t in traces],
            "ticks": nan_to_none(ticks)}


offsets = [
    offset_case([[1.0, 3.0, 2.0, 5.0]]),
    offset_case([[1.0, 3.0, 2.0, 5.0], [0.0, -1.0, 4.0, 2.0], [10.0, 10.5, 11.0, 10.25]]),
    offset_case([[2.0, 2.0, 2.0, 2.0], [0.0, 1.0, 3.0, 2.0]], ours=True),
]

out = pathlib.Path(__file__).resolve().parents[2] / "tests/data/figure/linefamily.json"
out.parent.mkdir(parents=True, exist_ok=True)
out.write_text(json.dumps({"stem": cases, "stack": stacks, "offset": offsets}, indent=1) + "\n")
