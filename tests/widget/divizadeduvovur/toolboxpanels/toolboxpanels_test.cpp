// The toolbox window shell: its frame, the action table and tool bars, the plot items placed
// from the visible range, menus and selection, progress, and closing while a batch runs.
#include "widget/divizadeduvovur/toolboxpanels.h"

#include "widget/divizadeduvovur/toolboxworkers.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/tracewindow.h"

#include "lib/plot/mouse_p.h"
#include "support/qtestmain.h"
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QThread>
#include <QToolButton>

using namespace orvane;
using orvane::toolboxpanels::DivizadeDuvoVurUi;

namespace {

// Records which operation each action triggered.
class Shell : public DivizadeDuvoVurUi {
public:
    // 200000 samples at 10000 per second, so time runs from 0 to 19.9999. The data is a sawtooth
    // of period 100, which makes a sample's value follow from its index: index 12345 holds 45.
    Shell()
    {
        time = std::make_shared<std::vector<double>>(200000);
        data = std::make_shared<std::vector<double>>(200000);
        for (size_t i = 0; i < time->size(); ++i) {
            (*time)[i] = double(i) / 10000;
            (*data)[i] = double(i % 100);
        }
    }
    const Samples &rawdata() const override { return data; }
    const Samples &rawtime() const override { return time; }
    std::optional<double> fs() const override { return 10000; }
// Defines an override that only appends its own name to called, so a test can compare the recorded
// list with the operation it expects. Because of override, a name that is no virtual method of the
// base class fails to compile.
#define OP(name)                                                                                   \
    void name() override                                                                           \
    {                                                                                              \
        called << #name;                                                                           \
    }
    // All but the last two are reached through the action table, as actions_data lists them;
    // marksignal and unmarksignal belong to the table's context menu.
    OP(loadmodel)
    OP(savemodel)
    OP(plotrawdata)
    OP(plotrawdatawithfitdata)
    OP(alysisDialog)
    OP(entrymanualsplit)
    OP(addsignal)
    OP(resetallsignal)
    OP(deleteallsignal)
    OP(querymarksignal)
    OP(unmarksignalall)
    OP(exportTableResult)
    OP(exportmarkersignal)
    OP(exportRawData)
    OP(startipythgon)
    OP(buildstaticsFigure)
    OP(allpointhist)
    OP(stftallsignal)
    OP(signalPSD)
    OP(superletsanalysis)
    OP(rcplotallsignal)
    OP(deletesignal)
    OP(marksignal)
    OP(unmarksignal)
#undef OP
    QStringList called;
    Samples time, data;
};

// An action without an object name gives an empty string, which is how the Export menu's entry
// shows up in the tool bar lists.
QStringList names(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << a->objectName();
    return out;
}

} // namespace

// Each test builds its own Shell, so recorded calls and plot items don't carry over. Qt Test runs
// the private slots in the order declared, and init before every test function and data row.
class ToolboxPanelsTest : public QObject {
    Q_OBJECT
private slots:
    // Questions and notices go to the scripted asker instead of a modal dialog, which would block
    // the run. It is taken out again at the end because it is a member of this object and must not
    // be used after it.
    void initTestCase() { gui::setAsker(&asker); }
    void cleanupTestCase() { gui::setAsker(nullptr); }
    void init() { asker.asked.clear(); }

    void frame();
    void actions_data();
    void actions();
    void actionTableShape();
    void actionIconsDrawn();
    void toolBars();
    void editMode();
    void windowTitle();
    void itemsFromVisibleRange();
    void markersAtRegionStart();
    void labelledRegionDragsAsAnyRegion();
    void selection();
    void progressAndBatchState();
    void closeDuringBatch();
    void screenshot();

private:
    test::ScriptedAsker asker;
};

