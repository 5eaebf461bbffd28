#include "lib/cluster/hdbscan.h"

#include "lib/cluster/kdtree_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

namespace orvane::cluster {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

double distance(const Points &p, std::size_t a, std::size_t b)
{
    double s = 0;
    for (std::size_t k = 0; k < p.cols; ++k) {
        const double t = p.at(a, k) - p.at(b, k);
        s += t * t;
    }
    return std::sqrt(s);
}

struct Edge {
    std::size_t a, b;
    double w;
};

// Prim's method over the dense mutual reachability graph: O(n^2) distances, no n^2 storage.
// The unvisited points are kept compacted in one array of slots, so that every step is one
// sequential pass over memory. The next point is the one of least distance, lowest index on
// ties. Each step is too short to share among threads: handing it to the pool and back
// costs more than it saves.
template <std::size_t D>
std::vector<Edge> primTree(const Points &p, const std::vector<double> &core)
{
    const std::size_t n = p.rows;
    struct Slot {
        double x[D];
        double core, dist;
    };
    std::size_t open = n - 1; // slots [0, open) hold the unvisited points
    std::vector<Slot> slot(open);
    std::vector<uint32_t> index(open), parent(open, 0);
    for (std::size_t s = 0; s < open; ++s) {
        std::copy_n(p.row(s + 1), D, slot[s].x);
        slot[s].core = core[s + 1];
        slot[s].dist = inf;
        index[s] = uint32_t(s + 1);
    }
    std::vector<Edge> edges;
    edges.reserve(n - 1);
    uint32_t cur = 0;
    double at[D];
    std::copy_n(p.row(0), D, at);
    while (open > 0) {
        const double cc = core[cur];
        double least = inf;
        uint32_t leastIndex = std::numeric_limits<uint32_t>::max();
        std::size_t next = 0;
        for (std::size_t s = 0; s < open; ++s) {
            Slot &sl = slot[s];
            double sq = 0;
            for (std::size_t k = 0; k < D; ++k) {
                const double t = at[k] - sl.x[k];
                sq += t * t;
            }
            const double mr = std::max(std::max(cc, sl.core), std::sqrt(sq));
            if (mr < sl.dist) {
                sl.dist = mr;
                parent[s] = cur;
            }
            if (sl.dist <= least && (sl.dist < least || index[s] < leastIndex)) {
                least = sl.dist;
                leastIndex = index[s];
                next = s;
            }
        }
        edges.push_back({parent[next], index[next], slot[next].dist});
        cur = index[next];
        std::copy_n(slot[next].x, D, at);
        --open;
        slot[next] = slot[open];
        index[next] = index[open];
        parent[next] = parent[open];
    }
    return edges;
}

// Up to three columns (the window clusters two) through the compacted slots; more columns
// run the same method over the rows in place.
std::vector<Edge> primTreeAny(const Points &p, const std::vector<double> &core)
{
    switch (p.cols) {
    case 1:
        return primTree<1>(p, core);
    case 2:
        return primTree<2>(p, core);
    case 3:
        return primTree<3>(p, core);
    default:
        break;
    }
    const std::size_t n = p.rows;
    std::vector<double> dist(n, inf);
    std::vector<std::size_t> parent(n, 0);
    std::vector<char> done(n, 0);
    std::vector<Edge> edges;
    std::size_t cur = 0;
    for (std::size_t step = 1; step < n; ++step) {
        done[cur] = 1;
        std::size_t next = n;
        for (std::size_t j = 0; j < n; ++j) {
            if (done[j])
                continue;
            const double mr = std::max(std::max(core[cur], core[j]), distance(p, cur, j));
            if (mr < dist[j]) {
                dist[j] = mr;
                parent[j] = cur;
            }
            if (next == n || dist[j] < dist[next])
                next = j;
        }
        edges.push_back({parent[next], next, dist[next]});
        cur = next;
    }
    return edges;
}

struct Merge {
    std::size_t left, right;
    double distance;
    std::size_t size;
};

// The single-linkage tree: merge i creates node n + i.
std::vector<Merge> singleLinkage(std::vector<Edge> edges, std::size_t n)
{
    std::stable_sort(edges.begin(), edges.end(),
                     [](const Edge &x, const Edge &y) { return x.w < y.w; });
    std::vector<std::size_t> up(2 * n - 1), size(2 * n - 1, 1);
    std::iota(up.begin(), up.end(), std::size_t(0));
    auto find = [&](std::size_t x) {
        while (up[x] != x) {
            up[x] = up[up[x]];
            x = up[x];
        }
        return x;
    };
    std::vector<Merge> merges;
    merges.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const std::size_t ra = find(edges[i].a), rb = find(edges[i].b), node = n + i;
        size[node] = size[ra] + size[rb];
        up[ra] = up[rb] = node;
        merges.push_back({ra, rb, edges[i].w, size[node]});
    }
    return merges;
}

struct Row {
    std::size_t parent, child; // clusters are numbered from n, the root first
    double lambda;
    std::size_t size; // 1 for a point
};

// Nodes of the subtree under `start`, breadth first, level by level.
std::vector<std::size_t> subtree(const std::vector<Merge> &m, std::size_t n, std::size_t start)
{
    std::vector<std::size_t> out{start}, level{start};
    while (!level.empty()) {
        std::vector<std::size_t> next;
        for (std::size_t x : level)
            if (x >= n) {
                next.push_back(m[x - n].left);
                next.push_back(m[x - n].right);
            }
        out.insert(out.end(), next.begin(), next.end());
        level = std::move(next);
    }
    return out;
}

