#include "lib/cluster/dbscan.h"

#include "lib/cluster/kdtree_p.h"
#include "lib/parallel/pool.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace orvane::cluster {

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
    const detail::KdTree tree(points);
    std::vector<std::vector<std::size_t>> neighbours(n);
    // The searches are independent; each point's list is the same on any number of threads.
    parallel::forChunks(n, 512, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            tree.radius(points.row(i), options.eps, neighbours[i]);
    });
    std::vector<char> core(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (neighbours[i].size() >= std::size_t(options.minSamples)) {
            core[i] = 1;
            out.coreSampleIndices.push_back(int64_t(i));
        }
    // Depth-first expansion from each unlabelled core point, as scikit-learn's dbscan_inner.
    int64_t label = 0;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < n; ++start) {
        if (out.labels[start] != -1 || !core[start])
            continue;
        std::size_t i = start;
        while (true) {
            if (out.labels[i] == -1) {
                out.labels[i] = label;
                if (core[i])
                    for (std::size_t j : neighbours[i])
                        if (out.labels[j] == -1)
                            stack.push_back(j);
            }
            if (stack.empty())
                break;
            i = stack.back();
            stack.pop_back();
        }
        ++label;
    }
    return out;
}

} // namespace orvane::cluster
