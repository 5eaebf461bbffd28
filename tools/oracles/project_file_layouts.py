#!/usr/bin/python3
"""The nodes of project and folder files against the layout each file kind gives them, read with
pandas, PyTables and zipfile (the interop_pandas_project_layouts test runs this live with
/usr/bin/python3).

  check FILE   FILE is a project file (.orv), a folder archive (.orvfd), a data container
               (.orvdat), a table container (.orvtbz) or a figure container (.orvfigz); archives
               are unpacked and each member checked as its kind. Prints the nodes as JSON under
               "nodes" and the differences under "problems".
  spoil FILE OUT   OUT is the data or table container FILE with its first channel stored as a
               compressed chunked array, or its first sheet's df in pandas' table format: the
               check must find them.

Data container (PyTables): the root holds "datalist" and nothing else of its own; one item group
per listed name, blosc level 9, with "fileinfo" (a dict), "orvtype" and, below, the sweep or frame
groups (blosc level 9) with their name lists; samples, images and the wavelength are plain,
uncompressed arrays; each channel and region has a dict attribute under its own name.
Table container (pandas): root "version" and "tablelist"; per workbook "orvlog" and "sheetlist";
per sheet the fixed-format frames "df" (rows 0..n-1, letter columns, "metadata" on its storer),
"dfinfo" (rows Name, Label, Unit, dtype of text over the same columns) and an optional "fitdata"
(labels 0.. both ways); every filtered array blosc:blosclz level 9.
Figure container (pandas): root "version" and "figurelist", a group per listed figure; the
artists inside are checked by figure_file_layouts.py.
"""
import io
import json
import os
import shutil
import string
import sys
import tempfile
import warnings
import zipfile

import numpy as np
import pandas as pd
import tables

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import figure_file_layouts  # noqa: E402

warnings.simplefilter("ignore")

FOLDER_MEMBERS = ["Data.orvdat", "Table.orvtbz", "Figure.orvfigz"]
COMMENT_KEYS = ["version", "software", "Author", "Developer"]
HEADER_ROWS = ["Name", "Label", "Unit", "dtype"]


def node_name(name):
    """The node a listed name is stored under. Names are used unchanged but for the store's own
    escapes: "/" (which PyTables refuses) as "%2F", and so "%" as "%25"; "." and ".." spelled
    out."""
    if name == ".":
        return "%2E"
    if name == "..":
        return "%2E%2E"
    return name.replace("%", "%25").replace("/", "%2F")


def user_attrs(node):
    return set(node._v_attrs._f_list("user"))


def is_text_list(v):
    return isinstance(v, (list, tuple)) and all(isinstance(x, str) for x in v)


def letters(n):
    out = []
    for i in range(n):
        s, k = "", i + 1
        while k:
            k, r = divmod(k - 1, 26)
            s = string.ascii_uppercase[r] + s
        out.append(s)
    return out


def system_attrs(node):
    return {a: node._v_attrs[a] for a in node._v_attrs._f_list("sys")}


def leaf_form(leaf):
    """What a reader of the leaf sees of its storage: class, element type, shape, filters and
    attributes."""
    atom = leaf.atom.type if isinstance(leaf, tables.VLArray) else str(leaf.dtype)
    attrs = {a: leaf._v_attrs[a] for a in leaf._v_attrs._v_attrnames}
    return {"class": type(leaf).__name__, "dtype": atom, "shape": [int(n) for n in leaf.shape],
            "filters": [leaf.filters.complib, leaf.filters.complevel, leaf.filters.shuffle],
            "attrs": {k: (v.tolist() if hasattr(v, "tolist") else v) for k, v in attrs.items()}}


def pandas_roles(group):
    """The leaves of a pandas node by what they hold: the axes and index by name, every block
    by the labels of its columns."""
    roles = {}
    for leaf in group._f_list_nodes("Leaf"):
        name = leaf._v_name
        if name.startswith("block") and name.endswith("_items"):
            labels = [x.decode() if isinstance(x, bytes) else str(x) for x in leaf.read()]
            values = group._f_get_child(name[:-len("_items")] + "_values")
            roles["block" + repr(labels)] = leaf_form(values)
            roles["items" + repr(labels)] = leaf_form(leaf)
        elif not (name.startswith("block") and name.endswith("_values")):
            roles[name] = leaf_form(leaf)
    return roles


