#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>

using namespace orvane;
using namespace orvane::stepfitting;

namespace {

std::vector<double> values(const FitColumn &c)
{
    return {c.begin(), c.end()};
}

// The engine's settings for a search below 70 of a baseline at 100 (above 130 upwards).
ValueDict extractionParm(const char *model, bool wavelet, bool savgol, bool up)
{
    return ValueDict{{"model", model},
                     {"initialTime", 0.0},
                     {"stepThrehold", up ? 130.0 : 70.0},
                     {"baseLine", 100.0},
                     {"fluctuation", 10.0},
                     {"fluctuation2", 10.0},
                     {"fs", 100000},
                     {"end_th", 2.0},
                     {"base_num", 500},
                     {"end_num", 50},
                     {"is_up", up},
                     {"clusterNum", 2},
                     {"kernelSize", 51},
                     {"sigma", 3},
                     {"prepareParm", ValueDict{{"waveletChecked", wavelet},
                                               {"filterChecked", false},
                                               {"filterNum", "1k Hz"},
                                               {"savgolfilterchecked", savgol},
                                               {"window_length", 11},
                                               {"polyorder", 3}}},
                     {"timethrehold", 10.0},
                     {"unit", "pA"}};
}

// The writes a model makes, kept until read, give what writing them over a copy gives: in
// order where they overlap, ends included, past the end refused before anything changes.
TEST(FitColumn, keepsWritesUntilReadAndAppliesThemInOrder)
{
    std::vector<double> base(20);
    for (std::size_t i = 0; i < base.size(); ++i)
        base[i] = 0.5 * double(i) - 3;
    std::vector<double> want = base;
    FitColumn c;
    c.startOver(base);
    EXPECT_TRUE(c.isLazy());
    EXPECT_EQ(c.size(), 20u);

    c.fill(2, 9, 7.0);
    std::fill(want.begin() + 2, want.begin() + 9, 7.0);
    c.write(5, {1, 2, 3, 4});
    std::copy_n(std::vector<double>{1, 2, 3, 4}.begin(), 4, want.begin() + 5);
    c.fill(8, 8, -1.0); // empty
    c.fill(9, 7, -1.0); // empty: the end comes first
    c.write(16, {-0.0, 9});
    want[16] = -0.0;
    want[17] = 9;
    c.fill(19, 20, 11.0);
    want[19] = 11.0;
    EXPECT_THROW(c.fill(19, 21, 1.0), std::out_of_range);
    EXPECT_THROW(c.write(18, {1, 2, 3}), std::out_of_range);
    EXPECT_TRUE(c.isLazy());

    const std::vector<double> got = values(c);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(double)), 0);
    EXPECT_FALSE(c.isLazy());
    // Later writes go straight to the array; the base is no longer read.
    c.fill(0, 2, 5.0);
    base[3] = 1e9;
    EXPECT_EQ(c[1], 5.0);
    EXPECT_EQ(c[3], want[3]);

    FitColumn plain;
    EXPECT_TRUE(plain.empty());
    plain.vector().assign(3, 2.0);
    EXPECT_FALSE(plain.isLazy());
    EXPECT_EQ(values(plain), (std::vector<double>{2, 2, 2}));
}

// take() gives, byte for byte, the first n samples of what reading the column gives: writes
// crossing or past n are cut, and the column is left empty.
TEST(FitColumn, takeGivesTheReadSamplesAndEmptiesTheColumn)
{
    std::vector<double> base(12);
    for (std::size_t i = 0; i < base.size(); ++i)
        base[i] = 1.5 * double(i) - 4;
    const auto make = [&](bool lazy) {
        FitColumn c;
        if (lazy)
            c.startOver(base);
        else
            c.vector().assign(base.begin(), base.end());
        c.fill(1, 4, 8.0);
        c.write(3, {-0.0, 2, 3});
        c.fill(7, 11, -2.5); // crosses n = 9
        c.write(10, {6, 7}); // starts past n = 9
        return c;
    };
    const struct {
        bool lazy;
        std::size_t n;
    } cases[] = {{true, 12}, {true, 9}, {true, 0}, {true, 50}, {false, 12}, {false, 9}};
    for (const auto &k : cases) {
        const std::string what = (k.lazy ? "lazy, n " : "plain, n ") + std::to_string(k.n);
        const std::vector<double> read = values(make(k.lazy));
        FitColumn c = make(k.lazy);
        const std::vector<double> got = c.take(k.n);
        const std::size_t want = std::min(k.n, read.size());
        ASSERT_EQ(got.size(), want) << what;
        // memcmp of no bytes would still be handed an empty vector's null pointer.
        EXPECT_TRUE(want == 0 || std::memcmp(got.data(), read.data(), want * sizeof(double)) == 0)
            << what;
        EXPECT_TRUE(c.empty()) << what;
        EXPECT_FALSE(c.isLazy()) << what;
    }
}

