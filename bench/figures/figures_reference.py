"""matplotlib (Agg, 100 dpi) drawing each benchmark figure from the same event table as
bench_figures: rows x 17 float64 columns c0 .. c16. Arguments: rows, then job names (all when
none). Prints "JOB seconds", best of three."""
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


def table(rows):
    i = np.arange(rows, dtype=float)
    cols = [i * 1e-4]
    for k in range(1, 17):
        cols.append(np.sin(i * 1e-3 * k) * k + np.fmod(i * 0.618 * k, 1.0))
    return cols


def linechart(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    for k in (1, 2, 3):
        ax.plot(c[0], c[k], label="c%d" % k)
    ax.set_xlabel("c0/pA")
    ax.set_ylabel("c3/pA")
    return fig


def stemchart(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    for k in (1, 2, 3):
        ax.stem(c[0], c[k], linefmt="C%d-" % (k - 1))
    ax.set_xlabel("c0/pA")
    ax.set_ylabel("c3/pA")
    return fig


def stackchart(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    ax.stackplot(c[0], [c[1], c[2], c[3]], labels=["c1", "c2", "c3"], alpha=0.8)
    ax.set_xlabel("c0/pA")
    ax.set_ylabel("c1/pA")
    return fig


def lineyoffset(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    scaled = [(c[k] - c[k].min()) / (c[k].max() - c[k].min()) for k in (1, 2, 3)]
    step = 2 * max(s.max() - s.min() for s in scaled)
    for i, s in enumerate(scaled):
        ax.plot(c[0], s + i * step)
    ax.margins(0, 0.05)
    ax.set_yticks([s.mean() + i * step for i, s in enumerate(scaled)])
    ax.set_yticklabels(["c1", "c2", "c3"])
    return fig


def lineerrorband(c):
    fig, ax = plt.subplots(figsize=(8, 6), dpi=100)
    for k, e in ((1, 15), (2, 16)):
        ax.plot(c[0], c[k])
        ax.fill_between(c[0], c[k] - c[e], c[k] + c[e], alpha=0.2)
    ax.set_xlabel("c0/pA")
    ax.set_ylabel("c2/pA")
    return fig


def reordered(c, order):
    """The rows in another order, as bench_figures orders them (figures_support.cpp)."""
    n = len(c[0])
    i = np.arange(n, dtype=np.uint64)
    if order == "reversed":
        rows = i[::-1]
    elif order == "zigzag":
        rows = np.where(i % 2 == 1, n - 1 - i // 2, i // 2)
    else:
        with np.errstate(over="ignore"):
            z = i * np.uint64(0x9E3779B97F4A7C15)
            z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
            z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
            z = z ^ (z >> np.uint64(31))
        rows = np.argsort(z, kind="stable")
    return [col[rows] for col in c]


ORDERS = ("random", "reversed", "zigzag")

JOBS = {"Lineerrorband1ax": lineerrorband, "LineYoffset": lineyoffset, "Linechart1ax": linechart, "Stemchart1ax": stemchart, "Stackchart": stackchart}

from figures_reference_dist import JOBS as DIST_JOBS  # noqa: E402

JOBS.update(DIST_JOBS)

from figures_reference_field import JOBS as FIELD_JOBS  # noqa: E402

JOBS.update(FIELD_JOBS)

from figures_reference_mapdensity import ALONE as MAPDENSITY_ALONE  # noqa: E402
from figures_reference_mapdensity import JOBS as MAPDENSITY_JOBS  # noqa: E402

JOBS.update(MAPDENSITY_JOBS)

# Lines in another row order: Agg needs its path chunked for them (it refuses a million
# segments crossing), and one drawing of them takes long, so they run alone and once.
UNSORTED = {}
for _base in ("Linechart1ax", "Lineerrorband1ax"):
    for _order in ORDERS:
        UNSORTED["%s_%s" % (_base, _order)] = (JOBS[_base], _order)


def main():
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    names = sys.argv[2:] or [n for n in JOBS if n not in MAPDENSITY_ALONE]
    c = table(rows)
    for name in names:
        job, data, repeats = JOBS.get(name), c, 3
        if name in UNSORTED:
            job, order = UNSORTED[name]
            data, repeats = reordered(c, order), 1
            matplotlib.rcParams["agg.path.chunksize"] = 10000
        if job is None:
            continue
        best = None
        try:
            for _ in range(repeats):
                t0 = time.perf_counter()
                fig = job(data)
                fig.canvas.draw()
                plt.close(fig)
                dt = time.perf_counter() - t0
                best = dt if best is None else min(best, dt)
        except Exception as e:  # one job failing leaves the others measured
            print("#", name, "failed:", e, file=sys.stderr)
            continue
        matplotlib.rcParams["agg.path.chunksize"] = 0
        print(name, best)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
