#!/usr/bin/python3
"""Tight layout for src/lib/plot: the subplot parameters Figure.tight_layout chooses and the
axes positions that follow, matplotlib 3.6.3 on the Agg renderer.

Writes tests/data/plot/tightlayout.json. Each case lists its axes as grid spans with the data
limits, labels and titles they carry, so that the test can rebuild the same figure; an axes
with "twin" "x" or "y" is that twin of the axes before it (its span unused, only its own axis'
limits set), its titles lifted over a top axis as matplotlib lifts them.
Run: /usr/bin/python3 tools/oracles/plot_tightlayout.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")


def ax_(span, xlim=(0, 1), ylim=(0, 1), xlabel="", ylabel="", title="", twin=""):
    return {"span": span, "xlim": list(xlim), "ylim": list(ylim), "xlabel": xlabel,
            "ylabel": ylabel, "title": title, "twin": twin}


CASES = [
    {"size": [6.4, 4.8], "grid": [2, 2], "tight": {}, "axes": [
        ax_([0, 1, 0, 1], (0, 10), (0, 1000), "time (s)", "current (pA)", "first"),
        ax_([0, 1, 1, 2], (-5, 5), (-1, 1), "x", "y", "second"),
        ax_([1, 2, 0, 1], (0, 1), (0, 250000), "voltage (mV)", "count"),
        ax_([1, 2, 1, 2], (100, 200), (0.001, 0.002), "", "", "fourth")]},
    {"size": [8, 3], "grid": [1, 3], "tight": {"pad": 0.5, "w_pad": 2.0}, "axes": [
        ax_([0, 1, 0, 1], (0, 1), (-20, 20), "a", "b", "A"),
        ax_([0, 1, 1, 3], (0, 100), (0, 5), "longer label", "", "B")]},
    {"size": [5, 7], "grid": [3, 2], "tight": {"h_pad": 0.3}, "suptitle": "Recordings",
     "axes": [
        ax_([0, 2, 0, 1], (0, 1), (0, 10), "", "level"),
        ax_([0, 1, 1, 2], (0, 1), (-3000, 3000)),
        ax_([1, 2, 1, 2], (0, 1), (0, 1), "", "", "small"),
        ax_([2, 3, 0, 2], (-100, 100), (0, 1), "dwell time (ms)", "fraction")]},
    {"size": [6.4, 4.8], "grid": [1, 1], "tight": {}, "supxlabel": "Time",
     "supylabel": "Amplitude", "axes": [ax_([0, 1, 0, 1], (0, 50), (0, 3), "x", "y", "one")]},
    {"size": [6.4, 4.8], "grid": [1, 1], "tight": {}, "axes": [
        ax_([0, 1, 0, 1], (0, 10), (0, 1), "time (s)", "current (pA)", "Blockades"),
        ax_([0, 1, 0, 1], (0, 4), (0, 1), "index", twin="y")]},
    {"size": [8, 3], "grid": [1, 2], "tight": {}, "axes": [
        ax_([0, 1, 0, 1], (0, 1), (0, 1), "a", "b"),
        ax_([0, 1, 0, 1], (0, 200), (0, 1), "top", "", "Own", twin="y"),
        ax_([0, 1, 1, 2], (0, 1), (0, 1), "c", "d", "plain")]},
    {"size": [6.4, 4.8], "grid": [1, 1], "tight": {}, "axes": [
        ax_([0, 1, 0, 1], (0, 10), (0, 1), "time (s)", "current (pA)", "left"),
        ax_([0, 1, 0, 1], (0, 1), (0, 5000), "", "right", twin="x")]},
]


def main():
    out = []
    for c in CASES:
        fig = plt.figure(figsize=c["size"])
        gs = fig.add_gridspec(*c["grid"])
        for a in c["axes"]:
            r0, r1, c0, c1 = a["span"]
            if a["twin"] == "x":
                ax = ax.twinx()
                ax.set_ylim(a["ylim"])
            elif a["twin"] == "y":
                ax = ax.twiny()
                ax.set_xlim(a["xlim"])
            else:
                ax = fig.add_subplot(gs[r0:r1, c0:c1])
                ax.set_xlim(a["xlim"])
                ax.set_ylim(a["ylim"])
            ax.set_xlabel(a["xlabel"])
            ax.set_ylabel(a["ylabel"])
            ax.set_title(a["title"])
        for key in ("suptitle", "supxlabel", "supylabel"):
            if key in c:
                getattr(fig, key)(c[key])
        fig.canvas.draw()
        before = [list(ax.get_position().bounds) for ax in fig.axes]
        fig.tight_layout(**c["tight"])
        sp = fig.subplotpars
        r = dict(c)
        r["before"] = before
        r["subplotpars"] = {k: getattr(sp, k) for k in
                            ("left", "right", "bottom", "top", "wspace", "hspace")}
        r["positions"] = [list(ax.get_position().bounds) for ax in fig.axes]
        r["yticklabels"] = [[t.get_text() for t in ax.get_yticklabels()] for ax in fig.axes]
        out.append(r)
        plt.close(fig)
    with open(os.path.join(OUT, "tightlayout.json"), "w") as f:
        json.dump({"cases": out}, f, indent=1)


if __name__ == "__main__":
    main()
