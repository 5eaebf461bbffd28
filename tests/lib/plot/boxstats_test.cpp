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

#include "lib/plot/figure.h"

TEST(PlotBoxStats, pieWedgesAndTextsEqualMatplotlibs)
{
    for (const json &c : fixture()["pie"]) {
        SCOPED_TRACE(c["kw"].dump());
        const json &kw = c["kw"];
        Axes::PieOptions o;
        if (kw.contains("explode"))
            o.explode = kw["explode"].get<std::vector<double>>();
        if (kw.contains("labels"))
            o.labels = kw["labels"].get<std::vector<std::string>>();
        o.autopct = kw.value("autopct", "");
        o.startangle = kw.value("startangle", 0.0);
        o.counterclock = kw.value("counterclock", true);
        o.normalize = kw.value("normalize", true);
        o.radius = kw.value("radius", 1.0);
        o.labeldistance = kw.value("labeldistance", 1.1);
        Figure fig;
        Axes *ax = fig.add_subplot();
        const Axes::PieResult r = ax->pie(c["sizes"].get<std::vector<double>>(), o);
        ASSERT_EQ(r.wedges.size(), c["wedges"].size());
        for (size_t i = 0; i < r.wedges.size(); ++i) {
            const json &w = c["wedges"][i];
            EXPECT_TRUE(orvane::test::arraysClose(
                {r.wedges[i].cx, r.wedges[i].cy, r.wedges[i].r, r.wedges[i].theta1,
                 r.wedges[i].theta2},
                {w["center"][0], w["center"][1], w["r"], w["theta1"], w["theta2"]}, 1e-12, 1e-12));
            const json &t = c["texts"][i];
            EXPECT_NEAR(r.texts[i]->x, t["x"].get<double>(), 1e-12);
            EXPECT_NEAR(r.texts[i]->y, t["y"].get<double>(), 1e-12);
            EXPECT_EQ(r.texts[i]->text, t["text"].get<std::string>());
            EXPECT_EQ(r.texts[i]->ha, t["ha"].get<std::string>());
        }
        ASSERT_EQ(r.autotexts.size(), c["autotexts"].size());
        for (size_t i = 0; i < r.autotexts.size(); ++i) {
            EXPECT_EQ(r.autotexts[i]->text, c["autotexts"][i]["text"].get<std::string>());
            EXPECT_NEAR(r.autotexts[i]->x, c["autotexts"][i]["x"].get<double>(), 1e-12);
        }
        const auto [x0, x1] = ax->get_xlim();
        EXPECT_EQ((std::vector<double>{x0, x1}), c["xlim"].get<std::vector<double>>());
    }
    Figure fig;
    EXPECT_THROW(fig.add_subplot()->pie({1, -1}, {}), std::invalid_argument);
}
