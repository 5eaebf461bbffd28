// Discrete wavelet transforms against PyWavelets 1.1 (fixture from
// tools/oracles/dsp_wavelets.py): every mode on signals shorter and longer than the filter,
// every filter table, multilevel decomposition and reconstruction, and pywt's errors.
//
// Tolerance: 1e-9 relative, with an absolute floor of 1e-12 of the array's scale for
// coefficients that cancel to (near) zero, where the summation order decides the digits.

#include "lib/dsp/wavelet.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>

using namespace orvane::dsp;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

const json &fixture()
{
    static const json j =
        json::parse(orvane::test::readFile(orvane::test::dataPath("dsp/wavelets.json")));
    return j;
}

// Arrays with NaN stored as null.
std::vector<double> nums(const json &j)
{
    std::vector<double> v;
    for (const json &e : j)
        v.push_back(e.is_null() ? std::nan("") : e.get<double>());
    return v;
}

double maxAbs(const std::vector<double> &v)
{
    double m = 0;
    for (double x : v)
        if (!std::isnan(x))
            m = std::max(m, std::fabs(x));
    return m;
}

::testing::AssertionResult close(const std::vector<double> &ours, const json &ref)
{
    const std::vector<double> r = nums(ref);
    return arraysClose(ours, r, 1e-9, 1e-12 * std::max(1.0, maxAbs(r)));
}

std::vector<double> head(const json &x, size_t n)
{
    std::vector<double> v = nums(x);
    v.resize(n);
    return v;
}

template <class Error = std::invalid_argument>
void expectMessage(const std::function<void()> &call, const std::string &message)
{
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const Error &e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

} // namespace

TEST(Dwt, matchesPywtForEveryModeAndLength)
{
    const json &x = fixture()["x"];
    for (const json &c : fixture()["dwt"]) {
        const std::string mode = c["mode"];
        const Wavelet w(c["wavelet"].get<std::string>());
        const std::vector<double> data = head(x, c["n"]);
        SCOPED_TRACE(w.name + " " + mode + " n=" + std::to_string(data.size()));
        if (c.contains("hangs")) {
            EXPECT_THROW(dwt(data, w, mode), std::invalid_argument);
            continue;
        }
        const DwtResult r = dwt(data, w, mode);
        EXPECT_EQ(long(r.cA.size()), dwt_coeff_len(long(data.size()), w.dec_len, mode));
        EXPECT_TRUE(close(r.cA, c["cA"]));
        EXPECT_TRUE(close(r.cD, c["cD"]));
        if (c.contains("idwt_error")) {
            expectMessage([&] { idwt(r.cA, r.cD, w, mode); }, c["idwt_error"]);
            continue;
        }
        EXPECT_TRUE(close(idwt(r.cA, r.cD, w, mode), c["rec"]));
        EXPECT_TRUE(close(idwt(r.cA, std::nullopt, w, mode), c["rec_a"]));
        EXPECT_TRUE(close(idwt(std::nullopt, r.cD, w, mode), c["rec_d"]));
    }
}

TEST(Dwt, everyDiscreteWaveletReadsItsOwnFilters)
{
    const std::vector<double> data = head(fixture()["x"], 20);
    size_t discrete = 0;
    for (const json &c : fixture()["every"]) {
        const Wavelet w(c["wavelet"].get<std::string>());
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.dec_len, c["dec_len"].get<long>());
        const DwtResult r = dwt(data, w, "symmetric");
        EXPECT_TRUE(close(r.cA, c["cA"]));
        EXPECT_TRUE(close(r.cD, c["cD"]));
        ++discrete;
    }
    EXPECT_EQ(discrete, 106u);
}

TEST(Dwt, nanSpreadsOverTheFilterWindowsItTouches)
{
    const json &c = fixture()["nan"];
    const DwtResult r = dwt(nums(c["x"]), "db4", "symmetric");
    EXPECT_TRUE(close(r.cA, c["cA"]));
    EXPECT_TRUE(close(r.cD, c["cD"]));
}

