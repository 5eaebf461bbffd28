// The main-window frame: every row of the action tables becomes its action in its menu with
// its caption, shortcut, icon and slot; tool bars, the folder tree, drops, the version check
// against a local server, themes, window style, sub-window arrangement and the title label.
#include "config/settingsstore.h"
#include "lib/plot/style.h"
#include "orvanelog.h"
#include "ui/stylesheet/theme.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"
#include "widget/itemwindow.h"
#include "widget/workspacewidget.h"

#include <QDragEnterEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QTranslator>

#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::FakeItemWindow;
using orvane::test::ScriptedAsker;

namespace {

// A local HTTP server that answers every request with one fixed reply; with `hold` set, the
// answers wait for release().
struct OneReplyServer {
    // The newConnection handler captures this, so the struct has to stay where it was built.
    // QTcpServer is a QObject and can't be copied, which keeps the struct from being copied too.
    QTcpServer server;
    QByteArray reply;
    bool hold = false;
    // Guarded pointers: a socket deleted while its request waits turns null here, and release()
    // then skips it. The size of this list tells a test how many requests are waiting.
    QList<QPointer<QTcpSocket>> held;
    explicit OneReplyServer(const QByteArray &status, const QByteArray &body)
    {
        // The length counts bytes of the body, not characters, and the blank line ends the
        // headers. "Connection: close" announces what answer() does after writing: one connection
        // carries one reply.
        reply = "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        // No port is given, so the system picks a free one, and url() reads it back afterwards.
        // The reply text is already complete at this point, before a client can connect.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *s = server.nextPendingConnection();
            // The socket is also the context object, so this handler goes away with it. readyRead
            // can fire more than once for one request when the bytes arrive in pieces; the
            // contains() check below then keeps a waiting socket from being listed twice.
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                s->readAll();
                if (!hold)
                    answer(s);
                else if (!held.contains(s))
                    held << s;
            });
        });
    }
    // disconnectFromHost() lets the bytes already queued by write() go out before the connection
    // closes, so the reply isn't cut off.
    void answer(QTcpSocket *s)
    {
        s->write(reply);
        s->disconnectFromHost();
    }
    void release()
    {
        // Cleared first, so a request that arrives after the release is answered at once instead
        // of being listed again. Sockets that were deleted or have left the connected state in the
        // meantime get nothing.
        hold = false;
        for (const QPointer<QTcpSocket> &s : held)
            if (s && s->state() == QAbstractSocket::ConnectedState)
                answer(s);
        held.clear();
    }
    QString url() const
    {
        // The port is known only while the server listens, so the address is built on demand. The
        // path only has to look like a request: the server gives the same reply whatever is asked.
        return QString("http://127.0.0.1:%1/pypi/orvane/json").arg(server.serverPort());
    }
};

// What `run` writes to standard output.
QString stdoutOf(const std::function<void()> &run)
{
    // The capture swaps the file descriptor itself, so it catches whatever reaches standard
    // output, by C stdio or otherwise. If the temporary file can't be opened, `run` isn't called
    // and the result is an empty string.
    QTemporaryFile out;
    if (!out.open())
        return {};
    // Text buffered before the switch must leave now, or it would land in the temporary file and
    // be taken for output of `run`.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(out.handle(), STDOUT_FILENO);
    run();
    // The second flush has to come before the descriptor is put back; otherwise text still sitting
    // in the stdio buffer would go to the real output and be absent from the result.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its file position with `out`, which now stands behind the
    // written text, so reading has to start again from the beginning.
    out.seek(0);
    return QString::fromUtf8(out.readAll());
}

// Points the version check at a test server through the configuration object that the whole
// process shares. The tests call it before they build the window, and nothing puts the former
// address back, so a test that runs a check sets its own.
void setVersionUrl(const QString &url)
{
    config::ConfigSection online{{"versionurl", url.toStdString()}};
    config::baseconfig().config().root().setSection("online", online);
}

} // namespace

// Qt Test runs the private slots in the order declared, with init() and cleanup() around each test
// and each row of its _data slot. The tests build their own windows but share two things: m_asker,
// which stands in for dialogs and records what was asked, and the process-wide configuration,
// whose changes outlast a test.
class WorkspaceTest : public QObject {
    Q_OBJECT
private slots:
    // Only the recorded questions and the scripted answers are reset here. The asker's itemName is
    // not, so a test that changes it has to set it back to "ggplot" before it ends.
    void init()
    {
        setAsker(&m_asker);
        m_asker.asked.clear();
        m_asker.answers.clear();
    }
    void cleanup() { setAsker(nullptr); }

