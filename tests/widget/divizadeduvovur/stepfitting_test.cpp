// Fixtures: tools/oracles/events_reference.py (an independent numpy/scipy/pywt/lmfit model
// of the engine).
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

#include "lib/dsp/savgol.h"
#include "lib/dsp/wavelet.h"
#include "lib/frame/column.h"
#include "lib/parallel/pool.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <cstring>

using namespace orvane;
using namespace orvane::stepfitting;
using orvane::test::arraysClose;

namespace {

const nlohmann::json &reference()
{
    static const nlohmann::json d =
        nlohmann::json::parse(test::readFile(test::dataPath("events/reference.json")));
    return d;
}

ValueDict prepare(bool on)
{
    return {
        {"waveletChecked", on},      {"filterChecked", on}, {"filterNum", on ? "5k Hz" : "1k Hz"},
        {"savgolfilterchecked", on}, {"window_length", 11}, {"polyorder", 3}};
}

ValueDict parms(const std::string &model, double th, double base, double fl, bool up,
                bool prep = false)
{
    return {{"model", model},       {"initialTime", 5.0}, {"stepThrehold", th},
            {"baseLine", base},     {"fluctuation", fl},  {"fluctuation2", fl},
            {"fs", 100000},         {"end_th", 2.0},      {"base_num", 500},
            {"end_num", 50},        {"is_up", up},        {"clusterNum", 2},
            {"kernelSize", 51},     {"sigma", 3},         {"prepareParm", prepare(prep)},
            {"timethrehold", 10.0}, {"unit", "pA"},       {"dataspan", ValueList{}}};
}

std::vector<double> column(const frame::Frame &f, std::size_t c)
{
    std::vector<double> out;
    const auto &col = f.columnAt(c);
    for (std::size_t r = 0; r < col.size(); ++r)
        out.push_back(col.get(r).toDouble());
    return out;
}

// Every model the reference covers gives its event table column by column, its fitted trace
// and its progress values.
TEST(SignalExtraction, matchesTheReferenceModels)
{
    for (const auto &c : reference()["cases"]) {
        const std::string model = c["model"];
        SCOPED_TRACE(model + " on " + c["trace"].get<std::string>());
        const auto x =
            test::readF64(test::dataPath("events/" + c["trace"].get<std::string>() + ".f64"));
        const auto &p = c["params"];
        ValueDict parm = model == "extremejump"
                             ? parms(model, 0, 0, 1, false)
                             : parms(model, p["th"], p["base"], p["fl"], p["is_up"],
                                     p["prep"]["waveletChecked"].get<bool>());
        if (p.contains("fl2")) {
            parm.set("fluctuation2", p["fl2"].get<double>());
            parm.set("timethrehold", p["timeth"].get<double>());
        }
        if (p.contains("ncl")) {
            parm.set("clusterNum", p["ncl"].get<int>());
            parm.set("kernelSize", p["ks"].get<int>());
        }
        SignalExtraction engine(parm, x);
        std::vector<int> progress;
        QObject::connect(&engine, &SignalExtraction::_progresssignal,
                         [&](int v) { progress.push_back(v); });
        const AnalysisResult r = engine.runanalysis();
        // The reference keeps NaN rows; the engine drops them.
        std::vector<std::vector<double>> want;
        for (const auto &row : c["rows"]) {
            bool nan = false;
            std::vector<double> v;
            for (const auto &e : row) {
                nan = nan || e.is_null();
                v.push_back(e.is_null() ? NAN : e.get<double>());
            }
            if (!nan)
                want.push_back(v);
        }
        ASSERT_EQ(r.table.rowCount(), want.size());
        const std::size_t cols = want.empty() ? r.table.columnCount() : want[0].size();
        ASSERT_EQ(r.table.columnCount(), cols);
        // Least-squares columns agree with lmfit to rounding amplified by the fit; the time
        // constants, far below the sample interval here, are only determined to a fraction of
        // it (0.005 ms = half a sample).
        const bool fitted = model == "singleStepAdept2";
        for (std::size_t col = 0; col < cols; ++col) {
            std::vector<double> expected;
            for (const auto &row : want)
                expected.push_back(row[col]);
            const bool tau = cols == 17 && (col == 11 || col == 12);
            const double rel = fitted ? (tau ? 0.0 : 1e-4) : 1e-11;
            const double abs = fitted ? (tau ? 5e-3 : 1e-5) : 1e-9;
            EXPECT_TRUE(arraysClose(column(r.table, col), expected, rel, abs))
                << "column " << r.header.columnAt(col).get(0).text();
        }
        EXPECT_EQ(progress, c["progress"].get<std::vector<int>>());
        ASSERT_TRUE(r.fit);
        const auto fit = test::readF64(test::dataPath("events/" + c["fit"].get<std::string>()));
        const std::size_t n = r.fit->data1.size();
        ASSERT_EQ(fit.size(), r.fit->data2.empty() ? n : 2 * n);
        if (!fitted) {
            std::vector<double> got(r.fit->data1.begin(), r.fit->data1.end());
            got.insert(got.end(), r.fit->data2.begin(), r.fit->data2.end());
            EXPECT_TRUE(arraysClose(got, fit, 1e-11, 1e-9));
            continue;
        }
        // The fitted curves differ only on the few samples right after a step, where the
        // time constants show.
        std::size_t off = 0;
        for (std::size_t i = 0; i < n; ++i)
            off += !test::relClose(r.fit->data1[i], fit[i], 1e-5, 1e-4);
        EXPECT_LT(off, n / 200);
        EXPECT_TRUE(arraysClose(std::vector<double>(r.fit->data2.begin(), r.fit->data2.end()),
                                std::vector<double>(fit.begin() + std::ptrdiff_t(n), fit.end()),
                                1e-5, 1e-4));
    }
}

std::vector<std::string> headerRow(const frame::Frame &h, std::size_t row)
{
    std::vector<std::string> out;
    for (std::size_t c = 0; c < h.columnCount(); ++c)
        out.push_back(h.columnAt(c).get(row).text());
    return out;
}

TEST(SignalExtraction, unknownModelGivesTheEmptyStandardTable)
{
    const std::vector<double> x(100, 1.0);
    for (const char *name : {"manual", "cutsignal", "", "singlestepOriginal"}) {
        SignalExtraction engine(parms(name, 1, 1, 1, false), x);
        const AnalysisResult r = engine.runanalysis();
        EXPECT_EQ(r.table.rowCount(), 0u);
        EXPECT_EQ(r.table.columnCount(), 17u);
        EXPECT_FALSE(r.fit);
        EXPECT_EQ(headerRow(r.header, 3).back(), "bool");
        EXPECT_EQ(headerRow(r.header, 1), std::vector<std::string>(17, "None"));
        EXPECT_EQ(r.header.columns().at(16).text(), "Q");
    }
}

TEST(SignalExtraction, headerCarriesUnitsAndCutsLongTexts)
{
    const std::vector<double> x(100, 1.0);
    ValueDict p = parms("singleStepOriginal", 1, 1, 1, false);
    p.set("unit", "nA");
    SignalExtraction engine(p, x);
    const AnalysisResult r = engine.runanalysis();
    EXPECT_EQ(headerRow(r.header, 2)[7], "nC");
    EXPECT_EQ(headerRow(r.header, 0)[0], "Baseline");
    const frame::Frame h = headerFrame({"a_name_longer_than_twenty"}, {"µA"}, {"float64"});
    EXPECT_EQ(h.columnAt(0).get(0).text(), "a_name_longer_than_t");
    EXPECT_EQ(h.columnAt(0).get(2).text(), "µA");

    // The charge unit is the unit's first character, however many bytes it takes.
    p.set("unit", "µA");
    EXPECT_EQ(headerRow(SignalExtraction(p, x).runanalysis().header, 2)[7], "µC");
}

// The step-finding header cuts its cells at 20 characters, never inside one.
TEST(IndividualMultistep, headerCellsCutByCharacter)
{
    std::vector<double> x(900);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = (i >= 300 && i < 600 ? 50.0 : 100.0) + (i % 2) * 0.5;
    SignalExtraction engine(parms("IDMS", 80, 100, 10, false), x);
    const std::string unit = "电流电流电流电流电流电流电流电流电流电流电流";
    const auto r = engine.runIDMS(x, 10, 100000, PrepareParm(), 0, unit);
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(r.header[2][0], "电流电流电流电流电流电流电流电流电流电流");
    EXPECT_EQ(r.header[2][5], "ms");
}

// The caller's dictionary is left alone; the engine's own copy gains "fs".
TEST(SignalExtraction, leavesTheCallersParametersUnchanged)
{
    const std::vector<double> x(100, 1.0);
    const ValueDict p = parms("singleStepOriginal", 1, 1, 1, false);
    const Value before = Value(p).deepCopy();
    SignalExtraction engine(p, x);
    const AnalysisResult r = engine.runanalysis();
    EXPECT_EQ(Value(p), before);
    EXPECT_FALSE(p.at("prepareParm").dict().contains("fs"));
    EXPECT_EQ(r.parm.at("prepareParm").dict().at("fs").toInt(), 100000);
}

TEST(SignalExtraction, refusesBadParameters)
{
    const std::vector<double> x(10, 1.0);
    struct Case {
        const char *key;
        Value value;
        const char *message;
    };
    const std::vector<Case> cases{
        {"fs", 100000.0, "'fs' must be an integer"},
        {"unit", "", "'unit' must be a non-empty text"},
        {"stepThrehold", "80", "'stepThrehold' must be a number"},
        {"prepareParm", Value(), "'prepareParm' must be a dictionary"},
    };
    for (const auto &c : cases) {
        ValueDict p = parms("singleStepOriginal", 1, 1, 1, false);
        p.set(c.key, c.value);
        try {
            SignalExtraction engine(p, x);
            ADD_FAILURE() << c.key;
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    ValueDict missing = parms("singleStepOriginal", 1, 1, 1, false);
    missing.erase("sigma");
    EXPECT_THROW(SignalExtraction(missing, x), std::invalid_argument);
    ValueDict extra = parms("singleStepOriginal", 1, 1, 1, false);
    extra.at("prepareParm").dict().set("median", true);
    EXPECT_THROW(SignalExtraction(extra, x), std::invalid_argument);
}

std::vector<double> twoLevelTrace()
{
    std::vector<double> x(3000);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double level = i >= 1000 && i < 1300 ? 60.0 : i >= 1300 && i < 1600 ? 30.0 : 100.0;
        x[i] = level + (i % 2) * 0.5;
    }
    return x;
}

TEST(MultiLevel, splitsAnEventIntoItsStages)
{
    const auto x = twoLevelTrace();
    ValueDict p = parms("multistepsorv", 80, 100, 10, false);
    p.set("fluctuation2", 15.0);
    p.set("timethrehold", 0.5);
    SignalExtraction sorv(p, x);
    const AnalysisResult r = sorv.runanalysis();
    ASSERT_EQ(r.table.rowCount(), 3u); // summary and two stages
    EXPECT_EQ(column(r.table, 14), (std::vector<double>{2, 2, 2}));
    EXPECT_EQ(column(r.table, 15), (std::vector<double>{-1, 0, 1}));
    EXPECT_EQ(column(r.table, 13), (std::vector<double>{1, 1, 1}));
    EXPECT_NEAR(column(r.table, 2)[1], 60.25, 0.5);
    EXPECT_NEAR(column(r.table, 2)[2], 30.25, 0.5);
    EXPECT_NEAR(column(r.table, 6)[1], 3.0, 0.05);

    p.set("model", "multistepsadept");
    SignalExtraction fitted(p, x);
    const AnalysisResult f = fitted.runanalysis();
    ASSERT_EQ(f.table.rowCount(), 3u);
    EXPECT_EQ(column(f.table, 15), (std::vector<double>{-1, 0, 1}));
    EXPECT_EQ(column(f.table, 14), (std::vector<double>{2, 2, 2}));
    EXPECT_NEAR(column(f.table, 0)[0], 100.25, 0.05);
    EXPECT_NEAR(column(f.table, 2)[1], 60.25, 0.05);
    EXPECT_NEAR(column(f.table, 2)[2], 30.25, 0.05);
    EXPECT_NEAR(column(f.table, 6)[1], 3.0, 0.02);
    EXPECT_NEAR(column(f.table, 6)[2], 3.0, 0.02);
    EXPECT_NEAR(column(f.table, 9)[0], 5.0 + 10.0, 0.02);
    ASSERT_TRUE(f.fit);
    EXPECT_FALSE(f.fit->data2.empty());
}

// The multi-level models measure blockades only; asked for upward events they say so.
TEST(MultiLevel, refusesUpwardEventsClearly)
{
    const auto x = twoLevelTrace();
    for (const char *m : {"multistepsorv", "multistepsadept", "multistepKmeans"}) {
        SignalExtraction engine(parms(m, 80, 100, 10, true), x);
        try {
            engine.runanalysis();
            ADD_FAILURE() << m;
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find("not supported"), std::string::npos);
        }
    }
}

TEST(LevelClusterModel, measuresEachLabelAsAStage)
{
    const auto x = twoLevelTrace();
    ValueDict p = parms("multistepKmeans", 80, 100, 10, false);
    p.set("kernelSize", 11);
    SignalExtraction engine(p, x);
    const AnalysisResult r = engine.runanalysis();
    ASSERT_EQ(r.table.columnCount(), 17u);
    ASSERT_EQ(r.table.rowCount(), 1u);
    EXPECT_EQ(r.header.columnAt(5).get(0).text(), "DeltaI/I00");
    EXPECT_EQ(r.header.columnAt(16).get(0).text(), "timediff");
    EXPECT_EQ(r.header.columnAt(16).get(3).text(), "float64");
    const double c0 = column(r.table, 2)[0], c1 = column(r.table, 8)[0];
    EXPECT_NEAR(std::max(c0, c1), 60.25, 0.5);
    EXPECT_NEAR(std::min(c0, c1), 30.25, 0.5);
    // The stage durations add up to the window from the group's first extreme to its end.
    EXPECT_NEAR(column(r.table, 6)[0] + column(r.table, 12)[0], column(r.table, 14)[0], 1e-9);
    ASSERT_TRUE(r.fit);
    EXPECT_EQ(r.fit->data2[0], -1.0); // no label outside the event
}

TEST(FaradayStep, mirroredTracesGiveTheSameSteps)
{
    std::vector<double> up(4000), down(4000);
    for (std::size_t i = 0; i < up.size(); ++i) {
        const bool in = (i >= 1200 && i < 1500) || (i >= 2600 && i < 2700);
        up[i] = (in ? 80.0 : 20.0) + (i % 2) * 0.5;
        down[i] = 200.0 - up[i];
    }
    ValueDict pu = parms("faradayStep", 50, 20, 10, true);
    ValueDict pd = parms("faradayStep", 150, 180, 10, false);
    SignalExtraction eu(pu, up), ed(pd, down);
    const AnalysisResult ru = eu.runanalysis(), rd = ed.runanalysis();
    ASSERT_EQ(ru.table.rowCount(), 2u);
    ASSERT_EQ(rd.table.rowCount(), 2u);
    for (std::size_t c : {4u, 6u, 9u, 13u})
        EXPECT_TRUE(arraysClose(column(ru.table, c), column(rd.table, c), 1e-9, 1e-9)) << c;
    EXPECT_NEAR(column(ru.table, 4)[0], 60.0, 0.6);
    EXPECT_NEAR(column(ru.table, 9)[1], 26.0, 0.05); // onset in ms, initialtime 0
}

TEST(IndividualMultistep, threeLevelsGiveOneStage)
{
    std::vector<double> x(900);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = (i >= 300 && i < 600 ? 50.0 : 100.0) + (i % 2) * 0.5;
    ValueDict p = parms("IDMS", 80, 100, 10, false);
    SignalExtraction engine(p, x);
    const AnalysisResult r = engine.runanalysis();
    ASSERT_EQ(r.table.columnCount(), 8u);
    ASSERT_EQ(r.table.rowCount(), 2u);
    EXPECT_EQ(column(r.table, 6), (std::vector<double>{1, 1}));
    EXPECT_EQ(column(r.table, 7), (std::vector<double>{-1, 0}));
    EXPECT_EQ(column(r.table, 2)[0], 1.0);
    EXPECT_EQ(column(r.table, 1)[0], column(r.table, 1)[1]);
    EXPECT_NEAR(column(r.table, 1)[1], 50.25, 0.3);
    EXPECT_EQ(headerRow(r.header, 2)[5], "ms");

    const auto t = idms(x, 10, 100000);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1][8], 0.0); // stageindex
    EXPECT_EQ(t.fit.size(), x.size());

    // No jump at all: runIDMS reports the failure instead of throwing.
    const std::vector<double> flat(500, 100.0);
    PrepareParm pp;
    const auto bad = engine.runIDMS(flat, 10, 100000, pp);
    EXPECT_FALSE(bad.success);
    EXPECT_FALSE(bad.message.empty());
    const auto good = engine.runIDMS(x, 10, 100000, pp, 0, "nA");
    ASSERT_TRUE(good.success);
    EXPECT_EQ(good.header[2][0], "nA");
    EXPECT_EQ(good.table.rowCount(), 2u);
}

