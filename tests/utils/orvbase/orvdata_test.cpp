// Recording records, channel processing and the filter and denoise functions.
#include "apps/preprocessing/baseline.h"
#include "apps/signalfrequency/filter.h"
#include "utils/orvbase/chunkstore.h"
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/orvtbdict.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

using namespace orvane;

namespace {

// NaN compares unequal even to itself, so results that may hold it are checked with std::isnan or
// arraysClose, not with a plain EXPECT_EQ on the numbers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The key order and the value types matter to the text checks below: info_totext prints the keys
// in this order, a double as 10000.0 and the integer lowpassfilter as 10000.
ValueDict chinfo(const char *name, const char *unit, double fs)
{
    return ValueDict{{"channelname", Value(name)},
                     {"unit", Value(unit)},
                     {"offset", Value(0.0)},
                     {"fs", Value(fs)},
                     {"lowpassfilter", Value(10000)}};
}

// Each call builds its own float64 storage and its own info, so two channels made here share
// nothing. Tests that write *channel(...) copy the OrvChannel out of a temporary pointer that is
// gone after that statement.
OrvChannelPtr channel(std::vector<double> v, const char *name = "Current", const char *unit = "pA",
                      double fs = 1000)
{
    return std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(v)),
                                        chinfo(name, unit, fs));
}

// Widens whatever the sample type is to double and flattens chunked data, so one list of expected
// doubles serves every kind of SampleArray.
std::vector<double> values(const SampleArray &a)
{
    return a.toDoubles();
}

// The reference results are parsed on the first call and kept in a function-local static, so the
// returned reference stays valid for every later test in the run.
const nlohmann::json &oracle()
{
    static const nlohmann::json j =
        nlohmann::json::parse(test::readFile(test::dataPath("orvdata/processing.json")));
    return j;
}

// A key that is absent throws and fails the test instead of comparing against nothing. An array
// holding null cannot be read this way, since null does not convert to double; the gap test below
// reads such arrays element by element.
std::vector<double> oracleArray(const char *key)
{
    return oracle().at(key).get<std::vector<double>>();
}

} // namespace

TEST(OrvDataText, memusageTiers)
{
    // The unit is chosen from the exact byte count, before rounding. 1048575 is still under 1024 *
    // 1024, so it stays in KB and its 1023.999 is printed as 1024.00 KB, not as 1.00 MB.
    const std::pair<uint64_t, const char *> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1572864, "1.50 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(memusageText(bytes), text) << bytes;
}

TEST(OrvSamDataTest, emptyRecordAndFileinfoMerging)
{
    OrvSamData rec;
    EXPECT_TRUE(rec.sweeps().empty());
    EXPECT_EQ(rec.sweepcounts(), 0u);
    EXPECT_EQ(rec.memusage(), "0 B");
    EXPECT_EQ(rec.fileinfo_totext(), "");
    // With no file information set there is no name to return, and the accessor throws rather than
    // giving an empty text.
    EXPECT_THROW(rec.filename(), std::out_of_range);
    rec.setFileinfo({{"filename", Value("a.dat")}, {"fs", Value(1000.0)}});
    // A second call merges instead of replacing: filename keeps its first position but takes the
    // new value, fs survives, and filedate is appended although it comes first in this dictionary.
    rec.setFileinfo({{"filedate", Value("20240101")}, {"filename", Value("b.dat")}});
    EXPECT_EQ(rec.fileinfo_totext(), "filename:b.dat\nfs:1000.0\nfiledate:20240101");
    EXPECT_EQ(rec.filename(), "b.dat");
}

TEST(OrvSamDataTest, sweepsChannelsAndReadouts)
{
    ChannelDict chs;
    // The two sampling rates differ on purpose for the fs check below, and the NaN is there to be
    // formatted by valuestr.
    chs.set("Current", channel({1.0, 12.3456, kNaN}, "Current", "pA", 50000));
    chs.set("Voltage", channel({3, 4, 5}, "Voltage", "mV", 10000));
    auto sweep = std::make_shared<OrvDataSweep>(chs, "sweep0");
    OrvSamData rec;
    rec.set("sweep0", sweep);
    EXPECT_EQ(rec.sweeps(), std::vector<std::string>{"sweep0"});
    EXPECT_EQ(sweep->channels(), (std::vector<std::string>{"Current", "Voltage"}));
    EXPECT_EQ(sweep->fs(), 50000); // the first channel's only
    // Both channels count: 2 channels * 3 samples * 8 bytes = 48.
    EXPECT_EQ(sweep->memusage(), 48);
    EXPECT_EQ(rec.memusage(), "48 B");
    // One position is read from every channel and rounded to two decimals, so 12.3456 becomes
    // 12.35.
    EXPECT_EQ(sweep->valuestrs(1), "Current: 12.35 pA Voltage: 4.00 mV");
    EXPECT_EQ((*sweep)["Current"].valuestr(2), "Current: nan pA");
    // Index 3 equals the length, the first position past the end.
    EXPECT_THROW((*sweep)["Current"].valuestr(3), std::out_of_range);
    EXPECT_THROW((*sweep)["Nope"], std::out_of_range);
    EXPECT_EQ(
        (*sweep)["Voltage"].info_totext(),
        "channelname : Voltage\nunit : mV\noffset : 0.0\nfs : 10000.0\nlowpassfilter : 10000");
    // The sweep's rate comes from its first channel, so a sweep without channels has none to give.
    EXPECT_THROW(OrvDataSweep({}, "x").fs(), std::out_of_range);
}

