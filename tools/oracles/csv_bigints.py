"""Integer columns of a text table past int64, as pandas.read_csv reads them: uint64 up to
2**64-1, object texts when negatives are mixed in, a cell is missing or a value is past
uint64, float64 when a float is among them. Each case stores the text and pandas' dtype and
cells (as texts for uint64 and object columns, digit for digit).

Run: /usr/bin/python3 tools/oracles/csv_bigints.py tests/data/fileio/csv/bigints.json
"""
import io
import json
import sys

import pandas as pd

CASES = [
    ("uint64", "a,b\n1,x\n18446744073709551615,y\n"),
    ("just past int64", "a\n9223372036854775808\n"),
    ("spaced", "a\n 18446744073709551615\n"),
    ("negative", "a\n-1\n18446744073709551615\n"),
    ("missing", "a,b\n1,x\n,y\n18446744073709551615,z\n"),
    ("past uint64", "a\n18446744073709551616\n"),
    ("float", "a\n1.5\n18446744073709551615\n"),
]


def main(out):
    cases = []
    for name, text in CASES:
        col = pd.read_csv(io.StringIO(text))["a"]
        cells = [str(v) for v in col] if col.dtype != float else [float(v) for v in col]
        cases.append({"name": name, "text": text, "dtype": str(col.dtype), "cells": cells})
    with open(out, "w") as f:
        json.dump(cases, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1])
