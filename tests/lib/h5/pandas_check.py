"""pandas' and PyTables' view of a store, for the interop tests of src/lib/h5.

describe PATH     JSON of every frame (as tools/oracles/h5_store.py describes them; a series
                  as its one-column frame, with its name under "series"), the repr of every
                  attribute of the root, the groups and the storers
layout PATH       rewrites every frame and series of PATH with pandas and compares node by node (classes,
                  types, shapes, chunk shapes, filters, attributes); prints differences
write PATH        a workbook-like store written by pandas, with a few series
compare A B       every frame, series and attribute of A equals that of B
"""
import json
import os
import sys
import tempfile
import warnings

import numpy as np
import pandas as pd
import tables

warnings.simplefilter("ignore")


def cell(v):
    if v is None:
        return ["none"]
    if isinstance(v, str):
        return ["str", v]
    if isinstance(v, (bool, np.bool_)):
        return ["bool", bool(v)]
    if isinstance(v, (int, np.integer)):
        return ["int", int(v)]
    return ["float", repr(float(v))]


def describe_frame(df):
    cols = []
    for i, name in enumerate(df.columns):
        s = df.iloc[:, i]
        d = str(s.dtype)
        if d.startswith("datetime64"):
            values = [int(x) for x in s.values.view("i8")]
        elif d in ("float64", "float32"):
            values = [repr(float(x)) for x in s.values]
        elif d in ("int64", "bool"):
            values = [int(x) for x in s.values]
        else:
            values = [cell(x) for x in s.values]
        cols.append({"label": cell(name), "dtype": d, "values": values})
    return {"index": [cell(x) for x in df.index], "index_dtype": str(df.index.dtype),
            "columns": cols}


def user_attrs(node):
    attrs = node._v_attrs
    return {n: repr(attrs[n]) for n in attrs._v_attrnamesuser}


def describe(path):
    out = {"frames": {}, "attrs": {}}
    with pd.HDFStore(path, "r") as st:
        out["keys"] = st.keys()
        for key in st.keys():
            obj = st.get(key)
            if isinstance(obj, pd.Series):
                # A series as its one-column frame, with what only a series has beside it.
                out.setdefault("series", {})[key] = {"name": cell(obj.name),
                                                     "storer": st.get_storer(key).pandas_type}
                obj = obj.to_frame()
            out["frames"][key] = describe_frame(obj)
        for group in st._handle.walk_groups():
            out["attrs"][group._v_pathname] = user_attrs(group)
    return out


SKIP_ATTRS = {"metadata"}


def node_summary(node):
    s = {"class": type(node).__name__,
         "attrs": {n: repr(node._v_attrs[n]) for n in node._v_attrs._v_attrnames
                   if n not in SKIP_ATTRS}}
    if isinstance(node, tables.Leaf):
        # An ObjectAtom (pickled rows) has a type but no dtype.
        s["dtype"] = str(getattr(node.atom, "dtype", node.atom.type))
        s["shape"] = list(node.shape)
        f = node.filters
        s["filters"] = [f.complib, f.complevel, f.shuffle]
        # Object arrays hold one pickled row; their chunk size is free.
        if not isinstance(node, tables.VLArray):
            s["chunkshape"] = list(node.chunkshape) if node.chunkshape else None
    return s


def layout(path):
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        ref = os.path.join(tmp, "ref.h5")
        with pd.HDFStore(path, "r") as ours, \
                pd.HDFStore(ref, "w", complevel=9, complib="blosc:blosclz") as theirs:
            for key in ours.keys():
                theirs.put(key, ours.get(key))
        with tables.open_file(path) as a, tables.open_file(ref) as b:
            if a.root._v_attrs.PYTABLES_FORMAT_VERSION != b.root._v_attrs.PYTABLES_FORMAT_VERSION:
                problems.append("PYTABLES_FORMAT_VERSION differs")
            with pd.HDFStore(ref, "r") as st:
                keys = st.keys()
            for key in keys:
                ga, gb = a.get_node(key), b.get_node(key)
                sa, sb = node_summary(ga), node_summary(gb)
                if sa != sb:
                    problems.append(f"{key}: ours {sa} pandas {sb}")
                if gb._v_attrs.pandas_type == "series":
                    if sorted(ga._v_children) != sorted(gb._v_children):
                        problems.append(f"{key}: children ours {sorted(ga._v_children)} "
                                        f"pandas {sorted(gb._v_children)}")
                        continue
                    for name in ("index", "values"):
                        na = node_summary(ga._v_children[name])
                        nb = node_summary(gb._v_children[name])
                        if na != nb:
                            problems.append(f"{key}/{name}: ours {na} pandas {nb}")
                    continue
                # Block order follows each frame's history in pandas; match blocks by items.
                def blocks(g):
                    out = {}
                    for i in range(int(g._v_attrs.nblocks)):
                        items = tuple(g._v_children[f"block{i}_items"][:].tolist())
                        out[items] = i
                    return out

                ba, bb = blocks(ga), blocks(gb)
                if sorted(ba) != sorted(bb):
                    problems.append(f"{key}: blocks ours {sorted(ba)} pandas {sorted(bb)}")
                    continue
                pairs = [("axis0", "axis0"), ("axis1", "axis1")]
                for items, i in bb.items():
                    j = ba[items]
                    pairs += [(f"block{j}_items", f"block{i}_items"),
                              (f"block{j}_values", f"block{i}_values")]
                if len(pairs) != len(ga._v_children) or len(pairs) != len(gb._v_children):
                    problems.append(f"{key}: children ours {sorted(ga._v_children)} "
                                    f"pandas {sorted(gb._v_children)}")
                for name_a, name_b in pairs:
                    na = node_summary(ga._v_children[name_a])
                    nb = node_summary(gb._v_children[name_b])
                    if na != nb:
                        problems.append(f"{key}/{name_b}: ours {na} pandas {nb}")
    return problems


