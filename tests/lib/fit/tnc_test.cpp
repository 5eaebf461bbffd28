// Fixtures: tools/oracles/fit_tnc.py (lmfit 1.1 on scipy 1.10).
#include "fitdata.h"
#include "lib/fit/minimizer.h"
#include "lib/fit/model.h"
#include "lib/fit/tnc.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// The residuals of the decay and Gaussian-peak problems.
Objective problem(const std::string &name, const nlohmann::json &prob)
{
    return [decay = name == "decay", x = jnums(prob["x"]),
            y = jnums(prob["y"])](const Parameters &p, std::span<double> out) {
        if (decay) {
            for (size_t i = 0; i < x.size(); ++i)
                out[i] = p[0].value() * std::exp(-x[i] / p[1].value()) + p[2].value() - y[i];
            return;
        }
        const double v[3] = {p[0].value(), p[1].value(), p[2].value()};
        gaussian(x, v, out);
        for (size_t i = 0; i < x.size(); ++i)
            out[i] = out[i] + p[3].value() - y[i];
    };
}

double rosen(std::span<const double> v)
{
    double s = 0;
    for (size_t i = 0; i + 1 < v.size(); ++i)
        s += 100.0 * std::pow(v[i + 1] - v[i] * v[i], 2.0) + std::pow(1 - v[i], 2.0);
    return s;
}

