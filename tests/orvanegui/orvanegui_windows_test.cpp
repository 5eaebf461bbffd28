// Where results appear: every new item window opens inside the document area, raised, with
// the folder part that shows it current; the plot menu finds its sheet behind a figure; drops
// are accepted exactly when something is imported; the sheet's tool tabs stay in reach.
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "orvanegui.h"
#include "ui/stylesheet/mplresource/pictures.h"
#include "ui/stylesheet/theme.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/traceviewer.h"
#include "widget/orvspewidget/spectraview.h"
#include "widget/tablewidget/orvtablewidget.h"
#include "widget/tablewidget/tableui/sheettabtools.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::ScriptedAsker;

namespace {

QString currentPart(const Orvane &w)
{
    const ValueDict node = w.getcurrentTreeSelected();
    const Value &part = node.at("childitem");
    return QString::fromStdString(node.at("rootitem").str()) + "/" +
           (part.isText() ? QString::fromStdString(part.text()) : QString());
}

// Sends a drag enter and then a drop of `mime` to `target` at its centre: whether each was
// accepted.
std::pair<bool, bool> dragAndDrop(QWidget *target, QMimeData *mime)
{
    const QPointF at = QRectF(target->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                          Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(target, &drop);
    delete mime;
    return {enter.isAccepted(), drop.isAccepted()};
}

// A sheet window with one float column (named "Dwell" unless told), its column selected and
// its window active.
ORVTableWidget *sheetWithData(Orvane &w, const char *column = "Dwell")
{
    w.createNewTable();
    auto *sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->activeSubWindow()->widget());
    std::vector<double> values(200);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 17);
    auto data = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value(std::string(column)), frame::Column::float64(values)}}));
    sheet->data->set(sheet->currentsheet(), data);
    sheet->data->setViewdf(data);
    sheet->htview->selectionModel()->select(sheet->htview->model()->index(0, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Columns);
    return sheet;
}

QMimeData *filesMime(const QStringList &paths)
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    return mime;
}

} // namespace

class OrvaneWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        setAsker(&m_asker);
        m_asker = ScriptedAsker();
    }
    void cleanup() { setAsker(nullptr); }

    void placesInsideTheArea_data();
    void placesInsideTheArea();
    void newWindowsOpenInsideRaisedAndShown();
    void viewerFiguresComeForward();
    void plotMenuBehindAFigure();
    void dropsAreAcceptedWhenImported();
    void toolTabsStayInReach_data();
    void toolTabsStayInReach();
    void titleNamesOneMaximizedWindow();
    void figuresFromOneSheetCascade();
    void figuresAndSheetsCascadeInTheArea();
    void plotMenuTakesTheSheetClickedLast();
    void columnPromptOpensOverItsSheet();
    void itemDoubleClickOpensWithoutRenaming();
    void itemWindowsTakeTheMainWindowsSettings_data();
    void itemWindowsTakeTheMainWindowsSettings();
    void openWindowsFollowAThemeChosenLater();
    void sheetResultReplacesTheItemsSheets();

private:
    ScriptedAsker m_asker;
    QTemporaryDir m_dir;
};

