// Typed formula models, the fitted curve's uncertainty band and the report texts, against
// lmfit 1.1.0 (fixtures from tools/oracles/fit_report.py).
#include "apps/curveFitting/funcmodel/orvfitmodel.h"
#include "lib/fit/expressionmodel.h"
#include "lib/fit/report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace orvane;
using nlohmann::json;

namespace {

json fixture()
{
    std::ifstream in(std::string(ORVANE_TEST_DATA_DIR) + "/fit/fitreport.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// Reads a number that plain JSON cannot always hold: null stands for NaN, the string "inf" for
// plus infinity, and any other string for minus infinity.
double num(const json &v)
{
    if (v.is_null())
        return NAN;
    if (v.is_string())
        return v.get<std::string>() == "inf" ? INFINITY : -INFINITY;
    return v.get<double>();
}

std::vector<double> nums(const json &v)
{
    std::vector<double> out;
    for (const auto &e : v)
        out.push_back(num(e));
    return out;
}

// The model and start values each fixture case was fitted with.
std::pair<fit::Model, fit::Parameters> setup(const std::string &name, std::span<const double> data,
                                             std::span<const double> x)
{
    if (name == "expression") {
        // The only case here that passes a NaN policy; the others take the default.
        fit::Model m = fit::expressionModel("a*exp(-x/t) + c", fit::NanPolicy::Propagate);
        return {m, m.makeParams({{"a", 1.0}, {"t", 1.0}, {"c", 0.0}})};
    }
    if (name == "double_exp") {
        fit::Model m = fit::expressionModel("a1*exp(-x/t1) + a2*exp(-x/t2)");
        // Swapping (a1, t1) with (a2, t2) leaves the curve unchanged, so the different start times
        // decide which term takes the fast decay. With equal starts the two terms would have
        // identical derivatives.
        fit::Parameters p = m.makeParams({{"a1", 1.0}, {"t1", 0.5}, {"a2", 1.0}, {"t2", 3.0}});
        p.at("t1").setBounds(0.1, 2.0);
        return {m, p};
    }
    if (name == "expression_fixed") {
        // pi resolves as a constant, so it needs no start value, and off*pi/pi is just off. This
        // puts a constant inside a formula without changing the fit.
        fit::Model m = fit::expressionModel("amp * exp(-(x - cen)**2 / (2*wid**2)) + off*pi/pi");
        fit::Parameters p = m.makeParams({{"amp", 3.0}, {"cen", 3.0}, {"wid", 1.0}, {"off", 0.0}});
        p.at("cen").setBounds(2.0, 5.0);
        // Held at 0.0, so the fit and its report have to deal with a parameter that does not vary.
        p.at("off").setVary(false);
        return {m, p};
    }
    // Every name not matched above ends up here, and all but gauss_sum get the single Gaussian at
    // the end.
    const auto &gauss = orvfitmodel::modelConstructor("Gaussian");
    if (name == "gauss_sum") {
        // The prefixes keep the two components' parameters apart; without them both would bring
        // the same amplitude, center and sigma names into the sum.
        fit::Model m = gauss({.prefix = "comp1_"}).model() + gauss({.prefix = "comp2_"}).model();
        return {m, m.makeParams({{"comp1_amplitude", 5.0},
                                 {"comp1_center", 3.0},
                                 {"comp1_sigma", 1.0},
                                 {"comp2_amplitude", 5.0},
                                 {"comp2_center", 7.0},
                                 {"comp2_sigma", 1.0}})};
    }
    const orvfitmodel::FitModel g = gauss({});
    // The one branch that uses data and x: its start values are estimated from the samples instead
    // of being written down.
    return {g.model(), g.guess(data, x)};
}

} // namespace

TEST(FitReport, fitsAndReportsAsLmfit)
{
    const json fx = fixture();
    const std::vector<double> x = nums(fx["x"]);
    for (const auto &c : fx["cases"]) {
        const std::string name = c["name"];
        SCOPED_TRACE(name);
        const std::vector<double> data = nums(c["data"]);
        const auto [model, start] = setup(name, data, x);
        fit::ModelFitOptions options;
        options.method = c["method"];
        const fit::ModelResult r = model.fit(data, start, x, options);
        // Equal sizes together with the lookups by name below catch extra parameters as well as
        // missing ones.
        ASSERT_EQ(r.params.size(), c["params"].size());
        for (const auto &p : c["params"]) {
            const fit::Parameter &ours = r.params.at(p["name"]);
            const double want = num(p["value"]);
            EXPECT_NEAR(ours.value(), want, 1e-7 * std::max(1.0, std::fabs(want))) << p["name"];
            // A null in the fixture means lmfit gave no standard error, and then ours must be
            // absent too, not zero.
            if (p["stderr"].is_null())
                EXPECT_FALSE(ours.stdErr) << p["name"];
            else
                EXPECT_NEAR(ours.stdErr.value_or(NAN), num(p["stderr"]),
                            1e-6 * std::fabs(num(p["stderr"])) + 1e-15)
                    << p["name"];
        }
        EXPECT_NEAR(r.rsquared, c["rsquared"].get<double>(), 1e-9);
        // Both texts are compared character for character, so every printed digit, space and line
        // break counts.
        EXPECT_EQ(fit::fitReport(r), c["report"].get<std::string>());
        EXPECT_EQ(fit::reprHtml(r), c["html"].get<std::string>());
        // A sigma below 1 is read as a probability, as lmfit does, and 0.6827 is close to the
        // one-sigma coverage. Its band should therefore nearly match the one for 1.0.
        for (const auto &[sigma, key] :
             {std::pair{1.0, "dely"}, std::pair{2.0, "dely2"}, std::pair{0.6827, "dely68"}}) {
            const std::vector<double> want = nums(c[key]);
            const std::vector<double> got = fit::evalUncertainty(r, sigma);
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], want[i], 1e-6 * std::fabs(want[i]) + 1e-12)
                    << key << " at " << i;
        }
    }
}

