// Nanopore toolboxes from the main window: a stretch handed over, cutting into signals on the
// worker, steps marked and dragged, a query, the result sent into the project, the model file
// saved and reopened as a main-window item, the limit of five, and closing during a batch.
#include "orvanegui.h"

#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/divizadeduvovur/manualeventmodel.h"
#include "widget/divizadeduvovur/toolboxwindow.h"
#include "widget/divizadeduvovur/toolboxworkers.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/tracewindow.h"
#include "widget/toolwidget/parameterinput.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>

using namespace orvane;
using orvane::gui::Orvane;
using orvane::toolboxwindow::DivizadeDuvoVur;

namespace {

// 50000 samples at 10 kHz: 100 pA with five 30 ms blocks down to 60 pA.
ValueDict stretch()
{
    std::vector<double> v(50000);
    for (size_t i = 0; i < v.size(); ++i) {
        const bool inEvent = i % 10000 >= 4000 && i % 10000 < 4300;
        v[i] = (inEvent ? 60.0 : 100.0) + 0.8 * std::sin(double(i) * 0.9) +
               0.4 * std::sin(double(i) * 2.7);
    }
    NdArray a;
    a.dtype = "float64";
    a.shape = {int64_t(v.size())};
    a.bytes.assign(reinterpret_cast<const char *>(v.data()), v.size() * sizeof(double));
    ValueDict d;
    d.set("rawdata", Value(a));
    d.set("fs", Value(10000.0));
    d.set("unit", Value("pA"));
    d.set("signal", Value(ValueList{}));
    d.set("filename", Value("stretch"));
    return d;
}

ValueDict folderInfo()
{
    return ValueDict{{"rootitem", Value("Folder1")},
                     {"childitem", Value("Data")},
                     {"itemname", Value("stretch")}};
}

} // namespace

class OrvaneToolboxTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        asker = {};
        gui::setAsker(&asker);
    }
    void cleanup() { gui::setAsker(nullptr); }
    void stretchToProjectAndBack();
    void limitOfFive();
    void closeDuringBatch();
    void exitClosesEveryWindow();
    void exitAsksForSignalsNotSent();
    void editsRefusedDuringExtraction();
    void viewerHandsOverAStretch();

private:
    test::ScriptedAsker asker;
};

