// Linear and median filtering against scipy.signal 1.10 (fixture from
// tools/oracles/dsp_filters.py), plus the edge rules and errors scipy has.

#include "lib/dsp/filtering.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

using namespace orvane::dsp;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// Read once and kept for the process, so the tests below can hold references into it.
const json &fixture()
{
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("dsp/filtering.json")));
    return j;
}

// Returns 0 for an empty vector, which the callers turn into a tolerance with their own lower
// limit or into none.
double maxAbs(const std::vector<double> &v)
{
    double m = 0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

// 1e-9 relative, with an absolute floor of 1e-12 of the signal's scale for outputs that
// pass through zero.
::testing::AssertionResult close(const std::vector<double> &ours, const std::vector<double> &ref)
{
    // The scale is never taken below 1: a reference peaking at 250 gets a floor of 2.5e-10, and
    // one peaking at 0.01 still gets 1e-12.
    return arraysClose(ours, ref, 1e-9, 1e-12 * std::max(1.0, maxAbs(ref)));
}

// Each row holds six coefficients, three of the numerator and then three of the denominator, so
// index 3 is the leading denominator coefficient. A row must have at least six entries.
Sos sosOf(const json &j)
{
    Sos s;
    for (const auto &row : j) {
        std::array<double, 6> r{};
        for (int i = 0; i < 6; ++i)
            r[i] = row[i];
        s.push_back(r);
    }
    return s;
}

// Reads the filter state of a cascade, which is two values for each second-order section.
std::vector<std::array<double, 2>> pairs(const json &j)
{
    std::vector<std::array<double, 2>> r;
    for (const auto &row : j)
        r.push_back({row[0].get<double>(), row[1].get<double>()});
    return r;
}

// A null in the fixture stands for Python's None, which here means no padding at all.
std::optional<std::string> padtypeOf(const json &j)
{
    if (j.is_null())
        return std::nullopt;
    return j.get<std::string>();
}

// Here null means that no length was asked for, so the filter works out its default; that differs
// from an explicit 0.
std::optional<long> padlenOf(const json &j)
{
    if (j.is_null())
        return std::nullopt;
    return j.get<long>();
}

// Arrays with NaN stored as null.
std::vector<double> nums(const json &j)
{
    std::vector<double> v;
    // Reading a null as a double would throw, so NaN has to be put in by hand.
    for (const json &e : j)
        v.push_back(e.is_null() ? std::nan("") : e.get<double>());
    return v;
}

// Fails softly, both when nothing is thrown and when the text differs, so the later checks of a
// test still run. An exception other than std::invalid_argument passes through and ends the test.
void expectMessage(const std::function<void()> &call, const std::string &message)
{
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
}

} // namespace

TEST(Lfilter, matchesScipyWithAndWithoutInitialState)
{
    const std::vector<double> x = fixture()["x"];
    for (const json &c : fixture()["lfilter"]) {
        SCOPED_TRACE(c["filter"].get<std::string>());
        const json &f = fixture()["filters"][c["filter"].get<std::string>()];
        const std::vector<double> b = f["b"], a = f["a"];
        EXPECT_TRUE(close(lfilter_zi(b, a), c["zi"]));
        EXPECT_TRUE(close(lfilter(b, a, x), c["y"]));
        std::vector<double> zi = lfilter_zi(b, a);
        // lfilter_zi gives the settled state for a constant input of 1. Scaled by the first
        // sample, it starts the filter as if x[0] had always been its input, which removes the
        // start-up transient.
        for (double &v : zi)
            v *= x[0];
        const LfilterResult r = lfilter(b, a, x, zi);
        EXPECT_TRUE(close(r.y, c["y_zi"]));
        EXPECT_TRUE(close(r.zf, c["zf"]));
    }
}

TEST(Filtfilt, matchesScipyForEveryPadtype)
{
    const std::vector<double> x = fixture()["x"];
    for (const json &c : fixture()["filtfilt"]) {
        // The trace is cut to 80 characters because a case also holds its whole expected output.
        // Keys are dumped in alphabetical order, so filter, padlen and padtype come before y.
        SCOPED_TRACE(c.dump().substr(0, 80));
        const json &f = fixture()["filters"][c["filter"].get<std::string>()];
        const std::vector<double> b = f["b"], a = f["a"];
        EXPECT_TRUE(
            close(filtfilt(b, a, x, padtypeOf(c["padtype"]), padlenOf(c["padlen"])), c["y"]));
    }
}

