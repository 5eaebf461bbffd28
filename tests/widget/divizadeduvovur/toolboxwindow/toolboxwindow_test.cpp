// The toolbox window on small traces: loading a trace, the level lines, the signal view's step
// lines and their edits, hand-marked steps, manual splitting, marking, results, the model
// file, the console names and script command, and batches with the window's actions.
#include "widget/divizadeduvovur/toolboxwindow.h"
#include "widget/qtipython/kernelsupport.h"

#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/ploter/histchart.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "apps/visualization/orvfig/ploter/timefreqchart.h"
#include "apps/visualization/specialfig/poreinfofigure.h"
#include "lang/translations.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figureview.h"
#include "lib/plot/trace.h"
#include "support/chineseshots.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/divizadeduvovur/manualeventmodel.h"
#include "widget/divizadeduvovur/nptbdialog/toolboxdialogs.h"
#include "widget/divizadeduvovur/poresignalmodel/exportfiles.h"
#include "widget/divizadeduvovur/toolboxworkers.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/tracewindow.h"
#include "widget/qtipython/consolenamespace.h"

#include "ui_psdprops.h"

#include <nlohmann/json.hpp>
#include <qcustomplot.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QThread>
#include <QtEndian>

#include "support/qtestmain.h"
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numeric>

using namespace orvane;
using orvane::toolboxwindow::DivizadeDuvoVur;

namespace {

// Packs samples into a one-dimensional float64 array by copying their bytes, so the array keeps
// its own data after the vector is gone.
NdArray f64(const std::vector<double> &v)
{
    NdArray a;
    a.dtype = "float64";
    // The shape counts samples while bytes counts bytes: three samples give shape {3} and 24
    // bytes. The two must agree, since readers take the length from the shape.
    a.shape = {int64_t(v.size())};
    a.bytes.resize(v.size() * sizeof(double));
    if (!v.empty()) // an empty vector's data() may be null, which memcpy must not get
        std::memcpy(a.bytes.data(), v.data(), a.bytes.size());
    return a;
}

// Builds the dictionary that initdata takes. Each span is a start and stop sample index; with full
// set to false the file name and attributes are left out, as some callers of the window do. The
// keys rawdata, fs and signal are checked on loading, which badTraces relies on.
ValueDict trace(const std::vector<double> &samples, double fs,
                const std::vector<std::pair<int64_t, int64_t>> &spans, bool full = true)
{
    ValueDict d;
    d.set("rawdata", Value(f64(samples)));
    d.set("fs", Value(fs));
    d.set("unit", Value("pA"));
    ValueList pairs;
    // Each span becomes a list of exactly two integers. The one-element list in badTraces is what
    // a malformed pair looks like.
    for (const auto &[a, b] : spans)
        pairs.push_back(Value(ValueList{Value(a), Value(b)}));
    d.set("signal", Value(pairs));
    if (full) {
        d.set("filename", Value("trace_1"));
        ValueDict attrs;
        attrs.set("comments", Value("from the viewer"));
        d.set("attrinfo", Value(attrs));
    }
    return d;
}

// A level of -100 pA with blocks to -60 pA at [3000, 3500) and -80 pA at [3500, 3800), and a
// small deterministic ripple.
std::vector<double> steppedTrace(size_t n = 10000)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i) {
        // The ripple depends on the index alone, so calling steppedTrace again gives the identical
        // samples and tests can recompute what they loaded. It stays within 0.75 pA, far less than
        // the 20 pA between neighbouring levels.
        const double ripple = 0.5 * std::sin(double(i) * 0.7) + 0.25 * std::sin(double(i) * 2.3);
        // The ends are half open: sample 3000 is the first at -60 pA, 3500 the first at -80 pA,
        // and 3800 is back at -100 pA.
        v[i] = (i >= 3000 && i < 3500 ? -60 : i >= 3500 && i < 3800 ? -80 : -100) + ripple;
    }
    return v;
}

// An event table of `rows` rows in the model's columns, all zero but the given cells.
EventTable eventTable(size_t rows,
                      const std::vector<std::tuple<size_t, std::string, double>> &cells)
{
    // The columns are made from the model's own header names, in its order, so a table built here
    // has the layout the window expects even if that list grows.
    const auto &names = poresignalmodel::head;
    std::vector<frame::Column> cols;
    for (size_t c = 0; c < names.size(); ++c)
        cols.push_back(frame::Column::float64(std::vector<double>(rows, 0)));
    // The names serve as the column index, which is what lets the loop below find a position by
    // name instead of by number.
    auto t = std::make_shared<frame::Frame>(std::move(cols), frame::Index::texts(names));
    for (const auto &[r, name, v] : cells)
        t->setIat(r, t->columnPosition(Value(name)), Value(v));
    return t;
}

// Reads one cell as a number, finding the column by its name, so the tests do not depend on column
// order.
double at(const frame::Frame &t, size_t row, const char *name)
{
    return t.iat(row, t.columnPosition(Value(name))).toDouble();
}

// Plain mean, written here so that expected values do not come from the code under test. It
// divides by the length, so an empty span gives NaN; callers pass at least one sample.
double pmean(std::span<const double> x)
{
    return std::accumulate(x.begin(), x.end(), 0.0) / double(x.size());
}

// Population standard deviation: the squared deviations are divided by n, not n - 1, as numpy does
// by default. For {1, 3} the mean is 2, the squares add up to 2, and the result is 1.
double pstd(std::span<const double> x)
{
    const double m = pmean(x);
    double a = 0;
    for (double v : x)
        a += (v - m) * (v - m);
    return std::sqrt(a / double(x.size()));
}

// A window on the stepped trace at 10 kHz with one signal over [2500, 4500).
std::unique_ptr<DivizadeDuvoVur> stepped()
{
    // The signal view adds 200 samples on either side, so this signal is shown as window [2300,
    // 4700). Indices within the window are therefore trace indices minus 2300, an offset many
    // tests below depend on.
    auto w = std::make_unique<DivizadeDuvoVur>();
    w->initdata(trace(steppedTrace(), 10000, {{2500, 4500}}));
    return w;
}

// A colour written "#rrggbbaa", as the plots name them (Qt reads eight digits as #aarrggbb).
QColor rgba(const char *text)
{
    // The first seven characters are the colour and the last two the alpha in hexadecimal:
    // "#ff7f0ecc" becomes #ff7f0e with alpha 204.
    QColor c(QString::fromLatin1(text).left(7));
    c.setAlpha(QString::fromLatin1(text).mid(7).toInt(nullptr, 16));
    return c;
}

// Collects the keys of the actions that cannot be triggered at this moment. Sorting makes the list
// independent of the container's own order. An empty result means that the window is fully usable
// again.
QStringList disabledActions(const DivizadeDuvoVur &w)
{
    QStringList out;
    for (auto it = w.actioncontainer.begin(); it != w.actioncontainer.end(); ++it)
        if (!it.value()->isEnabled())
            out << it.key();
    out.sort();
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, pairing each slot with the _data slot of the same name
// and calling it once per row. Dialogs and messages go to one scripted asker shared by the whole
// class, so tests run unattended and can check which messages were raised.
class ToolboxWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The asker is installed for the whole run and taken out again before the fixture is
    // destroyed, because the installed pointer refers to a member of this object.
    void initTestCase() { gui::setAsker(&asker); }
    void cleanupTestCase() { gui::setAsker(nullptr); }
    // Qt Test calls this before each test function and each data row, so a test sees only its own
    // messages and answers. The file names openName and saveName are not reset here; a test that
    // needs one sets it itself.
    void init()
    {
        asker.asked.clear();
        asker.answers.clear();
    }

    void loadTrace_data();
    void loadTrace();
    void badTraces();
    void findstepAndRms_data();
    void findstepAndRms();
    void levelLines();
    void axesTakeSiPrefixes();
    void axisTitlesFollowTheLanguage();
    void screenshotChinese();
    void timeWindows_data();
    void timeWindows();
    void stepLines_data();
    void stepLines();
    void fitColumnsDrawn_data();
    void fitColumnsDrawn();
    void stageColoursMatchTheOracle();
    void dragEdits();
    void float32TraceEditsAsFloat64();
    void againstOracle();
    void handMarkedSteps_data();
    void handMarkedSteps();
    void handMarkedStepsRefusals();
    void longSignalsAreMarkedOnTheirSamples();
    void manualSplitting();
    void marking();
    void membersWithoutCaller();
    void markedSegments();
    void signalStatistics_data();
    void signalStatistics();
    void resultToProject();
    void tableExportRefusesUnknownType();
    void saveAndReopen();
    void consoleNamesFollowTheModel();
    void scriptCommandQuotesValues();
    void batchDisablesModelActions();
    void markAndExportDuringBatch();
    void currentSignalFigures_data();
    void currentSignalFigures();
    void everyActionWithoutData();
    void resultFigures();
    void refusedStatisticsFigureLeavesNoWindow();
    void screenshots();

private:
    // Records each message as "title|text" in asked, takes button answers from answers, and
    // returns openName or saveName for file choosers. An empty name stands for a cancelled
    // chooser.
    test::ScriptedAsker asker;
};

void ToolboxWindowTest::loadTrace_data()
{
    // At 10 kHz, 5000 samples last 0.5 s and are shown in milliseconds. 10000 samples last exactly
    // one second, the boundary case, which must already read in seconds.
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<QString>("duration");
    QTest::newRow("no signal, 500 ms") << 5000 << 0 << "500.00 ms";
    QTest::newRow("three signalCount, 2 s") << 20000 << 3 << "2.00 s";
    QTest::newRow("exactly one second") << 10000 << 1 << "1.00 s";
}

// Loads a flat trace and checks that title, text fields, list view and model agree, and that the
// first signal is selected when there is one.
void ToolboxWindowTest::loadTrace()
{
    QFETCH(int, samples);
    QFETCH(int, signalCount);
    QFETCH(QString, duration);
    std::vector<std::pair<int64_t, int64_t>> pairs;
    // Gives spans [1000, 1500), [2000, 2500) and so on, which lie inside the 10000 or 20000
    // samples of the rows that use them.
    for (int i = 0; i < signalCount; ++i)
        pairs.push_back({1000 + 1000 * i, 1500 + 1000 * i});
    DivizadeDuvoVur w;
    w.initdata(trace(std::vector<double>(size_t(samples), -100.0), 10000, pairs));
    QCOMPARE(w.windowTitle(), QStringLiteral("Nanopore Toolbox    trace_1"));
    QCOMPARE(w.lineEdit_model->text(), QStringLiteral("manual"));
    QCOMPARE(w.lineEdit_datasize->text(), duration);
    QCOMPARE(w.lineEdit_sigstatus->text(), QString::number(signalCount));
    QCOMPARE(w.listView->model()->rowCount(), signalCount);
    QCOMPARE(w.model()->size(), size_t(signalCount));
    for (int i = 0; i < signalCount; ++i) {
        // Signals are stored under "signal" plus a running number from 0, while name() is the bare
        // number. The tests address signals by these keys throughout.
        const SignalArray &sig = w.model()->at("signal" + std::to_string(i));
        QCOMPARE(sig.name(), int64_t(i));
        QCOMPARE(sig.startindex(), int64_t(1000 + 1000 * i));
        // A null event table is what makes a signal unextracted; the status message checked below
        // follows from it.
        QVERIFY(!sig.signal());
    }
    QCOMPARE(w.hasCurrentSignal(), signalCount > 0);
    if (signalCount > 0) {
        QCOMPARE(*w.model()->currentindex(), std::string("signal0"));
        QCOMPARE(w.workmodel, QStringLiteral("signalmode"));
        QVERIFY(w.scatteritem);
        QVERIFY(w.statusbar->currentMessage().endsWith(", unextracted"));
        // Start sample 1000, counted from 200 samples before it, at 10 kHz.
        QCOMPARE(w.currentsigInittime(), 80.0);
    }
    // No signal has an event table yet, so the table view must be empty whether or not a signal is
    // selected.
    QCOMPARE(w.tbmodel->rowCount(), 0);
    // The fit is a copy: changing it leaves the samples alone.
    (*w.model()->fitdata())[0] = 5;
    QCOMPARE((*w.rawdata())[0], -100.0);
    QCOMPARE(w.model()->attrinfo.at("comments").str(), std::string("from the viewer"));
}

// Checks that a refused trace throws std::invalid_argument with a message naming the faulty entry,
// and that the window is left without a model.
void ToolboxWindowTest::badTraces()
{
    // The viewer's short road: no file name and no attributes still opens.
    DivizadeDuvoVur w;
    // The fourth argument leaves the optional entries out. The file name must then read as an
    // empty text, both in the model and in the information it hands out, not as a missing key.
    w.initdata(trace({1, 2, 3, 4}, 1000, {{0, 2}}, false));
    QCOMPARE(w.model()->filename, std::string());
    QCOMPARE(w.model()->fetchdatainfo().at("filename").str(), std::string());
    // One way to break a good trace. spoil changes a single entry of a valid dictionary, so the
    // refusal can only come from that entry, and message is the text the exception has to contain.
    struct Case {
        const char *name;
        std::function<void(ValueDict &)> spoil;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"no samples", [](ValueDict &d) { d.erase("rawdata"); }, "\"rawdata\""},
        {"no rate", [](ValueDict &d) { d.erase("fs"); }, "\"fs\""},
        {"zero rate", [](ValueDict &d) { d.set("fs", Value(0.0)); }, "\"fs\""},
        {"bad pair",
         [](ValueDict &d) { d.set("signal", Value(ValueList{Value(ValueList{Value(1)})})); },
         "pair"},
    };
    // Each case gets its own window, so a model left by an earlier case cannot hide a failure.
    for (const Case &c : cases) {
        DivizadeDuvoVur bad;
        ValueDict d = trace({1, 2, 3}, 1000, {});
        c.spoil(d);
        // Only std::invalid_argument is caught. QFAIL is reached when the load is accepted and
        // ends the test with the case's name; another exception type would escape the handler.
        try {
            bad.initdata(d);
            QFAIL(c.name);
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains(c.message), c.name);
        }
        // The checks have to come before the model is stored: after a refusal the window must
        // still have none.
        QVERIFY2(!bad.model(), c.name);
    }
}

// The level is the mean: 1, 3, 1, 3, 1 gives 9 / 5 = 1.8. The spread is not the standard
// deviation, as the rising row shows: 1, 2, 3, 4 deviates by about 1.118, yet its spread must be
// 0.
void ToolboxWindowTest::findstepAndRms_data()
{
    QTest::addColumn<QVector<double>>("data");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("spread");
    QTest::newRow("one sample") << QVector<double>{4} << 4.0 << 0.0;
    QTest::newRow("rising") << QVector<double>{1, 2, 3, 4} << 2.5 << 0.0;
    QTest::newRow("alternating") << QVector<double>{1, 3, 1, 3, 1} << 1.8 << 1.0;
    QTest::newRow("plateau") << QVector<double>{0, 2, 2, 0} << 1.0 << 0.0;
}

