#pragma once

#include "lib/parallel/handoff.h"
#include "lib/value/value.h"
#include "utils/orvbase/orvmodelview.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QNetworkReply>
#include <QPointer>
#include <QTableView>
#include <QTextBrowser>
#include <QThread>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QMdiSubWindow;
class QNetworkAccessManager;
class QToolBar;

namespace Ui {
class MainWindow;
}

namespace orvane::console {
class ConsoleNamespace;
}

namespace orvane::gui {

class AboutWidget;
class Theme;

// The kind and place of a window of the document area: its "widgettype" and the folder and
// part of the item it shows (sheet window, viewers, figure windows); nothing for any other.
struct ItemFacts {
    QString widgettype, rootitem, childitem;
};
std::optional<ItemFacts> widgetinfo(const QWidget *window);
// Whether the folder tree's node (folder, part; empty texts: none) shows an item window.
bool nodeShows(const QString &folder, const QString &part, const ItemFacts &item);
// Where a new sub-window of `wanted` size goes in a document area of size `area`: the next
// spot of the cascade after `after` (the active window's place) that `taken` does not say is
// held, going round to the top left past the cascade's last spot. The size shrinks to fit the
// area, and further down the cascade to stay inside it (to no less than 480 x 360); when every
// spot is held the window goes to the first.
QRect subWindowPlace(QSize wanted, QSize area, std::optional<QPoint> after,
                     const std::function<bool(QPoint)> &taken = {});

// One command of a window as data: object name, caption (English source text, context
// "Workspacewidget"), menu object name, checkable flag, slot name, icon base name, shortcut.
// A row without object name and caption is a separator of its menu.
struct ActionRow {
    const char *obname;
    const char *caption;
    const char *menu;
    bool checkable;
    const char *slot;
    const char *icon;
    const char *shortcut;
};

// One menu: object name, caption, parent (the menu bar "menubar" or a menu's object name),
// icon base name.
struct MenuRow {
    const char *obname;
    const char *caption;
    const char *parent;
    const char *icon;
};

// The main window's tables, in their order.
struct WorkspaceTables {
    static const std::vector<MenuRow> &menuBarmenu();
    static const std::vector<MenuRow> &menuBarsubmenus();
    static const std::vector<MenuRow> &menufiggroupmenu();
    static const std::vector<MenuRow> &menuanalysismenu();
    static const std::vector<ActionRow> &fileaction();
    static const std::vector<ActionRow> &dataaction();
    static const std::vector<ActionRow> &figaction();
    static const std::vector<ActionRow> &analysisaction();
    static const std::vector<ActionRow> &toolwidaction();
    static const std::vector<ActionRow> &actions(); // the five lists above, joined
    static const std::vector<ActionRow> &hiddenactions();
};

// The folder tree: one top-level item per folder, one child per part; files dropped on it are
// announced as a list of local paths.
class myTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit myTreeWidget(QWidget *parent = nullptr);
    // The drop text's local paths, as the drop handler turns it for `system`.
    static std::optional<QStringList> droppedPaths(const QString &text, const QString &system);
    // The local paths a drag carries: its file URLs, else its text as droppedPaths reads it.
    static QStringList dragPaths(const QMimeData *mime);
    // Whether a dropped path would be imported; a drag is welcome only when one would be, and
    // only such a drop is accepted. Unset: every path.
    std::function<bool(const QString &)> takesPath;

signals:
    void dargsignal(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool m_dragWelcome = false; // decided once on entering: the route test may read the file
};

// The item table's header: a check-all box of 20 x 20 pixels at the left of its first
// section; a press on the box flips it and sends the new state.
class CheckBoxHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit CheckBoxHeader(Qt::Orientation orientation = Qt::Horizontal,
                            QWidget *parent = nullptr);