void OrvaneWindowsTest::placesInsideTheArea_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("after"); // (-1, -1): no active window
    QTest::addColumn<int>("held");     // the cascade's first spots held by other windows
    QTest::addColumn<QRect>("place");
    QTest::newRow("first window") << QSize(800, 600) << QSize(1400, 800) << QPoint(-1, -1) << 0
                                  << QRect(0, 0, 800, 600);
    QTest::newRow("one cascade step")
        << QSize(800, 600) << QSize(1400, 800) << QPoint(0, 0) << 0 << QRect(28, 28, 800, 600);
    QTest::newRow("step would leave: back at the top left")
        << QSize(800, 600) << QSize(1400, 800) << QPoint(580, 190) << 0 << QRect(0, 0, 800, 600);
    QTest::newRow("larger than the area shrinks")
        << QSize(900, 600) << QSize(700, 500) << QPoint(-1, -1) << 0 << QRect(0, 0, 700, 500);
    QTest::newRow("area not laid out yet")
        << QSize(900, 600) << QSize(0, 0) << QPoint(10, 10) << 0 << QRect(0, 0, 900, 600);
    QTest::newRow("down the cascade the window gives up size to stay inside")
        << QSize(800, 600) << QSize(1000, 700) << QPoint(84, 84) << 0 << QRect(112, 112, 800, 588);
    QTest::newRow("held spots are passed")
        << QSize(800, 600) << QSize(1400, 800) << QPoint(0, 0) << 3 << QRect(84, 84, 800, 600);
    QTest::newRow("past the last spot, round to the top left and past the held ones")
        << QSize(800, 600) << QSize(1000, 700) << QPoint(336, 336) << 2 << QRect(56, 56, 800, 600);
    QTest::newRow("every spot held: the first after the active one")
        << QSize(800, 600) << QSize(600, 400) << QPoint(0, 0) << 5 << QRect(28, 28, 572, 372);
}

void OrvaneWindowsTest::placesInsideTheArea()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, area);
    QFETCH(QPoint, after);
    QFETCH(int, held);
    QFETCH(QRect, place);
    const auto from = after.x() < 0 ? std::nullopt : std::optional<QPoint>(after);
    const auto taken = [held](QPoint at) { return at.x() == at.y() && at.x() < held * 28; };
    QCOMPARE(subWindowPlace(wanted, area, from, taken), place);
}