// A trace that begins inside a blockade: the backward walk stops at the first extreme
// instead of wrapping to the end of the trace.
TEST(SingleStepOriginal, eventUnderWayAtTheStartClampsTheWalk)
{
    std::vector<double> x(400, 100.0);
    for (std::size_t i = 0; i < 50; ++i)
        x[i] = i % 2 ? 50.0 : 51.0;
    for (std::size_t i = 50; i < 400; ++i)
        x[i] = i % 2 ? 100.0 : 101.0;
    x[399] = 20; // a late drop that must not become the start
    SignalExtraction engine(parms("singleStepOriginal", 80, 100, 10, false), x);
    const AnalysisResult r = engine.runanalysis();
    ASSERT_GE(r.table.rowCount(), 1u);
    EXPECT_REL_NEAR(column(r.table, 9)[0], 5.0 + 1.0 / 100.0, 1e-12); // starts at sample 1
}

// A gating pore: one blockade of a million samples is measured and fitted without a stall.
TEST(SingleStepAdept2, fitsAMillionSampleBlockade)
{
    std::vector<double> x(1200000, 100.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] += (i % 3) * 0.5;
    for (std::size_t i = 100000; i < 1100000; ++i)
        x[i] = 40.0 + (i % 3) * 0.5;
    for (const char *m : {"singleStepOriginal", "singleStepAdept2"}) {
        SignalExtraction engine(parms(m, 70, 100, 10, false), x);
        const AnalysisResult r = engine.runanalysis();
        ASSERT_EQ(r.table.rowCount(), 1u) << m;
        EXPECT_NEAR(column(r.table, 6)[0], 10000.0, 0.1) << m; // dwell, ms
        EXPECT_NEAR(column(r.table, 4)[0], 60.0, 0.5) << m;    // DeltaI
    }
}

