#pragma once

#include <span>

namespace orvane::fit {

// numpy's pairwise sum of a contiguous float64 array (blocks of 128, eight running sums), so
// totals agree with numpy's sum to the last bit.
inline double numpyPairwise(const double *a, size_t n)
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
    return numpyPairwise(a, n2) + numpyPairwise(a + n2, n - n2);
}

inline double numpySum(std::span<const double> a)
{
    return numpyPairwise(a.data(), a.size());
}

} // namespace orvane::fit
