#!/usr/bin/python3
"""The axes box in vector output for src/lib/plot: where matplotlib 3.6.3 writes each axes'
patch and spines in its SVG and PDF (unsnapped, unlike its Agg pictures).

Writes tests/data/plot/vectorbox.json: per case the figure's inches, the axes' positions (in
figure fractions) and, in points from the figure's top left (y down), each axes patch as
[x0, y0, x1, y1] and each spine as [x0, y0, x1, y1], read from the SVG. The PDF's places are
checked to be the same (y measured up from the page's foot) before anything is written. Each
axes' face is FACE and its spines SPINE, so that they are told from everything else drawn.
Cases:
  default - the default 6.4 x 4.8 in figure and subplot
  added   - 3.2 x 2.4 in, axes at [0.1234, 0.1567, 0.7, 0.65], 2 pt spines
  pair    - 5.3 x 3.7 in, subplots(1, 2)
Run: /usr/bin/python3 tools/oracles/plot_vectorbox.py
"""
import io
import json
import os
import re
import zlib

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")
FACE = "#ccddee"
SPINE = "#ff0000"

CASES = [
    ("default", (6.4, 4.8), [None], 0.8),
    ("added", (3.2, 2.4), [[0.1234, 0.1567, 0.7, 0.65]], 2.0),
    ("pair", (5.3, 3.7), [(1, 2, 1), (1, 2, 2)], 0.8),
]


def make(inches, places, width):
    fig = plt.figure(figsize=inches, dpi=100)
    for place in places:
        if place is None:
            ax = fig.add_subplot()
        elif isinstance(place, tuple):
            ax = fig.add_subplot(*place)
        else:
            ax = fig.add_axes(place)
        ax.set_facecolor(FACE)
        for s in ax.spines.values():
            s.set_color(SPINE)
            s.set_linewidth(width)
    return fig


def svg_boxes(text):
    patches, spines = [], []
    for d, style in re.findall(r'<path d="([^"]+)"\s+style="([^"]+)"', text):
        pts = [float(v) for v in re.findall(r"-?[0-9.]+(?:e-?[0-9]+)?", d)]
        xy = list(zip(pts[0::2], pts[1::2]))
        if "fill: " + FACE in style:
            xs, ys = [p[0] for p in xy], [p[1] for p in xy]
            patches.append([min(xs), min(ys), max(xs), max(ys)])
        elif "stroke: " + SPINE in style:
            spines.append([xy[0][0], xy[0][1], xy[1][0], xy[1][1]])
    return patches, spines


def pdf_boxes(data, height):
    """The patches and spines of matplotlib's PDF (no transforms but the page's), y down."""
    face = " ".join("%g" % (int(FACE[i:i + 2], 16) / 255) for i in (1, 3, 5))
    # Each stream apart: the glyphs' procedures are streams of their own.
    text = ""
    for m in re.finditer(rb"stream\r?\n(.*?)endstream", data, re.S):
        try:
            text += " Q_STREAM " + zlib.decompress(m.group(1)).decode("latin1")
        except zlib.error:
            pass
    patches, spines = [], []
    fill = stroke = None
    path, nums = [], []
    for tok in text.split():
        if re.fullmatch(r"-?[0-9.]+", tok):
            nums.append(float(tok))
            continue
        if tok == "Q_STREAM":
            fill = stroke = None
        elif tok == "rg":
            fill = " ".join("%g" % v for v in nums[-3:])
        elif tok == "RG":
            stroke = nums[-3:]
        elif tok in ("m", "l"):
            path.append((nums[-2], height - nums[-1]))
        elif tok in ("f", "S", "B"):
            xs, ys = [p[0] for p in path], [p[1] for p in path]
            if tok == "f" and path and fill == face:
                patches.append([min(xs), min(ys), max(xs), max(ys)])
            if tok == "S" and stroke == [1, 0, 0]:
                spines.append([path[0][0], path[0][1], path[1][0], path[1][1]])
            path = []
        nums = []
    return patches, spines


def close(a, b):
    return len(a) == len(b) and all(
        abs(u - v) < 1e-3 for p, q in zip(sorted(a), sorted(b)) for u, v in zip(p, q))


def main():
    cases = []
    for name, inches, places, width in CASES:
        fig = make(inches, places, width)
        buf = io.BytesIO()
        fig.savefig(buf, format="svg")
        patches, spines = svg_boxes(buf.getvalue().decode())
        buf = io.BytesIO()
        fig.savefig(buf, format="pdf")
        pdf = pdf_boxes(buf.getvalue(), inches[1] * 72)
        assert len(patches) == len(places) and len(spines) == 4 * len(places), name
        # The PDF's spines run the other way along y.
        flipped = [[s[2], s[3], s[0], s[1]] if s[1] != s[3] else s for s in pdf[1]]
        assert close(patches, pdf[0]), (name, patches, pdf[0])
        assert close([sorted(s) for s in spines], [sorted(s) for s in flipped]) or close(
            spines, flipped) or close(sorted(spines), sorted(pdf[1])), (name, spines, pdf[1])
        cases.append({"name": name, "inches": list(inches),
                      "positions": [list(ax.get_position().bounds) for ax in fig.axes],
                      "spinewidth": width, "patches": patches, "spines": spines})
        plt.close(fig)
    with open(os.path.join(OUT, "vectorbox.json"), "w") as f:
        json.dump({"face": FACE, "spine": SPINE, "cases": cases}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
