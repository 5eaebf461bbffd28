#!/usr/bin/python3
"""OPTICS's steep-area (xi) extraction by scikit-learn 1.2.1 on the scaled point sets of
tests/data/cluster/methods.json: labels and cluster hierarchy for a table of settings.
Run with Debian's python3: /usr/bin/python3 tools/oracles/cluster_optics_xi.py"""
import json
import pathlib

import numpy as np
from sklearn.cluster import OPTICS

root = pathlib.Path(__file__).resolve().parents[2]
data = root / "tests/data/cluster"
sets = json.loads((data / "methods.json").read_text())["cases"]
runs = []
for case in sets:
    X = np.array(case["scaled"])
    for ms, xi, mcs, corr in [(5, 0.05, None, True), (10, 0.05, None, True),
                              (5, 0.1, 0.05, True), (0.1, 0.05, None, True),
                              (5, 0.02, 3, False), (8, 0.3, 0.2, True), (5, 0.0, None, True)]:
        op = OPTICS(min_samples=ms, xi=xi, min_cluster_size=mcs,
                    predecessor_correction=corr).fit(X)
        runs.append({"set": case["name"], "min_samples": ms, "xi": xi, "min_cluster_size": mcs,
                     "predecessor_correction": corr, "labels": op.labels_.tolist(),
                     "hierarchy": op.cluster_hierarchy_.tolist()})
(data / "optics_xi.json").write_text(json.dumps({"runs": runs}) + "\n")
