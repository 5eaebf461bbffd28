// The application controller: start-up state, the title and save-state machine, close and
// delete prompts, file routing, the per-folder window rule, the context menus, saving and
// reopening a project, window settings and the language.
#include "apps/visualization/dialogdrawasker.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/figureeditwidget/mpltool/figureexport.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/plotinput.h"
#include "config/settingsstore.h"
#include "fileio/importwizard.h"
#include "orvane/version.h"
#include "orvanegui.h"
#include "support/chineseshots.h"
#include "ui/stylesheet/theme.h"
#include "utils/orvbase/busydialog.h"
#include "utils/orvbase/busywork.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvmodelview.h"
#include "utils/orvbase/samplearray.h"
#include "widget/basewidget/aboutpanel.h"
#include "widget/basewidget/asker.h"
#include "widget/divizadeduvovur/nptbdialog/toolboxdialogs.h"
#include "widget/guitestsupport.h"
#include "widget/itemwindow.h"
#include "widget/orvdatawidget/signalview.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/orvdatawidget/traceviewer.h"
#include "widget/orvspewidget/spectraview.h"
#include "widget/qtipython/consolenamespace.h"
#include "widget/tablewidget/orvtablewidget.h"
#include "widget/tablewidget/tabletool/fillvaluesdialog.h"
#include "widget/tablewidget/tabletool/meltingdialog.h"
#include "widget/tablewidget/tabletool/pivotingdialog.h"
#include "widget/tablewidget/tabletool/seekreplacedialog.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"
#include "widget/tablewidget/tableui/sheettabtools.h"
#include "widget/toolwidget/psdprops.h"

#include "ui_axisstyler.h"
#include "ui_clusteringform.h"
#include "ui_figprops.h"
#include "ui_fittingform.h"
#include "ui_parameterdialogform.h"
#include "ui_parmtableform.h"
#include "ui_toolboxmainform.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMovie>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <latch>
#include <memory>
#include <thread>

#include <unistd.h>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::FakeItemWindow;
using orvane::test::ScriptedAsker;

namespace {

// An event table as a viewer's extraction hands it over.
std::shared_ptr<OrvTbModel> eventTable()
{
    // One sheet "result" with a single column A of two numbers; the tests that use it look at
    // where the workbook goes, not at its content.
    auto book = std::make_shared<OrvTbModel>();
    book->addsheet(std::string("result"), std::make_shared<OrvArray>(frame::Frame::fromColumns(
                                              {{Value("A"), frame::Column::float64({1.0, 2.0})}})));
    return book;
}

// Folder1's recording from the test ABF file, opened in its viewer.
gui::Traceviewer *openedAbfViewer(Orvane &w)
{
    // The order matters: the selected Data part decides which folder takes the file, and row 0
    // must be selected before the entrance opens the current item. The result is null when no
    // sub-window is active or the active one holds no recording viewer, so callers test it.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance(
        {QString(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf"});
    w.tableWidget_PE->selectRow(0);
    w.allentranceOfrawdatafig();
    QMdiSubWindow *sub = w.mdiMain->currentSubWindow();
    return sub ? qobject_cast<gui::Traceviewer *>(sub->widget()) : nullptr;
}

// The lines `run` writes to standard output, but those of the test's own log.
QStringList printedLines(const std::function<void()> &run)
{
    // The redirection works on the file descriptor, so it catches output from C and C++ streams
    // and from libraries alike, as long as they write to standard output.
    QTemporaryFile out;
    if (!out.open())
        return {QStringLiteral("(no temporary file)")};
    // Text still waiting in the buffer belongs to the time before `run`; without this flush it
    // would end up in the temporary file.
    std::fflush(stdout);
    // Keeps a second descriptor on the former target of standard output, from which it is restored
    // after the run.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(out.handle(), STDOUT_FILENO);
    run();
    // Pushes out what `run` printed while the descriptor still points to the temporary file; after
    // the switch back it would go to the terminal and be missing from the result.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its position with the file, which now stands at the end of
    // what was written.
    out.seek(0);
    QStringList lines;
    // Lines of the test log start with a Q, such as QDEBUG or QWARN. A program line that starts
    // with a capital Q would be dropped with them, as are empty lines.
    for (const QString &line : QString::fromUtf8(out.readAll()).split('\n'))
        if (!line.isEmpty() && !line.startsWith('Q'))
            lines << line;
    return lines;
}

// Lists a menu by object names in the order shown, which do not change with the language. A
// submenu is listed by the name of its menu, since that name is set on the menu and not on the
// action that opens it.
QStringList entries(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->menu() ? a->menu()->objectName() : a->objectName());
    return out;
}

} // namespace

class OrvaneTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The pointer is installed first and the object behind it replaced afterwards; the address
        // stays valid, and each test starts with no answers and no recorded questions.
        setAsker(&m_asker);
        m_asker = ScriptedAsker();
    }
    void cleanup() { setAsker(nullptr); }

    void startsWithOneFolderAndItsTablePart();
    void everyActionButRecentIsConnected();
    void titleFollowsNameAndChanges();
    void freshProjectClosesWithoutQuestion();
    void unsavedWorkAsksSaveDiscardCancel();
    void deletingAsksFirst();
    void deletedTablesTakeTheirSheetWindows_data();
    void deletedTablesTakeTheirSheetWindows();
    void deletedDataTakesItsViewers_data();
    void deletedDataTakesItsViewers();
    void routingByExtension_data();
    void routingByExtension();
    void routingByContent_data();
    void routingByContent();
    void droppedFilesReachTheirPart();
    void importTableDialogTakesSeveralFiles();
    void aDamagedFileDoesNotEndTheBatch();
    void failedTableImportKeepsTheShownPart();
    void onlyCheckedWorkbooksExportAsResults();
    void checkedWorkbooksExportWithOneReport();
    void folderExportsAskAndReport_data();
    void folderExportsAskAndReport();
    void checkAllBoxOfTheItemTable();
    void spectrumItemsOpenTheViewerAndSendResultsToTables();
    void psdPlotDrawsTheViewersCursorRange();
    void aViewersResultsStayWithItsRecording();
    void windowsFollowTheSelectedFolder_data();
    void windowsFollowTheSelectedFolder();
    void contextMenusOfEachPart();
    void reusedSignalViewComesBackNormal();
    void droppingAFitThatIsNotThereIsRefused();
    void tablesOpenInOneSheetWindowEach();
    void openItemsRecordTheirWindows_data();
    void openItemsRecordTheirWindows();
    void sheetToolTabsClearTheCornerBarsInEveryTheme();
    void consoleSheetIntoAnOpenWorkbookIsUndoable();
    void consoleKeepsTheFocusWhenItOpensATable();
    void consoleChangesOfABusyWorkbookAreRefused();
    void darkThemeKeepsTitlesAndSheetSizeReadable();
    void savedProjectOpensAgain();
    void aProjectAnotherWindowEditsOpensReadOnly();
    void failedLoadKeepsTheOpenProject();
    void tableFilesWithoutATableAreReported();
    void windowSettingsRoundTrip();
    void readingAMissingWindowStateCreatesNoFolder();
    void languageChoiceLastsTheRun();
    void chineseReachesDockTreeItemsSheetAndThemes();
    void chineseReachesToolWindowsViewerAndFileDialog();
    void chineseReachesBaselineFiguresToolboxAndFitting();
    void memoryReadoutFormat();
    void packageFontsRegisterAndTheRestIsSkipped();
    void splashIgnoresTheMouse();
    void screenshotsWhenAsked();
    void screenshotWords();
    void screenshotRefusalsInChinese();
    void writesAProjectForTheEndToEndRun();

private:
    // Stands in for message boxes and file dialogs: answers are set ahead of the call under test,
    // and the questions are recorded as "title|text" for comparison afterwards.
    ScriptedAsker m_asker;
    // Shared by all tests and deleted with the class object. Files from earlier tests are still
    // present, so names have to differ wherever leftovers would matter.
    QTemporaryDir m_dir;
};

// Pins the state straight after construction: Folder1 exists with its Table part selected, the
// project has no name and counts as unsaved, and the memory timer ticks once a second.
void OrvaneTest::startsWithOneFolderAndItsTablePart()
{
    Orvane w(false);
    QCOMPARE(w.model().project().keys(), std::vector<std::string>{"Folder1"});
    QCOMPARE(w.getcurrentTreeSelected().at("rootitem"), Value("Folder1"));
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value("Table"));
    QCOMPARE(w.windowTitle(), QString("Orvane    untitled.orv*"));
    QVERIFY(!w.isnamed);
    QVERIFY(w.unsaved);
    QVERIFY(!w._haswarninged);
    QVERIFY(w.timer->isActive());
    QCOMPARE(w.timer->interval(), 1000);
    // An item name of -1, a number and not a text, means that no row of the item table is
    // selected.
    QCOMPARE(w.currentSelectedItem().at("itemname"), Value(-1));
    // Item names are edited through the controller's own delegate.
    QVERIFY(w.myDelegate);
    // Compared by address: the table must use the delegate the controller holds, not merely one of
    // the same class.
    QCOMPARE(w.tableWidget_PE->itemDelegate(), static_cast<QAbstractItemDelegate *>(w.myDelegate));
    // The figures' save dialogs start in the documents folder, as the project's do.
    QCOMPARE(visualization::savefigDirectory(), w.defaultsPath);
    QVERIFY(visualization::savefigDirectory() != QDir::homePath());
}

// Guards against an action that is listed in the tables but leads nowhere, which would only show
// when someone clicks it.
void OrvaneTest::everyActionButRecentIsConnected()
{
    // Every slot a row names exists on the controller's window; only "Recent Project" names none.
    struct OpenOrvane : Orvane {
        // slotByName is made public through the using declaration; the false turns off the
        // frameless window style.
        OpenOrvane() : Orvane(false) {}
        using Orvane::slotByName;
    } w;
    int named = 0;
    // Both tables are walked, the visible and the hidden actions. Rows without an object name
    // stand for no action and are passed over.
    for (const auto *table : {&WorkspaceTables::actions(), &WorkspaceTables::hiddenactions()})
        for (const ActionRow &r : *table) {
            if (!r.obname)
                continue;
            if (!r.slot) {
                // A row without a slot is accepted under this one name; any other action that lost
                // its slot fails here.
                QCOMPARE(QString(r.obname), QString("actionopenRecent"));
                continue;
            }
            ++named;
            QVERIFY2(w.slotByName(r.slot), r.slot);
        }
    // The total catches a row that disappears from the tables, which the loop alone would not
    // notice. It has to be changed together with the tables whenever an action with a slot is
    // added or removed.
    QCOMPARE(named, 95);
}

// Walks the title through its states: no name, named and saved, changed again, and the form the
// probe sets. The star at the end stands for unsaved changes.
void OrvaneTest::titleFollowsNameAndChanges()
{
    Orvane w(false);
    w.updatesavestatus();
    QCOMPARE(w.windowTitle(), QString("Orvane    untitled.orv*"));
    // The four fields are set by hand to look like a project saved as /data/a.orv, without writing
    // a file; updatewindowTitle then joins folder and name.
    w.isnamed = true;
    w.defaultsPath = "/data";
    w.projectname = "a.orv";
    w.unsaved = false;
    w.updatewindowTitle();
    QCOMPARE(w.windowTitle(), QString("Orvane    /data/a.orv"));
    w.model().addnewTable(); // a change of the project marks it
    QCOMPARE(w.windowTitle(), QString("Orvane    /data/a.orv*"));
    QVERIFY(w.unsaved);
    w.updatesavestatus();
    QCOMPARE(w.windowTitle(), QString("Orvane    /data/a.orv*"));
    // The probe that marks the name alone, and says so.
    QCOMPARE(printedLines([&] { w.projectupdate(); }), QStringList{"project changed"});
    // After the probe the title carries the bare file name, where the ordinary update shows the
    // full path.
    QCOMPARE(w.windowTitle(), QString("Orvane    a.orv*"));
    // The documents folder the new project starts in, there once asked for.
    const QString docs = Orvane::getdefaultspath();
    QVERIFY(docs.endsWith("/.Orvane/Documents") && QFileInfo(docs).isDir());
    // The project has changed, so projectclear asks first; Discard lets it go on and put the
    // default folder back in place of "/data".
    m_asker.answers = {QMessageBox::Discard};
    w.projectclear();
    QCOMPARE(w.defaultsPath, docs);
}

// A new project counts as unsaved and shows the star, yet closing it asks nothing as long as its
// content has not been touched.
void OrvaneTest::freshProjectClosesWithoutQuestion()
{
    Orvane w(false);
    w.show();
    QVERIFY(w.close());
    QVERIFY(m_asker.asked.isEmpty());
}