// The fitted trace of a long recording (held on huge pages, copied in chunks) is the trace
// itself away from the event, in every column.
TEST(SingleStepAdept2, longFittedTraceKeepsTheSamplesAwayFromTheEvent)
{
    std::vector<double> x(1500000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 100.0 + double(i % 7) * 0.25 - (i >= 700000 && i < 700400 ? 60.0 : 0.0);
    for (const char *m : {"singleStepOriginal", "singleStepAdept2"}) {
        SignalExtraction engine(parms(m, 70, 100, 10, false), x);
        const AnalysisResult r = engine.runanalysis();
        ASSERT_EQ(r.table.rowCount(), 1u) << m;
        const bool two = std::string(m) == "singleStepAdept2";
        ASSERT_EQ(r.fit->data1.size(), x.size()) << m;
        ASSERT_EQ(r.fit->data2.size(), two ? x.size() : 0u) << m;
        std::size_t differ = 0;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (i < 699000 || i >= 701000)
                differ += (r.fit->data1[i] != x[i]) + (two && r.fit->data2[i] != x[i]);
        EXPECT_EQ(differ, 0u) << m;
    }
}

// The denoising reconstructs level by level; bit for bit it is still the one inverse of the
// decomposition with the two finest bands zeroed (signs of zero kept), at lengths where the
// levels' approximations are cut and where there are too few levels to split.
TEST(Preprocessing, waveletDenoisingMatchesOneInverse)
{
    const dsp::Wavelet db4("db4");
    for (const std::size_t n : {5u, 20u, 40u, 61u, 1000u, 4097u}) {
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = i % 97 < 30 ? 0.0 : std::sin(0.37 * double(i)) * 50.0 - double(i % 7);
        auto coeffs = dsp::wavedec(x, db4);
        for (std::size_t k = 0; k < 2 && k < coeffs.size(); ++k)
            for (double &c : coeffs[coeffs.size() - 1 - k])
                c *= 0.0;
        const std::vector<double> want = coeffs.size() == 1 ? coeffs[0] : dsp::waverec(coeffs, db4);
        const std::vector<double> got = wavelet_denoising(x);
        ASSERT_EQ(got.size(), want.size()) << n;
        EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(double)), 0) << n;
    }
}