TEST(Wavedec, decomposesAndReconstructsAsPywt)
{
    const json &y = fixture()["y"];
    for (const json &c : fixture()["wavedec"]) {
        const std::string mode = c["mode"];
        const Wavelet w(c["wavelet"].get<std::string>());
        const std::vector<double> data = head(y, c["n"]);
        SCOPED_TRACE(w.name + " " + mode + " n=" + std::to_string(data.size()));
        std::optional<long> level;
        if (!c["level"].is_null())
            level = c["level"].get<long>();
        std::string warning = "stale";
        std::vector<std::vector<double>> coeffs = wavedec(data, w, mode, level, &warning);
        EXPECT_EQ(warning, c["warning"].is_null() ? "" : c["warning"].get<std::string>());
        ASSERT_EQ(coeffs.size(), c["coeffs"].size());
        for (size_t i = 0; i < coeffs.size(); ++i)
            EXPECT_TRUE(close(coeffs[i], c["coeffs"][i])) << "array " << i;
        EXPECT_TRUE(close(waverec(coeffs, w, mode), c["rec"]));
        if (c.contains("denoised")) {
            // The denoiser's use: the two finest detail levels removed.
            for (size_t i = coeffs.size() - 2; i < coeffs.size(); ++i)
                std::fill(coeffs[i].begin(), coeffs[i].end(), 0.0);
            EXPECT_TRUE(close(waverec(coeffs, w, mode), c["denoised"]));
        }
    }
}

TEST(Wavedec, emptyInputWithAutomaticLevelIsLevelZero)
{
    const auto c = wavedec(std::vector<double>{}, "db4");
    ASSERT_EQ(c.size(), fixture()["empty_wavedec"].size());
    EXPECT_TRUE(c[0].empty());
    EXPECT_THROW(wavedec(std::vector<double>{}, "db4", "symmetric", 1), std::invalid_argument);
}

// The kernels split long signals into cache blocks and over threads; edges, block seams and
// thread seams must all agree with a plain evaluation of the definition.
TEST(Wavedec, longSignalsMatchTheDirectSumAcrossBlocksAndThreads)
{
    std::mt19937_64 rng(7);
    std::normal_distribution<double> g;
    for (const char *name : {"db4", "sym20", "coif17"}) {
        const Wavelet w(name);
        for (const std::string mode : {"symmetric", "periodization"}) {
            SCOPED_TRACE(std::string(name) + " " + mode);
            const long n = 300001;
            std::vector<double> x(static_cast<size_t>(n));
            for (double &v : x)
                v = g(rng);
            const DwtResult r = dwt(x, w, mode);
            const long F = w.dec_len;
            const bool per = mode == "periodization";
            const long shift = per ? F / 2 : 1;
            auto value = [&](long i) {
                if (per) {
                    const long period = n + n % 2;
                    long k = ((i % period) + period) % period;
                    return x[size_t(std::min(k, n - 1))];
                }
                // Half-sample symmetric, which is all a signal longer than the filter needs.
                if (i < 0)
                    i = -i - 1;
                if (i >= n)
                    i = 2 * n - 1 - i;
                return x[size_t(i)];
            };
            double worst = 0;
            for (long o = 0; o < long(r.cA.size());
                 o += (o < 3000 || o > long(r.cA.size()) - 3000) ? 1 : 97) {
                double a = 0, d = 0;
                for (long j = 0; j < F; ++j) {
                    a += w.dec_lo[size_t(j)] * value(shift + 2 * o - j);
                    d += w.dec_hi[size_t(j)] * value(shift + 2 * o - j);
                }
                worst = std::max(
                    {worst, std::fabs(a - r.cA[size_t(o)]), std::fabs(d - r.cD[size_t(o)])});
            }
            EXPECT_LT(worst, 1e-12);
            // Orthogonal filters reconstruct the signal.
            const std::vector<double> back = idwt(r.cA, r.cD, w, mode);
            ASSERT_GE(back.size(), x.size());
            double err = 0;
            for (size_t i = 0; i < x.size(); ++i)
                err = std::max(err, std::fabs(back[i] - x[i]));
            EXPECT_LT(err, 1e-9);
        }
    }
}

