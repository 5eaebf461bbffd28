#!/usr/bin/python3
"""Reference tables for the typed-column table core (tests/lib/frame/core_test.cpp).

Run with Debian's interpreter and pandas 1.5.3:
    /usr/bin/python3 tools/oracles/frame_core.py
Writes tests/data/frame/core.json. Cells are encoded as: null (None), true/false, int,
{"f": repr(float)} (NaN and infinities included), "text".
"""
import json
import math
import os

import numpy as np
import pandas as pd

assert pd.__version__ == "1.5.3", pd.__version__

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "frame", "core.json")


def enc(v):
    if v is None or v is pd.NaT:
        return None
    if isinstance(v, (bool, np.bool_)):
        return bool(v)
    if isinstance(v, (int, np.integer)):
        return int(v)
    if isinstance(v, (float, np.floating)):
        return {"f": repr(float(v))}
    if isinstance(v, pd.Timestamp):
        return {"t": str(v)}
    if isinstance(v, pd.Interval):
        return str(v)
    if isinstance(v, tuple):
        return {"tuple": [enc(x) for x in v]}
    return str(v)


def enc_series(s):
    return {"dtype": str(s.dtype), "values": [enc(x) for x in s.tolist()]}


def enc_frame(df):
    return {
        "columns": [enc(c) for c in df.columns],
        "index": [enc(i) for i in df.index],
        "index_dtype": str(df.index.dtype),
        "data": [enc_series(df.iloc[:, k]) for k in range(df.shape[1])],
    }


def err(e):
    return {"error": type(e).__name__, "message": str(e).split("\n")[0]}


rng = np.random.default_rng(20261219)
out = {}

# ---- sort: ties, NaN, several sizes so that the introsort's partitions are exercised.
# Values are small integers (as floats, null for NaN) so that ties abound.
sorts = []
for n, levels in [(15, 3), (40, 5), (300, 7), (2500, 11)]:
    vals = rng.integers(0, levels, n).astype(float)
    vals[rng.random(n) < 0.1] = np.nan
    df = pd.DataFrame({"A": vals})
    orders = {}
    for asc in (True, False):
        for na in ("last", "first"):
            orders[f"{int(asc)}{na}"] = df.sort_values("A", ascending=asc, na_position=na).index.tolist()
    sorts.append({"kind": "float", "values": [None if math.isnan(x) else int(x) for x in vals], "orders": orders})
    ints = rng.integers(0, levels, n)
    sorts.append({"kind": "int", "values": [int(x) for x in ints],
                  "orders": {f"{int(asc)}last": pd.DataFrame({"A": ints}).sort_values("A", ascending=asc).index.tolist()
                             for asc in (True, False)}})
    words = np.array(["pear", "apple", "fig", "kiwi", "date", "lime", "plum"])[rng.integers(0, min(levels, 7), n)]
    wl = [str(w) for w in words]
    for i in range(0, n, 9):
        wl[i] = None
    sorts.append({"kind": "text", "values": wl,
                  "orders": {f"{int(asc)}last": pd.DataFrame({"A": wl}).sort_values("A", ascending=asc).index.tolist()
                             for asc in (True, False)}})
out["sort"] = sorts

# several keys: stable lexsort
a = rng.integers(0, 4, 60).astype(float)
a[::7] = np.nan
b = np.array(["x", "y", "z"])[rng.integers(0, 3, 60)]
c = rng.integers(0, 3, 60)
df = pd.DataFrame({"A": a, "B": b, "C": c})
multi = []
for by, asc in [(["A", "B"], [True, True]), (["B", "A"], [False, True]), (["C", "A", "B"], [True, False, False]),
                (["B", "C"], [False, False])]:
    for na in ("last", "first"):
        multi.append({"by": by, "ascending": asc, "na_position": na,
                      "order": df.sort_values(by, ascending=asc, na_position=na).index.tolist()})
out["sort_multi"] = {"frame": enc_frame(df), "cases": multi}

# ---- to_numeric
tn_inputs = [["1", "2"], ["1", "2.5"], ["", " 5 ", "1e3"], ["inf", "-inf", "nan"], ["True", "1"],
             [True, False], [True, 1], [1, 2.5, None], ["abc", "1"], ["1,000"], ["+5", "-0"], [None],
             [np.nan, "3"], ["0.1", "0.2"], ["1.000001", "2"], ["100000.5"], ["3.0", "4.0"], ["1e-9"],
             ["16777217"]]
