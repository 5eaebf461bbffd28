// Kernel densities against scipy 1.10 gaussian_kde and the categorical violins against
// seaborn 0.12.2 (fixture from tools/oracles/stats_kde.py): rules and factors, ties, two
// points, missing values, single-value and empty groups, the area scaling across groups,
// the inner box and the desaturated palette.

#include "lib/stats/exactexp_p.h"
#include "lib/stats/gaussiankde.h"
#include "lib/stats/violin.h"
#include "lib/stats/violin_p.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

using namespace orvane::stats;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// Runs the density and violin code on stored reference cases and on seeded random data. Reference
// results are mostly compared within a relative tolerance, while two roads to the same result
// inside the library must agree exactly. The JSON is parsed once, on first use, and shared
// read-only by the tests that need it; a const json does not create missing keys, so a key read
// here has to be in the data. The violin tests walk the reference lines with running counters, so
// groups have to be visited in order.
const json &fixture()
{
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("stats/kde.json")));
    return j;
}

// JSON has no NaN, so the fixture writes a missing cell as null and it becomes NaN here. Positions
// are kept, which lets a result be compared with its reference index by index.
std::vector<double> values(const json &a)
{
    std::vector<double> v;
    for (const json &e : a)
        v.push_back(e.is_null() ? std::numeric_limits<double>::quiet_NaN() : e.get<double>());
    return v;
}

// A number in "bw" is the factor itself and goes in as the third argument, where the rule name
// beside it does not decide the result; text names the rule. The factor check in the test below
// covers both roads.
GaussianKde kdeOf(const json &c)
{
    if (c["bw"].is_number())
        return GaussianKde(values(c["x"]), "scott", c["bw"].get<double>());
    return GaussianKde(values(c["x"]), c["bw"].get<std::string>());
}

} // namespace

TEST(StatsGaussianKde, densitiesOnTheGridsEqualScipys)
{
    ASSERT_FALSE(fixture()["kde"].empty());
    for (const json &c : fixture()["kde"]) {
        // dump() prints a number and a string alike, where get<std::string>() would throw on the
        // numeric bandwidths.
        SCOPED_TRACE(c["data"].get<std::string>() + " " + c["bw"].dump());
        const GaussianKde k = kdeOf(c);
        EXPECT_NEAR(k.factor(), c["factor"].get<double>(), 1e-15);
        const std::vector<double> grid = values(c["grid"]);
        const std::vector<double> x = values(c["x"]);
        const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
        // The grid is rebuilt from the data's own extremes before it is used, so a difference in
        // linspace shows up here and not as a puzzling difference in density.
        EXPECT_TRUE(arraysClose(linspace(*mn, *mx, 200), grid, 1e-15, 1e-15));
        // The absolute floor of 1e-300 is practically nothing, so even tiny densities far out in
        // the tails have to agree to twelve digits relative to their own size.
        EXPECT_TRUE(arraysClose(k.evaluate(grid), values(c["density"]), 1e-12, 1e-300));
    }
}

// The sums four points at a time are the scalar loop's bits, where the machine takes them: the
// road through the C library's own exp steps, over terms that leave it (exponents of -0, of
// -512 to -746, under -746) and a last block of fewer than four points.
TEST(StatsGaussianKde, sideBySideSumsAreTheScalarSums)
{
#if defined(__x86_64__) && defined(__GLIBC__)
    // The comparison below runs only where the vector road is usable. Without this check a
    // detection that wrongly said no would skip it and the test would still pass.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        EXPECT_TRUE(orvane::stats::detail::vectorExpUsable());
    }