TEST(Sosfilt, matchesScipyIncludingForwardBackward)
{
    const std::vector<double> x = fixture()["x"];
    for (const json &c : fixture()["sosfilt"]) {
        SCOPED_TRACE(c["sos"].get<std::string>());
        const Sos sos = sosOf(fixture()["sos"][c["sos"].get<std::string>()]);
        const auto zi = sosfilt_zi(sos);
        const auto ziRef = pairs(c["zi"]);
        // The counts must match before the loop reads both lists by the same index.
        ASSERT_EQ(zi.size(), ziRef.size());
        for (size_t s = 0; s < zi.size(); ++s)
            EXPECT_TRUE(close({zi[s][0], zi[s][1]}, {ziRef[s][0], ziRef[s][1]}));
        EXPECT_TRUE(close(sosfilt(sos, x), c["y"]));
        // A copy is scaled and zi itself is kept. One factor serves the whole cascade, because
        // sosfilt_zi already allows for the gain of the sections ahead of each one.
        auto scaled = zi;
        for (auto &r : scaled)
            for (double &v : r)
                v *= x[0];
        const SosfiltResult r = sosfilt(sos, x, scaled);
        EXPECT_TRUE(close(r.y, c["y_zi"]));
        const auto zfRef = pairs(c["zf"]);
        for (size_t s = 0; s < zfRef.size(); ++s)
            EXPECT_TRUE(close({r.zf[s][0], r.zf[s][1]}, {zfRef[s][0], zfRef[s][1]}));
        for (const json &ff : c["filtfilt"]) {
            SCOPED_TRACE(ff["padtype"].dump() + " " + ff["padlen"].dump());
            EXPECT_TRUE(close(sosfiltfilt(sos, x, padtypeOf(ff["padtype"]), padlenOf(ff["padlen"])),
                              ff["y"]));
        }
    }
}

// scipy's loop, sample by sample, as the yardstick for long signals.
std::vector<double> plainLfilter(std::vector<double> b, std::vector<double> a,
                                 const std::vector<double> &x, std::vector<double> &z)
{
    // Both coefficient lists are padded with zeros to the longer length n, so one loop serves them
    // both; the state then has n - 1 values, which z must hold on entry.
    const size_t n = std::max(a.size(), b.size());
    b.resize(n, 0.0);
    a.resize(n, 0.0);
    // The divisor is copied first because the loop overwrites a[0] with 1 in its first step, and
    // later coefficients would then be divided by 1.
    const double a0 = a[0];
    for (size_t i = 0; i < n; ++i) {
        b[i] /= a0;
        a[i] /= a0;
    }
    std::vector<double> y(x.size());
    // With b = {1, 1}, a = {1, -0.5} and a zero state, the input 1, 0 gives 1 and then 1.5: the
    // first sample leaves z[0] = 1 * 1 - 1 * -0.5 = 1.5. When the loop ends, z holds the final
    // state for the caller.
    for (size_t i = 0; i < x.size(); ++i) {
        // With n = 1 the filter is a plain gain and has no state, so z may be empty and must not
        // be read.
        const double yn = (n > 1 ? z[0] : 0.0) + b[0] * x[i];
        // The indices go upwards so that z[j + 1] still holds the previous sample's value when it
        // is read. The bound is written j + 2 < n because n - 2 would wrap around for n = 1.
        for (size_t j = 0; j + 2 < n; ++j)
            z[j] = z[j + 1] + x[i] * b[j + 1] - yn * a[j + 1];
        // The last state value has no successor to take in, so it is set apart from the loop.
        if (n > 1)
            z[n - 2] = x[i] * b[n - 1] - yn * a[n - 1];
        y[i] = yn;
    }
    return y;
}

