"""Prints, as JSON, what PyTables 3.7 sees in a toolbox model file: node classes, array
shapes and dtypes, the filter setting of groups, the user attributes of /rawdata with their Python types, and the first
cells of the result and info tables."""
import json
import sys

import tables

with tables.open_file(sys.argv[1], "r") as h5:
    out = {"nodes": {}, "attrs": {}}
    for node in h5.walk_nodes("/"):
        entry = {"class": node._v_attrs.CLASS if "CLASS" in node._v_attrs else None}
        if isinstance(node, tables.Array):
            entry["shape"] = list(node.shape)
            entry["dtype"] = str(node.dtype)
            entry["filters"] = node.filters.complevel
            entry["chunkshape"] = node.chunkshape
        else:
            # The filter setting a group hands its new children, as PyTables reads it back.
            f = node._v_filters
            entry["groupfilters"] = [f.complib, f.complevel, bool(f.shuffle)]
        out["nodes"][node._v_pathname] = entry
    raw = h5.root.rawdata
    for name in raw._v_attrs._f_list("user"):
        v = raw._v_attrs[name]
        out["attrs"][name] = {"type": type(v).__name__, "value": v.item() if hasattr(v, "item") else v}
    out["attrorder"] = list(raw._v_attrs._f_list("user"))
    out["rawdata"] = raw.rawdata.read()[:3].tolist()
    out["fitdata"] = raw.fitdata.read()[:3].tolist()
    if "/resdata" in h5:
        out["restable"] = h5.root.resdata.restable.read().tolist()
        out["infotable"] = h5.root.resdata.infotable.read().tolist()
    if "/signal" in h5:
        # Layout 1: PyTables unpickles each record; its table comes back as a DataFrame.
        out["signals"] = {}
        attrs = h5.root.signal._v_attrs
        for name in attrs._f_list("user"):
            rec = attrs[name]
            table = rec["signal"]
            entry = {k: rec[k] for k in ("name", "startindex", "stopindex")}
            entry["keys"] = list(rec)
            if table is None:
                entry["table"] = None
            else:
                entry["table"] = {"columns": [str(c) for c in table.columns],
                                  "dtypes": [str(t) for t in table.dtypes],
                                  "index": table.index.tolist(),
                                  "values": table.astype(object).values.tolist()}
            out["signals"][name] = entry
print(json.dumps(out, default=lambda o: o.item() if hasattr(o, 'item') else str(o)))
