// Window functions against scipy.signal.get_window 1.10 (fixture from
// tools/oracles/dsp_spectral.py): every name and alias family, periodic and symmetric, the
// lengths 0 to 64, the parameter forms, and scipy's error texts.

#include "lib/dsp/windows.h"

#include "spectral_fixture_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace orvane::dsp;
using namespace orvane::dsp::testing;
using orvane::test::arraysClose;

namespace {

std::string describe(const nlohmann::json &c)
{
    return c["window"].dump() + " M=" + c["M"].dump() + " fftbins=" + c["fftbins"].dump();
}

TEST(Windows, matchScipyForEveryNameLengthAndSymmetry)
{
    const auto &cases = spectralFixture()["windows"];
    ASSERT_GT(cases.size(), 500u);
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c));
        std::vector<double> w =
            get_window(windowOf(c["window"]), c["M"].get<long>(), c["fftbins"].get<bool>());
        // A long case keeps every n-th sample only.
        if (c.contains("every")) {
            std::vector<double> kept;
            for (size_t i = 0; i < w.size(); i += c["every"].get<size_t>())
                kept.push_back(w[i]);
            w = kept;
        }
        // Windows are O(1); the floor covers samples that are zero up to rounding
        // (cos(pi/2), the chebwin tails). A case may state a looser floor where scipy's own
        // eigenvector is no better.
        EXPECT_TRUE(arraysClose(w, floats(c["w"]), 1e-9, c.value("abs", 1e-13)));
    }
}

TEST(Windows, errorsCarryScipysMessages)
{
    for (const auto &c : spectralFixture()["window_errors"]) {
        SCOPED_TRACE(describe(c));
        try {
            get_window(windowOf(c["window"]), c["M"].get<long>(), c["fftbins"].get<bool>());
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(e.what(), c["error"].get<std::string>());
        }
    }
    EXPECT_THROW(
        {
            try {
                tukey(8, std::nan(""));
            } catch (const std::invalid_argument &e) {
                EXPECT_STREQ(e.what(), "cannot convert float NaN to integer");
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_THROW(get_window(Window::fromSamples({1, 2}), 2), std::invalid_argument);
}

TEST(Windows, moduleNamesAreScipysList)
{
    std::vector<std::string> expected;
    for (const auto &n : spectralFixture()["module_names"])
        expected.push_back(n.get<std::string>());
    EXPECT_EQ(windowModuleNames(), expected);
    // Every listed name is either a window get_window takes bare, one that needs parameters,
    // or not a window at all: none may crash.
    for (const std::string &name : windowModuleNames()) {
        try {
            EXPECT_EQ(get_window(name, 16).size(), 16u) << name;
        } catch (const std::invalid_argument &) {
        }
    }
}

} // namespace
