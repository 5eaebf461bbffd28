"""Columns of a long text table whose type only a late line decides, as pandas.read_csv reads
them: every line but one repeats `fill`, line `at` (0-based, after the header) is `late`. The
late line lies past the first tens of thousands of records, where a reader working through the
text in batches has already stored the column as numbers. Each case stores pandas' dtype per
column and its cells at a few rows (texts for object and uint64 columns, digit for digit).

Run: /usr/bin/python3 tools/oracles/csv_late_cells.py tests/data/frame/csv_late_cells.json
"""
import io
import json
import math
import sys

import pandas as pd

ROWS = 40000
AT = 39000
CASES = [
    ("a text among ints", "1,-0", "x,2"),
    ("a fraction after ints keeps -0 negative", "1,-0", "2,2.5"),
    ("missing cells after ints", "7,1.5", ",NA"),
    ("an integer past int64", "5,1", "18446744073709551615,1"),
    ("a text after fractions keeps their texts", "1.50,1e3", "abc,-2.5e3"),
    ("a missing truth value", "True,1", ",2"),
    ("quoted fields read again", '1,"a"', '"2""x",b'),
    ("missing cells among texts and truth values", "x,True", "NA,"),
    ("a text among truth values and big integers", "True,18446744073709551615", "x,y"),
    ("a fraction among big integers", "18446744073709551615,NA", "1.5,z"),
]


def text(fill, late):
    lines = [fill] * ROWS
    lines[AT] = late
    return "a,b\n" + "\n".join(lines) + "\n"


def cell(v):
    if isinstance(v, float) and math.isnan(v):
        return None
    if isinstance(v, bool):
        return v
    if isinstance(v, str):
        return v
    if isinstance(v, int):
        return str(v)
    return float(v)


def main(out):
    cases = []
    for name, fill, late in CASES:
        df = pd.read_csv(io.StringIO(text(fill, late)))
        rows = [0, AT - 1, AT, ROWS - 1]
        columns = []
        for col in df.columns:
            s = df[col]
            kind = str(s.dtype)
            cells = []
            for r in rows:
                v = s.iloc[r]
                if kind == "int64":
                    cells.append(int(v))
                elif kind == "float64":
                    # -0.0 is kept by json as -0.0
                    cells.append(None if math.isnan(v) else float(v))
                else:
                    cells.append(cell(v.item() if hasattr(v, "item") else v))
            columns.append({"dtype": kind, "cells": cells})
        cases.append({"name": name, "fill": fill, "late": late, "columns": columns})
    with open(out, "w") as f:
        json.dump({"rows": ROWS, "at": AT, "cases": cases}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1])
