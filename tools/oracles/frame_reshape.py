#!/usr/bin/python3
"""Reference tables for the frame layer's reshaping and statistics: pivot_table, melt,
value_counts, merge, corr and cov, as pandas 1.5.3 computes them.

Run with Debian's interpreter (python3-pandas 1.5.3, python3-scipy):
    /usr/bin/python3 tools/oracles/frame_reshape.py
Writes tests/data/frame/{pivot,melt,valuecounts,merge,correlation}.json.

A frame is written as {"index": {"names": [...], "levels": [[...], ...], "dtypes": [...]},
"column_names": [...], "columns": [{"label": [level, ...], "dtype": ..., "values": [...]}]};
NaN/None/NaT are null, a column label always lists every level. A case that raises has
"error" (the exception class and its text) in place of "output".
"""
import json
import math
import os
import warnings

import numpy as np
import pandas as pd

warnings.simplefilter("ignore")
assert pd.__version__ == "1.5.3", pd.__version__

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "frame")


def scalar(v):
    if v is None:
        return None
    if isinstance(v, (float, np.floating)):
        v = float(v)
        if math.isnan(v):
            return None
        if math.isinf(v):
            return "inf" if v > 0 else "-inf"
        return v
    if isinstance(v, (bool, np.bool_)):
        return bool(v)
    if isinstance(v, (int, np.integer)):
        return int(v)
    if v is pd.NaT:
        return None
    if isinstance(v, str):
        return v
    try:
        if pd.isna(v):
            return None
    except (TypeError, ValueError):
        pass
    return str(v)


def dtype_name(dt):
    return str(dt)


def frame_json(df):
    if isinstance(df, pd.Series):
        df = df.to_frame(name=df.name)
        series = True
    else:
        series = False
    idx = df.index
    if isinstance(idx, pd.MultiIndex):
        levels = [[scalar(v) for v in idx.get_level_values(i)] for i in range(idx.nlevels)]
        dtypes = [dtype_name(idx.get_level_values(i).dtype) for i in range(idx.nlevels)]
    else:
        levels = [[scalar(v) for v in idx]]
        dtypes = [dtype_name(idx.dtype)]
    index = {"names": [scalar(n) for n in idx.names], "levels": levels, "dtypes": dtypes,
             "range": isinstance(idx, pd.RangeIndex)}
    cols = []
    for pos in range(df.shape[1]):
        label = df.columns[pos]
        label = list(label) if isinstance(df.columns, pd.MultiIndex) else [label]
        s = df.iloc[:, pos]
        cols.append({"label": [scalar(l) for l in label], "dtype": dtype_name(s.dtype),
                     "values": [scalar(v) for v in s.tolist()]})
    out = {"index": index, "column_names": [scalar(n) for n in df.columns.names],
           "columns": cols}
    if series:
        out["series"] = True
    return out


def run(fn):
    try:
        return {"output": frame_json(fn())}
    except Exception as e:  # noqa: BLE001 - the error text is the reference
        return {"error": type(e).__name__, "message": str(e)}


def write(name, obj):
    path = os.path.join(OUT, name)
    with open(path, "w") as f:
        json.dump({"generator": "tools/oracles/frame_reshape.py", "pandas": pd.__version__,
                   **obj}, f, indent=None, separators=(",", ":"), allow_nan=False)
        f.write("\n")
    print(path, os.path.getsize(path))


nan = np.nan

# Event-table-like sheet: text keys with a missing one, ties, NaN values, an int column.
events = pd.DataFrame({
    "Pore": ["p2", "p1", "p2", "p3", "p1", None, "p2", "p1", "p3", "p2"],
    "Tag": ["b", "a", "a", "b", "a", "a", "b", "b", None, "a"],
    "Kind": [1, 2, 1, 1, 2, 2, 1, 1, 2, 2],
    "I": [1.5, 2.0, nan, 4.25, 3.0, 9.0, 0.5, -1.0, 2.5, 6.0],
    "Dwell": [10, 20, 30, 40, 50, 60, 70, 80, 90, 100],
    "Level": [0.1, 0.2, 0.2, nan, 0.4, 0.5, nan, 0.8, 0.9, 1.0],
    "Zero": [-0.0, 1.5, 0.0, nan, -0.0, 0.0, 1.5, -2.5, nan, 0.0],
})


