#include "lib/baseline/sameconvolution_p.h"

#include "lib/dsp/fftw_p.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvane::baseline {

namespace {

// The smallest even 2^a 3^b 5^c 7^d >= n: FFTW's fast sizes.
size_t fastSize(size_t n)
{
    size_t best = std::max<size_t>(2, n + (n & 1));
    for (size_t p7 = 2; p7 < 2 * best; p7 *= 7)
        for (size_t p5 = p7; p5 < 2 * best; p5 *= 5)
            for (size_t p3 = p5; p3 < 2 * best; p3 *= 3) {
                size_t v = p3;
                while (v < n)
                    v *= 2;
                best = std::min(best, v);
            }
    return best;
}

} // namespace

// Overlap-save in one block: the data's window [lo, lo + size) (zero beyond the data) with
// size >= count + capacity - 1, so that for any kernel of up to `capacity` points the wanted
// outputs lie in the part of the circular convolution that does not wrap.
struct SameConvolution::Transform {
    size_t capacity, size;
    ptrdiff_t lo;
    dsp::FftwPlan forward, backward;
    dsp::FftwBuffer data;

    Transform(std::span<const double> a, size_t first, size_t count, size_t cap)
        : capacity(cap), size(fastSize(count + cap - 1)), lo(ptrdiff_t(first) - ptrdiff_t(cap / 2)),
          forward(dsp::FftwPlan::Kind::R2C, size), backward(dsp::FftwPlan::Kind::C2R, size),
          data((size / 2 + 1) * sizeof(fftw_complex))
    {
        dsp::FftwBuffer window(size * sizeof(double));
        double *w = window.real();
        for (size_t i = 0; i < size; ++i) {
            const ptrdiff_t j = lo + ptrdiff_t(i);
            w[i] = j >= 0 && j < ptrdiff_t(a.size()) ? a[size_t(j)] : 0.0;
        }
        forward.r2c(w, data.complex());
    }
};

struct SameConvolution::Scratch::Buffers {
    size_t size;
    dsp::FftwBuffer real, spectrum;
    explicit Buffers(size_t n)
        : size(n), real(n * sizeof(double)), spectrum((n / 2 + 1) * sizeof(fftw_complex))
    {
    }
};

SameConvolution::Scratch::Scratch() = default;
SameConvolution::Scratch::~Scratch() = default;

SameConvolution::SameConvolution(std::span<const double> a, size_t first, size_t count)
    : m_a(a), m_first(first), m_count(count)
{
    if (first + count > a.size())
        throw std::invalid_argument("SameConvolution: outputs beyond the data");
}

SameConvolution::~SameConvolution() = default;

bool SameConvolution::usesFft(size_t m) const
{
    // Direct: count * m multiply-adds, about 0.34 ns each; FFT: two real transforms of about
    // count + m points, about 1.6 ns per point and doubling (measured on this machine kind,
    // the two meet near m = 50 for 1e3 outputs and m = 80 for 1e5).
    const double size = double(m_count) + double(m);
    return double(m) * double(m_count) > 4.5 * size * std::log2(size);
}

void SameConvolution::reserve(size_t m)
{
    if (m == 0 || m > m_a.size())
        throw std::invalid_argument("SameConvolution: kernel longer than the data");
    if (m_fft && m_fft->capacity >= m)
        return;
    // room for the next kernels too: a new transform costs about one kernel's
    const size_t cap = std::min(m_a.size(), m + std::max(m, m_count) / 16);
    m_fft.reset();
    m_fft = std::make_unique<Transform>(m_a, m_first, m_count, cap);
}

void SameConvolution::apply(std::span<const double> kernel, std::span<double> out, Scratch &s) const
{
    if (usesFft(kernel.size()))
        applyFft(kernel, out, s);
    else
        applyDirect(kernel, out);
}

void SameConvolution::applyDirect(std::span<const double> kernel, std::span<double> out) const
{
    const size_t n = m_a.size(), m = kernel.size(), start = (m - 1) / 2;
    for (size_t o = 0; o < m_count; ++o) {
        const size_t k = m_first + o + start; // index into the full convolution
        double s = 0;
        const size_t jlo = k >= n - 1 ? k - (n - 1) : 0;
        const size_t jhi = std::min(k, m - 1);
        for (size_t j = jlo; j <= jhi; ++j)
            s += kernel[j] * m_a[k - j];
        out[o] = s;
    }
}

void SameConvolution::applyFft(std::span<const double> kernel, std::span<double> out,
                               Scratch &s) const
{
    const size_t m = kernel.size();
    if (!m_fft || m_fft->capacity < m || m == 0)
        throw std::logic_error("SameConvolution: reserve() the kernel's length first");
    const Transform &t = *m_fft;
    if (!s.m_b || s.m_b->size != t.size) {
        s.m_b.reset();
        s.m_b = std::make_unique<Scratch::Buffers>(t.size);
    }
    double *w = s.m_b->real.real();
    std::copy(kernel.begin(), kernel.end(), w);
    std::fill(w + m, w + t.size, 0.0);
    t.forward.r2c(w, s.m_b->spectrum.complex());
    fftw_complex *k = s.m_b->spectrum.complex();
    const fftw_complex *d = t.data.complex();
    const double scale = 1 / double(t.size);
    for (size_t i = 0; i <= t.size / 2; ++i) {
        const double re = k[i][0] * d[i][0] - k[i][1] * d[i][1];
        const double im = k[i][0] * d[i][1] + k[i][1] * d[i][0];
        k[i][0] = re * scale;
        k[i][1] = im * scale;
    }
    t.backward.c2r(k, w);
    // full convolution index m_first + o + (m - 1) / 2, shifted by the window's start
    const size_t offset = size_t(ptrdiff_t(m_first + (m - 1) / 2) - t.lo);
    std::copy(w + offset, w + offset + m_count, out.begin());
}

} // namespace orvane::baseline
