// Box plot and violin statistics against matplotlib 3.6.3 (fixture from
// tools/oracles/plot_stats.py): quartiles, notches, whiskers by factor, percentiles and
// autorange, fliers; Gaussian KDE by the Scott and Silverman rules and a scalar bandwidth.

#include "lib/plot/boxstats.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

using namespace orvane::plot;
using nlohmann::json;

namespace {
const json &fixture()
{
    return orvane::test::plotFixture("stats.json");
}
} // namespace

TEST(PlotBoxStats, boxplotStatsEqualMatplotlibs)
{
    for (const json &c : fixture()["boxplot"]) {
        SCOPED_TRACE(c["data"].get<std::string>() + " " + c["whis"].dump());
        std::optional<std::pair<double, double>> pct;
        double whis = 1.5;
        if (c["whis"].is_array())
            pct = std::pair{c["whis"][0].get<double>(), c["whis"][1].get<double>()};
        else
            whis = c["whis"].get<double>();
        const BoxStats s =
            boxplotStats(c["x"].get<std::vector<double>>(), whis, pct, c["autorange"].get<bool>());
        EXPECT_TRUE(orvane::test::arraysClose(
            {s.mean, s.med, s.q1, s.q3, s.iqr, s.cilo, s.cihi, s.whislo, s.whishi},
            {c["mean"], c["med"], c["q1"], c["q3"], c["iqr"], c["cilo"], c["cihi"], c["whislo"],
             c["whishi"]},
            1e-14, 1e-15));
        EXPECT_EQ(s.fliers, c["fliers"].get<std::vector<double>>());
    }
    EXPECT_TRUE(std::isnan(boxplotStats({}).med));
}

TEST(PlotBoxStats, violinKdeEqualsMatplotlibs)
{
    for (const json &c : fixture()["violin"]) {
        SCOPED_TRACE(c["data"].get<std::string>() + " " + c["bw"].dump());
        std::optional<double> factor;
        std::string rule = "scott";
        if (c["bw"].is_number())
            factor = c["bw"].get<double>();
        else
            rule = c["bw"].get<std::string>();
        const ViolinStats v =
            violinStats(c["x"].get<std::vector<double>>(), rule, factor, c["points"].get<int>());
        EXPECT_TRUE(orvane::test::arraysClose(v.coords, c["coords"].get<std::vector<double>>(),
                                              1e-14, 1e-15));
        EXPECT_TRUE(
            orvane::test::arraysClose(v.vals, c["vals"].get<std::vector<double>>(), 1e-12, 1e-300));
        EXPECT_NEAR(v.mean, c["mean"].get<double>(), 1e-12);
        EXPECT_EQ(v.median, c["median"].get<double>());
    }
    EXPECT_THROW(GaussianKde({1.0}), std::invalid_argument);
    EXPECT_THROW(GaussianKde({1.0, 2.0}, "wide"), std::invalid_argument);
}
