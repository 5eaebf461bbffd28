// The built-in fit models: lmfit's start-value guesses on the same data (fixtures from
// tools/oracles/fit_models.py), a fit from them, and the registry's names and refusals.
#include "apps/curveFitting/funcmodel/fitfunctions.h"
#include "apps/curveFitting/funcmodel/orvfitmodel.h"
#include "lib/fit/expressionmodel.h"
#include "lib/fit/vecmath.h"
#include "lib/value/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

using namespace orvane;
using namespace orvane::orvfitmodel;

namespace {

Value fixture()
{
    std::ifstream in(std::string(ORVANE_TEST_DATA_DIR) + "/fit/fitmodels.json");
    std::stringstream text;
    text << in.rdbuf();
    return fromJson(text.str());
}

std::vector<double> doubles(const Value &list)
{
    std::vector<double> out;
    for (const Value &v : list.items())
        out.push_back(v.toDouble());
    return out;
}

} // namespace

TEST(FitModels, guessesAreLmfitsStartValues)
{
    const Value data = fixture();
    const std::vector<double> x = doubles(data.dict().at("x"));
    for (const Value &c : data.dict().at("cases").items()) {
        const std::string name = c.dict().at("model").text();
        ModelOptions options;
        if (const Value *d = c.dict().at("kwargs").dict().find("degree"))
            options.degree = int(d->toInt());
        const FitModel model = modelConstructor(name)(options);
        const std::vector<double> y = doubles(c.dict().at("data"));
        // The data in either order: the guess sorts what comes unsorted.
        const fit::Parameters guess = model.guess(y, x);
        const fit::Parameters reversed = model.guess(std::vector<double>(y.rbegin(), y.rend()),
                                                     std::vector<double>(x.rbegin(), x.rend()));
        for (const auto &[param, value] : c.dict().at("guess").dict()) {
            const double want = value.toDouble();
            EXPECT_NEAR(guess.value(param), want, 1e-9 * std::max(1.0, std::fabs(want)))
                << name << " " << param << " degree " << options.degree;
            EXPECT_NEAR(reversed.value(param), want, 1e-9 * std::max(1.0, std::fabs(want)))
                << name << " " << param << " degree " << options.degree << ", reversed";
        }
    }
}

TEST(FitModels, gaussianFitFromItsGuessAgreesWithLmfit)
{
    const Value data = fixture();
    const std::vector<double> x = doubles(data.dict().at("x"));
    std::vector<double> y;
    for (const Value &c : data.dict().at("cases").items())
        if (c.dict().at("model").text() == "Gaussian")
            y = doubles(c.dict().at("data"));
    const FitModel g = modelConstructor("Gaussian")({});
    const fit::ModelResult r = g.model().fit(y, g.guess(y, x), x);
    ASSERT_TRUE(r.success) << r.message;
    for (const auto &[param, value] : data.dict().at("gaussianFit").dict().at("best").dict())
        EXPECT_NEAR(r.params.value(param), value.toDouble(), 1e-6 * std::fabs(value.toDouble()))
            << param;
    EXPECT_NEAR(r.rsquared, data.dict().at("gaussianFit").dict().at("rsquared").toDouble(), 1e-9);
}

namespace {

// Runs `eval` on the vector path and on the forced scalar one.
template <class F> std::pair<std::vector<double>, std::vector<double>> bothPaths(F eval)
{
    fit::setScalarMath(true);
    std::vector<double> scalar = eval();
    fit::setScalarMath(false);
    std::vector<double> vector = eval();
    return {vector, scalar};
}

} // namespace

