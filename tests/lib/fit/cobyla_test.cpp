// Fixtures: tools/oracles/fit_cobyla.py (lmfit 1.1 on scipy 1.10).
#include "fitdata.h"
#include "lib/fit/cobyla.h"
#include "lib/fit/minimizer.h"

#include <cmath>
#include <map>
#include <numbers>

using namespace orvane::fit;
using orvane::test::arraysClose;
using orvane::test::jnum;
using orvane::test::jnums;
using orvane::test::paramsFrom;
using orvane::test::relClose;

namespace {

// The residuals of the oracle's problems: a decay, or lmfit's Gaussian on a constant.
Objective problemResidual(const std::string &problem, const nlohmann::json &prob)
{
    return [decay = problem == "decay", x = jnums(prob["x"]),
            y = jnums(prob["y"])](const Parameters &p, std::span<double> out) {
        if (decay) {
            for (size_t i = 0; i < x.size(); ++i)
                out[i] = p[0].value() * std::exp(-x[i] / p[1].value()) + p[2].value() - y[i];
            return;
        }
        const double tiny = 1.0e-15, s2pi = std::sqrt(2 * std::numbers::pi);
        const double amp = p[0].value(), cen = p[1].value(), sig = p[2].value();
        const double a = amp / std::max(tiny, s2pi * sig);
        // sig**2 as Python takes it, by the C library's pow (a constant 2 would let the
        // compiler square instead, which differs in the last bit now and then)
        volatile double two = 2.0;
        const double w = std::max(tiny, 2 * std::pow(sig, two));
        for (size_t i = 0; i < x.size(); ++i) {
            const double d = 1.0 * x[i] - cen;
            out[i] = a * std::exp(-(d * d) / w) + p[3].value() - y[i];
        }
    };
}

} // namespace

// COBYLA as lmfit runs it, over the internal variables of bounded parameters, run to its end
// and aborted at max_nfev. Its path follows the last bits of f: with the C library's exp in the
// oracle's residuals ("libm", as ours) lmfit's fits are met evaluation for evaluation, ending at
// the same point (COBYLA's last, not the optimum). With numpy's own exp ("numpy", as users
// write the residuals) the paths part within a few evaluations and each run stops where its
// trust region shrank to 1e-4, up to 1.8e-3 from lmfit's values and 9e-4 from its chi-square.
TEST(Cobyla, lmfitFitsMatch)
{
    const auto d = orvane::test::loadFit("lmfit_cobyla");
    for (const auto &[problem, prob] : d["problems"].items()) {
        const Objective objective = problemResidual(problem, prob);
        const int ndata = int(prob["x"].size());
        for (const auto &[label, e] : prob["fits"].items()) {
            SCOPED_TRACE(problem + " " + label);
            const std::string set = label.substr(0, label.find('/'));
            const bool exact = label.ends_with("/libm");
            FitOptions o;
            if (label.find("/25/") != std::string::npos)
                o.maxNfev = 25;
            const Minimizer m(objective, paramsFrom(prob["params"][set]), ndata);
            const MinimizerResult r = m.minimize("cobyla", o);
            EXPECT_EQ(r.method, "COBYLA");
            EXPECT_EQ(r.success, e["success"].get<bool>());
            EXPECT_EQ(r.aborted, e["aborted"].get<bool>());
            EXPECT_EQ(r.message, e["message"].get<std::string>());
            EXPECT_EQ(r.errorbars, e["errorbars"].get<bool>());
            EXPECT_EQ(r.nfree, e["nfree"].get<int>());
            if (exact || r.aborted) {
                EXPECT_EQ(r.nfev, e["nfev"].get<int>());
            }
            if (!exact && r.aborted)
                continue; // two unrelated points of two paths
            const double rel = exact ? 1e-9 : 2e-3;
            const auto values = jnums(e["values"]);
            ASSERT_EQ(r.params.size(), values.size());
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(relClose(r.params[i].value(), values[i], rel))
                    << r.params[i].name() << ": " << r.params[i].value();
            EXPECT_TRUE(relClose(r.chisqr, jnum(e["chisqr"]), exact ? 1e-9 : 1.5e-3)) << r.chisqr;
            if (!exact)
                continue;
            EXPECT_TRUE(relClose(r.bic, jnum(e["bic"]), 1e-9)) << r.bic;
            EXPECT_TRUE(arraysClose(r.residual, jnums(e["residual"]), 1e-9, 1e-12));
        }
    }
}

