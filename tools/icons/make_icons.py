#!/usr/bin/python3
"""Writes the workbench's own icon set: one SVG per icon base name in each icon style,
the window icons, and resources/style.qrc that lists them with the style sheets.

Run by hand after adding a name: /usr/bin/python3 tools/icons/make_icons.py
"""
import os

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RES = os.path.join(ROOT, "resources")

# Icon style -> (stroke colour, accent colour). "blue" goes with the light themes, "white"
# with the dark one.
STYLES = {"blue": ("#1f5f9e", "#e07b24"), "white": ("#e6edf5", "#f2a65a")}

# Pictograms on a 24 x 24 grid; "S" is the stroke colour, "A" the accent colour.
LINE = '<polyline points="3,18 8,11 12,14 17,6 21,9" fill="none" stroke="S" stroke-width="2" stroke-linejoin="round"/>'
AXES = '<polyline points="3,3 3,21 21,21" fill="none" stroke="S" stroke-width="1.5"/>'
PAGE = '<path d="M6 2h8l5 5v15H6z" fill="none" stroke="S" stroke-width="1.6" stroke-linejoin="round"/><path d="M14 2v5h5" fill="none" stroke="S" stroke-width="1.6"/>'
DOTS = "".join(f'<circle cx="{x}" cy="{y}" r="1.8" fill="S"/>' for x, y in [(7, 15), (10, 9), (13, 13), (16, 7), (18, 12), (9, 17)])
BARS = "".join(f'<rect x="{x}" y="{y}" width="3" height="{21 - y}" fill="S"/>' for x, y in [(5, 12), (10, 6), (15, 9)])
HBARS = "".join(f'<rect x="3" y="{y}" width="{w}" height="3" fill="S"/>' for y, w in [(5, 10), (10, 16), (15, 7)])
HIST = "".join(f'<rect x="{4 + 3 * i}" y="{y}" width="3" height="{21 - y}" fill="S" stroke="white" stroke-width="0.4"/>' for i, y in enumerate([17, 12, 7, 5, 9, 14]))
GRID = "".join(f'<rect x="{3 + 6 * i}" y="{3 + 6 * j}" width="6" height="6" fill="S" opacity="{0.25 + 0.25 * ((i + j) % 3)}"/>' for i in range(3) for j in range(3))
CUBE = '<path d="M12 3l8 4v10l-8 4-8-4V7z M4 7l8 4 8-4 M12 11v10" fill="none" stroke="S" stroke-width="1.5" stroke-linejoin="round"/>'
FOLDER = '<path d="M2 6h7l2 2h11v12H2z" fill="none" stroke="S" stroke-width="1.6" stroke-linejoin="round"/>'
ARROW_UP = '<path d="M12 4v11 M7 9l5-5 5 5" fill="none" stroke="A" stroke-width="2"/>'
ARROW_DOWN = '<path d="M12 15V4 M7 10l5 5 5-5" fill="none" stroke="A" stroke-width="2"/>'
CROSS = '<path d="M6 6l12 12 M18 6L6 18" stroke="S" stroke-width="2.2" stroke-linecap="round"/>'
WINDOWS = '<rect x="3" y="4" width="12" height="9" fill="none" stroke="S" stroke-width="1.5"/><rect x="9" y="10" width="12" height="9" fill="none" stroke="S" stroke-width="1.5"/>'


def badge(text):
    size = 11 if len(text) <= 2 else 8
    return (f'<rect x="2" y="2" width="20" height="20" rx="4" fill="none" stroke="S" stroke-width="1.6"/>'
            f'<text x="12" y="16" font-family="sans-serif" font-size="{size}" font-weight="bold" '
            f'text-anchor="middle" fill="S">{text}</text>')