TEST(OrvChannelTest, infoAccessorsAndTimeAxis)
{
    // This info deliberately lacks both unit and lowpassfilter, to show that the accessors treat a
    // missing key differently.
    OrvChannel ch(SampleArray::fromVector(std::vector<double>(5, 1.0)),
                  ValueDict{{"channelname", Value("I")}, {"fs", Value(1000)}});
    // A missing lowpassfilter reads as None, while a missing unit throws. valuestr prints the
    // unit, so it throws too, even though position 0 exists.
    EXPECT_TRUE(ch.lowpassfilter().isNone());
    EXPECT_THROW(ch.unit(), std::out_of_range);
    EXPECT_THROW(ch.valuestr(0), std::out_of_range);
    const std::vector<double> t = ch.timeseq();
    ASSERT_EQ(t.size(), 5u);
    // Sample i lies at i / fs seconds, so the last of five samples at 1000 Hz is at 4 / 1000 =
    // 0.004.
    EXPECT_REL_NEAR(t[4], 0.004, 1e-15);
    // info() gives access to the live dictionary, so this edit changes the channel itself. A rate
    // of 0 would divide by zero on the time axis and is refused.
    ch.info()["fs"] = Value(0);
    EXPECT_THROW(ch.timeseq(), std::domain_error);
}

TEST(OrvChannelTest, statisticsSpreadNaNAndRefuseEmpty)
{
    OrvChannel ch = *channel({1, 2, 3, 4});
    EXPECT_EQ(ch.max(), 4);
    EXPECT_EQ(ch.min(), 1);
    EXPECT_EQ(ch.mean(), 2.5);
    // The spread divides by n, not n - 1: the squared deviations from 2.5 are 2.25, 0.25, 0.25 and
    // 2.25, which sum to 5, and 5 / 4 = 1.25.
    EXPECT_REL_NEAR(ch.std(), std::sqrt(1.25), 1e-15);
    // The NaN sits between ordinary numbers, where a plain running comparison would skip it; all
    // four statistics must still come out as NaN.
    OrvChannel withNaN = *channel({1, kNaN, 3});
    EXPECT_TRUE(std::isnan(withNaN.max()) && std::isnan(withNaN.min()));
    EXPECT_TRUE(std::isnan(withNaN.mean()) && std::isnan(withNaN.std()));
    // Empty data splits the statistics in two: the extremes have no value to return and throw,
    // while mean and std give NaN.
    OrvChannel none = *channel({});
    EXPECT_THROW(none.max(), std::invalid_argument);
    EXPECT_THROW(none.min(), std::invalid_argument);
    EXPECT_TRUE(std::isnan(none.mean()) && std::isnan(none.std()));
}

TEST(OrvChannelTest, statisticsOfLongFloat32UseEveryCore)
{
    // The odd length cannot be cut into an even number of equal blocks, so a split over workers
    // has to handle a remainder.
    const size_t n = 5'000'003;
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = float(i % 1000) * 0.5f;
    OrvChannel ch(SampleArray::fromVector(std::move(v)), chinfo("I", "pA", 1));
    EXPECT_EQ(ch.data().dtypeName(), "float32");
    EXPECT_EQ(ch.memusage(), int64_t(n * 4));
    // Every sample is a multiple of 0.5 no larger than 999 * 0.5 = 499.5, which float32 holds
    // exactly, so the maximum can be compared without a tolerance.
    EXPECT_EQ(ch.max(), 499.5);
    // The samples were moved into the channel, so the reference sum is rebuilt from the formula.
    // It is kept in double, where sums of this size in steps of 0.5 are exact; the mean has to
    // agree to 1e-12, far finer than a float32 sum could hold.
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += double(i % 1000) * 0.5;
    EXPECT_REL_NEAR(ch.mean(), sum / double(n), 1e-12);
}

TEST(OrvChannelTest, rangeSharesStorageAndInfoPositionsCopy)
{
    OrvChannel ch = *channel({0, 1, 2, 3, 4, 5});
    // The range is half open: 1 to 4 takes positions 1, 2 and 3.
    OrvChannel part = ch[RangePair{1, 4}];
    EXPECT_EQ(values(part.data()), (std::vector<double>{1, 2, 3}));
    // Position 0 of the part is position 1 of the parent, and the write shows through because both
    // use the same storage.
    part.data().mutableView<double>()[0] = 10;
    EXPECT_EQ(ch.data().at(1), 10);
    // The info dictionary is shared as well, so renaming the unit on a part renames it on the
    // whole channel.
    part.info()["unit"] = Value("nA");
    EXPECT_EQ(ch.unit(), "nA");
    // A negative start counts from the end and an empty end runs to the last sample: -2 of 6
    // samples means 4 onwards.
    EXPECT_EQ(values(ch[RangePair{-2, {}}].data()), (std::vector<double>{4, 5}));
    // The result follows the order of the positions given, and -6 counts back from the end to
    // sample 0. Unlike a range, picked positions are copied, so the write below must not reach the
    // parent.
    OrvChannel picked = ch.select({5, -6});
    EXPECT_EQ(values(picked.data()), (std::vector<double>{5, 0}));
    picked.data().mutableView<double>()[0] = 99;
    EXPECT_EQ(ch.data().at(5), 5);
    EXPECT_THROW(ch.select({6}), std::out_of_range);
    // The mask carries one flag for each sample, and those marked true are kept in their original
    // order.
    EXPECT_EQ(values(ch.selectMask({true, false, false, false, false, true}).data()),
              (std::vector<double>{0, 5}));
}

