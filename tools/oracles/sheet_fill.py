"""Fill series of the sheet window's fill dialog, from numpy (run with /usr/bin/python3).

Writes tests/data/widget/sheet/fill.txt: one case a line, "kind start step n k: values"
with the values column by column.
"""
import os
import numpy as np

cases = [("linspace", 2.5, -0.5, 4, 2), ("linspace", 0, 1, 5, 1), ("linspace", 3, 0, 3, 1),
         ("linspace", 7, 2, 1, 1), ("logspace", 1, 10, 4, 1), ("logspace", 0, 10, 3, 2),
         ("logspace", 2, 3, 1, 1), ("linspace", 0, 1, 0, 3)]
out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "widget", "sheet")
os.makedirs(out, exist_ok=True)
with open(os.path.join(out, "fill.txt"), "w") as f:
    for kind, s, t, n, k in cases:
        if kind == "linspace":
            series = np.linspace(s, s + t * (n - 1), n)
        else:
            series = np.logspace(s, n, n, base=t)
        arr = np.vstack([series] * k).T
        f.write(f"{kind} {s!r} {t!r} {n} {k}:" + "".join(f" {v!r}" for v in arr.T.ravel()) + "\n")
    # randn from numpy's legacy stream seeded with 0, the stream a session starts with.
    np.random.seed(0)
    arr = np.random.randn(3, 2)
    f.write("random 0 1 3 2:" + "".join(f" {v!r}" for v in arr.T.ravel()) + "\n")