ICONS = {
    "new": PAGE + '<path d="M12 11v7 M8.5 14.5h7" stroke="A" stroke-width="2"/>',
    "open-file": FOLDER + ARROW_UP.replace("M12 4v11", "M12 9v8").replace("M7 9l5-5 5 5", "M9 12l3-3 3 3"),
    "save-file-option": '<path d="M3 3h15l3 3v15H3z" fill="none" stroke="S" stroke-width="1.6"/><rect x="7" y="3" width="9" height="6" fill="S"/><rect x="6" y="13" width="12" height="8" fill="none" stroke="A" stroke-width="1.5"/>',
    "save-as": '<path d="M3 3h15l3 3v15H3z" fill="none" stroke="S" stroke-width="1.6"/><rect x="7" y="3" width="9" height="6" fill="S"/><path d="M8 18l7-7 2 2-7 7H8z" fill="A"/>',
    "recent": '<circle cx="12" cy="12" r="9" fill="none" stroke="S" stroke-width="1.6"/><path d="M12 6v6l4 3" fill="none" stroke="A" stroke-width="2"/>',
    "export": PAGE + ARROW_UP.replace("M12 4v11", "M12 11v8").replace("M7 9l5-5 5 5", "M9 14l3-3 3 3"),
    "exportfig": AXES + LINE + '<path d="M17 3h5v5 M22 3l-6 6" fill="none" stroke="A" stroke-width="1.8"/>',
    "reflash": '<path d="M19 12a7 7 0 1 1-2-5" fill="none" stroke="S" stroke-width="2"/><path d="M18 3v5h-5" fill="none" stroke="A" stroke-width="2"/>',
    "exit": '<path d="M10 4H4v16h6" fill="none" stroke="S" stroke-width="1.8"/><path d="M9 12h12 M17 8l4 4-4 4" fill="none" stroke="A" stroke-width="2"/>',
    "newsheet": GRID + '<path d="M17 14v7 M13.5 17.5h7" stroke="A" stroke-width="2"/>',
    "show-table": '<rect x="3" y="4" width="18" height="16" fill="none" stroke="S" stroke-width="1.6"/><path d="M3 9h18 M3 14h18 M9 4v16 M15 4v16" stroke="S" stroke-width="1"/>',
    "lineview": '<rect x="2" y="4" width="20" height="16" rx="2" fill="none" stroke="S" stroke-width="1.5"/>' + '<polyline points="4,14 7,14 8,8 10,17 12,11 14,14 20,14" fill="none" stroke="A" stroke-width="1.6"/>',
    "import": PAGE + ARROW_DOWN.replace("M12 15V4", "M12 19v-8").replace("M7 10l5 5 5-5", "M9 16l3 3 3-3"),
    "merge_fill": '<path d="M5 3v6l7 6v6 M19 3v6l-7 6" fill="none" stroke="S" stroke-width="2"/><circle cx="12" cy="15" r="2" fill="A"/>',
    "layoutwizardform": '<rect x="3" y="3" width="8" height="8" fill="S"/><rect x="13" y="3" width="8" height="8" fill="none" stroke="S" stroke-width="1.5"/><rect x="3" y="13" width="18" height="8" fill="none" stroke="A" stroke-width="1.5"/>',
    "line": AXES + LINE,
    "lineyoffset": AXES + '<polyline points="5,8 9,5 13,7 19,4" fill="none" stroke="S" stroke-width="1.6"/><polyline points="5,13 9,10 13,12 19,9" fill="none" stroke="A" stroke-width="1.6"/><polyline points="5,18 9,15 13,17 19,14" fill="none" stroke="S" stroke-width="1.6"/>',
    "stackchart": AXES + '<path d="M3 21V15l5-3 5 2 8-5v12z" fill="S" opacity="0.5"/><path d="M3 21v-3l5-2 5 1 8-3v7z" fill="A"/>',
    "stemchart": AXES + "".join(f'<path d="M{x} 21V{y}" stroke="S" stroke-width="1.5"/><circle cx="{x}" cy="{y}" r="1.8" fill="A"/>' for x, y in [(6, 12), (10, 7), (14, 14), (18, 9)]),
    "Piechart": '<circle cx="12" cy="12" r="9" fill="S"/><path d="M12 12V3a9 9 0 0 1 8.5 12z" fill="A"/>',
    "linetwin": '<polyline points="3,3 3,21 21,21 21,3" fill="none" stroke="S" stroke-width="1.5"/>' + LINE + '<polyline points="3,8 8,15 13,9 20,17" fill="none" stroke="A" stroke-width="1.6"/>',
    "linesharedx": '<path d="M3 3v18h18 M3 12h18" fill="none" stroke="S" stroke-width="1.3"/><polyline points="4,9 9,5 14,8 20,4" fill="none" stroke="S" stroke-width="1.6"/><polyline points="4,18 9,15 14,19 20,14" fill="none" stroke="A" stroke-width="1.6"/>',
    "linefill": AXES + '<path d="M3 15l5-6 4 3 5-7 4 3v7l-4-2-5 5-4-3-5 5z" fill="A" opacity="0.45"/>' + LINE,
    "linehist": AXES + '<rect x="16" y="5" width="5" height="3" fill="A"/><rect x="16" y="9" width="3" height="3" fill="A"/><rect x="16" y="13" width="4" height="3" fill="A"/>' + '<polyline points="3,18 7,11 10,14 14,7" fill="none" stroke="S" stroke-width="2"/>',
    "regplot": AXES + DOTS + '<path d="M4 19L20 6" stroke="A" stroke-width="1.8"/>',
    "scatter": AXES + DOTS,
    "scdensity": AXES + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}" opacity="0.8"/>' for x, y, r, c in [(8, 15, 3, "S"), (14, 9, 2, "A"), (17, 14, 1.5, "S"), (11, 11, 2.5, "A")]),
    "sclabel": AXES + '<circle cx="7" cy="15" r="1.8" fill="S"/><circle cx="11" cy="9" r="1.8" fill="S"/><rect x="14" y="11" width="3.5" height="3.5" fill="A"/><rect x="17" y="6" width="3.5" height="3.5" fill="A"/>',
    "schist": DOTS + '<rect x="4" y="2" width="3" height="3" fill="A"/><rect x="8" y="2" width="3" height="3" fill="A"/><rect x="20" y="8" width="3" height="3" fill="A"/><rect x="20" y="12" width="3" height="3" fill="A"/>',
    "sckdehist": DOTS + '<path d="M4 5q4-5 8 0t8 0" fill="none" stroke="A" stroke-width="1.6"/>',
    "corrplot": AXES + DOTS + '<ellipse cx="12" cy="12" rx="8" ry="4" transform="rotate(-35 12 12)" fill="none" stroke="A" stroke-width="1.5"/>',
    "bar": AXES + BARS,
    "barh": AXES + HBARS,
    "barstack": AXES + "".join(f'<rect x="{x}" y="{y}" width="3" height="{21 - y}" fill="S"/><rect x="{x}" y="{y}" width="3" height="4" fill="A"/>' for x, y in [(5, 10), (10, 5), (15, 8)]),
    "barhstack": AXES + "".join(f'<rect x="3" y="{y}" width="{w}" height="3" fill="S"/><rect x="{w - 1}" y="{y}" width="4" height="3" fill="A"/>' for y, w in [(5, 10), (10, 16), (15, 7)]),
    "histogram": AXES + HIST,
    "kde": AXES + '<path d="M3 20C7 20 8 5 12 5s5 15 9 15" fill="none" stroke="S" stroke-width="2"/>',
    "violin": '<path d="M12 2c-2 4-6 5-6 10s4 6 6 10c2-4 6-5 6-10s-4-6-6-10z" fill="none" stroke="S" stroke-width="1.6"/><path d="M12 6v12" stroke="A" stroke-width="2"/>',
    "boxchart": '<path d="M12 2v5 M12 17v5 M9 2h6 M9 22h6" stroke="S" stroke-width="1.5"/><rect x="6" y="7" width="12" height="10" fill="none" stroke="S" stroke-width="1.6"/><path d="M6 12h12" stroke="A" stroke-width="2"/>',
    "eventchart": "".join(f'<path d="M{x} 4v16" stroke="{c}" stroke-width="1.6"/>' for x, c in [(4, "S"), (7, "S"), (12, "A"), (14, "S"), (19, "A")]),
    "framedhist": GRID + '<rect x="3" y="3" width="18" height="18" fill="none" stroke="A" stroke-width="1.2"/>',
    "hist2d": GRID,
    "colormesh": "".join(f'<rect x="{3 + 4.5 * i}" y="{3 + 4.5 * j}" width="4.5" height="4.5" fill="{"A" if (i * j) % 3 == 1 else "S"}" opacity="{0.3 + 0.15 * ((i + 2 * j) % 5)}"/>' for i in range(4) for j in range(4)),
    "heatmap": GRID + '<rect x="9" y="9" width="6" height="6" fill="A"/>',
    "imshow": '<rect x="3" y="4" width="18" height="16" fill="none" stroke="S" stroke-width="1.6"/><path d="M4 19l5-7 4 5 3-3 5 5z" fill="S"/><circle cx="16" cy="8.5" r="2" fill="A"/>',
    "contour": "".join(f'<ellipse cx="12" cy="12" rx="{r}" ry="{r * 0.7}" fill="none" stroke="{c}" stroke-width="1.4"/>' for r, c in [(9, "S"), (6, "S"), (3, "A")]),
    "contourf": "".join(f'<ellipse cx="12" cy="12" rx="{r}" ry="{r * 0.7}" fill="{c}" opacity="{o}"/>' for r, c, o in [(9, "S", 0.35), (6, "S", 0.6), (3, "A", 1)]),
    "snsdischart": AXES + HIST + '<path d="M3 19C7 19 8 4 12 4s5 15 9 15" fill="none" stroke="A" stroke-width="1.6"/>',
    "snsviolinchart": "".join(f'<path d="M{x} 3c-1 3-3 5-3 9s2 6 3 9c1-3 3-5 3-9s-2-6-3-9z" fill="none" stroke="{c}" stroke-width="1.4"/>' for x, c in [(7, "S"), (17, "A")]),
    "line3D": CUBE + '<polyline points="6,16 10,12 14,14 18,8" fill="none" stroke="A" stroke-width="1.6"/>',
    "scatter3d": CUBE + '<circle cx="9" cy="13" r="1.5" fill="A"/><circle cx="14" cy="15" r="1.5" fill="A"/><circle cx="15" cy="9" r="1.5" fill="A"/>',
    "wireframe": '<path d="M3 16l6-9 6 3 6-6 M3 16l6 3 6-3 6 3 M9 7v12 M15 10v6 M21 4v15" fill="none" stroke="S" stroke-width="1.2"/>',
    "surface3d": '<path d="M3 16l6-9 6 3 6-6v15l-6-3-6 3-6-3z" fill="A" opacity="0.5"/><path d="M3 16l6-9 6 3 6-6" fill="none" stroke="S" stroke-width="1.6"/>',
    "bar3dplot": CUBE + '<rect x="8" y="11" width="3" height="7" fill="A"/><rect x="13" y="8" width="3" height="9" fill="A"/>',
    "func": badge("f(x)"),
    "cluster": "".join(f'<circle cx="{x}" cy="{y}" r="1.7" fill="{c}"/>' for x, y, c in [(5, 6, "S"), (7, 9, "S"), (4, 10, "S"), (16, 15, "A"), (19, 17, "A"), (17, 19, "A"), (18, 6, "S"), (20, 8, "S")]) + '<circle cx="6" cy="8" r="4.5" fill="none" stroke="S" stroke-width="1"/><circle cx="18" cy="17" r="4.5" fill="none" stroke="A" stroke-width="1"/>',
    "nanopore": '<path d="M2 6h8v4h4V6h8 M2 18h8v-4h4v4h8" fill="none" stroke="S" stroke-width="1.6"/><circle cx="12" cy="12" r="1.6" fill="A"/><path d="M12 3v5 M12 16v5" stroke="A" stroke-width="1.2" stroke-dasharray="1.5 1.5"/>',
    "cascade": '<rect x="3" y="3" width="11" height="8" fill="none" stroke="S" stroke-width="1.4"/><rect x="6" y="7" width="11" height="8" fill="none" stroke="S" stroke-width="1.4"/><rect x="9" y="11" width="11" height="8" fill="none" stroke="A" stroke-width="1.6"/>',
    "Tiles": "".join(f'<rect x="{x}" y="{y}" width="8" height="8" fill="none" stroke="{c}" stroke-width="1.6"/>' for x, y, c in [(3, 3, "S"), (13, 3, "S"), (3, 13, "S"), (13, 13, "A")]),
    "showmin": WINDOWS + '<path d="M5 20h14" stroke="A" stroke-width="2.4"/>',
    "shownormal": '<rect x="4" y="4" width="16" height="16" fill="none" stroke="S" stroke-width="1.8"/><path d="M4 8h16" stroke="A" stroke-width="2"/>',
    "iPython": badge("In"),
    "help": '<circle cx="12" cy="12" r="9" fill="none" stroke="S" stroke-width="1.6"/><path d="M9 9.5a3 3 0 1 1 4 2.8c-1 .4-1 1-1 2.2" fill="none" stroke="S" stroke-width="1.8"/><circle cx="12" cy="17.5" r="1.2" fill="A"/>',
    "about": '<circle cx="12" cy="12" r="9" fill="none" stroke="S" stroke-width="1.6"/><path d="M12 10v7" stroke="S" stroke-width="2"/><circle cx="12" cy="7" r="1.3" fill="A"/>',
    "csv": PAGE + '<text x="12.5" y="18" font-family="sans-serif" font-size="6" font-weight="bold" text-anchor="middle" fill="A">CSV</text>',
    "Excel": PAGE + '<path d="M9 11l5 7 M14 11l-5 7" stroke="A" stroke-width="1.8"/>',
    "E-matlab": PAGE + '<text x="12.5" y="18" font-family="sans-serif" font-size="6" font-weight="bold" text-anchor="middle" fill="A">MAT</text>',
    "delete": '<path d="M5 7h14 M9 7V4h6v3 M7 7l1 13h8l1-13" fill="none" stroke="S" stroke-width="1.6" stroke-linejoin="round"/><path d="M10 10v7 M14 10v7" stroke="A" stroke-width="1.5"/>',
    "delete_selected": '<rect x="3" y="3" width="18" height="18" rx="2" fill="none" stroke="S" stroke-width="1.6"/><path d="M8 8l8 8 M16 8l-8 8" stroke="A" stroke-width="2"/>',
    "deleteall": '<path d="M5 7h14 M9 7V4h6v3 M7 7l1 13h8l1-13" fill="none" stroke="S" stroke-width="1.6"/><path d="M9 11l6 6 M15 11l-6 6" stroke="A" stroke-width="1.8"/>',
    "expand": '<path d="M6 9l6 6 6-6" fill="none" stroke="S" stroke-width="2.2"/><path d="M6 4h12" stroke="A" stroke-width="2"/>',
    "collapse": '<path d="M6 15l6-6 6 6" fill="none" stroke="S" stroke-width="2.2"/><path d="M6 20h12" stroke="A" stroke-width="2"/>',
    "theme": '<circle cx="12" cy="12" r="9" fill="none" stroke="S" stroke-width="1.6"/><path d="M12 3a9 9 0 0 1 0 18z" fill="S"/><circle cx="8" cy="9" r="1.6" fill="A"/>',
    "tbicon": '<rect x="3" y="4" width="18" height="16" rx="1.5" fill="none" stroke="S" stroke-width="1.6"/><path d="M3 8h18" stroke="S" stroke-width="1.6"/><circle cx="18" cy="6" r="1" fill="A"/><circle cx="15" cy="6" r="1" fill="A"/>',
    "language": '<circle cx="12" cy="12" r="9" fill="none" stroke="S" stroke-width="1.5"/><ellipse cx="12" cy="12" rx="4" ry="9" fill="none" stroke="S" stroke-width="1.2"/><path d="M3 12h18 M5 7h14 M5 17h14" stroke="A" stroke-width="1.1"/>',
    # Figure window tool bar.
    "fighome": '<path d="M3 12l9-8 9 8" fill="none" stroke="S" stroke-width="2" stroke-linejoin="round"/><path d="M6 10v10h12V10" fill="none" stroke="S" stroke-width="1.6"/><rect x="10" y="14" width="4" height="6" fill="A"/>',
    "figbackward": '<path d="M20 12H5 M11 5l-7 7 7 7" fill="none" stroke="S" stroke-width="2.2" stroke-linejoin="round"/>',
    "figforward": '<path d="M4 12h15 M13 5l7 7-7 7" fill="none" stroke="S" stroke-width="2.2" stroke-linejoin="round"/>',
    "figpan": '<path d="M12 2v20 M2 12h20" stroke="S" stroke-width="1.6"/><path d="M9 5l3-3 3 3 M9 19l3 3 3-3 M5 9l-3 3 3 3 M19 9l3 3-3 3" fill="none" stroke="A" stroke-width="1.8"/>',
    "figzoom": '<circle cx="10" cy="10" r="6.5" fill="none" stroke="S" stroke-width="2"/><path d="M15 15l6 6" stroke="S" stroke-width="2.6" stroke-linecap="round"/><rect x="7" y="7" width="6" height="6" fill="none" stroke="A" stroke-width="1.4" stroke-dasharray="2,1"/>',
    "figsp": '<rect x="2" y="2" width="20" height="20" fill="none" stroke="S" stroke-width="1.4"/><rect x="5" y="5" width="6" height="14" fill="S" opacity="0.5"/><rect x="13" y="5" width="6" height="14" fill="S" opacity="0.5"/><path d="M12 3v18" stroke="A" stroke-width="1.6" stroke-dasharray="2,1.5"/>',
    "figset": AXES + LINE + '<circle cx="18" cy="18" r="3.5" fill="none" stroke="A" stroke-width="2"/><path d="M18 13v1.5 M18 21.5V23 M13 18h1.5 M21.5 18H23" stroke="A" stroke-width="1.6"/>',
    "scale": '<rect x="3" y="3" width="18" height="18" fill="none" stroke="S" stroke-width="1.4" stroke-dasharray="3,2"/><path d="M8 16l8-8 M11 8h5v5 M13 16H8v-5" fill="none" stroke="A" stroke-width="1.8"/>',
}
ICONS["psd"] = AXES + '<polyline points="3,5 6,8 8,7 10,12 13,11 15,16 18,15 21,19" fill="none" stroke="S" stroke-width="1.8"/>'