    void everyRowBuildsItsAction();
    void menusHoldTheirEntriesInOrder();
    void toolBarsTakeTheirEntries();
    void treeRebuildsAndReportsTheSelection();
    void dropsBecomeLocalPaths_data();
    void dropsBecomeLocalPaths();
    void aFileDropIsTakenAsACopy_data();
    void aFileDropIsTakenAsACopy();
    void dragTextOfAnItem();
    void doubleClickOpensWithoutRenaming();
    void versionComparisonIsNumeric_data();
    void versionComparisonIsNumeric();
    void versionCheckAgainstALocalServer_data();
    void versionCheckAgainstALocalServer();
    void backgroundCheckShowsOnlyANewerVersion();
    void versionCheckLeavesTheWindowWorking();
    void threadWorkerReportsEachRunOnce();
    void themeIsStoredAndIconsFollowIt();
    void styleSheetFilesAreReadWhole_data();
    void styleSheetFilesAreReadWhole();
    void unreachedHelpersPrintTheirLine();
    void windowStyleIsStoredForTheNextStart();
    void baseChoice_data();
    void baseChoice();
    void arrangementTouchesOnlyShownWindows();
    void titleReachesTheFramelessLabel();
    void resetTextFollowsTheTranslator();
    void frameAloneOpensNoSampleProject();
    void logTabShowsTheLogFile();

private:
    ScriptedAsker m_asker;
};

void WorkspaceTest::everyRowBuildsItsAction()
{
    // The flag picks the window base: false gives the ordinary framed window, true the frameless
    // one with its title label in the menu bar.
    Workspacewidget w(false);
    w.update_theme_event();
    int actions = 0, separators = 0;
    for (const auto *table : {&WorkspaceTables::actions(), &WorkspaceTables::hiddenactions()})
        for (const ActionRow &r : *table) {
            // A row without an object name is a separator; it has no key in actionContainer and is
            // only counted.
            if (!r.obname) {
                ++separators;
                continue;
            }
            ++actions;
            ORVAction *a = w.actionContainer.value(r.obname);
            QVERIFY2(a, r.obname);
            // Two rows use this key, and both pass through here. The container holds only the
            // later one, so comparing the earlier row's caption with it would fail; the fixed
            // caption is compared instead.
            if (QString(r.obname) == "actionwinstyle1") {
                QCOMPARE(a->text(), QString("frameless")); // the later row keeps the key
                continue;
            }
            QCOMPARE(a->text(), QString(r.caption));
            QCOMPARE(a->toolTip(), QString(r.caption));
            QCOMPARE(a->isCheckable(), false);
            QCOMPARE(a->shortcut(),
                     r.shortcut ? QKeySequence(QString(r.shortcut)) : QKeySequence());
            QCOMPARE(a->icon().isNull(), r.icon == nullptr);
            if (r.icon) {
                // A QIcon made from a file name can be non-null although the file doesn't exist.
                // Asking for a pixmap makes it load the image, so a wrong icon path in a row shows
                // up here under its name.
                const QPixmap pm = a->icon().pixmap(16, 16);
                QVERIFY2(!pm.isNull(), r.icon);
            }
            // A row that names a menu must be found in that menu; a row without one must be in
            // none of them, which the loop checks menu by menu.
            if (r.menu)
                QVERIFY2(w.menuContainer.value(r.menu)->actions().contains(a), r.obname);
            else
                for (ORVMenu *m : w.menuContainer)
                    QVERIFY(!m->actions().contains(a));
        }
    // The totals cover both tables, so adding or removing a row means changing them here. 96 named
    // rows give 95 container entries, since "actionwinstyle1" occurs twice and the second replaces
    // the first.
    QCOMPARE(actions, 96);
    QCOMPARE(separators, 3);
    QCOMPARE(int(WorkspaceTables::figaction().size()), 43);
    QCOMPARE(int(WorkspaceTables::hiddenactions().size()), 21);
    QCOMPARE(w.actionContainer.size(), 95);
    QCOMPARE(w.actionContainer.value("actionnewpj")->shortcut(), QKeySequence("Ctrl+N"));
    // Sub-menus of the tables carry their icons; the top-level menus none.
    QVERIFY(!w.menuContainer.value("menulinefig")->icon().isNull());
    QVERIFY(w.menuContainer.value("menuFile")->icon().isNull());
}

void WorkspaceTest::menusHoldTheirEntriesInOrder()
{
    Workspacewidget w(false);
    // Separators are written as "|", so the comparisons below fix their places as well as the
    // order of the entries.
    auto texts = [&](const char *menu) {
        QStringList out;
        for (QAction *a : w.menuContainer.value(menu)->actions())
            out << (a->isSeparator() ? QString("|") : a->text());
        return out;
    };
    QCOMPARE(texts("menuFile"),
             (QStringList{"New Project", "Open Project", "Save Project", "Save Project as",
                          "Recent Project", "|", "New Folder", "Export Results", "Export Figure",
                          "|", "auto gc", "Exit", "|"}));
    QCOMPARE(texts("menuEdit"), QStringList{});
    QCOMPARE(texts("menuView"),
             (QStringList{"Apperarance", "Windowstyle", "Language", "Cascade Show", "TileSub Show",
                          "Minimized Show", "Normal Show"}));
    // The order matters beyond the display: the window style test triggers the entry at index 1
    // and expects "frameless".
    QCOMPARE(texts("menuWindowstyle"), (QStringList{"default", "frameless"}));
    QCOMPARE(texts("menuHelp"), (QStringList{"Help", "Update", "About"}));
    QCOMPARE(texts("menuPlot").first(), QString("Line Plot"));
    QCOMPARE(texts("menuPlot").last(), QString("Custom Plot"));
    QStringList bar;
    for (QAction *a : w.menubar->actions())
        bar << a->text();
    QCOMPARE(bar,
             (QStringList{"File", "Edit", "Data", "Plot", "Analysis", "View", "Tool", "Help"}));
    // The theme sub-menu: one checkable entry per theme, the first checked.
    const auto themes = w.menuContainer.value("menuAppearance")->actions();
    // The theme test addresses these entries by position: index 0 is "lightblue" and index 2 is
    // "dark".
    QCOMPARE(themes.size(), 3);
    QVERIFY(themes[0]->isChecked());
}

