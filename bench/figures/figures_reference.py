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


JOBS = {"Linechart1ax": linechart}

from figures_reference_dist import JOBS as DIST_JOBS  # noqa: E402

JOBS.update(DIST_JOBS)


def main():
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    names = sys.argv[2:] or list(JOBS)
    c = table(rows)
    for name in names:
        if name not in JOBS:
            continue
        best = None
        for _ in range(3):
            t0 = time.perf_counter()
            fig = JOBS[name](c)
            fig.canvas.draw()
            plt.close(fig)
            dt = time.perf_counter() - t0
            best = dt if best is None else min(best, dt)
        print(name, best)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