void ToolboxPanelsTest::frame()
{
    Shell w;
    QVERIFY(w.windowTitle().startsWith("Nanopore Toolbox ID:"));
    // The prefix checked above is 20 characters long, so what follows it has to be the window id
    // and nothing else.
    QCOMPARE(w.windowTitle().mid(20), QString::number(w.winId()));
    QCOMPARE(w.size(), QSize(1024, 768));
    QCOMPARE(w.workmodel, QStringLiteral("signalmode"));
    QVERIFY(!w.savefilename);
    QVERIFY(!w.info);
    // Closing the window deletes it, so a Shell on the stack must not be closed. closeDuringBatch
    // creates its own with new for this reason.
    QVERIFY(w.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(w.statusBar(), w.statusbar);
    QCOMPARE(w.statusBar()->objectName(), QStringLiteral("statusbar"));
    // The window is not shown here, so isVisible would be false for every child. isHidden tells
    // whether the bar itself was hidden.
    QVERIFY(w.statusbar->progressbar->isHidden());
    QCOMPARE(w.verticalLayout->indexOf(w.pw), 0);
    QCOMPARE(w.tableView->verticalHeader()->width(), 50);
    QCOMPARE(w.tableView->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(w.listView->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(w.listView->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!w.windowIcon().isNull());
    QWidget parent;
    ValueDict info;
    info.set("rootitem", Value("Folder1"));
    Shell *child = new Shell;
    QVERIFY(child->isWindow());
    delete child;
}

void ToolboxPanelsTest::actions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("operation");
    // Pairs of action name and the operation it must trigger. The two don't always match, for
    // example actionclearallsignal runs deleteallsignal, so the pairs are spelled out instead of
    // derived.
    const std::pair<const char *, const char *> rows[] = {
        {"actionloadmodel", "loadmodel"},
        {"actionsavemodel", "savemodel"},
        {"actionplotrawdata", "plotrawdata"},
        {"actionplotfitdata", "plotrawdatawithfitdata"},
        {"actionSigExtraction", "alysisDialog"},
        {"actionManualAdd", "entrymanualsplit"},
        {"actionaddsignal", "addsignal"},
        {"actionresetallsignal", "resetallsignal"},
        {"actionclearallsignal", "deleteallsignal"},
        {"actionquerymarksig", "querymarksignal"},
        {"actionunmarksig", "unmarksignalall"},
        {"actionResult", "exportTableResult"},
        {"actionexportmarkerSinal", "exportmarkersignal"},
        {"actionExportRawData", "exportRawData"},
        {"actionShowIPY", "startipythgon"},
        {"actionInfoFig", "buildstaticsFigure"},
        {"actionHistFig", "allpointhist"},
        {"actionSTFT", "stftallsignal"},
        {"actionPSD", "signalPSD"},
        {"actionSuperlets", "superletsanalysis"},
        {"actionRCplots", "rcplotallsignal"},
        {"actiondelsignal", "deletesignal"},
    };
    for (const auto &[a, op] : rows)
        QTest::newRow(a) << a << op;
}

void ToolboxPanelsTest::actions()
{
    QFETCH(QString, action);
    QFETCH(QString, operation);
    Shell w;
    QAction *a = w.actioncontainer.value(action);
    // value() returns null for an unknown name, so this stops the row before the pointer is used.
    QVERIFY(a);
    a->trigger();
    // The whole list is compared, so an action that ran its operation twice or ran a second one
    // would fail too.
    QCOMPARE(w.called, QStringList{operation});
    QCOMPARE(a->toolTip(), a->text());
    QCOMPARE(a->isCheckable(), action == "actionManualAdd");
}

void ToolboxPanelsTest::actionTableShape()
{
    Shell w;
    // The 22 actions of actions_data, plus actionautoscale and actionBringCurose, which the shell
    // handles itself, plus the entry of the Export menu, stored under menuExport.
    QCOMPARE(w.actioncontainer.size(), 25);
    QCOMPARE(w.menuContainer.keys(), QStringList{"menuExport"});
    QCOMPARE(names(w.menuContainer.value("menuExport")->actions()),
             (QStringList{"actionResult", "actionExportRawData"}));
    QCOMPARE(w.actioncontainer.value("actionloadmodel")->shortcut(), QKeySequence("ctrl+O"));
    QCOMPARE(w.actioncontainer.value("actionsavemodel")->shortcut(), QKeySequence("ctrl+S"));
    // With the two shortcuts above already checked, a total of 2 proves that no other action has
    // one.
    int withShortcut = 0;
    for (QAction *a : w.actioncontainer)
        withShortcut += a->shortcut().isEmpty() ? 0 : 1;
    QCOMPARE(withShortcut, 2);
    for (const char *none :
         {"actionunmarksig", "actionexportmarkerSinal", "actionExportRawData", "actionRCplots"})
        QVERIFY(w.actioncontainer.value(none)->icon().isNull());
    QVERIFY(!w.actioncontainer.value("actionloadmodel")->icon().isNull());
    // The operations the shell itself does: no subclass call.
    w.actioncontainer.value("actionautoscale")->trigger();
    w.actioncontainer.value("actionBringCurose")->trigger();
    QVERIFY(w.called.isEmpty());
    QCOMPARE(w.batchaction,
             (QStringList{"actionSTFT", "actionPSD", "actionSuperlets", "actionSigExtraction"}));
}

// Every icon the table names exists in both icon sets and draws: a missing resource gives a
// non-null QIcon that paints nothing, so the tool bar shows a blank button.
void ToolboxPanelsTest::actionIconsDrawn()
{
    Shell w;
    QStringList blank;
    for (const auto &row : DivizadeDuvoVurUi::actionTable()) {
        if (!row.ico)
            continue;
        for (const char *style : {"blue", "white"}) {
            // %1 is used twice, for the folder and for the suffix: style blue with icon name x
            // gives :/blue/x_blue.svg.
            const QString path = QStringLiteral(":/%1/%2_%1.svg").arg(style, row.ico);
            const QImage img = QIcon(path).pixmap(24, 24).toImage();
            // One pixel that is not fully transparent is enough, and both loops stop as soon as it
            // is found.
            bool painted = false;
            for (int y = 0; y < img.height() && !painted; ++y)
                for (int x = 0; x < img.width() && !painted; ++x)
                    painted = qAlpha(img.pixel(x, y)) > 0;
            if (!QFile::exists(path) || !painted)
                blank << path;
        }
    }
    // Paths are collected and compared at the end, so one bad icon does not keep the rest from
    // being looked at.
    QCOMPARE(blank, QStringList());
}

void ToolboxPanelsTest::toolBars()
{
    Shell w;
    QCOMPARE(names(w.maintoolBar->actions()),
             (QStringList{"actionloadmodel", "actionsavemodel", "", "actionplotrawdata",
                          "actionplotfitdata", "actionautoscale"}));
    // The unnamed third entry is the Export menu's own action, compared by pointer.
    QCOMPARE(w.maintoolBar->actions().at(2), w.actioncontainer.value("menuExport"));
    // The tool bar makes one button per action, so the menu's button is found through its default
    // action. InstantPopup opens the menu on a plain click; the default mode wants the button held
    // down.
    for (QToolButton *b : w.maintoolBar->findChildren<QToolButton *>())
        if (b->defaultAction() == w.actioncontainer.value("menuExport"))
            QCOMPARE(b->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(names(w.toolBar_autosignal->actions()),
             (QStringList{"actionSigExtraction", "actionManualAdd", "actionBringCurose",
                          "actionaddsignal", "actionresetallsignal", "actionclearallsignal",
                          "actionquerymarksig", "actionunmarksig"}));
    QCOMPARE(names(w.toolBar_analysis->actions()),
             (QStringList{"actionShowIPY", "actionInfoFig", "actionHistFig", "actionPSD",
                          "actionSTFT", "actionSuperlets", "actionRCplots"}));
}

void ToolboxPanelsTest::editMode()
{
    Shell w;
    QVERIFY(!w.editermode());
    w.pbt_editermode->click();
    QVERIFY(w.editermode());
    // The button's text and colour give the mode that is on now, not the one a click would switch
    // to.
    QCOMPARE(w.pbt_editermode->text(), QStringLiteral("Edit Mode"));
    QCOMPARE(w.pbt_editermode->styleSheet(), QStringLiteral("background-color:#d62728"));
    w.pbt_editermode->click();
    QVERIFY(!w.editermode());
    QCOMPARE(w.pbt_editermode->text(), QStringLiteral("View Mode"));
    QCOMPARE(w.pbt_editermode->styleSheet(), QStringLiteral("background-color:#ffffff"));
}

void ToolboxPanelsTest::windowTitle()
{
    Shell w;
    const QString before = w.windowTitle();
    w.updatewindowTitle();
    // Without a savefilename the title keeps its window id.
    QCOMPARE(w.windowTitle(), before);
    w.savefilename = QStringLiteral("/data/a b.orvmd");
    w.updatewindowTitle();
    // The second call shows that the title is built afresh each time and the path is not appended
    // again.
    w.updatewindowTitle();
    QCOMPARE(w.windowTitle(), QStringLiteral("Nanopore Toolbox    /data/a b.orvmd"));
}

void ToolboxPanelsTest::itemsFromVisibleRange()
{
    Shell w;
    w.bringcursors(); // nothing yet: no effect
    w.bringcursor1();
    w.pw->xAxis->setRange(2, 12);
    QCOMPARE(w.viewdx(), 10.0);
    QCOMPARE(w.xaxisrange(), (std::pair<double, double>{2, 12}));
    w.addcurose();
    // The cursors divide the visible range into thirds: from 2 to 12 they stand at about 5.33 and
    // 8.67.
    QCOMPARE(w.cv1->value(), 2 + 10.0 / 3);
    QCOMPARE(w.cv2->value(), 2 + (10.0 / 3) * 2);
    QCOMPARE(w.cv1->label(), QStringLiteral("cv1"));
    w.addselecter();
    // The region spans 40% to 80% of the visible width: 2 + 0.4 * 10 = 6 and 2 + 0.8 * 10 = 10.
    QCOMPARE(w.lr->region(), (std::pair<double, double>{6, 10}));
    QCOMPARE(w.lr->pen().color(), QColor(0x2c, 0xa0, 0x2c));
    QCOMPARE(w.lr->pen().width(), 5);
    // Moved away first, so that the next check shows bringcursors putting the region back at its
    // place in the view.
    w.lr->setRegion(7, 8);
    w.bringcursors();
    QCOMPARE(w.lr->region(), (std::pair<double, double>{6, 10}));
    w.bringcursor1();
    w.bringcursor2();
    // Both lines go to the middle of the view, (2 + 12) / 2 = 7, so they end up on top of each
    // other.
    QCOMPARE(w.cv1->value(), 7.0);
    QCOMPARE(w.cv2->value(), 7.0);
    // Beyond the trace's time span the lines stop at its ends.
    w.cv1->setValue(100);
    QCOMPARE(w.cv1->value(), w.time->back());
    w.lr->setRegion(-5, 3);
    QCOMPARE(w.lr->region().first, 0.0);
    // A region made while the view reaches past the trace starts inside it.
    w.pw->xAxis->setRange(-20, 10);
    w.addselecter();
    // The view is 30 wide, so 40% and 80% fall at -8 and 4, and the start is pulled up to 0.
    QCOMPARE(w.lr->region(), (std::pair<double, double>{0, 4}));
    w.pw->xAxis->setRange(15, 45);
    w.addselecter();
    // Here the ends would fall at 27 and 39, both past the last sample at 19.9999, so the region
    // shrinks to zero width there.
    QCOMPARE(w.lr->region(), (std::pair<double, double>{w.time->back(), w.time->back()}));
    w.pw->xAxis->setRange(2, 12);
    const int items = w.pw->itemCount();
    w.crosshair();
    w.crosshair();
    QCOMPARE(w.pw->itemCount(), items + 4);
    w.addsigLabel("signal3", {1, 2});
    QCOMPARE(w.pw->itemCount(), items + 5);
    // Items are kept in the order they were added, so the label, fifth after the earlier ones, has
    // index items + 4.
    auto *label = qobject_cast<toolboxpanels::LinearRegionLabled *>(w.pw->item(items + 4));
    QVERIFY(label);
    QCOMPARE(label->pen().color(), QColor(0x2c, 0xa0, 0x2c, 0xff));
    QCOMPARE(label->pen().width(), 1);
    // A label marks a signal already there, so the mouse must not shift it, unlike the region from
    // addselecter.
    QVERIFY(!label->movable());
}

void ToolboxPanelsTest::labelledRegionDragsAsAnyRegion()
{
    QCustomPlot plot;
    plot.resize(600, 400);
    // The plot has to be on screen and replotted before pixels are computed: coordToPixel depends
    // on the axis rect, which gets its size from the layout.
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.xAxis->setRange(0, 10);
    // The plot takes ownership of its items, so the region is not deleted here.
    auto *region = new toolboxpanels::LinearRegionLabled("start", &plot, 1, 2);
    plot.replot();
    const int y = plot.axisRect()->rect().center().y();
    auto px = [&](double v) { return int(std::lround(plot.xAxis->coordToPixel(v))); };
    // The drag starts inside the region and covers 3 units, so 1 to 2 becomes 4 to 5 with its
    // width kept.
    test::leftDrag(&plot, QPoint(px(1.5), y), QPoint(px(4.5), y));
    // Two pixels expressed in axis units, since mouse positions are whole pixels. With an axis
    // rect 500 pixels wide this is 0.04.
    const double tol = 2 * 10.0 / plot.axisRect()->rect().width();
    QVERIFY2(std::abs(region->region().first - 4) <= tol,
             qPrintable(QString::number(region->region().first)));
    QVERIFY(std::abs(region->region().second - 5) <= tol);
    // Held in place when told.
    region->setMovable(false);
    // 4.5 lies inside the region's new place, so this drag would move it if it were still movable.
    test::leftDrag(&plot, QPoint(px(4.5), y), QPoint(px(7.5), y));
    QVERIFY(std::abs(region->region().first - 4) <= tol);
}

void ToolboxPanelsTest::markersAtRegionStart()
{
    Shell w;
    w.addsigmarker("x", {1, 2}); // no scatter yet
    w.s1 = w.pw->addGraph();
    w.s1->setLineStyle(QCPGraph::lsNone);
    // The marker sits on a sample, found by cutting start times rate down to a whole number:
    // 1.23456 * 10000 = 12345.6 gives index 12345. The second marker starts at the same place and
    // is kept as a point of its own.
    w.addsigmarker("a", {1.23456, 9});
    w.addsigmarker("b", {1.23456, 3});
    w.addsigmarker("end", {20, 21}); // index 200000: past the trace
    // A negative start has no sample either, so of the four markers only two add a point.
    w.addsigmarker("before", {-1, 0});
    QCOMPARE(w.s1->dataCount(), 2);
    QCOMPARE(w.s1->data()->at(0)->key, (*w.time)[12345]);
    QCOMPARE(w.s1->data()->at(0)->value, (*w.data)[12345]);
    const int items = w.pw->itemCount();
    w.addarrowlabel("a", {0, 1});
    w.addarrowlabel("end", {20, 21});
    // Only the label for "a" adds an item; the one starting at 20 is past the trace and is dropped
    // like its marker.
    QCOMPARE(w.pw->itemCount(), items + 1);
}

void ToolboxPanelsTest::selection()
{
    Shell w;
    // -1 stands for no current signal, and it must also come back while the list has no model.
    QCOMPARE(w.currentsignalindex(), -1);
    QVERIFY(w.tbselrows().isEmpty());
    QStandardItemModel table(5, 3);
    w.tableView->setModel(&table);
    w.tableView->selectRow(1);
    // Select adds to the selection without clearing row 1, and Rows widens the single cell to its
    // whole row.
    w.tableView->selectionModel()->select(table.index(3, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QList<int> rows = w.tbselrows();
    // The order in which selected rows come back is not fixed, so they are sorted first. Each row
    // appears once although three of its cells are selected.
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, (QList<int>{1, 3}));
    QStandardItemModel list(3, 1);
    w.listView->setModel(&list);
    w.listView->setCurrentIndex(list.index(2, 0));
    QCOMPARE(w.currentsignalindex(), 2);
    // tbmenu must return while the menu is still open, or the test would stall here. That is also
    // why the menus are closed by hand.
    w.tbmenu();
    QCOMPARE(names(w.tbcontextMenu->actions()), (QStringList{"marksig", "unmarksig"}));
    w.tbcontextMenu->actions().at(0)->trigger();
    QCOMPARE(w.called, QStringList{"marksignal"});
    w.tbcontextMenu->close();
    w.listviewMenu();
    // The menu shares the action of the action table, so disabling that one affects both places.
    QCOMPARE(w.listcontextMenu->actions(),
             QList<QAction *>{w.actioncontainer.value("actiondelsignal")});
    w.listcontextMenu->close();
}

void ToolboxPanelsTest::progressAndBatchState()
{
    Shell w;
    // The bar starts hidden, so it is shown first to make the hiding at 100 visible to the test.
    w.statusbar->progressbar->show();
    w.updateprogress(40);
    QCOMPARE(w.statusbar->progressbar->value(), 40);
    QVERIFY(asker.asked.isEmpty());
    w.updateprogress(100);
    QVERIFY(w.statusbar->progressbar->isHidden());
    QCOMPARE(asker.asked, QStringList{"Notice|finished!"});
    w.setBatchRunning(true);
    for (const QString &n : w.batchaction + w.modelaction)
        QVERIFY2(!w.actioncontainer.value(n)->isEnabled(), qPrintable(n));
    QVERIFY(!w.pbt_del->isEnabled() && !w.pbt_confirm->isEnabled() && !w.pbt_reset->isEnabled());
    // Saving stays possible during a batch, while the batch and model actions and the three
    // buttons are locked.
    QVERIFY(w.actioncontainer.value("actionsavemodel")->isEnabled());
    w.setBatchRunning(false);
    for (QAction *a : w.actioncontainer)
        QVERIFY(a->isEnabled());
}

void ToolboxPanelsTest::closeDuringBatch()
{
    // A batch over many signals, slow enough to be caught running.
    auto model = std::make_unique<SignalModel>();
    model->setFs(10000);
    model->setRawdata(std::make_shared<std::vector<double>>(400000, 1.0));
    for (int i = 0; i < 400; ++i) {
        auto rec = std::make_shared<SignalRecord>();
        // Signals lie 1000 samples apart and are 900 long, so the last one ends at 399900, inside
        // the 400000 samples.
        rec->startindex = i * 1000;
        rec->stopindex = i * 1000 + 900;
        rec->name = i;
        model->store("signal" + std::to_string(i), SignalArray(rec));
    }
    ValueDict props;
    props.set("window", Value("hann"));
    props.set("nperseg", Value(64));
    props.set("detrend", Value(false));
    ValueDict p;
    p.set("input", Value(1));
    p.set("tofigure", Value(true));
    p.set("tofile", Value(false));
    p.set("folder", Value("/tmp"));
    p.set("suffix", Value(".mat"));
    p.set("stftparm", Value(props));

    auto *w = new Shell;
    QSignalSpy closed(w, &DivizadeDuvoVurUi::closesignal);
    auto *worker = new toolboxworkers::RunBatch(model.get(), p);
    // One thread and 5 ms per figure: with a figure for each of the 400 signals the batch takes at
    // least 2 s, far longer than the 50 ms waited before closing.
    worker->setMaxThreads(1);
    worker->setFigureSaver([](const plot::Figure &, const std::string &) {
        QThread::msleep(5); // a slow writer
    });
    int finished = 0;
    // No receiver is given, so the lambda runs in the thread that emits. The count is read only
    // after close() has returned, when the batch must have ended.
    connect(worker, &toolboxworkers::RunBatch::finished, [&] { ++finished; });
    auto *thread = new QThread;
    // The worker is moved before the thread starts, so that started runs runstft in that thread
    // and not in the window's.
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &toolboxworkers::RunBatch::runstft);
    thread->start();
    w->watchBatch(worker, thread);
    w->show();
    QTest::qWait(50);
    QVERIFY(w->batchRunning());

    // Answering No must leave everything as it was: the window open, closesignal not emitted and
    // the batch not told to stop.
    asker.answers = {QMessageBox::No};
    QVERIFY(!w->close());
    QCOMPARE(closed.count(), 0);
    QVERIFY(!worker->stopsignal);

    // Becomes null when the window is deleted. After the next close, w itself may dangle and must
    // not be used.
    QPointer<Shell> alive(w);
    asker.answers = {QMessageBox::Yes};
    w->close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(worker->stopsignal);
    // close() must have waited for the batch: the finished signal has come once and the thread has
    // ended by the time it returns.
    QCOMPARE(finished, 1);
    QVERIFY(thread->isFinished());
    QTRY_VERIFY(alive.isNull()); // deleted on close
    // The window does not own these two. Destroying a QThread that still runs aborts the program,
    // so they are deleted only after the check that it has finished.
    delete worker;
    delete thread;
}

void ToolboxPanelsTest::screenshot()
{
    Shell w;
    auto *curve = w.pw->addGraph();
    QVector<double> x, y;
    for (int i = 0; i < 2000; ++i) {
        // Every tenth sample's time, so 2000 points cover 0 to 1.999.
        x << (*w.time)[size_t(i) * 10];
        y << std::sin(i * 0.02) * 50 + 100;
    }
    curve->setData(x, y);
    // The axes are fitted first because the cursors and the region take their positions from the
    // visible range.
    w.pw->rescaleAxes();
    w.addcurose();
    w.addselecter();
    w.addsigLabel("signal0", {0.3, 0.6});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.pw->replot();
    // The picture is written only when the variable names a folder; otherwise the test just checks
    // that the filled window shows and draws.
    const QString out = QString::fromLocal8Bit(qgetenv("ORVANE_SCREENSHOT_DIR"));
    if (!out.isEmpty())
        w.grab().save(out + "/toolboxshell.png");
}

ORVANE_QTEST_MAIN(ToolboxPanelsTest)
#include "toolboxpanels_test.moc"
