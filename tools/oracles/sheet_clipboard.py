#!/usr/bin/python3
"""How the sheet window reads pasted text: pandas.read_clipboard(header=None) over each text
(tests/widget/tablewidget/sheetclipboard_test.cpp).

Run with Debian's interpreter and pandas 1.5.3:
    /usr/bin/python3 tools/oracles/sheet_clipboard.py
Writes tests/data/widget/sheet_clipboard.json: per text its cells row by row (null for a
missing cell, numbers as numbers, texts as texts) and the dtype of each column.
"""
import json
import math
import os

import pandas as pd
import pandas.io.clipboard as clip

assert pd.__version__ == "1.5.3", pd.__version__

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "widget",
                   "sheet_clipboard.json")

TEXTS = [
    "5 6 7",                      # one line: no tab evidence, split at white space
    "5 6 7\n",
    "1\t2\n3\t4\n",               # lines agree on one tab
    "a b\tc\nd e\tf\n",           # tabs win: spaces stay inside the cells
    "x 1\ny 2.5\n",               # text and decimal columns
    "  3   4 \n 5 6\n",           # runs of white space, leading and trailing ones dropped
    "1.5\t\n\t2\n",               # empty cells between tabs are missing
    "1\t2\r\n3\t4\r\n",           # Windows line ends
    "a\tb\n",                     # a single tabbed line: white space
    "1\t2\n3\t4",                 # only one complete line: white space
    "1e3 -2\n0.25 7\n",
    "p\tq\n" * 10 + "r s t\n",    # only the first ten lines are looked at
]


def cell(v):
    if v is None or (isinstance(v, float) and math.isnan(v)):
        return None
    if hasattr(v, "item"):
        v = v.item()
    return v


cases = []
for text in TEXTS:
    clip.clipboard_get = lambda text=text: text
    df = pd.read_clipboard(header=None)
    cases.append({"text": text,
                  "dtypes": [str(t) for t in df.dtypes],
                  "rows": [[cell(v) for v in row] for row in df.astype(object).values.tolist()]})

os.makedirs(os.path.dirname(OUT), exist_ok=True)
with open(OUT, "w") as fh:
    json.dump({"cases": cases}, fh, indent=1)
print("wrote", OUT)
