#pragma once

// Relative extrema with scipy.signal.argrelextrema's comparison, order and edge modes.

#include <span>
#include <string>
#include <vector>

namespace orvane::dsp {

// The numpy comparison functions argrelextrema is given (np.greater, np.less, ...).
enum class Comparator { Greater, Less, GreaterEqual, LessEqual };

// Indices i where comparator(data[i], data[i +- k]) holds for every k in 1..order. mode
// "clip" compares edge samples with the edge sample itself (so with a strict comparator the
// first and last samples never qualify); "wrap" wraps around; numpy's "raise" is refused.
// NaN compares false, so it is never an extremum and keeps its neighbours from being one.
std::vector<long> argrelextrema(std::span<const double> data, Comparator comparator, long order = 1,
                                const std::string &mode = "clip");
std::vector<long> argrelmax(std::span<const double> data, long order = 1,
                            const std::string &mode = "clip");
std::vector<long> argrelmin(std::span<const double> data, long order = 1,
                            const std::string &mode = "clip");

} // namespace orvane::dsp
