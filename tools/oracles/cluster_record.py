#!/usr/bin/python3
"""The clustering window's result sheet as pandas lays it out: two recorded groups of
(X, Y, labels) joined side by side with pd.concat(axis=1), columns lettered anew, header
cells stored as numpy "U20" text. Writes tests/data/cluster/record_layout.json.

Run with Debian's interpreter: /usr/bin/python3 tools/oracles/cluster_record.py
"""
import json
import os

import numpy as np
import pandas as pd

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "..", "tests", "data", "cluster", "record_layout.json")

# The source sheet: a float column with a long accented name, an integer column, a float.
names = ["électrode_courant_mesuré", "count", "dwell"]
units = ["picoampère_par_seconde", "", "ms"]
source = pd.DataFrame({
    "A": np.array([0.5, 1.25, -2.0, 3.0, 4.5, -0.75], dtype="float64"),
    "B": np.array([3, 1, 4, 1, 5, 9], dtype="int64"),
    "C": np.array([10.0, 20.0, 30.0, 40.0, 50.0, 60.0], dtype="float64"),
})
runs = [("A", "B", np.array([0, 1, 0, 1, 1, 0], dtype="int64")),
        ("C", "A", np.array([-1, 0, 0, 2, -1, 1], dtype="int64"))]

groups, header = [], [[], [], [], []]
for x, y, labels in runs:
    g = pd.concat([source[[x, y]].reset_index(drop=True), pd.Series(labels)], axis=1)
    xi, yi = "ABC".index(x), "ABC".index(y)
    header[0] += list(np.array([names[xi], names[yi], "label"]).astype("U20"))
    header[1] += list(np.array(["None"] * 3).astype("U20"))
    header[2] += list(np.array([units[xi], units[yi], ""]).astype("U20"))
    header[3] += [str(t) for t in g.dtypes]
    groups.append(g)
result = pd.concat(groups, axis=1)
result.columns = [chr(ord("A") + i) for i in range(result.shape[1])]

json.dump({
    "source": {"names": names, "units": units,
               "columns": {c: source[c].tolist() for c in source.columns},
               "dtypes": [str(t) for t in source.dtypes]},
    "runs": [{"x": x, "y": y, "labels": labels.tolist()} for x, y, labels in runs],
    "columns": list(result.columns),
    "dtypes": [str(t) for t in result.dtypes],
    "header": [[str(v) for v in row] for row in header],
    "values": {c: result[c].tolist() for c in result.columns},
}, open(out, "w", encoding="utf-8"), ensure_ascii=False, indent=1)
print("wrote", out)
