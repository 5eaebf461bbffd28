#!/usr/bin/python3
"""Reference violin densities for src/lib/stats seabornViolinCells: seaborn 0.12.2
_ViolinPlotter on a long data frame (group, value, hue, with a missing value, a one-value
cell and an empty cell) and wide columns, over bw rules and factors, cut, gridsize, the
three scales with and without scale_hue, dodge and split: per group and hue level the
support and scaled density, plus the hue offsets and the half width.
Writes tests/data/stats/violingrid.json.
Run: /usr/bin/python3 tools/oracles/stats_violingrid.py
"""
import json
import os

import numpy as np
import pandas as pd
from seaborn.categorical import _ViolinPlotter

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "stats")
rng = np.random.default_rng(20261228)

n = 90
group = np.array(["low", "mid", "high"])[rng.integers(0, 3, n)]
hue = np.array(["on", "off"])[rng.integers(0, 2, n)]
value = rng.normal(0, 1, n) + (group == "mid") * 2 + (hue == "on") * 0.5
value[3] = np.nan
# "high"/"off" holds one value only; a fourth group "none" has only "on".
mask = (group == "high") & (hue == "off")
value[mask] = 7.0
long = pd.DataFrame({"group": group, "value": value, "hue": hue})
extra = pd.DataFrame({"group": ["none"] * 4, "value": [1.0, 2.0, 2.5, 4.0], "hue": ["on"] * 4})
long = pd.concat([long, extra], ignore_index=True)
wide = pd.DataFrame({"a": rng.normal(0, 1, 40), "b": rng.gamma(2, 1, 40), "c": np.full(40, 3.0)})
wide.loc[5, "a"] = np.nan

CASES = [
    ("wide_area", dict(data=wide), {}),
    ("wide_count_silverman", dict(data=wide), dict(scale="count", bw="silverman")),
    ("long_area", dict(x="group", y="value", data=long), {}),
    ("long_width_cut0", dict(x="group", y="value", data=long), dict(scale="width", cut=0)),
    ("hue_area", dict(x="group", y="value", hue="hue", data=long), {}),
    ("hue_area_global", dict(x="group", y="value", hue="hue", data=long), dict(scale_hue=False)),
    ("hue_count", dict(x="group", y="value", hue="hue", data=long), dict(scale="count")),
    ("hue_count_global", dict(x="group", y="value", hue="hue", data=long),
     dict(scale="count", scale_hue=False)),
    ("hue_factor_grid50", dict(x="group", y="value", hue="hue", data=long),
     dict(bw=0.3, gridsize=50)),
    ("hue_split", dict(x="group", y="value", hue="hue", data=long), dict(split=True)),
    ("hue_nododge", dict(x="group", y="value", hue="hue", data=long), dict(dodge=False)),
]

DEFAULTS = dict(order=None, hue_order=None, bw="scott", cut=2, scale="area", scale_hue=True,
                gridsize=100, width=.8, inner="box", split=False, dodge=True, orient=None,
                linewidth=None, color=None, palette=None, saturation=.75)


def clean(v):
    return [None if np.isnan(t) else float(t) for t in np.asarray(v, dtype=float).ravel()]


cases = []
for name, data_kws, kws in CASES:
    args = dict(DEFAULTS)
    args.update(kws)
    args.setdefault("x", None)
    p = _ViolinPlotter(x=data_kws.get("x"), y=data_kws.get("y"), hue=data_kws.get("hue"),
                       data=data_kws["data"], **{k: v for k, v in args.items() if k != "x"})
    nested = p.hue_names is not None
    cells = []
    inputs = []
    for i, g in enumerate(p.plot_data):
        if nested:
            row = []
            rows_in = []
            for j, level in enumerate(p.hue_names):
                row.append(dict(support=clean(p.support[i][j]), density=clean(p.density[i][j])))
                rows_in.append(clean(np.asarray(g)[np.asarray(p.plot_hues[i]) == level]))
            cells.append(row)
            inputs.append(rows_in)
        else:
            cells.append([dict(support=clean(p.support[i]), density=clean(p.density[i]))])
            inputs.append([clean(g)])
    cases.append(dict(name=name, nested=nested, groups=[str(s) for s in p.group_names],
                      hues=[str(s) for s in p.hue_names] if nested else [],
                      bw=str(args["bw"]), cut=args["cut"], gridsize=args["gridsize"],
                      scale=args["scale"], scale_hue=args["scale_hue"], split=args["split"],
                      dodge=args["dodge"], inputs=inputs, cells=cells,
                      offsets=clean(p.hue_offsets) if nested else [], dwidth=p.dwidth))

os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "violingrid.json"), "w") as f:
    json.dump(dict(cases=cases), f, indent=0)
    f.write("\n")
