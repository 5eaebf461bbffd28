// The min/max pyramid answers every range as a scan of the samples would, for lengths that
// are not multiples of its blocks, NaN gaps, both sample types and any thread count.

#include "lib/plot/pyramid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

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

// Rebuilding over a written range gives the pyramid (every block of every level, and the
// sums) that a full build over the new samples gives.
TEST(PlotPyramid, rebuildOverAWrittenRangeEqualsAFullBuild)
{
    struct Case {
        size_t n, first, last;
    };
    const size_t chunk = size_t(1) << 22; // one build task
    for (const Case c : {Case{1000, 10, 20}, Case{3'000'001, 0, 3'000'001},
                         Case{2 * chunk + 999, chunk - 5, chunk + 5},
                         Case{3 * chunk + 7, 3 * chunk, 3 * chunk + 7}, Case{2 * chunk, 17, 17}}) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.first << ".." << c.last);
        std::vector<float> x(c.n);
        for (size_t i = 0; i < c.n; ++i)
            x[i] = float(std::sin(double(i) * 1e-3));
        const MinMaxPyramid<float> before(x);
        std::vector<float> y = x;
        for (size_t i = c.first; i < c.last; ++i)
            y[i] = i % 11 == 0 ? std::numeric_limits<float>::quiet_NaN() : float(i % 7) * 3;
        const MinMaxPyramid<float> rebuilt(y, before, c.first, c.last);
        const MinMaxPyramid<float> full(y);
        ASSERT_EQ(rebuilt.levelCount(), full.levelCount());
        for (size_t l = 0; l < full.levelCount(); ++l)
            for (size_t b = 0; b < full.level(l).size(); ++b) {
                ASSERT_EQ(rebuilt.level(l)[b].min, full.level(l)[b].min) << l << " " << b;
                ASSERT_EQ(rebuilt.level(l)[b].max, full.level(l)[b].max) << l << " " << b;
            }
        EXPECT_TRUE(std::isnan(rebuilt.sum()) ? std::isnan(full.sum())
                                              : rebuilt.sum() == full.sum());
    }
    // Another length: built afresh.
    const std::vector<float> shorter(500, 1.0f), longer(900, 2.0f);
    const MinMaxPyramid<float> p(longer, MinMaxPyramid<float>(shorter), 0, 1);
    EXPECT_EQ(p.size(), 900u);
    EXPECT_EQ(p.range(0, 900).min, 2.0f);
    EXPECT_EQ(p.sum(), 1800.0);
}

// A pyramid made range by range, from the last range down as a backward pass finishes them,
// is the one the whole build makes: every block, every level and the sum (whose adds keep
// their order). A range off the steps is refused.
TEST(PlotPyramid, rangeByRangeEqualsTheWholeBuild)
{
    for (size_t n : {size_t(1000), size_t(1) << 21, size_t(3'000'001)}) {
        SCOPED_TRACE(n);
        std::vector<double> x(n);
        for (size_t i = 0; i < n; ++i)
            x[i] = std::sin(double(i) * 1e-3) * std::pow(10.0, double(i % 17) - 8);
        const MinMaxPyramid<double> full(x);
        MinMaxPyramid<double> parts(x, MinMaxPyramid<double>::Deferred{});
        const size_t step = parts.rangeStep();
        for (size_t b = (n - 1) / step * step;; b -= step) {
            parts.buildRange(b, b + step);
            if (b == 0)
                break;
        }
        parts.finishRanges();
        ASSERT_EQ(parts.levelCount(), full.levelCount());
        for (size_t l = 0; l < full.levelCount(); ++l)
            for (size_t b = 0; b < full.level(l).size(); ++b) {
                ASSERT_EQ(parts.level(l)[b].min, full.level(l)[b].min) << l << " " << b;
                ASSERT_EQ(parts.level(l)[b].max, full.level(l)[b].max) << l << " " << b;
            }
        EXPECT_EQ(parts.sum(), full.sum());
    }
    std::vector<float> x(3'000'001, 1.0f);
    MinMaxPyramid<float> p(x, MinMaxPyramid<float>::Deferred{});
    const size_t step = p.rangeStep();
    EXPECT_THROW(p.buildRange(64, step), std::invalid_argument);
    EXPECT_THROW(p.buildRange(0, step - 64), std::invalid_argument);
    p.buildRange(0, x.size());
    p.finishRanges();
    EXPECT_EQ(p.sum(), 3'000'001.0);
}

