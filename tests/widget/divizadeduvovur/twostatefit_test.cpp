// The two-state fit: the model's edge values, the small helpers, and recovery of planted
// parameters (the reference comparison on whole traces is in stepfitting_test).
#include "widget/divizadeduvovur/twostatefit.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

using namespace orvane::twostatefit;

namespace {

TEST(TwoStateModel, stepAndCurveEdgeValues)
{
    const double nan = std::nan("");
    const std::vector<double> x{-2, 0, 3, nan};
    const auto h = heaviside(x);
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(h[1], 0.5);
    EXPECT_EQ(h[2], 1);
    EXPECT_TRUE(std::isnan(h[3]));
    EXPECT_EQ(x[1], 0); // argument unchanged
    const std::vector<double> t{0, 10, 15, 30};
    const auto v = stepfittingFunc(t, 0.01, 0.01, 10, 20, 5, 100);
    EXPECT_EQ(v[0], 100.0); // overflowing exponential gives exactly b, not NaN
    EXPECT_EQ(v[1], 100.0);
    EXPECT_NEAR(v[2], 95.0, 1e-9);
    EXPECT_NEAR(v[3], 100.0, 1e-9);
    const auto r = objfunc({0.01, 0.01, 10, 20, 5, 100}, t,
                           std::vector<double>{v[0] + 1, v[1] + 1, v[2] + 1, v[3] + 1});
    for (double e : r)
        EXPECT_NEAR(e, -1.0, 1e-12);
}

// The residual over ascending times skips the exponentials where a term is flat, and gives
// the curve's values less the data bit for bit: steps inside, at and beyond the window, time
// constants from a fraction of a sample to the whole window, and the ones that are not
// positive, which take the sample-by-sample path.
TEST(TwoStateModel, residualOverAscendingTimesIsTheCurveLessTheData)
{
    const double dt = 1e-5, inf = HUGE_VAL, nan = std::nan("");
    std::vector<double> t(700), data(700);
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = double(i) * dt;
        data[i] = 100.0 - (i % 5) * 0.3;
    }
    const std::vector<std::array<double, 6>> cases{
        // tau1, tau2, mu1, mu2, a, b
        {dt, dt, 100.3 * dt, 400.6 * dt, 60, 100},
        {0.2 * dt, 3 * dt, 100 * dt, 101 * dt, 60, 100}, // exactly on samples, close steps
        {2.5e-5, 1.5e-5, 400 * dt, 100 * dt, -5, 1},     // steps in the other order
        {1.0, 0.5, 10 * dt, 20 * dt, 3, 4},              // never settles in the window
        {dt, dt, -5 * dt, 2000 * dt, 60, 100},           // before and after the window
        {dt, dt, -inf, inf, 60, 100},
        {dt, dt, nan, 300 * dt, 60, 100},
        {-dt, dt, 100 * dt, 400 * dt, 60, 100}, // not positive: sample by sample
        {dt, 0.0, 100 * dt, 400 * dt, 60, 100},
        {nan, dt, 100 * dt, 400 * dt, 60, 100},
        {inf, dt, 100 * dt, 400 * dt, 60, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        std::vector<double> curve(t.size()), got(t.size());
        stepfittingInto(t, c[0], c[1], c[2], c[3], c[4], c[5], curve);
        stepfittingResidual(t, c[0], c[1], c[2], c[3], c[4], c[5], data, got);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double want = curve[i] - data[i];
            differ += std::memcmp(&want, &got[i], sizeof want) != 0;
        }
        EXPECT_EQ(differ, 0u);
    }
}

TEST(TwoStateModel, indexHelpers)
{
    const std::vector<double> vals{5, 1, 1, 5}, pos{0, 1, 2, 3};
    const auto pairs = threadList(vals, pos);
    EXPECT_EQ(eventEndIndex(pairs, 5, 1), 3);
    EXPECT_EQ(eventStartIndex(pairs, 5, 1), 2);
    EXPECT_EQ(eventEndIndex(pairs, 5, 2), -1);
    EXPECT_EQ(eventStartIndex(pairs, 5, 2), -1);
    EXPECT_EQ(eventEndIndex({}, 5, 1), -1);
    EXPECT_EQ(threadList(std::vector<double>{1, 2, 3}, std::vector<double>{1, 2}).size(), 2u);
}

