/*
 * Rescales an array by statistics of all its elements: one function uses the minimum and range,
 * the other the mean and standard deviation. Both gather the statistics first, then write a new
 * vector and leave the input unchanged.
 */
#include "apps/preprocessing/normalization.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvane::preprocessing {

std::vector<double> normlization(const std::vector<double> &data)
{
    if (data.empty())
        throw std::invalid_argument(
            "normlization: zero-size array to reduction operation minimum which has no identity");
    // numpy's min and max propagate not-a-number.
    double lo = data.front(), hi = data.front();
    for (double v : data) {
        // std::min(lo, v) returns lo when v is not-a-number, so the value would go unnoticed
        // without this test.
        if (std::isnan(v)) {
            lo = hi = v;
            break;
        }
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    std::vector<double> out;
    out.reserve(data.size());
    const double span = hi - lo;
    for (double v : data)
        out.push_back((v - lo) / span);
    return out;
}

std::vector<double> standardization(const std::vector<double> &data)
{
    if (data.empty())
        return {};
    const double n = double(data.size());
    double sum = 0;
    for (double v : data)
        sum += v;
    const double mu = sum / n;
    double ss = 0;
    for (double v : data)
        ss += (v - mu) * (v - mu);
    // For {1, 3}, mu is 2, ss is 2 and sigma is 1, which gives -1 and 1.
    const double sigma = std::sqrt(ss / n);
    std::vector<double> out;
    out.reserve(data.size());
    for (double v : data)
        out.push_back((v - mu) / sigma);
    return out;
}

} // namespace orvane::preprocessing