TEST(OrvChannelTest, rangeRemovalsAlsoDropOldNaN)
{
    struct Case {
        const char *what;
        // Spans are half open and refer to positions in the data as it was before the call,
        // however many spans there are. With {6, 7} then {0, 2}, the first removal does not shift
        // the second: 6, 0 and 1 go and 2, 3, 4, 7 stay. A start after the end, or beyond the
        // data, removes nothing.
        SpanList spans;
        std::vector<double> left;
    } cases[] = {
        {"one range", {{2, 4}}, {0, 1, 4, 6, 7}},
        {"start after end", {{4, 2}}, {0, 1, 2, 3, 4, 6, 7}},
        {"beyond the end", {{20, 30}}, {0, 1, 2, 3, 4, 6, 7}},
        {"past the end", {{6, 30}}, {0, 1, 2, 3, 4}},
        {"negative start", {{-2, {}}}, {0, 1, 2, 3, 4}},
        {"no spans", {}, {0, 1, 2, 3, 4, 6, 7}},
        {"overlapping", {{1, 3}, {2, 4}}, {0, 4, 6, 7}},
        {"descending", {{6, 7}, {0, 2}}, {2, 3, 4, 7}},
    };
    for (const Case &c : cases) {
        // Position 5 holds a NaN that is missing from every expected result, even with no spans at
        // all: a removal also clears NaN that was there before.
        OrvChannel ch = *channel({0, 1, 2, 3, 4, kNaN, 6, 7});
        ch.dropspans(c.spans);
        EXPECT_EQ(values(ch.data()), c.left) << c.what;
        // dropdata takes the ends of a single span as two arguments, so cases with exactly one
        // span are run through it too and must leave the same samples.
        if (c.spans.size() == 1) {
            OrvChannel one = *channel({0, 1, 2, 3, 4, kNaN, 6, 7});
            one.dropdata(c.spans[0].start, c.spans[0].end);
            EXPECT_EQ(values(one.data()), c.left) << c.what;
        }
    }
}

TEST(OrvDataSweepTest, dropsOnEveryChannelAndEvaluatesExpressions)
{
    ChannelDict chs;
    chs.set("I", channel({1, 2, 3, 4}));
    chs.set("V", channel({10, 20, 30, 40}));
    OrvDataSweep sweep(chs, "sweep0");
    // Channels are referred to by their key in the sweep and combined sample by sample: 1 * 2 + 10
    // = 12 is the first result. Without a range the whole channels are used.
    EvalResult r = sweep.rundataeval(std::nullopt, "I * 2 + V");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(values(r.data), (std::vector<double>{12, 24, 36, 48}));
    // The range cuts every operand before evaluation, so only positions 1 and 2 remain: 20 - 2 =
    // 18 and 30 - 3 = 27.
    r = sweep.rundataeval(RangePair{1, 3}, "V - I");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(values(r.data), (std::vector<double>{18, 27}));
    // An unknown name does not throw. Callers must look at ok, and the message names the culprit.
    r = sweep.rundataeval(std::nullopt, "Q + 1");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Q"), std::string::npos);
    // The same positions leave every channel, which keeps the channels of a sweep equally long and
    // aligned in time.
    sweep.dropdata(0, 2);
    EXPECT_EQ(values(sweep["I"].data()), (std::vector<double>{3, 4}));
    EXPECT_EQ(values(sweep["V"].data()), (std::vector<double>{30, 40}));
    // localvar changes nothing.
    sweep.localvar();
    EXPECT_EQ(sweep.channels(), (std::vector<std::string>{"I", "V"}));
    EXPECT_EQ(values(sweep["I"].data()), (std::vector<double>{3, 4}));
    EXPECT_EQ(sweep.sweepname(), "sweep0");
}

TEST(OrvChannelTest, denoiseMethodsMatchTheReferenceLibraries)
{
    const std::vector<double> x = oracleArray("x");
    OrvChannel ch(SampleArray::fromVector(x), chinfo("I", "pA", oracle().at("fs")));
    struct Case {
        const char *method;
        // Settings of the method itself. They are nested under "parm" in the dictionary given to
        // rundenoise, next to "method" and "index". A level of None lets the wavelet method pick
        // its own depth.
        ValueDict parm;
        const char *key;
    } cases[] = {
        {"wavelets",
         {{"wavelet", Value("db4")}, {"mode", Value("symmetric")}, {"level", Value()}},
         "wavelets_db4_symmetric_auto"},
        {"wavelets",
         {{"wavelet", Value("sym5")}, {"mode", Value("periodization")}, {"level", Value(3)}},
         "wavelets_sym5_periodization_3"},
        {"savgol_filter",
         {{"window_length", Value(11)},
          {"polyorder", Value(3)},
          {"deriv", Value(0)},
          {"delta", Value(1.0)},
          {"mode", Value("interp")}},
         "savgol_11_3_d0_interp"},
        {"savgol_filter",
         {{"window_length", Value(9)},
          {"polyorder", Value(2)},
          {"deriv", Value(1)},
          {"delta", Value(0.001)},
          {"mode", Value("nearest")}},
         "savgol_9_2_d1_nearest"},
        {"medfilt", {{"kernel_size", Value(5)}}, "medfilt_5"},
        {"lowess", {{"frac", Value(0.2)}}, "lowess_0.2"},
    };
    for (const Case &c : cases) {
        ValueDict parm{
            {"method", Value(c.method)}, {"index", Value(false)}, {"parm", Value(c.parm)}};
        const SampleArray y = ch.rundenoise(parm);
        EXPECT_TRUE(test::arraysClose(values(y), oracleArray(c.key), 1e-9, 1e-12)) << c.key;
    }
    EXPECT_EQ(values(ch.data()), x); // the channel is untouched

    // With the range flag the method sees the range alone.
    ValueDict med{{"method", Value("medfilt")},
                  {"index", Value(true)},
                  {"parm", Value(ValueDict{{"kernel_size", Value(1)}})}};
    // A median over one sample is that sample, so the output must equal the input exactly. That
    // isolates the range handling: positions 10 to 19 and nothing else.
    EXPECT_EQ(values(ch.rundenoise(med, RangePair{10, 20})),
              std::vector<double>(x.begin() + 10, x.begin() + 20));
    EXPECT_THROW(ch.rundenoise(med), std::invalid_argument); // flag set, no range

    ValueDict nlm{{"method", Value("nlm")},
                  {"index", Value(false)},
                  {"parm", Value(ValueDict{{"block_size_sec", Value(0.1)},
                                           {"clip_size", Value(20)},
                                           {"whitening_pctvar", Value(90.0)},
                                           {"denom_threshold", Value(1.0)}})}};
    // For this method only the length is compared; there are no reference values for it here.
    EXPECT_EQ(ch.rundenoise(nlm).size(), x.size());
    ValueDict bad{
        {"method", Value("fourier")}, {"index", Value(false)}, {"parm", Value(ValueDict{})}};
    EXPECT_THROW(ch.rundenoise(bad), std::invalid_argument);
}