def frame_cases(df):
    return frame_json(df)


def pivot_cases():
    aggs = {"mean": "mean", "sum": "sum", "max": "max", "min": "min", "std": np.std,
            "median": "median", "count": "count", "len": len}
    cases = []

    def add(name, **kw):
        call = dict(kw)
        if "aggfunc" in call:
            a = call["aggfunc"]
            if isinstance(a, list):
                call["aggfunc"] = [aggs[x] for x in a]
            else:
                call["aggfunc"] = aggs[a]
        r = run(lambda: events.pivot_table(**call))
        cases.append({"name": name, "args": kw, **r})

    for a in aggs:
        add("by_tag_" + a, values=["I"], index=["Pore"], columns=["Tag"], aggfunc=a)
    add("no_columns", values=["I"], index=["Pore"], columns=[], aggfunc="mean")
    add("single_value", values="I", index=["Pore"], columns=["Tag"], aggfunc="mean")
    add("two_values", values=["I", "Level"], index=["Pore"], columns=["Tag"], aggfunc="sum")
    add("agg_list", values=["I"], index=["Pore"], columns=["Tag"], aggfunc=["mean", "len"])
    add("agg_list_single_value", values="I", index=["Pore"], columns=["Tag"],
        aggfunc=["max", "std"])
    add("two_index", values=["I"], index=["Pore", "Tag"], columns=[], aggfunc="sum")
    add("two_columns", values=["I"], index=["Pore"], columns=["Tag", "Kind"], aggfunc="max")
    add("no_index", values=["I"], index=[], columns=["Tag"], aggfunc="mean")
    add("int_index", values=["I"], index=["Kind"], columns=["Tag"], aggfunc="min")
    add("int_values_mean", values=["Dwell"], index=["Pore"], columns=["Tag"], aggfunc="mean")
    add("int_values_mean_frac", values=["Dwell"], index=["Tag"], columns=["Kind"],
        aggfunc="mean")
    add("int_values_sum", values=["Dwell"], index=["Pore"], columns=["Tag"], aggfunc="sum")
    add("int_values_mean_downcast", values=["Dwell"], index=["Kind"], columns=[],
        aggfunc="mean")
    add("text_values_mean", values=["Tag"], index=["Pore"], columns=[], aggfunc="mean")
    add("text_values_max", values=["Tag"], index=["Pore"], columns=["Kind"], aggfunc="max")
    add("text_values_len", values=["Tag"], index=["Pore"], columns=[], aggfunc="len")
    add("int_values_len", values=["Dwell"], index=["Pore"], columns=["Tag"], aggfunc="len")
    add("float_index_nan", values=["Dwell"], index=["Level"], columns=[], aggfunc="sum")
    # -0.0 and 0.0 are one key labelled by the first seen; NaN keys take no part.
    add("float_index_signed_zero", values=["I", "Dwell"], index=["Zero"], columns=["Kind"],
        aggfunc="mean")
    add("all_nan_cell", values=["Level"], index=["Pore"], columns=["Kind"], aggfunc="mean")
    add("missing_value_name", values=["Nope"], index=["Pore"], columns=["Tag"], aggfunc="mean")
    add("missing_index_name", values=["I"], index=["Nope"], columns=["Tag"], aggfunc="mean")
    add("no_keys", values=["I"], index=[], columns=[], aggfunc="mean")

    return {"input": frame_json(events), "cases": cases}