// The fast loop works in blocks with a ring of past outputs; signals of many blocks and
// lengths that leave every possible tail, for every order it unrolls, must agree with the
// plain loop, forward and (through filtfilt, in place) backward.
TEST(Lfilter, longSignalsAgreeWithThePlainLoop)
{
    std::mt19937_64 rng(3);
    std::normal_distribution<double> nd;
    // N from 1 to 8 is the Butterworth order. The ninth pass takes a bandpass of order 5 instead,
    // which doubles to order 10 and so has eleven coefficients.
    for (int N = 1; N <= 9; ++N) {
        SCOPED_TRACE(N);
        const Ba ba = N == 9 ? cheby1(5, 1.0, {0.2, 0.5}, "bandpass").ba : butter(N, {0.3}).ba;
        // As 5000 is a multiple of 8 and 37 leaves 5, the first eight lengths leave 5, 2, 7, 4, 1,
        // 6, 3 and 0 over 8: each possible remainder once.
        const size_t len = 5000 + size_t(N) * 37;
        std::vector<double> x(len);
        for (double &v : x)
            v = nd(rng);
        // The settled state times 0.7 is an arbitrary nonzero start unrelated to the first sample,
        // so a state that is dropped or replaced shows at once.
        std::vector<double> z0 = lfilter_zi(ba.b, ba.a);
        for (double &v : z0)
            v *= 0.7;
        // plainLfilter changes its state in place, so it gets a copy; z0 must stay as it was for
        // the lfilter call, and z ends up as the reference for zf.
        std::vector<double> z = z0;
        const std::vector<double> ref = plainLfilter(ba.b, ba.a, x, z);
        const LfilterResult r = lfilter(ba.b, ba.a, x, z0);
        EXPECT_TRUE(arraysClose(r.y, ref, 1e-11, 1e-13));
        EXPECT_TRUE(arraysClose(r.zf, z, 1e-11, 1e-13));
        // filtfilt without padding: forward, then backward over the reversed output.
        const std::vector<double> zi = lfilter_zi(ba.b, ba.a);
        std::vector<double> zf = zi;
        for (double &v : zf)
            v *= x[0];
        std::vector<double> fwd = plainLfilter(ba.b, ba.a, x, zf);
        std::reverse(fwd.begin(), fwd.end());
        // The backward pass starts again from the unscaled settled state. After the reversal
        // fwd[0] is the last forward output, the first sample that this pass sees.
        std::vector<double> zb = zi;
        for (double &v : zb)
            v *= fwd[0];
        std::vector<double> both = plainLfilter(ba.b, ba.a, fwd, zb);
        std::reverse(both.begin(), both.end());
        EXPECT_TRUE(arraysClose(filtfilt(ba.b, ba.a, x, std::nullopt), both, 1e-11, 1e-13));
    }
}

// Signals of millions of samples are filtered in one block per core, each block's starting
// state chained from the blocks before it; outputs and final state must still be those of
// one sequential run: slow poles (state that outlives a block), a long denominator, an FIR
// filter, forward and (through filtfilt, in place) backward, and a NaN that must poison
// exactly the samples after it.
TEST(Lfilter, signalsSplitOverTheCoresAgreeWithThePlainLoop)
{
    std::mt19937_64 rng(5);
    std::normal_distribution<double> nd;
    std::vector<double> x(3'000'000);
    // The sine moves 1e-4 radians a sample, about 63000 samples a period, and gives even the
    // lowest cut-off below something to pass through besides noise.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = nd(rng) + std::sin(double(i) * 1e-4) * 3;
    // The second filter's poles lie close to the unit circle, so its state fades slowly. The last
    // has a denominator of 1 alone and so no feedback at all.
    const std::vector<Ba> filters = {butter(4, {0.1}).ba, butter(2, {0.002}).ba,
                                     cheby1(5, 1.0, {0.2, 0.5}, "bandpass").ba,
                                     Ba{{0.2, 0.3, 0.5, -0.1}, {1.0}}};
    for (size_t f = 0; f < filters.size(); ++f) {
        SCOPED_TRACE(f);
        const Ba &ba = filters[f];
        std::vector<double> zi = lfilter_zi(ba.b, ba.a);
        for (double &v : zi)
            v *= 0.7;
        // z is the copy that the plain loop runs forward to its final state, while zi stays fresh
        // for lfilter.
        std::vector<double> z = zi;
        const std::vector<double> ref = plainLfilter(ba.b, ba.a, x, z);
        const LfilterResult r = lfilter(ba.b, ba.a, x, zi);
        EXPECT_TRUE(arraysClose(r.y, ref, 1e-11, 1e-12));
        EXPECT_TRUE(arraysClose(r.zf, z, 1e-11, 1e-12));
        std::vector<double> zb = lfilter_zi(ba.b, ba.a);
        for (double &v : zb)
            v *= ref.back();
        std::vector<double> back(ref.rbegin(), ref.rend());
        back = plainLfilter(ba.b, ba.a, back, zb);
        std::reverse(back.begin(), back.end());
        // The yardstick for filtfilt needs its own forward pass, because it starts from the state
        // scaled by x[0] and not from the one scaled by 0.7 above.
        std::vector<double> zf = lfilter_zi(ba.b, ba.a);
        for (double &v : zf)
            v *= x[0];
        std::vector<double> fwd = plainLfilter(ba.b, ba.a, x, zf);
        // The scale is taken from fwd.back() while fwd is still in forward order. After the
        // reversal below that sample sits at the front, so moving these lines down would scale by
        // the wrong end.
        std::vector<double> zb2 = lfilter_zi(ba.b, ba.a);
        for (double &v : zb2)
            v *= fwd.back();
        std::reverse(fwd.begin(), fwd.end());
        std::vector<double> both = plainLfilter(ba.b, ba.a, fwd, zb2);
        std::reverse(both.begin(), both.end());
        EXPECT_TRUE(arraysClose(filtfilt(ba.b, ba.a, x, std::nullopt), both, 1e-11, 1e-12));
    }
    std::vector<double> withNan = x;
    // The bad sample sits two thirds of the way in, with long stretches before and after it: the
    // earlier outputs must stay finite and the later ones turn to NaN, on whichever core they are
    // computed.
    withNan[2'000'003] = std::nan("");
    const Ba ba = butter(4, {0.1}).ba;
    const std::vector<double> y = lfilter(ba.b, ba.a, withNan);
    // An order 4 filter has five coefficients and so four state values. They are zero because
    // lfilter is called here without a starting state.
    std::vector<double> z(4, 0.0);
    const std::vector<double> ref = plainLfilter(ba.b, ba.a, withNan, z);
    EXPECT_TRUE(arraysClose(y, ref, 1e-11, 1e-12));
}

