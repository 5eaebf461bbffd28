// The recording viewer's computations: cursor and region indices, write-back checks,
// expression results, the all-point histogram, the sound and MAT exports and the drawn-trend
// detrend, against tools/oracles/traceviewer_ops.py and Debian's scipy reading our files.

#include "widget/orvdatawidget/traceviewerops.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;
using namespace orvane::traceviewer;
using orvane::SampleArray;
using orvane::SampleType;
using orvane::test::relClose;

namespace {

// Parsed on the first call and shared by the tests after that. The reference is const, so indexing
// a key the JSON file lacks is undefined behaviour and inserts nothing; a new case group must be
// in the file before a test asks for it.
const nlohmann::json &oracle()
{
    static const nlohmann::json j = nlohmann::json::parse(orvane::test::readFile(
        orvane::test::dataPath("widget/orvdatawidget/traceviewer_ops.json")));
    return j;
}

// Throws if the value is not an array of numbers, so a malformed reference file stops the test
// instead of comparing against wrong data.
std::vector<double> doubles(const nlohmann::json &a)
{
    return a.get<std::vector<double>>();
}

// A scratch folder that lives as long as the object. Construct it inside a running test only:
// current_test_info() is null elsewhere. The test's name in the path keeps tests of one run out of
// each other's files.
struct TempDir {
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() /
               ("orvane_traceviewerops_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that died before the destructor may have left, so old files cannot
        // make a test pass.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // Also runs when a failed ASSERT returns from the test early.
    ~TempDir() { fs::remove_all(path); }
};

} // namespace

// Indices are int(t * fs) clipped into the channel: no span reaches past its end.
TEST(TraceviewerSpans, cursorAndRegionIndicesStayInsideTheChannel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Times a and b in seconds, rate fs and channel length n, with the half-open span expected. In
    // the first case 0.00015 * 10000 = 1.5 becomes 1 and 0.00049 * 10000 = 4.9 becomes 4, which
    // selects samples 1, 2 and 3. A NaN start counts as 0; it needs handling before the cast,
    // since converting NaN to an integer is undefined.
    struct Case {
        double a, b, fs;
        size_t n;
        SampleSpan want;
    } cases[] = {
        {0.00015, 0.00049, 10000, 100, {1, 4}},    // truncated toward zero
        {1.0, 2.5, 10000, 100000, {10000, 25000}}, // half-open: sample 25000 stays
        {0.5, 99.0, 100, 80, {50, 80}},            // past the end: clipped to n
        {-1.0, 0.2, 100, 80, {0, 20}},             // before the start
        {nan, 0.2, 100, 80, {0, 20}},
        {0.6, 0.2, 100, 80, {60, 20}}, // second cursor left of the first: nothing selected
    };
    for (const auto &c : cases) {
        const SampleSpan s = cursorSpan(c.a, c.b, c.fs, c.n);
        EXPECT_EQ(s, c.want) << c.a << " " << c.b;
    }
    // The span {60, 20} keeps its reversed ends, so count() has to report 0 instead of subtracting
    // 60 from 20.
    EXPECT_EQ(cursorSpan(0.6, 0.2, 100, 80).count(), 0);
    // A region dragged with its edges past each other removes the stretch between them.
    EXPECT_EQ(regionSpan(2.5, 1.0, 10000, 100000), (SampleSpan{10000, 25000}));
    // A region at the very end of the data keeps the last sample (its index is excluded).
    EXPECT_EQ(regionSpan(0.5, 0.99, 100, 100), (SampleSpan{50, 99}));
}

TEST(TraceviewerSpans, resultsAreWrittenOnlyWhereTheyCameFrom)
{
    // The sweep, the channel, the span the result was computed from, the channel's length, and a
    // number that differs once the channel has been edited. The span holds 20 - 10 = 10 samples,
    // so a matching result has length 10.
    const WriteTarget origin{"Sweep1", "I", {10, 20}, 100, 3};
    // An empty string means the write may go ahead; otherwise the string is the reason for
    // refusing.
    EXPECT_EQ(checkWriteTarget(origin, origin, 10), "");
    struct Case {
        const char *what;
        WriteTarget now;
        size_t length;
        const char *mentions;
    } cases[] = {
        {"other channel", {"Sweep1", "V", {10, 20}, 100, 3}, 10, "\"V\""},
        {"other sweep", {"Sweep2", "I", {10, 20}, 100, 3}, 10, "Sweep2"},
        {"edited meanwhile", {"Sweep1", "I", {10, 20}, 100, 4}, 10, "changed"},
        {"shortened meanwhile", {"Sweep1", "I", {10, 20}, 90, 3}, 10, "changed"},
        {"range moved", {"Sweep1", "I", {11, 21}, 100, 3}, 10, "[11, 21)"},
        {"wrong length", origin, 9, "9 samples"},
    };
    // Each case departs from the origin in one respect. The moved range {11, 21} still holds 10
    // samples, so comparing lengths alone would let it through and shift the result by one sample.
    for (const auto &c : cases) {
        const std::string why = checkWriteTarget(origin, c.now, c.length);
        EXPECT_NE(why.find(c.mentions), std::string::npos) << c.what << ": " << why;
    }
}

TEST(TraceviewerExpressions, aResultMustFitItsTarget)
{
    // Within the cursors a result needs exactly the expected length, or one value to repeat. Over
    // the whole trace other lengths are taken, 99 for 100 included, but a single value is refused
    // unless the trace itself has one sample: it would otherwise shrink the trace to a point.
    struct Case {
        size_t length;
        bool inCursor;
        size_t expected;
        bool taken;
    } cases[] = {
        {50, true, 50, true},   {1, true, 50, true}, // one value fills the range
        {49, true, 50, false},  {100, false, 100, true},
        {1, false, 100, false}, // a scalar over the whole trace
        {99, false, 100, true}, // the whole trace takes the result's length
        {1, false, 1, true},
    };
    for (const auto &c : cases) {
        const std::string why = checkExpressionResult(c.length, c.inCursor, c.expected, "I");
        EXPECT_EQ(why.empty(), c.taken) << c.length << " " << c.inCursor << " " << why;
        // A refusal has to name the channel in quotes, so the user can tell which target the
        // result did not fit.
        if (!c.taken) {
            EXPECT_NE(why.find("\"I\""), std::string::npos) << why;
        }
    }
}

TEST(TraceviewerHistogram, matchesNumpyDensityHistogram)
{
    for (const auto &c : oracle()["histogram"]) {
        const auto x = doubles(c["x"]);
        const auto r = allPointHistogram(x);
        ASSERT_TRUE(r.success) << r.message;
        const auto upper = doubles(c["upper"]), density = doubles(c["density"]);
        ASSERT_EQ(r.value.upperEdges.size(), 120u);
        // Density times bin width summed over the bins must give 1. This checks the normalisation
        // without relying on the reference numbers.
        double mass = 0;
        for (size_t i = 0; i < 120; ++i) {
            EXPECT_TRUE(relClose(r.value.upperEdges[i], upper[i], 1e-12)) << c["name"] << i;
            EXPECT_TRUE(relClose(r.value.density[i], density[i], 1e-12, 1e-12))
                << c["name"] << " bin " << i << ": " << r.value.density[i] << " vs " << density[i];
            mass += r.value.density[i] * r.value.width;
        }
        EXPECT_NEAR(mass, 1.0, 1e-12);
    }
    // Equal samples span no range, so a width of (max - min) / 120 would be zero. The expected
    // density shows the range used instead: all the mass in one bin at density 120 means a width
    // of 1/120, so a range one unit wide, and bin 60 fits a range from 2.75 to 3.75.
    const auto equal = allPointHistogram(std::vector<double>(7, 3.25));
    EXPECT_NEAR(equal.value.density[60], 120.0, 1e-9); // all seven samples in the middle bin
}

TEST(TraceviewerHistogram, emptyOrNonFiniteRangesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(allPointHistogram({}).message.find("no samples"), std::string::npos);
    // The NaN sits between ordinary values because comparisons with NaN are false: a plain minimum
    // and maximum search could pass over it and report the range 1 to 2.
    const std::vector<double> withNan{1.0, nan, 2.0};
    const auto r = allPointHistogram(withNan);
    EXPECT_FALSE(r.success);
    EXPECT_NE(r.message.find("NaN"), std::string::npos);
}

// A channel's samples are read a stretch at a time; the histogram is the one of the whole
// range in double to the bit, for either sample type, and a NaN in the last stretch is found.
TEST(TraceviewerHistogram, chunkedReadingGivesTheSameBits)
{
    // Two full stretches and a remainder, so the counts must carry over between stretches and the
    // last, partial one must be included.
    const size_t n = 2 * kReadChunk + 12345;
    std::vector<float> f(n);
    for (size_t i = 0; i < n; ++i)
        f[i] = float(std::sin(double(i) * 1e-3) * 50 + double(i % 97) * 0.01);
    const SampleArray f32 = SampleArray::fromVector(f);
    // Converted from the float array, so both arrays hold the same values and must lead to the
    // same histogram.
    const SampleArray f64 = f32.astype(SampleType::Float64);
    for (const SampleArray *a : {&f32, &f64}) {
        const auto whole = allPointHistogram(a->toDoubles());
        const auto chunked = allPointHistogramOf(*a);
        ASSERT_TRUE(chunked.success) << chunked.message;
        // Exact comparison on purpose: edges computed in float, or per stretch, would differ in
        // the last bits and fail here.
        EXPECT_EQ(chunked.value.upperEdges, whole.value.upperEdges) << a->dtypeName();
        EXPECT_EQ(chunked.value.density, whole.value.density) << a->dtypeName();
        EXPECT_EQ(chunked.value.width, whole.value.width);
    }
    f.back() = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(allPointHistogramOf(SampleArray::fromVector(f)).message.find("NaN"),
              std::string::npos);
    EXPECT_NE(allPointHistogramOf(SampleArray()).message.find("no samples"), std::string::npos);
}

TEST(TraceviewerPsd, rangesBeyondOneTransformAreRefusedBeforeConversion)
{
    // The limit itself is still accepted; the refusal starts above it.
    EXPECT_EQ(psdRangeRefusal(kPsdMaxSamples), "");
    // Only the count is passed, so a billion samples can be tried without allocating them. The
    // message must give both the requested count and the limit.
    const std::string why = psdRangeRefusal(size_t(1e9));
    EXPECT_NE(why.find("1000000000 samples"), std::string::npos) << why;
    EXPECT_NE(why.find(std::to_string(kPsdMaxSamples)), std::string::npos) << why;
}

TEST(TraceviewerExtraction, thresholdOnTheWrongSideOfTheBaselineIsRefused)
{
    using orvane::Value;
    using orvane::ValueDict;
    // The threshold must lie on the side of the baseline the signal moves to: below it when up is
    // false, as 60 is below 96.6, and above it when up is true, as 120 is.
    struct Case {
        const char *model;
        double threshold, baseline;
        bool up;
        const char *says; // empty: accepted
    };
    // Threshold 200 over baseline 96.6 is refused for singleStepOriginal but accepted for IDMS and
    // extremejump, so the check depends on the model as well as on the levels.
    const Case cases[] = {
        {"singleStepOriginal", 60, 96.6, false, ""},
        {"singleStepOriginal", 200, 96.6, false, "the threshold 200 lies above the baseline 96.6"},
        {"multistepsorv", 96.6, 96.6, false, "the threshold 96.6 equals the baseline 96.6"},
        {"singleStepAdept2", 120, 96.6, true, ""},
        {"cutsignal", 50, 96.6, true,
         "lies below the baseline 96.6, but the signal direction "
         "is upward"},
        {"IDMS", 200, 96.6, false, ""},        // searches without the two levels
        {"extremejump", 200, 96.6, false, ""}, // likewise
    };
    for (const Case &c : cases) {
        // The parameters travel by key, so these spellings, stepThrehold included, have to match
        // the ones levelSideRefusal looks up.
        const ValueDict parm{{"model", Value(c.model)},
                             {"stepThrehold", Value(c.threshold)},
                             {"baseLine", Value(c.baseline)},
                             {"is_up", Value(c.up)}};
        const std::string why = levelSideRefusal(parm);
        // Accepted cases need the equality test: searching for an empty string succeeds in any
        // message and would hide a refusal.
        if (!*c.says)
            EXPECT_EQ(why, "") << c.model << " " << c.threshold;
        else
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(TraceviewerSound, countsScalingAndRefusals)
{
    // Each entry holds the sample count, the sampling rate and the expected number of audio
    // samples.
    for (const auto &c : oracle()["audiocounts"])
        EXPECT_EQ(audioSampleCount(c[0].get<size_t>(), c[1].get<double>()), c[2].get<int64_t>())
            << c;
    // Past what an int64 holds the count saturates instead of overflowing.
    EXPECT_EQ(audioSampleCount(3, 1e-300), std::numeric_limits<int64_t>::max());
    for (const auto &c : oracle()["audio"]) {
        const auto r = audioSamples(doubles(c["x"]), c["fs"].get<double>());
        ASSERT_TRUE(r.success) << r.message;
        const auto want = c["pcm"].get<std::vector<int>>();
        ASSERT_EQ(r.value.size(), want.size());
        int worst = 0;
        for (size_t i = 0; i < want.size(); ++i)
            worst = std::max(worst, std::abs(int(r.value[i]) - want[i]));
        // Truncation may flip one step where scipy's last bits differ from ours.
        EXPECT_LE(worst, 1) << c["name"];
        // The sample of largest magnitude must match exactly, sign included, although others may
        // be off by one: the scaling is set by the peak. Of equal magnitudes max_element returns
        // the first, in both lists.
        EXPECT_EQ(*std::max_element(r.value.begin(), r.value.end(),
                                    [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }),
                  *std::max_element(want.begin(), want.end(),
                                    [](int a, int b) { return std::abs(a) < std::abs(b); }));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three samples at 250000 Hz cover only about 0.53 of a sample at 44100 Hz, hence too short.
    // At 1e-6 Hz they last 3e6 seconds, about 1.3e11 audio samples of two bytes, while the size
    // fields of a WAV header have 32 bits. An all-zero range has no peak to scale by.
    struct Refusal {
        std::vector<double> x;
        double fs;
        const char *mentions;
    } refusals[] = {
        {{}, 1000, "no samples"},
        {std::vector<double>(100, 0.0), 1000, "silent"},
        {{1.0, 2.0, 3.0}, 250000, "too short"},
        {{1.0, nan}, 1000, "NaN"},
        {{1.0, 2.0}, 0, "fs"},
        // Rates near zero ask for more audio than a WAV holds: refused before any allocation.
        {{1.0, 2.0, 3.0}, 1e-6, "more than a 16-bit WAV"},
        {{1.0, 2.0, 3.0}, 1e-300, "more than a 16-bit WAV"},
    };
    for (const auto &c : refusals) {
        const auto r = audioSamples(c.x, c.fs);
        EXPECT_FALSE(r.success);
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
    }
}

// Debian's scipy reads what we write: the WAV header and samples, the MAT variable d0.
TEST(TraceviewerExports, scipyReadsOurWavAndMatFiles)
{
    TempDir dir;
    // Both extremes and small values of either sign, so a wrong byte order or a lost sign shows up
    // in what scipy prints.
    const std::vector<int16_t> pcm{0, 32767, -32767, 12, -5};
    const std::string wav = (dir.path / "range.wav").string();
    const auto w = writeWav(wav, pcm);
    ASSERT_TRUE(w.success) << w.message;

    const std::vector<double> t{0.5, 0.5001, 0.5002}, y{-1.25, 3.0, 7.5};
    // The path has no extension here; writeMat adds .mat and returns the name it wrote, which the
    // script is then given.
    const auto m = writeMat((dir.path / "range").string(), t, y);
    ASSERT_TRUE(m.success) << m.message;
    EXPECT_EQ(m.value, (dir.path / "range.mat").string());

    const std::string script = (dir.path / "check.py").string();
    // The temporary stream closes the file at the end of this statement, so the script is complete
    // on disk before Python starts. Transposing before ravel lists d0 column by column: the three
    // times first, then the three values.
    std::ofstream(script) << "import sys\nfrom scipy.io import wavfile, loadmat\n"
                             "rate, s = wavfile.read(sys.argv[1])\n"
                             "print(rate, s.dtype, s.ndim, list(s))\n"
                             "d = loadmat(sys.argv[2])['d0']\n"
                             "print(d.shape, d.dtype, repr(d.T.ravel().tolist()))\n";
    std::string out;
    ASSERT_EQ(orvane::test::runCommand(
                  orvane::test::python() + " " + script + " " + wav + " " + m.value, &out),
              0)
        << out;
    EXPECT_NE(out.find("44100 int16 1 [0, 32767, -32767, 12, -5]"), std::string::npos) << out;
    EXPECT_NE(out.find("(3, 2) float64 [0.5, 0.5001, 0.5002, -1.25, 3.0, 7.5]"), std::string::npos)
        << out;
}

TEST(TraceviewerExports, failedWritesSayWhyAndKeepTheOldFile)
{
    TempDir dir;
    // None of these nested folders exist, so opening the file fails; the writers are expected to
    // report that with the file name, not to create the path.
    const fs::path missing = dir.path / "no" / "such" / "folder";
    const auto w = writeWav((missing / "a.wav").string(), std::vector<int16_t>{1, 2});
    EXPECT_FALSE(w.success);
    EXPECT_NE(w.message.find("a.wav"), std::string::npos) << w.message;
    const auto m =
        writeMat((missing / "a.mat").string(), std::vector<double>{1}, std::vector<double>{2});
    EXPECT_FALSE(m.success);
    EXPECT_NE(m.message.find("a.mat"), std::string::npos) << m.message;

    const fs::path old = dir.path / "old.mat";
    std::ofstream(old) << "keep";
    // Two times against one value is refused. The lengths have to be checked before the file is
    // opened for writing, since opening would already have emptied it.
    EXPECT_FALSE(writeMat(old.string(), std::vector<double>{1, 2}, std::vector<double>{2}).success);
    EXPECT_EQ(orvane::test::readFile(old.string()), "keep");
}

TEST(TraceviewerDetrend, segmentsMatchLstsqAndEndsSnapToTheChannel)
{
    for (const auto &c : oracle()["lines"]) {
        const auto p = c["points"].get<std::vector<std::pair<double, double>>>();
        const auto [m, k] = getlineequation(p);
        EXPECT_TRUE(relClose(m, c["m"].get<double>(), 1e-12)) << c;
        EXPECT_TRUE(relClose(k, c["c"].get<double>(), 1e-12)) << c;
    }
    for (const auto &c : oracle()["detrend"]) {
        const size_t n = c["n"].get<size_t>();
        const double rate = c["fs"].get<double>();
        // Times are computed as i / rate, not by adding up a step, so rounding errors do not build
        // up along the channel and stay out of the comparison.
        std::vector<double> t(n);
        for (size_t i = 0; i < n; ++i)
            t[i] = double(i) / rate;
        const auto r =
            trendOfVertices(c["vertices"].get<std::vector<std::pair<double, double>>>(), t);
        ASSERT_TRUE(r.success) << r.message;
        const auto want = doubles(c["trend"]);
        ASSERT_EQ(r.value.size(), want.size());
        for (size_t i = 0; i < n; ++i)
            EXPECT_TRUE(relClose(r.value[i], want[i], 1e-12, 1e-14)) << c["name"] << " " << i;
    }
}

TEST(TraceviewerDetrend, eachSegmentWritesItsLine)
{
    const std::vector<double> t{0, 1, 2, 3, 4};
    // The capture ends before the first assertion. An ASSERT returning in between would leave
    // stdout captured, and the next capture in the process would abort.
    testing::internal::CaptureStdout();
    const auto r = trendOfVertices({{0, 1}, {2, 5}, {4, 5}}, t);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(r.success) << r.message;
    // One line per segment, slope and intercept as the solver gave them.
    std::istringstream lines(out);
    // From (0, 1) to (2, 5) the slope is 4 / 2 = 2 with intercept 1; from (2, 5) to (4, 5) it is 0
    // with intercept 5.
    const std::pair<double, double> want[] = {{2, 1}, {0, 5}};
    std::string line;
    size_t k = 0;
    for (; std::getline(lines, line); ++k) {
        // Stops at a surplus line before want is indexed past its end; missing lines are caught by
        // the count after the loop.
        ASSERT_LT(k, std::size(want)) << out;
        double m = 0, c = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "Line Solution is y = %lfx + %lf", &m, &c), 2) << line;
        EXPECT_NEAR(m, want[k].first, 1e-12) << line;
        EXPECT_NEAR(c, want[k].second, 1e-12) << line;
    }
    EXPECT_EQ(k, std::size(want)) << out;
}

TEST(TraceviewerDetrend, verticesOutOfTimeOrderAreRefused)
{
    const std::vector<double> t{0, 1, 2, 3, 4};
    // The times run 0, 3, 1, 4. The third vertex steps back, and the message counts vertices from
    // 1.
    const auto r = trendOfVertices({{0, 0}, {3, 1}, {1, 2}, {4, 0}}, t);
    EXPECT_FALSE(r.success);
    EXPECT_NE(r.message.find("vertex 3"), std::string::npos) << r.message;
    // One vertex makes no segment, and an empty time axis leaves nothing to place the trend on;
    // both are refused.
    EXPECT_FALSE(trendOfVertices({{0, 0}}, t).success);
    EXPECT_FALSE(trendOfVertices({{0, 0}, {1, 1}}, {}).success);
}
