#!/usr/bin/python3
"""The data nodes of figure files against the layout each artist kind gives them, read with
pandas and PyTables (the interop_pandas_figure_layouts test runs this live with
/usr/bin/python3).

  check FILE         compares every data node of every artist group with LAYOUTS: what pandas
                     reads (Series or DataFrame), its row labels (0..n-1), the one dimension of a
                     series, and the filters of every array (blosc level 9, as the store is
                     opened); prints the nodes as JSON under "nodes" and the differences under
                     "problems"
  series FILE OUT    OUT is FILE with every node LAYOUTS gives as a series put again by pandas
                     as pd.Series(values): files of that layout must open whole
  frames FILE OUT    the same nodes put as one-column DataFrames, as earlier files hold them
"""
import json
import shutil
import sys
import warnings

import numpy as np
import pandas as pd
import tables

warnings.simplefilter("ignore")

# Artist kind -> node -> "series" or "frame"; nodes marked optional may be absent.
LAYOUTS = {
    "Line2d": {"xydata": "frame"},
    "Line2d_fill": {"savedata": "frame"},
    "stem": {"xydata": "frame"},
    "ev": {"zdata": "frame"},
    "stackpolygon": {"xdata": "series", "ydata": "frame"},
    "box": {"zdata": "frame"},
    "histmesh": {"zdata": "frame"},
    "histpatch": {"ydata": "series", "weightdata": "series?"},
    "violin": {"zdata": "frame"},
    "barpatchsets": {"xdata": "series", "ydata": "frame", "yerrdata": "frame?"},
    "pie": {"xdata": "series", "ydata": "series"},
    "scatter": {"xydata": "frame"},
    "colormesh": {"zdata": "frame", "xdata": "series", "ydata": "series"},
    "surface3d": {"zdata": "frame", "xdata": "series", "ydata": "series"},
    "wireframe3d": {"zdata": "frame", "xdata": "series", "ydata": "series"},
}


def arrays(hf, key):
    return [n for n in hf._handle.get_node(key)._f_walknodes("Leaf")]


def describe(hf, key):
    obj = hf.get(key)
    kind = "series" if isinstance(obj, pd.Series) else "frame"
    d = {"type": kind, "storer": hf.get_storer(key).pandas_type, "shape": list(obj.shape),
         "index": [str(obj.index.dtype), bool(obj.index.equals(pd.RangeIndex(len(obj))))]}
    d["dtypes"] = [str(obj.dtype)] if kind == "series" else [str(t) for t in obj.dtypes]
    if kind == "frame":
        d["columns"] = [c if isinstance(c, str) else int(c) for c in obj.columns]
    filters = set()
    for leaf in arrays(hf, key):
        # Object arrays and empty stand-ins are written unfiltered, as pandas writes them.
        if isinstance(leaf, tables.VLArray) or "shape" in leaf._v_attrs._v_attrnames \
                or "value_type" in leaf._v_attrs._v_attrnames:
            continue
        filters.add((leaf.filters.complib, leaf.filters.complevel))
    d["filters"] = sorted(list(f) for f in filters)
    return d


def artist_groups(hf):
    for g in hf._handle.walk_groups():
        if "artisttype" in g._v_attrs._v_attrnames:
            yield g


def check(path):
    nodes, problems = {}, []
    with pd.HDFStore(path, "r") as hf:
        for g in artist_groups(hf):
            kind = g._v_attrs["artisttype"]
            layout = LAYOUTS.get(kind)
            children = {c._v_name for c in g._f_list_nodes("Group")}
            if layout is None:
                problems.append(f"{g._v_pathname}: no layout known for the kind {kind!r}")
                continue
            for node, want in layout.items():
                key = g._v_pathname + "/" + node
                if node not in children:
                    if not want.endswith("?"):
                        problems.append(f"{key}: missing")
                    continue
                d = describe(hf, key)
                nodes[key] = d
                if d["type"] != want.rstrip("?"):
                    problems.append(f"{key}: a {d['type']}, where {kind} stores a {want.rstrip('?')}")
                if not d["index"][1]:
                    problems.append(f"{key}: row labels {d['index']} are not 0..n-1")
                if d["type"] == "series" and len(d["shape"]) != 1:
                    problems.append(f"{key}: a series of shape {d['shape']}")
                if any(f != ["blosc:blosclz", 9] for f in d["filters"]):
                    problems.append(f"{key}: filters {d['filters']}")
            for extra in sorted(children - set(layout)):
                problems.append(f"{g._v_pathname}/{extra}: a node {kind} does not store")
    print(json.dumps({"nodes": nodes, "problems": problems}, sort_keys=True))


def rewrite(path, out, as_series):
    shutil.copyfile(path, out)
    with pd.HDFStore(out, "a", complevel=9, complib="blosc:blosclz") as hf:
        for g in list(artist_groups(hf)):
            kind = g._v_attrs["artisttype"]
            children = {c._v_name for c in g._f_list_nodes("Group")}
            for node, want in LAYOUTS.get(kind, {}).items():
                key = g._v_pathname + "/" + node
                if want.rstrip("?") != "series" or node not in children:
                    continue
                obj = hf.get(key)
                values = np.asarray(obj.values).ravel()
                hf.put(key, pd.Series(values) if as_series else pd.DataFrame(values))


if __name__ == "__main__":
    if sys.argv[1] == "check":
        check(sys.argv[2])
    else:
        rewrite(sys.argv[2], sys.argv[3], sys.argv[1] == "series")
