#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace orvane::baseline {

// Samples [first, first + count) of np.convolve(a, kernel, "same") for many kernels no longer
// than `a` over the same data. Long kernels go by FFT, the data's transform kept while the
// kernels fit its size; short ones directly, summed as convolveSame sums them.
class SameConvolution {
public:
    SameConvolution(std::span<const double> a, size_t first, size_t count);
    ~SameConvolution();
    SameConvolution(const SameConvolution &) = delete;
    SameConvolution &operator=(const SameConvolution &) = delete;

    // out.size() == count
    void apply(std::span<const double> kernel, std::span<double> out);
    void applyDirect(std::span<const double> kernel, std::span<double> out) const;
    void applyFft(std::span<const double> kernel, std::span<double> out);

private:
    struct Transform;
    std::span<const double> m_a;
    size_t m_first, m_count;
    std::unique_ptr<Transform> m_fft;
};

} // namespace orvane::baseline
