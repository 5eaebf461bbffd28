// The recording viewer's editing and export slots on a small two-sweep recording: reversal,
// dropping ranges (cursor range and the delete mode), MAT and sound export, sweep
// concatenation; each refusal says why and changes nothing.

#include "widget/orvdatawidget/traceviewer.h"

#include "fileio/datafileio/axonio.h"
#include "lib/plot/trace.h"
#include "utils/orvbase/busywork.h"
#include "utils/orvbase/chunkstore.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/orvdatawidget/traceviewer_p.h"
#include "widget/tablewidget/tabletool/modalanswer.h"
#include "widget/toolwidget/musicplayer.h"

#include <qcustomplot.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "support/qtestmain.h"
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace orvane;
using orvane::gui::Traceviewer;

namespace {

struct CountingAsker : test::ScriptedAsker {
    int saves = 0;
    QString lastProposed;
    QWidget *lastParent = nullptr;
    QMessageBox::Icon lastIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons) override
    {
        lastParent = parent;
        lastIcon = icon;
        return ScriptedAsker::message(parent, icon, title, text, buttons);
    }
    QString saveFile(QWidget *, const QString &, const QString &dir, const QString &) override
    {
        ++saves;
        lastProposed = dir;
        return saveName;
    }
};

OrvChannelPtr channel(std::vector<double> v, const char *name, double fs)
{
    return std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(v)),
                                        ValueDict{{"channelname", Value(name)},
                                                  {"unit", Value("pA")},
                                                  {"offset", Value(0.0)},
                                                  {"fs", Value(fs)}});
}

// Two sweeps of two channels, `n` samples at `fs`: I = i, V = 1000 + i.
OrvSamDataPtr recording(size_t n = 100, double fs = 100, int sweeps = 2)
{
    auto rec = std::make_shared<OrvSamData>();
    for (int s = 0; s < sweeps; ++s) {
        std::vector<double> a(n), b(n);
        for (size_t i = 0; i < n; ++i) {
            a[i] = double(i);
            b[i] = 1000.0 + double(i);
        }
        ChannelDict chs;
        chs.set("I", channel(a, "I", fs));
        chs.set("V", channel(b, "V", fs));
        const std::string name = "Sweep" + std::to_string(s + 1);
        rec->set(name, std::make_shared<OrvDataSweep>(chs, name));
    }
    return rec;
}

std::vector<double> samples(const OrvChannel &ch)
{
    return ch.data().toDoubles();
}

} // namespace

class TraceviewerTest : public QObject {
    Q_OBJECT
    CountingAsker m_asker;
    std::unique_ptr<Traceviewer> m_win;
    OrvSamDataPtr m_rec;

    void open(OrvSamDataPtr rec)
    {
        m_rec = rec;
        m_win = std::make_unique<Traceviewer>();
        m_win->setAttribute(Qt::WA_DeleteOnClose, false);
        m_win->setmodel(m_rec);
    }
    void setCursors(double a, double b)
    {
        m_win->cv1->setValue(a);
        m_win->cv2->setValue(b);
        m_win->model->updatemask(a, b);
    }
    OrvChannel &ch(const char *sweep, const char *name) { return (*m_rec->at(sweep))[name]; }

    // The filter dialog's own defaults, as the user would send them.
    ValueDict filterParm(bool inCursor)
    {
        orvane::orvdatawidget::DataFilter d;
        ValueDict p = d.getValue();
        p.set("index", Value(inCursor));
        return p;
    }
    bool waitIdle()
    {
        return QTest::qWaitFor([&] { return !m_win->busy(); }, 120000);
    }

private slots:
    void init()
    {
        m_asker = CountingAsker();
        gui::setAsker(&m_asker);
    }
    void cleanup()
    {
        m_win.reset();
        gui::setAsker(nullptr);
    }

    void freshViewerState()
    {
        open(recording());
        QVERIFY(!m_win->tempparm);
        QVERIFY(!m_win->deleting_mode);
        QVERIFY(m_win->delete_regions.empty());
    }

    void reverseTwiceRestoresOnlyTheShownChannel()
    {
        open(recording());
        const auto before = samples(ch("Sweep1", "I"));
        m_win->action("actionreverse")->trigger();
        QCOMPARE(samples(ch("Sweep1", "I"))[5], -5.0);
        QCOMPARE(samples(ch("Sweep1", "V"))[5], 1005.0);
        QCOMPARE(samples(ch("Sweep2", "I"))[5], 5.0);
        m_win->signalreverse();
        QCOMPARE(samples(ch("Sweep1", "I")), before);
        // Reset restores the bound record from the backup, which the reversal never touched.
        m_win->signalreverse();
        m_win->reset();
        QCOMPARE(samples((*m_win->model->model->at("Sweep1"))["I"]), before);
    }

