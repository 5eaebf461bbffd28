#!/usr/bin/python3
"""Toolbox model files whose fit trace has two columns, as the model's layout-2 writer stores
the fit of "singleStepAdept2" and "multistepKmeans": the array "fitdata" of shape (N, 2).

Writes tests/data/signalmodel/twocolumn_<mode>.orvmd and twocolumn.json (the columns).
Run with Debian's interpreter: /usr/bin/python3 tools/oracles/signalmodel_twocolumn.py
"""
import json
import os

import numpy as np
import tables

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "signalmodel")
N = 60
FS = 1000.0


def write(mode, second):
    raw = 100 + np.sin(np.arange(N) / 3.0)
    fit = np.stack([raw.copy(), second], axis=1)
    fit[20:30, 0] = 60.0
    path = os.path.join(OUT, "twocolumn_%s.orvmd" % mode)
    with tables.open_file(path, "w") as h5:
        g = h5.create_group(h5.root, "rawdata", filters=tables.Filters(complib="blosc",
                                                                       complevel=9))
        h5.create_array(g, "rawdata", raw)
        h5.create_array(g, "fitdata", fit)
        g._v_attrs["version"] = "3.1.0"
        g._v_attrs["fs"] = FS
        g._v_attrs["unit"] = "pA"
        g._v_attrs["fitmode"] = mode
    return {"shape": list(fit.shape), "column0": fit[:, 0].tolist(),
            "column1": fit[:, 1].tolist()}


def main():
    os.makedirs(OUT, exist_ok=True)
    labels = np.full(N, -1.0)
    labels[20:25], labels[25:30] = 0.0, 1.0
    expect = {
        "singleStepAdept2": write("singleStepAdept2", 100 - np.arange(N) / 10.0),
        "multistepKmeans": write("multistepKmeans", labels),
    }
    with open(os.path.join(OUT, "twocolumn.json"), "w") as f:
        json.dump(expect, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
