#!/usr/bin/python3
"""Reference results of the frame layer on a table large enough for its parallel paths
(2**21 rows): sort_values, value_counts, pivot_table and query as pandas 1.5.3 computes them.

Run with Debian's interpreter (python3-pandas 1.5.3, python3-numexpr):
    /usr/bin/python3 tools/oracles/frame_scale.py
Writes tests/data/frame/scale.json.

The table is not stored: column c, row i comes from splitmix64((c << 40) | i) as `table`
below says, and the test builds the same one. Long results are stored as their length, a
digest (sum over i of splitmix64(bits(x_i) + i * golden) modulo 2**64, NaN as one bit
pattern, as hex) and a sample of every SAMPLE-th element.
"""
import json
import os

import numpy as np
import pandas as pd

assert pd.__version__ == "1.5.3", pd.__version__

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "frame")
ROWS = 1 << 21
SAMPLE = 9973
GOLDEN = np.uint64(0x9E3779B97F4A7C15)
NAN_BITS = np.uint64(0x7FF8000000000000)

# name: (formula over u in [0, 1) and z, the 64-bit hash), in column order c = 0, 1, ...
COLUMNS = [
    ("label", "i // 8"),
    ("pore", "floor(u * 512)"),
    ("tag", "floor(u * 4)"),
    ("current", "NaN if z % 128 == 0 else u * 100"),
    ("time", "u * 5"),
    ("ties", "NaN if z % 64 == 1 else floor(u * 200) / 4"),
    ("event", "floor(u * 400000)"),
    ("count", "int64 floor(u * 1000)"),
    ("area", "u * 8"),
    ("width", "u * 13"),
]


def splitmix64(x):
    with np.errstate(over="ignore"):
        z = x + GOLDEN
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        return z ^ (z >> np.uint64(31))


