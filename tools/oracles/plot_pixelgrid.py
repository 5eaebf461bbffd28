#!/usr/bin/python3
"""Frames, ticks, grid lines, bar edges and markers on Agg's pixel grid, for src/lib/plot:
matplotlib 3.6.3's Agg pictures of small figures without text.

Writes tests/data/plot/pixelgrid.json and one grey PNG per case (the colour bars in colour) under
tests/data/plot/pixelgrid/: a white 3.2 x 2.4 in figure at 100 dpi, one axes, tick labels
left out (NullFormatter on both axes) so that only lines and marks are drawn. Cases:
  frame   - the default subplot, xlim -0.1..1, ylim 0..1: the four 0.8 pt spines and the
            ticks at fractional pixels
  grid    - as frame, with the major grid
  inticks - axes at [0.1234, 0.1567, 0.7, 0.65], xlim 0..3, ylim -1..2, 2 pt spines (an even
            number of pixels), ticks "in", 6 pt long and 1.5 pt wide
  bars    - axes at [0.1, 0.1, 0.8, 0.8] (whole pixels), xlim 0..4, ylim 0..3: three grey bars
            with 1 pt black edges at x 0.3, 1.37, 2.61 (heights 1.23, 2.71, 1.9, width 0.55)
            and an edgeless dark one at 3.5 (height 2.2, width 0.43)
  events  - the same axes: eventplot rows [0.37, 1.21, 2.66] at offset 1.5, length 1.3, and,
            vertical, [0.77, 2.33] at offset 3.1, length 1.1 (black, 1.5 pt)
  markers - the same axes: black "s", "+" and "o" markers, three each, at the MARKED places,
            no line
  scatters - the same axes: scatters of 30 pt^2 markers with one clear 1 pt edge at the
            MARKED places: "o" in black (one look: the marker routine, each point rounded to
            a pixel), "o" and "s" in black, grey 0.4 and grey 0.7 (a path collection: each at
            its exact point, the squares snapped there). "none" edges would make every
            scatter a path collection.
  edged    - the same axes: default scatters (edges in the face colour, 1 pt) at the "s" (grey 0.3) and
            "o" MARKED places, the second coloured by values 0.1, 0.5, 0.9 through "gray"
  edged-300 - edged at 300 dpi (each marker 31 px across)
  frame-73 - frame at 73.3 dpi: 234.56 x 175.92 pixels, which Agg's canvas truncates to 234 x 175,
            the figure standing on its bottom left corner
  bar-both, bar-min, bar-max - a colour bar extended so (vertical, horizontal, vertical) of a
            subplot's 6 x 8 image of sin(0.7 r + 0.3 c^2) + 0.1 r through viridis over
            -0.5..1 (axis off, the image moved out of view): the triangles and the outline
            around them
  fills   - axes at [0.1234, 0.1567, 0.7, 0.65], xlim 0..4, ylim 0..3: a fill_between (grey 0.4)
            of 0.9 + 0.5 sin(1.7 x) over 0.3 + 0.1 x, x from 0.15 to 1.85 in 12 steps, a violin
            (no extrema) at 3.1 of 40 fixed values, a slanted triangle (ax.fill, grey 0.2), a
            rectangle (grey 0.6) and an L of horizontal and vertical edges (ax.fill, grey 0.5)
            at fractional places, all edgeless: Agg snaps only the rectangle and the L
  bands   - the fills axes: fill_between given color= (grey 0.4: its face and a 1 pt edge in
            it, drawn by Agg's marker routine half a pixel right and down), facecolor= (grey
            0.6, no edge) and no colour (C0, no edge), and a rectangular one (color= black)
            whose edge Agg snaps onto pixel centres; kept in colour
  violins - the bars axes, xlim 0.3..2.9: violins of VIOLIN and of 1.5 + 0.6 cos(0.53 k) at
            0.9 and 2.3 in matplotlib's default look (the next colour, bodies without an edge,
            extrema); the x axis keeps its locator (ticks every 0.5)
  meshes  - the fills axes: pcolormeshes ("gray", flat) of uneven cells, edges x 0.37 ..
            1.66 and y 0.21 .. 2.83, values (3 r + 2 c) mod 5, and of even ones, x 2.13 ..
            3.89 by 0.22, y 0.43 .. 2.71 by 0.38, values (r + 3 c) mod 4: Agg fills each
            pixel whose centre a cell holds. No PDF page: poppler would smooth the cells' edges
            here, and move them onto whole pixels in the tested writer's file (which sets
            stroke adjustment)
  reflines - the same axes: axhline at 1.37 and axvline at 2.61 (black, 1 pt), an axhline at
            0.55 over 0.2..0.7 of the axes (2 pt) and an axvline at 1.21 (grey 0.4, 1.5 pt)
  errorbars - the bars axes: errorbar of four points both ways, "o-" in black, capsize 4
            (vertical caps at the ends of the x bars, horizontal ones at the y bars')
  errorbars-300 - errorbars at 300 dpi
  steps   - the bars axes, ylim 0..25: a black step histogram (7 bins) of STEP_DATA, a 1 pt
            outline mitred at its corners
  steps-300 - steps at 300 dpi
  spanlines - the bars axes: axvlines at 1.37 over 0.2..0.9 of the axes (1 pt) and at 2.61 over
            0.35..0.65 (2 pt), an axhline at 1.21 over 0.15..0.55 (1.5 pt), an axvspan (grey 0.5)
            over 0.25..0.75 and an axhspan (grey 0.7) over 0.6..0.95, edgeless
  spanlines-300 - spanlines at 300 dpi
  cycle   - the bars axes: six slanted 3 pt lines (C0..C5), then a default scatter, bar and
            fill_between (C0, C1, C2 of the patches' cycle) and a histogram (C6 of the lines');
            kept in colour
  stepped - the fills axes: black step lines (steps-pre, -mid, -post; 1, 1.5 and 1 pt), a
            horizontal (2 pt) and a vertical (1 pt) line in grey 0.3, all of which Agg snaps
            onto its pixel grid, and a bent line (grey 0.5) it leaves unsnapped
  stepped-300 - stepped at 300 dpi
  polarbars - a polar subplot, axis off, rlim 0..5.5: four black bars 0.8 wide out to r 5, 3.5, 4.2
            and 2.8, their outer ends arcs
  polarbars-300 - polarbars at 300 dpi
  contours - the bars axes: contourf (viridis, levels 0.3 .. 4.5 by 0.7) of 0.6 x + 0.5 y +
            0.9 sin(1.7 x y) on a coarse grid of 4 x 5 points: Agg fills each band's polygons,
            straight within each cell, antialiased; kept in colour
  contours-300 - contours at 300 dpi
  meshedges - axes at [0.15625, 0.15, 0.775, 0.7], xlim 0..4, ylim 0..2, axis off: a flat
            "gray" pcolormesh with edges x 0 .. 4 and y 0 .. 2, which fall on whole pixels (x 3 at
            column 236, 4 at 298; at 300 dpi 708 and 894), no PDF page
  meshedges-300 - meshedges at 300 dpi
And where transData puts the data points BAND_EDGE in the fills axes, in device pixels y down:
the straight edges of two filled-contour bands.
And the ink rows of the frame case's y tick labels at 100 and 300 dpi (tick labels drawn), and
in its PDF and SVG drawn at 720 dpi by pdftoppm and rsvg-convert, in points.
Each case's PDF as well, drawn by poppler's pdftoppm at the case's dpi (NAME-pdf.png): the vector
places, through the rasterizer the test draws ours with. Also the PDF page of a 6.4 x 4.8 in
figure (the MediaBox, in points), and the SVG places of 80 line markers ("o", no line) and of
80 scatter markers in the bars axes: the x, y of each <use>, in points.
Run: /usr/bin/python3 tools/oracles/plot_pixelgrid.py
"""
import io
import json
import os
import re
import subprocess
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.colors import Normalize  # noqa: E402
from matplotlib.ticker import NullFormatter  # noqa: E402
from PIL import Image  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")
DPI = 100
INCHES = (3.2, 2.4)


