#!/usr/bin/python3
"""matplotlib Agg timings for bench_plot: prints "JOB seconds" per job.

usage: reference.py [--cpu] [job...], or reference.py --serve: a job's name per line on stdin, each
drawn once and its "JOB seconds" printed (bench_plot's loaded mode alternates with it). Each job draws the same figure as bench_plot.cpp at the same size
and dpi (6.4 x 4.8 in, 100 dpi unless said) onto the Agg canvas, best of three, data made
before the clock starts; the svg_ jobs time savefig of the same figure as SVG. The line jobs
(solid_, dashed_, dotted_, dashdot_, translucent_) run only when named. With --cpu the
line jobs are timed by the process's CPU time (bench_plot onethread).
"""
import os
import sys
import tempfile
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

clock = time.perf_counter


def best(make, repeats=3):
    times = []
    for _ in range(repeats):
        fig = make()
        t0 = time.perf_counter()
        fig.canvas.draw()
        times.append(time.perf_counter() - t0)
        plt.close(fig)
    return min(times)


def line():
    x = np.arange(1_000_000) * 1e-3
    y = np.sin(x * 0.01) + 0.1 * np.sin(x * 7.3)

    def make():
        fig, ax = plt.subplots()
        ax.plot(x, y)
        return fig
    return best(make)


def scatter():
    i = np.arange(100_000)
    x = np.sin(i * 0.37) * 10
    y = np.cos(i * 0.11) * 5 + np.sin(i * 0.013)
    c = x * y

    def make():
        fig, ax = plt.subplots()
        ax.scatter(x, y, s=4, c=c, cmap="viridis")
        return fig
    return best(make)


def scatter_zoom():
    i = np.arange(100_000)
    x = np.sin(i * 0.37) * 10
    y = np.cos(i * 0.11) * 5 + np.sin(i * 0.013)
    c = x * y

    def make():
        fig, ax = plt.subplots()
        ax.scatter(x, y, s=4, c=c, cmap="viridis")
        ax.set_xlim(0, 2)
        ax.set_ylim(0, 1)
        return fig
    return best(make)