// Planted levels, step times and time constants come back within stated tolerances, and a
// window and its negative give the same fit (only the charge sees the sign).
TEST(FitAdept2, recoversPlantedParameters)
{
    const double dt = 1e-5, b = 100, a = 60, mu1 = 100.3 * dt, mu2 = 400.6 * dt;
    const double tau1 = 2.5e-5, tau2 = 1.5e-5;
    std::mt19937 gen(1);
    std::normal_distribution<double> noise(0, 0.5);
    std::vector<double> t(600), w(600);
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = double(i) * dt;
    const auto clean = stepfittingFunc(t, tau1, tau2, mu1, mu2, a, b);
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = clean[i] + noise(gen);
    const auto r = fit_adept2(w, dt, 98, 100, 190, 55, 3.0, 0.7, 0.4, 7);
    ASSERT_TRUE(r.converged) << r.message;
    EXPECT_NEAR(r.rs[0], b, 0.1);
    EXPECT_NEAR(r.rs[2], b - a, 0.1);
    EXPECT_NEAR(r.rs[6], (mu2 - mu1) * 1000, 2e-3); // dwell to a fifth of a sample
    EXPECT_NEAR(r.rs[9], mu1 * 1000 + 3.0, 2e-3);
    EXPECT_NEAR(r.rs[10], tau1 * 1000, 0.25 * tau1 * 1000); // time constants within 25 %
    EXPECT_NEAR(r.rs[11], tau2 * 1000, 0.25 * tau2 * 1000);
    EXPECT_EQ(r.rs[1], 0.4);
    EXPECT_EQ(r.rs[8], 0.7);
    EXPECT_EQ(r.rs[12], 7);
    EXPECT_EQ(r.s2.size(), w.size());
    EXPECT_EQ(r.s3.size(), w.size());
    EXPECT_NEAR(r.rs[3] + r.rs[5], 1.0, 1e-12);

    std::vector<double> neg(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        neg[i] = -w[i];
    const auto rn = fit_adept2(neg, dt, 98, 100, 190, 55, 3.0, 0.7, 0.4, 7);
    ASSERT_TRUE(rn.converged);
    for (int k : {0, 2, 3, 4, 5, 6, 9, 10, 11})
        EXPECT_REL_NEAR(rn.rs[std::size_t(k)], r.rs[std::size_t(k)], 1e-9);
    EXPECT_NE(rn.rs[7], r.rs[7]);
}

// A window that gives the fit nothing to converge on is reported, not turned into a row.
TEST(FitAdept2, reportsAFitThatDoesNotConverge)
{
    std::vector<double> w(50, std::nan(""));
    const auto r = fit_adept2(w, 1e-5, 100, 10, 10, 50, 0, 0, 0, 0);
    EXPECT_FALSE(r.converged);
    EXPECT_FALSE(r.message.empty());
    EXPECT_THROW(fit_adept2({}, 1e-5, 100, 10, 10, 50, 0, 0, 0, 0), std::invalid_argument);
}

// A fit stopped at its evaluation limit still gives the event's row, from the values lmfit
// keeps then: those of the evaluation that hit the limit (tools/oracles/twostate_limit.py).
TEST(FitAdept2, aFitStoppedAtTheLimitKeepsItsLastValues)
{
    const auto d = nlohmann::json::parse(
        orvane::test::readFile(orvane::test::dataPath("events/twostate_limit.json")));
    const auto w = d["window"].get<std::vector<double>>();
    const double dt = d["dt"], i0 = d["i0"], estart = d["estart"], eend = d["eend"];
    const double deltaI = d["deltaI"];
    for (const auto &c : d["cases"]) {
        const int limit = c["limit"];
        SCOPED_TRACE(limit);
        const auto r = detail::fitWithin(limit, w, dt, i0, estart, eend, deltaI, 3.0, 0.7, 0.4, 7);
        ASSERT_TRUE(r.converged) << r.message;
        EXPECT_EQ(r.message.empty(), !c["aborted"].get<bool>()) << r.message;
        const auto want = c["params"].get<std::vector<double>>(); // mu1, mu2, a, b, tau1, tau2
        const double got[6] = {r.fitted.mu1, r.fitted.mu2,  r.fitted.a,
                               r.fitted.b,   r.fitted.tau1, r.fitted.tau2};
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_REL_NEAR(got[k], want[k], 1e-6) << "parameter " << k;
        EXPECT_REL_NEAR(r.rs[0], want[3], 1e-6);                    // open level b
        EXPECT_REL_NEAR(r.rs[6], (want[1] - want[0]) * 1000, 1e-6); // dwell, ms
        EXPECT_EQ(r.s2.size(), w.size());
        EXPECT_EQ(r.s3.size(), w.size());
    }
}

} // namespace
