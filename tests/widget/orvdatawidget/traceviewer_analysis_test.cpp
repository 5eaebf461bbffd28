// The recording viewer's analyses and fits on small recordings: spectral density and IV means
// against scipy/numpy (tools/oracles/traceviewer_analysis.py), the figure requests and the
// figures waiting for their receiver, the baseline fit's preview protocol (a kept preview is
// written without a second fit, only where it came from), detrend along the drawn line, and
// the toolbox hand-off record. Every refusal says why and changes nothing.

#include "widget/orvdatawidget/traceviewer.h"

#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/toolboxwindow_workers.h"

#include "apps/preprocessing/baseline.h"
#include "apps/visualization/plotterprotocol.h"
#include "fileio/dataloader.h"
#include "lib/plot/polylineroi.h"
#include "lib/plot/trace.h"
#include "support/chineseshots.h"
#include "support/testsupport.h"
#include "utils/orvbase/busydialog.h"
#include "utils/orvbase/chunkstore.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/channelprocessing.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/orvdatawidget/traceviewerops.h"
#include "widget/tablewidget/tabletool/modalanswer.h"
#include "widget/toolwidget/parameterinput.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <qcustomplot.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>

using namespace orvane;
using orvane::gui::Traceviewer;

namespace {

// The categories of the critical messages logged while one is alive, from any thread; the
// messages still go on to the test's own handler.
struct CriticalCategories {
    CriticalCategories()
    {
        seen.clear();
        previous = qInstallMessageHandler(&CriticalCategories::record);
    }
    ~CriticalCategories() { qInstallMessageHandler(previous); }
    QStringList taken() const
    {
        std::lock_guard g(lock);
        return seen;
    }
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &msg)
    {
        if (type == QtCriticalMsg && context.category) {
            std::lock_guard g(lock);
            seen << QString::fromLatin1(context.category);
        }
        previous(type, context, msg);
    }
    static inline QtMessageHandler previous = nullptr;
    static inline std::mutex lock;
    static inline QStringList seen;
};

const nlohmann::json &oracle()
{
    static const nlohmann::json j = nlohmann::json::parse(orvane::test::readFile(
        orvane::test::dataPath("widget/orvdatawidget/traceviewer_analysis.json")));
    return j;
}

std::vector<double> doubles(const nlohmann::json &a)
{
    std::vector<double> v;
    for (const auto &e : a)
        v.push_back(e.is_null() ? std::nan("") : e.get<double>());
    return v;
}

bool close(double a, double b, double rel = 1e-9)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::abs(a - b) <= rel * std::max({1.0, std::abs(a), std::abs(b)});
}

OrvChannelPtr channel(std::vector<double> v, const char *name, double fs, const char *unit)
{
    return std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(v)),
                                        ValueDict{{"channelname", Value(name)},
                                                  {"unit", Value(unit)},
                                                  {"offset", Value(0.0)},
                                                  {"fs", Value(fs)}});
}

// Sweeps of channels I (pA) and V (mV) from per-sweep sample lists.
OrvSamDataPtr recording(const std::vector<std::pair<std::vector<double>, std::vector<double>>> &s,
                        double fs)
{
    auto rec = std::make_shared<OrvSamData>();
    for (size_t k = 0; k < s.size(); ++k) {
        ChannelDict chs;
        chs.set("I", channel(s[k].first, "I", fs, "pA"));
        chs.set("V", channel(s[k].second, "V", fs, "mV"));
        const std::string name = "Sweep" + std::to_string(k + 1);
        rec->set(name, std::make_shared<OrvDataSweep>(chs, name));
    }
    return rec;
}

OrvSamDataPtr ramp(size_t n, double fs, int sweeps = 1)
{
    std::vector<std::pair<std::vector<double>, std::vector<double>>> s;
    for (int k = 0; k < sweeps; ++k) {
        std::vector<double> a(n), b(n);
        for (size_t i = 0; i < n; ++i) {
            a[i] = 3.0 + 0.5 * double(i) + std::sin(double(i));
            b[i] = 100.0 * k;
        }
        s.emplace_back(a, b);
    }
    return recording(s, fs);
}

// A 100 pA baseline with five 40 pA blockades of 300 samples, at 100 kHz over 0.2 s.
OrvSamDataPtr blockades()
{
    std::vector<double> a(20000), v(20000, 0.0);
    for (size_t i = 0; i < a.size(); ++i) {
        const bool in = i >= 2000 && (i - 2000) % 3500 < 300 && i < 2000 + 5 * 3500;
        a[i] = (in ? 40.0 : 100.0) + 0.5 * std::sin(0.7 * double(i));
    }
    return recording({{a, v}}, 100000);
}

// blockades() read from the raw float32 file `path` it is written to, mapped where it lies:
// three sweeps of its current I, then three of a voltage V of 10 mV a sweep.
OrvSamDataPtr mappedBlockades(const QString &path)
{
    const std::vector<double> current = (*blockades()->at("Sweep1"))["I"].data().toDoubles();
    const size_t n = current.size();
    std::vector<float> all;
    for (int k = 0; k < 3; ++k)
        all.insert(all.end(), current.begin(), current.end());
    for (int k = 0; k < 3; ++k)
        all.insert(all.end(), n, 10.0f * float(k + 1));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char *>(all.data()),
                                                 qint64(all.size() * 4)) != qint64(all.size() * 4))
        return nullptr;
    f.close();
    auto rec = std::make_shared<OrvSamData>();
    auto mapped = [&](size_t part, const char *name, const char *unit) {
        return std::make_shared<OrvChannel>(
            SampleArray::mapFile(path.toStdString(), part * n * 4, n, SampleType::Float32),
            ValueDict{{"channelname", Value(name)},
                      {"unit", Value(unit)},
                      {"offset", Value(0.0)},
                      {"fs", Value(100000.0)}});
    };
    for (size_t k = 0; k < 3; ++k) {
        ChannelDict chs;
        chs.set("I", mapped(k, "I", "pA"));
        chs.set("V", mapped(3 + k, "V", "mV"));
        const std::string name = "Sweep" + std::to_string(k + 1);
        rec->set(name, std::make_shared<OrvDataSweep>(chs, name));
    }
    return rec;
}