#endif
    // Compares bytes rather than values: == would take -0.0 and 0.0 as equal and a NaN as
    // different from itself.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (orvane::stats::detail::vectorExpUsable()) {
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> u(-760.0, 1.0);
        std::vector<double> in(400'000);
        for (double &x : in)
            x = u(rng);
        // Edges of exp: arguments so small that the result rounds to 1, the two sides of -512, a
        // result just below the smallest normal double (-708.4), one that rounds to the smallest
        // subnormal (-745.13) and ones that underflow to zero (-745.2, -746). Random draws would
        // hardly hit these exactly.
        for (double x : {-0.0, 0.0, -0x1p-54, -0x1p-55, -512.0, -511.99999999999994, -745.13,
                         -745.2, -746.0, -708.4, -1e-300, 0.5, -1.0, -2.0})
            in.push_back(x);
        // exp4 reads four values at a time. The 400000 draws and 14 edges leave a remainder of 2,
        // so two fillers bring the size to 400016 and the last block stays inside the vector.
        while (in.size() % 4)
            in.push_back(-1.0);
        // Differences are counted and checked once, so a broken road gives one failure and not
        // hundreds of thousands.
        size_t differ = 0;
        for (size_t i = 0; i < in.size(); i += 4) {
            double out[4];
            orvane::stats::detail::exp4(&in[i], out);
            for (size_t k = 0; k < 4; ++k)
                differ += !same(out[k], std::exp(in[i + k]));
        }
        EXPECT_EQ(differ, 0u);
    }
    std::mt19937_64 rng(11);
    std::normal_distribution<double> g(3.0, 0.5);
    std::vector<double> x(20'001);
    for (double &v : x)
        v = g(rng);
    // Far values, whose terms leave the road or add nothing at most points.
    x[5] = 40.0;
    x[17] = -35.0;
    x[900] = 9.0;
    const GaussianKde k(x);
    // With the two points added below there are 99, that is 24 blocks of four and a last one of
    // three. The added points lie on samples, so their own term has a zero distance.
    std::vector<double> points = linspace(-40.0, 45.0, 97);
    points.push_back(x[3]);
    points.push_back(x[5]);
    // densitiesAt writes into storage the caller provides, so it is sized to the points first.
    std::vector<double> side(points.size());
    k.densitiesAt(points, side);
    const std::vector<double> all = k.evaluate(points);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(points[i]);
        // densityAt, one point at a time, is the yardstick for both the block call and evaluate().
        // Equal bits mean a curve does not depend on how its points were grouped.
        EXPECT_TRUE(same(side[i], k.densityAt(points[i])));
        EXPECT_TRUE(same(all[i], k.densityAt(points[i])));
    }
}

TEST(StatsGaussianKde, refusesWhatHasNoDensity)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *what;
        std::vector<double> x;
        std::string bw;
        std::optional<double> factor;
    };
    // Each row breaks one thing only, so a throw can be traced to it. An empty factor lets the
    // rule decide; the last two rows give a valid rule with an unusable factor.
    const Case cases[] = {
        {"one point", {1.0}, "scott", {}},
        {"constant", {2.0, 2.0, 2.0}, "scott", {}},
        {"NaN in data", {1.0, nan, 3.0}, "scott", {}},
        {"unknown rule", {1.0, 2.0}, "wide", {}},
        {"zero factor", {1.0, 2.0}, "scott", 0.0},
        {"NaN factor", {1.0, 2.0}, "scott", nan},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(GaussianKde(c.x, c.bw, c.factor), std::invalid_argument);
    }
    // The filter drops infinities as well as NaN and keeps the remaining values in their input
    // order.
    EXPECT_EQ(finiteValues(std::vector<double>{nan, 1.0, HUGE_VAL, -2.0}),
              (std::vector<double>{1.0, -2.0}));
}

// A column's curve: scipy's density over 200 points between its finite extremes, missing
// and infinite cells left out wherever they fall; none without two distinct finite values.
TEST(StatsGaussianKde, finiteKdeCurvesSkipMissingCells)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const json &c : fixture()["kde"]) {
        SCOPED_TRACE(c["data"].get<std::string>() + " " + c["bw"].dump());
        std::vector<double> x = values(c["x"]);
        // Puts a bad cell at the front, in the middle and at the end. Three values a, b, c become
        // NaN, a, -inf, b, c, inf, and the curve must still be that of a, b, c, with neither
        // infinity taken as an extreme of the grid.
        x.insert(x.begin(), nan);
        x.insert(x.begin() + std::ptrdiff_t(x.size() / 2), -HUGE_VAL);
        x.push_back(HUGE_VAL);
        const std::optional<KdeCurve> k =
            c["bw"].is_number() ? finiteKdeCurve(x, "scott", c["bw"].get<double>(), 200)
                                : finiteKdeCurve(x, c["bw"].get<std::string>(), std::nullopt, 200);
        ASSERT_TRUE(k);
        EXPECT_TRUE(arraysClose(k->grid, values(c["grid"]), 1e-15, 1e-15));
        EXPECT_TRUE(arraysClose(k->density, values(c["density"]), 1e-12, 1e-300));
    }
    // No values, no finite ones, one finite value, and two that are equal. These give an empty
    // result, whereas the GaussianKde constructor throws on a single or constant sample.
    const std::vector<std::vector<double>> none = {{}, {nan, HUGE_VAL}, {2.0}, {2.0, nan, 2.0}};
    for (const std::vector<double> &x : none)
        EXPECT_FALSE(finiteKdeCurve(x, "scott", std::nullopt, 10));
}