// Checks the level and spread of a stretch of samples, and that an empty stretch is refused with
// an exception instead of giving NaN.
void ToolboxWindowTest::findstepAndRms()
{
    QFETCH(QVector<double>, data);
    QFETCH(double, level);
    QFETCH(double, spread);
    const auto [l, s] = toolboxwindow::findstep(std::span<const double>(data.data(), data.size()));
    QCOMPARE(l, level);
    QCOMPARE(s, spread);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, toolboxwindow::findstep({}));
    const std::vector<double> x = {3, 4};
    // The squares 9 and 16 average to 12.5, so the root mean square of 3 and 4 is the root of
    // 12.5.
    QCOMPARE(toolboxwindow::rms(x), std::sqrt(12.5));
}

// The toolbox in Chinese: its view's axis titles, its edit row (at the font size it is run
// with: QT_FONT_DPI=144 draws it as a 150 % screen does) and the spectral density form.
void ToolboxWindowTest::screenshotChinese()
{
    // The variable names the folder the pictures go to. Without it the test is skipped, since the
    // pictures are its purpose and it compares next to nothing.
    const QString out = qEnvironmentVariable("ORVANE_SHOTS");
    if (out.isEmpty())
        QSKIP("ORVANE_SHOTS is not set");
    test::InChinese chinese;
    // The application font is shared by every test in the process, so it is kept here and put back
    // after the loop.
    const QFont normal = QApplication::font();
    for (const double scale : {1.0, 1.5}) {
        QFont f = normal;
        // The font is set before the window is constructed, so that the widgets take their sizes
        // from it. The window itself is scaled by the same factor.
        f.setPointSizeF(normal.pointSizeF() * scale);
        QApplication::setFont(f);
        DivizadeDuvoVur w;
        w.resize(int(1024 * scale), int(768 * scale));
        w.initdata(trace(std::vector<double>(20000, -2500.0), 10000, {{1000, 1500}}));
        w.plotrawdata();
        w.show();
        // A grab shows the real layout only after the window has been exposed and its pending
        // events have been handled.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        qInfo().noquote() << w.pw->xAxis->label() << w.pw->yAxis->label() << w.pbt_autofind->text()
                          << w.pbt_autofind->size() << w.pbt_autofind->sizeHint();
        QVERIFY(w.grab().save(out + QStringLiteral("/zh_toolbox_font%1.png").arg(scale * 100)));
    }
    QApplication::setFont(normal);
    nptbdialog::PsdpropsEditerDialog psd(nullptr, QDir::tempPath());
    psd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&psd));
    psd.ui->comboBox_input->showPopup();
    QCoreApplication::processEvents();
    QVERIFY(psd.grab().save(out + "/zh_psd_form.png"));
    // The open list of a combo box is a window of its own and does not appear in the dialog's
    // grab, so it is grabbed separately.
    if (QWidget *popup = psd.ui->comboBox_input->view()->window())
        popup->grab().save(out + "/zh_psd_input_choices.png");
}

// The view's axis titles and its level lines' labels are the window's captions, not a
// figure's labels: they read in the language switched to, and back; a line drawn while
// Chinese is installed is labelled in it from the start.
void ToolboxWindowTest::axisTitlesFollowTheLanguage()
{
    lang::qInitResources();
    DivizadeDuvoVur w;
    w.initdata(trace(std::vector<double>(20000, -2500.0), 10000, {{1000, 1500}}));
    w.plotrawdata();
    // The labels are read anew at each call, so the same lambda serves before, during and after
    // the switch of language.
    const auto labels = [&] {
        return QStringList{w.baselinecurose->label(), w.levelcurose->label()};
    };
    // A switch changes the word alone: a label still showing its creation text keeps that form.
    const QStringList english = labels();
    // Builds the expected labels from the English ones by replacing the word alone. The number and
    // the spacing before the unit stay as they were, so a switch that rebuilt the whole text in
    // another form would show.
    const auto levels = [&](const char *baseline, const char *threshold) {
        return QStringList{QString(english[0]).replace("baseline", QString::fromUtf8(baseline)),
                           QString(english[1]).replace("threshold", QString::fromUtf8(threshold))};
    };
    QVERIFY2(english[0].startsWith("baseline ") && english[1].startsWith("threshold "),
             qPrintable(english.join(" | ")));
    {
        // The translator lives in this block only and is removed at its end, so the checks after
        // the block see the window back in English.
        lang::Translator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/lang/zh-CN.qm")));
        QCoreApplication::installTranslator(&chinese);
        // A change of language reaches the windows through events, so the first comparison waits
        // for it. The ones after it can compare at once, because the same handling updates them.
        QTRY_COMPARE(w.pw->yAxis->label(), QString::fromUtf8("电流 (nA)"));
        QCOMPARE(w.pw->xAxis->label(), QString::fromUtf8("时间 (s)"));
        QCOMPARE(labels(), levels("基线", "阈值"));
        // This window is made while Chinese is installed and so receives no change of language.
        // Its labels must be right from the drawing itself.
        DivizadeDuvoVur drawn;
        drawn.initdata(trace(std::vector<double>(20000, -2500.0), 10000, {{1000, 1500}}));
        drawn.plotrawdata();
        QVERIFY2(drawn.baselinecurose->label().startsWith(QString::fromUtf8("基线 ")) &&
                     drawn.levelcurose->label().startsWith(QString::fromUtf8("阈值 ")),
                 qPrintable(drawn.baselinecurose->label() + " | " + drawn.levelcurose->label()));
        QCoreApplication::removeTranslator(&chinese);
    }
    // Removing the translator is also reported by an event, so the return to English is waited for
    // in the same way.
    QTRY_COMPARE(w.pw->yAxis->label(), QStringLiteral("Current (nA)"));
    QCOMPARE(w.pw->xAxis->label(), QStringLiteral("Time (s)"));
    // The labels must return to their very first text, number and spacing included.
    QCOMPARE(labels(), english);
}

// The signal view and the whole trace label their axes "Current" and "Time" with the SI prefix
// of the range shown, as the trace window does, and the tick labels in that unit.
void ToolboxWindowTest::axesTakeSiPrefixes()
{
    // The prefix follows the range shown. A level of -2500 pA reads in nA. The signal view spans
    // 800 to 1700 samples, or 0.08 to 0.17 s, and reads in ms; the whole trace lasts 2 s and reads
    // in s.
    DivizadeDuvoVur w;
    w.initdata(trace(std::vector<double>(20000, -2500.0), 10000, {{1000, 1500}}));
    w.updateplot();
    QCOMPARE(w.pw->yAxis->label(), QStringLiteral("Current (nA)"));
    QCOMPARE(w.pw->xAxis->label(), QStringLiteral("Time (ms)"));
    w.plotrawdata();
    QCOMPARE(w.pw->yAxis->label(), QStringLiteral("Current (nA)"));
    QCOMPARE(w.pw->xAxis->label(), QStringLiteral("Time (s)"));
    // The axis keeps its coordinates in pA and scales the tick texts alone: -3000 must be written
    // "-3" and -2400 "-2.4".
    w.pw->yAxis->setRange(-3000, -2000);
    QVector<double> ticks;
    QVector<QString> labels;
    // The ticker is asked directly, with the axis range and format passed in, so the labels can be
    // checked without painting the plot.
    w.pw->yAxis->ticker()->generate(w.pw->yAxis->range(), QLocale::c(), 'g', 6, ticks, nullptr,
                                    &labels);
    QVERIFY2(labels.contains(QStringLiteral("-3")) && labels.contains(QStringLiteral("-2.4")),
             qPrintable(QStringList(labels.begin(), labels.end()).join(' ')));
}

// Follows the baseline and threshold lines from drawing over dragging to removal. initlevel holds
// the pair only while the lines exist.
void ToolboxWindowTest::levelLines()
{
    std::vector<double> v(1000, -100);
    // The two odd samples cancel out, so the mean stays -100. They widen the extent to [-150,
    // -50], which contains the threshold at -66.67 and sets the lower limit that the drag below
    // runs into.
    v[10] = -50; // reaches beyond two thirds of the mean
    v[11] = -150;
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / 1000;
    DivizadeDuvoVur w;
    w.initdata(trace(v, 1000, {}));
    w.plotrawdatawithfitdata();
    // Drawing the trace with its fit makes no level lines, so there is no pair yet; plotrawdata is
    // the call that creates them.
    QVERIFY(!w.initlevel());
    QVERIFY(w.plotDataitem);
    QVERIFY(!w.fitcurve); // "manual" draws no fit
    QCOMPARE(w.workmodel, QStringLiteral("rawdatamode"));
    w.plotrawdata();
    QVERIFY(w.initlevel());
    QCOMPARE(w.initlevel()->first, mean);
    // The threshold starts at two thirds of the mean: -100 + 33.33 = -66.67. The expected value is
    // written as the same subtraction so that the comparison is exact.
    QCOMPARE(w.initlevel()->second, mean - mean / 3);
    QCOMPARE(w.baselinecurose->label(), QStringLiteral("baseline -100.00pA"));
    QCOMPARE(w.levelcurose->label(), QStringLiteral("threshold -66.67pA"));
    // A moved line shows a blank before the unit and stays within the trace's extent.
    w.baselinecurose->setValue(-120);
    QCOMPARE(w.baselinecurose->label(), QStringLiteral("baseline -120.00 pA"));
    // Moving one line leaves the other's label alone, so the threshold still has its creation form
    // without the blank.
    QCOMPARE(w.levelcurose->label(), QStringLiteral("threshold -66.67pA"));
    // -500 lies below the lowest sample, so the line stops at -150. The stored pair has to follow
    // the limited value, not the requested one.
    w.baselinecurose->setValue(-500);
    QCOMPARE(w.baselinecurose->value(), -150.0);
    QCOMPARE(w.initlevel()->first, -150.0);
    w.clearplot();
    QVERIFY(!w.initlevel());
    // The view never leaves the trace.
    w.plotrawdata();
    // The trace starts at 0 s. The range is corrected as soon as it is set, without waiting for a
    // repaint.
    w.pw->xAxis->setRange(-5, 0.5);
    QVERIFY(w.pw->xAxis->range().lower >= 0);
}

// A window of time leaves out its start and includes its stop. From sample 100 to 110 that gives
// samples 101 to 110, ten of them. For empty windows the first index is not compared.
void ToolboxWindowTest::timeWindows_data()
{
    // Bounds given as the times of window samples (or those times nudged by `shift`).
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<double>("shift");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("start on a sample leaves it out") << 100 << 110 << 0.0 << 101 << 10;
    QTest::newRow("stop on a sample keeps it") << 0 << 100 << 0.0 << 1 << 100;
    QTest::newRow("stop before start") << 200 << 100 << 0.0 << 200 << 0;
    QTest::newRow("before the window") << 0 << 0 << -1.0 << 0 << 0;
    QTest::newRow("past the window") << 0 << 0 << 10.0 << 0 << 0;
}

// timeMapIndex finds a run of indices, timeMapdata the samples in it, and timemaprawdataindex a
// mask. All three have to agree with a direct test of start < t <= stop on each sample.
void ToolboxWindowTest::timeWindows()
{
    QFETCH(int, startAt);
    QFETCH(int, stopAt);
    QFETCH(double, shift);
    QFETCH(int, first);
    QFETCH(int, count);
    auto w = stepped();
    // The indices returned by timeMapIndex count from the start of the signal's window, trace
    // sample 2300 here, so the expected times are collected over that window.
    const int64_t f = w->model()->sliceindex()[0];
    std::vector<double> t;
    // The times are computed as index / rate. Taking the bounds from this same list makes a bound
    // that falls on a sample exactly equal to it, which the open and closed ends depend on.
    for (int64_t i = f; i < w->model()->sliceindex()[1]; ++i)
        t.push_back(double(i) / 10000);
    const double start = t[size_t(startAt)] + shift, stop = t[size_t(stopAt)] + shift;
    const auto [a, b] = w->timeMapIndex(start, stop);
    // The pair is half open, b one past the last sample, so the difference is the count.
    QCOMPARE(int(b - a), count);
    if (count > 0)
        QCOMPARE(int(a), first);
    // The same samples as the element-wise rule the index runs stand for.
    size_t expected = 0;
    // Counts by the rule itself, sample by sample. A stop before the start lets no sample through,
    // and neither do bounds one second before or ten seconds after the window.
    for (double x : t)
        expected += x > start && x <= stop;
    QCOMPARE(size_t(count), expected);
    QCOMPARE(w->timeMapdata(start, stop).size(), size_t(count));
    const std::vector<bool> mask = w->timemaprawdataindex(start, stop);
    QCOMPARE(mask.size(), t.size());
    for (size_t i = 0; i < t.size(); ++i)
        QCOMPARE(bool(mask[i]), t[i] > start && t[i] <= stop);
}

// The lines add up the stage times from the start: 300 ms, then 50, 30 and 20 ms more, give 0.3,
// 0.35, 0.38 and 0.4 s. The first level is the baseline and the others are the stages' currents.
void ToolboxWindowTest::stepLines_data()
{
    QTest::addColumn<double>("stages");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVector<double>>("times");
    QTest::addColumn<QVector<double>>("levels");
    QTest::newRow("one stage") << 1.0 << 1 << QVector<double>{0.3, 0.35}
                               << QVector<double>{-100, -60};
    QTest::newRow("three stages") << 3.0 << 4 << QVector<double>{0.3, 0.35, 0.38, 0.4}
                                  << QVector<double>{-100, -60, -80, -90};
    // The table announces two stages but has no rows for them. Just the start line and the
    // baseline are drawn then, without reading past the table.
    QTest::newRow("one row, two stages")
        << 2.0 << 1 << QVector<double>{0.3} << QVector<double>{-100};
}

// Draws the movable lines of an extracted signal. A single stage is described by row 0 itself;
// with more stages, row 0 describes the event and rows 1 onwards the stages.
void ToolboxWindowTest::stepLines()
{
    QFETCH(double, stages);
    QFETCH(int, rows);
    QFETCH(QVector<double>, times);
    QFETCH(QVector<double>, levels);
    auto w = stepped();
    std::vector<std::tuple<size_t, std::string, double>> cells = {{0, "InitialTime", 300},
                                                                  {0, "Baseline", -100},
                                                                  {0, "stageCount", stages},
                                                                  {0, "Time", 50},
                                                                  {0, "Current", -60}};
    const double dur[] = {50, 30, 20};
    const double lev[] = {-60, -80, -90};
    // Stage r takes row r, so four rows hold the event and three stages.
    for (int r = 1; r < rows; ++r) {
        cells.push_back({size_t(r), "Time", dur[r - 1]});
        cells.push_back({size_t(r), "Current", lev[r - 1]});
    }
    // Giving the signal a table is what turns it from unextracted to extracted. Edit mode is
    // switched on before the redraw because updateplot decides then whether to draw the lines.
    w->model()->currentsignal().setSignal(eventTable(size_t(rows), cells));
    w->pbt_editermode->setChecked(true);
    w->updateplot();
    QVERIFY(w->fitplotitem);
    QVERIFY(w->statusbar->currentMessage() == QStringLiteral("Signalsignal0,extracted!"));
    QCOMPARE(int(w->signaltimeline.size()), times.size());
    QCOMPARE(int(w->signalstepline.size()), levels.size());
    for (int i = 0; i < times.size(); ++i) {
        // Table times are in milliseconds and the lines in seconds, so a small rounding difference
        // is allowed. The levels are taken over unchanged and compared exactly.
        QVERIFY(std::abs(w->signaltimeline[size_t(i)]->value() - times[i]) < 1e-12);
        QCOMPARE(w->signalstepline[size_t(i)]->value(), levels[i]);
        QCOMPARE(w->signaltimeline[size_t(i)]->label(), QStringLiteral("t%1").arg(i));
    }
    // The start line has its own name and the stage ends count from timestep0, one behind their
    // labels: the line labelled t1 is named timestep0.
    QCOMPARE(w->signaltimeline.front()->name(), QStringLiteral("starttime"));
    if (times.size() > 1)
        QCOMPARE(w->signaltimeline[1]->name(), QStringLiteral("timestep0"));
    // View mode draws no lines.
    w->pbt_editermode->setChecked(false);
    w->updateplot();
    QVERIFY(w->signaltimeline.empty());
}