TEST(OrvDataFunctions, waveletOfOneLevelGivesZerosAndKeepsLength)
{
    // The length is odd on purpose. An inverse wavelet transform naturally yields an even number
    // of samples, so the result has to be brought back to exactly 31.
    std::vector<double> x(31);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i);
    for (const Value &level : {Value(1), Value(0)}) {
        const auto y = wavelet_denoising(
            x, {{"wavelet", Value("db2")}, {"mode", Value("symmetric")}, {"level", level}});
        EXPECT_EQ(y, std::vector<double>(31, 0.0)) << level.repr();
    }
    // The input ramp must come through unchanged, since only the returned vector holds the zeros.
    EXPECT_EQ(x[30], 30.0);
}

// Zeroing multiplies the coefficients by 0, so a missing or infinite sample leaves NaN over
// its neighbourhood as pywt does, and the rest of the trace stays whole.
TEST(OrvDataFunctions, waveletZeroingKeepsMissingSamplesMissing)
{
    // JSON has no NaN, so the reference data writes null where a sample is missing, and each
    // element is converted by hand.
    std::vector<double> gaps;
    for (const auto &v : oracle().at("wavelets_gaps"))
        gaps.push_back(v.is_null() ? kNaN : v.get<double>());
    std::vector<double> peak = gaps;
    // The second input has an infinite sample besides the gaps. Infinity times 0 is NaN, so it
    // spreads in the result just as a missing sample does.
    peak[10] = std::numeric_limits<double>::infinity();
    const struct {
        const char *key;
        // A reference, not a copy: gaps and peak must outlive this table, and changing either
        // later would change the case.
        const std::vector<double> &input;
        int level;
    } cases[] = {{"wavelets_gaps_db2_symmetric_1", gaps, 1},
                 {"wavelets_peak_db2_symmetric_2", peak, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<double> want;
        for (const auto &v : oracle().at(c.key))
            want.push_back(v.is_null() ? kNaN : v.get<double>());
        const auto got = wavelet_denoising(
            c.input, {{"wavelet", Value("db2")}, {"mode", Value("symmetric")}, {"level", c.level}});
        EXPECT_TRUE(test::arraysClose(got, want, 1e-9, 1e-12));
    }
}

TEST(OrvDataFunctions, fixedLowPassFiltersMatchScipy)
{
    const std::vector<double> x = oracleArray("x");
    EXPECT_TRUE(test::arraysClose(filtfilt(x), oracleArray("filtfilt"), 1e-8, 1e-12));
    // No order is passed, so the reference was made with the function's default, 5, as its key
    // shows.
    EXPECT_TRUE(test::arraysClose(butter_lowpass_filter(Value(), x, Value(100), Value(1000)),
                                  oracleArray("butter_lowpass_100_1000_5"), 1e-9, 1e-12));
    EXPECT_THROW(butter_lowpass_filter(Value(), x, Value(100), Value(10000.0)),
                 std::invalid_argument);
    // The high-pass function is given its order explicitly, and only the length of its result is
    // compared.
    EXPECT_EQ(butter_highpass_filter(Value(), x, Value(100), Value(1000), Value(3)).size(),
              x.size());
}

TEST(OrvFilterTest, typesBandsAndPadsMatchScipy)
{
    const std::vector<double> x = oracleArray("x");
    OrvChannel ch(SampleArray::fromVector(x), chinfo("I", "pA", 1000));
    struct Case {
        const char *type, *btype, *pad;
        // Which edge counts depends on btype: lowpass cuts at low, highpass at high, and the two
        // band types use both. The 0 in the first two cases is the edge that is not used.
        double low, high;
        int order;
        const char *key;
    } cases[] = {
        {"butter", "lowpass", "odd", 50, 0, 4, "filter_butter_lowpass_50_4_odd"},
        {"cheby1", "highpass", "even", 0, 30, 3, "filter_cheby1_highpass_30_3_even"},
        {"ellip", "bandpass", "constant", 5, 60, 2, "filter_ellip_bandpass_5_60_2_constant"},
        {"bessel", "bandstop", "none", 100, 250, 2, "filter_bessel_bandstop_100_250_2_none"},
    };
    for (const Case &c : cases) {
        ValueDict parm{{"filtertype", Value(c.type)}, {"padmethod", Value(c.pad)},
                       {"btype", Value(c.btype)},     {"low", Value(c.low)},
                       {"high", Value(c.high)},       {"order", Value(c.order)},
                       {"index", Value(false)}};
        EXPECT_TRUE(test::arraysClose(values(ch.runfilter(parm)), oracleArray(c.key), 1e-8, 1e-10))
            << c.key;
    }
    // Each entry spoils one setting of an otherwise valid dictionary. At 1000 Hz the highest
    // usable frequency is 500, so a low edge of 600 is out of range, and an order has to be a
    // whole number.
    const std::pair<const char *, Value> bad[] = {
        {"filtertype", Value("fir")}, {"btype", Value("comb")},     {"low", Value(600.0)},
        {"order", Value(2.5)},        {"padmethod", Value("gust")},
    };
    for (const auto &[key, value] : bad) {
        ValueDict parm{{"filtertype", Value("butter")},
                       {"padmethod", Value("odd")},
                       {"btype", Value("lowpass")},
                       {"low", Value(50.0)},
                       {"high", Value(0.0)},
                       {"order", Value(2)},
                       {"index", Value(false)}};
        // This overwrites the good value, so exactly one setting is wrong and the error can only
        // come from it.
        parm.set(key, value);
        try {
            ch.runfilter(parm);
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << key << " accepted";
        } catch (const std::invalid_argument &e) {
            // The message has to contain the key of the bad setting, so that a user can tell which
            // one to correct.
            EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
        }
    }
}

TEST(OrvFilterTest, chunkedResultIsBitIdenticalAndSpilled)
{
    // Chunks and a part, float32 and float64, written to a folder that cannot take them and
    // to the temporary folder: each ends spilled, with run()'s very bits. The first is longer
    // than one spill batch (64 MB), so batches are joined.
    const size_t chunk = ChunkStore::kChunkSamples;
    // A slow and a fast sine on an offset of 2, so both low and high frequencies and a constant
    // part pass through each filter. The lengths in the table below cover a partial last chunk, a
    // last chunk of one sample, exactly one chunk, and less than one.
    auto signal = [](size_t n) {
        std::vector<double> x(n);
        for (size_t i = 0; i < n; ++i)
            x[i] = std::sin(0.001 * double(i)) + 0.1 * std::sin(0.9 * double(i)) + 2.0;
        return x;
    };
    auto floats = [](const std::vector<double> &x) {
        return std::vector<float>(x.begin(), x.end());
    };
    const struct {
        const char *type, *btype, *pad;
        SampleArray data;
        std::string spillDir;
    } cases[] = {
        {"butter", "lowpass", "odd", SampleArray::fromVector(signal(9 * chunk + 12345)), ""},
        {"cheby1", "highpass", "even", SampleArray::fromVector(floats(signal(2 * chunk + 1))),
         "/nonexistent/spill"},
        {"ellip", "bandpass", "constant", SampleArray::fromVector(signal(chunk)), ""},
        {"bessel", "bandstop", "none", SampleArray::fromVector(floats(signal(1000))), ""},
    };
    for (const auto &c : cases) {
        const ValueDict parm{{"filtertype", Value(c.type)}, {"padmethod", Value(c.pad)},
                             {"btype", Value(c.btype)},     {"low", Value(50.0)},
                             {"high", Value(200.0)},        {"order", Value(3)}};
        // The filter is given its samples and rate directly, so the dictionary needs no "index"
        // flag here, unlike the one for runfilter.
        const OrvFilter filter(c.data, parm, 1000);
        // The flat run is the reference: the chunked run must carry the filter state across chunk
        // borders without changing a single bit.
        const std::vector<double> want = filter.run();
        const SampleArray got = filter.runChunked(c.spillDir);
        ASSERT_TRUE(got.isChunked()) << c.type;
        // The result is float64 even where the input was float32.
        EXPECT_EQ(got.dtype(), SampleType::Float64);
        const ChunkStore store = got.chunks();
        // Nothing may stay on the heap, and the spilled bytes must account for every sample at 8
        // bytes each. This also holds for the case whose folder does not exist.
        EXPECT_EQ(store.heapBytes(), 0u) << c.type;
        EXPECT_EQ(store.spilledBytes(), want.size() * sizeof(double)) << c.type;
        const std::vector<double> have = got.toDoubles();
        // The lengths must match before the bytes are compared, or memcmp would read past the
        // shorter buffer.
        ASSERT_EQ(have.size(), want.size());
        // Comparing bytes is stricter than comparing values, which would accept 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(have.data(), want.data(), want.size() * sizeof(double)), 0) << c.type;
    }
    // Too short for the pad: refused as run() refuses it.
    const ValueDict parm{{"filtertype", Value("butter")},
                         {"padmethod", Value("odd")},
                         {"btype", Value("lowpass")},
                         {"low", Value(50.0)},
                         {"order", Value(4)}};
    const OrvFilter shortFilter(SampleArray::fromVector(std::vector<double>(10, 1.0)), parm, 1000);
    EXPECT_THROW(shortFilter.runChunked(), std::invalid_argument);
}

TEST(OrvSamDataTest, ivcurveAveragesEverySweep)
{
    OrvSamData rec;
    for (int s = 0; s < 3; ++s) {
        ChannelDict chs;
        // The third sample lies outside the range used first, so neither this 100 nor the NaN in
        // the current may affect those averages.
        chs.set("V", channel({double(s), double(s), 100}, "Voltage", "mV_with_a_very_long_unit_x"));
        chs.set("I", channel({double(10 * s), double(10 * s + 2), kNaN}, "Current", "pA"));
        rec.set("sweep" + std::to_string(s), std::make_shared<OrvDataSweep>(chs, "s"));
    }
    // Channels are looked up by their key in the sweep, V and I, but the columns of the sheet take
    // their names from each channel's channelname.
    IvCurveResult iv = rec.ivcurve("V", "I", RangePair{0, 2});
    ASSERT_EQ(iv.workbook->keys(), std::vector<std::string>{"IV"});
    const OrvArray &sheet = *iv.workbook->at("IV");
    EXPECT_EQ(sheet.names(), (std::vector<std::string>{"Voltage", "Current"}));
    EXPECT_EQ(sheet.units()[0], "mV_with_a_very_long_");
    EXPECT_EQ(sheet.attrinfo().at("range"), Value(0));
    EXPECT_EQ(iv.plotdata.size(), 2u);
    // One average for each sweep, in sweep order. Sweep s holds 10s and 10s + 2 within the range,
    // so its mean is 10s + 1: 1, 11, 21.
    EXPECT_EQ(iv.plotdata[1].second[0].values(), (ValueList{Value(1.0), Value(11.0), Value(21.0)}));
    // An empty range takes whole sweeps, so the trailing NaN now enters the average and is passed
    // on rather than skipped.
    IvCurveResult whole = rec.ivcurve("V", "I", RangePair{});
    EXPECT_TRUE(std::isnan(whole.plotdata[1].second[0].values()[0].toDouble()));
    EXPECT_THROW(rec.ivcurve("V", "Nope", RangePair{}), std::out_of_range);
    // A record without sweeps throws the same type as an unknown channel.
    EXPECT_THROW(OrvSamData().ivcurve("V", "I", RangePair{}), std::out_of_range);

    // Units are cut to 20 characters, not bytes: a two-byte letter at the cut stays whole.
    std::string micro21, micro20;
    for (int i = 0; i < 21; ++i)
        micro21 += "\u00b5";
    // substr counts bytes, and each letter takes two in UTF-8, so 40 bytes are exactly 20 letters.
    micro20 = micro21.substr(0, 40);
    // In the first unit, 19 digits are followed by a two-byte letter as the 20th character. A cut
    // after 20 bytes would leave half of it; the right cut is after 21. The last unit is short and
    // must pass unchanged.
    for (const auto &[unit, want] : std::vector<std::pair<std::string, std::string>>{
             {"0123456789012345678\u00e9_tail", "0123456789012345678\u00e9"},
             {micro21, micro20},
             {"\u00b5A", "\u00b5A"}}) {
        OrvSamData one;
        ChannelDict chs;
        chs.set("V", channel({1, 2}, "Voltage", unit.c_str()));
        chs.set("I", channel({3, 4}, "Current", unit.c_str()));
        one.set("sweep0", std::make_shared<OrvDataSweep>(chs, "s"));
        const IvCurveResult r = one.ivcurve("V", "I", RangePair{});
        EXPECT_EQ(r.workbook->at("IV")->units(), (std::vector<std::string>{want, want})) << unit;
    }
}

// Chunked channels (the recording viewer's) drop and join by splicing the chunk table: the
// same samples as a flat channel, none of them copied.
TEST(OrvChannelTest, chunkedChannelsSpliceDropsAndJoins)
{
    const auto chunked = [](std::vector<double> v) {
        auto ch = channel(std::move(v));
        // Chunks of 3 samples put the borders within these small inputs. The nine samples used
        // below become {0, 1, 2}, {3, 4, NaN} and {6, 7, 8}, so dropping 2 to 4 takes the end of
        // one chunk and the start of the next.
        ch->setData(SampleArray::fromChunks(ChunkStore(ch->data(), 3)));
        return ch;
    };
    struct Case {
        const char *what;
        SpanList spans;
        std::vector<double> left;
    } cases[] = {
        {"across chunks", {{2, 4}}, {0, 1, 4, 6, 7, 8}},
        {"NaN inside the range", {{4, 7}}, {0, 1, 2, 3, 7, 8}},
        {"NaN only", {}, {0, 1, 2, 3, 4, 6, 7, 8}},
        {"overlapping and descending", {{6, 9}, {1, 3}, {2, 4}}, {0, 4}},
        {"everything", {{0, {}}}, {}},
    };
    for (const Case &c : cases) {
        auto ch = chunked({0, 1, 2, 3, 4, kNaN, 6, 7, 8});
        ch->dropspans(c.spans);
        EXPECT_EQ(values(ch->data()), c.left) << c.what;
        EXPECT_TRUE(ch->data().isChunked()) << c.what;
        // No heap bytes means the remaining chunks still point at the old samples instead of at a
        // new copy. Dropping everything must also leave a valid chunked array, of length 0.
        EXPECT_EQ(ch->data().chunks().heapBytes(), 0u) << c.what;
    }
    // NaNs too scattered for a table are dropped by a copy, with the same result.
    std::vector<double> many(20000, 1.0);
    // Every even position is NaN, so no two kept samples are adjacent and a spliced table would
    // need one entry for each of them.
    for (size_t i = 0; i < many.size(); i += 2)
        many[i] = kNaN;
    auto sparse = chunked(many);
    // Positions 0 and 1 hold one NaN and one number. Of the 10000 numbers 9999 remain, and the
    // other NaNs go along with the range.
    sparse->dropdata(0, 2);
    EXPECT_EQ(values(sparse->data()), std::vector<double>(9999, 1.0));

    OrvSamData rec;
    ChannelDict a, b;
    a.set("I", chunked({1, 2, 3, 4}));
    b.set("I", chunked({5, 6}));
    rec.set("sweep0", std::make_shared<OrvDataSweep>(a, "sweep0"));
    rec.set("sweep1", std::make_shared<OrvDataSweep>(b, "sweep1"));
    // The range is applied to each sweep before joining, so each loses its first sample: 2, 3, 4
    // from the first and 6 from the second.
    ASSERT_TRUE(rec.concatsweep(RangePair{1, {}}));
    const SampleArray joined = rec.at("sweepAll")->operator[]("I").data();
    EXPECT_EQ(values(joined), (std::vector<double>{2, 3, 4, 6}));
    EXPECT_TRUE(joined.isChunked());
    EXPECT_EQ(joined.chunks().heapBytes(), 0u);
}

TEST(OrvSamDataTest, concatsweepJoinsByNameInFirstOccurrenceOrder)
{
    OrvSamData rec;
    rec.setFileinfo({{"filename", Value("x")}});
    ChannelDict a, b, c;
    a.set("I", channel({1, 2}, "I", "pA", 100));
    // Unit and rate differ from the first sweep's I. Samples are joined as they are, with no
    // conversion, and the info of the first occurrence wins.
    b.set("I", channel({3, 4}, "I", "nA", 200));
    b.set("V", channel({5, 6}, "V", "mV"));
    c.set("V", channel({7, 8}, "V", "V"));
    rec.set("sweep0", std::make_shared<OrvDataSweep>(a, "sweep0"));
    rec.set("sweep1", std::make_shared<OrvDataSweep>(b, "sweep1"));
    rec.set("sweep2", std::make_shared<OrvDataSweep>(c, "sweep2"));
    ASSERT_TRUE(rec.concatsweep());
    // The joined sweep replaces the ones it was made from.
    ASSERT_EQ(rec.sweeps(), std::vector<std::string>{"sweepAll"});
    const OrvDataSweep &all = *rec.at("sweepAll");
    EXPECT_EQ(all.channels(), (std::vector<std::string>{"I", "V"}));
    EXPECT_EQ(values(all["I"].data()), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(all["I"].unit(), "pA");
    EXPECT_EQ(all["V"].unit(), "mV");
    EXPECT_EQ(values(all["V"].data()), (std::vector<double>{5, 6, 7, 8}));
    // The record now holds only sweepAll, so the range cuts that one sweep: a single sample goes
    // from the front, not one from each of the original sweeps.
    ASSERT_TRUE(rec.concatsweep(RangePair{1, {}}));
    EXPECT_EQ(values(rec.at("sweepAll")->operator[]("I").data()), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(rec.filename(), "x");
    OrvSamData empty;
    // Joining nothing still creates sweepAll, just without channels.
    empty.concatsweep();
    EXPECT_EQ(empty.at("sweepAll")->chcounts(), 0u);
}

// Sweeps of different sample types join into the wider one, as numpy concatenates: float64
// samples after a float32 sweep keep their digits, and float32 ones widen exactly. Chunked
// sweeps of mixed types are copied, not spliced.
TEST(OrvSamDataTest, concatsweepJoinsIntoTheWiderSampleType)
{
    const std::vector<float> narrow = {0.1f, 0.2f};
    // 0.1 is in both inputs because its float32 and float64 forms differ: 0.1f widens to about
    // 0.1000000015. Passing these samples through float32 would therefore show up in an exact
    // comparison.
    const std::vector<double> wide = {0.1, 0.3};
    const auto f32 = [&](bool chunks) {
        SampleArray a = SampleArray::fromVector(narrow);
        // With one sample to a chunk, every sample is its own table entry.
        return chunks ? SampleArray::fromChunks(ChunkStore(a, 1)) : a;
    };
    const auto f64 = [&](bool chunks) {
        SampleArray a = SampleArray::fromVector(wide);
        return chunks ? SampleArray::fromChunks(ChunkStore(a, 1)) : a;
    };
    const std::vector<double> n = {double(narrow[0]), double(narrow[1])};
    struct Case {
        const char *what;
        std::vector<SampleArray> sweeps;
        // The type the joined channel must have. It depends on the widest sweep and not on the
        // order; float32 sweeps alone stay float32, even when one is flat and the other chunked.
        SampleType type;
        std::vector<double> want;
    };
    const std::vector<Case> cases = {
        {"float32 then float64",
         {f32(false), f64(false)},
         SampleType::Float64,
         {n[0], n[1], 0.1, 0.3}},
        {"float64 then float32",
         {f64(false), f32(false)},
         SampleType::Float64,
         {0.1, 0.3, n[0], n[1]}},
        {"chunked float32 then chunked float64",
         {f32(true), f64(true)},
         SampleType::Float64,
         {n[0], n[1], 0.1, 0.3}},
        {"float32 only", {f32(false), f32(true)}, SampleType::Float32, {n[0], n[1], n[0], n[1]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OrvSamData rec;
        for (size_t k = 0; k < c.sweeps.size(); ++k) {
            ChannelDict chs;
            chs.set("I", std::make_shared<OrvChannel>(c.sweeps[k], chinfo("I", "pA", 1000)));
            rec.set("sweep" + std::to_string(k),
                    std::make_shared<OrvDataSweep>(chs, "sweep" + std::to_string(k)));
        }
        ASSERT_TRUE(rec.concatsweep());
        const SampleArray joined = (*rec.at("sweepAll"))["I"].data();
        EXPECT_EQ(joined.dtype(), c.type);
        EXPECT_EQ(values(joined), c.want);
    }
}

TEST(OrvSamDataTest, deepCopySharesNothing)
{
    OrvSamData rec;
    ChannelDict a;
    a.set("I", channel({1, 2}));
    rec.set("sweep0", std::make_shared<OrvDataSweep>(a, "sweep0"));
    rec.orvlog = "log";
    auto copy = rec.deepCopy();
    (*copy->at("sweep0"))["I"].data().mutableView<double>()[0] = 9;
    (*copy->at("sweep0"))["I"].info()["unit"] = Value("nA");
    // Both the samples and the info were changed through the copy. A range of a channel would have
    // passed both changes on; a deep copy must pass on neither.
    EXPECT_EQ((*rec.at("sweep0"))["I"].data().at(0), 1);
    EXPECT_EQ((*rec.at("sweep0"))["I"].unit(), "pA");
    EXPECT_EQ(copy->orvlog, "log");
}

TEST(SampleArrayTest, mappedSamplesCopyOnWriteAndNeverChangeTheFile)
{
    const std::string path = ::testing::TempDir() + "orvdata_map.raw";
    std::vector<float> v = {1, 2, 3, 4, 5};
    {
        // The stream lives in its own block so that it is closed, and its bytes written out,
        // before the file is mapped.
        std::ofstream f(path, std::ios::binary);
        f.write("HEAD", 4);
        f.write(reinterpret_cast<const char *>(v.data()), std::streamsize(v.size() * 4));
    }
    // The offset is in bytes and skips the 4-byte header, while the length is in samples.
    SampleArray a = SampleArray::mapFile(path, 4, 5, SampleType::Float32);
    EXPECT_TRUE(a.isMapped());
    EXPECT_EQ(a.dtypeName(), "float32");
    // Taken before the write, so it has to keep the old value whether the copy is made now or
    // later.
    SampleArray backup = a.copy();
    SampleArray view = a.slice(1, 3);
    a.mutableView<float>()[1] = 42;
    EXPECT_EQ(view.at(0), 42);  // the slice shares the storage
    EXPECT_EQ(backup.at(1), 2); // the copy does not
    // Mapping the file afresh still finds 2, so the write went to private memory and not to disk.
    EXPECT_EQ(SampleArray::mapFile(path, 4, 5, SampleType::Float32).at(1), 2);
    // Six samples would need 4 + 6 * 4 = 28 bytes, but the file has 24.
    EXPECT_THROW(SampleArray::mapFile(path, 4, 6, SampleType::Float32), std::runtime_error);
    EXPECT_THROW(SampleArray::mapFile(path + ".none", 0, 1, SampleType::Float32),
                 std::runtime_error);
    // A view must be asked for in the stored type; nothing is converted.
    EXPECT_THROW(a.view<double>(), std::logic_error);
    std::remove(path.c_str());
}

// Samples at an offset off their size are read, not mapped: a view must be aligned.
TEST(SampleArrayTest, misalignedSamplesAreReadAligned)
{
    const std::string path = ::testing::TempDir() + "orvdata_misaligned.raw";
    const double d[] = {1.5, -2, 3};
    const float f[] = {4.5f, -5, 6};
    const struct {
        SampleType type;
        uint64_t offset;
        // True where the offset is a multiple of the sample size: 8 suits float64 and 4 suits
        // float32, but 4 is only half a float64 and 3 fits neither.
        bool mapped;
    } cases[] = {{SampleType::Float64, 8, true},
                 {SampleType::Float64, 4, false},
                 {SampleType::Float32, 4, true},
                 {SampleType::Float32, 3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << sampleTypeName(c.type) << " at " << c.offset);
        {
            std::ofstream out(path, std::ios::binary);
            out << std::string(c.offset, 'x');
            if (c.type == SampleType::Float64)
                out.write(reinterpret_cast<const char *>(d), sizeof d);
            else
                out.write(reinterpret_cast<const char *>(f), sizeof f);
        }
        // This array goes out of scope at the end of each pass, before the next pass truncates and
        // rewrites the same file.
        const SampleArray a = SampleArray::mapFile(path, c.offset, 3, c.type);
        EXPECT_EQ(a.isMapped(), c.mapped);
        // The address itself has to be a multiple of the sample size, whether the samples were
        // mapped or read into memory.
        EXPECT_EQ(a.visit([](auto s) { return reinterpret_cast<uintptr_t>(s.data()); }) %
                      sampleTypeSize(c.type),
                  0u);
        EXPECT_EQ(a.toDoubles(), c.type == SampleType::Float64 ? (std::vector<double>{1.5, -2, 3})
                                                               : (std::vector<double>{4.5, -5, 6}));
        // The file ends right after the third sample, so asking for a fourth must fail on both the
        // mapping and the reading path.
        EXPECT_THROW(SampleArray::mapFile(path, c.offset, 4, c.type), std::runtime_error);
    }
    std::remove(path.c_str());
}

TEST(OrvChannelTest, baselineEngineViewsTheRangeAndConsumesIndex)
{
    std::vector<float> v(100);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = float(i);
    OrvChannel ch(SampleArray::fromVector(std::move(v)), chinfo("I", "pA", 100));
    ValueDict parm{{"index", Value(true)},
                   {"segment", Value(0)},
                   {"method", Value("modpoly")},
                   {"func", Value("polynomial")}};
    auto engine = ch.runbaselineadjust(parm, RangePair{10, 30});
    // The call removes the flag from the caller's own dictionary. Using the same dictionary again
    // needs the flag set anew, since a missing one throws, as the last check shows.
    EXPECT_FALSE(parm.contains("index"));
    EXPECT_EQ(engine->ydata.size(), 20u);
    EXPECT_TRUE(engine->ydata.isFloat32());
    EXPECT_EQ(engine->ydata.data(), ch.data().floats().data() + 10); // a view, not a copy
    std::vector<double> buf;
    // The time axis is cut along with the samples and keeps its origin: the first point is 10 /
    // 100 = 0.1 seconds, not 0.
    EXPECT_REL_NEAR(engine->xdata.toDouble(buf)[0], 0.1, 1e-15);
    ValueDict whole{{"index", Value(false)}, {"method", Value("modpoly")}};
    // With the flag false the range is ignored, even though one is given, and all 100 samples are
    // used.
    EXPECT_EQ(ch.runbaselineadjust(whole, RangePair{10, 30})->ydata.size(), 100u);
    ValueDict none{{"method", Value("modpoly")}};
    EXPECT_THROW(ch.runbaselineadjust(none, RangePair{}), std::out_of_range);
}
