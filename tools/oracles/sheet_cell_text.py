#!/usr/bin/python3
"""What a float64 sheet cell shows: four decimals, and pandas' scientific form for a nonzero
value that four decimals would show as zero, or one of 1e16 and more.

Run: /usr/bin/python3 tools/oracles/sheet_cell_text.py tests/data/sheet/cell_texts.json
Each case is [repr of the value, the text]; the scientific texts are pandas' own (a one-value
Series at display.precision 4), the fixed ones Python's '{:.4f}'.
"""
import json
import math
import sys

import pandas as pd

VALUES = [0.5e-9, 1.5e-9, -3e-7, 4.9e-5, 5e-5, 1e-300, 5e-324, -1e-12, 1e16, -2.5e17, 1.7e308,
          9.99e15, 2.0 / 3, 1.23456, 123.45675, 0.0, -0.0, 1.0, -42.5, 1e15,
          float("nan"), float("inf"), float("-inf")]


def pandas_text(v):
    with pd.option_context("display.precision", 4):
        return pd.Series([v]).to_string(index=False).strip()


def main(out):
    cases = []
    for v in VALUES:
        fixed = "{:.4f}".format(v)
        scientific = (v != 0 and fixed in ("0.0000", "-0.0000")) or (
            math.isfinite(v) and abs(v) >= 1e16)
        if scientific:
            text = pandas_text(v)
            assert "e" in text, (v, text)
        else:
            text = fixed
        cases.append([repr(v), text])
    with open(out, "w") as f:
        json.dump(cases, f, indent=0)
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1])