// A NaN sample poisons what follows it (IIR memory), and filtfilt's backward pass carries
// it to the start, as in scipy.
TEST(Lfilter, nanPropagatesForwardOnly)
{
    const Ba ba = butter(2, {0.2}).ba;
    std::vector<double> x(50, 1.0);
    x[20] = std::nan("");
    const std::vector<double> y = lfilter(ba.b, ba.a, x);
    // An output depends on the present and past inputs only, so the 20 outputs before the bad
    // sample are untouched.
    for (size_t i = 0; i < 20; ++i)
        EXPECT_TRUE(std::isfinite(y[i])) << i;
    for (size_t i = 20; i < 50; ++i)
        EXPECT_TRUE(std::isnan(y[i])) << i;
    // The forward pass ends in NaN, so the backward pass meets NaN in its first sample and its
    // feedback carries it through to the start of the signal.
    const std::vector<double> z = filtfilt(ba.b, ba.a, x);
    EXPECT_TRUE(std::all_of(z.begin(), z.end(), [](double v) { return std::isnan(v); }));
}

TEST(Filtering, badInputIsRefusedWithScipysMessages)
{
    // Order 4 gives five coefficients, so the default pad is 3 * 5 = 15. The signal below is 15
    // samples long, one too few, since it must be longer than the pad.
    const Ba ba = butter(4, {0.1}).ba;
    const Sos sos = butter(4, {0.1}, "low", false, "sos").sos;
    const std::vector<double> x(15, 1.0), empty;
    expectMessage([&] { filtfilt(ba.b, ba.a, x); },
                  "The length of the input vector x must be greater than padlen, which is 15.");
    // Without padding the pad length is 0, and an empty signal still fails because 0 is not
    // greater than 0.
    expectMessage([&] { filtfilt(ba.b, ba.a, empty, std::nullopt); },
                  "The length of the input vector x must be greater than padlen, which is 0.");
    // An explicit pad of 3 gets past the length check, which leaves the pad type as the thing
    // refused. The two method checks below use it for the same reason.
    expectMessage([&] { filtfilt(ba.b, ba.a, x, std::string("zero"), 3); },
                  "Unknown value 'zero' given to padtype.");
    expectMessage([&] { filtfilt(ba.b, ba.a, x, std::string("odd"), 3, "gust"); },
                  "method 'gust' is not available");
    expectMessage([&] { filtfilt(ba.b, ba.a, x, std::string("odd"), 3, "fast"); },
                  "method must be 'pad' or 'gust'.");
    // Two sections count as 2 * 2 + 1 = 5 coefficients, so the default pad is again 15.
    expectMessage([&] { sosfiltfilt(sos, x); },
                  "The length of the input vector x must be greater than padlen, which is 15.");
    expectMessage([&] { lfilter_zi(ba.b, std::vector<double>{0.0, 0.0}); },
                  "There must be at least one nonzero `a` coefficient.");
    expectMessage([&] { sosfiltfilt(sos, empty, std::nullopt); },
                  "The length of the input vector x must be greater than padlen, which is 0.");
    expectMessage([&] { medfilt(x, 2); }, "Each element of kernel_size should be odd.");
    const std::vector<double> a0{0.0, 1.0};
    expectMessage([&] { lfilter(ba.b, a0, x); }, "a[0] == 0 not supported");
    // Both lists have five coefficients, so four starting values are needed and one is given.
    expectMessage([&] { lfilter(ba.b, ba.a, x, std::vector<double>{0.0}); },
                  "The number of initial conditions must be max([len(a),len(b)]) - 1");
    // Index 3 is the leading denominator coefficient, here of the second section, so the check has
    // to look beyond the first. The change is made in a copy because sos is used again below.
    Sos bad = sos;
    bad[1][3] = 2.0;
    expectMessage([&] { sosfilt(bad, x); }, "sos[:, 3] should be all ones");
    expectMessage([&] { sosfilt(Sos{}, x); }, "sos array must be shape (n_sections, 6)");
    expectMessage([&] { medfilt(x, 4); }, "Each element of kernel_size should be odd.");
    // Zero is neither odd nor positive and gets the message about oddness, while -3 below is odd
    // and so gets the one about sign.
    expectMessage([&] { medfilt(x, 0); }, "Each element of kernel_size should be odd.");
    expectMessage([&] { medfilt(x, -3); }, "kernel_size must be a positive odd number");
    // Empty signals give empty results where scipy gives them.
    EXPECT_TRUE(lfilter(ba.b, ba.a, empty).empty());
    // An empty signal is not an error for the one-way filters, unlike for filtfilt and sosfiltfilt
    // above.
    EXPECT_TRUE(sosfilt(sos, empty).empty());
    EXPECT_TRUE(medfilt(empty, 3).empty());
}

