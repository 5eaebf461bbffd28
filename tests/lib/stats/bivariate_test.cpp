// Bivariate statistics against seaborn 0.12.2 and matplotlib (fixture from
// tools/oracles/stats_bivariate.py): 2-D histograms exact, the KDE grid to 1e-10 relative
// with its iso-proportion levels (one group and pooled), hexbin counts and centres exact,
// Freedman-Diaconis counts, the seeded colour ramps to 1e-9, and the robust and log-x
// regression lines and seeded bands to 1e-8.

#include "lib/stats/bivariate.h"
#include "lib/stats/bootstrap.h"
#include "lib/stats/gaussiankde2d.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using namespace orvane::stats;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// Checks the library by recomputing results stored in one JSON file, which is parsed at first use
// and then shared read-only by the tests. Each test takes its inputs and expected arrays from
// there through values(), passes the parameters kept in the same record, and compares with
// arraysClose, or with == for counts. Behaviour at edges, refused arguments and the large cloud
// have no stored reference, so those inputs are written or generated in place.
const json &fixture()
{
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("stats/bivariate.json")));
    return j;
}

// JSON has no NaN, so null stands for it: [1, null] becomes {1, NaN}.
std::vector<double> values(const json &a)
{
    std::vector<double> v;
    for (const json &e : a)
        v.push_back(e.is_null() ? std::numeric_limits<double>::quiet_NaN() : e.get<double>());
    return v;
}

// Lays the colours end to end so that a ramp of n colours compares as 3n numbers with the
// fixture's flat list.
std::vector<double> flat(const std::vector<std::array<double, 3>> &c)
{
    std::vector<double> v;
    for (const auto &e : c)
        v.insert(v.end(), e.begin(), e.end());
    return v;
}

} // namespace

TEST(StatsBivariate, histogramsEqualNumpys)
{
    const std::vector<double> x = values(fixture()["x"]), y = values(fixture()["y"]);
    for (const json &h : fixture()["hist2d"]) {
        SCOPED_TRACE(h["bins"].get<std::string>());
        const Histogram2d got = histogram2dEdges(x, y, h["bins"].get<std::string>());
        EXPECT_TRUE(arraysClose(got.xedges, values(h["xedges"]), 1e-12));
        EXPECT_TRUE(arraysClose(got.yedges, values(h["yedges"]), 1e-12));
        // Counts are whole numbers held in doubles, so == is exact and one point in the wrong bin
        // fails.
        EXPECT_EQ(got.counts, values(h["counts"]));
    }
    // Values on the last edge fall in the last bin; outside values in none.
    const Histogram2d h = histogram2d(std::vector<double>{0, 1, 2, 5},
                                      std::vector<double>{0, 1, 1, 0}, {0, 1, 2}, {0, 0.5, 1});
    // (0,0) falls in the first bin of both axes. (1,1) starts the second x bin and sits on the
    // last y edge, (2,1) is on both last edges, so both land in the last cell. (5,0) lies beyond x
    // = 2 and is dropped.
    EXPECT_EQ(h.counts, (std::vector<double>{1, 0, 0, 2}));
    EXPECT_THROW(histogram2dEdges(std::vector<double>{1, 2}, std::vector<double>{1}),
                 std::invalid_argument);
    // The lengths match here, so the refusal is for the NaN itself.
    EXPECT_THROW(histogram2dEdges(std::vector<double>{NAN}, std::vector<double>{1}),
                 std::invalid_argument);
}

TEST(StatsBivariate, kdeGridAndLevelsEqualSeaborns)
{
    const json &k = fixture()["kde"];
    const std::vector<double> x = values(fixture()["x"]), y = values(fixture()["y"]);
    const KdeGrid g = kdeGrid2d(x, y, k["gridsize"].get<int>());
    EXPECT_TRUE(arraysClose(g.xgrid, values(k["xgrid"]), 1e-12));
    EXPECT_TRUE(arraysClose(g.ygrid, values(k["ygrid"]), 1e-12));
    // The relative 1e-10 governs nearly everywhere; the 1e-300 allowance matters only in tails
    // where the density underflows towards zero.
    EXPECT_TRUE(arraysClose(g.density, values(k["density"]), 1e-10, 1e-300));
    EXPECT_TRUE(arraysClose(isoproportions(), values(k["isoprop"]), 1e-15));
    // The levels are computed from the stored density, not from g, so a grid error does not show
    // up again as a level error.
    const std::vector<double> d = values(k["density"]);
    EXPECT_TRUE(
        arraysClose(isoproportionLevels({d}, isoproportions()), values(k["levels"]), 1e-12));
    const std::vector<double> d1 = values(k["d1"]), d2 = values(k["d2"]);
    EXPECT_TRUE(
        arraysClose(isoproportionLevels({d1, d2}, isoproportions()), values(k["pooled"]), 1e-12));
    // Points on a line have no density to draw.
    EXPECT_THROW(kdeGrid2d(std::vector<double>{1, 2, 3}, std::vector<double>{2, 4, 6}),
                 DegenerateCloud);
}

