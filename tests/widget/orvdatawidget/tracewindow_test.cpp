// The recording window base and its view model: time-to-index and mask arithmetic, the tree,
// cursor and level-line texts, playback steps, reset in place, empty recordings and close.
#include "fileio/datafileio/axonio.h"
#include "lang/translations.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/tracemodel.h"
#include "widget/orvdatawidget/tracewindow.h"

#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <qcustomplot.h>

#include <unistd.h>

#include <bit>
#include <cmath>
#include <functional>
#include <optional>

using namespace orvane;
using namespace orvane::gui;

namespace {

// Packs samples into a channel whose info holds the four entries set here. The vector is taken by
// value and moved on, so a temporary such as ramp(...) is handed over without a copy. The rate fs
// is what turns cursor times into sample indices in the tests below.
OrvChannelPtr makeChannel(const std::string &name, const std::string &unit, double fs,
                          std::vector<float> samples)
{
    ValueDict info;
    info.set("channelname", Value(name));
    info.set("unit", Value(unit));
    info.set("offset", Value(0.0));
    info.set("fs", Value(fs));
    return std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(samples)), info);
}

// Both ends are included, so ramp(101, 0, 10) steps by 0.1 and ends on 10. The tests choose n and
// the ends so that a sample's value tells its index or its time.
std::vector<float> ramp(size_t n, float from, float to)
{
    // With n = 1 the divisor is held at 1 and the one sample is `from`; with n = 0 the loop does
    // not run and n - 1, which would wrap, is not evaluated.
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = from + (to - from) * float(i) / float(std::max<size_t>(n - 1, 1));
    return v;
}

// Sweeps S1 (A, B) and S2 (A), 100 samples at 10 Hz; B is in volts, A in pA.
OrvSamDataPtr twoSweeps()
{
    auto rec = std::make_shared<OrvSamData>();
    rec->fileinfo().set("filename", Value(std::string("rec.abf")));
    rec->fileinfo().set("fs", Value(10.0));
    ChannelDict s1;
    s1.set("A", makeChannel("A", "pA", 10, ramp(100, -120, -80)));
    s1.set("B", makeChannel("B", "V", 10, ramp(100, 0, 1)));
    rec->set("S1", std::make_shared<OrvDataSweep>(s1, "S1"));
    ChannelDict s2;
    // Forty samples end this channel at 3.9 s while those of S1 run to 9.9 s.
    // readoutNeverReadsPastTheEnd needs the difference to leave a cursor beyond the shorter
    // channel.
    s2.set("A", makeChannel("A", "pA", 10, ramp(40, 1, 2)));
    rec->set("S2", std::make_shared<OrvDataSweep>(s2, "S2"));
    return rec;
}

// The record's file info gets no "fs"; the rate sits on the channel alone. The names "sweep0" and
// "I" are fixed because the model tests pass them to updateview().
OrvSamDataPtr oneChannel(std::vector<float> samples, double fs = 10, std::string unit = "pA")
{
    auto rec = std::make_shared<OrvSamData>();
    rec->fileinfo().set("filename", Value(std::string("one.dat")));
    ChannelDict s;
    s.set("I", makeChannel("I", unit, fs, std::move(samples)));
    rec->set("sweep0", std::make_shared<OrvDataSweep>(s, "sweep0"));
    return rec;
}

// Binds a record to a fresh window the way most tests need it. The window is not shown, so tests
// that depend on pixel layout call show() themselves.
std::unique_ptr<Tracewindow> openWindow(OrvSamDataPtr rec)
{
    auto w = std::make_unique<Tracewindow>();
    // The unique_ptr owns the window. If close() deleted it too, the pointer would delete it a
    // second time; closeStopsPlaybackAndReports, which wants the deletion, makes its window by
    // hand.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setmodel(std::move(rec));
    return w;
}

} // namespace

// Qt Test runs the private slots in order, once for each row where a matching _data slot exists.
// One ScriptedAsker serves the whole run and records the messages that windows raise, so a test
// can check what was said without a dialog waiting for a click.
class TracewindowTest : public QObject {
    Q_OBJECT
    test::ScriptedAsker asker;

private slots:
    // Runs before each test function and each data row. Clearing the list here lets a test expect
    // an exact count, such as the single message in actionTableBindsEveryRow.
    void init()
    {
        setAsker(&asker);
        asker.asked.clear();
    }
    // Runs after a failed test as well, so the asker is uninstalled even where a QVERIFY returned
    // early.
    void cleanup() { setAsker(nullptr); }