tn = []
for vals in tn_inputs:
    for errors in ("coerce", "raise"):
        for down in (None, "integer", "float"):
            case = {"input": [enc(v) for v in vals], "errors": errors, "downcast": down or ""}
            try:
                r = pd.to_numeric(pd.Series(vals, dtype=object), errors=errors, downcast=down)
                d = str(r.dtype)
                case["dtype"] = "int64" if d.startswith("int") else d
                case["values"] = [enc(x) for x in r.tolist()]
            except Exception as e:
                case.update(err(e))
            tn.append(case)
# numeric inputs downcast
for vals in ([1.5, 2.25], [0.1, 1e10], [1.0, 2.0, np.nan], [1, 2, 3], [2**40 + 1]):
    for down in ("integer", "float"):
        s = pd.Series(vals)
        r = pd.to_numeric(s, downcast=down)
        d = str(r.dtype)
        tn.append({"input": [enc(v) for v in s.tolist()], "input_dtype": str(s.dtype), "errors": "raise",
                   "downcast": down, "dtype": "int64" if d.startswith("int") else d,
                   "values": [enc(x) for x in r.tolist()]})
out["to_numeric"] = tn

# ---- astype
ast = []
for vals, src, dst in [([1.5, np.nan], "float64", "int64"), ([1.7, -1.7], "float64", "int64"),
                       ([1.5, np.nan, 0.0], "float64", "bool"), ([1.5, np.nan], "float64", "str"),
                       ([1, 2], "int64", "str"), (["5", "x"], "object", "int64"), (["5", "6"], "object", "int64"),
                       (["5.5"], "object", "int64"), ([None, "1"], "object", "float64"),
                       (["1.5", " 2 "], "object", "float64"), (["abc"], "object", "float"),
                       ([1.5, None, "a", ""], "object", "bool"), (["a", None], "object", "str"),
                       ([True, False], "bool", "float64"), ([True, False], "bool", "str"),
                       ([True, False], "bool", "int64"), ([1, 0, 3], "int64", "bool"),
                       ([1.0, 2.5], "float64", "float32"), ([0.1], "float64", "float32"),
                       ([1, 2], "int64", "object"), ([np.nan, 1.0], "float64", "object"),
                       (["b", "a", "b", None], "object", "category"), ([3.5, 1.0, np.nan, 3.5], "float64", "category"),
                       ([2, 1, 2], "int64", "category"), (["2021-01-02", "2020-12-31 10:11:12"], "object", "datetime64[ns]"),
                       ([1.5, 2.0], "float64", "datetime64"), ([1, 2], "int64", "float")]:
        case = {"input": [enc(v) for v in vals], "src": src, "dst": dst}
        try:
            r = pd.Series(vals, dtype=src).astype(dst)
            case["dtype"] = str(r.dtype)
            case["values"] = [enc(x) for x in r.tolist()]
            if str(r.dtype) == "category":
                case["categories"] = [enc(x) for x in r.cat.categories.tolist()]
        except Exception as e:
            case.update(err(e))
        ast.append(case)
out["astype"] = ast

# ---- str.split(expand=True)
sp = []
for vals, pat in [(["a,b,c", "d,e", None, "f"], ","), (["a b  c", " d"], " "), (["1-2--3", "4"], "-+"),
                  (["xabyabz", "ab"], "ab"), (["no sep", "here"], ","), (["a.b", "c.d.e"], "."),
                  (["a1b22c", "d"], r"\d+"), ([1.5, "a;b"], ";")]:
    case = {"input": [enc(v) for v in vals], "pat": pat}
    try:
        r = pd.Series(vals).str.split(pat, expand=True)
        case["result"] = enc_frame(r)
    except Exception as e:
        case.update(err(e))
    sp.append(case)
case = {"input": [1.0, 2.0], "pat": ","}
try:
    pd.Series([1.0, 2.0]).str.split(",", expand=True)
except Exception as e:
    case.update(err(e))
case["input"] = [enc(1.0), enc(2.0)]
sp.append(case)
out["split"] = sp

