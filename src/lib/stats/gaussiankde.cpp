/*
 * Estimates a one-dimensional density as a sum of Gaussian kernels, one for each data value. The
 * constructor checks the data and fixes the kernel's variance; afterwards the const methods only
 * read that state, so threads can share one estimate. evaluate divides the points among the pool,
 * and densitiesAt takes them four at a time where the vector exp is usable, leaving the rest to
 * densityAt. Both ways must give the same bits, or a density would depend on where its point falls
 * in the list.
 */
#include "lib/stats/gaussiankde.h"

#include "lib/parallel/pool.h"
#include "lib/stats/exactexp_p.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvane::stats {

namespace {

double sum(const std::vector<double> &x)
{
    double s = 0;
    for (double v : x)
        s += v;
    return s;
}

} // namespace

GaussianKde::GaussianKde(std::vector<double> data, const std::string &bw,
                         std::optional<double> factor)
    : m_data(std::move(data))
{
    if (m_data.size() < 2)
        throw std::invalid_argument("`dataset` input should have multiple elements.");
    for (double v : m_data)
        if (!std::isfinite(v))
            throw std::invalid_argument("`dataset` input should hold finite values only.");
    const double n = double(m_data.size());
    if (factor) {
        if (!std::isfinite(*factor) || *factor <= 0)
            throw std::invalid_argument("`bw_method` as a scalar should be finite and positive.");
        m_factor = *factor;
    } else if (bw == "scott") {
        m_factor = std::pow(n, -1.0 / 5);
    } else if (bw == "silverman") {
        // The general rule (n(d + 2)/4)^(-1/(d + 4)) with d = 1. For n = 100 it gives 75^(-1/5),
        // about 0.422, against about 0.398 by Scott's rule.
        m_factor = std::pow(n * (1 + 2) / 4.0, -1.0 / (1 + 4));
    } else {
        throw std::invalid_argument("`bw_method` should be 'scott', 'silverman', a scalar or a "
                                    "callable, not '" +
                                    bw + "'.");
    }
    const double m = sum(m_data) / n;
    double ss = 0;
    for (double v : m_data)
        ss += (v - m) * (v - m);
    m_variance = ss / (n - 1) * m_factor * m_factor;
    m_std = std::sqrt(ss / (n - 1));
    // Written as a negation so that a NaN is refused too.
    if (!(m_std > 0))
        throw std::invalid_argument("`dataset` input should hold at least two distinct values.");
}

double GaussianKde::normalisation() const
{
    // In scipy's order of operations.
    return std::sqrt(2 * M_PI * m_variance) * double(m_data.size());
}

double GaussianKde::densityAt(double point) const
{
    // The sum runs in data order.
    const double var = m_variance;
    double s = 0;
    for (double v : m_data) {
        const double d = v - point;
        // exp is 0 below -746 (under half the least subnormal): left out, sparing the
        // library's underflow path, which costs more than the sum.
        const double a = -d * d / var / 2.0;
        if (a >= -746.0)
            s += std::exp(a);
    }
    return s / normalisation();
}

void GaussianKde::densitiesAt(std::span<const double> points, std::span<double> out) const
{
    size_t i = 0;
    if (detail::vectorExpUsable()) {
        const double norm = normalisation();
        // Whole groups of four only: of 10 points, 8 go through here and the last 2 through
        // densityAt below. gaussianSums4 returns bare sums, so they are divided by the same
        // normalisation that densityAt uses.
        for (; i + 4 <= points.size(); i += 4) {
            detail::gaussianSums4(m_data.data(), m_data.size(), points.data() + i, m_variance,
                                  out.data() + i);
            for (size_t k = i; k < i + 4; ++k)
                out[k] /= norm;
        }
    }
    for (; i < points.size(); ++i)
        out[i] = densityAt(points[i]);
}

std::vector<double> GaussianKde::evaluate(std::span<const double> points) const
{
    std::vector<double> out(points.size(), 0.0);
    // Split over the points, so the result does not depend on the number of threads.
    // In blocks of four points, the sums taken side by side.
    const size_t work = points.size() * m_data.size();
    const size_t blocks = (points.size() + 3) / 4;
    // Past kPoolFrom terms a chunk may be as small as one block; otherwise the minimum exceeds the
    // number of blocks, which asks for no split. 200 points are spread from 5243 data values on.
    const size_t minChunk = work > kPoolFrom ? 1 : blocks + 1;
    parallel::forChunks(blocks, minChunk, [&](size_t b, size_t e) {
        // The last block may be short: 10 points make 3 blocks, and the third is cut from 8..12 to
        // 8..10. Chunks write separate stretches of out, so they need no lock.
        const size_t from = 4 * b, to = std::min(points.size(), 4 * e);
        densitiesAt(points.subspan(from, to - from),
                    std::span<double>(out).subspan(from, to - from));
    });
    return out;
}

std::vector<double> finiteValues(std::span<const double> x)
{
    std::vector<double> out;
    out.reserve(x.size());
    for (double v : x)
        if (std::isfinite(v))
            out.push_back(v);
    return out;
}

std::vector<double> linspace(double lo, double hi, size_t n)
{
    std::vector<double> out(n);
    if (n == 0)
        return out;
    // A single point would divide by zero in the step below; it is lo.
    if (n == 1) {
        out[0] = lo;
        return out;
    }
    const double step = (hi - lo) / double(n - 1);
    for (size_t i = 0; i < n; ++i)
        out[i] = lo + double(i) * step;
    out[n - 1] = hi;
    return out;
}

std::optional<KdeCurve> finiteKdeCurve(std::span<const double> x, const std::string &bw,
                                       std::optional<double> factor, size_t points)
{
    std::vector<double> finite = finiteValues(x);
    // With no finite values both iterators are the end, so emptiness must be tested before they
    // are read.
    const auto [mn, mx] = std::minmax_element(finite.begin(), finite.end());
    if (finite.empty() || *mn == *mx)
        return std::nullopt;
    KdeCurve c;
    // The grid is built before the values are moved into the estimate, while mn and mx still point
    // into them.
    c.grid = linspace(*mn, *mx, points);
    c.density = GaussianKde(std::move(finite), bw, factor).evaluate(c.grid);
    return c;
}

} // namespace orvane::stats
