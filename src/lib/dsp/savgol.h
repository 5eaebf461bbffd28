#pragma once

// Savitzky-Golay smoothing and differentiation with scipy.signal's arguments and edge modes.

#include <functional>
#include <memory>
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

// savgol_filter(x, window_length, polyorder, deriv, delta, "interp") over any range of outputs
// of an n-sample signal that `read` gives where asked (the windows of those outputs, and the
// first and last window once, on construction): no array of the signal's length is made. Bit
// for bit savgol_filter's; windows it convolves by FFT (256 samples and more) are refused.
// apply is safe from several threads when read is.
class SavgolInterp {
public:
    using Read = std::function<void(size_t begin, std::span<double> out)>;
    SavgolInterp(size_t n, long window_length, long polyorder, Read read, long deriv = 0,
                 double delta = 1.0);
    static bool supports(long window_length);
    // Outputs [begin, begin + out.size()).
    void apply(size_t begin, std::span<double> out) const;

private:
    struct Weights;
    size_t m_n, m_W;
    Read m_read;
    std::shared_ptr<const Weights> m_weights;
    std::vector<double> m_head, m_tail;
};

} // namespace orvane::dsp
