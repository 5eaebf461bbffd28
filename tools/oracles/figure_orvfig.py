"""Figure files between pandas/PyTables and ours (the interop_pandas_orvfig test runs this
live with /usr/bin/python3).

  check OURS         reads a figure file we wrote with pandas and PyTables and prints what
                     it found as JSON (layout attributes, the line tables as pandas reads them)
  write OURS THEIRS  writes THEIRS in the same layout from pandas and PyTables alone: a 1x2
                     grid, "ax0" with two lines, "ax1" with one, a twin-x of ax0 with one; the
                     figure and axes settings dictionaries are taken from OURS (they are the
                     settings model's plain data), everything else is written here.
"""
import json
import sys
import warnings

import numpy as np
import pandas as pd
import tables

warnings.simplefilter("ignore")


def plain(v):
    if isinstance(v, (tuple, list)):
        return {"seq": type(v).__name__, "items": [plain(x) for x in v]}
    if isinstance(v, dict):
        return {"dict": [[k, plain(x)] for k, x in v.items()]}
    if isinstance(v, np.generic):
        return v.item()
    return v


def group_name(name):
    # Names holding "/" are stored escaped ("%" as "%25", "/" as "%2F").
    if name in (".", ".."):
        return name.replace(".", "%2E")
    return name.replace("%", "%25").replace("/", "%2F")


def check(path):
    out = {}
    with pd.HDFStore(path, "r") as hf:
        root = hf._handle.root
        out["version"] = root._v_attrs["version"]
        figs = [g._v_name for g in hf._handle.list_nodes(root, classname="Group")]
        out["figures"] = figs
        fig = hf._handle.get_node("/" + figs[0])
        a = fig._v_attrs
        for key in ["figtype", "figbackend", "figobjtype", "axgs", "width_ratios",
                    "height_ratios", "axeslist", "figurecatalog"]:
            out[key] = plain(a[key])
        out["figattrs"] = [k for k in a._v_attrnamesuser]
        out["figtext"] = sorted(a["figtext"].keys())
        axes = {}
        for name in a["axeslist"]:
            g = hf._handle.get_node(fig, group_name(name))
            ga = g._v_attrs
            rec = {k: plain(ga[k]) for k in ["axtype", "gsindexing", "twinax", "xshare",
                                              "yshare", "artistlist"]}
            rec["axesparm_is_dict"] = isinstance(ga["axesparm"], dict)
            arts = {}
            for art in ga["artistlist"]:
                ag = hf._handle.get_node(g, group_name(art))
                info = ag._v_attrs["artistinfo"]
                df = hf.get(ag._v_pathname + "/xydata")
                arts[art] = {"artisttype": ag._v_attrs["artisttype"],
                             "infokeys": list(info.keys()),
                             "plotparmkeys": list(info["plotparm"].keys()),
                             "columns": [int(c) for c in df.columns],
                             "dtypes": [str(t) for t in df.dtypes],
                             "x": df[0].tolist(), "y": df[1].tolist()}
            rec["artists"] = arts
            axes[name] = rec
        out["axes"] = axes
    print(json.dumps(out, sort_keys=True))


def lineparm(color, label):
    return {"linelabel": label, "linewidth": 2.0, "linestyle": "--", "drawstyle": "default",
            "linecolor": color + "ff", "markerstyle": "o", "markersize": 4.0,
            "markeredgewidth": 1.0, "markeredgecolor": color, "markerfacecolor": color,
            "fillstyle": "full"}


def write(ours, theirs):
    with tables.open_file(ours, "r") as f:
        fig = f.list_nodes(f.root, classname="Group")[0]
        figprops = fig._v_attrs["figprops"]
        base = f.get_node(fig, "ax0")._v_attrs["axesparm"]
        axesparm = {"ax0": base, "ax1": base}
    lines = {"ax0": [("line0", np.arange(5), np.arange(5) ** 2.0),
                     ("line1", np.arange(5) * 0.5, -np.arange(5.0))],
             "ax1": [("line0", np.linspace(0, 1, 4), np.array([3.0, 1.0, 4.0, 1.5]))],
             "ax0_twinx": [("line0", np.arange(3), np.array([10.0, 20.0, 15.0]))]}
    colors = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728"]
    with pd.HDFStore(theirs, "w", complevel=9, complib="blosc:blosclz") as hf:
        h = hf._handle
        h.root._v_attrs["version"] = "theirs"
        fig = h.create_group("/", "Figure 1")
        a = fig._v_attrs
        a["figtype"] = "Line"
        a["figbackend"] = "mpl"
        a["figobjtype"] = "2D"
        a["figurecatalog"] = {"rootitem": "Figure", "childitem": "f1", "itemname": "Figure 1"}
        a["figprops"] = figprops
        a["axgs"] = (1, 2)
        a["width_ratios"] = [1, 1]
        a["height_ratios"] = [1]
        a["axeslist"] = ["ax0", "ax1", "ax0_twinx"]
        cells = {"ax0": {"row": (0, 0), "col": (0, 0)}, "ax1": {"row": (0, 0), "col": (1, 1)}}
        k = 0
        for name in ["ax0", "ax1", "ax0_twinx"]:
            g = h.create_group(fig, name)
            ga = g._v_attrs
            ga["axtype"] = "default"
            ga["axesparm"] = axesparm.get(name)
            ga["gsindexing"] = cells.get(name, cells["ax0"])
            ga["twinax"] = ("ax0", "x") if name == "ax0_twinx" else None
            ga["xshare"] = "ax0" if name == "ax0_twinx" else None
            ga["yshare"] = None
            ga["artistlist"] = [n for n, _, _ in lines[name]]
            for art, x, y in lines[name]:
                ag = h.create_group(g, art)
                hf.put(ag._v_pathname + "/xydata", pd.DataFrame(np.column_stack([x, y])))
                ag._v_attrs["artistinfo"] = {"objtype": "Line2d", "name": art,
                                             "plotparm": lineparm(colors[k], name + art),
                                             "axobname": name}
                ag._v_attrs["artisttype"] = "Line2d"
                k += 1
        a["figtext"] = {}


if __name__ == "__main__":
    if sys.argv[1] == "check":
        check(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3])
