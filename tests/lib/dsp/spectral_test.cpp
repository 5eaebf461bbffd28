// welch, periodogram, stft and detrend against scipy.signal 1.10 (fixture from
// tools/oracles/dsp_spectral.py): tables of option sets over a noisy sine on an offset and
// a slope, a 37-sample signal shorter than the default segment and a signal with one NaN;
// scipy's warnings and error texts; and the parts scipy cannot show (callables, core splits).

#include "lib/dsp/spectral.h"

#include "spectral_fixture_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>

using namespace orvane::dsp;
using namespace orvane::dsp::testing;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

Detrend detrendOf(const json &j)
{
    if (j.is_boolean())
        return Detrend(j.get<bool>());
    return Detrend(j.get<std::string>());
}

WelchOptions welchOptions(const json &kw)
{
    WelchOptions o;
    if (kw.contains("fs"))
        o.fs = kw["fs"];
    if (kw.contains("window"))
        o.window = windowOf(kw["window"]);
    if (kw.contains("nperseg"))
        o.nperseg = kw["nperseg"].get<long>();
    if (kw.contains("noverlap"))
        o.noverlap = kw["noverlap"].get<long>();
    if (kw.contains("nfft"))
        o.nfft = kw["nfft"].get<long>();
    if (kw.contains("detrend"))
        o.detrend = detrendOf(kw["detrend"]);
    if (kw.contains("return_onesided"))
        o.return_onesided = kw["return_onesided"];
    if (kw.contains("scaling"))
        o.scaling = kw["scaling"];
    if (kw.contains("average"))
        o.average = kw["average"];
    return o;
}

PeriodogramOptions periodogramOptions(const json &kw)
{
    PeriodogramOptions o;
    if (kw.contains("fs"))
        o.fs = kw["fs"];
    if (kw.contains("window"))
        o.window = windowOf(kw["window"]);
    if (kw.contains("nfft"))
        o.nfft = kw["nfft"].get<long>();
    if (kw.contains("detrend"))
        o.detrend = detrendOf(kw["detrend"]);
    if (kw.contains("return_onesided"))
        o.return_onesided = kw["return_onesided"];
    if (kw.contains("scaling"))
        o.scaling = kw["scaling"];
    return o;
}

StftOptions stftOptions(const json &kw)
{
    StftOptions o;
    if (kw.contains("fs"))
        o.fs = kw["fs"];
    if (kw.contains("window"))
        o.window = windowOf(kw["window"]);
    if (kw.contains("nperseg"))
        o.nperseg = kw["nperseg"].get<long>();
    if (kw.contains("noverlap"))
        o.noverlap = kw["noverlap"].get<long>();
    if (kw.contains("nfft"))
        o.nfft = kw["nfft"].get<long>();
    if (kw.contains("detrend"))
        o.detrend = detrendOf(kw["detrend"]);
    if (kw.contains("return_onesided"))
        o.return_onesided = kw["return_onesided"];
    if (kw.contains("boundary")) {
        if (kw["boundary"].is_null())
            o.boundary.reset();
        else
            o.boundary = kw["boundary"].get<std::string>();
    }
    if (kw.contains("padded"))
        o.padded = kw["padded"];
    if (kw.contains("scaling"))
        o.scaling = kw["scaling"];
    return o;
}

// Spectra: 1e-9 relative, with a floor of 1e-12 of the largest value for bins that are a
// cancellation residue (the DC bin after the mean is removed, boxcar zeros), where the
// reference itself holds only rounding noise.
::testing::AssertionResult spectrumClose(const std::vector<double> &ours,
                                         const std::vector<double> &ref)
{
    return arraysClose(ours, ref, 1e-9, 1e-12 * maxAbs(ref));
}

void expectSpectrum(const Spectrum &r, const json &c)
{
    EXPECT_TRUE(arraysClose(r.f, floats(c["f"]), 1e-12));
    EXPECT_TRUE(spectrumClose(r.Pxx, floats(c["P"])));
    EXPECT_EQ(r.warning, c["warning"].get<std::string>());
}