// Each stage reads what the stage before it gave, whichever stage runs first.
TEST(Preprocessing, stagesChainInOrder)
{
    std::vector<double> x(3000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 100.0 * std::sin(0.01 * double(i)) + double(i % 13) - (i / 700 % 2 ? 40.0 : 0.0);
    const struct {
        bool wavelet, filter, savgol;
    } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto &k : cases) {
        const PrepareParm p{k.wavelet, k.filter, "1k Hz", 100000, k.savgol, 11, 3};
        std::vector<double> want = x;
        if (k.wavelet)
            want = wavelet_denoising(want);
        want.resize(x.size());
        if (k.filter)
            want = butter_lowpass_filter(want, 1000, 100000, 5);
        if (k.savgol)
            want = dsp::savgol_filter(want, 11, 3);
        const std::vector<double> got = predenoise(x, p);
        const std::string what =
            std::to_string(k.wavelet) + std::to_string(k.filter) + std::to_string(k.savgol);
        ASSERT_EQ(got.size(), x.size()) << what;
        EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(double)), 0) << what;
    }
}

// The wavelet and smoothing stages are computed a block at a time on long traces: bit for bit
// the stages one after another, at the shortest such length, across the blocks, with a NaN.
TEST(Preprocessing, stagesInBlocksMatchTheWholeTrace)
{
    const struct {
        bool wavelet, savgol;
        long window;
    } cases[] = {{true, false, 11}, {false, true, 51}, {true, true, 11}, {true, true, 255}};
    for (const std::size_t n : {512u, 65537u, 200003u}) {
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = (i % 5000 < 800 ? -60.0 : -100.0) + std::sin(0.7 * double(i)) * 3.0;
        if (n > 1000)
            x[n / 2 + 3] = std::nan("");
        for (const auto &k : cases) {
            const PrepareParm p{k.wavelet, false, "1k Hz", 100000, k.savgol, k.window, 3};
            std::vector<double> want = x;
            if (k.wavelet)
                want = wavelet_denoising(want);
            want.resize(n);
            if (k.savgol)
                want = dsp::savgol_filter(want, k.window, 3);
            const std::vector<double> got = predenoise(x, p);
            ASSERT_EQ(got.size(), n);
            EXPECT_EQ(std::memcmp(got.data(), want.data(), n * sizeof(double)), 0)
                << n << " " << k.wavelet << k.savgol << " " << k.window;
        }
    }
}

