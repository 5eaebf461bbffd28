#pragma once
// The clustering face: a method named as scikit-learn names its estimator, a parameter
// dictionary with scikit-learn's parameter names, and labels plus method-specific results
// back. Failures come back as a result, never as an exception.

#include "lib/cluster/points.h"
#include "lib/cluster/runcontrol.h"
#include "lib/value/value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::cluster {

struct ClusterOutcome {
    bool success = false;
    bool cancelled = false;      // stopped through the run's control before it ended
    std::string message;         // the reason when success is false
    std::vector<int64_t> labels; // one per point; -1 marks noise where the method has it
    // Method-specific results under scikit-learn's attribute names, e.g. "cluster_centers_"
    // (list of rows), "inertia_", "n_iter_", "core_sample_indices_".
    ValueDict extra;
};

// Method names this layer serves, in menu order.
const std::vector<std::string> &clusteringMethods();

// Runs `method` on `points` (not scaled here; see StandardScaler). Parameters missing from
// `params` take scikit-learn's defaults; an unknown name or a value of the wrong kind fails
// with a message naming it. "random_state" seeds every random choice, so runs repeat.
// `control` (optional) is polled between iterations: a stopped run comes back unsuccessful
// with `cancelled` set; its progress goes from 0 to 100.
ClusterOutcome runClustering(std::string_view method, const Points &points,
                             const ValueDict &params = {}, const RunControl *control = nullptr);

} // namespace orvane::cluster