def melt_cases():
    df = pd.DataFrame({"t": [0.0, 1.0, 2.0], "x": [1.5, nan, 3.5], "y": [10, 20, 30],
                       "s": ["u", "v", None]})
    cases = []

    def add(name, **kw):
        cases.append({"name": name, "args": kw, **run(lambda: df.melt(**kw))})

    add("defaults")
    add("id_and_values", id_vars=["t"], value_vars=["x", "y"])
    add("named", id_vars=["t"], value_vars=["y"], var_name="field", value_name="v")
    add("ids_only", id_vars=["t", "s"])
    add("text_values", id_vars=["t"], value_vars=["x", "s"])
    add("single_names", id_vars="t", value_vars="x")
    add("missing_value_var", id_vars=["t"], value_vars=["nope"])
    add("missing_id_var", id_vars=["nope"])
    return {"input": frame_json(df), "cases": cases}


def value_counts_cases():
    df = pd.DataFrame({
        "f": [2.0, 1.0, 2.0, nan, 3.0, 1.0, nan, 5.0, 2.0, 4.0],
        "i": [3, 1, 3, 2, 2, 1, 7, 7, 7, 0],
        "s": ["b", "a", None, "b", "c", "a", "b", "d", None, "c"],
        "b": [True, False, True, True, False, True, True, False, True, True],
        "n": [nan] * 10,
    })
    series = []
    for col in df.columns:
        for opts in [{}, {"normalize": True}, {"ascending": True}, {"dropna": False},
                     {"sort": False}, {"sort": False, "dropna": False},
                     {"normalize": True, "dropna": False}]:
            series.append({"column": col, "args": opts,
                           **run(lambda: df[col].value_counts(**opts))})
    cat = pd.Series(pd.Categorical(["lo", None, "hi", "lo", "lo"],
                                   categories=["lo", "mid", "hi"]), name="c")
    for opts in [{}, {"dropna": False}, {"ascending": True}]:
        series.append({"column": "category", "args": opts, **run(lambda: cat.value_counts(**opts))})
    frame = []
    for subset in [None, ["s"], ["i", "s"], ["s", "f"]]:
        for opts in [{}, {"normalize": True}, {"ascending": True}, {"dropna": False},
                     {"sort": False}]:
            args = dict(opts)
            if subset is not None:
                args["subset"] = subset
            src = df[["f", "i", "s"]] if subset is None else df
            frame.append({"args": args, "source_columns": list(src.columns),
                          **run(lambda: src.value_counts(**args))})
    return {"input": frame_json(df), "series": series, "frame": frame}


