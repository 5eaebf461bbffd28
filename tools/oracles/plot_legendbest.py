#!/usr/bin/python3
"""Legend location "best" for src/lib/plot: which of the location codes 1-10 matplotlib 3.6.3
picks (fewest data vertices, scatter offsets and patch boxes under the legend, then lines
crossing it, ties to the lower code), and the legend's size in pixels.

Writes tests/data/plot/legendbest.json.
Run: /usr/bin/python3 tools/oracles/plot_legendbest.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")

x = np.linspace(0, 10, 41)
CASES = [
    {"name": "rising line", "lines": [[list(x), list(x)]], "labels": ["rise"]},
    {"name": "falling line", "lines": [[list(x), list(10 - x)]], "labels": ["fall"]},
    {"name": "hump", "lines": [[list(x), list(np.exp(-(x - 5) ** 2) * 10)]],
     "labels": ["a longer label"]},
    {"name": "two lines", "lines": [[list(x), list(np.sin(x))], [list(x), list(np.cos(x))]],
     "labels": ["sin", "cos"]},
    {"name": "scatter top", "scatter": [list(x), list(np.where(x > 5, 9.5, 9.0))],
     "lines": [[list(x), list(x * 0 + 5)]], "labels": ["mid"], "ylim": [0, 10]},
    {"name": "bars", "bars": [[1, 2, 3, 4, 5, 6], [1, 2, 3, 6, 8, 9]], "labels": ["bars"]},
    {"name": "flat everywhere", "lines": [[list(x), list(np.full_like(x, 0.9))],
                                          [list(x), list(np.full_like(x, 0.1))],
                                          [list(x), list(np.full_like(x, 0.5))]],
     "labels": ["high", "low", "middle"], "ylim": [0, 1]},
]


def main():
    out = []
    for c in CASES:
        fig, ax = plt.subplots()
        for xs, ys in c.get("lines", []):
            ax.plot(xs, ys)
        if "scatter" in c:
            ax.scatter(*c["scatter"])
        if "bars" in c:
            ax.bar(*c["bars"])
        if "ylim" in c:
            ax.set_ylim(c["ylim"])
        handles = (ax.lines if c.get("lines") else ax.patches[:1])[:len(c["labels"])]
        if "bars" in c:
            leg = ax.legend([ax.containers[0]], c["labels"], loc="best")
        else:
            leg = ax.legend(handles, c["labels"], loc="best")
        fig.canvas.draw()
        r = fig.canvas.get_renderer()
        bb = leg.get_window_extent(r)
        w, h = leg._legend_box.get_extent(r)[:2]
        box = matplotlib.transforms.Bbox.from_bounds(0, 0, w, h)
        code = None
        for k in range(1, 11):
            x0, y0 = leg._get_anchored_bbox(k, box, leg.get_bbox_to_anchor(), r)
            if abs(x0 - bb.x0) < 0.5 and abs(y0 - bb.y0) < 0.5:
                code = k
                break
        out.append(dict(c, code=code, width=w, height=h))
        plt.close(fig)
    with open(os.path.join(OUT, "legendbest.json"), "w") as f:
        json.dump({"cases": out}, f, indent=1)


if __name__ == "__main__":
    main()
