"""Excel files as pandas and openpyxl write them, for what the reader and writer must agree on
with pandas: dates around Excel's 1900-02-29 and at a millisecond, infinities (to_excel's
inf_rep), time-only cells and a raw serial 60, numeric-looking text and a column of True and 1.
The oracle is pandas.read_excel(sheet, na_filter=False, keep_default_na=False) per sheet: its
labels, dtypes and cells (timestamps as {"ns": ...}, times as {"time": str(t)}).

Run: /usr/bin/python3 tools/oracles/excel_interop.py tests/data/fileio/excel
"""
import datetime
import json
import math
import sys
from pathlib import Path

import numpy as np
import openpyxl
import pandas as pd


def cell(v):
    if isinstance(v, pd.Timestamp):
        return {"ns": int(v.value)}
    if isinstance(v, datetime.datetime):
        return {"ns": int(pd.Timestamp(v).value)}
    if isinstance(v, datetime.time):
        return {"time": str(v)}
    if hasattr(v, "item"):
        v = v.item()
    if isinstance(v, float) and math.isnan(v):
        return None
    if isinstance(v, float) and math.isinf(v):
        return {"float": "inf" if v > 0 else "-inf"}
    return v


def frame_json(df):
    return {"columns": [str(c) for c in df.columns], "dtypes": [str(t) for t in df.dtypes],
            "cells": [[cell(v) for v in df.iloc[:, i]] for i in range(df.shape[1])]}


def main(folder):
    folder = Path(folder)
    written = folder / "pandas_written.xlsx"
    with pd.ExcelWriter(written, engine="openpyxl") as w:
        pd.DataFrame({"d": pd.to_datetime(["1900-01-01", "1900-02-28", "1900-03-01",
                                           "2024-03-05 12:34:56.789"])}).to_excel(
            w, sheet_name="dates", index=False)
        pd.DataFrame({"x": [1.0, np.inf, -np.inf]}).to_excel(w, sheet_name="infs", index=False)

    cells = folder / "openpyxl_cells.xlsx"
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "times"
    ws.append(["t", "serial"])
    ws.append([datetime.time(12, 30), 60])
    ws.append([datetime.time(0, 0, 1, 500000), 59])
    for r in (2, 3):
        ws.cell(row=r, column=1).number_format = "h:mm:ss"
        ws.cell(row=r, column=2).number_format = "yyyy-mm-dd"
    ws = wb.create_sheet("convert")
    ws.append(["numtext", "inttext", "flagone", "inftext", "mixed", "booltext", "spaced"])
    ws.append(["1.5", "3", True, "inf", "1.5", "True", " 2 "])
    ws.append(["2", "4", 1, "-inf", "x", "False", "1e3"])
    wb.save(cells)

    oracle = {}
    for path in (written, cells):
        xf = pd.ExcelFile(path)
        oracle[path.name] = [
            {"name": name, **frame_json(pd.read_excel(xf, name, na_filter=False,
                                                      keep_default_na=False))}
            for name in xf.sheet_names]
    (folder / "interop.json").write_text(json.dumps(oracle, indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
