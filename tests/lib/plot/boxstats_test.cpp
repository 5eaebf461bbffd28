// Box plot and violin statistics against matplotlib 3.6.3 (fixture from
// tools/oracles/plot_stats.py): quartiles, notches, whiskers by factor, percentiles and
// autorange, fliers; Gaussian KDE by the Scott and Silverman rules and a scalar bandwidth.

#include "lib/plot/boxstats.h"

#include "fixture_p.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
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

namespace {

// The values of x past b's whiskers: those below, then those above, each in data order.
std::vector<double> fliersOf(const std::vector<double> &x, const BoxStats &b)
{
    std::vector<double> out, above;
    for (double v : x) {
        if (v < b.whislo)
            out.push_back(v);
        if (v > b.whishi)
            above.push_back(v);
    }
    out.insert(out.end(), above.begin(), above.end());
    return out;
}

// The full sort check over every shape of data of size n.
void largeDataCases(size_t n)
{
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
        {"infinite ends", fill([&](size_t i) {
             return i % 4999 == 0 ? (i % 2 ? HUGE_VAL : -HUGE_VAL) : normal(rng);
         })},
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
        // Also where the whiskers' percentiles lie inside the box, so that the whiskers end
        // at the quartiles.
        EXPECT_EQ(s.fliers, fliersOf(x, s));
        const BoxStats inner = boxplotStats(x, 1.5, std::pair{30.0, 70.0});
        EXPECT_EQ(inner.whislo, inner.q1);
        EXPECT_EQ(inner.fliers, fliersOf(x, inner));
        if (sorted.front() == sorted.back() || !std::isfinite(sorted.front() - sorted.back()))
            continue; // no density to draw
        const ViolinStats v = violinStats(x, "scott", 0.5, 2);
        EXPECT_EQ(v.min, sorted.front());
        EXPECT_EQ(v.max, sorted.back());
        EXPECT_EQ(v.median, pct(sorted, 50));
    }
}

} // namespace

// Large datasets take the sampled road: every statistic must be exactly a full sort's, also
// where the sample misleads (sorted runs, ties, a period equal to the sample's stride), at a
// size counted in parts on the pool and at one counted whole on one thread.
TEST(PlotBoxStats, largeDataGiveAFullSortsValues)
{
    for (const size_t n : {size_t(300001), size_t(100001)}) {
        SCOPED_TRACE(n);
        largeDataCases(n);
    }
}

// bxp's drawing of each box against matplotlib's own boxplot (fixture from
// tools/oracles/plot_bxp.py): widths, notched and plain outlines, median and cap ends.
TEST(PlotBoxStats, bxpGlyphsDrawMatplotlibsBoxes)
{
    const json &cases = orvane::test::plotFixture("bxp.json")["bxp"];
    ASSERT_FALSE(cases.empty());
    for (const json &c : cases) {
        SCOPED_TRACE(c["count"].dump() + (c["notch"].get<bool>() ? " notched" : " plain"));
        const size_t count = c["count"].get<size_t>();
        const double width = bxpWidth(count);
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const json &b = c["boxes"][i];
            const BoxStats s = finiteBoxplotStats(b["x"].get<std::vector<double>>());
            EXPECT_TRUE(orvane::test::arraysClose(
                {s.mean, s.med, s.q1, s.q3, s.cilo, s.cihi, s.whislo, s.whishi},
                {b["mean"], b["med"], b["q1"], b["q3"], b["cilo"], b["cihi"], b["whislo"],
                 b["whishi"]},
                1e-14, 1e-15));
            const BoxGlyph g = bxpGlyph(s, double(i + 1), width, c["notch"].get<bool>(), true);
            EXPECT_TRUE(orvane::test::arraysClose(
                g.boxCat, b["outline_x"].get<std::vector<double>>(), 1e-15, 1e-15));
            EXPECT_TRUE(orvane::test::arraysClose(
                g.boxVal, b["outline_y"].get<std::vector<double>>(), 1e-14, 1e-15));
            EXPECT_TRUE(orvane::test::arraysClose(
                g.medianCat, b["median_x"].get<std::vector<double>>(), 1e-15, 1e-15));
            EXPECT_TRUE(orvane::test::arraysClose(g.capCat, b["cap_x"].get<std::vector<double>>(),
                                                  1e-15, 1e-15));
            // The view takes the whiskers, the fliers and the shown mean.
            std::vector<double> limits{s.whislo, s.whishi};
            for (double f : b["fliers"])
                limits.push_back(f);
            limits.push_back(s.mean);
            EXPECT_TRUE(orvane::test::arraysClose(g.limits, limits, 1e-14, 1e-15));
            EXPECT_EQ(bxpGlyph(s, 1, width, false, false).limits.size(), limits.size() - 1);
        }
    }
}