# The spreadsheet window: its own icon, its tool bars' actions, undo and redo.
COLS = '<rect x="3" y="3" width="18" height="18" fill="none" stroke="S" stroke-width="1.4"/><path d="M9 3v18 M15 3v18" stroke="S" stroke-width="1.2"/>'
ROWS = '<rect x="3" y="3" width="18" height="18" fill="none" stroke="S" stroke-width="1.4"/><path d="M3 9h18 M3 15h18" stroke="S" stroke-width="1.2"/>'
ICONS.update({
    "data_sheet": GRID + '<rect x="3" y="3" width="18" height="18" fill="none" stroke="A" stroke-width="1.4"/>',
    "ascending": '<path d="M7 20V4 M3 8l4-4 4 4" fill="none" stroke="A" stroke-width="2"/>' + "".join(f'<rect x="13" y="{y}" width="{w}" height="2.5" fill="S"/>' for y, w in [(5, 3), (10, 5), (15, 8)]),
    "descending": '<path d="M7 4v16 M3 16l4 4 4-4" fill="none" stroke="A" stroke-width="2"/>' + "".join(f'<rect x="13" y="{y}" width="{w}" height="2.5" fill="S"/>' for y, w in [(5, 8), (10, 5), (15, 3)]),
    "insertcolumn": COLS + '<path d="M12 8v8 M8 12h8" stroke="A" stroke-width="2.2"/>',
    "deletecolumn": COLS + '<path d="M9 9l6 6 M15 9l-6 6" stroke="A" stroke-width="2.2"/>',
    "deleterow": ROWS + '<path d="M9 9l6 6 M15 9l-6 6" stroke="A" stroke-width="2.2"/>',
    "dropnan": ROWS + '<text x="12" y="14.5" font-family="sans-serif" font-size="6" font-weight="bold" text-anchor="middle" fill="A">NaN</text>',
    "eval": badge("f(x)"),
    "query": '<circle cx="10" cy="10" r="6" fill="none" stroke="S" stroke-width="1.8"/><path d="M14.5 14.5L21 21" stroke="A" stroke-width="2.4"/>',
    "replace": '<path d="M4 8h12 M13 4l4 4-4 4" fill="none" stroke="S" stroke-width="1.8"/><path d="M20 16H8 M11 12l-4 4 4 4" fill="none" stroke="A" stroke-width="1.8"/>',
    "autofill": COLS + '<path d="M12 6v12 M9 15l3 3 3-3" fill="none" stroke="A" stroke-width="2"/>',
    "copy": '<rect x="8" y="8" width="12" height="13" fill="none" stroke="S" stroke-width="1.6"/><path d="M5 16V4h11" fill="none" stroke="A" stroke-width="1.6"/>',
    "statics": badge("\u03a3"),
    "norm": AXES + '<path d="M4 19C9 19 9 6 12 6s3 13 8 13" fill="none" stroke="A" stroke-width="1.8"/>',
    "cov": badge("cov"),
    "corr": AXES + DOTS + '<path d="M4 20L20 5" stroke="A" stroke-width="1.4" stroke-dasharray="2 2"/>',
    "chain": '<rect x="2" y="9" width="9" height="6" rx="3" fill="none" stroke="S" stroke-width="1.8"/><rect x="13" y="9" width="9" height="6" rx="3" fill="none" stroke="A" stroke-width="1.8"/><path d="M8 12h8" stroke="S" stroke-width="1.8"/>',
    "count": badge("123"),
    "split": COLS + '<path d="M12 3v18" stroke="A" stroke-width="2.4" stroke-dasharray="3 2"/>',
    "pivot": GRID + '<path d="M5 19V9a4 4 0 0 1 4-4h10 M16 2l3 3-3 3" fill="none" stroke="A" stroke-width="1.8"/>',
    "unpivot": GRID + '<path d="M19 5v10a4 4 0 0 1-4 4H5 M8 16l-3 3 3 3" fill="none" stroke="A" stroke-width="1.8"/>',
    "des": badge("des"),
    "ols": AXES + DOTS + '<path d="M4 19L20 6" stroke="A" stroke-width="1.8"/><path d="M4 15L20 2 M4 23L20 10" stroke="A" stroke-width="0.9" stroke-dasharray="2 2"/>',
    "log": PAGE + '<path d="M9 11h7 M9 14h7 M9 17h5" stroke="A" stroke-width="1.4"/>',
    "clear": '<path d="M4 20h16" stroke="S" stroke-width="1.8"/><path d="M14 4l5 5-8 8H6v-5z" fill="none" stroke="A" stroke-width="1.8" stroke-linejoin="round"/>',
    "show": '<path d="M2 12s4-7 10-7 10 7 10 7-4 7-10 7S2 12 2 12z" fill="none" stroke="S" stroke-width="1.6"/><circle cx="12" cy="12" r="3" fill="A"/>',
    "concat": '<rect x="4" y="3" width="16" height="7" fill="none" stroke="S" stroke-width="1.6"/><rect x="4" y="14" width="16" height="7" fill="none" stroke="A" stroke-width="1.6"/><path d="M12 10v4" stroke="S" stroke-width="1.6"/>',
    "merge": '<rect x="2" y="5" width="9" height="14" fill="none" stroke="S" stroke-width="1.6"/><rect x="13" y="5" width="9" height="14" fill="none" stroke="A" stroke-width="1.6"/><path d="M2 12h20" stroke="S" stroke-width="1.2"/>',
    "createDT": GRID + '<circle cx="17" cy="17" r="5" fill="A"/><path d="M17 14v6 M14 17h6" stroke="white" stroke-width="1.6"/>',
    "undo": '<path d="M9 5L4 10l5 5" fill="none" stroke="S" stroke-width="2"/><path d="M4 10h10a6 6 0 0 1 0 12h-3" fill="none" stroke="A" stroke-width="2"/>',
    "redo": '<path d="M15 5l5 5-5 5" fill="none" stroke="S" stroke-width="2"/><path d="M20 10H10a6 6 0 0 0 0 12h3" fill="none" stroke="A" stroke-width="2"/>',
})

