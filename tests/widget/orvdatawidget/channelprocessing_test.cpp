#include "widget/orvdatawidget/channelprocessing.h"

#include "lib/frame/frame.h"
#include "lib/plot/trace.h"
#include "widget/orvdatawidget/traceviewer_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <variant>

using namespace orvane;
using namespace orvane::gui;

namespace {

OrvChannel channelOf(SampleArray data)
{
    return OrvChannel(std::move(data), ValueDict{{"channelname", Value("I")},
                                                 {"unit", Value("pA")},
                                                 {"offset", Value(0.0)},
                                                 {"fs", Value(1000.0)}});
}

std::vector<double> ramp(size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = std::sin(double(i) * 0.05) * 100 + double(i % 7);
    return v;
}

// An applied filter runs chunk by chunk; it gives the preview's samples, over the cursor
// range when asked.
TEST(ChannelProcessing, appliedFilterMatchesThePreviewInTheRange)
{
    OrvChannel ch = channelOf(SampleArray::fromVector(ramp(3000)));
    ChannelProcessing ops(ch, {});
    ValueDict parm{{"filtertype", Value("butter")},
                   {"padmethod", Value("odd")},
                   {"btype", Value("lowpass")},
                   {"low", Value(50.0)},
                   {"high", Value(0.0)},
                   {"order", Value(2)},
                   {"index", Value(true)}};
    const RangePair mask{200, 1700};
    const std::vector<double> preview = ops.run(true, false, parm, mask, true).toDoubles();
    const std::vector<double> applied = ops.run(true, true, parm, mask, true).toDoubles();
    ASSERT_EQ(preview.size(), size_t(1500));
    ASSERT_EQ(applied.size(), preview.size());
    for (size_t i = 0; i < preview.size(); ++i)
        ASSERT_NEAR(applied[i], preview[i], 1e-9 * (1 + std::abs(preview[i]))) << i;

    // A denoiser that keeps the samples shows the range's own samples.
    ValueDict med{{"method", Value("medfilt")},
                  {"index", Value(true)},
                  {"parm", Value(ValueDict{{"kernel_size", Value(1)}})}};
    const std::vector<double> x = ramp(3000);
    EXPECT_EQ(ops.run(false, false, med, mask, true).toDoubles(),
              std::vector<double>(x.begin() + 200, x.begin() + 1700));
}

// A long filter preview is made with its display pyramid beside it: the same samples, bit for
// bit, as the plain run, and the pyramid the whole build makes over them, over the trace, a
// cursor range off every step, and a channel held in chunks. Parameters the range cannot take
// are refused as the plain run refuses them.
TEST(ChannelProcessing, filterPreviewWithItsPyramidMatchesThePlainRun)
{
    const size_t n = 2'500'000;
    std::vector<float> f(n);
    for (size_t i = 0; i < n; ++i)
        f[i] = float(std::sin(double(i) * 1e-4) * 50 + double(i % 13));
    OrvChannel flat = channelOf(SampleArray::fromVector(f));
    OrvChannel chunked = channelOf(
        writtenRange(flat.data(), 1'000'003, 1'000'010, [](size_t, double) { return 7.0; }));
    ValueDict parm{{"filtertype", Value("butter")},
                   {"padmethod", Value("odd")},
                   {"btype", Value("lowpass")},
                   {"low", Value(20.0)},
                   {"high", Value(0.0)},
                   {"order", Value(4)},
                   {"index", Value(false)}};
    struct Case {
        OrvChannel *ch;
        bool inCursor;
        RangePair mask;
    };
    for (const Case &c :
         {Case{&flat, false, {0, int64_t(n)}}, Case{&flat, true, {12'345, 2'400'017}},
          Case{&chunked, false, {0, int64_t(n)}}}) {
        SCOPED_TRACE(testing::Message() << c.inCursor << " " << c.ch->data().isChunked());
        parm.set("index", Value(c.inCursor));
        ChannelProcessing ops(*c.ch, {});
        const SampleArray want = ops.run(true, false, parm, c.mask, c.inCursor);
        plot::TracePyramid pyramid;
        const SampleArray got = ops.previewFilter(parm, c.mask, c.inCursor, pyramid);
        ASSERT_EQ(got.size(), want.size());
        ASSERT_EQ(std::memcmp(got.doubles().data(), want.doubles().data(), want.nbytes()), 0);
        const auto *levels = std::get_if<plot::MinMaxPyramid<double>>(&pyramid.levels);
        ASSERT_TRUE(levels);
        ASSERT_EQ(levels->samples().data(), got.doubles().data());
        const plot::MinMaxPyramid<double> full(want.doubles());
        ASSERT_EQ(levels->levelCount(), full.levelCount());
        for (size_t l = 0; l < full.levelCount(); ++l)
            for (size_t b = 0; b < full.level(l).size(); ++b) {
                ASSERT_EQ(levels->level(l)[b].min, full.level(l)[b].min) << l << " " << b;
                ASSERT_EQ(levels->level(l)[b].max, full.level(l)[b].max) << l << " " << b;
            }
        EXPECT_EQ(levels->sum(), full.sum());
    }
    parm.set("index", Value(true));
    parm.set("order", Value(40));
    ChannelProcessing ops(flat, {});
    plot::TracePyramid pyramid;
    try {
        (void)ops.previewFilter(parm, {100, 200}, true, pyramid);
        FAIL() << "a range shorter than the pad was taken";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("padlen"), std::string::npos) << e.what();
    }
}

// A result written into the cursor range replaces exactly that range in the channel's own
// type; a snapshot taken before keeps the old samples. Over the whole trace the result
// becomes the channel.
TEST(ChannelProcessing, writesKeepTheTypeAndTheSnapshots)
{
    std::vector<float> f(100);
    std::iota(f.begin(), f.end(), 0.0f);
    OrvChannel ch = channelOf(SampleArray::fromVector(f));
    const SampleArray before = snapshotOf(ch.data());
    ChannelProcessing ops(ch, {});

    ops.write(SampleArray::fromVector(std::vector<double>{-1.5, -2.5, -3.5}), true, 10);
    EXPECT_EQ(ch.data().dtype(), SampleType::Float32);
    ASSERT_EQ(ch.size(), size_t(100));
    for (size_t i = 0; i < 100; ++i) {
        const double expected = i >= 10 && i < 13 ? -1.5 - double(i - 10) : double(i);
        EXPECT_EQ(ch.data().at(i), expected) << i;
        EXPECT_EQ(before.at(i), double(i)) << i;
    }

    ops.write(SampleArray::fromVector(std::vector<double>(100, 4.0)), false, 0);
    EXPECT_EQ(ch.data().toDoubles(), std::vector<double>(100, 4.0));
    EXPECT_EQ(before.at(11), 11.0);
}

// The ratio columns of a table searched on subtracted samples add back the mean removed under
// each event: here 100 before channel sample 512 and 200 from it, the search starting at
// channel sample 100 (5000 ms) at 1 kHz. Events lie wholly before, after, and across the step.
TEST(RatioColumns, takeTheBaselineFromBeforeTheSubtraction)
{
    std::vector<double> b(1000);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = i < 512 ? 100 : 200;
    RemovedBaseline removed;
    removed.parts.push_back(BaselineBlocks::of(b, 0));
    removed.offset = 100;
    const std::vector<double> c = {100, 200, 150};
    const std::vector<double> base = {2, -3, 1}, cur = {-58, -123, -99}, delta = {60, 120, 100};
    using frame::Column;
    using frame::Frame;
    struct Case {
        std::string model, baseName, ratio, change, suffix;
        double t0;              // what "InitialTime" counts from
        bool byCurrent = false; // the change divided by the event level
        bool placed = true;     // rows placed by their times
    };
    const std::vector<Case> cases = {
        {"singleStepOriginal", "Baseline", "I_I0", "DeltaI_I0", "", 5000},
        {"extremejump", "Baseline", "I_I0", "DeltaI_I0", "", 5000, true},
        {"faradayStep", "Baseline", "I_I0", "DeltaI_I0", "", 0},
        {"multistepKmeans", "baseline", "I_I0", "DeltaI/I0", "0", 5000},
        {"IDMS", "Baseline", "I_I0", "DeltaI_I0", "", 5000, false, false},
    };
    const double wholeMean = (412.0 * 100 + 488.0 * 200) / 900;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.model);
        std::vector<std::pair<Value, Column>> cols = {
            {Value(k.baseName), Column::float64(base)},
            {Value("Current" + k.suffix), Column::float64(cur)},
            {Value(k.ratio + k.suffix), Column::float64({9, 9, 9})},
            {Value("DeltaI" + k.suffix), Column::float64(delta)},
            {Value(k.change + k.suffix), Column::float64({9, 9, 9})},
            {Value("Time"), Column::float64({100, 100, 100})}};
        if (k.placed)
            cols.emplace_back(Value("InitialTime"),
                              Column::float64({k.t0 + 50, k.t0 + 600, k.t0 + 362}));
        else // the summary row first
            cols.emplace_back(Value("stageindex"), Column::float64({-1, 0, 1}));
        Frame t = Frame::fromColumns(cols);
        rebaseRatios(t, k.model, removed, 1000, 5000, 900);
        const auto ratio = t.column(Value(k.ratio + k.suffix)).column().toDoubles();
        const auto change = t.column(Value(k.change + k.suffix)).column().toDoubles();
        for (size_t i = 0; i < 3; ++i) {
            const double under = k.placed ? c[i] : wholeMean;
            if (!k.placed && i == 0)
                EXPECT_EQ(ratio[i], 9.0); // a constant, not a ratio
            else
                EXPECT_NEAR(ratio[i], (cur[i] + under) / (base[i] + under), 1e-12) << i;
            EXPECT_NEAR(change[i], delta[i] / ((k.byCurrent ? cur[i] : base[i]) + under), 1e-12)
                << i;
        }
        EXPECT_EQ(t.column(Value(k.baseName)).column().toDoubles(), base);
    }

    // A baseline no longer known leaves the ratios empty and says so.
    removed.known = false;
    removed.channel = "I";
    Frame t = Frame::fromColumns({{Value("Baseline"), Column::float64(base)},
                                  {Value("Current"), Column::float64(cur)},
                                  {Value("I_I0"), Column::float64({9, 9, 9})},
                                  {Value("DeltaI_I0"), Column::float64({9, 9, 9})}});
    rebaseRatios(t, "singleStepOriginal", removed, 1000, 5000, 900);
    for (const char *name : {"I_I0", "DeltaI_I0"})
        for (double v : t.column(Value(name)).column().toDoubles())
            EXPECT_TRUE(std::isnan(v)) << name;
    EXPECT_EQ(t.column(Value("Current")).column().toDoubles(), cur);
}

} // namespace