// Takes the three answers through closing and then through setting the project aside for a new or
// another one.
void OrvaneTest::unsavedWorkAsksSaveDiscardCancel()
{
    {
        Orvane w(false);
        w.show();
        w.model().addnewTable();
        m_asker.answers = {QMessageBox::Cancel};
        // close() returns false when the window refuses. It stays open and usable, so the same
        // window can be closed with another answer below.
        QVERIFY(!w.close());
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY(m_asker.asked[0].startsWith("Close|"));
        m_asker.answers = {QMessageBox::Discard};
        // Discard closes the window without any file name having been asked for or set.
        QVERIFY(w.close());
    }
    {
        // Save with a name: the project is written, then the window closes.
        Orvane w(false);
        w.show();
        w.model().addnewTable();
        m_asker.saveName = m_dir.filePath("closing.orv");
        // Two answers in order: Save for the question on closing, Ok for the notice that the save
        // has finished.
        m_asker.answers = {QMessageBox::Save, QMessageBox::Ok};
        QVERIFY(w.close());
        QVERIFY(QFile::exists(m_asker.saveName));
    }
    {
        // "New Project" over unsaved work: Cancel keeps it. The question is titled for what
        // sets the project aside, opening another too.
        Orvane w(false);
        w.model().addnewTable();
        m_asker.asked.clear();
        m_asker.answers = {QMessageBox::Cancel};
        w.projectclear();
        // The one table is still there, so Cancel was obeyed before anything was removed.
        QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(1));
        QVERIFY(m_asker.asked.last().startsWith("New Project|The project has unsaved changes"));
        m_asker.answers = {QMessageBox::Cancel};
        // The file other.orv is never created. The question comes before the file is read, so with
        // Cancel its absence goes unnoticed.
        w.loadproject(m_dir.filePath("other.orv"));
        QVERIFY(m_asker.asked.last().startsWith("Open Project|The project has unsaved changes"));
        QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(1));
        m_asker.answers = {QMessageBox::Discard};
        w.projectclear();
        QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(0));
        QCOMPARE(w.getcurrentTreeSelected().at("rootitem"), Value("Folder1"));
        // After clearing, the selection is the folder itself: rootitem is set and childitem holds
        // an empty Value, unlike at start-up, where the Table part is selected.
        QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value());
    }
}

// For the folder and the single item, No must leave the data alone and Yes must remove it; the
// delete-all command is tried with Yes.
void OrvaneTest::deletingAsksFirst()
{
    Orvane w(false);
    w.addnewFolder();
    // `id` is the tree item of the folder itself, and deleteFolder works on whichever item is
    // selected.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder2")->id);
    m_asker.answers = {QMessageBox::No};
    w.deleteFolder();
    QVERIFY(w.model().project().contains("Folder2"));
    m_asker.answers = {QMessageBox::Yes};
    w.deleteFolder();
    QVERIFY(!w.model().project().contains("Folder2"));

    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    // The new tables go to the part selected in the tree one line above, so the selection has to
    // come first.
    w.model().addnewTable();
    w.model().addnewTable();
    w.tableWidget_PE->selectRow(0);
    m_asker.answers = {QMessageBox::No};
    w.deletedata();
    QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(2));
    m_asker.answers = {QMessageBox::Yes};
    // After the refusal, row 0 is still selected and the same command can be given again; with Yes
    // one of the two tables goes.
    w.deletedata();
    QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(1));
    m_asker.answers = {QMessageBox::Yes};
    w.deletealldata();
    QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(0));
}

void OrvaneTest::deletedTablesTakeTheirSheetWindows_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("left"); // sheet windows still open afterwards
    QTest::newRow("folder") << "folder" << QStringList{"other"};
    // The current item is row 0, the workbook Table2, so Table3 keeps its window. The checked item
    // below is row 1, which leaves Table2 instead.
    QTest::newRow("current item") << "current" << QStringList{"Table3", "other"};
    QTest::newRow("checked items") << "checked" << QStringList{"Table2", "other"};
    QTest::newRow("all items") << "all" << QStringList{"other"};
}

// A sheet window whose workbook leaves the project closes with it: edits made there would
// reach no item and be lost at the next save.
void OrvaneTest::deletedTablesTakeTheirSheetWindows()
{
    QFETCH(QString, how);
    QFETCH(QStringList, left);
    // Three sheet windows are opened, one in another folder and two in Folder1. Each way of
    // deleting is then tried on Folder1, and the window of the other folder must survive all of
    // them.
    Orvane w(false);
    w.show();
    const QString other = w.addnewFolder();
    w.treeWidget_PE->setCurrentItem(w.treeEntry(other)->subtree.at("Table"));
    w.createNewTable();
    // The window gets a title of its own to be told apart. Table numbers run on across folders, so
    // the two workbooks created next in Folder1 are Table2 and Table3.
    w.mdiMain->subWindowList().front()->widget()->setWindowTitle("other");
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    w.createNewTable();
    w.createNewTable();
    // Sorted, because the order of the sub-windows depends on how they were opened and activated,
    // while the expected lists are written in alphabetical order.
    auto open = [&] {
        QStringList out;
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
            if (auto *t = qobject_cast<ORVTableWidget *>(sub->widget()))
                out << t->windowTitle();
        out.sort();
        return out;
    };
    QCOMPARE(open(), (QStringList{"Table2", "Table3", "other"}));
    m_asker.answers = {QMessageBox::Yes};
    if (how == "folder") {
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->id);
        w.deleteFolder();
    } else if (how == "current") {
        w.tableWidget_PE->selectRow(0);
        w.deletedata();
    } else if (how == "checked") {
        // Checking through the model sets the same state as a click on the row's box;
        // deletecheckeddata goes by that state and not by the selection.
        w.model().setData(w.model().index(1, 0), Qt::Checked, Qt::CheckStateRole);
        w.deletecheckeddata();
    } else {
        w.deletealldata();
    }
    // Widgets removed with deleteLater are destroyed when the event loop handles the request. No
    // loop runs here, so the pending deletions are carried out by hand before the windows are
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(open(), left);
}

void OrvaneTest::deletedDataTakesItsViewers_data()
{
    QTest::addColumn<QString>("how");
    // Viewers still open afterwards: of the folder's first and second item, of the other's.
    QTest::addColumn<QStringList>("left");
    QTest::newRow("folder") << "folder" << QStringList{"other"};
    // "first" is the recording in row 0 and "second" the spectrum file in row 1. Deleting the
    // current item therefore leaves "second", deleting the checked one leaves "first".
    QTest::newRow("current item") << "current" << QStringList{"other", "second"};
    QTest::newRow("checked items") << "checked" << QStringList{"first", "other"};
    QTest::newRow("all items") << "all" << QStringList{"other"};
}

// The recording and spectrum viewers of data items that leave the project close with them:
// they would show, and work on, items the project no longer has.
void OrvaneTest::deletedDataTakesItsViewers()
{
    QFETCH(QString, how);
    QFETCH(QStringList, left);
    // The same scheme as for sheet windows, with two kinds of viewer: Folder1 gets a recording and
    // a spectrum file, the other folder a recording of its own.
    Orvane w(false);
    w.show();
    const QString abf = QString(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf";
    const QString spe = QString(ORVANE_TEST_DATA_DIR) + "/widget/spectra/camera.spe";
    const QString other = w.addnewFolder();
    w.treeWidget_PE->setCurrentItem(w.treeEntry(other)->subtree.at("Data"));
    w.dragloadfilewntrance({abf});
    w.tableWidget_PE->selectRow(0);
    w.allentranceOfrawdatafig();
    // The first viewer is the only sub-window at this point, so front() is certain to be the one
    // to rename.
    w.mdiMain->subWindowList().front()->widget()->setWindowTitle("other");
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance({abf, spe});
    // The item names are kept from before the deletion, since the titles of the remaining windows
    // are compared with them afterwards.
    const auto names = w.model().project().at("Folder1").Data.keys();
    QCOMPARE(names.size(), size_t(2));
    for (int row : {0, 1}) {
        w.tableWidget_PE->selectRow(row);
        w.allentranceOfrawdatafig();
    }
    auto open = [&] {
        QStringList out;
        // Counts the sub-windows for which widgetinfo finds an item, whichever kind of viewer they
        // hold, and turns their titles into the short names used in the table.
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
            if (widgetinfo(sub->widget())) {
                const QString title = sub->widget()->windowTitle();
                out << (title == QString::fromStdString(names[0])   ? "first"
                        : title == QString::fromStdString(names[1]) ? "second"
                                                                    : title);
            }
        out.sort();
        return out;
    };
    QCOMPARE(open(), (QStringList{"first", "other", "second"}));
    m_asker.answers = {QMessageBox::Yes};
    if (how == "folder") {
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->id);
        w.deleteFolder();
    } else if (how == "current") {
        w.tableWidget_PE->selectRow(0);
        w.deletedata();
    } else if (how == "checked") {
        w.model().setData(w.model().index(1, 0), Qt::Checked, Qt::CheckStateRole);
        w.deletecheckeddata();
    } else {
        w.deletealldata();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(open(), left);
}

// The route is stored as an int, because a test column needs a type known to Qt's meta-object
// system, which int is without registration.
void OrvaneTest::routingByExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("route");
    QTest::newRow("abf") << "/d/a.abf" << int(Route::Recording);
    QTest::newRow("ABF upper") << "/d/a.ABF" << int(Route::Recording);
    QTest::newRow("Spe mixed") << "/d/a.Spe" << int(Route::Recording);
    // The name alone makes a .dat file a recording. routingByContent shows the other case, where
    // the file exists and holds text and goes to the table import.
    QTest::newRow("raw dat") << "/d/a.dat" << int(Route::Recording);
    QTest::newRow("orvdat") << "/d/a.orvdat" << int(Route::DataFolder);
    QTest::newRow("project") << "/d/a.ORV" << int(Route::Project);
    QTest::newRow("csv") << "/d/a.CSV" << int(Route::Table);
    QTest::newRow("orvtbz") << "/d/a.orvtbz" << int(Route::Table);
    QTest::newRow("npz") << "/d/a.npz" << int(Route::Table);
    QTest::newRow("orvfig") << "/d/a.orvfig" << int(Route::FigureFile);
    QTest::newRow("orvfigz") << "/d/a.orvfigz" << int(Route::FigureFolder);
    QTest::newRow("hdf5") << "/d/a.hdf5" << int(Route::Table);
    QTest::newRow("h5") << "/d/a.H5" << int(Route::Table);
    // A name without an extension is refused and not guessed at.
    QTest::newRow("none") << "/d/README" << int(Route::Refused);
}

// The enumeration is converted on this side too, so a failure prints the two numbers.
void OrvaneTest::routingByExtension()
{
    QFETCH(QString, path);
    QFETCH(int, route);
    QCOMPARE(int(routeFor(path)), route);
}

void OrvaneTest::routingByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("route");
    // The length is passed explicitly because the bytes include zeros; without it the array would
    // end at the first one and be empty.
    const QByteArray samples("\x00\x00\x80\x3f\x00\x00\x80\xbf", 8);
    QTest::newRow("text dat") << "t.dat" << QByteArray("t v\n0 1\n1 2\n") << int(Route::Table);
    QTest::newRow("text DAT") << "t.DAT" << QByteArray("a,b\n1,2\n") << int(Route::Table);
    QTest::newRow("raw dat") << "r.dat" << samples << int(Route::Recording);
    // A name that is all extension has none, for the loader as for routing.
    QTest::newRow("bare .abf") << ".abf" << samples << int(Route::Refused);
    QTest::newRow("bare .csv") << ".csv" << QByteArray("a\n1\n") << int(Route::Refused);
}

// Unlike routing by extension, this writes a real file, because a .dat is told apart by looking
// inside.
void OrvaneTest::routingByContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, route);
    // A folder for each row, so that files such as t.dat and t.DAT cannot meet on a file system
    // that ignores case.
    QTemporaryDir dir;
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closed before routing, so that the bytes are on disk when routeFor opens the file by its
    // path.
    f.close();
    QCOMPARE(int(routeFor(f.fileName())), route);
}

void OrvaneTest::droppedFilesReachTheirPart()
{
    // A workbook file and a table folder written by the model itself, then dropped.
    const std::string book = m_dir.filePath("Book.orvtb").toStdString();
    const std::string folderFile = m_dir.filePath("Tables.orvtbz").toStdString();
    {
        ORVModel source("0.1.0");
        source.projectInit();
        // addnewTable takes no folder and works on the part chosen here, so this call has to come
        // first.
        source.updateviewfolder(std::string("Folder1"), std::string("Table"));
        source.addnewTable();
        source.saveonetablefolder(folderFile, "Folder1");
        source.saveorvtable(book, "Folder1", "Table",
                            source.project().at("Folder1").Table.keys().front());
    }
    Orvane w(false);
    // The Data part is selected on purpose: table files must still reach the Table part of the
    // same folder, which is then the one selected.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    m_asker.answers = {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::No};
    w.dragloadfilewntrance({QString::fromStdString(book), QString::fromStdString(folderFile),
                            m_dir.filePath("x.hdf5"), m_dir.filePath("p.orv"),
                            m_dir.filePath("after.orvtb")});
    // One table from the workbook file and one from the table folder, which held a single
    // workbook.
    QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(2));
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value("Table"));
    // Five files, two questions: the alert that names x.hdf5 and the question about loading the
    // project p.orv.
    QCOMPARE(m_asker.asked.size(), 2);
    // A pandas store goes to the table import, which names the file it cannot read.
    QVERIFY2(m_asker.asked[0].startsWith("Alert|") && m_asker.asked[0].contains("x.hdf5"),
             qPrintable(m_asker.asked[0]));
    QVERIFY(m_asker.asked[1].startsWith("Load Project|"));

    // With no folder selected, a table goes to a new folder.
    w.treeWidget_PE->setCurrentItem(nullptr);
    w.dragloadfilewntrance({QString::fromStdString(book)});
    QCOMPARE(w.model().project().keys(), (std::vector<std::string>{"Folder1", "Folder2"}));
    // The new folder is created for the file that needs it, and the workbook is its one table.
    QCOMPARE(w.model().project().at("Folder2").Table.size(), size_t(1));

    // A recording that cannot be read says why and adds nothing; a real one becomes the
    // next "Data" item of the selected folder, whose Data part is then shown.
    m_asker.asked.clear();
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    // r.abf does not exist, so the reader fails on opening it. The notice carries a fixed first
    // line and the reader's message in brackets below.
    w.dragloadfilewntrance({m_dir.filePath("r.abf")});
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY(m_asker.asked[0].startsWith("Notice|The file could not be read.\n("));
    {
        // In Chinese the lead is Chinese; the reader's own words follow in brackets.
        test::InChinese zh;
        w.dragloadfilewntrance({m_dir.filePath("r.abf")});
        QCOMPARE(m_asker.asked.size(), 2);
        QVERIFY2(m_asker.asked[1].startsWith(QStringLiteral("提示|无法读取该文件。\n(")),
                 qPrintable(m_asker.asked[1]));
        m_asker.asked.removeLast();
    }
    QCOMPARE(w.model().project().at("Folder1").Data.size(), size_t(0));
    const QString abf = QString(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf";
    w.dragloadfilewntrance({abf});
    QCOMPARE(w.model().project().at("Folder1").Data.size(), size_t(1));
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value("Data"));
    QCOMPARE(w.statusbar->currentMessage(), QString("File load success!"));

    // Opened with the tree on another part (a result can move it while the item menu is
    // open), the new record's Data part is what both the tree and the item table show.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
    // Calls the loader directly, without the drop handling, which leaves it to loadfile to move
    // the tree from Figure to Data.
    w.loadfile(abf);
    QCOMPARE(w.model().project().at("Folder1").Data.size(), size_t(2));
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value("Data"));
    // The tree's selection and the model's childitem are kept separately: the first is what the
    // tree shows, the second is what the item table lists. Both have to say Data.
    QCOMPARE(w.model().childitem(), std::optional<std::string>("Data"));
}

