#!/usr/bin/python3
"""Reference lists of the listed-colour builder: matplotlib 3.6.3.

The builder turns N figure colours into N colours, either the figure's own ("fromFig") or
sampled from a registered colour map in one of three modes ("From Start", "Evenly",
"From End"), every colour carrying the dialog's opacity (slider value / 100). This script
runs the same building on matplotlib's own maps and conversions.

Writes tests/data/figure/colorlist.json: one case per (map, mode, alpha, colours, segments),
with the expected "#rrggbbaa" list; and the registry names sorted by their upper-case form.
Run: /usr/bin/python3 tools/oracles/figure_colorlist.py
"""
import json
import os

import matplotlib
from matplotlib import cm
from matplotlib import colors as mcolors

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "tests", "data", "figure", "colorlist.json")

MODES = ("From Start", "Evenly", "From End")


def get_cmap(name, lut=None):
    cmap = matplotlib.colormaps[name]
    return cmap if lut is None else cmap.resampled(lut)


def build(name, mode, alpha, listcolor, segments):
    n = len(listcolor)
    if name == "fromFig":
        colors = list(reversed(listcolor)) if mode == "From End" else list(listcolor)
    else:
        base = get_cmap(name)
        if type(base) is mcolors.LinearSegmentedColormap:
            if mode == "Evenly":
                cmap = get_cmap(name, n)
                idx = list(range(cmap.N))
            else:
                cmap = get_cmap(name, segments)
                idx = list(range(segments))
                if mode == "From End":
                    idx.reverse()
                idx = idx[:n]
        elif type(base) is mcolors.ListedColormap:
            if mode == "Evenly":
                cmap = get_cmap(name, n)
                idx = list(range(cmap.N))
            else:
                cmap = get_cmap(name, n) if n > base.N else base
                idx = list(range(cmap.N))
                if mode == "From End":
                    idx.reverse()
                idx = idx[:n]
        else:
            raise TypeError(name)
        colors = [cmap(k) for k in idx]
    return [mcolors.to_hex(mcolors.to_rgba(c, alpha=alpha), keep_alpha=True) for c in colors]


def main():
    figure4 = ["#1f77b4ff", "#ff7f0e80", "green", (0.5, 0.25, 1.0, 0.3)]
    cases = []
    maps = ["jet", "coolwarm", "gnuplot", "Blues_r", "twilight", "viridis", "tab10", "Set1",
            "Accent_r"]
    for name in ["fromFig"] + maps:
        for mode in MODES:
            for slider in (0, 50, 100):
                for segments in (4, 10):
                    cases.append({"name": name, "mode": mode, "slider": slider,
                                  "segments": segments, "colors": figure4,
                                  "expected": build(name, mode, slider / 100.0, figure4,
                                                    segments)})
    # One colour; a listed map shorter than the colour list; more colours than 256.
    one = ["#2ca02c"]
    for name in ("fromFig", "jet", "tab10"):
        for mode in MODES:
            cases.append({"name": name, "mode": mode, "slider": 100, "segments": 1,
                          "colors": one, "expected": build(name, mode, 1.0, one, 1)})
    five = ["C0", "C1", "C2", "C3", "C4"]
    for mode in MODES:
        cases.append({"name": "Set2", "mode": mode, "slider": 70, "segments": 12,
                      "colors": ["#000000ff"] * 12, "expected": build("Set2", mode, 0.7,
                                                                     ["#000000ff"] * 12, 12)})
        cases.append({"name": "Dark2", "mode": mode, "slider": 100, "segments": 5,
                      "colors": five, "expected": build("Dark2", mode, 1.0, five, 5)})
    many = ["#ff0000"] * 300
    for name in ("viridis", "hot", "Pastel1"):
        for mode in MODES:
            cases.append({"name": name, "mode": mode, "slider": 100, "segments": 300,
                          "colors": many, "expected": build(name, mode, 1.0, many, 300)})
    names = list(cm._gen_cmap_registry())
    data = {"cases": cases, "sorted_names": sorted(names, key=str.upper),
            "kinds": {n: type(cm._gen_cmap_registry()[n]).__name__ for n in names}}
    with open(OUT, "w") as f:
        json.dump(data, f, indent=0)
        f.write("\n")


if __name__ == "__main__":
    main()
