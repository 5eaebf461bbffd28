// Fixtures: tools/oracles/fit_trustconstr.py (lmfit 1.1 on scipy 1.10).
#include "fitdata.h"
#include "lib/fit/minimizer.h"
#include "lib/fit/trustconstr.h"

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
    const double amplitude = p[0], center = p[1], sigma = p[2];
    const double a = amplitude / std::max(tiny, s2pi * sigma);
    const double w = std::max(tiny, 2 * (sigma * sigma));
    for (size_t i = 0; i < x.size(); ++i) {
        const double d = 1.0 * x[i] - center;
        out[i] = a * std::exp(-(d * d) / w);
    }
}

// The residuals of the oracle's problems: a decay or a Gaussian on a constant.
Objective residuals(const std::string &problem, const nlohmann::json &prob)
{
    return [decay = problem == "decay", x = jnums(prob["x"]),
            y = jnums(prob["y"])](const Parameters &p, std::span<double> out) {
        if (decay) {
            for (size_t i = 0; i < x.size(); ++i)
                out[i] = p[0].value() * std::exp(-x[i] / p[1].value()) + p[2].value() - y[i];
            return;
        }
        const double v[3] = {p[0].value(), p[1].value(), p[2].value()};
        gaussian(x, v, out);
        for (size_t i = 0; i < x.size(); ++i)
            out[i] = (out[i] + p[3].value()) - y[i]; // as numpy adds peak + c - y
    };
}

// lmfit's trust-constr fits of a decay and a Gaussian, free and bounded (one with a constraint
// expression), to convergence (ending on xtol or gtol) and aborted at max_nfev = 25: values,
// evaluation counts, success and messages as lmfit gives them. The oracle's residuals take exp
// from the C library, as ours do; with numpy's exp (last-bit differences the 2-point gradient
// magnifies) lmfit stops elsewhere within the tolerances, and only the optimum is compared.
TEST(TrustConstr, fitsMatchLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_trustconstr");
    for (const auto &[problem, prob] : d["problems"].items()) {
        const Objective objective = residuals(problem, prob);
        const int ndata = int(prob["x"].size());
        for (const auto &[label, e] : prob["fits"].items()) {
            SCOPED_TRACE(problem + " " + label);
            const bool aborted = label.ends_with("/max_nfev");
            FitOptions o;
            if (aborted)
                o.maxNfev = 25;
            const std::string set = aborted ? label.substr(0, label.find('/')) : label;
            const Minimizer m(objective, paramsFrom(prob["params"][set]), ndata);
            const MinimizerResult r = m.minimize("trust-constr", o);
            EXPECT_EQ(r.method, "trust-constr");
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
        for (const auto &[set, e] : prob["numpy_exp"].items()) {
            SCOPED_TRACE(problem + " " + set + " (numpy's exp)");
            const Minimizer m(objective, paramsFrom(prob["params"][set]), ndata);
            const MinimizerResult r = m.minimize("trust-constr");
            EXPECT_EQ(r.success, e["success"].get<bool>());
            const auto values = jnums(e["values"]);
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(relClose(r.params[i].value(), values[i], 1e-6))
                    << r.params[i].name() << ": " << r.params[i].value();
        }
    }
}

// scipy's own trust-constr on Rosenbrock's valley in 2 and 3 dimensions: to its default
// tolerances (one ends on xtol, one on gtol), with loose ones, and cut off by maxiter, where
// scipy says the evaluations ran out; and on objectives that are NaN everywhere or in part,
// where every step is refused until maxiter and the last finite point is kept.
TEST(TrustConstr, solverFollowsScipy)
{
    const auto d = orvane::test::loadFit("lmfit_trustconstr");
    const ScalarFunction rosen = [](std::span<const double> v) {
        double s = 0;
        for (size_t i = 0; i + 1 < v.size(); ++i)
            s += 100.0 * std::pow(v[i + 1] - v[i] * v[i], 2.0) + std::pow(1 - v[i], 2.0);
        return s;
    };
    const ScalarFunction nan = [](std::span<const double>) { return std::nan(""); };
    const ScalarFunction nanRegion = [](std::span<const double> v) {
        return v[0] > 0.5 ? std::nan("") : std::pow(v[0] - 1, 2.0) + std::pow(v[1], 2.0);
    };
    for (const auto &e : d["scipy"]) {
        const auto x0 = jnums(e["x0"]);
        const std::string problem = e["problem"];
        SCOPED_TRACE(problem + " " + e["case"].get<std::string>() +
                     " n=" + std::to_string(x0.size()));
        const ScalarFunction &f = problem == "rosen" ? rosen : problem == "nan" ? nan : nanRegion;
        TrustConstrOptions o;
        const auto &opts = e["options"];
        if (opts.contains("maxiter"))
            o.maxiter = opts["maxiter"].get<int>();
        if (opts.contains("gtol"))
            o.gtol = opts["gtol"].get<double>();
        if (opts.contains("xtol"))
            o.xtol = opts["xtol"].get<double>();
        const ScalarResult r = trustConstr(f, x0, o);
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.nit, e["nit"].get<int>());
        EXPECT_EQ(r.status, e["status"].get<int>());
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        EXPECT_TRUE(arraysClose(r.x, jnums(e["x"]), 1e-6));
        if (problem == "nan")
            EXPECT_TRUE(std::isnan(r.fun));
        else
            EXPECT_TRUE(relClose(r.fun, jnum(e["fun"]), 1e-6, 1e-12)) << r.fun;
    }
}

} // namespace
