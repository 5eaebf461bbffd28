"""Reference results of pandas.read_csv for the text import options: separator (a character,
tab, whitespace runs), line terminator, skiprows, skipfooter, header row, comment character,
and the frame's transpose. Each case stores the text, the options and what pandas returns
(column labels, dtypes, cells as JSON with NaN as null).

Run: /usr/bin/python3 tools/oracles/csv_wizard.py tests/data/fileio/csv/wizard.json
"""
import io
import json
import math
import sys

import pandas as pd

CASES = [
    ("comma", "a,b,c\n1,2.5,x\n3,,y\n", {}),
    ("tab", "t\tv\n1\t2\n3\t4\n", {"sep": "\t"}),
    ("whitespace", "  a   b\tc\n 1  2 3\n4 5\t\t6  \n", {"sep": r"\s+"}),
    ("terminator", "a,b;1,2;3,4;", {"lineterminator": ";"}),
    ("skiprows", "junk line\nmore junk\nx,y\n1,2\n", {"skiprows": 2}),
    ("skipfooter", "x,y\n1,2\n3,4\ntotal,7\n", {"skipfooter": 1, "engine": "python"}),
    ("header1", "title\nx,y\n1,True\n2,False\n", {"header": 1}),
    ("comment", "# made by hand\nx,y # names\n1,2\n#3,4\n5,6\n", {"comment": "#"}),
    ("types", "i,f,b,o,e\n1,1.5,True,a,\n2,2,False,b,\n", {}),
    ("transpose", "a,b\n1,2\n3,4\n", {"transpose": True}),
    ("crlf", "a,b\r\n1,2\r\n", {}),
]


def cell(v):
    if isinstance(v, float) and math.isnan(v):
        return None
    if hasattr(v, "item"):
        v = v.item()
    return v


def main(out):
    cases = []
    for name, text, opts in CASES:
        opts = dict(opts)
        transpose = opts.pop("transpose", False)
        df = pd.read_csv(io.StringIO(text), **opts)
        if transpose:
            df = df.T
        cases.append({
            "name": name, "text": text, "options": opts, "transpose": transpose,
            "columns": [str(c) for c in df.columns],
            "dtypes": [str(t) for t in df.dtypes],
            "index": [cell(v) for v in df.index],
            "cells": [[cell(v) for v in df[c]] for c in df.columns],
        })
    with open(out, "w") as f:
        json.dump(cases, f, indent=1)


if __name__ == "__main__":
    main(sys.argv[1])