void WorkspaceTest::toolBarsTakeTheirEntries()
{
    Workspacewidget w(false);
    QCOMPARE(w.toolBar1->objectName(), QString("DataFile"));
    QCOMPARE(w.toolBar1->windowTitle(), QString("DataFile"));
    QCOMPARE(w.toolBar1->actions().size(), 8);
    QCOMPARE(w.toolBar2->actions().size(), 11);
    QCOMPARE(w.toolBar3->actions().size(), 4);
    // The same number as the rows of WorkspaceTables::figaction(), so a figure row added there
    // changes both counts.
    QCOMPARE(w.toolBar4->actions().size(), 43);
    QVERIFY(w.toolBar4->isHidden());
    QCOMPARE(w.toolBar5->actions().size(), 9);
    QCOMPARE(w.toolBar6->actions().size(), 3);
    QCOMPARE(w.toolBarArea(w.toolBar5), Qt::BottomToolBarArea);
    // Compares pointers, not captions: the tool bar holds the very action that the container
    // holds, so disabling it or changing its shortcut shows in both places.
    QCOMPARE(w.toolBar1->actions().first(), w.actionContainer.value("actionImportData"));
    QCOMPARE(w.tableWidget_PE->objectName(), QString("tableWidget_PE"));
    QVERIFY(w.dockWidget->isHidden());
    QCOMPARE(w.lineEdit_ipcwd->text(), QDir::currentPath());
}

void WorkspaceTest::treeRebuildsAndReportsTheSelection()
{
    Workspacewidget w(false);
    // Each folder of the tree carries the same three branches, here empty. A fresh value is built
    // per call, so the two folders share nothing.
    auto parts = [] {
        return Value(ValueDict{{"Data", Value(ValueDict{})},
                               {"Table", Value(ValueDict{})},
                               {"Figure", Value(ValueDict{})}});
    };
    w.treeInit(ValueDict{{"Folder1", parts()}, {"Folder2", parts()}});
    QCOMPARE(w.treeWidget_PE->topLevelItemCount(), 2);
    QCOMPARE(w.treeRoot.size(), size_t(2));
    // A rebuilt tree has no current item, and the selection is then reported with an empty Value
    // under "rootitem" rather than with the key left out, since at() would throw on an absent key.
    QVERIFY(!w.treeWidget_PE->currentItem());
    QCOMPARE(w.getcurrentTreeSelected().at("rootitem"), Value());
    // Selecting a folder itself fills only "rootitem". Selecting a branch below it fills
    // "childitem" as well, as the next selection of "Table" shows.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder2")->id);
    QCOMPARE(w.getcurrentTreeSelected().at("rootitem"), Value("Folder2"));
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value());
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder2")->subtree.at("Table"));
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value("Table"));
    w.expandall();
    QVERIFY(w.treeEntry("Folder1")->id->isExpanded());
    w.collapseAll();
    QVERIFY(!w.treeEntry("Folder1")->id->isExpanded());
    // Building again replaces the content instead of adding to it: with only Folder2 given,
    // Folder1 is gone from the map and treeEntry() returns null for it. Entries must therefore be
    // looked up again after a rebuild.
    w.treeInit(ValueDict{{"Folder2", parts()}});
    QCOMPARE(w.treeRoot.size(), size_t(1));
    QVERIFY(!w.treeEntry("Folder1"));
}

void WorkspaceTest::dropsBecomeLocalPaths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("windows one") << "file:///C:/data/a.abf"
                                 << "Windows" << QStringList{"C:/data/a.abf"};
    QTest::newRow("windows two") << "file:///C:/data/a.abf\nfile:///C:/data/b.abf\n"
                                 << "Windows" << QStringList{"C:/data/a.abf", "C:/data/b.abf"};
    QTest::newRow("linux crlf") << "file:///home/user/a.abf\r\n"
                                << "Linux" << QStringList{"/home/user/a.abf"};
    QTest::newRow("last line dropped") << "file:///a\nfile:///b"
                                       << "Linux" << QStringList{"/a"};
    // Text that isn't a file address passes through unchanged. This is the comma-joined form that
    // myTableView::dragText() builds for an item.
    QTest::newRow("plain text") << "Folder1,Table,Table1"
                                << "Linux" << QStringList{"Folder1,Table,Table1"};
}

void WorkspaceTest::dropsBecomeLocalPaths()
{
    QFETCH(QString, text);
    QFETCH(QString, system);
    QFETCH(QStringList, paths);
    QCOMPARE(myTreeWidget::droppedPaths(text, system).value(), paths);
    // A system name the function doesn't know yields no value at all, which differs from an empty
    // list, and this holds for the text of each row.
    QVERIFY(!myTreeWidget::droppedPaths(text, "Darwin"));
}

