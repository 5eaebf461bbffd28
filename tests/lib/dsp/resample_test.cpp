// Fourier resampling and relative extrema against scipy.signal 1.10 (fixture from
// tools/oracles/dsp_spectral.py).

#include "lib/dsp/extrema.h"
#include "lib/dsp/resample.h"

#include "spectral_fixture_p.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvane::dsp;
using namespace orvane::dsp::testing;
using orvane::test::arraysClose;

namespace {

TEST(Resample, matchesScipyUpDownOddEvenAndWindowed)
{
    for (const auto &c : spectralFixture()["resample"]["cases"]) {
        SCOPED_TRACE(c["signal"].dump() + " n=" + c["n"].dump() + " num=" + c["num"].dump() +
                     " window=" + c["window"].dump());
        const std::vector<double> x = signalOf(c["signal"], c["n"].get<size_t>());
        // Stays empty when the fixture has null, which calls resample without a window.
        std::optional<Window> w;
        if (!c["window"].is_null())
            w = windowOf(c["window"]);
        const std::vector<double> y = resample(x, c["num"].get<long>(), w);
        // The absolute tolerance scales with the largest input sample, so outputs near zero are
        // not held to a relative error.
        EXPECT_TRUE(arraysClose(y, floats(c["y"]), 1e-9, 1e-12 * maxAbs(x)));
    }
    const auto &timed = spectralFixture()["resample"]["timed"];
    const Resampled r = resample(signalOf("x"), timed["num"].get<long>(), floats(timed["t"]));
    // The fixture is compared with the first 50 outputs only, so r.y must have at least that many;
    // the new times are compared in full.
    const std::vector<double> head(r.y.begin(), r.y.begin() + 50);
    EXPECT_TRUE(arraysClose(head, floats(timed["y"]), 1e-9, 1e-12 * 50));
    EXPECT_TRUE(arraysClose(r.t, floats(timed["new_t"]), 1e-12));
}

TEST(Resample, badInput)
{
    const std::vector<double> x{1, 2, 3};
    EXPECT_THROW(resample(std::vector<double>{}, 4), std::invalid_argument);
    EXPECT_THROW(resample(x, -1), std::invalid_argument);
    // Zero output samples is a valid request with an empty result, unlike a negative count.
    EXPECT_TRUE(resample(x, 0).empty());
    // Explicit window samples must match the input length; here there are two for three.
    EXPECT_THROW(resample(x, 4, Window::fromSamples({1, 1})), std::invalid_argument);
    EXPECT_THROW(resample(x, 4, Window("kaiser")), std::invalid_argument);
}

// Names outside the three tested fall through to LessEqual, so another comparator needs its own
// branch.
Comparator comparatorOf(const std::string &name)
{
    if (name == "greater")
        return Comparator::Greater;
    if (name == "less")
        return Comparator::Less;
    if (name == "greater_equal")
        return Comparator::GreaterEqual;
    return Comparator::LessEqual;
}

TEST(Argrelextrema, matchesScipyWithTiesNanOrdersAndModes)
{
    const auto &fx = spectralFixture()["extrema"];
    const std::vector<double> data = floats(fx["data"]);
    for (const auto &c : fx["cases"]) {
        SCOPED_TRACE(c.dump());
        // Indices must match exactly, in order as well as in value.
        EXPECT_EQ(argrelextrema(data, comparatorOf(c["comparator"]), c["order"].get<long>(),
                                c["mode"].get<std::string>()),
                  c["idx"].get<std::vector<long>>());
    }
}

TEST(Argrelextrema, edgesAndBadArguments)
{
    const std::vector<double> x{3, 1, 2, 1, 3};
    // Only the 2 at index 2 exceeds both neighbours. The 3s at the ends are larger but do not
    // count.
    EXPECT_EQ(argrelmax(x), std::vector<long>{2});
    EXPECT_EQ(argrelmin(x), (std::vector<long>{1, 3}));
    // Wrapping makes the two end samples neighbours; they tie at 3, and the strict comparison
    // rejects both.
    EXPECT_EQ(argrelmax(x, 1, "wrap"), (std::vector<long>{2}));
    EXPECT_EQ(argrelmax(x, 1, "wrap").size(), 1u);
    EXPECT_TRUE(argrelmax(std::vector<double>{}).empty());
    // On a plateau no sample is strictly greater than its neighbours, so nothing is found.
    EXPECT_EQ(argrelmax(std::vector<double>{1, 1, 1}), std::vector<long>{});
    // The order, the number of neighbours compared on each side, must be at least 1.
    EXPECT_THROW(argrelmax(x, 0), std::invalid_argument);
    EXPECT_THROW(argrelmax(x, 1, "raise"), std::invalid_argument);
}

} // namespace
