#pragma once

// Fourier resampling with scipy.signal.resample's arguments and results.

#include "lib/dsp/windows.h"

#include <optional>
#include <span>
#include <vector>

namespace orvane::dsp {

struct Resampled {
    std::vector<double> y;
    std::vector<double> t;
};

// num samples over the same span as x (periodic assumption). window weights the spectrum:
// a name or tuple (given to get_window, then ifftshifted) or explicit samples of len(x).
// num = 0 gives an empty result (scipy returns one meaningless sample); empty x is refused.
std::vector<double> resample(std::span<const double> x, long num,
                             const std::optional<Window> &window = {});
// Also the new sample times from the equally spaced t (t[0] and t[1] are read).
Resampled resample(std::span<const double> x, long num, std::span<const double> t,
                   const std::optional<Window> &window = {});

} // namespace orvane::dsp
