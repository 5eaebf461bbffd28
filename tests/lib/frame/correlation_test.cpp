// corr and cov against pandas 1.5.3 (tests/data/frame/correlation.json, made by
// tools/oracles/frame_reshape.py): ties, gaps, an infinite cell, a constant column, a
// column with two values, int and bool columns, min_periods.

#include "lib/frame/correlation.h"
#include "reshapefixture.h"

using namespace orvane;
using namespace orvane::frame;
using namespace orvane::frame::test;

TEST(Correlation, matchesPandas)
{
    const Json fx = loadFixture("correlation.json");
    const Frame input = jsonFrame(fx.at("input"));
    // The oracle adds a text column for one case; it must be left out.
    Frame withText = input.copy();
    withText.setColumn(Value("s"), Column::object(ValueList(input.rowCount(), Value("t"))));
    for (const Json &c : fx.at("cases")) {
        SCOPED_TRACE(c.at("op").get<std::string>() + " " + c.at("args").dump());
        const Json &args = c.at("args");
        Frame src = c.value("text", false) ? withText : input;
        if (c.contains("subset"))
            src = input.selectColumns(jsonList(c.at("subset")));
        const std::string method = args.value("method", std::string("pearson"));
        if (c.contains("error")) {
            EXPECT_TRUE(throwsLikePandas([&] { corr(src, method); }, c));
            continue;
        }
        Frame out;
        if (c.at("op") == "corr")
            out = corr(src, method, args.value("min_periods", 1));
        else if (args.contains("min_periods"))
            out = cov(src, args.at("min_periods").get<int>());
        else
            out = cov(src);
        // Sums run in another order than numpy's BLAS for the gap-free covariance.
        EXPECT_TRUE(frameMatches(out, c.at("output"), 1e-12));
        EXPECT_EQ(out.index().values(), out.columns().values());
    }
}

TEST(Correlation, kendallTauCountsTies)
{
    // scipy.stats.kendalltau([1, 2, 2, 3], [1, 3, 2, 2]).statistic
    const std::vector<double> x{1, 2, 2, 3}, y{1, 3, 2, 2};
    EXPECT_REL_NEAR(kendallTau(x, y), 0.39999999999999997, 1e-15);
    EXPECT_TRUE(std::isnan(kendallTau(std::vector<double>{1, 1}, std::vector<double>{1, 2})));
    const std::vector<double> r = averageRanks(std::vector<double>{3, 1, std::nan(""), 1});
    EXPECT_EQ(r[0], 3.0);
    EXPECT_EQ(r[1], 1.5);
    EXPECT_TRUE(std::isnan(r[2]));
}
