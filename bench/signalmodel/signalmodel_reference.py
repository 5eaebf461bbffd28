"""The toolbox model file saved and loaded as PyTables and pandas do it in the described
program: a trace of `samples` float64 values with its fit trace, and `signals` signals with a
3-row, 17-column event table each (layout 2). Prints "JOB seconds" lines for
bench_signalmodel, and "peak_rss_mib N"."""
import os
import resource
import sys
import tempfile
import time

import numpy as np
import pandas as pd
import tables

samples = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000_000
signals = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000
HEAD = ["Baseline", "Baseline_std", "Current", "I_I0", "DeltaI", "DeltaI_I0", "Time",
        "Charge", "std", "InitialTime", "timediff", "tau1", "tau2", "signalLabel",
        "stageCount", "stageindex", "marker"]
FS = 100000.0

raw = np.sin(np.arange(samples, dtype=np.float64) * 1e-3)
fit = raw.copy()
step = samples // signals
records = []
for n in range(signals):
    t = pd.DataFrame(np.full((3, 17), float(n)) + np.arange(17), columns=HEAD)
    t["signalLabel"] = float(n)
    t["marker"] = 0.0
    records.append({"startindex": n * step, "stopindex": n * step + step // 2, "name": n,
                    "signal": t})


def save(path):
    filters = tables.Filters(complib="blosc", complevel=9)
    with tables.open_file(path, "w") as h5:
        g = h5.create_group(h5.root, "rawdata", filters=filters)
        h5.create_array(g, "rawdata", raw)
        h5.create_array(g, "fitdata", fit)
        for k, v in (("version", "3.1.0"), ("fs", FS), ("unit", "pA"), ("fitmode", "manual"),
                     ("filename", ""), ("attrfilename", ""), ("attrRange", [0, -1]),
                     ("attrcomments", "")):
            g._v_attrs[k] = v
        r = h5.create_group(h5.root, "resdata", filters=filters)
        res = pd.concat([x["signal"] for x in records if x["signal"] is not None],
                        ignore_index=True)
        h5.create_array(r, "restable", res.values)
        info = pd.DataFrame([[x["name"], x["startindex"], x["stopindex"]] for x in records],
                            columns=["name", "startindex", "stopindex"])
        h5.create_array(r, "infotable", info.values)


def load(path):
    model = {}
    with tables.open_file(path, "r") as h5:
        a = h5.root["rawdata"]._v_attrs
        fs = a["fs"]
        rawdata = h5.root["rawdata"]["rawdata"].read()
        rawtime = np.linspace(0, (len(rawdata) - 1) / fs, len(rawdata))
        fitdata = h5.root["rawdata"]["fitdata"].read()
        res = pd.DataFrame(h5.root["resdata"]["restable"].read(), columns=HEAD)
        info = pd.DataFrame(h5.root["resdata"]["infotable"].read(),
                            columns=["name", "startindex", "stopindex"])
        for i in range(len(info)):
            k = info.iloc[i, 0]
            rows = res[res["signalLabel"] == k]
            table = None if len(rows) == 0 else rows.reset_index(drop=True)
            model["signal" + str(int(k))] = {"startindex": info.iloc[i, 1],
                                             "stopindex": info.iloc[i, 2], "name": int(k),
                                             "signal": table}
    return rawtime, rawdata, fitdata, model


with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "ref.orvmd")
    best_save = best_load = float("inf")
    for _ in range(2):
        t = time.perf_counter()
        save(path)
        best_save = min(best_save, time.perf_counter() - t)
        t = time.perf_counter()
        back = load(path)
        best_load = min(best_load, time.perf_counter() - t)
        del back
job = f"{samples}x{signals}"
print(f"save_{job} {best_save}")
print(f"load_{job} {best_load}")
print(f"peak_rss_mib {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024}")