    // ---- view model
    void timeToIndexTruncates_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("fs");
        QTest::addColumn<qint64>("index");
        // In doubles 0.57 * 100 is 56.99999999999999, so truncation gives 56 where rounding would
        // give 57. The row pins that choice.
        QTest::newRow("0.57 s at 100 Hz") << 0.57 << 100.0 << qint64(56);
        QTest::newRow("0.5 s at 10 kHz") << 0.5 << 10000.0 << qint64(5000);
        QTest::newRow("1.0 s at 10 kHz") << 1.0 << 10000.0 << qint64(10000);
        QTest::newRow("last time 9.9 s at 10 Hz") << 9.9 << 10.0 << qint64(99);
        // -0.05 * 10 is -0.5, which the cast takes to 0; a floor would give -1.
        QTest::newRow("negative truncates toward zero") << -0.05 << 10.0 << qint64(0);
    }
    void timeToIndexTruncates()
    {
        QFETCH(double, t);
        QFETCH(double, fs);
        QFETCH(qint64, index);
        QCOMPARE(Tracemodel::timeToIndex(t, fs), index);
    }

    // Each row gives a mask as stored and the half-open range [first, last) it must yield on a
    // channel of 100 samples at 10 Hz.
    void maskRangeIsClippedToTheChannel_data()
    {
        QTest::addColumn<qint64>("start"); // -999: unset
        QTest::addColumn<qint64>("end");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("unset") << qint64(-999) << qint64(-999) << 0 << 100;
        QTest::newRow("inside") << qint64(10) << qint64(20) << 10 << 20;
        QTest::newRow("end past the channel") << qint64(50) << qint64(5000) << 50 << 100;
        // Both ends are clipped to 100, one past the last sample, which leaves an empty range
        // instead of an index outside the channel.
        QTest::newRow("start past the channel") << qint64(400) << qint64(5000) << 100 << 100;
        // An end before the start is raised to the start, so last - first cannot go negative and a
        // size computed from it cannot wrap.
        QTest::newRow("reversed is empty") << qint64(30) << qint64(20) << 30 << 30;
        QTest::newRow("negative start") << qint64(-5) << qint64(20) << 0 << 20;
    }
    void maskRangeIsClippedToTheChannel()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(int, first);
        QFETCH(int, last);
        // Sample i has the value i, so the first value of the masked data names the index it was
        // read from.
        Tracemodel m(oneChannel(ramp(100, 0, 99)));
        m.updateview("sweep0", "I");
        // An unset end stays an empty optional. The row with both unset shows that such a mask
        // means the whole channel.
        if (start != -999)
            m.mask[0] = start;
        if (end != -999)
            m.mask[1] = end;
        // maskrange(), maskdata() and masktime() have to agree on length, since times and samples
        // are used side by side.
        QCOMPARE(m.maskrange(), std::make_pair(size_t(first), size_t(last)));
        const SampleArray d = m.maskdata();
        QCOMPARE(int(d.size()), last - first);
        const std::vector<double> t = m.masktime();
        QCOMPARE(int(t.size()), last - first);
        // The empty ranges have no first element to compare; front() on an empty vector is
        // undefined.
        if (!t.empty()) {
            QCOMPARE(t.front(), first / 10.0);
            QCOMPARE(d.at(0), double(first));
        }
    }

    void maskAtTenKilohertz()
    {
        // Two seconds at 10 kHz, with each value following its index, so the last masked sample
        // shows where the mask ends.
        Tracemodel m(oneChannel(ramp(20000, 0, 19999), 10000));
        m.updateview("sweep0", "I");
        // gettempmask() works out the same pair as updatemask() but leaves the model's mask alone,
        // which the next check confirms before the real update.
        const auto temp = m.gettempmask(0.5, 1.0);
        QVERIFY(!m.mask[0] && !m.mask[1]);
        m.updatemask(0.5, 1.0);
        QCOMPARE(m.mask, temp);
        // 0.5 s * 10000 is index 5000 and 1.0 s is 10000. The end is exclusive, so 5000 samples
        // remain and the last is channel sample 9999.
        QCOMPARE(*m.mask[0], 5000);
        QCOMPARE(*m.mask[1], 10000);
        SampleArray d = m.maskdata();
        QCOMPARE(d.size(), size_t(5000));
        QCOMPARE(d.at(4999), 9999.0);
        // The mask data is the channel's own storage.
        d.mutableView<float>()[0] = -1;
        // Element 0 of the mask is channel sample 5000, so the -1 written through the mask shows
        // up there.
        QCOMPARE(m.viewdata().data().at(5000), -1.0);
    }

    // Covers the model without a window: the file info text, the signal on each view change, and a
    // view that names a channel the sweep lacks.
    void modelTextsAndSignal()
    {
        auto rec = oneChannel({1, 2});
        // oneChannel() leaves "fs" out of the file info, so it is added here to check that a whole
        // number keeps its decimal in the text.
        rec->fileinfo().set("fs", Value(10000.0));
        Tracemodel m(rec);
        QCOMPARE(QString::fromStdString(m.fileinfo_totext()),
                 QStringLiteral("filename : one.dat\nfs : 10000.0"));
        // The model shares the record rather than a copy of its info, so emptying the dictionary
        // here empties the model's text.
        rec->fileinfo() = ValueDict();
        QCOMPARE(m.fileinfo_totext(), std::string());
        QSignalSpy spy(&m, &Tracemodel::viewchanged);
        m.updateview("sweep0", "I");
        m.updateview("sweep0", "I");
        // The model signals even when the view is unchanged. Skipping a channel already shown is
        // the window's work, which treeShowsSweepsAndChannels checks.
        QCOMPARE(spy.count(), 2);
        QVERIFY(spy.at(1).at(0).toBool());
        // An unknown channel is accepted here and surfaces as an exception when the data is asked
        // for.
        m.updateview("sweep0", "nope");
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, m.viewdata());
    }

    // ---- construction and tool bars
    void constructionState()
    {
        Tracewindow w;
        QCOMPARE(w.widgettype(), QStringLiteral("RawDataFigure"));
        QVERIFY(w.info.empty());
        QCOMPARE(w.speed_Combox->currentText(), QStringLiteral("1x"));
        // The window is not shown, so isVisible() would be false for any child. isHidden() tells
        // that the bar itself was put away.
        QVERIFY(w.statusbar->progressbar->isHidden());
        QCOMPARE(w.statusbar->progressbar->value(), 0);
        QVERIFY(w.statusbar->minimumHeight() >= 25);
        QVERIFY(w.statusbar->valuelabe->text().isEmpty());
        QVERIFY(!w.timer->isActive());
        QCOMPARE(w.ptr, 0.0);
        QVERIFY(!w.currentview.first && !w.currentview.second);
        QCOMPARE(w.size(), QSize(600, 420));
        QCOMPARE(w.skinstyle, QStringLiteral("blue"));
        // With an empty info there is no root item to return, so the call throws instead of giving
        // a blank name. closeStopsPlaybackAndReports sets that entry before it closes its window.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, w.rootitem());
        PgviewToolBar bar;
        QVERIFY(bar.isAreaAllowed(Qt::TopToolBarArea) && bar.isAreaAllowed(Qt::BottomToolBarArea));
        QVERIFY(!bar.isAreaAllowed(Qt::LeftToolBarArea) &&
                !bar.isAreaAllowed(Qt::RightToolBarArea));
    }

    // Walks the window's own table against the actions built from it: same order, same names, and
    // each action on both the window and the right tool bar.
    void actionTableBindsEveryRow()
    {
        QWidget parent;
        // The window takes its skin from this property of the parent, so it must be set before the
        // window is made. Without a parent it is "blue", as constructionState checks.
        parent.setProperty("skinstyle", QStringLiteral("dark"));
        auto *w = new Tracewindow(&parent);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(w->skinstyle, QStringLiteral("dark"));
        // Fifteen rows for the main bar and eight for the analysis bar.
        QCOMPARE(int(w->actioncontainer.size()), 23);
        const auto &rows = Tracewindow::actionTable();
        for (size_t i = 0; i < rows.size(); ++i) {
            QAction *a = w->actioncontainer[i].second;
            QCOMPARE(w->actioncontainer[i].first, QString::fromLatin1(rows[i].objectName));
            QCOMPARE(a->toolTip(), a->text());
            QVERIFY(!a->isCheckable());
            QVERIFY(w->actions().contains(a));
            // The split goes by position, so a row added to the main bar has to come before index
            // 15 and this number moves with it.
            QToolBar *bar = i < 15 ? w->toolBar : w->toolBarAnalysis;
            QVERIFY2(bar->actions().contains(a), rows[i].objectName);
        }
        // The trailing space belongs to the text, and the tool tip repeats it.
        QCOMPARE(w->action("actiontomanul")->text(), QStringLiteral("divizadeduvovur "));
        QCOMPARE(w->action("actionbringcursors")->shortcut(), QKeySequence("Ctrl+L"));
        QCOMPARE(w->toolBarAnalysis->objectName(), QStringLiteral("Analysis"));
        QCOMPARE(w->toolBarAnalysis->windowTitle(), QStringLiteral("Analysis"));
        // The analysis bar docks on the right, while a bar added later through addnewtoolbar()
        // goes to the top.
        QCOMPARE(w->toolBarArea(w->toolBarAnalysis), Qt::RightToolBarArea);
        QCOMPARE(w->toolBarArea(w->addnewtoolbar("x")), Qt::TopToolBarArea);
        // A viewer slot the base window lacks says so instead of failing silently.
        w->action("actiondfilter")->trigger();
        // One trigger gives one message, and it names the slot that was looked for, here "filter".
        QCOMPARE(asker.asked.size(), 1);
        QVERIFY(asker.asked.first().contains("filter"));
        QVERIFY(asker.asked.first().contains("not available"));
        delete w;
    }

    // The action table as the window's contract with the viewer states it, written out once
    // here so that a wrong row in the window's own table shows.
    void actionTableAsWritten()
    {
        // In `bar`, 0 stands for the main tool bar and 1 for the analysis bar. The slot is given
        // by name, since a window may lack it until the viewer supplies it.
        struct Row {
            const char *name, *text;
            int bar;
            const char *slot, *icon, *shortcut;
        };
        static const Row rows[] = {
            {"actionreset", "Reset", 0, "reset", "reset", ""},
            {"actionPSD", "PSD", 0, "signalpsd", "psd", ""},
            {"actiontranstotb", "to Table", 0, "transtotable", "export", ""},
            {"actiontomat", "ToMatFile", 0, "exportdata", "E-matlab", ""},
            {"actionDetrend", "Detrend", 0, "datadetrend", "detrend", ""},
            {"actionreverse", "Reverse", 0, "signalreverse", "reverse", ""},
            {"actionallhist", "Hist", 0, "allpointhist", "histogram", ""},
            {"actionIVcurve", "I-V", 0, "ivcurve", "iv", ""},
            {"actiondropdata", "dropdata", 0, "dropdatamultirange", "dropdate", ""},
            {"actionconcat", "concat", 0, "concatsweep", "concat", ""},
            {"actionextendcursors", "extend Cursors", 0, "extendcursor", "arrowsbirection", ""},
            {"actionbringcursors", "Bring Cursors", 0, "bringcursors", "cursor", "Ctrl+L"},
            {"actionbringcursor1", "Bring Cursor1", 0, "bringcursor1", "cursor1", ""},
            {"actionbringcursor2", "Bring Cursor2", 0, "bringcursor2", "cursor2", ""},
            {"actionautoscale", "autoscale", 0, "autoscale", "scale", ""},
            {"actionnanoporeanalysis", "Nanopore", 1, "openParmDialog", "extract", ""},
            {"actiondenoise", "denoise", 1, "denoise", "denoise", ""},
            {"actiondfilter", "Filter", 1, "filter", "fillter", ""},
            {"actionfitbaseline", "Baseline", 1, "fitbaseline", "baseline", ""},
            {"actioneval", "eval", 1, "dataeval", "eval", ""},
            {"actionsuperfreq", "superlets", 1, "superlesTimeFreq", "splets", ""},
            {"actiontomanul", "divizadeduvovur ", 1, "transtomanual", "nanopore", ""},
            {"actiontomusic", "ToMusic ", 1, "tomusic", "music", ""},
        };
        Tracewindow w;
        const auto &table = Tracewindow::actionTable();
        // The sizes are compared first because a failed QCOMPARE returns; the loop below then
        // cannot index past the end of a shorter table.
        QCOMPARE(table.size(), std::size(rows));
        QCOMPARE(w.actioncontainer.size(), std::size(rows));
        QList<QAction *> main, analysis;
        for (size_t i = 0; i < std::size(rows); ++i) {
            const Row &r = rows[i];
            QCOMPARE(QString::fromLatin1(table[i].objectName), QString::fromLatin1(r.name));
            QCOMPARE(QString::fromLatin1(table[i].slot), QString::fromLatin1(r.slot));
            QCOMPARE(QString::fromLatin1(table[i].icon), QString::fromLatin1(r.icon));
            QAction *a = w.actioncontainer[i].second;
            QCOMPARE(a->objectName(), QString::fromLatin1(r.name));
            QCOMPARE(a->text(), QString::fromLatin1(r.text));
            QCOMPARE(a->toolTip(), QString::fromLatin1(r.text));
            // An empty string makes an empty key sequence, so the rows without a shortcut also
            // check that none was assigned.
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(r.shortcut)));
            (r.bar == 0 ? main : analysis) << a;
        }
        // Tool-bar order is table order.
        QCOMPARE(w.toolBar->actions(), main);
        // Comparing whole lists catches a stray or doubled action as well as a wrong order, which
        // the membership test in actionTableBindsEveryRow would let through.
        QCOMPARE(w.toolBarAnalysis->actions(), analysis);
    }

    // ---- tree
    void treeShowsSweepsAndChannels()
    {
        auto rec = twoSweeps();
        auto w = openWindow(rec);
        QCOMPARE(w->treeWidget->topLevelItemCount(), 2);
        QCOMPARE(w->treeWidget->topLevelItem(0)->childCount(), 2);
        QCOMPARE(w->treeWidget->topLevelItem(1)->childCount(), 1);
        QVERIFY(w->treeWidget->isHeaderHidden());
        QCOMPARE(w->treeWidget->columnCount(), 1);
        QVERIFY(w->treeWidget->topLevelItem(0)->isExpanded());
        // Binding a record selects the first channel of the first sweep, without a click.
        QCOMPARE(w->currentview,
                 std::make_pair(std::optional<std::string>("S1"), std::optional<std::string>("A")));
        QCOMPARE(w->treeWidget->toolTip(), QStringLiteral("filename : rec.abf\nfs : 10.0"));
        // The file's text sits on the tree itself and the channel's text on the channel items; a
        // sweep item has none.
        QVERIFY(w->treeWidget->topLevelItem(0)->toolTip(0).isEmpty());
        QCOMPARE(w->treeWidget->topLevelItem(0)->child(1)->toolTip(0),
                 QString::fromStdString(rec->at("S1")->operator[]("B").info_totext()));
        QCOMPARE(w->pw->yAxis->label(), QStringLiteral("A (pA)"));

        // Made after binding, so the signal from the first selection is not counted.
        QSignalSpy view(w->model.get(), &Tracemodel::viewchanged);
        // The same channel name in another sweep redraws.
        w->treeWidget->setCurrentItem(w->treeWidget->topLevelItem(1)->child(0));
        QCOMPARE(view.count(), 1);
        QCOMPARE(*w->currentview.first, std::string("S2"));
        // Forty samples can only be S2's channel, so the redraw used the new sweep and not the
        // equal name in S1.
        QCOMPARE(w->plotDataitem->sampleCount(), size_t(40));
        // A sweep item and the channel already shown change nothing.
        w->treeWidget->setCurrentItem(w->treeWidget->topLevelItem(0));
        // Coming back from the sweep item does change the tree's current item, yet sweep and
        // channel equal the view in place, so the count must stay at 1.
        w->treeWidget->setCurrentItem(w->treeWidget->topLevelItem(1)->child(0));
        QCOMPARE(view.count(), 1);
        QCOMPARE(*w->currentview.first, std::string("S2"));
        w->treeWidget->setCurrentItem(w->treeWidget->topLevelItem(0)->child(1));
        QCOMPARE(w->pw->yAxis->label(), QStringLiteral("B (V)"));
    }

    // Axis labels carry the unit with the SI prefix of the visible values; a channel without a
    // unit keeps its plain numbers.
    void axisUnitsTakeAnSiPrefix_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<float>("from");
        QTest::addColumn<float>("to");
        QTest::addColumn<QString>("ylabel");
        // The tick labels, as numbers, lie within [lo, hi]: the samples in the prefixed unit.
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        // The samples run from -2e-10 to -1e-10 A, which is -200 to -100 pA. The limits leave 5 pA
        // each side for the axis margin.
        QTest::newRow("amperes in the picoampere range")
            << "A" << -2.0e-10f << -1.0e-10f << "I (pA)" << -205.0 << -95.0;
        // The unit already carries its prefix and the values suit it, so label and numbers stay as
        // they are.
        QTest::newRow("picoamperes as they are")
            << "pA" << -120.f << -80.f << "I (pA)" << -125.0 << -75.0;
        // There is no unit to put a prefix on, so 2000 has to read as 2000 and the label has no
        // brackets.
        QTest::newRow("no unit") << "" << 0.f << 2000.f << "I" << -100.0 << 2100.0;
    }
    void axisUnitsTakeAnSiPrefix()
    {
        QFETCH(QString, unit);
        QFETCH(float, from);
        QFETCH(float, to);
        QFETCH(QString, ylabel);
        QFETCH(double, lo);
        QFETCH(double, hi);
        auto rec = twoSweeps();
        ChannelDict s;
        // 1001 samples at 100 Hz span exactly 10 s, which keeps the time axis in seconds until the
        // range is narrowed below.
        s.set("I", makeChannel("I", unit.toStdString(), 100, ramp(1001, from, to)));
        rec->set("S3", std::make_shared<OrvDataSweep>(s, "S3"));
        auto w = openWindow(rec);
        // Another channel first, so the ticker of its unit has to give way.
        w->treeWidget->setCurrentItem(w->treeWidget->topLevelItem(2)->child(0));
        QCOMPARE(w->pw->yAxis->label(), ylabel);
        QVector<double> ticks;
        QVector<QString> labels;
        w->pw->yAxis->ticker()->generate(w->pw->yAxis->range(), QLocale::c(), 'g', 6, ticks,
                                         nullptr, &labels);
        QVERIFY(labels.size() >= 2);
        for (const QString &l : labels) {
            bool ok = false;
            const double v = l.toDouble(&ok);
            // A label with anything but a number in it, such as a prefix letter, fails to parse
            // and is caught here together with values in the wrong scale.
            QVERIFY2(ok && v >= lo && v <= hi, qPrintable(l));
        }
        // Ten seconds in view read in seconds, half a second in milliseconds.
        QCOMPARE(w->pw->xAxis->label(), QStringLiteral("Time (s)"));
        // The label follows the range change at once; no replot or updateplot() comes between.
        w->pw->xAxis->setRange(0.0, 0.5);
        QCOMPARE(w->pw->xAxis->label(), QStringLiteral("Time (ms)"));
    }

    // The time axis is titled in the language shown, switched there and back, and its prefix
    // still follows the range.
    void timeAxisTitleFollowsTheLanguage()
    {
        auto w = openWindow(twoSweeps());
        QCOMPARE(w->pw->xAxis->label(), QStringLiteral("Time (s)"));
        lang::Translator zh;
        QVERIFY(zh.load(":/lang/zh-CN.qm"));
        QCoreApplication::installTranslator(&zh);
        // Installing a translator only posts the language change to the widgets. Delivering it
        // here retitles the axis without a turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(w->pw->xAxis->label(), QString::fromUtf8("时间 (s)"));
        w->pw->xAxis->setRange(0.0, 0.5);
        QCOMPARE(w->pw->xAxis->label(), QString::fromUtf8("时间 (ms)"));
        QCoreApplication::removeTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // The range is still half a second, so the switch back restores the English word and keeps
        // the milliseconds.
        QCOMPARE(w->pw->xAxis->label(), QStringLiteral("Time (ms)"));
    }

    // ---- drawing and cursors
    void drawingLimitsAndAutoscale()
    {
        // 101 samples at 10 Hz put the last one at 10 s, so the whole recording reads as 0 to 10.
        auto w = openWindow(oneChannel(ramp(101, 0, 10)));
        QCOMPARE(w->xaxisrange(), std::make_pair(0.0, 10.0));
        QCOMPARE(w->viewdx(), 10.0);
        w->pw->xAxis->setRange(2, 4);
        // With false, updateplot() redraws and keeps the view; with its default argument, further
        // down, it fits the whole recording again.
        w->updateplot(false);
        QCOMPARE(w->xaxisrange(), std::make_pair(2.0, 4.0));
        QCOMPARE(w->statusbar->currentMessage(), QStringLiteral("idle"));
        // Panning cannot leave the recording.
        w->pw->xAxis->setRange(-3, -1);
        // The view is shifted, not cut: a range 2 s wide at -3 becomes 0 to 2, and 9 to 13 keeps
        // its 4 s and becomes 6 to 10.
        QCOMPARE(w->xaxisrange(), std::make_pair(0.0, 2.0));
        w->pw->xAxis->setRange(9, 13);
        QCOMPARE(w->xaxisrange(), std::make_pair(6.0, 10.0));
        w->updateplot();
        QCOMPARE(w->xaxisrange(), std::make_pair(0.0, 10.0));
        QVERIFY(w->yaxisrange().first <= 0 && w->yaxisrange().second >= 10);
    }

    // Autoscale switches automatic ranging on: data changed in place (a filter) refit the
    // view until the user zooms, after which the view stays.
    void autoscaleFollowsChangedData()
    {
        auto w = openWindow(oneChannel(ramp(101, 0, 10)));
        w->pw->xAxis->setRange(2, 4);
        QVERIFY(!w->autoRange());
        w->autoscale();
        QVERIFY(w->autoRange());
        w->model->viewdata().setData(SampleArray::fromVector(ramp(101, -500, 500)));
        // The argument asks to keep the view, yet automatic ranging is on, so both axes refit to
        // the new samples.
        w->updateplot(false);
        QCOMPARE(w->xaxisrange(), std::make_pair(0.0, 10.0));
        QVERIFY(w->yaxisrange().first <= -500 && w->yaxisrange().second >= 500);
        w->pw->yAxis->setRange(0, 1);
        QVERIFY(!w->autoRange());
        w->model->viewdata().setData(SampleArray::fromVector(ramp(101, 0, 10)));
        // The samples are back to 0 to 10, but the zoom to 0 to 1 came last, so the redraw must
        // leave it.
        w->updateplot(false);
        QCOMPARE(w->yaxisrange(), std::make_pair(0.0, 1.0));
    }

    // One second still reads in milliseconds and one and a half in seconds. The sign stays in the
    // text because cursor 2 may stand left of cursor 1.
    void cursorTexts_data()
    {
        QTest::addColumn<double>("d");
        QTest::addColumn<QString>("text");
        QTest::newRow("quarter second left") << -0.25 << "-250.00 ms";
        QTest::newRow("one second is still ms") << 1.0 << "1000.00 ms";
        QTest::newRow("one and a half") << 1.5 << "1.50 s";
        QTest::newRow("zero") << 0.0 << "0.00 ms";
    }
    void cursorTexts()
    {
        QFETCH(double, d);
        QFETCH(QString, text);
        QCOMPARE(Tracewindow::distancetext(d), text);
    }

    // Runs through one window in sequence, each step starting from where the last left the
    // cursors. Cursor 1's label shows its time, cursor 2's the distance from cursor 1, and both
    // set the model's mask.
    void cursorsAfterBindingAndMoves()
    {
        // 31 samples at 10 Hz: 3 s visible.
        auto w = openWindow(oneChannel(ramp(31, 0, 30)));
        QVERIFY(w->cv1 && w->cv2);
        // The cursors start at one third and two thirds of the visible range, here 1 s and 2 s of
        // 3 s.
        QCOMPARE(w->cv1->value(), 1.0);
        QCOMPARE(w->cv2->value(), 2.0);
        QCOMPARE(w->cv2->label(), Tracewindow::cursortext("tag2", "&Delta; 1.00"));
        QCOMPARE(w->cv1->label(),
                 QStringLiteral("<p style=\"text-align:center\">tag1<br>1.00 s</p>"));
        // At 10 Hz, 1 s and 2 s are samples 10 and 20.
        QCOMPARE(*w->model->mask[0], 10);
        QCOMPARE(*w->model->mask[1], 20);

        const QString before = w->statusbar->valuelabe->text();
        // 0.75 - 1.0 is -0.25 s, shown as -250 ms. The mask end becomes 7, since 7.5 is truncated,
        // and the readout stays because it follows cursor 1 alone.
        w->cv2->setValue(0.75);
        QCOMPARE(w->cv2->label(), Tracewindow::cursortext("tag2", "&Delta; -250.00 ms"));
        QCOMPARE(w->statusbar->valuelabe->text(), before);
        QCOMPARE(*w->model->mask[1], 7);
        w->cv1->setValue(1.5);
        QCOMPARE(w->cv1->label(), Tracewindow::cursortext("tag1", "1.50 s"));
        // 1.5 s is sample 15 and the ramp makes its value 15, so the readout proves which sample
        // was read.
        QCOMPARE(w->statusbar->valuelabe->text(), QStringLiteral("I: 15.00 pA"));
        // A drag past the end stops at the last sample time.
        w->cv1->setValue(99);
        QCOMPARE(w->cv1->value(), 3.0);

        // extendcursor() puts the cursors on the first and last sample times, and bringcursors()
        // returns them to the thirds of the view.
        w->extendcursor();
        QCOMPARE(w->cv1->value(), 0.0);
        QCOMPARE(w->cv2->value(), 3.0);
        w->bringcursors();
        QCOMPARE(w->cv1->value(), 1.0);
        QCOMPARE(w->cv2->value(), 2.0);
        // A single cursor is brought to the middle of the view rather than to its third.
        w->bringcursor2();
        QCOMPARE(w->cv2->value(), 1.5);
        // The first call moves the cursor from 1.0 to 1.5 and signals. bringcursor1() then aims at
        // the same 1.5, which is no move and must not signal again.
        QSignalSpy moved(w->cv1, &plot::InfiniteLine::positionChanged);
        w->cv1->setValue(1.5);
        w->bringcursor1();
        QCOMPARE(moved.count(), 1);
    }

    // The distance "Δ 666.67 ms" keeps to one line like the time above it, and a level
    // line's label at the height of the cursor labels keeps clear of them: it slides along
    // its line where the plot has room, else it steps above or below them.
    void labelsKeepClearOfEachOther_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("alongTheLine");
        QTest::newRow("room beside the cursors") << 840 << true;
        QTest::newRow("narrow") << 600 << false;
    }
    void labelsKeepClearOfEachOther()
    {
        QFETCH(int, width);
        QFETCH(bool, alongTheLine);
        // One sample at 0 among -100s gives the value axis a spread, so the baseline can be placed
        // at a chosen height.
        std::vector<float> v(201, -100.0f);
        v[100] = 0.0f; // 0 .. 2 s, values -100 .. 0
        auto w = openWindow(oneChannel(v, 100));
        w->resize(width, 400);
        w->show();
        // Label boxes are measured in pixels, so the window needs its real size and layout before
        // they mean anything.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->cv2->setValue(1.9); // a move: the label takes the distance text
        // The cursors bind at thirds of 2 s, already two thirds of a second apart. Without the
        // detour to 1.9, this could be no move and the label would not be set again.
        w->cv2->setValue(w->cv1->value() + 2.0 / 3);
        QVERIFY2(w->cv2->label().contains("666.67 ms"), qPrintable(w->cv2->label()));
        w->pw->replot();
        const QFont font = w->pw->font();
        const auto one = w->cv1->labelBox(font), two = w->cv2->labelBox(font);
        QVERIFY(one && two);
        // Cursor 1's label has two lines, so equal heights show that the distance did not wrap
        // onto a third.
        QCOMPARE(two->height(), one->height());
        // Eight pixels below the centre of cursor 1's label, as pixel rows count downwards. The
        // level line then crosses the cursor labels' height.
        const double y = one->center().y() + 8;
        w->baselinecurose->setValue(w->pw->yAxis->pixelToCoord(y));
        TraceLine *line = w->baselinecurose;
        // With nothing to avoid, the label takes its natural place. That place must overlap a
        // cursor label, or the check after it would prove nothing.
        line->setLabelsToAvoid({});
        const auto alone = line->labelBox(font);
        QVERIFY(alone && (alone->intersects(*one) || alone->intersects(*two)));
        line->setLabelsToAvoid({w->cv1, w->cv2});
        const auto placed = line->labelBox(font);
        QVERIFY(placed);
        const QRectF plot = w->pw->axisRect()->rect();
        QVERIFY2(!placed->intersects(*one) && !placed->intersects(*two),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 one %5..%6 two %7..%8 plot %9..%10")
                                .arg(placed->x())
                                .arg(placed->y())
                                .arg(placed->width())
                                .arg(placed->height())
                                .arg(one->left())
                                .arg(one->right())
                                .arg(two->left())
                                .arg(two->right())
                                .arg(plot.left())
                                .arg(plot.right())));
        QVERIFY(plot.contains(*placed));
        // An unchanged top means the label slid sideways along its line; an unchanged left edge
        // means it stepped up or down.
        if (alongTheLine)
            QCOMPARE(placed->top(), alone->top());
        else
            QCOMPARE(placed->left(), alone->left());
    }

    // A rich label is laid out once and kept: after each change of its markup, colour, font
    // or width the kept line draws what a new line with the same settings draws.
    void richLabelFollowsEveryChange()
    {
        QCustomPlot plot;
        plot.xAxis->setRange(0, 10);
        auto *line = new TraceLine(&plot, plot.axisRect(), TraceLine::Orientation::Vertical, 4.0,
                                   QStringLiteral("c"));
        QString html = Tracewindow::cursortext(QStringLiteral("tag1"), QStringLiteral("4.00"));
        QColor color(Qt::black);
        // Left unset until the "font" step, so the earlier steps also cover a line to which no
        // font was given.
        std::optional<QFont> font;
        double width = 0;
        // Gives a line the current settings. It reads the locals by reference, so each step below
        // has only to change one of them.
        auto settle = [&](TraceLine *l) {
            l->setLabelHtml(html);
            l->setLabelColor(color);
            if (font)
                l->setLabelFont(*font);
            l->setLabelTextWidth(width);
        };
        settle(line);
        QFont big = plot.font();
        big.setPointSize(big.pointSize() + 6);
        // The changes add up: by "width" the line also has the new markup, colour and font.
        // "again" alters nothing and so checks a repeated drawing from what was kept.
        const std::pair<const char *, std::function<void()>> changes[] = {
            {"first", [] {}},
            {"again", [] {}},
            {"markup",
             [&] {
                 html = Tracewindow::cursortext(QStringLiteral("tag1"),
                                                QStringLiteral("&Delta; 2.50"));
             }},
            {"colour", [&] { color = QColor(200, 20, 20); }},
            {"font", [&] { font = big; }},
            {"width", [&] { width = 40; }},
        };
        for (const auto &[what, change] : changes) {
            change();
            settle(line);
            const QImage kept = plot.toPixmap(500, 300).toImage();
            // Only one of the two lines may be drawn at a time, since they stand on the same spot.
            // removeItem() also deletes the fresh one, so the next step starts with one line.
            line->setVisible(false);
            auto *fresh = new TraceLine(&plot, plot.axisRect(), TraceLine::Orientation::Vertical,
                                        4.0, QStringLiteral("c"));
            settle(fresh);
            const QImage drawn = plot.toPixmap(500, 300).toImage();
            plot.removeItem(fresh);
            line->setVisible(true);
            QVERIFY2(kept == drawn, what);
        }
    }

    // A channel whose file was cut short reads no value at the cursor; the others still do.
    void readoutNamesOnlyTheChannelItCannotRead()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("v.dat").toStdString();
        const std::vector<float> volts = ramp(100, 0, 1);
        {
            // The block ends the file object's life, which flushes and closes the file before it
            // is mapped.
            QFile f(QString::fromStdString(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char *>(volts.data()), qint64(volts.size() * 4));
        }
        auto rec = twoSweeps();
        // Only B is backed by the file; A stays in memory and has to be readable after the file is
        // cut.
        rec->at("S1")->operator[]("B").setData(
            SampleArray::mapFile(path, 0, volts.size(), SampleType::Float32));
        auto w = openWindow(rec);
        // Eight bytes hold two floats. The cursor at 1.0 s asks for sample 10, which would begin
        // at byte 40.
        QVERIFY(::truncate(path.c_str(), 8) == 0);
        w->cv1->setValue(1.0);
        // Sample 10 of A is -120 + 40 * 10 / 99, which is -115.96. B reports its trouble in place
        // of a number and does not spoil the readout of A.
        QCOMPARE(w->statusbar->valuelabe->text(),
                 QStringLiteral("A: -115.96 pA B: changed on disk"));
    }

    // Cursor 1 bounded on a long channel reads nothing past the end of a shorter one.
    void readoutNeverReadsPastTheEnd()
    {
        auto rec = twoSweeps();
        auto w = openWindow(rec);
        w->cv1->setValue(9.0); // sample 90 of S1's 100
        w->treeWidget->setCurrentItem(w->treeWidget->topLevelItem(1)->child(0)); // 40 samples
        QCOMPARE(w->statusbar->valuelabe->text(), QStringLiteral("A: beyond the end"));
        // Cursor 1 still stands at sample 90, so the mask lies wholly beyond the 40 samples and
        // clips to an empty range at the end.
        QCOMPARE(w->model->maskrange(), std::make_pair(size_t(40), size_t(40)));
        QCOMPARE(w->model->maskdata().size(), size_t(0));
        // Renewing the bounds draws the cursor back to the last sample time, 39 / 10 = 3.9 s.
        w->updatecurosebound();
        QCOMPARE(w->cv1->value(), 3.9);
    }

    // ---- level lines
    void levelLinesGuess()
    {
        // Mean -100 pA, samples from -120 to -10... built as -120 x 9, -10 x 1 plus padding.
        std::vector<float> v(90, -110.0f);
        v.push_back(-10.0f);
        v.push_back(-120.0f);
        // mean: (90 * -110 - 10 - 120) / 92
        auto w = openWindow(oneChannel(v));
        // (-9900 - 130) / 92 is about -109.02. The threshold is two thirds of that, about -72.68,
        // which lies between the lowest sample and the highest.
        const double mean = (90 * -110.0 - 130) / 92;
        QVERIFY(std::fabs(w->baselinecurose->value() - mean) < 1e-9);
        QVERIFY(std::fabs(w->levelcurose->value() - (mean - mean / 3)) < 1e-9);
        // The label made with the line has no space before the unit, while one written after a
        // move has. Both forms are pinned: the baseline is moved next and the threshold is not.
        QCOMPARE(w->baselinecurose->label(), QStringLiteral("baseline %1pA").arg(mean, 0, 'f', 2));
        w->baselinecurose->setValue(-95);
        QCOMPARE(w->baselinecurose->label(), QStringLiteral("baseline -95.00 pA"));
        QVERIFY(w->levelcurose->label().endsWith("pA") && !w->levelcurose->label().endsWith(" pA"));
        // A level line is held within the channel's samples, so -500 stops at the lowest of them.
        w->baselinecurose->setValue(-500);
        QCOMPARE(w->baselinecurose->value(), -120.0);
        // In Chinese the labels read in Chinese; the lines keep the names the code reads.
        lang::Translator zh;
        QVERIFY(zh.load(":/lang/zh-CN.qm"));
        QCoreApplication::installTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // The texts are collected first and compared after the translator is removed, so a failing
        // check cannot leave the program in Chinese for the tests that follow.
        const QString baseline = w->baselinecurose->label();
        const QString threshold = w->levelcurose->label();
        w->levelcurose->setValue(-60);
        const QString moved = w->levelcurose->label();
        QCoreApplication::removeTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(baseline, QString::fromUtf8("基线 -120.00 pA"));
        QVERIFY2(threshold.startsWith(QString::fromUtf8("阈值 ")), qPrintable(threshold));
        QCOMPARE(moved, QString::fromUtf8("阈值 -60.00 pA"));
        // name() identifies the line to code and must not change with the language; label() is
        // what the user reads.
        QCOMPARE(w->baselinecurose->name(), QString("baseline"));
        QCOMPARE(w->levelcurose->label(), QString("threshold -60.00 pA"));
    }

    // The baseline comes from the drawing pass's sums, to the bit of the channel's own mean,
    // over lengths that end inside a sum block, a slice, or several slices.
    void levelLineIsTheChannelsMeanOnLongTraces_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("one block") << 4000;
        QTest::newRow("slice and a bit") << (1 << 20) + 4097;
        QTest::newRow("several slices") << 3 * (1 << 20) + 77;
        // Past kBuildAside the window returns before the trace is summed, so this row also covers
        // a mean that arrives later from the worker.
        QTest::newRow("built on a worker") << int(Tracewindow::kBuildAside) + 4097;
    }
    void levelLineIsTheChannelsMeanOnLongTraces()
    {
        QFETCH(int, n);
        std::vector<float> v(static_cast<size_t>(n));
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = float(-100.0 + 37.0 * std::sin(double(i) * 0.37) + double(i % 1013) * 1e-3);
        auto w = openWindow(oneChannel(v, 10000));
        QTRY_VERIFY_WITH_TIMEOUT(!w->drawing(), 60000);
        const double mean = w->model->viewdata().mean();
        // QCOMPARE on doubles allows a small relative difference. Comparing the bit patterns asks
        // for the very same number.
        QCOMPARE(std::bit_cast<uint64_t>(w->baselinecurose->value()),
                 std::bit_cast<uint64_t>(mean));
    }

    // A long trace's pyramid is built on a worker: the window binds at once with the view
    // over the whole trace and its cursors placed, shows the build's progress, and draws the
    // trace, its levels and its value range when the pyramid comes. A change of the shown
    // channel meanwhile drops the build under way, and a window closed or destroyed during
    // one lets it go.
    void longTracesAreDrawnFromAPyramidBuiltAside()
    {
        const size_t n = Tracewindow::kBuildAside + 10;
        // A flat -100 with one sample at 40 differs plainly in extent from the second channel's -5
        // to 5, so a mix-up of the two builds shows.
        std::vector<float> v(n, -100.f);
        v[n / 2] = 40.f;
        auto rec = oneChannel(v, 1000);
        ChannelDict other;
        other.set("J", makeChannel("J", "pA", 1000, ramp(n, -5, 5)));
        rec->set("sweep1", std::make_shared<OrvDataSweep>(other, "sweep1"));
        auto w = openWindow(rec);
        // No events have been processed since binding, so the worker's result cannot have been
        // taken in yet and the checks below see the window while it waits.
        QVERIFY(w->drawing());
        QCOMPARE(w->plotDataitem->sampleCount(), size_t(0));
        QVERIFY(w->statusbar->progressbar->isVisibleTo(w.get()));
        QCOMPARE(w->statusbar->currentMessage(), QStringLiteral("Drawing the trace ..."));
        QCOMPARE(w->xaxisrange(), std::make_pair(0.0, double(n - 1) / 1000));
        QVERIFY(w->cv1 && w->cv2 && w->cv1->value() < w->cv2->value());
        // Another channel shown before the first is drawn: the drawn one is the second.
        w->treeWidget->setCurrentItem(w->treenode[1].second.subtree[0].second);
        QTRY_VERIFY_WITH_TIMEOUT(!w->drawing(), 60000);
        QCOMPARE(w->plotDataitem->sampleCount(), n);
        // The extent is J's. Had the dropped build been taken in, it would be -100 to 40.
        QCOMPARE(w->plotDataitem->extent(0, 1e9), std::make_pair(-5.0, 5.0));
        // The ramp from -5 to 5 is symmetric about zero, so its mean is zero but for rounding.
        QVERIFY(std::fabs(w->baselinecurose->value()) < 1e-6);
        QVERIFY(w->baselinecurose->visible());
        QVERIFY(w->pw->yAxis->range().lower < -5 && w->pw->yAxis->range().upper > 5);
        QVERIFY(!w->statusbar->progressbar->isVisibleTo(w.get()));
        // The first round closes the window, which must end the drawing state at once. The second
        // destroys it with the build still under way.
        for (const bool close : {true, false}) {
            auto gone = openWindow(oneChannel(v, 1000));
            QVERIFY(gone->drawing());
            if (close)
                gone->close();
            QVERIFY(!close || !gone->drawing());
            gone.reset();
        }
    }

    void levelLineOutsideItsBounds()
    {
        std::vector<float> v{80, 90, 100};
        auto w = openWindow(oneChannel(v, 10, "nA"));
        QCOMPARE(w->baselinecurose->value(), 90.0);
        // Two thirds of the mean 90 is 60, below the lowest sample. The line is held at 80 while
        // its label keeps the computed 60.00.
        QCOMPARE(w->levelcurose->value(), 80.0);
        QCOMPARE(w->levelcurose->label(), QStringLiteral("threshold 60.00nA"));
        auto c = openWindow(oneChannel({5, 5, 5}));
        QCOMPARE(c->baselinecurose->value(), 5.0);
        // Two thirds of 5 is 3.33, but all samples are 5, so bounds and line collapse onto that
        // one value.
        QCOMPARE(c->levelcurose->value(), 5.0);
        // Mean 30 over 0..300: the mean is a tenth of the spread from zero, not nearer, so
        // the threshold is two thirds of it.
        auto wide = openWindow(oneChannel({0, 0, 0, 0, 0, 0, 0, 0, 0, 300}));
        QCOMPARE(wide->baselinecurose->value(), 30.0);
        QCOMPARE(wide->levelcurose->value(), 20.0);
    }

    // Two thirds of the mean, but where the mean lies within a tenth of the samples' spread
    // from zero (a trace whose baseline was subtracted) that would put the threshold on the
    // baseline, and it goes a third of the way towards the farther extreme instead.
    void thresholdGuess_data()
    {
        QTest::addColumn<std::vector<float>>("samples");
        QTest::addColumn<double>("threshold");
        std::vector<float> down(97, 1.0f), up(97, -1.0f);
        // 97 * 1 - 3 * 31 = 4 over 100 samples gives the mean 0.04. The farther extreme is -31, at
        // a distance of 31.04, so the threshold is 0.04 - 10.35, about -10.31.
        down.insert(down.end(), {-31.0f, -31.0f, -31.0f}); // mean 0.04, extremes -31 and 1
        up.insert(up.end(), {31.0f, 31.0f, 31.0f});
        QTest::newRow("subtracted, events down") << down << 0.04 - 31.04 / 3;
        QTest::newRow("subtracted, events up") << up << -0.04 + 31.04 / 3;
        // Both extremes are 1 away from the mean; the tie goes to the lower one.
        QTest::newRow("mean 0, even extremes") << std::vector<float>{-1, 0, 1} << -1.0 / 3;
        // With no spread there is no direction to move in, and the threshold stays on the
        // baseline.
        QTest::newRow("constant 0") << std::vector<float>{0, 0, 0} << 0.0;
        // The mean is -710 / 8 = -88.75, far beyond a tenth of the spread of 110, so the plain two
        // thirds apply: about -59.17.
        QTest::newRow("baseline -100, events to -10")
            << std::vector<float>{-100, -100, -100, -120, -10, -100, -100, -80} << -88.75 * 2 / 3;
        QTest::newRow("baseline 100, events to 40")
            << std::vector<float>{100, 100, 40, 100, 100, 100, 100, 100, 100, 100} << 94.0 * 2 / 3;
    }
    void thresholdGuess()
    {
        QFETCH(std::vector<float>, samples);
        QFETCH(double, threshold);
        auto w = openWindow(oneChannel(samples));
        const double mean = w->model->viewdata().mean();
        QCOMPARE(w->baselinecurose->value(), mean);
        // The samples are floats and the expected values are worked out in double, hence a
        // tolerance instead of equality.
        QVERIFY2(std::fabs(w->levelcurose->value() - threshold) < 1e-4,
                 qPrintable(QString::number(w->levelcurose->value())));
        // The same guess on every redraw, not only at creation.
        w->levelcurose->setValue(mean);
        w->updateplot(false);
        QVERIFY(std::fabs(w->levelcurose->value() - threshold) < 1e-4);
    }

    // ---- playback
    void playbackIntervals()
    {
        // The argument is a position in the speed list, from slow to fast. Position 3 gives 20 ms,
        // the interval playbackSteps finds at the default "1x".
        Tracewindow w;
        QCOMPARE(w.playbackInterval(0), 200);
        QCOMPARE(w.playbackInterval(1), 100);
        QCOMPARE(w.playbackInterval(2), 50);
        QCOMPARE(w.playbackInterval(3), 20);
        QCOMPARE(w.playbackInterval(4), 10);
    }

    void playbackSteps()
    {
        // 1001 samples at 10 Hz. The steps are driven by hand: no event loop runs here, so the
        // started timer adds none of its own.
        auto w = openWindow(oneChannel(ramp(1001, 0, 1), 10)); // 0 .. 100 s
        w->pw->xAxis->setRange(10, 14);
        w->viewstart();
        QVERIFY(w->timer->isActive());
        QCOMPARE(w->timer->interval(), 20);
        QVERIFY(!w->btn_start->isEnabled());
        w->update_view_range();
        // One step is a tenth of the visible width: 4 s in view moves by 0.4 s, and the width
        // stays the same.
        QCOMPARE(w->xaxisrange(), std::make_pair(10.4, 14.4));
        QCOMPARE(w->ptr, 10.4);
        // The slider counts whole seconds, so the left edge 10.4 shows as 10.
        QCOMPARE(w->slider->value(), 10);

        w->slider->setValue(12);
        // The slider sets the left edge to 12 and one step of 0.4 follows, hence 12.4 to 16.4.
        w->slider_changed(12);
        QVERIFY(std::fabs(w->xaxisrange().first - 12.4) < 1e-9);
        QVERIFY(std::fabs(w->xaxisrange().second - 16.4) < 1e-9);
        // At the end the view limits hold the view; a left edge past cursor 1's bound stops.
        w->pw->xAxis->setRange(96, 100);
        w->update_view_range();
        // Being held at the end is not the end of playback: the left edge is only at 96, so the
        // timer runs on.
        QCOMPARE(w->xaxisrange(), std::make_pair(96.0, 100.0));
        QVERIFY(w->timer->isActive());
        w->viewpause();
        QVERIFY(!w->timer->isActive());
        QVERIFY(w->btn_start->isEnabled());
        w->viewstart();
        w->slider->setValue(100);
        // Asking for a left edge of 100 goes past the bound and stops the timer, and the view
        // stays on the last 4 s.
        w->slider_changed(100);
        QVERIFY(!w->timer->isActive());
        QCOMPARE(w->xaxisrange(), std::make_pair(96.0, 100.0));
    }

    void closeStopsPlaybackAndReports()
    {
        // A plain pointer on purpose: the window keeps its delete-on-close setting and destroys
        // itself, so a unique_ptr must not own it.
        auto *w = new Tracewindow();
        w->setmodel(oneChannel(ramp(100, 0, 1)));
        w->info.set("rootitem", Value(std::string("F")));
        w->setWindowTitle("rec");
        // QPointers turn null when their object dies, so timer and window can be asked about after
        // close().
        QPointer<QTimer> timer = w->timer;
        w->viewstart();
        QSignalSpy closed(w, &Tracewindow::closeSignal);
        QPointer<Tracewindow> alive = w;
        w->close();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(1).toString(), QStringLiteral("rec"));
        QVERIFY(!timer || !timer->isActive());
        // The deletion is deferred to the event loop, which QTRY_VERIFY keeps running until the
        // pointer is null.
        QTRY_VERIFY(alive.isNull());
    }

    // ---- reset
    void resetRestoresTheBoundRecordInPlace()
    {
        auto rec = twoSweeps();
        auto w = openWindow(rec);
        // Two cursors and two level lines, once each, however the window got there.
        const auto lines = [&] {
            int n = 0;
            for (int i = 0; i < w->pw->itemCount(); ++i)
                n += qobject_cast<TraceLine *>(w->pw->item(i)) != nullptr;
            return n;
        };
        QCOMPARE(lines(), 4);
        w->treeWidget->setCurrentItem(w->treeWidget->topLevelItem(0)->child(1));
        // Writes straight into the channel's storage, as an in-place edit would. This makes sure
        // that reset() has something to undo in a channel that is not the first.
        w->model->viewdata().data().mutableView<float>()[0] = 42;
        w->pw->xAxis->setRange(1, 2);
        w->reset();
        // The project's own record holds the restored samples: a save keeps them.
        QCOMPARE(w->model->model.get(), rec.get());
        QCOMPARE(rec->at("S1")->operator[]("B").data().at(0), 0.0);
        // The view goes back to the first channel and the full time range, whatever was shown
        // before.
        QCOMPARE(*w->currentview.second, std::string("A"));
        QCOMPARE(w->xaxisrange(), std::make_pair(0.0, 9.9));
        QCOMPARE(w->backupdata->at("S1")->operator[]("B").data().at(0), 0.0);
        // A second edit and reset check that the first reset handed out copies. If record and
        // backup shared storage, this 7 would have reached the backup and would survive.
        rec->at("S1")->operator[]("A").data().mutableView<float>()[3] = 7;
        w->reset();
        QCOMPARE(rec->at("S1")->operator[]("A").data().at(3), double(ramp(100, -120, -80)[3]));
        QCOMPARE(lines(), 4);
        // A window without a record has nothing to restore, and says so with an exception.
        Tracewindow unbound;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, unbound.reset());
    }

    // The trace reads the samples in place at every frame: a frame drawn while the file was
    // cut short read zeros past its end, so the trace is no longer drawn, also once the file's
    // bytes are back.
    void aFrameDrawnWhileTheFileWasShortLeavesTheTraceUndrawn()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("rec.dat").toStdString();
        // 600000 floats are 60 s at 10 kHz and 2.4 million bytes, long enough for the view below
        // to lie wholly past the cut.
        const std::vector<float> values = ramp(600000, -100, 100);
        const char *bytes = reinterpret_cast<const char *>(values.data());
        const size_t n = values.size() * sizeof(float);
        auto put = [&] {
            // ReadWrite keeps the existing file and writes over it, where WriteOnly alone would
            // empty it first. The same file is thus filled again under the mapping.
            QFile f(QString::fromStdString(path));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write(bytes, qint64(n)), qint64(n));
        };
        put();
        auto rec = oneChannel({}, 10000);
        rec->at("sweep0")->operator[]("I").setData(
            SampleArray::mapFile(path, 0, values.size(), SampleType::Float32));
        auto w = openWindow(rec);
        QVERIFY(!w->showsEmpty());
        // A view of a few hundred samples near the end: drawn from the samples themselves.
        w->pw->xAxis->setRange(59.9, 59.95);
        w->pw->replot();
        // The first 1048576 bytes hold 262144 samples, about 26.2 s, so the whole visible part is
        // gone when the next frame is drawn.
        QVERIFY(::truncate(path.c_str(), 1 << 20) == 0);
        w->pw->replot();
        put();
        // The bytes are complete again at this point, so only a note kept from the short frame can
        // make the window refuse the trace.
        w->updateplot();
        QVERIFY(w->showsEmpty());
        QVERIFY2(w->emptyText().contains("changed on disk"), qPrintable(w->emptyText()));
    }

    // ---- empty recordings open and say so
    void emptyRecordingsSaySo_data()
    {
        // The kinds go one level deeper each time: a record without sweeps, a sweep without
        // channels, a channel without samples.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("no sweeps") << 0 << "no sweeps";
        QTest::newRow("no channels") << 1 << "no channels";
        QTest::newRow("no samples") << 2 << "no samples";
    }
    void emptyRecordingsSaySo()
    {
        QFETCH(int, kind);
        QFETCH(QString, says);
        auto rec = std::make_shared<OrvSamData>();
        rec->fileinfo().set("filename", Value(std::string("e.dat")));
        if (kind >= 1) {
            ChannelDict chs;
            if (kind == 2)
                chs.set("I", makeChannel("I", "pA", 10, {}));
            rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
        }
        auto w = openWindow(rec);
        QVERIFY(w->showsEmpty());
        QVERIFY2(w->emptyText().contains(says), qPrintable(w->emptyText()));
        // No cursors are made without samples, so whatever touches them has to allow for null.
        QVERIFY(!w->cv1);
        // Triggers the cursor and autoscale actions, then a playback step and a slider change.
        // None of them may crash or raise a message on a window with nothing to show.
        for (const auto &[name, a] : w->actioncontainer)
            if (name.startsWith("actionbring") || name == "actionextendcursors" ||
                name == "actionautoscale")
                a->trigger();
        w->update_view_range();
        w->slider_changed(3);
        QVERIFY(asker.asked.isEmpty());
        // Paints the empty state once, which has no trace or cursors to draw.
        w->pw->replot();
    }

    // ---- the ABF fixture, drawn (also writes a screenshot for a look)
    void abfFixtureOpens()
    {
        // The data directory comes from the environment; unset, it leaves a path that starts at
        // the file system root, where the fixture will hardly be found.
        const QString path =
            qEnvironmentVariable("ORVANE_TEST_DATA") + "/fileio/abf/14o16001_vc_pair_step.abf";
        auto rec = fileio::Abf_io(path.toStdString()).read();
        auto w = openWindow(rec);
        w->setWindowTitle("14o16001_vc_pair_step.abf");
        w->resize(1000, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->pw->replot();
        // The count belongs to the last frame, so it means something only after the explicit
        // replot above.
        QVERIFY(w->plotDataitem->lastPointCount() > 0);
        QVERIFY(w->cv1 && w->baselinecurose);
        // The picture is written only when this variable names a file; ordinary runs leave nothing
        // behind.
        const QString shot = qEnvironmentVariable("ORVANE_SHOT");
        if (!shot.isEmpty())
            QVERIFY(w->grab().save(shot));
    }
};

int main(int argc, char **argv)
{
    return orvane::test::runInTemporaryHome<TracewindowTest>(argc, argv);
}

#include "tracewindow_test.moc"