// The local methods on the model table agree with lmfit's fits: evaluation counts exactly, and
// the values to 1e-6 (BFGS, whose finite-difference gradient feels last-bit differences of
// exp, to 1e-5).
TEST(FitReport, localMethodsOnTheModelTable)
{
    const json fx = fixture();
    const std::vector<double> x = nums(fx["x"]);
    // These cases check only evaluation counts, values and R squared; errors, bands and report
    // texts are covered by the test above.
    for (const auto &c : fx["table"]) {
        const std::string name = c["name"], method = c["method"];
        SCOPED_TRACE(name + " " + method);
        const std::vector<double> data = nums(c["data"]);
        const auto [model, start] = setup(name, data, x);
        fit::ModelFitOptions options;
        options.method = method;
        const fit::ModelResult r = model.fit(data, start, x, options);
        if (method != "bfgs") {
            EXPECT_EQ(r.nfev, c["nfev"].get<int>());
        }
        const double rel = method == "bfgs" ? 1e-5 : 1e-6;
        for (const auto &p : c["params"]) {
            const double want = num(p["value"]);
            // The tolerance is purely relative with no absolute floor, so a wanted value of 0
            // would have to be matched exactly.
            EXPECT_NEAR(r.params.value(p["name"]), want, rel * std::fabs(want)) << p["name"];
        }
        EXPECT_NEAR(r.rsquared, c["rsquared"].get<double>(), 1e-9);
    }
}

TEST(FitReport, expressionModelNamesAndRefusals)
{
    const fit::Model m = fit::expressionModel("  a*exp(-x/t) + c + 0*pi ");
    // Names come out in order of first appearance. x is the independent variable, exp a function
    // and pi a constant, so none of them becomes a parameter, and the outer spaces are ignored.
    EXPECT_EQ(m.paramNames(), (std::vector<std::string>{"a", "t", "c"}));
    EXPECT_EQ(m.repr(), "Model(_eval)");
    fit::Parameters p = m.makeParams({{"a", 2.0}, {"t", 0.5}, {"c", 1.0}});
    const std::vector<double> x{0.0, 1.0};
    const auto y = m.eval(p, x);
    // At x = 0 this is 2*1 + 1 = 3; at x = 1 with t = 0.5 the exponent is -2.
    EXPECT_DOUBLE_EQ(y[0], 3.0);
    EXPECT_DOUBLE_EQ(y[1], 2.0 * std::exp(-2.0) + 1.0);
    // true division of integer constants, as in Python
    const fit::Model half = fit::expressionModel("1/2*x + k");
    // Evaluated at x = 1, where integer division would give 0 instead of 0.5.
    EXPECT_DOUBLE_EQ(half.eval(half.makeParams({{"k", 0.0}}), x)[1], 0.5);

    // One formula per kind of refusal: no x at all, an unknown function, a function name used
    // without a call, and an unclosed bracket.
    const std::pair<const char *, const char *> refused[] = {
        {"a*b", "No independent variable found in\n a*b"},
        {"a*foo(x)", "\"foo\" is not a supported function"},
        {"a*exp + x", "'exp' is a function, not a parameter"},
        {"a*(x", "formula 'a*(x'"},
    };
    for (const auto &[formula, message] : refused) {
        try {
            fit::expressionModel(formula);
            // Not fatal, so the remaining formulas are still tried.
            ADD_FAILURE() << formula << " was accepted";
        } catch (const std::invalid_argument &e) {
            // Only a part of the message has to match, but the exception type is fixed: anything
            // other than invalid_argument escapes the handler and fails the test.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(FitReport, gformatAsLmfit)
{
    // Every expected text is 11 characters wide, with a leading space where a minus sign would
    // stand. The three-digit exponent of 1.5e120 costs one decimal: 1.500e+120 against 1.2346e+08.
    const std::pair<double, const char *> cases[] = {
        {0.01818226, " 0.01818226"}, {4.7848e-04, " 4.7848e-04"},  {-310.556119, "-310.556119"},
        {0.0, " 0.00000000"},        {-INFINITY, "       -inf"},   {NAN, "        nan"},
        {1.5e120, " 1.500e+120"},    {123456789.0, " 1.2346e+08"}, {12345.678, " 12345.6780"}};
    for (const auto &[v, want] : cases)
        EXPECT_EQ(fit::gformat(v), want) << v;
}