void OrvaneWindowsTest::newWindowsOpenInsideRaisedAndShown()
{
    Orvane w(false);
    w.resize(1400, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = w.mdiMain->viewport()->rect();
    // Many sheets in a row: none leaves the area, each is the active one and in front.
    for (int i = 0; i < 12; ++i) {
        w.createNewTable();
        QMdiSubWindow *sub = w.mdiMain->activeSubWindow();
        QVERIFY(sub && qobject_cast<ORVTableWidget *>(sub->widget()));
        QVERIFY2(area.contains(sub->geometry()),
                 qPrintable(QStringLiteral("sheet %1 at %2,%3 %4x%5")
                                .arg(i)
                                .arg(sub->x())
                                .arg(sub->y())
                                .arg(sub->width())
                                .arg(sub->height())));
        QVERIFY(sub->isVisible());
        QCOMPARE(w.mdiMain->subWindowList(QMdiArea::StackingOrder).last(), sub);
    }
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOTS"); !shots.isEmpty())
        w.grab().save(shots + "/placement_12_sheets.png");
    // With the "Data" part in view a new sheet would open hidden: the tree moves to "Table".
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
        QVERIFY(!sub->isVisible());
    w.createNewTable();
    QCOMPARE(currentPart(w), QString("Folder1/Table"));
    QMdiSubWindow *newest = w.mdiMain->activeSubWindow();
    QVERIFY(newest && newest->isVisible() && area.contains(newest->geometry()));
    // Opening the item of a hidden window brings its part, and the window, forward.
    auto *first = qobject_cast<ORVTableWidget *>(w.mdiMain->subWindowList().first()->widget());
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.createorvtable(first->info);
    QCOMPARE(currentPart(w), QString("Folder1/Table"));
    QCOMPARE(w.mdiMain->activeSubWindow()->widget(), first);
    QVERIFY(first->isVisible());
    // A window left outside a smaller area comes back inside when it is brought forward.
    QMdiSubWindow *far = w.mdiMain->subWindowList().first();
    far->move(area.width() - 50, area.height() - 50);
    w.createorvtable(first->info);
    QVERIFY(w.mdiMain->viewport()->rect().contains(far->geometry()));
}

void OrvaneWindowsTest::viewerFiguresComeForward()
{
    Orvane w(false);
    w.resize(1400, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance(
        {QString(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf"});
    w.tableWidget_PE->selectRow(0);
    w.allentranceOfrawdatafig();
    auto *viewer = qobject_cast<gui::Traceviewer *>(w.mdiMain->currentSubWindow()->widget());
    QVERIFY(viewer);
    QVERIFY(w.mdiMain->viewport()->rect().contains(w.mdiMain->currentSubWindow()->geometry()));
    viewer->cv1->setValue(0.0);
    viewer->cv2->setValue(0.05);
    viewer->superlesTimeFreq();
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->busy(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(w.model().project().at("Folder1").Figure.size(), size_t(1), 60000);
    QMdiSubWindow *sub = w.mdiMain->activeSubWindow();
    QVERIFY(sub);
    auto *figure = qobject_cast<visualization::Fig2DCore *>(sub->widget());
    QVERIFY2(figure, qPrintable(sub->windowTitle()));
    QVERIFY(figure->windowTitle().endsWith("_timefreq"));
    QVERIFY(sub->isVisible());
    QVERIFY(w.mdiMain->viewport()->rect().contains(sub->geometry()));
    QCOMPARE(currentPart(w), QString("Folder1/Figure"));
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOTS"); !shots.isEmpty())
        w.grab().save(shots + "/placement_timefreq.png");
}

void OrvaneWindowsTest::plotMenuBehindAFigure()
{
    Orvane w(false);
    w.resize(1400, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ORVTableWidget *sheet = sheetWithData(w);
    QVERIFY(sheet);
    m_asker.asked.clear();
    w.allfigureentry("actionHistchart");
    const auto figures = [&] { return w.model().project().at("Folder1").Figure.size(); };
    QCOMPARE(figures(), size_t(1));
    QVERIFY(qobject_cast<visualization::Fig2DCore *>(w.mdiMain->activeSubWindow()->widget()));
    // The figure is active now: the next plot still takes the sheet shown last.
    w.allfigureentry("actionHistchart");
    QCOMPARE(figures(), size_t(2));
    QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
    // With the sheet closed, the plot menu names the active window and what to do.
    sheet->parentWidget()->close();
    QTRY_VERIFY(w.mdiMain->activeSubWindow());
    w.allfigureentry("actionHistchart");
    QCOMPARE(figures(), size_t(2));
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY2(m_asker.asked[0].startsWith("Error|The active window") &&
                 m_asker.asked[0].contains("is not a sheet"),
             qPrintable(m_asker.asked[0]));
}

void OrvaneWindowsTest::dropsAreAcceptedWhenImported()
{
    Orvane w(false);
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A workbook file written by the model; a blank in its name, which the URL spells %20.
    const QString csv = m_dir.filePath("drop me.orvtb");
    {
        ORVModel source("0.1.0");
        source.projectInit();
        source.updateviewfolder(std::string("Folder1"), std::string("Table"));
        source.addnewTable();
        source.saveorvtable(csv.toStdString(), "Folder1", "Table",
                            source.project().at("Folder1").Table.keys().front());
    }
    const QString odd = m_dir.filePath("notes.xyz");
    QFile(odd).open(QIODevice::WriteOnly);
    struct Case {
        const char *name;
        QStringList paths;
        bool accepted;
        size_t tables; // "Table" items of Folder1 afterwards
    };
    const std::vector<Case> cases{
        {"nothing it imports", {odd}, false, 0},
        {"a table file", {csv}, true, 1},
        {"a table among unknown files", {odd, csv}, true, 2},
    };
    QWidget *tree = w.treeWidget_PE->viewport();
    // A file of another extension goes to the text import wizard: cancel it, noting it came.
    int wizards = 0;
    QTimer cancelWizard;
    QObject::connect(&cancelWizard, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++wizards;
            d->reject();
        }
    });
    cancelWizard.start(20);
    for (const Case &c : cases) {
        m_asker.asked.clear();
        const auto [entered, dropped] = dragAndDrop(tree, filesMime(c.paths));
        QCOMPARE(entered, c.accepted);
        QCOMPARE(dropped, c.accepted);
        // The import runs once the drop is answered.
        QTRY_COMPARE_WITH_TIMEOUT(w.model().project().at("Folder1").Table.size(), c.tables, 60000);
        if (c.paths.contains(odd) && c.accepted)
            QTRY_COMPARE_WITH_TIMEOUT(wizards, 1, 60000);
    }
    cancelWizard.stop();
    // The sheet grid imports nothing, so it refuses the drag; text included.
    w.createNewTable();
    auto *sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->activeSubWindow()->widget());
    QVERIFY(sheet);
    auto *text = new QMimeData;
    text->setText(csv);
    const auto [gridEnter, gridDrop] = dragAndDrop(sheet->tb->viewport(), text);
    QVERIFY(!gridEnter && !gridDrop);
    const auto [tabsEnter, tabsDrop] = dragAndDrop(sheet->sheetlistview, filesMime({csv}));
    QVERIFY(!tabsEnter && !tabsDrop);
}

void OrvaneWindowsTest::toolTabsStayInReach_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("reportPane");
    for (int width : {1000, 700, 520, 420, 300})
        QTest::addRow("%d px", width) << width << false;
    QTest::addRow("520 px with the report pane") << 520 << true;
    QTest::addRow("800 px with the report pane") << 800 << true;
}

void OrvaneWindowsTest::toolTabsStayInReach()
{
    QFETCH(int, width);
    QFETCH(bool, reportPane);
    Orvane w(false);
    w.resize(1400, 900);
    w.createNewTable();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->activeSubWindow()->widget());
    QVERIFY(sheet);
    if (reportPane) // as a least-squares fit opens it
        sheet->updatelog(std::string("### OLS fit\n"), std::nullopt);
    sheet->parentWidget()->resize(width, 600);
    sheet->tabtool->updatelabel(1000000, 12);
    QTest::qWait(30);
    ToolTabwidget *tabs = sheet->tabtool;
    QTabBar *bar = tabs->tabBar();
    QCOMPARE(tabs->count(), 3);
    QVERIFY2(bar->isVisible() && bar->width() > 0, qPrintable(QString::number(bar->width())));
    const QRect barRect = bar->geometry();
    for (QWidget *corner : {static_cast<QWidget *>(tabs->redotolbar), tabs->cornertoolbar})
        if (corner->isVisible())
            QVERIFY2(
                !barRect.intersects(corner->geometry()),
                qPrintable(
                    QStringLiteral("%1 covers the tabs").arg(corner->metaObject()->className())));
    QVERIFY(tabs->toggleButton->isVisible());
    const QRect right = tabs->cornertoolbar->geometry();
    QVERIFY2(right.left() >= 0 && right.right() < tabs->width(),
             qPrintable(QStringLiteral("corner %1..%2 of %3, bar %4..%5, left corner %6..%7")
                            .arg(right.left())
                            .arg(right.right())
                            .arg(tabs->width())
                            .arg(barRect.left())
                            .arg(barRect.right())
                            .arg(tabs->redotolbar->geometry().left())
                            .arg(tabs->redotolbar->geometry().right())));
    // Every tab can be brought on show: it fits, or the bar scrolls to it.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QTest::qWait(10);
        const QRect tab = bar->tabRect(i);
        QVERIFY2(tab.left() >= 0 && tab.right() < bar->width() + 1,
                 qPrintable(QStringLiteral("tab %1 at %2..%3 of %4")
                                .arg(tabs->tabText(i))
                                .arg(tab.left())
                                .arg(tab.right())
                                .arg(bar->width())));
    }
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOTS");
        !shots.isEmpty() && width == 520)
        sheet->parentWidget()->grab().save(
            shots + (reportPane ? "/sheet_tabs_520_report.png" : "/sheet_tabs_520.png"));
}