std::vector<Row> condense(const std::vector<Merge> &m, std::size_t n, std::size_t minSize)
{
    const std::size_t root = 2 * n - 2;
    std::vector<std::size_t> relabel(2 * n - 1, 0);
    std::vector<char> ignore(2 * n - 1, 0);
    relabel[root] = n;
    std::size_t next = n + 1;
    std::vector<Row> out;
    auto sizeOf = [&](std::size_t x) { return x < n ? std::size_t(1) : m[x - n].size; };
    for (std::size_t node : subtree(m, n, root)) {
        if (ignore[node] || node < n)
            continue;
        const Merge &g = m[node - n];
        const double lambda = g.distance > 0 ? 1.0 / g.distance : inf;
        const std::size_t ls = sizeOf(g.left), rs = sizeOf(g.right);
        if (ls >= minSize && rs >= minSize) {
            relabel[g.left] = next;
            out.push_back({relabel[node], next++, lambda, ls});
            relabel[g.right] = next;
            out.push_back({relabel[node], next++, lambda, rs});
            continue;
        }
        for (const auto [child, size] : {std::pair{g.left, ls}, std::pair{g.right, rs}})
            if (size >= minSize)
                relabel[child] = relabel[node];
        for (const auto [child, size] : {std::pair{g.left, ls}, std::pair{g.right, rs}}) {
            if (size >= minSize)
                continue;
            for (std::size_t sub : subtree(m, n, child)) {
                if (sub < n)
                    out.push_back({relabel[node], sub, lambda, 1});
                ignore[sub] = 1;
            }
        }
    }
    return out;
}

// Excess-of-mass selection below the root, then each point takes the nearest selected
// cluster above it, or -1.
std::vector<int64_t> selectClusters(const std::vector<Row> &tree, std::size_t n)
{
    std::size_t clusters = 1;
    for (const Row &r : tree)
        if (r.size > 1)
            clusters = std::max(clusters, r.child - n + 1);
    std::vector<double> birth(clusters, 0.0), stability(clusters, 0.0);
    std::vector<std::size_t> up(clusters, 0), owner(n, 0);
    std::vector<std::vector<std::size_t>> children(clusters);
    for (const Row &r : tree) {
        if (r.size > 1) {
            birth[r.child - n] = r.lambda;
            up[r.child - n] = r.parent - n;
            children[r.parent - n].push_back(r.child - n);
        } else {
            owner[r.child] = r.parent - n;
        }
    }
    for (const Row &r : tree)
        stability[r.parent - n] += (r.lambda - birth[r.parent - n]) * double(r.size);
    std::vector<char> selected(clusters, 1);
    selected[0] = 0;
    for (std::size_t c = clusters; c-- > 1;) {
        double sub = 0.0;
        for (std::size_t k : children[c])
            sub += stability[k];
        if (sub > stability[c]) {
            selected[c] = 0;
            stability[c] = sub;
        } else {
            std::vector<std::size_t> todo = children[c];
            while (!todo.empty()) {
                const std::size_t k = todo.back();
                todo.pop_back();
                selected[k] = 0;
                todo.insert(todo.end(), children[k].begin(), children[k].end());
            }
        }
    }
    std::vector<int64_t> number(clusters, -1);
    int64_t count = 0;
    for (std::size_t c = 1; c < clusters; ++c)
        if (selected[c])
            number[c] = count++;
    std::vector<int64_t> labels(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t c = owner[i];
        while (c != 0 && number[c] < 0)
            c = up[c];
        labels[i] = c == 0 ? -1 : number[c];
    }
    return labels;
}

} // namespace

std::vector<int64_t> hdbscan(const Points &points, const HdbscanOptions &options)
{
    detail::requireFinite("HDBSCAN", points);
    const std::size_t n = points.rows;
    if (n < 2)
        throw std::invalid_argument("HDBSCAN: at least 2 points are needed, got " +
                                    std::to_string(n));
    if (options.minClusterSize < 2)
        throw std::invalid_argument("HDBSCAN: min_cluster_size must be at least 2");
    if (options.minSamples < 1)
        throw std::invalid_argument("HDBSCAN: min_samples must be at least 1");
    const std::size_t k = std::min(n - 1, std::size_t(options.minSamples));

    std::vector<double> core(n);
    {
        const detail::KdTree tree(points);
        parallel::forChunks(n, 256, [&](std::size_t begin, std::size_t end) {
            std::vector<std::size_t> idx;
            std::vector<double> sq;
            for (std::size_t i = begin; i < end; ++i) {
                tree.nearest(points.row(i), k + 1, idx, sq);
                // The k-th neighbour other than the point itself; the distance is computed
                // as everywhere else, so equal distances stay equal.
                core[i] = distance(points, i, idx.back());
            }
        });
    }
    if (n > std::numeric_limits<uint32_t>::max())
        throw std::invalid_argument("HDBSCAN: too many points");
    const std::vector<Merge> merges = singleLinkage(primTreeAny(points, core), n);
    return selectClusters(condense(merges, n, std::size_t(options.minClusterSize)), n);
}

} // namespace orvane::cluster