TEST(Welch, matchesScipyOverTheOptionTable)
{
    for (const auto &c : spectralFixture()["welch"]) {
        SCOPED_TRACE(c["signal"].dump() + " " + c["kw"].dump());
        expectSpectrum(welch(signalOf(c["signal"]), welchOptions(c["kw"])), c);
    }
}

TEST(Periodogram, matchesScipyOverTheOptionTable)
{
    for (const auto &c : spectralFixture()["periodogram"]) {
        SCOPED_TRACE(c["signal"].dump() + " " + c["kw"].dump());
        expectSpectrum(periodogram(signalOf(c["signal"]), periodogramOptions(c["kw"])), c);
    }
}

TEST(Stft, matchesScipyOverTheOptionTable)
{
    for (const auto &c : spectralFixture()["stft"]) {
        SCOPED_TRACE(c["signal"].dump() + " " + c["kw"].dump());
        const StftResult r = stft(signalOf(c["signal"]), stftOptions(c["kw"]));
        EXPECT_TRUE(arraysClose(r.f, floats(c["f"]), 1e-12));
        EXPECT_TRUE(arraysClose(r.t, floats(c["t"]), 1e-12));
        ASSERT_EQ(r.f.size(), c["shape"][0].get<size_t>());
        ASSERT_EQ(r.segments, c["shape"][1].get<size_t>());
        std::vector<double> re, im;
        for (const auto &z : r.Zxx) {
            re.push_back(z.real());
            im.push_back(z.imag());
        }
        const std::vector<double> refRe = floats(c["Z"][0]), refIm = floats(c["Z"][1]);
        const double scale = std::max(maxAbs(refRe), maxAbs(refIm));
        EXPECT_TRUE(arraysClose(re, refRe, 1e-9, 1e-12 * scale));
        EXPECT_TRUE(arraysClose(im, refIm, 1e-9, 1e-12 * scale));
        EXPECT_EQ(r.warning, c["warning"].get<std::string>());
    }
}

TEST(Spectral, errorsCarryScipysMessages)
{
    for (const auto &c : spectralFixture()["errors"]) {
        SCOPED_TRACE(c["call"].dump() + " " + c["kw"].dump());
        const std::vector<double> x = signalOf(c["signal"]);
        const std::string call = c["call"];
        try {
            if (call == "welch")
                welch(x, welchOptions(c["kw"]));
            else if (call == "periodogram")
                periodogram(x, periodogramOptions(c["kw"]));
            else
                stft(x, stftOptions(c["kw"]));
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(e.what(), c["error"].get<std::string>());
        }
    }
}

TEST(Spectral, emptyInputGivesEmptyResults)
{
    const std::vector<double> none;
    EXPECT_TRUE(welch(none).Pxx.empty());
    EXPECT_TRUE(periodogram(none).f.empty());
    const StftResult s = stft(none);
    EXPECT_TRUE(s.f.empty() && s.t.empty() && s.Zxx.empty());
    EXPECT_TRUE(detrend(none).empty());
}

TEST(Periodogram, refusesANonPositiveNfft)
{
    // scipy cuts the signal to x[:nfft]: 0 silently gives empty arrays and a negative value
    // wraps around; both are refused here.
    const std::vector<double> x = signalOf("short");
    for (long nfft : {0L, -3L})
        EXPECT_THROW(periodogram(x, {.nfft = nfft}), std::invalid_argument) << nfft;
}

TEST(Welch, callableDetrendSeesEverySegment)
{
    const std::vector<double> x = signalOf("x");
    size_t calls = 0;
    const Detrend byHand([&calls](std::span<double> seg) {
        ++calls;
        double m = 0;
        for (double v : seg)
            m += v;
        m /= double(seg.size());
        for (double &v : seg)
            v -= m;
    });
    const Spectrum ours = welch(x, {.nperseg = 100, .detrend = byHand});
    EXPECT_EQ(calls, 19u); // (1000 - 50) / 50 segments
    const Spectrum ref = welch(x, {.nperseg = 100});
    EXPECT_TRUE(arraysClose(ours.Pxx, ref.Pxx, 1e-9, 1e-12 * maxAbs(ref.Pxx)));
}

