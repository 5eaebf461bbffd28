"""matplotlib's text and annotation styles: the registries' order, the paths of every
connection style the text editor offers and of every box style.

Writes tests/data/plot/textstyles.json. Paths are in display pixels (y up): "vertices" and
"codes" of the Path that ConnectionStyle.connect() and BoxStyle.__call__() return.
With --render DIR it also saves DIR/annotations_mpl.png, the annotation gallery that
tests/lib/plot/textstyles_test.cpp draws beside it. Run with Debian's /usr/bin/python3
(python3-matplotlib).
"""
import json
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.patches import ArrowStyle, BoxStyle, ConnectionStyle  # noqa: E402

CONNECTIONS = [
    "angle3,angleA=90,angleB=0", "angle3,angleA=0,angleB=90", "arc3,rad=0.", "arc3,rad=0.3",
    "arc3,rad=-0.3", "angle,angleA=-90,angleB=180,rad=0", "angle,angleA=-90,angleB=180,rad=5",
    "angle,angleA=-90,angleB=10,rad=5", "arc,angleA=-90,angleB=0,armA=30,armB=30,rad=0",
    "arc,angleA=-90,angleB=0,armA=30,armB=30,rad=5", "arc,angleA=-90,angleB=0,armA=0,armB=40,rad=0",
    "bar,fraction=0.3", "bar,fraction=-0.3", "bar,angle=180,fraction=-0.2",
    "arc,angleA=0,angleB=90,armA=20,armB=0,rad=3",
]
# The filled styles take only the quadratic connections (arc3, angle3), the first five.
ARROWS = ["fancy", "simple", "wedge", "-|>", "<|-|>", "->", "]-[", "<-[", "-|>", "<->", "]->",
          "-[", "|-|", "<|-"]
ENDS = [((10.0, 20.0), (200.0, 120.0)), ((150.0, 40.0), (30.0, 90.0))]


def path_json(p):
    return {"vertices": p.vertices.tolist(), "codes": [int(c) for c in p.codes]}


def gallery():
    """The editor's dictionaries as the figure draws them: a 4 x 3 in figure at 100 dpi."""
    fig = plt.figure(figsize=(8, 6), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    arrows = ARROWS
    for i, cs in enumerate(CONNECTIONS[:14]):
        col, row = i % 4, i // 4
        x, y = 0.05 + col * 0.24, 0.9 - row * 0.24
        ax.annotate(f"c{i}", xy=(x + 0.15, y - 0.15), xytext=(x, y), xycoords="figure fraction",
                    textcoords="figure fraction", fontsize=10, fontfamily="DejaVu Sans",
                    ha="left", va="center",
                    arrowprops=dict(facecolor="#00aa00ff", edgecolor="#0000ffff",
                                    arrowstyle=arrows[i], connectionstyle=cs,
                                    shrinkA=5, shrinkB=5),
                    bbox=dict(boxstyle=BOXES[i % len(BOXES)], fc="#ffff00ff", ec="#ff0000ff",
                              lw=1.5, pad=0.3))
    return fig


BOXES = list(BoxStyle.get_styles())

if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--render":
        gallery().savefig(pathlib.Path(sys.argv[2]) / "annotations_mpl.png", dpi=100)
        sys.exit(0)
    out = pathlib.Path(__file__).resolve().parents[2] / "tests/data/plot/textstyles.json"
    data = {
        "arrowstyles": list(ArrowStyle.get_styles()),
        "boxstyles": BOXES,
        "connectionstyles": list(ConnectionStyle.get_styles()),
        "connections": [
            {"style": cs, "posA": a, "posB": b, **path_json(ConnectionStyle(cs).connect(a, b))}
            for cs in CONNECTIONS for a, b in ENDS
        ],
        "boxes": [
            {"style": s, "x0": 10.0, "y0": 20.0, "width": 80.0, "height": 14.0, "mutation": 13.9,
             **path_json(BoxStyle(s)(10.0, 20.0, 80.0, 14.0, 13.9))}
            for s in BOXES + ["round,pad=0.6", "round4,rounding_size=0.2", "sawtooth,tooth_size=0.4"]
        ],
    }
    out.write_text(json.dumps(data, indent=1) + "\n")
