// The 2-D histogram's binning keys: read whole, refused naming the key and the entry, and
// "range" written back in the form it is read.

#include "lib/plot/hist2dbins.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::plot;

namespace {

// Puts in all three keys, so a case built with it is refused for a bad value, not a missing key;
// the case without "bins" spells out its own dictionary.
ValueDict kw(Value bins, Value range, Value density)
{
    return ValueDict{{"bins", bins}, {"range", range}, {"density", density}};
}

Value pair(const Value &a, const Value &b)
{
    return Value::list({a, b});
}

} // namespace

TEST(PlotHist2dBins, readsTheThreeKeysAndWritesRangeBack)
{
    // Order is x low, x high, y low, y high: the nested form checked below is [[-1.5, 2.0], [0.0,
    // 10.0]].
    const std::array<double, 4> r{-1.5, 2, 0, 10};
    const Hist2dBins b = hist2dBins(kw(pair(7, 4), hist2dRangeValue(r), false));
    EXPECT_EQ(b.bx, 7);
    EXPECT_EQ(b.by, 4);
    EXPECT_EQ(b.range, r);
    EXPECT_FALSE(b.density);
    EXPECT_EQ(b.givenRange(), r);
    EXPECT_EQ(hist2dRangeValue(r), pair(pair(-1.5, 2.0), pair(0.0, 10.0)));
    // The first drawing's binning spans the data.
    EXPECT_EQ(Hist2dBins{}.givenRange(), std::nullopt);
}

TEST(PlotHist2dBins, refusalsNameTheKeyAndEntry)
{
    // A range that passes, so that a case using it can only be refused for its other keys.
    const Value good = pair(pair(0, 1), pair(0, 1));
    struct Case {
        ValueDict kw;
        const char *message;
    };
    // Types count as well as values: 2.0 is no bin count though whole, True is no range limit and
    // 1 is no density flag. A single count may reach 100000, but the product is limited too: 2001
    // x 2000 is 4002000, just over, and 100000 x 100000 is 1e10, more than 32 bits hold.
    const Case cases[] = {
        {ValueDict{{"range", good}, {"density", true}}, "\"bins\" must be [x bins, y bins]"},
        {kw(pair(0, 4), good, true), "\"bins\": 0 is not a bin count of 1 or more"},
        {kw(pair(4, 100001), good, true), "\"bins\": 100001 is not a bin count of 1 or more"},
        {kw(pair(4, 2.0), good, true), "\"bins\": 2.0 is not a bin count of 1 or more"},
        {kw(pair(100000, 100000), good, true), "\"bins\": 100000 x 100000 cells; at most 4000000"},
        {kw(pair(2001, 2000), good, true), "\"bins\": 2001 x 2000 cells; at most 4000000"},
        {kw(pair(4, 4), pair(0, 1), true), "\"range\": 0 is not a pair"},
        {kw(pair(4, 4), Value::list({pair(0, 1)}), true),
         "\"range\" must be [[x low, x high], [y low, y high]]"},
        {kw(pair(4, 4), pair(pair(1, 1), pair(0, 1)), true),
         "\"range\": [1, 1] must be two finite numbers, low before high"},
        {kw(pair(4, 4), pair(pair(0, 1), pair(true, 2)), true),
         "\"range\": [True, 2] must be two finite numbers, low before high"},
        {kw(pair(4, 4), good, 1), "\"density\" must be True or False"},
    };
    for (const Case &c : cases) {
        try {
            // Returning normally falls through to the failure below, which doesn't stop the loop,
            // so the remaining cases still run.
            hist2dBins(c.kw);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The most cells a mesh may have is still taken.
    EXPECT_EQ(hist2dBins(kw(pair(2000, 2000), good, true)).bx, 2000);
}
