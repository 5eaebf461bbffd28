#pragma once

#include "lib/value/value.h"

#include <span>
#include <string>
#include <vector>

namespace orvane::baseline {

// numpy's pad modes ("reflect", "symmetric", "edge", "wrap", "constant") and the linear
// "extrapolate" of the edges that the smoothing steps use; options from a pad_kwargs dict
// ("mode", "extrapolate_window", "constant_values").
struct PadOptions {
    std::string mode = "extrapolate";
    long extrapolateWindow = -1; // -1: the pad length
    double constant = 0;
    static PadOptions from(const std::string &method, const ValueDict &kwargs);
};
std::vector<double> padEdges(std::span<const double> y, size_t pad, const PadOptions &opts);

// np.convolve(a, kernel, mode="valid") and "same".
std::vector<double> convolveValid(std::span<const double> a, std::span<const double> kernel);
std::vector<double> convolveSame(std::span<const double> a, std::span<const double> kernel);
// Convolution over the data padded by reflection, trimmed back to the data's length.
std::vector<double> paddedConvolve(std::span<const double> y, std::span<const double> kernel);
// The normalised mollifier exp(-1 / (1 - x^2)) over 2 * halfWindow + 1 points.
std::vector<double> mollifierKernel(size_t halfWindow);
// The moving average of the padded data over 2 * halfWindow + 1 points ("valid" length).
std::vector<double> movingAverage(std::span<const double> y, size_t halfWindow,
                                  const PadOptions &opts);
// np.gradient with unit spacing.
std::vector<double> gradient(std::span<const double> y);

// Running minimum and maximum over windows of 2 * halfWindow + 1 centred points, the window
// clipped at the edges as scipy.ndimage's "nearest" mode does; O(n) by van Herk/Gil-Werman.
std::vector<double> grayErosion(std::span<const double> y, size_t halfWindow);
std::vector<double> grayDilation(std::span<const double> y, size_t halfWindow);
std::vector<double> grayOpening(std::span<const double> y, size_t halfWindow);
std::vector<double> grayClosing(std::span<const double> y, size_t halfWindow);

} // namespace orvane::baseline
