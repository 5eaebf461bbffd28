#!/usr/bin/python3
"""Reference point colours of the toolbox's stage-coloured signal view: matplotlib 3.6.3.

Each sample takes the colour of its stage label: the distinct labels in ascending order walk
TABLEAU_COLORS as an endless cycle, each written with to_hex(keep_alpha=True).

Writes tests/data/toolbox/stagecolors.json: cases of labels (one per sample) with the
expected "#rrggbbaa" per sample.
Run: /usr/bin/python3 tools/oracles/toolbox_stagecolors.py
"""
import itertools
import json
import os

import matplotlib
import numpy as np
from matplotlib import colors as mcolors

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "tests", "data", "toolbox", "stagecolors.json")


def colours(labels):
    labels = np.asarray(labels, dtype=float)
    distinct = np.unique(labels)
    cycle = itertools.cycle(mcolors.TABLEAU_COLORS.values())
    of = {v: mcolors.to_hex(c, keep_alpha=True) for v, c in zip(distinct, cycle)}
    return [of[v] for v in labels]


CASES = {
    "three stages": [0, 0, 1, 1, 2, 2, 1, 0],
    "outside marked -1": [-1, -1, 0, 1, 1, -1],
    "eleven labels wrap": [10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10],
    "one label": [3, 3, 3],
}

os.makedirs(os.path.dirname(OUT), exist_ok=True)
with open(OUT, "w") as f:
    json.dump([{"name": k, "labels": v, "colours": colours(v)} for k, v in CASES.items()], f,
              indent=1)
    f.write("\n")