// Perfect reconstruction catches a filter bank read from the wrong rows of its table.
TEST(Wavedec, everyWaveletAndModeReconstructsRandomSignals)
{
    std::mt19937_64 rng(11);
    std::normal_distribution<double> g;
    std::vector<double> x(517);
    for (double &v : x)
        v = g(rng);
    for (const json &c : fixture()["every"]) {
        const Wavelet w(c["wavelet"].get<std::string>());
        // dmey is an FIR approximation that pywt does not invert exactly either.
        if (w.name == "dmey")
            continue;
        for (const std::string &mode : modes()) {
            const std::vector<double> back = waverec(wavedec(x, w, mode), w, mode);
            ASSERT_GE(back.size(), x.size()) << w.name << " " << mode;
            std::vector<double> cut(back.begin(), back.begin() + long(x.size()));
            // The extrapolating modes amplify rounding at every level (as pywt's do).
            const bool extrapolates = mode == "smooth" || mode == "antireflect";
            EXPECT_TRUE(arraysClose(cut, x, 0.0, extrapolates ? 1e-6 : 1e-10))
                << w.name << " " << mode;
        }
    }
}

TEST(Wavelets, namesModesAndLevelsAsPywt)
{
    const std::vector<std::string> names = fixture()["wavelist"];
    EXPECT_EQ(wavelist(), names);
    const std::vector<std::string> m = fixture()["modes"];
    EXPECT_EQ(modes(), m);
    for (const json &c : fixture()["max_level"])
        EXPECT_EQ(dwt_max_level(c[0], c[1]), c[2].get<long>()) << c.dump();
    for (const json &c : fixture()["coeff_len"])
        EXPECT_EQ(dwt_coeff_len(c[0], c[1], c[2]), c[3].get<long>()) << c.dump();
    EXPECT_EQ(Wavelet("DB4").name, "db4");
    EXPECT_EQ(Wavelet("haar").dec_lo, Wavelet("db1").dec_lo);
    // pywt's older mode names.
    const std::vector<double> x = head(fixture()["x"], 9);
    for (const auto &[alias, mode] :
         std::vector<std::pair<std::string, std::string>>{{"zpd", "zero"},
                                                          {"cpd", "constant"},
                                                          {"sym", "symmetric"},
                                                          {"ppd", "periodic"},
                                                          {"sp1", "smooth"},
                                                          {"per", "periodization"}})
        EXPECT_EQ(dwt(x, "db2", alias).cA, dwt(x, "db2", mode).cA) << alias;
}

TEST(Wavelets, refuseBadArgumentsWithPywtsMessages)
{
    const json &e = fixture()["errors"];
    const std::vector<double> x = nums(fixture()["x"]);
    const std::vector<double> z4(4, 0.0), z5(5, 0.0), z3(3, 0.0), z2(2, 0.0), z6(6, 0.0);
    expectMessage([&] { wavedec(x, "db39"); }, e["unknown_wavelet"]);
    expectMessage([&] { wavedec(x, "morl"); }, e["continuous_wavelet"]);
    expectMessage([&] { wavedec(x, "cmor1.5-1.0"); }, e["continuous_wavelet"]);
    expectMessage([&] { wavedec(x, "db4", "foo"); }, e["unknown_mode"]);
    expectMessage([&] { wavedec(x, "db4", "symmetric", -1); }, e["negative_level"]);
    expectMessage([&] { dwt(std::vector<double>{}, "db4"); }, e["empty_dwt"]);
    expectMessage([&] { idwt(std::nullopt, std::nullopt, "db4"); }, e["idwt_none"]);
    expectMessage([&] { idwt(z4, z5, "db4"); }, e["idwt_sizes"]);
    expectMessage([&] { idwt(z3, z3, "db4"); }, e["idwt_short"]);
    expectMessage([&] { idwt(z2, z2, "db4"); }, e["idwt_shorter"]);
    expectMessage([&] { waverec(std::vector<std::vector<double>>{}, "db4"); }, e["waverec_empty"]);
    expectMessage(
        [&] {
            waverec(std::vector<std::vector<double>>{z6, z4}, "db4");
        },
        e["waverec_shapes"]);
    expectMessage([&] { dwt_max_level(100, 1); }, e["max_level_filter"]);
    expectMessage<std::overflow_error>([&] { dwt_max_level(-1, 8); }, e["max_level_negative"]);
    expectMessage([&] { dwt_coeff_len(0, 8, "symmetric"); }, e["coeff_len_data"]);
    expectMessage([&] { dwt_coeff_len(10, 0, "symmetric"); }, e["coeff_len_filter"]);
    // Where pywt never returns: a single sample to fold in a reflecting mode, also when a
    // too-deep decomposition shrinks the approximation to one sample.
    EXPECT_THROW(dwt(std::vector<double>{1.0}, "db2", "reflect"), std::invalid_argument);
    EXPECT_THROW(wavedec(std::vector<double>{1.0, 2.0}, "haar", "antireflect", 3),
                 std::invalid_argument);
    // Level 0 runs no transform, so pywt looks at neither the mode nor the data.
    EXPECT_EQ(wavedec(z3, "db4", "foo").size(), 1u);
}

