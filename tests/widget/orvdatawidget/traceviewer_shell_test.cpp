// The recording viewer reached through the main window: a recording loaded into a folder opens
// in a Traceviewer bound to the project's own record; dropping, filtering with preview and
// the MAT and WAV exports act on it, and reset brings the bound record back in place.
// With ORVANE_SHOT_DIR set (under a display) it saves pictures of each stage.

#include "lib/plot/polylineroi.h"
#include "orvanegui.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/signalview.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/orvdatawidget/traceviewer.h"
#include "widget/toolwidget/musicplayer.h"
#include "widget/toolwidget/parameterinput.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

// Drives the main window from creating a folder to reading back results, on a recording from disk
// in one test and a synthetic one in the other. Steps that use a worker are followed by polling
// busy() with the event loop running, because their results are delivered through that loop. Both
// tests share one scripted asker, which answers dialogs from its fields and collects messages in
// `asked`. That list is not emptied between tests, so the first test's closing check for no
// messages relies on running before the second, whose extraction raises a notice.
class TraceviewerShellTest : public QObject {
    Q_OBJECT
    test::ScriptedAsker m_asker;

    // Does nothing unless a picture folder is set, so ordinary runs skip the wait. A failed save
    // is recorded as a test failure, but QVERIFY returns only from this helper and the calling
    // test goes on.
    static void shoot(QWidget *w, const char *name)
    {
        const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
        if (dir.isEmpty())
            return;
        // Runs the event loop for a moment so that pending layout and paint events are handled
        // before the grab.
        QTest::qWait(150);
        QVERIFY(w->grab().save(dir + "/" + name + ".png"));
    }

private slots:
    void init() { gui::setAsker(&m_asker); }
    void cleanup() { gui::setAsker(nullptr); }

