#!/usr/bin/python3
"""seaborn 0.12.2 renders (matplotlib Agg, 100 dpi) of the pair and joint figures that
tests/apps/visualization/snsfig/pairfigures_test.cpp writes with ORVANE_SHOTS set, from the
same frame (tests/data/stats/bivariate.json): pair_scatter (hue g), pair_kde (hue g, corner),
pair_hist, joint_<kind> for scatter, kde, hist, hex, reg, resid, joint_hue, and displot2d_<kind>
for hist (hue g), kde (hue g) and kdefill.
Run: /usr/bin/python3 tools/oracles/figure_pair_shots.py OUTDIR
"""
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
import seaborn as sns  # noqa: E402

out = sys.argv[1]
here = os.path.dirname(__file__)
with open(os.path.join(here, "..", "..", "tests", "data", "stats", "bivariate.json")) as f:
    fx = json.load(f)


def arr(v):
    return np.array([np.nan if t is None else t for t in v], dtype=float)


n = len(fx["x"])
frame = pd.DataFrame(dict(a=arr(fx["x"]), b=arr(fx["y"]), c=arr(fx["c"]),
                          g=np.where(np.arange(n) % 2 == 0, "one", "two")))
for name, kw in [("scatter", dict(hue="g")), ("kde", dict(hue="g", kind="kde", corner=True)),
                 ("hist", dict(kind="hist"))]:
    g = sns.pairplot(frame, **kw)
    g.figure.savefig(os.path.join(out, f"sns_pair_{name}.png"), dpi=100)
    plt.close(g.figure)
g = sns.jointplot(data=frame, x="a", y="b", hue="g", height=6)
g.figure.savefig(os.path.join(out, "sns_joint_hue.png"), dpi=100)
plt.close(g.figure)
for name, kw in [("hist", dict(hue="g")), ("kde", dict(kind="kde", hue="g")),
                 ("kdefill", dict(kind="kde", fill=True))]:
    g = sns.displot(frame, x="a", y="b", **kw)
    g.figure.savefig(os.path.join(out, f"sns_displot2d_{name}.png"), dpi=100)
    plt.close(g.figure)
for kind in ["scatter", "kde", "hist", "hex", "reg", "resid"]:
    g = sns.jointplot(data=frame, x="a", y="b", kind=kind, height=6)
    g.figure.savefig(os.path.join(out, f"sns_joint_{kind}.png"), dpi=100)
    plt.close(g.figure)
