// Fixtures: tools/oracles/fit_shgo.py (lmfit 1.1 on scipy 1.10).
#include "fitdata.h"
#include "lib/fit/minimizer.h"
#include "lib/fit/shgo.h"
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

// lmfit's shgo in the parameters' boxes: the same minimum (on the decay the least-squares one;
// on the Gaussian the local search stops on its neighbours' box, as scipy's does), the same
// counts and message. The sampling is deterministic and the local SLSQP follows scipy's, so
// the values agree to 1e-6 though the method is global.
TEST(Shgo, fitsMatchLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_shgo");
    for (const auto &[problem, prob] : d["problems"].items()) {
        SCOPED_TRACE(problem);
        const auto x = jnums(prob["x"]);
        const Minimizer m(problemObjective(problem, prob), paramsFrom(prob["params"]),
                          int(x.size()));
        const MinimizerResult r = m.minimize("shgo");
        const auto &e = prob["shgo"];
        EXPECT_EQ(r.method, "shgo");
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        EXPECT_FALSE(r.errorbars);
        const auto values = jnums(e["values"]);
        ASSERT_EQ(r.params.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(relClose(r.params[i].value(), values[i], 1e-6))
                << r.params[i].name() << ": " << r.params[i].value();
        EXPECT_TRUE(relClose(r.chisqr, jnum(e["chisqr"]), 1e-6)) << r.chisqr;
        EXPECT_TRUE(arraysClose(r.residual, jnums(e["residual"]), 1e-6, 1e-6));
        // cut short by max_nfev during a local search: the last values tried
        FitOptions o;
        o.maxNfev = 30;
        const MinimizerResult cut = m.minimize("shgo", o);
        const auto &c = prob["max_nfev"];
        EXPECT_EQ(cut.nfev, c["nfev"].get<int>());
        EXPECT_EQ(cut.aborted, c["aborted"].get<bool>());
        EXPECT_EQ(cut.success, c["success"].get<bool>());
        EXPECT_EQ(cut.message, c["message"].get<std::string>());
        std::vector<double> last;
        for (const auto &q : cut.params)
            last.push_back(q.value());
        EXPECT_TRUE(arraysClose(last, jnums(c["values"]), 1e-6));
        if (problem == "decay") {
            EXPECT_TRUE(relClose(r.chisqr, jnum(prob["leastsq"]["chisqr"]), 1e-9));
        }
    }
}

// An unbounded parameter is refused by name before any evaluation (lmfit would sample at
// +-1e50 and stop on NaN residuals).
TEST(Shgo, refusesUnboundedParameters)
{
    int calls = 0;
    Parameters p;
    p.add("a", 1.0, true, 0.0, 2.0);
    p.add("b", 1.0, true, 0.0, INFINITY);
    const Minimizer m(
        [&](const Parameters &q, std::span<double> out) {
            ++calls;
            out[0] = q[0].value() - q[1].value();
        },
        p, 1);
    try {
        m.minimize("shgo");
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("\"b\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(calls, 0);
}

// scipy's shgo alone: the minimum, every local minimum found (lowest first), the counts and
// the message, including the failures without a strict minimiser among the samples.
TEST(Shgo, followsScipy)
{
    const auto d = orvane::test::loadFit("lmfit_shgo");
    // as numpy evaluates it: x**4 by pow, x**2 as a square, added in numpy's order
    const auto stang = [](std::span<const double> v) {
        std::vector<double> terms;
        for (double t : v)
            terms.push_back((std::pow(t, 4.0) - 16 * (t * t)) + 5 * t);
        return 0.5 * orvane::numpy::pairwiseSum(terms);
    };
    const std::map<std::string, ScalarFunction> funs = {
        {"rosen",
         [](std::span<const double> v) {
             return 100.0 * std::pow(v[1] - v[0] * v[0], 2.0) + std::pow(1 - v[0], 2.0);
         }},
        {"styblinski", stang},
        {"styblinski4", stang},
        {"cubic", [](std::span<const double> v) { return v[0] * v[0] * v[0] - 3 * v[0]; }},
        {"flat", [](std::span<const double>) { return 1.0; }},
        {"saddle",
         [](std::span<const double> v) {
             return -std::pow(v[0] - v[1], 2.0) + 0.1 * v[0] + 0.05 * std::pow(v[1], 2.0);
         }},
        {"saddle3", [](std::span<const double> v) {
             return -(std::pow(v[0] - v[1], 2.0) + std::pow(v[1] - v[2], 2.0) +
                      std::pow(v[0] - v[2], 2.0)) +
                    0.1 * v[0] + 0.07 * v[1] + 0.03 * v[2];
         }}};
    for (const auto &e : d["scipy"]) {
        const std::string label = e["label"];
        SCOPED_TRACE(label);
        std::vector<std::pair<double, double>> bounds;
        for (const auto &b : e["bounds"])
            bounds.emplace_back(jnum(b[0]), jnum(b[1]));
        const ShgoResult r = shgo(funs.at(label), bounds);
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.nlfev, e["nlfev"].get<int>());
        EXPECT_EQ(r.nit, e["nit"].get<int>());
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        // numpy's vectorised pow differs from ours in last bits, which the forward
        // differences carry to 1.5e-8 in x at the flat minima of Styblinski-Tang
        EXPECT_TRUE(
            arraysClose(r.x, jnums(e["x"]), label.starts_with("styb") ? 1e-7 : 1e-9, 1e-12));
        EXPECT_TRUE(relClose(r.fun, jnum(e["fun"]), 1e-9, 1e-12)) << r.fun;
        const auto funl = jnums(e["funl"]);
        ASSERT_EQ(r.minima.size(), funl.size());
        for (size_t k = 0; k < funl.size(); ++k)
            EXPECT_TRUE(relClose(r.minima[k].fun, funl[k], 1e-9, 1e-12));
    }
    EXPECT_THROW(shgo(funs.at("flat"), {{1.0, 0.0}}), std::invalid_argument);
    EXPECT_THROW(shgo(funs.at("flat"), std::vector<std::pair<double, double>>(25, {0.0, 1.0})),
                 std::invalid_argument);
    // twelve variables: 4097 samples, the bowl's one minimiser at the centre
    const ShgoResult bowl = shgo(
        [](std::span<const double> v) {
            double s = 0;
            for (size_t i = 0; i < v.size(); ++i)
                s += (v[i] - 0.1 * double(i)) * (v[i] - 0.1 * double(i));
            return s;
        },
        std::vector<std::pair<double, double>>(12, {-1.0, 2.0}));
    EXPECT_TRUE(bowl.success);
    EXPECT_EQ(bowl.nfev - bowl.nlfev, 4097);
    ASSERT_EQ(bowl.minima.size(), 1u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(bowl.x[i], 0.1 * double(i), 1e-6);
}
