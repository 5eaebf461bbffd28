#!/usr/bin/python3
"""Reference results of the pandas / statsmodels operations behind the sheet and workbook.

Run with Debian's interpreter: /usr/bin/python3 tools/oracles/sheet_ops.py
Writes tests/data/sheet/sheet_ops.json (pandas 1.5.3, statsmodels 0.13).
"""
import json
import math
import os

import numpy as np
import pandas as pd
import statsmodels.api as sm


def clean(v):
    if isinstance(v, (np.floating, float)):
        v = float(v)
        return None if math.isnan(v) else v
    if isinstance(v, (np.integer,)):
        return int(v)
    if isinstance(v, (np.bool_,)):
        return bool(v)
    return v


def frame(df):
    return {
        "columns": [str(c) for c in df.columns],
        "dtypes": [str(t) for t in df.dtypes],
        "data": [[clean(v) for v in df[c].tolist()] for c in df.columns],
    }


out = {}

# value counts
s = pd.Series([2.0, 1.0, 2.0, np.nan])
vc = s.value_counts().reset_index()
out["valuecounts"] = frame(vc)

# pivot / melt
pv = pd.DataFrame({"Pore": [1, 1, 2, 2, 3], "Tag": ["a", "b", "a", "b", "a"],
                   "I": [1.0, 2.0, 3.0, 5.0, 7.0]})
r = pd.pivot_table(pv, values=["I"], index=["Pore"], columns=["Tag"], aggfunc="mean")
r.reset_index(inplace=True)
r.columns = ["_".join(c) for c in r.columns]
out["pivot_list"] = frame(r)
r = pd.pivot_table(pv, values="I", index=["Pore"], columns=["Tag"], aggfunc="sum")
r.reset_index(inplace=True)
out["pivot_single"] = frame(r)
r = pd.pivot_table(pv, values=["I"], index=["Pore"], columns=[], aggfunc="count")
r.reset_index(inplace=True)
out["pivot_nocols"] = frame(r)
# values=[] (the pivot dialog's unchanged list): only the key columns remain
r = pd.pivot_table(pv, values=[], index=["Pore"], columns=["Tag"], aggfunc="sum")
r.reset_index(inplace=True)
r.columns = ["_".join(c) for c in r.columns]
out["pivot_novalues"] = frame(r)

# sort with one direction for every key (a scalar ascending)
so = pd.DataFrame({"A": [2, 1, 2, 1, 3], "B": [1.0, 5.0, 0.5, 2.0, 1.0]})
out["sort_input"] = frame(so)
out["sort_scalar_descending"] = frame(so.sort_values(by=["A", "B"], ascending=False)
                                      .reset_index(drop=True))

mv = pd.DataFrame({"t": [0, 1, 2], "x": [1.5, 2.5, 3.5], "y": [4.0, 5.0, 6.0]})
out["melt_all"] = frame(mv[["x", "y"]].melt(value_name="value", ignore_index=True))
out["melt_id"] = frame(mv.melt(id_vars=["t"], value_vars=["x", "y"], value_name="value"))

# covariance / correlation with missing cells
cv = pd.DataFrame({"x": [1.0, 2.0, 4.0, 7.0, np.nan, 3.0],
                   "y": [2.0, 1.0, 5.0, 8.0, 4.0, np.nan],
                   "z": [0.5, 0.5, 0.7, 0.1, 0.2, 0.9]})
out["cov_input"] = frame(cv)
out["cov"] = [[clean(v) for v in row] for row in cv.cov().values.tolist()]
for m in ("pearson", "kendall", "spearman"):
    out["corr_" + m] = [[clean(v) for v in row] for row in cv.corr(method=m).values.tolist()]

# straight-line fit with prediction bounds
x = np.array([1.0, 2.0, 3.0, 4.0, 5.0])
y = np.array([2.9, 5.2, 6.8, 9.3, 10.9])
res = sm.OLS(y, sm.add_constant(x)).fit()
sf = res.get_prediction().summary_frame()
out["ols"] = {"x": x.tolist(), "y": y.tolist(), "fitted": res.fittedvalues.tolist(),
              "lower": sf["obs_ci_lower"].tolist(), "upper": sf["obs_ci_upper"].tolist(),
              "mean_lower": sf["mean_ci_lower"].tolist(), "mean_upper": sf["mean_ci_upper"].tolist()}

# dwell-time sums of an event table
ev = pd.DataFrame({"signalLabel": [3, 3, 3, 1, 1, 1, 1, 2, 2, 4, 4, 4],
                   "Current": [50.0, 20.0, 5.0, 9.0, 10.0, 11.0, 30.0, 1.0, 2.0, 1.0, 12.0, 15.0],
                   "Time": [0.1, 0.2, 0.3, 1.0, 2.0, 3.0, 4.0, 9.0, 9.0, 0.5, 0.25, 0.125]})
rows = []
for _, g in ev.groupby(by="signalLabel"):
    if g.shape[0] <= 2:
        continue
    st = g.iloc[1:, :].copy()
    lab = st["Current"] > 10
    t = st["Time"][lab].sum()
    rr = st["Time"][~lab].sum()
    first = g.iloc[[0], :].copy()
    first["Tsum"] = t
    first["Rsum"] = rr
    rows.append(first)
out["mergetime_input"] = frame(ev)
out["mergetime"] = frame(pd.concat(rows, ignore_index=True))

# type change to float64 through to_numeric(downcast="float")
tn = pd.to_numeric(pd.Series(["1", "2", "x", "0.1"]), downcast="float", errors="coerce")
out["to_numeric_float_dtype"] = str(tn.dtype)

# stacking and joining
a = pd.DataFrame({"A": [1.0, 2.0], "B": ["p", "q"]})
b = pd.DataFrame({"A": [3.0, 4.0, 5.0], "B": ["r", "s", "t"]})
st = pd.concat([a, b], axis=0, join="outer", ignore_index=False, keys=["Sheet1", "Sheet2"])
st.reset_index(inplace=True)
out["stack_rows_keys"] = frame(st)
st = pd.concat([a, b], axis=1, join="outer", ignore_index=False, keys=["Sheet1", "Sheet2"])
st.columns = ["_".join(c) for c in st.columns]
out["stack_side"] = frame(st)
l = pd.DataFrame({"k": [1, 2, 3], "v": [0.1, 0.2, 0.3]})
r = pd.DataFrame({"k": [2, 3, 4], "w": ["b", "c", "d"]})
m = pd.merge(l, r, how="outer", on="k", indicator=True)
out["join_outer_indicator"] = frame(m.astype({"_merge": object}))
out["join_outer_indicator_dtypes"] = [str(t) for t in m.dtypes]

path = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "sheet", "sheet_ops.json")
with open(path, "w") as f:
    json.dump(out, f, indent=1)
print("wrote", os.path.normpath(path))