// Each file of a drop is read on its own: damaged ones in the middle are listed together at
// the end, each by its name, and the files after them are opened.
// "Import Table" without a path asks for several files at once and imports each of them.
void OrvaneTest::importTableDialogTakesSeveralFiles()
{
    const QString npy = QString(ORVANE_TEST_DATA_DIR) + "/fileio/npy/f8.npy";
    Orvane w(false);
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    // The same file is given twice. Two workbooks come out of it, so the second import neither
    // replaces the first nor is left out.
    m_asker.openNames = {npy, npy};
    w.importResult(QString());
    QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(2));
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value("Table"));
    // An empty list stands for a dialog closed without a choice, and the import then changes
    // nothing.
    m_asker.openNames.clear();
    w.importResult(QString());
    QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(2));
}

void OrvaneTest::aDamagedFileDoesNotEndTheBatch()
{
    const QString book = m_dir.filePath("Good.orvtb"), tables = m_dir.filePath("Good.orvtbz"),
                  data = m_dir.filePath("Good.orvdat");
    {
        // Writes the good files of the batch: a workbook, a table folder with that one workbook
        // and a data folder. The model lives in this block alone, so it is gone before the window
        // reads them.
        ORVModel source("0.1.0");
        source.projectInit();
        source.updateviewfolder(std::string("Folder1"), std::string("Table"));
        source.addnewTable();
        source.saveonetablefolder(tables.toStdString(), "Folder1");
        source.saveorvtable(book.toStdString(), "Folder1", "Table",
                            source.project().at("Folder1").Table.keys().front());
        source.savedatafolder(data.toStdString(), "Folder1");
    }
    QStringList damaged;
    // One damaged file for each of four extensions, as each is opened by its own route and must
    // report its failure in the same list.
    for (const char *name : {"bad.orvmd", "bad.orvtb", "bad.orvtbz", "bad.orvdat"}) {
        damaged << m_dir.filePath(name);
        QFile f(damaged.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The files start with the HDF5 signature and go on with filler. A check of the first
        // bytes accepts them, so the failure comes from deeper in the reading.
        f.write(QByteArray("\x89HDF\r\n\x1a\n") + QByteArray(600, '\x5a'));
    }
    Orvane w(false);
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    // Good and damaged files alternate, and the batch ends with a good one, so stopping at any
    // failure would show in the table count.
    w.dragloadfilewntrance(
        {damaged[0], book, damaged[1], tables, damaged[2], damaged[3], data, book});
    // The workbook file is dropped twice and the table folder adds one more, which makes three;
    // the data folder was saved without items and adds no table.
    QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(3));
    QCOMPARE(w.nptbContain.size(), 0);
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY(m_asker.asked[0].startsWith("Alert|Some files could not be opened"));
    for (const QString &d : damaged)
        QVERIFY2(m_asker.asked[0].contains(d), qPrintable(m_asker.asked[0]));
    // The heading ends with a line break and every damaged file takes a line, so four files give
    // four breaks and nothing else is listed.
    QCOMPARE(m_asker.asked[0].count('\n'), damaged.size());
}

// The item table and the tree show the same part after an import that added nothing, so that
// the item commands find the rows they are shown.
void OrvaneTest::failedTableImportKeepsTheShownPart()
{
    Orvane w(false);
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    // Called directly, importResult lets the error out to the caller. What counts here is the
    // state it leaves behind.
    QVERIFY_THROWS_EXCEPTION(std::exception, w.importResult(m_dir.filePath("missing.orvtb")));
    QCOMPARE(w.model().childitem(), std::optional<std::string>("Data"));
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value("Data"));
}

// The directory is asked first; a listed part without checked workbooks writes nothing.
void OrvaneTest::onlyCheckedWorkbooksExportAsResults()
{
    Orvane w(false);
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance(
        {QString(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf"});
    // A Data item is checked, not a workbook. The export must not mistake a check mark in another
    // part for a result to write.
    w.model().setData(w.model().index(0, 0), Qt::Checked, Qt::CheckStateRole);
    m_asker.folderName = m_dir.path();
    m_asker.asked.clear();
    w.exportResult("actionToCSV");
    // The folder is asked for although there is nothing to export, and the notice follows the
    // answer.
    QCOMPARE(m_asker.foldersAsked, 1);
    QCOMPARE(m_asker.asked, QStringList{"Notice|Please set checked the result needed export!"});
    QVERIFY(QDir(m_dir.path()).entryList({"*.csv"}).isEmpty());

    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    // Now the right part is listed but its table is not checked, which has to end in the same
    // notice.
    w.model().addnewTable();
    m_asker.asked.clear();
    w.exportResult("actionToCSV");
    QCOMPARE(m_asker.foldersAsked, 2);
    QCOMPARE(m_asker.asked, QStringList{"Notice|Please set checked the result needed export!"});
    // An empty folder name stands for a cancelled dialog, and the command then ends without any
    // message.
    m_asker.folderName.clear();
    m_asker.asked.clear();
    w.exportResult("actionToCSV");
    QVERIFY(m_asker.asked.isEmpty());
}

// Two checked workbooks through the MATLAB action: two files, one notice, one log line and a
// status text that stays.
void OrvaneTest::checkedWorkbooksExportWithOneReport()
{
    Orvane w(false);
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    w.model().addnewTable();
    w.model().addnewTable();
    for (int row = 0; row < 2; ++row)
        w.model().setData(w.model().index(row, 0), Qt::Checked, Qt::CheckStateRole);
    // A folder of its own, so that the number of .mat files found afterwards comes from this
    // export alone.
    QTemporaryDir out;
    m_asker.folderName = out.path();
    m_asker.asked.clear();
    // Capturing starts just before the export, so lines logged while the tables were made are not
    // counted.
    test::LogCapture log;
    w.exportResult("actionToMatlabfile");
    QCOMPARE(QDir(out.path()).entryList({"*.mat"}).size(), 2);
    QCOMPARE(m_asker.asked, QStringList{"Notice|Result Export Success!"});
    QCOMPARE(log.lines.filter("Export Result!").size(), 1);
    // The status text is still there after the notice has been answered.
    QCOMPARE(w.statusbar->currentMessage(), QString("Result Export Success!"));
}

void OrvaneTest::folderExportsAskAndReport_data()
{
    // The `asked` column packs caption, proposed file name and filter into one text, separated by
    // bars; the test splits it and puts the folder in front of the name.
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("notice");
    QTest::newRow("data") << "Data"
                          << "Save Data|Folder1_Data.orvdat|Orvane Data File (*.orvdat)"
                          << "Data export succeed!";
    QTest::newRow("table") << "Table"
                           << "Save Table Folder|Folder1_Table.orvtbz|"
                              "Orvane Tabel Folder File (*.orvtbz)"
                           << "Data folder export succeed!";
    QTest::newRow("figure") << "Figure"
                            << "Save Figure Folder|Folder1_Figure.orvfigz|"
                               "Orvane Figure Folder File (*.orvfigz)"
                            << "Data export succeed!";
}

// Each folder export proposes "<folder>_<part>" in the default folder with its own caption
// and filter; a cancel writes and says nothing.
void OrvaneTest::folderExportsAskAndReport()
{
    QFETCH(QString, part);
    QFETCH(QString, asked);
    QFETCH(QString, notice);
    Orvane w(false);
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at(part));
    // Replaces the documents folder by the temporary one, which is where the dialog has to propose
    // its file.
    w.defaultsPath = m_dir.path();
    const auto run = [&] {
        if (part == "Data")
            w.exportDatafolder();
        else if (part == "Table")
            w.exporttablefolder();
        else
            w.exportFigureFolder();
    };
    m_asker.asked.clear();
    run();
    // saveName is still empty, which counts as a cancelled dialog: the question is recorded, but
    // neither a file nor a notice follows.
    QCOMPARE(m_asker.saveAsked.size(), 1);
    const QStringList fields = asked.split('|');
    // For the Data row this gives "Save Data|", then the temporary folder with
    // Folder1_Data.orvdat, then "|" and the filter text.
    QCOMPARE(m_asker.saveAsked[0],
             fields[0] + "|" + QDir(m_dir.path()).filePath(fields[1]) + "|" + fields[2]);
    QVERIFY(m_asker.asked.isEmpty());

    // The second run gets a name that differs from the proposal, so the file found afterwards lies
    // where the answer said.
    m_asker.saveName = m_dir.filePath("out" + part);
    run();
    QVERIFY(QFile::exists(m_asker.saveName));
    QCOMPARE(m_asker.asked, QStringList{"Notice|" + notice});
}

// The item table's check-all box: 20 x 20 pixels at the very left of the first section; a
// press inside flips every listed row, one just right of it does nothing.
void OrvaneTest::checkAllBoxOfTheItemTable()
{
    Orvane w(false);
    w.resize(1000, 700);
    w.show();
    // The header has to be on screen, because its box is placed while it is painted.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    w.model().addnewTable();
    w.model().addnewTable();
    auto *header = qobject_cast<gui::CheckBoxHeader *>(w.tableWidget_PE->horizontalHeader());
    QVERIFY(header);
    QCOMPARE(QSize(header->_width, header->_height), QSize(20, 20));
    QCOMPARE(header->_x_offset, 0);
    // Painting is what sets _y_offset, so the repaint has to come before the value is read.
    header->viewport()->repaint();
    // The box is centred in the height of the header: a header of 30 pixels gives (30 - 20) / 2 =
    // 5.
    QCOMPARE(header->_y_offset, (header->height() - 20) / 2);
    // Counts through the model, which holds the check states, so the result does not depend on how
    // the rows are drawn.
    const auto checked = [&] {
        int n = 0;
        for (int row = 0; row < w.model().rowCount(); ++row)
            n += w.model().index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return n;
    };
    const int x0 = header->sectionPosition(0);
    QSignalSpy sent(header, &gui::CheckBoxHeader::checksignal);
    // The box covers 20 pixels from x0, so x0 + 21 is just past its right edge. The press lands on
    // the header but must send no signal.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(x0 + 21, header->_y_offset + 10));
    QCOMPARE(sent.size(), 0);
    // Two pixels in from the left edge and halfway down the box. The signal reports true, and both
    // listed rows become checked.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(x0 + 2, header->_y_offset + 10));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0][0].toBool(), true);
    QCOMPARE(checked(), 2);
}

// A spectrum item opens its viewer once; an extraction becomes a table of the item's folder,
// opened in a sheet window; a folder removed meanwhile is said, not written into.
// "psd plot" of the frequency menu draws the active viewer's cursor range as a spectrum
// figure in the recording's folder; without a viewer it says what it needs.
void OrvaneTest::psdPlotDrawsTheViewersCursorRange()
{
    Orvane w(false);
    w.show();
    // No viewer is open yet, so the command ends in a message and adds no figure.
    w.freqfigureentry("actionpsdform");
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY(m_asker.asked[0].contains("recording viewer"));
    auto *viewer = openedAbfViewer(w);
    QVERIFY(viewer);
    w.freqfigureentry("actionpsdform");
    // The spectrum is worked out while the viewer reports itself busy. The macro keeps serving
    // events, which the work needs to deliver its result, and gives up after 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->busy(), 60000);
    // Still the single message from the first attempt: the run with a viewer asked nothing.
    QCOMPARE(m_asker.asked.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(w.model().project().at("Folder1").Figure.size(), size_t(1), 60000);
    // Named by the folder and the part it joins, not by the recording.
    QCOMPARE(w.model().project().at("Folder1").Figure.keys().front(),
             std::string("Folder1Figurepsd"));

    // An extracted event table joins the recording's folder under the offered name, made
    // unique, and the log names the offer.
    test::LogCapture log;
    // Counted beforehand, because the check below is about the two tables added and not about the
    // total.
    const size_t tables = w.model().project().at("Folder1").Table.size();
    // The signal is sent as the viewer would send it after an extraction, twice with the same
    // name, so the second table needs a changed name to fit beside the first.
    emit viewer->extrateSignal("Rof_091500", eventTable(), "Folder1");
    emit viewer->extrateSignal("Rof_091500", eventTable(), "Folder1");
    QCOMPARE(w.model().project().at("Folder1").Table.size(), tables + 2);
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value("Table"));
    // Both log lines carry the offered name, even though the second table is stored under another.
    QCOMPARE(log.lines.count("info|signal extracted Folder1/Rof_091500"), 2);
    // The tree lists the tables, and the viewer the events came from stays shown in front.
    auto *viewerSub = qobject_cast<QMdiSubWindow *>(viewer->parentWidget());
    QVERIFY(!viewerSub->isHidden());
    // Adding the tables moves the tree to the Table part, which would normally hide windows of the
    // Data part; the viewer has to stay the current one.
    QCOMPARE(w.mdiMain->currentSubWindow(), viewerSub);
}

// A viewer's results belong to the recording it shows: once the project holds another item
// under that folder and name (a project opened while the viewer worked), nothing joins it.
void OrvaneTest::aViewersResultsStayWithItsRecording()
{
    Orvane w(false);
    w.show();
    auto *viewer = openedAbfViewer(w);
    QVERIFY(viewer);
    OrvFolder &folder = w.model().project().at("Folder1");
    // find returns a pointer to the stored entry, and the next statement puts a new record there.
    // Folder and name stay the same, so only the identity of the record can tell the difference.
    DataItem *item = folder.Data.find(folder.Data.keys().front());
    QVERIFY(item);
    *item = std::make_shared<OrvSamData>();
    const size_t tables = folder.Table.size();
    m_asker.asked.clear();
    // Both ways out of the viewer are tried, the extraction and the transfer of data, and each
    // must refuse with its own message.
    emit viewer->extrateSignal("Rof_091500", eventTable(), "Folder1");
    emit viewer->transdatasignal(viewer->info, eventTable());
    // The count is unchanged, so neither result was added before the refusal was shown.
    QCOMPARE(folder.Table.size(), tables);
    QCOMPARE(m_asker.asked.size(), 2);
    for (const QString &text : m_asker.asked)
        QVERIFY2(text.contains("is no longer in the open project"), qPrintable(text));
}

void OrvaneTest::spectrumItemsOpenTheViewerAndSendResultsToTables()
{
    Orvane w(false);
    w.resize(1200, 800);
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance({QString(ORVANE_TEST_DATA_DIR) + "/widget/spectra/camera.spe"});
    QCOMPARE(w.model().project().at("Folder1").Data.size(), size_t(1));
    w.tableWidget_PE->selectRow(0);
    // Collected afresh at every call, since windows come and go during the test.
    auto viewers = [&] {
        QList<gui::Spectraview *> out;
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
            if (auto *v = qobject_cast<gui::Spectraview *>(sub->widget()))
                out << v;
        return out;
    };
    // The same item is opened twice in a row; the second call must find the viewer already there.
    w.allentranceOfrawdatafig();
    w.allentranceOfrawdatafig();
    QCOMPARE(viewers().size(), 1);
    gui::Spectraview *view = viewers().front();
    // Its sub-window carries the viewer's own icon, not the program's.
    const auto image = [](const QIcon &icon) { return icon.pixmap(32).toImage(); };
    QVERIFY(!view->windowIcon().isNull());
    QVERIFY(image(view->windowIcon()) != image(w.windowIcon()));
    QCOMPARE(image(qobject_cast<QMdiSubWindow *>(view->parentWidget())->windowIcon()),
             image(view->windowIcon()));
    QCOMPARE(view->rootitem(), QString("Folder1"));
    QCOMPARE(view->childitem(), QString("Data"));
    QCOMPARE(view->widgettype(), QString("SpeDataFigure"));
    QVERIFY(m_asker.asked.isEmpty());

    // The options hook belongs to the class and is shared by all spectrum viewers. It is kept here
    // and put back further down, so that later tests do not get this answer.
    const auto asked = gui::Spectraview::askOptions;
    gui::Spectraview::askOptions = [](QWidget *) {
        return std::optional<ValueDict>(
            ValueDict{{"sectionrange", Value("full")},
                      {"framerange", Value("all")},
                      {"xunit", Value(ValueList{Value(int64_t(0)), Value("wavelength / nm")})},
                      {"laser", Value(785.0)},
                      {"method", Value("mean")},
                      {"removerf", Value(false)}});
    };
    // Triggering the action extracts with the options above and sends the result to the
    // controller, which stores it as a table and opens it.
    view->action("actionreset")->trigger();
    QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(1));
    QCOMPARE(w.model().childitem(), std::optional<std::string>("Table"));
    int sheets = 0;
    for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
        if (auto *t = qobject_cast<ORVTableWidget *>(sub->widget())) {
            ++sheets;
            // The sheet opened for the result must have four columns.
            QCOMPARE(t->data->viewdf()->columns().size(), size_t(4));
        }
    QCOMPARE(sheets, 1);
    // Pictures are written when the variable names a folder; otherwise the block is passed over
    // and the window is not shown.
    if (const QByteArray dir = qgetenv("ORVANE_SCREENSHOT_DIR"); !dir.isEmpty()) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.mdiMain->tileSubWindows();
        QTest::qWait(200);
        QVERIFY(w.grab().save(QString::fromLocal8Bit(dir) + "/mainwindow_spectra.png"));
    }
    // The viewer now claims to belong to a folder the project lacks, as it would after that folder
    // was removed. The extraction must name the folder in a message and add no table.
    view->info.set("rootitem", Value("Gone"));
    view->action("actionreset")->trigger();
    gui::Spectraview::askOptions = asked;
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY2(m_asker.asked[0].contains("Gone"), qPrintable(m_asker.asked[0]));
    QCOMPARE(w.model().project().at("Folder1").Table.size(), size_t(1));
}