TEST(Medfilt, matchesScipyWithZeroPaddedEdges)
{
    const std::vector<double> x = fixture()["xm"];
    for (const json &c : fixture()["medfilt"]) {
        const long k = c["kernel_size"];
        SCOPED_TRACE(k);
        const std::vector<double> in =
            c.contains("short") ? std::vector<double>(x.begin(), x.begin() + 5) : x;
        // The comparison is exact because a median of an odd window is one of its samples or a
        // padding zero, picked without any arithmetic.
        EXPECT_TRUE(arraysClose(medfilt(in, k), c["y"], 0.0));
    }
}

// Long signals are split over threads; every output must still be its window's median.
// Both the sorted-window path (small kernels) and the ranked path (large) are covered.
TEST(Medfilt, longSignalEqualsWindowMedianEverywhere)
{
    std::mt19937_64 rng(7);
    std::normal_distribution<double> nd;
    std::vector<double> x(300000);
    // Rounding to eighths makes many samples equal, so windows hold repeated values and the filter
    // must remove the right number of them as it slides.
    for (double &v : x)
        v = std::round(nd(rng) * 8) / 8;
    for (long k : {51L, 301L}) {
        SCOPED_TRACE(k);
        const std::vector<double> y = medfilt(x, k);
        const long h = k / 2, n = long(x.size());
        std::vector<double> w(static_cast<size_t>(k));
        long bad = 0;
        // The small kernel is checked at each sample and the large one at every seventh, about
        // 43000 windows, since each check selects from 301 values.
        for (long i = 0; i < n; i += (k == 51 ? 1 : 7)) {
            for (long j = 0; j < k; ++j) {
                const long t = i - h + j;
                // Positions outside the signal count as zeros. For k = 51 and i = 0 the window
                // runs from -25 to 25, so 25 zeros join 26 samples.
                w[size_t(j)] = (t < 0 || t >= n) ? 0.0 : x[size_t(t)];
            }
            // This puts the median at index h and leaves the rest in no useful order, so the
            // window is filled afresh for each i.
            std::nth_element(w.begin(), w.begin() + h, w.end());
            // Mismatches are counted and reported once, rather than with a message for each of up
            // to 300000 samples.
            bad += w[size_t(h)] != y[size_t(i)];
        }
        EXPECT_EQ(bad, 0);
    }
}

