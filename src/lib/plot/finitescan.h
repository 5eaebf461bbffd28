#pragma once

#include <vector>

namespace orvane::plot {

// Folds the finite values of v into lo, hi and the smallest positive minpos, as one ordered
// pass of std::min and std::max would (signed zeros included).
void finiteScan(const std::vector<double> &v, double &lo, double &hi, double &minpos);

} // namespace orvane::plot