def line_zoom():
    n = 5000
    i = np.arange(n)
    y = np.cumsum(np.sin(i * 0.7) * 3 + np.cos(i * 0.13))

    def make():
        fig, ax = plt.subplots()
        ax.plot(i.astype(float), y)
        half = n * 5e-7
        ax.set_xlim(n / 2 - half, n / 2 + half)
        ax.set_ylim(y[n // 2] - 1e-5, y[n // 2] + 1e-5)
        return fig
    return best(make)


def restyle():
    x = np.arange(1000) * 0.01
    fig = plt.figure(figsize=(12.8, 9.6))
    lines = [ax.plot(x, np.sin(x + k))[0] for ax in fig.subplots(8, 5).flat for k in range(10)]
    fig.canvas.draw()
    times = []
    for r in range(5):
        t0 = time.perf_counter()
        lines[r * 37 % len(lines)].set_color("red" if r % 2 else "C0")
        fig.canvas.draw()
        times.append(time.perf_counter() - t0)
    plt.close(fig)
    return min(times)


def mesh():
    xe = np.arange(1001.0)
    ye = np.arange(1001.0)
    r, q = np.meshgrid(np.arange(1000), np.arange(1000), indexing="ij")
    v = np.sin(r * 0.01) * np.cos(q * 0.013)

    def make():
        fig, ax = plt.subplots()
        ax.pcolormesh(xe, ye, v, cmap="viridis")
        return fig
    return best(make)


def contourf():
    x = np.linspace(-3, 3, 500)
    X, Y = np.meshgrid(x, x)
    z = (1 - X / 2 + X ** 5 + Y ** 3) * np.exp(-X ** 2 - Y ** 2)

    def make():
        fig, ax = plt.subplots()
        ax.contourf(x, x, z)
        return fig
    # contourf computes its polygons when called, so the call is timed with the draw.
    times = []
    for _ in range(3):
        t0 = time.perf_counter()
        fig = make()
        fig.canvas.draw()
        times.append(time.perf_counter() - t0)
        plt.close(fig)
    return min(times)


def grid():
    x = np.arange(100) * 0.1

    def make():
        fig = plt.figure(figsize=(12.8, 9.6))
        axs = fig.subplots(4, 5)
        for k, ax in enumerate(axs.flat):
            ax.plot(x, np.sin(x + k))
            ax.set_title("axes %d" % k)
        return fig
    return best(make)


def svg(n, style):
    i = np.arange(n)
    x = i * 1e-5
    y = np.sin(i * 1e-4) + ((i * 2654435761) % 1000) * 1e-3

    def job():
        fig, ax = plt.subplots()
        ax.plot(x, y, style, markersize=1)
        ax.set_xlabel("time (s)")
        ax.set_ylabel("current (pA)")
        path = os.path.join(tempfile.gettempdir(), "orvane-reference-%d%s.svg" % (n, style == "."))
        times = []
        for _ in range(3):
            t0 = time.perf_counter()
            fig.savefig(path, format="svg")
            times.append(time.perf_counter() - t0)
        plt.close(fig)
        os.remove(path)
        return min(times)
    return job


def splitmix(i):
    with np.errstate(over="ignore"):
        z = i * np.uint64(0x9E3779B97F4A7C15)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        return z ^ (z >> np.uint64(31))


def order_rows(n, order):
    """The rows in another order, as bench::rowOrder gives them."""
    i = np.arange(n, dtype=np.uint64)
    if order == "reversed":
        return i[::-1]
    if order == "zigzag":
        return np.where(i % 2 == 1, n - 1 - i // 2, i // 2)
    if order == "random":
        return np.argsort(splitmix(i), kind="stable")
    return i


def line_data(order, n):
    """The line of bench_plot's lineData: a noisy wave over rows in that order, or for "walk"
    a random walk of steps of 0.01 up or down (by the low bit of splitmix64 of the row)."""
    if order == "walk":
        i = np.arange(n, dtype=np.uint64)
        steps = np.where(splitmix(i) & np.uint64(1), 0.01, -0.01)
        return i.astype(float) * 1e-4, np.cumsum(steps)
    r = order_rows(n, order).astype(float)
    x = r * 1e-4
    return x, np.sin(x) + 0.1 * np.sin(r * 0.37)


STYLES = {"solid": "-", "dashed": "--", "dotted": ":", "dashdot": "-."}


def lines(name, single=False):
    """[translucent_]STYLE_ORDER_N[_FORMAT][@ROWS]: the line of N rows in that order, drawn or
    saved (PNG at 300 dpi), alpha 0.4 when translucent. With @ROWS it is timed at ROWS rows and
    the time scaled by N / ROWS (Agg takes minutes over a million rows in random order). Agg
    needs such a path chunked, which restarts its dashes every 10,000 vertices. Prints the
    seconds, and the file's bytes as JOB.bytes when timed at full size."""
    job, _, rows = name.partition("@")
    parts = job.split("_")
    alpha = None
    if parts[0] == "translucent":
        alpha = 0.4
        parts = parts[1:]
    style, order, n = parts[0], parts[1], int(float(parts[2]))
    fmt = parts[3] if len(parts) > 3 else None
    timed = int(float(rows)) if rows else n
    x, y = line_data(order, timed)
    tangled = order in ("random", "zigzag")
    matplotlib.rcParams["agg.path.chunksize"] = 10000 if tangled and (timed > 100_000 or fmt == "png") else 0

    def make():
        fig, ax = plt.subplots()
        ax.plot(x, y, STYLES[style], alpha=alpha)
        return fig

    def run(once):
        # Best of three where one run is short; once where it is not, or when served.
        first = once()
        return first if single or first > 1 else min([first, once(), once()])
    size = None
    if fmt is None:
        def once():
            fig = make()
            t0 = clock()
            fig.canvas.draw()
            t = clock() - t0
            plt.close(fig)
            return t
        secs = run(once)
    else:
        path = os.path.join(tempfile.gettempdir(), "orvane-reference-%s.%s" % (job, fmt))
        fig = make()

        def once():
            t0 = clock()
            fig.savefig(path, format=fmt, dpi=300 if fmt == "png" else "figure")
            return clock() - t0
        secs = run(once)
        plt.close(fig)
        size = os.path.getsize(path)
        os.remove(path)
    print(job, secs * n / timed, flush=True)
    if size is not None and timed == n:
        print(job + ".bytes", size, flush=True)


def print_png():
    """Four 1e6-point lines (sorted, reversed, walk, sorted again) on a 12 x 10 cm figure saved as
    PNG at 1200 dpi: once, as it takes seconds."""
    lines = [line_data(order, 1_000_000) for order in ("sorted", "reversed", "walk", "sorted")]
    fig, ax = plt.subplots(figsize=(12 / 2.54, 10 / 2.54))
    for k, (x, y) in enumerate(lines):
        ax.plot(x, y + k)
    path = os.path.join(tempfile.gettempdir(), "orvane-reference-print.png")
    t0 = time.perf_counter()
    fig.savefig(path, dpi=1200)
    secs = time.perf_counter() - t0
    plt.close(fig)
    os.remove(path)
    return secs


def serve():
    for request in sys.stdin:
        name = request.strip()
        if name:
            lines(name, single=True)


def main():
    global clock
    if sys.argv[1:] == ["--serve"]:
        serve()
        return
    args = sys.argv[1:]
    if args[:1] == ["--cpu"]:
        clock = time.process_time
        args = args[1:]
    wanted = set(args)
    for name in wanted:
        if name.split("_")[0] in ("translucent",) + tuple(STYLES):
            lines(name)
    for name, job in [("line_1e6", line), ("scatter_1e5", scatter), ("scatter_zoom_1e5", scatter_zoom),
                      ("line_zoom_5000", line_zoom),
                      ("restyle_40x10", restyle), ("mesh_1000", mesh), ("contourf_500", contourf),
                      ("grid_20", grid),
                      ("svg_line_125k", svg(125_000, "-")), ("svg_line_1e6", svg(1_000_000, "-")),
                      ("svg_dots_125k", svg(125_000, ".")), ("png_print_4x1e6", print_png)]:
        if not wanted or name in wanted:
            print(name, job(), flush=True)


if __name__ == "__main__":
    main()
