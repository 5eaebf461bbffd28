#!/usr/bin/python3
"""Stores pandas writes with the fletcher32 checksum beside blosc and beside zlib.

Run with Debian's interpreter: /usr/bin/python3 tools/oracles/h5_checksum.py
Writes tests/data/h5/checksum_blosc.h5.gz and checksum_zlib.h5.gz (pandas 1.5.3, PyTables
3.7, gzipped): one frame "df" of 1000 rows, a = i / 2 (float64), n = 3 i (int64) and
t = "r<i mod 7>" (text).
"""
import gzip
import os
import shutil
import warnings

import numpy as np
import pandas as pd

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "h5")

warnings.simplefilter("ignore")
df = pd.DataFrame({"a": np.arange(1000) * 0.5, "n": np.arange(1000) * 3,
                   "t": ["r%d" % (i % 7) for i in range(1000)]})
for lib in ("blosc", "zlib"):
    path = os.path.join(OUT, "checksum_%s.h5" % lib)
    with pd.HDFStore(path, "w", complib=lib, complevel=9, fletcher32=True) as st:
        st.put("df", df)
    with open(path, "rb") as src, gzip.GzipFile(path + ".gz", "wb", 9, mtime=0) as dst:
        shutil.copyfileobj(src, dst)
    os.remove(path)
print("wrote", os.path.normpath(OUT))
