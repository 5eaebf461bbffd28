// The signal record, the model's map, trace, windows, head, step slices and result tables.
#include "signaltestutil.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace orvane {
namespace {

using test::eventTable;
using test::rampModel;
using test::record;

// The record is held through a shared pointer, so a write on either side shows on the other: the
// table set on sig is the very table in rec. get_infotable gives the number first, then start and
// stop: {3, 1200, 3400}.
TEST(SignalArray, sharesItsRecordWithTheCreator)
{
    auto rec = record(1200, 3400, 3);
    SignalArray sig(rec);
    // A signal with no table at all has zero steps. That differs from a table without rows, which
    // makes stepsize throw in the next test.
    EXPECT_EQ(sig.stepsize(), 0);
    EXPECT_EQ(sig.get_infotable(), (std::array<int64_t, 3>{3, 1200, 3400}));
    sig.setSignal(eventTable(3, 1));
    EXPECT_EQ(rec->signal, sig.signal());
    sig.setStopindex(5000);
    EXPECT_EQ(rec->stopindex, 5000);
    EXPECT_EQ(sig.startindex(), 1200);
}

TEST(SignalArray, stepsizeReadsTheFirstRowOnly)
{
    auto t = eventTable(0, 3);
    auto &stages = t->mutableColumnAt(t->columnPosition(Value("stageCount")));
    // Three different counts show which row is read: only row 0's 2 may come back, not the 3 or 5
    // below it, nor a sum or maximum.
    stages.set(0, Value(2.0));
    stages.set(1, Value(3.0));
    stages.set(2, Value(5.0));
    EXPECT_EQ(SignalArray(record(0, 1, 0, t)).stepsize(), 2);
    // No rows, or no column: a clear failure.
    EXPECT_THROW(
        SignalArray(record(0, 1, 0, std::make_shared<frame::Frame>(t->slice(0, 0)))).stepsize(),
        std::out_of_range);
    auto bare = std::make_shared<frame::Frame>(t->copy());
    bare->drop({Value("stageCount")});
    EXPECT_THROW(SignalArray(record(0, 1, 0, bare)).stepsize(), std::out_of_range);
}

TEST(SignalModel, startsEmptyWithTheDescribedFields)
{
    SignalModel m;
    EXPECT_EQ(m.size(), 0u);
    EXPECT_EQ(m.fitmode(), "manual");
    EXPECT_EQ(m.unit, "pA");
    EXPECT_EQ(m.baseindex, 200);
    EXPECT_FALSE(m.currentindex());
    EXPECT_EQ(Value(m.fetchdatainfo()).repr(),
              "{'fs': None, 'fitmode': 'manual', 'fitparm': None, 'filename': ''}");
    EXPECT_EQ(Value(m.attrinfo).repr(), "{'filename': '', 'comments': '', 'Range': [0, -1]}");
    // Without a trace the windows and sizes fail, the reads give nones.
    EXPECT_THROW(m.datasize(), std::runtime_error);
    EXPECT_THROW(m.resetfitdata(), std::runtime_error);
    EXPECT_FALSE(m.readrawdata().first);
}

TEST(SignalModel, timeAxisAndDuration)
{
    SignalModel m;
    // Without a sampling rate no time axis can be built, so setRawdata throws, but the samples
    // have been stored by then and rawdata() gives them afterwards.
    EXPECT_THROW(m.setRawdata(std::make_shared<std::vector<double>>(3)), std::runtime_error);
    EXPECT_TRUE(m.rawdata());
    m.setFs(2);
    m.setRawdata(std::make_shared<std::vector<double>>(4));
    EXPECT_EQ(*m.rawtime(), (std::vector<double>{0, 0.5, 1.0, 1.5}));
    // A new rate does not rebuild an axis already made: the last time stays 3 / 2 = 1.5 s rather
    // than becoming 3 / 4 = 0.75 s. Hence the rate has to be set before the samples.
    m.setFs(4);
    EXPECT_EQ(m.rawtime()->back(), 1.5);

    struct Case {
        size_t n;
        double fs;
        // Durations under one second are written in ms, from exactly one second on in s, both with
        // two decimals: 5000 / 10000 gives 500.00 ms, 10000 / 10000 gives 1.00 s, and 123456 /
        // 50000 = 2.46912 gives 2.47 s.
        const char *text;
    } cases[] = {{5000, 10000, "500.00 ms"}, {10000, 10000, "1.00 s"}, {123456, 50000, "2.47 s"}};
    for (const auto &c : cases)
        EXPECT_EQ(rampModel(c.n, c.fs)->dataduration(), c.text);
}

// The arithmetic time axis gives the array's values bit for bit, and its searches land where
// std::lower_bound and std::upper_bound over the array do, on sample times and between them.
TEST(SignalModel, timeAxisByArithmeticMatchesTheArray)
{
    // The pairs include a single sample and rates such as 3 and 0.3 Hz, whose sample times are
    // mostly not exact in binary, so a different order of rounding in the arithmetic would show up
    // in the exact comparison.
    for (const auto &[n, fs] : std::vector<std::pair<size_t, double>>{
             {1, 10000}, {2, 3}, {1000, 10000}, {12345, 250000}, {7, 0.3}}) {
        SignalModel m;
        m.setFs(fs);
        m.setRawdata(std::make_shared<std::vector<double>>(n, 1.0));
        const TimeAxis &axis = m.timeaxis();
        const std::vector<double> &t = *m.rawtime();
        ASSERT_EQ(axis.size(), t.size());
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(axis[i], t[i]) << n << " samples at " << fs << " Hz, sample " << i;
        // The searches are tried at about fifty samples spread over the trace. The step is at
        // least 1, as n / 50 is 0 for the short traces and the loop would never advance.
        for (size_t i = 0; i < n; i += std::max<size_t>(1, n / 50)) {
            // The neighbours one representable step below and above a sample time are where a
            // rounded index goes wrong. For sample i, the probe below must give i from both
            // searches, the exact time i and i + 1, and the probe above i + 1 from both.
            for (double probe : {t[i], std::nextafter(t[i], -1.0), std::nextafter(t[i], 1e300)}) {
                EXPECT_EQ(axis.lowerBound(probe),
                          size_t(std::lower_bound(t.begin(), t.end(), probe) - t.begin()));
                EXPECT_EQ(axis.upperBound(probe),
                          size_t(std::upper_bound(t.begin(), t.end(), probe) - t.begin()));
            }
        }
    }
    auto m = rampModel(10000);
    // The window runs from 9900 - 200 = 9700 to 9990 + 200, cut to the trace's end at 10000, so
    // both forms of the time axis hold 300 entries.
    m->store("signal0", SignalArray(record(9900, 9990, 0)));
    m->setCurrentindex("signal0");
    const TimeWindow w = m->currentTimeWindow();
    const std::span<const double> t = m->currentrawtime();
    ASSERT_EQ(w.size(), t.size());
    EXPECT_EQ(w.front(), t.front());
    EXPECT_EQ(w.back(), t.back());
    // Positions found in a window count from its own start: the time of trace sample 9717 gives
    // 17.
    EXPECT_EQ(w.lowerBound(t[17]), 17u);
}

TEST(SignalModel, addsignalNeverReusesANumber)
{
    SignalModel m;
    EXPECT_EQ(m.addsignal(record(0, 10)), "signal0");
    EXPECT_EQ(m.addsignal(record(0, 10)), "signal1");
    auto third = record(0, 10);
    EXPECT_EQ(m.addsignal(third), "signal2");
    // addsignal writes the number it chose into the caller's record, replacing the default 0.
    EXPECT_EQ(third->name, 2);
    m.setCurrentindex("signal2");
    // Deleting the signal with the highest number must not free that number. With only signal0 and
    // signal1 left, a count taken from the stored keys would hand out signal2 a second time.
    m.deletesignal();
    EXPECT_EQ(m.addsignal(record(0, 10)), "signal3");

    // With keys stored directly, the next number is one above the highest, 5 + 1 = 6, and the gap
    // from 1 to 4 is not filled.
    SignalModel gaps;
    gaps.store("signal0", SignalArray(record(0, 1, 0)));
    gaps.store("signal5", SignalArray(record(0, 1, 5)));
    EXPECT_EQ(gaps.addsignal(record(0, 1)), "signal6");
    // A key that carries no number makes addsignal throw before it stores anything, so the size
    // stays at the three numbered signals plus "bad".
    gaps.store("bad", SignalArray(record(0, 1, 9)));
    EXPECT_THROW(gaps.addsignal(record(0, 1)), std::invalid_argument);
    EXPECT_EQ(gaps.size(), 4u);
}

TEST(SignalModel, deletesignalLeavesAValidCurrentIndex)
{
    SignalModel m;
    for (int i = 0; i < 3; ++i)
        m.addsignal(record(0, 10));
    // Deleting moves the current index to the signal after the deleted one, here from signal1 to
    // signal2. When the last in order goes, the index falls back to one still stored, signal0, and
    // it becomes empty only with the model.
    m.setCurrentindex("signal1");
    EXPECT_TRUE(m.deletesignal());
    EXPECT_EQ(m.currentindex(), "signal2");
    m.deletesignal();
    EXPECT_EQ(m.currentindex(), "signal0");
    m.deletesignal();
    EXPECT_FALSE(m.currentindex());
    EXPECT_THROW(m.currentsignal(), std::out_of_range);
    EXPECT_THROW(m.deletesignal(), std::out_of_range);
    EXPECT_EQ(m.datalist(), std::vector<std::string>{});
}

TEST(SignalModel, windowsAreClippedViewsIntoTheTrace)
{
    auto m = rampModel(10000);
    // The two records reach past opposite ends of the trace once the baseindex margin of 200 is
    // added on both sides: 100 - 200 is cut to 0, and 9990 + 200 is cut to 10000.
    m->store("signal0", SignalArray(record(100, 5000, 0)));
    m->store("signal1", SignalArray(record(9900, 9990, 1)));
    m->setCurrentindex("signal0");
    EXPECT_EQ(m->sliceindex(), (std::array<int64_t, 2>{0, 5200}));
    EXPECT_EQ(m->currentrawdata().size(), 5200u);
    m->setCurrentindex("signal1");
    EXPECT_EQ(m->sliceindex(), (std::array<int64_t, 2>{9700, 10000}));
    EXPECT_DOUBLE_EQ(m->currentrawtime().front(), 0.97);

    // Writing through the fit view lands in the fit trace; a copy does not.
    std::span<double> view = m->currentfitdata();
    // Entry 0 of the view is sample 9700 of the trace, the start of signal1's window. Since the
    // ramp stores each sample's own index, an untouched sample 9701 must still read 9701.
    view[0] = -1;
    EXPECT_EQ((*m->fitdata())[9700], -1);
    std::vector<double> copy(view.begin(), view.end());
    copy[1] = -2;
    EXPECT_EQ((*m->fitdata())[9701], 9701);
    // The window holds 300 samples, and values of another length are refused rather than written
    // in part.
    EXPECT_THROW(m->setCurrentfitdata(std::vector<double>(3)), std::invalid_argument);

    // The range is half open: samples 10 to 19 take the new value, while 9 and 20 keep their ramp
    // values. The number of values has to equal end minus first, so nine values for this range
    // throw.
    m->updatefitdata({10, 20}, std::vector<double>(10, 7.0));
    EXPECT_EQ((*m->fitdata())[9], 9);
    EXPECT_EQ((*m->fitdata())[10], 7);
    EXPECT_EQ((*m->fitdata())[19], 7);
    EXPECT_EQ((*m->fitdata())[20], 20);
    EXPECT_THROW(m->updatefitdata({10, 20}, std::vector<double>(9)), std::invalid_argument);
    // A range wholly beyond the trace gives an empty view instead of an error, even with the
    // margin taken off its start.
    EXPECT_EQ(m->getrawdata(20000, 30000).size(), 0u);
}

// A reset fit shares the raw samples until it is written or handed out as an array, so a
// toolbox opens without a second copy of the trace; every reader still sees a fit of its own.
TEST(SignalModel, resetFitSharesTheSamplesUntilWritten)
{
    // rampModel comes with a fit array of its own, so the reset below has to drop that array
    // before the fit can share the samples' address.
    auto m = rampModel(1000);
    m->resetfitdata();
    EXPECT_TRUE(m->hasFitdata());
    EXPECT_EQ(m->fitTrace().data(), m->rawdata()->data());
    // fitView adds the margin by itself: 100 - 200 is cut to 0, so the view begins at the first
    // sample. The range 500 to 600 becomes 300 to 800, which is 500 samples.
    EXPECT_EQ(m->fitView(100, 200).data(), m->rawdata()->data() + 0);
    EXPECT_EQ(m->fitView(500, 600).size(), 500u);

    // Written: copied first, the samples untouched.
    m->updatefitdata({10, 12}, std::vector<double>{-1, -2});
    EXPECT_NE(m->fitTrace().data(), m->rawdata()->data());
    EXPECT_EQ((*m->rawdata())[10], 10);
    EXPECT_EQ(m->fitTrace()[10], -1);
    EXPECT_EQ(m->fitTrace()[12], 12);

    // Handed out as an array: its own, so writing it leaves the samples alone.
    m->resetfitdata();
    // The earlier write of -1 is gone, as the reset went back to the raw samples. Calling
    // fitdata() next must detach the fit, because its caller may write to the array at any time.
    EXPECT_EQ(m->fitTrace()[10], 10);
    (*m->fitdata())[3] = 99;
    EXPECT_EQ((*m->rawdata())[3], 3);

    // New samples: a fit that followed the old ones keeps them.
    m->resetfitdata();
    // The old ramp and the constant 5 tell the two traces apart: the fit still reads 7 at sample
    // 7, while the raw samples read 5.
    m->setRawdata(std::make_shared<std::vector<double>>(1000, 5.0));
    EXPECT_EQ(m->fitTrace().size(), 1000u);
    EXPECT_EQ(m->fitTrace()[7], 7);
    EXPECT_EQ((*m->rawdata())[7], 5);

    SignalModel empty;
    EXPECT_FALSE(empty.hasFitdata());
    EXPECT_TRUE(empty.fitTrace().empty());
}

// A float32 trace is viewed where it lies and its fit is written chunk by chunk (chunks of
// 2^20 samples): every read, every signal reset and the saved file equal those of a model over
// the same samples as float64 arrays, also where a write or a window crosses a chunk boundary.
TEST(SignalModel, float32TraceViewMatchesTheFloat64Arrays)
{
    constexpr int64_t chunk = int64_t(1) << 20;
    // Two full chunks and a third of only 300 samples, so the short last chunk is exercised as
    // well.
    const size_t n = size_t(2 * chunk + 300);
    auto f = std::make_shared<std::vector<float>>(n);
    for (size_t i = 0; i < n; ++i)
        (*f)[i] = float(std::sin(double(i) * 1e-3) * 50 + 0.1 * double(i % 7));
    SignalModel view, arrays;
    view.setFs(10000);
    arrays.setFs(10000);
    view.setSamples({f, f->data(), n, SampleType::Float32});
    // Widening a float to a double is exact, so both models hold equal values and the comparisons
    // can ask for equality without a tolerance.
    arrays.setRawdata(std::make_shared<std::vector<double>>(f->begin(), f->end()));
    // The same address proves that the float samples were taken without a copy.
    ASSERT_EQ(view.samples().data, f->data());
    view.resetfitdata();
    arrays.setFitdata(std::make_shared<std::vector<double>>(*arrays.rawdata()));
    for (SignalModel *m : {&view, &arrays}) {
        // With the margin, signal0's window runs from chunk - 700 to chunk + 700 and so straddles
        // the first chunk boundary. signal1's window is cut at the trace's end.
        m->store("signal0", SignalArray(record(chunk - 500, chunk + 500, 0)));
        m->store("signal1", SignalArray(record(int64_t(n) - 1000, int64_t(n), 1)));
        m->setCurrentindex("signal0");
    }
    // Compares the whole fit, then the padded fit and raw windows of both signals. A failed ASSERT
    // leaves only this lambda, so the test itself goes on, and the scoped trace tells which step
    // failed.
    auto same = [&](const char *what) {
        SCOPED_TRACE(what);
        const std::vector<double> whole = view.fitValues(0, n);
        ASSERT_EQ(whole, *arrays.fitdata());
        for (const auto &[first, end] : {std::pair<int64_t, int64_t>{chunk - 500, chunk + 500},
                                         {int64_t(n) - 1000, int64_t(n)}}) {
            const std::span<const double> a = view.fitView(first, end),
                                          b = arrays.fitView(first, end);
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
            const std::span<const double> r = view.getrawdata(first, end);
            const std::span<const double> s = arrays.getrawdata(first, end);
            EXPECT_TRUE(std::equal(r.begin(), r.end(), s.begin(), s.end()));
        }
    };
    same("unwritten");
    EXPECT_FALSE(view.fitWritten());

    struct Write {
        int64_t first, end;
        double value;
    };
    // In turn: a write inside the first chunk, one with five samples on each side of the first
    // boundary, one from the last sample of the second chunk through the whole short chunk (301
    // samples), and an empty one that must change nothing.
    for (const Write &w : {Write{10, 20, 1.5}, Write{chunk - 5, chunk + 5, -2.25},
                           Write{2 * chunk - 1, int64_t(n), 3.125}, Write{chunk, chunk, 9}}) {
        const std::vector<double> v(size_t(w.end - w.first), w.value);
        view.updatefitdata({w.first, w.end}, v);
        arrays.updatefitdata({w.first, w.end}, v);
        same("written");
    }
    EXPECT_TRUE(view.fitWritten());
    // The two values fit the range's length, so the exception comes from the range alone, whose
    // end lies one past the trace. The next check does the reverse, with a valid window and the
    // wrong number of values.
    EXPECT_THROW(view.updatefitdata({int64_t(n) - 1, int64_t(n) + 1}, std::vector<double>(2)),
                 std::out_of_range);
    EXPECT_THROW(view.setCurrentfitdata(std::vector<double>(3)), std::invalid_argument);

    // 1400 is the length of signal0's padded window, 1000 samples plus 200 on each side. The later
    // resetsignal has to put the samples back on both sides of the chunk boundary.
    view.setCurrentfitdata(std::vector<double>(1400, 4.0));
    arrays.setCurrentfitdata(std::vector<double>(1400, 4.0));
    same("current window written");
    view.resetsignal();
    arrays.resetsignal();
    same("current signal reset");

    const std::string dir = test::scratchDir("float32view");
    // HDF5 stamps each object with the second it was written: the two saves are compared
    // byte for byte when they fall within one second (on a loaded machine, after a retry).
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Equal clock readings before the first save and after the second mean that both fell
        // within one second. Otherwise both files are written again, as redoing only one would
        // leave the stamps apart.
        const std::time_t started = std::time(nullptr);
        view.savemodelv2(dir + "/view.orvmd");
        arrays.savemodelv2(dir + "/arrays.orvmd");
        if (std::time(nullptr) == started)
            break;
    }
    EXPECT_EQ(test::readFile(dir + "/view.orvmd"), test::readFile(dir + "/arrays.orvmd"));