    bool isOn = false;
    static constexpr int _x_offset = 0;
    static constexpr int _width = 20;
    static constexpr int _height = 20;
    // Set by every section paint: where the box starts below the section's top.
    int _y_offset = 0;

signals:
    void checksignal(bool isOn);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The item table: tells the selected row and, given an info provider, drags an item out as
// "folder,part,item".
class myTableView : public QTableView {
    Q_OBJECT
public:
    explicit myTableView(QWidget *parent = nullptr);
    int currentRow() const;
    // Returns "rootItem", "childItem" and "ItemName" of the row being dragged.
    std::function<ValueDict()> getinfo;
    static std::optional<QString> dragText(const ValueDict &info);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    // A double click opens the item: the rename that its first click armed on the selected
    // row is dropped when it falls due while the item opens.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    bool m_inDoubleClick = false;
};

// Runs one function on a worker thread and hands [flag, result] back by `finished`; a receiver
// takes the result by value(), which shows the thread checker the hand-off.
class ThreadWorker : public QObject {
    Q_OBJECT
public:
    explicit ThreadWorker(std::function<std::optional<QString>()> function);
    void run();
    bool flag = false;

signals:
    void start(const QString &text);
    void finished(bool flag, const parallel::HandedValue<std::optional<QString>> &result);

private:
    std::function<std::optional<QString>()> m_function;
};

// The version check's answer: strictly newer (true), not newer (false), or not comparable
// (nothing) because a text is not dotted whole numbers. Compared number by number.
std::optional<bool> isNewerVersion(const QString &latest, const QString &running);

// Style-sheet files of the themes.
class CommonHelper {
public:
    // The whole text of the file at `style` (a resource or file path); empty when it cannot
    // be read.
    static QString readQss(const QString &style);
};

// The frame of the main window: the form, the menus, actions and tool bars of the tables,
// the folder tree, the item table, themes and icons, the console dock and the Log tab, the
// version check and the arrangement of the document area. The controller derives from it.
class Workspacewidget : public ORVFramelessWindow {
    Q_OBJECT
    // The item windows read the icon style of their parent by this name.
    Q_PROPERTY(QString skinstyle READ skinstyle)
public:
    // `frameless`: the window style chosen at start (see chooseFrameless).
    explicit Workspacewidget(bool frameless = chooseFrameless());
    ~Workspacewidget() override;

    // The form's set less forced tabbing: docks dropped on one another may also sit side by
    // side.
    static constexpr QMainWindow::DockOptions DOCKOPTIONS =
        QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AnimatedDocks |
        QMainWindow::GroupedDragging;

    // The base choice: a stored "frameless" gives the frameless window except on macOS; no
    // stored style gives it on Windows and Linux and stores the choice (in memory).
    static bool chooseFrameless();
    static bool chooseFrameless(const std::string &stored, bool haveStored,
                                const std::string &system, std::string *storeBack);

    // Builders.
    QToolBar *addnewtoolbar(const QString &obname, Qt::ToolBarArea area = Qt::TopToolBarArea);
    ORVAction *addoneAction(const QString &obname, const QString &text, const char *menubar,
                            bool Checkable = false, const char *callback = nullptr,
                            const char *shortcut = nullptr);
    ORVMenu *addmenu(const QString &obname, const QString &title, QWidget *uppermenu);
    void addallmenu();
    void addallActions();
    void resetText();
    void test2(); // writes "popup" to standard output

    // Folder tree.
    void treeInit(const ValueDict &newNode);
    QTreeWidgetItem *creatTreeRoot(const QString &rootname);
    QTreeWidgetItem *creatTreeChild(const QString &nodename);
    ValueDict getcurrentTreeSelected() const; // "rootitem", "childitem" (text or none)
    void expandall();
    void collapseAll();
    void tableshowEnteritem(const QString &text);

    // Themes.
    QString skinstyle() const;
    void setIcon(QAction *item, const QString &ico);
    void setIcon(QMenu *item, const QString &ico);
    void setqss(const QString &style = QStringLiteral("blue"));
    void add_menu_theme(QMenu *menu);
    void update_theme_event(std::optional<bool> theme = std::nullopt);

