"""Writes tests/data/toolbox/toolbox_steps.json: what the toolbox window's step edits should
give on a stepped trace, computed with numpy and scipy.signal (argrelmax/argrelmin), and which
rows pandas' DataFrame.query marks. Run with /usr/bin/python3."""
import json
import os

import numpy as np
import pandas as pd
from scipy.signal import argrelmax, argrelmin

out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "toolbox",
                   "toolbox_steps.json")
fs = 10000.0
n = 10000
i = np.arange(n)
trace = np.where((i >= 3000) & (i < 3500), -60.0, np.where((i >= 3500) & (i < 3800), -80.0, -100.0))
trace = trace + 0.5 * np.sin(i * 0.7) + 0.25 * np.sin(i * 2.3)
t = i / fs  # sample i at i / fs


def findstep(d):
    idx = np.sort(np.concatenate([argrelmax(d)[0], argrelmin(d)[0], [len(d) - 1]]))
    return float(np.mean(d)), float(np.std(d[idx]))


def window(a, b):
    return trace[(t > a) & (t <= b)]


# Time lines of a two-stage event dragged to these positions.
lines = [0.3, 0.3505, 0.379]
end0 = int(np.searchsorted(t, lines[0], side="right"))
base = trace[end0 - 100:end0]
b = float(np.mean(base))
event = window(lines[0], lines[-1])
stages = [findstep(window(lines[k - 1], lines[k])) for k in range(1, len(lines))]
spreads = [s for _, s in stages]
drag = {
    "lines": lines,
    "InitialTime": lines[0] * 1000,
    "Baseline_std": float(np.std(base)),
    "Charge": float(np.sum(b - event) / fs),
    "Time": [(lines[-1] - lines[0]) * 1000] + [(lines[k] - lines[k - 1]) * 1000
                                               for k in range(1, len(lines))],
    "std": [float(np.mean(spreads))] + spreads,
    "levels": [lv for lv, _ in stages],
}

# Hand-marked boundaries at window indexes of the signal [2500, 4500) (window from 2300).
first = 2300
raw = trace[first:4700]
marks = []
for points in ([700, 1000, 1300], [1300, 700], [700, 1000, 1000, 1300]):
    idx = sorted(set(points))
    i0, im = idx[0], idx[-1]
    bwin = raw[max(i0 - 100, 0):i0 + 1]
    bl = float(np.mean(bwin))
    ev = raw[i0:im + 1]
    cur, spread = findstep(ev)
    rows = [[bl, float(np.std(bwin)), cur, float((im - i0) / fs * 1000),
             float(np.trunc(np.sum(bl - ev) / fs)), spread]]
    if len(points) > 2:
        for k in range(len(idx) - 1):
            lv, sp = findstep(raw[idx[k]:idx[k + 1] + 1])
            rows.append([bl, float(np.std(bwin)), lv, float((idx[k + 1] - idx[k]) / fs * 1000),
                         -1.0, sp])
    marks.append({"points": points, "rows": rows})

# Row queries over two small tables.
tables = [pd.DataFrame({"Current": [-60.0, -80.0, -70.0], "Time": [3.0, 1.0, 2.0]}),
          pd.DataFrame({"Current": [-90.0], "Time": [5.0]})]
queries = []
for q in ["Current > -75", "Time >= 2 and Current < -65", "Current < -85 or Time == 1",
          "abs(Current) > 75"]:
    queries.append({"query": q,
                    "rows": [df.query(q).index.tolist() for df in tables]})

json.dump({"fs": fs, "trace": trace.tolist(), "drag": drag, "marks": marks,
           "tables": [{c: df[c].tolist() for c in df.columns} for df in tables],
           "queries": queries}, open(out, "w"))
print(out)