// Every model family with a vector kernel against the plain loop on the same points: the
// exp-based ones within glibc's stated 4 ulp (the far tails, 0 and inf, exactly), the
// polynomial bit for bit. The points reach past exp's finite range both ways.
TEST(FitModels, vectorAndScalarPathsAgreePerFamily)
{
    std::vector<double> x;
    for (int i = 0; i < 1037; ++i)
        x.push_back(-40.0 + 80.0 * i / 1036.0);
    const auto model = [&](const char *name, std::vector<std::pair<std::string, double>> values,
                           int degree = 3) {
        return [=] {
            ModelOptions o;
            o.degree = degree;
            const FitModel m = modelConstructor(name)(o);
            return m.model().eval(m.model().makeParams(values), x);
        };
    };
    using fitfunctions::Samples;
    // `floor`: the size of the terms a step adds to exp - 1, whose cancellation near an edge
    // turns exp's ulps into that many ulps of the step's amplitude
    const struct {
        const char *family;
        std::function<std::vector<double>()> eval;
        int ulps;
        double floor;
    } cases[] = {
        {"peak", model("Gaussian", {{"amplitude", 3.0}, {"center", 0.4}, {"sigma", 0.6}}), 4, 0},
        {"exponential", model("Exponential", {{"amplitude", 2.5}, {"decay", 0.05}}), 4, 0},
        {"exponential growth", model("Exponential", {{"amplitude", -1.5}, {"decay", -0.07}}), 4, 0},
        {"polynomial",
         model("Polynomial", {{"c0", 1.5}, {"c1", -0.3}, {"c2", 0.07}, {"c5", -1e-6}}, 5), 0, 0},
        {"step",
         [&] { return Samples(fitfunctions::stepfittingFunc(x, 0.02, 0.9, -3.0, 5.0, 2.0, 0.5)); },
         4, 2.0},
        {"step states", [&] { return Samples(fitfunctions::multiStateFunc(x, 0.04, 1.0, 3.0)); }, 4,
         3.0},
        {"expression",
         [&] {
             const fit::Model m = fit::expressionModel("a * exp(-(x - c) ** 2 / w) + b");
             return m.eval(m.makeParams({{"a", 2.0}, {"c", 1.0}, {"w", 0.3}, {"b", 0.1}}), x);
         },
         4, 0},
    };
    for (const auto &c : cases) {
        const auto [vector, scalar] = bothPaths(c.eval);
        ASSERT_EQ(vector.size(), scalar.size()) << c.family;
        for (size_t i = 0; i < x.size(); ++i) {
            // 0, inf and NaN are where exp leaves its range: the same on both paths
            if (scalar[i] == 0 || !std::isfinite(scalar[i])) {
                EXPECT_TRUE(std::isnan(scalar[i]) ? std::isnan(vector[i]) : vector[i] == scalar[i])
                    << c.family << " at x = " << x[i];
                continue;
            }
            const double ulp =
                std::numeric_limits<double>::epsilon() * std::max(std::fabs(scalar[i]), c.floor);
            EXPECT_LE(std::fabs(vector[i] - scalar[i]), c.ulps * ulp)
                << c.family << " at x = " << x[i];
        }
    }
}

// A fit on either path lands on lmfit's fixture result and on the other path's result.
TEST(FitModels, gaussianFitOnBothPathsAgrees)
{
    const Value data = fixture();
    const std::vector<double> x = doubles(data.dict().at("x"));
    std::vector<double> y;
    for (const Value &c : data.dict().at("cases").items())
        if (c.dict().at("model").text() == "Gaussian")
            y = doubles(c.dict().at("data"));
    const FitModel g = modelConstructor("Gaussian")({});
    for (const char *method : {"leastsq", "least_squares"}) {
        fit::ModelFitOptions o;
        o.method = method;
        fit::setScalarMath(true);
        const fit::ModelResult scalar = g.model().fit(y, g.guess(y, x), x, o);
        fit::setScalarMath(false);
        const fit::ModelResult vector = g.model().fit(y, g.guess(y, x), x, o);
        for (const auto &[param, value] : data.dict().at("gaussianFit").dict().at("best").dict()) {
            const double want = value.toDouble();
            EXPECT_NEAR(vector.params.value(param), scalar.params.value(param),
                        1e-9 * std::fabs(want))
                << method << " " << param;
            EXPECT_NEAR(vector.params.value(param), want, 1e-6 * std::fabs(want))
                << method << " " << param;
        }
    }
}