// What is drawn depends on the fit mode and on whether a second column exists. That column is a
// second curve for Adept2 but a stage label per sample for Kmeans, which therefore colours the
// points and draws no fit line.
void ToolboxWindowTest::fitColumnsDrawn_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("two");         // the model holds a second column
    QTest::addColumn<int>("traceCurves");  // fit curves over the whole trace
    QTest::addColumn<int>("signalLines");  // fit lines of the signal view
    QTest::addColumn<int>("stages");       // stage-coloured point sets
    QTest::addColumn<bool>("handMarking"); // points of an unextracted signal react
    QTest::newRow("one column") << "singleStepOriginal" << false << 1 << 1 << 0 << true;
    QTest::newRow("Adept2") << "singleStepAdept2" << true << 2 << 2 << 0 << false;
    QTest::newRow("Kmeans") << "multistepKmeans" << true << 1 << 0 << 3 << false;
    // With one column the drawing falls back to one curve, but hand marking stays off: the fit
    // mode decides about it, not the number of columns.
    QTest::newRow("Adept2 reset to one column")
        << "singleStepAdept2" << false << 1 << 1 << 0 << false;
}

// The fit of each kind as the trace display and the signal view draw it: pens, number of
// lines, the second column's values, the stage colours of the points, hand marking.
void ToolboxWindowTest::fitColumnsDrawn()
{
    QFETCH(QString, mode);
    QFETCH(bool, two);
    QFETCH(int, traceCurves);
    QFETCH(int, signalLines);
    QFETCH(int, stages);
    QFETCH(bool, handMarking);
    auto w = stepped();
    const std::vector<double> raw = steppedTrace();
    // The first column is the trace with the first block flattened to -60 pA. It is made on its
    // own copy, so the raw samples stay available for comparison.
    auto col0 = std::make_shared<std::vector<double>>(raw);
    std::fill(col0->begin() + 3000, col0->begin() + 3500, -60.0);
    Samples col1;
    if (two) {
        // As labels, the second column is -1 outside the stages, 0 over [3000, 3500) and 1 over
        // [3500, 3800). As a curve it is a sawtooth from -90.0 to -99.9 that repeats every 100
        // samples.
        col1 = std::make_shared<std::vector<double>>(raw.size(), -1.0);
        if (mode == "multistepKmeans") {
            std::fill(col1->begin() + 3000, col1->begin() + 3500, 0.0);
            std::fill(col1->begin() + 3500, col1->begin() + 3800, 1.0);
        } else {
            for (size_t i = 0; i < raw.size(); ++i)
                (*col1)[i] = -90.0 - double(i % 100) / 10;
        }
    }
    w->model()->setFitmode(mode.toStdString());
    w->model()->setFitdata(col0, col1);

    const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
    const QString tag = QString(QTest::currentDataTag()).replace(' ', '_');
    w->resize(1000, 700);
    w->show();
    // The mouse positions computed further down need a window that is laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->plotrawdatawithfitdata();
    if (!shots.isEmpty())
        w->grab().save(shots + "/toolbox_trace_" + tag + ".png");
    QVERIFY(w->fitcurve);
    QCOMPARE(w->fitcurve->pen().color(), rgba("#ff7f0eff"));
    QCOMPARE(w->pw->plottableCount(), 1 + traceCurves); // the raw trace and the fit
    QCOMPARE(bool(w->fitcurve2), traceCurves == 2);
    if (w->fitcurve2) {
        const QPen pen = w->fitcurve2->pen();
        QCOMPARE(pen.color(), rgba("#2ca02cff"));
        QCOMPARE(pen.style(), Qt::DotLine);
        QCOMPARE(pen.widthF(), 2.0);
        QCOMPARE(w->fitcurve2->sampleCount(), raw.size());
        const auto [lo, hi] = std::minmax_element(col1->begin(), col1->end());
        // The second curve must have the smallest and largest value of the column itself, so a
        // curve made from the first column would be noticed.
        QCOMPARE(w->fitcurve2->extent(-INFINITY, INFINITY), std::make_pair(*lo, *hi));
    }

    // Unextracted: no fit line; hand marking only where the fit has one column.
    w->updateplot();
    QVERIFY(!w->fitplotitem && !w->fitplotitem2);
    QCOMPARE(int(w->stagepoints.size()), stages);
    const size_t index = 900; // window sample 900 is trace sample 3200, on the block
    const double x = w->model()->currentTimeWindow()[index];
    const double y = w->model()->currentrawdata()[index];
    // The visible range is 2 ms, about twenty samples, so the points lie well apart and a rounded
    // pixel still hits the intended one.
    w->pw->xAxis->setRange(x - 0.001, x + 0.001);
    w->pw->replot();
    // The conversion to pixels follows the replot, which brings the axes and their rectangle up to
    // date.
    const QPoint at(int(std::lround(w->pw->xAxis->coordToPixel(x))),
                    int(std::lround(w->pw->yAxis->coordToPixel(y))));
    // A mouse move without a button is what hovering looks like. It is sent straight to the plot
    // and handled before sendEvent returns, so the result can be checked at once.
    QMouseEvent move(QEvent::MouseMove, at, w->pw->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w->pw, &move);
    // The hover point may not exist at all where hand marking is off, so a null pointer and a
    // hidden point both count as no reaction.
    QCOMPARE(bool(w->hoverpoint && w->hoverpoint->visible()), handMarking);
    // The double click goes to the same pixel and marks one point, or none where hand marking is
    // off.
    QTest::mouseDClick(w->pw, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(w->temppoint.size(), size_t(handMarking ? 1 : 0));

    // Extracted, in edit mode: the lines by fit mode, step lines only for one-column fits.
    w->model()->currentsignal().setSignal(eventTable(
        1, {{0, "InitialTime", 300}, {0, "stageCount", 1}, {0, "Time", 50}, {0, "Current", -60}}));
    w->pbt_editermode->setChecked(true);
    w->updateplot();
    QCOMPARE(int(bool(w->fitplotitem)) + int(bool(w->fitplotitem2)), signalLines);
    // Of the modes tested here singleStepOriginal alone has step lines. The Adept2 row reset to
    // one column has none either, although it draws one fit line.
    QCOMPARE(w->signaltimeline.empty(), mode != "singleStepOriginal");
    if (w->fitplotitem) {
        QCOMPARE(w->fitplotitem->pen().color(), rgba("#ff7f0ecc"));
        QCOMPARE(w->fitplotitem->pen().widthF(), 5.0);
    }
    if (w->fitplotitem2) {
        const QPen pen = w->fitplotitem2->pen();
        QCOMPARE(pen.color(), rgba("#2ca02cff"));
        QCOMPARE(pen.style(), Qt::DashDotDotLine);
        QCOMPARE(pen.widthF(), 3.0);
        // The signal's 2000 samples and 200 on either side make 2400, starting at trace sample
        // 2300, which is 0.23 s.
        QCOMPARE(w->fitplotitem2->sampleCount(), size_t(2400));
        QCOMPARE(w->fitplotitem2->x0(), 0.23);
        // Window [2300, 4700) of the second column.
        QCOMPARE(w->fitplotitem2->extent(0.22995, 0.23005),
                 std::make_pair((*col1)[2300], (*col1)[2300]));
        // The range reaches half a sample to either side of 0.2399 s and so holds sample 2399
        // alone. The sawtooth is -99.9 there and -90.0 at sample 2300, so a curve shifted by one
        // sample would not match.
        QCOMPARE(w->fitplotitem2->extent(0.23985, 0.23995),
                 std::make_pair((*col1)[2399], (*col1)[2399]));
    }
    // Label -1 (outside the stages), 0 and 1 take the first three Tableau colours.
    QCOMPARE(int(w->stagepoints.size()), stages);
    // The window has 2400 samples. The stages take 500 and 300 of them, which leaves 1600 with the
    // label -1.
    const int counts[] = {2400 - 800, 500, 300};
    const char *colours[] = {"#1f77b4", "#ff7f0e", "#2ca02c"};
    for (int k = 0; k < stages; ++k) {
        const QCPGraph *g = w->stagepoints[size_t(k)];
        QCOMPARE(g->data()->size(), counts[k]);
        QCOMPARE(g->scatterStyle().brush().color(), QColor(colours[k]));
        QCOMPARE(g->scatterStyle().pen().color(), QColor(colours[k]));
        QCOMPARE(g->scatterStyle().size(), 2.0);
    }
    if (stages) {
        QVERIFY(w->scatteritem);
        // The complete set of 2400 points is still there but has no visible marker. What is seen
        // are the coloured sets laid out from it.
        QCOMPARE(w->scatteritem->data()->size(), 2400);
        QCOMPARE(w->scatteritem->scatterStyle().shape(), QCPScatterStyle::ssNone);
        // The set at index 1 has label 0. It starts at trace sample 3000, which is window sample
        // 700.
        QCOMPARE(w->stagepoints[1]->data()->at(0)->key, w->model()->currentTimeWindow()[700]);
    }
    if (!shots.isEmpty()) {
        // The view is still zoomed to a few samples around the hovered point, so it is widened
        // before the picture is taken.
        w->pw->rescaleAxes();
        w->pw->replot();
        w->grab().save(shots + "/toolbox_fit_" + tag + ".png");
    }
}

// The colour of each stage label as matplotlib gives it
// (tools/oracles/toolbox_stagecolors.py).
void ToolboxWindowTest::stageColoursMatchTheOracle()
{
    // The expected colours are read from the folder named by ORVANE_TEST_DATA, so the test needs
    // that variable to be set.
    std::ifstream in(qEnvironmentVariable("ORVANE_TEST_DATA").toStdString() +
                     "/toolbox/stagecolors.json");
    QVERIFY(in);
    const nlohmann::json fx = nlohmann::json::parse(in);
    // The number of cases is fixed, because a file without cases would let the loop pass with
    // nothing compared.
    QCOMPARE(fx.size(), size_t(4));
    for (const auto &c : fx) {
        const std::vector<double> labels = c["labels"].get<std::vector<double>>();
        QStringList want;
        for (const auto &colour : c["colours"])
            want << QString::fromStdString(colour.get<std::string>());
        QCOMPARE(toolboxwindow::stagecolors(labels), want);
    }
    // No labels must give no colours, without looking for a smallest or largest label.
    QVERIFY(toolboxwindow::stagecolors({}).isEmpty());
}

// Moves the time and level lines of a two-stage event and recomputes by hand what each drag has to
// change in the table, the lines and the fit. The end line goes to 0.3790 s and the first stage
// end to 0.3505 s.
void ToolboxWindowTest::dragEdits()
{
    auto w = stepped();
    const std::vector<double> raw = steppedTrace();
    w->model()->setFitmode("multistepsorv");
    w->model()->currentsignal().setSignal(eventTable(3, {{0, "InitialTime", 300},
                                                         {0, "Baseline", -100},
                                                         {0, "stageCount", 2},
                                                         {0, "Time", 80},
                                                         {1, "Time", 50},
                                                         {2, "Time", 30},
                                                         {1, "Current", -60},
                                                         {2, "Current", -80},
                                                         {0, "marker", 0}}));
    w->pbt_editermode->setChecked(true);
    w->updateplot();
    // Two stages give three time lines: the start, the end of stage one and the end of stage two.
    QCOMPARE(w->signaltimeline.size(), size_t(3));
    // Move the end line by 10 samples and the first stage line by 5.
    w->signaltimeline[2]->setValue(0.3790);
    // Each setValue is a complete edit: the table and levels are updated before the call returns,
    // so the second drag starts from the result of the first.
    w->signaltimeline[1]->setValue(0.3505);
    const frame::Frame &t = *w->model()->currentTable();
    QVERIFY(std::abs(at(t, 0, "InitialTime") - 300) < 1e-9);
    // Stage one lasts from 300 to 350.5 ms, which is 50.5 ms. Stage two lasts from 350.5 to 379
    // ms, which is 28.5 ms. The event's time in row 0 is their sum, 79 ms.
    QVERIFY(std::abs(at(t, 1, "Time") - 50.5) < 1e-9);
    QVERIFY(std::abs(at(t, 2, "Time") - 28.5) < 1e-9);
    QVERIFY(std::abs(at(t, 0, "Time") - at(t, 1, "Time") - at(t, 2, "Time")) < 1e-9);
    // Windows (a, b] by the element-wise rule over the times i / fs.
    std::vector<double> time(raw.size());
    for (size_t i = 0; i < time.size(); ++i)
        time[i] = double(i) / 10000;
    // Selects raw samples by comparing each time with the bounds. It is slow but plain, and
    // independent of the index search that the window uses for the same job.
    auto window = [&](double a, double b) {
        std::vector<double> out;
        for (size_t i = 0; i < time.size(); ++i)
            if (time[i] > a && time[i] <= b)
                out.push_back(raw[i]);
        return out;
    };
    // Gives the first sample later than the given time. For 0.3 s that is 3001, because sample
    // 3000 lies exactly on the bound and is left out.
    auto firstAfter = [&](double a) {
        return size_t(std::upper_bound(time.begin(), time.end(), a) - time.begin());
    };
    const double t0 = 0.3, t1 = 0.3505, t2 = 0.3790;
    const std::vector<double> stage1 = window(t0, t1), stage2 = window(t1, t2);
    // The baseline is taken from the 100 samples [2901, 3001). It includes sample 3000, the one on
    // the start line itself.
    const size_t e0 = firstAfter(t0), b0 = e0 - 100;
    const std::vector<double> base(raw.begin() + std::ptrdiff_t(b0),
                                   raw.begin() + std::ptrdiff_t(e0));
    const std::vector<double> event = window(t0, t2);
    // Levels and spreads are expected to come from findstep over each stage's raw samples, not
    // from the values that were in the table before the drag.
    const auto [l1, s1] = toolboxwindow::findstep(stage1);
    const auto [l2, s2] = toolboxwindow::findstep(stage2);
    QVERIFY(std::abs(w->signalstepline[1]->value() - l1) < 1e-9);
    QVERIFY(std::abs(w->signalstepline[2]->value() - l2) < 1e-9);
    QVERIFY(std::abs(at(t, 1, "std") - s1) < 1e-9);
    // The event's std is the mean of the two stage values, not a value computed anew over the
    // whole event.
    QVERIFY(std::abs(at(t, 0, "std") - (s1 + s2) / 2) < 1e-9);
    QVERIFY(std::abs(at(t, 0, "Baseline_std") - pstd(base)) < 1e-9);
    // The charge is the sum of baseline mean minus sample over the event, divided by the sampling
    // rate.
    double charge = 0;
    for (double x : event)
        charge += pmean(base) - x;
    QVERIFY(std::abs(at(t, 0, "Charge") - charge / 10000) < 1e-9);
    // The event's current is the plain mean of the two stage levels; their different lengths do
    // not weigh in.
    QVERIFY(std::abs(at(t, 0, "Current") - (l1 + l2) / 2) < 1e-9);
    // A level drag: Baseline and ratios follow, the sample-derived columns stay.
    const double chargeBefore = at(t, 0, "Charge");
    w->signalstepline[0]->setValue(-110);
    QCOMPARE(at(t, 2, "Baseline"), -110.0);
    QVERIFY(std::abs(at(t, 1, "I_I0") - l1 / -110) < 1e-12);
    QVERIFY(at(t, 1, "DeltaI_I0") >= 0);
    QCOMPARE(at(t, 0, "Charge"), chargeBefore);
    // The fit: baseline in the 100 samples up to the start, each stage level, raw elsewhere.
    const std::vector<double> &fit = *w->model()->fitdata();
    // Together with the start this gives three runs: baseline over [2901, 3001), stage one over
    // [3001, 3506) and stage two over [3506, 3791). The checks below look at both sides of each
    // border, where an index off by one would show.
    const size_t e1 = firstAfter(t1), e2 = firstAfter(t2);
    QCOMPARE(fit[b0 - 1], raw[b0 - 1]);
    QCOMPARE(fit[b0], -110.0);
    QCOMPARE(fit[e0 - 1], -110.0);
    QCOMPARE(fit[e0], w->signalstepline[1]->value());
    QCOMPARE(fit[e1 - 1], w->signalstepline[1]->value());
    QCOMPARE(fit[e1], w->signalstepline[2]->value());
    QCOMPARE(fit[e2 - 1], w->signalstepline[2]->value());
    QCOMPARE(fit[e2], raw[e2]);
    // The table view has to show the very same table object as the model, otherwise an edit would
    // leave it out of date.
    QCOMPARE(w->tbmodel->viewdata(), w->model()->currentTable());
}

// A float32 trace is drawn and edited where it lies: the same drags over a float32 trace and
// over the same values as float64 give the same tables and fit, and the samples are not copied.
void ToolboxWindowTest::float32TraceEditsAsFloat64()
{
    std::vector<float> narrow;
    for (double v : steppedTrace(200000))
        narrow.push_back(float(v));
    // The float64 samples are made from the rounded float32 ones, not from the original doubles.
    // Both windows then hold the same values, so the results can be compared without a tolerance.
    const std::vector<double> wide(narrow.begin(), narrow.end());
    // The helper builds float64 data only, so it is called without samples and the float32 array
    // is put in place of the empty one.
    ValueDict f32 = trace({}, 10000, {{2500, 102500}});
    NdArray a;
    a.dtype = "float32";
    a.shape = {int64_t(narrow.size())};
    a.bytes.resize(narrow.size() * sizeof(float));
    std::memcpy(a.bytes.data(), narrow.data(), a.bytes.size());
    f32.set("rawdata", Value(std::move(a)));
    DivizadeDuvoVur w32, w64;
    w32.initdata(f32);
    w64.initdata(trace(wide, 10000, {{2500, 102500}}));
    // Equal addresses prove that the model reads the samples where the dictionary holds them. A
    // conversion to float64 on loading would break this check and double the memory needed.
    QCOMPARE(w32.model()->samples().data,
             static_cast<const void *>(f32.at("rawdata").array().bytes.data()));
    QCOMPARE(w32.model()->samples().type, SampleType::Float32);
    std::vector<double> baselines;
    // Both windows go through the identical sequence of edits, so a difference afterwards can only
    // come from the sample type.
    for (DivizadeDuvoVur *w : {&w32, &w64}) {
        w->plotrawdata();
        baselines.push_back(w->baselinecurose->value());
        w->model()->setFitmode("multistepsorv");
        // plotrawdata has switched to the display of the whole trace, so the signal is selected
        // again before it is given a table and edited.
        w->listView->setCurrentIndex(w->listView->model()->index(0, 0));
        w->model()->currentsignal().setSignal(eventTable(3, {{0, "InitialTime", 300},
                                                             {0, "Baseline", -100},
                                                             {0, "stageCount", 2},
                                                             {0, "Time", 80},
                                                             {1, "Time", 50},
                                                             {2, "Time", 30},
                                                             {1, "Current", -60},
                                                             {2, "Current", -80}}));
        w->pbt_editermode->setChecked(true);
        w->updateplot();
        // The signal has 100000 samples, too many to draw one by one, so this also covers editing
        // while the envelope is drawn.
        QVERIFY(w->scatterenvelope);
        QCOMPARE(w->signaltimeline.size(), size_t(3));
        w->signaltimeline[2]->setValue(0.3790);
        // The same line is moved twice. The second move to 0.3400 s must work from the raw samples
        // again and leave no trace of the first.
        w->signaltimeline[1]->setValue(0.3505);
        w->signaltimeline[1]->setValue(0.3400);
        w->signalstepline[0]->setValue(-101);
        w->signalstepline[2]->setValue(-79.5);
        // An immediate refresh paints at once, so drawing from float32 samples is run here as
        // well.
        w->pw->replot(QCustomPlot::rpImmediateRefresh);
    }
    // The two baselines must be identical. The comparison with the mean computed here allows for
    // rounding, since a long sum depends on the order of its additions.
    QCOMPARE(baselines[0], baselines[1]);
    QVERIFY(std::abs(baselines[0] - pmean(wide)) < 1e-9);
    const frame::Frame &t32 = *w32.model()->currentTable(), &t64 = *w64.model()->currentTable();
    for (size_t r = 0; r < t64.rowCount(); ++r)
        for (size_t c = 0; c < t64.columnCount(); ++c)
            QCOMPARE(t32.iat(r, c).toDouble(), t64.iat(r, c).toDouble());
    // fitValues returns the fit as doubles whatever it is stored as, which allows the comparison
    // with the float64 window's fit over the whole trace.
    QVERIFY(w32.model()->fitValues(0, wide.size()) == *w64.model()->fitdata());
    // Samples before 2800 lie ahead of the baseline run, which starts 100 samples before the
    // event, so the fit there must still be the raw trace.
    QVERIFY(w32.model()->fitValues(0, 2800) ==
            std::vector<double>(wide.begin(), wide.begin() + 2800));
}

// Step edits, hand-marked steps and row queries against numpy, scipy.signal and pandas
// (tools/oracles/toolbox_steps.py).
void ToolboxWindowTest::againstOracle()
{
    // The fixture holds the trace together with the expected results, so the samples and the
    // numbers always belong to each other.
    std::ifstream in(qEnvironmentVariable("ORVANE_TEST_DATA").toStdString() +
                     "/toolbox/toolbox_steps.json");
    QVERIFY(in.good());
    const nlohmann::json fx = nlohmann::json::parse(in);
    const std::vector<double> samples = fx["trace"].get<std::vector<double>>();
    // The tolerance grows with the size of the expected value, and the added 1 keeps it from
    // vanishing for values near zero.
    auto close = [](double a, double b) { return std::abs(a - b) <= 1e-9 * (1 + std::abs(b)); };

    // Dragged time lines of a two-stage event.
    {
        DivizadeDuvoVur w;
        w.initdata(trace(samples, 10000, {{2500, 4500}}));
        w.model()->setFitmode("multistepsorv");
        // The Time of row 0 is left at 0: dragging works it out from the stages, and the
        // comparison below includes that row.
        w.model()->currentsignal().setSignal(eventTable(3, {{0, "InitialTime", 300},
                                                            {0, "Baseline", -100},
                                                            {0, "stageCount", 2},
                                                            {1, "Time", 50},
                                                            {2, "Time", 30},
                                                            {1, "Current", -60},
                                                            {2, "Current", -80}}));
        w.pbt_editermode->setChecked(true);
        w.updateplot();
        const nlohmann::json &d = fx["drag"];
        const std::vector<double> lines = d["lines"].get<std::vector<double>>();
        // Sets the last line first and counts down to the first. The test before the decrement
        // ends the loop at zero, which an unsigned index could not fall below.
        for (size_t k = lines.size(); k-- > 0;)
            w.signaltimeline[k]->setValue(lines[k]);
        const frame::Frame &t = *w.model()->currentTable();
        QVERIFY(close(at(t, 1, "InitialTime"), d["InitialTime"]));
        QVERIFY(close(at(t, 2, "Baseline_std"), d["Baseline_std"]));
        QVERIFY(close(at(t, 0, "Charge"), d["Charge"]));
        for (size_t r = 0; r < 3; ++r) {
            QVERIFY2(close(at(t, r, "Time"), d["Time"][r]), qPrintable(QString::number(r)));
            QVERIFY2(close(at(t, r, "std"), d["std"][r]), qPrintable(QString::number(r)));
        }
        for (size_t k = 0; k < 2; ++k)
            QVERIFY(close(w.signalstepline[k + 1]->value(), d["levels"][k]));
    }
    // Hand-marked boundaries, in any order and with repeats.
    for (const nlohmann::json &m : fx["marks"]) {
        DivizadeDuvoVur w;
        w.initdata(trace(samples, 10000, {{2500, 4500}}));
        // The points are sample indices within the signal's window, not within the trace, as
        // pointdbclicked expects them.
        for (int p : m["points"])
            w.pointdbclicked(size_t(p));
        w.generatesteps();
        const EventTable t = w.model()->currentTable();
        QVERIFY(t);
        QCOMPARE(t->rowCount(), m["rows"].size());
        // The fixture stores each row as a plain list, so these names have to stay in the order in
        // which the list was written.
        const char *cols[] = {"Baseline", "Baseline_std", "Current", "Time", "Charge", "std"};
        for (size_t r = 0; r < t->rowCount(); ++r)
            for (size_t c = 0; c < 6; ++c)
                QVERIFY2(close(at(*t, r, cols[c]), m["rows"][r][c]),
                         qPrintable(QStringLiteral("row %1 %2").arg(r).arg(cols[c])));
    }
    // Row queries: the rows pandas' query selects are the rows marked.
    for (const nlohmann::json &q : fx["queries"]) {
        // Each query starts from a new window, because marks add up from one query to the next and
        // would otherwise mix.
        DivizadeDuvoVur w;
        w.initdata(trace(samples, 10000, {{100, 200}, {300, 400}}));
        for (size_t s = 0; s < 2; ++s) {
            const nlohmann::json &tb = fx["tables"][s];
            std::vector<std::tuple<size_t, std::string, double>> cells;
            for (size_t r = 0; r < tb["Current"].size(); ++r) {
                cells.push_back({r, "Current", tb["Current"][r]});
                cells.push_back({r, "Time", tb["Time"][r]});
            }
            w.model()
                ->at("signal" + std::to_string(s))
                .setSignal(eventTable(tb["Current"].size(), cells));
        }
        const QString query = QString::fromStdString(q["query"]);
        // askQuery takes the place of the query dialog. The text is captured by value, and an
        // empty optional would mean that the dialog was cancelled.
        w.askQuery = [query] { return std::optional<QString>(query); };
        w.querymarksignal();
        for (size_t s = 0; s < 2; ++s) {
            const frame::Frame &t = *w.model()->at("signal" + std::to_string(s)).signal();
            std::vector<int64_t> marked;
            for (size_t r = 0; r < t.rowCount(); ++r)
                if (at(t, r, "marker") == 1)
                    marked.push_back(int64_t(r));
            // The marked rows are collected in ascending order and compared as a whole, so a row
            // marked too many fails just like one that was missed.
            QVERIFY2(marked == q["rows"][s].get<std::vector<int64_t>>(), qPrintable(query));
        }
    }
}

// The first and last boundary are 100 samples apart, which is 10 ms at 10 kHz. Three points give
// two stages and so three rows; two points fit in one row. Marking one sample twice gives a single
// row with no stage and no duration.
void ToolboxWindowTest::handMarkedSteps_data()
{
    QTest::addColumn<QVector<int>>("points");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("stages");
    QTest::addColumn<double>("time");
    QTest::newRow("two points") << QVector<int>{700, 800} << 1 << 1.0 << 10.0;
    QTest::newRow("three points") << QVector<int>{700, 750, 800} << 3 << 2.0 << 10.0;
    QTest::newRow("right to left") << QVector<int>{800, 750, 700} << 3 << 2.0 << 10.0;
    QTest::newRow("same sample twice") << QVector<int>{720, 720} << 1 << 0.0 << 0.0;
}

// Marks boundaries by hand and checks the table and fit made from them. Points may come in any
// order, so the smallest and largest are used for the expected values.
void ToolboxWindowTest::handMarkedSteps()
{
    QFETCH(QVector<int>, points);
    QFETCH(int, rows);
    QFETCH(double, stages);
    QFETCH(double, time);
    auto w = stepped();
    const std::vector<double> raw = steppedTrace();
    // Turns window indices into trace indices: the window starts at 2300, so point 700 is trace
    // sample 3000.
    const size_t first = size_t(w->model()->sliceindex()[0]);
    // This is a copy, because generatesteps writes into the model's fit and the old values are
    // needed to see what was left alone.
    const std::vector<double> fitBefore = *w->model()->fitdata();
    for (int p : points)
        w->pointdbclicked(size_t(p));
    QCOMPARE(int(w->temppoint.size()), points.size());
    w->generatesteps();
    QVERIFY(w->temppoint.empty());
    const EventTable table = w->model()->currentTable();
    QVERIFY(table);
    QCOMPARE(int(table->rowCount()), rows);
    QCOMPARE(at(*table, 0, "stageCount"), stages);
    QVERIFY(std::abs(at(*table, 0, "Time") - time) < 1e-9);
    // Row 0 describes the whole event and has stage index -1; the stages themselves count from 0.
    QCOMPARE(at(*table, 0, "stageindex"), -1.0);
    QCOMPARE(at(*table, 0, "marker"), 0.0);
    const int lo = *std::min_element(points.begin(), points.end());
    const int hi = *std::max_element(points.begin(), points.end());
    // The baseline covers 101 samples, from 100 before the first boundary up to and including it.
    // This differs from dragged lines, which use 100 samples.
    const std::span<const double> base(raw.data() + first + size_t(lo) - 100, 101);
    QCOMPARE(at(*table, 0, "Baseline"), pmean(base));
    QVERIFY(std::abs(at(*table, 0, "InitialTime") - double(first + size_t(lo)) / 10) < 1e-9);
    const std::vector<double> &fit = *w->model()->fitdata();
    // The samples next to the marked range, one before the first point and one after the last,
    // must keep their old fit.
    QCOMPARE(fit[first + size_t(lo) - 1], fitBefore[first + size_t(lo) - 1]);
    QCOMPARE(fit[first + size_t(hi) + 1], fitBefore[first + size_t(hi) + 1]);
    if (rows == 3) {
        QCOMPARE(at(*table, 1, "stageindex"), 0.0);
        // No charge is worked out for the single stages, and their cell holds -1 to say so.
        QCOMPARE(at(*table, 2, "Charge"), -1.0);
        // A boundary sample belongs to the stage that starts there: 749 still has the level of
        // stage one, while 750 has that of stage two.
        QCOMPARE(fit[first + 749], at(*table, 1, "Current"));
        QCOMPARE(fit[first + 750], at(*table, 2, "Current"));
    } else {
        QCOMPARE(fit[first + size_t(lo)], at(*table, 0, "Current"));
    }
    // Confirming again on an analysed signal changes nothing.
    w->generatesteps();
    // Comparing the pointers shows that the table is the same object, not an equal one made again.
    QCOMPARE(w->model()->currentTable(), table);
}

// Checks what is refused when marking by hand: a single boundary, a third boundary for a
// single-step fit, and a header that does not fit the rows. After a refusal no table exists.
void ToolboxWindowTest::handMarkedStepsRefusals()
{
    auto w = stepped();
    w->pointdbclicked(700);
    w->generatesteps();
    QCOMPARE(asker.asked, QStringList{"Alert|only one boundary!"});
    QVERIFY(!w->model()->currentTable());
    // A single-step model takes two points only.
    w->model()->setFitmode("singleStepReduced");
    w->updateplot();
    for (size_t p : {700, 750, 800})
        w->pointdbclicked(p);
    // Of the three double clicks the last is refused with a message, so two points remain.
    QCOMPARE(w->temppoint.size(), size_t(2));
    QVERIFY(asker.asked.last().endsWith("only 2 boundary point needed!"));
    // A header that cannot hold the rows: nothing is written, the fit included.
    w->model()->setFitmode("multistepsorv");
    // This header has two columns, while the rows to be written have one cell per column of the
    // model's table, so building the table has to fail.
    w->model()->htinfo =
        std::make_shared<frame::Frame>(frame::Frame::fromRows({{Value("a"), Value("b")},
                                                               {Value(""), Value("")},
                                                               {Value(""), Value("")},
                                                               {Value(""), Value("")}}));
    const std::vector<double> fitBefore = *w->model()->fitdata();
    w->updateplot();
    w->pointdbclicked(700);
    w->pointdbclicked(800);
    // The failure must come before the fit is written. Otherwise the fit would show steps for a
    // signal that has no table.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, w->generatesteps());
    QVERIFY(!w->model()->currentTable());
    QVERIFY(*w->model()->fitdata() == fitBefore);
}

// A signal too long for a point each is drawn as an envelope; a double click still marks the
// sample under the mouse, and hovering one highlights it. cursortext centres its text.
void ToolboxWindowTest::longSignalsAreMarkedOnTheirSamples()
{
    const size_t n = 120000;
    auto w = std::make_unique<DivizadeDuvoVur>();
    // The signal has 60000 samples, and with 200 on either side the window starts at trace sample
    // 800.
    w->initdata(trace(steppedTrace(n), 10000, {{1000, 1000 + 60000}}));
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->scatterenvelope && !w->scatteritem);
    // Window sample 2300 is trace sample 3100, which lies in the first block.
    const size_t index = 2300; // on the -60 pA block
    const double x = w->model()->currentTimeWindow()[index];
    const double y = w->model()->currentrawdata()[index];
    w->pw->xAxis->setRange(x - 0.001, x + 0.001);
    w->pw->replot();
    const QPoint at(int(std::lround(w->pw->xAxis->coordToPixel(x))),
                    int(std::lround(w->pw->yAxis->coordToPixel(y))));
    QMouseEvent move(QEvent::MouseMove, at, w->pw->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w->pw, &move);
    QVERIFY(w->hoverpoint && w->hoverpoint->visible());
    // The tolerance is 0.2 ms, the length of two samples at 10 kHz, since the mouse position is
    // rounded to whole pixels.
    QVERIFY(std::abs(w->hoverpoint->position->key() - x) < 2e-4);
    QTest::mouseDClick(w->pw, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(w->temppoint.size(), size_t(1));
    // Adding 2 to both sides instead of subtracting it keeps the unsigned indices from wrapping
    // below zero.
    QVERIFY(w->temppoint[0].index + 2 >= index && w->temppoint[0].index <= index + 2);
    QCOMPARE(DivizadeDuvoVur::cursortext("t0"), QString("<p style=\"text-align:center\">t0</p>"));
}

// Goes through manual mode: entering it, adding a signal from the region, leaving it, and then
// deleting signals one by one and all together.
void ToolboxWindowTest::manualSplitting()
{
    DivizadeDuvoVur w;
    w.initdata(trace(steppedTrace(), 10000, {{100, 200}, {900, 1200}, {5000, 6000}}));
    QAction *manual = w.actioncontainer.value("actionManualAdd");
    // The same action switches the mode on and off. While it is on the signal list is disabled, so
    // the selection cannot change under the region.
    manual->trigger();
    QCOMPARE(w.workmodel, QStringLiteral("manualmode"));
    QVERIFY(!w.listView->isEnabled());
    QVERIFY(w.s1 && w.lr);
    // One marker stands at the start of each of the three signals, at the height of the trace
    // sample there.
    QCOMPARE(w.s1->dataCount(), 3);
    // Pointing down at the start they mark.
    QCOMPARE(w.s1->scatterStyle().shape(), QCPScatterStyle::ssTriangleInverted);
    QCOMPARE(w.s1->data()->at(1)->key, 900 / 10000.0);
    QCOMPARE(w.s1->data()->at(1)->value, steppedTrace()[900]);
    // The region first covers the span from two fifths to four fifths of the trace. Its times end
    // at 0.9999 s, so that is about 0.400 to 0.800 s.
    const auto [a, b] = *w.getmask();
    QVERIFY(std::abs(a - 0.9999 * 2 / 5) < 1e-3 && std::abs(b - 0.9999 * 4 / 5) < 1e-3);
    // 0.12345 s is sample 1234.5, which is cut down to 1234; 0.2 s is sample 2000. The new signal
    // takes the next free key, signal3.
    w.lr->setRegion(0.12345, 0.2);
    w.actioncontainer.value("actionaddsignal")->trigger();
    QCOMPARE(w.model()->size(), size_t(4));
    const SignalArray &added = w.model()->at("signal3");
    QCOMPARE(added.startindex(), int64_t(1234));
    QCOMPARE(added.stopindex(), int64_t(2000));
    QCOMPARE(w.s1->dataCount(), 4);
    QCOMPARE(w.lineEdit_sigstatus->text(), QStringLiteral("4"));
    manual->trigger();
    QVERIFY(w.listView->isEnabled());
    // Leaving manual mode selects the first signal, not the one just added.
    QCOMPARE(*w.model()->currentindex(), std::string("signal0"));
    QCOMPARE(w.workmodel, QStringLiteral("signalmode"));
    // Outside manual mode there is no region to add.
    w.actioncontainer.value("actionaddsignal")->trigger();
    QCOMPARE(w.model()->size(), size_t(4));
    // Delete the current one, then everything.
    w.model()->at("signal1").setSignal(eventTable(1, {{0, "Current", -70}}));
    // Selecting the signal first shows its one-row table, which makes the later row counts
    // meaningful.
    w.listView->setCurrentIndex(w.datalistmodel->index(1));
    QCOMPARE(w.tbmodel->rowCount(), 1);
    w.pbt_del->click();
    QVERIFY(!w.model()->contains("signal1"));
    QCOMPARE(w.tbmodel->rowCount(), 1); // the view keeps the deleted signal's table
    w.actioncontainer.value("actionclearallsignal")->trigger();
    QCOMPARE(w.model()->size(), size_t(0));
    QCOMPARE(w.tbmodel->rowCount(), 1);
    QCOMPARE(w.lineEdit_sigstatus->text(), QStringLiteral("0"));
    // With no signals left the list has no current entry; the button must cope with that and so
    // must the reset below.
    w.pbt_del->click(); // nothing left: no change, no fault
    w.pbt_reset->click();
}

// Marks rows by query and by selection. signal1 is given no table, so the query also has to pass
// over a signal that was not extracted.
void ToolboxWindowTest::marking()
{
    DivizadeDuvoVur w;
    w.initdata(trace(steppedTrace(), 10000, {{100, 200}, {900, 1200}, {5000, 6000}}));
    SignalModel &m = *w.model();
    m.at("signal0").setSignal(
        eventTable(2, {{0, "Current", -60}, {1, "Current", -80}, {0, "Time", 1}}));
    m.at("signal2").setSignal(eventTable(1, {{0, "Current", -70}}));
    QString query = QStringLiteral("Current > -75");
    // The query is captured by reference, so each case changes what the dialog returns by
    // assigning to the variable.
    w.askQuery = [&query] { return std::optional<QString>(query); };
    // marks0 and marks2 are the marker columns expected after the case, and warned tells whether a
    // message must appear.
    struct Case {
        const char *query;
        std::vector<double> marks0, marks2;
        bool warned;
    };
    // The cases run one after another on the same tables, so their order matters. The first marks
    // -60 and -70, which are above -75; the second adds -80 and leaves the earlier marks in place.
    const std::vector<Case> cases = {
        {"Current > -75", {1, 0}, {1}, false},
        {"Current < -75", {1, 1}, {1}, false}, // marks accumulate
        {"Current < ", {1, 1}, {1}, true},     // unreadable: nothing marked, a message
        {"Nothere > 0", {1, 1}, {1}, true},
        {"", {1, 1}, {1}, false},
    };
    for (const Case &c : cases) {
        asker.asked.clear();
        query = QString::fromLatin1(c.query);
        w.querymarksignal();
        for (size_t r = 0; r < 2; ++r)
            QCOMPARE(at(*m.at("signal0").signal(), r, "marker"), c.marks0[r]);
        QCOMPARE(at(*m.at("signal2").signal(), 0, "marker"), c.marks2[0]);
        // Compares both ways: an unreadable query or an unknown column must raise a message, while
        // a good or empty one must not.
        QCOMPARE(!asker.asked.isEmpty(), c.warned);
    }
    w.unmarksignalall();
    QCOMPARE(at(*m.at("signal0").signal(), 0, "marker"), 0.0);
    QCOMPARE(at(*m.at("signal2").signal(), 0, "marker"), 0.0);
    // By selection in the table view of the current signal.
    w.listView->setCurrentIndex(w.listView->model()->index(0, 0));
    // Marking by selection applies to the chosen rows of the current signal's table, so the signal
    // is selected first and then the row.
    w.tableView->selectRow(1);
    w.marksignal();
    QCOMPARE(at(*m.at("signal0").signal(), 1, "marker"), 1.0);
    // The highlight is read from the table model's background role, which shows that the view
    // learned of the new mark.
    QCOMPARE(w.tbmodel->data(w.tbmodel->index(1, 0), Qt::BackgroundRole).value<QColor>(),
             highlightColor());
    // The row is still selected after marking, so unmarking applies to the same one.
    w.unmarksignal();
    QCOMPARE(at(*m.at("signal0").signal(), 1, "marker"), 0.0);
}

// Calls members directly: on a window without a trace, on marked boundaries, and for deleting
// signals by a query.
void ToolboxWindowTest::membersWithoutCaller()
{
    {
        DivizadeDuvoVur empty;
        // Asking for the current signal when there is none throws, while the calls after it must
        // do nothing on an empty window. A null line is ignored too.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, empty.currentsignal());
        QCOMPARE(empty.querydelete("Current > 0"), size_t(0));
        empty.denoise();
        empty.updatetimeline(nullptr);
    }
    // A moved boundary line takes its boundary's time; its sample index stays.
    auto w = stepped();
    // Comparing addresses shows that the window hands out the model's own signal and not a copy.
    QCOMPARE(&w->currentsignal(), &w->model()->currentsignal());
    w->pointdbclicked(700);
    w->pointdbclicked(800);
    const gui::TraceLine::Orientation v = gui::TraceLine::Orientation::Vertical;
    // Just "time1" names an existing boundary, the second one. "time7" is beyond the two marks,
    // "timex" has no number and "baseline" is another kind of line, so those three must change
    // nothing.
    for (const char *name : {"time1", "time7", "timex", "baseline"}) {
        auto *line = new gui::TraceLine(w->pw, w->pw->axisRect(), v, 0.125, name);
        w->updatetimeline(line);
        // The plot owns its items and removeItem deletes them, so a line is not left behind in the
        // plot for the next pass.
        w->pw->removeItem(line);
    }
    QCOMPARE(w->temppoint[1].x, 0.125);
    QCOMPARE(w->temppoint[1].index, size_t(800));
    QVERIFY(w->temppoint[0].x != 0.125);
    w->denoise();
    QCOMPARE(w->temppoint.size(), size_t(2));

    // Deleting by query: every signal with a matching row goes, or none at all.
    DivizadeDuvoVur d;
    d.initdata(trace(steppedTrace(), 10000, {{100, 200}, {900, 1200}, {5000, 6000}}));
    SignalModel &m = *d.model();
    m.at("signal0").setSignal(
        eventTable(2, {{0, "Current", -60}, {1, "Current", -80}, {0, "Time", 1}}));
    m.at("signal2").setSignal(eventTable(1, {{0, "Current", -70}}));
    d.listView->setCurrentIndex(d.datalistmodel->index(1));
    QCOMPARE(m.currentindex(), std::optional<std::string>("signal1"));
    // A query that cannot be read or names an unknown column gives one message and deletes
    // nothing, not even signals that were examined before the failure.
    for (const char *bad : {"Current < ", "Nothere > 0"}) {
        asker.asked.clear();
        QCOMPARE(d.querydelete(bad), size_t(0));
        QCOMPARE(asker.asked.size(), 1);
        QCOMPARE(m.size(), size_t(3));
    }
    QCOMPARE(d.querydelete("Current < -90"), size_t(0));
    // One matching row is enough: -80 in the second row of signal0 deletes that whole signal,
    // although its first row does not match.
    QCOMPARE(d.querydelete("Current < -75"), size_t(1));
    QCOMPARE(m.datalist(), (std::vector<std::string>{"signal1", "signal2"}));
    // signal1 moves from the second to the first place in the list but stays current, because the
    // selection follows the key and not the position.
    QCOMPARE(m.currentindex(), std::optional<std::string>("signal1"));
    QCOMPARE(d.lineEdit_sigstatus->text(), QStringLiteral("2"));
    QCOMPARE(d.datalistmodel->rowCount(), 2);
    d.listView->setCurrentIndex(d.datalistmodel->index(1));
    // This deletes the current signal itself, since -70 is above -75, and the selection has to
    // move on to the one that remains.
    QCOMPARE(d.querydelete("Current > -75"), size_t(1));
    QCOMPARE(m.datalist(), std::vector<std::string>{"signal1"});
    QCOMPARE(m.currentindex(), std::optional<std::string>("signal1"));
}

// Cuts marked stages out of the trace and writes them to files. The start of a stage is the
// initial time plus the durations of the stages before it.
void ToolboxWindowTest::markedSegments()
{
    // fs 1000: stages of 500, 250, 1250 ms from 2000 ms; stages 0 and 2 marked.
    std::vector<double> v(6000);
    // Each sample equals its own index, which at 1000 Hz is also its time in milliseconds, so the
    // first and last value of a segment show exactly where it was cut.
    std::iota(v.begin(), v.end(), 0.0);
    DivizadeDuvoVur w;
    w.initdata(trace(v, 1000, {{2000, 4000}, {100, 200}, {300, 400}}));
    w.model()->at("signal0").setSignal(eventTable(4, {{0, "InitialTime", 2000},
                                                      {1, "InitialTime", 2000},
                                                      {2, "InitialTime", 2000},
                                                      {3, "InitialTime", 2000},
                                                      {0, "Time", 2000},
                                                      {1, "Time", 500},
                                                      {2, "Time", 250},
                                                      {3, "Time", 1250},
                                                      {1, "marker", 1},
                                                      {3, "marker", 1}}));
    // signal1 has a single row and signal2 is marked in row 0 only. Neither marks a separate
    // stage, so neither may give a segment.
    w.model()->at("signal1").setSignal(eventTable(1, {{0, "marker", 1}}));
    w.model()->at("signal2").setSignal(eventTable(2, {{0, "marker", 1}}));
    const std::vector<toolboxwindow::MarkedSegment> segs = w.getmarkersignal();
    QCOMPARE(segs.size(), size_t(2));
    QCOMPARE(segs[0].name, std::string("markersignal0_stage0"));
    QCOMPARE(segs[0].data.front(), 2000.0);
    QCOMPARE(segs[0].data.back(), 2500.0); // both ends included
    QCOMPARE(segs[1].name, std::string("markersignal0_stage2"));
    // Stage 2 starts at 2000 + 500 + 250 = 2750 ms and lasts 1250 ms, up to 4000.
    QCOMPARE(segs[1].data.front(), 2750.0);
    QCOMPARE(segs[1].data.back(), 4000.0);
    QCOMPARE(segs[0].fs, 1000.0);
    // The files land in the working folder, readable by scipy.
    QTemporaryDir dir;
    w.workfolder = dir.path();
    w.exportmarkersignal();
    QVERIFY(QFileInfo::exists(dir.filePath("markersignal0_stage0.mat")));
    QVERIFY(QFileInfo::exists(dir.filePath("markersignal0_stage2.mat")));
    QCOMPARE(asker.asked.last(), QStringLiteral("Notice|Export markersignal finished!"));
    // The T/R-state export of the same table: the worked example's three files.
    w.model()->at("signal0").setSignal(eventTable(4, {{0, "InitialTime", 2000},
                                                      {1, "Time", 500},
                                                      {2, "Time", 250},
                                                      {3, "Time", 1250},
                                                      {1, "marker", 1},
                                                      {3, "marker", 1}}));
    // A marked stage is written as Tstate and an unmarked one as Rstate, so the middle stage gives
    // the one Rstate file. The numbers in a name are the signal and the stage.
    const QStringList written = w.exportRTstate();
    QStringList names;
    for (const QString &p : written)
        names << QFileInfo(p).fileName();
    QCOMPARE(names,
             (QStringList{"Tstate_sig0_s0.mat", "Rstate_sig0_s1.mat", "Tstate_sig0_s2.mat"}));
    // Uncompressed level 5: the first element after the 128-byte header is a matrix (14),
    // not a compressed one (15).
    for (const QString &mat :
         {dir.filePath("Tstate_sig0_s0.mat"), dir.filePath("markersignal0_stage2.mat")}) {
        QFile f(mat);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Reads the 128 bytes of header and the 4 bytes of the first tag. The length is checked
        // before the tag is read, so a short file fails the test instead of being read past its
        // end.
        const QByteArray head = f.read(132);
        QCOMPARE(head.size(), 132);
        QCOMPARE(qFromLittleEndian<quint32>(head.constData() + 128), quint32(14));
    }
    const QString python = qEnvironmentVariable("ORVANE_PYTHON", "/usr/bin/python3");
    QProcess p;
    // The file paths are passed as arguments and not pasted into the script, so they need no
    // quoting.
    p.start(python, {"-c",
                     "import sys, scipy.io as s\n"
                     "a = s.loadmat(sys.argv[1])['d0']; b = s.loadmat(sys.argv[2])['f']\n"
                     "print(a.shape[0], a.shape[1], a[0, 1], a[-1, 1], b.shape[1])",
                     dir.filePath("Tstate_sig0_s0.mat"), dir.filePath("markersignal0_stage2.mat")});
    QVERIFY(p.waitForFinished(240000));
    if (p.exitCode() != 0)
        QSKIP(qPrintable("scipy is not available: " + p.readAllStandardError()));
    // The state export drops 10 samples at either end of stage 0: of the 500 samples from 2000 to
    // 2499, 480 remain, from 2010 to 2489. The marker export keeps both ends, so 2750 to 4000
    // gives 1251 columns.
    QCOMPARE(QString(p.readAllStandardOutput()).trimmed(),
             QStringLiteral("480 2 2010.0 2489.0 1251"));
}

// Row 0 is the event and the following rows its steps. Without marks the whole 10 ms count as
// unmarked.
void ToolboxWindowTest::signalStatistics_data()
{
    QTest::addColumn<QVector<double>>("times");
    QTest::addColumn<QVector<double>>("marks");
    QTest::addColumn<QVector<double>>("expected"); // num, start, end, both, sum, unmarked, ratio
    QTest::newRow("no mark") << QVector<double>{10, 4, 6} << QVector<double>{0, 0, 0}
                             << QVector<double>{0, 0, 0, 0, 0, 10, 0};
    QTest::newRow("one step marked") << QVector<double>{10, 10} << QVector<double>{0, 1}
                                     << QVector<double>{1, 1, 1, 1, 10, 0, 1};
    // A mark on row 0 alone stands for the whole event: all 10 ms count as marked, but neither the
    // first nor the last step does.
    QTest::newRow("row 0 only") << QVector<double>{10, 4, 6} << QVector<double>{1, 0, 0}
                                << QVector<double>{1, 0, 0, 0, 10, 0, 1};
    // Steps two and three last 3 + 5 = 8 of 10 ms, a ratio of 0.8. The last step is marked and the
    // first is not, so "both" is 0.
    QTest::newRow("steps 2 and 3") << QVector<double>{10, 2, 3, 5} << QVector<double>{0, 0, 1, 1}
                                   << QVector<double>{2, 0, 1, 0, 8, 2, 0.8};
}

void ToolboxWindowTest::signalStatistics()
{
    QFETCH(QVector<double>, times);
    QFETCH(QVector<double>, marks);
    QFETCH(QVector<double>, expected);
    std::vector<std::tuple<size_t, std::string, double>> cells;
    for (int r = 0; r < times.size(); ++r) {
        cells.push_back({size_t(r), "Time", times[r]});
        cells.push_back({size_t(r), "marker", marks[r]});
    }
    const auto st = DivizadeDuvoVur::getOneSignalInfo(*eventTable(size_t(times.size()), cells));
    // The flags are turned into numbers so that the result can be compared as one list, in the
    // column order named in the data function.
    const QVector<double> got = {
        st.num_mksignal, double(st.mkSigINstart), double(st.mkSigINend), double(st.bothstrtandend),
        st.mkSigTimeSum, st.unmkSigTimeSum,       st.mkSigTimeratio};
    QCOMPARE(got, expected);
}

// Sends the result table to the project through a signal, draws the marker chart and builds the
// statistics sheet, using three signals of which the middle one has no table.
void ToolboxWindowTest::resultToProject()
{
    DivizadeDuvoVur w(nullptr, ValueDict{{"rootitem", Value("Folder1")}});
    w.initdata(trace(steppedTrace(), 10000, {{100, 200}, {900, 1200}, {5000, 6000}}));
    w.model()->at("signal0").setSignal(eventTable(2, {{0, "Current", 1}, {1, "Current", 2}}));
    w.model()->at("signal2").setSignal(eventTable(1, {{0, "Current", 3}}));
    std::vector<std::tuple<std::shared_ptr<OrvTbModel>, QString, ValueDict>> sent;
    // Stores what the signal carries. The connection is direct within one thread, so the list is
    // filled by the time exportTableResult returns.
    connect(&w, &DivizadeDuvoVur::applytable, this,
            [&](std::shared_ptr<OrvTbModel> b, const QString &n, const ValueDict &i) {
                sent.emplace_back(b, n, i);
            });
    w.askTableExport = [] {
        ValueDict d;
        // The target "app" sends the table out through applytable; the target "file" used in other
        // tests writes it to disk.
        d.set("target", Value("app"));
        return std::optional<ValueDict>(d);
    };
    w.exportTableResult();
    QCOMPARE(sent.size(), size_t(1));
    const auto &[book, name, sentInfo] = sent.front();
    // The name is the trace's file name and six digits that vary from run to run, so a pattern is
    // compared instead of a text.
    QVERIFY(QRegularExpression("^trace_1_\\d{6}$").match(name).hasMatch());
    QCOMPARE(sentInfo.at("rootitem").str(), std::string("Folder1"));
    const OrvArrayPtr sheet = book->at("result");
    QVERIFY(sheet);
    // The two rows of signal0 and the one of signal2 are joined to three, and the row index runs
    // on from 0 to 2 instead of starting again for each signal.
    QCOMPARE(sheet->shape().first, size_t(3));
    QCOMPARE(sheet->data().index().at(2).toInt(), int64_t(2));
    QCOMPARE(sheet->attrinfo().at("comments").str(), std::string("from the viewer"));
    QCOMPARE(sheet->attrinfo().at("model").str(), std::string("manual"));
    QCOMPARE(w.statusbar->currentMessage(), QStringLiteral("export Table Result Finished!"));
    // The marker chart: one bar per distinct count.
    QTemporaryDir dir;
    w.workfolder = dir.path();
    const QString chart = w.statistics();
    QVERIFY(QFileInfo(chart).size() > 0);
    QCOMPARE(QFileInfo(chart).fileName(), QStringLiteral("mkNum.tif"));
    // Loading the file shows that it is a readable image and not just one with the right name.
    QCOMPARE(QImage(chart).isNull(), false);
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !shots.isEmpty())
        QImage(chart).scaledToWidth(800).save(shots + "/mkNum.png");
    // The statistics sheet skips the signal without a table.
    const auto stats = w.createstaticssheet();
    QVERIFY(stats);
    // One row for each signal with a table, signal0 and signal2, and eight columns.
    QCOMPARE(stats->shape(), (std::pair<size_t, size_t>{2, 8}));
    QCOMPARE(stats->htinfo().iat(0, 7).str(), std::string("mkSigTimeRatio"));
    // For this fit mode there is no statistics sheet, and the result is null even though tables
    // exist.
    w.model()->setFitmode("faradayStep");
    QVERIFY(!w.createstaticssheet());
}