# ---- replace
base = pd.DataFrame({"A": [1, 2, 3, 1], "B": [1.5, np.nan, 2.0, 1.0], "C": ["apple", "banana", "cherry", "1"],
                     "D": ["x-1", "y-22", None, "z"]})
rep = []
for to, val, regex in [(1, 100, False), (1, 9.5, False), (np.nan, 0, False), ("apple", "pear", False),
                       ([1, 2], ["one", "two"], False), (r"a+", "A", True), (r"^(\w)-(\d+)$", r"\2:\1", True),
                       (r"an", "", True), (r"^z$", np.nan, True), (2.0, "two", False), ("1", 1, False)]:
    r = base.replace(to, val, regex=regex)
    rep.append({"to_replace": [enc(x) for x in to] if isinstance(to, list) else enc(to),
                "value": [enc(x) for x in val] if isinstance(val, list) else enc(val),
                "regex": regex, "result": enc_frame(r)})
out["replace"] = {"frame": enc_frame(base), "cases": rep}

# ---- concat
f1 = pd.DataFrame({"A": [1, 2], "B": [1.5, 2.5]})
f2 = pd.DataFrame({"B": [3.5], "C": ["x"]}, index=[5])
f3 = pd.DataFrame({"A": [True, False, True]}, index=[1, 0, 7])
cc = []
for frames, kw in [((f1, f2), {}), ((f1, f2), {"join": "inner"}), ((f1, f2), {"ignore_index": True}),
                   ((f1, f2), {"keys": ["s1", "s2"]}), ((f1, f3), {}), ((f1, f2), {"axis": 1}),
                   ((f1, f3), {"axis": 1}), ((f1, f3), {"axis": 1, "join": "inner"}),
                   ((f1, f1), {"axis": 1, "keys": ["s1", "s2"]}), ((f1, f3), {"axis": 1, "ignore_index": True})]:
    r = pd.concat(list(frames), **kw)
    names = {id(f1): "f1", id(f2): "f2", id(f3): "f3"}
    cc.append({"frames": [names[id(f)] for f in frames], "options": kw, "result": enc_frame(r)})
out["concat"] = {"frames": {"f1": enc_frame(f1), "f2": enc_frame(f2), "f3": enc_frame(f3)}, "cases": cc}

# ---- cut
cuts = []
x = [0, 1, 2, 2.5, 3, 5, 9, np.nan, -1]
for bins, kw in [([-1, 2, 5, 10], {"labels": [0, 1, 2], "include_lowest": True}),
                 ([-1, 2, 5, 10], {"labels": [0, 1, 2]}),
                 ([0, 2.5, 9], {}), ([0, 2.5, 9], {"include_lowest": True}), ([0, 2.5, 9], {"right": False}),
                 ([0, 0.333333, 1, 10], {}), ([0, 2.5, 9], {"labels": False}), ([-1, 2, 2, 10], {"labels": [0, 1, 2]}),
                 ([-1, 2, 2, 10], {"duplicates": "drop"}), ([5, 1, 10], {}), ([-1, 2, 10], {"labels": ["lo"]})]:
    case = {"x": [enc(v) for v in x], "bins": bins, "options": kw}
    try:
        r = pd.cut(pd.Series(x), [float(b) for b in bins], **kw)
        case["dtype"] = str(r.dtype)
        case["values"] = [enc(v) for v in r.tolist()]
        if str(r.dtype) == "category":
            case["categories"] = [enc(v) for v in r.cat.categories.tolist()]
    except Exception as e:
        case.update(err(e))
    cuts.append(case)
out["cut"] = cuts

# ---- describe. Inputs come from exact integer formulas, rebuilt by the test, to keep the
# fixture small: A = ((i*7919) % 10007) / 7 + offset, B = (i*31) % 101 - 50, C NaN every 5th.
def describe_input(n, offset):
    i = np.arange(n)
    a = ((i * 7919) % 10007) / 7.0 + offset
    b = (i * 31) % 101 - 50
    c = ((i * 13) % 17) / 3.0
    c = np.where(i % 5 == 0, np.nan, c)
    return pd.DataFrame({"A": a, "B": b, "C": c, "T": np.array(["u", "v", "w"])[i % 3], "F": i % 2 == 0})


desc = []
for n, offset in [(1000, 7.0), (20000, 1e6), (1, 0.5), (2, 0.0)]:
    df = describe_input(n, offset)
    desc.append({"n": n, "offset": offset, "result": enc_frame(df.describe())})
