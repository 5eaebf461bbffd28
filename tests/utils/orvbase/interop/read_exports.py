#!/usr/bin/python3
"""Opens Orvane's Excel or MAT export with pandas or scipy and checks what it holds.
Usage: read_exports.py xlsx|mat FILE, or read_exports.py same OURS THEIRS: each sheet of our
Excel export of THEIRS reads in pandas as THEIRS does (times, which we hold as text, by their
text; whole floats come back int64 as in pandas' own round trip); or read_exports.py store
OURS THEIRS: each frame and series of the pandas store THEIRS is a sheet of our workbook file
OURS, named by its key, headed by its labels (row labels that are not 0..n-1 first)."""
import datetime
import sys

import numpy as np
import pandas as pd
import scipy.io

kind, path = sys.argv[1], sys.argv[2]
if kind == "store":
    with pd.HDFStore(sys.argv[3], "r") as theirs, pd.HDFStore(path, "r") as ours:
        sheets = list(ours.root._v_attrs.sheetlist)
        read = []
        for key in theirs.keys():
            if theirs.get_storer(key).format_type != "fixed" or key == "/complex":
                continue
            obj = theirs[key]
            want = obj.to_frame() if isinstance(obj, pd.Series) else obj
            if want.index.name is not None or not want.index.equals(pd.RangeIndex(len(want))):
                want = want.reset_index()
            name = key[1:].replace("/", "_")
            got = ours[name + "/df"]
            got.columns = list(ours[name + "/dfinfo"].loc["Name"])
            pd.testing.assert_frame_equal(got, want, check_index_type=False, obj=key)
            read.append(name)
        assert sheets == read, (sheets, read)
elif kind == "same":
    opts = dict(sheet_name=None, na_filter=False, keep_default_na=False)
    ours, theirs = pd.read_excel(path, **opts), pd.read_excel(sys.argv[3], **opts)
    assert len(ours) == len(theirs), (list(ours), list(theirs))
    for (name, a), b in zip(ours.items(), theirs.values()):
        b = b.applymap(lambda v: str(v) if isinstance(v, datetime.time) else v)
        pd.testing.assert_frame_equal(a, b, check_dtype=False, obj=name)
elif kind == "xlsx":
    sheets = pd.read_excel(path, sheet_name=None)
    assert list(sheets) == ["Sheet1", "Sheet2"], list(sheets)
    s1 = sheets["Sheet1"]
    assert list(s1.columns) == ["x", "t", "group1"], list(s1.columns)
    assert s1["x"].tolist() == [1.0, 2.0, 2.0] and s1["t"].tolist() == ["a", "b", "b"]
    assert s1["group1"].tolist() == [0, 1, 1], s1["group1"].tolist()
    v = sheets["Sheet2"]["v"]
    assert len(v) == 2 and np.isnan(v[0]) and v[1] == 0.5, v
else:
    m = scipy.io.loadmat(path)
    assert m["Sheet2"].dtype == np.float64 and m["Sheet2"].shape == (2, 1), m["Sheet2"]
    assert np.isnan(m["Sheet2"][0, 0]) and m["Sheet2"][1, 0] == 0.5
    cells = m["Sheet1"]
    assert cells.shape == (3, 3), cells.shape
    assert cells[1, 1][0] == "b" and cells[2, 0][0, 0] == 2.0, cells
    assert cells[0, 2][0, 0] == 0 and cells[2, 2][0, 0] == 1, cells
    # What savemat makes of each frame's values, written by scipy into a second file.
    frames = {
        "flags": pd.DataFrame({"A": [True, False]}),
        "single": pd.DataFrame({"A": np.array([0.5, 1.25], dtype=np.float32)}),
        "groups": pd.DataFrame({"A": pd.Categorical([2, 0, 2])}),
        "mixed": pd.DataFrame({"A": [1, 2], "B": np.array([0.5, 2], dtype=np.float32)}),
        "flagged": pd.DataFrame({"A": [True, False], "B": [3.0, 4.0]}),
    }
    reference = path + ".scipy.mat"
    scipy.io.savemat(reference, {k: f.values for k, f in frames.items()}, do_compression=True)
    theirs = scipy.io.loadmat(reference)
    for key in frames:
        ours, ref = m[key], theirs[key]
        assert ours.dtype == ref.dtype and ours.shape == ref.shape, (key, ours, ref)
        if ref.dtype != object:
            assert np.array_equal(ours, ref), (key, ours, ref)
        else:
            assert [[c.ravel()[0] for c in row] for row in ours] == \
                [[c.ravel()[0] for c in row] for row in ref], (key, ours, ref)
print("ok")
