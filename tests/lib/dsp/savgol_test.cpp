// Savitzky-Golay coefficients and filtering against scipy.signal 1.10 (fixture from
// tools/oracles/dsp_filters.py): every edge mode, derivatives, even and long windows.

#include "lib/dsp/savgol.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <random>

using namespace orvane::dsp;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

const json &fixture()
{
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("dsp/filtering.json")));
    return j;
}

double maxAbs(const std::vector<double> &v)
{
    double m = 0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

} // namespace

TEST(Savgol, coefficientsMatchScipy)
{
    for (const json &c : fixture()["savgol_coeffs"]) {
        SCOPED_TRACE(c.dump().substr(0, 100));
        std::optional<double> pos;
        if (!c["pos"].is_null())
            pos = c["pos"].get<double>();
        const std::vector<double> ref = c["c"], exact = c["exact"];
        const std::vector<double> ours = savgol_coeffs(c["window_length"], c["polyorder"],
                                                       c["deriv"], c["delta"], pos, c["use"]);
        // Against exact rational values, on the scale of the largest coefficient.
        EXPECT_TRUE(arraysClose(ours, exact, 1e-12, 1e-12 * maxAbs(exact)));
        // scipy's own least squares loses digits on badly scaled windows (up to 3e-7 of the
        // largest coefficient here); it is matched within twice its own error, at least 1e-9.
        const double tol = std::max(1e-9, 2 * c["scipy_error"].get<double>());
        EXPECT_TRUE(arraysClose(ours, ref, 0.0, tol * maxAbs(ref)));
    }
}

// Every mode x window (odd, even, longer than nothing) x derivative; the input scale is a
// few units, so an absolute floor of 1e-11 covers outputs that cross zero (derivatives).
TEST(Savgol, filterMatchesScipyInEveryMode)
{
    const std::vector<double> x = fixture()["x"];
    const std::vector<double> x120(x.begin(), x.begin() + 120), x7(x.begin(), x.begin() + 7);
    for (const json &c : fixture()["savgol_filter"]) {
        SCOPED_TRACE(c.dump().substr(0, 110));
        const std::vector<double> ref = c["y"];
        const std::vector<double> ours =
            savgol_filter(c.contains("short") ? x7 : x120, c["window_length"], c["polyorder"],
                          c["deriv"], c["delta"], c["mode"], c["cval"]);
        EXPECT_TRUE(arraysClose(ours, ref, 1e-9, 1e-11));
    }
}

// Long signals are split over threads; compare with the plain sum at every sample.
TEST(Savgol, longSignalEqualsDirectSum)
{
    std::mt19937_64 rng(11);
    std::normal_distribution<double> nd;
    std::vector<double> x(250001);
    for (double &v : x)
        v = nd(rng);
    for (const char *mode : {"nearest", "interp"}) {
        SCOPED_TRACE(mode);
        const std::vector<double> y = savgol_filter(x, 51, 3, 1, 1.0, mode);
        const std::vector<double> c = savgol_coeffs(51, 3, 1);
        const long n = long(x.size());
        long bad = 0;
        for (long i = 25; i < n - 25; ++i) {
            double s = 0;
            for (long j = 0; j < 51; ++j)
                s += c[size_t(j)] * x[size_t(i + 25 - j)];
            bad += std::fabs(s - y[size_t(i)]) > 1e-12;
        }
        EXPECT_EQ(bad, 0);
    }
}

TEST(Savgol, badArgumentsAreRefused)
{
    const std::vector<double> x(10, 1.0);
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { savgol_filter(x, 11, 2); },
         "If mode is 'interp', window_length must be less than or equal to the size of x."},
        {[&] { savgol_filter(x, 5, 5); }, "polyorder must be less than window_length."},
        {[&] { savgol_filter(x, 5, 2, 0, 1.0, "reflect"); },
         "mode must be 'mirror', 'constant', 'nearest' 'wrap' or 'interp'."},
        {[&] { savgol_filter(std::vector<double>{}, 5, 2); },
         "If mode is 'interp', window_length must be less than or equal to the size of x."},
        {[&] { savgol_coeffs(5, 2, 0, 1.0, 5.0); },
         "pos must be nonnegative and less than window_length."},
        {[&] { savgol_coeffs(5, 2, 0, 1.0, {}, "sum"); }, "`use` must be 'conv' or 'dot'"},
        {[&] { savgol_coeffs(5, 2, -1); }, "deriv must be nonnegative."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A derivative above the polynomial order is zero, as scipy gives it.
    const std::vector<double> y = savgol_filter(x, 5, 1, 2);
    EXPECT_TRUE(arraysClose(y, std::vector<double>(10, 0.0), 0.0));
}
