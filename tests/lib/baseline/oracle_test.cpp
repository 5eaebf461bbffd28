// Every built method against the reference baselines (tests/data/baseline/cases.json): two
// signals, defaults and one parameter variation each. The error is measured against the
// signal's range; iterative methods that stop on a weight tolerance get a looser bound.
#include "lib/baseline/baseline.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

using orvane::Value;
using orvane::ValueDict;

Value fromJson(const nlohmann::json &j)
{
    if (j.is_null())
        return Value();
    if (j.is_boolean())
        return Value(j.get<bool>());
    if (j.is_number_integer())
        return Value(j.get<int64_t>());
    if (j.is_number())
        return Value(j.get<double>());
    if (j.is_string())
        return Value(j.get<std::string>());
    if (j.is_array()) {
        orvane::ValueList l;
        for (const auto &e : j)
            l.push_back(fromJson(e));
        return Value(l);
    }
    ValueDict d;
    for (auto it = j.begin(); it != j.end(); ++it)
        d.set(it.key(), fromJson(it.value()));
    return Value(d);
}

// Allowed error as a fraction of the signal's range, by method; 1e-6 where not listed.
// mpspline and cwt_br meet the default: mpspline 3.4e-11 / 1.2e-12 on peaks1000 (defaults /
// half_window 30), 1.1e-11 / 6.3e-12 on blockade3000; cwt_br 2.8e-15 / 7.5e-16 on peaks1000
// (defaults / poly_order 3), 1.1e-15 / 1.1e-15 on blockade3000. loess with its default delta
// (1 % of the x range) fits one point in 10 on peaks1000 and one in 30 on blockade3000 and
// interpolates the rest: 4.0e-14 / 1.1e-14 (defaults / fraction 0.3), 4.7e-14 / 3.2e-14.
double tolerance(const std::string &method)
{
    static const std::map<std::string, double> loose = {
        // iteratively reweighted quantile fits stopping on a 1e-6 change
        {"quant_reg", 2e-5},
        {"irsqr", 2e-5},
        // on the blockade signal the weight change passes tol (1.00001e-3 against 1e-3) one
        // iteration apart from the reference
        {"aspls", 5e-3},
        // on the blockade signal the weights never settle within max_iter
        {"pspline_aspls", 1e-2},
        // near-zero weights at the edges leave the edge values ill-conditioned
        {"derpsalsa", 1e-3},
    };
    auto it = loose.find(method);
    return it == loose.end() ? 1e-6 : it->second;
}

TEST(BaselineOracle, everyBuiltMethodMatchesTheReference)
{
    const auto cases = nlohmann::json::parse(
        orvane::test::readFile(orvane::test::dataPath("baseline/cases.json")));
    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> signals;
    for (auto it = cases["signals"].begin(); it != cases["signals"].end(); ++it)
        signals[it.key()] = {orvane::test::readF64(orvane::test::dataPath(
                                 "baseline/" + it.value()["x"].get<std::string>())),
                             orvane::test::readF64(orvane::test::dataPath(
                                 "baseline/" + it.value()["y"].get<std::string>()))};
    int checked = 0;
    for (const auto &c : cases["cases"]) {
        const std::string method = c["method"];
        const auto *info = orvane::baseline::findMethod(method);
        ASSERT_NE(info, nullptr) << method;
        ASSERT_TRUE(info->fn) << method;
        const auto &[x, y] = signals.at(c["signal"]);
        const auto expected = orvane::test::readF64(
            orvane::test::dataPath("baseline/" + c["baseline"].get<std::string>()));
        const ValueDict kwargs = fromJson(c["kwargs"]).dict();
        orvane::baseline::Fit fit;
        try {
            fit = orvane::baseline::fit(method, y, x, kwargs);
        } catch (const std::exception &e) {
            ADD_FAILURE() << method << " " << c["kwargs"].dump() << " on " << c["signal"]
                          << " threw: " << e.what();
            continue;
        }
        ASSERT_EQ(fit.baseline.size(), expected.size()) << method;
        const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
        const double range = *hi - *lo;
        double worst = 0;
        size_t where = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            if (std::fabs(fit.baseline[i] - expected[i]) / range > worst) {
                worst = std::fabs(fit.baseline[i] - expected[i]) / range;
                where = i;
            }
        if (std::getenv("ORVANE_BASELINE_REPORT"))
            std::printf("%-18s %-13s %-40s %.3g at %zu\n", method.c_str(),
                        c["signal"].get<std::string>().c_str(), c["kwargs"].dump().c_str(), worst,
                        where);
        EXPECT_LE(worst, tolerance(method))
            << method << " " << c["kwargs"].dump() << " on " << c["signal"];
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
