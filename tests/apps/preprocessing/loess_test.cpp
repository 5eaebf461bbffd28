// The local regression smoother: kernel, window growth and both estimate paths against
// values worked by hand.
#include "apps/preprocessing/loess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace orvane::preprocessing;

namespace {
using Idx = std::vector<std::size_t>;

std::vector<double> line(double slope, double icept, int n)
{
    std::vector<double> y;
    for (int i = 0; i < n; ++i)
        y.push_back(slope * i + icept);
    return y;
}
std::vector<double> positions(int n)
{
    return line(1, 0, n);
}
} // namespace

TEST(Loess, tricube)
{
    const auto w = tricubic(std::vector<double>{0, 0.5, -0.5, 1, -1, 1.5, -2, NAN});
    const std::vector<double> want{1, 0.669921875, 0.669921875, 0, 0, 0, 0, 0};
    EXPECT_EQ(w, want);
}

TEST(Loess, windowGrowth)
{
    struct Case {
        std::vector<double> d;
        std::size_t window;
        Idx want;
    };
    const Case cases[] = {
        {{5, 3, 1, 2, 4, 6}, 3, {1, 2, 3}},
        {{2, 1, 0, 1, 2}, 2, {2, 3}}, // a tie extends to the right
        {{2, 1, 0, 1, 2}, 4, {1, 2, 3, 4}},
        {{1, 0, 0, 1}, 2, {1, 2}}, // the first of equal minima seeds
        {{1, 2, 3, 4, 5, 6}, 3, {0, 1, 2}},
        {{6, 5, 4, 3, 2, 1}, 3, {3, 4, 5}},
        {{3, 1, 2}, 3, {0, 1, 2}},
        {{3, 1, 2}, 1, {1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Loess::get_min_range(c.d, c.window), c.want);
    // A window outside the sample would read past it.
    EXPECT_THROW(Loess::get_min_range(std::vector<double>{1, 2}, 3), std::invalid_argument);
    EXPECT_THROW(Loess::get_min_range(std::vector<double>{1, 2}, 0), std::invalid_argument);
}

TEST(Loess, weightsFarthestZero)
{
    const std::vector<double> d{0.4, 0.1, 0.2, 0.3};
    const Idx r{1, 2, 3};
    const auto w = Loess::get_weights(d, r);
    EXPECT_EQ(w[2], 0.0);
    EXPECT_GT(w[0], w[1]);
    // Every sample at the query: 0/0 distances weigh nothing.
    const auto z = Loess::get_weights(std::vector<double>{0, 0}, Idx{0, 1});
    EXPECT_EQ(z, (std::vector<double>{0, 0}));
}

TEST(Loess, estimatesOnLineAndParabola)
{
    const Loess lin(positions(10), line(2, 1, 10));
    struct Case {
        double x;
        long window;
        double want;
    };
    for (const Case &c : {Case{4.5, 4, 10.0}, Case{4.2, 5, 9.4}, Case{12, 3, 25.0}}) {
        EXPECT_NEAR(lin.estimate(c.x, c.window), c.want, 1e-12) << c.x;
        EXPECT_NEAR(lin.estimate(c.x, c.window, true), c.want, 1e-9) << c.x;
    }
    std::vector<double> sq;
    for (int i = 0; i < 10; ++i)
        sq.push_back(double(i) * i);
    const Loess par(positions(10), sq);
    EXPECT_NEAR(par.estimate(4.5, 6, false, 2), 20.25, 1e-9);
    // Degree 0 without the matrix is the straight line; with it, the weighted mean.
    EXPECT_EQ(par.estimate(4.5, 6, false, 0), par.estimate(4.5, 6, false, 1));
    const Loess bump(positions(5), std::vector<double>{0, 1, 5, 2, 2});
    const double w = 0.669921875; // tricube(0.5)
    EXPECT_NEAR(bump.estimate(2, 5, true, 0), (w * 1 + 5 + w * 2) / (1 + 2 * w), 1e-12);
    // The constructor's degree changes nothing.
    const Loess lin3(positions(10), line(2, 1, 10), 3);
    EXPECT_EQ(lin3.estimate(4.2, 5), lin.estimate(4.2, 5));
}

TEST(Loess, degenerateSamples)
{
    // One-sample window: weight 0; the line divides 0 by 0, the matrix path gives min_yy.
    const Loess lin(positions(10), line(2, 1, 10));
    EXPECT_TRUE(std::isnan(lin.estimate(3, 1)));
    EXPECT_NEAR(lin.estimate(3, 1, true), lin.min_yy(), 1e-12);
    const Loess flat(positions(5), std::vector<double>(5, 2.0));
    EXPECT_TRUE(std::isnan(flat.estimate(2, 3)));
    EXPECT_THROW(lin.estimate(3, 11), std::invalid_argument);
    EXPECT_THROW(lin.estimate(3, 0), std::invalid_argument);
    EXPECT_THROW(Loess(positions(3), positions(2)), std::invalid_argument);
}
