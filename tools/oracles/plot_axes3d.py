#!/usr/bin/python3
"""3-D axes for src/lib/plot: matplotlib 3.6.3's mplot3d.

Writes tests/data/plot/axes3d.json: get_proj() over a table of view angles, limits, box
aspects, projection types and vertical axes; the limits autoscaling picks after plot, scatter,
plot_surface and plot_wireframe; the active position of the square 3-D box; and the drawing
order of a small surface's faces (depth sort); and the face colours of that surface through
a map resampled to 5 entries (get_cmap(name, lut)).
Run: /usr/bin/python3 tools/oracles/plot_axes3d.py
"""
import json
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from mpl_toolkits.mplot3d import proj3d  # noqa: E402

assert matplotlib.__version__ == "3.6.3", matplotlib.__version__
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "plot")

VIEWS = [
    # elev, azim, roll, vertical, proj, focal, limits, box aspect, zoom
    (30, -60, 0, "z", "persp", None, None, None, 1),
    (0, 0, 0, "z", "persp", None, None, None, 1),
    (90, -90, 0, "z", "ortho", None, None, None, 1),
    (-90, 90, 0, "z", "persp", None, None, None, 1),
    (45, 30, 20, "z", "persp", 0.5, [-2, 3, 0, 10, -1, 1], None, 1),
    (15, 200, -40, "z", "ortho", None, [0, 1, 0, 1, 0, 1], [1, 2, 3], 1),
    (120, -135, 0, "z", "persp", 2.0, [-5, 5, -5, 5, 0, 100], [1, 1, 1], 0.8),
    (-30, 400, 370, "z", "persp", None, [1e3, 2e3, -1e-3, 1e-3, 5, 6], None, 1.5),
    (30, -60, 0, "y", "persp", None, [0, 4, -1, 1, 2, 3], None, 1),
    (10, 45, 90, "x", "ortho", None, [0, 2, 0, 3, 0, 4], [4, 3, 2], 1),
    (200, 0, 180, "z", "persp", 1.0, None, None, 1),
    (89.9, 0.1, 0, "z", "ortho", None, [-1, 1, -1, 1, -1, 1], None, 1),
]


def new_axes(proj="persp", focal=None, figsize=(6.4, 4.8), subplot=(1, 1, 1)):
    fig = plt.figure(figsize=figsize)
    ax = fig.add_subplot(*subplot, projection="3d", proj_type=proj, focal_length=focal)
    return fig, ax