void OrvaneTest::windowsFollowTheSelectedFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("shown"); // one letter per window a..e
    // a: F1 Table sheet, b: F1 Figure figure, c: F1 Data viewer, d: F2 Table sheet,
    // e: F1 Table signal view
    QTest::newRow("nothing") << ""
                             << ""
                             << "";
    // The folder alone shows its windows from every part; the sheet of Folder2 stays hidden.
    QTest::newRow("folder") << "Folder1"
                            << ""
                            << "abce";
    QTest::newRow("data part") << "Folder1"
                               << "Data"
                               << "c";
    // The Table part also keeps the folder's figures and signal view in sight, next to the sheet
    // itself.
    QTest::newRow("table part") << "Folder1"
                                << "Table"
                                << "abe";
    // The Figure part narrows the view to figures; the sheets and viewers of the same folder are
    // hidden.
    QTest::newRow("figure part") << "Folder1"
                                 << "Figure"
                                 << "b";
    QTest::newRow("other folder") << "Folder2"
                                  << "Table"
                                  << "d";
}

void OrvaneTest::windowsFollowTheSelectedFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, part);
    QFETCH(QString, shown);
    Orvane w(false);
    w.show();
    const std::vector<std::tuple<char, QString, std::string, std::string>> specs{
        {'a', "Table", "Folder1", "Table"},
        {'b', "figure", "Folder1", "Figure"},
        {'c', "RawDataFigure", "Folder1", "Data"},
        {'d', "Table", "Folder2", "Table"},
        {'e', "SignalFigure", "Folder1", "Table"}};
    std::vector<std::pair<char, QMdiSubWindow *>> subs;
    for (const auto &[letter, type, f, p] : specs) {
        // addSubWindow takes over the widget, so it is deleted with the window `w`.
        QMdiSubWindow *sub = w.mdiMain->addSubWindow(new FakeItemWindow(type, f, p));
        sub->show();
        subs.emplace_back(letter, sub);
    }
    // A node is described the way the tree describes it, with an empty Value where no folder or no
    // part is selected.
    ValueDict node;
    node.set("rootitem", folder.isEmpty() ? Value() : Value(folder.toStdString()));
    node.set("childitem", part.isEmpty() ? Value() : Value(part.toStdString()));
    w.updateshowedwidgets(node);
    QString visible;
    // The letters are added in the order of creation, so the text can be compared with the
    // alphabetical one from the table.
    for (const auto &[letter, sub] : subs)
        if (sub->isVisible())
            visible += QLatin1Char(letter);
    QCOMPARE(visible, shown);
}

void OrvaneTest::contextMenusOfEachPart()
{
    Orvane w(false);
    // The menus are built but not shown; the pointer deletes each one as soon as its names have
    // been read.
    auto tableMenu = [&] {
        std::unique_ptr<ORVMenu> m(w.buildTableMenu());
        return entries(m.get());
    };
    auto treeMenu = [&] {
        std::unique_ptr<ORVMenu> m(w.buildTreeMenu());
        return entries(m.get());
    };
    // These five entries open every tree menu; what follows them depends on the selected part.
    const QStringList base{"actionNewFolder", "actionDeleteFolder", "actionDeleteAllFolder",
                           "actionExpandAall", "actionCollapseAll"};
    const QStringList deletes{"actionDeleteCurrent", "actionDeleteChecked", "actionDeleteAll"};
    QCOMPARE(treeMenu(), base + QStringList{"actionExportTableFolder"});
    QCOMPARE(tableMenu(), (QStringList{"actionNewTable", "actionImportTable"}));
    w.model().addnewTable();
    w.tableWidget_PE->selectRow(0);
    // With a row selected, the menu gains the commands that need an item: open, merge, export and
    // the three deletions.
    QCOMPARE(tableMenu(), QStringList({"actionOpenDataTable", "actionNewTable", "actionImportTable",
                                       "actionMergeresult", "Export Result"}) +
                              deletes);
    // A workbook whose "result" sheet carries fit data offers the fitted-signal entries.
    TableItem &book = w.model().getTableItem("Folder1", w.model().rowName(0));
    // Fit data on a sheet named "result" is what brings out the two fitted-signal entries; the
    // frame may be empty for that.
    auto result = std::make_shared<OrvArray>();
    result->fitdata = std::make_shared<FitArray>(frame::Frame());
    book->addsheet(std::string("result"), result);
    // The two entries come after the first four of the longer menu, which the slice from position
    // 4 picks out.
    QCOMPARE(tableMenu().mid(4, 2),
             (QStringList{"actionViewfittedSignal", "actionDropfittedSignal"}));
    // Its event view first asks for the sheet of events, with the sheet pick's captions.
    m_asker.itemName = QStringLiteral("result");
    try {
        w.viewfittedSignal();
    } catch (const std::exception &) {
        // fit data without rows draws no view; the question came first
    }
    QCOMPARE(m_asker.itemAsked, QStringList{"Set Reference|Reference Sheet"});
    // Both sheets of the workbook are offered, in their order, so the sheet with the fit can
    // itself be chosen as reference.
    QCOMPARE(m_asker.itemChoices, (QStringList{"Sheet1", "result"}));

    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    QCOMPARE(treeMenu(), base + QStringList{"actionToorvdata"});
    QCOMPARE(tableMenu(), QStringList{"actionimportfile"});
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
    QCOMPARE(tableMenu(), (QStringList{"actionImportORVfig", "actionImportORVfigfolder"}));
    // Selecting the folder itself leaves the tree menu with its common entries and gives the item
    // table no menu entries.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->id);
    QCOMPARE(treeMenu(), base);
    QCOMPARE(tableMenu(), QStringList{});
}

// "Drop fitted Signal" on a workbook without a fit is refused in words that name the table,
// not a failure with the model's missing key; the workbook is left as it was.
void OrvaneTest::droppingAFitThatIsNotThereIsRefused()
{
    Orvane w(false);
    w.model().addnewTable();
    w.tableWidget_PE->selectRow(0);
    const std::string name = w.model().rowName(0);
    // The counter covers the whole run, so its value is kept here and compared after the command.
    // A refusal is an answer to the user and must not be counted as a failure.
    const int failures = reportedFailures();
    // Triggered through the action, as a click in the menu would, so that the error handling
    // around the slot is part of the test.
    w.actionContainer.value("actionDropfittedSignal")->trigger();
    QCOMPARE(reportedFailures(), failures);
    QCOMPARE(m_asker.asked,
             QStringList{QStringLiteral("Refused|Drop fitted Signal refused:\nThe table %1 holds "
                                        "no fitted signal to drop; a fit in the curve fitting "
                                        "window adds one.")
                             .arg(QString::fromStdString(name))});
    // Asking for the sheet must not have created it.
    QVERIFY(!w.model().getTableItem("Folder1", name)->contains("result"));
}

// A second "View fitted Signal" on the same table brings its view back in normal size,
// maximised or minimised as it was left, and opens no second one.
void OrvaneTest::reusedSignalViewComesBackNormal()
{
    Orvane w(false);
    w.resize(1200, 800);
    w.show();
    w.model().addnewTable();
    w.tableWidget_PE->selectRow(0);
    TableItem &book = w.model().getTableItem("Folder1", w.model().rowName(0));
    // 2000 rows of three columns, stored row by row. The first column runs from 5.0 to 5.0 + 1999
    // / 10 = 204.9, which are the thousandths of the range 0.005 to 0.205 given below.
    std::vector<double> cells(2000 * 3);
    for (size_t i = 0; i < 2000; ++i) {
        cells[i * 3] = 5.0 + double(i) / 10;
        cells[i * 3 + 1] = double(i % 7);
        cells[i * 3 + 2] = 1.0;
    }
    // One event as a row of five values, named on the next line; its Time of 20 lies inside the
    // range the fit data covers.
    auto result = OrvArray::fromMatrix(std::vector<double>{10, 20, 10, 3, 0}, 1, 5);
    result->setNames({"InitialTime", "Time", "Timesum", "Current", "stageindex"});
    result->setAttrinfo(ValueDict{{"model", Value("singleStepOriginal")},
                                  {"Range", Value::list({Value(0.005), Value(0.205)})},
                                  {"fs", Value(10000.0)}});
    result->fitdata = std::make_shared<FitArray>(frame::Frame::fromMatrix(cells, 2000, 3));
    book->addsheet(std::string("result"), result);
    // The sheet pick is answered with the event sheet each time the view is asked for.
    m_asker.itemName = QStringLiteral("result");
    auto views = [&] {
        QList<QMdiSubWindow *> out;
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
            if (qobject_cast<Cavas2DSignalview *>(sub->widget()))
                out << sub;
        return out;
    };
    w.viewfittedSignal();
    QCOMPARE(views().size(), 1);
    // It opens at the area's default size, its own size hint, not at one the program picks.
    const QMdiSubWindow *first = views().front();
    // The size hint may be larger than the area, so the expected size is the hint cut down to what
    // the area offers.
    QCOMPARE(first->size(), first->sizeHint().boundedTo(w.mdiMain->viewport()->size()));
    QVERIFY(first->size() != QSize(900, 600));
    // Leaves the view in each of the two states in turn and asks for it again. One view must
    // remain, in neither state.
    for (const Qt::WindowState left : {Qt::WindowMaximized, Qt::WindowMinimized}) {
        views().front()->setWindowState(left);
        w.viewfittedSignal();
        QCOMPARE(views().size(), 1);
        QVERIFY2(!views().front()->isMaximized() && !views().front()->isMinimized(),
                 left == Qt::WindowMaximized ? "maximised" : "minimised");
    }
    m_asker.itemName = QStringLiteral("ggplot");
}

