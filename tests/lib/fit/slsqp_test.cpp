// Fixtures: tools/oracles/fit_slsqp.py (lmfit 1.1 on scipy 1.10).
#include "fitdata.h"
#include "lib/fit/minimizer.h"
#include "lib/fit/slsqp.h"
#include "lib/numpy/sum.h"

#include <cmath>

using namespace orvane::fit;
using orvane::test::arraysClose;
using orvane::test::jnum;
using orvane::test::jnums;
using orvane::test::paramsFrom;
using orvane::test::relClose;

namespace {

double gaussian(double x, double amp, double cen, double sig)
{
    constexpr double s2pi = 2.5066282746310002;
    return amp / (s2pi * sig) * std::exp(-(x - cen) * (x - cen) / (2 * sig * sig));
}

Objective problemObjective(const std::string &problem, const nlohmann::json &prob)
{
    return [decay = problem == "decay", x = jnums(prob["x"]),
            y = jnums(prob["y"])](const Parameters &p, std::span<double> out) {
        for (size_t i = 0; i < x.size(); ++i)
            out[i] = decay ? p[0].value() * std::exp(-x[i] / p[1].value()) + p[2].value() - y[i]
                           : gaussian(x[i], p[0].value(), p[1].value(), p[2].value()) +
                                 p[3].value() - y[i];
    };
}

} // namespace

// lmfit's SLSQP fits, free and through the bounded parameters' internal variables (one ends on
// its bound, one carries an expression), and the abort at max_nfev: same values, counts and
// messages.
TEST(Slsqp, fitsMatchLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_slsqp");
    for (const auto &[problem, prob] : d["problems"].items()) {
        const auto x = jnums(prob["x"]);
        for (const auto &[label, e] : prob["fits"].items()) {
            SCOPED_TRACE(problem + " " + label);
            const bool aborted = label.ends_with("/max_nfev");
            const std::string set = label.substr(0, label.find('/'));
            FitOptions o;
            if (aborted)
                o.maxNfev = 25;
            const Minimizer m(problemObjective(problem, prob), paramsFrom(prob["params"][set]),
                              int(x.size()));
            const MinimizerResult r = m.minimize("slsqp", o);
            EXPECT_EQ(r.method, "SLSQP");
            EXPECT_EQ(r.nfev, e["nfev"].get<int>());
            EXPECT_EQ(r.success, e["success"].get<bool>());
            EXPECT_EQ(r.aborted, e["aborted"].get<bool>());
            EXPECT_EQ(r.message, e["message"].get<std::string>());
            EXPECT_EQ(r.errorbars, e["errorbars"].get<bool>());
            EXPECT_EQ(r.nfree, e["nfree"].get<int>());
            const auto values = jnums(e["values"]);
            ASSERT_EQ(r.params.size(), values.size());
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(relClose(r.params[i].value(), values[i], 1e-6))
                    << r.params[i].name() << ": " << r.params[i].value();
            EXPECT_TRUE(relClose(r.chisqr, jnum(e["chisqr"]), 1e-6)) << r.chisqr;
            EXPECT_TRUE(relClose(r.bic, jnum(e["bic"]), 1e-6)) << r.bic;
            EXPECT_TRUE(arraysClose(r.residual, jnums(e["residual"]), 1e-6, 1e-6));
        }
    }
}

// Under nan_policy "omit" the missing samples leave the sum of squares, as lmfit drops them.
TEST(Slsqp, omitsMissingSamples)
{
    const auto d = orvane::test::loadFit("lmfit_slsqp");
    nlohmann::json prob = d["problems"]["decay"];
    prob["y"] = d["omit"]["y"];
    const auto &e = d["omit"]["fit"];
    const Minimizer m(problemObjective("decay", prob), paramsFrom(prob["params"]["free"]),
                      int(prob["x"].size()), NanPolicy::Omit);
    const MinimizerResult r = m.minimize("slsqp");
    EXPECT_EQ(r.nfev, e["nfev"].get<int>());
    EXPECT_EQ(r.message, e["message"].get<std::string>());
    EXPECT_EQ(r.ndata, e["ndata"].get<int>());
    const auto values = jnums(e["values"]);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(relClose(r.params[i].value(), values[i], 1e-6)) << r.params[i].value();
    EXPECT_TRUE(relClose(r.chisqr, jnum(e["chisqr"]), 1e-6)) << r.chisqr;
}