    view.resetfitdata();
    EXPECT_FALSE(view.fitWritten());
    // The earlier writes covered this sample, so reading the widened float again shows that the
    // reset dropped them.
    EXPECT_EQ(view.fitValues(chunk, chunk + 3)[0], double((*f)[size_t(chunk)]));

    // A slice of a recording's channel is viewed the same way, from its first sample.
    const SampleArray channel = SampleArray::fromSpan(std::span<const float>(*f));
    SignalModel sliced;
    sliced.setFs(10000);
    // The slice starts exactly at the second chunk of f, but chunks count from the model's own
    // first sample: entry 2 here is sample chunk + 2 of the channel.
    sliced.setSamples(TraceSamples::of(channel.slice(size_t(chunk), n)));
    EXPECT_EQ(sliced.samples().data, channel.floats().data() + chunk);
    EXPECT_EQ(sliced.datasize(), n - size_t(chunk));
    sliced.resetfitdata();
    EXPECT_EQ(sliced.fitValues(0, 3)[2], double((*f)[size_t(chunk) + 2]));
}

TEST(SignalModel, resetAndReadSignals)
{
    auto m = rampModel(2000);
    m->store("signal0", SignalArray(record(500, 600, 0, eventTable(0, 1))));
    m->store("signal1", SignalArray(record(900, 950, 1)));
    m->setCurrentindex("signal0");
    // signal0's window starts at 500 - 200 = 300, so this marks sample 305, which the checks below
    // read from the whole trace.
    m->currentfitdata()[5] = -1;

    // signal1 has no event table, so its reading carries only the raw window, 700 to 1150 or 450
    // samples, and leaves the fit and the result empty.
    const SignalReading plain = m->readsignal("signal1");
    EXPECT_FALSE(plain.fitdata);
    EXPECT_FALSE(plain.fitresult);
    EXPECT_EQ(plain.rawdata.size(), 450u);
    EXPECT_THROW(m->readsignal("signal7"), std::out_of_range);

    // In this mode resetsignal declines: it returns a false value and leaves both the table and
    // the marked fit sample. The same call under "manual" clears both.
    m->setFitmode("singleStepAdept2");
    EXPECT_FALSE(m->resetsignal());
    EXPECT_TRUE(m->currentTable());
    EXPECT_EQ((*m->fitdata())[305], -1);

    m->setFitmode("manual");
    EXPECT_EQ(m->resetsignal(), true);
    EXPECT_FALSE(m->currentTable());
    EXPECT_EQ((*m->fitdata())[305], 305);

    // signal0's table is already gone, so signal1 gets one to give the full reset something to
    // remove. Unlike resetsignal, resetyallsignal also clears in the "singleStepAdept2" mode.
    m->at("signal1").setSignal(eventTable(1, 1));
    (*m->fitdata())[0] = -5;
    m->setFitmode("singleStepAdept2");
    m->resetyallsignal();
    EXPECT_EQ(m->resultsize(), 0u);
    EXPECT_EQ((*m->fitdata())[0], 0);
}