TEST(StatsBivariate, hexbinEqualsMatplotlibs)
{
    const std::vector<double> x = values(fixture()["x"]), y = values(fixture()["y"]);
    for (const json &h : fixture()["hexbin"]) {
        SCOPED_TRACE(h["gridsize"].dump());
        const Hexbin got = hexbin(x, y, h["gridsize"].get<int>());
        EXPECT_EQ(got.counts, values(h["counts"]));
        // A centre at 0 has no useful relative tolerance, hence the small absolute one.
        EXPECT_TRUE(arraysClose(got.cx, values(h["cx"]), 1e-12, 1e-15));
        EXPECT_TRUE(arraysClose(got.cy, values(h["cy"]), 1e-12, 1e-15));
    }
    for (const json &f : fixture()["fd"])
        EXPECT_EQ(freedmanDiaconisBins(values(f["x"])), f["bins"].get<int>());
}

TEST(StatsBivariate, colourRampsEqualSeaborns)
{
    for (const json &r : fixture()["ramps"]) {
        SCOPED_TRACE(r["color"].get<std::string>());
        const std::string hex = r["color"].get<std::string>();
        // Skips the leading character and reads two hex digits per channel: for "#ff8000", channel
        // 1 reads "80", which is 128 / 255.
        const auto channel = [&](int i) {
            return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
        };
        const std::array<double, 3> rgb{channel(0), channel(1), channel(2)};
        EXPECT_TRUE(arraysClose(flat(cmapFromColor(rgb)), values(r["cmap"]), 1e-9, 1e-12));
        EXPECT_TRUE(arraysClose(flat(hexCmapFromColor(rgb)), values(r["hexcmap"]), 1e-9, 1e-12));
    }
}

TEST(StatsBivariate, robustAndLogxBandsEqualSeaborns)
{
    const std::vector<double> x = values(fixture()["xr"]), y = values(fixture()["yr"]);
    for (const json &r : fixture()["reg"]) {
        const std::string kind = r["kind"].get<std::string>();
        SCOPED_TRACE(kind + " seed " + r["seed"].dump());
        const double ci = r["ci"].get<double>();
        const uint64_t seed = r["seed"].get<uint64_t>();
        // A kind other than "robust" takes the log-x path. The 60 is fixed here, not read from the
        // record, and the seed must be passed on for the bands to be reproducible.
        const RegressionBand b =
            kind == "robust" ? regplotRobust(x, y, ci, 60, seed) : regplotLogx(x, y, ci, 60, seed);
        EXPECT_TRUE(arraysClose(b.grid, values(r["grid"]), 1e-12));
        EXPECT_TRUE(arraysClose(b.yhat, values(r["yhat"]), 1e-8, 1e-10));
        EXPECT_TRUE(arraysClose(b.lower, values(r["lower"]), 1e-8, 1e-10));
        EXPECT_TRUE(arraysClose(b.upper, values(r["upper"]), 1e-8, 1e-10));
    }
    // The logarithm of -1 does not exist, so x must be positive.
    EXPECT_THROW(regplotLogx(std::vector<double>{-1, 2, 3}, std::vector<double>{1, 2, 3}),
                 std::invalid_argument);
}

// Above the exact size the grid is binned: within 1e-3 of the peak of the exact density.
TEST(StatsBivariate, largeKdeGridStaysNearTheExactOne)
{
    std::vector<double> x, y;
    for (int i = 0; i < 3000; ++i) {
        // The fractional part of a large multiple of a sine scatters over [0, 1), which gives a
        // repeatable cloud without a generator. Adding 0.3 of y's value to x makes the two
        // correlated.
        const double t = std::sin(i * 12.9898) * 43758.5453;
        const double u = std::sin(i * 78.233) * 12345.678;
        x.push_back(t - std::floor(t) + 0.3 * (u - std::floor(u)));
        y.push_back(u - std::floor(u));
    }
    // 3000 points on a 200 by 200 grid make 120 million products. If that did not exceed the
    // limit, kdeGrid2d would take the exact path and the comparison below would prove nothing.
    ASSERT_GT(double(x.size()) * 200 * 200, kExactGridProducts);
    const KdeGrid g = kdeGrid2d(x, y);
    std::vector<double> px, py;
    // y is the outer loop because the density is stored row by row, with x running fastest;
    // swapping the loops would compare against a transposed grid.
    for (double gy : g.ygrid)
        for (double gx : g.xgrid) {
            px.push_back(gx);
            py.push_back(gy);
        }
    const std::vector<double> exact = GaussianKde2d(x, y).evaluate(px, py);
    const double peak = *std::max_element(exact.begin(), exact.end());
    // The relative tolerance is 0 because binning can be far off in relative terms in the thin
    // tails; the error is measured against the peak instead.
    EXPECT_TRUE(arraysClose(g.density, exact, 0, 1e-3 * peak));
}