TEST(FitModels, registryNamesPrefixesAndRefusals)
{
    const auto &models = getallmodel();
    const auto &formulas = getallmodelstr();
    ASSERT_EQ(models.size(), formulas.size());
    ASSERT_GE(models.size(), 6u);
    for (size_t i = 0; i < models.size(); ++i)
        EXPECT_EQ(models[i].first, formulas[i].first);
    EXPECT_EQ(models[5].first, "Gaussian");

    ModelOptions p;
    p.prefix = "g1_";
    const FitModel g1 = modelConstructor("Gaussian")(p);
    p.prefix = "g2_";
    const fit::Model sum = g1.model() + modelConstructor("Gaussian")(p).model();
    EXPECT_EQ(sum.paramNames(),
              (std::vector<std::string>{"g1_amplitude", "g1_center", "g1_sigma", "g2_amplitude",
                                        "g2_center", "g2_sigma"}));
    for (int degree : {1, 7}) {
        ModelOptions o;
        o.degree = degree;
        EXPECT_EQ(modelConstructor("Polynomial")(o).model().paramNames().size(),
                  size_t(degree + 1));
    }
    for (int degree : {0, 8}) {
        ModelOptions o;
        o.degree = degree;
        EXPECT_THROW(modelConstructor("Polynomial")(o), std::invalid_argument);
    }
    EXPECT_THROW(modelConstructor("Nonexistent"), std::invalid_argument);
    const FitModel lin = modelConstructor("Linear")({});
    EXPECT_THROW(lin.guess(std::vector<double>{1, 2}, std::vector<double>{1}),
                 std::invalid_argument);

    // A ready-made model starts from its table, bounds included.
    const fit::Parameters beta =
        modelConstructor("Beta")({}).guess(std::vector<double>{1, 2}, std::vector<double>{1, 2});
    EXPECT_EQ(beta.value("w1"), 15.0);
    EXPECT_EQ(beta.at("w2").min(), 1.0);
}

// Data the least-squares solve cannot take (NaN, infinity, too few points) are refused, never
// handed to the SVD, which crashed on NaN; every built-in guess survives such data.
TEST(FitModels, guessesRefuseWhatTheSolveCannotTake)
{
    const double nan = std::nan("");
    EXPECT_THROW(polyfit(std::vector<double>{1, 2, 3}, std::vector<double>{nan, 1, 2}, 1),
                 std::invalid_argument);
    EXPECT_THROW(polyfit(std::vector<double>{1, HUGE_VAL}, std::vector<double>{1, 2}, 1),
                 std::invalid_argument);
    const std::vector<std::vector<double>> cases[] = {{{nan, nan, nan}, {nan, nan, nan}},
                                                      {{1}, {1}},
                                                      {{0, 0, 0}, {0, 0, 0}},
                                                      {{1, 2, 3, 4}, {nan, 1, nan, 2}},
                                                      {{}, {}}};
    for (const auto &[name, make] : getallmodel())
        for (const auto &c : cases) {
            SCOPED_TRACE(name);
            ModelOptions o;
            o.nan_policy = fit::NanPolicy::Propagate;
            try {
                make(o).guess(c[1], c[0]);
            } catch (const std::exception &) {
                // a refusal is fine; a crash is not
            }
        }
}

// An expression model compiled once gives at every evaluation what a model made afresh gives:
// new parameter values, an x of another length or at another place, a constant, several
// threads evaluating one model at once.
TEST(FitModels, expressionModelEvaluatesAsMadeAfresh)
{
    const std::string formula = "a * exp(-(x - c) ** 2 / w) + b * pi";
    const fit::Model once = fit::expressionModel(formula);
    const auto fresh = [&](const std::vector<std::pair<std::string, double>> &p,
                           const std::vector<double> &x) {
        const fit::Model m = fit::expressionModel(formula);
        return m.eval(m.makeParams(p), x);
    };
    std::vector<double> x(1000), shorter(17), moved;
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = -2.0 + 4.0 * double(i) / double(x.size() - 1);
    for (size_t i = 0; i < shorter.size(); ++i)
        shorter[i] = 0.1 * double(i);
    using P = std::vector<std::pair<std::string, double>>;
    const P trials[] = {{{"a", 2.0}, {"c", 1.0}, {"w", 0.3}, {"b", 0.1}},
                        {{"a", -1.0}, {"c", 0.0}, {"w", 2.0}, {"b", 0.0}},
                        {{"a", 5.0}, {"c", -0.5}, {"w", 0.1}, {"b", 3.0}}};
    for (const P &p : trials) {
        EXPECT_EQ(once.eval(once.makeParams(p), x), fresh(p, x));
        EXPECT_EQ(once.eval(once.makeParams(p), shorter), fresh(p, shorter));
        moved = x; // the same cells elsewhere
        moved[3] += 1.0;
        EXPECT_EQ(once.eval(once.makeParams(p), moved), fresh(p, moved));
    }
    const std::vector<double> want = fresh(trials[1], x);
    std::vector<std::vector<double>> got(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                got[t] = once.eval(once.makeParams(trials[i % 2 ? 1 : 0]), x);
        });
    for (std::thread &t : threads)
        t.join();
    for (const auto &g : got)
        EXPECT_EQ(g, want);
}