// A new table opens in a sheet window over the stored workbook; opening the item again
// brings that window forward instead of building a second one.
void OrvaneTest::tablesOpenInOneSheetWindowEach()
{
    Orvane w(false);
    // The command both adds the workbook and opens its window, so no separate call is needed to
    // open it.
    w.createNewTable();
    auto sheetWindows = [&] {
        QList<ORVTableWidget *> out;
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
            if (auto *t = qobject_cast<ORVTableWidget *>(sub->widget()))
                out << t;
        return out;
    };
    QCOMPARE(sheetWindows().size(), 1);
    ORVTableWidget *window = sheetWindows().front();
    // The window carries the place of its item as rootitem, childitem and itemname; createorvtable
    // takes the same dictionary to open an item.
    const ValueDict at = window->info;
    QCOMPARE(QString::fromStdString(at.at("childitem").text()), QString("Table"));
    const std::string folder = at.at("rootitem").text(), name = at.at("itemname").text();
    // The addresses are equal: the window edits the workbook in the project itself, so there is
    // nothing to copy back before a save.
    QCOMPARE(window->data, w.model().getTableItem(folder, name).get());
    QCOMPARE(window->windowTitle(), QString::fromStdString(name));
    // Opening by the same place must find the window that exists; the new table after it does get
    // a second window.
    w.createorvtable(at);
    QCOMPARE(sheetWindows().size(), 1);
    w.createNewTable();
    QCOMPARE(sheetWindows().size(), 2);
}

// A table has no file to load, so its row leaves the file empty and the test adds a new table
// instead.
void OrvaneTest::openItemsRecordTheirWindows_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("file");
    QTest::newRow("sheet window") << "Table"
                                  << "";
    QTest::newRow("recording viewer") << "Data"
                                      << "/fileio/abf/2018_12_09_pCLAMP11_0001.abf";
    QTest::newRow("spectrum viewer") << "Data"
                                     << "/widget/spectra/camera.spe";
}

// An opened item records its sub-window and window, a rename reaches that window, and the
// window's close clears the record. The close of an event signal view, which carries its
// table's place, leaves the record of the table's open sheet window.
void OrvaneTest::openItemsRecordTheirWindows()
{
    QFETCH(QString, part);
    QFETCH(QString, file);
    Orvane w(false);
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at(part));
    if (file.isEmpty())
        w.model().addnewTable();
    else
        w.dragloadfilewntrance({QString(ORVANE_TEST_DATA_DIR) + file});
    w.tableWidget_PE->selectRow(0);
    // One entrance serves all three kinds, choosing the window by the item in the selected row.
    w.alldatatableEntrance();
    // Looks the item up by its row name at every call, so it still finds the item after the
    // rename. It returns a reference to the live record and not a snapshot.
    auto status = [&]() -> ViewStatus & {
        const std::string name = w.model().rowName(0);
        if (part == "Table")
            return w.model().getTableItem("Folder1", name)->viewstatus;
        // A data item holds one of several kinds of record; each has a viewstatus, so one generic
        // function covers them all.
        return std::visit([](auto &rec) -> ViewStatus & { return rec->viewstatus; },
                          w.model().getDataItem("Folder1", name));
    };
    QCOMPARE(w.mdiMain->subWindowList().size(), 1);
    QMdiSubWindow *sub = w.mdiMain->subWindowList().front();
    QVERIFY(status().viewed);
    QCOMPARE(status().formID.data(), static_cast<QObject *>(sub));
    QCOMPARE(status().widgetID.data(), static_cast<QObject *>(sub->widget()));

    // Column 1 holds the name, and setting it through the model is what an edit in the item table
    // does.
    QVERIFY(w.model().setData(w.model().index(0, 1), QStringLiteral("renamed"), Qt::EditRole));
    QCOMPARE(sub->widget()->windowTitle(), QString("renamed"));
    // Recording viewers keep their item name through Tracewindow, the other windows through
    // ItemWindow, so the name is read along two ways.
    const auto *trace = qobject_cast<gui::Tracewindow *>(sub->widget());
    QCOMPARE(trace ? trace->itemname() : dynamic_cast<ItemWindow *>(sub->widget())->itemname(),
             QString("renamed"));
    if (part == "Table") {
        // Reports the close of a signal view under the table's own place. Going by the place alone
        // would clear the record of the sheet window, which is still open.
        w.rawfigcloseevent(ValueDict{{"rootitem", Value("Folder1")},
                                     {"childitem", Value("Table")},
                                     {"itemname", Value("renamed")}},
                           QStringLiteral("SignalView_renamed"));
        QVERIFY(status().viewed);
    }
    sub->close();
    QVERIFY(!status().viewed);
    // Both pointers are empty after the close, so the next opening builds a new window instead of
    // looking for this one.
    QVERIFY(!status().formID && !status().widgetID);
}

// The themes paint tool bars opaque, so a corner bar laid over a tab hides it.
void OrvaneTest::sheetToolTabsClearTheCornerBarsInEveryTheme()
{
    Orvane w(false);
    w.resize(1400, 900);
    w.createNewTable();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *sheet = w.mdiMain->findChild<ORVTableWidget *>();
    QVERIFY(sheet);
    // A fixed size for the sub-window, so that tabs and corner bars share the same width in every
    // theme.
    sheet->parentWidget()->resize(1000, 600);
    ToolTabwidget *tabs = sheet->tabtool;
    for (const QString &theme : stylelist()) {
        w.theme->style = theme;
        w.update_theme_event();
        // Gives the layout time to settle, since a theme changes fonts and margins and the
        // positions are read right after.
        QTest::qWait(20);
        const QRect bar = tabs->tabBar()->geometry();
        QVERIFY2(tabs->count() == 3, qPrintable(theme));
        for (QWidget *corner : {static_cast<QWidget *>(tabs->redotolbar), tabs->cornertoolbar}) {
            QVERIFY2(corner->isVisible(), qPrintable(theme));
            for (int i = 0; i < tabs->count(); ++i) {
                // tabRect is given in the tab bar's coordinates. Adding the bar's position turns
                // it into those of the tab widget, in which the corner bars' geometry is given.
                const QRect tab = tabs->tabBar()->tabRect(i).translated(bar.topLeft());
                QVERIFY2(!tab.intersects(corner->geometry()),
                         qPrintable(QStringLiteral("%1: tab %2 %3 under %4")
                                        .arg(theme, tabs->tabText(i))
                                        .arg(tab.left())
                                        .arg(corner->metaObject()->className())));
            }
        }
        // The undo bar also needs room of its own: keeping clear of the tabs by shrinking below
        // 200 pixels would not do.
        QVERIFY2(tabs->redotolbar->width() >= 200, qPrintable(theme));
    }
}

// A sheet added from the console to an open workbook has to go through the window's undo stack, or
// the grid and the workbook would drift apart.
void OrvaneTest::consoleSheetIntoAnOpenWorkbookIsUndoable()
{
    struct ConsoleOrvane : Orvane {
        ConsoleOrvane() : Orvane(false) {}
        using Orvane::bindConsoleNames;
    } w;
    w.createNewTable();
    auto *sheet = w.mdiMain->findChild<ORVTableWidget *>();
    QVERIFY(sheet);
    const std::string item = sheet->info.at("itemname").text();
    console::ConsoleNamespace names;
    w.bindConsoleNames(names);
    console::BridgeCall call;
    call.args = {frame::Frame::fromRows({{Value(1.0)}, {Value(2.0)}}, frame::Index::texts({"v"})),
                 Value(item)};
    // Looks the function up by the name a user would type and calls it with a frame and the
    // workbook's name.
    names.find("addsheet")->function(call);

    // What the window shows is the sheet its grid and commands work on.
    auto shown = [&] {
        // Four values taken from the widgets: the number of sheets listed, the current sheet, the
        // first column heading and the number of columns in the grid.
        return QStringList{QString::number(sheet->sheetlistview->model()->rowCount()),
                           sheet->sheetlistview->currentIndex().data().toString(),
                           sheet->htview->model()->index(0, 0).data().toString(),
                           QString::number(sheet->tb->model()->columnCount())};
    };
    QCOMPARE(sheet->data->size(), size_t(2));
    // One command was recorded for the added sheet, so one undo takes it back.
    QCOMPARE(sheet->undoStack->count(), 1);
    const QString added = QString::fromStdString(sheet->currentsheet());
    QCOMPARE(shown(), (QStringList{"2", added, "v", "1"}));
    // The sheet went into the open window, and no second one was created for the workbook.
    QCOMPARE(w.mdiMain->subWindowList().size(), 1);

    sheet->undoStack->undo();
    QCOMPARE(sheet->data->size(), size_t(1));
    // Undoing brings back the first sheet with its own heading and two columns, in the list as
    // well as in the grid.
    QCOMPARE(shown(), (QStringList{"1", "Sheet1", "newCol1", "2"}));
}

// Someone typing in the console keeps typing there: a table opened by a console call may show its
// window but must not take the keyboard.
void OrvaneTest::consoleKeepsTheFocusWhenItOpensATable()
{
    struct ConsoleOrvane : Orvane {
        ConsoleOrvane() : Orvane(false) {}
        using Orvane::bindConsoleNames;
    } w;
    auto *input = new QLineEdit(&w); // stands in for the console's input line
    w.show();
    w.activateWindow();
    // A widget can hold the keyboard focus only in the active window, so the check would mean
    // nothing before this.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    input->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), input);
    console::ConsoleNamespace names;
    w.bindConsoleNames(names);
    console::BridgeCall call;
    call.args = {frame::Frame::fromRows({{Value(1.0)}}, frame::Index::texts({"v"}))};
    names.find("addtb")->function(call);
    QVERIFY(w.mdiMain->findChild<ORVTableWidget *>());
    QTest::qWait(50); // the sub-window activates through posted events
    QCOMPARE(QApplication::focusWidget(), input);
}

namespace {

// A sheet window as a command sees it, whose long work is held until `during` has run on the
// GUI thread, so that what `during` does lands while the work reads the sheet.
struct HeldTable : gui::SheetTable {
    // Passes everything on to the real sheet window except runLong, which is the one call the test
    // steps into.
    explicit HeldTable(ORVTableWidget &w) : w(w) {}
    gui::Frametablemodel &tbmodel() override { return w.tbmodel(); }
    void setselect(int64_t i) override { w.setselect(i); }
    void resetview() override { w.resetview(); }
    void reset() override { w.reset(); }
    int vscrollvalue() const override { return w.vscrollvalue(); }
    int hscrollvalue() const override { return w.hscrollvalue(); }
    void setVscrollvalue(int v) override { w.setVscrollvalue(v); }
    void setHscrollvalue(int v) override { w.setHscrollvalue(v); }
    void commandFailed(const QString &what, const QString &why) override
    {
        w.commandFailed(what, why);
    }
    void runLong(const QString &text, const std::function<void()> &work) override
    {
        // Opened by the GUI thread and waited for by the work. Both functions below refer to it on
        // this stack, which holds because runLong returns after the work has ended.
        std::latch heard(1);
        // With a delay of 0 the call waits in the event queue and runs when the window's runLong
        // serves events, which is when the work is already under way.
        QTimer::singleShot(0, &w, [&] {
            // Opens the latch when the scope is left, also when `during` throws; otherwise the
            // work would wait forever.
            struct Release {
                std::latch &l;
                ~Release() { l.count_down(); }
            } release{heard};
            during();
        });
        w.runLong(text, [&] {
            // The work does not touch the sheet before `during` has finished, so the order of the
            // two is the same in every run.
            heard.wait();
            work();
        });
    }
    ORVTableWidget &w;
    // Has to be set before a command is run through this object, since calling an empty function
    // throws.
    std::function<void()> during;
};

} // namespace