// While a sub-window is maximized the area shows its name after the project's; marking the
// project changed must not take that name into the project's title, or each maximized window
// added one more until the next save.
void OrvaneWindowsTest::titleNamesOneMaximizedWindow()
{
    Orvane w(false);
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.isnamed = true;
    w.defaultsPath = "/data";
    w.projectname = "a.orv";
    w.unsaved = false;
    w.updatewindowTitle();
    const QString marked = QStringLiteral("Orvane    /data/a.orv*");
    for (int k = 0; k < 4; ++k) {
        w.createNewTable(); // marks the project changed
        QMdiSubWindow *sub = w.mdiMain->activeSubWindow();
        QVERIFY(sub);
        sub->showMaximized();
        QCoreApplication::processEvents();
        w.model().addnewTable();
        QCoreApplication::processEvents();
        QVERIFY2(w.windowTitle().startsWith(marked), qPrintable(w.windowTitle()));
        QVERIFY2(w.windowTitle().count(QStringLiteral(" - [")) <= 1, qPrintable(w.windowTitle()));
    }
    for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
        sub->showNormal();
    QCoreApplication::processEvents();
    QCOMPARE(w.windowTitle(), marked);
}

// Each figure is made with the sheet active again; the new ones step down from each other
// rather than all opening at the one spot past the sheet.
void OrvaneWindowsTest::figuresFromOneSheetCascade()
{
    Orvane w(false);
    w.resize(1400, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ORVTableWidget *sheet = sheetWithData(w);
    QVERIFY(sheet);
    auto *sheetWindow = qobject_cast<QMdiSubWindow *>(sheet->parentWidget());
    QVERIFY(sheetWindow);
    QList<QPoint> places;
    for (int k = 0; k < 4; ++k) {
        w.mdiMain->setActiveSubWindow(sheetWindow);
        w.allfigureentry("actionHistchart");
        QMdiSubWindow *figure = w.mdiMain->activeSubWindow();
        QVERIFY(figure && figure != sheetWindow);
        QVERIFY2(!places.contains(figure->pos()),
                 qPrintable(QStringLiteral("figure %1 at %2,%3 over another")
                                .arg(k)
                                .arg(figure->x())
                                .arg(figure->y())));
        QVERIFY(w.mdiMain->viewport()->rect().contains(figure->geometry()));
        places << figure->pos();
    }
    QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
}

// In a work area about one window large, three figures drawn one after another from one sheet
// and then a second sheet: each opens one cascade step from the window in front, none on the
// place of another, all inside the area.
void OrvaneWindowsTest::figuresAndSheetsCascadeInTheArea()
{
    Orvane w(false);
    w.resize(1100, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ORVTableWidget *sheet = sheetWithData(w);
    QVERIFY(sheet);
    for (int k = 0; k < 3; ++k)
        w.allfigureentry("actionHistchart");
    w.createNewTable();
    const QRect area = w.mdiMain->viewport()->rect();
    QStringList seen;
    for (QMdiSubWindow *s : w.mdiMain->subWindowList())
        seen << QStringLiteral("%1 at %2,%3 %4x%5")
                    .arg(s->windowTitle())
                    .arg(s->x())
                    .arg(s->y())
                    .arg(s->width())
                    .arg(s->height());
    const QString report =
        QStringLiteral("area %1x%2: %3").arg(area.width()).arg(area.height()).arg(seen.join("; "));
    // The area holds one window of 800 x 600 and little more: the test is about its edge.
    QVERIFY2(area.width() < 1000 && area.height() < 700, qPrintable(report));
    QList<QPoint> places;
    for (QMdiSubWindow *s : w.mdiMain->subWindowList()) {
        QVERIFY2(!places.contains(s->pos()), qPrintable(report));
        QVERIFY2(area.contains(s->geometry()), qPrintable(report));
        places << s->pos();
    }
    QCOMPARE(places.size(), 5);
    QCOMPARE(w.mdiMain->activeSubWindow(), w.mdiMain->subWindowList().last());
    if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOTS"); !shots.isEmpty())
        w.grab().save(shots + "/cascade_3_figures_2_sheets.png");
    QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
}

namespace {

// Keeps the columns each statistical figure offered and answers as Cancel.
struct OfferedColumns : visualization::DrawAsker {
    QStringList offered;
    std::optional<ValueDict> drawparm(QObject *, const std::string &,
                                      const ValueDict &setting) override
    {
        offered << QString::fromStdString(setting.at("datalist").repr());
        return std::nullopt;
    }
};

} // namespace

// Two workbooks and a figure of the first in front: after a click on the second's title bar,
// the plot menu draws from the second.
void OrvaneWindowsTest::plotMenuTakesTheSheetClickedLast()
{
    Orvane w(false);
    w.resize(1400, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ORVTableWidget *first = sheetWithData(w, "Dwell");
    ORVTableWidget *second = sheetWithData(w, "Blockade");
    QVERIFY(first && second);
    auto *firstWindow = qobject_cast<QMdiSubWindow *>(first->parentWidget());
    auto *secondWindow = qobject_cast<QMdiSubWindow *>(second->parentWidget());
    QVERIFY(firstWindow && secondWindow);
    w.mdiMain->setActiveSubWindow(firstWindow);
    w.allfigureentry("actionHistchart");
    QVERIFY(qobject_cast<visualization::Fig2DCore *>(w.mdiMain->activeSubWindow()->widget()));
    OfferedColumns columns;
    visualization::DrawAskerScope scope(columns);
    // The main window without focus, as on a display without a window manager: a press gives
    // the clicked window no focus and so does not activate it by itself.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
    QTRY_VERIFY(!w.isActiveWindow());
    const QPoint title(secondWindow->width() / 2, secondWindow->widget()->geometry().top() / 2);
    QTest::mouseClick(secondWindow, Qt::LeftButton, {}, title);
    w.allfigureentry("actionsnsviolin");
    QCOMPARE(columns.offered.size(), 1);
    QVERIFY2(columns.offered[0].contains("Blockade") && !columns.offered[0].contains("Dwell"),
             qPrintable(columns.offered[0]));
    // With the figure in front again, the sheet clicked last is still the one meant.
    w.mdiMain->setActiveSubWindow(w.mdiMain->subWindowList()[2]);
    w.allfigureentry("actionsnsviolin");
    QCOMPARE(columns.offered.size(), 2);
    QVERIFY2(columns.offered[1].contains("Blockade"), qPrintable(columns.offered[1]));
}

// The histogram of two columns asks how many columns its grid has: the prompt opens centred
// over the sheet window it is drawn from, inside the screen, not at the far left.
void OrvaneWindowsTest::columnPromptOpensOverItsSheet()
{
    Orvane w(false);
    const QRect screen = w.screen()->availableGeometry();
    w.setGeometry(screen);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.createNewTable();
    auto *sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->activeSubWindow()->widget());
    QVERIFY(sheet);
    std::vector<double> a(100), b(100);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = double(i % 13);
        b[i] = double(i % 7);
    }
    auto data = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value(std::string("Dwell")), frame::Column::float64(a)},
                                   {Value(std::string("Blockade")), frame::Column::float64(b)}}));
    sheet->data->set(sheet->currentsheet(), data);
    sheet->data->setViewdf(data);
    sheet->htview->selectAll();
    // The sheet made smaller and placed away from the area's top left, as a user leaves it.
    auto *sheetWindow = qobject_cast<QMdiSubWindow *>(sheet->parentWidget());
    const QSize area = w.mdiMain->viewport()->size();
    sheetWindow->setGeometry(area.width() / 2, area.height() / 5, area.width() / 2,
                             area.height() / 2);
    QRect prompt;
    QString title;
    std::function<void()> answer = [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QInputDialog *>(top); d && d->isVisible()) {
                prompt = d->frameGeometry();
                title = d->windowTitle();
                if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOTS");
                    !shots.isEmpty()) {
                    QTest::qWait(300);
                    QGuiApplication::primaryScreen()->grabWindow(0).save(shots +
                                                                         "/column_prompt.png");
                }
                d->accept();
                return;
            }
        QTimer::singleShot(10, answer);
    };
    QTimer::singleShot(0, answer);
    w.allfigureentry("actionHistchart");
    QCOMPARE(title, QString("Set columns"));
    const QRect over(sheetWindow->mapToGlobal(QPoint(0, 0)), sheetWindow->size());
    const QString report = QStringLiteral("prompt at %1,%2 %3x%4, sheet at %5,%6 %7x%8")
                               .arg(prompt.x())
                               .arg(prompt.y())
                               .arg(prompt.width())
                               .arg(prompt.height())
                               .arg(over.x())
                               .arg(over.y())
                               .arg(over.width())
                               .arg(over.height());
    QVERIFY2((prompt.center() - over.center()).manhattanLength() <= 4, qPrintable(report));
    QVERIFY2(screen.contains(prompt), qPrintable(report));
    QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
}

