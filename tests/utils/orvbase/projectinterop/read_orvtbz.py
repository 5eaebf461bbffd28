#!/usr/bin/python3
"""Opens a table container written by Orvane with pandas. Usage: read_orvtbz.py FILE"""
import sys

import pandas as pd

with pd.HDFStore(sys.argv[1], "r") as st:
    attrs = st.root._v_attrs
    assert attrs.version == "2.4.0", attrs.version
    assert list(attrs.tablelist) == ["events", "Table1"], attrs.tablelist
    assert st.get_node("/events")._v_attrs.orvlog == "log text"
    assert list(st.get_node("/events")._v_attrs.sheetlist) == ["result", "more"]
    df = st["events/result/df"]
    assert df["A"].tolist() == [1.0, 2.5] and df["B"].tolist() == ["x", "y"], df
    meta = st.get_storer("events/result/df").attrs.metadata
    assert meta["model"] == "adept" and meta["Range"] == [0, 10], meta
    assert list(st["events/result/dfinfo"].index) == ["Name", "Label", "Unit", "dtype"]
    assert st["events/result/fitdata"].shape == (1, 2)
    assert "/events/more/fitdata" not in st.keys()
    assert st["Table1/Sheet1/df"].shape == (50, 2)
print("ok")
