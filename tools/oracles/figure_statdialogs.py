#!/usr/bin/python3
"""Draws each keyword dictionary of the distribution dialog with seaborn's displot on a small
event frame, as the distribution figure does, and prints one line per dictionary: "ok" or the
error. Dictionaries come one per line as Python literals; "hue_norm" is the norm setting
{"normtype", "value"} and becomes the norm here.

Usage: figure_statdialogs.py FILE
"""
import ast
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
import seaborn as sns  # noqa: E402


def frame():
    rng = np.random.default_rng(7)
    n = 60
    # Columns by display name: "C" had an empty header, "None (D)" is a column named "None".
    return pd.DataFrame({
        "current": rng.normal(0.5, 0.1, n),
        "dwell": rng.exponential(2.0, n),
        "C": rng.normal(0.0, 1.0, n),
        "None (D)": rng.normal(1.0, 0.5, n),
        "label": np.where(np.arange(n) % 2 == 0, "open", "blocked"),
    })


def main():
    data = frame()
    for line in open(sys.argv[1], encoding="utf-8"):
        line = line.strip()
        if not line:
            continue
        kw = ast.literal_eval(line)
        norm = kw.get("hue_norm")
        if norm is not None:
            kw["hue_norm"] = getattr(mcolors, norm["normtype"])(**(norm.get("value") or {}))
        try:
            grid = sns.displot(data=data, height=2, **kw)
            plt.close(grid.figure)
            print("ok")
        except Exception as e:  # the test shows which dictionary failed and why
            print("error: %s: %s" % (type(e).__name__, e))


if __name__ == "__main__":
    main()
