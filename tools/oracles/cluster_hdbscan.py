#!/usr/bin/python3
"""An independent reference for HDBSCAN, written with numpy from the published algorithm
(Campello, Moulavi and Sander 2013; McInnes and Healy 2017): core distance to the
min_samples-th neighbour other than the point itself, the minimum spanning tree of the
mutual reachability graph by Prim's method from point 0 (ties: lowest index, the first
parent kept), its edges sorted stably, the single-linkage tree, the tree condensed with
min_cluster_size, cluster stabilities and the excess-of-mass selection without the root.

Writes tests/data/cluster/hdbscan.json. Run with Debian's /usr/bin/python3.
"""
import json
import pathlib

import numpy as np

root = pathlib.Path(__file__).resolve().parents[2]
data = root / "tests/data/cluster"


def core_distances(X, k):
    d = np.sqrt(((X[:, None, :] - X[None, :, :]) ** 2).sum(axis=2))
    return np.sort(d, axis=1)[:, k]  # column 0 is the point itself


def prim_mst(X, core):
    n = len(X)
    dist = np.full(n, np.inf)
    parent = np.full(n, -1)
    visited = np.zeros(n, dtype=bool)
    edges = []
    cur = 0
    for _ in range(n - 1):
        visited[cur] = True
        diff = X - X[cur]
        d = np.sqrt(sum(diff[:, k] * diff[:, k] for k in range(X.shape[1])))
        mr = np.maximum(np.maximum(core[cur], core), d)
        upd = (~visited) & (mr < dist)
        dist[upd] = mr[upd]
        parent[upd] = cur
        nxt = int(np.argmin(np.where(visited, np.inf, dist)))
        edges.append((int(parent[nxt]), nxt, float(dist[nxt])))
        cur = nxt
    return edges


def single_linkage(edges, n):
    edges = sorted(edges, key=lambda e: e[2])  # stable
    parent = list(range(2 * n - 1))
    size = [1] * n + [0] * (n - 1)

    def find(x):
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x

    rows = []
    for i, (a, b, w) in enumerate(edges):
        ra, rb = find(a), find(b)
        node = n + i
        size[node] = size[ra] + size[rb]
        parent[ra] = parent[rb] = node
        rows.append((ra, rb, w, size[node]))
    return rows


def bfs(rows, n, start):
    out, todo = [], [start]
    while todo:
        out.extend(todo)
        todo = [c for x in todo if x >= n for c in rows[x - n][:2]]
    return out


def condense(rows, n, mcs):
    rootnode = 2 * n - 2
    relabel = {rootnode: n}
    nxt = n + 1
    ignore = set()
    out = []

    def size(x):
        return 1 if x < n else rows[x - n][3]

    for node in bfs(rows, n, rootnode):
        if node in ignore or node < n:
            continue
        left, right, dist, _ = rows[node - n]
        lam = 1.0 / dist if dist > 0 else np.inf
        ls, rs = size(left), size(right)
        if ls >= mcs and rs >= mcs:
            relabel[left] = nxt
            out.append((relabel[node], nxt, lam, ls))
            nxt += 1
            relabel[right] = nxt
            out.append((relabel[node], nxt, lam, rs))
            nxt += 1
            continue
        small = [c for c, s in ((left, ls), (right, rs)) if s < mcs]
        for c, s in ((left, ls), (right, rs)):
            if s >= mcs:
                relabel[c] = relabel[node]
        for c in small:
            for sub in bfs(rows, n, c):
                if sub < n:
                    out.append((relabel[node], sub, lam, 1))
                ignore.add(sub)
    return out


def select(tree, n):
    clusters = sorted({r[0] for r in tree} | {r[1] for r in tree if r[3] > 1})
    birth = {n: 0.0}
    for p, c, lam, s in tree:
        if s > 1:
            birth[c] = lam
    stability = {c: 0.0 for c in clusters}
    for p, c, lam, s in tree:
        stability[p] += (lam - birth[p]) * s
    children = {c: [] for c in clusters}
    for p, c, lam, s in tree:
        if s > 1:
            children[p].append(c)
    selected = {c: True for c in clusters if c != n}
    for node in sorted(selected, reverse=True):
        sub = 0.0
        for c in children[node]:
            sub += stability[c]
        if sub > stability[node]:
            selected[node] = False
            stability[node] = sub
        else:
            todo = list(children[node])
            while todo:
                c = todo.pop()
                selected[c] = False
                todo.extend(children[c])
    chosen = sorted(c for c, s in selected.items() if s)
    number = {c: i for i, c in enumerate(chosen)}
    up = {c: p for p, c, lam, s in tree if s > 1}
    labels = []
    owner = {c: p for p, c, lam, s in tree if s == 1}
    for i in range(n):
        c = owner[i]
        while c not in number and c != n:
            c = up[c]
        labels.append(number.get(c, -1))
    return labels


def hdbscan(X, min_cluster_size, min_samples=None):
    n = len(X)
    ms = min_cluster_size if min_samples is None else min_samples
    ms = max(1, min(n - 1, ms))
    core = core_distances(X, ms)
    rows = single_linkage(prim_mst(X, core), n)
    return select(condense(rows, n, min_cluster_size), n)


sets = {c["name"]: np.array(c["scaled"]) for c in
        json.loads((data / "methods.json").read_text())["cases"]}
rng = np.random.default_rng(7)
# Repeated points (zero distances, infinite lambdas) and a lattice (many equal distances).
dup = np.repeat(rng.normal(size=(20, 2)), 3, axis=0)
dup = np.vstack([dup, rng.normal([4, 4], 0.3, size=(15, 2))])
lattice = np.array([[i, j] for i in range(6) for j in range(6)], dtype=float)
lattice = np.vstack([lattice, lattice[:12] + [10.0, 0.0]])
sets["repeated"] = dup
sets["lattice"] = lattice
runs = []
for name, X in sets.items():
    for mcs, ms in [(5, 5), (5, None), (2, 2), (10, 3), (15, 10), (3, 1)]:
        runs.append({"set": name, "min_cluster_size": mcs, "min_samples": ms,
                     "labels": hdbscan(X, mcs, ms)})
out = {"points": {k: v.tolist() for k, v in sets.items() if k in ("repeated", "lattice")},
       "runs": runs}
(data / "hdbscan.json").write_text(json.dumps(out) + "\n")