def merge_cases():
    left = pd.DataFrame({
        "k": ["b", "a", "c", "a", None, "e"],
        "n": [2, 1, 3, 1, 0, 5],
        "v": [1.0, 2.0, 3.0, 4.0, 5.0, 6.0],
        "w": ["l0", "l1", "l2", "l3", "l4", "l5"],
    })
    right = pd.DataFrame({
        "k": ["a", "d", "b", "a", None, "b"],
        "n": [1, 4, 2, 9, 0, 2],
        "v": [10.0, 20.0, nan, 40.0, 50.0, 60.0],
        "flag": [True, False, True, True, False, True],
    })
    right2 = right.rename(columns={"k": "key2"})
    right3 = right[["k", "n", "flag"]]
    disjoint = pd.DataFrame({"p": [1, 2], "q": ["x", "y"]})
    fleft = pd.DataFrame({"f": [nan, 2.0, 1.0, 2.0, 3.0], "a": [0, 1, 2, 3, 4]})
    fright = pd.DataFrame({"f": [2.0, 4.0, nan, 1.0, nan], "b": ["r0", "r1", "r2", "r3", "r4"]})
    cases = []

    def add(name, l, r, **kw):
        cases.append({"name": name, "left": l, "right": r, "args": kw,
                      **run(lambda: pd.merge(frames[l], frames[r], **kw))})

    frames = {"left": left, "right": right, "right2": right2, "right3": right3,
              "disjoint": disjoint, "fleft": fleft, "fright": fright}
    for how in ["inner", "left", "right", "outer"]:
        add(how + "_on_k", "left", "right", how=how, on="k")
        add(how + "_on_k_indicator", "left", "right", how=how, on=["k"], indicator=True)
        add(how + "_on_k_n", "left", "right", how=how, on=["k", "n"])
        add(how + "_left_right_on", "left", "right2", how=how, left_on="k", right_on="key2")
        add(how + "_on_k_sorted", "left", "right", how=how, on="k", sort=True)
        add(how + "_int_key", "left", "right", how=how, on="n", suffixes=("_l", "_r"))
        add(how + "_float_key_nan", "fleft", "fright", how=how, on="f", indicator=True)
        add(how + "_float_key_nan_sorted", "fleft", "fright", how=how, on="f", sort=True)
    add("default_common_columns", "left", "right3")
    add("cross", "left", "right", how="cross")
    add("cross_indicator", "left", "right", how="cross", indicator=True, suffixes=("", "_r"))
    add("cross_with_on", "left", "right", how="cross", on="k")
    add("no_common", "left", "disjoint", on=None, left_on=None, right_on=None)
    add("indicator_name_taken", "left", "right3", on="k", indicator=True, suffixes=("", "_merge"))
    add("missing_key", "left", "right", on="zz")
    add("bad_how", "left", "right", how="sideways", on="k")
    add("only_left_on", "left", "right", left_on="k")
    add("left_on_right_on_lengths", "left", "right2", left_on=["k", "n"], right_on=["key2"])
    add("suffix_collision_none", "left", "right", on="k", suffixes=(None, "_r"))
    return {"frames": {k: frame_json(v) for k, v in frames.items()}, "cases": cases}


def correlation_cases():
    rng = np.random.default_rng(20261219)
    x = rng.normal(size=14)
    df = pd.DataFrame({
        "x": x,
        "y": 0.5 * x + rng.normal(size=14),
        "ties": np.round(rng.normal(size=14)),
        "gap": np.where(np.arange(14) % 4 == 1, nan, rng.normal(size=14)),
        "const": np.full(14, 2.5),
        "few": [nan] * 12 + [1.0, 2.0],
        "k": np.arange(14, dtype=np.int64) % 5,
        "b": np.arange(14) % 3 == 0,
    })
    df.loc[3, "y"] = np.inf
    text = df.assign(s=["t"] * 14)
    cases = []
    for method in ["pearson", "kendall", "spearman"]:
        for mp in [None, 5, 13]:
            kw = {"method": method}
            if mp is not None:
                kw["min_periods"] = mp
            cases.append({"op": "corr", "args": kw, **run(lambda: df.corr(**kw))})
    full = df[["x", "ties", "k"]]
    for method in ["pearson", "kendall", "spearman"]:
        cases.append({"op": "corr", "subset": ["x", "ties", "k"], "args": {"method": method},
                      **run(lambda: full.corr(method=method))})
    for mp in [None, 13]:
        kw = {} if mp is None else {"min_periods": mp}
        cases.append({"op": "cov", "args": kw, **run(lambda: df.cov(**kw))})
        cases.append({"op": "cov", "subset": ["x", "ties", "k"], "args": kw,
                      **run(lambda: full.cov(**kw))})
    cases.append({"op": "corr", "text": True, "args": {"method": "pearson"},
                  **run(lambda: text.corr())})
    cases.append({"op": "corr", "args": {"method": "nope"}, **run(lambda: df.corr("nope"))})
    return {"input": frame_json(df), "cases": cases}


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("pivot.json", pivot_cases())
    write("melt.json", melt_cases())
    write("valuecounts.json", value_counts_cases())
    write("merge.json", merge_cases())
    write("correlation.json", correlation_cases())
