"""pandas and PyTables writing and reading the benchmark figure in the figure-file layout:
4 axes groups (2 x 2), 10 line groups each with an "xydata" frame of n x 2 float64 and the
pickled "artistinfo" record, figure and axes attributes. Prints "JOB seconds" for
bench_figure."""
import os
import sys
import tempfile
import time
import warnings

import numpy as np
import pandas as pd

warnings.simplefilter("ignore")
n = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
rng = np.random.default_rng(1)
x = np.arange(n) * 1e-5
lines = [np.cumsum(rng.standard_normal(n)) for _ in range(40)]
parm = {"linelabel": "line0", "linewidth": 1.5, "linestyle": "-", "drawstyle": "default",
        "linecolor": "#1f77b4ff", "markerstyle": "None", "markersize": 6.0,
        "markeredgewidth": 1.0, "markeredgecolor": "#1f77b4", "markerfacecolor": "#1f77b4",
        "fillstyle": "full"}


def save(path):
    with pd.HDFStore(path, "w", complevel=9, complib="blosc:blosclz") as hf:
        h = hf._handle
        h.root._v_attrs["version"] = "bench"
        fig = h.create_group("/", "Figure 1")
        a = fig._v_attrs
        a["figtype"] = "Line"
        a["figbackend"] = "mpl"
        a["figobjtype"] = "2D"
        a["figurecatalog"] = {"itemname": "Figure 1"}
        a["figprops"] = {"figsize": (6.4, 4.8)}
        a["axgs"] = (2, 2)
        a["width_ratios"] = [1.0, 1.0]
        a["height_ratios"] = [1.0, 1.0]
        a["axeslist"] = [f"ax{k}" for k in range(4)]
        for k in range(4):
            g = h.create_group(fig, f"ax{k}")
            ga = g._v_attrs
            ga["axtype"] = "default"
            ga["axesparm"] = {"type": "default"}
            ga["gsindexing"] = {"row": (k // 2, k // 2), "col": (k % 2, k % 2)}
            ga["twinax"] = None
            ga["xshare"] = None
            ga["yshare"] = None
            names = [f"line{i}" for i in range(10)]
            ga["artistlist"] = names
            for i, name in enumerate(names):
                ag = h.create_group(g, name)
                hf.put(ag._v_pathname + "/xydata",
                       pd.DataFrame(np.column_stack([x, lines[k * 10 + i]])))
                ag._v_attrs["artistinfo"] = {"objtype": "Line2d", "name": name,
                                             "plotparm": dict(parm, linelabel=name),
                                             "axobname": f"ax{k}"}
                ag._v_attrs["artisttype"] = "Line2d"
        a["figtext"] = {}


def load(path):
    got = 0
    with pd.HDFStore(path, "r") as hf:
        fig = hf._handle.get_node("/Figure 1")
        a = fig._v_attrs
        _ = (a["axgs"], a["width_ratios"], a["height_ratios"], a["figprops"], a["figtext"])
        for name in a["axeslist"]:
            g = hf._handle.get_node(fig, name)
            ga = g._v_attrs
            _ = (ga["axtype"], ga["axesparm"], ga["gsindexing"], ga["twinax"])
            for art in ga["artistlist"]:
                ag = hf._handle.get_node(g, art)
                _ = (ag._v_attrs["artisttype"], ag._v_attrs["artistinfo"])
                xy = hf.get(ag._v_pathname + "/xydata").values
                got += xy.shape[0]
    assert got == 40 * n


with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "ref.orvfig")
    best_save = best_load = float("inf")
    for _ in range(3):
        t = time.perf_counter()
        save(path)
        best_save = min(best_save, time.perf_counter() - t)
        t = time.perf_counter()
        load(path)
        best_load = min(best_load, time.perf_counter() - t)
print(f"save_4x10x{n} {best_save}")
print(f"open_4x10x{n} {best_load}")
