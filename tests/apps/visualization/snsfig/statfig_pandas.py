#!/usr/bin/python3
"""pandas' side of the statistical figure file.

write PATH: a single-figure file as pandas and PyTables write it: the distribution figure
group "/displot1" with its attributes (the keywords carry a matplotlib Normalize object as
"hue_norm"), the sheet as "data" and its header as "htinfo".
check PATH: reads a file written by the workbench and prints what pandas sees as JSON.
Run: /usr/bin/python3 statfig_pandas.py write|check PATH
"""
import json
import sys
import warnings

import matplotlib.colors as mcolors
import numpy as np
import pandas as pd

warnings.simplefilter("ignore")
mode, path = sys.argv[1], sys.argv[2]

if mode == "write":
    data = pd.DataFrame({"Current": [1.0, 2.5, 2.0, np.nan, 4.0, 3.5, 6.0, 5.0],
                         "level": [0.0, 1.0, 2.0, 0.0, 1.0, 2.0, 0.0, 1.0],
                         "side": ["L", "R", "R", "L", "L", "R", "L", "R"]})
    htinfo = pd.DataFrame([["Current", "level", "side"], ["Y", "Y", "Y"], ["pA", "", ""],
                           ["float64", "float64", "object"]],
                          index=["Name", "Label", "Unit", "dtype"], columns=data.columns)
    keywords = {"x": "Current", "y": "", "hue": "level", "row": "", "col": "side",
                "kind": "hist", "rug": False, "color": "#1f77b4ff",
                "hue_norm": mcolors.Normalize(vmin=0, vmax=4), "palette": "tab10",
                "log_scale": False, "bins": 4, "stat": "count", "kde": False}
    figprops = {"figsize": (25.4, 12.7), "facecolor": "#ffffffff", "suptitle": "from pandas",
                "supxlabel": "", "supylabel": ""}
    with pd.HDFStore(path, "w", complevel=9, complib="blosc:blosclz") as hf:
        hf._handle.root._v_attrs.version = "1.0"
        group = hf._handle.create_group("/", "displot1")
        group._v_attrs.figtype = "SNS_DIS"
        group._v_attrs.figbackend = "sns"
        group._v_attrs.figobjtype = "2D"
        group._v_attrs.figurecatalog = {"rootitem": "Figure", "childitem": "f",
                                        "itemname": "displot1"}
        group._v_attrs.plotparm = {"figprops": figprops, "initdrawparm": keywords}
        hf.put("/displot1/data", data)
        hf.put("/displot1/htinfo", htinfo)
else:
    out = {}
    with pd.HDFStore(path, "r") as hf:
        groups = [g for g in hf._handle.root._v_groups]
        out["groups"] = groups
        group = hf._handle.get_node("/" + groups[0])
        attrs = group._v_attrs
        out["attrs"] = {k: attrs[k] for k in ("figtype", "figbackend", "figobjtype")}
        out["catalog"] = attrs["figurecatalog"]
        parm = attrs["plotparm"]
        out["plotparm"] = sorted(parm)
        out["initdrawparm"] = parm["initdrawparm"]
        out["figsize_type"] = type(parm["figprops"]["figsize"]).__name__
        data = hf["/" + groups[0] + "/data"]
        htinfo = hf["/" + groups[0] + "/htinfo"]
        out["columns"] = [str(c) for c in data.columns]
        out["rows"] = len(data)
        out["htinfo_index"] = [str(i) for i in htinfo.index]
        out["htinfo_names"] = [str(v) for v in htinfo.loc["Name"]]
    print(json.dumps(out, default=str))
