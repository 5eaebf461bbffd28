#!/usr/bin/python3
"""Draws each keyword dictionary of the statistical dialogs with seaborn on a small event
frame, as the statistical figures do, and prints one line per dictionary: "ok" or the error.
Dictionaries come one per line as Python literals, each after its function's name and a tab
("displot", "violinplot", "pairplot"); "hue_norm" is the norm setting {"normtype", "value"}
and becomes the norm here.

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
        func, literal = line.split("\t", 1)
        kw = ast.literal_eval(literal)
        norm = kw.get("hue_norm")
        if norm is not None:
            kw["hue_norm"] = getattr(mcolors, norm["normtype"])(**(norm.get("value") or {}))
        try:
            if func == "violinplot":
                fig, ax = plt.subplots(figsize=(3, 2))
                sns.violinplot(data=data, ax=ax, **kw)
                plt.close(fig)
            elif func == "pairplot":
                grid = sns.pairplot(data=data, **kw)
                plt.close(grid.figure)
            else:
                grid = sns.displot(data=data, height=2, **kw)
                plt.close(grid.figure)
            print("ok")
        except Exception as e:  # the test shows which dictionary failed and why
            print("error: %s: %s" % (type(e).__name__, e))


if __name__ == "__main__":
    main()
