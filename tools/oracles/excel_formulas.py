#!/usr/bin/python3
"""A workbook whose formula cells carry an empty cached value (<v></v>), as openpyxl and
pandas write them, and what pandas.read_excel(na_filter=False, keep_default_na=False) reads.

Run: /usr/bin/python3 tools/oracles/excel_formulas.py tests/data/fileio/excel
Writes formulas.xlsx (sheets "Calc": numbers, a formula column and text; "Plain": one number)
and formulas.json (per sheet its labels, dtypes and cells, as oracle.json has them).
"""
import json

import openpyxl
import pandas as pd

from value_common import plain, run


def main(folder):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Calc"
    ws.append(["n", "twice", "label"])
    for i, label in enumerate(["x", "y", "z"], start=2):
        ws.append([i - 1, "=A%d*2" % i, label])
    wb.create_sheet("Plain").append(["k"])
    wb["Plain"].append([5])
    path = folder / "formulas.xlsx"
    wb.save(path)

    oracle = []
    xf = pd.ExcelFile(path)
    for name in xf.sheet_names:
        df = pd.read_excel(xf, name, na_filter=False, keep_default_na=False)
        oracle.append({"name": name, "columns": [str(c) for c in df.columns],
                       "dtypes": [str(t) for t in df.dtypes],
                       "cells": [[plain(v) for v in df.iloc[:, i]] for i in range(df.shape[1])]})
    (folder / "formulas.json").write_text(json.dumps(oracle, indent=1) + "\n")


if __name__ == "__main__":
    run(main)
