#!/usr/bin/python3
"""Float cells cast to int64 as pandas casts them (tests/lib/frame/core_test.cpp).

Run with Debian's interpreter and pandas 1.5.3:
    /usr/bin/python3 tools/oracles/frame_astype_int64.py
Writes tests/data/frame/astype_int64.json: per float dtype, a pattern of cells (truncation
both ways, signed zeros, a subnormal, integers past 2**53, the int64 range's edges and cells
beyond it) with its astype("int64") cells, and pandas' refusal of NaN, inf and -inf.
"""
import json
import os
import warnings

import numpy as np
import pandas as pd

assert pd.__version__ == "1.5.3", pd.__version__

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "frame",
                   "astype_int64.json")

candidates = [0.0, -0.0, 0.5, -0.5, 1.7, -1.7, 2.5, -2.5, 5e-324, 123456789.987,
              2.0 ** 52 + 1, 2.0 ** 53 + 2, -(2.0 ** 53) - 2, 16777217.0,
              9223372036854774784.0, -9223372036854775808.0, 9223372036854775808.0,
              -9223372036854777856.0, 1e19, -1e19, 3e38, -3e38, 1e300, -1e300]

patterns = []
for src in ("float64", "float32"):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        s = pd.Series(candidates, dtype=src)
        s = s[np.isfinite(s.to_numpy())]
        r = s.astype("int64")
    patterns.append({"src": src, "input": [repr(float(v)) for v in s.tolist()],
                     "values": [int(v) for v in r.tolist()]})

refusals = []
for bad in (np.nan, np.inf, -np.inf):
    try:
        pd.Series([1.0, bad]).astype("int64")
    except Exception as e:
        refusals.append({"cell": repr(float(bad)), "error": type(e).__name__,
                         "message": str(e).split("\n")[0]})

with open(OUT, "w") as f:
    json.dump({"script": "tools/oracles/frame_astype_int64.py", "patterns": patterns,
               "refusals": refusals}, f, indent=1)
    f.write("\n")