// The file type follows from the suffix. An unknown one must leave no file and no success text in
// the status bar, but raise a message; a known one does the opposite.
void ToolboxWindowTest::tableExportRefusesUnknownType()
{
    auto w = stepped();
    w->model()->currentsignal().setSignal(eventTable(1, {}));
    QTemporaryDir dir;
    struct Case {
        const char *file;
        bool written;
    };
    for (const Case &c : {Case{"result.abc", false}, Case{"result.csv", true}}) {
        asker.asked.clear();
        // The status text is one of the things compared, so whatever an earlier step left there is
        // removed first.
        w->statusbar->clearMessage();
        const QString path = dir.filePath(c.file);
        w->askTableExport = [&] {
            ValueDict d;
            d.set("target", Value("file"));
            d.set("path", Value(path.toStdString()));
            // suffix() gives "abc" without the dot, and the export expects it with one, hence the
            // prepend.
            d.set("suffix", Value(QFileInfo(path).suffix().prepend('.').toStdString()));
            return std::optional<ValueDict>(d);
        };
        w->exportTableResult();
        QCOMPARE(QFileInfo::exists(path), c.written);
        QCOMPARE(w->statusbar->currentMessage().isEmpty(), !c.written);
        QCOMPARE(asker.asked.isEmpty(), c.written);
    }
}

