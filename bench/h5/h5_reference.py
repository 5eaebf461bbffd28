"""pandas HDFStore saving and loading the benchmark frame (rows x 17 float64, blosc:blosclz 9).
Prints "JOB seconds" lines for bench_h5, and "peak_rss_mib N", the peak memory of the run."""
import os
import resource
import sys
import tempfile
import time

import numpy as np
import pandas as pd

rows = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
df = pd.DataFrame(np.random.default_rng(1).standard_normal((rows, 17)),
                  columns=[chr(ord("A") + i) for i in range(17)])
with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "ref.orvtb")
    best_save = best_load = float("inf")
    for _ in range(2):
        t = time.perf_counter()
        with pd.HDFStore(path, "w", complevel=9, complib="blosc:blosclz") as st:
            st.put("Sheet1/df", df)
        best_save = min(best_save, time.perf_counter() - t)
        t = time.perf_counter()
        back = pd.read_hdf(path, "Sheet1/df")
        best_load = min(best_load, time.perf_counter() - t)
        del back
print(f"save_{rows}x17 {best_save}")
print(f"load_{rows}x17 {best_load}")
print(f"peak_rss_mib {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024}")