// While a sheet window's long work reads its sheet, the console may read the workbook but
// not add to it: addsheet is refused naming the busy sheet, and the work's result is whole.
void OrvaneTest::consoleChangesOfABusyWorkbookAreRefused()
{
    struct ConsoleOrvane : Orvane {
        ConsoleOrvane() : Orvane(false) {}
        using Orvane::bindConsoleNames;
    } w;
    w.createNewTable();
    auto *sheet = w.mdiMain->findChild<ORVTableWidget *>();
    QVERIFY(sheet);
    // A reference to the cells in the workbook, so the column set below is the one the window
    // sorts.
    frame::Frame &cells = sheet->data->viewdf()->data();
    std::vector<double> values(cells.rowCount());
    // Mixes the values so that sorting has something to do: with 100 rows, row 6 gets 102 % 100 =
    // 2, after 85 in row 5.
    for (size_t r = 0; r < values.size(); ++r)
        values[r] = double((r * 17) % values.size());
    cells.setColumnAt(0, frame::Column::float64(values));
    sheet->resetview();
    console::ConsoleNamespace names;
    w.bindConsoleNames(names);
    const std::string item = sheet->info.at("itemname").text();
    console::BridgeCall add, read;
    add.args = {frame::Frame::fromRows({{Value(1.0)}}, frame::Index::texts({"v"})), Value(item)};
    // The reading call names its sheet by a path of folder, part, workbook and sheet, separated by
    // commas.
    read.args = {Value(sheet->info.at("rootitem").text() + ",Table," + item + ",Sheet1")};

    HeldTable held(*sheet);
    QString refused;
    std::optional<frame::Frame> readMeanwhile;
    // Runs on the GUI thread in the middle of the sort. The refused call throws, and its message
    // is kept, because a check that fails inside this function could not end the test.
    held.during = [&] {
        try {
            names.find("addsheet")->function(add);
        } catch (const std::runtime_error &e) {
            refused = QString::fromStdString(e.what());
        }
        const auto got = names.find("getpj")->function(read);
        readMeanwhile = std::get<frame::Frame>(got.value);
    };
    // Pushing a command runs it at once, so the sort and everything in `during` are over when this
    // returns. The stack owns the command from here on.
    sheet->undoStack->push(
        new gui::Sortbycolumncommand(&held, {sheet->data->columns().at(0)}, true));

    QVERIFY2(refused.contains("busy") && refused.contains("\"Sheet1\""), qPrintable(refused));
    QVERIFY(readMeanwhile);
    // What was read during the work is the column as it stood before the sort, complete and in its
    // old order.
    QCOMPARE(readMeanwhile->columnAt(0).toDoubles(), values);
    QCOMPARE(sheet->data->datalist(), std::vector<std::string>{"Sheet1"});
    // The sort is the only entry; the refused call left nothing to undo.
    QCOMPARE(sheet->undoStack->count(), 1);
    std::sort(values.begin(), values.end());
    QCOMPARE(sheet->data->viewdf()->data().columnAt(0).toDoubles(), values);
    QVERIFY(sheet->isEnabled());

    // Once the work has ended the same call is taken.
    names.find("addsheet")->function(add);
    QCOMPARE(sheet->data->size(), size_t(2));
    // The sort and the added sheet each have their entry now.
    QCOMPARE(sheet->undoStack->count(), 2);
}

namespace {
// The largest lightness step between the most frequent colour of an image (its background)
// and any other pixel: the contrast of its text.
int textContrast(const QImage &image)
{
    // Counts how often each colour occurs, so the background can be found without knowing the
    // theme's colours.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // Starts from colour 0, which counts as 0 pixels if the image does not contain it, so the
    // first colour met replaces it.
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    const int base = QColor(background).lightness();
    // Lightness runs from 0 to 255: text of 200 on a background of 40 gives a step of 160. A
    // single stray pixel is enough to set the result.
    int step = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        step = std::max(step, std::abs(QColor(it.key()).lightness() - base));
    return step;
}
} // namespace

void OrvaneTest::darkThemeKeepsTitlesAndSheetSizeReadable()
{
    Orvane w(false);
    w.resize(1400, 900);
    w.createNewTable();
    // Two windows are needed, since one of them is active and the test looks at the title of the
    // one that is not.
    w.createNewTable();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.theme->style = "dark";
    w.update_theme_event();
    QTest::qWait(20);
    QMdiSubWindow *inactive = nullptr;
    for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
        if (sub != w.mdiMain->activeSubWindow())
            inactive = sub;
    QVERIFY(inactive && w.mdiMain->activeSubWindow());
    // The content begins below the title bar, so its top edge within the sub-window is the height
    // of that bar.
    const int titleHeight = inactive->widget()->geometry().top();
    QVERIFY(titleHeight > 10);
    // Cuts out the middle of the title bar, leaving 40 pixels on the left and 100 on the right, so
    // that what stands at the two ends does not enter the contrast.
    const QImage title =
        inactive->grab(QRect(40, 2, inactive->width() - 140, titleHeight - 4)).toImage();
    QVERIFY2(textContrast(title) >= 100, qPrintable(QString::number(textContrast(title))));
    auto *sheet = qobject_cast<ORVTableWidget *>(inactive->widget());
    QVERIFY(sheet);
    const QLabel *label = sheet->tabtool->sheetinfolabel;
    // Taken through the sub-window and not from the label itself, so the picture includes whatever
    // background lies behind the text.
    const QImage size =
        inactive->grab(QRect(label->mapTo(inactive, QPoint(0, 0)), label->size())).toImage();
    QVERIFY2(textContrast(size) >= 100, qPrintable(QString::number(textContrast(size))));
}

// Two windows stand for two instances: the second is told the project is being edited, opens
// it read-only on Yes, says so in its title, and its Save asks for another name.
void OrvaneTest::aProjectAnotherWindowEditsOpensReadOnly()
{
    const QString path = m_dir.filePath("shared.orv"), copy = m_dir.filePath("copy.orv");
    // The first window saves the project and stays open to the end of the test, which is what
    // makes the file count as being edited.
    Orvane first(false);
    m_asker.saveName = path;
    QVERIFY(first.saveproject());
    Orvane second(false);
    m_asker.asked.clear();
    // Yes accepts opening the project for reading only.
    m_asker.answers = {QMessageBox::Yes};
    second.loadproject(path);
    QVERIFY2(!m_asker.asked.isEmpty() &&
                 m_asker.asked.first().startsWith("Open Project|The project " + path +
                                                  " is open for editing in another Orvane"),
             qPrintable(m_asker.asked.join('\n')));
    QVERIFY2(second.windowTitle().endsWith("[read-only]"), qPrintable(second.windowTitle()));
    m_asker.saveAsked.clear();
    m_asker.saveName = copy;
    QVERIFY(second.saveproject());
    // The project has a name already, and an ordinary save would use it; the one recorded file
    // question shows that read-only asks for another.
    QCOMPARE(m_asker.saveAsked.size(), 1);
    QVERIFY(QFile::exists(copy));
    // Under its new name the project belongs to this window, and the read-only mark has left the
    // title.
    QCOMPARE(second.windowTitle(), "Orvane    " + QFileInfo(copy).absolutePath() + "/copy.orv");
}

void OrvaneTest::savedProjectOpensAgain()
{
    // Saves from one window and opens in another, then takes the archive comment away and opens
    // the file once more as an old one.
    const QString path = m_dir.filePath("round.orv");
    {
        // This window ends with its block, so the file is no longer being edited when the next one
        // loads it.
        Orvane w(false);
        w.addnewFolder();
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder2")->subtree.at("Table"));
        w.createNewTable();
        m_asker.saveName = path;
        QVERIFY(w.saveproject());
        QVERIFY(w.isnamed && !w.unsaved);
        QCOMPARE(w.windowTitle(), "Orvane    " + QFileInfo(path).absolutePath() + "/round.orv");
        QVERIFY(m_asker.asked.last().startsWith("Notice|save project finished!"));
    }
    Orvane w(false);
    w.loadproject(path);
    QCOMPARE(w.model().project().keys(), (std::vector<std::string>{"Folder1", "Folder2"}));
    QCOMPARE(w.model().project().at("Folder2").Table.size(), size_t(1));
    // The tree is compared as well as the model, since it is built separately when a project is
    // loaded.
    QCOMPARE(w.treeWidget_PE->topLevelItemCount(), 2);
    QVERIFY(w.isnamed && !w.unsaved);
    QCOMPARE(w.projectname, QString("round.orv"));
    QCOMPARE(w.statusbar->currentMessage(), QString("Project Load success!"));

    // Without the archive comment (files before 2.0.2) the project loads all the same and
    // says which version it takes the file for.
    QFile zip(path);
    QVERIFY(zip.open(QIODevice::ReadWrite));
    QByteArray bytes = zip.readAll();
    // The ZIP end record starts with this signature and is 22 bytes long, followed by the archive
    // comment. Searching from the back finds the last one.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    // Bytes after the 22 show that the saved project did carry a comment, so removing it does make
    // a difference.
    QVERIFY(end >= 0 && bytes.size() > end + 22);
    bytes.truncate(end + 22);
    // The last two bytes of the record give the length of the comment. They must be 0 once the
    // comment is cut off, or the archive would announce bytes that are not there.
    bytes[end + 20] = 0;
    bytes[end + 21] = 0;
    QVERIFY(zip.resize(0) && zip.write(bytes) == bytes.size());
    zip.close();
    w.projectclear(); // lets go of the file, which the next window then edits
    test::LogCapture log;
    Orvane old(false);
    // The notice about the version goes to standard output, so the load runs inside the capture;
    // the log line is checked separately.
    const QStringList printed = printedLines([&] { old.loadproject(path); });
    QVERIFY2(printed.contains("Project version < 2.0.2"), qPrintable(printed.join('\n')));
    QCOMPARE(old.model().project().at("Folder2").Table.size(), size_t(1));
    QVERIFY(log.lines.contains("info|Load project " + path + ", File version: < 2.0.2"));
}

// A file that is no archive must not cost the user the project at hand, even after Discard was
// chosen for it.
void OrvaneTest::failedLoadKeepsTheOpenProject()
{
    const QString bad = m_dir.filePath("broken.orv");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is no project archive");
    f.close();
    Orvane w(false);
    w.addnewFolder();
    // Discard answers the question about the unsaved project, Ok the alert that follows when the
    // file cannot be read.
    m_asker.answers = {QMessageBox::Discard, QMessageBox::Ok};
    w.loadproject(bad);
    // Both folders are still there: the open project is given up when the new one has been read,
    // not when the question is answered.
    QCOMPARE(w.model().project().keys(), (std::vector<std::string>{"Folder1", "Folder2"}));
    QVERIFY(m_asker.asked.last().startsWith("Alert|"));
    QVERIFY(!w.isnamed);
}

// An import that finds no table says so, naming the file, and adds nothing.
void OrvaneTest::tableFilesWithoutATableAreReported()
{
    Orvane w(false);
    // Taken once for both files, because neither may add a table.
    const size_t tables = w.model().project().at("Folder1").Table.size();
    for (const char *file : {"/fileio/npy/empty.npz", "/fileio/excel/empty.xls"}) {
        const QString path = QString(ORVANE_TEST_DATA_DIR) + file;
        m_asker.asked.clear();
        // These files can be opened but hold no table. The import reports that itself and returns,
        // unlike the missing file in failedTableImportKeepsTheShownPart, which throws.
        w.importResult(path);
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY2(m_asker.asked[0].startsWith("Alert|The table could not be imported.\n(" + path +
                                             ": no table was read"),
                 qPrintable(m_asker.asked[0]));
        QCOMPARE(w.model().project().at("Folder1").Table.size(), tables);
    }
}

// Goes through the file three times: written by one window, read by the next, and ignored when its
// version differs.
void OrvaneTest::windowSettingsRoundTrip()
{
    {
        Orvane w(false);
        w.resize(900, 650);
        w.writeini();
    }
    QSettings ini(Orvane::uiconfigPath(), QSettings::IniFormat);
    // The version is stored with the geometry and decides at the next start whether the file is
    // used.
    QCOMPARE(ini.value("version").toString(), QString::fromLatin1(get_versions()));
    QVERIFY(!ini.value("geometry").toByteArray().isEmpty());
    std::unique_ptr<Orvane> again;
    // Restoring says nothing; a file of another version is named and restores nothing.
    QCOMPARE(printedLines([&] { again = std::make_unique<Orvane>(false); }), QStringList{});
    QCOMPARE(again->size(), QSize(900, 650));
    // The window is gone before the file is changed, so nothing it might still write can replace
    // the altered version.
    again.reset();
    ini.setValue("version", "0.0.1");
    ini.sync();
    QCOMPARE(printedLines([&] { again = std::make_unique<Orvane>(false); }),
             QStringList{"Version: 0.0.1"});
    // The size saved before must not come back from a file with another version.
    QVERIFY(again->size() != QSize(900, 650));
    // Puts the right version back for the tests that build windows after this one.
    ini.setValue("version", QString::fromLatin1(get_versions()));
}

// A first start finds no window-state file: reading says so and leaves the home folder as it was.
void OrvaneTest::readingAMissingWindowStateCreatesNoFolder()
{
    Orvane w(false);
    const QString folder = QFileInfo(Orvane::uiconfigPath()).absolutePath();
    // Removes the folder itself and not just the file, so that a read which created it again would
    // show below.
    QVERIFY(QDir(folder).removeRecursively());
    try {
        w.readini();
        QFAIL("a missing window-state file was read");
    } catch (const std::exception &e) {
        QCOMPARE(QString(e.what()), QString("No ini file exist"));
    }
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QDir().mkpath(folder)); // the settings of the tests after this one live there
}

// Switches there and back through the menu's own actions, then shows that a new window starts in
// the configured language.
void OrvaneTest::languageChoiceLastsTheRun()
{
    {
        Orvane w(false);
        w.actionContainer.value("actionChinese")->trigger();
        QCOMPARE(w.lang, QString("zh-CN"));
        QCOMPARE(w.menuContainer.value("menuFile")->title(), QString::fromUtf8("文件"));
        QCOMPARE(w.dockWidget->windowTitle(), QString::fromUtf8("IPython 控制台"));
        w.actionContainer.value("actionEnglish")->trigger();
        QCOMPARE(w.menuContainer.value("menuFile")->title(), QString("File"));
        // The window is left in Chinese and its settings are written, which is the state that must
        // not carry over to the next start.
        w.actionContainer.value("actionChinese")->trigger();
        w.writeini();
    }
    // The menu's choice lasts the run: the next start takes the configured language.
    QCOMPARE(config::baseconfig()["General"]->text("language"), std::string("eng"));
    Orvane w(false);
    QCOMPARE(w.lang, QString("eng"));
    QCOMPARE(w.menuContainer.value("menuFile")->title(), QString("File"));
}

