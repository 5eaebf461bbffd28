#pragma once

#include <cstddef>
#include <vector>

namespace orvane::dsp {

// A zeroed vector of n doubles. Large ones ask the kernel for huge pages before the first
// touch, and take their page faults on every core: a recording's worth of faults on one
// thread otherwise costs more than the filtering.
std::vector<double> outputVector(size_t n);
// An empty vector with room for n doubles, huge pages asked for when large, not touched: for a
// result written once in order, which then need not be zeroed whole first.
std::vector<double> reservedOutput(size_t n);

} // namespace orvane::dsp
