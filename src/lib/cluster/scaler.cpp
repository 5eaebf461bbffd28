#include "lib/cluster/scaler.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvane::cluster {

void StandardScaler::fit(const Points &points)
{
    const std::size_t n = points.rows, d = points.cols;
    m_mean.assign(d, 0.0);
    m_scale.assign(d, 1.0);
    if (n == 0)
        throw std::invalid_argument("StandardScaler: no samples to fit");
    for (std::size_t c = 0; c < d; ++c) {
        double sum = 0;
        for (std::size_t r = 0; r < n; ++r)
            sum += points.at(r, c);
        const double mean = sum / double(n);
        // Two-pass variance with the correction term, as numpy's var does in effect.
        double ss = 0, comp = 0;
        for (std::size_t r = 0; r < n; ++r) {
            const double dev = points.at(r, c) - mean;
            ss += dev * dev;
            comp += dev;
        }
        const double var = (ss - comp * comp / double(n)) / double(n);
        m_mean[c] = mean;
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
    Points out = points;
    for (std::size_t r = 0; r < points.rows; ++r)
        for (std::size_t c = 0; c < points.cols; ++c)
            out.at(r, c) = (points.at(r, c) - m_mean[c]) / m_scale[c];
    return out;
}

Points StandardScaler::fitTransform(const Points &points)
{
    fit(points);
    return transform(points);
}

} // namespace orvane::cluster
