// Fixtures: tools/oracles/fit_leastsq.py (scipy 1.10 optimize.leastsq).
#include "fitdata.h"
#include "lib/fit/leastsq.h"
#include "lib/fit/leastsq_p.h"

#include <cmath>
#include <limits>

using namespace orvane::fit;
using orvane::test::arraysClose;
using orvane::test::jnum;
using orvane::test::jnums;
using orvane::test::relClose;

namespace {

// Every fixture run of scipy, exactly (fast = false) or with the fast sums.
template <class Check> void forEachScipyRun(bool fast, const Check &check)
{
    const auto d = orvane::test::loadFit("leastsq_scipy");
    const auto x = jnums(d["x"]), y = jnums(d["y"]);
    const ResidualFunction decay = [&](std::span<const double> p, std::span<double> out) {
        for (size_t i = 0; i < x.size(); ++i)
            out[i] = p[0] * std::exp(-p[1] * x[i]) + p[2] - y[i];
        return true;
    };
    const ResidualFunction rosen = [](std::span<const double> p, std::span<double> out) {
        out[0] = 10 * (p[1] - p[0] * p[0]);
        out[1] = 1 - p[0];
        return true;
    };
    for (const auto &run : d["runs"]) {
        const auto &o = run["options"];
        SCOPED_TRACE(o.dump());
        LeastsqOptions opt;
        opt.fastSums = fast;
        if (o.contains("ftol"))
            opt.ftol = o["ftol"];
        if (o.contains("xtol"))
            opt.xtol = o["xtol"];
        if (o.contains("gtol"))
            opt.gtol = o["gtol"];
        if (o.contains("epsfcn"))
            opt.epsfcn = o["epsfcn"].get<double>();
        if (o.contains("factor"))
            opt.factor = o["factor"];
        if (o.contains("diag"))
            opt.diag = jnums(o["diag"]);
        if (o.contains("maxfev"))
            opt.maxfev = o["maxfev"];
        const std::string problem = o.value("problem", "");
        const double scale = o.value("scale", 1.0);
        const ResidualFunction scaled = [&](std::span<const double> p, std::span<double> out) {
            decay(p, out);
            for (size_t i = 0; i < out.size(); ++i)
                out[i] *= problem == "mixed" && i % 2 ? scale * 1e-3 : scale;
            return true;
        };
        const LeastsqResult r =
            problem == "rosenbrock"
                ? leastsq(rosen, {-1.2, 1.0}, 2, opt)
                : leastsq(problem.empty() ? decay : scaled, jnums(d["x0"]), int(x.size()), opt);
        check(r, run, scale);
    }
}

// Same iterates as scipy: identical evaluation counts, pivots and info codes, and values that
// agree to rounding. The scaled runs reach the tiny and huge branches of the norm.
TEST(Leastsq, followsScipyIterationForIteration)
{
    forEachScipyRun(false, [](const LeastsqResult &r, const auto &run, double scale) {
        EXPECT_EQ(r.nfev, run["nfev"].template get<int>());
        EXPECT_EQ(r.ier, run["ier"].template get<int>());
        EXPECT_EQ(r.mesg, run["mesg"].template get<std::string>());
        EXPECT_EQ(r.ipvt, run["ipvt"].template get<std::vector<int>>());
        EXPECT_TRUE(arraysClose(r.x, jnums(run["x"]), 1e-12));
        EXPECT_TRUE(arraysClose(r.fvec, jnums(run["fvec"]), 1e-9, 1e-14 * scale));
        EXPECT_TRUE(arraysClose(r.qtf, jnums(run["qtf"]), 1e-8, 1e-14 * scale));
        EXPECT_TRUE(arraysClose(r.fjac, jnums(run["fjac"]), 1e-9, 1e-14 * scale));
        if (run["cov_x"].is_null())
            EXPECT_TRUE(r.covX.empty());
        else
            EXPECT_TRUE(arraysClose(r.covX, jnums(run["cov_x"]), 1e-10));
    });
}

// The fast sums change rounding only: the same runs stop for the same reason within the
// solver's tolerance of scipy's solutions (runs to machine precision may take other steps
// there), the scaled ones too, whose norms fall back to MINPACK's scaled form.
TEST(Leastsq, fastSumsKeepScipysSolutions)
{
    forEachScipyRun(true, [](const LeastsqResult &r, const auto &run, double) {
        EXPECT_EQ(r.ier, run["ier"].template get<int>());
        EXPECT_EQ(r.ipvt, run["ipvt"].template get<std::vector<int>>());
        EXPECT_TRUE(arraysClose(r.x, jnums(run["x"]), 1e-7));
        if (!run["cov_x"].is_null()) {
            EXPECT_TRUE(arraysClose(r.covX, jnums(run["cov_x"]), 1e-6));
        }
    });
}

// The one-pass norm against MINPACK's scaled sums, where it sums plainly and where it must
// fall back: squares that overflow or underflow, values on both sides of the small limit,
// NaN and infinity, and lengths that leave a tail after the eight lanes.
TEST(Leastsq, fastNormAgreesWithMinpacksNorm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> longRow;
    for (int i = 0; i < 1003; ++i)
        longRow.push_back(std::sin(0.37 * i) * (1 + i % 17));
    const struct {
        const char *what;
        std::vector<double> x;
    } cases[] = {
        {"ordinary", {3, -4, 12, 0.5, 1e-3, 7, 8, 9, 10, 11, -2}},
        {"long", longRow},
        {"empty", {}},
        {"zeros", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"squares overflow", {1e300, -1e300, 1, 2, 3, 4, 5, 6, 7}},
        {"squares underflow", {1e-170, -1e-170, 3e-200, 0}},
        {"subnormal", {4.9e-324, 1e-310}},
        {"tiny under an ordinary largest", {1e-25, 1.0, 1e-300, -2e-22, 0.5}},
        {"just past the giant limit", {1e19, 1e19}},
        {"NaN", {1, 2, nan, 4, 5, 6, 7, 8, 9}},
        {"infinity", {1, -inf, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int n = int(c.x.size());
        const double fast = detail::fastNorm(n, c.x.data());
        const double minpack = detail::minpackNorm(n, c.x.data());
        if (std::isnan(minpack))
            EXPECT_TRUE(std::isnan(fast));
        else
            EXPECT_TRUE(relClose(fast, minpack, 1e-14)) << fast << " vs " << minpack;
    }
    long double dot = 0;
    for (double v : longRow)
        dot += (long double)v * v;
    EXPECT_TRUE(relClose(detail::fastDot(int(longRow.size()), longRow.data(), longRow.data()),
                         double(dot), 1e-14));
}

// Six parameters, as the event fits have: the fast factorisation's blocks of later columns
// (four, then the rest) keep the exact path's pivots and solution.
TEST(Leastsq, fastSumsKeepSixParameterSolutions)
{
    std::vector<double> x, y;
    for (int i = 0; i < 403; ++i) {
        const double t = i / 40.0;
        x.push_back(t);
        const double g = (t - 4.2) / 1.3;
        y.push_back(5 * std::exp(-g * g) + 1.5 - 0.2 * t + 0.01 * t * t + 0.05 * std::sin(7.0 * i));
    }
    const ResidualFunction f = [&](std::span<const double> p, std::span<double> out) {
        for (size_t i = 0; i < x.size(); ++i) {
            const double g = (x[i] - p[1]) / p[2];
            out[i] = p[0] * std::exp(-g * g) + p[3] + p[4] * x[i] + p[5] * x[i] * x[i] - y[i];
        }
        return true;
    };
    const std::vector<double> x0{3, 4, 1, 1, 0, 0};
    LeastsqOptions fast;
    fast.fastSums = true;
    const auto exact = leastsq(f, x0, int(x.size()));
    const auto quick = leastsq(f, x0, int(x.size()), fast);
    ASSERT_EQ(exact.ier, 1);
    EXPECT_EQ(quick.ier, exact.ier);
    EXPECT_EQ(quick.ipvt, exact.ipvt);
    EXPECT_TRUE(arraysClose(quick.x, exact.x, 1e-7));
    EXPECT_TRUE(arraysClose(quick.covX, exact.covX, 1e-6));
    EXPECT_NEAR(exact.x[1], 4.2, 0.01);
}

// With the Jacobian in closed form the fit takes no difference quotients: it reaches the
// difference run's solution with fewer residual calls, and counts the Jacobian's apart. A
// Jacobian that returns false stops the fit.
TEST(Leastsq, closedFormJacobianReachesTheSameSolution)
{
    const auto d = orvane::test::loadFit("leastsq_scipy");
    const auto x = jnums(d["x"]), y = jnums(d["y"]);
    const int m = int(x.size());
    const ResidualFunction decay = [&](std::span<const double> p, std::span<double> out) {
        for (int i = 0; i < m; ++i)
            out[i] = p[0] * std::exp(-p[1] * x[i]) + p[2] - y[i];
        return true;
    };
    int calls = 0;
    LeastsqOptions withJacobian;
    withJacobian.jacobian = [&](std::span<const double> p, std::span<double> jac) {
        ++calls;
        for (int i = 0; i < m; ++i) {
            const double e = std::exp(-p[1] * x[i]);
            jac[i] = e;
            jac[i + m] = -p[0] * x[i] * e;
            jac[i + 2 * m] = 1.0;
        }
        return true;
    };
    const auto quotients = leastsq(decay, jnums(d["x0"]), m);
    const auto closed = leastsq(decay, jnums(d["x0"]), m, withJacobian);
    ASSERT_GE(quotients.ier, 1);
    ASSERT_LE(quotients.ier, 4);
    EXPECT_GE(closed.ier, 1);
    EXPECT_LE(closed.ier, 4);
    EXPECT_EQ(closed.njev, calls);
    EXPECT_GT(closed.njev, 0);
    EXPECT_EQ(quotients.njev, 0);
    EXPECT_LT(closed.nfev, quotients.nfev);
    EXPECT_TRUE(arraysClose(closed.x, quotients.x, 1e-7));
    EXPECT_TRUE(arraysClose(closed.covX, quotients.covX, 1e-5));

    LeastsqOptions refusing;
    refusing.jacobian = [](std::span<const double>, std::span<double>) { return false; };
    const auto stopped = leastsq(decay, jnums(d["x0"]), m, refusing);
    EXPECT_TRUE(stopped.userStopped);
    EXPECT_LT(stopped.ier, 0);
}

TEST(Leastsq, improperInput)
{
    const ResidualFunction f = [](std::span<const double>, std::span<double> out) {
        out[0] = 1;
        return true;
    };
    EXPECT_THROW(leastsq(f, {1.0, 2.0}, 1), std::invalid_argument);
    LeastsqOptions bad;
    bad.ftol = -1;
    const auto r = leastsq(f, {1.0}, 1, bad);
    EXPECT_EQ(r.ier, 0);
    EXPECT_EQ(r.mesg, "Improper input parameters.");
    EXPECT_TRUE(r.covX.empty());
}

TEST(Leastsq, residualFunctionCanStopTheFit)
{
    int calls = 0;
    const ResidualFunction f = [&](std::span<const double> p, std::span<double> out) {
        out[0] = p[0] - 3;
        out[1] = p[0] + 3;
        return ++calls < 3;
    };
    const auto r = leastsq(f, {1.0}, 2);
    EXPECT_TRUE(r.userStopped);
    EXPECT_EQ(calls, 3);
    EXPECT_LT(r.ier, 0);
}

} // namespace
