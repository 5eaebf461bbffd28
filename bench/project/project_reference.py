#!/usr/bin/python3
"""The project benchmark's reference: the same project written and read by PyTables, pandas
and zipfile the way the described program does it.

Usage: project_reference.py SAMPLES ROWS. Prints "JOB seconds" lines: save_project,
load_project, load_rss_mib (resident memory after the load).
"""
import os
import resource
import shutil
import sys
import tempfile
import time
import zipfile

import numpy as np
import pandas as pd
import tables

samples, rows = int(sys.argv[1]), int(sys.argv[2])
rng = np.random.default_rng(1)
current = rng.standard_normal(samples, dtype=np.float32)
voltage = rng.standard_normal(samples, dtype=np.float32)
events = pd.DataFrame(rng.standard_normal((rows, 17)), columns=[chr(65 + i) for i in range(17)])
info = {"channelname": "Current", "unit": "pA", "offset": 0.0, "fs": 250000.0,
        "lowpassfilter": 10000.0}
work = tempfile.mkdtemp(prefix="orvane-bench-ref")
target = os.path.join(work, "bench.orv")


def save():
    tmp = tempfile.mkdtemp(dir=work, suffix="orv")
    with zipfile.ZipFile(target, "w", zipfile.ZIP_STORED, allowZip64=True) as outer:
        outer.comment = b'{"version": "2.4.0"}'
        inner_path = os.path.join(tmp, "Folder1.orvfd")
        with zipfile.ZipFile(inner_path, "w", zipfile.ZIP_STORED, allowZip64=True) as inner:
            dat = os.path.join(tmp, "Data.orvdat")
            filters = tables.Filters(complib="blosc", complevel=9)
            with tables.open_file(dat, "w") as hf:
                hf.root._v_attrs.datalist = ["Data1"]
                g = hf.create_group("/", "Data1", filters=filters)
                g._v_attrs.fileinfo = {"filename": "trace.dat"}
                g._v_attrs.orvtype = "sampleData"
                g._v_attrs.sweeplist = ["sweep0"]
                s = hf.create_group(g, "sweep0", filters=filters)
                s._v_attrs.channellist = ["Current", "Voltage"]
                for name, data in (("Current", current), ("Voltage", voltage)):
                    hf.create_array(s, name, obj=data)
                    s._v_attrs[name] = dict(info, channelname=name)
            inner.write(dat, "Data.orvdat")
            tbz = os.path.join(tmp, "Table.orvtbz")
            with pd.HDFStore(tbz, "w", complevel=9, complib="blosc:blosclz") as st:
                st.root._v_attrs.version = "2.4.0"
                st.root._v_attrs.tablelist = ["events"]
                st.put("events/result/df", events)
                st.get_storer("events/result/df").attrs.metadata = {"model": "adept"}
                st.get_node("/events")._v_attrs.sheetlist = ["result"]
                st.get_node("/events")._v_attrs.orvlog = ""
            inner.write(tbz, "Table.orvtbz")
        outer.write(inner_path, "Folder1.orvfd")
    shutil.rmtree(tmp)


def load():
    tmp = tempfile.mkdtemp(dir=work, suffix="orv")
    with zipfile.ZipFile(target) as outer:
        outer.extract("Folder1.orvfd", tmp)
    with zipfile.ZipFile(os.path.join(tmp, "Folder1.orvfd")) as inner:
        inner.extractall(tmp)
    out = {}
    with tables.open_file(os.path.join(tmp, "Data.orvdat"), "r") as hf:
        for name in hf.root._v_attrs.datalist:
            g = hf.root._f_get_child(name)
            for sweep in g._v_attrs.sweeplist:
                s = g._f_get_child(sweep)
                for ch in s._v_attrs.channellist:
                    out[ch] = (s._f_get_child(ch).read(), s._v_attrs[ch])
    with pd.HDFStore(os.path.join(tmp, "Table.orvtbz"), "r") as st:
        out["events"] = st["events/result/df"]
    shutil.rmtree(tmp)
    return out


def best(job, n=2):
    t = []
    for _ in range(n):
        start = time.perf_counter()
        r = job()
        t.append(time.perf_counter() - start)
    return min(t), r


save_s, _ = best(save)
base = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
load_s, loaded = best(load)
with open("/proc/self/status") as f:
    rss = [int(l.split()[1]) for l in f if l.startswith("VmRSS")][0] / 1024
print("save_project", save_s)
print("load_project", load_s)
print("load_rss_mib", rss)
shutil.rmtree(work)
