/*
 * Checks that a formatter cloned once from the registered list keeps following
 * funcparm().scalfactor, a shared setting that is written between calls and put back to 1 at the
 * end.
 */
#include "apps/visualization/orvfig/base/tickformatter.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::visualization;

// Labels follow the one process-wide factor with Python's arithmetic and shortest repr.
TEST(Tickformatter, scaleFactorLabels)
{
    ASSERT_EQ(orvfuncformater().size(), 1u);
    const auto &[name, fmt] = orvfuncformater().front();
    EXPECT_EQ(name, "Scale Factor");
    const auto installed = fmt->clone();
    EXPECT_EQ((*installed)(2.0), "2.0");
    EXPECT_EQ((*installed)(0.5), "0.5");
    EXPECT_EQ(scalling(3), "3");

    const std::pair<Value, std::pair<double, const char *>> cases[] = {
        {1000, {0.25, "250.0"}},
        {3, {0.1, "0.30000000000000004"}},
        {-1, {2.0, "-2.0"}},
        {1e-5, {1.0, "1e-05"}},
    };
    for (const auto &[factor, tick] : cases) {
        funcparm().scalfactor = factor;
        EXPECT_EQ((*installed)(tick.first), tick.second) << factor.repr();
    }
    // Storing a text factor raises nothing; the refusal comes when a label is made from it.
    funcparm().scalfactor = "2";
    EXPECT_THROW((*installed)(1.0), std::invalid_argument);
    funcparm().scalfactor = 1;
}