def table(rows):
    i = np.arange(rows, dtype=np.uint64)
    cols = {}
    for c, (name, _) in enumerate(COLUMNS):
        z = splitmix64((np.uint64(c) << np.uint64(40)) | i)
        u = (z >> np.uint64(11)).astype(np.float64) * 2.0 ** -53
        v = {
            "label": lambda: (i // np.uint64(8)).astype(np.float64),
            "pore": lambda: np.floor(u * 512),
            "tag": lambda: np.floor(u * 4),
            "current": lambda: np.where(z % np.uint64(128) == 0, np.nan, u * 100),
            "time": lambda: u * 5,
            "ties": lambda: np.where(z % np.uint64(64) == 1, np.nan, np.floor(u * 200) / 4),
            "event": lambda: np.floor(u * 400000),
            "count": lambda: np.floor(u * 1000).astype(np.int64),
            "area": lambda: u * 8,
            "width": lambda: u * 13,
        }[name]()
        cols[name] = v
    return pd.DataFrame(cols)


def bits(a):
    a = np.asarray(a)
    if a.dtype.kind == "f":
        b = a.astype(np.float64).view(np.uint64).copy()
        b[np.isnan(a)] = NAN_BITS
        return b
    return a.astype(np.int64).view(np.uint64)


def digest(a):
    b = bits(a)
    with np.errstate(over="ignore"):
        h = splitmix64(b + np.arange(len(b), dtype=np.uint64) * GOLDEN)
    return "%016x" % int(h.sum(dtype=np.uint64))


def cell(x):
    x = x.item() if hasattr(x, "item") else x
    if isinstance(x, float) and x != x:
        return None
    return x


def summary(a):
    a = np.asarray(a)
    return {"length": int(len(a)), "digest": digest(a),
            "sample": [cell(x) for x in a[::SAMPLE]]}


def sort_cases(df):
    cases = []
    for by, ascending, na, kind in [
        (["time"], True, "last", "quicksort"),
        (["current"], False, "first", "quicksort"),
        (["ties"], True, "last", "quicksort"),
        (["ties"], False, "last", "mergesort"),
        (["count"], True, "first", "quicksort"),
        (["pore", "current"], [True, True], "last", "quicksort"),
        (["tag", "ties", "time"], [False, True, False], "first", "quicksort"),
        (["count", "ties"], [True, False], "last", "quicksort"),
        (["time", "current", "area", "width"], [True, True, True, True], "last", "quicksort"),
    ]:
        r = df.sort_values(by if len(by) > 1 else by[0], ascending=ascending, na_position=na,
                           kind=kind)
        cases.append({"by": by, "ascending": ascending if isinstance(ascending, list)
                      else [ascending], "na_position": na, "kind": kind,
                      "order": summary(r.index.to_numpy())})
    return cases


def counts_output(r):
    keys = r.index
    levels = [keys.get_level_values(l).to_numpy() for l in range(keys.nlevels)]
    return {"keys": [summary(k) for k in levels], "counts": summary(r.to_numpy())}


def value_counts_cases(df):
    series = []
    for col, args in [
        ("pore", {}),
        ("pore", {"ascending": True}),
        ("tag", {"normalize": True}),
        ("label", {}),
        ("label", {"sort": False}),
        ("event", {}),
        ("time", {}),
        ("time", {"sort": False}),
        ("time", {"ascending": True}),
        ("ties", {"dropna": False}),
        ("current", {"dropna": False, "sort": False}),
        ("current", {"dropna": False}),
        ("count", {}),
    ]:
        series.append({"column": col, "args": args,
                       "output": counts_output(df[col].value_counts(**args))})
    frame = []
    for subset, args in [
        (["pore", "tag"], {}),
        (["tag", "ties"], {"dropna": False}),
        (["count", "tag"], {"ascending": True}),
    ]:
        frame.append({"subset": subset, "args": args,
                      "output": counts_output(df[subset].value_counts(**args))})
    return series, frame


def pivot_cases(df):
    cases = []
    for values, index, columns, agg in [
        (["current", "time"], ["pore"], ["tag"], "mean"),
        (["current", "time"], ["pore"], ["tag"], "std"),
        (["current"], ["event"], [], "sum"),
        (["current", "time"], ["label"], [], "sum"),
        (["current", "time"], ["label"], [], "mean"),
        (["ties", "area"], ["tag", "pore"], [], "count"),
    ]:
        r = df.pivot_table(values=values, index=index, columns=columns,
                           aggfunc=np.std if agg == "std" else agg)
        cols = []
        for label in r.columns:
            label = label if isinstance(label, tuple) else (label,)
            cols.append({"label": [cell(x) for x in label],
                         "dtype": str(r[label if len(label) > 1 else label[0]].dtype),
                         **summary(r[label if len(label) > 1 else label[0]].to_numpy()),
                         "total": float(np.nansum(r[label if len(label) > 1
                                                    else label[0]].to_numpy()))})
        levels = [r.index.get_level_values(l).to_numpy() for l in range(r.index.nlevels)]
        cases.append({"values": values, "index": index, "columns": columns, "aggfunc": agg,
                      "rows": [summary(k) for k in levels], "cells": cols})
    return cases


def query_cases(df):
    cases = []
    for expr in [
        "current > 50 and time < 2.5",
        "pore in [1, 2, 3] or ties >= 40",
        "not (tag == 2) and width < area",
        "(count % 7 == 3) & (event > 2e5)",
    ]:
        r = df.query(expr)
        cases.append({"expr": expr, "labels": summary(r.index.to_numpy()),
                      "ties": summary(r["ties"].to_numpy())})
    return cases


def main():
    df = table(ROWS)
    series, frame = value_counts_cases(df)
    out = {
        "generator": "tools/oracles/frame_scale.py",
        "pandas": pd.__version__,
        "rows": ROWS,
        "sample_every": SAMPLE,
        "columns": [{"name": n, "formula": f} for n, f in COLUMNS],
        "sort": sort_cases(df),
        "value_counts": series,
        "frame_value_counts": frame,
        "pivot_table": pivot_cases(df),
        "query": query_cases(df),
    }
    with open(os.path.join(OUT, "scale.json"), "w") as f:
        json.dump(out, f, indent=1, allow_nan=False)
        f.write("\n")


if __name__ == "__main__":
    main()
