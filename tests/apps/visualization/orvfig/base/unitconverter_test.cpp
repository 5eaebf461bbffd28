/*
 * Checks size conversion at 2.54 cm per inch both ways: 6.4 by 4.8 inches become 16.256 by 12.192
 * cm.
 */
#include "apps/tools/unitconverter.h"

#include <gtest/gtest.h>

using namespace orvane::visualization;

TEST(Unitconverter, convertsBothWays)
{
    const auto cm = inchtocm({6.4, 4.8});
    EXPECT_NEAR(cm.first, 16.256, 1e-12);
    EXPECT_NEAR(cm.second, 12.192, 1e-12);
    EXPECT_EQ(inchtocm({1, 2}, "cm"), SizePair(2.54, 5.08));
    EXPECT_EQ(cmtoinch({2.54, 5.08}), SizePair(1.0, 2.0));
    EXPECT_EQ(cmtoinch({0, 0}), SizePair(0.0, 0.0));
}
