// The recording viewer reached through the main window: a recording loaded into a folder opens
// in a Traceviewer bound to the project's own record; dropping, filtering with preview and
// the MAT and WAV exports act on it, and reset brings the bound record back in place.
// With ORVANE_SHOT_DIR set (under a display) it saves pictures of each stage.

#include "orvanegui.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/orvdatawidget/traceviewer.h"
#include "widget/toolwidget/musicplayer.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

class TraceviewerShellTest : public QObject {
    Q_OBJECT
    test::ScriptedAsker m_asker;

    static void shoot(QWidget *w, const char *name)
    {
        const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(150);
        QVERIFY(w->grab().save(dir + "/" + name + ".png"));
    }

private slots:
    void init() { gui::setAsker(&m_asker); }
    void cleanup() { gui::setAsker(nullptr); }

    void openEditExportReset()
    {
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
        OrvChannel &ch = viewer->model->viewdata();
        const size_t n = ch.size();
        const double fs = ch.fs();
        QVERIFY(n > 100);
        const double t0 = double(n) / fs * 0.2, t1 = double(n) / fs * 0.4;
        viewer->cv1->setValue(t0);
        viewer->cv2->setValue(t1);
        viewer->model->updatemask(t0, t1);
        const auto [first, last] = viewer->model->maskrange();

        // MAT and WAV of the cursor range.
        m_asker.saveName = dir.filePath("range");
        viewer->exportdata();
        QVERIFY(QFile::exists(dir.filePath("range.mat")));
        m_asker.saveName = dir.filePath("range.wav");
        viewer->tomusic();
        QVERIFY2(QFile::exists(dir.filePath("range.wav")), qPrintable(m_asker.asked.join("; ")));
        if (viewer->musicplayer)
            viewer->musicplayer->close();

        // Filter with preview over the cursor range, then apply.
        viewer->filter();
        orvdatawidget::DataFilter d;
        ValueDict parm = d.getValue();
        parm.set("index", Value(true));
        viewer->applyfilter(-1, parm);
        QVERIFY(QTest::qWaitFor([&] { return !viewer->busy(); }, 20000));
        QVERIFY2(viewer->tempfilteobj, qPrintable(m_asker.asked.join("; ")));
        viewer->pw->replot();
        shoot(&w, "shell_filter_preview");
        shoot(viewer->filerparm, "shell_filter_dialog");
        viewer->applyfilter(1, parm);
        viewer->filerparm->close();

        // Dropping the cursor range shortens the project's own record.
        viewer->dropdatainrange();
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
};

QTEST_MAIN(TraceviewerShellTest)
#include "traceviewer_shell_test.moc"
