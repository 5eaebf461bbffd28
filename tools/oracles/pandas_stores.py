"""A pandas HDFStore as a user's script writes one (df.to_hdf / HDFStore.put, fixed format,
blosc), for opening it as a table file: a frame of float, int, bool, text (None included) and
datetime columns over a named non-default index, a named series, a frame under a nested key,
a frame in table format and one of a complex dtype (both refused by key). The oracle is what
pandas.read_hdf gives for each key it reads (a series as to_frame(); row labels other than
0..n-1 as the first column, as reset_index() gives them, since a sheet's rows are 0..n-1). The store is kept
gzipped (store.h5.gz): PyTables gives each object array a megabyte.

Run: /usr/bin/python3 tools/oracles/pandas_stores.py tests/data/fileio/hdf
"""
import gzip
import json

import numpy as np
import pandas as pd

from value_common import plain, run


def cell(v):
    if isinstance(v, pd.Timestamp):
        return {"ns": int(v.value)}
    if v is pd.NaT or v is None:
        return None
    return plain(v)


def main(folder):
    path = folder / "store.h5"
    frame = pd.DataFrame({
        "current": [1.5, np.nan, -2.25],
        "count": np.array([3, -4, 5], dtype=np.int64),
        "flag": [True, False, True],
        "label": ["a", "电流", None],
        "when": pd.to_datetime(["2024-03-05 12:34:56", None, "2262-01-01"]),
    }, index=pd.Index([10, 20, 30], name="event"))
    series = pd.Series([0.5, 1.5], name="level")
    nested = pd.DataFrame({"x": [1.0, 2.0]})
    with pd.HDFStore(path, "w", complevel=9, complib="blosc:blosclz") as store:
        store.put("events", frame)
        store.put("levels", series)
        store.put("run1/trace", nested)
        store.put("indexed", nested, format="table")
        store.put("complex", pd.DataFrame({"z": np.array([1 + 2j], dtype=np.complex128)}))
    oracle = {}
    for key in ["/complex", "/events", "/levels", "/run1/trace"]:
        obj = pd.read_hdf(path, key)
        df = obj.to_frame() if isinstance(obj, pd.Series) else obj
        if df.index.name is not None or not df.index.equals(pd.RangeIndex(len(df))):
            df = df.reset_index()
        oracle[key] = {"columns": [str(c) for c in df.columns],
                       "dtypes": [str(t) for t in df.dtypes],
                       "index": [cell(v) for v in df.index],
                       "cells": [[cell(v) for v in df.iloc[:, i]] if df.dtypes[i] != complex
                                 else None for i in range(df.shape[1])]}
    (folder / "store.h5.gz").write_bytes(gzip.compress(path.read_bytes(), mtime=0))
    path.unlink()
    (folder / "store.json").write_text(json.dumps(oracle, ensure_ascii=False, indent=1) + "\n")


if __name__ == "__main__":
    run(main)
