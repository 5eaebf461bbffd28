// The multi-state fit against lmfit on the same windows (tools/oracles/adept_lmfit.py), the
// record it builds, and the worked example of its rows.
#include "apps/signalExtraction/adept.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace orvane::signalextraction;

namespace {

TEST(Adept, agreesWithLmfitOnTheSameWindows)
{
    const auto d =
        nlohmann::json::parse(orvane::test::readFile(orvane::test::dataPath("events/adept.json")));
    for (const auto &c : d["cases"]) {
        const auto w = c["window"].get<std::vector<double>>();
        const auto amps = c["amps"].get<std::vector<double>>();
        const auto times = c["times"].get<std::vector<double>>();
        const double dt = c["dt"], i0 = c["i0"], inittime = c["inittime"];
        adept fitter(w, dt, i0, {amps, times}, inittime);
        const auto r = fitter.runfit();
        const auto &f = c["fit"];
        SCOPED_TRACE(times.size());
        ASSERT_TRUE(r.success) << r.message;
        const std::size_t n = times.size();
        ASSERT_EQ(r.rs.size(), n); // event row and n - 1 levels
        EXPECT_REL_NEAR(r.rs[0][0], f["b"].get<double>(), 1e-6);
        // Level currents and start times agree to well below the noise and the sample.
        double level = f["b"].get<double>();
        for (std::size_t i = 0; i + 1 < n; ++i) {
            level += f["a"][i].get<double>();
            EXPECT_NEAR(r.rs[i + 1][1], level, 1e-3);
            EXPECT_NEAR(r.rs[i + 1][9], f["mu"][i].get<double>() * 1000 + inittime, 1e-4);
            EXPECT_NEAR(r.rs[i + 1][5], f["mu"][i + 1].get<double>() - f["mu"][i].get<double>(),
                        1e-7);
        }
        EXPECT_EQ(r.s2.size(), w.size());
        EXPECT_EQ(r.s3, w);
    }
}

// A fit stopped at its evaluation limit is still recorded, from the values lmfit keeps then:
// those of the evaluation that hit the limit.
TEST(Adept, aFitStoppedAtTheLimitIsRecordedFromItsLastValues)
{
    const auto d =
        nlohmann::json::parse(orvane::test::readFile(orvane::test::dataPath("events/adept.json")));
    for (const auto &c : d["cases"]) {
        const auto w = c["window"].get<std::vector<double>>();
        const auto times = c["times"].get<std::vector<double>>();
        const auto &f = c["limited"];
        ASSERT_TRUE(f["aborted"].get<bool>());
        adept fitter(w, c["dt"], c["i0"], {c["amps"].get<std::vector<double>>(), times},
                     c["inittime"]);
        const auto r = fitter.runfit(25);
        SCOPED_TRACE(times.size());
        ASSERT_TRUE(r.success) << r.message;
        EXPECT_FALSE(r.message.empty());
        const std::size_t n = times.size();
        ASSERT_EQ(r.rs.size(), n);
        EXPECT_REL_NEAR(r.rs[0][0], f["b"].get<double>(), 1e-6);
        EXPECT_REL_NEAR(r.rs[0][6], f["tau"][0].get<double>(), 1e-6);
        EXPECT_REL_NEAR(r.rs[0][7], f["tau"][n - 1].get<double>(), 1e-6);
        double level = f["b"].get<double>();
        for (std::size_t i = 0; i + 1 < n; ++i) {
            level += f["a"][i].get<double>();
            EXPECT_REL_NEAR(r.rs[i + 1][1], level, 1e-6);
            EXPECT_REL_NEAR(r.rs[i + 1][9], f["mu"][i].get<double>() * 1000 + 5.0, 1e-9);
        }
        EXPECT_EQ(r.s2.size(), w.size());
    }
}

// The record of the worked example: b 100, steps -40, -20, 60 at 1, 2 and 4 ms.
TEST(Adept, recordsTheWorkedExample)
{
    const double dt = 1e-5;
    const std::vector<double> tau{1e-5, 2e-5, 3e-5}, mu{0.001, 0.002, 0.004}, a{-40, -20, 60};
    std::vector<double> t(600);
    for (std::size_t k = 0; k < t.size(); ++k)
        t[k] = double(k) * dt;
    const auto curve = multiStateFunc(t, tau, mu, a, 100.0, 3);
    adept fitter(curve, dt, 100.0, {a, mu}, 500.0);
    const auto r = fitter.runfit();
    ASSERT_TRUE(r.success) << r.message;
    ASSERT_EQ(r.rs.size(), 3u);
    const double want0[12] = {100, 60, 0.6, 40, 0.4, 0.001, 1e-5, 2e-5, 0, 501, 3, 0};
    const double want1[12] = {100, 40, 0.4, 60, 0.6, 0.002, 2e-5, 3e-5, 0, 502, 3, 1};
    for (std::size_t k = 0; k < 12; ++k) {
        EXPECT_NEAR(r.rs[1][k], want0[k], 1e-6 * std::max(1.0, std::fabs(want0[k]))) << k;
        EXPECT_NEAR(r.rs[2][k], want1[k], 1e-6 * std::max(1.0, std::fabs(want1[k]))) << k;
    }
    EXPECT_NEAR(r.rs[0][0], 100, 1e-6);
    EXPECT_NEAR(r.rs[0][1], 0, 1e-6);
    EXPECT_NEAR(r.rs[0][3], 0.5, 1e-6);
    EXPECT_NEAR(r.rs[0][5], 0.003, 1e-9);
    EXPECT_EQ(r.rs[0][11], -1);
    EXPECT_EQ(r.rs[0][10], 3);
    // The curve: 100 before 1 ms, then 60, 40, and 100 again.
    EXPECT_EQ(curve[50], 100.0);
    EXPECT_NEAR(curve[150], 60, 1e-9);
    EXPECT_NEAR(curve[300], 40, 1e-9);
    EXPECT_NEAR(curve[550], 100, 1e-9);
}

TEST(Adept, fewerThanTwoStatesIsNoRecord)
{
    const std::vector<double> w(300, 100.0);
    adept one(w, 1e-5, 100.0, {std::vector<double>{-10.0}, std::vector<double>{0.001}}, 0.0);
    const auto r = one.runfit();
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, "eInvalidStates");
    const std::vector<double> x{-2, 0, 3, NAN};
    const auto h = heaviside(x);
    EXPECT_EQ(h[1], 0.5);
    EXPECT_TRUE(std::isnan(h[3]));
    EXPECT_EQ(multiStateFunc(x, std::vector<double>{}, std::vector<double>{}, std::vector<double>{},
                             7.0, 0),
              std::vector<double>(4, 7.0));
}