// What each kind of fit keeps through the operations that touch it: the second column of
// "singleStepAdept2" untouched by a signal reset, the stage labels of "multistepKmeans" set
// to -1 (no stage) over the reset window, and one column again after a whole reset.
TEST(SignalModel, twoColumnFitsThroughResetsAndReadings)
{
    const struct {
        const char *mode;
        bool two;
        bool resets; // resetsignal clears the window
    } cases[] = {{"singleStepOriginal", false, true},
                 {"singleStepAdept2", true, false},
                 {"multistepKmeans", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        auto m = rampModel(2000);
        m->store("signal0", SignalArray(record(500, 600, 0, eventTable(0, 1))));
        m->store("signal1", SignalArray(record(900, 950, 1, eventTable(1, 1))));
        m->setCurrentindex("signal0");
        // The constants 7 and 2 differ from the ramp at the samples checked and from the label -1,
        // so each check tells a kept value from a reset one.
        auto col0 = std::make_shared<std::vector<double>>(2000, 7.0);
        auto col1 = c.two ? std::make_shared<std::vector<double>>(2000, 2.0) : nullptr;
        m->setFitmode(c.mode);
        m->setFitdata(col0, col1);
        EXPECT_EQ(m->fitcolumns(), c.two ? 2u : 1u);
        EXPECT_EQ(m->fitdata2() != nullptr, c.two);

        // Here signal1 has a table, so the reading includes the fit, cut to the same 450 samples
        // as the raw window. The second column comes along only when the fit has one.
        const SignalReading r = m->readsignal("signal1");
        ASSERT_TRUE(r.fitdata);
        EXPECT_EQ(r.fitdata->size(), 450u);
        EXPECT_EQ(bool(r.fitdata2), c.two);
        if (c.two) {
            EXPECT_EQ(r.fitdata2->size(), 450u);
            EXPECT_EQ(r.fitdata2->data(), m->fitdata2()->data() + 700); // a view, no copy
            EXPECT_EQ(m->currentFitView2().size(), 500u);
        }

        m->resetsignal();
        // The table and the fit window go together: a mode that refuses the reset keeps its table
        // too.
        EXPECT_EQ(!m->currentTable(), c.resets);
        // Window [300, 800) of signal0; 299 and 800 lie outside it.
        EXPECT_EQ((*m->fitdata())[300], c.resets ? 300.0 : 7.0);
        EXPECT_EQ((*m->fitdata())[299], 7.0);
        if (c.two) {
            // Samples 300 and 799 are the first and last of the window, and 800 is the first
            // outside it, so an end that is off by one would show.
            EXPECT_EQ((*m->fitdata2())[300], c.resets ? -1.0 : 2.0);
            EXPECT_EQ((*m->fitdata2())[799], c.resets ? -1.0 : 2.0);
            EXPECT_EQ((*m->fitdata2())[800], 2.0);
        }

        // The whole reset returns to one column in every mode of the table above, even where the
        // reset of one signal is refused, and the fit mode itself stays set.
        m->resetyallsignal();
        EXPECT_EQ(m->fitcolumns(), 1u);
        EXPECT_FALSE(m->fitdata2());
        EXPECT_TRUE(m->currentFitView2().empty());
        EXPECT_EQ(m->fitmode(), c.mode);
    }
    // Columns of different lengths are refused and the fit stays as it was.
    auto m = rampModel(100);
    EXPECT_THROW(m->setFitdata(std::make_shared<std::vector<double>>(100),
                               std::make_shared<std::vector<double>>(99)),
                 std::invalid_argument);
    EXPECT_EQ(m->fitcolumns(), 1u);
    EXPECT_EQ((*m->fitdata())[50], 50.0);
}

TEST(SignalModel, headFollowsTheUnit)
{
    SignalModel m;
    const auto pA = m.basehead();
    ASSERT_EQ(pA.size(), 17u);
    // The charge unit is the first character of the current unit followed by C: pA gives pC and nA
    // gives nC. The times stay in ms whatever the unit is.
    EXPECT_EQ(pA[7], (std::pair<std::string, std::string>{"Charge", "pC"}));
    EXPECT_EQ(pA[6].second, "ms");
    EXPECT_EQ(pA[3].second, "");
    m.unit = "nA";
    EXPECT_EQ(m.basehead()[0].second, "nA");
    EXPECT_EQ(m.basehead()[7].second, "nC");
    EXPECT_EQ(m.basehead()[10].second, "ms");

    // A unit of 25 letters shows two separate rules: its cell is cut to 20 characters, ending at
    // t, while the charge unit still takes only the first letter and becomes aC.
    m.unit = "abcdefghijklmnopqrstuvwxy";
    const frame::Frame ht = m.buildhtinfo();
    // The four rows are names, the text None, units and value types. The columns carry letters, so
    // the seventeenth is Q.
    ASSERT_EQ(ht.shape(), (std::pair<size_t, size_t>{4, 17}));
    EXPECT_EQ(ht.columns().at(0).str(), "A");
    EXPECT_EQ(ht.columns().at(16).str(), "Q");
    EXPECT_EQ(ht.iat(0, 0).str(), "Baseline");
    EXPECT_EQ(ht.iat(1, 5).str(), "None");
    EXPECT_EQ(ht.iat(2, 0).str(), "abcdefghijklmnopqrst");
    EXPECT_EQ(ht.iat(2, 7).str(), "aC");
    EXPECT_EQ(ht.iat(3, 15).str(), "float64");
    EXPECT_EQ(ht.iat(3, 16).str(), "bool");
    EXPECT_EQ(m.infohead().second.back(), "bool");

    EXPECT_EQ(m.colnames(), poresignalmodel::head);
    // For this mode the names come from the stored htinfo, so colnames throws until one is set. In
    // manual mode the fixed head is enough.
    m.setFitmode("multistepsorv");
    EXPECT_THROW(m.colnames(), std::runtime_error);
    m.htinfo = std::make_shared<frame::Frame>(ht);
    EXPECT_EQ(m.colnames().back(), "marker");
    // An empty unit has no first character to form the charge unit from, so building the head is
    // refused.
    m.unit = "";
    EXPECT_THROW(m.buildhtinfo(), std::invalid_argument);
}

TEST(SignalModel, stepslicesCoverBaselineAndStages)
{
    // Single stage: start 12.0 ms, 0.5 ms long, at 100 kHz.
    auto m = rampModel(3000, 100000);
    // At 100 kHz one sample lasts 0.01 ms, so the event starts at sample 1200 and its stage covers
    // 50 samples. The table is in ms while the time axis is in seconds, hence 12.0 against 0.012
    // below.
    m->store("signal0", SignalArray(record(1100, 1600, 0, eventTable(0, 1, 12.0, 0.5, 1))));
    m->setCurrentindex("signal0");
    const auto slices = m->stepslice();
    ASSERT_TRUE(slices);
    ASSERT_EQ(slices->size(), 2u);
    const auto time = m->currentrawtime();
    // A mask has one entry per sample of the current window, so mask[i] belongs to time[i]. The
    // lambda gathers the times of the samples that are set.
    auto range = [&](const std::vector<uint8_t> &mask) {
        std::vector<double> t;
        for (size_t i = 0; i < mask.size(); ++i)
            if (mask[i])
                t.push_back(time[i]);
        return t;
    };
    const auto base = range((*slices)[0]);
    // The baseline is the 100 samples ending on the event's start, 1101 to 1200. That boundary
    // sample belongs to the baseline, and the stage begins just after it, so the slices don't
    // overlap.
    ASSERT_EQ(base.size(), 100u);
    EXPECT_GT(base.front(), 0.011 - 1e-9);
    EXPECT_NEAR(base.back(), 0.012, 1e-12);
    const auto stage = range((*slices)[1]);
    EXPECT_GT(stage.front(), 0.012);
    EXPECT_NEAR(stage.back(), 0.0125, 1e-12);

    // Three rows, two stages: row 0's Time is not used.
    auto t = eventTable(0, 3, 12.0, 1, 2);
    auto &times = t->mutableColumnAt(t->columnPosition(Value("Time")));
    // With several rows, row 0 is the summary and the stages follow it: the first ends at 12 + 2 =
    // 14 ms, the second at 14 + 3 = 17 ms, which is 300 samples. Counting the 9 ms of row 0 would
    // move both ends.
    times.set(0, Value(9.0));
    times.set(1, Value(2.0));
    times.set(2, Value(3.0));
    m->at("signal0").setSignal(t);
    const auto multi = m->stepslice();
    ASSERT_EQ(multi->size(), 3u);
    EXPECT_NEAR(range((*multi)[1]).back(), 0.014, 1e-12);
    EXPECT_NEAR(range((*multi)[2]).back(), 0.017, 1e-12);
    EXPECT_EQ(range((*multi)[2]).size(), 300u);

    // The signal shares the table t, so this edit reaches the model without another setSignal. A
    // count of zero leaves only the baseline slice, while no table at all gives no slices.
    t->mutableColumnAt(t->columnPosition(Value("stageCount"))).set(0, Value(0.0));
    EXPECT_EQ(m->stepslice()->size(), 1u);
    m->at("signal0").setSignal(nullptr);
    EXPECT_FALSE(m->stepslice());
}

TEST(SignalModel, resultTablesStackInSignalOrder)
{
    SignalModel m;
    // Without any table: the head's columns and no rows, so saving and exports work.
    m.addsignal(record(0, 10));
    const frame::Frame empty = m.builtresult();
    EXPECT_EQ(empty.shape(), (std::pair<size_t, size_t>{0, 17}));
    EXPECT_EQ(m.resultsize(), 0u);

    m.at("signal0").setSignal(eventTable(0, 2));
    m.addsignal(record(20, 30));
    // The tables of signal0 and signal2 give 2 + 3 rows, and signal1 without a table adds none.
    // Row 2 is thus the first row of signal2, with label 2 in column 13, and the row index is
    // renumbered from 0 to 4.
    m.addsignal(record(40, 50, 0, eventTable(2, 3)));
    const frame::Frame res = m.builtresult();
    EXPECT_EQ(res.rowCount(), 5u);
    EXPECT_EQ(res.index().at(4), Value(4));
    EXPECT_EQ(res.iat(2, 13), Value(2.0));
    // resultsize counts the signals that have a table, not the rows. The info table has one row
    // for each signal, with or without a table.
    EXPECT_EQ(m.resultsize(), 2u);
    const frame::Frame info = m.buildinfotable();
    EXPECT_EQ(info.shape(), (std::pair<size_t, size_t>{3, 3}));
    EXPECT_EQ(info.iat(1, 0), Value(1));
    EXPECT_EQ(info.iat(2, 1), Value(40));
    EXPECT_EQ(info.columns().at(2).str(), "stopindex");
}

} // namespace
} // namespace orvane