def pandas_node_attrs(group):
    skip = {"metadata", "CLASS", "TITLE", "VERSION"}
    return {a: group._v_attrs[a] for a in group._v_attrs._v_attrnames
            if a not in skip and not (a.startswith("block") and a.endswith("_variety"))}


class Sweep:
    def __init__(self, label):
        self.label, self.nodes, self.problems = label, {}, []

    def problem(self, where, text):
        self.problems.append(f"{self.label}:{where}: {text}")

    # ---- data container --------------------------------------------------------------------

    def group_filters(self, g):
        f = g._v_filters
        if (f.complib, f.complevel) != ("blosc", 9):
            self.problem(g._v_pathname, f"group filters {f.complib}:{f.complevel}, not blosc:9")

    def plain_array(self, a):
        d = {"class": type(a).__name__, "dtype": str(a.dtype), "shape": list(a.shape),
             "filters": [a.filters.complib, a.filters.complevel]}
        self.nodes[self.label + ":" + a._v_pathname] = d
        if type(a) is not tables.Array:
            self.problem(a._v_pathname, f"a {type(a).__name__}, not a plain array")
        if a.filters.complevel != 0:
            self.problem(a._v_pathname, f"compressed ({a.filters.complib}:{a.filters.complevel})")
        if a._v_attrs.CLASS != "ARRAY":
            self.problem(a._v_pathname, f"CLASS {a._v_attrs.CLASS!r}")
        return d

    def named_arrays(self, g, names, what):
        """Every name has its array and its dict attribute; nothing else lies in `g`."""
        arrays = {n._v_name for n in g._f_list_nodes("Leaf")}
        attrs = user_attrs(g)
        for name in names:
            if node_name(name) not in arrays:
                self.problem(g._v_pathname, f"the {what} {name!r} has no array")
            else:
                self.plain_array(g._f_get_child(node_name(name)))
            if name not in attrs:
                self.problem(g._v_pathname, f"the {what} {name!r} has no information attribute")
            elif not isinstance(g._v_attrs[name], dict):
                self.problem(g._v_pathname, f"the {what} {name!r}'s information is "
                                            f"{type(g._v_attrs[name]).__name__}, not a dict")
        for extra in sorted(arrays - {node_name(n) for n in names}):
            self.problem(g._v_pathname, f"an array {extra!r} no {what} names")
        return attrs - set(names)

    def orvdat(self, path, tmp):
        with tables.open_file(path, "r") as hf:
            root = hf.root
            attrs = user_attrs(root)
            if attrs != {"datalist"}:
                self.problem("/", f"root attributes {sorted(attrs)}, not ['datalist']")
            names = root._v_attrs["datalist"] if "datalist" in attrs else []
            if not is_text_list(names):
                self.problem("/", f"datalist is {names!r}, not a list of texts")
                names = []
            self.nodes[self.label + ":/"] = {"datalist": list(names)}
            groups = {g._v_name for g in root._f_list_nodes("Group")}
            if groups != {node_name(n) for n in names}:
                self.problem("/", f"groups {sorted(groups)} against datalist {list(names)}")
            if root._f_list_nodes("Leaf"):
                self.problem("/", "arrays beside the item groups")
            for name in names:
                if node_name(name) in groups:
                    self.data_item(root._f_get_child(node_name(name)))
            self.as_pytables_writes(hf, tmp)

    def as_pytables_writes(self, hf, tmp):
        """Every group against PyTables' create_group with the container's filters, every array
        against its create_array of the same values."""
        filters = tables.Filters(complib="blosc", complevel=9)
        with tables.open_file(os.path.join(tmp, "scratch.h5"), "w") as scratch:
            a, b = system_attrs(hf.root), system_attrs(scratch.root)
            if a != b:
                self.problem("/", f"root attributes {a} where PyTables writes {b}")
            for node in hf.walk_nodes("/"):
                if node is hf.root:
                    continue
                if isinstance(node, tables.Group):
                    made = scratch.create_group("/", "x", filters=filters)
                    a, b = system_attrs(node), system_attrs(made)
                else:
                    made = scratch.create_array("/", "x", obj=node.read())
                    a, b = leaf_form(node), leaf_form(made)
                if a != b:
                    self.problem(node._v_pathname, f"{a} where PyTables writes {b}")
                scratch.remove_node("/x")
        os.remove(os.path.join(tmp, "scratch.h5"))

    def data_item(self, g):
        where = g._v_pathname
        self.group_filters(g)
        attrs = user_attrs(g)
        if not isinstance(g._v_attrs["fileinfo"] if "fileinfo" in attrs else None, dict):
            self.problem(where, "no \"fileinfo\" dict")
        tag = g._v_attrs["orvtype"] if "orvtype" in attrs else None
        self.nodes[self.label + ":" + where] = {"orvtype": tag, "attrs": sorted(attrs)}
        if tag == "sampleData":
            self.list_groups(g, "sweeplist", attrs - {"fileinfo", "orvtype"}, self.sweep)
            if g._f_list_nodes("Leaf"):
                self.problem(where, "arrays beside the sweep groups")
        elif tag == "speData":
            if "wavelength" not in g:
                self.problem(where, "no \"wavelength\" array")
            else:
                w = self.plain_array(g.wavelength)
                if len(w["shape"]) != 1:
                    self.problem(where, f"wavelength of shape {w['shape']}")
            if {n._v_name for n in g._f_list_nodes("Leaf")} - {"wavelength"}:
                self.problem(where, "arrays beside the wavelength")
            self.list_groups(g, "framelist", attrs - {"fileinfo", "orvtype"}, self.frame)
        else:
            self.problem(where, f"orvtype {tag!r}")

    def list_groups(self, g, listname, attrs, visit):
        if attrs != {listname}:
            self.problem(g._v_pathname, f"attributes {sorted(attrs)} beside fileinfo and "
                                        f"orvtype, not [{listname!r}]")
        names = g._v_attrs[listname] if listname in attrs else []
        if not is_text_list(names):
            self.problem(g._v_pathname, f"{listname} is {names!r}, not a list of texts")
            return
        groups = {c._v_name for c in g._f_list_nodes("Group")}
        if groups != {node_name(n) for n in names}:
            self.problem(g._v_pathname, f"groups {sorted(groups)} against {listname} "
                                        f"{list(names)}")
        for name in names:
            if node_name(name) in groups:
                visit(g._f_get_child(node_name(name)))

    def sweep(self, g):
        self.group_filters(g)
        attrs = user_attrs(g)
        names = g._v_attrs["channellist"] if "channellist" in attrs else None
        if not is_text_list(names):
            self.problem(g._v_pathname, f"channellist is {names!r}, not a list of texts")
            return
        extra = self.named_arrays(g, names, "channel") - {"channellist"}
        if extra:
            self.problem(g._v_pathname, f"attributes no channel names: {sorted(extra)}")
        if g._f_list_nodes("Group"):
            self.problem(g._v_pathname, "groups inside a sweep")

    def frame(self, g):
        self.group_filters(g)
        regions = [n._v_name for n in g._f_list_nodes("Leaf")]
        # A region's attribute carries its real name; its array the escaped one.
        attrs = user_attrs(g)
        real = [a for a in attrs if node_name(a) in regions]
        extra = self.named_arrays(g, real, "region") - set(real)
        if extra:
            self.problem(g._v_pathname, f"attributes no region names: {sorted(extra)}")
        if g._f_list_nodes("Group"):
            self.problem(g._v_pathname, "groups inside a frame")

    # ---- pandas containers -----------------------------------------------------------------

    def store_filters(self, hf, key):
        for leaf in hf._handle.get_node(key)._f_walknodes("Leaf"):
            # Object arrays and empty stand-ins are written unfiltered, as pandas writes them.
            if isinstance(leaf, tables.VLArray) or "shape" in leaf._v_attrs._v_attrnames \
                    or "value_type" in leaf._v_attrs._v_attrnames:
                continue
            f = (leaf.filters.complib, leaf.filters.complevel)
            if f != ("blosc:blosclz", 9):
                self.problem(leaf._v_pathname, f"filters {f[0]}:{f[1]}, not blosc:blosclz:9")

    def fixed_frame(self, hf, key):
        try:
            storer, obj = hf.get_storer(key), hf.get(key)
        except Exception as e:  # noqa: BLE001 - any refusal of pandas is the difference
            self.problem(key, f"pandas cannot read it: {type(e).__name__}: {e}")
            return None
        d = {"type": "frame" if isinstance(obj, pd.DataFrame) else type(obj).__name__,
             "storer": storer.pandas_type, "table": bool(storer.is_table),
             "shape": list(obj.shape)}
        self.nodes[self.label + ":" + key] = d
        if not isinstance(obj, pd.DataFrame):
            self.problem(key, f"a {type(obj).__name__}, not a DataFrame")
            return None
        d["index"] = [str(v) for v in obj.index]
        d["columns"] = [str(c) for c in obj.columns]
        d["dtypes"] = [str(t) for t in obj.dtypes]
        if storer.pandas_type != "frame" or storer.is_table:
            self.problem(key, f"stored as {storer.pandas_type}, not in the fixed frame format")
        self.store_filters(hf, key)
        return obj

    def as_pandas_writes(self, hf, key, scratch):
        """`key` against the same object put by pandas itself with the container's filters."""
        try:
            obj = hf.get(key)
        except Exception:  # noqa: BLE001 - reported where the node is read
            return
        scratch.put("/x", obj)
        ours, theirs = hf._handle.get_node(key), scratch._handle.get_node("/x")
        a, b = pandas_node_attrs(ours), pandas_node_attrs(theirs)
        if a != b:
            self.problem(key, f"node attributes {a} where pandas writes {b}")
        ra, rb = pandas_roles(ours), pandas_roles(theirs)
        for role in sorted(set(ra) | set(rb)):
            if ra.get(role) != rb.get(role):
                self.problem(key, f"{role}: {ra.get(role)} where pandas writes {rb.get(role)}")
        scratch.remove("/x")

    def pandas_nodes(self, hf, tmp):
        """Every pandas node of the store, compared with pandas' own writing of it."""
        with pd.HDFStore(os.path.join(tmp, "scratch.h5"), "w", complevel=9,
                         complib="blosc:blosclz") as scratch:
            # The groups pandas makes on the way to a key, and its root.
            scratch.put("/p/x", pd.DataFrame({"a": [1.0]}))
            plain = {"/": system_attrs(scratch._handle.root),
                     "group": system_attrs(scratch._handle.get_node("/p"))}
            scratch.remove("/p")
            for g in hf._handle.walk_groups():
                if "pandas_type" in g._v_attrs._v_attrnames:
                    self.as_pandas_writes(hf, g._v_pathname, scratch)
                    continue
                want = plain["/" if g is hf._handle.root else "group"]
                if system_attrs(g) != want:
                    self.problem(g._v_pathname, f"group attributes {system_attrs(g)} where "
                                                f"pandas writes {want}")
        os.remove(os.path.join(tmp, "scratch.h5"))

    def orvtbz(self, path, tmp):
        with pd.HDFStore(path, "r") as hf:
            root = hf._handle.root
            attrs = user_attrs(root)
            if not {"version", "tablelist"} <= attrs:
                self.problem("/", f"root attributes {sorted(attrs)} lack version or tablelist")
            elif not isinstance(root._v_attrs["version"], str):
                self.problem("/", f"version is {root._v_attrs['version']!r}, not a text")
            names = root._v_attrs["tablelist"] if "tablelist" in attrs else []
            if not is_text_list(names):
                self.problem("/", f"tablelist is {names!r}, not a list of texts")
                names = []
            self.nodes[self.label + ":/"] = {"tablelist": list(names)}
            groups = {g._v_name for g in root._f_list_nodes("Group")}
            if groups != {node_name(n) for n in names}:
                self.problem("/", f"groups {sorted(groups)} against tablelist {list(names)}")
            for name in names:
                if node_name(name) in groups:
                    self.workbook(hf, root._f_get_child(node_name(name)))
            self.pandas_nodes(hf, tmp)

    def workbook(self, hf, g):
        attrs = user_attrs(g)
        if attrs != {"orvlog", "sheetlist"}:
            self.problem(g._v_pathname, f"attributes {sorted(attrs)}, not orvlog and sheetlist")
        if "orvlog" in attrs and not isinstance(g._v_attrs["orvlog"], str):
            self.problem(g._v_pathname, f"orvlog is {type(g._v_attrs['orvlog']).__name__}")
        sheets = g._v_attrs["sheetlist"] if "sheetlist" in attrs else []
        if not is_text_list(sheets):
            self.problem(g._v_pathname, f"sheetlist is {sheets!r}, not a list of texts")
            return
        groups = {c._v_name for c in g._f_list_nodes("Group")}
        if groups != set(sheets):
            self.problem(g._v_pathname, f"groups {sorted(groups)} against sheetlist "
                                        f"{list(sheets)}")
        for sheet in sheets:
            if sheet in groups:
                self.sheet(hf, g._f_get_child(sheet))

    def sheet(self, hf, g):
        key = g._v_pathname
        children = {c._v_name for c in g._f_list_nodes()}
        for extra in sorted(children - {"df", "dfinfo", "fitdata"}):
            self.problem(key, f"a node {extra!r} a sheet does not store")
        if "df" not in children or "dfinfo" not in children:
            self.problem(key, "no df or no dfinfo")
            return
        df = self.fixed_frame(hf, key + "/df")
        info = self.fixed_frame(hf, key + "/dfinfo")
        meta = hf.get_storer(key + "/df").attrs
        if "metadata" not in meta._v_attrnames or not isinstance(meta.metadata, dict):
            self.problem(key + "/df", "no \"metadata\" dict on its storer")
        if df is not None:
            if not df.index.equals(pd.RangeIndex(len(df))) or str(df.index.dtype) != "int64":
                self.problem(key + "/df", f"row labels {list(df.index)[:5]} "
                                          f"({df.index.dtype}) are not 0..n-1")
            if list(df.columns) != letters(df.shape[1]):
                self.problem(key + "/df", f"columns {list(df.columns)} are not A, B, ...")
        if info is not None:
            if list(info.index) != HEADER_ROWS:
                self.problem(key + "/dfinfo", f"rows {list(info.index)}, not {HEADER_ROWS}")
            if df is not None and list(info.columns) != list(df.columns):
                self.problem(key + "/dfinfo", f"columns {list(info.columns)} against df's "
                                              f"{list(df.columns)}")
            cells = [v for v in info.values.ravel() if not isinstance(v, str)]
            if cells:
                self.problem(key + "/dfinfo", f"cells that are not text: {cells[:3]}")
        if "fitdata" in children:
            fit = self.fixed_frame(hf, key + "/fitdata")
            if fit is not None:
                if not fit.index.equals(pd.RangeIndex(len(fit))) or \
                        not fit.columns.equals(pd.RangeIndex(fit.shape[1])):
                    self.problem(key + "/fitdata", "labels are not 0.. both ways")
                if not all(np.issubdtype(t, np.number) for t in fit.dtypes):
                    self.problem(key + "/fitdata", f"dtypes {list(map(str, fit.dtypes))}")

    def orvfigz(self, path, tmp):
        with pd.HDFStore(path, "r") as hf:
            root = hf._handle.root
            attrs = user_attrs(root)
            if not {"version", "figurelist"} <= attrs:
                self.problem("/", f"root attributes {sorted(attrs)} lack version or figurelist")
            names = root._v_attrs["figurelist"] if "figurelist" in attrs else []
            if not is_text_list(names):
                self.problem("/", f"figurelist is {names!r}, not a list of texts")
                names = []
            self.nodes[self.label + ":/"] = {"figurelist": list(names)}
            groups = {g._v_name for g in root._f_list_nodes("Group")}
            listed = {node_name(n).split("/")[0] for n in names}
            if groups != listed:
                self.problem("/", f"groups {sorted(groups)} against figurelist {list(names)}")
            for name in names:
                if "/" + node_name(name) not in hf._handle:
                    self.problem("/", f"the figure {name!r} has no group")
            self.pandas_nodes(hf, tmp)
        out = io.StringIO()
        stdout, sys.stdout = sys.stdout, out
        try:
            figure_file_layouts.check(path)
        finally:
            sys.stdout = stdout
        figs = json.loads(out.getvalue())
        for key, d in figs["nodes"].items():
            self.nodes[self.label + ":" + key] = d
        self.problems += [f"{self.label}:{p}" for p in figs["problems"]]

    # ---- archives --------------------------------------------------------------------------

    def orvfd(self, data, tmp):
        with zipfile.ZipFile(io.BytesIO(data)) as zf:
            names = zf.namelist()
            self.nodes[self.label] = {"members": names}
            if names != [m for m in FOLDER_MEMBERS if m in names]:
                self.problem("", f"members {names}, not in the order {FOLDER_MEMBERS}")
            if zf.comment:
                self.problem("", "a folder archive with a comment")
            for info in zf.infolist():
                if info.compress_type != zipfile.ZIP_STORED:
                    self.problem(info.filename, "compressed in the archive")
            for name in names:
                if name not in FOLDER_MEMBERS:
                    self.problem(name, "a member a folder does not hold")
                    continue
                target = os.path.join(tmp, name)
                with open(target, "wb") as f:
                    f.write(zf.read(name))
                sub = Sweep(self.label + "/" + name)
                sub.check_file(target, tmp)
                self.nodes.update(sub.nodes)
                self.problems += sub.problems
                os.remove(target)

    def orv(self, path, tmp):
        with zipfile.ZipFile(path) as zf:
            try:
                record = json.loads(zf.comment.decode("utf-8"))
                if list(record) != COMMENT_KEYS:
                    self.problem("comment", f"keys {list(record)}, not {COMMENT_KEYS}")
                if record.get("software") != "Orvane":
                    self.problem("comment", f"software {record.get('software')!r}")
            except ValueError as e:
                self.problem("comment", f"not JSON: {e}")
            if not zf.comment.isascii():
                self.problem("comment", "bytes outside ASCII")
            self.nodes[self.label] = {"members": zf.namelist()}
            for info in zf.infolist():
                if info.compress_type != zipfile.ZIP_STORED:
                    self.problem(info.filename, "compressed in the archive")
                if not info.filename.endswith(".orvfd"):
                    self.problem(info.filename, "a member that is no folder archive")
                    continue
                sub = Sweep(self.label + "/" + info.filename)
                sub.orvfd(zf.read(info), tmp)
                self.nodes.update(sub.nodes)
                self.problems += sub.problems

    def check_file(self, path, tmp):
        ext = os.path.splitext(path)[1]
        if ext == ".orv":
            self.orv(path, tmp)
        elif ext == ".orvfd":
            with open(path, "rb") as f:
                self.orvfd(f.read(), tmp)
        elif ext == ".orvdat":
            self.orvdat(path, tmp)
        elif ext == ".orvtbz":
            self.orvtbz(path, tmp)
        elif ext == ".orvfigz":
            self.orvfigz(path, tmp)
        else:
            self.problem("", f"no layout known for the extension {ext!r}")


def check(path):
    sweep = Sweep(os.path.basename(path))
    with tempfile.TemporaryDirectory() as tmp:
        sweep.check_file(path, tmp)
    print(json.dumps({"nodes": sweep.nodes, "problems": sweep.problems}, sort_keys=True,
                     default=lambda v: v.item() if hasattr(v, "item") else str(v)))


def spoil(path, out):
    shutil.copyfile(path, out)
    if path.endswith(".orvdat"):
        with tables.open_file(out, "a") as hf:
            leaf = next(hf.walk_nodes("/", "Array"))
            where, name, values = leaf._v_parent, leaf._v_name, leaf.read()
            leaf.remove()
            hf.create_carray(where, name, obj=values, filters=tables.Filters(5, "zlib"))
    else:
        with pd.HDFStore(out, "a", complevel=9, complib="blosc:blosclz") as hf:
            key = next(k for k in hf.keys() if k.endswith("/df"))
            meta = hf.get_storer(key).attrs.metadata
            hf.put(key, hf.get(key), format="table")
            hf.get_storer(key).attrs.metadata = meta


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "check":
        check(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "spoil":
        spoil(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
