#!/usr/bin/python3
"""Writes a workbook file in the described layout with pandas, for Orvane to read.
Usage: write_orvtb.py FILE"""
import sys

import numpy as np
import pandas as pd

path = sys.argv[1]
with pd.HDFStore(path, mode="w", complevel=9, complib="blosc:blosclz") as store:
    store.root._v_attrs.orvlog = "## log"
    store.root._v_attrs.version = "9.9"
    store.root._v_attrs.sheetlist = ["data", "Sheet7"]
    df = pd.DataFrame({"A": [1.0, 2.5, np.nan], "B": ["x", "y", None], "C": [1, 2, 3]})
    ht = pd.DataFrame([["len", "name", "n"], ["X", "None", "None"], ["nm", "", ""],
                       ["float64", "object", "int64"]],
                      index=["Name", "Label", "Unit", "dtype"], columns=["A", "B", "C"],
                      dtype=object)
    store.put("data/df", df)
    store.put("data/dfinfo", ht)
    store.get_storer("data/df").attrs.metadata = {"filename": "a.csv", "model": "customized",
                                                  "comments": "", "fs": 1000.0}
    store.put("data/fitdata", pd.DataFrame(np.array([[1.0, 2.0], [3.0, 4.0]])))
    df2 = pd.DataFrame({"A": [True, False]})
    ht2 = pd.DataFrame([["flag"], ["None"], [""], ["bool"]],
                       index=["Name", "Label", "Unit", "dtype"], columns=["A"], dtype=object)
    store.put("Sheet7/df", df2)
    store.put("Sheet7/dfinfo", ht2)
    store.get_storer("Sheet7/df").attrs.metadata = {"filename": "", "model": "merged",
                                                    "comments": ""}
print("ok")
