// The min/max pyramid answers every range as a scan of the samples would, for lengths that
// are not multiples of its blocks, NaN gaps, both sample types and any thread count.

#include "lib/plot/pyramid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using orvane::plot::MinMaxPyramid;

namespace {

template <typename T> void checkAgainstScan(size_t n, size_t threads)
{
    std::mt19937_64 rng(n);
    std::normal_distribution<double> noise;
    std::vector<T> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = T(std::sin(double(i) * 1e-4) + noise(rng));
    for (size_t i = n / 3; i < n / 3 + 200 && i < n; ++i)
        x[i] = std::numeric_limits<T>::quiet_NaN();
    const MinMaxPyramid<T> p(x, threads);
    EXPECT_GE(p.levelCount(), 1u);
    std::uniform_int_distribution<size_t> pick(0, n);
    for (int q = 0; q < 120; ++q) {
        size_t a = pick(rng), b = pick(rng);
        if (a > b)
            std::swap(a, b);
        if (q == 0)
            a = 0, b = n;
        T mn = std::numeric_limits<T>::infinity(), mx = -mn;
        for (size_t i = a; i < b; ++i)
            if (!std::isnan(x[i])) {
                mn = std::min(mn, x[i]);
                mx = std::max(mx, x[i]);
            }
        const auto e = p.range(a, b);
        ASSERT_EQ(e.min, mn) << a << ".." << b;
        ASSERT_EQ(e.max, mx) << a << ".." << b;
    }
}

} // namespace

TEST(PlotPyramid, rangesEqualAScanOfTheSamples)
{
    for (size_t n : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(1000),
                     size_t(4099 * 64 + 17), size_t(3'000'001)}) {
        SCOPED_TRACE(n);
        checkAgainstScan<float>(n, 0);
        checkAgainstScan<double>(n, 1);
    }
}

TEST(PlotPyramid, allNaNRangeHasNoExtent)
{
    std::vector<float> x(5000, std::numeric_limits<float>::quiet_NaN());
    const MinMaxPyramid<float> p(x);
    const auto e = p.range(10, 4000);
    EXPECT_TRUE(std::isinf(e.min) && e.min > 0);
    EXPECT_TRUE(std::isinf(e.max) && e.max < 0);
    EXPECT_TRUE(std::isinf(p.range(7, 7).min));
}
