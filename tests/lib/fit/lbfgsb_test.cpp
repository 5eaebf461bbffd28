// Fixtures: tools/oracles/fit_lbfgsb.py (lmfit 1.1 on scipy 1.10).
#include "fitdata.h"
#include "lib/fit/lbfgsb.h"
#include "lib/fit/minimizer.h"
#include "lib/numpy/sum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace orvane::fit;
using orvane::test::arraysClose;
using orvane::test::jnum;
using orvane::test::jnums;
using orvane::test::paramsFrom;
using orvane::test::relClose;

namespace {

// lmfit's gaussian line shape, written as lmfit evaluates it.
void gaussian(std::span<const double> x, std::span<const double> p, std::span<double> out)
{
    const double tiny = 1.0e-15, s2pi = std::sqrt(2 * std::numbers::pi);
    const double a = p[0] / std::max(tiny, s2pi * p[2]);
    const double w = std::max(tiny, 2 * (p[2] * p[2]));
    for (size_t i = 0; i < x.size(); ++i) {
        const double d = 1.0 * x[i] - p[1];
        out[i] = a * std::exp(-(d * d) / w);
    }
}

// The residuals of the oracle's problems: a decay or a Gaussian peak on a constant.
Objective problemResiduals(const std::string &problem, const nlohmann::json &prob)
{
    const bool decay = problem == "decay";
    return [decay, x = jnums(prob["x"]), y = jnums(prob["y"])](const Parameters &p,
                                                               std::span<double> out) {
        if (decay) {
            for (size_t i = 0; i < x.size(); ++i)
                out[i] = p[0].value() * std::exp(-x[i] / p[1].value()) + p[2].value() - y[i];
            return;
        }
        const double v[3] = {p[0].value(), p[1].value(), p[2].value()};
        gaussian(x, v, out);
        for (size_t i = 0; i < x.size(); ++i)
            out[i] += p[3].value() - y[i];
    };
}

// scipy's rosen, its terms summed as numpy sums them
double rosen(std::span<const double> v)
{
    std::vector<double> terms;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const double a = v[i + 1] - v[i] * v[i], b = 1 - v[i];
        terms.push_back(100.0 * (a * a) + b * b);
    }
    return orvane::numpy::pairwiseSum(terms);
}

} // namespace

// lmfit's L-BFGS-B fits of a decay and a Gaussian peak, free, bounded (through lmfit's
// internal variables, with a constraint expression, some ending on a bound) and aborted at
// max_nfev: values, statistics, counts and scipy's messages.
TEST(Lbfgsb, fitsMatchLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_lbfgsb");
    for (const auto &[problem, prob] : d["problems"].items()) {
        const Objective objective = problemResiduals(problem, prob);
        const int ndata = int(prob["x"].size());
        for (const auto &[label, e] : prob["fits"].items()) {
            SCOPED_TRACE(problem + " " + label);
            const bool aborted = label.ends_with("/max_nfev");
            const std::string set = label.substr(0, label.find('/'));
            FitOptions o;
            if (aborted)
                o.maxNfev = 25;
            const Minimizer m(objective, paramsFrom(prob["params"][set]), ndata);
            const MinimizerResult r = m.minimize("lbfgsb", o);
            EXPECT_EQ(r.method, "L-BFGS-B");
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
            // residuals are differences of the data and the model: 1e-6 of the data's scale
            EXPECT_TRUE(arraysClose(r.residual, jnums(e["residual"]), 1e-6, 1e-6));
        }
    }
}

// The solver on its own against scipy's, on Rosenbrock's valley: free, in boxes that hold
// the optimum out (breakpoints of the Cauchy point, gradients turned back at a bound), from a
// start outside the box, in 12 dimensions (more steps than corrections kept), one-sided
// bounds, the iteration and evaluation limits, and a NaN objective.
TEST(Lbfgsb, solverFollowsScipy)
{
    const auto d = orvane::test::loadFit("lmfit_lbfgsb");
    for (const auto &e : d["scipy"]) {
        const auto x0 = jnums(e["x0"]);
        SCOPED_TRACE(e.dump().substr(0, 160));
        std::vector<std::pair<double, double>> bounds;
        if (!e["bounds"].is_null())
            for (const auto &b : e["bounds"])
                bounds.emplace_back(jnum(b[0]), jnum(b[1]));
        LbfgsbOptions o;
        const auto &opts = e["options"];
        if (opts.contains("maxiter"))
            o.maxiter = opts["maxiter"];
        if (opts.contains("maxfun"))
            o.maxfun = opts["maxfun"];
        if (opts.contains("maxcor"))
            o.maxcor = opts["maxcor"];
        const ScalarFunction nan = [](std::span<const double>) { return NAN; };
        const ScalarResult r = lbfgsb(e["problem"] == "nan" ? nan : rosen, x0, bounds, o);
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.nit, e["nit"].get<int>());
        EXPECT_EQ(r.status, e["status"].get<int>());
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        EXPECT_TRUE(arraysClose(r.x, jnums(e["x"]), 1e-6, 1e-9));
        if (e["problem"] == "nan")
            EXPECT_TRUE(std::isnan(r.fun));
        else
            EXPECT_TRUE(relClose(r.fun, jnum(e["fun"]), 1e-6, 1e-10)) << r.fun;
    }
}

// Bad bounds are refused before any evaluation, in scipy's words.
TEST(Lbfgsb, refusesInconsistentBounds)
{
    int calls = 0;
    const ScalarFunction f = [&](std::span<const double> v) {
        ++calls;
        return v[0] * v[0];
    };
    EXPECT_THROW(lbfgsb(f, {0.0}, {{1.0, -1.0}}), std::invalid_argument);
    EXPECT_THROW(lbfgsb(f, {0.0, 1.0}, {{-1.0, 1.0}}), std::invalid_argument);
    EXPECT_EQ(calls, 0);
}
