#!/usr/bin/python3
"""A number condition's Find/Replace over a long float64 column, as pandas assigns it.

Run with Debian's interpreter and pandas 1.5.3:
    /usr/bin/python3 tools/oracles/sheet_seekreplace_long.py
Writes tests/data/sheet/seekreplace_long.json: the column (cell i is i / 4, NaN where
i % 9973 == 5) and, per condition, the runs [begin, end) of rows that
df.loc[mask, "A"] = newvalue rewrites. The conditions find cells in one stretch of the
column, at both ends, everywhere but one cell, or none (NaN cells found only by "!=").
"""
import json
import operator
import os

import numpy as np
import pandas as pd

assert pd.__version__ == "1.5.3", pd.__version__

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "sheet",
                   "seekreplace_long.json")

N = 2_100_011
OPS = {">": operator.gt, ">=": operator.ge, "<": operator.lt, "<=": operator.le,
       "=": operator.eq, "!=": operator.ne}

i = np.arange(N)
a = i / 4.0
a[i % 9973 == 5] = np.nan

cases = [
    {"cond1": [">", 39890.0], "cond2": ["<=", 39900.0], "bool": "and", "newvalue": -1.0},
    {"cond1": ["<", 0.5], "cond2": [">=", 525000.0], "bool": "or", "newvalue": 7.5},
    {"cond1": ["!=", 12.5], "newvalue": 0.0},
    {"cond1": ["=", 24930.5], "newvalue": 3.0},
    {"cond1": ["=", 24933.75], "newvalue": 3.0},
    {"cond1": ["<=", -1.0], "newvalue": 2.0},
    {"cond1": [">=", 30000.0], "cond2": ["<", 10.0], "bool": "and", "newvalue": 1.0},
]

for case in cases:
    df = pd.DataFrame({"A": a.copy(), "B": i})
    s = df["A"].to_numpy()
    mask = OPS[case["cond1"][0]](s, case["cond1"][1])
    if "cond2" in case:
        second = OPS[case["cond2"][0]](s, case["cond2"][1])
        mask = (mask & second) if case["bool"] == "and" else (mask | second)
    df.loc[mask, "A"] = case["newvalue"]
    # Rows rewritten: the mask's runs, checked against the cells pandas wrote.
    rows = np.flatnonzero(mask)
    assert np.all(df["A"].to_numpy()[rows] == case["newvalue"])
    runs = []
    for r in rows.tolist():
        if runs and runs[-1][1] == r:
            runs[-1][1] = r + 1
        else:
            runs.append([r, r + 1])
    case["runs"] = runs

with open(OUT, "w") as f:
    json.dump({"script": "tools/oracles/sheet_seekreplace_long.py", "rows": N,
               "nan_every": 9973, "nan_at": 5, "cases": cases}, f, indent=1)
    f.write("\n")
