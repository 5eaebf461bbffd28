"""Excel fixtures: an .xlsx written by openpyxl (shared strings, numbers, booleans, an error
cell, dates by number format, an empty cell in a numeric column, repeated and blank header
names, an empty sheet, a header-only sheet, a 1904-date workbook) and the same first sheet as
an .xls written by xlwt. The oracle is pandas.read_excel(sheet, na_filter=False,
keep_default_na=False) on the .xlsx: per sheet its labels, dtypes and cells.

Run: /usr/bin/python3 tools/oracles/excel_fixtures.py tests/data/fileio/excel
"""
import datetime
import json
import math
import sys
from pathlib import Path

import openpyxl
import pandas as pd
import xlwt
import zipfile

DATA = [
    ["int", "float", "text", "flag", "when", "gap", "int", "", "err"],
    [1, 1.5, "a", True, datetime.datetime(2024, 3, 5, 9, 7, 3), 1, 4, "x", "#DIV/0!"],
    [2, -2.0, "Grüße, 世界", False, datetime.datetime(1999, 12, 31), None, 5, "y", "#N/A"],
    [3, 1e-300, "NA", True, datetime.datetime(1900, 3, 1), 3, 6, "z", "ok"],
]


def cell(v):
    if isinstance(v, pd.Timestamp):
        return {"ns": int(v.value)}
    if hasattr(v, "item"):
        v = v.item()
    if isinstance(v, float) and math.isnan(v):
        return None
    return v


def frame_json(df):
    return {"columns": [str(c) for c in df.columns], "dtypes": [str(t) for t in df.dtypes],
            "cells": [[cell(v) for v in df.iloc[:, i]] for i in range(df.shape[1])]}


def main(folder):
    folder = Path(folder)
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    for row in DATA:
        ws.append(row)
    for r in range(2, 5):
        ws.cell(row=r, column=5).number_format = "yyyy-mm-dd hh:mm:ss"
    wb.create_sheet("Empty")
    head = wb.create_sheet("HeadOnly")
    head.append(["a", "b"])
    blank = wb.create_sheet("Blanks")
    blank.append([])
    blank.append([None, None])
    blank.append(["k", "v"])
    blank.append([10, "ten"])
    xlsx = folder / "book.xlsx"
    wb.save(xlsx)

    wb = openpyxl.Workbook()
    wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
    ws = wb.active
    ws.title = "Mac"
    ws.append(["d"])
    ws.append([datetime.datetime(2020, 1, 2)])
    ws.cell(row=2, column=1).number_format = "yyyy-mm-dd"
    mac = folder / "mac1904.xlsx"
    wb.save(mac)

    book = xlwt.Workbook()
    sheet = book.add_sheet("Data")
    datestyle = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    for r, row in enumerate(DATA):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, datetime.datetime):
                sheet.write(r, c, v, datestyle)
            else:
                sheet.write(r, c, v)
    book.add_sheet("Empty")
    book.save(str(folder / "book.xls"))

    # The same workbook with its second sheet's XML cut short: that sheet is skipped.
    with zipfile.ZipFile(xlsx) as src, zipfile.ZipFile(folder / "damaged.xlsx", "w") as dst:
        for item in src.infolist():
            data = src.read(item.filename)
            if item.filename == "xl/worksheets/sheet2.xml":
                data = data[: len(data) // 2]
            dst.writestr(item, data)

    oracle = {}
    for path in [xlsx, mac]:
        xf = pd.ExcelFile(path)
        sheets = []
        for name in xf.sheet_names:
            df = pd.read_excel(xf, name, na_filter=False, keep_default_na=False)
            sheets.append({"name": name, **frame_json(df)})
        oracle[path.name] = sheets
    (folder / "oracle.json").write_text(json.dumps(oracle, indent=1, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
