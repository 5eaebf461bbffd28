// Distribution statistics against seaborn 0.12.2 displot (fixture from
// tools/oracles/stats_displot.py): every bar, density curve and ECDF step of each hue level
// and facet, for each stat, layering, normalisation and cumulation the figure offers.
// Bars and steps agree to 1e-12; density curves, summed in another order, to 1e-10.

#include "lib/stats/distribution.h"
#include "lib/stats/gaussiankde.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>

using namespace orvane::stats;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// Runs displotStats on the cases of a JSON file and compares the groups it returns, matched by
// facet and hue, with the stored bars and curves. dataFor and optionsFor translate a case's
// keyword arguments into the library's input, with levels turned into indices where -1 means none.
// The remaining tests take the pieces underneath on their own: bin edges, rank selection, density
// estimates, facet numbering and the log transform, with inputs written or generated in place.
const json &fixture()
{
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("stats/displot.json")));
    return j;
}

// The caller chooses what a null stands for, since it means NaN in the input sample but minus
// infinity in the expected arrays.
std::vector<double> values(const json &a, double null)
{
    std::vector<double> v;
    for (const json &e : a)
        v.push_back(e.is_null() ? null : e.get<double>());
    return v;
}

// Gives the position of v in order, or -1 when v is null or not listed: "b" in ["a", "b"] gives 1.
int indexIn(const json &order, const json &v)
{
    if (v.is_null())
        return -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == v)
            return int(i);
    return -1;
}

// All cases share one sample. Hue and facet are filled only if the case names them; otherwise
// their vectors stay empty and the level counts keep their defaults.
DisplotData dataFor(const json &kws)
{
    const json &f = fixture();
    DisplotData d;
    d.x = values(f["x"], std::numeric_limits<double>::quiet_NaN());
    if (kws.contains("hue")) {
        // Pushes one index per row, -1 included, so that hue stays parallel to x.
        for (const json &h : f["hue"])
            d.hue.push_back(indexIn(f["hue_order"], h));
        d.hueLevels = int(f["hue_order"].size());
    }
    if (kws.contains("col")) {
        for (const json &c : f["side"])
            d.facet.push_back(indexIn(f["col_order"], c));
        d.facets = int(f["col_order"].size());
    }
    return d;
}

// Keys a case leaves out get seaborn's own defaults, so the fixture needs to list only what
// differs. The kind has no fallback and must be present.
DisplotOptions optionsFor(const json &kws)
{
    DisplotOptions o;
    o.kind = kws["kind"].get<std::string>();
    o.stat = kws.value("stat", std::string("count"));
    if (kws.contains("bins"))
        o.bins = std::to_string(kws["bins"].get<int>());
    o.multiple = kws.value("multiple", std::string("layer"));
    o.commonNorm = kws.value("common_norm", true);
    o.cumulative = kws.value("cumulative", false);
    o.kde = kws.value("kde", false);
    return o;
}

} // namespace

