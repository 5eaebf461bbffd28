#!/usr/bin/python3
"""Reference timings for bench/statfigures: seaborn 0.12.2 displot on the same sheet, drawn
by matplotlib's Agg canvas, and a restyle (face colour, super title) redrawn.
Prints "JOB seconds" for every job.
With PAIR_ROWS, a pairplot of three columns with a hue and jointplots (scatter, hex, hist)
on that many rows, and a KDE jointplot on KDE_ROWS.
Run: /usr/bin/python3 statfigures_reference.py ROWS [VIOLIN_ROWS [REGPLOT_POINTS
     [PAIR_ROWS [KDE_ROWS]]]] [JOB]
JOB ("jointplot_hex" or "jointplot_hex_100000") runs that job alone, a pair or joint figure
as the median of five.
"""
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
import seaborn  # noqa: E402

sizes = [int(a) for a in sys.argv[1:] if a.isdigit()]
only = next((a for a in sys.argv[1:] if not a.isdigit()), "")
n = sizes[0] if len(sizes) > 0 else 100000
m = sizes[1] if len(sizes) > 1 else 0
r = sizes[2] if len(sizes) > 2 else 0
p = sizes[3] if len(sizes) > 3 else 0
q = sizes[4] if len(sizes) > 4 else 0


def wanted(job):
    return not only or job == only or job.startswith(only + "_")


rng = np.random.default_rng(7)
g = np.arange(n) % 3
frame = pd.DataFrame({"Current": g * 2.0 + rng.normal(size=n),
                      "state": np.array(["open", "blocked", "partial"])[g]})
KINDS = {"displot_hist_kde": dict(kind="hist", kde=True, stat="density"),
         "displot_kde": dict(kind="kde"),
         "displot_ecdf": dict(kind="ecdf")}

for name, kws in KINDS.items():
    job = "%s_%d" % (name, n)
    if not (wanted(job) or wanted("restyle_" + job)):
        continue
    best = float("inf")
    for _ in range(3):
        t = time.perf_counter()
        fg = seaborn.displot(frame, x="Current", hue="state", palette="tab10", **kws)
        fg.figure.canvas.draw()
        best = min(best, time.perf_counter() - t)
        plt.close(fg.figure)
    print(job, best, flush=True)
    fg = seaborn.displot(frame, x="Current", hue="state", palette="tab10", **kws)
    fg.figure.canvas.draw()
    best = float("inf")
    for k in range(5):
        t = time.perf_counter()
        fg.figure.set_facecolor("#f0f0f0" if k % 2 else "#ffffff")
        fg.figure.suptitle("run %d" % k)
        fg.figure.canvas.draw()
        best = min(best, time.perf_counter() - t)
    plt.close(fg.figure)
    print("restyle_" + job, best, flush=True)

if m and wanted("violin_8x%d" % m):
    wide = pd.DataFrame(np.arange(8)[None, :] + np.random.default_rng(11).normal(size=(m, 8)),
                        columns=["col%d" % i for i in range(8)])
    fig = plt.figure(figsize=(12 / 2.54, 10 / 2.54), dpi=100)
    t = time.perf_counter()
    ax = fig.add_subplot()
    seaborn.violinplot(data=wide, inner="box", ax=ax)
    fig.tight_layout()
    fig.canvas.draw()
    print("violin_8x%d" % m, time.perf_counter() - t, flush=True)

if r and wanted("regplot_%d" % r):
    rx = np.arange(r) / r * 10
    ry = 0.5 * rx + np.random.default_rng(3).normal(size=r)
    fig = plt.figure(figsize=(12 / 2.54, 10 / 2.54), dpi=100)
    t = time.perf_counter()
    ax = fig.add_subplot()
    seaborn.regplot(x=rx, y=ry, ax=ax, n_boot=1000, seed=0)
    fig.tight_layout()
    fig.canvas.draw()
    print("regplot_%d" % r, time.perf_counter() - t, flush=True)


def pair_frame(rows):
    grng = np.random.default_rng(5)
    a = grng.normal(size=rows)
    return pd.DataFrame({"a": a, "b": 0.6 * a + grng.normal(size=rows),
                         "c": a - grng.normal(size=rows),
                         "state": np.array(["open", "blocked", "partial"])[np.arange(rows) % 3]})


def timed(job, make, data):
    if not wanted(job):
        return
    if only:
        # Alone, a small figure of the kind loads the fonts and caches earlier jobs would have.
        warm = make(data.head(1000))
        warm.figure.canvas.draw()
        plt.close(warm.figure)
    times = []
    for _ in range(5 if only else 1):
        t = time.perf_counter()
        grid = make(data)
        grid.figure.canvas.draw()
        times.append(time.perf_counter() - t)
        plt.close(grid.figure)
    print(job, sorted(times)[len(times) // 2], flush=True)


if p:
    pf = pair_frame(p)
    timed("pairplot_hue_%d" % p, lambda d: seaborn.pairplot(d, hue="state"), pf)
    for kind in ["scatter", "hex", "hist"]:
        timed("jointplot_%s_%d" % (kind, p),
              lambda d: seaborn.jointplot(data=d, x="a", y="b", kind=kind, height=6), pf)
if q:
    qf = pair_frame(q)
    timed("jointplot_kde_%d" % q,
          lambda d: seaborn.jointplot(data=d, x="a", y="b", kind="kde", height=6), qf)