void OrvaneTest::chineseReachesDockTreeItemsSheetAndThemes()
{
    // The window is built in English and switched afterwards, so widgets that already exist must
    // change their texts. The sheet is created after the switch and has to start in Chinese.
    Orvane w(false);
    w._toChinese();
    w.createNewTable();
    auto *sheet = w.mdiMain->findChild<ORVTableWidget *>();
    QVERIFY(sheet);
    auto tabTexts = [](QTabWidget *tabs) {
        QStringList out;
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabText(i);
        return out;
    };
    QStringList themes;
    for (QAction *a : w.menu_theme_->actions())
        themes << a->text();
    // The form's widgets, by their object names (the window holds its form privately).
    auto text = [&w](const char *name) {
        return w.findChild<QAbstractButton *>(QLatin1String(name))->text();
    };
    // One text for each place where a translation has to arrive. Compared as a list, the first
    // place that stayed English is the one reported.
    const QStringList shown{
        w.findChild<QDockWidget *>(QStringLiteral("dockWidget_2"))->windowTitle(),
        tabTexts(w.findChild<QTabWidget *>(QStringLiteral("tabTree"))).join('|'),
        text("pbt_ipythonopen") + '|' + text("pbt_ipythonrestart") + '|' + text("pbt_ipythonclose"),
        w.treeEntry("Folder1")->subtree.at("Table")->text(0),
        w.tableWidget_PE->model()->headerData(1, Qt::Horizontal).toString() + '|' +
            w.tableWidget_PE->model()->headerData(3, Qt::Horizontal).toString(),
        tabTexts(sheet->tabtool).join('|'),
        sheet->actioncontainer["actionAscending"]->text(),
        themes.join('|'),
    };
    QCOMPARE(shown,
             (QStringList{QString::fromUtf8("项目管理器"), QString::fromUtf8("项目浏览器|日志"),
                          QString::fromUtf8("打开|重启|关闭"), QString::fromUtf8("表格"),
                          QString::fromUtf8("名称|事件数"), QString::fromUtf8("数据|计算|工作表"),
                          QString::fromUtf8("升序"), QString("lightblue|light|dark")}));
    // The keys behind the translated texts still work.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    // The tree shows a Chinese word, while the selection still answers with the key "Table" used
    // by the model.
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value("Table"));
    // Position 2 is "dark" in the list just compared; update_theme_event then takes over the
    // checked entry.
    w.menu_theme_->actions().at(2)->setChecked(true);
    w.update_theme_event(true);
    QCOMPARE(w.theme->style, QString("dark"));
    w._toEnglish();
    // The same tree item has its English text again, so the texts are set anew and the items are
    // kept.
    QCOMPARE(w.treeEntry("Folder1")->subtree.at("Table")->text(0), QString("Table"));
    QCOMPARE(w.menu_theme_->actions().at(2)->text(), QString("dark"));
    QCOMPARE(w.findChild<QDockWidget *>(QStringLiteral("dockWidget_2"))->windowTitle(),
             QString("Project Manager"));
}

// The sheet's tool dialogs, the import wizard, the recording viewer and Qt's own file dialog
// show Chinese once the language is set, and English again after.
void OrvaneTest::chineseReachesToolWindowsViewerAndFileDialog()
{
    Orvane w(false);
    w._toChinese();
    // Builds the dialogs at every call and reads their titles at once, so each call shows the
    // language valid at that moment.
    auto titles = [&w] {
        const QStringList cols{"A", "B"};
        QStringList out;
        out << SeekreplaceDialog(&w, cols, {"float64", "float64"}).windowTitle()
            << PivotDialog(&w, cols).windowTitle() << UnPivotDialog(&w, cols).windowTitle()
            << Fillvalues(&w).windowTitle() << OLSdailog(&w, cols).windowTitle();
        return out;
    };
    QCOMPARE(titles(), (QStringList{QString::fromUtf8("查找和替换"), QString::fromUtf8("透视"),
                                    QString::fromUtf8("逆透视"), QString::fromUtf8("填充数值"),
                                    QString::fromUtf8("最小二乘拟合")}));
    const QString csv = m_dir.filePath("wizard.csv");
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("a,b\n1,2\n");
    f.close();
    {
        // The wizard is made in its own block, so it is closed before the recording viewer is
        // opened.
        fileio::ImportWizard wizard(&w, csv);
        auto *tabs = wizard.findChild<QTabWidget *>();
        QVERIFY(tabs && tabs->count() == 2);
        QCOMPARE(tabs->tabText(0) + '|' + tabs->tabText(1), QString::fromUtf8("原始文本|预览"));
    }
    // The recording viewer names its actions when it opens.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance(
        {QString(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf"});
    w.tableWidget_PE->selectRow(0);
    w.allentranceOfrawdatafig();
    auto *viewer = w.mdiMain->findChild<Traceviewer *>();
    QVERIFY(viewer);
    QCOMPARE(viewer->action("actionIVcurve")->text(), QString::fromUtf8("IV 曲线"));
    QCOMPARE(viewer->action("actionsuperfreq")->text(), QString("superlets")); // no text
    // Qt's own texts come from the Qt installation, where it carries them.
    const bool qtChinese =
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm");
    auto lookIn = [&w] {
        QFileDialog files(&w);
        // The native dialog of the platform has no Qt widgets inside; Qt's own dialog has the
        // label that is looked for here.
        files.setOption(QFileDialog::DontUseNativeDialog);
        return files.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text();
    };
    // The dock's float button, whose name is its tooltip, follows the language too.
    auto floatName = [&w] {
        // Finds the button by the object name Qt gives it inside a dock widget and reads the name
        // offered to assistive tools.
        return w.findChild<QDockWidget *>(QStringLiteral("dockWidget_2"))
            ->findChild<QAbstractButton *>(QStringLiteral("qt_dockwidget_floatbutton"))
            ->accessibleName();
    };
    if (qtChinese) {
        QVERIFY2(lookIn() != QLatin1String("Look in:"), qPrintable(lookIn()));
        QCOMPARE(floatName(), QString::fromUtf8("悬浮"));
    }
    w._toEnglish();
    QCOMPARE(titles().first(), QString("Find and Replace"));
    // Checked with or without Qt's Chinese file: after the return to English, no Chinese text of
    // Qt may remain.
    QCOMPARE(lookIn(), QString("Look in:"));
    QCOMPARE(floatName(), QString("Float"));
    // Skipping comes last, so that every check possible without the file has been made by then.
    if (!qtChinese)
        QSKIP("the Qt installation carries no Chinese translation of its own texts");
}

namespace {

// A form built on a bare host, as its window builds it.
template <class Form, class Host> std::function<QWidget *()> formOn()
{
    // Returns a builder and not a widget, so the form is set up when the builder is called and
    // takes the language valid then. The form object itself may be temporary: the widgets it
    // creates belong to the host.
    return [] {
        auto *host = new Host;
        Form().setupUi(host);
        return static_cast<QWidget *>(host);
    };
}

// What a widget of the window shows; the empty name stands for the window's title.
QString captionOf(QWidget *window, const QString &name)
{
    // A missing widget yields a text that says so and no failure, so that one wrong name is listed
    // beside the other mismatches of the window.
    if (name.isEmpty())
        return window->windowTitle();
    QWidget *w = window->findChild<QWidget *>(name);
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    return QStringLiteral("<no widget %1>").arg(name);
}

} // namespace

// Windows built while Chinese is shown carry Chinese captions where a person reads words;
// parameter names and method names stay as the keys they are.
void OrvaneTest::chineseReachesBaselineFiguresToolboxAndFitting()
{
    Orvane w(false);
    w._toChinese();
    // A window's name for the report, the function that builds it, and pairs of widget name and
    // expected Chinese caption.
    struct Row {
        const char *window;
        std::function<QWidget *()> build;
        std::vector<std::pair<const char *, const char *>> captions;
    };
    // The builders are called further down, one window at a time, after the language has been set.
    const Row rows[] = {
        {"baseline fit",
         [] { return new orvdatawidget::Baselineadjust; },
         {{"", "基线拟合"},
          {"label", "方法类型"},
          {"radioButton_2", "全部数据"},
          {"radioButton_4", "保留基线"}}},
        {"figure options",
         formOn<Ui::FigpropsForm, QWidget>(),
         {{"checkBox_2", "自动紧凑布局"}, {"label_2", "宽度(cm)"}}},
        {"figure editor",
         formOn<Ui::figpropeditor, QWidget>(),
         {{"bt_apply", "应用"}, {"bt_ok", "确定"}}},
        {"axes editor",
         formOn<Ui::AxesstylerForm, QWidget>(),
         {{"label_1", "标题："}, {"applyaxset", "应用到所有坐标轴"}}},
        {"curve fitting",
         formOn<Ui::Fittingform, QDialog>(),
         {{"", "曲线拟合工具"}, {"pbt_fit", "拟合"}, {"label_3", "X 数据"}, {"pbt1", "内置模型"}}},
        {"clustering",
         formOn<Ui::Clusteringform, QDialog>(),
         {{"", "聚类工具"}, {"pbt_fit", "拟合"}, {"pbt_record", "记录"}}},
        {"toolbox",
         formOn<Ui::nanoporeMain, QMainWindow>(),
         {{"label", "信号列表"}, {"pbt_break", "中断运行"}, {"pbt_editermode", "查看模式"}}},
        {"toolbox PSD setup",
         [] { return new nptbdialog::PsdpropsEditerDialog(nullptr, QDir::tempPath()); },
         {{"", "PSD 分析设置"}}},
        {"event search parameters",
         formOn<Ui::ParmDialog, QDialog>(),
         {{"label_threhold", "阈值"}, {"label_7", "常规设置"}}},
    };
    // Collects every wrong caption of a window before it fails, so a single run shows all that is
    // still to be translated there.
    for (const Row &r : rows) {
        std::unique_ptr<QWidget> window(r.build());
        QStringList wrong;
        for (const auto &[name, text] : r.captions)
            if (captionOf(window.get(), name) != QString::fromUtf8(text))
                wrong << QStringLiteral("%1 shows \"%2\"").arg(name, captionOf(window.get(), name));
        QVERIFY2(wrong.isEmpty(), qPrintable(QString(r.window) + ": " + wrong.join("; ")));
    }
    w._toEnglish();
    // One form built after the return to English confirms that the captions follow the language
    // and are not fixed.
    std::unique_ptr<QWidget> english(formOn<Ui::Fittingform, QDialog>()());
    QCOMPARE(captionOf(english.get(), "pbt_fit"), QString("Fit"));
}

// Checks the text first with plain numbers, then the warning with a process whose memory share the
// test sets, and last the printed probes.
void OrvaneTest::memoryReadoutFormat()
{
    QCOMPARE(memoryText(3.5, 100 * 1048576.0, 1.234), QString("CPU:3.5% | Memory: 100M (1.23%)"));
    // The memory is given in bytes and shown in whole units of 1048576 bytes. A half goes to the
    // even neighbour: 1.5 becomes 2, and 2.5 in the next case becomes 2 as well.
    QCOMPARE(memoryText(0.0, 1.5 * 1048576.0, 0), QString("CPU:0.0% | Memory: 2M (0.00%)"));
    QCOMPARE(memoryText(12.0, 2.5 * 1048576.0, 80), QString("CPU:12.0% | Memory: 2M (80.00%)"));

    // Replaces the readings of the system by fixed values; `share` can be changed between two
    // updates to cross the warning limit.
    struct FakeProcess : ProcessHandle {
        double share = 10;
        double cpu_percent() override { return 1.0; }
        double rss() override { return 1048576.0; }
        double memory_percent() override { return share; }
    };
    Orvane w(false);
    auto *p = new FakeProcess;
    // The window owns the process object from here on, and `p` remains as a way to change the
    // share; the object lives as long as `w`.
    w.pid.reset(p);
    w.updatemem();
    QCOMPARE(w.statusbar->memlabel->text(), QString("CPU:1.0% | Memory: 1M (10.00%)"));
    // Just below the limit, so the readout changes but no warning comes.
    p->share = 79.99;
    w.updatemem();
    QVERIFY(m_asker.asked.isEmpty());
    // 80.0 itself already counts as reached. Two updates at that level give one warning, so it
    // does not return with every tick of the timer.
    p->share = 80.0;
    w.updatemem();
    w.updatemem();
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY(m_asker.asked[0].startsWith("memory waring|"));
    // A real reading of this process.
    ProcessHandle real;
    // The true values differ from run to run, so they are only held to be possible ones.
    QVERIFY(real.rss() > 0);
    QVERIFY(real.memory_percent() > 0 && real.memory_percent() < 100);

    // "auto gc" prints its two separators as quoted texts around the project; the probe
    // prints its one word.
    QTemporaryFile out;
    QVERIFY(out.open());
    // The same redirection as in printedLines, done here directly because the empty lines are
    // needed for counting from the end.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(out.handle(), STDOUT_FILENO);
    w.gcauto();
    w.checksys();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    out.seek(0);
    // The test's own log lines go to standard output too.
    QStringList lines;
    for (const QString &line : QString::fromUtf8(out.readAll()).split('\n'))
        if (!line.startsWith('Q'))
            lines << line;
    // Splitting leaves an empty text after the last line break. The last printed line is therefore
    // at size - 2, and the closing separator before it at size - 3.
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join('\n')));
    // The first separator has 54 underscores and the second 55, so the two cannot be mistaken for
    // each other.
    QCOMPARE(lines.first(), "'" + QString(54, '_') + "'");
    QCOMPARE(lines[lines.size() - 3], "'" + QString(55, '_') + "'");
    QCOMPARE(lines[lines.size() - 2], QString("dgdg"));
}