# Icons fixed by path rather than by the style rule.
EXTRA = {
    "update": '<circle cx="12" cy="12" r="9" fill="A"/><path d="M12 17V7 M8 11l4-4 4 4" fill="none" stroke="white" stroke-width="2.2"/>',
    "close": CROSS,
    "checklist_indeterminate": '<path d="M6 12h12" stroke="S" stroke-width="2.2" stroke-linecap="round"/>',
    "about_blue": ICONS["about"],
    "shownormal_blue": '<rect x="5" y="5" width="14" height="14" fill="none" stroke="S" stroke-width="1.8"/>',
}


def svg(body, stroke, accent):
    body = body.replace('"S"', f'"{stroke}"').replace('"A"', f'"{accent}"')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
            + body + "</svg>\n")


def logo(path):
    """The window icon: a pore between two membranes with a current trace, as an .ico."""
    big = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.rounded_rectangle((8, 8, 248, 248), radius=48, fill=(31, 95, 158, 255))
    d.rectangle((8, 96, 100, 124), fill=(230, 237, 245, 255))
    d.rectangle((156, 96, 248, 124), fill=(230, 237, 245, 255))
    d.line([(24, 190), (80, 190), (96, 150), (112, 210), (128, 170), (144, 190), (232, 190)],
           fill=(242, 166, 90, 255), width=14, joint="curve")
    big.save(path, sizes=[(16, 16), (24, 24), (32, 32), (48, 48), (64, 64), (128, 128), (256, 256)])