void WorkspaceTest::aFileDropIsTakenAsACopy_data()
{
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("taken");
    const int copyMove = int(Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("plain drag") << copyMove << int(Qt::NoModifier) << true;
    // With Shift held Qt proposes a move, although a copy is offered too. The tree must still
    // choose the copy. In the next row a copy isn't on offer, so the drop has to be refused.
    QTest::newRow("shift drag proposes a move") << copyMove << int(Qt::ShiftModifier) << true;
    QTest::newRow("move only") << int(Qt::MoveAction) << int(Qt::NoModifier) << false;
}

// A drop answered as a move tells a file manager to delete the file it just handed over.
void WorkspaceTest::aFileDropIsTakenAsACopy()
{
    QFETCH(int, offered);
    QFETCH(int, modifiers);
    QFETCH(bool, taken);
    myTreeWidget tree;
    // The viewport must be large enough to contain the point (100, 100) used by the three events.
    tree.resize(200, 200);
    QSignalSpy opened(&tree, &myTreeWidget::dargsignal);
    const auto actions = Qt::DropActions(offered);
    const auto keys = Qt::KeyboardModifiers(modifiers);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/data/rec.abf")});
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, keys);
    // Item views receive drag events through their viewport, so the events go there and not to the
    // tree. They are sent in the order of a real drag: enter, move, drop.
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(tree.viewport(), &move);
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, keys);
    // Makes sure the Shift row really starts from a proposed move; without that, the later check
    // for a copy would prove nothing.
    if (keys & Qt::ShiftModifier)
        QCOMPARE(drop.proposedAction(), Qt::MoveAction);
    QCoreApplication::sendEvent(tree.viewport(), &drop);
    for (const QDropEvent *e :
         {static_cast<QDropEvent *>(&enter), static_cast<QDropEvent *>(&move), &drop}) {
        QCOMPARE(e->isAccepted(), taken);
        if (taken)
            QCOMPARE(e->dropAction(), Qt::CopyAction);
    }
    // The signal is awaited rather than read at once, so the test also holds if the tree emits it
    // from the event loop after the drop has been answered.
    QTRY_COMPARE(opened.size(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(opened.front().front().toStringList(), QStringList{"/data/rec.abf"});
}

void WorkspaceTest::dragTextOfAnItem()
{
    // The three parts are joined with commas in the order root, child, item name. If parts are
    // absent there is no value, so no incomplete text comes out.
    QCOMPARE(myTableView::dragText(
                 {{"rootItem", "Folder1"}, {"childItem", "Data"}, {"ItemName", "Data1"}})
                 .value(),
             QString("Folder1,Data,Data1"));
    QVERIFY(!myTableView::dragText({{"rootItem", "Folder1"}}));
    myTableView v;
    // A view without a model has no current index, and its row is then -1.
    QCOMPARE(v.currentRow(), -1);
}

void WorkspaceTest::doubleClickOpensWithoutRenaming()
{
    QStandardItemModel items(2, 2);
    for (int r = 0; r < 2; ++r)
        items.setItem(r, 1, new QStandardItem(QString("Table%1").arg(r + 1)));
    // state() and its values are protected in QAbstractItemView; the using declarations make them
    // readable for this test without changing how the view behaves.
    struct View : myTableView {
        using QAbstractItemView::EditingState;
        using QAbstractItemView::NoState;
        using QAbstractItemView::state;
    } v;
    v.setModel(&items);
    v.setSelectionBehavior(QAbstractItemView::SelectRows);
    v.setSelectionMode(QAbstractItemView::SingleSelection);
    v.resize(300, 200);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    int opened = 0;
    connect(&v, &QAbstractItemView::doubleClicked, this, [&] { ++opened; });
    // Row 1, column 1 holds "Table2"; only column 1 was given items above.
    const QPoint cell = v.visualRect(items.index(1, 1)).center();
    // Once on a fresh row, once on the row already selected.
    for (int round = 1; round <= 2; ++round) {
        QTest::mousePress(v.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, cell);
        // Item views can start an editor with a delay of about one double-click interval after a
        // click on a selected item. Waiting longer than that lets such an editor appear before the
        // state is checked, and keeps the clicks of the two rounds from running together.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QCOMPARE(opened, round);
        QCOMPARE(v.state(), View::NoState);
    }
    // Renaming is still at hand.
    QTest::keyClick(&v, Qt::Key_F2);
    QCOMPARE(v.state(), View::EditingState);
}

void WorkspaceTest::versionComparisonIsNumeric_data()
{
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("running");
    QTest::addColumn<int>("newer"); // 1 newer, 0 not, -1 not comparable
    QTest::newRow("same") << "2.1.0"
                          << "2.1.0" << 0;
    QTest::newRow("patch") << "2.1.1"
                           << "2.1.0" << 1;
    // The second components are compared as numbers: 10 is greater than 9, so 1.10 is newer than
    // 1.9.9. A comparison as text would give the opposite, because "1" sorts before "9".
    QTest::newRow("per component") << "1.10"
                                   << "1.9.9" << 1;
    QTest::newRow("older") << "2.0.10"
                           << "2.1.0" << 0;
    // Missing components count as zero, so 2.1 and 2.1.0 are the same version.
    QTest::newRow("shorter equal") << "2.1"
                                   << "2.1.0" << 0;
    QTest::newRow("letters") << "2.1.0rc1"
                             << "2.1.0" << -1;
}

void WorkspaceTest::versionComparisonIsNumeric()
{
    QFETCH(QString, latest);
    QFETCH(QString, running);
    QFETCH(int, newer);
    const auto r = isNewerVersion(latest, running);
    // The result is optional: true and false become 1 and 0, and no value, as for "2.1.0rc1",
    // becomes -1.
    QCOMPARE(r ? int(*r) : -1, newer);
}

// The message column has the asker's form "title|text". A reply that isn't JSON, one without a
// version and an HTTP error all end in the same "connection failed" message.
void WorkspaceTest::versionCheckAgainstALocalServer_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("button");
    QTest::newRow("newer") << QByteArray("200 OK")
                           << QByteArray(R"({"info": {"version": "9.0.0"}})")
                           << "Updata|New version 9.0.0 is available!" << true;
    QTest::newRow("same") << QByteArray("200 OK") << QByteArray(R"({"info": {"version": "0.1.0"}})")
                          << "Updata|The current version is the latest!" << false;
    QTest::newRow("malformed") << QByteArray("200 OK") << QByteArray("not json")
                               << "Updata|connection failed" << false;
    QTest::newRow("no version") << QByteArray("200 OK") << QByteArray(R"({"info": {}})")
                                << "Updata|connection failed" << false;
    QTest::newRow("not found") << QByteArray("404 Not Found") << QByteArray("{}")
                               << "Updata|connection failed" << false;
}