TEST(Preprocessing, stagesAndFlags)
{
    std::vector<double> x(1001);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = i < 500 ? 0.0 : 1.0;
    PrepareParm p;
    EXPECT_EQ(predenoise(x, p), x);
    p.waveletChecked = true;
    EXPECT_EQ(predenoise(x, p).size(), x.size());
    p.waveletChecked = false;
    p.filterChecked = true;
    p.filterNum = "1k Hz";
    const auto low = predenoise(x, p);
    for (std::size_t i = 0; i < 500; ++i)
        EXPECT_EQ(low[i], 0.0); // causal: nothing before the step
    EXPECT_GT(low[600], 0.5);
    p.fs = 5000;
    p.filterNum = "3k Hz";
    EXPECT_THROW(predenoise(x, p), std::invalid_argument);
    p.filterNum = "2k Hz";
    EXPECT_THROW(predenoise(x, p), std::invalid_argument);
    // "waveletChecked" counts only as the boolean itself; the smoothing flag by truthiness.
    ValueDict d = prepare(false);
    d.set("fs", 100000);
    d.set("waveletChecked", 1);
    d.set("savgolfilterchecked", 1);
    const PrepareParm q = PrepareParm::fromDict(d);
    EXPECT_FALSE(q.waveletChecked);
    EXPECT_TRUE(q.savgolfilterchecked);
    EXPECT_EQ(rms(std::vector<double>{3, 4}), 3.5);
    EXPECT_TRUE(std::isnan(rms({})));
    // rmsPSD against scipy.signal.welch (values computed once with scipy 1.10): segments of
    // prepow2(n) below 65536 samples, of 2^19 from there on (the whole trace as one segment).
    std::vector<double> s1(1000), s2(70000);
    for (std::size_t i = 0; i < s1.size(); ++i)
        s1[i] = std::sin(double(i) * 0.37) * 2 + std::cos(double(i) * 0.011);
    for (std::size_t i = 0; i < s2.size(); ++i)
        s2[i] = std::sin(double(i) * 0.37) * 2;
    EXPECT_REL_NEAR(rmsPSD(s1, 100000), 1.5647425915236834, 1e-9);
    EXPECT_REL_NEAR(rmsPSD(s2, 100000), 1.4142135624026333, 1e-9);
    EXPECT_THROW(rmsPSD(std::vector<double>{1.0}, 100000), std::invalid_argument);
    EXPECT_EQ(nextpow2(1025), 2048);
    EXPECT_EQ(prepow2(1024), 512);
    EXPECT_EQ(prepow2(1), 0);
    EXPECT_EQ(nextpow2(0), 1);
}

} // namespace

