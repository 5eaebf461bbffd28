#include "lib/cluster/dbscan.h"

#include <nanoflann.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace orvane::cluster {

namespace {

struct Adaptor {
    const Points &points;
    std::size_t kdtree_get_point_count() const { return points.rows; }
    double kdtree_get_pt(std::size_t i, std::size_t dim) const { return points.at(i, dim); }
    template <class Box> bool kdtree_get_bbox(Box &) const { return false; }
};

// Collects neighbours with squared distance <= r2: scikit-learn's radius test is inclusive,
// nanoflann's own result set is not.
struct Inclusive {
    double r2;
    std::vector<std::size_t> &found;
    std::size_t size() const { return found.size(); }
    bool full() const { return true; }
    bool addPoint(double dist, std::size_t index)
    {
        if (dist <= r2)
            found.push_back(index);
        return true;
    }
    double worstDist() const { return std::nextafter(r2, std::numeric_limits<double>::infinity()); }
};

using Tree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Adaptor>,
                                                 Adaptor, -1, std::size_t>;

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
    for (double v : points.values)
        if (!std::isfinite(v))
            throw std::invalid_argument("DBSCAN: input contains NaN or infinity");

    const std::size_t n = points.rows;
    DbscanResult out;
    out.labels.assign(n, -1);
    if (n == 0)
        return out;
    Adaptor adaptor{points};
    Tree tree(points.cols, adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(16));
    tree.buildIndex();

    std::vector<std::vector<std::size_t>> neighbours(n);
    const double r2 = options.eps * options.eps;
    for (std::size_t i = 0; i < n; ++i) {
        Inclusive set{r2, neighbours[i]};
        tree.findNeighbors(set, points.row(i), nanoflann::SearchParams(32, 0.0f, false));
    }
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