def splash(path):
    """The start-up movie: a current trace that steps down as a molecule passes the pore."""
    frames = []
    for k in range(12):
        im = Image.new("RGB", (480, 270), (31, 95, 158))
        d = ImageDraw.Draw(im)
        d.text((24, 20), "Orvane", fill=(230, 237, 245))
        pts = []
        for x in range(0, 480, 4):
            y = 170 + (40 if (x // 4 + k * 3) % 40 in range(12, 22) else 0)
            pts.append((x, y))
        d.line(pts, fill=(242, 166, 90), width=4)
        frames.append(im)
    frames[0].save(path, save_all=True, append_images=frames[1:], duration=80, loop=0)


def main():
    files = []
    for style, (stroke, accent) in STYLES.items():
        os.makedirs(os.path.join(RES, style), exist_ok=True)
        for name, body in ICONS.items():
            rel = f"{style}/{name}_{style}.svg"
            with open(os.path.join(RES, rel), "w") as f:
                f.write(svg(body, stroke, accent))
            files.append((rel, rel))
    stroke, accent = STYLES["blue"]
    for name in ("update", "about_blue", "shownormal_blue"):
        rel = f"blue/{name}.svg"
        with open(os.path.join(RES, rel), "w") as f:
            f.write(svg(EXTRA[name], stroke, accent))
        files.append((rel, rel))
    os.makedirs(os.path.join(RES, "icon", "primary"), exist_ok=True)
    for name in ("close", "checklist_indeterminate"):
        rel = f"icon/primary/{name}.svg"
        with open(os.path.join(RES, rel), "w") as f:
            f.write(svg(EXTRA[name], "#7d8894", accent))
        files.append((rel, rel))
    logo(os.path.join(RES, "blue", "orvane.ico"))
    files.append(("blue/orvane.ico", "blue/orvane.ico"))
    files.append(("blue/logo.ico", "blue/orvane.ico"))
    os.makedirs(os.path.join(RES, "splash"), exist_ok=True)
    splash(os.path.join(RES, "splash", "splash.gif"))
    files.append(("splash/splash.gif", "splash/splash.gif"))
    for qss in sorted(os.listdir(os.path.join(RES, "qss"))):
        files.append((f"qss/{qss}", f"qss/{qss}"))
    with open(os.path.join(RES, "style.qrc"), "w") as f:
        f.write("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
        for alias, rel in files:
            f.write(f'    <file alias="{alias}">{rel}</file>\n')
        f.write("</qresource>\n</RCC>\n")
    print(len(files), "resources")


if __name__ == "__main__":
    main()
