#include "lib/cluster/optics.h"

#include "lib/cluster/kdtree_p.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace orvane::cluster {

namespace {

// numpy's around(x, 15): the reference rounds distances so that near-ties become ties.
double around15(double x)
{
    return std::nearbyint(x * 1e15) / 1e15;
}

} // namespace

OpticsResult opticsGraph(const Points &points, const OpticsOptions &options)
{
    detail::requireFinite("OPTICS", points);
    const std::size_t n = points.rows, d = points.cols;
    if (options.minSamples < 2 || std::size_t(options.minSamples) > n)
        throw std::invalid_argument("OPTICS: min_samples must be no greater than the number of "
                                    "samples (" +
                                    std::to_string(n) + "). Got " +
                                    std::to_string(options.minSamples));
    const double inf = std::numeric_limits<double>::infinity();
    OpticsResult out;
    out.reachability.assign(n, inf);
    out.coreDistances.assign(n, inf);
    out.ordering.assign(n, 0);
    out.predecessor.assign(n, -1);

    const detail::KdTree tree(points);
    std::vector<std::size_t> idx;
    std::vector<double> sq;
    for (std::size_t i = 0; i < n; ++i) {
        tree.nearest(points.row(i), std::size_t(options.minSamples), idx, sq);
        double c = std::sqrt(sq.back());
        if (c > options.maxEps)
            c = inf;
        out.coreDistances[i] = around15(c);
    }

    std::vector<char> processed(n, 0);
    for (std::size_t step = 0; step < n; ++step) {
        std::size_t point = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!processed[i] && (point == n || out.reachability[i] < out.reachability[point]))
                point = i;
        processed[point] = 1;
        out.ordering[step] = int64_t(point);
        const double core = out.coreDistances[point];
        if (core == inf)
            continue;
        const double *p = points.row(point);
        for (std::size_t j = 0; j < n; ++j) {
            if (processed[j])
                continue;
            double s = 0;
            for (std::size_t k = 0; k < d; ++k) {
                const double t = p[k] - points.at(j, k);
                s += t * t;
            }
            const double dist = std::sqrt(s);
            if (dist > options.maxEps)
                continue;
            const double r = around15(std::max(dist, core));
            if (r < out.reachability[j]) {
                out.reachability[j] = r;
                out.predecessor[j] = int64_t(point);
            }
        }
    }
    return out;
}

std::vector<int64_t> opticsDbscanCut(const OpticsResult &graph, double eps)
{
    const std::size_t n = graph.coreDistances.size();
    std::vector<int64_t> labels(n, 0);
    int64_t running = -1;
    for (int64_t i : graph.ordering) {
        const bool far = graph.reachability[i] > eps, near = graph.coreDistances[i] <= eps;
        if (far && near)
            ++running;
        labels[i] = (far && !near) ? -1 : running;
    }
    return labels;
}

} // namespace orvane::cluster
