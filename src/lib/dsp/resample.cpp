/*
 * Changes the sample count of a signal in the frequency domain: a real forward transform, optional
 * weighting of the bins, a copy of the bins both lengths share, then an inverse transform of the
 * new length. The second overload runs the first and adds the matching time axis.
 */
#include "lib/dsp/resample.h"

#include "lib/dsp/fftw_p.h"

#include <algorithm>
#include <complex>
#include <stdexcept>
#include <string>

namespace orvane::dsp {

std::vector<double> resample(std::span<const double> x, long num,
                             const std::optional<Window> &window)
{
    using Cplx = std::complex<double>;
    const size_t Nx = x.size();
    if (Nx == 0)
        throw std::invalid_argument("invalid number of data points (0) specified");
    if (num < 0)
        throw std::invalid_argument("negative dimensions are not allowed");
    if (num == 0)
        return {};
    const size_t n = size_t(num);
    const size_t inBins = Nx / 2 + 1, outBins = n / 2 + 1;
    FftwBuffer in(Nx * sizeof(double)), X(inBins * sizeof(fftw_complex));
    std::copy(x.begin(), x.end(), in.real());
    FftwPlan(FftwPlan::Kind::R2C, Nx).r2c(in.real(), X.complex());
    Cplx *spectrum = X.cplx();
    if (window) {
        std::vector<double> W;
        if (window->kind == Window::Kind::Samples) {
            if (window->samples.size() != Nx)
                throw std::invalid_argument("window must have the same length as data");
            W = window->samples;
        } else {
            const std::vector<double> w = get_window(*window, long(Nx));
            // ifftshift: element (i + Nx/2) mod Nx moves to i.
            W.resize(Nx);
            // For Nx = 5 the shift is 2, so W[0] = w[2]: the window's centre lands on the
            // zero-frequency bin.
            for (size_t i = 0; i < Nx; ++i)
                W[i] = w[(i + Nx / 2) % Nx];
        }
        // Fold the window back on itself, as for the full complex spectrum.
        std::vector<double> Wr(W);
        // The partner is read from W, as Wr is being overwritten. Element 0 has no partner.
        for (size_t i = 1; i < Nx; ++i)
            Wr[i] = (Wr[i] + W[Nx - i]) * 0.5;
        for (size_t k = 0; k < inBins; ++k)
            spectrum[k] *= Wr[k];
    }
    FftwBuffer Y(outBins * sizeof(fftw_complex)), out(n * sizeof(double));
    Cplx *y = Y.cplx();
    std::fill(y, y + outBins, Cplx(0, 0));
    const size_t N = std::min(n, Nx);
    const size_t nyq = N / 2 + 1;
    for (size_t k = 0; k < nyq; ++k)
        y[k] = spectrum[k];
    // For an even N, bin N / 2 stands for both +N / 2 and -N / 2. Shrinking folds the two into
    // one, hence the doubling; growing from 4 to 8 splits bin 2 into a pair, hence the half.
    if (N % 2 == 0) {
        if (n < Nx)
            y[N / 2] *= 2.;
        else if (Nx < n)
            y[N / 2] *= 0.5;
    }
    FftwPlan(FftwPlan::Kind::C2R, n).c2r(Y.complex(), out.real());
    std::vector<double> r(out.real(), out.real() + n);
    const double factor = double(num) / double(Nx);
    // The inverse is unnormalised. A constant 1 over 4 samples has bin 0 = 4, so num = 8 gives 4 /
    // 8 * 2 = 1.
    for (double &v : r)
        v = v / double(n) * factor;
    return r;
}

Resampled resample(std::span<const double> x, long num, std::span<const double> t,
                   const std::optional<Window> &window)
{
    Resampled r{resample(x, num, window), {}};
    if (t.size() < 2)
        throw std::invalid_argument("t needs at least two samples to give the spacing");
    r.t.resize(r.y.size());
    for (size_t i = 0; i < r.t.size(); ++i)
        r.t[i] = double(i) * (t[1] - t[0]) * double(x.size()) / double(num) + t[0];
    return r;
}

} // namespace orvane::dsp