// What the object holds by its own names: the constructor's inputs and the composite, and
// the time axis and result that a fit leaves on it.
TEST(Adept, holdsItsInputsAndTheLastFit)
{
    const double dt = 1e-5;
    const std::vector<double> tau{1e-5, 2e-5, 3e-5}, mu{0.001, 0.002, 0.004}, a{-40, -20, 60};
    std::vector<double> t(600);
    for (std::size_t k = 0; k < t.size(); ++k)
        t[k] = double(k) * dt;
    const auto curve = multiStateFunc(t, tau, mu, a, 100.0, 3);
    adept fitter(curve, dt, 99.0, {a, mu}, 500.0);
    EXPECT_TRUE(std::equal(fitter.data().begin(), fitter.data().end(), curve.begin(), curve.end()));
    EXPECT_NE(fitter.data().data(), curve.data()); // a copy
    EXPECT_EQ(fitter.dt(), dt);
    EXPECT_EQ(fitter.i0(), 99.0);
    EXPECT_EQ(fitter.inittime(), 500.0);
    EXPECT_EQ(fitter.initguess()[0], a);
    EXPECT_EQ(fitter.initguess()[1], mu);
    EXPECT_EQ(fitter.nStates(), 3u);
    const auto names = fitter.model().paramNames();
    for (const char *n : {"b", "s0_a", "s0_mu", "s0_tau", "s2_tau"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
        EXPECT_TRUE(fitter.parms().contains(n)) << n;
    }
    EXPECT_EQ(fitter.parms().value("b"), 99.0);
    EXPECT_TRUE(fitter.ts().empty());
    EXPECT_FALSE(fitter.result().has_value());

    ASSERT_TRUE(fitter.runfit().success);
    ASSERT_EQ(fitter.ts().size(), curve.size());
    for (std::size_t k : {std::size_t(0), std::size_t(1), std::size_t(599)})
        EXPECT_EQ(fitter.ts()[k], double(k) * dt);
    ASSERT_TRUE(fitter.result().has_value());
    EXPECT_NEAR(fitter.result()->value("b"), 100.0, 1e-6);
    EXPECT_NEAR(fitter.result()->value("s1_mu"), 0.002, 1e-9);
    EXPECT_NEAR(fitter.result()->value("s2_a"), 60.0, 1e-6);
}

} // namespace
