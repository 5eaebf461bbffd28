#pragma once

// Savitzky-Golay smoothing and differentiation with scipy.signal's arguments and edge modes.

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::dsp {

// Filter coefficients; use "conv" (for convolution, reversed) or "dot" (for a dot product
// with the window). pos defaults to the window's centre.
std::vector<double> savgol_coeffs(long window_length, long polyorder, long deriv = 0,
                                  double delta = 1.0, std::optional<double> pos = {},
                                  const std::string &use = "conv");

// mode: "mirror", "constant" (with cval), "nearest", "wrap" or "interp" (polynomial fit of
// the first and last window_length samples). Long signals are split over the cores; the
// result does not depend on the split.
std::vector<double> savgol_filter(std::span<const double> x, long window_length, long polyorder,
                                  long deriv = 0, double delta = 1.0,
                                  const std::string &mode = "interp", double cval = 0.0);

} // namespace orvane::dsp
