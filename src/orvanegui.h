#pragma once

#include "fileio/fileformats.h"
#include "lang/translations.h"
#include "utils/orvbase/projectoperations.h"
#include "widget/workspacewidget.h"

#include <QPointer>
#include <QSplashScreen>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QMovie;

namespace orvane {
class ORVDelegate;
class OrvArray;
class OrvSpeData;
class OrvTbModel;
namespace fileio {
struct LoadAnswer;
}
namespace h5 {
class HDFStore;
class Group;
} // namespace h5
namespace curveFitting {
class NonlinearFitting;
struct ApplyResult;
} // namespace curveFitting
namespace visualization {
class Fig2DCore;
class OrvPlotter;
struct FigureAction;
} // namespace visualization
namespace toolboxwindow {
class DivizadeDuvoVur;
}
class ORVModel;
class ConsoleBridges;
class BridgeHost;
} // namespace orvane

namespace orvane::gui {

class Clustering;
class Traceviewer;
struct ClusterRecord;
class ORVTableWidget;

// The running process as the memory monitor reads it from /proc: processor use since the
// last query, resident size, and the share of the machine's memory.
class ProcessHandle {
public:
    virtual ~ProcessHandle() = default;
    virtual double cpu_percent();
    virtual double rss(); // bytes
    virtual double memory_percent();

private:
    std::optional<std::pair<double, std::chrono::steady_clock::time_point>> m_last;
};

// "CPU:{}% | Memory: {:.0f}M ({:.2f}%)".
QString memoryText(double cpu, double rssBytes, double memoryPercent);

// Registers the font files of `fontFolder` (names not starting with a dot) for the figures;
// a file that is no font is skipped without a word. Returns how many were registered. The
// system's own fonts the figures find already.
int mplinit(const QString &fontFolder);
// The package's fonts, "config/orvdata/fonts" of the installed configuration.
void mplinit();

// The splash panel: plays its movie frame by frame, stays on top, ignores the mouse.
class SplashPanel : public QSplashScreen {
    Q_OBJECT
public:
    explicit SplashPanel(QMovie *movie);
    void onNextFrame();
    QMovie *movie = nullptr;

protected:
    void mousePressEvent(QMouseEvent *) override {}
    void mouseDoubleClickEvent(QMouseEvent *) override {}
    void enterEvent(QEnterEvent *) override {}
    void mouseMoveEvent(QMouseEvent *) override {}
};

// The application's main window and controller: owns the project model, keeps the title and
// save state, loads, saves and exports projects and folders, routes opened and dropped files,
// opens items in sub-windows, keeps the window settings and the language, watches memory.
class Orvane : public Workspacewidget {
    Q_OBJECT
    // The item windows read the default folder of their parent by this name.
    Q_PROPERTY(QString defaultsPath MEMBER defaultsPath)
public:
    explicit Orvane(bool frameless = chooseFrameless());
    ~Orvane() override;

    // Memory monitor.
    QString memusage() const;
    void updatemem();
    void gcauto();
    // Writes "dgdg" to standard output; a probe no command calls.
    void checksys();

    // Title and save state.
    void updatewindowTitle();
    // The title of the project as it stands saved: "Orvane    <folder>/<name>", or the
    // unnamed project's "Orvane    <name>*".
    QString projectTitle() const;
    void updatesavestatus(bool unsavedNow = true);
    // Marks the title of an unnamed project and says so on standard output; no command
    // calls it.
    void projectupdate();
    ValueDict currentSelectedItem() const;
    // Asks Save / Discard / Cancel when the project has unsaved work, titled after what sets
    // the project aside ("Close" when empty); false: stay.
    bool maySetProjectAside(const QString &title = QString());
    void projectclear();
    void initLoadproject();

    // Project files.
    void loadproject(const QString &fnload = {});
    // true when the project was written; `saveAs` always asks for a name.
    bool saveproject(bool saveAs = false);
    // True while a save runs on its worker: the window keeps painting, its actions are
    // disabled, and closing or saving again is refused. Results that arrive meanwhile join the
    // project (the save writes it as it stood when it began) and leave it unsaved.
    bool isSaving() const { return m_ops && m_ops->isSaving(); }
    void allfileEntrance();
    // Opens each file by its kind; the ones that fail are listed together at the end.
    void dragloadfilewntrance(const QStringList &filename);
    void loadfile(const QString &filename = {});
    // Adds a read recording or spectrum to the selected folder (a new one when none is), or
    // says why it could not be read.
    void fileloadCallback(const fileio::LoadAnswer &result, const ValueDict &selection);
    void importResult(const QString &fnload = {});
    // Each stored figure of the file(s) becomes a figure window and a "Figure" item of the
    // viewed folder; what could not be read, or was left out of a figure, is named in one
    // message (or added to `report`, when given), the rest stays.
    void importORVfig(const QString &fnload = {}, QStringList *report = nullptr);
    void importorvfigfolder(const QString &filename = {}, QStringList *report = nullptr);
    // Rebuilds one stored figure into a window and item; the reason when it cannot (the
    // figure is then skipped), empty on success. What the figure opened without, naming it
    // and its file, goes to `dropped` when given.
    QString loadprojectFigv2(h5::HDFStore &hf, const h5::Group &figgroup,
                             QStringList *dropped = nullptr);
    // A figure of the older layout: an archive (`figbuffer`, its bytes) whose
    // "figurecatalog.json" gives "figtype", "figurecatalog" and "figversion". Without a
    // version nothing opens; a description that cannot be read throws.
    void loadprojectFig(const QByteArray &figbuffer);
    void opentestmodel() override;