void WorkspaceTest::versionCheckAgainstALocalServer()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(bool, button);
    OneReplyServer server(status, body);
    setVersionUrl(server.url());
    Workspacewidget w(false);
    // Fixes the running version for the comparison, so 9.0.0 counts as newer and 0.1.0 as equal.
    // It has to be set before the check starts.
    w.version = "0.1.0";
    m_asker.answers = {QMessageBox::No};
    w.checkupdate();
    QTRY_COMPARE_WITH_TIMEOUT(m_asker.asked, QStringList{message}, 60000);
    // The update button appears for a newer version even though the question was answered with No,
    // and stays hidden in the other rows. The menu action must be enabled again after each
    // outcome.
    QCOMPARE(!w.statusbar->pbt_update->isHidden(), button);
    QVERIFY(w.actionContainer.value("actioncheckupdate")->isEnabled());
}

void WorkspaceTest::backgroundCheckShowsOnlyANewerVersion()
{
    {
        OneReplyServer server("200 OK", R"({"info": {"version": "9.0.0"}})");
        setVersionUrl(server.url());
        Workspacewidget w(false);
        w.version = "0.1.0";
        w.initchecklog();
        // At start-up a newer version is announced by the button and the status bar alone; unlike
        // the check on demand, it must not ask anything. A cleared initReply marks the check as
        // finished.
        QTRY_VERIFY_WITH_TIMEOUT(!w.statusbar->pbt_update->isHidden(), 60000);
        QCOMPARE(w.statusbar->currentMessage(), QString("New Version 9.0.0 is available!"));
        QVERIFY(!w.initReply);
        QVERIFY(m_asker.asked.isEmpty());
    }
    {
        // Nobody listens on this port: the check fails quietly.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        // The port has to be read while the server still listens, since a closed server reports
        // port 0.
        const quint16 port = closed.serverPort();
        closed.close();
        setVersionUrl(QString("http://127.0.0.1:%1/x").arg(port));
        Workspacewidget w(false);
        w.version = "0.1.0";
        w.initchecklog();
        // A failed check leaves no visible sign to wait for, so the end of the request is taken
        // from initReply becoming null.
        QTRY_VERIFY_WITH_TIMEOUT(!w.initReply, 60000);
        QVERIFY(w.statusbar->pbt_update->isHidden());
        QVERIFY(w.statusbar->currentMessage().isEmpty());
        QVERIFY(m_asker.asked.isEmpty());
    }
}

// A run reports [flag, result] exactly once: the function's value, or nothing with the
// error printed. Started before its thread runs, the run waits for the thread's loop.
void WorkspaceTest::threadWorkerReportsEachRunOnce()
{
    // Runs on the calling thread without any QThread: the exception must stay inside run(), which
    // prints its text and reports false with an empty value.
    ThreadWorker failing([]() -> std::optional<QString> { throw std::runtime_error("no index"); });
    QSignalSpy direct(&failing, &ThreadWorker::finished);
    QVERIFY(stdoutOf([&] { failing.run(); }).contains("no index"));
    QCOMPARE(direct.count(), 1);
    QCOMPARE(direct[0][0].toBool(), false);
    QVERIFY(!direct[0][1].value<parallel::HandedValue<std::optional<QString>>>().value());

    QThread thread;
    // Created without a parent, because a QObject with one can't be moved to another thread. The
    // test therefore owns it and deletes it by hand at the end.
    auto *worker = new ThreadWorker([] { return std::optional<QString>("2.1.1"); });
    worker->moveToThread(&thread);
    emit worker->start(QStringLiteral("start init log"));
    QList<std::pair<bool, std::optional<QString>>> answers;
    // The receiver lives in the test's thread, so the report is queued to that thread and the
    // lambda appends to `answers` there; the list needs no lock.
    QObject receiver;
    connect(worker, &ThreadWorker::finished, &receiver,
            [&](bool flag, const parallel::HandedValue<std::optional<QString>> &v) {
                answers.append({flag, v.value()});
            });
    thread.start();
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 60000);
    // Gives a second report time to arrive, so the repeated count shows that the run reported once
    // and not merely at least once.
    QTest::qWait(50);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers[0].first, true);
    QCOMPARE(answers[0].second, std::optional<QString>("2.1.1"));
    // The order matters: quit() ends the event loop, wait() returns once the thread has stopped,
    // and only then may the worker that lived in it be deleted.
    thread.quit();
    thread.wait();
    delete worker;
}

