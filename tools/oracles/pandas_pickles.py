"""DataFrame pickles as pandas 1.5 writes them, in every protocol (pickle.dump(df, f,
protocol=p) for 0 to 5, and df.to_pickle()), with float, int, bool, text, datetime (NaT
included) and categorical (a missing code included) columns over a non-default index; and one
with a timedelta column, which the reader refuses by name. The oracle holds the frame's
labels, dtypes, index and cells (timestamps as nanoseconds, NaT as null).

Run: /usr/bin/python3 tools/oracles/pandas_pickles.py tests/data/signalmodel/pickles
"""
import json
import pickle

import numpy as np
import pandas as pd

from value_common import plain, run


def frame():
    return pd.DataFrame({
        "x": [1.5, np.nan, -2.0],
        "n": np.array([1, -2, 3], dtype=np.int64),
        "flag": [True, False, True],
        "text": ["a", "电流", None],
        "when": pd.to_datetime(["2024-03-05 12:34:56.789", None, "1970-01-01"]),
        "group": pd.Categorical(["u", "v", None], categories=["v", "u"]),
    }, index=[10, 20, 30])


def cell(v):
    if isinstance(v, pd.Timestamp):
        return int(v.value)
    if v is pd.NaT or v is None:
        return None
    return plain(v)


def main(folder):
    df = frame()
    names = []
    for p in range(6):
        name = f"frame_p{p}.pkl"
        with open(folder / name, "wb") as f:
            pickle.dump(df, f, protocol=p)
        names.append(name)
    df.to_pickle(folder / "frame_to_pickle.pkl")
    names.append("frame_to_pickle.pkl")
    pd.DataFrame({"t": pd.to_timedelta(["1s", "2min"])}).to_pickle(folder / "timedelta.pkl")
    back = pd.read_pickle(folder / "frame_p0.pkl")
    oracle = {
        "files": names,
        "columns": [str(c) for c in back.columns],
        "dtypes": [str(t) for t in back.dtypes],
        "index": [int(i) for i in back.index],
        "cells": [[cell(v) for v in back.iloc[:, i]] for i in range(back.shape[1])],
    }
    (folder / "frames.json").write_text(json.dumps(oracle, ensure_ascii=False, indent=1) + "\n")


if __name__ == "__main__":
    run(main)