namespace {

std::vector<std::pair<QtMsgType, std::string>> *g_logged = nullptr;

void keepEngineMessages(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (g_logged && ctx.category &&
        std::string(ctx.category) == "orvane.widget.divizadeduvovur.stepfitting")
        g_logged->emplace_back(type, msg.toStdString());
}

} // namespace

// An event whose fit fails is left out, its failure logged at error level on the engine's
// logger; the events after it keep their group numbers and their gaps count from the last
// recorded event.
TEST(SingleStepAdept2, aFailedFitIsLoggedAsAnErrorAndSkipped)
{
    std::vector<double> x(6000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 100.0 + double(i % 3) * 0.5;
    for (std::size_t a : {1000, 3000, 4500})
        for (std::size_t i = a; i < a + 400; ++i)
            x[i] = 40.0 + double(i % 3) * 0.5;
    x[3200] = std::nan(""); // the second event's window cannot be fitted
    std::vector<std::pair<QtMsgType, std::string>> logged;
    g_logged = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(keepEngineMessages);
    SignalExtraction engine(parms("singleStepAdept2", 70, 100, 10, false), x);
    const AnalysisResult r = engine.runanalysis();
    qInstallMessageHandler(previous);
    g_logged = nullptr;
    ASSERT_EQ(r.table.rowCount(), 2u);
    EXPECT_EQ(column(r.table, 13), (std::vector<double>{0, 2})); // signalLabel
    const auto start = column(r.table, 9), dwell = column(r.table, 6), gap = column(r.table, 10);
    EXPECT_EQ(gap[0], 0.0);
    EXPECT_DOUBLE_EQ(gap[1], start[1] - start[0] - dwell[0]);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, QtCriticalMsg);
    EXPECT_FALSE(logged[0].second.empty());
}

// A group's progress value comes once its fit has ended: a stop raised at the last value
// finds every fit done and the table whole (it stopped the fits before they began when the
// values were all sent during the quick pass ahead of them).
TEST(SingleStepAdept2, progressFollowsTheFits)
{
    std::vector<double> x(6000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 100.0 + double(i % 3) * 0.5;
    for (std::size_t a : {1000, 3000, 4500})
        for (std::size_t i = a; i < a + 400; ++i)
            x[i] = 40.0 + double(i % 3) * 0.5;
    SignalExtraction engine(parms("singleStepAdept2", 70, 100, 10, false), x);
    std::vector<int> progress;
    std::atomic<bool> stop{false};
    QObject::connect(&engine, &SignalExtraction::_progresssignal, [&](int v) {
        progress.push_back(v);
        if (v == 66)
            stop = true;
    });
    const parallel::StopScope scope(&stop);
    AnalysisResult r;
    EXPECT_NO_THROW(r = engine.runanalysis());
    EXPECT_EQ(r.table.rowCount(), 3u);
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66}));
}