// NaN has no rank: scipy keeps whatever its sort leaves in the middle of the window, which
// is neither "NaN sorts last" nor "NaN spreads".
TEST(Medfilt, nanFollowsScipysSort)
{
    const double nan = std::nan("");
    // The first window is {0, 1, NaN} and gives NaN, where sorting NaN last would give 1. The
    // second, {1, NaN, 3}, gives 3, so a NaN in the window does not always reach the output.
    const std::vector<double> y = medfilt(std::vector<double>{1, nan, 3, 2, 5, 4, nan, nan, 1}, 3);
    const std::vector<double> expected{nan, 3, 3, 3, 4, 4, nan, nan, 1};
    EXPECT_TRUE(arraysClose(y, expected, 0.0));
}

// Signals with NaN samples (a single one at the start, a run, a single one late) through
// every filter that keeps memory of them: the fixture holds scipy's outputs, NaN included.
TEST(Filtering, nanSamplesMatchScipy)
{
    const std::vector<double> x = nums(fixture()["xn"]);
    const json &nan = fixture()["nan"];
    for (const json &c : nan["medfilt"]) {
        SCOPED_TRACE(c["kernel_size"].dump());
        EXPECT_TRUE(arraysClose(medfilt(x, c["kernel_size"]), nums(c["y"]), 0.0));
    }
    // Long signals split over the cores: NaN runs cut by a block boundary still follow.
    std::vector<double> longX;
    for (int r = 0; r < 3000; ++r)
        longX.insert(longX.end(), x.begin(), x.end());
    const std::vector<double> longY = medfilt(longX, 51);
    std::vector<double> tiled;
    for (size_t i = 0; i < longX.size(); i += 7919) {
        // These are the bounds of the window of 51 around i, clamped to the signal: i = 7919 gives
        // 7894 to 7945, and i = 0 gives 0 to 26. The test for 25 keeps the unsigned subtraction
        // from wrapping.
        const size_t lo = i >= 25 ? i - 25 : 0, hi = std::min(longX.size(), i + 26);
        std::vector<double> win(longX.begin() + long(lo), longX.begin() + long(hi));
        // Filtering just this cut-out gives the yardstick, since output i - lo sees the same 51
        // values in the same order. At the ends of the signal the cut-out is clamped at the same
        // place, so the padding zeros agree too.
        const std::vector<double> one = medfilt(win, 51);
        EXPECT_TRUE(arraysClose({longY[i]}, {one[i - lo]}, 0.0)) << i;
    }
    const Ba ba{fixture()["filters"]["butter4"]["b"], fixture()["filters"]["butter4"]["a"]};
    const Sos sos = sosOf(fixture()["sos"]["butter4"]);
    // One index walks both lists, so the fixture must hold as many sosfiltfilt cases as filtfilt
    // cases.
    for (size_t i = 0; i < nan["filtfilt"].size(); ++i) {
        const json &f = nan["filtfilt"][i], &s = nan["sosfiltfilt"][i];
        SCOPED_TRACE(f["padtype"].dump());
        // The tolerance can be 0 because a NaN in the input spreads through both passes and leaves
        // no finite outputs to round.
        EXPECT_TRUE(arraysClose(filtfilt(ba.b, ba.a, x, padtypeOf(f["padtype"])), nums(f["y"]),
                                0.0));
        EXPECT_TRUE(arraysClose(sosfiltfilt(sos, x, padtypeOf(s["padtype"])), nums(s["y"]), 0.0));
    }
}

