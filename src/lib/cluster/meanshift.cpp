#include "lib/cluster/meanshift.h"

#include "lib/cluster/kdtree_p.h"
#include "lib/cluster/runcontrol.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace orvane::cluster {

double estimateBandwidth(const Points &points, double quantile)
{
    detail::requireFinite("MeanShift", points);
    const std::size_t k = std::size_t(double(points.rows) * quantile);
    if (k == 0)
        throw std::invalid_argument("MeanShift: estimating the bandwidth needs at least " +
                                    std::to_string(int(std::ceil(1.0 / quantile))) +
                                    " points (Expected n_neighbors > 0. Got 0)");
    const detail::KdTree tree(points);
    std::vector<std::size_t> idx;
    std::vector<double> sq;
    double sum = 0;
    for (std::size_t i = 0; i < points.rows; ++i) {
        tree.nearest(points.row(i), k, idx, sq);
        sum += std::sqrt(sq.back());
    }
    return sum / double(points.rows);
}

MeanShiftResult meanShift(const Points &points, const MeanShiftOptions &options)
{
    detail::requireFinite("MeanShift", points);
    if (points.rows == 0 || points.cols == 0)
        throw std::invalid_argument("MeanShift: no points to cluster");
    if (options.maxIter < 0)
        throw std::invalid_argument("MeanShift: max_iter must be at least 0, got " +
                                    std::to_string(options.maxIter));
    MeanShiftResult out;
    const double bw = options.bandwidth ? *options.bandwidth : estimateBandwidth(points);
    if (!(bw > 0))
        throw std::invalid_argument("MeanShift: bandwidth must be positive, got " +
                                    std::to_string(bw));
    out.bandwidth = bw;
    const std::size_t n = points.rows, d = points.cols;
    const detail::KdTree tree(points);
    const double stop = 1e-3 * bw;

    // Each seed climbs on its own; the modes are then gathered in seed order.
    std::vector<std::vector<double>> reached(n);
    std::vector<std::size_t> held(n, 0);
    std::vector<int> iterations(n, 0);
    const RunControl *control = detail::currentControl();
    parallel::forChunks(n, 64, [&](std::size_t begin, std::size_t end) {
        if (detail::stopRequested(control))
            return;
        std::vector<std::size_t> within;
        for (std::size_t s = begin; s < end; ++s) {
            std::vector<double> mean(points.row(s), points.row(s) + d);
            std::size_t count = 0;
            int iter = 0;
            while (true) {
                tree.radius(mean.data(), bw, within);
                count = within.size();
                if (count == 0)
                    break;
                std::sort(within.begin(), within.end());
                std::vector<double> next(d, 0.0);
                for (std::size_t i : within)
                    for (std::size_t k = 0; k < d; ++k)
                        next[k] += points.at(i, k);
                double moved = 0;
                for (std::size_t k = 0; k < d; ++k) {
                    next[k] /= double(count);
                    moved += (next[k] - mean[k]) * (next[k] - mean[k]);
                }
                mean.swap(next);
                if (std::sqrt(moved) < stop || iter == options.maxIter)
                    break;
                ++iter;
            }
            reached[s] = std::move(mean);
            held[s] = count;
            iterations[s] = iter;
        }
    });
    detail::checkpoint();
    detail::reportProgress(1, 2);
    // Mode reached from each seed, keyed by its coordinates: equal modes count once.
    std::map<std::vector<double>, std::size_t> modes;
    std::vector<std::size_t> within;
    for (std::size_t s = 0; s < n; ++s) {
        out.nIter = std::max(out.nIter, iterations[s]);
        if (held[s])
            modes[reached[s]] = held[s];
    }
    if (modes.empty())
        throw std::invalid_argument(
            "MeanShift: no point was within bandwidth=" + std::to_string(bw) + " of any seed");

    // Most populous first, ties by coordinates descending, as the reference sorts them.
    std::vector<std::pair<std::size_t, std::vector<double>>> ranked;
    for (auto &[mean, count] : modes)
        ranked.emplace_back(count, mean);
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a > b; });
    Points sorted;
    sorted.rows = ranked.size();
    sorted.cols = d;
    for (const auto &r : ranked)
        sorted.values.insert(sorted.values.end(), r.second.begin(), r.second.end());
    std::vector<char> unique(sorted.rows, 1);
    {
        const detail::KdTree centreTree(sorted);
        for (std::size_t i = 0; i < sorted.rows; ++i) {
            if (!unique[i])
                continue;
            centreTree.radius(sorted.row(i), bw, within);
            for (std::size_t j : within)
                unique[j] = 0;
            unique[i] = 1;
        }
    }
    out.centers.cols = d;
    for (std::size_t i = 0; i < sorted.rows; ++i)
        if (unique[i]) {
            out.centers.values.insert(out.centers.values.end(), sorted.row(i), sorted.row(i) + d);
            ++out.centers.rows;
        }
    const detail::KdTree centreTree(out.centers);
    std::vector<std::size_t> idx;
    std::vector<double> sq;
    out.labels.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        centreTree.nearest(points.row(i), 1, idx, sq);
        out.labels[i] = (options.clusterAll || std::sqrt(sq[0]) <= bw) ? int64_t(idx[0]) : -1;
    }
    return out;
}

} // namespace orvane::cluster
