#include "lib/cluster/scaler.h"

#include "lib/parallel/pool.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvane::cluster {

namespace {

// Rows per chunk of the transform on the pool: a few thousand points take longer to hand out
// than to scale.
constexpr std::size_t kRowBlock = 16384;

// The moments of features [c0, c0 + W) in one walk of the rows each: the sums stay in
// registers and each feature still sums its rows in order, as a walk per feature does.
template <std::size_t W>
void moments(const Points &points, std::size_t c0, double *mean, double *ss, double *comp)
{
    const std::size_t n = points.rows, d = points.cols;
    const double *v = points.values.data() + c0;
    double sum[W] = {};
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < W; ++c)
            sum[c] += v[r * d + c];
    double m[W], s[W] = {}, k[W] = {};
    for (std::size_t c = 0; c < W; ++c)
        m[c] = sum[c] / double(n);
    // Two-pass variance with the correction term, as numpy's var does in effect.
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < W; ++c) {
            const double dev = v[r * d + c] - m[c];
            s[c] += dev * dev;
            k[c] += dev;
        }
    for (std::size_t c = 0; c < W; ++c) {
        mean[c0 + c] = m[c];
        ss[c0 + c] = s[c];
        comp[c0 + c] = k[c];
    }
}

} // namespace

void StandardScaler::fit(const Points &points)
{
    const std::size_t n = points.rows, d = points.cols;
    m_mean.assign(d, 0.0);
    m_scale.assign(d, 1.0);
    if (n == 0)
        throw std::invalid_argument("StandardScaler: no samples to fit");
    if (points.values.size() != n * d)
        throw std::invalid_argument("StandardScaler: the points hold " +
                                    std::to_string(points.values.size()) +
                                    " values, not rows x cols");
    std::vector<double> ss(d), comp(d);
    std::size_t c = 0;
    for (; c + 4 <= d; c += 4)
        moments<4>(points, c, m_mean.data(), ss.data(), comp.data());
    for (; c + 2 <= d; c += 2)
        moments<2>(points, c, m_mean.data(), ss.data(), comp.data());
    for (; c < d; ++c)
        moments<1>(points, c, m_mean.data(), ss.data(), comp.data());
    for (c = 0; c < d; ++c) {
        const double mean = m_mean[c];
        const double var = (ss[c] - comp[c] * comp[c] / double(n)) / double(n);
        // scikit-learn's test for a constant feature: the variance is within rounding of 0.
        const double eps = std::numeric_limits<double>::epsilon();
        const double nm = double(n) * mean * eps;
        const double bound = double(n) * eps * var + nm * nm;
        m_scale[c] = (var <= bound || var == 0.0) ? 1.0 : std::sqrt(var);
    }
}

Points StandardScaler::transform(const Points &points) const
{
    if (points.cols != m_mean.size())
        throw std::invalid_argument("StandardScaler: fitted on " + std::to_string(m_mean.size()) +
                                    " features, given " + std::to_string(points.cols));
    if (points.values.size() != points.rows * points.cols)
        throw std::invalid_argument("StandardScaler: the points hold " +
                                    std::to_string(points.values.size()) +
                                    " values, not rows x cols");
    Points out;
    out.rows = points.rows;
    out.cols = points.cols;
    out.values.resize(points.values.size());
    const std::size_t d = points.cols;
    const double *in = points.values.data();
    double *to = out.values.data();
    // Each value on its own: the split leaves every result as it is.
    parallel::forChunks(points.rows, kRowBlock, [&](std::size_t b, std::size_t e) {
        for (std::size_t r = b; r < e; ++r)
            for (std::size_t c = 0; c < d; ++c)
                to[r * d + c] = (in[r * d + c] - m_mean[c]) / m_scale[c];
    });
    return out;
}

Points StandardScaler::fitTransform(const Points &points)
{
    fit(points);
    return transform(points);
}

} // namespace orvane::cluster
