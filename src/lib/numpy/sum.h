#pragma once

// numpy's order of adding float64 values, shared by every layer whose totals must agree with
// numpy's to the last bit. Header only: the layers using it link nothing for it.

#include <algorithm>
#include <cstddef>
#include <span>

namespace orvane::numpy {

// Pairwise sum of one contiguous run (blocks of 128 with eight running sums), as numpy's
// add.reduce inner loop adds it.
inline double pairwiseSum(const double *a, size_t n)
{
    if (n < 8) {
        double res = 0.;
        for (size_t i = 0; i < n; ++i)
            res += a[i];
        return res;
    }
    if (n <= 128) {
        double r[8];
        for (int j = 0; j < 8; ++j)
            r[j] = a[j];
        size_t i = 8;
        for (; i < n - (n % 8); i += 8)
            for (int j = 0; j < 8; ++j)
                r[j] += a[i + size_t(j)];
        double res = ((r[0] + r[1]) + (r[2] + r[3])) + ((r[4] + r[5]) + (r[6] + r[7]));
        for (; i < n; ++i)
            res += a[i];
        return res;
    }
    size_t n2 = n / 2;
    n2 -= n2 % 8;
    return pairwiseSum(a, n2) + pairwiseSum(a + n2, n - n2);
}

inline double pairwiseSum(std::span<const double> a)
{
    return pairwiseSum(a.data(), a.size());
}

// A whole reduction: numpy hands the inner loop 8192 elements at a time and adds each block's
// pairwise sum to the running total (measured: float64 sums above 8192 elements match so).
inline double bufferedSum(std::span<const double> a)
{
    double r = 0.0;
    for (size_t b = 0; b < a.size(); b += 8192)
        r += pairwiseSum(a.data() + b, std::min<size_t>(8192, a.size() - b));
    return r;
}

} // namespace orvane::numpy
