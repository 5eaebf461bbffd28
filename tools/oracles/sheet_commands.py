#!/usr/bin/python3
"""Reference results for the sheet window's commands: normalisation of selected columns (per
column with pandas' sample deviation, over the block with numpy's population deviation) and
the figures a least-squares summary shows.

Run with Debian's interpreter: /usr/bin/python3 tools/oracles/sheet_commands.py
Writes tests/data/sheet/sheet_commands.json (pandas 1.5.3, numpy 1.24, statsmodels 0.13).
"""
import json
import math
import os

import numpy as np
import pandas as pd
import statsmodels.api as sm


def clean(v):
    v = float(v)
    return None if math.isnan(v) else v


def cols(df):
    return [[clean(v) for v in df[c].tolist()] for c in df.columns]


out = {}
p = pd.DataFrame({"A": [1.0, 2.0, 4.0, 7.0, np.nan], "B": [3.0, 1.0, 5.0, 8.0, 2.0]})
out["norm_input"] = cols(p)
out["zscore_col"] = cols((p - p.mean()) / p.std())
out["minmax_col"] = cols((p - p.min()) / (p.max() - p.min()))
q = p.dropna()  # the block statistics propagate NaN; the NaN-free rows give numbers
out["block_input"] = cols(q)
out["zscore_all"] = cols((q - q.values.mean()) / q.values.std())
out["minmax_all"] = cols((q - q.values.min()) / (q.values.max() - q.values.min()))
out["sigmoid"] = cols(1 / (1 + np.exp(-p)))

x = np.array([1.0, 2.0, 3.0, 4.0, 5.0])
y = np.array([2.9, 5.2, 6.8, 9.3, 10.9])
res = sm.OLS(y, sm.add_constant(x)).fit()
out["ols_summary"] = {
    "rsquared": "%#6.3f" % res.rsquared,
    "const": "%.4f" % res.params[0],
    "slope": "%.4f" % res.params[1],
    "html_has": ["R-squared:", "%.4f" % res.params[0], "%.4f" % res.params[1]],
}

path = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "sheet",
                    "sheet_commands.json")
with open(path, "w") as f:
    json.dump(out, f, indent=1)
print("wrote", os.path.normpath(path))
