#pragma once

#include "lib/value/value.h"

#include <span>
#include <vector>

// The recording model's four denoise functions, as a module of their own for callers that
// need nothing else of it; one implementation serves both.
namespace orvane::preprocessing {

// "wavelet", "mode", "level"; the two finest detail levels dropped (a level below 2 zeroes
// everything).
std::vector<double> wavelet_denoising(std::span<const double> data, const ValueDict &parm);
// "window_length", "polyorder", "deriv", "delta", "mode".
std::vector<double> savgol_filter(std::span<const double> data, const ValueDict &parm);
// "frac": the samples first, their time axis second.
std::vector<double> lowess(std::span<const double> data, std::span<const double> time,
                           const ValueDict &parm);
// "kernel_size".
std::vector<double> medfilt(std::span<const double> data, const ValueDict &parm);

} // namespace orvane::preprocessing
