#pragma once

// Linear and order-statistic filtering of one-dimensional float64 signals with
// scipy.signal's names, defaults, edge rules and error texts.
//
// NaN: the IIR filters propagate NaN as scipy does (a NaN sample spreads to every later
// output, and through filtfilt's backward pass to all outputs). NaN has no rank, so scipy's
// medfilt returns whatever its sort leaves in the middle of a window holding NaN; windows
// holding NaN are sorted the same way here, so the values agree with scipy's.

#include "lib/dsp/filterdesign.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::dsp {

struct LfilterResult {
    std::vector<double> y;
    std::vector<double> zf;
};

struct SosfiltResult {
    std::vector<double> y;
    std::vector<std::array<double, 2>> zf;
};

// Direct form II transposed; b and a are normalised by a[0] (a[0] == 0 is an error).
std::vector<double> lfilter(std::span<const double> b, std::span<const double> a,
                            std::span<const double> x);
// With initial state zi of length max(len(a), len(b)) - 1; returns the final state too.
LfilterResult lfilter(std::span<const double> b, std::span<const double> a,
                      std::span<const double> x, std::span<const double> zi);
// Steady-state initial conditions for a unit step.
std::vector<double> lfilter_zi(std::span<const double> b, std::span<const double> a);

// Forward-backward filtering. padtype "odd", "even", "constant" or none (std::nullopt);
// padlen defaults to 3 * max(len(a), len(b)). method "pad" (the "gust" method is not
// provided and is refused by name).
std::vector<double> filtfilt(std::span<const double> b, std::span<const double> a,
                             std::span<const double> x,
                             const std::optional<std::string> &padtype = std::string("odd"),
                             std::optional<long> padlen = {}, const std::string &method = "pad");

// Cascade of second-order sections (each a0 must be 1).
std::vector<double> sosfilt(const Sos &sos, std::span<const double> x);
SosfiltResult sosfilt(const Sos &sos, std::span<const double> x,
                      const std::vector<std::array<double, 2>> &zi);
std::vector<std::array<double, 2>> sosfilt_zi(const Sos &sos);
// padlen defaults to 3 * (2 * sections + 1 - min(zeros in b2, zeros in a2)), as scipy counts.
std::vector<double> sosfiltfilt(const Sos &sos, std::span<const double> x,
                                const std::optional<std::string> &padtype = std::string("odd"),
                                std::optional<long> padlen = {});

// sosfiltfilt's result, bit for bit, without an array of the signal's length: the signal is
// read and filtered in blocks [k * block, (k + 1) * block) of n samples (the section states carry
// across blocks). The forward outputs go to `keep` block by block in order; the backward pass
// reads them back through `kept` from the last block and hands each block's results to `deliver`,
// last block first. Errors are sosfiltfilt's.
struct SosBlockIo {
    std::function<void(size_t begin, std::span<double> out)> read;
    std::function<void(size_t begin, std::span<const double> y)> keep;
    std::function<void(size_t begin, std::span<double> out)> kept;
    std::function<void(size_t begin, std::span<const double> y)> deliver;
};
void sosfiltfiltBlocks(const Sos &sos, size_t n, size_t block, const SosBlockIo &io,
                       const std::optional<std::string> &padtype = std::string("odd"),
                       std::optional<long> padlen = {});
// The same over n samples `read` block by block into a result held in memory: a float32
// signal is converted a block at a time, with no float64 copy of its own length beside the
// result.
std::vector<double>
sosfiltfiltBlocks(const Sos &sos, size_t n,
                  const std::function<void(size_t, std::span<double>)> &read,
                  const std::optional<std::string> &padtype = std::string("odd"),
                  std::optional<long> padlen = {});
// The same written into `out` (out.size() samples are read), for a caller that readies the
// memory itself. `finished(first)`, when given, hears during the backward pass that samples
// [first, out.size()) are final, `first` falling from the last block's start to 0, so the
// result can be used behind the pass.
void sosfiltfiltBlocks(const Sos &sos, std::span<double> out,
                       const std::function<void(size_t, std::span<double>)> &read,
                       const std::optional<std::string> &padtype = std::string("odd"),
                       std::optional<long> padlen = {},
                       const std::function<void(size_t first)> &finished = {});

// Running median of odd length kernel_size, zeros beyond both ends. Long signals are split
// over the cores (the result does not depend on the split).
std::vector<double> medfilt(std::span<const double> volume, long kernel_size = 3);

} // namespace orvane::dsp