void OrvaneToolboxTest::stretchToProjectAndBack()
{
    const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
    QTemporaryDir dir;
    Orvane w(false);
    w.resize(1200, 800);
    w.show();
    w.addnewFolder();
    auto *tb = qobject_cast<DivizadeDuvoVur *>(w.nanoporeanalysis(stretch(), folderInfo()));
    QVERIFY(tb);
    QCOMPARE(w.nptbContain.size(), 1);
    QVERIFY(tb->isVisible());
    QCOMPARE(tb->windowTitle(), QStringLiteral("Nanopore Toolbox    stretch"));

    // Cut into signals with the level lines as the dialog's preset.
    tb->plotrawdata();
    tb->baselinecurose->setValue(100);
    tb->levelcurose->setValue(80);
    tb->askExtraction = [tb]() -> std::optional<ValueDict> {
        toolwidget::Parameterinput dialog(tb, std::nullopt, tb->initlevel());
        ValueDict p = dialog.getInput();
        p.set("model", Value("cutsignal"));
        return p;
    };
    tb->actioncontainer.value("actionSigExtraction")->trigger();
    QVERIFY(!tb->actioncontainer.value("actionloadmodel")->isEnabled() || !tb->batchRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!tb->batchRunning(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(tb->actioncontainer.value("actionaddsignal")->isEnabled(), 60000);
    QVERIFY2(asker.asked.contains("Alert|Finished"), qPrintable(asker.asked.join("; ")));
    QCOMPARE(tb->model()->size(), size_t(5));
    QCOMPARE(tb->lineEdit_sigstatus->text(), QStringLiteral("5"));

    // Mark the first signal's event by hand, then drag its end line in edit mode.
    tb->listView->setCurrentIndex(tb->listView->model()->index(0, 0));
    // The cut keeps the samples below the threshold; its window shows the block's edges.
    QVERIFY(tb->model()->currentsignal().startindex() > 4000);
    QVERIFY(tb->model()->currentsignal().stopindex() < 4300);
    QVERIFY(tb->model()->sliceindex()[0] < 3900 && tb->model()->sliceindex()[1] > 4400);
    const int64_t first = tb->model()->sliceindex()[0];
    tb->pointdbclicked(size_t(4000 - first));
    tb->pointdbclicked(size_t(4300 - first));
    tb->generatesteps();
    QVERIFY(tb->model()->currentTable());
    tb->pbt_editermode->click();
    tb->updateplot();
    QCOMPARE(tb->signaltimeline.size(), size_t(2));
    tb->signaltimeline[1]->setValue(0.4310);
    const frame::Frame &table = *tb->model()->currentTable();
    const double dwell = table.iat(0, table.columnPosition(Value("Time"))).toDouble();
    QVERIFY(std::abs(dwell - 31.0) < 1e-6);
    const double level = table.iat(0, table.columnPosition(Value("Current"))).toDouble();
    QVERIFY(level > 58 && level < 62);

    // A query over every table.
    tb->askQuery = [] { return std::optional<QString>(QStringLiteral("Current < 70")); };
    tb->actioncontainer.value("actionquerymarksig")->trigger();
    QCOMPARE(table.iat(0, table.columnPosition(Value("marker"))).toDouble(), 1.0);
    if (!shots.isEmpty()) {
        tb->resize(1200, 800);
        tb->grab().save(shots + "/e2e_toolbox.png");
    }

    // The result goes to the project's Folder1 tables.
    tb->askTableExport = [] {
        ValueDict d;
        d.set("target", Value("app"));
        return std::optional<ValueDict>(d);
    };
    tb->actioncontainer.value("actionResult")->trigger();
    const OrvFolder *folder = w.model().project().find("Folder1");
    QVERIFY(folder);
    QCOMPARE(folder->Table.size(), size_t(1));
    const std::string tableName = folder->Table.keys().front();
    QVERIFY2(QString::fromStdString(tableName).startsWith("stretch_"), tableName.c_str());
    const TableItem book = *folder->Table.find(tableName);
    QCOMPARE(book->at("result")->shape().first, size_t(1));

    // Save, close, reopen the file from the main window.
    const QString path = dir.filePath("stretch.orvmd");
    asker.saveName = path;
    tb->actioncontainer.value("actionsavemodel")->trigger();
    const std::string firstKey = *tb->model()->currentindex();
    QVERIFY(tb->close());
    QTRY_COMPARE(w.nptbContain.size(), 0);
    w.dragloadfilewntrance({path});
    QCOMPARE(w.nptbContain.size(), 1);
    auto *again = qobject_cast<DivizadeDuvoVur *>(w.nptbContain.first().data());
    QVERIFY(again);
    QCOMPARE(again->model()->size(), size_t(5));
    QCOMPARE(*again->model()->currentindex(), firstKey);
    const EventTable reopened = again->model()->currentTable();
    QVERIFY(reopened);
    QVERIFY(std::abs(reopened->iat(0, reopened->columnPosition(Value("Time"))).toDouble() - 31.0) <
            1e-6);
    QCOMPARE(again->workfolder, dir.path());
    if (!shots.isEmpty()) {
        again->resize(1200, 800);
        again->grab().save(shots + "/e2e_reopened.png");
        w.grab().save(shots + "/e2e_main.png");
    }
    again->close();
}

void OrvaneToolboxTest::limitOfFive()
{
    Orvane w(false);
    w.addnewFolder();
    for (int i = 0; i < 5; ++i)
        QVERIFY(w.nanoporeanalysis(stretch(), folderInfo()));
    QVERIFY(!w.nanoporeanalysis(stretch(), folderInfo()));
    QVERIFY(!w.openmanualsignalanalysiswidgetV2());
    QCOMPARE(
        asker.asked.count("Alert|Only no more than 5 instance of nanopore toolbox is supported"),
        2);
    QCOMPARE(w.nptbContain.size(), 5);
    QPointer<QWidget> one = w.nptbContain.first();
    one->close();
    QTRY_VERIFY(!one);
    QCOMPARE(w.nptbContain.size(), 4);
    // The empty toolbox counts the same; a bad stretch opens nothing and is not counted.
    QVERIFY(w.openmanualsignalanalysiswidgetV2());
    QCOMPARE(w.nptbContain.size(), 5);
    const QList<QPointer<QWidget>> open = w.nptbContain.values();
    for (const QPointer<QWidget> &t : open)
        if (t)
            t->close();
    QTRY_COMPARE(w.nptbContain.size(), 0);
    ValueDict bad = stretch();
    bad.erase("fs");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.nanoporeanalysis(bad, folderInfo()));
    QCOMPARE(w.nptbContain.size(), 0);
}

void OrvaneToolboxTest::closeDuringBatch()
{
    QTemporaryDir dir;
    Orvane w(false);
    w.addnewFolder();
    ValueDict s = stretch();
    ValueList pairs;
    for (int i = 0; i < 48; ++i)
        pairs.push_back(Value(ValueList{Value(i * 1000), Value(i * 1000 + 1000)}));
    s.set("signal", Value(pairs));
    QPointer<DivizadeDuvoVur> tb =
        qobject_cast<DivizadeDuvoVur *>(w.nanoporeanalysis(s, folderInfo()));
    QVERIFY(tb);
    tb->batchThreads = 1;
    tb->askAnalysis = [&](DivizadeDuvoVur::Analysis) {
        ValueDict props;
        props.set("window", Value("hann"));
        props.set("nperseg", Value(int64_t(64)));
        props.set("detrend", Value("constant"));
        ValueDict d;
        d.set("input", Value(int64_t(1)));
        d.set("tofigure", Value(true));
        d.set("tofile", Value(true));
        d.set("folder", Value(dir.path().toStdString()));
        d.set("suffix", Value(".npy"));
        d.set("stftparm", Value(props));
        return std::optional<ValueDict>(d);
    };
    tb->actioncontainer.value("actionSTFT")->trigger();
    QVERIFY(tb->batchRunning());
    asker.answers = {QMessageBox::No};
    QVERIFY(!tb->close());
    QVERIFY(tb->isVisible());
    asker.answers = {QMessageBox::Yes};
    QVERIFY(tb->close());
    QTRY_VERIFY(!tb);
    QCOMPARE(w.nptbContain.size(), 0);
    // Stopped before its last signal.
    QVERIFY(QDir(dir.path()).entryList({"*_stft.tif"}).size() < 48);
}

// File > Exit closes the toolboxes with the main window, so that no window is left to keep the
// process running.
void OrvaneToolboxTest::exitClosesEveryWindow()
{
    Orvane w(false);
    w.show();
    w.addnewFolder();
    QPointer<QWidget> tb = w.nanoporeanalysis(stretch(), folderInfo());
    QVERIFY(tb && tb->isVisible());
    // A floating panel of the main window is part of it: it neither holds up nor is asked.
    auto *dock = w.findChild<QDockWidget *>(QStringLiteral("dockWidget_2"));
    QVERIFY(dock);
    dock->setFloating(true);
    QVERIFY(dock->isVisible());
    w.unsaved = false;
    QAction *exit = w.findChild<QAction *>(QStringLiteral("actionExit"));
    QVERIFY(exit);
    exit->trigger();
    QVERIFY(!w.isVisible());
    QTRY_VERIFY(!tb);
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible(), qPrintable(top->metaObject()->className()));
}