// With preprocessing on the fitted trace starts as the engine's own denoised copy: it stays
// readable after the engine and its input are gone, and equals that copy away from the event.
TEST(FitColumn, denoisedFitOutlivesTheEngine)
{
    const PrepareParm prep{false, false, "1k Hz", 100000, true, 11, 3};
    std::vector<FitTrace> fits;
    std::vector<double> smooth;
    {
        std::vector<double> x(300000);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = 100.0 + double(i % 5) * 0.25 - (i >= 150000 && i < 150300 ? 60.0 : 0.0);
        smooth = predenoise(x, prep);
        for (const char *m : {"singleStepOriginal", "singleStepAdept2"}) {
            const ValueDict parm = extractionParm(m, false, true, false);
            SignalExtraction engine(parm, x);
            AnalysisResult r = engine.runanalysis();
            ASSERT_EQ(r.table.rowCount(), 1u) << m;
            ASSERT_TRUE(r.fit && r.fit->data1.isLazy()) << m;
            fits.push_back(std::move(*r.fit));
        }
        std::fill(x.begin(), x.end(), -1.0);
    }
    ASSERT_EQ(fits.size(), 2u);
    for (const FitColumn *c : {&fits[0].data1, &fits[1].data1, &fits[1].data2}) {
        ASSERT_EQ(c->size(), smooth.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < smooth.size(); ++i)
            if (i < 149000 || i >= 152000)
                differ += std::bit_cast<uint64_t>((*c)[i]) != std::bit_cast<uint64_t>(smooth[i]);
        EXPECT_EQ(differ, 0u);
    }
    EXPECT_TRUE(fits[0].data2.empty());
}

// Over a channel's samples the single-step models read the trace a block at a time and never
// hold the denoised trace (nor, with a stage on, a copy of the samples): the table and the fitted
// trace are bit for bit those of the engine over a float64 copy, with events across the blocks'
// borders and the fit base read as samples.
TEST(FitColumn, samplesReadInBlocksGiveTheCopysResults)
{
    const std::size_t n = 400000;
    std::vector<float> raw(n);
    for (std::size_t i = 0; i < n; ++i) {
        const bool inEvent = i % 65536 > 65300 || i % 9001 < 200;
        raw[i] = float(inEvent ? 40.0 + double(i % 5) * 0.2 : 100.0 + double(i % 7) * 0.3);
    }
    const SampleArray samples = SampleArray::fromVector(raw);
    const std::vector<double> copy = samples.toDoubles();
    for (const char *m : {"singleStepOriginal", "singleStepReduced"})
        for (const auto &[wavelet, savgol] : {std::pair{true, true}, std::pair{false, true},
                                              std::pair{true, false}, std::pair{false, false}}) {
            const ValueDict parm = extractionParm(m, wavelet, savgol, false);
            const std::string what =
                std::string(m) + (wavelet ? " wavelet" : "") + (savgol ? " savgol" : "");
            SignalExtraction byCopy(parm, copy);
            AnalysisResult want = byCopy.runanalysis();
            SignalExtraction inBlocks(parm, samples);
            AnalysisResult got = inBlocks.runanalysis();
            // Without a stage the search walks the samples themselves, from a copy.
            EXPECT_EQ(inBlocks.samplesCopy().empty(), wavelet || savgol) << what;
            ASSERT_GT(want.table.rowCount(), 40u) << what;
            ASSERT_EQ(got.table.shape(), want.table.shape()) << what;
            for (std::size_t r = 0; r < want.table.rowCount(); ++r)
                for (std::size_t c = 0; c < want.table.columnCount(); ++c)
                    ASSERT_EQ(got.table.iat(r, c).repr(), want.table.iat(r, c).repr())
                        << what << " row " << r << " column " << c;
            ASSERT_TRUE(got.fit && want.fit) << what;
            const std::vector<double> a = got.fit->data1.take(n), b = want.fit->data1.take(n);
            ASSERT_EQ(a.size(), n) << what;
            EXPECT_EQ(std::memcmp(a.data(), b.data(), n * sizeof(double)), 0) << what;
        }
}

} // namespace
