"""Files written by pandas' HDFStore (fixed format, blosc:blosclz level 9), and what pandas
reads back from them, for the tests of src/lib/h5 (tests/data/h5/). Run with /usr/bin/python3.

PyTables allocates a 1 MiB chunk for every object array, so the store is kept gzipped
(pandas_store.h5.gz); the frame "chunks" (X = 0.5 i, Y = 3 i, Z = -0.25 i) is described by
shape and dtypes only."""
import gzip
import json
import os
import shutil
import warnings

import numpy as np
import pandas as pd

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "h5")
warnings.simplefilter("ignore")


def frames():
    mixed = pd.DataFrame({
        "A": np.array([1.5, np.nan, -0.0, np.inf, 1e-300]),
        "B": np.array([1.25, -2, np.nan, 3.4028234663852886e38, 0], dtype=np.float32),
        "C": np.array([1, -2, 2**63 - 1, -2**63, 0], dtype=np.int64),
        "D": np.array([True, False, True, True, False]),
        "E": ["x", None, np.nan, "µ∆ text", ""],
        "F": pd.to_datetime(["2020-01-01", None, "2021-06-01 12:00:00.5", "1969-12-31", "2262-04-11"]),
        "G": np.array([4, 5, 6, 7, 8], dtype=np.float64),
        "H": ["a", "b", "c", "d", "e"],
    })
    intindex = pd.DataFrame(np.array([[1.0, 2.0], [3.0, 4.0], [5.0, 6.0]]),
                            index=pd.Index([10, -3, 7], dtype="int64"))
    empty = pd.DataFrame({"A": np.array([], dtype=float), "B": np.array([], dtype=object)})
    n = 20000
    chunks = pd.DataFrame({"X": np.arange(n) * 0.5, "Y": np.arange(n, dtype=np.int64) * 3,
                           "Z": -np.arange(n) * 0.25})
    header = pd.DataFrame([["A", "B"], ["", "x"], ["", "s"], ["float64", "object"]],
                          index=["Name", "Label", "Unit", "dtype"], columns=["A", "B"])
    return {"mixed/df": mixed, "intindex": intindex, "empty": empty, "chunks": chunks,
            "mixed/dfinfo": header}


def cell(v):
    if v is None:
        return ["none"]
    if isinstance(v, str):
        return ["str", v]
    if isinstance(v, (bool, np.bool_)):
        return ["bool", bool(v)]
    if isinstance(v, (int, np.integer)):
        return ["int", int(v)]
    return ["float", repr(float(v))]


def describe(df):
    cols = []
    for i, name in enumerate(df.columns):
        s = df.iloc[:, i]
        d = str(s.dtype)
        if d.startswith("datetime64"):
            values = [int(x) for x in s.values.view("i8")]
        elif d in ("float64", "float32"):
            values = [repr(float(x)) for x in s.values]
        elif d in ("int64", "bool"):
            values = [int(x) for x in s.values]
        else:
            values = [cell(x) for x in s.values]
        cols.append({"label": cell(name), "dtype": d, "values": values})
    return {"index": [cell(x) for x in df.index], "index_dtype": str(df.index.dtype),
            "columns": cols}


def write_store(path, data):
    with pd.HDFStore(path, "w", complevel=9, complib="blosc:blosclz") as st:
        a = st._handle.root._v_attrs
        a.orvlog = "# log\n\u00b5 line"
        a.version = "0.1.0"
        a.sheetlist = ["mixed", "other"]
        a.count = 3
        a.ratio = 0.1
        a.flag = True
        for key, df in data.items():
            st.put(key, df)
        if "mixed/df" in data:
            st.get_storer("mixed/df").attrs.metadata = {
                "filename": "a.orvtb", "model": None, "comments": "",
                "n": 2, "x": 1.5, "nested": [1, (2, "b"), {"k": None}]}
            st._handle.get_node("/mixed")._v_attrs.orvlog = "group log"


def main():
    os.makedirs(os.path.join(OUT, "seeds"), exist_ok=True)
    data = frames()
    write_store(os.path.join(OUT, "pandas_store.h5"), data)
    back = {}
    with pd.HDFStore(os.path.join(OUT, "pandas_store.h5"), "r") as st:
        for key in data:
            df = st.get(key)
            if key == "chunks":
                back[key] = {"shape": list(df.shape), "dtypes": [str(t) for t in df.dtypes]}
            else:
                back[key] = describe(df)
        back["keys"] = st.keys()
    with open(os.path.join(OUT, "pandas_store.json"), "w") as f:
        json.dump(back, f, ensure_ascii=False)
    with open(os.path.join(OUT, "pandas_store.h5"), "rb") as src, \
            gzip.open(os.path.join(OUT, "pandas_store.h5.gz"), "wb", 9) as dst:
        shutil.copyfileobj(src, dst)
    os.remove(os.path.join(OUT, "pandas_store.h5"))
    # A small numeric store seeds the fuzzer (object arrays would make seeds of 1 MiB).
    write_store(os.path.join(OUT, "seeds", "numeric.h5"),
                {"s/df": pd.DataFrame({"A": [1.0, 2.0], "B": [1, 2], "C": [True, False]})})


if __name__ == "__main__":
    main()