    // Folders and items.
    QString addnewFolder();
    void addloadfolder(const QString &foldername);
    void deleteFolder();
    void deletedata();
    void deletealldata();
    void deletecheckeddata();
    void dropfitdata();
    // Opens the event signal view of the selected table's fitted signal.
    void viewfittedSignal();
    void createNewTable();
    // Opens the sheet window of the "Table" item at `info`, or brings the open one forward.
    void createorvtable(const ValueDict &info);
    // Replaces the sheets of the workbook item at `info` by `result` (sheet name -> sheet); the
    // workbook, the sheet it shows when that one remains, and its log stay.
    void
    resulttableupdate(const ValueDict &info,
                      const std::vector<std::pair<std::string, std::shared_ptr<OrvArray>>> &result);
    void mergeresult();
    void mergedata();
    void updateItemsView();
    void updateshowedwidgets(const ValueDict &node);
    void alldatatableEntrance();
    void allentranceOfrawdatafig();
    // The recording viewer and the spectrum viewer of the data item at `info`, recorded on
    // the item as shown.
    void createRawDatafig(const ValueDict &info, const QString &windowtitle);
    void createSpectraview(const ValueDict &info, const QString &windowtitle);
    // What both viewers share: the item they show, their title, their close notice and the
    // workbooks they extract.
    template <class Viewer>
    void connectViewer(Viewer *window, const std::string &folder, const std::string &name,
                       const QString &windowtitle);
    // Close notices of the item windows: the item at `info` is no longer shown. A sheet
    // window's, and a viewer's or an event signal view's (whose `info` names its table).
    void tablecloseevent(const ValueDict &info, const QString &windowtitle);
    void rawfigcloseevent(const ValueDict &info, const QString &windowtitle);
    // A workbook a spectrum or recording window extracted: a new item of its folder's tables,
    // opened in a sheet window.
    void transdatatotable(const ValueDict &info, std::shared_ptr<OrvTbModel> workbook);
    // Places a recording viewer's analysis figure (and its table) in the recording's folder.
    void placeViewerAnalysis(gui::Traceviewer *viewer, const ValueDict &request);
    // A recording viewer's results: an event table for `folder`, a spectral-density figure,
    // an analysis figure (and for an IV curve its table).
    void signalextracted(const QString &uuid, std::shared_ptr<OrvTbModel> result,
                         const QString &folder);
    void genepsdfig(gui::Traceviewer *from, const ValueDict &request);
    void analyzeapply(gui::Traceviewer *from, const ValueDict &request);

    // Nanopore toolboxes: top-level windows kept by their window id, at most five.
    static constexpr int kMaxToolboxes = 5;
    // A toolbox on the stretches a recording viewer sends; null when refused.
    QWidget *nanoporeanalysis(const ValueDict &signalinfo, const ValueDict &forminfo);
    QWidget *openmanualsignalanalysiswidgetV2();
    // A toolbox opened on a model file.
    QWidget *openToolboxModel(const QString &path);
    void manualanalysisresult(std::shared_ptr<OrvTbModel> result, const QString &uuid,
                              const ValueDict &info);
    void manualanalysisobjclose(const QString &winId);
    QWidget *keepToolbox(toolboxwindow::DivizadeDuvoVur *window);
    QMap<QString, QPointer<QWidget>> nptbContain;

    // Figure entries: `sender` is the object name of the plot action.
    void allfigureentry(const QString &sender);
    // Draws the active recording viewer's cursor range in the frequency figure of `sender`.
    void freqfigureentry(const QString &sender);
    void all3dfigureentry(const QString &sender);
    // A figure window closed: its item goes.
    void figcloseevent(const ValueDict &info, const QString &windowtitle);

    // The clustering window over the viewed sheet of the active sheet window, and the
    // applied result added to that workbook as an undoable sheet.
    void cluster();
    void clusterapply(const ValueDict &info, const ClusterRecord &record);
    QPointer<Clustering> clusterobj;

    // Curve fitting on the active sheet or figure window, and its applied results.
    void curvefitting();
    void curvefitapply(const curveFitting::ApplyResult &result);
    QPointer<curveFitting::NonlinearFitting> fitobj;

