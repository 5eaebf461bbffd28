#include "lib/cluster/dbscan.h"

#include "lib/cluster/kdtree_p.h"
#include "lib/cluster/runcontrol.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvane::cluster {

namespace {

// Neighbours within eps of two-column points through a grid of eps-wide cells: the points
// sorted by cell, so that the 3 x 3 cells around a point are three runs of that order. Far
// cheaper than a tree search when every point has hundreds of neighbours. The distance test
// is the tree's, term for term, so both find the same neighbours.
class CellGrid {
public:
    CellGrid(const Points &p, double eps) : m_p(p), m_r2(eps * eps)
    {
        const std::size_t n = p.rows;
        m_key.resize(n);
        m_order.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            m_key[i] = {std::int64_t(std::floor(p.at(i, 0) / eps)),
                        std::int64_t(std::floor(p.at(i, 1) / eps))};
            m_order[i] = i;
        }
        std::sort(m_order.begin(), m_order.end(), [&](std::size_t a, std::size_t b) {
            return m_key[a] < m_key[b] || (m_key[a] == m_key[b] && a < b);
        });
        m_sortedKey.resize(n);
        m_xy.resize(2 * n);
        for (std::size_t s = 0; s < n; ++s) {
            m_sortedKey[s] = m_key[m_order[s]];
            m_xy[2 * s] = p.at(m_order[s], 0);
            m_xy[2 * s + 1] = p.at(m_order[s], 1);
        }
    }

    // Cells stay exact integers only while coordinates over eps stay well inside 2^52.
    static bool fits(const Points &p, double eps)
    {
        if (p.cols != 2)
            return false;
        for (double v : p.values)
            if (!(std::fabs(v / eps) < 0x1p40))
                return false;
        return true;
    }

    template <class Visit> void forRadius(std::size_t i, Visit &&visit) const
    {
        const double x = m_p.at(i, 0), y = m_p.at(i, 1);
        const auto [cx, cy] = m_key[i];
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            const Key lo{cx + dx, cy - 1}, hi{cx + dx, cy + 1};
            auto first = std::lower_bound(m_sortedKey.begin(), m_sortedKey.end(), lo);
            auto last = std::upper_bound(first, m_sortedKey.end(), hi);
            const std::size_t s0 = std::size_t(first - m_sortedKey.begin()),
                              s1 = std::size_t(last - m_sortedKey.begin());
            for (std::size_t s = s0; s < s1; ++s) {
                const double a = x - m_xy[2 * s], b = y - m_xy[2 * s + 1];
                if (a * a + b * b <= m_r2)
                    visit(m_order[s]);
            }
        }
    }

private:
    using Key = std::pair<std::int64_t, std::int64_t>;
    const Points &m_p;
    double m_r2;
    std::vector<Key> m_key, m_sortedKey;
    std::vector<std::size_t> m_order;
    std::vector<double> m_xy; // coordinates in cell order, so a run is read in sequence
};

} // namespace

DbscanResult dbscan(const Points &points, const DbscanOptions &options)
{
    if (!(options.eps > 0.0))
        throw std::invalid_argument("DBSCAN: eps must be positive, got " +
                                    std::to_string(options.eps));
    if (options.minSamples < 1)
        throw std::invalid_argument("DBSCAN: min_samples must be at least 1, got " +
                                    std::to_string(options.minSamples));
    if (points.cols == 0 && points.rows > 0)
        throw std::invalid_argument("DBSCAN: the points have no features");
    detail::requireFinite("DBSCAN", points);

    const std::size_t n = points.rows;
    DbscanResult out;
    out.labels.assign(n, -1);
    if (n == 0)
        return out;
    // Two columns (the window's case) search a grid of cells, other shapes a k-d tree.
    std::optional<CellGrid> grid;
    std::optional<detail::KdTree> tree;
    if (CellGrid::fits(points, options.eps))
        grid.emplace(points, options.eps);
    else
        tree.emplace(points);
    auto forRadius = [&](std::size_t i, auto &&visit) {
        if (grid)
            grid->forRadius(i, visit);
        else
            tree->forRadius(points.row(i), options.eps, visit);
    };
    // Neighbour counts, then the core points' components by a concurrent union-find whose
    // roots are each component's lowest index: nothing of the n neighbour lists is kept.
    std::vector<char> core(n, 0);
    const RunControl *control = detail::currentControl();
    parallel::forChunks(n, 256, [&](std::size_t begin, std::size_t end) {
        if (detail::stopRequested(control))
            return;
        for (std::size_t i = begin; i < end; ++i) {
            std::size_t count = 0;
            forRadius(i, [&](std::size_t) { ++count; });
            core[i] = count >= std::size_t(options.minSamples);
        }
    });
    detail::checkpoint();
    detail::reportProgress(1, 3);
    std::vector<std::atomic<std::size_t>> parent(n);
    for (std::size_t i = 0; i < n; ++i)
        parent[i].store(i, std::memory_order_relaxed);
    // Path halving: each step points a node at its grandparent, which any thread may do.
    auto find = [&](std::size_t x) {
        while (true) {
            std::size_t p = parent[x].load(std::memory_order_acquire);
            if (p == x)
                return x;
            const std::size_t g = parent[p].load(std::memory_order_acquire);
            if (g != p)
                parent[x].compare_exchange_weak(p, g, std::memory_order_acq_rel);
            x = g;
        }
    };
    auto unite = [&](std::size_t a, std::size_t b) {
        while (true) {
            std::size_t ra = find(a), rb = find(b);
            if (ra == rb)
                return;
            if (ra > rb)
                std::swap(ra, rb);
            // The larger root goes under the smaller, so a root is its component's minimum.
            std::size_t expected = rb;
            if (parent[rb].compare_exchange_strong(expected, ra, std::memory_order_acq_rel))
                return;
        }
    };
    parallel::forChunks(n, 256, [&](std::size_t begin, std::size_t end) {
        if (detail::stopRequested(control))
            return;
        for (std::size_t i = begin; i < end; ++i)
            if (core[i])
                forRadius(i, [&](std::size_t j) {
                    if (j < i && core[j])
                        unite(i, j);
                });
    });
    detail::checkpoint();
    detail::reportProgress(2, 3);
    // Clusters are numbered by their lowest core point, as the depth-first expansion from
    // each unlabelled core point in index order numbers them.
    std::vector<int64_t> number(n, -1);
    int64_t label = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!core[i])
            continue;
        out.coreSampleIndices.push_back(int64_t(i));
        const std::size_t r = find(i);
        if (r == i)
            number[i] = label++;
        out.labels[i] = number[r];
    }
    // A border point joins the first cluster that reaches it: the lowest-numbered one among
    // its core neighbours.
    parallel::forChunks(n, 256, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (core[i])
                continue;
            int64_t best = -1;
            forRadius(i, [&](std::size_t j) {
                if (core[j] && (best < 0 || out.labels[j] < best))
                    best = out.labels[j];
            });
            out.labels[i] = best;
        }
    });
    return out;
}

} // namespace orvane::cluster
