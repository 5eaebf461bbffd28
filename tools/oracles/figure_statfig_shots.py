#!/usr/bin/python3
"""Reference renders of the statistical figures for a look beside ours.

Draws the sheet of tests/apps/visualization/snsfig/statfigures_test.cpp with seaborn 0.12.2
as that test's screenshot slot does: displot's stacked density histogram with its KDE
lines by hue and col facets, filled KDEs by hue, ECDFs by hue with a rug, and a violinplot
grouped and nested by hue with inner boxes, and two regplots on one axes.
Run: /usr/bin/python3 tools/oracles/figure_statfig_shots.py OUTDIR
"""
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
import seaborn  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "."
a = [1.0, 2.5, 2.0, np.nan, 4.0, 3.5, 6.0, 5.0, 4.5, 1.5, 3.0, 2.2]
g = ["b", "a", "b", "a", "c", "a", "c", None, "c", "b", "a", "a"]
side = ["L", "R", "R", "L", "L", "R", "L", "R", "R", "L", "L", "R"]
frame = pd.DataFrame({"Current": a, "group": g, "side": side})

FIGURES = {
    "hist": dict(hue="group", col="side", bins=6, stat="density", multiple="stack", kde=True),
    "kde": dict(hue="group", kind="kde", fill=True),
    "ecdf": dict(hue="group", kind="ecdf", rug=True),
}
for name, kws in FIGURES.items():
    kind = kws.pop("kind", "hist")
    fg = seaborn.displot(frame, x="Current", kind=kind, palette="tab10", **kws)
    fg.figure.savefig(os.path.join(out, "seaborn_displot_%s.png" % name), dpi=100)
    plt.close(fg.figure)

fig = plt.figure(figsize=(12 / 2.54, 10 / 2.54), dpi=100)
ax = fig.add_subplot()
seaborn.violinplot(data=frame, x="group", y="Current", hue="side", inner="box", palette="tab10",
                   ax=ax, order=["b", "a", "c"])
fig.tight_layout()
fig.savefig(os.path.join(out, "seaborn_displot_violin.png"), dpi=100)

fig = plt.figure(figsize=(12 / 2.54, 10 / 2.54), dpi=100)
ax = fig.add_subplot()
t = np.arange(8.0)
seaborn.regplot(x=t, y=[1.2, 1.9, 3.2, 3.8, 5.1, 6.2, 6.8, 8.1], ax=ax, seed=1)
seaborn.regplot(x=t, y=[3, 1, 4, 1, 5, 9, 2, 6], ax=ax, seed=1)
ax.set_xlabel("Time/s")
ax.set_ylabel("Noise")
fig.tight_layout()
fig.savefig(os.path.join(out, "seaborn_displot_reg.png"), dpi=100)