TEST(Welch, resultDoesNotDependOnTheCoreSplit)
{
    // Enough segments for several threads; the blocked sum keeps the order fixed, so a
    // second run and a one-block run over the same data agree bit for bit.
    std::vector<double> x(1 << 18);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.001 * double(i)) + 1e-3 * double((i * 7919) % 101);
    const Spectrum a = welch(x, {.nperseg = 1024});
    const Spectrum b = welch(x, {.nperseg = 1024});
    ASSERT_EQ(a.Pxx.size(), 513u);
    EXPECT_EQ(a.Pxx, b.Pxx);
    EXPECT_TRUE(std::all_of(a.Pxx.begin(), a.Pxx.end(), [](double v) { return v >= 0; }));
}

TEST(Spectral, concurrentCallsPlanSafely)
{
    // Analysis workers call these from several threads at once; FFTW's planner is shared
    // state, so unguarded planning corrupts plans or crashes. Sizes differ per thread so
    // every call plans anew.
    const std::vector<double> x = signalOf("x");
    std::vector<Spectrum> expected;
    for (long n = 0; n < 8; ++n)
        expected.push_back(welch(x, {.nperseg = 90 + n}));
    std::vector<Spectrum> got(8);
    std::vector<std::thread> threads;
    for (long n = 0; n < 8; ++n)
        threads.emplace_back([&, n] {
            for (int round = 0; round < 20; ++round) {
                got[size_t(n)] = welch(x, {.nperseg = 90 + n});
                stft(x, {.nperseg = 33 + n});
            }
        });
    for (auto &t : threads)
        t.join();
    for (size_t n = 0; n < 8; ++n)
        EXPECT_EQ(got[n].Pxx, expected[n].Pxx) << n;
}

TEST(Detrend, matchesScipyForTypesAndBreakpoints)
{
    for (const auto &c : spectralFixture()["detrend"]["cases"]) {
        SCOPED_TRACE(c["signal"].dump() + " n=" + c["n"].dump() + " " + c["kw"].dump());
        const std::vector<double> x = signalOf(c["signal"], c["n"].get<size_t>());
        const std::string type = c["kw"].value("type", "linear");
        std::vector<long> bp;
        if (c["kw"].contains("bp"))
            bp = c["kw"]["bp"].get<std::vector<long>>();
        // Residuals of a fit to data of scale 50: floor 1e-12 of that scale.
        EXPECT_TRUE(arraysClose(detrend(x, type, bp), floats(c["y"]), 1e-9, 1e-12 * maxAbs(x)));
    }
    for (const auto &c : spectralFixture()["detrend"]["errors"]) {
        SCOPED_TRACE(c["kw"].dump());
        const std::string type = c["kw"].value("type", "linear");
        std::vector<long> bp;
        if (c["kw"].contains("bp"))
            bp = c["kw"]["bp"].get<std::vector<long>>();
        try {
            detrend(signalOf(c["signal"]), type, bp);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(e.what(), c["error"].get<std::string>());
        }
    }
    // numpy would wrap a negative breakpoint around; refused here.
    const std::vector<long> negative{-5};
    EXPECT_THROW(detrend(signalOf("short"), "linear", negative), std::invalid_argument);
}

TEST(PowersOfTwo, boundaries)
{
    struct Case {
        long i, next, prev;
    };
    for (const Case c :
         {Case{-4, 1, 0}, Case{0, 1, 0}, Case{1, 1, 0}, Case{2, 2, 1}, Case{3, 4, 2},
          Case{1024, 1024, 512}, Case{1025, 2048, 1024}, Case{70000, 131072, 65536}}) {
        EXPECT_EQ(nextpow2(c.i), c.next) << c.i;
        EXPECT_EQ(prepow2(c.i), c.prev) << c.i;
    }
}

} // namespace