// An XDAT recording of two channels of `n` float32 samples each, interleaved after its
// 96-byte header (500 kHz); its samples are read through the file's layout where read.
bool writeXdat(const QString &path, size_t n)
{
    QByteArray b(96, '\0');
    const int32_t codes[2] = {5, 1};
    std::memcpy(b.data() + 76, codes, sizeof codes);
    for (size_t i = 0; i < 2 * n; ++i) {
        const float v = float(i % 401) + 0.5f;
        b.append(reinterpret_cast<const char *>(&v), 4);
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// Four samples at byte `at` given another value in place, the times then set back.
bool overwriteKeepingTimes(const QString &path, qint64 at)
{
    const float other[4] = {-7.25f, -7.25f, -7.25f, -7.25f};
    return orvane::test::writeKeepingTimes(
        path.toStdString(), at, std::string(reinterpret_cast<const char *>(other), sizeof other));
}

// The float32 samples of a mapped file, read through a source that cuts the file short once
// armed, right after the first read of a pass has copied its samples: the file is cut during
// the pass, at the same point of it every run. The mapped array tells the change.
class CutDuringPass final : public SampleSource {
public:
    CutDuringPass(const QString &path, size_t n)
        : m_path(path),
          m_mapped(SampleArray::mapFile(path.toStdString(), 0, n, orvane::SampleType::Float32))
    {
    }
    void arm() { m_armed.store(true); }
    bool cut() const { return m_cut.load(); }
    size_t size() const override { return m_mapped.size(); }
    void read(size_t first, std::span<float> out) const override
    {
        // Past the new end the mapping reads zeros.
        std::memcpy(out.data(), m_mapped.floats().data() + first, out.size_bytes());
        if (m_armed.load() && !m_cut.exchange(true))
            QFile::resize(m_path, QFileInfo(m_path).size() / 4);
    }
    std::optional<std::string> changedOnDisk() const override { return m_mapped.changedOnDisk(); }
    std::optional<std::string> rangeChangedOnDisk(size_t first, size_t count) const override
    {
        return m_mapped.changedOnDisk(first, count);
    }
    std::optional<std::string> knownChange() const override { return m_mapped.knownChange(); }

private:
    QString m_path;
    SampleArray m_mapped;
    std::atomic<bool> m_armed{false};
    mutable std::atomic<bool> m_cut{false};
};

} // namespace

class TraceviewerAnalysisTest : public QObject {
    Q_OBJECT
    test::ScriptedAsker m_asker;
    std::unique_ptr<Traceviewer> m_win;
    OrvSamDataPtr m_rec;

    void open(OrvSamDataPtr rec)
    {
        m_rec = rec;
        m_win = std::make_unique<Traceviewer>();
        m_win->setAttribute(Qt::WA_DeleteOnClose, false);
        m_win->info = ValueDict{{"rootitem", Value("Folder1")},
                                {"childitem", Value("Data")},
                                {"itemname", Value("run7")}};
        m_win->setmodel(m_rec);
    }
    void setCursors(double a, double b)
    {
        m_win->cv1->setValue(a);
        m_win->cv2->setValue(b);
        m_win->model->updatemask(a, b);
    }
    OrvChannel &shown() { return m_win->model->viewdata(); }
    bool waitIdle()
    {
        return QTest::qWaitFor([&] { return !m_win->busy(); }, 30000);
    }
    ValueDict baselineParm(bool inCursor, bool applyremove)
    {
        orvane::orvdatawidget::Baselineadjust d;
        auto p = d.getValue();
        p->set("index", Value(inCursor));
        p->set("applyremove", Value(applyremove));
        return *p;
    }

private slots:
    void init()
    {
        m_asker = test::ScriptedAsker();
        gui::setAsker(&m_asker);
    }
    void cleanup()
    {
        m_win.reset();
        gui::setAsker(nullptr);
    }

    // --- spectral density, histogram and superlet figures
    void psdSheetMatchesScipyPeriodogram()
    {
        for (const auto &c : oracle()["psd"]) {
            const auto x = doubles(c["x"]);
            const auto r = traceviewer::psdSheet(x, c["fs"].get<double>(), "pA");
            QVERIFY(r.success);
            const auto f = doubles(c["f"]), p = doubles(c["psd"]);
            const auto &sheet = *r.value;
            QCOMPARE(sheet.rowcount(), f.size());
            // Rows: N/2 + 1 for even N, (N + 1)/2 for odd N.
            QCOMPARE(sheet.rowcount(), x.size() / 2 + 1);
            QCOMPARE(sheet.names(), (std::vector<std::string>{"Frequency", "psd"}));
            QCOMPARE(sheet.units(), (std::vector<std::string>{"Hz", "$pA^2/Hz$"}));
            const auto cells = sheet.values();
            for (size_t i = 0; i < f.size(); ++i) {
                QVERIFY2(close(cells[2 * i], f[i]), c["name"].get<std::string>().c_str());
                QVERIFY2(close(cells[2 * i + 1], p[i], 1e-8), c["name"].get<std::string>().c_str());
            }
        }
        QVERIFY(!traceviewer::psdSheet({}, 100, "pA").success);
    }

    void analysesSendTitledFiguresToTheReceiver()
    {
        open(ramp(400, 1000));
        setCursors(0.05, 0.3);
        struct Case {
            const char *action;
            const char *request;
            const char *figtype;
            const char *title;
        };
        const Case cases[] = {{"actionallhist", "allpointhist", "Histfitline1ax", "run7_allhist"},
                              {"actionPSD", "psd", "Linechart1ax", "run7_psd"}};
        for (const Case &c : cases) {
            QSignalSpy visual(m_win.get(), &Traceviewer::sigVisualanalysis);
            QSignalSpy psd(m_win.get(), &Traceviewer::psdsignal);
            const auto before = shown().data().toDoubles();
            m_win->action(c.action)->trigger();
            QVERIFY(m_win->busy());
            // Everything that touches the samples waits for the worker; the cursors do not.
            QVERIFY(!m_win->action("actionreverse")->isEnabled());
            QVERIFY(m_win->action("actionbringcursors")->isEnabled());
            QVERIFY(waitIdle());
            QVERIFY(m_win->action("actionreverse")->isEnabled());
            QSignalSpy &spy = std::string(c.request) == "psd" ? psd : visual;
            QCOMPARE(spy.count(), 1);
            const ValueDict request = spy.at(0).last().value<ValueDict>();
            QCOMPARE(request.at("name").text(), std::string(c.request));
            const ValueDict &content = request.at("content").dict();
            QCOMPARE(content.at("figtype").text(), std::string(c.figtype));
            QCOMPARE(content.at("figDM").text(), std::string("2D"));
            QVERIFY(content.at("viewed").toBool());
            QVERIFY(content.at("formID").isNone());
            auto out = m_win->takeAnalysis(content.at("widgetID").toInt());
            QVERIFY(out.figure);
            QCOMPARE(out.figure->windowTitle(), QString(c.title));
            QCOMPARE(out.figure->info.at("childitem").text(), std::string("Figure"));
            QCOMPARE(out.figure->info.at("itemname").text(), std::string(c.title));
            // Taken once; the viewer's own info and samples are unchanged.
            QVERIFY(!m_win->takeAnalysis(content.at("widgetID").toInt()).figure);
            QCOMPARE(m_win->info.at("itemname").text(), std::string("run7"));
            QCOMPARE(shown().data().toDoubles(), before);
            delete out.figure.data();
        }
        QVERIFY(m_asker.asked.isEmpty());
    }

    void superletMapGoesToTheTimeFrequencyFigure()
    {
        std::vector<double> chirp(20000);
        for (size_t i = 0; i < chirp.size(); ++i) {
            const double t = double(i) / 20000;
            chirp[i] = std::sin(2 * M_PI * (200 + 1500 * t) * t);
        }
        open(recording({{chirp, chirp}}, 20000));
        setCursors(0, 0.99);
        QSignalSpy spy(m_win.get(), &Traceviewer::sigVisualanalysis);
        m_win->action("actionsuperfreq")->trigger();
        QVERIFY(m_win->busy());
        QVERIFY(waitIdle());
        // The map is computed and opens as a time-frequency figure.
        QCOMPARE(spy.count(), 1);
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join("; ")));
        const ValueDict request = spy.at(0).at(0).value<ValueDict>();
        QCOMPARE(request.at("name").text(), std::string("timefreq"));
        const ValueDict &content = request.at("content").dict();
        QCOMPARE(content.at("figtype").text(), std::string("TimeFreq"));
        auto out = m_win->takeAnalysis(content.at("widgetID").toInt());
        QVERIFY(out.figure);
        QCOMPARE(out.figure->windowTitle(), QString("run7_timefreq"));
        delete out.figure.data();
    }

    void emptyOrUnusableRangesAreRefusedWithAMessage()
    {
        open(ramp(400, 1000));
        setCursors(0.3, 0.1); // reversed: no samples
        for (const char *a : {"actionallhist", "actionPSD", "actionsuperfreq"}) {
            QSignalSpy visual(m_win.get(), &Traceviewer::sigVisualanalysis);
            QSignalSpy psd(m_win.get(), &Traceviewer::psdsignal);
            m_asker.asked.clear();
            m_win->action(a)->trigger();
            QVERIFY(waitIdle());
            QCOMPARE(m_asker.asked.size(), 1);
            QVERIFY2(m_asker.asked[0].contains("no samples"), qPrintable(m_asker.asked[0]));
            QCOMPARE(visual.count() + psd.count(), 0);
        }
        // A NaN in the range: the histogram has no finite bins.
        std::vector<double> v(50, 1.0);
        v[10] = std::nan("");
        open(recording({{v, v}}, 100));
        setCursors(0, 0.4);
        m_asker.asked.clear();
        m_win->action("actionallhist")->trigger();
        QVERIFY(waitIdle());
        QCOMPARE(m_asker.asked.size(), 1);
    }

    void frequencyColumnIsTheCursorRange()
    {
        // float32 samples: the column still says float64.
        auto rec = ramp(100, 100);
        OrvChannel &i = (*rec->at("Sweep1"))["I"];
        i.setData(i.data().astype(SampleType::Float32));
        open(rec);
        setCursors(0.2, 0.5);
        const auto cols = m_win->getmplfrequencydata();
        QCOMPARE(cols.size(), size_t(1));
        QCOMPARE(cols[0].first, std::string("Y"));
        QCOMPARE(cols[0].second.size(), size_t(1));
        const OrvSeriers &c = cols[0].second[0];
        QCOMPARE(c.longname().text(), std::string("I"));
        QCOMPARE(c.xylabel().text(), std::string("Y"));
        QCOMPARE(c.unit().text(), std::string("pA"));
        QCOMPARE(c.htinfo().at(3).text(), std::string("float64"));
        QCOMPARE(c.shape(), size_t(30));
        QCOMPARE(c.values().front().toDouble(), double(float(3.0 + 0.5 * 20 + std::sin(20.0))));
    }

    // --- IV curve
    void ivMeansMatchNumpyPerSweep()
    {
        const auto &iv = oracle()["iv"];
        std::vector<std::pair<std::vector<double>, std::vector<double>>> s;
        for (const auto &sw : iv["sweeps"])
            s.emplace_back(doubles(sw["I"]), doubles(sw["V"]));
        for (const auto &c : iv["cases"]) {
            open(recording(s, iv["fs"].get<double>()));
            setCursors(c["cv1"].get<double>(), c["cv2"].get<double>());
            QSignalSpy spy(m_win.get(), &Traceviewer::sigVisualanalysis);
            m_win->runivcurve(ValueDict{{"vch", Value("V")},
                                        {"Ich", Value("I")},
                                        {"dataspan", Value(c["span"].get<bool>())}});
            QCOMPARE(spy.count(), 1);
            const ValueDict request = spy.at(0).at(0).value<ValueDict>();
            QCOMPARE(request.at("name").text(), std::string("ivcurve"));
            QCOMPARE(request.at("info").dict().at("itemname").text(), std::string("run7"));
            QCOMPARE(request.at("info").dict().at("childitem").text(), std::string("Data"));
            QCOMPARE(request.at("fig").dict().at("figtype").text(), std::string("Linechart1ax"));
            auto out = m_win->takeAnalysis(request.at("fig").dict().at("widgetID").toInt());
            QVERIFY(out.figure && out.table);
            QCOMPARE(out.figure->windowTitle(), QString("run7_IV"));
            const OrvArrayPtr sheet = *out.table->find("IV");
            QCOMPARE(sheet->rowcount(), size_t(3));
            const auto cells = sheet->values();
            const auto v = doubles(c["V"]), i = doubles(c["I"]);
            for (size_t k = 0; k < 3; ++k) {
                QVERIFY2(close(cells[2 * k], v[k]), c["name"].get<std::string>().c_str());
                QVERIFY2(close(cells[2 * k + 1], i[k]), c["name"].get<std::string>().c_str());
            }
            delete out.figure.data();
        }
    }

    void ivNeedsSweepsAndChannels()
    {
        open(ramp(50, 100, 1));
        QSignalSpy spy(m_win.get(), &Traceviewer::sigVisualanalysis);
        m_win->action("actionIVcurve")->trigger();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY(m_asker.asked[0].contains("one sweep"));
        // A channel missing from a sweep: said, nothing emitted.
        open(ramp(50, 100, 2));
        m_asker.asked.clear();
        m_win->runivcurve(
            ValueDict{{"vch", Value("X")}, {"Ich", Value("I")}, {"dataspan", Value(false)}});
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m_asker.asked.size(), 1);
    }

    // --- baseline fit
    void baselinePreviewIsWrittenWithoutASecondFit_data()
    {
        QTest::addColumn<bool>("inCursor");
        QTest::addColumn<bool>("previewRemove");
        QTest::addColumn<bool>("applyRemove");
        QTest::newRow("range, subtract") << true << true << true;
        QTest::newRow("range, preview subtract, apply keep") << true << true << false;
        QTest::newRow("whole, keep") << false << false << false;
        QTest::newRow("whole, preview keep, apply subtract") << false << false << true;
    }
    void baselinePreviewIsWrittenWithoutASecondFit()
    {
        QFETCH(bool, inCursor);
        QFETCH(bool, previewRemove);
        QFETCH(bool, applyRemove);
        open(ramp(300, 100));
        setCursors(0.5, 2.0); // samples 50..199
        const auto before = shown().data().toDoubles();
        m_win->fitbaseline();
        QVERIFY(m_win->baselineadjustparm);
        QVERIFY(m_win->tempplotDataitem);
        // A second open raises the same dialog and keeps one preview curve.
        const QPointer<QDialog> opened = m_win->baselineadjustparm;
        const int plottables = m_win->pw->plottableCount();
        m_win->fitbaseline();
        QCOMPARE(m_win->baselineadjustparm, opened);
        QCOMPARE(m_win->pw->plottableCount(), plottables);
        // The denoise and filter previews share the curve: refused while it is open.
        m_win->filter();
        QVERIFY(!m_win->filerparm);
        QCOMPARE(m_asker.asked.size(), 1);
        m_asker.asked.clear();
        m_win->startfitbaseline(-1, baselineParm(inCursor, previewRemove));
        QVERIFY(m_win->busy());
        QCOMPARE(m_win->statusbar->currentMessage(),
                 QStringLiteral("Runing baselineadjustting..."));
        // A second request while the fit runs is refused and changes nothing.
        m_win->startfitbaseline(-1, baselineParm(inCursor, previewRemove));
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY(waitIdle());
        QCOMPARE(shown().data().toDoubles(), before); // a preview writes nothing
        QVERIFY(m_win->tempbaseline);
        const auto b = m_win->tempbaseline->baseline.toDoubles();
        QCOMPARE(b.size(), inCursor ? size_t(150) : size_t(300));
        auto *curve = qobject_cast<QCPGraph *>(m_win->tempplotDataitem);
        QVERIFY(curve);
        QCOMPARE(curve->dataCount(), int(b.size()));

        m_win->startfitbaseline(1, baselineParm(inCursor, applyRemove));
        QVERIFY(!m_win->busy()); // written at once from the kept preview
        QCOMPARE(m_win->statusbar->currentMessage(), QStringLiteral("idle"));
        QVERIFY(!m_win->tempplotDataitem);
        const auto after = shown().data().toDoubles();
        const size_t first = inCursor ? 50 : 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (i < first || i >= first + b.size()) {
                QCOMPARE(after[i], before[i]);
                continue;
            }
            const double want = applyRemove ? before[i] - b[i - first] : b[i - first];
            QVERIFY(close(after[i], want));
        }
        QCOMPARE(m_asker.asked.size(), 1);
    }

    void longPreviewsAreDrawnFromThePyramid()
    {
        open(ramp(300000, 100000));
        m_win->filter();
        orvane::orvdatawidget::DataFilter d;
        ValueDict p = d.getValue();
        p.set("index", Value(false));
        m_win->applyfilter(-1, p);
        QVERIFY(waitIdle());
        auto *trace = qobject_cast<plot::TracePlottable *>(m_win->tempplotDataitem);
        QVERIFY(trace);
        QCOMPARE(trace->sampleCount(), size_t(300000));
        QCOMPARE(trace->pen().color(), QColor("red"));
        // Apply from the kept preview, then the curve and its samples go.
        const auto kept = m_win->tempfilteobj->result.toDoubles();
        m_win->applyfilter(1, p);
        QVERIFY(!m_win->tempplotDataitem);
        QCOMPARE(shown().data().toDoubles(), kept);
    }

    void baselinePreviewIsNotWrittenElsewhere()
    {
        open(ramp(300, 100));
        setCursors(0.5, 2.0);
        m_win->fitbaseline();
        m_win->startfitbaseline(-1, baselineParm(true, true));
        QVERIFY(waitIdle());
        QVERIFY(m_win->tempbaseline);
        // The cursors moved: the kept preview belongs to the old range, so a new fit runs and
        // its result lands in the new range.
        setCursors(1.0, 1.5);
        const auto before = shown().data().toDoubles();
        m_win->startfitbaseline(1, baselineParm(true, true));
        QVERIFY(m_win->busy());
        QVERIFY(waitIdle());
        const auto after = shown().data().toDoubles();
        for (size_t i = 0; i < 300; ++i)
            if (i < 100 || i >= 150)
                QCOMPARE(after[i], before[i]);
        QVERIFY(after[120] != before[120]);

        // An apply whose channel was edited meanwhile is refused.
        m_win->fitbaseline();
        const auto kept = shown().data().toDoubles();
        m_win->startfitbaseline(1, baselineParm(false, true));
        QVERIFY(m_win->busy());
        m_win->signalreverse(); // the tree and actions are disabled; a caller may still edit
        QVERIFY(waitIdle());
        QVERIFY(m_asker.asked.last().contains("changed") || m_asker.asked.last().contains("edit"));
        for (size_t i = 0; i < 300; ++i)
            QCOMPARE(shown().data().toDoubles()[i], -kept[i]);
    }

    // A subtracted baseline brings the trace to about 0: the view and both level lines follow
    // the new samples, the threshold at two thirds of the mean as on any trace.
    void baselineSubtractionShowsTheNewTrace()
    {
        open(blockades());
        m_win->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
        const QCPRange before = m_win->pw->yAxis->range();
        QVERIFY(before.contains(100));
        m_win->fitbaseline();
        m_win->startfitbaseline(1, baselineParm(false, true));
        QVERIFY(waitIdle());
        const auto after = shown().data().toDoubles();
        const auto [lo, hi] = std::minmax_element(after.begin(), after.end());
        const QCPRange view = m_win->pw->yAxis->range();
        QVERIFY2(view.lower <= *lo && view.upper >= *hi,
                 qPrintable(QStringLiteral("view %1..%2, samples %3..%4")
                                .arg(view.lower)
                                .arg(view.upper)
                                .arg(*lo)
                                .arg(*hi)));
        const double mean = shown().mean();
        QCOMPARE(m_win->baselinecurose->value(), mean);
        // The mean of the subtracted trace is near zero: the threshold goes a third of the way
        // towards the blockades, so an extraction on the proposed levels finds all five.
        const double threshold = m_win->levelcurose->value();
        QVERIFY2(std::abs(threshold - (mean - (mean - *lo) / 3)) < 1e-9,
                 qPrintable(QStringLiteral("threshold %1, mean %2").arg(threshold).arg(mean)));
        QSignalSpy spy(m_win.get(), &Traceviewer::extrateSignal);
        m_win->runsignalExtraction(
            true, extractionParm("singleStepOriginal", false, std::make_pair(mean, threshold)));
        QVERIFY(waitIdle());
        QVERIFY2(spy.count() == 1, qPrintable(m_asker.asked.join('\n')));
        const auto book = spy.at(0).at(1).value<std::shared_ptr<OrvTbModel>>();
        QCOMPARE((*book->find("result"))->rowcount(), size_t(5));
    }

    // One extraction as the user runs it: the dialog opens with what it proposes, OK. The
    // proposed set, and the event table that came back.
    std::pair<ValueDict, OrvArrayPtr> extractThroughTheDialog()
    {
        std::optional<ValueDict> proposed;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<toolwidget::Parameterinput *>(QApplication::activeModalWidget());
            if (!d)
                return;
            proposed = d->getInput();
            d->accept();
        });
        QSignalSpy spy(m_win.get(), &Traceviewer::extrateSignal);
        m_win->openParmDialog();
        if (!waitIdle() || !proposed || spy.count() != 1)
            return {proposed.value_or(ValueDict()), nullptr};
        return {*proposed, *spy.at(0).at(1).value<std::shared_ptr<OrvTbModel>>()->find("result")};
    }
    OrvArrayPtr extractWithTheLevelLines(bool inCursor,
                                         std::optional<std::pair<double, double>> levels = {})
    {
        QSignalSpy spy(m_win.get(), &Traceviewer::extrateSignal);
        m_win->runsignalExtraction(
            true, extractionParm("singleStepOriginal", inCursor,
                                 levels.value_or(std::make_pair(m_win->baselinecurose->value(),
                                                                m_win->levelcurose->value()))));
        if (!waitIdle() || spy.count() != 1)
            return nullptr;
        return *spy.at(0).at(1).value<std::shared_ptr<OrvTbModel>>()->find("result");
    }
    static std::vector<double> columnOf(const OrvArrayPtr &sheet, const char *name)
    {
        // By long name, the first row of the sheet's header.
        for (size_t c = 0; c < sheet->colcount(); ++c)
            if (sheet->htinfo().iat(0, c) == Value(name))
                return sheet->data().columnAt(c).toDoubles();
        return {};
    }

    // After a subtraction (or a detrend) the next extraction is proposed the level lines of
    // the trace as it is now, not the levels remembered from before, and finds every event;
    // its ratio columns are taken against the baseline the trace had before.
    void reextractionFollowsTheSubtractedTrace_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("inCursor");
        QTest::newRow("subtracted, whole trace") << "subtract" << false;
        QTest::newRow("subtracted, events between the cursors") << "subtract" << true;
        QTest::newRow("subtracted between the cursors") << "subtract in range" << true;
        QTest::newRow("detrended") << "detrend" << false;
    }
    void reextractionFollowsTheSubtractedTrace()
    {
        QFETCH(QString, edit);
        QFETCH(bool, inCursor);
        open(blockades());
        setCursors(0.01, 0.15); // samples 1000..14999: four of the five blockades
        const OrvArrayPtr first = extractWithTheLevelLines(inCursor);
        QVERIFY2(first, qPrintable(m_asker.asked.join('\n')));
        QCOMPARE(first->rowcount(), size_t(inCursor ? 4 : 5));
        if (edit == "detrend") {
            m_win->datadetrend();
            m_win->findChild<WaitDialog *>()->accept();
        } else {
            m_win->fitbaseline();
            m_win->startfitbaseline(1, baselineParm(edit == "subtract in range", true));
        }
        QVERIFY(waitIdle());

        if (edit == "subtract in range") {
            // The lines are guessed on the whole channel, half of it not subtracted: the
            // levels are those of the range.
            const double b = m_win->model->maskdata().toDoubles()[0];
            const OrvArrayPtr second = extractWithTheLevelLines(true, std::make_pair(b, b - 20));
            QVERIFY(second);
            QCOMPARE(second->rowcount(), first->rowcount());
            QVERIFY(std::abs(columnOf(second, "I_I0")[0] - columnOf(first, "I_I0")[0]) < 0.02);
            return;
        }
        const auto [proposed, second] = extractThroughTheDialog();
        // The fields hold four decimals.
        QVERIFY(std::abs(proposed.at("baseLine").toDouble() - m_win->baselinecurose->value()) <=
                5e-5);
        QVERIFY(std::abs(proposed.at("stepThrehold").toDouble() - m_win->levelcurose->value()) <=
                5e-5);
        QCOMPARE(proposed.at("dataspan").toBool(), inCursor); // the rest is remembered
        QVERIFY2(second, qPrintable(m_asker.asked.join('\n')));
        QCOMPARE(second->rowcount(), first->rowcount());
        for (const char *name : {"I_I0", "DeltaI_I0"}) {
            const auto before = columnOf(first, name), after = columnOf(second, name);
            QCOMPARE(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i)
                QVERIFY2(std::abs(after[i] - before[i]) < 0.02,
                         qPrintable(QStringLiteral("%1[%2]: %3 after, %4 before")
                                        .arg(name)
                                        .arg(i)
                                        .arg(after[i])
                                        .arg(before[i])));
        }
    }

    // Changed after its subtraction in a way the viewer does not follow, the trace's old
    // baseline is not known: the ratios are left empty and the log says why. A reset brings
    // the recording and its own ratios back.
    void ratiosOfAnUnknownBaselineAreLeftEmpty()
    {
        open(blockades());
        const OrvArrayPtr original = extractWithTheLevelLines(false);
        QVERIFY(original);
        m_win->fitbaseline();
        m_win->startfitbaseline(1, baselineParm(false, true));
        QVERIFY(waitIdle());
        m_win->signalreverse();
        m_win->signalreverse();
        test::LogCapture log;
        const OrvArrayPtr blank = extractWithTheLevelLines(false);
        QVERIFY(blank);
        QCOMPARE(blank->rowcount(), size_t(5));
        for (const char *name : {"I_I0", "DeltaI_I0"})
            for (double v : columnOf(blank, name))
                QVERIFY2(std::isnan(v), name);
        QVERIFY(!columnOf(blank, "Current").empty());
        QVERIFY2(log.lines.filter(QRegularExpression("I_I0 and DeltaI_I0 left empty.*channel I"))
                         .size() == 1,
                 qPrintable(log.lines.join('\n')));

        m_win->reset();
        const OrvArrayPtr again = extractWithTheLevelLines(false);
        QVERIFY(again);
        QCOMPARE(columnOf(again, "I_I0"), columnOf(original, "I_I0"));
    }

    // The request's record and choices, the running fit's thread and its engine, and the two
    // result slots, which write by the stored choices.
    void baselineFitStateFollowsTheRequest()
    {
        open(ramp(300, 100));
        setCursors(0.5, 2.0); // samples 50..199
        const auto before = shown().data().toDoubles();
        m_win->fitbaseline();
        QVERIFY(!m_win->tempbaselineparm && !m_win->isindex_fitbaseline &&
                !m_win->applyremove_baseline && !m_win->fitbaselinethread);
        m_win->startfitbaseline(-1, baselineParm(true, false));
        QVERIFY(m_win->fitbaselinethread);
        QVERIFY(m_win->tempbaselineparm);
        QVERIFY(m_win->tempbaselineparm->find("index"));
        QVERIFY(!m_win->tempbaselineparm->find("applyremove"));
        QCOMPARE(m_win->isindex_fitbaseline, std::optional<bool>(true));
        QCOMPARE(m_win->applyremove_baseline, std::optional<bool>(false));
        QVERIFY(waitIdle());
        QVERIFY(!m_win->fitbaselinethread);
        QVERIFY(m_win->tempbaseline && m_win->tempbaselineparm);
        QVERIFY(m_win->baselineadjusttor);
        QCOMPARE(m_win->baselineadjusttor->thread(), m_win->thread());

        // A failed preview forgets its record and leaves the samples.
        m_win->previewfitbaseline(QVariantList{false, QStringLiteral("no convergence")});
        QVERIFY(!m_win->tempbaselineparm);
        QVERIFY(m_asker.asked.last().contains("no convergence"));
        QCOMPARE(shown().data().toDoubles(), before);

        // An apply answer with "keep baseline" between the cursors overwrites the range only.
        m_win->applyfitbaseline(QVariantList{true, QVariant::fromValue(QList<double>(150, 7.0))});
        const auto after = shown().data().toDoubles();
        for (size_t i = 0; i < after.size(); ++i)
            QCOMPARE(after[i], i >= 50 && i < 200 ? 7.0 : before[i]);
        // An answer that is no pair writes nothing.
        m_asker.asked.clear();
        m_win->applyfitbaseline(QVariantList{true});
        QCOMPARE(m_asker.asked.size(), 1);
        QCOMPARE(shown().data().toDoubles(), after);
    }

    // The dialog closes after "Apply", which cancels: the running fit still writes by the
    // choices of its own request.
    void baselineCancelDuringAnApplyKeepsItsChoices()
    {
        open(ramp(300, 100));
        const auto before = shown().data().toDoubles();
        m_win->fitbaseline();
        m_win->startfitbaseline(1, baselineParm(false, false));
        QVERIFY(m_win->busy());
        m_win->startfitbaseline(0, baselineParm(false, true));
        QCOMPARE(m_win->applyremove_baseline, std::optional<bool>(false));
        QVERIFY(waitIdle());
        // Kept, the ramp's baseline lies on the ramp; subtracted, the trace would be near 0.
        const auto after = shown().data().toDoubles();
        QVERIFY(after != before);
        QVERIFY(std::abs(after[150] - before[150]) < 0.5 * std::abs(before[150]));
    }

    void baselineCancelForgetsThePreview()
    {
        open(ramp(300, 100));
        const auto before = shown().data().toDoubles();
        m_win->fitbaseline();
        m_win->startfitbaseline(-1, baselineParm(false, true));
        QVERIFY(waitIdle());
        QVERIFY(m_win->tempbaseline);
        const int plottables = m_win->pw->plottableCount();
        m_win->startfitbaseline(0, baselineParm(false, true));
        QVERIFY(!m_win->tempbaseline);
        QVERIFY(!m_win->tempplotDataitem);
        QCOMPARE(m_win->pw->plottableCount(), plottables - 1);
        QCOMPARE(shown().data().toDoubles(), before);
        // A failing method: said, samples unchanged.
        m_win->fitbaseline();
        ValueDict bad = baselineParm(false, true);
        bad.set("func", Value("no_such_method"));
        m_win->startfitbaseline(1, bad);
        QVERIFY(waitIdle());
        QVERIFY(!m_asker.asked.isEmpty());
        QCOMPARE(shown().data().toDoubles(), before);
    }

    // --- detrend
    void detrendAlongTheDrawnLine()
    {
        open(ramp(101, 10)); // t = 0 .. 10 s
        const auto before = shown().data().toDoubles();
        m_win->datadetrend();
        QVERIFY(m_win->trendline);
        auto *line = m_win->trendline.data();
        QCOMPARE(line->vertices().size(), size_t(2));
        QCOMPARE(line->vertices()[1].x(), 10.0);
        // A second start while the line is shown keeps the one line and its dialog.
        m_win->datadetrend();
        QCOMPARE(m_win->trendline.data(), line);
        QCOMPARE(m_win->findChildren<WaitDialog *>().size(), 1);
        // A bent line: a vertex at 4 s, dragged 2 units up.
        const int k = line->insertVertex(0, 4.0);
        QCOMPARE(k, 1);
        QVERIFY(line->moveVertex(1, QPointF(4.0, line->vertices()[1].y() + 2)));
        std::vector<std::pair<double, double>> v;
        for (const QPointF &p : line->vertices())
            v.emplace_back(p.x(), p.y());
        std::vector<double> t(101);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = double(i) / 10;
        const auto trend = traceviewer::trendOfVertices(v, t);
        QVERIFY(trend.success);
        // OK of the wait dialog answers.
        auto *dia = m_win->findChild<WaitDialog *>();
        QVERIFY(dia && dia->isVisible());
        dia->accept();
        QVERIFY(!m_win->trendline); // removed from the plot
        QVERIFY(waitIdle());
        const auto after = shown().data().toDoubles();
        for (size_t i = 0; i < after.size(); ++i)
            QVERIFY(close(after[i], before[i] - trend.value[i]));
        QVERIFY(std::abs(after.front()) < 1e-9);
        QVERIFY(std::abs(after.back()) < 1e-9);
        // Other sweeps' and channels' samples stay.
        QCOMPARE((*m_rec->at("Sweep1"))["V"].data().toDoubles(), std::vector<double>(101, 0.0));

        // Cancel removes the line and keeps every sample.
        m_win->datadetrend();
        QVERIFY(m_win->trendline);
        QTest::qWait(1); // the first dialog is deleted
        QCOMPARE(m_win->findChildren<WaitDialog *>().size(), 1);
        m_win->findChild<WaitDialog *>()->reject();
        QVERIFY(!m_win->trendline);
        QCOMPARE(shown().data().toDoubles(), after);
        QVERIFY(m_asker.asked.isEmpty());
    }

    // --- event extraction and cutting
    ValueDict extractionParm(const char *modelName, bool inCursor,
                             std::pair<double, double> levels = {100.0, 70.0})
    {
        toolwidget::Parameterinput d(nullptr, std::nullopt, levels);
        ValueDict p = d.getInput();
        p.set("model", std::string(modelName));
        p.set("dataspan", inCursor);
        return p;
    }

    void extractionComesBackAsAWorkbook_data()
    {
        QTest::addColumn<bool>("inCursor");
        QTest::addColumn<QString>("rangeText");
        QTest::newRow("cursors") << true << "_Range0.01-0.15 s";
        QTest::newRow("whole channel") << false << "_Range0--1 s";
    }
    void extractionComesBackAsAWorkbook()
    {
        QFETCH(bool, inCursor);
        QFETCH(QString, rangeText);
        open(blockades());
        m_rec->fileinfo().set("filename", std::string("run7.abf"));
        m_win->setWindowTitle("Data1");
        setCursors(0.01, 0.15);
        const auto before = shown().data().toDoubles();
        QSignalSpy spy(m_win.get(), &Traceviewer::extrateSignal);
        const ValueDict parm = extractionParm("singleStepOriginal", inCursor);
        m_win->runsignalExtraction(true, parm);
        QVERIFY(m_win->busy());
        QVERIFY(m_win->statusbar->progressbar->isVisible() ||
                m_win->statusbar->progressbar->isVisibleTo(m_win.get()));
        QVERIFY(waitIdle());
        QCOMPARE(spy.count(), 1);
        // The run's worker stays with the viewer until the next extraction replaces it.
        QVERIFY(m_win->signalextraction && m_win->signalextraction->isFinished());
        QCOMPARE(m_win->signalextraction->parm.at("initialTime").toDouble(), inCursor ? 10.0 : 0.0);
        QVERIFY2(
            QRegularExpression("^RofData1_\\d{6}$").match(spy.at(0).at(0).toString()).hasMatch(),
            qPrintable(spy.at(0).at(0).toString()));
        QCOMPARE(spy.at(0).at(2).toString(), QString("Folder1"));
        const auto book = spy.at(0).at(1).value<std::shared_ptr<OrvTbModel>>();
        const OrvArrayPtr sheet = *book->find("result");
        const ValueDict &attr = sheet->attrinfo();
        QCOMPARE(attr.at("model").text(), std::string("singleStepOriginal"));
        QCOMPARE(attr.at("fs").toDouble(), 100000.0);
        QCOMPARE(attr.at("unit").text(), std::string("pA"));
        QCOMPARE(attr.at("filename").text(), std::string("run7.abf"));
        QVERIFY2(QString::fromStdString(attr.at("comments").text())
                     .endsWith("_SweepSweep1_ChannelI" + rangeText),
                 attr.at("comments").text().c_str());
        const double t0 = inCursor ? 10.0 : 0.0;
        QCOMPARE(attr.at("Range").items()[0].toDouble(), inCursor ? 0.01 : 0.0);
        // Events found in the range, timed from the recording's start.
        QVERIFY(sheet->rowcount() >= 3);
        QVERIFY(sheet->fitdata);
        QVERIFY(sheet->fitdata->shape().second >= 3);
        QVERIFY(std::abs(sheet->fitdata->iat(0, 0).toDouble() - t0) < 1e-9);
        // The parameters remembered are the dialog's, without the run's keys.
        QVERIFY(m_win->tempparm);
        QVERIFY(!m_win->tempparm->contains("initialTime"));
        QVERIFY(!m_win->tempparm->contains("data"));
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY(m_asker.asked[0].startsWith("Notice|"));
        QCOMPARE(m_win->statusbar->currentMessage(),
                 QString("Signal extraction finished!..Idle..."));
        QVERIFY(!m_win->statusbar->progressbar->isVisibleTo(m_win.get()));
        QCOMPARE(shown().data().toDoubles(), before);
    }

    // The fit array copies no sample (its current and fitted columns view the float32 trace,
    // or the denoised one, read in blocks from the samples) and reads as the whole columns
    // the engine's fit over a float64 copy gives.
    void extractionFitArrayViewsTheSamples_data()
    {
        QTest::addColumn<QString>("modelName");
        QTest::addColumn<bool>("wavelet");
        QTest::addColumn<bool>("savgol");
        QTest::addColumn<bool>("float64");
        QTest::newRow("single step") << "singleStepOriginal" << false << false << false;
        QTest::newRow("single step, denoised") << "singleStepOriginal" << true << false << false;
        QTest::newRow("reduced, both stages, float64")
            << "singleStepReduced" << true << true << true;
        QTest::newRow("smoothed only") << "singleStepOriginal" << false << true << false;
        QTest::newRow("two fits") << "singleStepAdept2" << false << false << false;
        QTest::newRow("two fits, denoised") << "singleStepAdept2" << true << true << false;
    }
    void extractionFitArrayViewsTheSamples()
    {
        QFETCH(QString, modelName);
        QFETCH(bool, wavelet);
        QFETCH(bool, savgol);
        QFETCH(bool, float64);
        const auto values = (*blockades()->at("Sweep1"))["I"].data().toDoubles();
        const SampleArray data =
            float64 ? SampleArray::fromVector(values)
                    : SampleArray::fromVector(std::vector<float>(values.begin(), values.end()));
        ValueDict parm = extractionParm(modelName.toUtf8().constData(), false);
        ValueDict prepare = parm.at("prepareParm").dict();
        prepare.set("waveletChecked", wavelet);
        prepare.set("savgolfilterchecked", savgol);
        parm.set("prepareParm", Value(prepare));
        parm.set("initialTime", 12.5);
        parm.set("fs", Value(int64_t(100000)));
        parm.set("unit", std::string("pA"));
        const auto book = Traceviewer::extractionWorkbook(parm, data);
        const FitArrayPtr fit = (*book->find("result"))->fitdata;
        QVERIFY(fit);
        QVERIFY(fit->isStreamed());
        // Levels are a few numbers an event; the two-curve model's curves over each event's
        // window are values of its own.
        if (modelName != "singleStepAdept2")
            QVERIFY(fit->ownBytes() < data.size() * sizeof(double) / 4);

        const std::vector<double> samples = data.toDoubles();
        stepfitting::SignalExtraction engine(parm, samples);
        stepfitting::AnalysisResult r = engine.runanalysis();
        QVERIFY(r.fit);
        const size_t n = samples.size();
        std::vector<std::vector<double>> expected{{}, samples, r.fit->data1.take(n)};
        for (size_t i = 0; i < n; ++i)
            expected[0].push_back(12.5 + double(i) / 100000.0 * 1000);
        if (r.fit->data2.size() >= n)
            expected.push_back(r.fit->data2.take(n));
        QCOMPARE(fit->shape(), std::make_pair(n, expected.size()));
        for (size_t k = 0; k < expected.size(); ++k) {
            std::vector<double> got(n);
            fit->read(k, 0, got);
            QVERIFY2(got == expected[k], qPrintable(QString("column %1").arg(k)));
        }
    }

    // Every route over the shown recording refuses it, names the file and changes nothing
    // when its file was cut short before the route read it: no table, figure, event table or
    // new samples come of it.
    void routesOverARecordingWhoseFileWasCutRefuseIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("run7.dat");
        const OrvSamDataPtr rec = mappedBlockades(path);
        QVERIFY(rec);
        open(rec);
        setCursors(0.01, 0.15);
        const SampleArray before = shown().data();
        QVERIFY(QFile::resize(path, QFileInfo(path).size() / 4));
        QSignalSpy tables(m_win.get(), &Traceviewer::transdatasignal);
        QSignalSpy figures(m_win.get(), &Traceviewer::sigVisualanalysis);
        QSignalSpy events(m_win.get(), &Traceviewer::extrateSignal);
        const std::pair<const char *, std::function<void()>> routes[] = {
            {"to Table", [&] { m_win->action("actiontranstotb")->trigger(); }},
            {"ToMatFile",
             [&] {
                 m_asker.saveName = dir.filePath("range.mat");
                 m_win->action("actiontomat")->trigger();
             }},
            {"ToMusic",
             [&] {
                 m_asker.saveName = dir.filePath("range.wav");
                 m_win->action("actiontomusic")->trigger();
             }},
            {"Reverse", [&] { m_win->action("actionreverse")->trigger(); }},
            {"eval of the whole channel",
             [&] {
                 m_win->evaluateexpression(
                     ValueDict{{"index", Value(false)}, {"expr", Value(std::string("I * 2"))}});
             }},
            {"eval in the cursors",
             [&] {
                 m_win->evaluateexpression(
                     ValueDict{{"index", Value(true)}, {"expr", Value(std::string("I * 2"))}});
             }},
            {"IV curve",
             [&] {
                 m_win->runivcurve(ValueDict{{"vch", Value(std::string("V"))},
                                             {"Ich", Value(std::string("I"))},
                                             {"dataspan", Value(false)}});
             }},
            {"Hist", [&] { m_win->action("actionallhist")->trigger(); }},
            {"extraction",
             [&] {
                 m_win->runsignalExtraction(true, extractionParm("singleStepOriginal", false));
             }},
            {"baseline", [&] { m_win->startfitbaseline(1, baselineParm(false, true)); }},
        };
        for (const auto &[name, route] : routes) {
            // Each route meets the recording as read from the file, whatever one before did.
            shown().setData(before);
            m_asker.asked.clear();
            gui::guarded(m_win.get(), QString::fromLatin1(name), route);
            QVERIFY(waitIdle());
            QVERIFY2(!m_asker.asked.filter(path + "' changed on disk").isEmpty(),
                     qPrintable(QString(name) + ": " + m_asker.asked.join('\n')));
            QVERIFY2(shown().data().sharesStorage(before) && shown().size() == before.size(), name);
        }
        QCOMPARE(tables.size(), 0);
        QCOMPARE(figures.size(), 0);
        QCOMPARE(events.size(), 0);
        QVERIFY(!QFileInfo::exists(dir.filePath("range.mat")));
        QVERIFY(!QFileInfo::exists(dir.filePath("range.wav")));
    }

    // Concatenate sweeps over a file cut short joins nothing and names the file, as the other
    // edits do, before it asks how to join.
    void concatenatingSweepsOfAFileCutShortIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("run7.dat");
        const OrvSamDataPtr rec = mappedBlockades(path);
        QVERIFY(rec);
        open(rec);
        QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
        m_asker.asked.clear();
        sheettest::acceptModal();
        gui::guarded(m_win.get(), QStringLiteral("Concatenate sweeps"),
                     [&] { m_win->concatsweep(); });
        QVERIFY(waitIdle());
        QVERIFY2(!m_asker.asked.filter(path + "' changed on disk").isEmpty(),
                 qPrintable(m_asker.asked.join('\n')));
        QCOMPARE(m_rec->sweepcounts(), size_t(3));
        // The answer meant for a question that never came is taken here.
        QDialog drain;
        drain.setModal(true);
        drain.show();
        QTRY_VERIFY(!drain.isVisible());
    }

    // An XDAT recording, read through its layout where a route reads it, whose file was cut
    // short or given other values in place after it opened: Reverse and the baseline's Apply
    // apply nothing and name the file. Only touched, both apply.
    void reverseAndBaselineOverAnXdatRecordingWhoseFileChanged()
    {
        const size_t n = 300000;
        enum class Change { Cut, Overwritten, Touched };
        for (const Change change : {Change::Cut, Change::Overwritten, Change::Touched}) {
            const QString how = change == Change::Cut           ? "cut"
                                : change == Change::Overwritten ? "overwritten"
                                                                : "touched";
            QTemporaryDir dir;
            const QString path = dir.filePath("run.xdat");
            QVERIFY(writeXdat(path, n));
            const fileio::LoadAnswer answer = fileio::DataLoad(path.toStdString()).read();
            QVERIFY2(answer.flag, answer.msg.c_str());
            const OrvSamDataPtr rec = std::get<OrvSamDataPtr>(answer.datas);
            QVERIFY(rec->begin()->second->channelDict().begin()->second->data().isLazy());
            open(rec);
            const SampleArray before = shown().data();
            QCOMPARE(before.size(), n);
            const std::vector<double> values = before.toDoubles();
            if (change == Change::Cut) {
                QVERIFY(QFile::resize(path, QFileInfo(path).size() / 4));
            } else if (change == Change::Overwritten) {
                QVERIFY(overwriteKeepingTimes(path, qint64(96 + 4 * n)));
            } else {
                QVERIFY(orvane::test::waitForTimeToMove(path.toStdString()));
                QCOMPARE(::utimensat(AT_FDCWD, qPrintable(path), nullptr, 0), 0);
            }
            const std::pair<const char *, std::function<void()>> routes[] = {
                {"Reverse", [&] { m_win->action("actionreverse")->trigger(); }},
                {"baseline", [&] { m_win->startfitbaseline(1, baselineParm(false, true)); }},
            };
            for (const auto &[name, route] : routes) {
                const QString what = how + ", " + name;
                shown().setData(before);
                m_asker.asked.clear();
                gui::guarded(m_win.get(), QString::fromLatin1(name), route);
                QVERIFY(waitIdle());
                const SampleArray after = shown().data();
                if (change != Change::Touched) {
                    QVERIFY2(!m_asker.asked.filter(path + "' changed on disk").isEmpty(),
                             qPrintable(what + ": " + m_asker.asked.join('\n')));
                    QVERIFY2(after.sharesStorage(before) && after.size() == n, qPrintable(what));
                    continue;
                }
                QVERIFY2(m_asker.asked.isEmpty(),
                         qPrintable(what + ": " + m_asker.asked.join('\n')));
                QVERIFY2(!after.sharesStorage(before) && after.size() == n, qPrintable(what));
                const std::vector<double> got = after.toDoubles();
                if (std::string(name) == "Reverse") {
                    std::vector<double> negated(values);
                    for (double &v : negated)
                        v = -v;
                    QVERIFY2(got == negated, qPrintable(what));
                } else {
                    QVERIFY2(got != values, qPrintable(what));
                }
            }
        }
    }

    // A file cut short while a route's pass reads it: the route refuses the recording,
    // names the file and changes nothing; no table or figure comes of it.
    void routesOverAFileCutDuringTheirPassRefuseIt()
    {
        QTemporaryDir dir;
        const OrvSamDataPtr rec = mappedBlockades(dir.filePath("run7.dat"));
        QVERIFY(rec);
        open(rec);
        setCursors(0.01, 0.15);
        const std::vector<double> current = shown().data().toDoubles();
        std::vector<float> samples(current.begin(), current.end());
        QSignalSpy tables(m_win.get(), &Traceviewer::transdatasignal);
        QSignalSpy figures(m_win.get(), &Traceviewer::sigVisualanalysis);
        const std::pair<const char *, std::function<void()>> routes[] = {
            {"to Table", [&] { m_win->action("actiontranstotb")->trigger(); }},
            {"Reverse", [&] { m_win->action("actionreverse")->trigger(); }},
            {"eval of the whole channel",
             [&] {
                 m_win->evaluateexpression(
                     ValueDict{{"index", Value(false)}, {"expr", Value(std::string("I * 2"))}});
             }},
            {"Hist", [&] { m_win->action("actionallhist")->trigger(); }},
        };
        int k = 0;
        for (const auto &[name, route] : routes) {
            const QString path = dir.filePath(QString("pass%1.dat").arg(++k));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char *>(samples.data()), qint64(samples.size() * 4));
            f.close();
            auto source = std::make_shared<CutDuringPass>(path, samples.size());
            const SampleArray lazy = SampleArray::fromSource(source);
            shown().setData(lazy);
            source->arm();
            m_asker.asked.clear();
            gui::guarded(m_win.get(), QString::fromLatin1(name), route);
            QVERIFY(waitIdle());
            QVERIFY2(source->cut(), name);
            QVERIFY2(!m_asker.asked.filter(path + "' changed on disk").isEmpty(),
                     qPrintable(QString(name) + ": " + m_asker.asked.join('\n')));
            QVERIFY2(shown().data().sharesStorage(lazy), name);
        }
        QCOMPARE(tables.size(), 0);
        QCOMPARE(figures.size(), 0);
    }

    // A file cut while the event search reads it fails the search whole: no table of the
    // events found before the cut.
    void extractionOverAFileCutDuringItsSearchIsRefusedWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("run7.dat");
        const OrvSamDataPtr rec = mappedBlockades(path);
        QVERIFY(rec);
        const SampleArray data = (*rec->at("Sweep1"))["I"].data();
        ValueDict parm = extractionParm("singleStepOriginal", false);
        parm.set("initialTime", 0.0);
        parm.set("fs", Value(int64_t(100000)));
        parm.set("unit", std::string("pA"));
        QVERIFY(gui::ChannelProcessing::extractionWorkbook(parm, data, {}));
        bool cut = false;
        const auto cutOnce = [&](int) {
            if (!cut)
                cut = QFile::resize(path, QFileInfo(path).size() / 4);
        };
        QVERIFY_THROWS_EXCEPTION(FileChangedError,
                                 gui::ChannelProcessing::extractionWorkbook(parm, data, cutOnce));
        QVERIFY(cut);
    }

    void extractionCancelAndFailures()
    {
        open(blockades());
        QSignalSpy spy(m_win.get(), &Traceviewer::extrateSignal);
        m_win->runsignalExtraction(true, extractionParm("singleStepOriginal", false));
        QVERIFY(waitIdle());
        QVERIFY(m_win->tempparm);
        // Cancel forgets the parameters and runs nothing.
        m_win->runsignalExtraction(false, std::nullopt);
        QVERIFY(!m_win->tempparm);
        QVERIFY(!m_win->busy());
        // A broken record: the engine's reason in an alert, nothing emitted.
        m_asker.asked.clear();
        ValueDict bad = extractionParm("singleStepOriginal", false);
        bad.erase("stepThrehold");
        // The failure is kept in the viewer's log at error level.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("stepThrehold"));
        {
            CriticalCategories logged;
            m_win->runsignalExtraction(true, bad);
            QVERIFY(waitIdle());
            QCOMPARE(logged.taken(), QStringList{"orvane.widget.orvdatawidget.traceviewer"});
        }
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY2(m_asker.asked[0].startsWith("Alert|Signal extraction failed.\n(") &&
                     m_asker.asked[0].contains("stepThrehold"),
                 qPrintable(m_asker.asked[0]));
        QCOMPARE(m_win->statusbar->currentMessage(), QString("Signal extraction failed!..Idle..."));
        {
            // In Chinese the lead is Chinese, the engine's reason after it as it stands.
            test::InChinese zh;
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("stepThrehold"));
            CriticalCategories logged;
            m_win->runsignalExtraction(true, bad);
            QVERIFY(waitIdle());
            QCOMPARE(m_asker.asked.size(), 2);
            QVERIFY2(m_asker.asked[1].startsWith(QStringLiteral("警告|信号提取失败。\n(")),
                     qPrintable(m_asker.asked[1]));
        }
        // Cutting with the folder chooser cancelled: nothing starts; the range is still taken.
        setCursors(0.02, 0.1);
        m_asker.folderName.clear();
        m_win->runsignalExtraction(true, extractionParm("cutsignal", true));
        QVERIFY(!m_win->busy());
        QCOMPARE(m_win->range, std::make_pair(0.02, 0.1));
        QCOMPARE(m_win->tempparm->at("model").text(), std::string("cutsignal"));
    }

    void cuttingWritesOneFilePerEvent()
    {
        open(blockades());
        QTemporaryDir dir;
        m_asker.folderName = dir.path();
        m_win->runsignalExtraction(true, extractionParm("cutsignal", false));
        QVERIFY(waitIdle());
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY2(m_asker.asked[0].startsWith("Notice|"), qPrintable(m_asker.asked[0]));
        QCOMPARE(QDir(dir.path()).entryList({"*.mat"}).size(), 5);
        QCOMPARE(m_win->statusbar->currentMessage(), QString("Signal Cutting finished!..Idle..."));
        QVERIFY(m_win->signalcutting);
        QVERIFY(m_win->signalcutting->savesignal);
        QCOMPARE(m_win->signalcutting->path.text(), dir.path().toStdString());
        QVERIFY(!m_win->signalextraction);
    }

    void manualModelHandsTheEventsToTheToolbox()
    {
        open(blockades());
        setCursors(0.01, 0.15);
        // No receiver yet: refused before anything is searched.
        m_win->runsignalExtraction(true, extractionParm("manual", true));
        QVERIFY(!m_win->busy());
        QCOMPARE(m_asker.asked.size(), 1);
        QSignalSpy spy(m_win.get(), &Traceviewer::manualSignal);
        m_win->runsignalExtraction(true, extractionParm("manual", true));
        QVERIFY(waitIdle());
        QCOMPARE(spy.count(), 1);
        const ValueDict rec = spy.at(0).at(1).value<ValueDict>();
        QCOMPARE(rec.at("rawdata").array().shape, (std::vector<int64_t>{14000}));
        const ValueList &events = rec.at("signal").items();
        QCOMPARE(events.size(), size_t(4)); // blockades at 0.02 .. 0.125 s
        for (const Value &e : events) {
            const int64_t a = e.items()[0].toInt(), b = e.items()[1].toInt();
            QVERIFY(0 <= a && a < b && b <= 14000);
        }
        QCOMPARE(m_win->statusbar->currentMessage(), QString("Start manual analysis!..Idle..."));
        // The same cutting worker, told to write nothing.
        QVERIFY(m_win->signalcutting);
        QVERIFY(!m_win->signalcutting->savesignal);
    }

    // Settings the range cannot take are bad input: refused, and nothing is handed over.
    void manualModelRefusesASmoothingWindowLongerThanTheRange()
    {
        open(blockades());
        setCursors(0.01, 0.15);
        QSignalSpy spy(m_win.get(), &Traceviewer::manualSignal);
        int failures = 0, refusals = 0;
        gui::setFailureHook([&](const QString &, const QString &, bool refusal) {
            ++(refusal ? refusals : failures);
        });
        ValueDict parm = extractionParm("manual", true);
        ValueDict prep = parm.at("prepareParm").dict();
        prep.set("savgolfilterchecked", true);
        prep.set("window_length", Value(int64_t(20001)));
        prep.set("polyorder", Value(int64_t(3)));
        parm.set("prepareParm", std::move(prep));
        m_win->runsignalExtraction(true, parm);
        QVERIFY(waitIdle());
        gui::setFailureHook(nullptr);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(failures, 0);
        QCOMPARE(refusals, 1);
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY2(m_asker.asked[0].contains("window_length"), qPrintable(m_asker.asked[0]));
        QCOMPARE(m_win->statusbar->currentMessage(), QString("Start manual analysis!..Idle..."));
    }

    // --- toolbox hand-off
    void handOffRecordNamesItsRange()
    {
        open(ramp(300, 100));
        m_rec->fileinfo().set("filename", std::string("run7.abf"));
        // Nothing receives the segment yet: said, nothing emitted.
        m_win->transtomanual();
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY(m_asker.asked[0].contains("toolbox"));

        struct Case {
            double cv1, cv2;
            const char *comments;
            size_t samples;
        };
        const Case cases[] = {
            {0.5, 1.25, "run7.abf_Sweep1_I_Range0.500-1.250 s", 75},
            {2.0, 1.0, "run7.abf_Sweep1_I_Range2.000-1.000 s", 0},
        };
        QSignalSpy spy(m_win.get(), &Traceviewer::manualSignal);
        for (const Case &c : cases) {
            setCursors(c.cv1, c.cv2);
            spy.clear();
            m_win->transtomanual();
            QCOMPARE(spy.count(), 1);
            const ValueDict info = spy.at(0).at(0).value<ValueDict>();
            const ValueDict rec = spy.at(0).at(1).value<ValueDict>();
            QCOMPARE(info.at("itemname").text(), std::string("run7"));
            QCOMPARE(rec.keys(), (std::vector<std::string>{"signal", "rawdata", "unit", "fs",
                                                           "attrinfo", "filename"}));
            QVERIFY(rec.at("signal").items().empty());
            QCOMPARE(rec.at("rawdata").array().shape, (std::vector<int64_t>{int64_t(c.samples)}));
            QCOMPARE(rec.at("unit").text(), std::string("pA"));
            QCOMPARE(rec.at("fs").toDouble(), 100.0);
            QCOMPARE(rec.at("filename").text(), std::string("run7_Sweep1_I"));
            const ValueDict &attr = rec.at("attrinfo").dict();
            QCOMPARE(attr.at("filename").text(), std::string("run7.abf"));
            QCOMPARE(attr.at("comments").text(), std::string(c.comments));
            QCOMPARE(attr.at("Range").items()[0].toDouble(), c.cv1);
            QCOMPARE(attr.at("Range").items()[1].toDouble(), c.cv2);
        }
        // The samples are a copy: a later edit does not reach the toolbox's record.
        setCursors(0.5, 1.25);
        spy.clear();
        m_win->transtomanual();
        const NdArray raw = spy.at(0).at(1).value<ValueDict>().at("rawdata").array();
        m_win->signalreverse();
        double first = 0;
        std::memcpy(&first, raw.bytes.data(), sizeof first);
        QCOMPARE(first, 3.0 + 0.5 * 50 + std::sin(50.0));
    }
};

QTEST_MAIN(TraceviewerAnalysisTest)
#include "traceviewer_analysis_test.moc"