def write(path):
    rng = np.random.default_rng(7)
    n = 50
    df = pd.DataFrame({
        "A": rng.standard_normal(n),
        "B": rng.integers(-1000, 1000, n),
        "C": ["t%d" % i if i % 7 else None for i in range(n)],
        "D": rng.standard_normal(n).astype(np.float32),
        "E": rng.integers(0, 2, n).astype(bool),
        "F": pd.to_datetime(rng.integers(0, 2**60, n)),
    })
    info = pd.DataFrame([list(df.columns), [""] * 6, [""] * 6, [str(t) for t in df.dtypes]],
                        index=["Name", "Label", "Unit", "dtype"], columns=df.columns)
    with pd.HDFStore(path, "w", complevel=9, complib="blosc:blosclz") as st:
        st._handle.root._v_attrs.orvlog = "written by pandas"
        st._handle.root._v_attrs.version = "9.9"
        st._handle.root._v_attrs.sheetlist = ["Sheet1"]
        st.put("Sheet1/df", df)
        st.put("Sheet1/dfinfo", info)
        st.get_storer("Sheet1/df").attrs.metadata = {"filename": "x", "model": None,
                                                     "comments": "c", "k": [1.5, 2]}
        st.put("Sheet1/fitdata", pd.DataFrame(rng.standard_normal((4, 3))))
        st.put("Series/x", pd.Series(rng.standard_normal(n)))
        st.put("Series/labels", pd.Series(["open", "µ∆", None, ""], name="wedge"))
        st.put("Series/count", pd.Series(np.arange(3, dtype=np.int64), index=["a", "b", "c"]))
        st.put("Series/empty", pd.Series([], dtype=np.float64))
        st.put("Sheet1/pivot", df.pivot_table(values="B", index=pd.Index(
            [np.nan, -0.0, 0.0, 2.5, 1e20] * 10, name="Level"), aggfunc="sum"))


def compare(a, b):
    problems = []
    with pd.HDFStore(a, "r") as sa, pd.HDFStore(b, "r") as sb:
        if sa.keys() != sb.keys():
            problems.append(f"keys {sa.keys()} vs {sb.keys()}")
        for key in sa.keys():
            try:
                x, y = sa.get(key), sb.get(key)
                if isinstance(x, pd.Series) or isinstance(y, pd.Series):
                    if not (isinstance(x, pd.Series) and isinstance(y, pd.Series)):
                        raise AssertionError(f"{type(x).__name__} vs {type(y).__name__}")
                    pd.testing.assert_series_equal(x, y, check_exact=True, check_index_type=True)
                else:
                    pd.testing.assert_frame_equal(x, y, check_exact=True, check_index_type=True,
                                                  check_column_type=True)
            except AssertionError as e:
                problems.append(f"{key}: {e}")
        for ga in sa._handle.walk_groups():
            gb = sb._handle.get_node(ga._v_pathname)
            if user_attrs(ga) != user_attrs(gb):
                problems.append(f"{ga._v_pathname}: {user_attrs(ga)} vs {user_attrs(gb)}")
    return problems


def main():
    cmd = sys.argv[1]
    if cmd == "describe":
        json.dump(describe(sys.argv[2]), sys.stdout, ensure_ascii=False)
    elif cmd == "layout":
        problems = layout(sys.argv[2])
        print("\n".join(problems) if problems else "same layout")
        sys.exit(1 if problems else 0)
    elif cmd == "write":
        write(sys.argv[2])
    elif cmd == "compare":
        problems = compare(sys.argv[2], sys.argv[3])
        print("\n".join(problems) if problems else "equal")
        sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
