/*
 * Drives the main window: it keeps the project model, the folder tree, the item table and the
 * sub-windows in step. User actions arrive through slotByName or signals, change the project
 * through orvmodel or m_ops, and mostly end in updatesavestatus, which keeps title and unsaved
 * flag current. Two host classes let the console and the project operations call back into the
 * window. New records join the folder part that the model is viewing, so code aiming at a folder
 * calls updateviewfolder before it adds one. Open windows are matched to their items by pointer or
 * by the info dictionary they carry.
 */
#include "orvanegui.h"

#include "apps/clustering/orvclusterentrance.h"
#include "apps/curveFitting/fittingentry.h"
#include "apps/visualization/dialogdrawasker.h"
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/figureeditwidget/mpltool/figureexport.h"
#include "apps/visualization/figureeditwidget/mpltool/pickers.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/base/figfileformat.h"
#include "apps/visualization/plotterprotocol.h"
#include "consolebridges.h"
#include "fileio/datafileio/spectrumplots.h"
#include "fileio/dataloader.h"
#include "fileio/importwizard.h"

#include "config/defaultfiles.h"
#include "config/orvconfig.h"
#include "config/settingsstore.h"
#include "lang/translations.h"
#include "lib/h5/hdfstore.h"
#include "lib/memory/pages.h"
#include "lib/memory/processusage.h"
#include "lib/value/json.h"
#include "lib/value/utf8.h"
#include "orvane/version.h"
#include "ui/mainwindowform.h"
#include "utils/orvbase/busywork.h"
#include "utils/orvbase/guithread.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvmodelview.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/divizadeduvovur/toolboxwindow.h"
#include "widget/itemwindow.h"
#include "widget/orvdatawidget/signalview.h"
#include "widget/orvdatawidget/traceviewer.h"
#include "widget/orvspewidget/spectraview.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QMovie>
#include <QPointer>
#include <QSettings>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <type_traits>

namespace orvane::gui {

Q_LOGGING_CATEGORY(lcOrvane, "orvane.orvanegui")

namespace {

// A figure that did not draw. The user's own Cancel is no failure, and a plotter that said
// why (a missing label, no finite values) refused the data, which the user was shown: only
// a figure that could not be made at all is an unsupported one.
void logDrawFailure(const std::string &message)
{
    // The comparison is on the exact text, so the plotter's cancel message must stay "Cancel plot"
    // word for word; any other wording would be logged as a warning. An empty message is the case
    // of a figure that could not be made and is logged as critical.
    if (message == "Cancel plot")
        qCInfo(lcOrvane, "Plot cancelled");
    else if (!message.empty())
        qCWarning(lcOrvane, "Figure not drawn: %s", message.c_str());
    else
        qCCritical(lcOrvane, "Unsupported Fig!");
}

// Gives the nested form that treeInit takes. The list {"Folder1"} becomes {"Folder1": {"Data": {},
// "Table": {}, "Figure": {}}}; an empty list gives an empty dictionary. The three part names are
// the same texts that the selection, the menus and the delete methods compare with.
ValueDict folderTree(const QStringList &folders)
{
    ValueDict out;
    for (const QString &f : folders)
        out.set(s(f), Value(ValueDict{{"Data", Value(ValueDict{})},
                                      {"Table", Value(ValueDict{})},
                                      {"Figure", Value(ValueDict{})}}));
    return out;
}

} // namespace

// ---- Process handle and memory text -----------------------------------------------------

double ProcessHandle::cpu_percent()
{
    // The load is the CPU time used since the previous call, divided by the wall time between the
    // two calls, as a percentage with one decimal. With 0.25 CPU seconds over 1.0 second, 0.25 /
    // 1.0 * 1000 = 250, rounded and divided by 10 gives 25.0. The first call has nothing to
    // compare with and returns 0.0. Several busy threads can take the value above 100.
    const double cpu = memory::processCpuSeconds();
    const auto now = std::chrono::steady_clock::now();
    double out = 0.0;
    if (m_last) {
        const double wall = std::chrono::duration<double>(now - m_last->second).count();
        // Two calls within one clock tick give a wall time of zero; the result then stays 0.0
        // instead of being divided by zero.
        if (wall > 0)
            out = std::round((cpu - m_last->first) / wall * 1000.0) / 10.0;
    }
    // The sample is replaced on each call, so the callers share one interval: a call from gcauto
    // shortens the stretch that the next timer tick in updatemem measures.
    m_last = {cpu, now};
    return out;
}

double ProcessHandle::rss()
{
    return memory::residentBytes();
}

double ProcessHandle::memory_percent()
{
    // The resident share of physical memory: 2 GiB resident of 16 GiB gives 12.5. A total of zero
    // yields 0.0, which also keeps the 80 percent warning in updatemem from firing.
    const double total = memory::physicalMemoryBytes();
    return total > 0 ? rss() / total * 100.0 : 0.0;
}

QString memoryText(double cpu, double rssBytes, double memoryPercent)
{
    // The byte count is divided by 1048576, so "M" means MiB. For cpu 12.5, 157286400 bytes and
    // 1.234 percent the text is "CPU:12.5% | Memory: 150M (1.23%)". Memory is rounded to whole
    // units and the share to two decimals before they enter the translated pattern.
    char mem[64], share[64];
    std::snprintf(mem, sizeof mem, "%.0f", rssBytes / 1048576.0);
    std::snprintf(share, sizeof share, "%.2f", memoryPercent);
    return QCoreApplication::translate("Orvane", "CPU:%1% | Memory: %2M (%3%)")
        .arg(q(pythonFloatRepr(cpu)), mem, share);
}

int mplinit(const QString &fontFolder)
{
    // Counts the files that Qt accepted as fonts; addApplicationFont answers -1 for a file it
    // cannot use, and that file is passed over. Names beginning with a dot are skipped. A folder
    // that does not exist lists no files, so the result is 0 and not an error.
    int added = 0;
    const QDir dir(fontFolder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (!name.startsWith(QLatin1Char('.')) &&
            QFontDatabase::addApplicationFont(dir.filePath(name)) != -1)
            ++added;
    return added;
}

void mplinit()
{
    // Registers the fonts installed with the program; the count is dropped, so missing fonts do
    // not stop the start.
    mplinit(QDir(q(config::installConfigFolder())).filePath(QStringLiteral("orvdata/fonts")));
}

Route routeFor(const QString &path)
{
    // The same routing decides in the constructor whether the tree accepts a dragged file: a path
    // routed to Route::Refused is not taken.
    return fileio::routeFor(s(path));
}

// ---- Splash -----------------------------------------------------------------------------

SplashPanel::SplashPanel(QMovie *m) : QSplashScreen(QPixmap(), Qt::WindowStaysOnTopHint), movie(m)
{
    // The panel starts with an empty pixmap and gets its picture and size from the movie's frames.
    // The movie must outlive the panel's use of it, since onNextFrame reads it through the stored
    // pointer.
    QFont font;
    font.setBold(true);
    font.setPointSize(14);
    setFont(font);
    connectGuarded(movie, &QMovie::frameChanged, this, QT_TRANSLATE_NOOP("Barrier", "Splash"),
                   [this] { onNextFrame(); });
    // Started after the connection is made, so the first frame change already reaches onNextFrame.
    movie->start();
}

void SplashPanel::onNextFrame()
{
    // setPixmap also fits the splash to the new picture and repaints it, so frames of different
    // sizes need no extra step here.
    setPixmap(movie->currentPixmap());
}

// ---- Construction -----------------------------------------------------------------------

namespace {

// The controller as the console's functions see it: the project model, the tree and the
// item table of this window.
class ControllerBridgeHost : public BridgeHost {
public:
    explicit ControllerBridgeHost(Orvane &w) : m_w(w) {}

    OrvTbModel &workbookItem(const ValueDict &info) override
    {
        // Refuses, by exception, any info whose "childitem" is not "Table", and a table record
        // that holds no workbook. The reference returned points into the project's own workbook:
        // it is good only while the project keeps that item, so callers use it at once and do not
        // store it.
        if (text(info, "childitem") != "Table")
            throw std::runtime_error("Not a ORV table: " + text(info, "childitem"));
        TableItem &item = m_w.model().getTableItem(text(info, "rootitem"), text(info, "itemname"));
        if (!item)
            throw std::runtime_error("the table " + text(info, "itemname") + " holds no workbook");
        return *item;
    }
    OrvArray &sheetOf(const std::string &reference) override
    {
        // A null sheet pointer becomes an exception here, so the console's code can use the
        // returned reference without testing it.
        OrvArrayPtr sheet = m_w.model().getsheet(reference);
        if (!sheet)
            throw std::runtime_error("no sheet " + reference);
        return *sheet;
    }
    console::BridgeValue figureOf(const ValueDict &info) override
    {
        // Hands a figure to the console as a file: the open window writes itself to a temporary
        // file, and the answer is a dictionary whose one key "__orvfig__" holds that path. A
        // figure without an open window cannot be handed over, because it is the window that does
        // the writing.
        const std::string folder = text(info, "rootitem"), name = text(info, "itemname");
        OrvFigureWindow *window = nullptr;
        // Whatever error the lookup raises is replaced by one that names the figure and the
        // folder, in the words of the console command.
        try {
            window = m_w.model().getFigureItem(folder, name).window();
        } catch (const std::exception &) {
            throw std::runtime_error("getfig: there is no figure " + name + " in the folder " +
                                     folder);
        }
        if (!window)
            throw std::runtime_error("getfig: the figure " + name + " has no open window");
        // The kernel reads the file and removes it; it is removed here when writing fails. Made
        // anew under an unguessable name (0600), so no other user can put a link in its place.
        QTemporaryFile made(QDir(QDir::tempPath()).filePath("orvane-getfig-XXXXXX.orvfig"));
        // With the default setting the file would be deleted when this object goes out of scope at
        // the return, before the console's side had read it.
        made.setAutoRemove(false);
        if (!made.open())
            throw std::runtime_error("getfig: no file for the figure " + name +
                                     " could be made for the console: " + s(made.errorString()));
        const QString path = made.fileName();
        // Closed before the export, which opens the path itself; the object here serves to reserve
        // the name and create the file.
        made.close();
        try {
            window->exportorvfig(s(path));
        } catch (const std::exception &e) {
            QFile::remove(path);
            throw std::runtime_error("getfig: the figure " + name +
                                     " could not be written for the console: " + e.what());
        }
        ValueDict d;
        d.set("__orvfig__", s(path));
        return Value(std::move(d));
    }
    std::string addFigureFile(const std::string &path) override
    {
        // The figure file is used up by this call: the destructor deletes it on success and on
        // each throw below. The store lives in the inner block, so it is closed by the time the
        // file is removed.
        struct Remove {
            QString path;
            ~Remove() { QFile::remove(path); }
        } remove{q(path)};
        QString error;
        {
            h5::HDFStore store(path, h5::HDFStore::Mode::Read);
            const h5::Group root = store.root();
            std::optional<h5::Group> group;
            // The first child that is a group is taken as the figure; datasets and later groups
            // are passed over. A file with no group at all is refused just below.
            for (const std::string &child : root.children())
                if (!group && root.isGroup(child))
                    group = root.group(child);
            if (!group)
                throw std::runtime_error("addfig: the figure file holds no figure");
            // loadprojectFigv2 answers with an error text and not with an exception; it is turned
            // into one after the store is closed.
            error = m_w.loadprojectFigv2(store, *group);
            store.close();
        }
        if (!error.isEmpty())
            throw std::runtime_error("addfig: the figure could not be opened: " + s(error));
        m_w.updateItemsView();
        const auto folder = m_w.model().rootitem();
        // The name of the new item is read back as the last key of the viewed folder's Figure
        // part, which relies on the model appending new figures at the end. With no folder viewed,
        // or no figures in it, the answer is empty text.
        const std::vector<std::string> names =
            folder ? m_w.model().project().at(*folder).Figure.keys() : std::vector<std::string>{};
        return names.empty() ? std::string() : names.back();
    }
    ValueDict addnewTablewithdata(frame::Frame data,
                                  const std::optional<std::string> &name) override
    {
        // The model chooses the final place and name; they come back as the same three keys that
        // createorvtable and workbookItem read, so the result can be passed straight on to them.
        ItemLocator at = m_w.model().addnewTablewithdata(std::move(data), name);
        ValueDict info;
        info.set("rootitem", at.rootitem);
        info.set("childitem", at.childitem);
        info.set("itemname", at.itemname);
        return info;
    }
    void createorvtable(const ValueDict &info) override
    {
        // The console's next line goes where the user is typing, not to the sheet window.
        const QPointer<QWidget> typing = QApplication::focusWidget();
        // The item list is refreshed first because updateItemsView also shows and hides
        // sub-windows by the tree's selection; the sheet window is opened or brought forward after
        // that.
        m_w.updateItemsView();
        m_w.createorvtable(info);
        if (typing)
            typing->setFocus(Qt::OtherFocusReason);
    }
    ValueDict getcurrentTreeSelected() override
    {
        ValueDict target = m_w.getcurrentTreeSelected();
        // An unselected folder or part is None in the tree's answer; it is changed to empty text
        // here, so the console side finds text under both keys.
        for (const char *key : {"rootitem", "childitem"})
            if (target.at(key).isNone())
                target.set(key, std::string());
        return target;
    }
    int currentRow() override
    {
        // The table view has no selection model until a model is set, so the pointer is tested.
        // The answer is the first selected row, or -1 with nothing selected; the view's current
        // row can differ from it.
        const QModelIndexList rows = m_w.tableWidget_PE->selectionModel()
                                         ? m_w.tableWidget_PE->selectionModel()->selectedRows()
                                         : QModelIndexList();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    std::string viewitemName(int row) override { return m_w.model().rowName(row); }
    bool hasItem(const ValueDict &target, const std::string &name) override
    {
        // Looks in the Table part alone: a target naming "Data" or "Figure" gives false even when
        // an item of that name exists there, and so does a folder that is gone.
        const OrvFolder *folder = m_w.model().project().find(text(target, "rootitem"));
        return folder && text(target, "childitem") == "Table" && folder->Table.contains(name);
    }
    // sheetWindow goes through workbookItem, so an info that names no workbook raises an exception
    // here instead of answering false.
    bool isViewed(const ValueDict &info) override { return sheetWindow(info) != nullptr; }
    void addsheetfromIPython(const ValueDict &info, frame::Frame data) override
    {
        // The sheet is added through the open window and not straight into the workbook, so a
        // table without a window is refused. The createorvtable call afterwards finds that same
        // window and brings it forward; it does not open a second one.
        ORVTableWidget *window = sheetWindow(info);
        if (!window)
            throw std::runtime_error("the table " + text(info, "itemname") + " is not open");
        window->addsheetfromIPython(std::move(data));
        createorvtable(info);
    }
    std::optional<Busy> busyWith(const ValueDict &info) override
    {
        // Tells the console that a sheet window is in the middle of long work, with the sheet and
        // the words to show. No window, or no such work, gives nullopt, which means free.
        const ORVTableWidget *window = sheetWindow(info);
        if (!window || !window->longWork())
            return std::nullopt;
        return Busy{window->longWork()->sheet, s(window->longWork()->text)};
    }
    void updatesavestatus() override { m_w.updatesavestatus(true); }

private:
    static std::string text(const ValueDict &info, const char *key)
    {
        // A missing key and a value that is not text both read as empty text, so they fail the
        // later comparisons and lookups with a clear message instead of a type error.
        const Value *v = info.find(key);
        return v && v->isText() ? v->text() : std::string();
    }
    // The open sheet window of the item's workbook, hidden or not.
    ORVTableWidget *sheetWindow(const ValueDict &info)
    {
        // The workbook's address is the key, not the title, so a renamed item still finds its
        // window. Windows of other kinds fall out through the cast.
        const OrvTbModel *book = &workbookItem(info);
        for (QMdiSubWindow *sub : m_w.mdiMain->subWindowList())
            if (auto *open = qobject_cast<ORVTableWidget *>(sub->widget());
                open && open->data == book)
                return open;
        return nullptr;
    }
    // A plain reference: the window owns this host through m_bridgeHost, so the host does not
    // outlive it.
    Orvane &m_w;
};

} // namespace

// The window's side of the project operations: its message boxes, busy dialog, tree and
// figure windows.
class Orvane::OperationsHost : public ProjectHost {
public:
    explicit OperationsHost(Orvane &w) : m_w(w) {}

    void status(const QString &text) override { m_w.statusbar->showMessage(text); }
    void notify(Level level, const QString &title, const QString &text) override
    {
        // Levels other than Warning are shown as information.
        asker().message(&m_w,
                        level == Level::Warning ? QMessageBox::Warning : QMessageBox::Information,
                        title, text, QMessageBox::Ok);
    }
    bool ask(const QString &title, const QString &text) override
    {
        // Only an explicit Yes counts as consent; any other answer is taken as no.
        return asker().message(&m_w, QMessageBox::Information, title, text,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    void runWork(const QString &notice, const Work &work) override
    {
        // The window is frozen for the length of the work, and the Thaw object undoes it when the
        // scope ends, also when the work throws. The list must be declared before the guard,
        // because the guard keeps a reference to it and reads it in its destructor.
        const QList<QPointer<QObject>> frozen = m_w.freeze();
        struct Thaw {
            Orvane &w;
            const QList<QPointer<QObject>> &frozen;
            ~Thaw() { w.thaw(frozen); }
        } thawAfter{m_w, frozen};
        // The work gets a plain function for its progress, which keeps the project operations free
        // of the dialog type; both are captured by reference, so they may be used only until
        // runBusy returns.
        runBusy(&m_w, notice,
                [&](BusyProgress &progress) { work([&](int p) { progress.set(p); }); });
    }
    ValueDict selection() override { return m_w.getcurrentTreeSelected(); }
    QString folderOfSelection() override { return m_w.folderOfSelection(); }
    void selectNode(const QString &folder, const QString &part) override
    {
        m_w.selectTreeNode(folder, part);
    }
    void changed() override { m_w.updatesavestatus(true); }
    void placeRecording(const fileio::LoadAnswer &answer, const ValueDict &target) override
    {
        // The answer is placed by the selection handed in with it, not by the one the tree has
        // now; fileloadCallback deals with a tree that has moved meanwhile.
        m_w.fileloadCallback(answer, target);
    }
    void openProject(const QString &path) override { m_w.loadproject(path); }
    fileio::DataImport::Wizard importWizard() override { return fileio::importWizard(); }
    QObject *dialogParent() override { return &m_w; }
    void openToolboxModel(const QString &path) override { m_w.openToolboxModel(path); }
    QString openStoredFigure(h5::HDFStore &hf, const h5::Group &figgroup,
                             QStringList *dropped) override
    {
        return m_w.loadprojectFigv2(hf, figgroup, dropped);
    }

private:
    Orvane &m_w;
};

void Orvane::bindConsoleNames(console::ConsoleNamespace &names)
{
    // The bridges are made at the first binding and kept; a later call binds the new names to the
    // same objects. The host comes first, since the bridges refer to it. The getpj function of a
    // sheet window goes through m_bridges too, so binding has to come before a sheet uses it.
    if (!m_bridges) {
        m_bridgeHost = std::make_unique<ControllerBridgeHost>(*this);
        m_bridges = std::make_unique<ConsoleBridges>(*m_bridgeHost);
    }
    m_bridges->bind(names);
}

Orvane::Orvane(bool frameless) : Workspacewidget(frameless)
{
    // The order below matters: language and folders first, then the model, then the operations
    // that refer to it, then the signals, and last the first selection. A step moved up may find a
    // null model or send signals that nothing receives yet.
    version = QString::fromLatin1(get_versions());
    pid.reset();
    // The colour and font fields of every figure panel open the figure editor's choosers.
    visualization::installFigurePickers();
    fileio::installFramePlotWriter();
    lang = QStringLiteral("eng");
    // readini throws when the settings file does not exist yet. The language is then taken from
    // the system's locale, for instance "zh_CN" gives "zh-CN" and "de_DE" gives "eng", and is
    // stored in the configuration if that has a "General" section.
    try {
        readini();
    } catch (const std::exception &e) {
        std::printf("%s\n", e.what());
        lang = QLocale::system().name().contains(QLatin1String("zh")) ? QStringLiteral("zh-CN")
                                                                      : QStringLiteral("eng");
        if (config::ConfigSection *general = config::baseconfig()["General"])
            general->set("language", s(lang));
    }
    if (lang == QLatin1String("zh-CN"))
        _toChinese();
    // The configured documents folder is the starting point of the save dialogs; without one it is
    // the user's home folder.
    defaultsPath = q(config::getdefaultspath("Doc").value_or(QDir::homePath().toStdString()));
    // The figures' own save dialogs start in the documents folder too.
    visualization::setSavefigDirectory(defaultsPath);
    mplinit();
    isnamed = false;
    projectname = QStringLiteral("untitled.orv");
    timer = new QTimer(this);
    // The timer runs updatemem once a second inside guarded, so an exception there is handled at
    // the barrier instead of leaving a Qt slot.
    connect(timer, &QTimer::timeout, this,
            [this] { guarded(this, tr("memory waring"), [&] { updatemem(); }); });
    timer->start(1000);
    // An unnamed project starts as unsaved; maySetProjectAside still asks nothing as long as
    // hasWork finds it empty.
    unsaved = true;
    // The operations hold references to the model and to the host, so both must exist before m_ops
    // is made and must live at least as long.
    orvmodel = std::make_unique<ORVModel>(s(version));
    m_opsHost = std::make_unique<OperationsHost>(*this);
    m_ops = std::make_unique<ProjectOperations>(*orvmodel, *m_opsHost);
    // Connected before projectInit, so that a folder list sent while the project is set up already
    // builds the tree.
    connectGuarded(orvmodel.get(), &ORVModel::folderchanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "Show the folders"),
                   [this](const QStringList &folders) { treeInit(folderTree(folders)); });
    orvmodel->projectInit();
    orvmodel->initviewfolder();
    // The view gets its selection model with this call; the code that reads selected rows depends
    // on it.
    tableWidget_PE->setModel(orvmodel.get());
    myDelegate = new ORVDelegate(tableWidget_PE);
    tableWidget_PE->setItemDelegate(myDelegate);
    connect(header, &CheckBoxHeader::checksignal, orvmodel.get(), &ORVModel::headerClick);
    connect(treeWidget_PE, &QTreeWidget::itemSelectionChanged, this, [this] {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Show the folder"), [&] { updateItemsView(); });
    });
    // The selected part is read from the current item, which a Ctrl+arrow key or a drag moves
    // without changing the selection: the item table follows it too.
    connect(treeWidget_PE, &QTreeWidget::currentItemChanged, this, [this] {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Show the folder"), [&] { updateItemsView(); });
    });
    connect(tableWidget_PE, &QAbstractItemView::doubleClicked, this, [this] {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Open the item"),
                [&] { alldatatableEntrance(); });
    });
    connect(tableWidget_PE, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Item menu"), [&] { tabletreeMenu(p); });
    });
    connect(treeWidget_PE, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Folder menu"), [&] { treeMenu(p); });
    });
    // Asked while files are dragged over the tree: a path whose route is Refused is not taken, and
    // the rest arrive through dargsignal as one list.
    treeWidget_PE->takesPath = [](const QString &path) { return routeFor(path) != Route::Refused; };
    connect(treeWidget_PE, &myTreeWidget::dargsignal, this, [this](const QStringList &files) {
        guarded(this, tr("Import Data"), [&] { dragloadfilewntrance(files); });
    });
    // The drag's dictionary spells its keys "rootItem", "childItem" and "ItemName", unlike the
    // lower-case keys used elsewhere in the window. A reader of one form finds nothing in the
    // other.
    tableWidget_PE->getinfo = [this] {
        const ValueDict cur = currentSelectedItem();
        return ValueDict{{"rootItem", Value(s(textOf(cur, "rootitem")))},
                         {"childItem", Value(s(textOf(cur, "childitem")))},
                         {"ItemName", Value(s(textOf(cur, "itemname")))}};
    };
    update_theme_event();
    updatewindowTitle();
    // Runs after the tree and its signals are in place, so the selection also fills the item table
    // through updateItemsView. If the tree has no such folder, selectTreeNode does nothing.
    selectTreeNode(QStringLiteral("Folder1"), QStringLiteral("Table"));
    // Connected after the setup above, so the project's own first steps do not pass through this
    // handler and mark it as changed.
    connect(orvmodel.get(), &ORVModel::projectchanged, this, [this](bool) {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Project change"), [&] {
            updatemem();
            updatesavestatus(true);
        });
    });
    _haswarninged = false;
    // The setting is compared as text: "True" with a capital T turns the check on, any other
    // spelling leaves it off.
    if (config::onlineSetting("checkupdates") == "True")
        initchecklog();
    qCInfo(lcOrvane, "Project Init: orvane %s", qPrintable(version));
}

