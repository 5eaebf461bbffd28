#include "apps/preprocessing/normalization.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::preprocessing;

namespace {
void expectAllNan(const std::vector<double> &v)
{
    for (double d : v)
        EXPECT_TRUE(std::isnan(d));
}
} // namespace

TEST(Normalization, scalesWholeArray)
{
    EXPECT_EQ(normlization({2, 4, 6}), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(normlization({-1, 1}), (std::vector<double>{0.0, 1.0}));
    const auto z = standardization({1, 2, 3});
    ASSERT_EQ(z.size(), 3u);
    EXPECT_NEAR(z[0], -1.224744871391589, 1e-12);
    EXPECT_EQ(z[1], 0.0);
    EXPECT_NEAR(z[2], 1.224744871391589, 1e-12);
}

// Degenerate input gives not-a-number as numpy's division does, never an exception.
TEST(Normalization, degenerateInput)
{
    expectAllNan(normlization({3, 3, 3}));
    expectAllNan(standardization({3, 3, 3}));
    expectAllNan(normlization({1, NAN, 2}));
    expectAllNan(normlization({NAN, 1, 2}));
    expectAllNan(standardization({1, NAN, 2}));
    EXPECT_THROW(normlization({}), std::invalid_argument);
    EXPECT_TRUE(standardization({}).empty());
}