// Saves a model with one event, opens it in a second window, and then tries two files that cannot
// be opened, which must leave the open model untouched.
void ToolboxWindowTest::saveAndReopen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.orvmd");
    {
        // The first window exists in this block only, so the second one can take its content from
        // nothing but the file.
        auto w = stepped();
        // The two points and generatesteps give the signal a one-row table, so the file holds more
        // than the bare trace.
        w->pointdbclicked(700);
        w->pointdbclicked(800);
        w->generatesteps();
        asker.saveName = path;
        w->actioncontainer.value("actionsavemodel")->trigger();
        QCOMPARE(asker.asked.last(), QStringLiteral("Notice|Model save finished!"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Nanopore Toolbox    ") + path);
        // A cancelled save forgets the name, the title stays.
        asker.saveName.clear();
        // With an empty name the chooser counts as cancelled.
        w->savemodel();
        QVERIFY(!w->savefilename);
    }
    DivizadeDuvoVur w;
    asker.openName = path;
    w.actioncontainer.value("actionloadmodel")->trigger();
    QCOMPARE(asker.asked.last(), QStringLiteral("Notice|Model Load succeed!"));
    // Opening a model also makes its folder the working folder, which is where later exports go.
    QCOMPARE(w.workfolder, dir.path());
    QCOMPARE(w.windowTitle(), QStringLiteral("Nanopore Toolbox    ") + path);
    QCOMPARE(*w.model()->currentindex(), std::string("signal0"));
    QVERIFY(w.model()->currentTable());
    QCOMPARE(w.tbmodel->rowCount(), 1);
    QCOMPARE(w.lineEdit_sigstatus->text(), QStringLiteral("1"));
    // A file that is no model: a message, the window as it was.
    const QString junk = dir.filePath("junk.orvmd");
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not hdf5");
    f.close();
    // The pointer is kept to check that a failed load does not replace the model, not even by an
    // equal one.
    SignalModel *before = w.model();
    asker.openName = junk;
    w.loadmodel();
    QVERIFY(asker.asked.last().contains("junk.orvmd"));
    QCOMPARE(w.model(), before);
    // The remembered file name must survive too, or a later save would no longer go with the model
    // on display.
    QCOMPARE(w.savefilename.value(), path);
    // A model file from before versions were stored: the old-model notice as it stands.
    const QString old = dir.filePath("old.orvmd");
    {
        // The file is valid HDF5 with a rawdata group but no version. It is closed before loading,
        // so its content is on disk and the file is no longer held open.
        h5::HDFStore store(old.toStdString(), h5::HDFStore::Mode::Write);
        store.root().createGroup("rawdata");
        store.close();
    }
    asker.openName = old;
    w.loadmodel();
    QCOMPARE(asker.asked.last(),
             QStringLiteral("Notice|Model version < 2.3.0. Pleause use the previous toolbox. "));
    QCOMPARE(w.model(), before);
    QCOMPARE(w.savefilename.value(), path);
}

// The names offered to the console are fetched once, and the model is then replaced twice. The
// functions have to look up the window's current model at each call instead of keeping the one
// they were made with.
void ToolboxWindowTest::consoleNamesFollowTheModel()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("small.orvmd");
    {
        DivizadeDuvoVur small;
        small.initdata(trace(std::vector<double>(300, 1.0), 1000, {{10, 20}}));
        small.model()->savemodelv2(path.toStdString());
    }
    auto w = stepped();
    const auto names = w->consoleNames();
    QVERIFY(names);
    QCOMPARE(names->names(),
             (std::vector<std::string>{"getrawdata", "getfitdata", "getsignal", "getsheet",
                                       "fetchdatalist", "fetchdatainfo"}));
    // Calls a bridge function without going through a kernel. std::get throws if the function
    // returned something other than a plain value, so a wrong kind of result fails the test too.
    auto call = [&](const char *name, console::BridgeCall c = {}) {
        return std::get<Value>(names->find(name)->function(c).value);
    };
    QCOMPARE(call("getrawdata").items().at(1).array().shape.at(0), int64_t(10000));
    w->setModel(SignalModel::loadmodel(path.toStdString()), path);
    // Every name, not only getsheet, serves the opened model.
    QCOMPARE(call("getrawdata").items().at(1).array().shape.at(0), int64_t(300));
    QCOMPARE(call("getfitdata").items().at(1).array().shape.at(0), int64_t(300));
    // The opened model has one signal, and its rate of 1000 tells it apart from the first model,
    // which has 10000.
    QCOMPARE(call("fetchdatalist").items().size(), size_t(1));
    QCOMPARE(call("fetchdatainfo").dict().at("fs").toDouble(), 1000.0);
    console::BridgeCall sig;
    sig.args.push_back(Value("signal0"));
    // The signal covers [10, 20) of 300 samples. The 200 samples before it are cut off at 0 and
    // those after it reach 220, so 220 samples remain.
    QCOMPARE(call("getsignal", sig).dict().at("rawdata").array().shape.at(0), int64_t(220));
    // No analysed signal: an empty table of the model's columns and the four-row header.
    const auto sheet = std::get<console::NamedFrames>(names->find("getsheet")->function({}).value);
    QCOMPARE(sheet.at(0).second.rowCount(), size_t(0));
    QCOMPARE(sheet.at(1).second.rowCount(), size_t(4));
    // It reaches the console as a pair, so that `table, header = getsheet()` unpacks.
    QCOMPARE(console::framesTransfer(sheet, dir.path()).dict().at("tuple"), Value(true));

    // A two-column fit reaches the console as samples x 2, row by row.
    const QString two =
        qEnvironmentVariable("ORVANE_TEST_DATA") + "/signalmodel/twocolumn_multistepKmeans.orvmd";
    w->setModel(SignalModel::loadmodel(two.toStdString()), two);
    const NdArray fit = call("getfitdata").items().at(1).array();
    QCOMPARE(fit.shape, (std::vector<int64_t>{60, 2}));
    // Each sample takes two neighbouring doubles, fit and label, so sample 25 starts 25 x 16 = 400
    // bytes into the array. Data stored column by column would give other numbers here.
    double row[2];
    std::memcpy(row, fit.bytes.data() + 25 * sizeof(row), sizeof(row));
    QCOMPARE(row[0], (*w->model()->fitdata())[25]);
    QCOMPARE(row[1], 1.0); // the stage label
    // Adds a signal over [20, 30) to the opened model, so that a window of a two-column fit can be
    // asked for by the key signal0 as well.
    w->model()->addsignal(std::make_shared<SignalRecord>(
        SignalRecord{20, 30, 0, eventTable(1, {{0, "stageCount", 2}})}));
    const NdArray window = call("getsignal", sig).dict().at("fitdata").array();
    QCOMPARE(window.shape, (std::vector<int64_t>{60, 2})); // 200 samples of context, clipped
}

