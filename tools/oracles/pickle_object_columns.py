#!/usr/bin/python3
"""Object columns pickled as pandas 1.5.3 and PyTables 3.7 store them, with the values CPython
3.11 reads from them -> tests/data/value/pickle/columns/*.pkl and expected.json.

Each column mixes what a sheet's text column holds: short texts, texts past 255 bytes, other
scripts, empty texts, nones, floats (NaN among them) and one text object in many cells (its
later cells are memo references). The first is long enough for the pickle to be cut into
frames inside its batches of cells. The last two refer back to cells after the array.

Run with Debian's /usr/bin/python3 from the repository root.
"""
import json
import os
import pickle
import sys

import numpy as np
import pandas as pd
import tables

sys.path.insert(0, os.path.dirname(__file__))
from value_common import tag  # noqa: E402

OUT = "tests/data/value/pickle/columns"
os.makedirs(OUT, exist_ok=True)


def cells(n, seed):
    shared = "shared text"
    out = []
    for i in range(n):
        k = (i * 7 + seed) % 1000
        if i % 97 == 5:
            out.append(None)
        elif i % 89 == 7:
            out.append(float("nan"))
        elif i % 113 == 9:
            out.append(1.5)
        elif i % 211 == 11:
            out.append("long " + "x" * 300)
        elif i % 101 == 13:
            out.append("é中\U0001F600 %d" % k)
        elif i % 131 == 17:
            out.append("")
        elif i % 50 == 19:
            out.append(shared)
        else:
            out.append("event %d" % k)
    return out


cases = []


def stored_rows(frame):
    """The pickled rows of the frame's object blocks, as to_hdf writes them."""
    h5 = "/tmp/pickle_object_columns.h5"
    frame.to_hdf(h5, "df", format="fixed")
    rows = []
    orig = tables.atom.ObjectAtom.fromarray
    tables.atom.ObjectAtom.fromarray = lambda self, a: a.tobytes()
    try:
        with tables.open_file(h5) as f:
            for child in f.get_node("/df")._f_list_nodes():
                if isinstance(child, tables.VLArray):
                    rows.append((child._v_name, bytes(child.read()[0])))
    finally:
        tables.atom.ObjectAtom.fromarray = orig
        os.remove(h5)
    return rows


def add(fname, raw):
    with open(os.path.join(OUT, fname), "wb") as f:
        f.write(raw)
    cases.append({"files": [fname], "value": tag(pickle.loads(raw))})


# One object column of 7000 cells: its pickle spans several frames.
for name, raw in stored_rows(pd.DataFrame({"x": np.arange(7000.0), "E": cells(7000, 0)})):
    add("one_column_%s.pkl" % name, raw)
# Two object columns in one block: the array is (2, rows), the cells column after column.
for name, raw in stored_rows(pd.DataFrame({"E": cells(1200, 1), "F": cells(1200, 2)})):
    add("two_columns_%s.pkl" % name, raw)
# Cells referred to again after the array, through the memo, in both forms of memo keys.
column = np.array(cells(2000, 3), dtype=object)
again = (column, [column[0], column[1500], column[19]], column.tolist()[:40])
for proto in (2, 5):
    add("referred_again_p%d.pkl" % proto, pickle.dumps(again, proto))

with open(os.path.join(OUT, "expected.json"), "w") as f:
    json.dump({"generator": "tools/oracles/pickle_object_columns.py", "cases": cases}, f,
              indent=0)