def main():
    out = {"proj": [], "autoscale": [], "position": [], "order": [], "scatter": [], "lut": {}}
    for elev, azim, roll, vert, proj, focal, lims, aspect, zoom in VIEWS:
        fig, ax = new_axes(proj, focal)
        if lims:
            ax.set_xlim(lims[0], lims[1])
            ax.set_ylim(lims[2], lims[3])
            ax.set_zlim(lims[4], lims[5])
        if aspect is not None or zoom != 1:
            ax.set_box_aspect(aspect, zoom=zoom)
        ax.view_init(elev, azim, roll, vertical_axis=vert)
        M = ax.get_proj()
        pts = [[0.3, 0.7, 0.1], [1.0, -2.0, 0.5]]
        proj_pts = [list(map(float, proj3d.proj_transform(*p, M))) for p in pts]
        out["proj"].append({"elev": elev, "azim": azim, "roll": roll, "vertical": vert,
                            "proj_type": proj, "focal_length": focal, "limits": lims,
                            "box_aspect": aspect, "zoom": zoom,
                            "M": [list(map(float, r)) for r in M],
                            "points": pts, "projected": proj_pts})
        plt.close(fig)

    t = np.linspace(0, 4 * np.pi, 50)
    X, Y = np.meshgrid(np.linspace(-2, 2, 9), np.linspace(-1, 3, 7))
    Z = np.sin(X) * np.cos(Y) * 3 + 10
    for kind, proj in [("plot", "persp"), ("plot", "ortho"), ("scatter", "persp"),
                       ("surface", "persp"), ("wireframe", "ortho"), ("flat", "persp")]:
        fig, ax = new_axes(proj)
        if kind == "plot":
            ax.plot(np.cos(t), np.sin(t) * 2, t)
        elif kind == "scatter":
            ax.scatter([1, 2, 3, 4], [5, 3, 8, 1], [0.1, 0.5, 0.2, 0.9])
        elif kind == "surface":
            ax.plot_surface(X, Y, Z, cmap="viridis")
        elif kind == "wireframe":
            ax.plot_wireframe(X, Y, Z)
        else:
            ax.plot([1, 1], [2, 2], [3, 3])
        fig.canvas.draw()
        out["autoscale"].append({"kind": kind, "proj_type": proj,
                                 "xlim": list(map(float, ax.get_xlim())),
                                 "ylim": list(map(float, ax.get_ylim())),
                                 "zlim": list(map(float, ax.get_zlim())),
                                 "xticks": list(map(float, ax.get_xticks())),
                                 "zticks": list(map(float, ax.get_zticks()))})
        plt.close(fig)

    for figsize, subplot in [((6.4, 4.8), (1, 1, 1)), ((8, 3), (1, 2, 2)), ((3, 6), (2, 1, 1))]:
        fig, ax = new_axes(figsize=figsize, subplot=subplot)
        fig.canvas.draw()
        out["position"].append({"figsize": list(figsize), "subplot": list(subplot),
                                "original": list(map(float, ax.get_position(True).bounds)),
                                "active": list(map(float, ax.get_position().bounds))})
        plt.close(fig)

    # Faces of a 4x5 surface in the order they are drawn, for two views.
    X, Y = np.meshgrid(np.arange(5.0), np.arange(4.0))
    Z = X * 0.3 - Y ** 2 * 0.2
    for elev, azim in [(30, -60), (-20, 110)]:
        fig, ax = new_axes()
        polyc = ax.plot_surface(X, Y, Z, cmap="viridis")
        ax.view_init(elev, azim)
        fig.canvas.draw()
        M = ax.M
        vec = polyc._vec
        faces = [vec[:, sl] for sl in polyc._segslices]
        proj2d = []
        for f in faces:
            tx, ty, _ = proj3d._proj_transform_vec(f, M)
            proj2d.append(np.column_stack([tx, ty]))
        # Drawn paths come out farthest first; find each one's face.
        order = []
        for path in polyc.get_paths():
            v = path.vertices[:4]
            order.append(int(min(range(len(proj2d)),
                                 key=lambda i: np.abs(proj2d[i] - v).max())))
        out["order"].append({"elev": elev, "azim": azim, "order": order,
                             "array": list(map(float, polyc.get_array()))})
        plt.close(fig)

    # The same surface through jet resampled to 5 colours, in face order.
    fig, ax = new_axes()
    polyc = ax.plot_surface(X, Y, Z, cmap=plt.get_cmap("jet", 5))
    fig.canvas.draw()
    colors = polyc.to_rgba(polyc.get_array())
    out["lut"] = {"cmap": "jet", "lut": 5, "facecolors": colors.tolist(),
                  "distinct": len({tuple(c) for c in colors.tolist()})}
    plt.close(fig)

    # A scatter after drawing: points farthest first, far ones faded (depthshade).
    xs, ys, zs = [0.1, 2.0, 1.2, 3.3, 0.7, 2.6], [1.0, 0.2, 2.2, 1.7, 3.1, 2.9], \
        [0.0, 1.5, 0.4, 2.2, 1.1, 0.8]
    for elev, azim, shade, c in [(30, -60, True, None), (10, 140, True, [1, 2, 3, 4, 5, 6]),
                                 (45, 20, False, None)]:
        fig, ax = new_axes()
        if c is None:
            sc = ax.scatter(xs, ys, zs, depthshade=shade)
        else:
            sc = ax.scatter(xs, ys, zs, c=c, cmap="plasma", depthshade=shade)
        ax.view_init(elev, azim)
        fig.canvas.draw()
        out["scatter"].append({"elev": elev, "azim": azim, "depthshade": shade, "c": c,
                               "x": xs, "y": ys, "z": zs,
                               "offsets": sc.get_offsets().tolist(),
                               "facecolors": sc.get_facecolor().tolist()})
        plt.close(fig)

    with open(os.path.join(OUT, "axes3d.json"), "w") as f:
        json.dump(out, f)


main()
