#pragma once

#include "lib/cluster/points.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace orvane::cluster {

struct OpticsOptions {
    int minSamples = 5; // a count (at least 2) here; the face turns a fraction into one
    double maxEps = std::numeric_limits<double>::infinity();
};

struct OpticsResult {
    std::vector<double> reachability; // infinity where no point reaches
    std::vector<double> coreDistances;
    std::vector<int64_t> ordering;
    std::vector<int64_t> predecessor; // -1 where none
};

// The reachability graph as scikit-learn 1.2 builds it: core distance to the minSamples-th
// neighbour (the point itself counted), distances rounded to 15 decimals so that ties break
// the same way, and the next point the unprocessed one of least reachability, lowest index
// first. Quadratic in the number of points, as the reference is with the default maxEps.
OpticsResult opticsGraph(const Points &points, const OpticsOptions &options);

// The DBSCAN-like cut at eps of an OPTICS graph (cluster_optics_dbscan): -1 marks noise.
std::vector<int64_t> opticsDbscanCut(const OpticsResult &graph, double eps);

} // namespace orvane::cluster
