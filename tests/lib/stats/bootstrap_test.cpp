// Seeded resampling and regression bands against numpy 1.24's default_rng and seaborn
// 0.12.2's regplot (fixture from tools/oracles/stats_regplot.py): the draws bit for bit for
// seeds of one and two words, bounds from 1 to 2^32; the lines and bands of orders 1 to 3
// with their seeds. Lines agree to 1e-9 and bands, percentiles of refitted resamples, to 1e-8.

#include "lib/stats/bootstrap.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace orvane::stats;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// Replays seeded draws, regression lines, binned estimates and logistic fits from one JSON file,
// parsed once and shared read-only by the tests. Each record holds its seed and options next to
// the expected arrays, so a record can be checked independently of the others. Because the bands
// come from seeded resamples, they match only if the generator's draws do, so a failure in
// drawsEqualNumpys is the one to look at first.
const json &fixture()
{
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("stats/regplot.json")));
    return j;
}

// A null in the file becomes NaN, which JSON cannot express.
std::vector<double> values(const json &a)
{
    std::vector<double> v;
    for (const json &e : a)
        v.push_back(e.is_null() ? std::numeric_limits<double>::quiet_NaN() : e.get<double>());
    return v;
}

} // namespace

TEST(StatsBootstrap, drawsEqualNumpys)
{
    // The sizes are asserted because a loop over an empty or shortened list would pass without
    // checking much.
    ASSERT_EQ(fixture()["draws"].size(), 7u);
    for (const json &d : fixture()["draws"]) {
        // The record contains all its expected draws, so only its first 60 characters go into the
        // trace.
        SCOPED_TRACE(d.dump().substr(0, 60));
        // Each record gets a fresh generator: draws advance its state, so sharing one would shift
        // the later sequences.
        NumpyGenerator g(d["seed"].get<uint64_t>());
        const std::vector<int64_t> got = g.integers(d["high"].get<int64_t>(), d["values"].size());
        EXPECT_EQ(got, d["values"].get<std::vector<int64_t>>());
    }
    NumpyGenerator g(0);
    EXPECT_THROW(g.integers(0, 3), std::invalid_argument);
    // The bound may run from 1 to 2^32, so this is the first value too large. The shift is done in
    // int64_t because it would overflow a 32-bit int.
    EXPECT_THROW(g.integers((int64_t(1) << 32) + 1, 3), std::invalid_argument);
}

TEST(StatsBootstrap, regressionBandsEqualSeaborns)
{
    const std::vector<double> x = values(fixture()["x"]), y = values(fixture()["y"]);
    for (const json &l : fixture()["lines"]) {
        SCOPED_TRACE("order " + l["order"].dump() + " seed " + l["seed"].dump());
        // The 200 is the number of resamples. It has to match the count behind the fixture, as the
        // band's percentiles depend on it.
        const RegressionBand b = regplotLine(x, y, l["order"].get<int>(), l["ci"].get<double>(),
                                             200, l["seed"].get<uint64_t>());
        EXPECT_TRUE(arraysClose(b.grid, values(l["grid"]), 1e-15, 1e-15));
        EXPECT_TRUE(arraysClose(b.yhat, values(l["yhat"]), 1e-9, 1e-9));
        EXPECT_TRUE(arraysClose(b.lower, values(l["lower"]), 1e-8, 1e-8));
        EXPECT_TRUE(arraysClose(b.upper, values(l["upper"]), 1e-8, 1e-8));
    }
    // Pairs each refused call with a word its message must contain: order 0, a confidence of 101
    // percent, no resamples, and a single point where a line needs two.
    const std::pair<const char *, std::function<void()>> bad[] = {
        {"order", [&] { regplotLine(x, y, 0); }},
        {"ci", [&] { regplotLine(x, y, 1, 101); }},
        {"n_boot", [&] { regplotLine(x, y, 1, 95, 0); }},
        {"two points", [] { regplotLine(std::vector<double>{1}, std::vector<double>{2}); }},
    };
    for (const auto &[field, call] : bad) {
        SCOPED_TRACE(field);
        try {
            call();
            // Reached only when the call returns. An exception of another type passes the handler
            // below and fails the test through the framework.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument &e) {
            // Looks for the word anywhere in the message, so the wording may change as long as it
            // still names the option.
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
}

TEST(StatsBootstrap, binnedEstimatesEqualSeaborns)
{
    const std::vector<double> y = values(fixture()["y"]);
    ASSERT_EQ(fixture()["estimates"].size(), 3u);
    for (const json &e : fixture()["estimates"]) {
        SCOPED_TRACE("bins " + e["bins"].dump() + " " + e["estimator"].get<std::string>());
        // Each record brings its own x_in, while y is the same for all of them.
        const BinnedEstimates b = regplotEstimates(
            values(e["x_in"]), y, e["bins"].get<int>(), e["estimator"].get<std::string>(),
            e["ci"].get<double>(), 200, e["seed"].get<uint64_t>());
        EXPECT_TRUE(arraysClose(b.x, values(e["x"]), 1e-12, 1e-12));
        EXPECT_TRUE(arraysClose(b.y, values(e["y"]), 1e-12, 1e-12));
        EXPECT_TRUE(arraysClose(b.lower, values(e["lower"]), 1e-12, 1e-12));
        EXPECT_TRUE(arraysClose(b.upper, values(e["upper"]), 1e-12, 1e-12));
    }
    const std::vector<double> x = values(fixture()["x"]);
    EXPECT_THROW(regplotEstimates(x, y, -1), std::invalid_argument);
    EXPECT_THROW(regplotEstimates(x, y, 3, "mode"), std::invalid_argument);
}

TEST(StatsBootstrap, logisticBandsEqualSeaborns)
{
    const std::vector<double> x = values(fixture()["x"]), yb = values(fixture()["yb"]);
    ASSERT_EQ(fixture()["logistic"].size(), 2u);
    for (const json &l : fixture()["logistic"]) {
        SCOPED_TRACE("seed " + l["seed"].dump());
        const RegressionBand b =
            regplotLogistic(x, yb, l["ci"].get<double>(), 100, l["seed"].get<uint64_t>());
        EXPECT_TRUE(arraysClose(b.yhat, values(l["yhat"]), 1e-8, 1e-10));
        // The bands get ten times the line's tolerance: they are percentiles of many iterative
        // refits, in which small differences add up.
        EXPECT_TRUE(arraysClose(b.lower, values(l["lower"]), 1e-7, 1e-9));
        EXPECT_TRUE(arraysClose(b.upper, values(l["upper"]), 1e-7, 1e-9));
    }
    // A logistic fit needs a two-valued response; the y of the straight-line tests is not one and
    // must be refused.
    EXPECT_THROW(regplotLogistic(x, values(fixture()["y"])), std::invalid_argument);
}
