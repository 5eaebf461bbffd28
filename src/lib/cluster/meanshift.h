#pragma once

#include "lib/cluster/points.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::cluster {

struct MeanShiftOptions {
    std::optional<double> bandwidth; // none: estimated as scikit-learn's estimate_bandwidth
    int maxIter = 300;
    bool clusterAll = true;
};

struct MeanShiftResult {
    std::vector<int64_t> labels;
    Points centers;
    double bandwidth = 0;
    int nIter = 0;
};

// scikit-learn 1.2's MeanShift with a flat kernel and every point a seed: each seed climbs to
// the mean of the points within the bandwidth until it moves less than 1e-3 bandwidth, the
// modes are ranked by how many points they hold, near duplicates dropped, and every point
// takes its nearest mode.
MeanShiftResult meanShift(const Points &points, const MeanShiftOptions &options);

// estimate_bandwidth(quantile=0.3): the mean distance to the int(0.3 n)-th nearest neighbour.
double estimateBandwidth(const Points &points, double quantile = 0.3);

} // namespace orvane::cluster