df = describe_input(50, 0.0)[["T"]]
desc.append({"n": 50, "offset": 0.0, "only_text": True, "result": enc_frame(df.describe())})
out["describe"] = desc

# ---- transpose
tr = []
for df in [pd.DataFrame({"A": [1, 2], "B": [1.5, 2.5]}), pd.DataFrame({"A": [1, 2], "B": [3, 4]}),
           pd.DataFrame({"A": [1, 2], "B": ["x", "y"]}), pd.DataFrame({"A": [True, False], "B": [1, 0]}),
           pd.DataFrame({"A": [True, False], "B": [False, False]}),
           pd.DataFrame({"A": np.array([1.5, 2], dtype="float32"), "B": [1, 2]})]:
    tr.append({"frame": enc_frame(df), "result": enc_frame(df.T)})
out["transpose"] = tr

# ---- CSV
csv_frames = []
for df, kw in [(pd.DataFrame({"A": [1.0, 0.1, 1e-5, 123456789.125, np.nan, 1e16, -0.0],
                              "B": ["plain", "with,comma", 'q"uote', "line\nbreak", None, "", " sp"],
                              "C": [1, 2, 3, 4, 5, 6, 7], "D": [True, False, True, True, False, False, True]}), {}),
               (pd.DataFrame({"A": [1.5, 2.5]}), {"index": False}),
               (pd.DataFrame({"A": [np.nan, 1.0]}), {"index": False}),
               (pd.DataFrame({"A": pd.to_datetime(["2021-01-02", "2021-03-04"])}), {}),
               (pd.DataFrame({"A": pd.to_datetime(["2021-01-02 10:11:12", None])}), {}),
               (pd.DataFrame({"A": np.array([0.1, 1.5], dtype="float32")}), {"index": False}),
               (pd.DataFrame({"A": [1, 2, 3, 4]}, index=[1.5, np.nan, -0.0, 1e20]), {})]:
    csv_frames.append({"frame": enc_frame(df), "options": kw, "text": df.to_csv(**kw)})
from io import StringIO
csv_reads = []
for text, kw in [("a,b,c\n1,2.5,x\n3,,y\n", {}), ("a,b\n1,True\n2,False\n", {}), ("a,b\n1,True\n2,\n", {}),
                 ("a;b\n1;2\n3;4\n", {"sep": ";"}), ('a,b\n"1,5",2\n"x""y",3\n', {}), ("a,a,\n1,2,3\n", {}),
                 ("a,b\r\n1,NA\r\n2,nan\r\n", {}), ("1,2\n3,4\n", {"header": None}), ("a,b\n1\n2,3\n", {}),
                 ("a,b\n1,2\n\n3,4\n", {}), ("a,b\n9223372036854775807,1e400\n", {}), ("a,b\n1,2,3\n", {}), ("a,b\n1,2\n3,4,5\n", {}),
                 ("a,b\n 1, 2.5\n", {}), ("i,v\n10,1.5\n20,2.5\n", {"index_col": 0}),
                 ("k,v\n1.5,1\n,2\n-0.0,3\n", {"index_col": 0})]:
    case = {"text": text, "options": kw}
    try:
        case["result"] = enc_frame(pd.read_csv(StringIO(text), **kw))
    except Exception as e:
        case.update(err(e))
    csv_reads.append(case)
out["csv_write"] = csv_frames
out["csv_read"] = csv_reads

# ---- to_datetime(errors="coerce")
texts = ["2021-03-04", "2021-03-04 05:06:07", "2021-03-04T05:06:07.250", "2021/03/04", "03/04/2021",
         "13/04/2021", "20210304", "Mar 4 2021", "4 March 2021", "not a date", "", None, "2021-02-30",
         "2021-03-04 05:06"]
r = pd.to_datetime(pd.Series(texts, dtype=object), errors="coerce")
out["to_datetime"] = {"input": [enc(t) for t in texts], "values": [enc(x) for x in r.tolist()]}

with open(OUT, "w") as fh:
    json.dump(out, fh, indent=None, separators=(",", ":"))
    fh.write("\n")
print("wrote", os.path.normpath(OUT), os.path.getsize(OUT), "bytes")
