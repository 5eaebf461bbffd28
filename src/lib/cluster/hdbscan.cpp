#include "lib/cluster/hdbscan.h"

#include "lib/cluster/kdtree_p.h"
#include "lib/cluster/runcontrol.h"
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
    std::size_t a, b; // a < b
    double w;
};

// Equal weights are common (repeated points, lattices, a core distance shared by many
// edges), so edges are ordered by (weight, lower index, higher index). Under this total
// order the spanning tree is unique and so is the order of its merges: the labels depend
// on the data alone, whichever method builds the tree.
bool before(double w, std::size_t a, std::size_t b, double w2, std::size_t a2, std::size_t b2)
{
    if (w != w2)
        return w < w2;
    return a != a2 ? a < a2 : b < b2;
}

bool before(const Edge &x, const Edge &y)
{
    return before(x.w, x.a, x.b, y.w, y.a, y.b);
}

Edge edge(std::size_t a, std::size_t b, double w)
{
    return a < b ? Edge{a, b, w} : Edge{b, a, w};
}

// Prim's method over the dense mutual reachability graph, for more columns than the k-d tree
// serves well: O(n^2) distances, no n^2 storage.
std::vector<Edge> primTree(const Points &p, const std::vector<double> &core)
{
    const std::size_t n = p.rows;
    std::vector<Edge> best(n, Edge{0, 0, inf});
    std::vector<char> done(n, 0);
    std::vector<Edge> edges;
    edges.reserve(n - 1);
    std::size_t cur = 0;
    for (std::size_t step = 1; step < n; ++step) {
        done[cur] = 1;
        std::size_t next = n;
        for (std::size_t j = 0; j < n; ++j) {
            if (done[j])
                continue;
            const Edge e =
                edge(cur, j, std::max(std::max(core[cur], core[j]), distance(p, cur, j)));
            if (before(e, best[j]))
                best[j] = e;
            if (next == n || before(best[j], best[next]))
                next = j;
        }
        edges.push_back(best[next]);
        cur = next;
    }
    return edges;
}