// A column's box leaves its missing cells out and must be, bit for bit, the box of what is
// left: through the in-place road (all finite, in parts on the pool when large) and the
// copying one (a NaN or an infinity, or finite values whose sum overflows).
TEST(PlotBoxStats, finiteBoxplotStatsAreTheBoxOfTheFiniteValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
    std::mt19937_64 rng(9);
    std::normal_distribution<double> normal;
    const auto sample = [&](size_t n, auto f) {
        std::vector<double> x(n);
        for (size_t i = 0; i < n; ++i)
            x[i] = f(i);
        return x;
    };
    const std::vector<std::pair<const char *, std::vector<double>>> cases = {
        {"small", {3.0, -1.0, 8.0, 2.5, 40.0, 2.0}},
        {"missing cells", {nan, 3.0, -inf, -1.0, 8.0, inf, 2.5, 40.0, nan}},
        {"sum overflows", {1e308, 1e308, -1e308, 5.0, -1e308}},
        {"all missing", {nan, inf}},
        {"large with fliers", sample(400003, [&](size_t) { return std::pow(normal(rng), 3); })},
        {"mid-size with fliers", sample(100001, [&](size_t) { return std::pow(normal(rng), 3); })},
        {"large with a NaN",
         sample(200001, [&](size_t i) { return i == 777 ? nan : std::pow(normal(rng), 3); })},
        {"signed zeros", sample(150000, [](size_t i) { return i == 0 ? -0.0 : 0.0; })},
    };
    const auto bits = [](const BoxStats &s) {
        std::vector<uint64_t> b;
        for (double v : {s.mean, s.med, s.q1, s.q3, s.iqr, s.cilo, s.cihi, s.whislo, s.whishi})
            b.push_back(std::bit_cast<uint64_t>(v));
        return b;
    };
    // Several columns at once, each as if alone: all of them, and only the short ones (those
    // go side by side on the pool).
    for (const size_t under : {std::numeric_limits<size_t>::max(), size_t(1) << 17}) {
        std::vector<size_t> picked;
        std::vector<std::span<const double>> columns;
        for (size_t i = 0; i < cases.size(); ++i)
            if (cases[i].second.size() < under) {
                picked.push_back(i);
                columns.emplace_back(cases[i].second);
            }
        const std::vector<BoxStats> together = columnBoxplotStats(columns);
        ASSERT_EQ(together.size(), picked.size());
        for (size_t k = 0; k < picked.size(); ++k) {
            const auto &[name, x] = cases[picked[k]];
            SCOPED_TRACE(name);
            const BoxStats alone = finiteBoxplotStats(x);
            EXPECT_EQ(bits(together[k]), bits(alone));
            EXPECT_EQ(together[k].fliers, alone.fliers);
        }
    }
    for (const auto &[name, x] : cases) {
        SCOPED_TRACE(name);
        std::vector<double> finite;
        for (double v : x)
            if (std::isfinite(v))
                finite.push_back(v);
        const BoxStats got = finiteBoxplotStats(x), want = boxplotStats(finite);
        EXPECT_EQ(bits(got), bits(want));
        // Fliers whatever the parts.
        const std::vector<double> fliers = fliersOf(finite, want);
        EXPECT_EQ(got.fliers, fliers);
        EXPECT_EQ(want.fliers, fliers);
        // The whisker ends are the first of the furthest values in data order (a -0 before a
        // 0 is the one kept), as one pass over the data finds them.
        double hi = -HUGE_VAL, lo = HUGE_VAL;
        for (double v : finite) {
            if (v <= want.q3 + 1.5 * want.iqr)
                hi = std::max(hi, v);
            if (v >= want.q1 - 1.5 * want.iqr)
                lo = std::min(lo, v);
        }
        if (!finite.empty() && hi >= want.q3) {
            EXPECT_EQ(std::bit_cast<uint64_t>(got.whishi), std::bit_cast<uint64_t>(hi));
        }
        if (!finite.empty() && lo <= want.q1) {
            EXPECT_EQ(std::bit_cast<uint64_t>(got.whislo), std::bit_cast<uint64_t>(lo));
        }
        // The mean is the plain sum in data order, as the short road has always taken it.
        double sum = 0;
        for (double v : finite)
            sum += v;
        if (!finite.empty()) {
            EXPECT_EQ(std::bit_cast<uint64_t>(got.mean),
                      std::bit_cast<uint64_t>(sum / double(finite.size())));
        }
    }
}

// More values than one group takes side by side: the columns after the first group keep
// their own boxes, in order (spans of one buffer keep the test's memory small).
TEST(PlotBoxStats, columnsPastOneGroupKeepTheirBoxes)
{
    std::mt19937_64 rng(5);
    std::normal_distribution<double> normal;
    std::vector<double> x(size_t(6) << 20);
    for (double &v : x)
        v = std::pow(normal(rng), 3);
    // Only the whole buffer has a missing cell.
    x[x.size() - 5] = std::numeric_limits<double>::quiet_NaN();
    const std::span<const double> all(x), head = all.first(x.size() / 2),
                                          mid = all.subspan(777, size_t(4) << 20);
    const std::vector<std::span<const double>> columns{head, all, all, mid};
    const std::vector<BoxStats> got = columnBoxplotStats(columns);
    ASSERT_EQ(got.size(), columns.size());
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(k);
        const BoxStats want = finiteBoxplotStats(columns[k]);
        EXPECT_EQ(std::bit_cast<uint64_t>(got[k].med), std::bit_cast<uint64_t>(want.med));
        EXPECT_EQ(std::bit_cast<uint64_t>(got[k].q1), std::bit_cast<uint64_t>(want.q1));
        EXPECT_EQ(std::bit_cast<uint64_t>(got[k].mean), std::bit_cast<uint64_t>(want.mean));
        EXPECT_EQ(got[k].fliers, want.fliers);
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