// scipy's COBYLA with constraints: the step routine's active set (linear constraints meeting
// at the optimum, some of them dependent; a disc; an ellipsoid; a linear objective in a box; a
// start far outside; one bound in five variables), constraints that cannot all hold (status 4
// unless catol allows the violation), a flat objective, its evaluation limit, other radii, NaN.
TEST(Cobyla, scipyRunsMatch)
{
    const auto d = orvane::test::loadFit("lmfit_cobyla");
    // as numpy evaluates them, to the last bit
    const ScalarFunction rosen = [](std::span<const double> v) {
        const double d = v[1] - v[0] * v[0];
        return 100.0 * (d * d) + (1 - v[0]) * (1 - v[0]);
    };
    const ScalarFunction quad = [](std::span<const double> v) {
        return (v[0] - 1) * (v[0] - 1) + (v[1] - 2.5) * (v[1] - 2.5);
    };
    const ScalarFunction sphere = [](std::span<const double> v) {
        double s = 0;
        for (size_t i = 0; i < v.size(); ++i)
            s += (v[i] - double(i)) * (v[i] - double(i));
        return s;
    };
    using C = ConstraintFunction;
    const std::vector<C> linear = {[](std::span<const double> v) { return v[0] - 2 * v[1] + 2; },
                                   [](std::span<const double> v) { return -v[0] - 2 * v[1] + 6; },
                                   [](std::span<const double> v) { return -v[0] + 2 * v[1] + 2; },
                                   [](std::span<const double> v) { return v[0]; },
                                   [](std::span<const double> v) { return v[1]; }};
    const std::vector<C> apart = {[](std::span<const double> v) { return v[0] - 1.0; },
                                  [](std::span<const double> v) { return -v[0]; }};
    const std::map<std::string, std::pair<ScalarFunction, std::vector<C>>> problems = {
        {"rosen", {rosen, {}}},
        {"rosen_maxiter", {rosen, {}}},
        {"rosen_fine", {rosen, {}}},
        {"rosen_disk",
         {rosen, {[](std::span<const double> v) { return 1.0 - v[0] * v[0] - v[1] * v[1]; }}}},
        {"quad_linear", {quad, linear}},
        {"infeasible", {quad, apart}},
        {"infeasible_catol", {quad, apart}},
        {"nan", {[](std::span<const double>) { return std::nan(""); }, {}}},
        {"sphere5", {sphere, {[](std::span<const double> v) { return 3.0 - v[4]; }}}},
        {"degenerate",
         {[](std::span<const double> v) {
              return (v[0] - 2) * (v[0] - 2) + (v[1] - 2) * (v[1] - 2);
          },
          {[](std::span<const double> v) { return 1 - v[0]; },
           [](std::span<const double> v) { return 2 - 2 * v[0]; },
           [](std::span<const double> v) { return 1 - v[1]; },
           [](std::span<const double> v) { return 2 - v[0] - v[1]; }}}},
        {"far_start",
         {[](std::span<const double> v) { return v[0] * v[0] + v[1] * v[1]; },
          {[](std::span<const double> v) { return v[0] - 3; },
           [](std::span<const double> v) { return v[1] - 3; },
           [](std::span<const double> v) { return 7 - v[0] - v[1]; }}}},
        {"linear_box",
         {[](std::span<const double> v) { return -v[0] - v[1]; },
          {[](std::span<const double> v) { return v[0]; },
           [](std::span<const double> v) { return 1 - v[0]; },
           [](std::span<const double> v) { return v[1]; },
           [](std::span<const double> v) { return 1 - v[1]; },
           [](std::span<const double> v) { return 1.5 - v[0] - v[1]; }}}},
        {"flat",
         {[](std::span<const double>) { return 1.0; },
          {[](std::span<const double> v) { return v[0] - 2; },
           [](std::span<const double> v) { return v[1] + v[0] - 3; }}}},
        {"ellipsoid3",
         {[](std::span<const double> v) { return v[0] * v[1] * v[2]; },
          {[](std::span<const double> v) {
               return 1 - v[0] * v[0] - 2 * (v[1] * v[1]) - 3 * (v[2] * v[2]);
           },
           [](std::span<const double> v) { return v[0]; },
           [](std::span<const double> v) { return v[1] + 0.5; },
           [](std::span<const double> v) { return v[2]; }}}}};
    for (const auto &e : d["scipy"]) {
        const std::string name = e["problem"];
        SCOPED_TRACE(name);
        const auto &[f, constraints] = problems.at(name);
        CobylaOptions o;
        const auto &opts = e["options"];
        o.maxiter = opts.value("maxiter", o.maxiter);
        o.rhobeg = opts.value("rhobeg", o.rhobeg);
        o.tol = opts.value("tol", o.tol);
        o.catol = opts.value("catol", o.catol);
        const CobylaResult r = cobyla(f, constraints, jnums(e["x0"]), o);
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.status, e["status"].get<int>());
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        EXPECT_TRUE(arraysClose(r.x, jnums(e["x"]), 1e-9, 1e-12));
        EXPECT_TRUE(relClose(r.fun, jnum(e["fun"]), 1e-9, 1e-15) ||
                    (std::isnan(r.fun) && e["fun"].is_null()))
            << r.fun;
        EXPECT_NEAR(r.maxcv, jnum(e["maxcv"]), 1e-12);
    }
}