// A fixture case's groups and the options it was drawn with.
static std::pair<std::vector<std::vector<double>>, ViolinOptions> violinCase(const json &c)
{
    std::vector<std::vector<double>> groups;
    for (const json &g : c["groups"])
        groups.push_back(values(g));
    ViolinOptions o;
    if (c["bw"].is_number())
        o.bwFactor = c["bw"].get<double>();
    return {groups, o};
}

TEST(StatsViolin, seabornViolinsEqualSeaborns)
{
    ASSERT_FALSE(fixture()["violins"].empty());
    for (const json &c : fixture()["violins"]) {
        SCOPED_TRACE(c["data"].get<std::string>() + " " + c["bw"].dump());
        const auto [groups, o] = violinCase(c);
        const std::vector<ViolinGroup> v = seabornViolins(groups, o);
        ASSERT_EQ(v.size(), groups.size());
        // seaborn draws per group: Kde → whisker line, box line, median point; Single → one
        // line across; Empty → nothing.
        size_t line = 0, median = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(arraysClose(v[i].support, values(c["support"][i]), 1e-13, 1e-14));
            EXPECT_TRUE(arraysClose(v[i].density, values(c["density"][i]), 1e-12, 1e-300));
            const double center = double(i);
            if (v[i].shape == ViolinShape::Single) {
                // Half the drawn width at the value's height. With a density of 1 and a width of
                // 0.8, the line of group 0 runs from -0.4 to 0.4.
                const double dw = v[i].density[0] * o.width / 2;
                EXPECT_EQ(values(c["lines_x"][line]),
                          (std::vector<double>{center - dw, center + dw}));
                EXPECT_EQ(values(c["lines_y"][line++]), (std::vector<double>(2, v[i].support[0])));
            } else if (v[i].shape == ViolinShape::Kde) {
                // Has to stop the test when there is no box, since the next line dereferences it.
                ASSERT_TRUE(v[i].box);
                const ViolinBox &b = *v[i].box;
                EXPECT_EQ(values(c["lines_y"][line++]), (std::vector<double>{b.whislo, b.whishi}));
                EXPECT_EQ(values(c["lines_y"][line++]), (std::vector<double>{b.q25, b.q75}));
                EXPECT_EQ(values(c["medians"][median++]), (std::vector<double>{center, b.q50}));
            } else {
                EXPECT_EQ(v[i].count, 0u);
                EXPECT_TRUE(v[i].support.empty());
            }
        }
        // Both lists must be used up; a reference line or median left over means a group was given
        // the wrong shape.
        EXPECT_EQ(line, c["lines_y"].size());
        EXPECT_EQ(median, c["medians"].size());

        // The default cycle desaturated to 0.75, and the grey drawn from it.
        const std::vector<Rgb> tab10 = {{0x1f / 255.0, 0x77 / 255.0, 0xb4 / 255.0},
                                        {0xff / 255.0, 0x7f / 255.0, 0x0e / 255.0},
                                        {0x2c / 255.0, 0xa0 / 255.0, 0x2c / 255.0},
                                        {0xd6 / 255.0, 0x27 / 255.0, 0x28 / 255.0}};
        std::vector<Rgb> fills;
        for (size_t i = 0; i < v.size(); ++i) {
            fills.push_back(desaturate(tab10[i], 0.75));
            const std::vector<double> want = c["colors"][i].get<std::vector<double>>();
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(fills.back()[k], want[k], 1e-15);
        }
        // The grey depends on the whole set of fills, so it can be computed only once they are all
        // there.
        const Rgb gray = violinGray(fills);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(gray[k], c["gray"][k].get<double>());
    }
}