// File > Exit asks before closing a toolbox whose found or fitted signals the project does
// not hold: after a fit, and after a change to what was sent.
void OrvaneToolboxTest::exitAsksForSignalsNotSent()
{
    Orvane w(false);
    w.show();
    w.addnewFolder();
    ValueDict s = stretch();
    s.set("signal", Value(ValueList{Value(ValueList{Value(3800), Value(4500)})}));
    QPointer<DivizadeDuvoVur> tb =
        qobject_cast<DivizadeDuvoVur *>(w.nanoporeanalysis(s, folderInfo()));
    QVERIFY(tb);
    QAction *exit = w.findChild<QAction *>(QStringLiteral("actionExit"));
    QVERIFY(exit);
    const auto exitAnswering = [&](QMessageBox::StandardButton answer) {
        w.unsaved = false;
        asker.asked.clear();
        asker.answers = {answer};
        exit->trigger();
        return asker.asked.filter("Close|These toolboxes hold found or fitted signals").size();
    };
    QVERIFY(!tb->holdsUnsentResults()); // as handed over

    const int64_t first = tb->model()->sliceindex()[0];
    tb->pointdbclicked(size_t(4000 - first));
    tb->pointdbclicked(size_t(4300 - first));
    tb->generatesteps();
    QVERIFY(tb->model()->currentTable());
    QCOMPARE(exitAnswering(QMessageBox::No), 1);
    QVERIFY(w.isVisible() && tb && tb->isVisible());

    tb->tableapply();
    QCOMPARE(w.model().project().find("Folder1")->Table.size(), size_t(1));
    QVERIFY(!tb->holdsUnsentResults());
    // A mark set after the send is not in the project.
    tb->tableView->selectRow(0);
    tb->marksignal();
    QVERIFY(tb->holdsUnsentResults());
    QCOMPARE(exitAnswering(QMessageBox::Yes), 1);
    QVERIFY(!w.isVisible());
    QTRY_VERIFY(!tb);
}

