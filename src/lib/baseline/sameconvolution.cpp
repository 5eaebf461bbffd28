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

// The data's window [lo, lo + length) (every sample a kernel of up to `capacity` points reaches
// from the wanted outputs), zero-padded to `size` >= length + capacity - 1 so that the circular
// convolution is the linear one, and its transform.
struct SameConvolution::Transform {
    size_t capacity, lo, size;
    dsp::FftwPlan forward, backward;
    dsp::FftwBuffer data, work, spectrum;

    Transform(std::span<const double> a, size_t first, size_t count, size_t cap)
        : capacity(cap),
          lo(first > cap / 2 ? first - cap / 2 : 0),
          size(fastSize(std::min(a.size(), first + count + (cap - 1) / 2) - lo + cap - 1)),
          forward(dsp::FftwPlan::Kind::R2C, size),
          backward(dsp::FftwPlan::Kind::C2R, size),
          data((size / 2 + 1) * sizeof(fftw_complex)),
          work(size * sizeof(double)),
          spectrum((size / 2 + 1) * sizeof(fftw_complex))
    {
        const size_t hi = std::min(a.size(), first + count + (cap - 1) / 2);
        double *w = work.real();
        std::copy(a.begin() + ptrdiff_t(lo), a.begin() + ptrdiff_t(hi), w);
        std::fill(w + (hi - lo), w + size, 0.0);
        forward.r2c(w, data.complex());
    }
};

SameConvolution::SameConvolution(std::span<const double> a, size_t first, size_t count)
    : m_a(a), m_first(first), m_count(count)
{
    if (first + count > a.size())
        throw std::invalid_argument("SameConvolution: outputs beyond the data");
}

SameConvolution::~SameConvolution() = default;

void SameConvolution::apply(std::span<const double> kernel, std::span<double> out)
{
    // Direct: count * m multiply-adds on one dependency chain; FFT: two real transforms of
    // about count + 2m points. The factor was measured on this machine kind.
    const double m = double(kernel.size()), size = double(m_count) + 2 * m;
    if (m * double(m_count) <= 1.0 * size * std::log2(size))
        applyDirect(kernel, out);
    else
        applyFft(kernel, out);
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

void SameConvolution::applyFft(std::span<const double> kernel, std::span<double> out)
{
    const size_t m = kernel.size();
    if (m == 0 || m > m_a.size())
        throw std::invalid_argument("SameConvolution: kernel longer than the data");
    if (!m_fft || m_fft->capacity < m) {
        // room for the next kernels too: a new transform costs about one kernel's
        const size_t cap = std::min(m_a.size(), m + std::max(m, m_count) / 16);
        m_fft.reset();
        m_fft = std::make_unique<Transform>(m_a, m_first, m_count, cap);
    }
    Transform &t = *m_fft;
    double *w = t.work.real();
    std::copy(kernel.begin(), kernel.end(), w);
    std::fill(w + m, w + t.size, 0.0);
    t.forward.r2c(w, t.spectrum.complex());
    fftw_complex *k = t.spectrum.complex();
    const fftw_complex *d = t.data.complex();
    const double scale = 1 / double(t.size);
    for (size_t i = 0; i <= t.size / 2; ++i) {
        const double re = k[i][0] * d[i][0] - k[i][1] * d[i][1];
        const double im = k[i][0] * d[i][1] + k[i][1] * d[i][0];
        k[i][0] = re * scale;
        k[i][1] = im * scale;
    }
    t.backward.c2r(t.spectrum.complex(), w);
    // full convolution index m_first + o + (m - 1) / 2, shifted by the window's start
    const size_t offset = m_first + (m - 1) / 2 - t.lo;
    std::copy(w + offset, w + offset + m_count, out.begin());
}

} // namespace orvane::baseline
