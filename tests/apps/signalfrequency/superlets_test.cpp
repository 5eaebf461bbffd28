// The superlet map against the numpy transcription of its definition
// (tools/oracles/signalfrequency_superlets.py), planted tones and chirps, and its refusals.
#include "apps/signalfrequency/superlets.h"
#include "lib/dsp/superlet.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace orvane;
using signalfrequency::superletsrun;

namespace {

// The number's type in the file survives: 400 becomes an integer Value and 400.0 a floating one,
// because the integer test stands before the fallback. Text, null or a nested value reaches the
// last line, where get<double> throws, so a case can carry only flags and numbers as options.
Value fromJson(const nlohmann::json &j)
{
    if (j.is_boolean())
        return Value(j.get<bool>());
    if (j.is_number_integer())
        return Value(j.get<long long>());
    return Value(j.get<double>());
}

std::vector<double> tone(double fs, size_t n, double f, double amp)
{
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = amp * std::cos(2 * std::numbers::pi * f * double(i) / fs);
    return x;
}

} // namespace

TEST(Superlets, matchesDefinition)
{
    const auto fx =
        nlohmann::json::parse(test::readFile(test::dataPath("signalfrequency/superlets.json")));
    const std::vector<double> data = fx["data"].get<std::vector<double>>();
    for (const auto &c : fx["cases"]) {
        ValueDict opts;
        for (const auto &[k, v] : c["options"].items())
            opts.set(k, fromJson(v));
        const auto r = superletsrun(data, opts);
        ASSERT_EQ(r.rows, c["rows"].get<size_t>()) << c["options"].dump();
        ASSERT_EQ(r.cols, c["cols"].get<size_t>());
        const auto want = c["ampls"].get<std::vector<double>>();
        // Cells are held to a relative 1e-9, with a floor of 1e-6 of the peak for cells far below
        // it. With top = 2 and a wanted 1e-9 the tolerance is 1e-9 * 2e-6 = 2e-15; a purely
        // relative one would be 1e-18.
        const double top = *std::max_element(want.begin(), want.end());
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_NEAR(r.ampls[i], want[i], 1e-9 * std::max(std::abs(want[i]), 1e-6 * top))
                << c["options"].dump() << " at " << i;
        const auto extent = c["extent"].get<std::vector<double>>();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(r.extent[i], extent[i]);
    }
}

// A steady tone answers with its amplitude at its frequency, away from the ends.
TEST(Superlets, toneAmplitude)
{
    const double fs = 2000;
    // 8000 samples at 2000 Hz last 4 s, and one column per 10 samples gives 800 columns. The loop
    // below reads columns 300 to 499, which is 1.5 s to 2.5 s.
    const auto x = tone(fs, 8000, 100, 1.5);
    dsp::SuperletOptions o;
    o.fs = fs;
    o.frequencies = {50, 100, 200};
    o.orderMin = 1;
    o.orderMax = 4;
    o.ds = 10;
    const auto m = dsp::superlet(x, o);
    ASSERT_EQ(m.rows, 3u);
    ASSERT_EQ(m.cols, 800u);
    // The orders fit a straight line over frequency: 1 + 3 * (100 - 50) / (200 - 50) = 2 for the
    // middle row.
    EXPECT_EQ(m.orders, (std::vector<int>{1, 2, 4}));
    for (size_t j = 300; j < 500; ++j) {
        // Values lie row after row in the order of o.frequencies, so m.cols + j is the 100 Hz row.
        EXPECT_NEAR(m.values[m.cols + j], 1.5, 1e-6);
        EXPECT_LT(m.values[j], 1e-3);
        EXPECT_LT(m.values[2 * m.cols + j], 1e-3);
    }
}

// The ridge of a linear chirp follows its instantaneous frequency.
TEST(Superlets, chirpRidge)
{
    const double fs = 4000;
    const size_t n = 16000; // 4 s from 100 Hz to 500 Hz
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / fs;
        // The phase's derivative, 100 + 100t, is the frequency the ridge must follow.
        x[i] = std::sin(2 * std::numbers::pi * (100 * t + 50 * t * t));
    }
    const auto r = superletsrun(x, ValueDict{{"f", fs},
                                             {"ds", 400},
                                             {"startfs", 50},
                                             {"endfs", 600},
                                             {"nfreq", 56},
                                             {"order_max", 10}});
    ASSERT_EQ(r.cols, 40u);
    // 56 rows span 55 steps, so neighbouring rows are 10 Hz apart.
    const double step = (600.0 - 50.0) / 55.0;
    for (size_t j = 4; j < 36; ++j) {
        size_t best = 0;
        for (size_t k = 1; k < r.rows; ++k)
            if (r.ampls[k * r.cols + j] > r.ampls[best * r.cols + j])
                best = k;
        const double t = double(j) * 400.0 / fs;
        // Column 20 lies at 20 * 400 / 4000 = 2 s, where the chirp is at 300 Hz; row 25 stands for
        // 50 + 25 * 10 = 300 Hz. One row of error is allowed.
        EXPECT_NEAR(50 + step * double(best), 100 + 100 * t, step) << "column " << j;
    }
}

TEST(Superlets, refusals)
{
    const std::vector<double> x(100, 1.0);
    const std::pair<ValueDict, const char *> bad[] = {
        {ValueDict{{"ds", 10}}, "\"f\""},
        {ValueDict{{"f", 1000}, {"fs", 1000}}, "\"fs\""},
        {ValueDict{{"f", "1000"}}, "\"f\""},
        {ValueDict{{"f", 0}}, "\"f\""},
        {ValueDict{{"f", 1000}, {"ds", 0}}, "\"ds\""},
        {ValueDict{{"f", 1000}, {"ds", 2.5}}, "\"ds\""},
        {ValueDict{{"f", 1000}, {"order_min", 5}, {"order_max", 2}}, "order_min"},
        {ValueDict{{"f", 1000}, {"c_1", 0}}, "c_1"},
        {ValueDict{{"f", 1000}, {"startfs", 600}, {"endfs", 400}}, "startfs"},
    };
    for (const auto &[opts, names] : bad) {
        // ADD_FAILURE doesn't throw, so an accepted case is recorded and the remaining ones still
        // run.
        try {
            superletsrun(x, opts);
            ADD_FAILURE() << "accepted, expected a refusal naming " << names;
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(names), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(superletsrun({}, ValueDict{{"f", 1000}}), std::invalid_argument);
    std::vector<double> nan = x;
    nan[3] = NAN;
    EXPECT_THROW(superletsrun(nan, ValueDict{{"f", 1000}}), std::invalid_argument);
}
