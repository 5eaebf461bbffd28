// The method layer's own behaviour: parameter errors name method and parameter, and the
// extra results the dialog reads are there.
#include "lib/baseline/baseline.h"
#include "support/testsupport.h"

#include <cmath>

namespace {

using orvane::Value;
using orvane::ValueDict;

std::vector<double> ramp(size_t n)
{
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i)
        y[i] = 0.01 * double(i) + std::sin(double(i) / 7.0) + (i % 50 == 0 ? 5.0 : 0.0);
    return y;
}

TEST(BaselineParams, errorsNameMethodAndParameter)
{
    const auto y = ramp(200);
    struct Case {
        const char *method;
        ValueDict kwargs;
        const char *needle;
    };
    const std::vector<Case> cases = {
        {"asls", {{"lamb", Value(1.0)}}, "unknown parameter 'lamb'"},
        {"asls", {{"lam", Value("big")}}, "'lam' must be a number"},
        {"asls", {{"lam", Value(-1.0)}}, "'lam' must be greater than 0"},
        {"asls", {{"p", Value(1.5)}}, "'p' must be between 0 and 1"},
        {"asls", {{"diff_order", Value(0)}}, "'diff_order' must be 1 or greater"},
        {"poly", {{"poly_order", Value(2.5)}}, "'poly_order' must be an integer"},
        {"poly", {{"weights", Value(orvane::ValueList{Value(1.0)})}}, "'weights' must have 200"},
    };
    for (const Case &c : cases) {
        try {
            orvane::baseline::fit(c.method, y, {}, c.kwargs);
            ADD_FAILURE() << c.method << " accepted " << c.needle;
        } catch (const orvane::baseline::Error &e) {
            EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.method, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(orvane::baseline::fit("nosuch", y), orvane::baseline::Error);
    EXPECT_THROW(orvane::baseline::fit("asls", std::vector<double>{}), orvane::baseline::Error);
    std::vector<double> bad = y;
    bad[3] = NAN;
    EXPECT_THROW(orvane::baseline::fit("asls", bad), orvane::baseline::Error);
}

TEST(BaselineParams, extraResultsCarryWeightsAndHistory)
{
    const auto y = ramp(300);
    const auto fit = orvane::baseline::fit("asls", y);
    ASSERT_TRUE(fit.params.contains("weights"));
    ASSERT_TRUE(fit.params.contains("tol_history"));
    EXPECT_EQ(fit.params.at("weights").array().shape, std::vector<int64_t>{300});
}

} // namespace
