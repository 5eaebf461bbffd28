#!/usr/bin/python3
"""Toolbox model files (.orvmd) written by PyTables and pandas, as the model's two writers
lay them out, for the reader tests: tests/data/signalmodel/*.orvmd and files.json.

Run with Debian's interpreter: /usr/bin/python3 tools/oracles/signalmodel_files.py
"""
import json
import os

import numpy as np
import pandas as pd
import tables

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "signalmodel")
HEAD = ["Baseline", "Baseline_std", "Current", "I_I0", "DeltaI", "DeltaI_I0", "Time",
        "Charge", "std", "InitialTime", "timediff", "tau1", "tau2", "signalLabel",
        "stageCount", "stageindex", "marker"]
FS = 10000.0
N = 2000


def trace():
    t = np.arange(N, dtype=np.float64)
    raw = 100 + np.sin(t / 7.0)
    fit = raw.copy()
    fit[300:400] = 50.0
    return raw, fit


def event_table(label, rows, marked=None, bool_marker=True):
    data = {}
    for j, name in enumerate(HEAD):
        data[name] = np.arange(rows, dtype=np.float64) * 0.5 + j + label * 100
    data["signalLabel"] = np.full(rows, float(label))
    data["stageCount"] = np.full(rows, float(rows - 1 if rows > 1 else 1))
    marker = np.zeros(rows, dtype=bool)
    if marked is not None:
        marker[marked] = True
    data["marker"] = marker if bool_marker else marker.astype(np.float64)
    return pd.DataFrame(data)


def raw_group(h5, version, unit, fitmode, optional=True):
    filters = tables.Filters(complib="blosc", complevel=9)
    g = h5.create_group(h5.root, "rawdata", filters=filters)
    raw, fit = trace()
    h5.create_array(g, "rawdata", raw)
    h5.create_array(g, "fitdata", fit)
    g._v_attrs["version"] = version
    g._v_attrs["fs"] = FS
    g._v_attrs["unit"] = unit
    g._v_attrs["fitmode"] = fitmode
    if optional is True:
        g._v_attrs["filename"] = "trace.abf"
        g._v_attrs["attrfilename"] = "source.abf"
        g._v_attrs["attrRange"] = [5, 1999]
        g._v_attrs["attrcomments"] = "a comment"
    elif optional == "partial":
        g._v_attrs["filename"] = "trace.abf"
        g._v_attrs["attrfilename"] = "source.abf"
    return filters


def layout2(path, signals, version="3.1.0", unit="nA", optional=True, fitmode="multistepsorv"):
    with tables.open_file(path, "w") as h5:
        filters = raw_group(h5, version, unit, fitmode, optional)
        if not signals:
            return
        g = h5.create_group(h5.root, "resdata", filters=filters)
        tabs = [t for (_, _, _, t) in signals if t is not None]
        res = pd.concat(tabs, ignore_index=True)
        h5.create_array(g, "restable", res.values.astype(np.float64))
        info = pd.DataFrame([[n, s, e] for (n, s, e, _) in signals],
                            columns=["name", "startindex", "stopindex"])
        h5.create_array(g, "infotable", info.values)


def layout1(path, records, version="2.3.0"):
    with tables.open_file(path, "w") as h5:
        filters = raw_group(h5, version, "pA", "manual")
        g = h5.create_group(h5.root, "signal", filters=filters)
        for key, rec in records:
            g._v_attrs[key] = rec


def frame_json(df):
    return {"columns": list(map(str, df.columns)), "dtypes": [str(t) for t in df.dtypes],
            "index": [int(i) for i in df.index],
            "values": [[float(v) for v in row] for row in df.values.astype(np.float64)]}


def main(out=OUT, write_json=True):
    os.makedirs(out, exist_ok=True)
    expect = {}

    # Layout 2: signal 0 and 5 with tables, signal 2 without; a stray row of label 9.
    t0 = event_table(0, 2, marked=1)
    t5 = event_table(5, 3)
    stray = event_table(9, 1)
    sigs = [(0, 100, 400, t0), (2, 600, 700, None), (5, 900, 1200, t5), (9, 1300, 1400, None)]
    with_stray = [(0, 100, 400, t0), (2, 600, 700, None), (5, 900, 1200, t5)]
    path = os.path.join(out, "layout2_pytables.orvmd")
    with tables.open_file(path, "w") as h5:
        filters = raw_group(h5, "3.1.0", "nA", "multistepsorv")
        g = h5.create_group(h5.root, "resdata", filters=filters)
        res = pd.concat([t0, stray, t5], ignore_index=True)
        h5.create_array(g, "restable", res.values.astype(np.float64))
        info = pd.DataFrame([[n, s, e] for (n, s, e, _) in with_stray],
                            columns=["name", "startindex", "stopindex"])
        h5.create_array(g, "infotable", info.values)
    expect["layout2_pytables"] = {
        "keys": ["signal0", "signal2", "signal5"],
        "ranges": [[100, 400], [600, 700], [900, 1200]],
        "tables": {"signal0": frame_json(t0), "signal5": frame_json(t5)},
    }
    del sigs

    # Layout 2 of a model without signals, and without the last two optional attributes.
    layout2(os.path.join(out, "layout2_nosignals.orvmd"), [], version="3.0.7",
            optional="partial")

    # Layout 2 of stage tables (10 columns) of the individual multi-step analysis.
    stage_cols = ["Baseline", "Current", "I_I0", "DeltaI", "DeltaI_I0", "Time", "signalLabel",
                  "stageCount", "stageindex", "marker"]
    stages = pd.DataFrame(np.arange(30, dtype=np.float64).reshape(3, 10), columns=stage_cols)
    stages["signalLabel"] = 1.0
    stages["marker"] = [0.0, 1.0, 0.0]
    path = os.path.join(out, "layout2_idms.orvmd")
    with tables.open_file(path, "w") as h5:
        filters = raw_group(h5, "3.0.7", "pA", "IDMS")
        g = h5.create_group(h5.root, "resdata", filters=filters)
        h5.create_array(g, "restable", stages.values)
        h5.create_array(g, "infotable", np.array([[1, 10, 50]], dtype=np.int64))
    expect["layout2_idms"] = {"tables": {"signal1": frame_json(stages)}}

    # Layout 1: signals 2, 10 and 9 stored in that order; 10 with a dropped row (labels with a
    # gap), 9 without a table.
    t2 = event_table(2, 2, marked=0)
    t10 = event_table(10, 3).drop(index=1)
    recs = [("signal2", {"startindex": 100, "stopindex": 300, "name": 2, "signal": t2}),
            ("signal10", {"startindex": 500, "stopindex": 800, "name": 10, "signal": t10}),
            ("signal9", {"startindex": 1000, "stopindex": 1100, "name": 9, "signal": None})]
    layout1(os.path.join(out, "layout1_pytables.orvmd"), recs)
    expect["layout1_pytables"] = {
        "keys": ["signal2", "signal9", "signal10"],
        "tables": {"signal2": frame_json(t2), "signal10": frame_json(t10)},
    }

    if write_json:
        with open(os.path.join(out, "files.json"), "w") as f:
            json.dump(expect, f, indent=1)


if __name__ == "__main__":
    main()
    # Small copies seed the reader's fuzzer.
    N = 40
    main(os.path.join(OUT, "seeds"), write_json=False)
