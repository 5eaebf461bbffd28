// Box plot and violin statistics against matplotlib 3.6.3 (fixture from
// tools/oracles/plot_stats.py): quartiles, notches, whiskers by factor, percentiles and
// autorange, fliers; Gaussian KDE by the Scott and Silverman rules and a scalar bandwidth.

#include "lib/plot/boxstats.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <random>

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

// Large datasets take the sampled road: every statistic must be exactly a full sort's, also
// where the sample misleads (sorted runs, ties, a period equal to the sample's stride).
TEST(PlotBoxStats, largeDataGiveAFullSortsValues)
{
    const size_t n = 300001;
    const auto fill = [&](auto f) {
        std::vector<double> x(n);
        for (size_t i = 0; i < n; ++i)
            x[i] = f(i);
        return x;
    };
    std::mt19937_64 rng(3);
    std::normal_distribution<double> normal;
    const size_t stride = n / 8192;
    const std::vector<std::pair<const char *, std::vector<double>>> cases = {
        {"normal", fill([&](size_t) { return normal(rng); })},
        {"ascending", fill([](size_t i) { return double(i); })},
        {"descending", fill([](size_t i) { return -double(i) * 0.5; })},
        {"three values", fill([](size_t i) { return double(i % 3) - 1.0; })},
        {"all equal", fill([](size_t) { return 2.5; })},
        {"stride period", fill([&](size_t i) { return i % stride == 0 ? 1e6 : double(i % 7); })},
        {"heavy tails", fill([&](size_t) { return std::pow(normal(rng), 5); })},
    };
    const auto pct = [](const std::vector<double> &sorted, double q) {
        const double pos = q / 100.0 * double(sorted.size() - 1);
        const size_t lo = size_t(pos), hi = std::min(lo + 1, sorted.size() - 1);
        const double t = pos - double(lo), a = sorted[lo], b = sorted[hi];
        return t >= 0.5 ? b - (b - a) * (1 - t) : a + (b - a) * t;
    };
    for (const auto &[name, x] : cases) {
        SCOPED_TRACE(name);
        std::vector<double> sorted = x;
        std::sort(sorted.begin(), sorted.end());
        const BoxStats s = boxplotStats(x);
        EXPECT_EQ(s.q1, pct(sorted, 25));
        EXPECT_EQ(s.med, pct(sorted, 50));
        EXPECT_EQ(s.q3, pct(sorted, 75));
        const BoxStats w = boxplotStats(x, 1.5, std::pair{2.5, 97.5});
        EXPECT_EQ(w.whislo, std::min(w.q1, *std::lower_bound(sorted.begin(), sorted.end(),
                                                             pct(sorted, 2.5))));
        size_t outside = 0;
        for (double v : x)
            outside += v < s.whislo || v > s.whishi;
        EXPECT_EQ(s.fliers.size(), outside);
        if (sorted.front() == sorted.back())
            continue; // no density to draw
        const ViolinStats v = violinStats(x, "scott", 0.5, 2);
        EXPECT_EQ(v.min, sorted.front());
        EXPECT_EQ(v.max, sorted.back());
        EXPECT_EQ(v.median, pct(sorted, 50));
    }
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
