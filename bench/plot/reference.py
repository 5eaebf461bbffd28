#!/usr/bin/python3
"""matplotlib Agg timings for bench_plot: prints "JOB seconds" per job.

usage: reference.py [job...]. Each job draws the same figure as bench_plot.cpp at the same size
and dpi (6.4 x 4.8 in, 100 dpi unless said) onto the Agg canvas, best of three, data made
before the clock starts; the svg_ jobs time savefig of the same figure as SVG. The dashed_ and
dotted_ jobs run only when named.
"""
import os
import sys
import tempfile
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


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


def order_rows(n, order):
    """The rows in another order, as bench::rowOrder gives them."""
    i = np.arange(n, dtype=np.uint64)
    if order == "reversed":
        return i[::-1]
    if order == "zigzag":
        return np.where(i % 2 == 1, n - 1 - i // 2, i // 2)
    with np.errstate(over="ignore"):
        z = i * np.uint64(0x9E3779B97F4A7C15)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        z = z ^ (z >> np.uint64(31))
    return np.argsort(z, kind="stable")


def dashes(name):
    """STYLE_ORDER_N[_FORMAT]: a noisy line of N rows in that order, dashed or dotted, drawn
    (best of three, once for a million rows in another order than x: Agg takes long over them)
    or saved (PNG at 300 dpi). Agg needs such a path chunked for a million rows and at 300 dpi,
    which restarts its dashes every 10,000 vertices."""
    parts = name.split("_")
    style, order, n = parts[0], parts[1], int(float(parts[2]))
    fmt = parts[3] if len(parts) > 3 else None
    r = order_rows(n, order).astype(float)
    x = r * 1e-4
    y = np.sin(x) + 0.1 * np.sin(r * 0.37)
    heavy = n > 100_000 and order != "reversed"
    if order != "reversed" and (heavy or fmt == "png"):
        matplotlib.rcParams["agg.path.chunksize"] = 10000
    repeats = 1 if heavy else 3

    def make():
        fig, ax = plt.subplots()
        ax.plot(x, y, "--" if style == "dashed" else ":")
        return fig
    if fmt is None:
        return best(make, repeats)
    path = os.path.join(tempfile.gettempdir(), "orvane-reference-%s.%s" % (name, fmt))
    fig = make()
    times = []
    for _ in range(repeats):
        t0 = time.perf_counter()
        fig.savefig(path, format=fmt, dpi=300 if fmt == "png" else "figure")
        times.append(time.perf_counter() - t0)
    plt.close(fig)
    os.remove(path)
    return min(times)


def main():
    wanted = set(sys.argv[1:])
    for name in wanted:
        if name.startswith(("dashed_", "dotted_")):
            print(name, dashes(name), flush=True)
    for name, job in [("line_1e6", line), ("scatter_1e5", scatter), ("scatter_zoom_1e5", scatter_zoom),
                      ("restyle_40x10", restyle), ("mesh_1000", mesh), ("contourf_500", contourf),
                      ("grid_20", grid),
                      ("svg_line_125k", svg(125_000, "-")), ("svg_line_1e6", svg(1_000_000, "-")),
                      ("svg_dots_125k", svg(125_000, "."))]:
        if not wanted or name in wanted:
            print(name, job(), flush=True)


if __name__ == "__main__":
    main()