// The path is put into a line of Python, so quotes, backslashes, line breaks and text that looks
// like code have to arrive as plain characters of the path.
void ToolboxWindowTest::scriptCommandQuotesValues()
{
    const QStringList paths = {"/tmp/plain/fit.py", "/tmp/it's/x.py", "/tmp/back\\slash/x.py",
                               "/tmp/new\nline/x.py", "/tmp/ünï/'); import os #.py"};
    const QString python = qEnvironmentVariable("ORVANE_PYTHON", "/usr/bin/python3");
    for (const QString &path : paths) {
        const QString cmd = DivizadeDuvoVur::runfileCommand(path);
        // The command ends with a line break, so the last section is empty and the one before it
        // is the call. A line break left raw within the path would put something else there.
        const QString call = cmd.section('\n', -2, -2);
        QVERIFY2(call.startsWith("runfile("), qPrintable(call));
        // Python reads both arguments back as the very texts, nothing else runs.
        QProcess p;
        // The script only parses the command and evaluates its two literals; runfile is never
        // called, so the files need not exist.
        p.start(python, {"-c", "import ast, sys\n"
                               "c = ast.parse(sys.stdin.read()).body[-1].value\n"
                               "assert isinstance(c, ast.Call) and len(c.args) == 1\n"
                               "sys.stdout.buffer.write((ast.literal_eval(c.args[0]) + '|' + "
                               "ast.literal_eval(c.keywords[0].value)).encode())"});
        p.write(cmd.toUtf8());
        // The script reads its input to the end, so without closing the channel it would wait for
        // ever.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(240000));
        QCOMPARE(p.exitCode(), 0);
        // The working folder is everything before the last slash, whatever characters it contains.
        const QString folder = path.section('/', 0, -2);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), path + "|" + folder);
    }
}

