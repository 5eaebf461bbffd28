#pragma once

#include "lib/stats/violin.h"

#include <cstddef>
#include <vector>

namespace orvane::stats::detail {

// seabornViolins with its groups prepared side by side in batches of at most batchValues
// values (a longer group alone); seabornViolins takes 16M. Each group's violin depends only
// on its own values, so the batches never change the result.
std::vector<ViolinGroup> seabornViolinsInBatches(const std::vector<std::vector<double>> &groups,
                                                 const ViolinOptions &options, size_t batchValues);

} // namespace orvane::stats::detail
