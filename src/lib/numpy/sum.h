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

// numpy's reduction hands its inner loop at most this many values at a time.
inline constexpr size_t kReduceBuffer = 8192;

// A whole reduction of n values: each buffer's pairwise sum, part(from, count), added in turn to
// a running total that starts at 0.0, as numpy's add.reduce adds them (measured: float64 sums
// above 8192 elements match so, and a sum of -0.0 values is +0.0).
template <class Part> double bufferedParts(size_t n, Part &&part)
{
    double r = 0.0;
    for (size_t b = 0; b < n; b += kReduceBuffer)
        r += part(b, std::min(kReduceBuffer, n - b));
    return r;
}

// The sum of a whole array as numpy's .sum() gives it.
inline double bufferedSum(std::span<const double> a)
{
    return bufferedParts(
        a.size(), [&](size_t from, size_t count) { return pairwiseSum(a.data() + from, count); });
}

} // namespace orvane::numpy
