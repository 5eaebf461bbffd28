#!/usr/bin/python3
"""Reference renders of the distribution figure for a look beside ours.

Draws the sheet of tests/apps/visualization/snsfig/displot_test.cpp with seaborn 0.12.2
displot as that test's screenshot slot does: a stacked density histogram with its KDE
lines by hue and col facets, filled KDEs by hue, and ECDFs by hue with a rug.
Run: /usr/bin/python3 tools/oracles/figure_displot_shots.py OUTDIR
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
