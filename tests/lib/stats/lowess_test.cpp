// LOWESS against statsmodels 0.13.5 (fixture from tools/oracles/stats_lowess.py): robustness
// iterations, delta skipping, ties in x, sorted input, missing points, degenerate windows.

#include "lib/stats/lowess.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>

using namespace orvane::stats;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// Feeds each stored case to lowess twice, once for sorted output and once for input order, and
// then checks the refusals by their exact messages. Cases may borrow their data from another case
// by name, so the inputs are looked up before the options are applied. The parsed JSON lives until
// the program ends, which keeps pointers into it valid.
const json &fixture()
{
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("stats/lowess.json")));
    return j;
}

// Values JSON cannot write as numbers: null stands for NaN, the string "inf" for plus infinity and
// any other string for minus infinity.
std::vector<double> values(const json &a)
{
    std::vector<double> v;
    for (const json &e : a) {
        if (e.is_null())
            v.push_back(std::numeric_limits<double>::quiet_NaN());
        else if (e.is_string())
            v.push_back(e == "inf" ? HUGE_VAL : -HUGE_VAL);
        else
            v.push_back(e.get<double>());
    }
    return v;
}

// Largest finite magnitude, so {-3, 2, NaN} gives 3. An infinity must not count: it would make the
// tolerance infinite and let any fit pass.
double scaleOf(const std::vector<double> &v)
{
    double m = 0;
    for (double t : v)
        if (std::isfinite(t))
            m = std::max(m, std::fabs(t));
    return m;
}

} // namespace

// Each case both ways: the sorted two columns and the fitted values in input order. The fit
// sums carry cancellation where the smooth crosses zero, hence a floor of 1e-12 of the scale.
TEST(Lowess, matchesStatsmodels)
{
    std::map<std::string, const json *> byName;
    for (const json &c : fixture()["cases"])
        byName[c["name"]] = &c;
    for (const json &c : fixture()["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        // contains() comes first because reading a missing key from a const json is not allowed;
        // at() throws if the named case does not exist.
        const json &in = c.contains("inputs_of") ? *byName.at(c["inputs_of"]) : c;
        const std::vector<double> x = values(in["x"]), y = values(in["y"]);
        LowessOptions o;
        o.frac = c["frac"];
        o.it = c["it"];
        o.delta = c["delta"];
        o.isSorted = c["is_sorted"];
        o.missing = c["missing"] == "drop" ? Missing::Drop : Missing::None;
        const double floor = 1e-12 * scaleOf(y);

        const LowessResult sorted = lowess(y, x, o);
        // Sorting only moves the x values, so they must match with no tolerance at all.
        EXPECT_TRUE(arraysClose(sorted.x, values(c["sorted_x"]), 0.0));
        EXPECT_TRUE(arraysClose(sorted.fitted, values(c["sorted_fit"]), 1e-9, floor));

        o.returnSorted = false;
        const LowessResult inOrder = lowess(y, x, o);
        EXPECT_TRUE(inOrder.x.empty());
        // Input order keeps one entry per input point even when points are dropped.
        ASSERT_EQ(inOrder.fitted.size(), x.size());
        EXPECT_TRUE(arraysClose(inOrder.fitted, values(c["fitted"]), 1e-9, floor));
    }
}

TEST(Lowess, refusesBadInput)
{
    // The parentheses make four NaNs; braces would make a vector of two elements, 4 and NaN.
    const std::vector<double> x{0, 1, 2, 3}, y{1, 2, 1, 2}, nan(4, std::nan(""));
    struct Case {
        const char *what;
        std::vector<double> y, x;
        LowessOptions o;
        const char *message;
    };
    LowessOptions fracLow, fracHigh, fracNan, itNeg, deltaNan;
    fracLow.frac = -0.1;
    fracHigh.frac = 1.5;
    // NaN fails both frac < 0 and frac > 1, so a plain range test would let it through.
    fracNan.frac = std::nan("");
    itNeg.it = -1;
    deltaNan.delta = std::nan("");
    const std::vector<Case> cases{
        {"lengths", y, {0, 1, 2}, {}, "exog and endog must have same length"},
        {"frac below 0", y, x, fracLow, "Lowess `frac` must be in the range [0,1]!"},
        {"frac above 1", y, x, fracHigh, "Lowess `frac` must be in the range [0,1]!"},
        {"frac NaN", y, x, fracNan, "Lowess `frac` must be in the range [0,1]!"},
        {"negative it", y, x, itNeg, "Lowess `it` must not be negative"},
        {"delta NaN", y, x, deltaNan, "Lowess `delta` must be a number"},
        {"empty", {}, {}, {}, "Lowess needs at least one point"},
        {"all dropped", nan, x, {}, "Lowess: no point with finite x and y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            lowess(c.y, c.x, c.o);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
