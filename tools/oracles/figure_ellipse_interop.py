"""Confidence-ellipse artists between pandas/PyTables and ours (the
interop_pandas_orvfig_artists test of ellipse_test runs this live with /usr/bin/python3).

  check OURS         reads every "ellipse" artist of the first figure of a file we wrote with
                     pandas and PyTables and prints what it found as JSON (the artist
                     attributes, the settings with their Python types, the xydata table as
                     pandas reads it)
  write OURS THEIRS  copies OURS to THEIRS and rewrites each ellipse artist from pandas and
                     PyTables alone: a new xydata table (x + 1, 2 y) and an "artistinfo" whose
                     "nstd" is 2.0 and whose settings draw squares of size 9 (an int)
"""
import json
import shutil
import sys
import warnings

import numpy as np
import pandas as pd

warnings.simplefilter("ignore")


def typed(v):
    return {"type": type(v).__name__, "value": v.item() if isinstance(v, np.generic) else v}


def ellipses(hf):
    root = hf._handle.root
    fig = hf._handle.list_nodes(root, classname="Group")[0]
    for g in hf._handle.walk_groups(fig):
        if "artisttype" in g._v_attrs._v_attrnames and g._v_attrs["artisttype"] == "ellipse":
            yield g


def check(path):
    out = {}
    with pd.HDFStore(path, "r") as hf:
        for g in ellipses(hf):
            info = g._v_attrs["artistinfo"]
            df = hf.get(g._v_pathname + "/xydata")
            out[info["name"]] = {
                "infokeys": list(info.keys()),
                "objtype": info["objtype"],
                "nstd": typed(info["nstd"]),
                "plotparm": [[k, typed(v)] for k, v in info["plotparm"].items()],
                "columns": [int(c) for c in df.columns],
                "dtypes": [str(t) for t in df.dtypes],
                "index": df.index.tolist(),
                "x": df[0].tolist(), "y": df[1].tolist()}
    print(json.dumps(out, sort_keys=True))


def write(ours, theirs):
    shutil.copyfile(ours, theirs)
    with pd.HDFStore(theirs, "a") as hf:
        for g in list(ellipses(hf)):
            path = g._v_pathname + "/xydata"
            df = hf.get(path)
            hf.remove(path)
            hf.put(path, pd.DataFrame(np.column_stack([df[0] + 1.0, df[1] * 2.0])))
            info = dict(g._v_attrs["artistinfo"])
            parm = dict(info["plotparm"])
            parm["markerstyle"] = "s"
            parm["markersize"] = 9
            parm["nstd"] = 2.0
            info["plotparm"] = parm
            info["nstd"] = 2.0
            g._v_attrs["artistinfo"] = info


if __name__ == "__main__":
    if sys.argv[1] == "check":
        check(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3])