    // Plot style and window style.
    void setpltstyle();
    void setwindowstle(const QString &caption);

    // Console dock and Log tab.
    void testsignal(); // writes "test" to standard output
    // Writes "ds" to standard output and enables the nanopore toolbox entry.
    void showNPTB();
    void startipythgon();
    // The names the main window offers its console; the controller binds its functions.
    virtual void bindConsoleNames(console::ConsoleNamespace &names);
    void closeipython();
    void restartipython();
    void setipythoncwd();
    void openIPython();
    void updatelog(int tabnum);

    // Version check. getlatestverion asks the package index named in the settings without
    // waiting, holds the request in `pending` until its answer is in, and then calls `done`
    // with the version it names (nothing when it gives none), unless the window is gone by
    // then. The check on demand and the one at start-up are independent, each with its own
    // request; Help > Update is disabled while its own runs, and starts no second one.
    void getlatestverion(QPointer<QNetworkReply> &pending,
                         std::function<void(const std::optional<QString> &)> done);
    void checkupdate();
    void initchecklog();
    void showupdate(bool flag, const std::optional<QString> &latest);

    // Document area.
    void showsubwindow(const QString &sender);
    std::map<QString, std::tuple<QMdiSubWindow *, QString, QString>> allwindows() const;
    void removeallsubwindows();
    void setWindowTitle(const QString &text);
    // Every item window enters the document area through openSubWindow and comes forward
    // through bringForward: inside the visible area, raised, with focus, and with the tree's
    // node switched to the window's folder part when the current one hides it. An invalid
    // size keeps the area's default, the window's own size hint.
    QMdiSubWindow *openSubWindow(QWidget *window, QSize size, const QIcon &icon);
    void bringForward(QMdiSubWindow *sub);

    // Help.
    void orvhelp();
    void about();
    virtual void opentestmodel();

    // Widgets of the form that the controller and its views reach (owned by the window).
    QMdiArea *mdiMain = nullptr;
    QDockWidget *dockWidget = nullptr; // the console dock
    QLabel *label_ipython = nullptr;
    QLineEdit *lineEdit_ipcwd = nullptr;
    QTextBrowser *logtextBrowser = nullptr;

    QString pltstyle;
    Theme *theme = nullptr;
    OrvStatusbar *statusbar = nullptr;
    QMap<QString, ORVAction *> actionContainer;
    QMap<QString, ORVMenu *> menuContainer;
    QToolBar *toolBar1 = nullptr, *toolBar2 = nullptr, *toolBar3 = nullptr, *toolBar4 = nullptr,
             *toolBar5 = nullptr, *toolBar6 = nullptr;
    myTreeWidget *treeWidget_PE = nullptr;
    myTableView *tableWidget_PE = nullptr;
    CheckBoxHeader *header = nullptr; // the check-all box of the item table
    struct TreeEntry {
        QTreeWidgetItem *id = nullptr;
        std::map<QString, QTreeWidgetItem *> subtree;
    };
    std::vector<std::pair<QString, TreeEntry>> treeRoot; // folder order
    TreeEntry *treeEntry(const QString &folder);
    QPointer<QWidget> ipythonqt; // the running console, or none
    QMenu *menu_theme_ = nullptr;
    QString version;
    QPointer<AboutWidget> aboutpanel;
    QPointer<QNetworkReply> versionReply; // the check on demand under way, or none
    QPointer<QNetworkReply> initReply;    // the start-up check under way, or none

protected:
    // The main window form, compiled by uic from ui/mainwindowform.ui.
    const std::unique_ptr<Ui::MainWindow> ui;

    // The window operation a table row names; empty when this window has none.
    virtual std::function<void(QAction *)> slotByName(const QString &name);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyTranslatedTexts();
    ORVAction *m_labelmenul = nullptr;      // the title entry of the frameless menu bar
    QNetworkAccessManager *m_net = nullptr; // made by the first version check
};

} // namespace orvane::gui