    // Exports.
    void exportResult(const QString &sender);
    void exportFigure();
    void exportDatafolder();
    void exporttablefolder();
    void exportFigureFolder();

    // Context menus: built for the current selection, then run at the cursor. Each request
    // replaces the menu of the one before (held until then).
    ORVMenu *buildTreeMenu();
    ORVMenu *buildTableMenu();
    QPointer<ORVMenu> treemenu, tablemenu;
    // The "Export Result" sub-menu of the item-table menu on a selected table.
    QPointer<QMenu> tablemenuexport;
    void treeMenu(const QPoint &pos);
    void tabletreeMenu(const QPoint &pos);
    // A click on the item table needs nothing of the window; kept for the slot table.
    void tabletreeclick() {}

    // Window settings, language, closing.
    static QString uiconfigPath();
    void readini();
    void writeini();
    void _toChinese();
    void _toEnglish();
    // The user's documents folder, made when missing; "" where the system has none.
    static QString getdefaultspath();
    // Sets the code-set captions of every open window in the language now installed.
    void retranslateOpenWindows();

    ORVModel &model() { return *orvmodel; }

    lang::Translator trans;
    // Qt's own Chinese texts (file dialog, standard buttons), where the Qt installation has them.
    QTranslator qtTrans;
    std::unique_ptr<ProcessHandle> pid;
    QString lang = QStringLiteral("eng");
    QString defaultsPath;
    bool isnamed = false;
    QString projectname = QStringLiteral("untitled.orv");
    QTimer *timer = nullptr;
    bool unsaved = true;
    std::unique_ptr<ORVModel> orvmodel;
    // The item table's delegate (editing of item names); owned by the table.
    ORVDelegate *myDelegate = nullptr;
    bool _haswarninged = false;

protected:
    std::function<void(QAction *)> slotByName(const QString &name) override;
    void closeEvent(QCloseEvent *event) override;
    // Closes every other shown window; false when one stays open.
    bool closeOtherWindows();
    // Asks, when a toolbox holds signals found or fitted that the project does not, whether
    // to close it all the same.
    bool mayCloseToolboxes();
    // getpj, getfig, addtb, addsheet and addfig, served on this window's project.
    void bindConsoleNames(console::ConsoleNamespace &names) override;

private:
    bool hasWork() const;
    bool confirm(const QString &title, const QString &text);
    void selectTreeNode(const QString &folder, const QString &part);
    QString folderOfSelection() const;
    void folderExport(const char *part, const char *suffix, const char *caption, const char *filter,
                      const char *notice);
    // The notice of a figure export that went through: success, and the folder written to.
    static QString exportedTo(const QString &folder);
    void figureEntry(const visualization::FigureAction &entry, bool customplot,
                     const std::string &figDM, bool quietWithoutWindow);
    // Builds the window of a stored figure; null (and `error`, naming the figure and its
    // file) when it cannot be rebuilt. The parts a rebuilt figure lacks go to `dropped`. The
    // file named is `source` when given: the project a container was unpacked from.
    visualization::OrvPlotter *buildStoredFigure(h5::HDFStore &hf, const h5::Group &figgroup,
                                                 const std::string &shownName, QString *error,
                                                 QStringList *dropped = nullptr,
                                                 const QString &source = {});
    // The project's workbook shown by a sheet window, and the test whether it still holds a
    // sheet (the fitting and clustering windows ask it before using their source).
    std::weak_ptr<OrvTbModel> workbookOf(const ORVTableWidget *sheetwin) const;
    static std::function<bool(const OrvArray *)> sheetHeldBy(std::weak_ptr<OrvTbModel> book);
    // Puts a drawn or loaded figure window into the document area and the viewed folder's
    // "Figure" part under its title.
    void registerFigure(visualization::Fig2DCore *window, const std::string &figDM);
    // Figure windows of items about to be removed by the model close without asking and
    // without reporting back.
    void releaseFigureWindows(const std::string &folder, const std::vector<std::string> &names);
    // Sheet windows of workbooks about to be removed close: edits in them would reach no item.
    void closeSheetWindows(const std::string &folder, const std::vector<std::string> &names);
    // Closes the recording and spectrum viewers of these data items of `folder`.
    void closeDataWindows(const std::string &folder, const std::vector<std::string> &names);
    // Disables every enabled action, the document area and the docks; returns what it
    // disabled, for thaw().
    QList<QPointer<QObject>> freeze();
    void thaw(const QList<QPointer<QObject>> &frozen);
    std::unique_ptr<BridgeHost> m_bridgeHost;
    std::unique_ptr<ConsoleBridges> m_bridges;
    // The project and file operations, reporting through this window.
    class OperationsHost;
    friend class OperationsHost;
    std::unique_ptr<OperationsHost> m_opsHost;
    std::unique_ptr<ProjectOperations> m_ops;
};

} // namespace orvane::gui