// The windows are removed in the destructor's body, while orvmodel and the other members still
// exist, because a closing window reports back to them.
Orvane::~Orvane()
{
    // The model's items may name sub-windows; the windows go first, figures without asking.
    removeallsubwindows();
}

std::function<void(QAction *)> Orvane::slotByName(const QString &name)
{
    using F = std::function<void(Orvane *, QAction *)>;
    // Translates the slot name given for an action into a call. The table is static and shared, so
    // its entries take the window as an argument and capture none. Where one handler serves
    // several actions, as with exportResult or saveproject, the action's object name tells it
    // which was chosen, so those entries need a non-null action.
    static const QMap<QString, F> table{
        {"projectclear", [](Orvane *o, QAction *) { o->projectclear(); }},
        {"loadproject", [](Orvane *o, QAction *) { o->loadproject(); }},
        {"saveproject",
         [](Orvane *o, QAction *a) { o->saveproject(a->objectName() == "actionSaveas"); }},
        {"allfileEntrance", [](Orvane *o, QAction *) { o->allfileEntrance(); }},
        {"gcauto", [](Orvane *o, QAction *) { o->gcauto(); }},
        {"addnewFolder", [](Orvane *o, QAction *) { o->addnewFolder(); }},
        {"exportFigure", [](Orvane *o, QAction *) { o->exportFigure(); }},
        {"createNewTable", [](Orvane *o, QAction *) { o->createNewTable(); }},
        {"alldatatableEntrance", [](Orvane *o, QAction *) { o->alldatatableEntrance(); }},
        {"allentranceOfrawdatafig", [](Orvane *o, QAction *) { o->allentranceOfrawdatafig(); }},
        {"mergeresult", [](Orvane *o, QAction *) { o->mergeresult(); }},
        {"curvefitting", [](Orvane *o, QAction *) { o->curvefitting(); }},
        {"cluster", [](Orvane *o, QAction *) { o->cluster(); }},
        {"openmanualsignalanalysiswidgetV2",
         [](Orvane *o, QAction *) { o->openmanualsignalanalysiswidgetV2(); }},
        {"_toChinese", [](Orvane *o, QAction *) { o->_toChinese(); }},
        {"_toEnglish", [](Orvane *o, QAction *) { o->_toEnglish(); }},
        {"exportResult", [](Orvane *o, QAction *a) { o->exportResult(a->objectName()); }},
        {"allfigureentry", [](Orvane *o, QAction *a) { o->allfigureentry(a->objectName()); }},
        {"freqfigureentry", [](Orvane *o, QAction *a) { o->freqfigureentry(a->objectName()); }},
        {"all3dfigureentry", [](Orvane *o, QAction *a) { o->all3dfigureentry(a->objectName()); }},
        {"loadfile", [](Orvane *o, QAction *) { o->loadfile(); }},
        {"importResult", [](Orvane *o, QAction *) { o->importResult(); }},
        {"viewfittedSignal", [](Orvane *o, QAction *) { o->viewfittedSignal(); }},
        {"dropfitdata", [](Orvane *o, QAction *) { o->dropfitdata(); }},
        {"importORVfig", [](Orvane *o, QAction *) { o->importORVfig(); }},
        {"importorvfigfolder", [](Orvane *o, QAction *) { o->importorvfigfolder(); }},
        {"deletedata", [](Orvane *o, QAction *) { o->deletedata(); }},
        {"deletecheckeddata", [](Orvane *o, QAction *) { o->deletecheckeddata(); }},
        {"deletealldata", [](Orvane *o, QAction *) { o->deletealldata(); }},
        {"deleteFolder", [](Orvane *o, QAction *) { o->deleteFolder(); }},
        {"exporttablefolder", [](Orvane *o, QAction *) { o->exporttablefolder(); }},
        {"exportFigureFolder", [](Orvane *o, QAction *) { o->exportFigureFolder(); }},
        {"exportDatafolder", [](Orvane *o, QAction *) { o->exportDatafolder(); }},
        {"mergedata", [](Orvane *o, QAction *) { o->mergedata(); }},
    };
    const auto it = table.find(name);
    // Names not in the table belong to the base class, which has the last word on an unknown one.
    if (it == table.end())
        return Workspacewidget::slotByName(name);
    // The function is copied out of the table, so the returned callable depends on this window
    // alone and must not be called after the window is gone.
    F fn = it.value();
    return [this, fn](QAction *a) { fn(this, a); };
}

// ---- Memory monitor ---------------------------------------------------------------------

QString Orvane::memusage() const
{
    // Needs a non-null pid; updatemem and gcauto test it before they call. Reading the text also
    // moves the CPU sample forward, see cpu_percent.
    return memoryText(pid->cpu_percent(), pid->rss(), pid->memory_percent());
}

void Orvane::updatemem()
{
    // Without a process handle there is nothing to measure, and the timer ticks pass without
    // effect.
    if (!pid)
        return;
    statusbar->updatemem(memusage());
    // The warning comes once for the life of the window: the flag is not cleared when memory falls
    // below 80 percent again. It is set before the box opens, so a timer tick arriving while the
    // box is up does not open another.
    if (pid->memory_percent() >= 80 && !_haswarninged) {
        _haswarninged = true;
        const QString pad(12, QLatin1Char(' '));
        const QString text =
            QStringLiteral(
                "\n%1memory usage has exceed 80%. \n\n%1Please pay attention to save files."
                "\n\n%1You could close unused data Figure or\n\n%1Delete some big file in "
                "Data Folder to save memory!\n%1")
                .arg(pad);
        asker().message(this, QMessageBox::Warning, tr("memory waring"), text, QMessageBox::Ok);
    }
}

void Orvane::gcauto()
{
    // Prints one line of item counts per folder, such as "Folder1: Data 2, Table 1, Figure 0", and
    // refreshes the status bar's memory text. No item of the project is dropped here.
    qCInfo(lcOrvane, "Auto memory recall!");
    // A summary on standard output: the project itself may be far too large to print.
    // The separators are texts, printed as such between quotes.
    std::puts(("'" + std::string(54, '_') + "'").c_str());
    for (const auto &[name, folder] : orvmodel->project())
        std::printf("%s: Data %zu, Table %zu, Figure %zu\n", name.c_str(), folder.Data.size(),
                    folder.Table.size(), folder.Figure.size());
    std::puts(("'" + std::string(55, '_') + "'").c_str());
    std::fflush(stdout);
    if (pid)
        statusbar->updatemem(memusage());
}

void Orvane::checksys()
{
    std::puts("dgdg");
    std::fflush(stdout);
}

// ---- Title and save state ---------------------------------------------------------------

QString Orvane::projectTitle() const
{
    // A named project shows its folder and file, "Orvane    /home/u/a.orv", with a note behind it
    // when it is open read-only. An unnamed one carries the star at all times, "Orvane
    // untitled.orv*", which is why updatesavestatus tests for the star before adding one.
    if (isnamed && m_ops && m_ops->readOnly())
        return QStringLiteral("Orvane    %1/%2 ").arg(defaultsPath, projectname) +
               tr("[read-only]");
    if (isnamed)
        return QStringLiteral("Orvane    %1/%2").arg(defaultsPath, projectname);
    return QStringLiteral("Orvane    %1*").arg(projectname);
}

void Orvane::updatewindowTitle()
{
    setWindowTitle(projectTitle());
}

void Orvane::updatesavestatus(bool unsavedNow)
{
    // Told of the change before anything else, for unnamed projects too: saveproject asks the
    // operations afterwards whether something changed while the file was being written.
    if (m_ops)
        m_ops->noteChange();
    // For an unnamed project the argument is not used: the flag follows the contents, so adding an
    // item and deleting it again brings it back to false.
    if (!isnamed) {
        // A new project counts as unsaved once it holds something.
        unsaved = hasWork();
        return;
    }
    // Made from the project, never from the shown title: while a sub-window is maximized the
    // area shows its name after ours, and a mark added to that text kept the name for good.
    const QString marked = projectTitle().endsWith(QLatin1Char('*'))
                               ? projectTitle()
                               : projectTitle() + QLatin1Char('*');
    // The shown title may have a maximized sub-window's name after ours, so the start of the text
    // is compared and not the whole; a title already marked is left alone.
    if (!windowTitle().startsWith(marked))
        setWindowTitle(marked);
    unsaved = unsavedNow;
}

void Orvane::projectupdate()
{
    // Rewrites the title in its unnamed, starred form without the folder, whatever isnamed says;
    // the unsaved flag is not touched here.
    setWindowTitle(QStringLiteral("Orvane    %1*").arg(projectname));
    std::puts("project changed");
    std::fflush(stdout);
}

bool Orvane::hasWork() const
{
    // Any item in any folder counts as work, and so does a second folder even when it is empty. A
    // fresh project with the single empty "Folder1" has none; add an empty "Folder2" and size() is
    // 2, which gives true.
    for (const auto &[name, folder] : orvmodel->project())
        if (!folder.Data.empty() || !folder.Table.empty() || !folder.Figure.empty())
            return true;
    return orvmodel->project().size() > 1;
}

ValueDict Orvane::currentSelectedItem() const
{
    // The tree's selection with the item table's current row added. "itemname" is the item's text
    // when a row is current and the number -1 otherwise, so code that needs a name must test the
    // row or the type first. The row is checked against the viewed list before it is used as an
    // index.
    ValueDict out = getcurrentTreeSelected();
    const int row = tableWidget_PE->currentRow();
    if (row != -1 && row < int(orvmodel->viewitem().size()))
        out.set("itemname", orvmodel->viewitem()[size_t(row)].at(0));
    else
        out.set("itemname", Value(-1));
    return out;
}

