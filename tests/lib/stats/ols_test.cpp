// Fixtures: tools/oracles/stats_ols.py (statsmodels 0.13.5).
#include "lib/stats/ols.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using orvane::stats::Missing;
using orvane::stats::OlsResult;
using orvane::test::arraysClose;

namespace {

// Fits each stored case and compares estimates, diagnostics, intervals and the printed reports
// with the reference. One parameterized test covers the regular cases, each with its own relative
// tolerance; the exact line has a separate test because its residuals are only rounding noise.
// Results per row come back in input length, so they are cut down to the rows used before they are
// compared.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The name is part of the file name, so a new case needs its own ols_<name>.json in the stats data
// folder.
nlohmann::json loadCase(const std::string &name)
{
    return nlohmann::json::parse(
        orvane::test::readFile(orvane::test::dataPath("stats/ols_" + name + ".json")));
}

// Reads a number that may be written as null for NaN or as a string for an infinity; a string
// other than "inf" counts as minus infinity.
double num(const nlohmann::json &v)
{
    if (v.is_string())
        return v.get<std::string>() == "inf" ? INFINITY : -INFINITY;
    return v.is_null() ? kNaN : v.get<double>();
}

std::vector<double> nums(const nlohmann::json &v)
{
    std::vector<double> out;
    for (const auto &e : v)
        out.push_back(num(e));
    return out;
}

// Our per-row outputs keep dropped rows as NaN; the reference lists only the rows it used.
std::vector<double> usedRows(const std::vector<double> &perRow, const std::vector<double> &x,
                             const std::vector<double> &y, bool dropped)
{
    // A row is left out when x or y is NaN. With x = {1, NaN, 3} and y = {2, 5, NaN} only the
    // first entry remains. The test looks at the inputs and not at perRow, so a NaN in a row that
    // was used stays and is compared. Without dropping, all rows pass through.
    std::vector<double> out;
    for (size_t i = 0; i < perRow.size(); ++i)
        if (!dropped || (!std::isnan(x[i]) && !std::isnan(y[i])))
            out.push_back(perRow[i]);
    return out;
}

OlsResult fitCase(const nlohmann::json &c)
{
    const Missing missing = c["missing"] == "drop" ? Missing::Drop : Missing::None;
    // The two calls take their data in different order: ols has the response first and then a list
    // of columns, olsLine has x first and then y. Without a constant the design is the single
    // column x.
    if (!c["add_constant"].get<bool>())
        return orvane::stats::ols(nums(c["y"]), {nums(c["x"])}, missing);
    return orvane::stats::olsLine(nums(c["x"]), nums(c["y"]), missing);
}

// The name picks the data file and also becomes the test's name, so it must be unique and made of
// letters, digits or underscores.
struct OlsCase {
    const char *name;
    double rel; // collinear designs lose digits in both implementations
};

class OlsOracle : public ::testing::TestWithParam<OlsCase> {};

TEST_P(OlsOracle, matchesStatsmodels)
{
    const auto c = loadCase(GetParam().name);
    const double rel = GetParam().rel;
    const OlsResult r = fitCase(c);
    const auto x = nums(c["x"]), y = nums(c["y"]);
    const bool dropped = c["missing"] == "drop";

    EXPECT_TRUE(arraysClose(r.params, nums(c["params"]), rel));
    EXPECT_TRUE(arraysClose(r.bse, nums(c["bse"]), rel));
    EXPECT_TRUE(arraysClose(r.tvalues, nums(c["tvalues"]), rel));
    // The floor of 1e-300 keeps the comparison relative for very small p-values.
    EXPECT_TRUE(arraysClose(r.pvalues, nums(c["pvalues"]), rel, 1e-300));
    EXPECT_TRUE(arraysClose(r.confIntLower, nums(c["conf_int_lower"]), rel));
    EXPECT_TRUE(arraysClose(r.confIntUpper, nums(c["conf_int_upper"]), rel));
    // Each value is paired with its key in the fixture, and the key is printed on failure to tell
    // which of the numbers differs.
    const std::pair<double, const char *> scalars[] = {
        {r.rsquared, "rsquared"}, {r.rsquaredAdj, "rsquared_adj"},
        {r.fvalue, "fvalue"},     {r.fPvalue, "f_pvalue"},
        {r.llf, "llf"},           {r.aic, "aic"},
        {r.bic, "bic"},           {r.dfModel, "df_model"},
        {r.dfResid, "df_resid"},  {r.nobs, "nobs"},
        {r.scale, "scale"},       {r.ssr, "ssr"},
        {r.condNo, "condno"}};
    for (const auto &[ours, key] : scalars)
        EXPECT_TRUE(orvane::test::relClose(ours, num(c[key]), rel, 1e-14))
            << key << ": " << ours << " vs " << c[key];
    EXPECT_EQ(r.kConstant, c["k_constant"].get<int>());
    EXPECT_TRUE(arraysClose(usedRows(r.fittedvalues, x, y, dropped), nums(c["fittedvalues"]), rel));
    // residuals are differences of nearly equal numbers: compare against the response scale
    EXPECT_TRUE(arraysClose(usedRows(r.resid, x, y, dropped), nums(c["resid"]), rel, 1e-11));

    // A level of 0.05 gives 95% bounds. The mean bounds cover the fitted line, the obs bounds a
    // new observation.
    const auto p = r.getPrediction(0.05);
    const auto &f = c["prediction"];
    EXPECT_TRUE(arraysClose(usedRows(p.mean, x, y, dropped), nums(f["mean"]), rel));
    EXPECT_TRUE(arraysClose(usedRows(p.meanSe, x, y, dropped), nums(f["mean_se"]), rel));
    EXPECT_TRUE(arraysClose(usedRows(p.meanCiLower, x, y, dropped), nums(f["mean_ci_lower"]), rel));
    EXPECT_TRUE(arraysClose(usedRows(p.meanCiUpper, x, y, dropped), nums(f["mean_ci_upper"]), rel));
    EXPECT_TRUE(arraysClose(usedRows(p.obsCiLower, x, y, dropped), nums(f["obs_ci_lower"]), rel));
    EXPECT_TRUE(arraysClose(usedRows(p.obsCiUpper, x, y, dropped), nums(f["obs_ci_upper"]), rel));

    // The report prints a date and a time, so both come from the fixture; the clock would make the
    // text differ on each run.
    const std::string date = c["date"], time = c["time"];
    // Whole texts are compared, so spacing, rounding and the order of rows count as well as the
    // numbers.
    EXPECT_EQ(r.summary(date, time), c["summary"].get<std::string>());
    EXPECT_EQ(r.summaryHtml(date, time), c["summary_html"].get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, OlsOracle,
                         ::testing::Values(OlsCase{"noisy", 1e-9}, OlsCase{"small", 1e-9},
                                           OlsCase{"dropnan", 1e-9}, OlsCase{"bigcoef", 1e-9},
                                           OlsCase{"constx", 1e-9}, OlsCase{"zerox", 1e-9},
                                           OlsCase{"noconst", 1e-9}, OlsCase{"nany", 1e-9},
                                           OlsCase{"collinear", 1e-8}),
                         [](const auto &info) { return std::string(info.param.name); });

// An exact line leaves only rounding noise in the residuals, so the standard errors and the
// diagnostics of the report are noise too; the fit itself and the bounds must be exact.
TEST(Ols, exactLineGivesTheLineAndCollapsedBounds)
{
    const auto c = loadCase("exact");
    const OlsResult r = fitCase(c);
    EXPECT_TRUE(arraysClose(r.params, nums(c["params"]), 1e-12));
    EXPECT_TRUE(arraysClose(r.fittedvalues, nums(c["fittedvalues"]), 1e-12));
    const auto p = r.getPrediction();
    // With hardly any residual scale the bounds for a new observation close onto the line itself.
    EXPECT_TRUE(arraysClose(p.obsCiLower, r.fittedvalues, 1e-12));
    EXPECT_TRUE(arraysClose(p.obsCiUpper, r.fittedvalues, 1e-12));
    EXPECT_REL_NEAR(r.rsquared, 1.0, 1e-12);
    // Five points less the two parameters of the line leave 3.
    EXPECT_EQ(r.dfResid, 3.0);
}

TEST(Ols, missingNoneWithNaNResponseGivesNaNEstimates)
{
    // Missing is not given, so the NaN stays in the response. Each estimate is a weighted sum over
    // all responses, so both become NaN, and with them the fitted value of the first row, whose
    // own data are complete.
    const OlsResult r = orvane::stats::olsLine({1, 2, 3, 4}, {1, kNaN, 3, 5});
    EXPECT_TRUE(std::isnan(r.params[0]) && std::isnan(r.params[1]));
    EXPECT_TRUE(std::isnan(r.fittedvalues[0]));
}

TEST(Ols, badInputIsRefused)
{
    // A NaN in x is refused here, unlike the NaN in y above, which is carried into the estimates.
    EXPECT_THROW(orvane::stats::olsLine({1, kNaN, 3}, {1, 2, 3}), std::invalid_argument);
    EXPECT_THROW(orvane::stats::olsLine({1, 2, 3}, {1, 2}), std::invalid_argument);
    // Each row lacks one of its two values, so dropping leaves no row to fit.
    EXPECT_THROW(orvane::stats::olsLine({kNaN, 2}, {1, kNaN}, Missing::Drop),
                 std::invalid_argument);
    // A design without columns has nothing to estimate.
    EXPECT_THROW(orvane::stats::ols({1, 2}, {}), std::invalid_argument);
}

} // namespace