// Boruvka's method on a k-d tree of its own: every round, each point finds its least edge
// to another component, the search pruned by box distance, by the least core distance below
// a node and by nodes wholly in the point's component; each component then takes the least
// edge of its points. About log2(n) rounds of n searches, in parallel over points.
template <std::size_t D> class BoruvkaTree {
public:
    BoruvkaTree(const Points &p, const std::vector<double> &core) : m_n(p.rows)
    {
        m_order.resize(m_n);
        std::iota(m_order.begin(), m_order.end(), uint32_t(0));
        m_nodes.reserve(2 * (m_n / kLeaf + 1));
        build(p, core, 0, m_n);
        m_x.resize(m_n * D);
        m_core.resize(m_n);
        for (std::size_t s = 0; s < m_n; ++s) {
            std::copy_n(p.row(m_order[s]), D, &m_x[s * D]);
            m_core[s] = core[m_order[s]];
        }
        m_comp.resize(m_n);
    }

    std::vector<Edge> tree()
    {
        std::vector<uint32_t> up(m_n);
        std::iota(up.begin(), up.end(), uint32_t(0));
        auto find = [&](uint32_t x) {
            while (up[x] != x) {
                up[x] = up[up[x]];
                x = up[x];
            }
            return x;
        };
        std::vector<Edge> edges;
        edges.reserve(m_n - 1);
        // A point's least edge stays its least while the other end is still in another
        // component (merging only removes candidates), so only points whose edge closed
        // search again, and then no further than their component's least edge so far.
        std::vector<Edge> found(m_n, Edge{0, 0, inf}), least(m_n);
        std::vector<uint32_t> compOf(m_n);
        std::vector<uint32_t> again;
        while (edges.size() + 1 < m_n) {
            detail::checkpoint();
            detail::reportProgress(double(edges.size()), double(m_n));
            for (uint32_t i = 0; i < m_n; ++i)
                compOf[i] = find(i);
            for (std::size_t s = 0; s < m_n; ++s)
                m_comp[s] = compOf[m_order[s]];
            markComponents();
            std::fill(least.begin(), least.end(), Edge{0, 0, inf});
            again.clear();
            for (std::size_t s = 0; s < m_n; ++s) {
                const Edge &e = found[s];
                if (e.w == inf || compOf[e.a] == compOf[e.b])
                    again.push_back(uint32_t(s));
                else if (before(e, least[m_comp[s]]))
                    least[m_comp[s]] = e;
            }
            parallel::forChunks(again.size(), 256, [&](std::size_t begin, std::size_t end) {
                for (std::size_t t = begin; t < end; ++t) {
                    const uint32_t s = again[t];
                    const double limit = least[m_comp[s]].w;
                    found[s] = search(s, limit);
                    // Beyond the limit the search was cut short: not this point's least.
                    if (found[s].w > limit)
                        found[s].w = inf;
                }
            });
            for (const uint32_t s : again)
                if (before(found[s], least[m_comp[s]]))
                    least[m_comp[s]] = found[s];
            // Components are visited in index order; an edge two components both chose joins
            // them once.
            for (std::size_t c = 0; c < m_n; ++c) {
                if (least[c].w == inf)
                    continue;
                const uint32_t ra = find(uint32_t(least[c].a)), rb = find(uint32_t(least[c].b));
                if (ra == rb)
                    continue;
                up[std::max(ra, rb)] = std::min(ra, rb);
                edges.push_back(least[c]);
            }
        }
        return edges;
    }

private:
    static constexpr std::size_t kLeaf = 16;
    static constexpr uint32_t kMixed = std::numeric_limits<uint32_t>::max();

    struct Node {
        uint32_t begin, end;  // slots of the points below
        uint32_t left, right; // children, 0 for a leaf
        uint32_t minIndex;    // least point index below
        uint32_t comp;        // the one component below, or kMixed
        double minCore;
        double lo[D], hi[D];
    };

    // Splits at the median of the widest side; children follow their parent, so a pass
    // from the back sees every child before its parent.
    uint32_t build(const Points &p, const std::vector<double> &core, std::size_t begin,
                   std::size_t end)
    {
        const uint32_t id = uint32_t(m_nodes.size());
        m_nodes.push_back({});
        Node nd{};
        nd.begin = uint32_t(begin);
        nd.end = uint32_t(end);
        nd.minIndex = std::numeric_limits<uint32_t>::max();
        nd.minCore = inf;
        for (std::size_t k = 0; k < D; ++k) {
            nd.lo[k] = inf;
            nd.hi[k] = -inf;
        }
        for (std::size_t s = begin; s < end; ++s) {
            const uint32_t i = m_order[s];
            for (std::size_t k = 0; k < D; ++k) {
                nd.lo[k] = std::min(nd.lo[k], p.at(i, k));
                nd.hi[k] = std::max(nd.hi[k], p.at(i, k));
            }
            nd.minIndex = std::min(nd.minIndex, i);
            nd.minCore = std::min(nd.minCore, core[i]);
        }
        if (end - begin > kLeaf) {
            std::size_t dim = 0;
            for (std::size_t k = 1; k < D; ++k)
                if (nd.hi[k] - nd.lo[k] > nd.hi[dim] - nd.lo[dim])
                    dim = k;
            const std::size_t mid = begin + (end - begin) / 2;
            std::nth_element(m_order.begin() + long(begin), m_order.begin() + long(mid),
                             m_order.begin() + long(end),
                             [&](uint32_t a, uint32_t b) { return p.at(a, dim) < p.at(b, dim); });
            nd.left = build(p, core, begin, mid);
            nd.right = build(p, core, mid, end);
        }
        m_nodes[id] = nd;
        return id;
    }

    void markComponents()
    {
        for (std::size_t i = m_nodes.size(); i-- > 0;) {
            Node &nd = m_nodes[i];
            if (nd.left == 0) {
                nd.comp = m_comp[nd.begin];
                for (uint32_t s = nd.begin + 1; s < nd.end && nd.comp != kMixed; ++s)
                    if (m_comp[s] != nd.comp)
                        nd.comp = kMixed;
            } else {
                const uint32_t a = m_nodes[nd.left].comp, b = m_nodes[nd.right].comp;
                nd.comp = a == b ? a : kMixed;
            }
        }
    }

    double boxSq(const double *q, const Node &nd) const
    {
        double s = 0;
        for (std::size_t k = 0; k < D; ++k) {
            const double t = std::max(std::max(nd.lo[k] - q[k], q[k] - nd.hi[k]), 0.0);
            s += t * t;
        }
        return s;
    }

    // For one point q the order of its edges of equal weight is that of the other end's
    // index, so the search keeps the least (weight, index).
    Edge search(std::size_t s, double limit) const
    {
        const double *q = &m_x[s * D];
        const double cq = m_core[s];
        const uint32_t comp = m_comp[s];
        double bestW = inf;
        uint32_t bestJ = std::numeric_limits<uint32_t>::max();
        auto prune = [&](const Node &nd, double bound) {
            return nd.comp == comp || bound > bestW || bound > limit ||
                   (bound == bestW && nd.minIndex > bestJ);
        };
        auto bound = [&](const Node &nd) {
            return std::max(std::max(cq, nd.minCore), std::sqrt(boxSq(q, nd)));
        };
        struct Item {
            uint32_t node;
            double bound;
        };
        Item stack[128];
        std::size_t top = 0;
        stack[top++] = {0, bound(m_nodes[0])};
        while (top > 0) {
            const Item it = stack[--top];
            const Node &nd = m_nodes[it.node];
            if (prune(nd, it.bound))
                continue;
            if (nd.left == 0) {
                for (uint32_t t = nd.begin; t < nd.end; ++t) {
                    if (m_comp[t] == comp)
                        continue;
                    double sq = 0;
                    for (std::size_t k = 0; k < D; ++k) {
                        const double d = q[k] - m_x[t * D + k];
                        sq += d * d;
                    }
                    const double w = std::max(std::max(cq, m_core[t]), std::sqrt(sq));
                    const uint32_t j = m_order[t];
                    if (w < bestW || (w == bestW && j < bestJ)) {
                        bestW = w;
                        bestJ = j;
                    }
                }
                continue;
            }
            const double bl = bound(m_nodes[nd.left]), br = bound(m_nodes[nd.right]);
            // The nearer child is searched first, so it goes on top.
            if (bl <= br) {
                stack[top++] = {nd.right, br};
                stack[top++] = {nd.left, bl};
            } else {
                stack[top++] = {nd.left, bl};
                stack[top++] = {nd.right, br};
            }
        }
        if (bestW == inf)
            return Edge{0, 0, inf};
        return edge(m_order[s], bestJ, bestW);
    }

    std::size_t m_n;
    std::vector<uint32_t> m_order; // point index at each slot
    std::vector<Node> m_nodes;
    std::vector<double> m_x, m_core;
    std::vector<uint32_t> m_comp; // component of each slot
};

std::vector<Edge> spanningTree(const Points &p, const std::vector<double> &core)
{
    switch (p.cols) {
    case 1:
        return BoruvkaTree<1>(p, core).tree();
    case 2:
        return BoruvkaTree<2>(p, core).tree();
    case 3:
        return BoruvkaTree<3>(p, core).tree();
    default:
        return primTree(p, core);
    }
}

struct Merge {
    std::size_t left, right;
    double distance;
    std::size_t size;
};

// The single-linkage tree: merge i creates node n + i.
std::vector<Merge> singleLinkage(std::vector<Edge> edges, std::size_t n)
{
    std::sort(edges.begin(), edges.end(),
              [](const Edge &x, const Edge &y) { return before(x, y); });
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
        for (const auto &[child, size] : {std::pair{g.left, ls}, std::pair{g.right, rs}})
            if (size >= minSize)
                relabel[child] = relabel[node];
        for (const auto &[child, size] : {std::pair{g.left, ls}, std::pair{g.right, rs}}) {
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
    detail::checkpoint();
    const std::vector<Merge> merges = singleLinkage(spanningTree(points, core), n);
    return selectClusters(condense(merges, n, std::size_t(options.minClusterSize)), n);
}

} // namespace orvane::cluster