// The solver alone on Rosenbrock's valley: free, in a box with the optimum on a bound,
// one-sided bounds (the point may end a rounding past its bound, as scipy's does), a start
// outside the box, the iteration limit, a tight ftol, a tiny box, and in more dimensions
// bounds that enter and leave the active set.
TEST(Slsqp, solverFollowsScipy)
{
    const auto d = orvane::test::loadFit("lmfit_slsqp");
    // rosen as scipy writes it: the sum over the valley's terms in numpy's order
    const ScalarFunction rosen = [](std::span<const double> v) {
        std::vector<double> terms;
        for (size_t i = 0; i + 1 < v.size(); ++i)
            terms.push_back(100.0 * std::pow(v[i + 1] - v[i] * v[i], 2.0) +
                            std::pow(1 - v[i], 2.0));
        return orvane::numpy::pairwiseSum(terms);
    };
    const double centre[6] = {2.0, -3.0, 0.5, 4.0, -1.0, 0.25};
    const ScalarFunction bowl = [&](std::span<const double> v) {
        std::vector<double> terms;
        for (size_t i = 0; i < 6; ++i) {
            const double t = double(i + 1) * (v[i] - centre[i]);
            terms.push_back(t * t);
        }
        return orvane::numpy::pairwiseSum(terms) + v[0] * v[1] - v[2] * v[5];
    };
    // numpy's vectorised pow differs from libm's in last bits; the forward differences carry
    // that to about 1e-8 in x
    const ScalarFunction styblinski = [](std::span<const double> v) {
        std::vector<double> terms;
        for (double t : v)
            terms.push_back((std::pow(t, 4.0) - 16 * (t * t)) + 5 * t);
        return 0.5 * orvane::numpy::pairwiseSum(terms);
    };
    for (const auto &e : d["scipy"]) {
        SCOPED_TRACE(e["label"].get<std::string>());
        std::vector<std::pair<double, double>> bounds;
        if (!e["bounds"].is_null())
            for (const auto &b : e["bounds"])
                bounds.emplace_back(jnum(b[0]), jnum(b[1]));
        SlsqpOptions o;
        if (e["options"].contains("maxiter"))
            o.maxiter = e["options"]["maxiter"].get<int>();
        if (e["options"].contains("ftol"))
            o.ftol = e["options"]["ftol"].get<double>();
        const std::string label = e["label"];
        const ScalarFunction nan = [](std::span<const double>) { return std::nan(""); };
        const ScalarFunction nanwall = [](std::span<const double> v) {
            return v[0] > -1.0 ? std::nan("") : std::pow(v[0] - 1, 2.0) + std::pow(v[1], 2.0);
        };
        const ScalarResult r = slsqp(label == "bowl"         ? bowl
                                     : label == "styblinski" ? styblinski
                                     : label == "nan"        ? nan
                                     : label == "nanwall"    ? nanwall
                                                             : rosen,
                                     jnums(e["x0"]), bounds, o);
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.nit, e["nit"].get<int>());
        EXPECT_EQ(r.status, e["status"].get<int>());
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        EXPECT_TRUE(arraysClose(r.x, jnums(e["x"]), label == "styblinski" ? 1e-7 : 1e-9));
        if (label == "nan")
            EXPECT_TRUE(std::isnan(r.fun) && std::isnan(r.x[0]));
        else
            EXPECT_TRUE(relClose(r.fun, jnum(e["fun"]), 1e-9, 1e-15)) << r.fun;
    }
}

// Bad bounds are refused with scipy's words before any evaluation.
TEST(Slsqp, refusesInconsistentBounds)
{
    int calls = 0;
    const ScalarFunction f = [&](std::span<const double> v) {
        ++calls;
        return v[0] * v[0];
    };
    EXPECT_THROW(slsqp(f, {1.0}, {{2.0, 1.0}}), std::invalid_argument);
    EXPECT_THROW(slsqp(f, {1.0, 2.0}, {{0.0, 1.0}}), std::invalid_argument);
    EXPECT_EQ(calls, 0);
}
