#!/usr/bin/python3
"""Opens Orvane's Excel and MAT exports with pandas and scipy and checks what they hold.
Usage: read_exports.py XLSX MAT"""
import sys

import numpy as np
import pandas as pd
import scipy.io

xlsx, mat = sys.argv[1], sys.argv[2]
sheets = pd.read_excel(xlsx, sheet_name=None)
assert list(sheets) == ["Sheet1", "Sheet2"], list(sheets)
s1 = sheets["Sheet1"]
assert list(s1.columns) == ["x", "t", "group1"], list(s1.columns)
assert s1["x"].tolist() == [1.0, 2.0, 2.0] and s1["t"].tolist() == ["a", "b", "b"]
assert s1["group1"].tolist() == [0, 1, 1], s1["group1"].tolist()
v = sheets["Sheet2"]["v"]
assert len(v) == 2 and np.isnan(v[0]) and v[1] == 0.5, v

m = scipy.io.loadmat(mat)
assert m["Sheet2"].dtype == np.float64 and m["Sheet2"].shape == (2, 1), m["Sheet2"]
assert np.isnan(m["Sheet2"][0, 0]) and m["Sheet2"][1, 0] == 0.5
cells = m["Sheet1"]
assert cells.shape == (3, 3), cells.shape
assert cells[1, 1][0] == "b" and cells[2, 0][0, 0] == 2.0, cells
print("ok")
