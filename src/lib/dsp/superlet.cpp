#include "lib/dsp/superlet.h"

#include "lib/dsp/fftw_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

namespace orvane::dsp {

namespace {

using cd = std::complex<double>;

size_t smooth235(size_t n)
{
    // The smallest 2^a 3^b 5^c >= n.
    size_t best = SIZE_MAX;
    for (size_t p5 = 1; p5 < best; p5 *= 5) {
        for (size_t p35 = p5; p35 < best; p35 *= 3) {
            size_t v = p35;
            while (v < n)
                v *= 2;
            best = std::min(best, v);
            if (p35 >= n)
                break;
        }
        if (p5 >= n)
            break;
    }
    return best;
}

[[noreturn]] void refuse(const std::string &what)
{
    throw std::invalid_argument("superlet: " + what);
}

} // namespace

std::vector<int> superletOrders(size_t count, int orderMin, int orderMax, bool adaptive)
{
    std::vector<int> orders(count, orderMax);
    if (adaptive && count > 1) {
        for (size_t k = 0; k < count; ++k)
            orders[k] = orderMin + static_cast<int>(std::floor(double(orderMax - orderMin) *
                                                               double(k) / double(count - 1)));
    } else if (adaptive) {
        orders.assign(count, orderMin);
    }
    return orders;
}

SuperletMap superlet(std::span<const double> x, const SuperletOptions &o)
{
    const size_t n = x.size();
    if (n == 0)
        refuse("the signal is empty");
    if (!(o.fs > 0.0) || !std::isfinite(o.fs))
        refuse("the sampling rate f must be above 0");
    if (!(o.c1 > 0.0))
        refuse("c_1 must be above 0");
    if (o.ds < 1)
        refuse("ds must be 1 or more");
    if (o.orderMin < 1 || o.orderMax < 1)
        refuse("order_min and order_max must be 1 or more");
    if (o.adaptive && o.orderMin > o.orderMax)
        refuse("order_min " + std::to_string(o.orderMin) + " is above order_max " +
               std::to_string(o.orderMax));
    if (o.frequencies.empty())
        refuse("no frequencies");
    for (size_t k = 0; k < o.frequencies.size(); ++k) {
        const double f = o.frequencies[k];
        if (!(f > 0.0) || f > o.fs / 2.0)
            refuse("frequency " + std::to_string(f) + " Hz outside (0, fs/2]");
        if (k && !(f > o.frequencies[k - 1]))
            refuse("frequencies must ascend");
    }

    SuperletMap map;
    map.rows = o.frequencies.size();
    map.cols = (n + o.ds - 1) / o.ds;
    map.orders = superletOrders(map.rows, o.orderMin, o.orderMax, o.adaptive);
    map.values.assign(map.rows * map.cols, 0.0);

    // The widest wavelet (most cycles at the lowest frequency) sets the zero padding.
    double sigmaMax = 0.0;
    for (size_t k = 0; k < map.rows; ++k)
        sigmaMax = std::max(sigmaMax, o.c1 * map.orders[k] / (5.0 * o.frequencies[k]));
    const double pad = 2.0 * std::ceil(5.0 * sigmaMax * o.fs);
    if (!(pad < 1e15))
        refuse("the lowest frequency needs a wavelet longer than any signal");
    const size_t m0 = smooth235((n + static_cast<size_t>(pad) + o.ds - 1) / o.ds);
    const size_t nfft = m0 * o.ds;

    // One spectrum of the signal; negative bins by conjugate symmetry.
    const size_t half = nfft / 2 + 1;
    auto spectrum = std::make_unique<FftwBuffer>(half * sizeof(fftw_complex));
    {
        FftwBuffer in(nfft * sizeof(double));
        std::copy(x.begin(), x.end(), in.real());
        std::fill(in.real() + n, in.real() + nfft, 0.0);
        const FftwPlan plan(FftwPlan::Kind::R2C, nfft);
        plan.r2c(in.real(), spectrum->complex());
    }
    const cd *X = spectrum->cplx();
    auto bin = [&](long long k) -> cd {
        long long r = k % static_cast<long long>(nfft);
        if (r < 0)
            r += static_cast<long long>(nfft);
        const auto u = static_cast<size_t>(r);
        return u < half ? X[u] : std::conj(X[nfft - u]);
    };

    const FftwPlan inverse(FftwPlan::Kind::Forward, m0);
    const double df = o.fs / double(nfft);
    const double scale = 1.0 / double(nfft);

    // The response at the samples j * ds only depends on the bins modulo M: the band of each
    // wavelet is folded into an M-point buffer and one M-point transform gives all columns.
    // Folding the conjugate band and transforming forward gives the conjugate of the
    // inverse transform: the same magnitudes.
    parallel::run(map.rows, [&](size_t k) {
        const double f = o.frequencies[k];
        const int order = map.orders[k];
        FftwBuffer fold(m0 * sizeof(fftw_complex));
        FftwBuffer out(m0 * sizeof(fftw_complex));
        cd *z = fold.cplx();
        std::vector<double> logSum(map.cols, 0.0);
        for (int i = 1; i <= order; ++i) {
            const double sigma = o.c1 * i / (5.0 * f);
            const double a = 2.0 * std::numbers::pi * std::numbers::pi * sigma * sigma;
            // exp(-a (nu - f)^2) < 1e-17 beyond 9 / (2 pi sigma) from the centre.
            const double h = 9.0 / (2.0 * std::numbers::pi * sigma);
            auto kLo = static_cast<long long>(std::floor((f - h) / df));
            auto kHi = static_cast<long long>(std::ceil((f + h) / df));
            // Each bin once, at its signed frequency (numpy's fftfreq).
            kLo = std::max(kLo, -static_cast<long long>(nfft / 2));
            kHi = std::min(kHi, static_cast<long long>((nfft - 1) / 2));
            std::fill(z, z + m0, cd(0.0, 0.0));
            const auto mm = static_cast<long long>(m0);
            // Gaussian weights re-seeded exactly every few hundred bins; in between by
            // the ratio recurrence, which costs two products a bin instead of an exp.
            long long k0 = kLo;
            while (k0 <= kHi) {
                const long long k1 = std::min(kHi, k0 + 255);
                const double d0 = double(k0) * df - f;
                double g = 2.0 * std::exp(-a * d0 * d0);
                double r = std::exp(-a * df * (2.0 * d0 + df));
                const double q = std::exp(-2.0 * a * df * df);
                long long slot = (k0 - kLo) % mm;
                for (long long kk = k0; kk <= k1; ++kk) {
                    z[slot] += std::conj(bin(kk)) * g;
                    g *= r;
                    r *= q;
                    if (++slot == mm)
                        slot = 0;
                }
                k0 = k1 + 1;
            }
            inverse.dft(fold.complex(), out.complex());
            const cd *y = out.cplx();
            for (size_t j = 0; j < map.cols; ++j)
                logSum[j] += std::log(std::abs(y[j]) * scale);
        }
        double *row = map.values.data() + k * map.cols;
        for (size_t j = 0; j < map.cols; ++j)
            row[j] = std::exp(logSum[j] / order);
    });
    return map;
}

} // namespace orvane::dsp
