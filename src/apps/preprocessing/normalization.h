#pragma once

#include <vector>

namespace orvane::preprocessing {

// Min-max scaling of all elements together to 0..1. A constant input gives not-a-number
// everywhere (0/0), as does any not-a-number element. Throws std::invalid_argument for an
// empty input (a minimum of nothing has no value).
std::vector<double> normlization(const std::vector<double> &data);

// z-score over all elements with the population deviation (divisor n). A constant input
// gives not-a-number everywhere; an empty input gives an empty result.
std::vector<double> standardization(const std::vector<double> &data);

} // namespace orvane::preprocessing