// The check waits for its answer in the window's own event loop: Help > Update stays
// disabled meanwhile and comes back with the answer, whatever the start-up check does; a
// window closed before the answer gets none (it used to be freed under the check's nested
// event loop).
void WorkspaceTest::versionCheckLeavesTheWindowWorking()
{
    OneReplyServer server("200 OK", R"({"info": {"version": "9.0.0"}})");
    server.hold = true;
    setVersionUrl(server.url());
    {
        Workspacewidget w(false);
        w.version = "0.1.0";
        QAction *update = w.actionContainer.value("actioncheckupdate");
        // The start-up check and the one on demand are independent, each with its own
        // request: one waiting for its answer leaves Help > Update working.
        w.initchecklog();
        // A held request shows that the start-up check has reached the server and is still
        // waiting, which is the state in which the menu entry must be usable.
        QTRY_COMPARE_WITH_TIMEOUT(server.held.size(), 1, 60000);
        QVERIFY(update->isEnabled());
        update->trigger();
        QVERIFY(!update->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(server.held.size(), 2, 60000);
        const QNetworkReply *first = w.versionReply, *atStart = w.initReply;
        QVERIFY(first && atStart && first != atStart);
        w.checkupdate(); // one of each at a time
        w.initchecklog();
        // The repeated calls above must leave the pending replies in place: the same pointers show
        // that neither was replaced by a new request.
        QCOMPARE(w.versionReply.data(), first);
        QCOMPARE(w.initReply.data(), atStart);
        QVERIFY(m_asker.asked.isEmpty());
        server.release();
        QTRY_VERIFY_WITH_TIMEOUT(update->isEnabled() && !w.initReply, 60000);
        // Both checks receive the same answer, yet only the one on demand asks, so the list holds
        // one entry. The start-up check writes its message to the status bar.
        QCOMPARE(m_asker.asked, QStringList{"Updata|New version 9.0.0 is available!"});
        QCOMPARE(w.statusbar->currentMessage(), QString("New Version 9.0.0 is available!"));
    }
    m_asker.asked.clear();
    server.hold = true;
    // With WA_DeleteOnClose the window deletes itself after close(); the QPointer turns null at
    // that moment and lets the test see it without touching freed memory.
    QPointer<Workspacewidget> w = new Workspacewidget(false);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->version = "0.1.0";
    w->show();
    w->checkupdate();
    QTRY_COMPARE_WITH_TIMEOUT(server.held.size(), 1, 60000);
    w->close();
    // The deletion is carried out from the event loop, so it is awaited. Only after it is the
    // server released, which puts the answer definitely later than the end of the window.
    QTRY_VERIFY(w.isNull());
    server.release();
    QTest::qWait(100);
    QVERIFY(m_asker.asked.isEmpty());
}

void WorkspaceTest::themeIsStoredAndIconsFollowIt()
{
    Workspacewidget w(false);
    // Sets the style directly and applies it with the event function; further down the same change
    // is made through the menu entry. Both ways must update the check marks and the stored
    // settings.
    w.theme->style = "dark";
    w.update_theme_event();
    const auto themes = w.menuContainer.value("menuAppearance")->actions();
    QVERIFY(themes[2]->isChecked() && !themes[0]->isChecked());
    QCOMPARE(config::baseconfig()["General"]->text("theme"), std::string("dark"));
    QCOMPARE(config::baseconfig()["General"]->text("iconstyle"), std::string("white"));
    QVERIFY(!w.styleSheet().isEmpty());
    QCOMPARE(w.skinstyle(), QString("white"));
    themes[0]->trigger();
    QCOMPARE(w.theme->style, QString("lightblue"));
    QCOMPARE(config::baseconfig()["General"]->text("iconstyle"), std::string("blue"));
    // A second ConfigObj reads the file anew, so this checks that the theme was written to disk
    // and not only changed in memory.
    const config::ConfigObj onDisk(config::baseconfig().filename());
    QCOMPARE(onDisk.root().section("General")->text("theme"), std::string("lightblue"));
}

void WorkspaceTest::styleSheetFilesAreReadWhole_data()
{
    QTest::addColumn<QByteArray>("content"); // written to a file; none: no file
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("want");
    QTest::newRow("missing file") << QByteArray() << false << QString();
    QTest::newRow("empty file") << QByteArray() << true << QString();
    // Opened without text mode: line ends stay as they are; the text is UTF-8.
    QTest::newRow("utf-8, crlf") << QByteArray("QWidget{font-family:\"Y\xc3\xa9\";}\r\n") << true
                                 << QString::fromUtf8("QWidget{font-family:\"Y\xc3\xa9\";}\r\n");
}

void WorkspaceTest::styleSheetFilesAreReadWhole()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(QString, want);
    QTemporaryDir dir;
    const QString path = dir.filePath("theme.qss");
    if (exists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A missing file and an empty one give the same result, because QString compares null and
    // empty as equal; a caller can't tell them apart by comparing the text.
    QCOMPARE(CommonHelper::readQss(path), want);
    // A theme's sheet is a resource; the window takes it through the same reader.
    Workspacewidget w(false);
    w.theme->style = "light";
    w.update_theme_event();
    QVERIFY(!w.styleSheet().isEmpty());
    QCOMPARE(w.styleSheet(), CommonHelper::readQss(w.theme->qssfile()));
}

void WorkspaceTest::unreachedHelpersPrintTheirLine()
{
    Workspacewidget w(false);
    QAction *toolbox = w.actionContainer.value("actionnanoporetoolbox");
    // Disabled first so that the effect of showNPTB() can be seen: the two other helpers must
    // leave the action disabled, and showNPTB() enables it besides printing its line.
    toolbox->setEnabled(false);
    QCOMPARE(stdoutOf([&] { w.test2(); }), QString("popup\n"));
    QCOMPARE(stdoutOf([&] { w.testsignal(); }), QString("test\n"));
    QVERIFY(!toolbox->isEnabled());
    QCOMPARE(stdoutOf([&] { w.showNPTB(); }), QString("ds\n"));
    QVERIFY(toolbox->isEnabled());
}

void WorkspaceTest::windowStyleIsStoredForTheNextStart()
{
    Workspacewidget w(false);
    // Starts from "default", so that the stored "frameless" can only come from the menu entry
    // triggered next.
    config::baseconfig()["General"]->set("windowstyle", "default");
    w.menuContainer.value("menuWindowstyle")->actions()[1]->trigger();
    QCOMPARE(config::baseconfig()["General"]->text("windowstyle"), std::string("frameless"));
    const config::ConfigObj onDisk(config::baseconfig().filename());
    QCOMPARE(onDisk.root().section("General")->text("windowstyle"), std::string("frameless"));
    // The running window keeps its base; the choice changes only the stored setting, which is read
    // back from disk above.
    QVERIFY(!w.isFrameless());
    w.actionContainer.value("actionSetpltstyle")->trigger();
    QCOMPARE(w.pltstyle, QString("ggplot"));
    // The choices: "default", then every style the plot layer offers, in its order.
    QStringList offered{"default"};
    for (const std::string &name : plot::availableStyles())
        offered << QString::fromStdString(name);
    QCOMPARE(m_asker.itemChoices, offered);
    QVERIFY(offered.size() > 20);
    // A typed name no figure knows is refused, naming it; the stored style stays.
    const Value stored = *config::baseconfig()["matplotlib"]->get("pltstyle");
    m_asker.itemName = "x26";
    w.actionContainer.value("actionSetpltstyle")->trigger();
    // Set back at once, because init() doesn't reset this name and later tests use the same asker.
    m_asker.itemName = "ggplot";
    QCOMPARE(w.pltstyle, QString("ggplot"));
    QVERIFY(*config::baseconfig()["matplotlib"]->get("pltstyle") == stored);
    QVERIFY2(!m_asker.asked.isEmpty() && m_asker.asked.last().contains("'x26'"),
             qPrintable(m_asker.asked.join('\n')));
}

void WorkspaceTest::baseChoice_data()
{
    // "have" tells whether a setting was stored at all, and "back" is the text the function wants
    // stored in turn, empty when it wants nothing written.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("have");
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("frameless");
    QTest::addColumn<QString>("back");
    // Without a stored setting the system decides, and the decision is handed back for storing:
    // frameless on Windows, default elsewhere. A stored "frameless" is still overruled on Darwin,
    // but the setting itself is left alone there.
    QTest::newRow("none windows") << "" << false << "Windows" << true << "frameless";
    QTest::newRow("none mac") << "" << false << "Darwin" << false << "default";
    QTest::newRow("none other") << "" << false << "Plan9" << false << "default";
    QTest::newRow("frameless linux") << "frameless" << true << "Linux" << true << "";
    QTest::newRow("frameless mac") << "frameless" << true << "Darwin" << false << "";
    QTest::newRow("default") << "default" << true << "Linux" << false << "";
    QTest::newRow("other text") << "fancy" << true << "Windows" << false << "";
}

void WorkspaceTest::baseChoice()
{
    QFETCH(QString, stored);
    QFETCH(bool, have);
    QFETCH(QString, system);
    QFETCH(bool, frameless);
    QFETCH(QString, back);
    // Starts empty, so an empty string after the call means that nothing was to be written back.
    std::string storeBack;
    QCOMPARE(Workspacewidget::chooseFrameless(stored.toStdString(), have, system.toStdString(),
                                              &storeBack),
             frameless);
    QCOMPARE(QString::fromStdString(storeBack), back);
}

void WorkspaceTest::arrangementTouchesOnlyShownWindows()
{
    Workspacewidget w(false);
    w.show();
    auto *a = w.mdiMain->addSubWindow(new FakeItemWindow("Table", "Folder1", "Table"));
    auto *b = w.mdiMain->addSubWindow(new FakeItemWindow("figure", "Folder2", "Figure"));
    a->setWindowTitle("Table1");
    b->setWindowTitle("Figure1");
    a->show();
    b->show();
    // Minimized and then hidden, so that the "Normal" command would visibly change this window if
    // it didn't skip hidden ones. Window `a` stays shown and has to follow both commands.
    b->showMinimized();
    b->hide();
    w.showsubwindow("actionShowMin");
    QVERIFY(a->isMinimized());
    w.showsubwindow("actionShowNormal");
    QVERIFY(!a->isMinimized());
    QVERIFY(b->isMinimized() && b->isHidden());
    // A name that is none of the known commands must be accepted without effect on the list of
    // windows.
    w.showsubwindow("actionOther");
    const auto all = w.allwindows();
    // The listing is keyed by window title and includes the hidden window; the second element of
    // its tuple is the folder given when the window was created.
    QCOMPARE(all.size(), size_t(2));
    QCOMPARE(std::get<1>(all.at("Figure1")), QString("Folder2"));
    // The inner widget is fetched before the removal, because the sub-window may no longer hold it
    // afterwards. The flag must be set on this window although it is hidden.
    auto *fig = dynamic_cast<FakeItemWindow *>(b->widget());
    w.removeallsubwindows();
    QVERIFY(fig->closewithoutconfirm);
}

void WorkspaceTest::titleReachesTheFramelessLabel()
{
    Workspacewidget frameless(true);
    frameless.setWindowTitle("Orvane    untitled.orv*");
    // The title is shown by a disabled action at the end of the menu bar, found by its object
    // name. It was set after construction, so the label has to follow later title changes too.
    QAction *label = nullptr;
    for (QAction *a : frameless.menubar->actions())
        if (a->objectName() == "labelmenu")
            label = a;
    QVERIFY(label);
    QVERIFY(!label->isEnabled());
    QCOMPARE(label->text(), QString("Orvane    untitled.orv*"));
    QCOMPARE(frameless.menubar->actions().last(), label);
    Workspacewidget plain(false);
    for (QAction *a : plain.menubar->actions())
        QVERIFY(a->objectName() != "labelmenu");
}

void WorkspaceTest::resetTextFollowsTheTranslator()
{
    Workspacewidget w(false);
    QTranslator zh;
    QVERIFY(zh.load(":/lang/zh-CN.qm"));
    QCoreApplication::installTranslator(&zh);
    // Installing a translator doesn't change texts already set on this window's actions and menus;
    // resetText() applies them again. Tool bar titles stay as they are, as the check on "DataFile"
    // shows.
    w.resetText();
    QCOMPARE(w.menuContainer.value("menuFile")->title(), QString::fromUtf8("文件"));
    QCOMPARE(w.actionContainer.value("actioncurvefit")->toolTip(), QString::fromUtf8("拟合工具箱"));
    QCOMPARE(w.toolBar1->windowTitle(), QString("DataFile"));
    // The plot style question stands in English, its action's caption does not.
    m_asker.itemName.clear();
    w.setpltstyle();
    QCOMPARE(m_asker.itemAsked.last(), QString("Set Plot Style|Style:"));
    m_asker.itemName = QStringLiteral("ggplot");
    // The translator is removed and the texts are reset to show the way back to English. Other
    // tests compare English captions, so it must not remain installed.
    QCoreApplication::removeTranslator(&zh);
    w.resetText();
    QCOMPARE(w.menuContainer.value("menuFile")->title(), QString("File"));
}

// Without the controller there is no project to replace: nothing is asked or shown.
void WorkspaceTest::frameAloneOpensNoSampleProject()
{
    Workspacewidget w(false);
    w.opentestmodel();
    QVERIFY(m_asker.asked.isEmpty());
}

void WorkspaceTest::logTabShowsTheLogFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orvane.log");
    installLogFile(path);
    qInfo("a line for the log tab");
    Workspacewidget w(false);
    // Index 0 leaves the log view empty; index 1 fills it, with the path of the log file at the
    // top.
    w.updatelog(0);
    QVERIFY(w.logtextBrowser->toPlainText().isEmpty());
    w.updatelog(1);
    // The second call must replace the text and not append to it, so the logged line is still
    // found exactly once.
    w.updatelog(1);
    const QString shown = w.logtextBrowser->toPlainText();
    QVERIFY(shown.startsWith(path));
    QCOMPARE(shown.count("a line for the log tab"), 1);
    // Puts Qt's own message handler back before the temporary directory disappears, so messages of
    // later code don't go to a log file that no longer exists.
    qInstallMessageHandler(nullptr);
}

int main(int argc, char **argv)
{
    // The tests write theme and window style to the file behind baseconfig(), so they must run
    // against a configuration of their own and not against the settings of whoever starts them.
    return orvane::test::runInTemporaryHome<WorkspaceTest>(argc, argv);
}

#include "workspacewidget_test.moc"
