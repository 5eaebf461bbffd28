#pragma once

#include "lib/cluster/points.h"

#include <array>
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

struct OpticsXiResult {
    std::vector<int64_t> labels;                  // per point, -1 for noise
    std::vector<std::array<int64_t, 2>> clusters; // [start, end] in reachability order, inclusive
};

// The steep-area extraction of an OPTICS graph (cluster_optics_xi), step for step as
// scikit-learn 1.2 does it, including its corrections of the paper and its reading of a
// point without predecessor as the last of the ordering. minSamples and minClusterSize are
// counts; xi lies in [0, 1].
OpticsXiResult opticsXiClusters(const OpticsResult &graph, int minSamples, int minClusterSize,
                                double xi, bool predecessorCorrection);

} // namespace orvane::cluster