    void openEditExportReset()
    {
        // Declared before the window, so it is destroyed after it and the files outlive everything
        // that may still have them open.
        QTemporaryDir dir;
        const QString abf = dir.filePath("recording.abf");
        QVERIFY(QFile::copy(qEnvironmentVariable("ORVANE_TEST_DATA") +
                                "/fileio/abf/2018_12_09_pCLAMP11_0001.abf",
                            abf));
        gui::Orvane w(false);
        w.resize(1400, 900);
        w.show();
        w.addnewFolder();
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
        w.dragloadfilewntrance({abf});
        QVERIFY(w.tableWidget_PE->model()->rowCount() > 0);
        w.tableWidget_PE->setCurrentIndex(w.tableWidget_PE->model()->index(0, 0));
        w.allentranceOfrawdatafig();
        gui::Traceviewer *viewer = nullptr;
        for (QMdiSubWindow *s : w.mdiMain->subWindowList())
            if (auto *v = qobject_cast<gui::Traceviewer *>(s->widget()))
                viewer = v;
        QVERIFY2(viewer, qPrintable(m_asker.asked.join("; ")));
        // A second open brings the same viewer forward.
        w.allentranceOfrawdatafig();
        QCOMPARE(int(w.mdiMain->subWindowList().size()), 1);
        shoot(&w, "shell_opened");

        const OrvSamDataPtr rec = viewer->model->model;
        // This reference is good only until reset(), which puts new channel objects in the record.
        // Size and rate are therefore copied out here, and the checks after the reset look the
        // channel up again.
        OrvChannel &ch = viewer->model->viewdata();
        const size_t n = ch.size();
        const double fs = ch.fs();
        QVERIFY(n > 100);
        // Sample count over rate is the duration, so the cursors sit at 20% and 40% of it: 100000
        // samples at 10000 Hz last 10 s and give 2 s and 4 s.
        const double t0 = double(n) / fs * 0.2, t1 = double(n) / fs * 0.4;
        viewer->cv1->setValue(t0);
        viewer->cv2->setValue(t1);
        viewer->model->updatemask(t0, t1);
        const auto [first, last] = viewer->model->maskrange();

        // MAT and WAV of the cursor range.
        m_asker.saveName = dir.filePath("range");
        // The name was given without a suffix, and the check below expects the export to have
        // added ".mat".
        viewer->exportdata();
        QVERIFY(QFile::exists(dir.filePath("range.mat")));
        m_asker.saveName = dir.filePath("range.wav");
        viewer->tomusic();
        // The sound file is resampled and written on a worker, so its existence can be tested only
        // once the viewer is idle.
        QVERIFY(QTest::qWaitFor([&] { return !viewer->busy(); }, 120000));
        QVERIFY2(QFile::exists(dir.filePath("range.wav")), qPrintable(m_asker.asked.join("; ")));
        if (viewer->musicplayer)
            viewer->musicplayer->close();

        // Filter with preview over the cursor range, then apply.
        viewer->filter();
        orvdatawidget::DataFilter d;
        ValueDict parm = d.getValue();
        // Setting "index" to true limits the filter to the cursor range; false would take the
        // whole trace.
        parm.set("index", Value(true));
        // Mode -1 computes a preview and leaves the channel alone, 1 writes the result, and 0
        // cancels.
        viewer->applyfilter(-1, parm);
        QVERIFY(QTest::qWaitFor([&] { return !viewer->busy(); }, 120000));
        QVERIFY2(viewer->tempfilteobj, qPrintable(m_asker.asked.join("; ")));
        viewer->pw->replot();
        shoot(&w, "shell_filter_preview");
        shoot(viewer->filerparm, "shell_filter_dialog");
        // Parameters, range and samples are the same as for the preview, so its cached result is
        // written at once and no wait is needed. Changing any of them in between would start a
        // worker that the following drop would have to wait for.
        viewer->applyfilter(1, parm);
        viewer->filerparm->close();

        // Dropping the cursor range shortens the project's own record.
        viewer->dropdatainrange();
        // The mask range is half-open, so last - first samples go: a range of 200 to 400 in 1000
        // samples leaves 800.
        QCOMPARE(viewer->model->viewdata().size(), n - (last - first));
        QVERIFY(viewer->model->model == rec);
        shoot(&w, "shell_dropped");

        viewer->reset();
        QCOMPARE(viewer->model->viewdata().size(), n);
        QVERIFY(viewer->model->model == rec); // restored in the project's record itself
        QCOMPARE(
            (*rec->at(*viewer->model->currentviewsweep))[*viewer->model->currentviewchannel].size(),
            n);
        shoot(&w, "shell_reset");
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join("; ")));
    }

    // Analyses reach the project: their figures become figure items of the recording's folder,
    // the IV table and the extracted event table become tables, and the event view opens on
    // the extraction's fitted signal.
    void analysesIntoTheProject()
    {
        gui::Orvane w(false);
        w.resize(1400, 900);
        w.show();
        w.addnewFolder();
        // Two sweeps of a 100 pA baseline with 40 pA blockades, and a voltage channel.
        auto rec = std::make_shared<OrvSamData>();
        rec->fileinfo().set("filename", std::string("blockades.abf"));
        for (int k = 0; k < 2; ++k) {
            // The voltage is constant within a sweep, -50 mV in the first and +50 mV in the
            // second, which gives the IV curve two distinct points.
            std::vector<double> a(40000), v(40000, -50.0 + 100 * k);
            for (size_t i = 0; i < a.size(); ++i) {
                // The first test must come first: i is unsigned, so i - 2000 would wrap round for
                // small i. Blockades start at 2000, 5500, 9000 and so on up to 37000, eleven per
                // sweep, and last 300 samples, or 3 ms at 100 kHz.
                const bool in = i >= 2000 && (i - 2000) % 3500 < 300;
                // The last term is a slow drift that reaches about 80 pA at the final sample,
                // giving the baseline and trend tools something to follow; the sine adds a ripple
                // of 2 pA either way.
                a[i] = (in ? 40.0 : 100.0) + 2 * std::sin(0.7 * double(i)) + 0.002 * double(i);
            }
            ChannelDict chs;
            auto info = [](const char *n, const char *u) {
                return ValueDict{{"channelname", Value(n)},
                                 {"unit", Value(u)},
                                 {"offset", Value(0.0)},
                                 {"fs", Value(100000.0)}};
            };
            chs.set("I", std::make_shared<OrvChannel>(SampleArray::fromVector(a), info("I", "pA")));
            chs.set("V", std::make_shared<OrvChannel>(SampleArray::fromVector(v), info("V", "mV")));
            const std::string name = "Sweep" + std::to_string(k + 1);
            rec->set(name, std::make_shared<OrvDataSweep>(chs, name));
        }
        // addDataItem() is given no folder, so the folder shown has to be chosen before it.
        w.model().updateviewfolder("Folder1", std::string("Data"));
        w.model().addDataItem(rec, std::string("blockades"));
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
        w.tableWidget_PE->setCurrentIndex(w.tableWidget_PE->model()->index(0, 0));
        w.allentranceOfrawdatafig();
        gui::Traceviewer *viewer = nullptr;
        for (QMdiSubWindow *s : w.mdiMain->subWindowList())
            if (auto *v = qobject_cast<gui::Traceviewer *>(s->widget()))
                viewer = v;
        QVERIFY2(viewer, qPrintable(m_asker.asked.join("; ")));
        viewer->cv1->setValue(0.01);
        viewer->cv2->setValue(0.3);
        viewer->model->updatemask(0.01, 0.3);
        auto idle = [&] { return QTest::qWaitFor([&] { return !viewer->busy(); }, 30000); };
        auto figures = [&] { return w.model().project().find("Folder1")->Figure.size(); };
        auto tables = [&] { return w.model().project().find("Folder1")->Table.size(); };

        // Counts are taken before the analyses so that the checks measure what these add, whatever
        // the folder held already.
        const size_t figs0 = figures(), tabs0 = tables();
        viewer->allpointhist();
        QVERIFY(idle());
        viewer->signalpsd();
        QVERIFY(idle());
        viewer->runivcurve(
            ValueDict{{"vch", Value("V")}, {"Ich", Value("I")}, {"dataspan", Value(true)}});
        // One figure comes from the histogram, one from the spectrum and one from the IV curve.
        // Nothing waits after the IV call, so it has to finish before it returns.
        QCOMPARE(figures(), figs0 + 3);
        QCOMPARE(tables(), tabs0 + 1);
        QVERIFY(w.model().project().find("Folder1")->Table.find("IVblockades"));
        // subWindowList() returns a list by value, so closing windows inside the loop does not
        // disturb the iteration.
        for (QMdiSubWindow *s : w.mdiMain->subWindowList()) {
            const QString t = s->widget()->windowTitle();
            if (t.endsWith("_allhist") || t.endsWith("_psd") || t.endsWith("_IV")) {
                s->resize(700, 500);
                shoot(s, qPrintable("analysis" + t.mid(t.lastIndexOf('_'))));
                s->close();
            }
        }

        // Baseline preview (red), then the drawn trend line with its dialog.
        QMdiSubWindow *vsub = nullptr;
        for (QMdiSubWindow *s : w.mdiMain->subWindowList())
            if (s->widget() == viewer)
                vsub = s;
        vsub->showMaximized();
        viewer->fitbaseline();
        orvdatawidget::Baselineadjust bd;
        ValueDict bp = *bd.getValue();
        bp.set("index", Value(false));
        viewer->startfitbaseline(-1, bp);
        QVERIFY(idle());
        QVERIFY2(viewer->tempbaseline, qPrintable(m_asker.asked.join("; ")));
        viewer->pw->replot();
        shoot(&w, "viewer_baseline_preview");
        shoot(viewer->baselineadjustparm, "viewer_baseline_dialog");
        viewer->baselineadjustparm->close();
        viewer->datadetrend();
        QVERIFY(viewer->trendline);
        viewer->trendline->insertVertex(0, 0.2);
        // The vertex just inserted at 0.2 is addressed as index 1, between the two ends, and
        // pulled to 60 so that the line bends.
        viewer->trendline->moveVertex(1, QPointF(0.2, 60));
        viewer->pw->replot();
        shoot(&w, "viewer_detrend_line");
        viewer->applydetrend(false);

        // Extraction into the project, then the event view of its fitted signal.
        toolwidget::Parameterinput pd(nullptr, std::nullopt, std::make_pair(100.0, 70.0));
        ValueDict ep = pd.getInput();
        ep.set("model", std::string("singleStepOriginal"));
        ep.set("dataspan", true);
        // Drops earlier messages so that the count of one below belongs to the extraction alone.
        m_asker.asked.clear();
        viewer->runsignalExtraction(true, ep);
        QVERIFY(idle());
        // The IV table accounts for the first of the two added tables, the extracted events for
        // the second.
        QCOMPARE(tables(), tabs0 + 2);
        QCOMPARE(m_asker.asked.size(), 1); // the "Notice" box
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
        int row = -1;
        // rfind with position 0 is a prefix test, which passes over the IV table in the same list;
        // row stays -1 if nothing matches.
        for (int r = 0; r < w.tableWidget_PE->model()->rowCount(); ++r)
            if (w.model().rowName(r).rfind("Rof", 0) == 0)
                row = r;
        QVERIFY(row >= 0);
        w.tableWidget_PE->setCurrentIndex(w.tableWidget_PE->model()->index(row, 0));
        // Has to be set before the call, since the asker answers from this field while the call is
        // running.
        m_asker.itemName = QStringLiteral("result");
        w.viewfittedSignal();
        gui::Cavas2DSignalview *view = nullptr;
        for (QMdiSubWindow *s : w.mdiMain->subWindowList())
            if (auto *v = qobject_cast<gui::Cavas2DSignalview *>(s->widget())) {
                view = v;
                // The program's icon, not the generic one of a window that names none.
                QCOMPARE(s->windowIcon().cacheKey(), w.windowIcon().cacheKey());
                s->showMaximized();
            }
        QVERIFY(view);
        // The cursor range of 0.01 to 0.3 s, samples 1000 to 30000, holds eight whole blockades,
        // so a minimum of five leaves room for some not being detected.
        QVERIFY(view->rowcount >= 5);
        shoot(&w, "eventview_preview");
        QTest::keyClick(view, Qt::Key_Right);
        shoot(&w, "eventview_event");
        QTest::keyClick(view, Qt::Key_A);
        shoot(&w, "eventview_merged");
        // A second open brings the same view forward.
        const auto windows = w.mdiMain->subWindowList().size();
        // The selected row and the scripted answer are unchanged, so this asks for the same signal
        // again and the window count must stay as it was.
        w.viewfittedSignal();
        QCOMPARE(w.mdiMain->subWindowList().size(), windows);
    }
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TraceviewerShellTest)
#include "traceviewer_shell_test.moc"