// The inner box comes from a selection of the quartiles' ranks, not a sort: on data of any
// order, ties and missing cells it must be the sorted data's box exactly.
TEST(StatsViolin, innerBoxIsTheSortedDatasBox)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937_64 rng(5);
    std::normal_distribution<double> normal;
    // Calls f once per index in rising order, so the generators that draw from rng give the same
    // data on each run.
    const auto fill = [](size_t n, auto f) {
        std::vector<double> x(n);
        for (size_t i = 0; i < n; ++i)
            x[i] = f(i);
        return x;
    };
    const std::vector<std::pair<const char *, std::vector<double>>> cases = {
        {"one value", {4.0}},
        {"two values", {3.0, -1.0}},
        {"normal with fliers", fill(20001, [&](size_t) { return std::pow(normal(rng), 3); })},
        {"descending", fill(1000, [](size_t i) { return -double(i); })},
        {"three values", fill(999, [](size_t i) { return double(i % 3); })},
        {"missing cells", fill(501, [&](size_t i) { return i % 7 ? normal(rng) : nan; })},
    };
    for (const auto &[name, x] : cases) {
        SCOPED_TRACE(name);
        std::vector<double> s;
        // Missing cells have to go before the sort: NaN breaks the ordering std::sort relies on.
        for (double v : x)
            if (std::isfinite(v))
                s.push_back(v);
        std::sort(s.begin(), s.end());
        // Linear interpolation between the two neighbouring ranks. For {-1, 3} the 25th percentile
        // sits at position 0.25 and gives -1 + 4 * 0.25 = 0; the 75th gives 3 - 4 * 0.25 = 2. From
        // t = 0.5 on it counts back from the upper value, which can change the last bit, and the
        // checks below are exact. With one value hi is held at index 0.
        const auto pct = [&](double q) {
            const double pos = q / 100.0 * double(s.size() - 1);
            const size_t lo = size_t(pos), hi = std::min(lo + 1, s.size() - 1);
            const double t = pos - double(lo), a = s[lo], b = s[hi];
            return t >= 0.5 ? b - (b - a) * (1 - t) : a + (b - a) * t;
        };
        const ViolinBox b = violinBox(x);
        EXPECT_EQ(b.q25, pct(25));
        EXPECT_EQ(b.q50, pct(50));
        EXPECT_EQ(b.q75, pct(75));
        // Whiskers end at data values, not at the fences. For {-1, 3} the quartiles 0 and 2 give a
        // reach of 3, so the fences are -3 and 5 and the whiskers stop at -1 and 3. The fences lie
        // outside the quartiles, so both searches find a value.
        const double lim = 1.5 * (b.q75 - b.q25);
        EXPECT_EQ(b.whislo, *std::lower_bound(s.begin(), s.end(), b.q25 - lim));
        EXPECT_EQ(b.whishi, *(std::upper_bound(s.begin(), s.end(), b.q75 + lim) - 1));
    }
}

// Groups prepared in batches give the violins they give all together: each group in its own
// place, the same bits, with empty, single-valued and long groups on both sides of a batch's
// end.
TEST(StatsViolin, batchesKeepEachGroupsViolin)
{
    std::mt19937_64 rng(8);
    std::normal_distribution<double> normal;
    std::vector<std::vector<double>> groups;
    for (size_t n : {300, 0, 40, 1, 700, 5, 250})
        groups.push_back(std::vector<double>(n));
    // Scaling by the group's size gives each group a spread of its own, so a violin put in another
    // group's place would not pass.
    for (std::vector<double> &g : groups)
        for (double &v : g)
            v = normal(rng) * double(g.size());
    // Five equal values: a group that has a single value through ties, beside the one that has
    // only one cell.
    groups[5].assign(5, 2.0);
    // The groups hold 1296 values together, far below 1 << 20, so this run is the undivided
    // reference.
    const std::vector<ViolinGroup> whole = detail::seabornViolinsInBatches(groups, {}, 1 << 20);
    for (const size_t batch : {size_t(1), size_t(300), size_t(745)}) {
        SCOPED_TRACE(batch);
        const std::vector<ViolinGroup> got = detail::seabornViolinsInBatches(groups, {}, batch);
        ASSERT_EQ(got.size(), whole.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].shape, whole[i].shape);
            // The generated data are all finite, so the count equals the group's size and also
            // shows that the result sits at its own index.
            EXPECT_EQ(got[i].count, groups[i].size());
            EXPECT_EQ(got[i].support, whole[i].support);
            EXPECT_EQ(got[i].density, whole[i].density);
            ASSERT_EQ(bool(got[i].box), bool(whole[i].box));
            if (got[i].box) {
                EXPECT_EQ(got[i].box->q50, whole[i].box->q50);
                EXPECT_EQ(got[i].box->whishi, whole[i].box->whishi);
            }
        }
    }
}

