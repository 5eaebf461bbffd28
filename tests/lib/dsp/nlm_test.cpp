// Non-local means denoiser: against an independent numpy transcription (fixture from
// tools/oracles/dsp_nlm.py), noise reduction on a step, traces without noise, bad options.

#include "lib/dsp/nlm.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <random>
#include <stdexcept>

using namespace orvane::dsp;
using nlohmann::json;
using orvane::test::arraysClose;

namespace {

// Sets only the four fields that vary between tests. Sigma, its scale factor and whitening keep
// the NlmOptions defaults unless a test assigns them on the returned copy.
NlmOptions options(double block, long clip, double pctvar, double threshold)
{
    NlmOptions o;
    o.block_size_sec = block;
    o.clip_size = clip;
    o.whitening_pctvar = pctvar;
    o.denom_threshold = threshold;
    return o;
}

// Root mean square difference over the half-open range [from, to). The range must not be empty,
// since the sum is divided by its length, and both vectors must hold at least `to` samples because
// indexing is unchecked.
double rms(const std::vector<double> &a, const std::vector<double> &b, size_t from, size_t to)
{
    double s = 0;
    for (size_t i = from; i < to; ++i)
        s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s / double(to - from));
}

} // namespace

// Blocks with a joined tail, one block, odd clips with every component, raw clips with a
// given sigma, a threshold above the weights, clips of one sample and a clip as long as the
// trace.
TEST(Nlm, matchesNumpyTranscription)
{
    const json j = json::parse(orvane::test::readFile(orvane::test::dataPath("dsp/nlm.json")));
    for (const json &c : j["cases"]) {
        SCOPED_TRACE(c["name"].get<std::string>());
        NlmOptions o = options(c["block_size_sec"], c["clip_size"], c["whitening_pctvar"],
                               c["denom_threshold"]);
        // Sigma is assigned only when the case carries the key. Otherwise it stays at its default,
        // which is not the same as passing zero.
        if (c.contains("sigma"))
            o.sigma = c["sigma"].get<double>();
        o.sigma_scale_factor = c.value("sigma_scale_factor", 1.0);
        o.whitening = c.value("whitening", true);
        const std::vector<double> x = c["x"], ref = c["y"];
        EXPECT_TRUE(arraysClose(nlm_denoise(x, c["fs"], o), ref, 1e-9, 1e-12));
    }
}

TEST(Nlm, reducesNoiseOnStepAndKeepsTheEdge)
{
    // At 10 kHz the 0.2 s block below is 2000 samples, so the trace is two block lengths long and
    // the step at 1500 lies inside the first.
    const size_t n = 4000, edge = 1500;
    std::vector<double> clean(n), noisy(n);
    // The fixed seed repeats the run on one platform, but std::normal_distribution may give other
    // values with another standard library, so the limits below are ratios and not exact numbers.
    std::mt19937_64 gen(7);
    std::normal_distribution<double> noise(0.0, 0.2);
    for (size_t i = 0; i < n; ++i) {
        clean[i] = i < edge ? 0.0 : 1.0;
        noisy[i] = clean[i] + noise(gen);
    }
    const std::vector<double> out = nlm_denoise(noisy, 10000.0, options(0.2, 16, 90, 10));
    // Stops the test on a wrong size, because rms would otherwise read past the end of out.
    ASSERT_EQ(out.size(), n);
    // With noise of deviation 0.2 the input error is near 0.2, so the output error must stay below
    // about 0.1. The 20-sample ranges that follow get the looser factor 0.8.
    EXPECT_LT(rms(out, clean, 0, n), 0.5 * rms(noisy, clean, 0, n));
    // The trace ends and the step itself are treated like any other clip.
    for (auto [from, to] : {std::pair<size_t, size_t>{0, 20}, {n - 20, n}, {edge - 10, edge + 10}})
        EXPECT_LT(rms(out, clean, from, to), 0.8 * rms(noisy, clean, from, to))
            << from << ".." << to;
}

TEST(Nlm, leavesTracesWithoutNoiseUnchanged)
{
    std::vector<double> step(300, 2.0);
    std::fill(step.begin() + 120, step.end(), -1.0);
    const std::vector<double> constant(50, 3.5);
    // Vectors are compared exactly, so even a rounding difference fails. Blocks of 0.1 s are 100
    // samples here, which puts the step at 120 inside the second block.
    EXPECT_EQ(nlm_denoise(step, 1000.0, options(0.1, 10, 95, 5)), step);
    EXPECT_EQ(nlm_denoise(constant, 1000.0, options(1.0, 8, 95, 5)), constant);
    NlmOptions zero = options(0.1, 10, 95, 5);
    // An explicit sigma of zero must return the input unchanged even though the ramp differs from
    // sample to sample.
    zero.sigma = 0.0;
    const std::vector<double> ramp{0.1, 0.5, -0.3, 0.9, 0.2, 0.7, -0.4, 0.0, 0.3, 0.8, 0.1, -0.2};
    EXPECT_EQ(nlm_denoise(ramp, 1000.0, zero), ramp);
}

TEST(Nlm, refusesBadInput)
{
    const std::vector<double> x(100, 0.5), empty, withNan{0.0, std::nan(""), 1.0};
    // Base for the cases: at 1000 Hz its block is 50 samples, above the clip of 10.
    const NlmOptions good = options(0.05, 10, 90, 5);
    // Each call changes a fresh copy, so no case affects another.
    auto with = [&](auto change) {
        NlmOptions o = good;
        change(o);
        return o;
    };
    struct Case {
        const char *what;
        // Held by reference, so the vectors declared above must outlive the table.
        const std::vector<double> &data;
        double fs;
        NlmOptions o;
    };
    // The NaN case lowers the clip to 2 because its three samples would be refused for length with
    // a clip of 10. A block of 0.005 s is 5 samples, shorter than the clip.
    const std::vector<Case> cases{
        {"empty", empty, 1000, good},
        {"NaN sample", withNan, 1000, with([](NlmOptions &o) { o.clip_size = 2; })},
        {"fs zero", x, 0, good},
        {"fs NaN", x, std::nan(""), good},
        {"options unset", x, 1000, NlmOptions{}},
        {"block negative", x, 1000, with([](NlmOptions &o) { o.block_size_sec = -1; })},
        {"clip zero", x, 1000, with([](NlmOptions &o) { o.clip_size = 0; })},
        {"clip longer than trace", x, 1000, with([](NlmOptions &o) { o.clip_size = 101; })},
        {"block shorter than clip", x, 1000, with([](NlmOptions &o) { o.block_size_sec = 0.005; })},
        {"pctvar zero", x, 1000, with([](NlmOptions &o) { o.whitening_pctvar = 0; })},
        {"pctvar above 100", x, 1000, with([](NlmOptions &o) { o.whitening_pctvar = 101; })},
        {"threshold negative", x, 1000, with([](NlmOptions &o) { o.denom_threshold = -1; })},
        {"sigma negative", x, 1000, with([](NlmOptions &o) { o.sigma = -0.1; })},
        {"scale factor zero", x, 1000, with([](NlmOptions &o) { o.sigma_scale_factor = 0; })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(nlm_denoise(c.data, c.fs, c.o), std::invalid_argument);
    }
}
