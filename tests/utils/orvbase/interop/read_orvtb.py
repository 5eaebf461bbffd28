#!/usr/bin/python3
"""Opens a workbook file written by Orvane with pandas and checks what it holds.
Usage: read_orvtb.py FILE VERSION"""
import sys

import numpy as np
import pandas as pd

path, version = sys.argv[1], sys.argv[2]
with pd.HDFStore(path, "r") as st:
    attrs = st.root._v_attrs
    assert list(attrs.sheetlist) == ["Sheet1", "second", "types"], attrs.sheetlist
    assert attrs.orvlog == "\n\n# report", repr(attrs.orvlog)
    assert attrs.version == version, attrs.version
    df = st["Sheet1/df"]
    assert list(df.columns) == ["A", "B", "C", "D"], list(df.columns)
    # The Markov grouping column (a category) is stored as its plain values.
    assert [str(t) for t in df.dtypes] == ["float64", "object", "int64", "int64"], df.dtypes
    assert df["D"].tolist() == [0, 1, 1], df["D"].tolist()
    assert df["A"].tolist() == [1.0, 2.0, 2.5] and df["B"].tolist() == ["a", "b", "\u00e9t\u00e9"]
    assert list(df.index) == [0, 1, 2]
    info = st["Sheet1/dfinfo"]
    assert list(info.index) == ["Name", "Label", "Unit", "dtype"], list(info.index)
    assert list(info.columns) == ["A", "B", "C", "D"]
    assert info.loc["Name"].tolist() == ["x", "t", "group1", "group2"], info.loc["Name"].tolist()
    assert info.loc["Label"].tolist() == ["X", "None", "None", "None"]
    assert info.loc["Unit"].tolist() == ["pA", "", "", ""]
    assert info.loc["dtype"].tolist() == ["float64", "object", "int64", "category"]
    meta = st.get_storer("Sheet1/df").attrs.metadata
    assert meta == {"filename": "f.csv", "model": "customized", "comments": "", "fs": 250000.0}, meta
    fit = st["Sheet1/fitdata"]
    assert np.array_equal(fit.values, np.array([[1.0, 2.0]])), fit
    assert "fitdata" not in st.get_node("/second")._v_children
    assert pd.read_hdf(path, "second/df").shape == (3, 3)
    assert pd.read_hdf(path, "Sheet1/df").equals(df)
    types = st["types/df"]
    assert [str(t) for t in types.dtypes] == ["bool", "datetime64[ns]", "float32", "object",
                                              "int64"], types.dtypes
    assert types["A"].tolist() == [True, False]
    assert types["B"][0] == pd.Timestamp("1970-01-02") and pd.isna(types["B"][1])
    assert types["C"].tolist() == [0.5, -2.25]
    assert types["D"][0] == "x" and types["D"][1] is None, types["D"].tolist()
    assert types["E"].tolist() == [-3, 4]
    assert st["types/dfinfo"].loc["dtype"].tolist() == ["bool", "datetime64[ns]", "float32",
                                                        "object", "int64"]
print("ok")