// A double click on an item-table row opens the item and starts no rename, also on the row
// already selected; F2 renames.
void OrvaneWindowsTest::itemDoubleClickOpensWithoutRenaming()
{
    Orvane w(false);
    w.resize(1400, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.createNewTable();
    w.createNewTable();
    for (QMdiSubWindow *s : w.mdiMain->subWindowList())
        s->close();
    QTRY_VERIFY(w.mdiMain->subWindowList().isEmpty());
    myTableView *table = w.tableWidget_PE;
    QCOMPARE(table->model()->rowCount(), 2);
    // A rename in progress shows the name editor in the table.
    const auto renaming = [table] {
        for (const QLineEdit *e : table->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return true;
        return false;
    };
    // Opening an item may take longer than the double-click interval (a recording is read
    // behind a notice that keeps events flowing).
    connect(table, &QAbstractItemView::doubleClicked, &w,
            [] { QTest::qWait(QApplication::doubleClickInterval() + 100); });
    for (int row : {0, 1, 1}) {
        const QModelIndex name = table->model()->index(row, 1);
        const QPoint at = table->visualRect(name).center();
        // The row is selected first when it is not yet: the second round clicks it selected.
        if (table->currentRow() != row) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::qWait(QApplication::doubleClickInterval() + 50);
        }
        // A double click as the system delivers it: press, release, press, double click,
        // release.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(w.mdiMain->activeSubWindow());
        QTest::qWait(2 * QApplication::doubleClickInterval());
        QVERIFY2(!renaming(), qPrintable(QStringLiteral("row %1 went into renaming").arg(row)));
        QCOMPARE(table->model()->data(name).toString(), QStringLiteral("Table%1").arg(row + 1));
        w.mdiMain->activeSubWindow()->close();
        QTRY_VERIFY(w.mdiMain->subWindowList().isEmpty());
        table->setFocus();
    }
    // F2 on the current row is the road to a rename.
    table->setCurrentIndex(table->model()->index(0, 1));
    QTest::keyClick(table, Qt::Key_F2);
    QVERIFY(renaming());
}

void OrvaneWindowsTest::itemWindowsTakeTheMainWindowsSettings_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("icons");
    QTest::newRow("lightblue") << "lightblue"
                               << "blue";
    QTest::newRow("light") << "light"
                           << "blue";
    QTest::newRow("dark: white icons") << "dark"
                                       << "white";
}