// While a cut runs on its snapshot, the window refuses what its result would overwrite and
// still reads and sends what it holds.
void OrvaneToolboxTest::editsRefusedDuringExtraction()
{
    Orvane w(false);
    w.addnewFolder();
    ValueDict s = stretch();
    s.set("signal", Value(ValueList{Value(ValueList{Value(3800), Value(4500)})}));
    auto *tb = qobject_cast<DivizadeDuvoVur *>(w.nanoporeanalysis(s, folderInfo()));
    QVERIFY(tb);
    const int64_t first = tb->model()->sliceindex()[0];
    tb->pointdbclicked(size_t(4000 - first));
    tb->pointdbclicked(size_t(4300 - first));
    tb->generatesteps();
    tb->pbt_editermode->click();
    tb->updateplot();
    QCOMPARE(tb->signaltimeline.size(), size_t(2));
    tb->askExtraction = [tb]() -> std::optional<ValueDict> {
        toolwidget::Parameterinput dialog(tb, std::nullopt, std::pair{100.0, 80.0});
        ValueDict p = dialog.getInput();
        p.set("model", Value("cutsignal"));
        return p;
    };
    tb->batchThreads = 1;
    tb->actioncontainer.value("actionSigExtraction")->trigger();
    // The run ends on this thread, so it is still in flight here.
    QVERIFY(tb->batchRunning());
    QVERIFY(!tb->signaltimeline[1]->movable());
    QVERIFY(!tb->pbt_confirm->isEnabled());
    tb->tableView->selectRow(0);
    tb->marksignal();
    QVERIFY(asker.asked.last().contains("wait for it to finish"));
    const EventTable t = tb->model()->currentTable();
    QCOMPARE(t->iat(0, t->columnPosition(Value("marker"))).toDouble(), 0.0);
    // Reading is fine: the result still goes to the project.
    tb->tableapply();
    QCOMPARE(w.model().project().find("Folder1")->Table.size(), size_t(1));
    QTRY_VERIFY_WITH_TIMEOUT(!tb->batchRunning(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(tb->pbt_confirm->isEnabled(), 60000);
    QCOMPARE(tb->model()->size(), size_t(5));
    tb->close();
}

// The recording viewer's hand-off opens a toolbox whose results go to the recording's folder.
void OrvaneToolboxTest::viewerHandsOverAStretch()
{
    Orvane w(false);
    w.addnewFolder();
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance(
        {qEnvironmentVariable("ORVANE_TEST_DATA") + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf"});
    w.tableWidget_PE->selectRow(0);
    w.allentranceOfrawdatafig();
    gui::Tracewindow *viewer = nullptr;
    for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
        if (auto *v = qobject_cast<gui::Tracewindow *>(sub->widget()))
            viewer = v;
    QVERIFY(viewer);
    emit viewer->manualSignal(folderInfo(), stretch());
    QCOMPARE(w.nptbContain.size(), 1);
    auto *tb = qobject_cast<DivizadeDuvoVur *>(w.nptbContain.first().data());
    QVERIFY(tb);
    QCOMPARE(tb->info->at("rootitem").str(), std::string("Folder1"));
    QCOMPARE(tb->model()->datasize(), size_t(50000));
    tb->close();
    QTRY_COMPARE(w.nptbContain.size(), 0);
}

QTEST_MAIN(OrvaneToolboxTest)
#include "orvanegui_toolbox_test.moc"
