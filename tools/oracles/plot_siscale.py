#!/usr/bin/python3
"""SI prefixes of axis units (lib/plot/siunits) from Debian's python3-pyqtgraph (0.13).

Run with Debian's interpreter:
    /usr/bin/python3 tools/oracles/plot_siscale.py
Writes tests/data/plot/siscale.json: pyqtgraph.functions.siScale over values across the
prefix range, its edges, signs and the values that take no prefix.
"""
import json
import os

from pyqtgraph import functions as fn

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "plot", "siscale.json")
values = [0.0, 1e-26, 1e-25, 3.7e-24, 2.5e-13, 1e-9, 4.2e-7, -4.7e-6, 0.0123, 0.999, 1.0, 999.9,
          1000.0, -54321.0, 3.2e9, 7.7e23, 1e27, 1e30, 2e-28]
cases = []
for v in values:
    scale, prefix = fn.siScale(v)
    cases.append({"x": v, "scale": float(scale), "prefix": prefix})
with open(OUT, "w", encoding="utf-8") as f:
    json.dump({"cases": cases}, f, indent=1, ensure_ascii=False)
    f.write("\n")
