#pragma once

#include "lib/cluster/points.h"

#include <cstdint>
#include <vector>

namespace orvane::cluster {

struct HdbscanOptions {
    int minClusterSize = 5; // at least 2
    int minSamples = 5;     // at least 1; more than the other points are cut to their number
};

// Density-based hierarchical clustering: core distances to the minSamples-th neighbour other
// than the point itself, the minimum spanning tree of the mutual reachability distances
// (Prim's method from point 0; ties to the lowest index, the first parent kept), the
// single-linkage tree of its edges sorted stably, condensed with minClusterSize, and the
// clusters of greatest excess of mass below the root. Labels -1 mark noise; clusters are
// numbered in the order the condensed tree creates them.
std::vector<int64_t> hdbscan(const Points &points, const HdbscanOptions &options);

} // namespace orvane::cluster
