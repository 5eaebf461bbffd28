#!/usr/bin/python3
"""The limits matplotlib 3.6 gives a 3-D axes after axis("square") and axis("equal"): a
line through x (0, 1, 2, 3), y (3, 1, 2, 0), z (5, 6, 4, 1) on add_subplot(projection="3d"),
its limits first as the autoscale (default margins) leaves them, the aspect get_aspect then
returns, and the limits after axis("auto").
Run: /usr/bin/python3 tools/oracles/figure_square3d.py tests/data/figure/square3d.json
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "square3d.json"
result = {}
for mode in ("square", "equal"):
    fig = plt.figure(figsize=(4, 3), dpi=100)
    ax = fig.add_subplot(projection="3d")
    ax.plot([0, 1, 2, 3], [3, 1, 2, 0], [5, 6, 4, 1])
    before = {"xlim": list(ax.get_xlim()), "ylim": list(ax.get_ylim()),
              "zlim": list(ax.get_zlim())}
    ax.axis(mode)
    result[mode] = {"before": before, "xlim": list(ax.get_xlim()), "ylim": list(ax.get_ylim()),
                    "zlim": list(ax.get_zlim()), "aspect": ax.get_aspect()}
    ax.axis("auto")
    result[mode]["auto"] = {"xlim": list(ax.get_xlim()), "ylim": list(ax.get_ylim()),
                            "zlim": list(ax.get_zlim())}
    plt.close(fig)
with open(out, "w") as f:
    json.dump(result, f, indent=1)
