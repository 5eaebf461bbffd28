"""Marker names and codes of matplotlib's marker table, one distinct name per line.

Writes tests/data/figure/markernames.txt: name, a tab, repr() of the last code with that name.
Run with Debian's /usr/bin/python3 (python3-matplotlib).
"""
import pathlib

from matplotlib.markers import MarkerStyle

out = pathlib.Path(__file__).resolve().parents[2] / "tests/data/figure/markernames.txt"
out.parent.mkdir(parents=True, exist_ok=True)
names = {}
for code, name in MarkerStyle.markers.items():
    names[name] = code
out.write_text("".join(f"{n}\t{c!r}\n" for n, c in names.items()))
