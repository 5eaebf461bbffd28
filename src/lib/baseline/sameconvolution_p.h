#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace orvane::baseline {

// Samples [first, first + count) of np.convolve(a, kernel, "same") for many kernels no longer
// than `a` over the same data. Long kernels go by FFT on the transform of the data's window
// that kernels up to a capacity reach, kept until a longer kernel comes; short ones directly,
// summed as convolveSame sums them.
class SameConvolution {
public:
    SameConvolution(std::span<const double> a, size_t first, size_t count);
    ~SameConvolution();
    SameConvolution(const SameConvolution &) = delete;
    SameConvolution &operator=(const SameConvolution &) = delete;

    // Whether a kernel of m points goes by FFT.
    bool usesFft(size_t m) const;
    // Makes the data's transform fit kernels of up to m points (with room to grow).
    void reserve(size_t m);

    // Work buffers of one thread.
    class Scratch {
    public:
        Scratch();
        ~Scratch();
        Scratch(const Scratch &) = delete;
        Scratch &operator=(const Scratch &) = delete;

    private:
        friend class SameConvolution;
        struct Buffers;
        std::unique_ptr<Buffers> m_b;
    };

    // out.size() == count. The FFT path needs reserve() for the kernel first; calls on
    // distinct scratches may run at once.
    void apply(std::span<const double> kernel, std::span<double> out, Scratch &s) const;
    void applyDirect(std::span<const double> kernel, std::span<double> out) const;
    void applyFft(std::span<const double> kernel, std::span<double> out, Scratch &s) const;

private:
    struct Transform;
    std::span<const double> m_a;
    size_t m_first, m_count;
    std::unique_ptr<Transform> m_fft;
};

} // namespace orvane::baseline