namespace {

// sosfiltfiltBlocks over in-memory buffers, checking that blocks come in the promised order.
std::vector<double> filteredInBlocks(const Sos &sos, const std::vector<double> &x, size_t block,
                                     const std::optional<std::string> &pad,
                                     std::optional<long> padlen = {})
{
    // Both buffers start as NaN, so a stretch that is never kept or delivered stays visible in the
    // comparison.
    std::vector<double> forward(x.size(), std::nan("")), y(x.size(), std::nan(""));
    // The forward pass has to fill the signal from 0 upwards and the backward pass has to deliver
    // it from the end downwards; these two track the next expected edge.
    size_t nextKeep = 0, nextEmit = x.size();
    SosBlockIo io;
    io.read = [&](size_t b, std::span<double> out) {
        std::copy_n(x.begin() + ptrdiff_t(b), out.size(), out.begin());
    };
    io.keep = [&](size_t b, std::span<const double> v) {
        EXPECT_EQ(b, nextKeep);
        nextKeep = b + v.size();
        std::copy(v.begin(), v.end(), forward.begin() + ptrdiff_t(b));
    };
    io.kept = [&](size_t b, std::span<double> out) {
        std::copy_n(forward.begin() + ptrdiff_t(b), out.size(), out.begin());
    };
    io.deliver = [&](size_t b, std::span<const double> v) {
        // A delivered block must end where the one before it began. With nextEmit at 10, a block
        // of 2 samples at 8 fits, and the next one must then end at 8.
        EXPECT_EQ(b + v.size(), nextEmit);
        nextEmit = b;
        std::copy(v.begin(), v.end(), y.begin() + ptrdiff_t(b));
    };
    sosfiltfiltBlocks(sos, x.size(), block, io, pad, padlen);
    // The two edges must have met the ends of the signal, so no part was left out. A refused call
    // throws before it gets here.
    EXPECT_EQ(nextKeep, x.size());
    EXPECT_EQ(nextEmit, 0u);
    return y;
}

} // namespace

TEST(Sosfiltfilt, inBlocksIsBitIdenticalForEveryPadAndLength)
{
    const std::vector<Sos> filters = {butter(4, {0.1}, "low", false, "sos").sos,
                                      cheby1(3, 1.0, {0.2, 0.5}, "bandpass", false, "sos").sos};
    std::mt19937_64 rng(11);
    std::normal_distribution<double> noise;
    std::vector<double> base(5000);
    for (double &v : base)
        v = 0.5 + noise(rng);
    const std::vector<std::optional<std::string>> pads = {"odd", "even", "constant", std::nullopt};
    // Lengths around the default pad (3 * taps, 27 and 39 here) and around the block sizes.
    const std::vector<size_t> lengths = {1, 2, 28, 40, 41, 63, 64, 65, 1000, 4097};
    // The sizes run from one sample at a time to more than the longest signal, which then goes
    // through as a single block.
    const std::vector<size_t> blocks = {1, 7, 64, 4096, 100000};
    for (const Sos &sos : filters)
        for (const auto &pad : pads)
            for (size_t n : lengths) {
                const std::vector<double> x(base.begin(), base.begin() + ptrdiff_t(n));
                std::vector<double> want;
                try {
                    // The call on the whole signal decides what is expected: either its output or,
                    // for a signal too short for the pad, the text of its refusal, which the block
                    // version must repeat.
                    want = sosfiltfilt(sos, x, pad);
                } catch (const std::invalid_argument &e) {
                    // Too short for the pad: refused the same way.
                    expectMessage([&] { filteredInBlocks(sos, x, 64, pad); }, e.what());
                    continue;
                }
                for (size_t block : blocks) {
                    const std::vector<double> got = filteredInBlocks(sos, x, block, pad);
                    // Comparing bytes is stricter than comparing doubles: 0.0 and -0.0 count as
                    // different.
                    EXPECT_EQ(std::memcmp(got.data(), want.data(), n * sizeof(double)), 0)
                        << "sections " << sos.size() << " pad " << pad.value_or("none")
                        << " length " << n << " block " << block;
                }
            }
    // An explicit pad as long as the signal allows, and none at all.
    const Sos &sos = filters[0];
    const std::vector<double> x(base.begin(), base.begin() + 50);
    // The signal has 50 samples and must be longer than the pad, so 49 is the largest pad it can
    // take. The negative length checks that both ways treat it alike.
    for (long padlen : {49L, 0L, -3L}) {
        const auto want = sosfiltfilt(sos, x, std::string("odd"), padlen);
        const auto got = filteredInBlocks(sos, x, 8, std::string("odd"), padlen);
        EXPECT_EQ(std::memcmp(got.data(), want.data(), x.size() * sizeof(double)), 0) << padlen;
    }
}