// Starts a spectrum batch over four signals and checks that actions which change the model are off
// while it runs and on again afterwards, with two files written per signal.
void ToolboxWindowTest::batchDisablesModelActions()
{
    QTemporaryDir dir;
    DivizadeDuvoVur w;
    w.initdata(trace(steppedTrace(20000), 10000,
                     {{1000, 3000}, {4000, 6000}, {8000, 9000}, {12000, 15000}}));
    // Answers for the analysis dialog. Input 1 means a batch over the signals, while 0, as used in
    // currentSignalFigures, means the current signal alone.
    w.askAnalysis = [&](DivizadeDuvoVur::Analysis) {
        ValueDict props;
        props.set("window", Value("hann"));
        props.set("nfft", Value(int64_t(256)));
        props.set("detrend", Value("constant"));
        props.set("scaling", Value("density"));
        ValueDict d;
        d.set("input", Value(int64_t(1)));
        d.set("tofigure", Value(true));
        d.set("tofile", Value(true));
        d.set("folder", Value(dir.path().toStdString()));
        d.set("suffix", Value(".npy"));
        d.set("psdprops", Value(props));
        return std::optional<ValueDict>(d);
    };
    QList<int> progress;
    w.actioncontainer.value("actionPSD")->trigger();
    QVERIFY(w.pt1);
    connect(w.pt1.data(), &toolboxworkers::RunBatch::_trigger, this, [&](int v) { progress << v; });
    // The disabled actions are read right after the start, before events are processed. The checks
    // below accept an enabled action only if the batch is already over.
    const QStringList off = disabledActions(w);
    for (const char *name :
         {"actionPSD", "actionSTFT", "actionSuperlets", "actionSigExtraction", "actionRCplots",
          "actionloadmodel", "actionManualAdd", "actionaddsignal", "actionclearallsignal",
          "actionquerymarksig", "actiondelsignal", "actionresetallsignal"})
        QVERIFY2(off.contains(name) || !w.batchRunning(), name);
    QVERIFY(!w.pbt_del->isEnabled() || !w.batchRunning());
    // The batch reports its end through events, so these macros keep the event loop running while
    // they wait. The progress bar and the actions are waited for as well, since they change in
    // response to that end.
    QTRY_VERIFY_WITH_TIMEOUT(!w.batchRunning() && w.statusbar->progressbar->isHidden(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(disabledActions(w).isEmpty(), 60000);
    QVERIFY(w.pbt_del->isEnabled());
    for (const char *key : {"signal0", "signal1", "signal2", "signal3"}) {
        QVERIFY2(QFileInfo::exists(dir.filePath(QString(key) + "_psd.tif")), key);
        QVERIFY2(QFileInfo::exists(dir.filePath(QString(key) + ".npy")), key);
    }
    // Failures of single signals are reported as messages, so their text is searched in addition
    // to looking for the files.
    QVERIFY(!asker.asked.join(' ').contains("failed"));
    // One image per event: the figure's 6.4 x 4.8 inches at 300 dpi, compressed.
    const QImage psd(dir.filePath("signal1_psd.tif"));
    // 6.4 x 300 = 1920 and 4.8 x 300 = 1440 pixels. Uncompressed at three bytes a pixel this would
    // take about 8.3 MB, so the limit of 1 MB below can only be met by a compressed file.
    QCOMPARE(psd.size(), QSize(1920, 1440));
    QVERIFY2(QFileInfo(dir.filePath("signal1_psd.tif")).size() < 1'000'000,
             qPrintable(QString::number(QFileInfo(dir.filePath("signal1_psd.tif")).size())));
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !shots.isEmpty())
        QImage(dir.filePath("signal1_psd.tif")).scaledToWidth(900).save(shots + "/batch_psd.png");
}

// While a batch works on its snapshot, marking is refused with a message and leaves the
// tables alone, while the table and marked-signal exports read the live model and write their
// files. Run under ThreadSanitizer, this is the check that the worker shares nothing writable.
void ToolboxWindowTest::markAndExportDuringBatch()
{
    // Eight signals of 14000 samples keep the batch busy long enough to do things beside it. The
    // last one ends at sample 155000 of 160000.
    QTemporaryDir dir;
    DivizadeDuvoVur w;
    std::vector<std::pair<int64_t, int64_t>> spans;
    for (int64_t k = 0; k < 8; ++k)
        spans.push_back({k * 20000 + 1000, k * 20000 + 15000});
    w.initdata(trace(steppedTrace(160000), 10000, spans));
    SignalModel &m = *w.model();
    // Each signal gets a table whose first row would match the query below, so a query that was
    // not refused would be seen in the markers.
    for (const auto &[key, sig] : m.items())
        m.at(key).setSignal(eventTable(2, {{0, "Current", -60}, {1, "Current", -80}}));
    // A marked 2 ms stage: the marked-signal export writes it.
    m.at("signal1").setSignal(eventTable(3, {{0, "Current", -60},
                                             {1, "Current", -80},
                                             {1, "marker", 1},
                                             {1, "Time", 2},
                                             {2, "Current", -70}}));
    w.workfolder = dir.path();
    // The answers select a batch with both figures and files. They are read through askAnalysis
    // when the action is triggered, before the batch starts.
    w.askAnalysis = [&](DivizadeDuvoVur::Analysis) {
        ValueDict stft;
        stft.set("window", Value("hann"));
        stft.set("nperseg", Value(int64_t(64)));
        stft.set("detrend", Value(false));
        ValueDict d;
        d.set("input", Value(int64_t(1)));
        d.set("tofigure", Value(true));
        d.set("tofile", Value(true));
        d.set("folder", Value(dir.path().toStdString()));
        d.set("suffix", Value(".npy"));
        d.set("stftparm", Value(stft));
        return std::optional<ValueDict>(d);
    };
    w.askQuery = [] { return std::optional<QString>(QStringLiteral("Current > -75")); };
    const QString table = dir.filePath("result.csv");
    w.askTableExport = [&] {
        ValueDict d;
        d.set("target", Value("file"));
        d.set("path", Value(table.toStdString()));
        d.set("suffix", Value(".csv"));
        return std::optional<ValueDict>(d);
    };
    // From here to the first waiting macro no events are processed, so the batch still counts as
    // running during the marking and export calls.
    w.actioncontainer.value("actionSTFT")->trigger();
    QVERIFY(w.batchRunning());
    asker.asked.clear();
    w.querymarksignal();
    w.listView->setCurrentIndex(w.listView->model()->index(0, 0));
    w.tableView->selectRow(1);
    w.marksignal();
    // Counts the messages before the exports, which raise messages of their own. One refusal is
    // expected from the query and one from marking the selected row.
    const int refusals = int(asker.asked.size());
    w.exportTableResult();
    w.exportmarkersignal();
    // The run ends through the event loop, not entered since it started.
    QVERIFY(w.batchRunning());
    QCOMPARE(refusals, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!w.batchRunning(), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(disabledActions(w).isEmpty(), 60000);
    for (const auto &[key, sig] : m.items()) {
        QCOMPARE(at(*sig.signal(), 0, "marker"), 0.0);
        // The single mark that may exist is the one set on signal1 before the batch; the refused
        // calls must have added none.
        QCOMPARE(at(*sig.signal(), 1, "marker"), key == "signal1" ? 1.0 : 0.0);
    }
    QVERIFY(QFileInfo::exists(table));
    QVERIFY(QFileInfo::exists(dir.filePath("markersignal1_stage0.mat")));
    for (const auto &[key, sig] : m.items()) {
        QVERIFY2(QFileInfo::exists(dir.filePath(QString::fromStdString(key) + "_stft.tif")),
                 key.c_str());
        // The chosen suffix is .npy, and the archive's own .npz is added to it, which gives names
        // such as signal0.npy.npz.
        QVERIFY2(QFileInfo::exists(dir.filePath(QString::fromStdString(key) + ".npy.npz")),
                 key.c_str());
    }
    QVERIFY2(!asker.asked.join(' ').contains("failed"), qPrintable(asker.asked.join("; ")));
    // Once it has finished, marking works again.
    w.querymarksignal();
    // The same query that was refused before now marks -60, so the refusal was tied to the running
    // batch and not to the query.
    QCOMPARE(at(*m.at("signal0").signal(), 0, "marker"), 1.0);
}

// One row for each kind of analysis. key names the parameter group that this kind reads from the
// dialog's answer, and the kind travels as an integer that is cast back in the test.
void ToolboxWindowTest::currentSignalFigures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    // The map's y label and the top of its extent (0: a line chart, no map).
    QTest::addColumn<QString>("ylabel");
    QTest::addColumn<double>("top");
    using A = DivizadeDuvoVur::Analysis;
    // The figure windows' titles end in the figure's own number, given after the prefix.
    QTest::newRow("spectrum") << int(A::Psd) << "psdprops"
                              << "signal0_PSD" << QString() << 0.0;
    // The map reaches up to half the sampling rate, 10000 / 2 = 5000 Hz.
    QTest::newRow("short-time Fourier") << int(A::Stft) << "stftparm"
                                        << "signal0_timefreq"
                                        << "frequency (Hz)" << 5000.0;
    // A plain figure: the trace above the image, both image axes in samples.
    QTest::newRow("recurrence") << int(A::Recurrence) << "plotparm"
                                << "Figure 1" << QString() << 0.0;
    // Here the top is set by the parameter endfs, 2000, and not by the sampling rate.
    QTest::newRow("superlets") << int(A::Superlets) << "superletsparm"
                               << "signal0_timefreq"
                               << "frequency (Hz)" << 2000.0;
}

// "Current Signal" runs in the window and opens one figure window, kept until it closes.
void ToolboxWindowTest::currentSignalFigures()
{
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QString, title);
    QFETCH(QString, ylabel);
    QFETCH(double, top);
    // A figure opened beforehand takes a number, so the new figure's number must be higher than
    // this one and cannot simply be assumed to be 1.
    const auto earlier = std::make_unique<visualization::Linechart>();
    DivizadeDuvoVur w;
    w.initdata(trace(steppedTrace(), 10000, {{2500, 4500}}));
    ValueDict psd, stft, rc;
    psd.set("window", Value("hann"));
    psd.set("nfft", Value(int64_t(256)));
    psd.set("detrend", Value("constant"));
    psd.set("scaling", Value("density"));
    stft.set("window", Value("hann"));
    stft.set("nperseg", Value(int64_t(64)));
    stft.set("detrend", Value(false));
    rc.set("pixel", Value("64"));
    ValueDict sl;
    sl.set("ds", Value(5));
    sl.set("endfs", Value(2000));
    sl.set("basenorm", Value(true));
    sl.set("adaptive", Value(true));
    sl.set("order_max", Value(10));
    sl.set("order_min", Value(1));
    sl.set("c_1", Value(3));
    ValueDict d;
    // Input 0 analyses the current signal within the call itself, so no batch may be running when
    // it returns.
    d.set("input", Value(int64_t(0)));
    d.set("tofigure", Value(true));
    d.set("tofile", Value(false));
    d.set("folder", Value(QDir::tempPath().toStdString()));
    d.set("suffix", Value(".npy"));
    const std::map<QString, ValueDict> props = {
        {"psdprops", psd}, {"stftparm", stft}, {"plotparm", rc}, {"superletsparm", sl}};
    // Only the group this kind needs is put in, so an analysis that read another kind's parameters
    // would fail.
    d.set(key.toStdString(), Value(props.at(key)));
    w.askAnalysis = [&](DivizadeDuvoVur::Analysis) { return std::optional<ValueDict>(d); };
    using A = DivizadeDuvoVur::Analysis;
    // An exception would end the test without saying why; caught here, its text becomes the
    // failure message.
    try {
        switch (A(kind)) {
        case A::Psd:
            w.signalPSD();
            break;
        case A::Stft:
            w.stftallsignal();
            break;
        case A::Recurrence:
            w.rcplotallsignal();
            break;
        case A::Superlets:
            w.superletsanalysis();
            break;
        }
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QVERIFY2(asker.asked.isEmpty(), qPrintable(asker.asked.join("; ")));
    QVERIFY(!w.batchRunning());
    QCOMPARE(w.linecontainer.size(), 1);
    // The guarded pointer turns null when the window is destroyed, which the end of the test waits
    // for.
    QPointer<QWidget> fig = w.linecontainer.first();
    QVERIFY(fig && fig->isVisible());
    // The numbered figure windows get their number added to the expected title. The recurrence
    // figure is a plain figure view, so the cast gives null and its title is compared as it
    // stands.
    if (auto *numbered = qobject_cast<visualization::OrvPlotter *>(fig.data())) {
        // Numbered by the figure, as every figure window is: another figure came first.
        QVERIFY(numbered->figureNumber() > earlier->figureNumber());
        title += QString::number(numbered->figureNumber());
    }
    QCOMPARE(w.linecontainer.keys(), QStringList{title});
    if (top != 0) {
        // The time-frequency window: the signal's trace above the map, in seconds and hertz,
        // with its colour bar.
        auto *chart = qobject_cast<visualization::Timefreqchart *>(fig.data());
        QVERIFY(chart);
        visualization::Figurestore &store = *chart->setupio;
        // The upper axes ax0 carries the trace and the lower axes ax1 the map.
        const plot::Axes *map = store.axs.at("ax1").ax;
        QCOMPARE(map->get_xlabel(), std::string("time (s)"));
        QCOMPARE(QString::fromStdString(map->get_ylabel()), ylabel);
        auto line =
            std::dynamic_pointer_cast<visualization::OrvLine2d>(store.getartist("ax0", "line0"));
        auto image =
            std::dynamic_pointer_cast<visualization::OrvImshow>(store.getartist("ax1", "image1"));
        QVERIFY(line && image && image->extent());
        QVERIFY(image->colorbar());
        QCOMPARE(chart->info.at("itemname").str(), std::string("signal0_timefreq"));
        QCOMPARE(chart->info.at("childitem").str(), std::string("Figure"));
        // The trace is the current signal's raw samples, also where the map was detrended.
        const std::span<const double> raw = w.model()->currentrawdata();
        // The four-iterator form of std::equal also compares the lengths, so a shortened trace
        // does not pass.
        QVERIFY(std::equal(raw.begin(), raw.end(), line->data()->y.begin(), line->data()->y.end()));
        // 2000 samples and the 200-sample margins either side, at 10 kHz.
        const double duration = line->data()->x.back();
        QVERIFY2(std::abs(duration - 0.24) < 0.001, qPrintable(QString::number(duration)));
        // The extent is given as left, right, bottom and top. The tolerances are there because the
        // outer columns and rows of the map need not lie exactly on the ends of the trace.
        const auto [left, right, bottom, upper] = *image->extent();
        QVERIFY2(std::abs(left) < 0.01 && std::abs(right - duration) < 0.01,
                 qPrintable(QString("%1 %2").arg(left).arg(right)));
        const double expectTop = top < 0 ? duration : top;
        // Five percent of the expected top is allowed, which is 250 Hz for 5000 Hz, both at the
        // top and for a bottom just above zero.
        QVERIFY2(std::abs(upper - expectTop) < 0.05 * expectTop && bottom < 0.05 * expectTop,
                 qPrintable(QString("%1 %2").arg(bottom).arg(upper)));
    }
    if (A(kind) == A::Recurrence) {
        auto *view = qobject_cast<plot::FigureView *>(fig.data());
        QVERIFY(view && view->figure());
        const auto &axes = view->figure()->get_axes();
        QCOMPARE(axes.size(), size_t(2));
        QCOMPARE(axes[0]->get_title(), std::string("Origin Data"));
        QCOMPARE(axes[0]->get_xlabel(), std::string("time (s)"));
        QCOMPARE(axes[0]->get_ylabel(), std::string("Current (pA)"));
        QCOMPARE(axes[1]->get_xlabel(), std::string("time index"));
        QCOMPARE(axes[1]->get_ylabel(), std::string("time index"));
        // The upper axes is a third of the lower one's height.
        QVERIFY(axes[0]->get_position().height() * 2.5 < axes[1]->get_position().height());
    }
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QTest::qWait(300); // the figure window draws once shown
        fig->grab().save(shots + "/" + title + ".png");
    }
    // With this attribute closing also destroys the window. The answers are for the questions the
    // window may ask on closing.
    fig->setAttribute(Qt::WA_DeleteOnClose);
    asker.answers = {QMessageBox::Yes, QMessageBox::Yes};
    fig->close();
    // The destruction happens in the event loop, so it is waited for. The toolbox must then have
    // dropped the window from its list, or it would keep a pointer to a destroyed one.
    QTRY_VERIFY(!fig);
    QVERIFY(w.linecontainer.isEmpty());
}