// The denoiser's low-pass read in ranges against waverec over the whole decomposition with the
// two finest detail levels zeroed: odd and even lengths, ranges at both edges and across the
// read blocks, a NaN, signed zeros in a flat stretch, other filter lengths and modes, and a
// trace whose third and fourth levels are made in several blocks.
TEST(WaveletLowpass, rangesAreBitIdenticalToTheWholeReconstruction)
{
    std::mt19937_64 rng(3);
    std::normal_distribution<double> noise(0.0, 3.0);
    struct Case {
        const char *wavelet;
        const char *mode;
        size_t n;
        bool nan;
    };
    const Case cases[] = {{"db4", "symmetric", 512, false},    {"db4", "symmetric", 513, false},
                          {"db4", "symmetric", 70001, true},   {"db4", "symmetric", 131072, false},
                          {"haar", "symmetric", 1000, false},  {"sym5", "periodic", 4099, false},
                          {"db4", "reflect", 2051, false},     {"bior3.5", "smooth", 3001, true},
                          {"db4", "symmetric", 1100001, false}};
    for (const Case &c : cases) {
        const Wavelet w(c.wavelet);
        std::vector<double> x(c.n);
        for (size_t i = 0; i < c.n; ++i)
            x[i] = i % 997 < 300 ? 0.0 : -100.0 + noise(rng);
        if (c.nan)
            x[c.n / 3] = std::nan("");
        auto coeffs = wavedec(x, w, c.mode);
        for (size_t k = 0; k < 2; ++k)
            for (double &v : coeffs[coeffs.size() - 1 - k])
                v *= 0.0;
        const std::vector<double> want = waverec(coeffs, w, c.mode);
        // In place, and through a reader that is only asked for samples in range.
        const WaveletLowpass inPlace(x, w, c.mode);
        const WaveletLowpass byReads(
            x.size(),
            [&](size_t begin, std::span<double> out) {
                ASSERT_LE(begin + out.size(), x.size());
                std::copy_n(x.begin() + ptrdiff_t(begin), out.size(), out.begin());
            },
            w, c.mode);
        for (const WaveletLowpass *lowpass : {&inPlace, &byReads}) {
            ASSERT_EQ(lowpass->size(), want.size()) << c.wavelet << " " << c.n;
            std::vector<double> got(want.size());
            // Ranges of several lengths, starting even and odd, from both edges inwards.
            for (size_t begin = 0; begin < got.size();) {
                const size_t len = std::min<size_t>(got.size() - begin, 1 + (begin * 7919) % 5003);
                lowpass->read(begin, std::span<double>(got.data() + begin, len));
                begin += len;
            }
            EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(double)), 0)
                << c.wavelet << " " << c.mode << " " << c.n << (lowpass == &byReads ? " read" : "");
            double last = 0;
            lowpass->read(want.size() - 1, std::span<double>(&last, 1));
            EXPECT_EQ(std::memcmp(&last, &want.back(), sizeof last), 0);
        }
    }
    const std::vector<double> shortTrace(511, 1.0);
    EXPECT_THROW(WaveletLowpass(shortTrace, Wavelet("db4")), std::invalid_argument);
    const std::vector<double> x(4096, 1.0);
    EXPECT_THROW(WaveletLowpass(x, Wavelet("db4"), "periodization"), std::invalid_argument);
    const WaveletLowpass lowpass(x, Wavelet("db4"));
    double v = 0;
    EXPECT_THROW(lowpass.read(lowpass.size(), std::span<double>(&v, 1)), std::out_of_range);
}