TEST(Sosfiltfilt, readFromFloatsIsBitIdenticalToTheDoubleCopy)
{
    // The result is held in memory; blocks of 32768 are read, so lengths around one and two
    // blocks cross its edges, and the short ones the pad.
    const Sos sos = butter(6, {0.02}, "low", false, "sos").sos;
    std::mt19937_64 rng(5);
    std::normal_distribution<float> noise(0.f, 3.f);
    std::vector<float> base(70001);
    for (float &v : base)
        v = -100.f + noise(rng);
    for (size_t n :
         {size_t(40), size_t(32767), size_t(32768), size_t(32769), size_t(65537), base.size()})
        for (const std::optional<std::string> &pad :
             {std::optional<std::string>("odd"), std::optional<std::string>("even"),
              std::optional<std::string>("constant"), std::optional<std::string>()}) {
            const std::span<const float> x(base.data(), n);
            // Each float converts to double without loss, so reading from floats can and must give
            // the very same bits.
            const std::vector<double> asDoubles(x.begin(), x.end());
            const std::vector<double> want = sosfiltfilt(sos, asDoubles, pad);
            const std::vector<double> got = sosfiltfiltBlocks(
                sos, n,
                [&](size_t b, std::span<double> out) {
                    // copy_n converts each float as it is written into the block of doubles.
                    std::copy_n(x.begin() + ptrdiff_t(b), out.size(), out.begin());
                },
                pad);
            // The size is asserted first because memcmp below reads n doubles from got.
            ASSERT_EQ(got.size(), n);
            EXPECT_EQ(std::memcmp(got.data(), want.data(), n * sizeof(double)), 0)
                << "length " << n << " pad " << pad.value_or("none");
        }
    // Too short for the pad: refused before anything is allocated or read.
    expectMessage(
        [&] {
            (void)sosfiltfiltBlocks(
                sos, 10, [](size_t, std::span<double>) { FAIL() << "read"; }, std::string("odd"));
        },
        "The length of the input vector x must be greater than padlen, which is 21.");
}

// Into the caller's memory: the same bits, and each word from the backward pass comes only once
// the samples it names are final, down to the first.
TEST(Sosfiltfilt, intoMemoryTellsOnlyOfFinalSamples)
{
    const Sos sos = butter(6, {0.02}, "low", false, "sos").sos;
    std::mt19937_64 rng(9);
    std::normal_distribution<float> noise(0.f, 3.f);
    // 98305 is 3 * 32768 + 1, so the longest signal runs one sample past three blocks.
    std::vector<float> base(98305);
    for (float &v : base)
        v = -100.f + noise(rng);
    for (size_t n : {size_t(40), size_t(32768), size_t(32769), size_t(65536), base.size()})
        for (const std::optional<std::string> &pad :
             {std::optional<std::string>("odd"), std::optional<std::string>()}) {
            SCOPED_TRACE(testing::Message() << "length " << n << " pad " << pad.value_or("none"));
            const std::vector<double> x(base.begin(), base.begin() + ptrdiff_t(n));
            const std::vector<double> want = sosfiltfilt(sos, x, pad);
            auto read = [&](size_t b, std::span<double> out) {
                std::copy_n(x.begin() + ptrdiff_t(b), out.size(), out.begin());
            };
            std::vector<double> got(n, std::nan(""));
            // Starting at n + 1 accepts a first report of up to n, and each later report must then
            // be strictly lower than the one before.
            size_t last = n + 1;
            sosfiltfiltBlocks(sos, std::span<double>(got), read, pad, {}, [&](size_t first) {
                ASSERT_LT(first, last);
                last = first;
                // This runs in the middle of the backward pass, so it compares just the samples
                // from first to the end; those before it may still hold NaN or unfinished values.
                ASSERT_EQ(std::memcmp(got.data() + first, want.data() + first,
                                      (n - first) * sizeof(double)),
                          0)
                    << "told at " << first;
            });
            // The last report must be 0, or a listener would never learn that the beginning of the
            // signal is final.
            EXPECT_EQ(last, 0u);
            EXPECT_EQ(std::memcmp(got.data(), want.data(), n * sizeof(double)), 0);
            // Reporting is optional, and leaving the callback out must not change the result.
            std::vector<double> quiet(n);
            sosfiltfiltBlocks(sos, std::span<double>(quiet), read, pad);
            EXPECT_EQ(std::memcmp(quiet.data(), want.data(), n * sizeof(double)), 0);
        }
}
