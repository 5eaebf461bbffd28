// Two-dimensional kernel densities against scipy 1.10 gaussian_kde at the clouds' own points
// (fixture from tools/oracles/stats_kde2d.py): the exact path to 1e-12 and its density order,
// the binned path against the exact one within its stated tolerance, and the refusal of
// clouds that do not span the plane.

#include "lib/stats/gaussiankde2d.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

using namespace orvane::stats;
using nlohmann::json;

namespace {

const json &fixture()
{
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("stats/kde2d.json")));
    return j;
}

std::vector<double> values(const json &a)
{
    return a.get<std::vector<double>>();
}

} // namespace

TEST(StatsGaussianKde2d, exactDensitiesAndOrderEqualScipys)
{
    ASSERT_FALSE(fixture()["kde"].empty());
    for (const json &c : fixture()["kde"]) {
        SCOPED_TRACE(c["name"].get<std::string>() + " " + c["bw"].get<std::string>());
        const std::vector<double> x = values(c["x"]), y = values(c["y"]);
        const GaussianKde2d kde(x, y, c["bw"].get<std::string>());
        EXPECT_NEAR(kde.factor(), c["factor"].get<double>(), 1e-15);
        const std::vector<double> d = kde.evaluate(x, y), ref = values(c["density"]);
        ASSERT_EQ(d.size(), ref.size());
        for (size_t i = 0; i < d.size(); ++i)
            EXPECT_NEAR(d[i], ref[i], 1e-12 * ref[i]) << i;
        // The drawing order: ascending density (the densest on top).
        std::vector<size_t> order(d.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return d[a] < d[b]; });
        const std::vector<size_t> refOrder = c["order"].get<std::vector<size_t>>();
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            if (ref[refOrder[i]] != ref[refOrder[i + 1]]) {
                EXPECT_EQ(order[i], refOrder[i]) << i;
            }
        }
    }
}

// The binned path's error stays below 1e-3 of the peak, on a clustered cloud with outliers.
TEST(StatsGaussianKde2d, binnedDensitiesStayWithinTheirTolerance)
{
    std::mt19937_64 gen(7);
    std::normal_distribution<double> n01(0, 1);
    std::vector<double> x, y;
    for (int i = 0; i < 12000; ++i) {
        const bool second = i % 3 == 0;
        const double a = n01(gen), b = n01(gen);
        x.push_back(second ? 4 + 0.3 * a : a);
        y.push_back(second ? 1 + 0.3 * b : 0.6 * a + 0.8 * b);
    }
    x.push_back(40), y.push_back(-30); // far outlier
    const GaussianKde2d kde(x, y);
    const std::vector<double> exact = kde.evaluate(x, y), binned = kde.evaluateBinned(x, y);
    const double peak = *std::max_element(exact.begin(), exact.end());
    double worst = 0;
    for (size_t i = 0; i < exact.size(); ++i)
        worst = std::max(worst, std::abs(binned[i] - exact[i]));
    EXPECT_LT(worst, 1e-3 * peak);
    bool wasExact = true;
    const std::vector<double> viaSize = kdeAtPoints(x, y, &wasExact);
    EXPECT_FALSE(wasExact);
    EXPECT_EQ(viaSize, binned);
}

TEST(StatsGaussianKde2d, cloudsThatDoNotSpanThePlaneAreRefused)
{
    EXPECT_THROW(GaussianKde2d({1, 1, 1}, {2, 2, 2}), DegenerateCloud);
    EXPECT_THROW(GaussianKde2d({0, 1, 2, 3}, {1, 3, 5, 7}), DegenerateCloud); // one line
    EXPECT_THROW(GaussianKde2d({1}, {2}), std::invalid_argument);
    EXPECT_THROW(GaussianKde2d({1, 2}, {2}), std::invalid_argument);
    EXPECT_THROW(GaussianKde2d({1, NAN, 3}, {2, 1, 0}), std::invalid_argument);
    EXPECT_THROW(GaussianKde2d({1, 2, 3}, {2, 1, 5}, "wide"), std::invalid_argument);
}
