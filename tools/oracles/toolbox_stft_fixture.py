"""Writes tests/data/toolbox/manual_stft.orvmd, a manual-analysis model file as PyTables
writes it: the trace in /rawdata/data with the sampling rate as an attribute of /rawdata, and
one pickled record per signal as an attribute of /signal (signal1, signal2 and signal10
fitted, signal3 not). Run with /usr/bin/python3."""
import os

import numpy as np
import pandas as pd
import tables

out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "toolbox",
                   "manual_stft.orvmd")
fs = 20000.0
n = 12000
i = np.arange(n)
trace = 100 + 5 * np.sin(2 * np.pi * 1500 * i / fs) + 2 * np.cos(2 * np.pi * 400 * i / fs)
trace[3000:3500] = 60.0  # a block, so one map has a flat stretch


def table(label):
    return pd.DataFrame({"Baseline": [100.0], "Current": [60.0], "signalLabel": [float(label)],
                         "marker": [0.0]})


records = {
    "signal10": {"startindex": 9000, "stopindex": 11800, "name": 10, "signal": table(10)},
    "signal2": {"startindex": 2500, "stopindex": 4600, "name": 2, "signal": table(2)},
    "signal1": {"startindex": 100, "stopindex": 1900, "name": 1, "signal": table(1)},
    "signal3": {"startindex": 5000, "stopindex": 6000, "name": 3, "signal": None},
}
with tables.open_file(out, "w") as h5:
    raw = h5.create_group("/", "rawdata")
    h5.create_array(raw, "data", trace)
    raw._v_attrs.fs = fs
    sig = h5.create_group("/", "signal")
    for name, rec in records.items():
        sig._v_attrs[name] = rec
print(out)