// Compares a fit with lmfit's: counts and messages exactly, numbers to `rel`.
void expectLmfitsFit(const MinimizerResult &r, const nlohmann::json &e, double rel)
{
    EXPECT_EQ(r.method, "TNC");
    EXPECT_EQ(r.nfev, e["nfev"].get<int>());
    EXPECT_EQ(r.success, e["success"].get<bool>());
    EXPECT_EQ(r.aborted, e["aborted"].get<bool>());
    EXPECT_EQ(r.message, e["message"].get<std::string>());
    EXPECT_EQ(r.errorbars, e["errorbars"].get<bool>());
    EXPECT_EQ(r.nfree, e["nfree"].get<int>());
    const auto values = jnums(e["values"]);
    ASSERT_EQ(r.params.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(relClose(r.params[i].value(), values[i], rel))
            << r.params[i].name() << ": " << r.params[i].value();
    EXPECT_TRUE(relClose(r.chisqr, jnum(e["chisqr"]), rel)) << r.chisqr;
    EXPECT_TRUE(relClose(r.bic, jnum(e["bic"]), rel)) << r.bic;
    EXPECT_TRUE(arraysClose(r.residual, jnums(e["residual"]), rel, rel * 1e-3));
}

// lmfit's TNC fits of a decay (free, and bounded with a constrained rate) and a Gaussian peak
// (free, and bounded with a fixed offset), run to convergence and aborted at max_nfev 25.
// With the C library's exp in the model, as ours has, lmfit's path is ours evaluation for
// evaluation. With numpy's exp (a last bit apart in one value of four) the forward-difference
// gradient takes other paths to other stopping points of TNC's loose test on the change of
// f (lmfit's own fits with either exp lie as far apart): the same messages, values within
// 5e-4 and chi-square within 1e-5 relative, other counts.
TEST(Tnc, fitsMatchLmfit)
{
    const auto d = orvane::test::loadFit("lmfit_tnc");
    for (const auto &[name, prob] : d["problems"].items()) {
        const Objective objective = problem(name, prob);
        const int n = int(prob["x"].size());
        for (const auto &[label, e] : prob["libm"].items()) {
            SCOPED_TRACE(name + " " + label);
            const std::string set = label.substr(0, label.find('/'));
            FitOptions o;
            const bool aborted = label.ends_with("/25");
            if (aborted)
                o.maxNfev = 25;
            const Minimizer m(objective, paramsFrom(prob["params"][set]), n);
            const MinimizerResult r = m.minimize("tnc", o);
            expectLmfitsFit(r, e, 1e-12);
            const auto &numpy = prob["fits"][label];
            EXPECT_EQ(r.success, numpy["success"].get<bool>());
            EXPECT_EQ(r.message, numpy["message"].get<std::string>());
            if (aborted) {
                EXPECT_EQ(r.nfev, numpy["nfev"].get<int>());
                continue;
            }
            const auto values = jnums(numpy["values"]);
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(relClose(r.params[i].value(), values[i], 5e-4))
                    << r.params[i].name() << ": " << r.params[i].value();
            EXPECT_TRUE(relClose(r.chisqr, jnum(numpy["chisqr"]), 1e-5)) << r.chisqr;
        }
    }
}

// The bench's Gaussian peak over 10,000 and 20,001 points, data and model from the C library's
// exp and sin as lmfit's libm fits take them: the sum of squares crosses numpy's reduction
// buffers, whose order of adding its last bits follow, and TNC's forward differences carry
// those bits into its path. lmfit's path is ours evaluation for evaluation.
TEST(Tnc, longFitsFollowLmfitAcrossReductionBuffers)
{
    const auto d = orvane::test::loadFit("lmfit_tnc");
    ASSERT_EQ(d["long"].size(), 2u);
    for (const auto &[size, e] : d["long"].items()) {
        SCOPED_TRACE(size);
        const size_t n = std::stoul(size);
        const double s2pi = std::sqrt(2 * 3.141592653589793);
        std::vector<double> x(n), y(n);
        for (size_t i = 0; i < n; ++i) {
            const double v = -5 + 10.0 * double(i) / double(n - 1);
            x[i] = v;
            y[i] = 4.0 / std::max(1e-15, s2pi * 1.1) *
                       std::exp(-((v - 0.7) * (v - 0.7)) / std::max(1e-15, 2 * 1.1 * 1.1)) +
                   0.3 + 0.03 * std::sin(37.0 * v);
        }
        const Objective objective = [&](const Parameters &p, std::span<double> out) {
            const double q[3] = {p[0].value(), p[1].value(), p[2].value()};
            gaussian(x, q, out);
            for (size_t i = 0; i < n; ++i)
                out[i] = out[i] + p[3].value() - y[i];
        };
        const Minimizer m(objective, paramsFrom(e["params"]), int(n));
        const MinimizerResult r = m.minimize("tnc");
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        const auto values = jnums(e["values"]);
        ASSERT_EQ(r.params.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(relClose(r.params[i].value(), values[i], 1e-12))
                << r.params[i].name() << ": " << r.params[i].value();
        EXPECT_TRUE(relClose(r.chisqr, jnum(e["chisqr"]), 1e-12)) << r.chisqr;
    }
}

// The solver by itself as scipy runs it, on Rosenbrock's valley: free, inside bounds (ending
// on one), with a variable fixed by equal bounds, stopped by maxfun, by steepest descent
// (maxCGit 0), with its own scale and offset, and steep enough to rescale f; on a NaN
// objective, and on a bowl whose minimum lies outside the box.
TEST(Tnc, solverFollowsScipy)
{
    const auto d = orvane::test::loadFit("lmfit_tnc");
    const ScalarFunction steep = [](std::span<const double> v) { return 1e6 * rosen(v); };
    const ScalarFunction nan = [](std::span<const double>) { return std::nan(""); };
    const ScalarFunction bowl = [](std::span<const double> v) {
        return std::pow(v[0] - 3, 2.0) + std::pow(v[1] + 1, 2.0);
    };
    for (const auto &e : d["scipy"]) {
        SCOPED_TRACE(e["label"].get<std::string>());
        const std::string problem = e["problem"];
        const ScalarFunction f = problem == "rosen"         ? ScalarFunction(rosen)
                                 : problem == "rosen_steep" ? steep
                                 : problem == "nan"         ? nan
                                                            : bowl;
        TncOptions o;
        if (!e["lower"].is_null()) {
            o.lower = jnums(e["lower"]);
            o.upper = jnums(e["upper"]);
        }
        if (e["options"].contains("maxfun"))
            o.maxfun = e["options"]["maxfun"].get<int>();
        if (e["options"].contains("maxCGit"))
            o.maxCGit = e["options"]["maxCGit"].get<int>();
        if (e["options"].contains("scale")) {
            o.scale = jnums(e["options"]["scale"]);
            o.offset = jnums(e["options"]["offset"]);
        }
        const ScalarResult r = tnc(f, jnums(e["x0"]), o);
        EXPECT_EQ(r.nfev, e["nfev"].get<int>());
        EXPECT_EQ(r.nit, e["nit"].get<int>());
        EXPECT_EQ(r.status, e["status"].get<int>());
        EXPECT_EQ(r.success, e["success"].get<bool>());
        EXPECT_EQ(r.message, e["message"].get<std::string>());
        EXPECT_TRUE(arraysClose(r.x, jnums(e["x"]), 1e-9, 1e-12));
        EXPECT_TRUE(relClose(r.fun, jnum(e["fun"]), 1e-9, 1e-15)) << r.fun;
    }
}

// Bounds that do not fit x0 are refused before any evaluation; with every variable fixed the
// value at the bounds is all there is.
TEST(Tnc, boundsAreChecked)
{
    int calls = 0;
    const ScalarFunction counted = [&](std::span<const double> v) {
        ++calls;
        return rosen(v);
    };
    const auto box = [](std::vector<double> lower, std::vector<double> upper) {
        TncOptions o;
        o.lower = std::move(lower);
        o.upper = std::move(upper);
        return o;
    };
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_THROW(tnc(counted, {3.0, 0.0}, box({-2, -2}, {2, 2})), std::invalid_argument);
    EXPECT_THROW(tnc(counted, {0.0, 0.0}, box({-2}, {2})), std::invalid_argument);
    EXPECT_THROW(tnc(counted, {0.0, 0.0}, box({1, -inf}, {-1, inf})), std::invalid_argument);
    EXPECT_EQ(calls, 0);
    const ScalarResult r = tnc(counted, {0.5, 2.0}, box({0.5, 2}, {0.5, 2}));
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.message, "All independent variables were fixed by bounds.");
    EXPECT_EQ(r.nfev, 1);
    EXPECT_EQ(r.x, (std::vector<double>{0.5, 2.0}));
    EXPECT_DOUBLE_EQ(r.fun, 100.0 * 1.75 * 1.75 + 0.25);
}

} // namespace