// The sum is the channel mean's: blocks of kSumBlock added in order from zero, the blocks in
// order within each slice of kSumSlice, then the slices in order. Values of mixed magnitude
// make every other order round differently, so any regrouping of the adds shows.
template <typename T> void checkSumOrder(size_t n, size_t threads)
{
    using P = MinMaxPyramid<T>;
    std::mt19937_64 rng(n + 1);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<T> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = T(u(rng) * std::pow(10.0, double(i % 17) - 8));
    double total = 0;
    for (size_t s = 0; s < n; s += P::kSumSlice) {
        double slice = 0;
        for (size_t b = s; b < std::min(n, s + P::kSumSlice); b += P::kSumBlock) {
            double acc = 0;
            for (size_t i = b; i < std::min(n, b + P::kSumBlock); ++i)
                acc += double(x[i]);
            slice += acc;
        }
        total += slice;
    }
    const P p(x, threads);
    EXPECT_EQ(p.sum(), total);
    if (n > 100) {
        x[n / 2] = std::numeric_limits<T>::quiet_NaN();
        EXPECT_TRUE(std::isnan(P(x, threads).sum()));
    }
}

TEST(PlotPyramid, sumAddsInTheChannelMeansOrder)
{
    // Whole groups of eight sum blocks, a partial group, a partial block, several slices and
    // several build tasks.
    for (size_t n : {size_t(5), size_t(8 * 4096), size_t(8 * 4096 * 3 + 4096 * 5 + 77),
                     size_t(3 << 20) + 12345, size_t(9'000'017)}) {
        SCOPED_TRACE(n);
        checkSumOrder<float>(n, 0);
        checkSumOrder<double>(n, 3);
    }
}

// The build tells of each stretch it is done with once, in stretches of a sum slice at most,
// and never reads one again: samples overwritten as soon as they are told of leave the
// pyramid the same.
template <typename T> void checkReadBehind(size_t n, size_t threads)
{
    std::vector<T> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = T(std::sin(double(i) * 1e-3) + double(i % 7));
    const MinMaxPyramid<T> want(x, threads);
    std::mutex m;
    std::vector<std::pair<size_t, size_t>> told;
    const MinMaxPyramid<T> got(x, threads, [&](size_t first, size_t last) {
        std::fill(x.begin() + std::ptrdiff_t(first), x.begin() + std::ptrdiff_t(last), T(1e30));
        const std::lock_guard lock(m);
        told.emplace_back(first, last);
    });
    std::sort(told.begin(), told.end());
    size_t next = 0;
    for (const auto &[first, last] : told) {
        ASSERT_EQ(first, next);
        ASSERT_GT(last, first);
        ASSERT_LE(last - first, MinMaxPyramid<T>::kSumSlice);
        next = last;
    }
    EXPECT_EQ(next, n);
    ASSERT_EQ(got.levelCount(), want.levelCount());
    for (size_t l = 0; l < want.levelCount(); ++l)
        for (size_t b = 0; b < want.level(l).size(); ++b) {
            ASSERT_EQ(got.level(l)[b].min, want.level(l)[b].min) << l << " " << b;
            ASSERT_EQ(got.level(l)[b].max, want.level(l)[b].max) << l << " " << b;
        }
    EXPECT_EQ(got.sum(), want.sum());
}

TEST(PlotPyramid, buildTellsOfTheSamplesItIsDoneWith)
{
    for (size_t n :
         {size_t(5), size_t(4099 * 64 + 17), size_t(3 << 20) + 12345, size_t(9'000'017)}) {
        SCOPED_TRACE(n);
        checkReadBehind<float>(n, 0);
        checkReadBehind<double>(n, 3);
    }
}