TEST(StatsDisplot, barsCurvesAndStepsEqualSeaborns)
{
    ASSERT_EQ(fixture()["cases"].size(), 18u);
    // Holds minus infinity despite its name: JSON cannot store infinities, and an ECDF's steps
    // start at x = -infinity.
    const double inf = -std::numeric_limits<double>::infinity();
    for (const json &c : fixture()["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const DisplotStats s = displotStats(dataFor(c["kws"]), optionsFor(c["kws"]));
        // Bars and curves are counted apart because one group can carry both, while the fixture
        // lists them as separate records.
        size_t bars = 0, curves = 0;
        for (const DisplotGroup &g : s.groups) {
            bars += g.heights.empty() ? 0 : 1;
            curves += g.hasCurve ? 1 : 0;
        }
        size_t wantBars = 0, wantCurves = 0;
        for (const json &want : c["groups"]) {
            const int facet = want["facet"], hue = want["hue"];
            SCOPED_TRACE("facet " + std::to_string(facet) + " hue " + std::to_string(hue));
            // Groups are found by facet and hue, so their order in the result does not matter.
            const auto it = std::find_if(s.groups.begin(), s.groups.end(), [&](const auto &g) {
                return g.facet == facet && g.hue == hue;
            });
            // Has to stop the test here, as the iterator is dereferenced below.
            ASSERT_NE(it, s.groups.end());
            if (want["kind"] == "bar") {
                ++wantBars;
                EXPECT_TRUE(arraysClose(it->edges, values(want["edges"], inf), 1e-12, 1e-12));
                EXPECT_TRUE(arraysClose(it->widths, values(want["widths"], inf), 1e-12, 1e-12));
                EXPECT_TRUE(arraysClose(it->heights, values(want["heights"], inf), 1e-12, 1e-12));
                EXPECT_TRUE(
                    arraysClose(it->baselines, values(want["baselines"], inf), 1e-12, 1e-12));
            } else {
                // Whatever is not a bar is compared as a curve, ECDF steps included.
                ++wantCurves;
                ASSERT_TRUE(it->hasCurve);
                EXPECT_TRUE(arraysClose(it->curveX, values(want["x"], inf), 1e-12, 1e-12));
                EXPECT_TRUE(arraysClose(it->curveY, values(want["y"], inf), 1e-10, 1e-13));
                EXPECT_TRUE(arraysClose(it->curveBase, values(want["base"], inf), 1e-10, 1e-13));
            }
        }
        // The loop above finds groups that are absent; the totals also catch bars or curves that
        // should not have been produced.
        EXPECT_EQ(bars, wantBars);
        EXPECT_EQ(curves, wantCurves);
    }
}

TEST(StatsDisplot, binRulesAndBadOptionsAreNamed)
{
    const std::vector<double> x = {1, 2, 2, 3, 7, 8, 8, 9, 15};
    // numpy.histogram_bin_edges(x, rule): bin counts.
    const std::pair<const char *, size_t> rules[] = {{"auto", 5}, {"sturges", 5}, {"fd", 3},
                                                     {"sqrt", 3}, {"rice", 5},    {"4", 4}};
    for (const auto &[rule, count] : rules) {
        SCOPED_TRACE(rule);
        const std::vector<double> e = histBinEdges(x, rule);
        // n bins have n + 1 edges. With "4" the range 1 to 15 splits at 1, 4.5, 8, 11.5 and 15.
        EXPECT_EQ(e.size(), count + 1);
        EXPECT_EQ(e.front(), 1.0);
        EXPECT_EQ(e.back(), 15.0);
    }
    // Constant data has no width, so the range is widened by a half on each side: 4 becomes 3.5 to
    // 4.5, cut into three bins.
    EXPECT_TRUE(arraysClose(histBinEdges(std::vector<double>{4, 4}, "3"),
                            {3.5, 3.5 + 1.0 / 3, 3.5 + 2.0 / 3, 4.5}, 1e-15));

    const auto opts = [](std::string kind, std::string multiple) {
        DisplotOptions o;
        o.kind = std::move(kind);
        o.multiple = std::move(multiple);
        return o;
    };
    DisplotData plain;
    plain.x = x;
    DisplotData misfit = plain;
    // Two hue entries for nine values. Both are valid level indices, so the length is the only
    // thing wrong.
    misfit.hue = {0, 1};
    misfit.hueLevels = 2;
    const std::pair<const char *, std::function<void()>> bad[] = {
        {"bins", [&] { histBinEdges(x, "nine"); }},
        {"bins", [&] { histBinEdges(x, "0"); }},
        {"bins", [] { histBinEdges(std::vector<double>{NAN}, "3"); }},
        // A rule's count past what a figure can show, and a range past the largest double.
        {"bins",
         [] {
             // 29 values a millionth apart and one at 1e6: the quartiles stay about 1.5e-5 apart,
             // which makes the Freedman-Diaconis width about 1e-5 and asks for some 1e11 bins.
             std::vector<double> v(29);
             std::iota(v.begin(), v.end(), 0.0);
             for (double &e : v)
                 e *= 1e-6;
             v.push_back(1e6);
             histBinEdges(v, "auto");
         }},
        {"bins",
         [] {
             // Both ends are finite, but their distance, 2e308, overflows a double to infinity.
             histBinEdges(std::vector<double>{-1e308, 1e308}, "3");
         }},
        {"stat",
         [&] {
             histHeights(x, {0, 20}, "counts");
         }},
        {"kind", [&] { displotStats(plain, opts("box", "layer")); }},
        {"multiple", [&] { displotStats(plain, opts("hist", "side")); }},
        {"multiple", [&] { displotStats(plain, opts("kde", "dodge")); }},
        {"hue", [&] { displotStats(misfit, opts("hist", "layer")); }},
    };
    for (const auto &[field, call] : bad) {
        SCOPED_TRACE(field);
        try {
            call();
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            // The message must name the option at fault, whatever else it says.
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
}

TEST(StatsDisplot, selectedRanksAreTheSortedOnes)
{
    // Ties, infinities and ranks given twice, unsorted or past the end.
    std::mt19937_64 rng(3);
    std::vector<double> wide(1001);
    for (double &v : wide)
        v = double(rng() % 97) * 0.25 - 10;
    // Once sorted, the infinities take ranks 1000 and 0, both of which are asked for below.
    wide[17] = INFINITY;
    wide[400] = -INFINITY;
    // Rank 7 of two values and rank 5000 of 1001 are past the end and must be ignored, not read.
    const std::pair<std::vector<double>, std::vector<size_t>> cases[] = {
        {{5}, {0, 0}},
        {{2, 1}, {1, 0, 7}},
        {{3, 3, 1, 3, 2}, {4, 0, 2, 3}},
        {wide, {0, 1000, 250, 251, 750, 751, 250, 5000}},
        {wide, {500}},
    };
    for (const auto &[data, ranks] : cases) {
        SCOPED_TRACE(data.size());
        std::vector<double> sorted = data, picked = data;
        std::sort(sorted.begin(), sorted.end());
        // Rearranges picked in place so that each requested rank holds the value a full sort would
        // put there; the other positions are left in no particular order.
        selectRanks(picked, ranks);
        std::vector<double> kept = picked;
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, sorted); // nothing lost or changed
        for (size_t r : ranks) {
            if (r < data.size()) {
                EXPECT_EQ(picked[r], sorted[r]) << "rank " << r;
            }
        }
    }
    // Every rule's edges come out bit for bit the same from shuffled data.
    std::vector<double> shuffled(wide.begin(), wide.end());
    // Bin edges need a finite range, so the two infinities are removed first.
    std::erase_if(shuffled, [](double v) { return !std::isfinite(v); });
    std::vector<double> ordered = shuffled;
    std::sort(ordered.begin(), ordered.end());
    for (const char *rule : {"auto", "sturges", "fd", "sqrt", "rice", "scott", "7"}) {
        SCOPED_TRACE(rule);
        // Compared with ==, so a rule that picks its quartiles by selection must give the same
        // bits as it does on sorted input.
        EXPECT_EQ(histBinEdges(shuffled, rule), histBinEdges(ordered, rule));
    }
}

TEST(StatsDisplot, singularGroupsDrawNoCurve)
{
    // One constant level and one single-point level: seaborn skips their densities.
    DisplotData d{{1, 1, 1, 2, 3, 5, 8, 4}, {0, 0, 0, 1, 1, 1, 1, 2}, {}, 3, 1};
    // In the data above, level 0 is 1, 1, 1, level 1 is 2, 3, 5, 8, and level 2 is the single
    // value 4. Only level 1 has any spread.
    DisplotOptions o;
    o.kind = "kde";
    const DisplotStats s = displotStats(d, o);
    // For a pure density plot a level without a curve yields no group at all.
    ASSERT_EQ(s.groups.size(), 1u);
    EXPECT_EQ(s.groups[0].hue, 1);
    o.kind = "hist";
    o.kde = true;
    o.bins = "4";
    const DisplotStats h = displotStats(d, o);
    // As a histogram the three levels keep their bars, and only the curve is left out where there
    // is no spread.
    ASSERT_EQ(h.groups.size(), 3u);
    EXPECT_EQ(std::count_if(h.groups.begin(), h.groups.end(), [](auto &g) { return g.hasCurve; }),
              1);
}

TEST(StatsDisplot, largeDataTakesTheBinnedKdeWithinItsTolerance)
{
    // Two modes of very different widths, above the exact path's size.
    std::vector<double> x;
    for (size_t i = 0; i < 150'000; ++i) {
        const double u = (double(i) + 0.5) / 150'000.0;
        // Two thirds of the points stay within 0.5 of zero. The rest centre on 10 with long tails:
        // u stays strictly between 0 and 1, so the tangent's argument stays inside 1.5 and its
        // values within about 14.1.
        x.push_back(i % 3 ? std::sin(40 * u) * 0.5 : 10 + std::tan(3.0 * (u - 0.5)));
    }
    KdeOptions o;
    const std::vector<double> support = kdeSupport(x, o);
    const std::vector<double> binned = kdeDensity(x, support, o);
    const GaussianKde exact(x);
    const std::vector<double> want = exact.evaluate(support);
    const double peak = *std::max_element(want.begin(), want.end());
    double worst = 0;
    for (size_t i = 0; i < want.size(); ++i)
        worst = std::max(worst, std::abs(binned[i] - want[i]) / peak);
    EXPECT_LT(worst, 1e-5);
    // At or below the exact size the estimate is scipy's sum itself.
    const std::vector<double> small(x.begin(), x.begin() + 1000);
    // Exact equality is intended: both sides must add the same terms in the same order. The
    // support was made for the full sample, but here it only supplies points to evaluate at.
    EXPECT_EQ(kdeDensity(small, support, o), GaussianKde(small).evaluate(support));
}

// A facet grid numbers its cells row by row; a value without a row or column level has
// none, and a grid of one row or one column needs only the other level.
TEST(DisplotFacets, cellsRowByRowAndMissingLevels)
{
    // A cell is row * 3 + column: row 0, column 2 gives 2, and row 1, column 0 gives 3. A -1 on
    // either side gives -1.
    EXPECT_EQ(facetIndex(4, {0, 1, -1, 1}, {2, 0, 1, -1}, 3), (std::vector<int>{2, 3, -1, -1}));
    // An empty row list leaves the column as the cell number, and the next check does the same for
    // rows.
    EXPECT_EQ(facetIndex(3, {}, {1, 0, -1}, 2), (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(facetIndex(2, {1, 0}, {}, 1), (std::vector<int>{1, 0}));
    std::vector<double> x{100, 0, -3, 1};
    toLog10(x);
    EXPECT_EQ(x[0], 2.0);
    // Zero becomes NaN like the negatives, not minus infinity, so neither can stretch an axis
    // range.
    EXPECT_TRUE(std::isnan(x[1]) && std::isnan(x[2]));
    EXPECT_EQ(x[3], 0.0);
}
