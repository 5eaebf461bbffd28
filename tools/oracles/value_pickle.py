#!/usr/bin/python3
"""Pickles written by CPython 3.11, numpy 1.24, PyTables 3.7 and pandas 1.5.3, with the values
they hold -> tests/data/value/pickle/*.pkl and tests/data/value/pickle/expected.json.

Run with Debian's /usr/bin/python3 from the repository root. Refused pickles (globals that
would run code, data the codec does not keep) are listed with the text their error names.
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

OUT = "tests/data/value/pickle"
os.makedirs(OUT, exist_ok=True)

shared = [1, 2]
plain = {
    "none": None,
    "scalars": [True, False, 0, 255, 256, 65535, 65536, -1, -2**31, 2**31 - 1, 2**31,
                2**63 - 1, -2**63, 0.0, -0.0, 1.5, 1e300, float("inf"), float("-inf")],
    "texts": ["", "plain", "quote ' and \"", "back\\slash\nnew\r\x00\x1a", "é中\U0001F600",
              "x" * 300],
    "bytes": [b"", b"a", b"\x00\xff\n\\", b"y" * 300, bytearray(b"ba\x00")],
    "nested": {"a": 1, "b": [1.0, (2, "x")], "c": (), "d": (1,), "e": (1, 2, 3, 4),
               "f": {}, "g": [], "order": {"z": 1, "a": 2, "m": 3}},
    "shared": [shared, shared, (shared,)],
    "sets": [{3}, frozenset({4}), set()],
    "many": list(range(1200)),
    "dict_many": {"k%04d" % i: i for i in range(1100)},
}

numpy_values = {
    "np_scalars": [np.float64(2.5), np.int64(-3), np.bool_(True), np.float32(0.1), np.int8(-5),
                   np.uint16(7), np.str_("txt"), np.float16(1.5)],
    "np_f8": np.array([1.0, -2.5, np.nan]),
    "np_i4_2d": np.arange(6, dtype="<i4").reshape(2, 3),
    "np_f8_fortran": np.asfortranarray(np.arange(6, dtype="f8").reshape(2, 3)),
    "np_big_endian": np.array([1, 256, -2], dtype=">i4"),
    "np_big_f8": np.array([1.5, -0.25], dtype=">f8"),
    "np_bool": np.array([True, False, True]),
    "np_u5": np.array(["ab", "é", ""], dtype="<U5"),
    "np_s3": np.array([b"ab", b"xyz"], dtype="S3"),
    "np_m8": np.array(["2020-01-01T00:00:00", "1970-01-01T00:00:01"], dtype="M8[ns]"),
    "np_object": np.array(["a", None, 1.5, 3, (1, 2), [b"x"]], dtype=object),
    "np_object_2d": np.array([["a", 1], [None, 2.0]], dtype=object),
    "np_empty": np.zeros((0,), dtype="f8"),
    "np_0d": np.array(4.0),
    "np_c16": np.array([1 + 2j]),
    # Dates and durations in every unit numpy has, in multiples, and without a unit.
    "np_dt_units": [np.array([1, -2], dtype="%s8[%s]" % (k, u)) for k in "Mm"
                    for u in ("Y", "M", "W", "D", "h", "m", "s", "ms", "us", "ns", "ps", "fs", "as",
                              "10ms", "3D")]
    + [np.array(["NaT"], dtype="M8"), np.array([5], dtype="m8")],
    "np_dt_scalars": [np.datetime64("2020-01-01", "D"), np.timedelta64(5, "s"),
                      np.datetime64("NaT"), np.timedelta64(7), np.datetime64(3, "25us")],
}

cases = []


def add(name, value, protocols):
    files = []
    for proto in protocols:
        fname = "%s_p%d.pkl" % (name, proto)
        with open(os.path.join(OUT, fname), "wb") as f:
            f.write(pickle.dumps(value, proto))
        files.append(fname)
    cases.append({"files": files, "value": tag(value)})


for name, v in plain.items():
    add(name, v, (2, 4) if name in ("many", "dict_many") else range(0, 6))
for name, v in numpy_values.items():
    add(name, v, (0, 2, 4, 5))

# What PyTables and pandas store: attributes pickled by PyTables, the object block of a frame
# in fixed format (a VLArray of ObjectAtom holding a pickled object array).
h5 = "/tmp/value_pickle_oracle.h5"
df = pd.DataFrame({"name": ["a", "bb", None], "x": [1.0, 2.0, 3.0], "tag": ["p", "q", "é"]})
with pd.HDFStore(h5, "w") as store:
    store.put("df", df, format="fixed")
    store.get_storer("df").attrs.info = {"unit": "pA", "rate": 250000.0, "channels": [0, 1],
                                         "span": (0.5, 2.0), "raw": b"\x01\x02"}
raw_rows = []
orig = tables.atom.ObjectAtom.fromarray
tables.atom.ObjectAtom.fromarray = lambda self, a: a.tobytes()
with tables.open_file(h5) as f:
    node = f.get_node("/df")
    for child in node._f_list_nodes():
        if isinstance(child, tables.VLArray):
            raw_rows.append((child._v_name, child.read()[0]))
    attr_raw = node._v_attrs._g_getattr(node, "info")
tables.atom.ObjectAtom.fromarray = orig
for name, raw in raw_rows:
    fname = "pandas_%s.pkl" % name
    with open(os.path.join(OUT, fname), "wb") as f:
        f.write(raw)
    cases.append({"files": [fname], "value": tag(pickle.loads(raw)), "writer": "pandas 1.5.3"})
with open(os.path.join(OUT, "pytables_attr_info.pkl"), "wb") as f:
    f.write(bytes(attr_raw))
cases.append({"files": ["pytables_attr_info.pkl"], "value": tag(pickle.loads(bytes(attr_raw))),
              "writer": "PyTables 3.7"})
os.remove(h5)

# Refused: each names what was wrong.
refused = []


def refuse(name, data, message):
    fname = "refused_%s.pkl" % name
    with open(os.path.join(OUT, fname), "wb") as f:
        f.write(data)
    refused.append({"file": fname, "error": message})


refuse("os_system", pickle.dumps(os.system, 2), "global 'posix.system' is not allowed")
refuse("eval_reduce", b"\x80\x02cbuiltins\neval\nX\x04\x00\x00\x001+1\x85R.",
       "global 'builtins.eval' is not allowed")
refuse("timestamp", pickle.dumps(pd.Timestamp("2020-01-01"), 2),
       "global 'pandas._libs.tslibs.timestamps._unpickle_timestamp' is not allowed")
refuse("frame", pickle.dumps(df.iloc[:1], 4), "global 'pandas.core.frame.DataFrame' is not allowed")
refuse("int_key", pickle.dumps({1: "a"}, 2), "dict key 1 (int) is not text")
refuse("huge_int", pickle.dumps(2**64, 2), "does not fit a 64-bit int")
refuse("huge_int_p0", pickle.dumps(-2**70, 0), "does not fit a 64-bit int")
refuse("structured", pickle.dumps(np.zeros(2, dtype=[("a", "f8")]), 2), "structured")
refuse("cycle", pickle.dumps((lambda l: (l.append(l), l)[1])([]), 2), "contains itself")
# Python reads these to None; the list that holds itself is dropped (by POP) or kept only in
# the memo, yet would outlive the reader as a reference cycle.
for name, data in [("cycle_popped", b"(lp0\ng0\na0N."), ("cycle_dup", b"(l2a0N."),
                   ("cycle_via_tuple", b"(lp0\n(g0\ntp1\na0N.")]:
    assert pickle.loads(data) is None
    refuse(name, data, "contains itself")
refuse("truncated", pickle.dumps({"a": [1, 2, 3]}, 2)[:-4], "truncated")
refuse("bad_opcode", b"\x80\x02\xff.", "invalid load key, '\\xff'")
refuse("underflow", b"\x80\x02a.", "stack underflow")
refuse("memo_miss", b"\x80\x02h\x07.", "Memo value not found at index 7")
refuse("huge_length", b"\x80\x04\x8d\xff\xff\xff\xff\xff\xff\xff\x7f.", "truncated")
refuse("protocol6", b"\x80\x06N.", "unsupported pickle protocol: 6")
refuse("out_of_band", pickle.dumps(pickle.PickleBuffer(b"abc"), 5, buffer_callback=lambda b: False),
       "out-of-band")
refuse("no_mark", b"\x80\x02t.", "could not find MARK")
refuse("persid", b"P1\n.", "persistent IDs")


# Shared structure: each tuple holds the one before it twice, 2^60 leaves in a few hundred bytes.
# CPython would not finish with these either, so they are written, not loaded.
def doubling(levels, base=0):
    out = b"N\x940"
    for i in range(base, base + levels):
        out += b"j" + i.to_bytes(4, "little") + b"j" + i.to_bytes(4, "little") + b"\x86\x940"
    return out + b"j" + (base + levels).to_bytes(4, "little")


refuse("shared_key", b"\x80\x04}\x94" + doubling(60, 1) + b"K\x01s.", "is not text")
refuse("shared_shape", b"\x80\x04\x8c\x15numpy.core.multiarray\x8c\x0c_reconstruct\x93"
       b"\x8c\x05numpy\x8c\x07ndarray\x93K\x00\x85C\x01b\x87R\x94(K\x01"
       + doubling(60, 1) + b"\x8c\x05numpy\x8c\x05dtype\x93\x8c\x02f8\x89\x88\x87R"
       b"(K\x03\x8c\x01<NNNJ\xff\xff\xff\xffJ\xff\xff\xff\xffK\x00t\x94b\x89C\x00t\x94b.",
       "ndarray shape")
refuse("shared_tuple", doubling(60) + b".", "refers to its shared parts")
# One text copied from the memo far more often than the file could hold it.
refuse("memo_copies", b"\x80\x04X" + (4096).to_bytes(4, "little") + b"x" * 4096 + b"\x94("
       + b"h\x00" * 4000 + b"t.", "refers to its shared parts")

with open(os.path.join(OUT, "expected.json"), "w") as f:
    json.dump({"generator": "tools/oracles/value_pickle.py", "cases": cases, "refused": refused},
              f, indent=0)