    void dropInRangeRemovesTheCursorSpanOfEveryChannel_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<int>("left");
        QTest::addColumn<double>("firstAfter");
        QTest::newRow("inside") << 0.1 << 0.3 << 80 << 30.0;
        QTest::newRow("reversed cursors") << 0.3 << 0.1 << 100 << 10.0;
    }
    void dropInRangeRemovesTheCursorSpanOfEveryChannel()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(int, left);
        QFETCH(double, firstAfter);
        open(recording());
        setCursors(a, b);
        m_win->dropdatainrange();
        QCOMPARE(int(ch("Sweep1", "I").size()), left);
        QCOMPARE(int(ch("Sweep1", "V").size()), left);
        QCOMPARE(samples(ch("Sweep1", "I"))[10], firstAfter);
        QCOMPARE(int(ch("Sweep2", "I").size()), 100);
    }

    void deleteModeRemovesTheUnionOfItsRegions()
    {
        open(recording(1000, 100));
        m_win->dropdatamultirange();
        QVERIFY(m_win->deleting_mode);
        QPointer<QDialog> dia = m_win->waitdia;
        QVERIFY(dia);
        // A second start raises the open dialog: its regions are kept.
        m_win->add_delete_region();
        m_win->dropdatamultirange();
        QCOMPARE(m_win->waitdia.data(), dia.data());
        QCOMPARE(m_win->delete_regions.size(), size_t(1));
        // Green edges 5 px wide, from two to four fifths of the visible width.
        const plot::LinearRegion *first = m_win->delete_regions[0];
        QCOMPARE(first->pen().color(), QColor("#2ca02c"));
        QCOMPARE(first->pen().widthF(), 5.0);
        const auto [x0, x1] = m_win->xaxisrange();
        QVERIFY(std::fabs(first->region().first - (x0 + (x1 - x0) * 2 / 5)) < 1e-9);
        QVERIFY(std::fabs(first->region().second - (x0 + (x1 - x0) * 4 / 5)) < 1e-9);
        m_win->add_delete_region();
        m_win->add_delete_region();
        m_win->delete_regions[0]->setRegion(2.5, 1.0);  // edges dragged past each other
        m_win->delete_regions[1]->setRegion(2.0, 3.0);  // overlaps the first
        m_win->delete_regions[2]->setRegion(8.0, 20.0); // past the end: the last sample stays
        // Edges stop on the channel's first and last time.
        QCOMPARE(m_win->delete_regions[2]->region(), std::make_pair(8.0, 9.99));
        m_win->delete_regions[1]->setRegion(-3.0, 3.0);
        QCOMPARE(m_win->delete_regions[1]->region().first, 0.0);
        m_win->delete_regions[1]->setRegion(2.0, 3.0);
        dia->accept();
        QVERIFY(!m_win->deleting_mode);
        QVERIFY(m_win->delete_regions.empty());
        const auto s = samples(ch("Sweep1", "I"));
        // [100, 300) and [800, 999) gone: 1000 - 200 - 199 samples.
        QCOMPARE(int(s.size()), 601);
        QCOMPARE(s[100], 300.0);
        QCOMPARE(s.back(), 999.0);
        QCOMPARE(int(ch("Sweep2", "I").size()), 1000);
    }

    void deleteModeCancelChangesNothing()
    {
        open(recording());
        m_win->dropdatamultirange();
        m_win->add_delete_region();
        m_win->waitdia->reject();
        QVERIFY(!m_win->deleting_mode);
        QVERIFY(m_win->delete_regions.empty());
        QCOMPARE(int(ch("Sweep1", "I").size()), 100);
        m_win->add_delete_region(); // outside the mode: nothing drawn
        QVERIFY(m_win->delete_regions.empty());
    }

    void expressionsWriteOnlyWhatFits_data()
    {
        QTest::addColumn<bool>("inCursor");
        QTest::addColumn<QString>("expr");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("at15"); // sample 15 of I afterwards
        QTest::addColumn<double>("at5");
        QTest::addColumn<QString>("says");
        QTest::newRow("range from another channel")
            << true << "V * 2" << true << 2030.0 << 5.0 << "";
        QTest::newRow("scalar fills the range") << true << "3 + 4" << true << 7.0 << 5.0 << "";
        QTest::newRow("whole trace") << false << "I - V" << true << -1000.0 << -1000.0 << "";
        QTest::newRow("scalar over the whole trace")
            << false << "3 + 4" << false << 15.0 << 5.0 << "single value";
        QTest::newRow("syntax error") << false << "I +* 2" << false << 15.0 << 5.0 << "Alert";
        QTest::newRow("unknown name") << true << "nosuch * 2" << false << 15.0 << 5.0 << "Alert";
    }
    void expressionsWriteOnlyWhatFits()
    {
        QFETCH(bool, inCursor);
        QFETCH(QString, expr);
        QFETCH(bool, stored);
        QFETCH(double, at15);
        QFETCH(double, at5);
        QFETCH(QString, says);
        auto rec = recording(100, 100, 1);
        // A third channel shorter than the others.
        ChannelDict chs = rec->at("Sweep1")->channelDict();
        chs.set("S", channel(std::vector<double>(60, 1.0), "S", 100));
        rec->set("Sweep1", std::make_shared<OrvDataSweep>(chs, "Sweep1"));
        open(rec);
        setCursors(0.1, 0.2);
        const auto beforeV = samples(ch("Sweep1", "V"));
        m_win->evaluateexpression(
            ValueDict{{"index", Value(inCursor)}, {"expr", Value(expr.toStdString())}});
        const auto s = samples(ch("Sweep1", "I"));
        QCOMPARE(int(s.size()), 100);
        QCOMPARE(s[15], at15);
        QCOMPARE(s[5], at5);
        QCOMPARE(s[25], stored && !inCursor ? -1000.0 : 25.0);
        QCOMPARE(samples(ch("Sweep1", "V")), beforeV);
        QCOMPARE(m_asker.asked.isEmpty(), says.isEmpty());
        if (!says.isEmpty())
            QVERIFY2(m_asker.asked[0].contains(says), qPrintable(m_asker.asked[0]));
    }

    // Over the whole trace the result replaces the channel as it comes, shorter or not.
    void wholeTraceTakesTheResultsLength()
    {
        auto rec = recording(100, 100, 1);
        ChannelDict chs = rec->at("Sweep1")->channelDict();
        chs.set("S", channel(std::vector<double>(60, 1.0), "S", 100));
        rec->set("Sweep1", std::make_shared<OrvDataSweep>(chs, "Sweep1"));
        open(rec);
        m_win->evaluateexpression(ValueDict{{"index", Value(false)}, {"expr", Value("S * 3")}});
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join("; ")));
        QCOMPARE(samples(ch("Sweep1", "I")), std::vector<double>(60, 3.0));
        QCOMPARE(int(ch("Sweep1", "V").size()), 100);
    }

    // A range written into a long channel lands exactly there, across the stretches the copy
    // is made in, and leaves every other sample as it was.
    void expressionInARangeOfALongChannel()
    {
        const size_t n = (size_t(1) << 21) + 100;
        open(recording(n, 1, 1));
        const size_t first = (size_t(1) << 20) - 10, last = (size_t(1) << 21) + 10;
        setCursors(double(first), double(last));
        m_win->evaluateexpression(ValueDict{{"index", Value(true)}, {"expr", Value("V - I")}});
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join("; ")));
        const auto s = samples(ch("Sweep1", "I"));
        QCOMPARE(s.size(), n);
        size_t wrong = 0;
        for (size_t i = 0; i < n; ++i)
            wrong += s[i] != (i >= first && i < last ? 1000.0 : double(i));
        QCOMPARE(wrong, size_t(0));
        QCOMPARE(samples(ch("Sweep1", "V"))[first], 1000.0 + double(first));
        // The drawn trace shows the written range, and the rest as before.
        auto *trace = m_win->plotDataitem;
        QCOMPARE(trace->extent(double(first), double(last - 1)), std::make_pair(1000.0, 1000.0));
        QCOMPARE(trace->extent(0, double(first - 1)), std::make_pair(0.0, double(first - 1)));
        QCOMPARE(trace->extent(double(last), double(n)),
                 std::make_pair(double(last), double(n - 1)));
    }

    // Applying a filter to the whole trace or to a range over several chunks gives the
    // channel's filter bits and leaves the samples outside the range as they were; the whole
    // trace's result is spilled (a range's few written chunks spill only once there are many).
    void filterApplyWritesSpilledChunksWithTheFiltersBits()
    {
        const size_t k = ChunkStore::kChunkSamples, n = 3 * k;
        const double fs = 10000;
        for (const bool inCursor : {false, true}) {
            open(recording(n, fs, 1));
            const auto live = [&]() -> OrvChannel & { return ch("Sweep1", "I"); };
            if (inCursor)
                setCursors(double(k / 2) / fs, double(2 * k + 7) / fs);
            const auto [first, last] =
                inCursor ? m_win->model->maskrange() : std::pair<size_t, size_t>{0, n};
            const ValueDict parm = filterParm(inCursor);
            const SampleArray want =
                live().runfilter(parm, RangePair{int64_t(first), int64_t(last)});
            m_win->filter();
            m_win->applyfilter(1, parm);
            QVERIFY(waitIdle());
            QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join("; ")));
            QVERIFY(live().data().isChunked());
            if (!inCursor)
                QCOMPARE(live().data().chunks().heapBytes(), size_t(0));
            const auto got = samples(live());
            QCOMPARE(got.size(), n);
            size_t wrong = 0;
            for (size_t i = 0; i < n; ++i) {
                const double w = i >= first && i < last ? want.at(i - first) : double(i);
                wrong += std::memcmp(&got[i], &w, sizeof w) != 0;
            }
            QCOMPARE(wrong, size_t(0));
        }
    }

    // Edits copy only the chunks they meet, in the channel's type and with the values the
    // operation gives; the rest stay the very chunks the reset backup holds, and reset
    // restores every sample from them.
    void editsCopyOnlyTheChunksTheyTouch()
    {
        const size_t k = ChunkStore::kChunkSamples, n = 3 * k;
        const double fs = 10000;
        auto rec = recording(n, fs, 1);
        OrvChannel &raw = (*rec->at("Sweep1"))["I"];
        raw.setData(raw.data().astype(SampleType::Float32));
        open(rec);
        // Looked up afresh: reset puts new channel objects in the record.
        const auto live = [&]() -> OrvChannel & { return ch("Sweep1", "I"); };
        const auto shared = [&] {
            const ChunkStore backup = (*m_win->backupdata->at("Sweep1"))["I"].data().chunks();
            QString out;
            for (size_t at : {size_t(0), k, 2 * k})
                out += live().data().chunks().sharesChunkAt(at, backup) ? 'S' : '-';
            return out;
        };
        QCOMPARE(shared(), QStringLiteral("SSS"));

        setCursors(double(k + 100) / fs, double(k + 4100) / fs);
        const auto [first, last] = m_win->model->maskrange();
        const ValueDict parm = filterParm(true);
        const SampleArray want = live().runfilter(parm, RangePair{int64_t(first), int64_t(last)});
        m_win->filter();
        m_win->applyfilter(1, parm);
        QVERIFY(waitIdle());
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join("; ")));
        QCOMPARE(shared(), QStringLiteral("S-S"));
        QCOMPARE(live().data().dtype(), SampleType::Float32);
        const auto got = samples(live());
        size_t wrong = 0;
        for (size_t i = 0; i < n; ++i)
            wrong +=
                got[i] != (i >= first && i < last ? double(float(want.at(i - first))) : double(i));
        QCOMPARE(wrong, size_t(0));

        m_win->signalreverse();
        QCOMPARE(shared(), QStringLiteral("---"));
        QCOMPARE(samples(live())[2 * k + 1], -double(2 * k + 1));
        m_win->reset();
        QCOMPARE(shared(), QStringLiteral("SSS"));
        const auto restored = samples(live());
        wrong = 0;
        for (size_t i = 0; i < n; ++i)
            wrong += restored[i] != double(i);
        QCOMPARE(wrong, size_t(0));
    }

    // A spill folder that cannot take the written chunks (a project on a read-only share) falls
    // back to the temporary folder, and where neither can, the chunks stay in memory: the edit
    // is kept either way.
    void aFailedSpillKeepsTheWrittenSamples()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("gone/deeper");
        struct Case {
            QString spillDir, tmpDir;
            bool spilled;
        };
        const Case cases[] = {{dir.path(), dir.path(), true},
                              {missing, dir.path(), true},
                              {missing, missing, false},
                              {QString(), missing, false}};
        const QByteArray oldTmp = qgetenv("TMPDIR");
        for (const Case &c : cases) {
            qputenv("TMPDIR", c.tmpDir.toLocal8Bit());
            ChunkStore store(SampleArray::fromVector(std::vector<float>(5000, 1.5f)), 1024);
            const std::vector<double> written(1500, -2.0);
            store.write(1000, std::span<const double>(written));
            gui::spillWritten(store, c.spillDir.toStdString());
            QCOMPARE(store.spilledBytes() > 0, c.spilled);
            QCOMPARE(store.heapBytes() > 0, !c.spilled);
            QCOMPARE(store.at(999), 1.5);
            QCOMPARE(store.at(1000), -2.0);
            QCOMPARE(store.at(2499), -2.0);
            QCOMPARE(store.at(2500), 1.5);
        }
        qputenv("TMPDIR", oldTmp);
    }

    void matExportWritesTheRangeOrSaysWhyNot()
    {
        QTemporaryDir dir;
        open(recording());
        setCursors(0.1, 0.2);
        m_asker.saveName = dir.filePath("range");
        m_win->exportdata();
        QVERIFY(QFile::exists(dir.filePath("range.mat")));
        QVERIFY(m_asker.asked.isEmpty());

        m_asker.saveName.clear(); // cancelled: nothing written, nothing said
        m_win->exportdata();
        QVERIFY(m_asker.asked.isEmpty());

        m_asker.saveName = dir.filePath("no/such/folder/x.mat");
        m_win->exportdata();
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY2(m_asker.asked[0].contains("x.mat"), qPrintable(m_asker.asked[0]));
    }

    void cursorRangeAsATable()
    {
        auto rec = recording(100, 100);
        (*rec->at("Sweep1"))["I"].info().set("unit", Value("picoampere per second x"));
        open(rec);
        m_win->info = ValueDict{{"rootitem", Value("F")}, {"itemname", Value("rec")}};
        setCursors(0.1, 0.2);
        std::shared_ptr<OrvTbModel> book;
        ValueDict sent;
        connect(m_win.get(), &Traceviewer::transdatasignal, this,
                [&](const ValueDict &i, std::shared_ptr<OrvTbModel> b) {
                    sent = i;
                    book = b;
                });
        m_win->transtotable();
        QVERIFY(book);
        QCOMPARE(book->datalist(), std::vector<std::string>{"result"});
        const auto &sheet = *book->at("result");
        QCOMPARE(sheet.names(), (std::vector<std::string>{"Time", "Current"}));
        QCOMPARE(sheet.units(), (std::vector<std::string>{"s", "picoampere per secon"}));
        const auto a = sheet.getcolitem("A").values();
        QCOMPARE(int(a.size()), 10);
        QCOMPARE(a[0].toDouble(), 0.1); // counted from the channel's start, not zero
        QCOMPARE(sheet.getcolitem("B").values()[0].toDouble(), 10.0);
        QCOMPARE(sheet.attrinfo().at("model").text(), std::string("customized"));
        sent.set("itemname", Value("changed"));
        QCOMPARE(m_win->info.at("itemname").text(), std::string("rec"));

        // Twenty characters, not bytes: a unit of two-byte letters is not split inside one.
        std::string micro;
        for (int i = 0; i < 21; ++i)
            micro += "\u00b5";
        (*rec->at("Sweep1"))["I"].info().set("unit", Value(micro));
        m_win->transtotable();
        QCOMPARE(book->at("result")->units()[1], micro.substr(0, 40));
    }

    void soundExportRefusesSilentRangesBeforeAskingForAName()
    {
        QTemporaryDir dir;
        auto rec = recording(1000, 1000);
        (*rec->at("Sweep1"))["I"].setData(SampleArray::zeros(SampleType::Float64, 1000));
        open(rec);
        setCursors(0.1, 0.5);
        m_win->tomusic();
        QCOMPARE(m_asker.saves, 0);
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY2(m_asker.asked[0].contains("silent"), qPrintable(m_asker.asked[0]));

        m_win->model->updateview("Sweep1", "V");
        m_win->setWindowTitle("rec1");
        m_asker.saveName = dir.filePath("rec1.wav");
        m_win->tomusic();
        QCOMPARE(m_asker.lastProposed, QStringLiteral("rec1.wav"));
        QVERIFY(waitIdle());
        QVERIFY(QFile::exists(dir.filePath("rec1.wav")));
        QVERIFY(m_win->musicplayer);
    }

    // The resampling and the write run on a worker: the viewer is busy and opens no player
    // until they end; a file that cannot be written opens none and says why.
    void soundExportRunsOffTheInterfaceThread()
    {
        QTemporaryDir dir;
        open(recording(1000, 1000));
        setCursors(0.1, 0.5);
        m_asker.saveName = dir.filePath("range.wav");
        m_win->tomusic();
        QVERIFY(m_win->busy());
        QVERIFY(!m_win->musicplayer);
        QVERIFY(waitIdle());
        QVERIFY(m_win->musicplayer);
        QVERIFY(QFile::exists(dir.filePath("range.wav")));

        const QPointer<toolwidget::Musicplayer> first = m_win->musicplayer;
        m_asker.saveName = dir.filePath("missing/range.wav");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("missing/range.wav"));
        m_win->tomusic();
        QVERIFY(waitIdle());
        QVERIFY(m_win->musicplayer == first); // no second player
        QVERIFY(!QFile::exists(dir.filePath("missing/range.wav")));
    }

    // An undrawn spectral density is logged as unsupported and told over the main window.
    void undrawnSpectrumAlertsTheMainWindow()
    {
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        auto *viewer = new Traceviewer;
        area->addSubWindow(viewer);
        test::LogCapture log;
        Traceviewer::reportUndrawnSpectrum(viewer, QStringLiteral("no axes"));
        QCOMPARE(m_asker.asked, QStringList{"Alert|no axes"});
        QCOMPARE(m_asker.lastParent, &main);
        QCOMPARE(m_asker.lastIcon, QMessageBox::Information);
        QVERIFY2(log.lines.contains("critical|Unsupported Fig!"), qPrintable(log.lines.join('\n')));
    }

    void concatenatingOneSweepDoesNothing()
    {
        open(recording(100, 100, 1));
        m_win->concatsweep();
        QCOMPARE(m_asker.asked.size(), 0);
        QCOMPARE(m_rec->sweepcounts(), size_t(1));
    }

    // After a join the cursors keep their places and reach the end of the joined trace, and
    // no further: two sweeps of 1 s join to 0-1.99 s, a cursor range of 0.5-0.9 s to 0-0.79 s.
    void joinedSweepsRebindTheCursors_data()
    {
        QTest::addColumn<bool>("between");
        QTest::addColumn<double>("end");
        QTest::newRow("whole") << false << 1.99;
        QTest::newRow("cursor range") << true << 0.79;
    }
    void joinedSweepsRebindTheCursors()
    {
        QFETCH(bool, between);
        QFETCH(double, end);
        open(recording(100, 100, 2));
        setCursors(0.5, 0.9);
        sheettest::acceptModal([between](QDialog *d) {
            const auto radios = d->findChildren<QRadioButton *>();
            for (QRadioButton *r : radios)
                if (r->objectName() == (between ? "radioButton" : "radioButton_2"))
                    r->setChecked(true);
        });
        m_win->concatsweep();
        QCOMPARE(m_rec->sweepcounts(), size_t(1));
        // A cursor past the new end is held at it by its bounds, as any drag would be.
        QCOMPARE(m_win->cv1->value(), 0.5);
        QCOMPARE(m_win->cv2->value(), std::min(0.9, end));
        m_win->cv2->setValue(end - 0.2);
        QCOMPARE(m_win->cv2->value(), end - 0.2);
        m_win->cv2->setValue(5.0);
        QVERIFY2(std::abs(m_win->cv2->value() - end) < 1e-9,
                 qPrintable(QString::number(m_win->cv2->value())));
    }

    // The tree is rebuilt over the joined sweep: a current item of a sweep the join removed
    // (moved to without selecting it, as Ctrl+arrow does) is never looked up.
    void joiningSweepsLeavesNoStaleChannelToView()
    {
        open(recording(100, 100, 8));
        QTreeWidgetItem *last = m_win->treeWidget->topLevelItem(7)->child(1);
        QCOMPARE(last->text(0), QString("V"));
        m_win->treeWidget->selectionModel()->setCurrentIndex(m_win->treeWidget->indexFromItem(last),
                                                             QItemSelectionModel::NoUpdate);
        const int failures = gui::reportedFailures();
        sheettest::acceptModal([](QDialog *) {});
        m_win->concatsweep();
        QCOMPARE(gui::reportedFailures(), failures);
        QCOMPARE(m_rec->sweepcounts(), size_t(1));
        QCOMPARE(m_win->treeWidget->topLevelItemCount(), 1);
        QCOMPARE(m_win->model->viewdata().size(), size_t(800));
    }

    void contextMenuCarriesTheTableAfterTheCall()
    {
        open(recording());
        const int before = int(m_win->pw->actions().size());
        m_win->custommenuaction();
        QCOMPARE(int(m_win->pw->actions().size()) - before, 23);
    }

    void previewThenCancelLeavesTheChannel()
    {
        open(recording(4000, 10000));
        const auto before = samples(ch("Sweep1", "I"));
        m_win->filter();
        QVERIFY(m_win->tempplotDataitem);
        m_win->applyfilter(-1, filterParm(false));
        QVERIFY(m_win->busy());
        QVERIFY(!m_win->action("actiondfilter")->isEnabled());
        QVERIFY(m_win->action("actionautoscale")->isEnabled());
        QVERIFY(waitIdle());
        QVERIFY(m_win->action("actiondfilter")->isEnabled());
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join("; ")));
        QVERIFY(m_win->tempfilteobj);
        auto *curve = qobject_cast<QCPGraph *>(m_win->tempplotDataitem);
        QVERIFY(curve);
        QCOMPARE(curve->dataCount(), 4000);
        m_win->applyfilter(0, std::nullopt);
        QVERIFY(!m_win->tempplotDataitem);
        QCOMPARE(samples(ch("Sweep1", "I")), before);
    }

    // A filter whose thread the system cannot make fails at once, says why, and gives the
    // viewer's actions back.
    void aFilterWhoseThreadCannotStartSaysSo()
    {
        open(recording(4000, 10000));
        const auto before = samples(ch("Sweep1", "I"));
        m_win->filter();
        setThreadStartsFail(true);
        m_win->applyfilter(-1, filterParm(false));
        setThreadStartsFail(false);
        QVERIFY(!m_win->busy());
        QVERIFY(m_win->action("actiondfilter")->isEnabled());
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY2(m_asker.asked[0].contains(threadStartFailed()), qPrintable(m_asker.asked[0]));
        QVERIFY(!m_win->tempfilteobj);
        QCOMPARE(samples(ch("Sweep1", "I")), before);
    }

    // A preview longer than a curve holds is drawn from a pyramid the worker built over the
    // result: the red trace reads every sample of the result and nothing else.
    void longPreviewIsDrawnFromTheResult()
    {
        open(recording(300000, 10000));
        m_win->filter();
        m_win->applyfilter(-1, filterParm(false));
        QVERIFY(waitIdle());
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join("; ")));
        auto *trace = qobject_cast<plot::TracePlottable *>(m_win->tempplotDataitem);
        QVERIFY(trace);
        const auto y = m_win->tempfilteobj->result.toDoubles();
        QCOMPARE(trace->sampleCount(), y.size());
        QCOMPARE(trace->dt(), 1e-4);
        for (const auto &[a, b] : {std::pair<size_t, size_t>{0, y.size()}, {12345, 200001}}) {
            const auto [mn, mx] =
                std::minmax_element(y.begin() + ptrdiff_t(a), y.begin() + ptrdiff_t(b));
            const auto e = trace->extent((double(a) - 0.5) * 1e-4, (double(b) - 0.5) * 1e-4);
            QCOMPARE(e.first, *mn);
            QCOMPARE(e.second, *mx);
        }
        m_win->pw->replot(QCustomPlot::rpImmediateRefresh);
        QVERIFY(trace->lastPointCount() > 0);
        m_win->applyfilter(0, std::nullopt);
        QVERIFY(!m_win->tempplotDataitem);
    }

    // The red curve is drawn into the cursors' buffer, under the cursors, and only that buffer
    // is drawn again when it arrives: the window must look as with the curve drawn last on the
    // trace's own layer, where the cursors cross it too. A short result (a graph) and a long
    // one (a pyramid trace).
    void previewLooksAsDrawnOnTheTracesLayer()
    {
        for (const size_t n : {size_t(4000), size_t(300000)}) {
            open(recording(n, 10000));
            m_win->resize(900, 600);
            m_win->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
            const double span = double(n) / 10000;
            setCursors(span * 0.25, span * 0.6);
            m_win->pw->replot(QCustomPlot::rpImmediateRefresh);
            m_win->filter();
            m_win->applyfilter(-1, filterParm(false));
            QVERIFY(waitIdle());
            QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join("; ")));
            QCoreApplication::processEvents();
            const QImage shown = m_win->pw->grab().toImage();
            QCPAbstractPlottable *curve = m_win->tempplotDataitem;
            QVERIFY(curve);
            QCOMPARE(curve->layer()->name(), QStringLiteral("cursors"));
            QCOMPARE(curve->layer()->children().first(), static_cast<QCPLayerable *>(curve));
            curve->setLayer(QStringLiteral("main"));
            m_win->pw->replot(QCustomPlot::rpImmediateRefresh);
            const QImage direct = m_win->pw->grab().toImage();
            int red = 0;
            for (int y = 0; y < direct.height(); ++y)
                for (int x = 0; x < direct.width(); ++x)
                    red += direct.pixel(x, y) == qRgb(255, 0, 0);
            QVERIFY2(red > 100, qPrintable(QString::number(red)));
            QVERIFY2(shown == direct, qPrintable(QString::number(n)));
            m_win->applyfilter(0, std::nullopt);
            if (m_win->filerparm)
                m_win->filerparm->close();
            m_win.reset();
        }
    }

    void applyReusesAnUnchangedPreviewAndWritesOnlyTheRange()
    {
        open(recording(4000, 10000));
        setCursors(0.1, 0.2);
        const auto before = samples(ch("Sweep1", "I"));
        m_win->filter();
        const ValueDict parm = filterParm(true);
        m_win->applyfilter(-1, parm);
        QVERIFY(waitIdle());
        const auto preview = m_win->tempfilteobj->result.toDoubles();
        QCOMPARE(int(preview.size()), 1000);
        // Same record: written at once from the cache, no worker started.
        m_win->applyfilter(1, parm);
        QVERIFY(!m_win->busy());
        const auto after = samples(ch("Sweep1", "I"));
        QCOMPARE(int(after.size()), 4000);
        QCOMPARE(after[999], before[999]);
        QCOMPARE(after[1000], preview[0]);
        QCOMPARE(after[1999], preview[999]);
        QCOMPARE(after[2000], before[2000]);
        QCOMPARE(samples(ch("Sweep1", "V"))[1500], 2500.0);
    }

    // A result computed for one channel never lands in another, nor after an edit.
    void resultsForAChannelThatChangedAreRefused_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("other channel shown") << 0;
        QTest::newRow("samples edited") << 1;
        QTest::newRow("range moved") << 2;
    }
    void resultsForAChannelThatChangedAreRefused()
    {
        QFETCH(int, change);
        open(recording(4000, 10000));
        setCursors(0.1, 0.2);
        const auto beforeV = samples(ch("Sweep1", "V"));
        m_win->filter();
        m_win->applyfilter(1, filterParm(true));
        // The worker's answer needs the event loop, so this happens before it arrives.
        if (change == 0)
            m_win->model->updateview("Sweep1", "V");
        else if (change == 1)
            m_win->signalreverse();
        else
            setCursors(0.15, 0.25);
        // A second start while the first runs is refused.
        m_win->applyfilter(-1, filterParm(true));
        QVERIFY(waitIdle());
        QCOMPARE(m_asker.asked.size(), 2);
        QVERIFY2(m_asker.asked[0].contains("still running"), qPrintable(m_asker.asked[0]));
        QVERIFY2(m_asker.asked[1].contains("not written"), qPrintable(m_asker.asked[1]));
        QCOMPARE(samples(ch("Sweep1", "V")), beforeV);
        if (change == 1)
            QCOMPARE(samples(ch("Sweep1", "I"))[1500], -1500.0);
    }

    // Parameters that cannot fit the range are the user's input refused, not a failure.
    void filterOnASpanShorterThanItsPaddingIsRefused()
    {
        open(recording(4000, 10000));
        setCursors(0.1, 0.1005);
        const auto before = samples(ch("Sweep1", "I"));
        std::vector<bool> refusals;
        gui::setFailureHook(
            [&](const QString &, const QString &, bool refusal) { refusals.push_back(refusal); });
        const int failures = gui::reportedFailures();
        m_win->filter();
        m_win->applyfilter(1, filterParm(true));
        QVERIFY(waitIdle());
        gui::setFailureHook(nullptr);
        QCOMPARE(refusals, std::vector<bool>{true});
        QCOMPARE(gui::reportedFailures(), failures);
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY2(m_asker.asked[0].contains("padlen"), qPrintable(m_asker.asked[0]));
        QCOMPARE(samples(ch("Sweep1", "I")), before);
        QVERIFY(m_win->action("actiondfilter")->isEnabled());
    }

    void secondDialogRaisesTheOpenOneAndClosingDropsTheWorker()
    {
        open(recording(4000, 10000));
        m_win->filter();
        QPointer<QDialog> first = m_win->filerparm;
        m_win->filter();
        m_win->denoise();
        QCOMPARE(m_win->filerparm.data(), first.data());
        QVERIFY(!m_win->denoiseparm);
        m_win->applyfilter(-1, filterParm(false));
        m_win->close();
        QTRY_VERIFY(!first);
        m_win.reset(); // waits for the worker; its result goes nowhere
        QVERIFY(m_asker.asked.isEmpty());
    }

    // Pictures for a look by eye (ORVANE_SHOT_DIR=dir, under a real display): the trace, then
    // the delete mode with two regions, then the trace after they were dropped and reversed.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("ORVANE_SHOT_DIR not set");
        auto rec = std::make_shared<OrvSamData>();
        std::vector<double> a(20000);
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = 100 + 10 * std::sin(double(i) / 300) + (i > 8000 && i < 9000 ? -60 : 0);
        ChannelDict chs;
        chs.set("I", channel(a, "I", 10000));
        rec->set("Sweep1", std::make_shared<OrvDataSweep>(chs, "Sweep1"));
        open(rec);
        m_win->setWindowTitle("rec1");
        m_win->resize(900, 560);
        m_win->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
        auto shoot = [&](QWidget *w, const char *name) {
            m_win->pw->replot();
            QTest::qWait(100);
            QVERIFY(w->grab().save(dir + "/" + name + ".png"));
        };
        shoot(m_win.get(), "traceviewer");
        m_win->dropdatamultirange();
        m_win->add_delete_region();
        m_win->add_delete_region();
        m_win->delete_regions[1]->setRegion(0.1, 0.3);
        m_win->pw->replot();
        shoot(m_win.get(), "traceviewer_deletemode");
        shoot(m_win->waitdia, "traceviewer_waitdropdata");
        m_win->waitdia->accept();
        m_win->signalreverse();
        shoot(m_win.get(), "traceviewer_dropped_reversed");
    }

    // The recording the workbench's own walk opens, at the size of a sub-window, before and
    // after a filter: the level labels clear the cursor labels, which keep to one line each.
    void screenshotFiltered()
    {
        const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("ORVANE_SHOT_DIR not set");
        const QString path =
            QString::fromUtf8(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf";
        open(fileio::Abf_io(path.toStdString()).read());
        m_win->setWindowTitle("Data1");
        m_win->resize(640, 420);
        m_win->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
        auto shoot = [&](const char *name) {
            m_win->pw->replot();
            QTest::qWait(100);
            QVERIFY(m_win->grab().save(dir + "/" + name + ".png"));
        };
        shoot("traceviewer_abf");
        m_win->filter();
        m_win->applyfilter(1, filterParm(false));
        QVERIFY(waitIdle());
        shoot("traceviewer_abf_filtered");
    }
};

ORVANE_QTEST_MAIN(TraceviewerTest)
#include "traceviewer_test.moc"