void OrvaneWindowsTest::itemWindowsTakeTheMainWindowsSettings()
{
    QFETCH(QString, theme);
    QFETCH(QString, icons);
    Orvane w(false);
    w.theme->style = theme;
    w.defaultsPath = m_dir.path();
    w.createNewTable();
    auto *sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->activeSubWindow()->widget());
    QVERIFY(sheet);
    QCOMPARE(sheet->skinstyle, icons);
    QCOMPARE(sheet->defaultsPath, m_dir.path());
    // The undo icon is the theme's.
    auto *undo = sheet->findChild<QAction *>("actionUndo");
    QVERIFY(undo);
    const QString file = QStringLiteral(":/%1/undo_%1.svg").arg(icons);
    QVERIFY(QFile::exists(file));
    QCOMPARE(undo->icon().pixmap(24).toImage(), QIcon(file).pixmap(24).toImage());
    Traceviewer trace(&w);
    QCOMPARE(trace.skinstyle, icons);
    Spectraview spectra(&w);
    QCOMPARE(spectra.skinstyle, icons);
}

// Dark to light with windows open: their tool bars leave the white set, which a light
// background hides, for the blue one, as a window opened after the change has.
void OrvaneWindowsTest::openWindowsFollowAThemeChosenLater()
{
    Orvane w(false);
    w.theme->style = "dark";
    w.update_theme_event();
    w.defaultsPath = m_dir.path();
    w.createNewTable();
    auto *sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->activeSubWindow()->widget());
    QVERIFY(sheet);
    Traceviewer trace(&w);
    Spectraview spectra(&w);
    QCOMPARE(trace.skinstyle, QString("white"));
    QAction *light = nullptr;
    for (QAction *a : w.menu_theme_->actions())
        if (a->data().toString() == "light")
            light = a;
    QVERIFY(light);
    light->trigger();
    QCOMPARE(w.theme->style, QString("light"));
    QCOMPARE(sheet->skinstyle, QString("blue"));
    QCOMPARE(trace.skinstyle, QString("blue"));
    QCOMPARE(spectra.skinstyle, QString("blue"));
    int checked = 0;
    for (QWidget *window : {static_cast<QWidget *>(sheet), static_cast<QWidget *>(&trace),
                            static_cast<QWidget *>(&spectra)})
        for (QAction *a : window->findChildren<QAction *>()) {
            const QString ico = a->property("orvaneSetIcon").toString();
            if (ico.isEmpty())
                continue;
            const QString file = QStringLiteral(":/blue/%1_blue.svg").arg(ico);
            if (!QFile::exists(file))
                continue;
            QCOMPARE(a->icon().pixmap(24).toImage(), gui::pictureIcon(file).pixmap(24).toImage());
            ++checked;
        }
    QVERIFY(checked > 10);
}

void OrvaneWindowsTest::sheetResultReplacesTheItemsSheets()
{
    Orvane w(false);
    w.createNewTable();
    auto *sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->activeSubWindow()->widget());
    QVERIFY(sheet);
    OrvTbModel *book = sheet->data;
    auto one = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value(std::string("a")), frame::Column::float64({1, 2})}}));
    auto two = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value(std::string("b")), frame::Column::float64({3})}}));
    emit sheet->resetdataSignal(sheet->info, {{"Result", one}, {"Stats", two}});
    const TableItem stored = w.model().getTableItem(sheet->info.at("rootitem").text(),
                                                    sheet->info.at("itemname").text());
    // The same workbook, holding the new sheets only, shows one of them.
    QCOMPARE(stored.get(), book);
    QCOMPARE(book->keys(), (std::vector<std::string>{"Result", "Stats"}));
    QCOMPARE(book->at("Stats"), two);
    QCOMPARE(book->currentdataindex, std::optional<std::string>("Result"));
}

int main(int argc, char **argv)
{
    return orvane::test::runInTemporaryHome<OrvaneWindowsTest>(argc, argv);
}

#include "orvanegui_windows_test.moc"