// The drawn violins: seaborn's lines and median points from the glyphs, and bodies that are
// the density mirrored about the centre, down one side and back up the other.
TEST(StatsViolin, violinGlyphsDrawSeabornsLines)
{
    for (const json &c : fixture()["violins"]) {
        SCOPED_TRACE(c["data"].get<std::string>() + " " + c["bw"].dump());
        const auto [groups, o] = violinCase(c);
        const std::vector<ViolinGroup> v = seabornViolins(groups, o);
        size_t line = 0, median = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            SCOPED_TRACE(i);
            // The shift of 0.25 shows that the glyph uses the centre it is given and not the
            // group's index.
            const double centre = double(i) + 0.25;
            const ViolinGlyph g = violinGlyph(v[i], centre, o.width / 2);
            if (v[i].shape == ViolinShape::Empty) {
                EXPECT_TRUE(g.bodyCat.empty() && g.lineCat.empty());
                continue;
            }
            std::vector<double> wantCat = values(c["lines_x"][line]);
            // The reference was drawn about whole numbers, so it is moved by the same 0.25. That
            // addition may round differently, hence a tolerance here where the values along the
            // other axis are compared exactly.
            for (double &x : wantCat)
                x += 0.25;
            EXPECT_TRUE(arraysClose(g.lineCat, wantCat, 1e-15, 1e-15));
            EXPECT_EQ(g.lineVal, values(c["lines_y"][line++]));
            // A single value has one line and no body, box line or median to take from the
            // reference, so the loop moves on before the counters do.
            if (v[i].shape == ViolinShape::Single) {
                EXPECT_TRUE(g.bodyCat.empty());
                continue;
            }
            EXPECT_EQ(g.boxVal, values(c["lines_y"][line++]));
            // The reference median is a point of category and value; only the value is compared.
            EXPECT_EQ(g.median, values(c["medians"][median++])[1]);
            const size_t n = v[i].support.size();
            ASSERT_EQ(g.bodyCat.size(), 2 * n);
            ASSERT_EQ(g.bodyVal.size(), 2 * n);
            // The outline goes up the low side and back down the high side. With n = 3, entries 0,
            // 1, 2 are the low side and 5, 4, 3 their mirror images, so k = 0 pairs with 2 * 3 - 1
            // - 0 = 5.
            for (size_t k = 0; k < n; ++k) {
                const double half = v[i].density[k] * o.width / 2;
                EXPECT_EQ(g.bodyVal[k], v[i].support[k]);
                EXPECT_EQ(g.bodyVal[2 * n - 1 - k], v[i].support[k]);
                EXPECT_EQ(g.bodyCat[k], centre - half);
                EXPECT_EQ(g.bodyCat[2 * n - 1 - k], centre + half);
            }
        }
        EXPECT_EQ(line, c["lines_y"].size());
    }
}

TEST(StatsViolin, refusesBadOptionsNamingThem)
{
    // The data are good, so only the option can be the reason for a refusal.
    const std::vector<std::vector<double>> g = {{1.0, 2.0, 3.0}};
    ViolinOptions badBw, badCut, badGrid;
    badBw.bw = "wide";
    badCut.cut = -1;
    badGrid.gridsize = 1;
    const std::pair<ViolinOptions, const char *> cases[] = {
        {badBw, "'bw'"}, {badCut, "'cut'"}, {badGrid, "'gridsize'"}};
    for (const auto &[o, name] : cases) {
        SCOPED_TRACE(name);
        try {
            seabornViolins(g, o);
            // Reached only if nothing was thrown; without it an accepted bad option would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}
