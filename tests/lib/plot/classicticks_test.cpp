// The interactive plots' classic tick rule against pyqtgraph's AxisItem (fixture from
// tools/oracles/spectra_viewer.py): tick levels, their positions with coarser positions left out
// of finer levels, and the labels, over reversed, tiny, huge and scaled ranges.

#include "lib/plot/classicticks.h"

#include "fixture_p.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::plot;

TEST(ClassicTicks, LevelsPositionsAndLabelsEqualTheLibrarys)
{
    const auto &cases = orvane::test::plotFixture("classicticks.json");
    // Looping over an empty array would pass without checking anything, so the case count is
    // checked first.
    ASSERT_GE(cases.size(), 8u);
    for (const auto &c : cases) {
        const double lo = c["min"], hi = c["max"], size = c["size"], scale = c["scale"];
        SCOPED_TRACE(testing::Message()
                     << lo << " .. " << hi << " over " << size << " px, scale " << scale);
        const auto levels = classicTickValues(lo, hi, size, scale);
        // Sizes are asserted, not just expected, because the loops below index the fixture by our
        // counts.
        ASSERT_EQ(levels.size(), c["levels"].size());
        for (size_t i = 0; i < levels.size(); ++i) {
            const auto &want = c["levels"][i];
            EXPECT_DOUBLE_EQ(levels[i].spacing, double(want[0]));
            ASSERT_EQ(levels[i].values.size(), want[1].size()) << "level " << i;
            // The tolerance is relative for values above 1 in size and a flat 1e-12 below: a tick
            // at 5000 may be off by 5e-9, one at 0 by 1e-12.
            for (size_t k = 0; k < levels[i].values.size(); ++k)
                EXPECT_NEAR(levels[i].values[k], double(want[1][k]),
                            1e-12 * std::max(1.0, std::fabs(double(want[1][k]))));
            // The labels are made from our own values and spacing, so they test the two functions
            // chained together.
            const auto text = classicTickStrings(levels[i].values, scale, levels[i].spacing);
            ASSERT_EQ(text.size(), c["strings"][i].size());
            for (size_t k = 0; k < text.size(); ++k)
                EXPECT_EQ(text[k], std::string(c["strings"][i][k])) << "level " << i;
        }
    }
}

TEST(ClassicTicks, AnEmptyOrSizelessRangeHasNoTicks)
{
    // Both ends are equal, so the span is zero although the length of 500 is usable.
    EXPECT_TRUE(classicTickSpacing(3, 3, 500).empty());
    EXPECT_TRUE(classicTickValues(3, 3, 500).empty());
    // Here the span is usable and the length is zero.
    EXPECT_TRUE(classicTickSpacing(0, 1, 0).empty());
    EXPECT_TRUE(classicTickSpacing(0, std::nan(""), 100).empty());
}
