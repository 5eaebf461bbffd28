#pragma once

#include "lib/cluster/points.h"

#include <cstdint>
#include <vector>

namespace orvane::cluster {

struct DbscanOptions {
    double eps = 0.5;
    int minSamples = 5;
};

struct DbscanResult {
    std::vector<int64_t> labels; // -1 for noise
    std::vector<int64_t> coreSampleIndices;
};

// Euclidean DBSCAN as scikit-learn computes it: neighbours within distance <= eps (the point
// itself included) found on a k-d tree, core points with at least minSamples neighbours,
// clusters numbered in the order of their lowest core point.
DbscanResult dbscan(const Points &points, const DbscanOptions &options);

} // namespace orvane::cluster
