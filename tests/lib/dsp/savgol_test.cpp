// Savitzky-Golay coefficients and filtering against scipy.signal 1.10 (fixture from
// tools/oracles/dsp_filters.py): every edge mode, derivatives, even and long windows.

#include "lib/dsp/savgol.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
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

// Arrays with NaN stored as null.
std::vector<double> nums(const json &j)
{
    std::vector<double> v;
    for (const json &e : j)
        v.push_back(e.is_null() ? std::nan("") : e.get<double>());
    return v;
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

// Long signals are split over threads, and windows from 256 on go through FFT blocks;
// compare with the plain sum at every sample (edges included for the extension modes).
TEST(Savgol, longSignalEqualsDirectSum)
{
    std::mt19937_64 rng(11);
    std::normal_distribution<double> nd;
    std::vector<double> x(250001);
    for (double &v : x)
        v = nd(rng);
    struct Case {
        long window, order, deriv;
        const char *mode;
    };
    for (const Case &c :
         {Case{51, 3, 1, "nearest"}, Case{51, 3, 0, "interp"}, Case{301, 4, 0, "mirror"},
          Case{301, 4, 2, "interp"}, Case{300, 2, 0, "wrap"}}) {
        SCOPED_TRACE(std::to_string(c.window) + " " + c.mode);
        const std::vector<double> y = savgol_filter(x, c.window, c.order, c.deriv, 1.0, c.mode);
        const std::vector<double> w = savgol_coeffs(c.window, c.order, c.deriv);
        const long n = long(x.size()), W = c.window, h = W / 2;
        const bool interp = std::string(c.mode) == "interp";
        // Away from the ends the extension is never consulted; check every edge sample and a
        // stride of the interior.
        const std::string m = c.mode;
        auto at = [&](long t) {
            if (t >= 0 && t < n)
                return x[size_t(t)];
            if (m == "nearest")
                return x[t < 0 ? 0 : size_t(n - 1)];
            if (m == "wrap")
                return x[size_t(((t % n) + n) % n)];
            const long u = t < 0 ? -t : 2 * (n - 1) - t; // mirror, one reflection
            return x[size_t(u)];
        };
        long bad = 0;
        const long from = interp ? h : 0, to = interp ? n - h : n;
        for (long i = from; i < to; i += (i < W || i > n - 2 * W) ? 1 : 13) {
            double s = 0;
            for (long j = 0; j < W; ++j)
                s += w[size_t(j)] * at(i + h - j);
            bad += std::fabs(s - y[size_t(i)]) > 1e-12;
        }
        EXPECT_EQ(bad, 0);
    }
}

// A NaN reaches only the windows that hold it, for short (direct) and long (FFT) windows.
TEST(Savgol, nanStaysInsideItsWindows)
{
    std::vector<double> x(40000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(double(i) * 0.01);
    x[20000] = std::nan("");
    for (long W : {51L, 301L}) {
        SCOPED_TRACE(W);
        const std::vector<double> y = savgol_filter(x, W, 3);
        long wrong = 0;
        for (long i = 0; i < long(x.size()); ++i)
            wrong += std::isnan(y[size_t(i)]) != (std::labs(i - 20000) <= W / 2);
        EXPECT_EQ(wrong, 0);
    }
}

// NaN samples in every mode, one of them first so that the edge extension or the edge fit
// of "interp" holds it: NaN lands exactly where scipy's output has it.
TEST(Savgol, nanSamplesMatchScipyInEveryMode)
{
    const std::vector<double> x = nums(fixture()["xn"]);
    for (const json &c : fixture()["nan"]["savgol_filter"]) {
        SCOPED_TRACE(c.dump().substr(0, 80));
        const std::vector<double> ours =
            savgol_filter(x, c["window_length"], c["polyorder"], 0, 1.0, c["mode"], c["cval"]);
        EXPECT_TRUE(arraysClose(ours, nums(c["y"]), 1e-9, 1e-11));
    }
}

// Signals shorter than the window (none, one sample, three) in the extension modes.
TEST(Savgol, shortSignalsMatchScipy)
{
    const std::vector<double> x = fixture()["x"];
    for (const json &c : fixture()["savgol_short"]) {
        SCOPED_TRACE(c["mode"].get<std::string>() + " n=" + c["n"].dump());
        const std::vector<double> in(x.begin(), x.begin() + c["n"].get<long>());
        EXPECT_TRUE(arraysClose(savgol_filter(in, 5, 2, 0, 1.0, c["mode"], 1.5), c["y"], 1e-9,
                                1e-11));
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
        {[&] { savgol_coeffs(5, -1); }, "polyorder must be nonnegative."},
        {[&] { savgol_filter(x, 0, 0, 0, 1.0, "mirror"); },
         "polyorder must be less than window_length."},
        {[&] { savgol_filter(x, 5, 2, 1, 0.0, "nearest"); },
         "delta must be nonzero for a derivative"},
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

// Interp mode over ranges of outputs, each reading only its windows, against the whole call:
// windows odd and even, derivatives, a NaN, signals as short as the window, ranges that hold
// an edge, cross it or lie inside.
TEST(Savgol, interpRangesAreBitIdenticalToTheWholeFilter)
{
    std::mt19937_64 rng(9);
    std::normal_distribution<double> nd;
    std::vector<double> base(20011);
    for (double &v : base)
        v = -100.0 + 3.0 * nd(rng);
    base[777] = std::nan("");
    struct Case {
        size_t n;
        long window, order, deriv;
    };
    for (const Case &c : {Case{20011, 11, 3, 0}, Case{20011, 51, 4, 1}, Case{5000, 10, 2, 0},
                          Case{255, 255, 5, 0}, Case{11, 11, 3, 2}, Case{12, 11, 2, 0}}) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.window));
        const std::span<const double> x(base.data(), c.n);
        const std::vector<double> want = savgol_filter(x, c.window, c.order, c.deriv);
        const SavgolInterp sg(
            c.n, c.window, c.order,
            [&](size_t b, std::span<double> out) {
                ASSERT_LE(b + out.size(), c.n);
                std::copy_n(x.begin() + ptrdiff_t(b), out.size(), out.begin());
            },
            c.deriv);
        std::vector<double> got(c.n, 7.0);
        for (size_t begin = 0; begin < c.n;) {
            const size_t len = std::min<size_t>(c.n - begin, 1 + (begin * 31) % 4099);
            sg.apply(begin, std::span<double>(got.data() + begin, len));
            begin += len;
        }
        EXPECT_EQ(std::memcmp(got.data(), want.data(), c.n * sizeof(double)), 0);
    }
    const auto none = [](size_t, std::span<double>) {};
    EXPECT_FALSE(SavgolInterp::supports(256));
    EXPECT_THROW(SavgolInterp(1000, 301, 3, none), std::invalid_argument);
    EXPECT_THROW(SavgolInterp(10, 11, 3, none), std::invalid_argument);
    EXPECT_THROW(SavgolInterp(100, 11, 11, none), std::invalid_argument);
}