// Every action on an empty toolbox, on a trace without signals and after the current signal
// was deleted: a message or nothing, never a failure caught by the barrier.
void ToolboxWindowTest::everyActionWithoutData()
{
    // The three states to start from: no trace at all, a trace without signals, and a trace whose
    // only signal was deleted, which still has a model but no current signal.
    const std::vector<std::function<void(DivizadeDuvoVur &)>> states = {
        [](DivizadeDuvoVur &) {},
        [](DivizadeDuvoVur &w) { w.initdata(trace(steppedTrace(), 10000, {})); },
        [](DivizadeDuvoVur &w) {
            w.initdata(trace(steppedTrace(), 10000, {{100, 200}}));
            w.deletesignal();
        },
    };
    for (size_t i = 0; i < states.size(); ++i) {
        DivizadeDuvoVur w;
        states[i](w);
        // Most dialogs are cancelled by returning nothing. The query alone gets a valid text, so
        // that it goes on to search the missing signals.
        w.askExtraction = [] { return std::optional<ValueDict>(); };
        w.askQuery = [] { return std::optional<QString>(QStringLiteral("Current > 0")); };
        w.askTableExport = [] { return std::optional<ValueDict>(); };
        w.askRawExport = [] { return std::optional<ValueDict>(); };
        w.askAnalysis = [](DivizadeDuvoVur::Analysis) { return std::optional<ValueDict>(); };
        asker.asked.clear();
        // The actions are taken from the window's own table, so one added later is covered without
        // a change here. Opening a model and showing the console are left out.
        for (const auto &row : DivizadeDuvoVur::actionTable())
            if (QString(row.obname) != "actionloadmodel" && QString(row.obname) != "actionShowIPY")
                w.actioncontainer.value(row.obname)->trigger();
        for (QAbstractButton *b : {static_cast<QAbstractButton *>(w.pbt_confirm),
                                   static_cast<QAbstractButton *>(w.pbt_del),
                                   static_cast<QAbstractButton *>(w.pbt_reset)})
            b->click();
        w.marksignal();
        w.unmarksignal();
        w.generatesteps();
        // Messages are allowed, but one whose title starts with "Error" means that an exception
        // was caught on the way. The number in the failure text tells which state it was.
        for (const QString &a : asker.asked)
            QVERIFY2(!a.startsWith("Error"), qPrintable(QString::number(i) + ": " + a));
    }
}

// The statistics figure of the result table and the all-points histogram open their windows.
// An event table the statistics figure cannot draw (no "Time") is refused, and the figure
// window made for it goes with the refusal instead of staying hidden for good.
void ToolboxWindowTest::refusedStatisticsFigureLeavesNoWindow()
{
    auto w = stepped();
    // The table has a Current column and nothing else. eventTable cannot be used here, since it
    // creates every column of the model.
    auto current = std::make_shared<frame::Frame>(
        std::vector<frame::Column>{frame::Column::float64({-60, -80})},
        frame::Index::texts({"Current"}));
    w->model()->currentsignal().setSignal(current);
    // Counts the statistics windows among the application's top-level widgets, hidden ones
    // included, so a window that was made but never shown is found too.
    auto figures = [] {
        int n = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            n += qobject_cast<visualization::NanoporePlot *>(t) != nullptr;
        return n;
    };
    const int before = figures();
    QVERIFY_THROWS_EXCEPTION(std::exception, w->buildstaticsFigure());
    // Compares with the count from before, because windows of other tests may still exist.
    QCOMPARE(figures(), before);
    QVERIFY(w->linecontainer.isEmpty());
}

// Opens two result figures, closes one with the toolbox still there and the other after the
// toolbox is gone, and checks their titles and ownership.
void ToolboxWindowTest::resultFigures()
{
    auto w = stepped();
    w->model()->currentsignal().setSignal(eventTable(3, {{0, "Current", -60},
                                                         {1, "Current", -80},
                                                         {2, "Current", -70},
                                                         {0, "Time", 5},
                                                         {1, "Time", 2},
                                                         {2, "Time", 3}}));
    // A figure opened elsewhere takes a number: the toolbox's titles still follow their own.
    const visualization::Histchart elsewhere;
    w->buildstaticsFigure();
    w->allpointhist();
    QVERIFY2(asker.asked.isEmpty(), qPrintable(asker.asked.join("; ")));
    QCOMPARE(w->linecontainer.size(), 2);
    const QStringList titles = w->linecontainer.keys();
    // Each is titled by its figure's own number.
    for (const QString &title : titles) {
        auto *fig = qobject_cast<visualization::OrvPlotter *>(w->linecontainer.value(title));
        QVERIFY(fig);
        // The number in the title is the one the figure carries, so it stays right when figures
        // opened elsewhere have used numbers in between.
        QCOMPARE(title, QString("infofig_%1").arg(fig->figureNumber()));
        QCOMPARE(fig->windowTitle(), title);
    }
    // The all-points histogram is an editable histogram window: "hist0" on "ax0", density
    // against the current in the trace's unit.
    auto *hist = qobject_cast<visualization::Histchart *>(w->linecontainer.value(titles[1]));
    // A null cast would mean that another kind of window was opened under this title, and the
    // lines below would read through a null pointer.
    QVERIFY(hist);
    QCOMPARE(hist->info.at("itemname").str(), titles[1].toStdString());
    QVERIFY(hist->setupio->getartist("ax0", "hist0"));
    const plot::Axes *ax = hist->setupio->axs.at("ax0").ax;
    QCOMPARE(ax->get_xlabel(), std::string("current/pA"));
    QCOMPARE(ax->get_ylabel(), std::string("Density"));
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QTest::qWait(300);
        for (const QString &title : titles)
            w->linecontainer.value(title)->grab().save(shots + "/" + title + ".png");
    }
    // Guarded pointers are kept apart from the toolbox's list, since the list is gone once the
    // toolbox is destroyed and the remaining figure still has to be followed.
    QList<QPointer<QWidget>> figs;
    for (const QString &title : titles)
        figs << w->linecontainer.value(title);
    QPointer<QWidget> closed = figs.takeFirst();
    closed->setAttribute(Qt::WA_DeleteOnClose);
    asker.answers = {QMessageBox::Yes, QMessageBox::Yes};
    closed->close();
    QTRY_VERIFY(!closed);
    // Closing one figure takes its entry, and no other, out of the list.
    QCOMPARE(w->linecontainer.keys(), QStringList{titles[1]});
    // Closing the toolbox leaves its result figures open.
    w.reset();
    QVERIFY(figs.front() && figs.front()->isVisible());
    // The remaining figure has no toolbox to look after it any more, so the test closes and
    // destroys it itself.
    figs.front()->setAttribute(Qt::WA_DeleteOnClose);
    asker.answers = {QMessageBox::Yes, QMessageBox::Yes};
    figs.front()->close();
    QTRY_VERIFY(!figs.front());
}

// Draws the three views in turn and grabs each one before the next call replaces it. The checks
// are made in each run; the pictures are saved only if a folder is given.
void ToolboxWindowTest::screenshots()
{
    const QString out = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
    auto w = stepped();
    w->resize(1200, 800);
    w->show();
    // The three points are trace samples 3000, 3300 and 3600. They make two stages, which in edit
    // mode give three time lines: the start and two ends.
    w->pointdbclicked(700);
    w->pointdbclicked(1000);
    w->pointdbclicked(1300);
    w->generatesteps();
    // Clicking the button turns edit mode on; the redraw after it is what creates the lines.
    w->pbt_editermode->click();
    w->updateplot();
    QVERIFY(w->signaltimeline.size() == 3);
    const QPixmap signal = w->grab();
    w->plotrawdata();
    const QPixmap raw = w->grab();
    w->actioncontainer.value("actionManualAdd")->trigger();
    const QPixmap manual = w->grab();
    QVERIFY(!signal.isNull() && !raw.isNull() && !manual.isNull());
    if (!out.isEmpty()) {
        signal.save(out + "/toolbox_signal.png");
        raw.save(out + "/toolbox_raw.png");
        manual.save(out + "/toolbox_manual.png");
    }
}

// Provides the program's main for this class. The moc include after it is needed because a class
// with Q_OBJECT is declared in this source file and not in a header.
ORVANE_QTEST_MAIN(ToolboxWindowTest)
#include "toolboxwindow_test.moc"
