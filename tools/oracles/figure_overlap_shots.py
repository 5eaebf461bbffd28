#!/usr/bin/python3
"""Reference renders of where drawn parts overlap, for a look beside ours.

twintitle.png: a twiny under tight layout, the base's title lifted over the twin's top axis
and kept whole inside the figure; twinowntitle.png: the same with the title on the twin.
ticksin.png: inward ticks at zorder 1.5, over a bar (1) and under lines (2) and spines (2.5).
twinlegends.png, twinlegends_noframe.png: a twinx whose legend shares the base legend's
corner; the twin axes draws after the base axes, so its legend lies over the base's.
pentagram.png: a self-crossing polygon and an unsorted fill_between band, filled by the
nonzero rule (the star's centre and the band's doubled parts are filled once).
Run: /usr/bin/python3 tools/oracles/figure_overlap_shots.py OUTDIR
"""
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
out = sys.argv[1] if len(sys.argv) > 1 else "."


def twin_title(own):
    fig = plt.figure(figsize=(6.4, 4.8), dpi=100)
    ax = fig.add_subplot()
    ax.plot([0, 5, 10], [0.2, 0.9, 0.4])
    ax.set_xlim(0, 10)
    ax.set_ylim(0, 1)
    ax.set_xlabel("time (s)")
    ax.set_ylabel("current (pA)")
    tw = ax.twiny()
    tw.plot([0, 4], [0.8, 0.1], color="C1")
    tw.set_xlim(0, 4)
    tw.set_xlabel("index")
    (tw if own else ax).set_title("Blockades")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "twinowntitle.png" if own else "twintitle.png"))
    plt.close(fig)


def ticks_in():
    fig = plt.figure(figsize=(4, 3), dpi=100)
    ax = fig.add_subplot()
    ax.set_xlim(0, 10)
    ax.set_ylim(0, 10)
    ax.bar([1.5], [10], width=3, color="#ffdd00")
    ax.plot([0, 10], [0.3, 0.3], color="C0", linewidth=8)
    ax.tick_params(direction="in", length=12, width=3, color="red")
    fig.savefig(os.path.join(out, "ticksin.png"))
    plt.close(fig)


def twin_legends(frame):
    fig = plt.figure(figsize=(4, 3), dpi=100)
    ax = fig.add_subplot()
    ax.plot([0, 1], [0, 1], label="base line")
    ax.legend(loc=1)
    tw = ax.twinx()
    tw.plot([0, 1], [1, 0], color="C1", label="twin")
    tw.legend(loc=1, frameon=frame)
    fig.savefig(os.path.join(out, "twinlegends.png" if frame else "twinlegends_noframe.png"))
    plt.close(fig)


def pentagram():
    fig, (a, b) = plt.subplots(1, 2, figsize=(6, 3), dpi=100)
    t = np.arange(5) * 4 * np.pi / 5 + np.pi / 2
    a.fill(np.cos(t), np.sin(t), color="C0")
    a.set_xlim(-1.2, 1.2)
    a.set_ylim(-1.2, 1.2)
    x = np.array([0.0, 6.0, 1.0, 5.0])
    b.fill_between(x, np.sin(x) - 1, np.sin(x) + 1, color="C0")
    fig.savefig(os.path.join(out, "pentagram.png"))
    plt.close(fig)


twin_title(False)
twin_title(True)
ticks_in()
twin_legends(True)
twin_legends(False)
pentagram()
