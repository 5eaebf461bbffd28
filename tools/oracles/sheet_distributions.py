"""Samples of the fifteen distributions scipy.stats draws from numpy's global state.

Run with /usr/bin/python3. Writes tests/data/widget/sheet/distributions.txt: one line per
call, "name args: v1 v2 ...", each call right after numpy.random.seed(1234).
"""
import os
import numpy as np
import scipy.stats as st

calls = [("alpha", (3.57,)), ("anglit", ()), ("arcsine", ()), ("argus", (1.5,)),
         ("beta", (2.3, 0.6)), ("beta", (0.5, 0.7)), ("betaprime", (5.0, 6.0)),
         ("bradford", (0.3,)), ("burr", (10.5, 4.3)), ("burr12", (10.0, 4.0)),
         ("cauchy", ()), ("chi", (78.0,)), ("chi2", (0.7,)), ("cosine", ()),
         ("crystalball", (2.0, 3.0)), ("dgamma", (1.1,))]
out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "widget", "sheet")
with open(os.path.join(out, "distributions.txt"), "w") as f:
    for name, args in calls:
        np.random.seed(1234)
        v = getattr(st, name).rvs(*args, size=6)
        f.write(f"{name} {' '.join(repr(a) for a in args)}:" + "".join(f" {x!r}" for x in v) + "\n")
