#pragma once

#include "lib/value/value.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace orvane::signalfrequency {

// An amplitude map with its image extent (left, right, bottom, top: seconds across, hertz
// up); row 0 is the lowest frequency, drawn at the lower edge.
struct SuperletsResult {
    size_t rows = 0;
    size_t cols = 0;
    std::vector<double> ampls; // row-major
    std::array<double, 4> extent{};
};

// The superlet time-frequency map of one signal (lib/dsp/superlet.h), called with named
// options:
//   "f"         sampling rate, Hz (required)
//   "ds"        one column every ds samples (default 1000, at least 1)
//   "endfs"     top frequency, Hz (default 1000; above fs/2 it is taken as fs/2)
//   "startfs"   lowest frequency, Hz (default endfs / nfreq)
//   "nfreq"     frequencies, evenly spaced from startfs to endfs (default 100)
//   "basenorm"  remove the mean first (default true)
//   "adaptive"  order growing with frequency from order_min to order_max (default true)
//   "order_min", "order_max", "c_1"  (defaults 1, 30, 5)
// Throws std::invalid_argument naming an unknown option, one of the wrong kind or out of
// range, a non-finite sample or an empty signal.
SuperletsResult superletsrun(std::span<const double> data, const ValueDict &options);

} // namespace orvane::signalfrequency