bool Orvane::maySetProjectAside(const QString &title)
{
    // True means the caller may drop the project. A saved project, or an unnamed one with nothing
    // in it, passes without a question; the second test is needed because an unnamed project
    // starts with the unsaved flag set.
    if (!unsaved || (!isnamed && !hasWork()))
        return true;
    const auto answer = asker().message(
        this, QMessageBox::Question, title.isEmpty() ? tr("Close") : title,
        tr("The project has unsaved changes.") + QLatin1Char('\n') + tr("Save them first?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // What arrived during the save is unsaved still: asked again.
    if (answer == QMessageBox::Save)
        return saveproject(false) && maySetProjectAside(title);
    // Cancel, and any answer that is neither Save nor Discard, keeps the project open.
    return answer == QMessageBox::Discard;
}

void Orvane::selectTreeNode(const QString &folder, const QString &part)
{
    // An empty part selects the folder's own node. A folder or part that the tree does not have
    // leaves the selection as it was, so callers need not check first.
    TreeEntry *e = treeEntry(folder);
    if (!e)
        return;
    QTreeWidgetItem *item = part.isEmpty() ? e->id : e->subtree[part];
    if (item)
        treeWidget_PE->setCurrentItem(item);
}

void Orvane::projectclear()
{
    if (!maySetProjectAside(tr("New Project")))
        return;
    // The windows go before the model is reset, since they show and edit items that the reset
    // drops.
    removeallsubwindows();
    orvmodel->projectInit();
    m_ops->closeProject();
    defaultsPath = q(config::getdefaultspath("Doc").value_or(QDir::homePath().toStdString()));
    // The figures' own save dialogs start in the documents folder too.
    visualization::setSavefigDirectory(defaultsPath);
    // The flags are set after the reset, because a project change signalled during it runs
    // updatesavestatus and would leave the new project marked. The title is made after them, as
    // projectTitle reads isnamed and projectname.
    isnamed = false;
    unsaved = false;
    projectname = QStringLiteral("untitled.orv");
    updatewindowTitle();
    selectTreeNode(QStringLiteral("Folder1"), QString());
    qCInfo(lcOrvane, "Delete all Folder");
}

void Orvane::initLoadproject()
{
    // Empties the window for a project that has already been read. The tree's nodes and treeRoot
    // are cleared together, so the window's own record does not keep entries for nodes that
    // clear() has deleted; the caller then rebuilds both with treeInit.
    removeallsubwindows();
    treeWidget_PE->clear();
    treeRoot.clear();
    qCInfo(lcOrvane, "Open a new project");
}

// ---- Project files ----------------------------------------------------------------------

void Orvane::loadproject(const QString &given)
{
    // Up to the call of initLoadproject the open project can still stay: a cancelled dialog, a
    // refused question and a failed read all return before it. After that call the old windows are
    // gone and the rest of the method builds the new state.
    statusbar->showMessage(tr("In progress Open Project ..."));
    QString fnload = given;
    if (fnload.isEmpty())
        fnload = asker().openFile(this, tr("Open Project"), QString(),
                                  QStringLiteral("Orvane Project File (*.orv)"));
    if (fnload.isEmpty())
        return;
    // The question names what the user is doing: opening, not closing.
    if (!maySetProjectAside(tr("Open Project")))
        return;
    // The model reads the whole file before it drops the open project, so a damaged file
    // leaves the work on screen as it was. Stored figures are rebuilt into windows while
    // their container is open and become items once the project is in place.
    struct Pending {
        std::string folder;
        // Owned here until the project is in place: if the read fails or throws, the windows built
        // so far are deleted with the list.
        std::unique_ptr<visualization::OrvPlotter> window;
    };
    std::vector<Pending> pending;
    QStringList problems;
    // A container that cannot be listed goes to the model, which names it by its place in
    // the project and reads on; each figure fails on its own.
    auto loadStoredFigures = [&](const std::string &folder, h5::HDFStore &store) {
        const h5::Group root = store.root();
        std::string damage;
        const std::vector<visualization::figfile::FigureGroup> groups =
            visualization::figfile::figureGroups(root, &damage);
        // Damage to the container's listing is noted and reading goes on with the groups that
        // could be listed.
        if (!damage.empty())
            orvmodel->noteDamagedContainer(damage);
        for (const visualization::figfile::FigureGroup &entry : groups) {
            const std::string &name = entry.name;
            std::optional<h5::Group> group;
            try {
                // An entry whose name is not valid text can only be reached by its raw link name;
                // the others are looked up by their readable name.
                group = entry.notText ? root.group(entry.link)
                                      : visualization::figfile::childGroup(root, name);
            } catch (const std::exception &e) {
                // The list names it, so the file holds it: its index may be what is damaged.
                bool found = false;
                // Tells two failures apart for the message. If the group can be found, the first
                // error's own words are shown; if not, or if the search fails as well, the message
                // says that the index finds no such group.
                try {
                    found = root.hasChild(visualization::figfile::escapeName(name));
                } catch (const std::exception &) {
                }
                problems << tr("%1/figure \"%2\" of '%3' is listed but could not be read (%4); "
                               "the folder opened without it")
                                .arg(q(folder), q(name), fnload,
                                     found ? q(e.what())
                                           : tr("its index finds no group of that name"));
                // A noted item is one that a save would lose, so it is what later makes the save
                // ask before it writes.
                orvmodel->noteUnkept(s(problems.last()));
                continue;
            }
            QString error;
            QStringList dropped;
            // Named by the project: the container's unpacked copy is gone once it is read.
            if (auto *w = buildStoredFigure(store, *group, name, &error, &dropped, fnload)) {
                // The folder name travels with the window, because the container being read is the
                // only place that tells which folder the figure came from.
                pending.push_back({folder, std::unique_ptr<visualization::OrvPlotter>(w)});
                // A name no text holds could never be saved: the save names the group anew.
                if (entry.notText)
                    orvmodel->noteDamagedContainer(
                        s(tr("the name of the group \"%1\" is not valid UTF-8 text; the figure "
                             "\"%2\" opened from it, and a save gives its group the figure's name")
                              .arg(q(escapeInvalidUtf8(entry.link)),
                                   w->info.contains("itemname") ? textOf(w->info, "itemname")
                                                                : QStringLiteral("newfig"))));
            } else {
                // Unlike a group that could not be reached, this one is readable as stored data
                // and only its figure could not be built; it is handed to the model to be kept,
                // and so is not noted as unkept.
                problems << q(folder) + QLatin1Char('/') + error;
                // Its group goes back into the file with the next save.
                orvmodel->noteUnreadFigure(*group, name, s(error));
            }
            // The figure opened, but without these parts; a save would write it without them, so
            // they are noted as unkept as well.
            for (const QString &d : dropped) {
                problems << q(folder) + QLatin1Char('/') + d;
                orvmodel->noteUnkept(s(problems.last()));
            }
        }
    };
    // The containers are read on a worker; figure windows are built here, when it asks.
    auto figureLoader = [&](const std::string &folder, h5::HDFStore &store) {
        // Windows may be made on the GUI thread only, and this function is called from the worker.
        // The arguments are captured by reference, so the call has to be finished before the
        // loader returns.
        onGuiThread([&] { loadStoredFigures(folder, store); });
    };
    // Nothing may change the project while the worker reads (the project it replaces stays on
    // screen, disabled); the samples are mapped, the rest read there.
    const std::optional<std::string> fileVersion = m_ops->readProject(fnload, figureLoader);
    // No version means that the project was not read. The method ends here with the tree, title
    // and flags untouched, and the pending windows are deleted.
    if (!fileVersion)
        return;
    // Files written before 2.0.2 carry no comment record.
    if (*fileVersion == "< 2.0.2") {
        std::puts("Project version < 2.0.2");
        std::fflush(stdout);
    }
    // Called now and not before the read, so that a file that cannot be read costs the user
    // nothing.
    initLoadproject();
    {
        QStringList names;
        for (const std::string &n : orvmodel->currentfoldertree())
            names << q(n);
        // The tree is filled before the figures are registered and before selectTreeNode is
        // called, which needs the folder's node.
        treeInit(folderTree(names));
    }
    for (Pending &p : pending) {
        // Ownership leaves the list here: from now on the window belongs to the sub-window that
        // registerFigure opens for it.
        visualization::OrvPlotter *w = p.window.release();
        // registerFigure takes the item's name from the window title, so a figure stored without a
        // name needs one before that.
        if (!w->info.contains("itemname"))
            w->info.set("itemname", std::string("newfig"));
        w->setWindowTitle(textOf(w->info, "itemname"));
        // Makes the figure's folder the viewed one; without it the figures of all folders would
        // land in whichever folder was viewed last.
        orvmodel->updateviewfolder(p.folder, std::string("Figure"));
        registerFigure(w, "2D");
    }
    const QFileInfo info(fnload);
    defaultsPath = info.absolutePath();
    projectname = info.fileName();
    // Must be true before updatesavestatus is called below, which otherwise takes the unnamed path
    // and ignores its argument.
    isnamed = true;
    updatewindowTitle();
    for (const std::string &line : orvmodel->unread())
        problems << q(line);
    // Cleared only now, since registering the figures and filling the model may have marked the
    // project as changed.
    unsaved = false;
    // Opened with something left out, the project is not what its file holds.
    if (!problems.isEmpty())
        updatesavestatus(true);
    if (!orvmodel->project().empty())
        selectTreeNode(q(orvmodel->project().keys().front()), QString());
    qCInfo(lcOrvane, "Load project %s, File version: %s", qPrintable(fnload), fileVersion->c_str());
    // What the save will do: ask, write back kept parts, or (all opened) write what is open.
    bool keptAside = false;
    for (const auto &[name, folder] : orvmodel->project())
        keptAside = keptAside || !folder.kept.empty();
    // Two kinds of loss: parts kept aside that a save can write back, and parts noted as unkept
    // that it cannot. With problems but neither kind, everything opened and the status text says
    // that items were out of place.
    const bool leftOut = keptAside || !orvmodel->unkept().empty();
    statusbar->showMessage(problems.isEmpty() ? tr("Project Load success!")
                           : leftOut          ? tr("Project opened without some of its items")
                                     : tr("Project opened; some of its items were out of place"));
    if (problems.isEmpty())
        return;
    // Counts what did open, folder by folder, so that the warning lets the user compare it with
    // what they expect.
    QStringList opened;
    for (const auto &[name, folder] : orvmodel->project())
        opened << tr("folder \"%1\": %2 recordings or spectra, %3 workbooks, %4 figures")
                      .arg(q(name))
                      .arg(folder.Data.size())
                      .arg(folder.Table.size())
                      .arg(folder.Figure.size());
    // Unkept parts take precedence: with one figure kept aside and another one opened without a
    // part, the text says that a save will ask, since that is what the save does first.
    const QString outcome =
        !orvmodel->unkept().empty() ? tr("A save asks before it writes the project without them.")
        : keptAside                 ? tr("A save writes back what could not be read, as it was.")
                    : tr("Nothing was left out: a save writes the project as it is open now.");
    asker().message(this, QMessageBox::Warning, tr("Alert"),
                    tr("Some items of the project could not be opened, or opened with "
                       "parts missing:") +
                        QLatin1Char('\n') + problems.join(QLatin1Char('\n')) +
                        QStringLiteral("\n\n") + tr("What opened:") + QLatin1Char('\n') +
                        opened.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + outcome,
                    QMessageBox::Ok);
}

QList<QPointer<QObject>> Orvane::freeze()
{
    // Disables the actions, the central widget and the docks, and returns just the ones that were
    // enabled, so that thaw does not switch on what was off before. The window itself stays
    // enabled and can receive a close, which closeEvent then puts off.
    QList<QPointer<QObject>> frozen;
    for (QAction *a : findChildren<QAction *>())
        if (a->isEnabled()) {
            a->setEnabled(false);
            frozen << a;
        }
    // The central widget may be null, which the loop below tests; the docks are added because they
    // lie outside it.
    QList<QWidget *> areas{centralWidget()};
    for (QDockWidget *d : findChildren<QDockWidget *>())
        areas << d;
    for (QWidget *w : areas)
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            frozen << w;
        }
    return frozen;
}

void Orvane::thaw(const QList<QPointer<QObject>> &frozen)
{
    // An object deleted during the work leaves a null pointer in the list; both casts then give
    // null and the entry is passed over.
    for (const QPointer<QObject> &o : frozen) {
        if (auto *a = qobject_cast<QAction *>(o.data()))
            a->setEnabled(true);
        else if (auto *w = qobject_cast<QWidget *>(o.data()))
            w->setEnabled(true);
    }
}

bool Orvane::saveproject(bool saveAs)
{
    // Returns true only when the file has been written, and maySetProjectAside relies on that: a
    // cancelled dialog or a failed save must not let the project be dropped.
    if (!m_ops->maySave())
        return false;
    QString name;
    // A project opened read-only is another instance's to write: Save asks for a name.
    if (isnamed && !saveAs && !m_ops->readOnly())
        name = QDir(defaultsPath).filePath(projectname);
    else
        name = asker().saveFile(this, tr("Save Project"), QDir(defaultsPath).filePath(projectname),
                                QStringLiteral("Orvane Project File (*.orv)"));
    if (name.isEmpty())
        return false;
    // A close during the save waits for it and for its report, however the save ends.
    const BusyScope saving;
    // An empty answer means no file was written; name, folder and unsaved flag then stay as they
    // were.
    const std::optional<QString> report = m_ops->saveProject(name);
    if (!report)
        return false;
    const QFileInfo info(name);
    defaultsPath = info.absolutePath();
    projectname = info.fileName();
    isnamed = true;
    updatewindowTitle();
    // The order counts: first the flag is cleared for what was written, then it is set again if
    // the project changed while the file was being written. The other way round would hide such a
    // change.
    unsaved = false;
    // The file holds the project as the save began; what arrived since is not in it.
    if (m_ops->changedWhileSaving())
        updatesavestatus(true);
    // The model's report begins with its fixed lead; what follows names parts of the project.
    const QString lead = QStringLiteral("save project finished!");
    // The fixed lead is translated and the rest kept as the model wrote it. "save project
    // finished! Skipped: x" becomes the translated lead followed by " Skipped: x"; a report with
    // another beginning is shown whole.
    const QString shown = report->startsWith(lead)
                              ? tr("save project finished!") + report->mid(lead.size())
                              : *report;
    asker().message(this, QMessageBox::Information, tr("Notice"), shown, QMessageBox::Ok);
    return true;
}

void Orvane::allfileEntrance()
{
    const QString filter = q(fileio::openFilter(fileio::OpenDialog::AnyFile));
    const QStringList files = asker().openFiles(this, tr("Open file"), QString(), filter);
    if (!files.isEmpty())
        dragloadfilewntrance(files);
}

// Const for its callers, yet it can change the project: with no folder selected it adds a new one
// and returns its name. Call it only when something is about to be put there.
QString Orvane::folderOfSelection() const
{
    // Files arriving with no folder selected go to a new folder, as recordings do.
    QString folder = textOf(getcurrentTreeSelected(), "rootitem");
    if (folder.isEmpty())
        folder = const_cast<Orvane *>(this)->addnewFolder();
    return folder;
}

void Orvane::dragloadfilewntrance(const QStringList &filename)
{
    // Files dropped on the tree and files chosen in the open dialog meet here, so both are routed
    // alike.
    m_ops->openFiles(filename);
}

void Orvane::loadfile(const QString &filename)
{
    // An empty argument opens the dialog. The recording itself arrives later, when the operations
    // call placeRecording on their host, which leads to fileloadCallback.
    QString path = filename;
    if (path.isEmpty())
        path = asker().openFile(this, tr("Open file"), QString(),
                                q(fileio::openFilter(fileio::OpenDialog::Recording)));
    if (path.isEmpty()) {
        qCWarning(lcOrvane, "No file selected!");
        return;
    }
    m_ops->loadfile(path);
}

void Orvane::fileloadCallback(const fileio::LoadAnswer &result, const ValueDict &selection)
{
    // A failed read ends here, before any folder is made, so it leaves no empty folder behind.
    if (!result.flag) {
        qCWarning(lcOrvane, "File load Failed!");
        statusbar->showMessage(tr("File load Failed!"));
        // The reader's own words stay as they are, after a lead in the user's language.
        asker().message(this, QMessageBox::Information, tr("Notice"),
                        tr("The file could not be read.") +
                            QStringLiteral("\n(%1)").arg(q(result.msg)),
                        QMessageBox::Ok);
        return;
    }
    // A recording and a spectrum share one record type in the project; an answer that holds
    // neither is dropped without a message.
    DataItem record;
    if (const auto *rec = std::get_if<OrvSamDataPtr>(&result.datas))
        record = *rec;
    else if (const auto *spe = std::get_if<OrvSpeDataPtr>(&result.datas))
        record = *spe;
    else
        return;
    QString target = textOf(selection, "rootitem");
    // The selection was taken when the load began; if it named no folder, a new one is made and
    // its Data part selected.
    if (target.isEmpty()) {
        target = addnewFolder();
        selectTreeNode(target, QStringLiteral("Data"));
    }
    // The record joins the viewed folder, which follows the tree's selection.
    orvmodel->updateviewfolder(s(target), std::string("Data"));
    orvmodel->addDataItem(std::move(record));
    // The tree is moved to the part that received the record, and this also refreshes the item
    // table through the selection signals.
    if (TreeEntry *e = treeEntry(target); e && e->subtree[QStringLiteral("Data")]) {
        e->subtree[QStringLiteral("Data")]->setExpanded(true);
        treeWidget_PE->setCurrentItem(e->subtree[QStringLiteral("Data")]);
    }
    statusbar->showMessage(tr("File load success!"));
    qCInfo(lcOrvane, "File load success! (folder %s)", qPrintable(target));
    // The item table shows the part the tree now selects: the selection taken when the load
    // began may name another part (a result can move the tree while a menu is open).
    const ValueDict shown = getcurrentTreeSelected();
    // If the tree still stands in the target folder, its part is shown; otherwise the part chosen
    // at the start is. For a target "Folder1" with the tree now at "Folder2/Table", the part comes
    // from the old selection, and an empty one falls back to "Data".
    const QString part = textOf(shown, "rootitem") == target ? textOf(shown, "childitem")
                                                             : textOf(selection, "childitem");
    orvmodel->updateviewfolder(s(target), part.isEmpty() ? std::string("Data") : s(part));
    updatesavestatus(true);
}

void Orvane::importResult(const QString &fnload)
{
    // A given path is imported without a dialog. A cancelled dialog gives an empty list, and the
    // loop then does nothing.
    const QStringList paths =
        fnload.isEmpty() ? asker().openFiles(this, tr("Open file"), QString(),
                                             q(fileio::openFilter(fileio::OpenDialog::Table)))
                         : QStringList{fnload};
    for (const QString &path : paths)
        m_ops->importTable(path);
}

// ---- Figures from files -----------------------------------------------------------------

visualization::OrvPlotter *Orvane::buildStoredFigure(h5::HDFStore &hf, const h5::Group &figgroup,
                                                     const std::string &shownName, QString *error,
                                                     QStringList *dropped, const QString &source)
{
    using namespace visualization;
    // Builds a window from a stored figure and leaves it unregistered. On success the caller owns
    // the window; on failure the answer is null and *error, if given, holds the text to show.
    // `source` replaces the store's path in messages, for stores that are temporary copies.
    const QString file = source.isEmpty() ? q(hf.path()) : source;
    std::string name = shownName;
    OrvPlotter *window = nullptr;
    try {
        // A failure names the stored item once its type and catalog read.
        if (figgroup.hasAttribute("figtype") && figgroup.attribute("figtype").isText() &&
            figgroup.hasAttribute("figurecatalog"))
            if (const Value catalog = figgroup.attribute("figurecatalog"); catalog.isDict())
                if (const Value *n = catalog.dict().find("itemname"); n && n->isText())
                    name = n->text();
        // The name was read from the catalog before this call, so a failure in here can already be
        // reported under the name the user knows.
        window = openStoredFigure(hf, figgroup);
        if (dropped)
            for (const std::string &part : window->droppedParts())
                *dropped
                    << tr("figure \"%1\" of '%2' opened without %3").arg(q(name), file, q(part));
        return window;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", figgroup.path().c_str(), e.what());
        qCCritical(lcOrvane, "figure:%s, load error!", name.c_str());
        // Non-null only when something failed after the figure was opened. The flag keeps the
        // window from asking the user about closing while it is deleted.
        if (window) {
            window->closewithoutconfirm = true;
            delete window;
        }
        if (error)
            *error = QStringLiteral("figure \"%1\" of '%2': %3").arg(q(name), file, q(e.what()));
        return nullptr;
    }
}

void Orvane::registerFigure(visualization::Fig2DCore *window, const std::string &figDM)
{
    // Files an already built figure window as an item of the project: signals, place, sub-window,
    // record. The caller must have set the window's title, because it becomes the item's name, and
    // must have made the target folder the viewed one.
    const std::string folder = m_ops->figureFolder();
    // The window's closing removes its item from the project through figcloseevent;
    // releaseFigureWindows cuts this very connection when the item is being deleted already.
    connect(window, &visualization::Fig2DCore::closeSignal, this,
            [this](const ValueDict &info, const QString &title) {
                guarded(this, tr("Close"), [&] { figcloseevent(info, title); });
            });
    connectGuarded(window, &visualization::Fig2DCore::edited, this,
                   QT_TRANSLATE_NOOP("Barrier", "Project change"), [this] { updatesavestatus(); });
    // The window names the folder that holds its item, so that closing it removes that item
    // and no other (a stored figure may come from another folder or project).
    window->info.set("rootitem", folder);
    window->info.set("childitem", std::string("Figure"));
    QMdiSubWindow *sub = openSubWindow(window, QSize(800, 600), window->windowIcon());
    FigureItem record;
    // The record points at both the sub-window and the figure inside it: formID serves to bring it
    // forward, widgetID to export or release the figure.
    record.formID = sub;
    record.widgetID = window;
    // A window without a type tag is recorded with an empty type, not refused.
    record.figtype = window->tag.contains("figtype") ? window->tag.at("figtype").text() : "";
    record.figDM = figDM;
    record.viewed = true;
    orvmodel->addFigureItem(std::move(record), s(window->windowTitle()));
}

QString Orvane::loadprojectFigv2(h5::HDFStore &hf, const h5::Group &figgroup, QStringList *dropped)
{
    // Opens one stored figure into the current project; the answer is empty on success and the
    // error text otherwise.
    QString error;
    // The last part of the group's path is the stored name: "/figures/fig1" gives "fig1". Without
    // a slash rfind gives npos, npos + 1 wraps to 0, and the whole path is used. Stored names are
    // escaped, so the text is unescaped before it is shown.
    const std::string shown = visualization::figfile::unescapeName(
        figgroup.path().substr(figgroup.path().rfind('/') + 1));
    visualization::OrvPlotter *window = buildStoredFigure(hf, figgroup, shown, &error, dropped);
    if (!window)
        return error;
    if (!window->info.contains("itemname"))
        window->info.set("itemname", std::string("newfig"));
    window->setWindowTitle(textOf(window->info, "itemname"));
    registerFigure(window, "2D");
    return {};
}

void Orvane::loadprojectFig(const QByteArray &figbuffer)
{
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 tells libzip not to free the buffer: the bytes stay the caller's and must live until
    // the archive is closed, which is at the latest when this method returns.
    zip_source_t *src =
        zip_source_buffer_create(figbuffer.constData(), zip_uint64_t(figbuffer.size()), 0, &ze);
    zip_t *z = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
    if (!z) {
        // libzip takes over the source only when opening succeeds; after a failure it is still
        // ours to free.
        if (src)
            zip_source_free(src);
        // Copied into a string before zip_error_fini, which may release the text the pointer
        // refers to.
        const std::string why = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw std::runtime_error("the figure archive is not a readable ZIP archive: " + why);
    }
    zip_error_fini(&ze);
    // The archive is only read, so it is closed with zip_discard, which writes nothing; the
    // deleter also covers the throws below.
    const std::unique_ptr<zip_t, void (*)(zip_t *)> archive(z, zip_discard);
    // 1 << 24 is 16777216 bytes. The size stated in the archive is tested against it before the
    // text is allocated, so a wrong size cannot ask for a huge block.
    constexpr zip_uint64_t kMostDescription = zip_uint64_t(1) << 24;
    zip_stat_t st;
    zip_stat_init(&st);
    // The entry may exist without a known size; the valid mask is tested because the size field
    // means nothing without that bit.
    if (zip_stat(z, "figurecatalog.json", 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw std::runtime_error("the figure archive holds no \"figurecatalog.json\"");
    if (st.size > kMostDescription)
        throw std::runtime_error("\"figurecatalog.json\" is larger than " +
                                 std::to_string(kMostDescription) + " bytes");
    std::string text(size_t(st.size), '\0');
    {
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> f(
            zip_fopen(z, "figurecatalog.json", 0), zip_fclose);
        // Anything but the full stated length counts as a failure, so a cut-off entry does not
        // reach the JSON reader as shorter text.
        if (!f || zip_fread(f.get(), text.data(), st.size) != zip_int64_t(st.size))
            throw std::runtime_error("\"figurecatalog.json\" cannot be read: " +
                                     std::string(zip_strerror(z)));
    }
    const Value description = fromJson(text);
    if (!description.isDict())
        throw std::runtime_error("\"figurecatalog.json\" is not a JSON object");
    const Value *figtype = description.dict().find("figtype");
    const Value *catalog = description.dict().find("figurecatalog");
    // A missing key and a key of the wrong type give different exceptions: out_of_range here,
    // runtime_error for the types below.
    if (!figtype)
        throw std::out_of_range("KeyError: 'figtype'");
    if (!catalog)
        throw std::out_of_range("KeyError: 'figurecatalog'");
    if (!figtype->isText() || !catalog->isDict())
        throw std::runtime_error("\"figurecatalog.json\": \"figtype\" is no text or "
                                 "\"figurecatalog\" no object");
    // A description without a version, or with a null one, ends the call quietly; no figure is
    // made and nothing is reported.
    const Value *version = description.dict().find("figversion");
    if (!version || version->isNone())
        return;
    visualization::Visual2D v(catalog->dict(), figtype->text(), s(pltstyle));
    // No window of this system rebuilds a figure from the older archive: it fails as a figure
    // that does not load.
    std::printf("%s: a figure of the older layout cannot be rebuilt\n", figtype->text().c_str());
    std::fflush(stdout);
    qCCritical(lcOrvane, "Unsupported Fig!");
    // A window that the Visual2D object has already made is deleted without asking the user, since
    // it never becomes an item.
    if (visualization::OrvPlotter *w = v.figobj()) {
        w->closewithoutconfirm = true;
        delete w;
    }
}

void Orvane::importORVfig(const QString &fnload, QStringList *report)
{
    // A given path stands for one file and skips the dialog; `report` is handed on unchanged to
    // the operations.
    const QStringList list =
        fnload.isEmpty()
            ? asker().openFiles(
                  this, tr("Open orvfigure file"), QString(),
                  QStringLiteral("All supported File(*.orvfig);;ORV Table File(*.orvfig)"))
            : QStringList{fnload};
    if (list.isEmpty())
        return;
    m_ops->importFigureFiles(list, report);
}

void Orvane::importorvfigfolder(const QString &filename, QStringList *report)
{
    const QString path =
        filename.isEmpty()
            ? asker().openFile(
                  this, tr("Open orvfigure Folder"), QString(),
                  QStringLiteral("All supported File(*.orvfigz);;ORV Table File(*.orvfigz)"))
            : filename;
    if (path.isEmpty())
        return;
    m_ops->importFigureFolder(path, report);
}

void Orvane::opentestmodel()
{
    // Without a "General" section the path is empty, and loadproject then asks for a file as it
    // does for an empty argument.
    const QString path = q(
        config::baseconfig()["General"] ? config::baseconfig()["General"]->text("modelpath") : "");
    if (asker().message(this, QMessageBox::Information, tr("Load Build in Test Model"),
                        tr("Load Project will delete current data, please confirm!)"),
                        QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    loadproject(path);
    // The sample stays as delivered (the installed tree may be read-only): a save of what was
    // opened asks where, in the documents folder.
    const QFileInfo sample(path);
    // loadproject gives no answer about its outcome, so the window's own state is compared with
    // the sample: name and full path must both match. After a refused or failed load they belong
    // to another project, which then keeps its name.
    if (isnamed && projectname == sample.fileName() &&
        QFileInfo(QDir(defaultsPath).filePath(projectname)) == sample) {
        // With the name withdrawn, saveproject takes the branch that asks for one, and the title
        // shows the star of an unnamed project.
        isnamed = false;
        defaultsPath = q(config::getdefaultspath("Doc").value_or(QDir::homePath().toStdString()));
        updatewindowTitle();
    }
}

// ---- Folders and items ------------------------------------------------------------------

QString Orvane::addnewFolder()
{
    return q(orvmodel->addfolder());
}

void Orvane::addloadfolder(const QString &foldername)
{
    orvmodel->addfolderwithname(s(foldername));
}

bool Orvane::confirm(const QString &title, const QString &text)
{
    return asker().message(this, QMessageBox::Question, title, text,
                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void Orvane::deleteFolder()
{
    const QString folder = textOf(getcurrentTreeSelected(), "rootitem");
    if (folder.isEmpty())
        return;
    if (!confirm(tr("Delete Folder"),
                 tr("Delete the folder {} with all its items?").replace("{}", folder)))
        return;
    // The windows are dealt with while the items still exist, because they are found through them.
    // Figures are only released here, so that they close without a question; sheets and data
    // viewers are closed by these calls.
    releaseFigureWindows(s(folder), orvmodel->project().at(s(folder)).Figure.keys());
    closeSheetWindows(s(folder), orvmodel->project().at(s(folder)).Table.keys());
    closeDataWindows(s(folder), orvmodel->project().at(s(folder)).Data.keys());
    orvmodel->deletefolder(s(folder));
    qCInfo(lcOrvane, "Delete %s", qPrintable(folder));
}

void Orvane::deletedata()
{
    const ValueDict cur = currentSelectedItem();
    const int row = tableWidget_PE->currentRow();
    const auto folder = optText(cur, "rootitem"), part = optText(cur, "childitem");
    // All three are needed: a current row, a folder and a part. With just a folder selected there
    // is no item to delete.
    if (row < 0 || !folder || !part)
        return;
    if (!confirm(tr("Delete"), tr("Delete the item {}?").replace("{}", textOf(cur, "itemname"))))
        return;
    // Each kind of item has its own windows, so one of the three branches applies. The name is
    // read from the row before dropitem removes it.
    if (*part == "Figure")
        releaseFigureWindows(*folder, {orvmodel->rowName(row)});
    if (*part == "Table")
        closeSheetWindows(*folder, {orvmodel->rowName(row)});
    if (*part == "Data")
        closeDataWindows(*folder, {orvmodel->rowName(row)});
    orvmodel->dropitem(*folder, *part, row);
}

void Orvane::deletealldata()
{
    const ValueDict node = getcurrentTreeSelected();
    const auto folder = optText(node, "rootitem"), part = optText(node, "childitem");
    if (!folder || !part || !orvmodel->rowCount())
        return;
    if (!confirm(tr("Delete"),
                 tr("Delete all items of {}?").replace("{}", q(*folder + "/" + *part))))
        return;
    // The names come from the model's viewed list, which shows the selected part, and are taken
    // before dropallitenms empties it.
    if (*part == "Figure")
        releaseFigureWindows(*folder, orvmodel->vieweditemnames());
    if (*part == "Table")
        closeSheetWindows(*folder, orvmodel->vieweditemnames());
    if (*part == "Data")
        closeDataWindows(*folder, orvmodel->vieweditemnames());
    orvmodel->dropallitenms(*folder, *part);
}

void Orvane::deletecheckeddata()
{
    const ValueDict node = getcurrentTreeSelected();
    const auto folder = optText(node, "rootitem"), part = optText(node, "childitem");
    // Nothing checked means no question and no change.
    if (!folder || !part || orvmodel->checkitemindexs().empty())
        return;
    if (!confirm(tr("Delete"),
                 tr("Delete the checked items of {}?").replace("{}", q(*folder + "/" + *part))))
        return;
    // The checked names are read before the drop, as afterwards the model no longer has them to
    // find the windows by.
    if (*part == "Figure")
        releaseFigureWindows(*folder, orvmodel->checkitemnames());
    if (*part == "Table")
        closeSheetWindows(*folder, orvmodel->checkitemnames());
    if (*part == "Data")
        closeDataWindows(*folder, orvmodel->checkitemnames());
    orvmodel->dropcheckedItem(*folder, *part);
}

void Orvane::dropfitdata()
{
    const ValueDict node = getcurrentTreeSelected();
    const int row = tableWidget_PE->currentRow();
    const auto folder = optText(node, "rootitem"), part = optText(node, "childitem");
    if (row < 0 || !folder || !part)
        return;
    // A workbook without a fit is refused in words, before the model looks for its result.
    const std::string item = orvmodel->rowName(row);
    // Null for parts other than Table; the condition below tests from the outside in: the record,
    // the workbook, its "result" sheet and then the fitted data in it. The order matters, as each
    // test depends on the one before.
    const TableItem *book = *part == "Table" ? &orvmodel->getTableItem(*folder, item) : nullptr;
    if (!book || !*book || !(*book)->contains("result") || !(*book)->at("result")->fitdata)
        throw std::invalid_argument(
            tr("The table %1 holds no fitted signal to drop; a fit in the curve fitting window "
               "adds one.")
                .arg(q(item))
                .toStdString());
    orvmodel->dropfitdata(*folder, *part, row);
}

void Orvane::viewfittedSignal()
{
    const ValueDict node = getcurrentTreeSelected();
    const int row = tableWidget_PE->currentRow();
    const auto folder = optText(node, "rootitem");
    if (row < 0 || !folder || textOf(node, "childitem") != QLatin1String("Table"))
        return;
    const std::string item = orvmodel->rowName(row);
    const TableItem &book = orvmodel->getTableItem(*folder, item);
    if (!book || !book->contains("result") || !book->at("result")->fitdata)
        throw std::invalid_argument(tr("The table %1 holds no fitted signal to view")
                                        .arg(QString::fromStdString(item))
                                        .toStdString());
    // The title serves as part of the key for finding an open view, together with the folder:
    // "Folder1" and "Folder2" can both hold a "Table1", and both views are then called
    // "SignalView_Table1".
    const QString title = QStringLiteral("SignalView_") + q(item);
    for (QMdiSubWindow *w : mdiMain->subWindowList()) {
        const auto *open = qobject_cast<gui::Cavas2DSignalview *>(w->widget());
        if (open && open->windowTitle() == title && open->rootitem() == q(*folder) &&
            open->childitem() == QLatin1String("Table")) {
            // Back in its normal size, maximised or minimised as it was left.
            w->showNormal();
            bringForward(w);
            return;
        }
    }
    // The sheets are offered in the workbook's own order, and the index of "result" among them is
    // the one preselected.
    QStringList sheets;
    for (const auto &[name, sheet] : *book)
        sheets << q(name);
    // The sheet pick's own captions; "result" is offered first, as Cancel takes it.
    const auto picked = asker().item(this, QCoreApplication::translate("Itempick", "Set Reference"),
                                     QCoreApplication::translate("Dialog", "Reference Sheet"),
                                     sheets, int(sheets.indexOf(QStringLiteral("result"))), false);
    // Cancel and an empty choice both stand for "result", which the test above has shown to exist.
    const std::string sheetname = picked && !picked->isEmpty() ? s(*picked) : "result";
    if (!book->contains(sheetname))
        throw std::invalid_argument(
            tr("The table %1 has no sheet %2")
                .arg(QString::fromStdString(item), QString::fromStdString(sheetname))
                .toStdString());
    auto *view = new gui::Cavas2DSignalview(book->at("result")->fitdata, *book->at(sheetname));
    // The view carries its table's place in info, so closing it reaches the table's record;
    // markClosed then uses the title to leave an open sheet window's record alone.
    view->closeSignal = [this](const ValueDict &at, const QString &shown) {
        rawfigcloseevent(at, shown);
    };
    view->info = ValueDict{
        {"rootitem", Value(*folder)}, {"childitem", Value("Table")}, {"itemname", Value(item)}};
    view->setWindowTitle(title);
    // The program's own icon, as the viewer it comes from: the view sets none of its own.
    openSubWindow(view, QSize(), windowIcon());
    view->_initplot();
}

void Orvane::createNewTable()
{
    // The viewed part is set before addnewTable, which gets no folder of its own, and the place it
    // returns is used to open the sheet.
    const QString folder = folderOfSelection();
    orvmodel->updateviewfolder(s(folder), std::string("Table"));
    const ItemLocator at = orvmodel->addnewTable();
    selectTreeNode(folder, QStringLiteral("Table"));
    updatesavestatus();
    ValueDict info;
    info.set("rootitem", at.rootitem);
    info.set("childitem", at.childitem);
    info.set("itemname", at.itemname);
    createorvtable(info);
}

namespace {

// The item's record of the sub-window that shows it, and the window.
void markShown(ViewStatus &status, QMdiSubWindow *form, QWidget *window)
{
    status.formID = form;
    status.widgetID = window;
    status.viewed = true;
}

// Cleared by the closing window the record names (or when that one is gone): a window that
// only carries the item's place, as the event signal view over a table whose sheet window is
// open, leaves the record as it is. Titles tell them apart ("Table1", "SignalView_Table1").
void markClosed(ViewStatus &status, const QString &windowtitle)
{
    // A record whose window is already gone has a null widgetID and is cleared whatever the title
    // says.
    if (status.widgetID && status.widgetID->property("windowTitle").toString() != windowtitle)
        return;
    status = ViewStatus{};
}

} // namespace

void Orvane::createorvtable(const ValueDict &info)
{
    const QString title = textOf(info, "itemname");
    // Taken by value on purpose of lifetime: this copy shares the workbook and is captured by
    // closeSignal below, so the workbook lives as long as the window that edits it.
    const TableItem book = orvmodel->getTableItem(s(textOf(info, "rootitem")), s(title));
    // The open window of a workbook is found by the workbook it shows, so a renamed item
    // still finds its window.
    for (QMdiSubWindow *w : mdiMain->subWindowList()) {
        const auto *open = qobject_cast<ORVTableWidget *>(w->widget());
        if (open && open->data == book.get()) {
            bringForward(w);
            return;
        }
    }
    auto *window = new ORVTableWidget(book.get(), this);
    // A deep copy goes to the sheet, so that editing it there does not change the item it was
    // taken from.
    window->getpj = [this](const QString &source) {
        return m_bridges->maptosheet(s(source)).deepCopy();
    };
    window->setWindowTitle(title);
    // The info is the window's address in the project; the close and update handlers look the item
    // up by it again and do not keep a pointer to it.
    window->setinfo(info);
    // The window holds the workbook it edits, also when the item is deleted meanwhile.
    window->closeSignal = [this, book](const ValueDict &at, const QString &shown) {
        tablecloseevent(at, shown);
    };
    connect(window, &ORVTableWidget::resetdataSignal, this,
            [this](const ValueDict &at, const ORVTableWidget::SheetList &result) {
                guarded(this, tr("Update the table"), [&] { resulttableupdate(at, result); });
            });
    connectGuarded(window, &ORVTableWidget::edited, this,
                   QT_TRANSLATE_NOOP("Barrier", "Project change"), [this] { updatesavestatus(); });
    // The record is marked after the sub-window exists, because it stores a pointer to it.
    markShown(book->viewstatus, openSubWindow(window, QSize(800, 600), window->windowIcon()),
              window);
}

void Orvane::tablecloseevent(const ValueDict &info, const QString &windowtitle)
{
    // find is used and not at, since the folder or the item may have been deleted or renamed by
    // the time the window closes; then there is no record to clear.
    if (const OrvFolder *folder = orvmodel->project().find(s(textOf(info, "rootitem"))))
        if (const TableItem *book = folder->Table.find(s(textOf(info, "itemname"))); book && *book)
            markClosed((*book)->viewstatus, windowtitle);
}

void Orvane::rawfigcloseevent(const ValueDict &info, const QString &windowtitle)
{
    const OrvFolder *folder = orvmodel->project().find(s(textOf(info, "rootitem")));
    if (!folder)
        return;
    const std::string name = s(textOf(info, "itemname"));
    // The info names either a recording or spectrum, or, for the event signal view, a table;
    // anything that is not "Data" is looked up among the tables.
    if (textOf(info, "childitem") == QLatin1String("Data")) {
        if (const DataItem *item = folder->Data.find(name))
            std::visit([&](const auto &rec) { markClosed(rec->viewstatus, windowtitle); }, *item);
    } else if (const TableItem *book = folder->Table.find(name); book && *book) {
        // The event signal view carries its table's place.
        markClosed((*book)->viewstatus, windowtitle);
    }
}

void Orvane::resulttableupdate(
    const ValueDict &info,
    const std::vector<std::pair<std::string, std::shared_ptr<OrvArray>>> &result)
{
    const TableItem book =
        orvmodel->getTableItem(s(textOf(info, "rootitem")), s(textOf(info, "itemname")));
    // The workbook object stays the same and only its sheets are replaced, so windows and records
    // that point to it remain valid. The loop goes over the key list, not the workbook, because
    // pop changes the latter.
    for (const std::string &name : book->keys())
        book->pop(name);
    for (const auto &[name, sheet] : result)
        book->set(name, sheet);
    // A window showing the workbook needs a sheet that is still there.
    if (!book->empty() && (!book->currentdataindex || !book->contains(*book->currentdataindex)))
        book->updateViewsheet(book->keys().front());
    updatesavestatus();
    updatemem();
}

void Orvane::mergeresult()
{
    if (orvmodel->checkitemindexs().empty()) {
        asker().message(this, QMessageBox::Information, tr("Notice"),
                        tr("Please set checked the Table needed merge!"), QMessageBox::Ok);
        return;
    }
    // The second value says whether the checked tables carry fits, and mergeresult needs it to
    // treat them as such.
    const auto [mergeable, withFit] = orvmodel->checkmergestatus();
    if (!mergeable) {
        asker().message(this, QMessageBox::Information, tr("Notice"),
                        tr("Cannot merge the selected files!"), QMessageBox::Ok);
        return;
    }
    orvmodel->mergeresult(withFit);
}

void Orvane::mergedata()
{
    if (orvmodel->checkitemindexs().empty())
        return;
    // Errors of the merge are shown as a warning here and go no further, so the project stays open
    // on its present items.
    try {
        orvmodel->mergedatas();
    } catch (const std::exception &e) {
        asker().message(this, QMessageBox::Warning, tr("Alert"), q(e.what()), QMessageBox::Ok);
    }
}

void Orvane::updateItemsView()
{
    const ValueDict node = getcurrentTreeSelected();
    const auto folder = optText(node, "rootitem");
    // The folder may have left the project while the tree still names it, so it is checked before
    // it is viewed; otherwise the item table is emptied by viewing nothing.
    if (folder && orvmodel->project().contains(*folder))
        orvmodel->updateviewfolder(*folder, optText(node, "childitem"));
    else
        orvmodel->updateviewfolder(std::nullopt, std::nullopt);
    updateshowedwidgets(node);
}

void Orvane::updateshowedwidgets(const ValueDict &node)
{
    const QString folder = textOf(node, "rootitem");
    const QString part = textOf(node, "childitem");
    const bool noFolder = folder.isEmpty();
    const bool noPart = part.isEmpty();
    // A part name that is none of the three leaves the windows' visibility as it is.
    if (!noFolder && !noPart && part != "Data" && part != "Table" && part != "Figure")
        return;
    for (QMdiSubWindow *w : mdiMain->subWindowList()) {
        // Windows follow the tree: one is visible when a folder is selected and its item lies
        // under the selected node. A window without item information is hidden too. Hidden windows
        // stay open and keep their state.
        const auto item = widgetinfo(w->widget());
        w->setVisible(item && !noFolder && nodeShows(folder, part, *item));
    }
}

void Orvane::alldatatableEntrance()
{
    const ValueDict cur = currentSelectedItem();
    const QString part = textOf(cur, "childitem");
    // The handler can be reached with no current row; "itemname" would then be the number -1 and
    // name no item.
    if (tableWidget_PE->currentRow() < 0)
        return;
    if (part == QLatin1String("Data"))
        allentranceOfrawdatafig();
    else if (part == QLatin1String("Table"))
        createorvtable(cur);
    else if (part == QLatin1String("Figure")) {
        // A figure item has its window for as long as it exists, as closing the window removes the
        // item, so it is brought forward and not built anew.
        const FigureItem &fig =
            orvmodel->getFigureItem(s(textOf(cur, "rootitem")), s(textOf(cur, "itemname")));
        bringForward(qobject_cast<QMdiSubWindow *>(fig.formID.data()));
    }
}

// ---- Figure entries ---------------------------------------------------------------------

namespace {

// The pointer returned aims into the given pool and is good only as long as the pool is; null
// means no action has that name.
const visualization::FigureAction *findAction(const std::vector<visualization::FigureAction> &pool,
                                              const QString &name)
{
    for (const auto &a : pool)
        if (q(a.action) == name)
            return &a;
    return nullptr;
}

// The sheet's selection in the form the figure type takes.
visualization::PlotInput plotInputOf(std::optional<PlotData> data, const std::string &figtype)
{
    using visualization::PlotInput;
    // Three forms: no selection gives an empty input; a sheet without roles goes over as a whole
    // block; anything else goes over as named roles.
    if (!data)
        return {};
    // The same block is handed on as a Sheet for figure types whose data kind is SnsData and as a
    // plain Block for the others; the plotter reads the two differently.
    if (data->sheet && data->roles.empty())
        return PlotInput::fromBlock(std::move(data->sheet),
                                    visualization::figuredatasetstype(figtype) ==
                                            visualization::DataKind::SnsData
                                        ? PlotInput::Kind::Sheet
                                        : PlotInput::Kind::Block);
    return PlotInput::fromRoles(std::move(data->roles));
}

} // namespace

void Orvane::allfigureentry(const QString &sender)
{
    const visualization::FigureAction *entry = findAction(visualization::fig2Dpool(), sender);
    if (!entry)
        return;
    // The custom plot starts without data, so it needs no sheet window; the other types read the
    // selection of a sheet.
    figureEntry(*entry, sender == QLatin1String("actioncustomplot"), "2D", false);
}

void Orvane::freqfigureentry(const QString &sender)
{
    const visualization::FigureAction *entry = findAction(visualization::fig2Dpool(), sender);
    // The cursor range belongs to a viewer, so the window in front must be a recording viewer with
    // a recording loaded; an unknown action name ends in the same notice.
    QMdiSubWindow *active = mdiMain->currentSubWindow();
    auto *viewer = active ? qobject_cast<gui::Traceviewer *>(active->widget()) : nullptr;
    if (!entry || !viewer || !viewer->model) {
        asker().message(this, QMessageBox::Information, tr("Notice"),
                        tr("Activate a recording viewer: its cursor range is drawn."),
                        QMessageBox::Ok);
        return;
    }
    // "psdplot" names no figure class: the viewer's own spectral density draws that figure
    // of the cursor range (on its worker, into the recording's folder).
    visualization::provideBuiltFigures();
    bool classed = false;
    for (const visualization::FigureClass &c : visualization::figattrsnew())
        classed = classed || c.figtype == entry->figtype;
    // The density is not drawn here: triggering the viewer's own action starts it, and its result
    // comes back later through psdsignal and genepsdfig.
    if (!classed) {
        if (QAction *psd = viewer->action("actionPSD"))
            psd->trigger();
        return;
    }
    // A copy: the part is changed to "Figure" for the new window, while the viewer must keep
    // "Data" to stay tied to its recording.
    ValueDict info(viewer->info);
    info.set("childitem", std::string("Figure"));
    std::optional<visualization::Visual2D> v;
    v.emplace(info, entry->figtype);
    v->loaddata(visualization::PlotInput::fromRoles(viewer->getmplfrequencydata()));
    std::string message;
    auto [ok, window] = v->draw(&message);
    if (!ok || !window) {
        asker().message(this, QMessageBox::Information, tr("Alert"),
                        visualization::drawFailureText(message), QMessageBox::Ok);
        return;
    }
    // The figure goes to the recording's folder, whichever folder the tree shows at the moment.
    orvmodel->updateviewfolder(s(textOf(viewer->info, "rootitem")), std::string("Figure"));
    window->info.set("itemname", s(window->windowTitle()));
    registerFigure(window, "2D");
    updatesavestatus();
}

void Orvane::all3dfigureentry(const QString &sender)
{
    const visualization::FigureAction *entry = findAction(visualization::fig3Dpool(), sender);
    if (!entry)
        return;
    figureEntry(*entry, false, "3D", true);
}

void Orvane::figureEntry(const visualization::FigureAction &entry, bool customplot,
                         const std::string &figDM, bool quietWithoutWindow)
{
    // Both ways end in one figure: a custom plot takes its place from the tree and has no data,
    // the others take place and data from a sheet. Each failure returns before registerFigure, so
    // a figure that did not draw leaves no item.
    ValueDict info;
    visualization::PlotInput data;
    QPointer<QWidget> drawnFrom;
    if (!customplot) {
        QMdiSubWindow *active = mdiMain->currentSubWindow();
        if (!active) {
            // The 3D entries stay silent without a window, the 2D ones explain what is missing.
            if (!quietWithoutWindow)
                asker().message(this, QMessageBox::Information, tr("Error"),
                                tr("No sheet window is active: open a table and select the "
                                   "columns to plot."),
                                QMessageBox::Ok);
            return;
        }
        // With a figure or a viewer in front, the sheet shown last is the one meant.
        ORVTableWidget *sheet = nullptr;
        // Qt lists the windows here from the least to the most recently activated, so the loop
        // runs backwards. Hidden sheets, such as those of folders not selected in the tree, are
        // skipped unless they are the active window.
        const auto history = mdiMain->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = history.rbegin(); !sheet && it != history.rend(); ++it)
            if (auto *w = qobject_cast<ORVTableWidget *>((*it)->widget());
                w && w->widgettype() == QLatin1String("Table") &&
                (*it == active || (*it)->isVisible()))
                sheet = w;
        if (!sheet) {
            asker().message(this, QMessageBox::Information, tr("Error"),
                            tr("The active window \"%1\" is not a sheet and no sheet window "
                               "is open: open a table and select the columns to plot.")
                                .arg(active->windowTitle()),
                            QMessageBox::Ok);
            return;
        }
        // A copy again: changing "childitem" in the sheet's own info would cut the sheet off from
        // its table.
        info = sheet->info;
        info.set("childitem", std::string("Figure"));
        drawnFrom = sheet->parentWidget() ? sheet->parentWidget() : sheet;
        try {
            // The request tells the sheet which figure type is wanted and which roles its columns
            // may fill; the sheet throws when the selection does not fit, and its words are shown
            // as they are.
            ValueDict request;
            request.set("figtype", entry.figtype);
            ValueList roles;
            for (const std::string &r : entry.datalabel)
                roles.push_back(Value(r));
            request.set("datalabel", Value::list(std::move(roles)));
            request.set("axesgrid", entry.axesgrid);
            data = plotInputOf(sheet->getplotdata(request), entry.figtype);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", entry.action.c_str(), e.what());
            asker().message(this, QMessageBox::Information, tr("Error"), q(e.what()),
                            QMessageBox::Ok);
            return;
        }
    } else {
        info = getcurrentTreeSelected();
        info.set("childitem", std::string("Figure"));
    }
    std::optional<visualization::Visual2D> v;
    try {
        v.emplace(info, entry.figtype);
    } catch (const std::exception &e) {
        // A figure type without any window class: nothing opens.
        std::fprintf(stderr, "%s: %s\n", entry.figtype.c_str(), e.what());
        qCCritical(lcOrvane, "Unsupported Fig!");
        return;
    }
    v->loaddata(std::move(data));
    std::string message;
    // The figure's questions (column count, twin axis, ...) open over the sheet it is drawn
    // from: the figure itself shows only once drawn.
    const visualization::DrawPromptAnchor anchor(drawnFrom);
    // Two results: the flag and the window. Both are tested, as a window is needed below and a
    // false flag means it must not be used.
    auto [ok, window] = v->draw(&message);
    if (!ok || !window) {
        logDrawFailure(message);
        asker().message(this, QMessageBox::Information, tr("Alert"),
                        visualization::drawFailureText(message), QMessageBox::Ok);
        return;
    }
    // The item is called what the figure's title says, and registerFigure reads the same title, so
    // info and model agree.
    window->info.set("itemname", s(window->windowTitle()));
    registerFigure(window, figDM);
    updatesavestatus();
}

void Orvane::cluster()
{
    QMdiSubWindow *active = mdiMain->currentSubWindow();
    if (!active)
        return;
    auto *sheetwin = qobject_cast<ORVTableWidget *>(active->widget());
    if (!sheetwin || sheetwin->widgettype() != QLatin1String("Table"))
        return;
    const std::string name = sheetwin->currentsheet();
    const OrvArrayPtr *data = sheetwin->data->find(name);
    if (!data || !*data)
        return;
    // Written into the sheet window's own info, which is then copied to the clustering window, so
    // that the result can be traced to its sheet.
    sheetwin->info.set("sheetname", name);
    // The test comes before the window is made: a sheet with one column gets the message with its
    // count and no clustering window opens.
    if ((*data)->colcount() < 2) {
        asker().message(this, QMessageBox::Information, tr("Cluster"),
                        tr("Clustering needs two columns; the sheet \"%1\" has %2.")
                            .arg(q(name))
                            .arg((*data)->colcount()),
                        QMessageBox::Ok);
        return;
    }
    // The workbook is asked at Fit and Record time whether it still holds the sheet.
    const std::weak_ptr<OrvTbModel> book = workbookOf(sheetwin);
    ClusterSource source;
    source.holds = sheetHeldBy(book);
    // The member follows the latest clustering window; earlier ones stay open, and their handler
    // below captured its own pointer, so their results are not mixed up.
    clusterobj = new Clustering(this, *data, sheetwin->info, {}, std::move(source));
    connectGuarded(clusterobj.data(), &Clustering::applysignal, this,
                   QT_TRANSLATE_NOOP("Barrier", "clustering result"),
                   [this, window = clusterobj](const ValueDict &info, const ClusterRecord &record) {
                       try {
                           clusterapply(info, record);
                       } catch (...) {
                           // Nothing is lost: the result waits in its window for another Apply.
                           if (window)
                               window->restoreRecord(record);
                           // Thrown on after the result is put back, so that the barrier around
                           // the connection still reports the error to the user.
                           throw;
                       }
                   });
    showWindowOnScreen(clusterobj, this);
}

void Orvane::clusterapply(const ValueDict &info, const ClusterRecord &record)
{
    // The place in info is looked up afresh, as the project may have changed since the window
    // opened. Folder, item, workbook and an open sheet window are all needed, because the sheet is
    // added through that window; if one is missing the method throws and the caller restores the
    // result.
    const Value *root = info.find("rootitem");
    const Value *item = info.find("itemname");
    const OrvFolder *folder =
        root && root->isText() ? orvmodel->project().find(root->text()) : nullptr;
    const TableItem *book =
        folder && item && item->isText() ? folder->Table.find(item->text()) : nullptr;
    if (book && *book)
        for (QMdiSubWindow *sub : mdiMain->subWindowList())
            if (auto *open = qobject_cast<ORVTableWidget *>(sub->widget());
                open && open->data == book->get()) {
                open->addclustersheet({record.name, record.sheet});
                updatesavestatus();
                return;
            }
    throw std::runtime_error("the clustering result \"" + record.name +
                             "\" was not added: its workbook is no longer open");
}

void Orvane::figcloseevent(const ValueDict &info, const QString &)
{
    // The place is the one registerFigure wrote into the window, not the tree's selection, so
    // closing a figure from a folder not shown removes the right item.
    const std::string folder = s(textOf(info, "rootitem"));
    const std::string part = s(textOf(info, "childitem"));
    const std::string name = s(textOf(info, "itemname"));
    // A folder deleted meanwhile holds nothing to remove.
    if (orvmodel->project().contains(folder) && part == "Figure")
        orvmodel->dropitemwithname(folder, part, name);
    // The unsaved mark is set even if nothing was dropped, and the item table is refreshed in case
    // the viewed folder was the one that changed.
    updatesavestatus();
    orvmodel->currentviewupdate();
}

// ---- Curve fitting ----------------------------------------------------------------------

std::weak_ptr<OrvTbModel> Orvane::workbookOf(const ORVTableWidget *sheetwin) const
{
    // Finds the shared owner of the workbook that the window holds as a plain pointer. The result
    // is weak, so a fit or clustering window does not keep a deleted workbook alive; it is empty
    // when the project does not hold that workbook.
    for (const auto &[folder, items] : orvmodel->project())
        for (const auto &[item, workbook] : items.Table)
            if (workbook.get() == sheetwin->data)
                return workbook;
    return {};
}

// Whether the workbook still holds this very sheet: a deleted sheet may live on in the undo
// stack, so a reference to it proves nothing.
std::function<bool(const OrvArray *)> Orvane::sheetHeldBy(std::weak_ptr<OrvTbModel> book)
{
    return [book = std::move(book)](const OrvArray *sheet) {
        // Locked once for the whole search, so the workbook cannot vanish in the middle. The sheet
        // pointer is only compared and not followed, so it may point to a sheet that no longer
        // exists.
        const auto b = book.lock();
        if (!b)
            return false;
        for (const auto &[n, s] : b->items())
            if (s.get() == sheet)
                return true;
        return false;
    };
}

void Orvane::curvefitting()
{
    QMdiSubWindow *active = mdiMain->currentSubWindow();
    if (!active || !active->widget())
        return;
    QWidget *w = active->widget();
    // The source is one of two things: the sheet itself, or a dictionary of fitting data that a
    // figure gives out.
    std::variant<OrvArrayPtr, ValueDict> source;
    ValueDict info, tag;
    if (auto *sheet = qobject_cast<ORVTableWidget *>(w)) {
        const std::string name = sheet->currentsheet();
        sheet->info.set("sheetname", name);
        info = sheet->info;
        tag = sheet->tag;
        // Set in a copy of the tag: the fit window learns that its source is a table, and fitting
        // is allowed unless the sheet has already said otherwise.
        tag.set("widgettype", std::string("Table"));
        if (!tag.contains("fitenabled"))
            tag.set("fitenabled", true);
        source = sheet->data->at(name);
    } else if (auto *fig = qobject_cast<visualization::Fig2DCore *>(w)) {
        ValueDict fitting;
        // A figure that throws here is treated like one that returns no data: a line in the log
        // and no window.
        try {
            fitting = fig->getfittingdata();
        } catch (const std::exception &e) {
            std::fprintf(stdout, "%s\n", e.what());
            fitting = {};
        }
        if (fitting.empty()) {
            qCWarning(lcOrvane, "Not curve fit supported Figure");
            return;
        }
        // Put into the figure's own info on its way to the fit window; curvefitapply reads
        // "figtype" from there to choose the type of the fitted figure.
        fig->info.set("figname", s(fig->windowTitle()));
        fig->info.set("figtype",
                      fig->tag.contains("figtype") ? fig->tag.at("figtype") : Value(std::string()));
        info = fig->info;
        tag = fig->tag;
        source = std::move(fitting);
    } else {
        return;
    }
    // The window keeps its own copies of info and of the data pair; it refuses a source it
    // cannot fit (std::invalid_argument, reported by the action's barrier).
    auto *window = new curveFitting::NonlinearFitting(this, source, info, tag);
    // Only a sheet can be deleted behind the fit window's back, so only this source gets a check;
    // for a figure the function stays unset.
    if (auto *sheet = qobject_cast<ORVTableWidget *>(w))
        window->holdsSheet = sheetHeldBy(workbookOf(sheet));
    window->setWindowFlag(Qt::Window);
    fitobj = window;
    connect(window, &curveFitting::NonlinearFitting::applysignal, this,
            [this](const curveFitting::ApplyResult &r) {
                guarded(this, tr("Apply fit"), [&] { curvefitapply(r); });
            });
    showWindowOnScreen(window, this);
}

void Orvane::curvefitapply(const curveFitting::ApplyResult &result)
{
    const ValueDict &info = result.info;
    if (result.datasource == "Figure") {
        // A copy, since the name and type are changed for the new figure: "fig1" becomes
        // "fig1fitted", and "figtype" is taken out because it is passed to Visual2D on its own.
        ValueDict finfo = info;
        finfo.set("itemname", s(textOf(info, "itemname")) + "fitted");
        std::string figtype = finfo.contains("figtype") ? finfo.at("figtype").str() : "";
        finfo.erase("figtype");
        // Any type with "Hist" in its name is drawn by the one fitted histogram type; other types
        // keep theirs.
        if (figtype.find("Hist") != std::string::npos)
            figtype = "Histfitline1ax";
        std::optional<visualization::Visual2D> v;
        std::string message;
        visualization::OrvPlotter *window = nullptr;
        // The optional is declared outside the try, so the drawn window is still there when it is
        // registered below. An exception and a refused drawing both end as a message.
        try {
            v.emplace(finfo, figtype);
            v->loaddata(result.plotinput);
            auto [ok, w] = v->draw(&message);
            if (ok)
                window = w;
        } catch (const std::exception &e) {
            message = e.what();
        }
        if (window) {
            window->info.set("itemname", s(window->windowTitle()));
            registerFigure(window, "2D");
        } else {
            logDrawFailure(message);
            asker().message(this, QMessageBox::Information, tr("Alert"),
                            visualization::drawFailureText(message), QMessageBox::Ok);
        }
        // The result table is added whether or not the figure could be drawn, so a failed drawing
        // does not cost the user the fit.
        orvmodel->addTableItem(result.book);
        updatesavestatus();
        return;
    }
    if (result.datasource != "Table")
        return;
    const std::string folder = s(textOf(info, "rootitem"));
    const std::string item = s(textOf(info, "itemname"));
    // The workbook is looked up again by name, as it may have been deleted while the fit window
    // was open; the throw reaches the user through the guard around the signal.
    const OrvFolder *f = orvmodel->project().find(folder);
    const TableItem *book = f ? f->Table.find(item) : nullptr;
    if (!book)
        throw std::invalid_argument("the workbook " + item +
                                    " of the fit is no longer in the "
                                    "project; the result was not added");
    for (QMdiSubWindow *w : mdiMain->subWindowList())
        if (auto *open = qobject_cast<ORVTableWidget *>(w->widget()))
            if (open->data == book->get()) {
                // The next free "{sheet}_fit{n}": a second window on the same sheet does not
                // fall back to a "Sheet" name for a taken one.
                const std::string sheet = s(textOf(info, "sheetname"));
                std::string name = result.sheetname;
                const std::string stem = sheet + "_fit";
                // A prefix test. For the sheet "Sheet1" and the name "Sheet1_fit2" the stem is
                // "Sheet1_fit", atoi reads 2, and the next free name is sought from there. A name
                // with another beginning is used as it is.
                if (name.rfind(stem, 0) == 0) {
                    const int n = std::atoi(name.c_str() + stem.size());
                    name = curveFitting::nextFitSheetName(*open->data, sheet, n);
                }
                open->addcurvefitsheet(name, result.sheet);
                open->updatelog(result.report);
                updatesavestatus();
                // One workbook has one sheet window, so the search ends at the first match;
                // falling out of the loop means that it has none, and that is reported below.
                return;
            }
    throw std::invalid_argument("the workbook " + item +
                                " has no open sheet window; the result was not added");
}

void Orvane::releaseFigureWindows(const std::string &folder, const std::vector<std::string> &names)
{
    const OrvFolder *f = orvmodel->project().find(folder);
    if (!f)
        return;
    // Does not close anything: it makes the figures ready to be closed by whoever drops the items.
    // The connection is cut so that the closing does not reach figcloseevent, which would try to
    // remove the same item again. Unknown names and items without a figure window are passed over.
    for (const std::string &n : names)
        if (const FigureItem *item = f->Figure.find(n))
            if (auto *w = qobject_cast<visualization::Fig2DCore *>(item->widgetID.data())) {
                w->closewithoutconfirm = true;
                disconnect(w, &visualization::Fig2DCore::closeSignal, this, nullptr);
            }
}

void Orvane::closeSheetWindows(const std::string &folder, const std::vector<std::string> &names)
{
    const OrvFolder *f = orvmodel->project().find(folder);
    if (!f)
        return;
    // The workbooks are collected first and compared by address, so a window is found whatever its
    // title says. Call it while the items still exist: afterwards the names lead to nothing, and
    // the closing windows could not clear their records.
    std::vector<const OrvTbModel *> books;
    for (const std::string &n : names)
        if (const TableItem *item = f->Table.find(n))
            books.push_back(item->get());
    for (QMdiSubWindow *w : mdiMain->subWindowList())
        if (const auto *open = qobject_cast<ORVTableWidget *>(w->widget()))
            if (std::find(books.begin(), books.end(), open->data) != books.end())
                w->close();
}

void Orvane::closeDataWindows(const std::string &folder, const std::vector<std::string> &names)
{
    const OrvFolder *f = orvmodel->project().find(folder);
    if (!f)
        return;
    // Recordings and spectra are different types, so their addresses are kept as untyped pointers,
    // which serve for comparison only.
    std::vector<const void *> items;
    for (const std::string &n : names)
        if (const DataItem *item = f->Data.find(n))
            items.push_back(
                std::visit([](const auto &p) -> const void * { return p.get(); }, *item));
    auto shown = [&](const void *p) {
        // Null is ruled out first, so a viewer without data does not match an item that is empty
        // too.
        return p && std::find(items.begin(), items.end(), p) != items.end();
    };
    for (QMdiSubWindow *w : mdiMain->subWindowList()) {
        const auto *trace = qobject_cast<gui::Traceviewer *>(w->widget());
        const auto *spe = qobject_cast<gui::Spectraview *>(w->widget());
        // A sub-window holds one kind of viewer at most, so one of the two casts is null; its own
        // test keeps it from being followed.
        if ((trace && trace->model && shown(trace->model->model.get())) ||
            (spe && spe->model && shown(spe->model->model.get())))
            w->close();
    }
}

void Orvane::allentranceOfrawdatafig()
{
    const ValueDict cur = currentSelectedItem();
    // Also reached from the menus, where another part may be selected, so row and part are tested
    // again here.
    if (tableWidget_PE->currentRow() < 0 || textOf(cur, "childitem") != QLatin1String("Data"))
        return;
    const QString title = textOf(cur, "itemname");
    const DataItem &item = orvmodel->getDataItem(s(textOf(cur, "rootitem")), s(title));
    // One viewer per recording or spectrum: a second open brings the first forward.
    const void *record =
        std::visit([](const auto &rec) -> const void * { return rec.get(); }, item);
    for (QMdiSubWindow *w : mdiMain->subWindowList()) {
        const auto *trace = qobject_cast<gui::Traceviewer *>(w->widget());
        const auto *spe = qobject_cast<gui::Spectraview *>(w->widget());
        if ((trace && trace->model && trace->model->model.get() == record) ||
            (spe && spe->model && spe->model->model.get() == record)) {
            bringForward(w);
            return;
        }
    }
    // The kind of record decides the viewer, and the two create methods check it once more, as
    // they can be given any info.
    if (std::holds_alternative<OrvSpeDataPtr>(item))
        createSpectraview(cur, title);
    else
        createRawDatafig(cur, title);
}

namespace {

// A viewer's results belong to the recording it shows, not to a folder of that name: a
// project opened while the viewer worked has its own "Folder1".
template <class Viewer> void requireOpenRecording(const ORVModel &model, const Viewer *window)
{
    const std::string folder = s(textOf(window->info, "rootitem"));
    const std::string name = s(textOf(window->info, "itemname"));
    const OrvFolder *f = model.project().find(folder);
    const DataItem *item = f ? f->Data.find(name) : nullptr;
    const void *held =
        item ? std::visit([](const auto &rec) -> const void * { return rec.get(); }, *item)
             : nullptr;
    // Compared by address: a recording of the same name in the same folder, but from another
    // project, has another address and is refused.
    if (!window->model || !held || held != window->model->model.get())
        throw std::invalid_argument(
            Orvane::tr("The recording \"%1\" of \"%2\" is no longer in the open project: its "
                       "result was not added")
                .arg(q(name), q(folder))
                .toStdString());
}

} // namespace

template <class Viewer>
void Orvane::connectViewer(Viewer *window, const std::string &folder, const std::string &name,
                           const QString &windowtitle)
{
    // The info is set before the signals are connected, because the handlers look up the recording
    // by it.
    window->info = ValueDict{
        {"rootitem", Value(folder)}, {"childitem", Value("Data")}, {"itemname", Value(name)}};
    window->setWindowTitle(windowtitle);
    const auto closed = [this](const ValueDict &at, const QString &shown) {
        rawfigcloseevent(at, shown);
    };
    // The check comes first: transdatatotable itself only asks whether the folder exists, which
    // another project's "Folder1" would satisfy.
    const auto extracted = [this, window](const ValueDict &at, std::shared_ptr<OrvTbModel> book) {
        requireOpenRecording(*orvmodel, window);
        transdatatotable(at, std::move(book));
    };
    // The two viewer families tell of their closing in different ways, one by a Qt signal and the
    // other by a function member, so the choice is made at compile time; only the matching branch
    // has to compile.
    if constexpr (std::is_base_of_v<gui::Tracewindow, Viewer>) {
        connectGuarded(window, &gui::Tracewindow::closeSignal, this,
                       QT_TRANSLATE_NOOP("Barrier", "Close the recording viewer"), closed);
        const QString cursorRange = Orvane::tr("Cursor range to table");
        connectGuarded(window, &Viewer::transdatasignal, this, cursorRange, extracted);
    } else {
        window->closeSignal = closed;
        connectGuarded(window, &Viewer::transdatasignal, this,
                       QT_TRANSLATE_NOOP("Barrier", "Extract Spectrum"), extracted);
    }
}

void Orvane::createRawDatafig(const ValueDict &info, const QString &windowtitle)
{
    const std::string folder = s(textOf(info, "rootitem")), name = s(textOf(info, "itemname"));
    const DataItem &item = orvmodel->getDataItem(folder, name);
    if (!std::holds_alternative<OrvSamDataPtr>(item))
        throw std::invalid_argument("the data item \"" + name + "\" of \"" + folder +
                                    "\" is no recording");
    // This copy shares the recording, so it stays alive for the rest of the method whatever
    // happens to the item.
    const OrvSamDataPtr rec = std::get<OrvSamDataPtr>(item);
    auto *window = new gui::Traceviewer(this);
    // Connected before setmodel, so anything the viewer sends while it loads is already heard.
    connectViewer(window, folder, name, windowtitle);
    // Long edits spill beside a saved project (the system's temporary folder otherwise).
    if (isnamed)
        window->spillfolder = s(defaultsPath);
    connectGuarded(window, &gui::Tracewindow::edited, this,
                   QT_TRANSLATE_NOOP("Barrier", "Project change"), [this] { updatesavestatus(); });
    connectGuarded(window, &gui::Traceviewer::extrateSignal, this, tr("Event extraction"),
                   [this, window](const QString &name, std::shared_ptr<OrvTbModel> book,
                                  const QString &folder) {
                       // Checked before the table is added: the extraction may have finished after
                       // the project was replaced.
                       requireOpenRecording(*orvmodel, window);
                       signalextracted(name, std::move(book), folder);
                       // The tree lists the new table; the viewer stays in front.
                       if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
                           sub->show();
                           mdiMain->setActiveSubWindow(sub);
                       }
                   });
    connectGuarded(window, &gui::Traceviewer::psdsignal, this, tr("Spectral density"),
                   [this, window](const ValueDict &, const ValueDict &request) {
                       requireOpenRecording(*orvmodel, window);
                       genepsdfig(window, request);
                   });
    connectGuarded(window, &gui::Traceviewer::sigVisualanalysis, this, tr("Recording analysis"),
                   [this, window](const ValueDict &request) {
                       requireOpenRecording(*orvmodel, window);
                       analyzeapply(window, request);
                   });
    // The window is in no sub-window yet, so on failure it is deleted here and the error goes on
    // to the caller. Opening and marking come after, so a failed load leaves no empty window and
    // no record of one.
    try {
        window->setmodel(rec);
    } catch (...) {
        delete window;
        throw;
    }
    connectGuarded(window, &gui::Tracewindow::manualSignal, this,
                   QT_TRANSLATE_NOOP("Barrier", "Nanopore ToolBox"),
                   [this](const ValueDict &info, const ValueDict &segment) {
                       // The face sends (window info, stretch); a stretch first is taken too.
                       if (info.contains("rawdata") && !segment.contains("rawdata"))
                           nanoporeanalysis(info, segment);
                       else
                           nanoporeanalysis(segment, info);
                   });
    markShown(rec->viewstatus, openSubWindow(window, QSize(900, 600), window->windowIcon()),
              window);
}

void Orvane::signalextracted(const QString &uuid, std::shared_ptr<OrvTbModel> result,
                             const QString &folder)
{
    // Thrown, not shown: the viewer's connection is guarded, and the error is reported there.
    if (!result || !orvmodel->project().find(s(folder)))
        throw std::invalid_argument("the folder \"" + s(folder) +
                                    "\" of the recording is gone: the event table was not added");
    // The table part of the recording's folder becomes the viewed one, then the item is added,
    // then the tree follows; adding first would put it where the user happened to be.
    orvmodel->updateviewfolder(s(folder), std::string("Table"));
    orvmodel->addTableItem(std::move(result), s(uuid));
    selectTreeNode(folder, QStringLiteral("Table"));
    // The offered name, which the model may have made unique.
    qCInfo(lcOrvane, "signal extracted %s/%s", qPrintable(folder), qPrintable(uuid));
    updatesavestatus();
}

void Orvane::genepsdfig(gui::Traceviewer *from, const ValueDict &request)
{
    // Spectral densities and the other analyses are placed in the same way; placeViewerAnalysis
    // tells them apart by the request's "name".
    placeViewerAnalysis(from, request);
}

void Orvane::analyzeapply(gui::Traceviewer *from, const ValueDict &request)
{
    placeViewerAnalysis(from, request);
}

void Orvane::createSpectraview(const ValueDict &info, const QString &windowtitle)
{
    const std::string folder = s(textOf(info, "rootitem")), name = s(textOf(info, "itemname"));
    const DataItem &item = orvmodel->getDataItem(folder, name);
    // Checked before std::get, which would otherwise fail with a message that names neither item
    // nor folder.
    if (!std::holds_alternative<OrvSpeDataPtr>(item))
        throw std::invalid_argument("the data item \"" + name + "\" of \"" + folder +
                                    "\" is no spectrum");
    const OrvSpeDataPtr rec = std::get<OrvSpeDataPtr>(item);
    auto *window = new gui::Spectraview(this);
    connectViewer(window, folder, name, windowtitle);
    // As for recordings: the viewer is not shown until its data is in, and is deleted if that
    // fails.
    try {
        window->setmodel(rec);
    } catch (...) {
        delete window;
        throw;
    }
    markShown(rec->viewstatus, openSubWindow(window, QSize(900, 640), window->windowIcon()),
              window);
}

void Orvane::placeViewerAnalysis(gui::Traceviewer *viewer, const ValueDict &request)
{
    // The request carries the figure's description under "content" or else under "fig"; either
    // must be a dictionary with a "widgetID", which is the key to the finished figure in the
    // viewer.
    const Value *content = request.find("content");
    if (!content)
        content = request.find("fig");
    if (!content || !content->isDict() || !content->dict().contains("widgetID"))
        throw std::invalid_argument("the viewer's figure request names no figure");
    // The figure is taken out of the viewer by this call and is now ours, so each way out below
    // must either register it or delete it.
    const auto out = viewer->takeAnalysis(content->dict().at("widgetID").toInt());
    if (!out.figure)
        throw std::invalid_argument("the figure of the viewer's request is gone");
    // The figure and its table go to the recording's own folder.
    const std::string folder = s(textOf(viewer->info, "rootitem"));
    // Tested after the figure was taken, so it has to be deleted here; nothing else would do it.
    if (!orvmodel->project().find(folder)) {
        delete out.figure.data();
        throw std::invalid_argument("the folder \"" + folder +
                                    "\" of the recording is gone: the result was not added");
    }
    // A spectral density is named by its folder and part, whatever the viewer called it.
    if (textOf(request, "name") == QLatin1String("psd"))
        out.figure->setWindowTitle(q(folder) + QStringLiteral("Figurepsd"));
    // The viewed part is set for each of the two items on its own: first "Figure" for the figure,
    // then "Table" for its table. For a recording "rec1" the table is offered under the name
    // "IVrec1".
    orvmodel->updateviewfolder(folder, std::string("Figure"));
    out.figure->info.set("itemname", s(out.figure->windowTitle()));
    registerFigure(out.figure, "2D");
    if (out.table) {
        orvmodel->updateviewfolder(folder, std::string("Table"));
        orvmodel->addTableItem(out.table, "IV" + s(textOf(viewer->info, "itemname")));
    }
    // The list shows the part that received the new item.
    selectTreeNode(q(folder), out.table ? QStringLiteral("Table") : QStringLiteral("Figure"));
    updatesavestatus();
}

// ---- Nanopore toolboxes ------------------------------------------------------------------

namespace {

bool toolboxRoom(Orvane *o, const QMap<QString, QPointer<QWidget>> &open)
{
    // Counts the toolboxes that still exist; a pointer whose window was deleted is null and counts
    // as 0. The message spells the limit out as text, so a change of kMaxToolboxes has to be
    // carried over to it.
    int count = 0;
    for (const auto &w : open)
        count += w ? 1 : 0;
    if (count < Orvane::kMaxToolboxes)
        return true;
    asker().message(o, QMessageBox::Warning, QCoreApplication::translate("Orvane", "Alert"),
                    QStringLiteral("Only no more than 5 instance of nanopore toolbox is supported"),
                    QMessageBox::Ok);
    return false;
}

} // namespace

QWidget *Orvane::nanoporeanalysis(const ValueDict &signalinfo, const ValueDict &forminfo)
{
    if (!toolboxRoom(this, nptbContain))
        return nullptr;
    // Held by a unique_ptr until keepToolbox takes it, so a signal that initdata refuses by
    // throwing does not leave a hidden window behind. It has no parent and stands as a window of
    // its own.
    auto window = std::make_unique<toolboxwindow::DivizadeDuvoVur>(nullptr, forminfo);
    window->initdata(signalinfo);
    return keepToolbox(window.release());
}

QWidget *Orvane::openmanualsignalanalysiswidgetV2()
{
    if (!toolboxRoom(this, nptbContain))
        return nullptr;
    return keepToolbox(new toolboxwindow::DivizadeDuvoVur(nullptr, currentSelectedItem()));
}

QWidget *Orvane::openToolboxModel(const QString &path)
{
    if (!toolboxRoom(this, nptbContain))
        return nullptr;
    // The model is read before the window is made; a file that cannot be read throws here and no
    // toolbox appears.
    std::unique_ptr<SignalModel> model = SignalModel::loadmodel(s(path));
    auto window = std::make_unique<toolboxwindow::DivizadeDuvoVur>(nullptr, currentSelectedItem());
    window->setModel(std::move(model), path);
    return keepToolbox(window.release());
}

QWidget *Orvane::keepToolbox(toolboxwindow::DivizadeDuvoVur *window)
{
    connectGuarded(window, &toolboxpanels::DivizadeDuvoVurUi::applytable, this,
                   QT_TRANSLATE_NOOP("Barrier", "Nanopore ToolBox"),
                   [this](std::shared_ptr<OrvTbModel> book, const QString &name,
                          const ValueDict &info) { manualanalysisresult(book, name, info); });
    connectGuarded(window, &toolboxpanels::DivizadeDuvoVurUi::closesignal, this,
                   QT_TRANSLATE_NOOP("Barrier", "Nanopore ToolBox"),
                   [this](const QString &id) { manualanalysisobjclose(id); });
    showWindowOnScreen(window, this);
    // Kept under the text of its window id; the closing toolbox sends that text, and
    // manualanalysisobjclose removes the entry by it. The entry is a guarded pointer, so a toolbox
    // that goes without the signal does no harm to the count.
    nptbContain.insert(QString::number(window->winId()), window);
    return window;
}

void Orvane::manualanalysisresult(std::shared_ptr<OrvTbModel> result, const QString &uuid,
                                  const ValueDict &info)
{
    const QString folder = textOf(info, "rootitem");
    // The toolbox may outlive the project it was opened from, so the folder is looked up again.
    // Here the user gets a notice, where signalextracted throws.
    if (!result || !orvmodel->project().find(s(folder))) {
        asker().message(this, QMessageBox::Information, tr("Notice"),
                        tr("The folder \"%1\" is gone: the result was not added.").arg(folder),
                        QMessageBox::Ok);
        return;
    }
    orvmodel->updateviewfolder(s(folder), std::string("Table"));
    orvmodel->addTableItem(std::move(result), s(uuid));
    selectTreeNode(folder, QStringLiteral("Table"));
    qCInfo(lcOrvane, "signal extracted manual %s/%s", qPrintable(folder), qPrintable(uuid));
    updatesavestatus();
}

void Orvane::manualanalysisobjclose(const QString &winId)
{
    nptbContain.remove(winId);
}

void Orvane::transdatatotable(const ValueDict &info, std::shared_ptr<OrvTbModel> workbook)
{
    const QString folder = textOf(info, "rootitem");
    // Also reached after requireOpenRecording has passed, yet the folder and the workbook are
    // tested here for callers that do not use that check.
    if (!workbook || !orvmodel->project().find(s(folder))) {
        asker().message(this, QMessageBox::Information, tr("Notice"),
                        tr("The folder \"%1\" is gone: the result was not added.").arg(folder),
                        QMessageBox::Ok);
        return;
    }
    orvmodel->updateviewfolder(s(folder), std::string("Table"));
    // The model gives the table its final name; that name, not a wished one, is what
    // createorvtable must look up below.
    const std::string name = orvmodel->addTableItem(std::move(workbook));
    selectTreeNode(folder, QStringLiteral("Table"));
    updatesavestatus();
    ValueDict table;
    table.set("rootitem", s(folder));
    table.set("childitem", std::string("Table"));
    table.set("itemname", name);
    createorvtable(table);
}

// ---- Exports ----------------------------------------------------------------------------

void Orvane::exportResult(const QString &sender)
{
    // The action's object name picks the format; anything but the first three, "actionToExcel"
    // among them, gives ".xlsx".
    const QString suffix = sender == "actionToCSV"          ? ".csv"
                           : sender == "actionToMatlabfile" ? ".mat"
                           : sender == "actionToOrvTable"   ? ".orvtb"
                                                            : ".xlsx";
    const QString dir = asker().folder(nullptr, QString(), QString());
    if (dir.isEmpty())
        return;
    // Results are workbooks: checked recordings or figures have none to export.
    const int count = orvmodel->childitem() == "Table" ? m_ops->exportChecked(suffix, dir) : 0;
    // The count covers the checked items that were written. Zero, from nothing checked or from
    // another part being viewed, leads to the request to check something.
    if (count > 0) {
        asker().message(this, QMessageBox::Information, tr("Notice"), tr("Result Export Success!"),
                        QMessageBox::Ok);
        qCInfo(lcOrvane, "Export Result!");
        statusbar->showMessage(tr("Result Export Success!"));
    } else {
        asker().message(this, QMessageBox::Information, tr("Notice"),
                        tr("Please set checked the result needed export!"), QMessageBox::Ok);
    }
}

// The folder field is read-only and starts at the documents folder: the notice says which
// folder the files went to.
QString Orvane::exportedTo(const QString &folder)
{
    return tr("Figure Export Success!") + '\n' +
           tr("Saved in the folder {}").replace("{}", QDir::toNativeSeparators(folder));
}

void Orvane::exportFigure()
{
    // Figures leave in one of two ways: images are drawn in the background from snapshots, while
    // the ".orvfig" format and figures of another kind are written by the model at once. The first
    // way returns early and reports from its callback.
    visualization::Figureexport dialog(defaultsPath, this);
    const std::optional<ValueDict> parm = dialog.getValue();
    if (!parm)
        return;
    const QString path = textOf(*parm, "path");
    if (!QFileInfo(path).isDir()) {
        asker().message(this, QMessageBox::Information, tr("Alert"), tr("Path not exist"),
                        QMessageBox::Ok);
        return;
    }
    // Only a listed "Figure" part has figures to check.
    int count = 0;
    if (orvmodel->childitem() == "Figure" && textOf(*parm, "format") != ".orvfig") {
        // Images are drawn on workers, one after another, from the figures as they are now.
        // Named as the model names them: the item's name unless one name is given.
        std::vector<visualization::SnapshotSave> files;
        try {
            const std::string fname = parm->at("fname").text();
            std::string dir = parm->at("path").text();
            // A missing slash is added, so the folder "/tmp/out" and the name "fig1" in ".png"
            // give "/tmp/out/fig1.png".
            if (!dir.empty() && dir.back() != '/')
                dir += '/';
            for (const std::string &n : orvmodel->checkitemnames()) {
                const FigureItem &item = orvmodel->project().at(*orvmodel->rootitem()).Figure.at(n);
                auto *window = qobject_cast<visualization::Fig2DCore *>(item.widgetID.data());
                if (!window || !window->fig) {
                    // A window of another kind saves itself, as the model has it do.
                    files.clear();
                    break;
                }
                plot::ExportOptions opt;
                opt.dpi = parm->at("dpi").toDouble();
                opt.transparent = parm->at("transparent").toBool();
                // The layout is computed just before the snapshot, so the picture has the figure's
                // parts in their final places. The snapshot is taken on the GUI thread; the
                // workers draw from it and the figure can be edited meanwhile.
                window->fig->execute_layout();
                files.push_back({window->fig->snapshot(),
                                 dir + (fname.empty() ? n : fname) + parm->at("format").text(),
                                 opt});
            }
        } catch (const std::exception &e) {
            asker().message(this, QMessageBox::Warning, tr("Alert"),
                            tr("Figure export failed: {}").replace("{}", q(e.what())),
                            QMessageBox::Ok);
            return;
        }
        if (!files.empty()) {
            const QPointer<Orvane> self(this);
            // The paths are copied out first, because the list of files is moved into the
            // background job and is empty afterwards.
            std::vector<std::string> names;
            for (const visualization::SnapshotSave &f : files)
                names.push_back(f.path);
            visualization::saveSeriesInBackground(
                this, std::move(files),
                [self, path, names](const std::vector<plot::ExportResult> &results) {
                    // The window may have been closed while the images were drawn, and there is
                    // then nobody to tell.
                    if (!self)
                        return;
                    QStringList failed, written;
                    bool cancelled = false;
                    // Results come in the order of the files, so the index leads back to the path.
                    // A file has three possible ends: written, failed or cancelled; the cancelled
                    // ones go into neither list.
                    for (size_t i = 0; i < results.size(); ++i) {
                        const plot::ExportResult &r = results[i];
                        cancelled = cancelled || r.cancelled;
                        if (!r.success && !r.cancelled)
                            failed << q(r.message);
                        if (r.success)
                            written << q(names[i]);
                    }
                    // Failures are told before a cancel: if one file failed and the rest were
                    // cancelled, the user sees the failure.
                    if (!failed.isEmpty()) {
                        asker().message(
                            self, QMessageBox::Warning, tr("Alert"),
                            tr("Figure export failed: {}").replace("{}", failed.join('\n')),
                            QMessageBox::Ok);
                    } else if (cancelled) {
                        qCInfo(lcOrvane, "Export Figure to %s cancelled", qPrintable(path));
                        // The files written before the Cancel stay: the user is told which.
                        if (!written.isEmpty())
                            asker().message(self, QMessageBox::Information, tr("Notice"),
                                            tr("Figure export cancelled. Written before: {}")
                                                .replace("{}", written.join('\n')),
                                            QMessageBox::Ok);
                    } else {
                        asker().message(self, QMessageBox::Information, tr("Notice"),
                                        exportedTo(path), QMessageBox::Ok);
                        self->statusbar->showMessage(tr("Figure Export Success!"));
                        qCInfo(lcOrvane, "Export Figure to %s", qPrintable(path));
                    }
                });
            return;
        }
    }
    if (orvmodel->childitem() == "Figure") {
        // A cancelled export is no error and ends with a line in the log, while other exceptions
        // are shown.
        try {
            count = orvmodel->exportcheckedfig(*parm);
        } catch (const ExportCancelled &) {
            qCInfo(lcOrvane, "Export Figure to %s cancelled", qPrintable(path));
            return;
        } catch (const std::exception &e) {
            asker().message(this, QMessageBox::Warning, tr("Alert"),
                            tr("Figure export failed: {}").replace("{}", q(e.what())),
                            QMessageBox::Ok);
            return;
        }
    }
    // Reached by the direct export only. Zero means that no figure was checked or that another
    // part is viewed.
    if (count > 0) {
        asker().message(this, QMessageBox::Information, tr("Notice"), exportedTo(path),
                        QMessageBox::Ok);
        statusbar->showMessage(tr("Figure Export Success!"));
        qCInfo(lcOrvane, "Export Figure to %s", qPrintable(path));
    } else {
        asker().message(this, QMessageBox::Information, tr("Notice"),
                        tr("Please set checked the figure needed export!"), QMessageBox::Ok);
    }
}

void Orvane::folderExport(const char *part, const char *suffix, const char *caption,
                          const char *filter, const char *notice)
{
    // The viewed folder is the one exported, and without one there is nothing to do. Caption and
    // notice arrive as marked source texts and are translated here, so callers must wrap them in
    // QT_TR_NOOP to have them collected.
    const QString folder = q(orvmodel->rootitem().value_or(std::string()));
    if (folder.isEmpty())
        return;
    // For the folder "Folder1" with part "Data" and suffix ".orvdat" the proposed file is
    // "Folder1_Data.orvdat" in the current default folder.
    const QString proposed =
        QDir(defaultsPath).filePath(QStringLiteral("%1_%2%3").arg(folder, part, suffix));
    const QString name = asker().saveFile(this, tr(caption), proposed, QLatin1String(filter));
    if (name.isEmpty())
        return;
    // If the export throws, the notice of success below is not reached.
    m_ops->exportFolder(QLatin1String(part), folder, name);
    asker().message(this, QMessageBox::Information, tr("Notice"), tr(notice), QMessageBox::Ok);
}

void Orvane::exportDatafolder()
{
    folderExport("Data", ".orvdat", QT_TR_NOOP("Save Data"), "Orvane Data File (*.orvdat)",
                 QT_TR_NOOP("Data export succeed!"));
}

void Orvane::exporttablefolder()
{
    folderExport("Table", ".orvtbz", QT_TR_NOOP("Save Table Folder"),
                 "Orvane Tabel Folder File (*.orvtbz)", QT_TR_NOOP("Data folder export succeed!"));
}

void Orvane::exportFigureFolder()
{
    folderExport("Figure", ".orvfigz", QT_TR_NOOP("Save Figure Folder"),
                 "Orvane Figure Folder File (*.orvfigz)", QT_TR_NOOP("Data export succeed!"));
}

// ---- Context menus ----------------------------------------------------------------------

ORVMenu *Orvane::buildTreeMenu()
{
    // The menu of the last request goes with this one.
    if (treemenu)
        treemenu->deleteLater();
    // The menu is new for each request, because its last entry depends on the selected part; the
    // actions themselves are shared from actionContainer and outlive it.
    treemenu = new ORVMenu(treeWidget_PE);
    for (const char *n : {"actionNewFolder", "actionDeleteFolder", "actionDeleteAllFolder",
                          "actionExpandAall", "actionCollapseAll"})
        treemenu->addAction(actionContainer.value(n));
    const QString part = textOf(getcurrentTreeSelected(), "childitem");
    if (part == "Table")
        treemenu->addAction(actionContainer.value("actionExportTableFolder"));
    else if (part == "Figure")
        treemenu->addAction(actionContainer.value("actionExportFigureFolder"));
    else if (part == "Data")
        treemenu->addAction(actionContainer.value("actionToorvdata"));
    return treemenu;
}

ORVMenu *Orvane::buildTableMenu()
{
    const ValueDict node = getcurrentTreeSelected();
    const QString part = textOf(node, "childitem");
    // The menu of the last request goes with this one, and its export sub-menu with it.
    if (tablemenu)
        tablemenu->deleteLater();
    // The sub-menu belongs to the old menu and goes with it, so the pointer is cleared at once; it
    // stays null unless a table row is current.
    tablemenuexport = nullptr;
    tablemenu = new ORVMenu(tableWidget_PE);
    auto add = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            tablemenu->addAction(actionContainer.value(n));
    };
    const int row = tableWidget_PE->currentRow();
    // With a current row the menu acts on that item and also offers deletion; without one it
    // offers just what can create or import into the selected part, and with no part selected it
    // stays empty.
    if (row != -1) {
        if (part == "Data") {
            add({"actionOpenDataTable", "actionimportfile", "actionOpenDataFig",
                 "actionMergedata"});
        } else if (part == "Table") {
            add({"actionOpenDataTable", "actionNewTable", "actionImportTable",
                 "actionMergeresult"});
            const TableItem &book =
                orvmodel->getTableItem(s(textOf(node, "rootitem")), orvmodel->rowName(row));
            // The two fit entries appear only when there is a fit to view or drop, the same
            // condition that viewfittedSignal and dropfitdata test.
            if (book && book->contains("result") && book->at("result")->fitdata)
                add({"actionViewfittedSignal", "actionDropfittedSignal"});
            tablemenuexport = tablemenu->addMenu(tr("Export Result"));
            tablemenuexport->setObjectName(QStringLiteral("Export Result"));
            tablemenuexport->setIcon(QIcon(QStringLiteral(":/%1/export_%1.svg").arg(skinstyle())));
            for (const char *n :
                 {"actionToCSV", "actionToMatlabfile", "actionToExcel", "actionToOrvTable"})
                tablemenuexport->addAction(actionContainer.value(n));
        } else if (part == "Figure") {
            add({"actionImportORVfig", "actionExportFigure"});
        }
        add({"actionDeleteCurrent", "actionDeleteChecked", "actionDeleteAll"});
    } else if (part == "Table") {
        add({"actionNewTable", "actionImportTable"});
    } else if (part == "Data") {
        add({"actionimportfile"});
    } else if (part == "Figure") {
        add({"actionImportORVfig", "actionImportORVfigfolder"});
    }
    return tablemenu;
}

void Orvane::treeMenu(const QPoint &)
{
    buildTreeMenu()->exec(QCursor::pos());
}

void Orvane::tabletreeMenu(const QPoint &)
{
    ORVMenu *menu = buildTableMenu();
    // An empty menu is not shown.
    if (!menu->actions().isEmpty())
        menu->exec(QCursor::pos());
}

// ---- Window settings, language, closing -------------------------------------------------

QString Orvane::uiconfigPath()
{
    return q(config::getdefaultspath("uiconfig").value_or(std::string()));
}

QString Orvane::getdefaultspath()
{
    return q(config::getdefaultspath("Doc").value_or(std::string()));
}

void Orvane::readini()
{
    // Three outcomes: no configured path leaves the defaults; a path without a file throws, and
    // the constructor then takes the system's language; a file from another version is left alone,
    // so its layout is not applied and the language stays "eng".
    const QString path = q(config::defaultslocation("uiconfig").value_or(std::string()));
    if (path.isEmpty())
        return;
    if (!QFile::exists(path))
        throw std::runtime_error("No ini file exist");
    QSettings ini(path, QSettings::IniFormat);
    // A file without a version entry passes this test and is used.
    if (ini.contains("version") && ini.value("version").toString() != version) {
        std::printf("Version: %s\n", qPrintable(ini.value("version").toString()));
        return;
    }
    if (config::ConfigSection *general = config::baseconfig()["General"])
        lang = q(general->text("language", "eng"));
    // Geometry before state: the docks and toolbars are laid out within the window size restored
    // first.
    restoreGeometry(ini.value("geometry").toByteArray());
    restoreState(ini.value("windowState").toByteArray());
}

void Orvane::writeini()
{
    const QString path = uiconfigPath();
    if (path.isEmpty())
        return;
    {
        // The block ends the settings object, and its destructor writes the file before the
        // configuration is written below.
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue("version", version);
        ini.setValue("geometry", saveGeometry());
        ini.setValue("windowState", saveState());
    }
    // A configuration that cannot be written is logged and nothing more, so it does not stop the
    // window from closing.
    try {
        config::baseconfig().write();
    } catch (const std::exception &e) {
        qCWarning(lcOrvane, "%s", e.what());
    }
}

void Orvane::retranslateOpenWindows()
{
    // The windows' forms follow the language change event; the captions their code set
    // follow here, in every open window and tool window.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        retranslateCaptions(top);
        // A dock names its title-bar buttons (their tooltips) only when its style changes.
        for (QDockWidget *dock : top->findChildren<QDockWidget *>()) {
            // The event is sent and not posted, so it may live on the stack and has taken effect
            // when the call returns.
            QEvent restyled(QEvent::StyleChange);
            QCoreApplication::sendEvent(dock, &restyled);
        }
    }
}

void Orvane::_toChinese()
{
    // A translator is loaded only while it is not installed: other threads translate through
    // the installed ones, and a load replaces the catalogue they would be reading.
    QCoreApplication::removeTranslator(&trans);
    QCoreApplication::removeTranslator(&qtTrans);
    if (!trans.load(QStringLiteral(":/lang/zh-CN.qm")))
        qCWarning(lcOrvane, "the Chinese translation could not be loaded");
    // Qt asks the translator installed last first, so the program's own texts, installed after
    // Qt's, win where both know one. Without Qt's catalogue its standard buttons stay in English
    // and the rest is translated.
    if (qtTrans.load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTrans);
    QCoreApplication::installTranslator(&trans);
    // The order goes from the form's fixed texts to the texts this window sets itself and then to
    // the other open windows, since the last two build on the installed translators.
    ui->retranslateUi(this);
    resetText();
    retranslateOpenWindows();
    // For this run only: the next start takes the configured language again.
    lang = QStringLiteral("zh-CN");
}

void Orvane::_toEnglish()
{
    // English is the language of the source texts, so taking the translators out is enough and
    // nothing has to be loaded.
    QCoreApplication::removeTranslator(&trans);
    QCoreApplication::removeTranslator(&qtTrans);
    ui->retranslateUi(this);
    resetText();
    retranslateOpenWindows();
    lang = QStringLiteral("eng");
}

bool Orvane::closeOtherWindows()
{
    // Guarded: a window closed may take others with it.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget> &w : windows) {
        // Popups, tooltips and splash screens hold no work and are skipped, as are hidden windows
        // and the main window itself, which would otherwise be asked to close from within its own
        // closing.
        if (!w || dynamic_cast<Orvane *>(w.data()) || !w->isVisible() ||
            w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
            w->windowType() == Qt::SplashScreen)
            continue;
        // A refusal counts only if the window still exists and is still visible. The first refusal
        // stops the round; windows closed before it stay closed.
        if (!w->close() && w && w->isVisible())
            return false;
    }
    return true;
}

bool Orvane::mayCloseToolboxes()
{
    // Collects the toolboxes with results that never reached the project and asks one question for
    // all of them. Entries whose window is gone give null and are passed over; with none left to
    // name, closing goes on without a question.
    QStringList holding;
    for (const QPointer<QWidget> &w : nptbContain)
        if (auto *tb = qobject_cast<toolboxwindow::DivizadeDuvoVur *>(w.data());
            tb && tb->holdsUnsentResults())
            holding << tb->windowTitle().simplified();
    if (holding.isEmpty())
        return true;
    return asker().message(this, QMessageBox::Question, tr("Close"),
                           tr("These toolboxes hold found or fitted signals that were not sent "
                              "to the project; closing loses them:") +
                               QLatin1Char('\n') + holding.join(QLatin1Char('\n')) +
                               QLatin1Char('\n') + tr("Close them all the same?"),
                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void Orvane::closeEvent(QCloseEvent *event)
{
    guarded(this, tr("Close"), [&] {
        // A save writes the project that closing sets aside, and other long work (a sheet
        // sorting) reads windows that closing would delete: the window closes once the waits
        // have ended, asking then as any close does. An export waited for stops where it is,
        // leaving the old file.
        if (busyRunning() || isSaving()) {
            visualization::cancelWaitingExports();
            closeWhenIdle(this);
            event->ignore();
            return;
        }
        // The layout is stored before the questions, so it is kept even if the user then decides
        // not to close.
        writeini();
        // Asked first: sending the results changes the project the next question is about.
        if (!mayCloseToolboxes()) {
            event->ignore();
            return;
        }
        // Asked while the other windows are still open, so that a Cancel here leaves the whole
        // workspace as it was.
        if (!maySetProjectAside()) {
            event->ignore();
            return;
        }
        // The process ends with the window: the other windows (the toolbox) close first, each
        // asking for its own work; one kept open keeps this one open too.
        if (!closeOtherWindows()) {
            event->ignore();
            return;
        }
        // The figures' exports of File > Export Figure stop where they are.
        visualization::cancelExports(this);
        // The last step that cannot be undone: it comes after each question has been answered in
        // favour of closing.
        removeallsubwindows();
        event->accept();
    });
    // An ignored event must not reach the base class, as the window is to stay open.
    if (!event->isAccepted())
        return;
    QMainWindow::closeEvent(event);
}

} // namespace orvane::gui