// A font file of the package folder is registered; a hidden one and a file that is no font
// are passed over without a word.
void OrvaneTest::packageFontsRegisterAndTheRestIsSkipped()
{
    const QString font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!QFile::exists(font))
        QSKIP("no DejaVu font on this system");
    QTemporaryDir dir;
    // One font under two names: were the hidden copy registered too, the count below would be 2.
    QVERIFY(QFile::copy(font, dir.filePath("a.ttf")));
    QVERIFY(QFile::copy(font, dir.filePath(".hidden.ttf")));
    QFile notes(dir.filePath("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("no font");
    notes.close();
    test::LogCapture log;
    QCOMPARE(mplinit(dir.path()), 1);
    // A folder that does not exist counts as one without fonts and is no error.
    QCOMPARE(mplinit(dir.filePath("missing")), 0);
    for (const QString &line : log.lines)
        QVERIFY2(!line.startsWith("warning|") && !line.startsWith("critical|"), qPrintable(line));
}

void OrvaneTest::splashIgnoresTheMouse()
{
    // The animation is a compiled-in resource and can be found under its path once the resources
    // are registered.
    registerStyleResources();
    // Declared before the panel, so that it outlives the panel that shows its frames.
    QMovie movie(":/splash/splash.gif");
    SplashPanel splash(&movie);
    splash.show();
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(splash.font().pointSize(), 14);
    QVERIFY(splash.font().bold());
    // The picture appears when the movie delivers its first frame, which takes a turn of the event
    // loop.
    QTRY_VERIFY(!splash.pixmap().isNull());
    QCOMPARE(splash.pixmap().toImage(), movie.currentPixmap().toImage());
    QTest::mouseClick(&splash, Qt::LeftButton);
    QTest::mouseDClick(&splash, Qt::LeftButton);
    // A plain QSplashScreen hides on a mouse press; this one must still be visible after a click
    // and a double click.
    QVERIFY(splash.isVisible());
}

// With ORVANE_SHOTS=<folder>, writes the main window in every theme and window style and the
// About dialog as PNG files there, to be looked at.
void OrvaneTest::screenshotsWhenAsked()
{
    const QString out = qEnvironmentVariable("ORVANE_SHOTS");
    if (out.isEmpty())
        QSKIP("ORVANE_SHOTS is not set");
    // The frame style is fixed when a window is built, so each style gets a window of its own,
    // while themes are changed on the running one.
    for (bool frameless : {false, true}) {
        Orvane w(frameless);
        // A real process handle, so that the memory readout in the picture shows actual numbers.
        w.pid = std::make_unique<ProcessHandle>();
        w.createNewTable();
        w.createNewTable();
        w.expandall();
        w.updatemem();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char *theme : {"lightblue", "light", "dark"}) {
            w.theme->style = theme;
            w.update_theme_event();
            // Leaves time for the repaint after the change of theme; grabbed at once, the picture
            // could still show the old layout.
            QTest::qWait(50);
            w.grab().save(QStringLiteral("%1/main_%2_%3.png")
                              .arg(out, theme, frameless ? "frameless" : "plain"));
        }
        // The About dialog and the Chinese view are taken once, with the frameless window. The
        // theme at this point is the last of the loop, the dark one.
        if (frameless) {
            w.about();
            QVERIFY(w.aboutpanel);
            QTest::qWait(50);
            w.aboutpanel->grab().save(out + "/about.png");
            QCOMPARE(w.aboutpanel->findChild<QTextBrowser *>("textBrowser")
                         ->palette()
                         .color(QPalette::Text),
                     QColor(0, 0, 0)); // readable on its light grey in the dark theme too
            w._toChinese();
            w.theme->style = "lightblue";
            w.update_theme_event();
            w.grab().save(out + "/main_lightblue_chinese.png");
            w._toEnglish();
        }
    }
}

// With ORVANE_SHOTS set: the Chinese windows whose captions were English, and the boxes
// whose texts or buttons were cut short, as the user sees them.
// The refusals a user meets, as the boxes show them in Chinese.
void OrvaneTest::screenshotRefusalsInChinese()
{
    const QString out = qEnvironmentVariable("ORVANE_SHOTS");
    if (out.isEmpty())
        QSKIP("ORVANE_SHOTS is not set");
    // Takes the place of the scripted asker: it shows the boxes, writes each as a picture under
    // `name` and keeps the texts, so `name` has to be set before the question arises.
    test::ShotAsker shots;
    shots.dir = out;
    setAsker(&shots);
    Orvane w(false);
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w._toChinese();
    // Lets the window work through the events the change of language has posted before the first
    // box is built.
    QCoreApplication::processEvents();
    w.model().addnewTable();
    w.tableWidget_PE->selectRow(0);
    shots.name = QStringLiteral("zh_drop_fit_refused");
    w.actionContainer.value("actionDropfittedSignal")->trigger();
    w.createNewTable();
    shots.name = QStringLiteral("zh_plot_unlabelled_columns");
    // The new sheet is the active window and has no column selected, so the command answers with a
    // message and draws nothing.
    w.allfigureentry("actionLinechart");
    // Columns selected, none labelled X: the text the plot's refusal gives, in the same box.
    try {
        // One column with the role Y and none with X: asking for X throws the text that a plot
        // would show, and the handler below puts it into the same kind of box.
        visualization::PlotInput::fromRoles(
            {{"Y", {OrvSeriers({Value(1.0)}, {"B", "Y", "", "float64"})}}})
            .role("X");
    } catch (const std::invalid_argument &e) {
        asker().message(&w, QMessageBox::Information, w.tr("Alert"), QString::fromUtf8(e.what()),
                        QMessageBox::Ok);
    }
    // What a recording's reader says of a file cut short, through the barrier of a window.
    shots.name = QStringLiteral("zh_file_changed_refused");
    // `guarded` catches what the function throws and shows it under the translated name of the
    // action, as it does for a failing command of a window.
    guarded(&w, QT_TRANSLATE_NOOP("Barrier", "trace view"), [] {
        throw FileChangedError("'/data/2018_12_09_0001.abf' changed on disk since it was opened "
                               "(it is 524288 bytes long, was 1081856): its samples not yet "
                               "read cannot be read");
    });
    // Prints all texts in one piece, so they can be read without opening the pictures.
    qInfo().noquote() << shots.texts.join('\n');
    // `shots` ends with this function, so the asker that outlives it is installed again.
    setAsker(&m_asker);
}

// Takes pictures of windows, menus and questions in Chinese, then of several boxes in English
// under the dark theme. It looks at the real dialogs, not at scripted ones.
void OrvaneTest::screenshotWords()
{
    const QString out = qEnvironmentVariable("ORVANE_SHOTS");
    if (out.isEmpty())
        QSKIP("ORVANE_SHOTS is not set");
    // Without a scripted asker the questions open real modal dialogs, which the function below has
    // to close.
    setAsker(nullptr);
    // Grabs the modal dialog the next question opens, then closes it.
    auto grabModal = [&](const QString &file) {
        // Has to be called before the question, because a modal dialog blocks until it is closed.
        // The timer lives on the heap, since it outlasts this call, and it removes itself after
        // the first dialog it finds.
        auto *look = new QTimer;
        QObject::connect(look, &QTimer::timeout, [look, file] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                look->stop();
                look->deleteLater();
                d->grab().save(file);
                // Closing the dialog is what lets the blocked question return, so it comes after
                // the picture is saved.
                d->reject();
            }
        });
        look->start(20);
    };
    Orvane w(false);
    w.pid = std::make_unique<ProcessHandle>();
    w.resize(1300, 850);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w._toChinese();
    w.updatemem();
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance(
        {QString(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf"});
    w.tableWidget_PE->selectRow(0);
    w.allentranceOfrawdatafig();
    // Gives the viewer time to draw the recording and its cursors before the whole window is
    // taken.
    QTest::qWait(300);
    w.grab().save(out + "/zh_main_viewer_cursors_memory.png");
    {
        toolwidget::OrvPsdprops d(&w, 1000);
        d.show();
        QTest::qWait(50);
        d.grab().save(out + "/zh_periodogram.png");
    }
    {
        orvdatawidget::Baselineadjust b(&w);
        b.show();
        QTest::qWait(50);
        b.grab().save(out + "/zh_baseline.png");
    }
    w.createNewTable();
    if (auto *sheet = w.mdiMain->findChild<ORVTableWidget *>()) {
        ORVMenu *menu = sheet->buildGridMenu(true);
        // popup returns at once, where exec would wait for a choice, so the open menu can be
        // photographed from here.
        menu->popup(w.mapToGlobal(QPoint(300, 200)));
        QTest::qWait(50);
        menu->grab().save(out + "/zh_sheet_menu.png");
        for (QMenu *sub : menu->findChildren<QMenu *>())
            if (!sub->objectName().isEmpty()) {
                // Submenus are opened one by one beside the main menu and hidden again, so that no
                // picture shows two of them. Those without an object name would give no file name
                // and are left out.
                sub->popup(w.mapToGlobal(QPoint(500, 200)));
                QTest::qWait(30);
                sub->grab().save(out + "/zh_sheet_" + sub->objectName() + ".png");
                sub->hide();
            }
        menu->hide();
    }
    visualization::DialogDrawAsker draws;
    // Arms the grab for the choice that follows; the next pair does the same for the question
    // about a number.
    grabModal(out + "/zh_twin_question.png");
    draws.choice(&w, {"Set twin x or y", "twin:", {"x", "y"}, 0, true});
    grabModal(out + "/zh_columns_question.png");
    draws.integer(&w, "Set columns", "Enter colum num:", 2, 0, 4);
    w._toEnglish();

    // The boxes that were cut short, in the dark theme.
    w.theme->style = "dark";
    w.update_theme_event();
    grabModal(out + "/clip_success_box.png");
    asker().message(&w, QMessageBox::Information, QStringLiteral("Notice"),
                    QStringLiteral("Success"), QMessageBox::Ok);
    {
        orvdatawidget::WaitDropdata drop(QStringLiteral("Wait Drop data"), &w);
        // The widget is a local variable. Deleting itself on close would free memory that it does
        // not own on the heap.
        drop.setAttribute(Qt::WA_DeleteOnClose, false);
        drop.show();
        QTest::qWait(50);
        drop.grab().save(out + "/clip_drop_data.png");
        drop.hide();
    }
    {
        visualization::Figureexport exp(QStringLiteral("/tmp"), &w);
        exp.show();
        QTest::qWait(50);
        exp.grab().save(out + "/clip_figure_export.png");
    }
    {
        visualization::FigWidget base(nullptr, visualization::FigWidget::Form::Base);
        // The dialog is a child of the base form, whose style sheet reaches its children; without
        // this parent it would look different from the one in use.
        QDialog save(&base);
        auto *layout = new QVBoxLayout(&save);
        layout->addWidget(new QLineEdit(QStringLiteral("figure.png")));
        layout->addWidget(new QComboBox);
        save.show();
        QTest::qWait(50);
        save.grab().save(out + "/clip_base_form_dialog.png");
    }
    // Written on the GUI thread and read by the work on another thread, hence atomic.
    std::atomic<bool> release{false};
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        // Goes through all top-level windows for a visible WaitDialog. Once the picture is taken
        // `release` is set, and later ticks take no second one.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<WaitDialog *>(t); d && d->isVisible() && !release) {
                d->grab().save(out + "/clip_busy_notice.png");
                release = true;
            }
    });
    look.start(20);
    runBusy(&w, QStringLiteral("Saving the project a-rather-long-project-name.orv ..."),
            [&](BusyProgress &p) {
                // A fixed value, so the notice in the picture shows a bar that is partly filled.
                p.set(37);
                // The work ends when the picture is taken. Without this wait the notice could
                // close, or never open, before the timer sees it.
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            });
    // Installs the scripted asker again after the real dialogs.
    setAsker(&m_asker);
}

// With ORVANE_E2E_PROJECT=<file>, builds a project through the controller's own roads (a new
// folder, a workbook file dropped on it, "Save Project") for the run of the real program.
void OrvaneTest::writesAProjectForTheEndToEndRun()
{
    const QString target = qEnvironmentVariable("ORVANE_E2E_PROJECT");
    if (target.isEmpty())
        QSKIP("ORVANE_E2E_PROJECT is not set");
    const std::string book = m_dir.filePath("E2EBook.orvtb").toStdString();
    {
        // The workbook file is written by a model of its own, so the window below receives it as
        // any user's file.
        ORVModel source("0.1.0");
        source.projectInit();
        source.updateviewfolder(std::string("Folder1"), std::string("Table"));
        source.addnewTable();
        source.saveorvtable(book, "Folder1", "Table",
                            source.project().at("Folder1").Table.keys().front());
    }
    Orvane w(false);
    const QString folder = w.addnewFolder();
    // The Table part of the new folder is selected before the drop, which is how the workbook gets
    // there and not into Folder1.
    w.treeWidget_PE->setCurrentItem(w.treeEntry(folder)->subtree.at("Table"));
    w.dragloadfilewntrance({QString::fromStdString(book)});
    m_asker.saveName = target;
    // The target path comes from the environment and lies outside the temporary folder of the
    // test, so the file is still there for the program that opens it next.
    QVERIFY(w.saveproject());
    QVERIFY(QFile::exists(target));
}

int main(int argc, char **argv)
{
    return orvane::test::runInTemporaryHome<OrvaneTest>(argc, argv);
}

#include "orvanegui_test.moc"