def frame(fig):
    ax = fig.add_subplot()
    ax.set_xlim(-0.1, 1)
    ax.set_ylim(0, 1)
    return ax


def grid(fig):
    ax = frame(fig)
    ax.grid(True)
    return ax


def inticks(fig):
    ax = fig.add_axes([0.1234, 0.1567, 0.7, 0.65])
    ax.set_xlim(0, 3)
    ax.set_ylim(-1, 2)
    for s in ax.spines.values():
        s.set_linewidth(2.0)
    ax.tick_params(direction="in", length=6, width=1.5)
    return ax


def bars(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    ax.bar([0.3, 1.37, 2.61], [1.23, 2.71, 1.9], width=0.55, color="0.6", edgecolor="k",
           linewidth=1.0)
    ax.bar([3.5], [2.2], width=0.43, color="0.3")
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


def events(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    ax.eventplot([[0.37, 1.21, 2.66]], colors="k", lineoffsets=[1.5], linelengths=[1.3])
    ax.eventplot([[0.77, 2.33]], orientation="vertical", colors="k", lineoffsets=[3.1],
                 linelengths=[1.1])
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


MARKED = [("s", [0.37, 1.21, 2.66], [0.55, 1.37, 2.18]),
          ("+", [0.83, 1.66, 3.07], [2.41, 0.93, 1.62]),
          ("o", [0.52, 2.12, 3.43], [1.83, 2.62, 0.41])]


def markers(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    for marker, x, y in MARKED:
        ax.plot(x, y, marker, color="k", linestyle="none")
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


def scatters(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    shades = ["k", "0.4", "0.7"]
    for (_, x, y), marker, c in zip(MARKED, ["o", "o", "s"], ["k", shades, shades]):
        ax.scatter(x, y, s=30, marker=marker, c=c, edgecolors=[(0, 0, 0, 0)], linewidths=1.0)
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


def edged(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    ax.scatter(MARKED[0][1], MARKED[0][2], c="0.3")
    ax.scatter(MARKED[2][1], MARKED[2][2], c=[0.1, 0.5, 0.9], cmap="gray")
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


STEPPED = ([0.33, 1.47, 1.47, 0.91, 0.91, 0.33], [2.13, 2.13, 2.41, 2.41, 2.77, 2.77])
VIOLIN = [1.1 + 0.9 * np.sin(0.77 * k) * abs(np.cos(0.31 * k)) for k in range(40)]


def fills(fig):
    ax = fig.add_axes([0.1234, 0.1567, 0.7, 0.65])
    x = np.linspace(0.15, 1.85, 12)
    ax.fill_between(x, 0.9 + 0.5 * np.sin(1.7 * x), 0.3 + 0.1 * x, facecolor="0.4", linewidth=0)
    for body in ax.violinplot([VIOLIN], positions=[3.1], showextrema=False)["bodies"]:
        body.set_linewidth(0)
    ax.fill([2.13, 2.71, 2.37], [2.21, 2.46, 2.93], facecolor="0.2", linewidth=0)
    ax.add_patch(plt.Rectangle((2.23, 0.37), 0.61, 0.83, color="0.6", linewidth=0))
    ax.fill(*STEPPED, facecolor="0.5", linewidth=0)
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


def bands(fig):
    ax = fig.add_axes([0.1234, 0.1567, 0.7, 0.65])
    x = np.linspace(0.15, 1.85, 12)
    ax.fill_between(x, 0.9 + 0.5 * np.sin(1.7 * x), 0.3 + 0.1 * x, color="0.4")
    ax.fill_between(x + 2, 2.1 + 0.4 * np.cos(2.3 * x), 1.6 + 0.2 * x, facecolor="0.6")
    ax.fill_between(x, 2.5 + 0.3 * np.sin(2.9 * x), 2.2)
    ax.fill_between([2.2, 3.1], [0.4, 0.4], [1.3, 1.3], color="k")
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


def violins(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    other = [1.5 + 0.6 * np.cos(0.53 * k) for k in range(40)]
    ax.violinplot([VIOLIN, other], positions=[0.9, 2.3])
    ax.set_xlim(0.3, 2.9)
    ax.set_ylim(0, 3)
    return ax


MESH_X = [0.37, 0.81, 1.04, 1.23, 1.66]
MESH_Y = [0.21, 0.58, 1.07, 1.31, 1.96, 2.44, 2.83]


def meshes(fig):
    ax = fig.add_axes([0.1234, 0.1567, 0.7, 0.65])
    r, c = np.mgrid[0:len(MESH_Y) - 1, 0:len(MESH_X) - 1]
    ax.pcolormesh(MESH_X, MESH_Y, (3 * r + 2 * c) % 5, cmap="gray", shading="flat")
    r, c = np.mgrid[0:6, 0:8]
    ax.pcolormesh(2.13 + 0.22 * np.arange(9), 0.43 + 0.38 * np.arange(7), (r + 3 * c) % 4,
                  cmap="gray", shading="flat")
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


def meshedges(fig):
    ax = fig.add_axes([0.15625, 0.15, 0.775, 0.7])
    ax.pcolormesh([0, 1, 2, 3, 4], [0, 1, 2], [[0.9, 0.1, 0.5, 0.2], [0.3, 0.7, 0.1, 0.6]],
                  cmap="gray", shading="flat")
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 2)
    ax.set_axis_off()
    return ax


def reflines(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    ax.axhline(1.37, color="k", linewidth=1.0)
    ax.axvline(2.61, color="k", linewidth=1.0)
    ax.axhline(0.55, 0.2, 0.7, color="k", linewidth=2.0)
    ax.axvline(1.21, color="0.4", linewidth=1.5)
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


ERR_X = [0.5, 1.3, 2.2, 3.1]
ERR_Y = [0.8, 2.1, 1.4, 2.4]


def errorbars(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    ax.errorbar(ERR_X, ERR_Y, yerr=[0.3, 0.5, 0.25, 0.4], xerr=[0.2, 0.35, 0.3, 0.15], fmt="o-",
                color="k", capsize=4)
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


STEP_DATA = [0.2 + 3.5 * ((0.37 * k * k + 0.11 * k) % 1.0) ** 1.5 for k in range(60)]


def steps(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    ax.hist(STEP_DATA, bins=7, histtype="step", color="k")
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 25)
    return ax


def spanlines(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    ax.axvline(1.37, 0.2, 0.9, color="k", linewidth=1.0)
    ax.axvline(2.61, 0.35, 0.65, color="k", linewidth=2.0)
    ax.axhline(1.21, 0.15, 0.55, color="k", linewidth=1.5)
    ax.axvspan(3.1, 3.53, 0.25, 0.75, color="0.5", linewidth=0)
    ax.axhspan(2.2, 2.63, 0.6, 0.95, color="0.7", linewidth=0)
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


def cycle(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    for k in range(6):
        ax.plot([0.1, 3.9], [2.3 + 0.12 * k, 2.37 + 0.12 * k], linewidth=3)
    ax.scatter([1.0, 1.4, 1.8], [1.0, 1.1, 1.0], s=120)
    ax.bar([0.6], [0.6], width=0.5, bottom=[0.2])
    ax.fill_between([0.3, 1.9], [1.4, 1.5], [1.9, 2.0])
    ax.hist([2.3, 2.6, 3.1, 3.7], bins=3, range=(2.2, 3.8))
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


STEP_X = [0.3, 0.9, 1.45, 2.2, 2.9, 3.6]


def stepped(fig):
    ax = fig.add_axes([0.1234, 0.1567, 0.7, 0.65])
    for k, style in enumerate(["steps-pre", "steps-mid", "steps-post"]):
        ax.plot(STEP_X, [0.4 + 0.8 * k + 0.15 * ((7 * i) % 3) for i in range(6)],
                drawstyle=style, color="k", linewidth=[1.0, 1.5, 1.0][k])
    ax.plot([0.2, 3.8], [2.73, 2.73], color="0.3", linewidth=2.0)
    ax.plot([3.83, 3.83], [0.2, 2.5], color="0.3", linewidth=1.0)
    ax.plot([0.2, 1.1, 1.9], [2.45, 2.45, 2.6], color="0.5", linewidth=1.0)
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


def polarbars(fig):
    ax = fig.add_subplot(projection="polar")
    ax.bar([0.4, 1.9, 3.6, 5.2], [5, 3.5, 4.2, 2.8], width=0.8, color="k")
    ax.set_rlim(0, 5.5)
    ax.set_axis_off()
    return ax


CONTOUR_X = [0.3, 1.4, 2.5, 3.7]
CONTOUR_Y = [0.2, 0.9, 1.5, 2.2, 2.8]
CONTOUR_LEVELS = [0.3, 1.0, 1.7, 2.4, 3.1, 3.8, 4.5]


def contours(fig):
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    X, Y = np.meshgrid(CONTOUR_X, CONTOUR_Y)
    ax.contourf(CONTOUR_X, CONTOUR_Y, 0.6 * X + 0.5 * Y + 0.9 * np.sin(1.7 * X * Y),
                levels=CONTOUR_LEVELS)
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    return ax


def bar(extend, orientation):
    def make(fig):
        ax = fig.add_subplot()
        r, c = np.mgrid[0:6, 0:8]
        im = ax.imshow(np.sin(0.7 * r + 0.3 * c * c) + 0.1 * r, cmap="viridis",
                       norm=Normalize(-0.5, 1.0), aspect="auto")
        ax.set_axis_off()
        # The image out of view: only the bar is compared.
        ax.set_xlim(100, 101)
        cb = fig.colorbar(im, ax=ax, extend=extend, orientation=orientation)
        return cb.ax
    return make


CASES = [("frame", frame), ("grid", grid), ("inticks", inticks), ("bars", bars),
         ("events", events), ("markers", markers), ("scatters", scatters),
         ("edged", edged), ("edged-300", edged), ("frame-73", frame), ("reflines", reflines),
         ("fills", fills), ("bands", bands),
         ("violins", violins), ("meshes", meshes),
         ("bar-both", bar("both", "vertical")), ("bar-min", bar("min", "horizontal")),
         ("bar-max", bar("max", "vertical")),
         ("errorbars", errorbars), ("errorbars-300", errorbars), ("steps", steps),
         ("steps-300", steps), ("spanlines", spanlines), ("spanlines-300", spanlines),
         ("cycle", cycle), ("stepped", stepped), ("stepped-300", stepped),
         ("polarbars", polarbars), ("polarbars-300", polarbars),
         ("contours", contours), ("contours-300", contours),
         ("meshedges", meshedges), ("meshedges-300", meshedges)]
# Cases kept in colour (the test greys both pictures alike).
COLOURED = {"bar-both", "bar-min", "bar-max", "bands", "violins", "cycle", "contours",
            "contours-300"}
# Cases compared in Agg's picture alone.
NO_PDF = {"meshes", "meshedges", "meshedges-300"}
# Cases drawn at another resolution than DPI.
CASE_DPI = {"edged-300": 300, "frame-73": 73.3, "errorbars-300": 300, "steps-300": 300,
            "spanlines-300": 300, "stepped-300": 300,
            "polarbars-300": 300, "contours-300": 300, "meshedges-300": 300}


BAND_EDGE = (1.7, 1.3)


def band_edge():
    fig = plt.figure(figsize=INCHES, dpi=DPI)
    ax = fills(fig)
    fig.canvas.draw()
    x, y = ax.transData.transform([BAND_EDGE])[0]
    plt.close(fig)
    return {"data": list(BAND_EDGE), "device": [float(x), DPI * INCHES[1] - float(y)]}


def svg_marks():
    i = np.arange(80)
    x = 0.05 + 0.0487 * i
    y = 1.5 + 1.2 * np.sin(0.37 * i)
    fig = plt.figure(figsize=INCHES, dpi=DPI)
    ax = fig.add_axes([0.1, 0.1, 0.8, 0.8])
    ax.plot(x, y, "o", color="k")
    ax.scatter(x, 3 - y, s=20, c="0.5")
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 3)
    buf = io.BytesIO()
    fig.savefig(buf, format="svg")
    plt.close(fig)
    text = buf.getvalue().decode()
    groups = {}
    for ref, a, b in re.findall(r'<use xlink:href="#([^"]+)" x="([-0-9.e]+)" y="([-0-9.e]+)"',
                                text):
        groups.setdefault(ref, []).append([float(a), float(b)])
    # The ticks are <use>s as well, a few per mark.
    marks = [g for g in groups.values() if len(g) == 80]
    assert len(marks) == 2, [len(g) for g in groups.values()]
    # The scatter (a collection, zorder 1) is drawn before the line.
    return {"x": x.tolist(), "y": y.tolist(), "scatter": marks[0], "line": marks[1]}


def label_rows(grey, ticks, right):
    """The ink rows (top, bottom) of the label beside each tick row: the dark pixels (below
    128) of columns left of `right`, from the tick's row out to the next label's middle."""
    out = []
    dark = grey[:, :right] < 128
    for k, row in enumerate(ticks):
        half = (ticks[1] - ticks[0]) / 2 if len(ticks) > 1 else 20
        lo, hi = int(row - abs(half)), int(row + abs(half))
        rows = [r for r in range(max(lo, 0), min(hi, grey.shape[0])) if dark[r].any()]
        out.append([rows[0], rows[-1]] if rows else None)
    return out


VECTOR_ZOOM = 10  # the pages drawn at 720 dpi


def vector_label_rows(path, right):
    """The ink rows (top, bottom) of each y tick label in a PDF or SVG page drawn at 720 dpi
    (pdftoppm, rsvg-convert), in points from the page's top: dark runs left of `right` points."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "page")
        if path.endswith(".pdf"):
            subprocess.run(["pdftoppm", "-r", str(72 * VECTOR_ZOOM), "-gray", "-png",
                            "-singlefile", path, out], check=True)
        else:
            # librsvg takes a point as 4/3 of its pixels
            subprocess.run(["rsvg-convert", "-z", str(VECTOR_ZOOM * 0.75), "-b", "white", "-o",
                            out + ".png", path], check=True)
        grey = np.asarray(Image.open(out + ".png").convert("L")).astype(float)
    scale = grey.shape[0] / (INCHES[1] * 72)
    rows = np.nonzero((grey[:, :int(right * scale)] < 128).any(axis=1))[0]
    runs = []
    for r in rows:
        if runs and r - runs[-1][1] <= 2:
            runs[-1][1] = int(r)
        else:
            runs.append([int(r), int(r)])
    return [[a / scale, (b + 1) / scale] for a, b in runs]


def y_labels_vector():
    """The frame case's y tick labels in matplotlib's PDF and SVG, as vector_label_rows finds
    them."""
    fig = plt.figure(figsize=INCHES, dpi=DPI)
    ax = frame(fig)
    fig.canvas.draw()
    right = float(ax.transAxes.transform([(0, 0)])[0][0]) * 72 / DPI - 4.0
    out = {"right": right}
    with tempfile.TemporaryDirectory() as tmp:
        for ext in ("pdf", "svg"):
            path = os.path.join(tmp, "f." + ext)
            fig.savefig(path)
            out[ext] = vector_label_rows(path, right)
    plt.close(fig)
    return out


def y_labels():
    """Where y tick labels are inked: the frame case with its tick labels at 100 and 300 dpi."""
    cases = []
    for dpi in (DPI, 300):
        fig = plt.figure(figsize=INCHES, dpi=dpi)
        ax = frame(fig)
        fig.canvas.draw()
        grey = np.asarray(fig.canvas.buffer_rgba())[:, :, :3].mean(axis=2)
        ticks = [float(fig.bbox.height - ax.transData.transform([(0, t)])[0][1])
                 for t in ax.get_yticks() if 0 <= t <= 1]
        right = int(ax.transAxes.transform([(0, 0)])[0][0] - 3.5 * dpi / 72)
        cases.append({"dpi": dpi, "ticks": ticks, "right": right,
                      "rows": label_rows(grey, ticks, right)})
        plt.close(fig)
    return cases


def main():
    os.makedirs(os.path.join(OUT, "pixelgrid"), exist_ok=True)
    cases = []
    for name, make in CASES:
        dpi = CASE_DPI.get(name, DPI)
        fig = plt.figure(figsize=INCHES, dpi=dpi)
        ax = make(fig)
        ax.xaxis.set_major_formatter(NullFormatter())
        ax.yaxis.set_major_formatter(NullFormatter())
        fig.canvas.draw()
        rgb = np.asarray(fig.canvas.buffer_rgba())[:, :, :3]
        if name in COLOURED:
            Image.fromarray(rgb, "RGB").save(os.path.join(OUT, "pixelgrid", name + ".png"),
                                             optimize=True)
        else:
            grey = np.rint(rgb.astype(float).mean(axis=2)).astype(np.uint8)
            Image.fromarray(grey, "L").save(os.path.join(OUT, "pixelgrid", name + ".png"),
                                            optimize=True)
        case = {"name": name, "dpi": dpi} if dpi != DPI else {"name": name}
        if name in NO_PDF:
            case["pdf"] = False
        else:
            with tempfile.TemporaryDirectory() as tmp:
                pdf = os.path.join(tmp, "f.pdf")
                fig.savefig(pdf)
                subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-png", "-singlefile", pdf,
                                os.path.join(tmp, "page")], check=True)
                page = np.asarray(Image.open(os.path.join(tmp, "page.png")).convert("L"))
                Image.fromarray(page, "L").save(
                    os.path.join(OUT, "pixelgrid", name + "-pdf.png"), optimize=True)
        cases.append(case)
        plt.close(fig)
    svg = svg_marks()
    fig = plt.figure(figsize=(6.4, 4.8))
    buf = io.BytesIO()
    fig.savefig(buf, format="pdf")
    box = re.search(rb"/MediaBox \[ *([-0-9. ]+)\]", buf.getvalue()).group(1).split()
    plt.close(fig)
    with open(os.path.join(OUT, "pixelgrid.json"), "w") as f:
        json.dump({"dpi": DPI, "inches": list(INCHES), "cases": cases,
                   "pdf": {"inches": [6.4, 4.8], "mediabox": [float(v) for v in box]},
                   "svg": svg, "bandEdge": band_edge(), "yLabels": y_labels(),
                   "yLabelsVector": y_labels_vector()},
                  f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
