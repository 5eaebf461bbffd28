/*
 * Builds and runs the frame of the main window: menus and actions made from static row tables,
 * toolbars, a project tree, an item table, an area of sub-windows, a console dock, a log tab and a
 * version check. The constructor goes from form to menu bar, menus, actions and toolbars in that
 * order, because later steps look up earlier results by object name in menuContainer and
 * actionContainer. A triggered action passes the slot name of its row to slotByName, which returns
 * the call to make. Retranslation and theme changes walk the same tables again, so rows and
 * container entries must stay in step. For documents, openSubWindow picks a place and bringForward
 * moves the tree to the item's node, using widgetinfo and nodeShows, before it shows and activates
 * the window.
 */
#include "widget/workspacewidget.h"

#include "apps/visualization/orvfig/base/figurecore.h"
#include "config/defaultfiles.h"
#include "config/settingsstore.h"
#include "lib/plot/style.h"
#include "orvanelog.h"
#include "ui/mainwindowform.h"
#include "ui/stylesheet/theme.h"
#include "widget/basewidget/aboutpanel.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/divizadeduvovur/consolepanel.h"
#include "widget/itemwindow.h"
#include "widget/orvdatawidget/tracewindow.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace orvane::gui {

Q_LOGGING_CATEGORY(lcWorkspace, "orvane.widget.workspacewidget")

// ---- Tables -----------------------------------------------------------------------------

#define TR(text) QT_TRANSLATE_NOOP("Workspacewidget", text)

const std::vector<MenuRow> &WorkspaceTables::menuBarmenu()
{
    // A row holds object name, caption, parent and icon. Captions are only marked for translation
    // here; wtr() translates them when they are used, so one static table serves all languages.
    // The "menubar" parent is not looked up: addallmenu hands these rows the bar itself.
    static const std::vector<MenuRow> t{
        {"menuFile", TR("File"), "menubar", nullptr},
        {"menuEdit", TR("Edit"), "menubar", nullptr},
        {"menuData", TR("Data"), "menubar", nullptr},
        {"menuPlot", TR("Plot"), "menubar", nullptr},
        {"menuAnalysis", TR("Analysis"), "menubar", nullptr},
        {"menuView", TR("View"), "menubar", nullptr},
        {"menuTool", TR("Tool"), "menubar", nullptr},
        {"menuHelp", TR("Help"), "menubar", nullptr},
    };
    return t;
}

const std::vector<MenuRow> &WorkspaceTables::menuBarsubmenus()
{
    // The parent column names a menu by object name, and addallmenu finds it in menuContainer, so
    // it must be one created earlier, here "menuView" from menuBarmenu().
    static const std::vector<MenuRow> t{
        {"menuAppearance", TR("Apperarance"), "menuView", "theme"},
        {"menuWindowstyle", TR("Windowstyle"), "menuView", "tbicon"},
        {"menuLanguage", TR("Language"), "menuView", "language"},
    };
    return t;
}

const std::vector<MenuRow> &WorkspaceTables::menufiggroupmenu()
{
    // These groups are submenus of "menuPlot" and also supply the buttons of the FigureGroup
    // toolbar, in row order. figaction() refers to them by object name, so a renamed group must be
    // renamed there too.
    static const std::vector<MenuRow> t{
        {"menulinefig", TR("Line Plot"), "menuPlot", "line"},
        {"menulpiefig", TR("Pie and polar"), "menuPlot", "Piechart"},
        {"menuscatterchart", TR("Scatter Plot"), "menuPlot", "scatter"},
        {"menubarplot", TR("Bar Plot"), "menuPlot", "bar"},
        {"menudispplot", TR("Distributions Plot"), "menuPlot", "histogram"},
        {"menumeshplot", TR("Heatmap plot"), "menuPlot", "colormesh"},
        {"menusnsplot", TR("SNS plot"), "menuPlot", "snsdischart"},
        {"menufreqplot", TR("Frequency Plot"), "menuPlot", "psd"},
        {"menu3dplot", TR("3D plot"), "menuPlot", "surface3d"},
    };
    return t;
}

const std::vector<MenuRow> &WorkspaceTables::menuanalysismenu()
{
    // An empty table is valid: addallmenu walks it and adds nothing. A row put here becomes a
    // submenu as long as its parent is already in menuContainer.
    static const std::vector<MenuRow> t;
    return t;
}

const std::vector<ActionRow> &WorkspaceTables::fileaction()
{
    // A row holds object name, caption, menu, checkable flag, slot name, icon and shortcut. A row
    // with neither object name nor caption stands for a separator in its menu. Both save rows name
    // the slot "saveproject"; the slot receives the triggering action and can tell them apart by
    // its object name.
    static const std::vector<ActionRow> t{
        {"actionnewpj", TR("New Project"), "menuFile", false, "projectclear", "new", "ctrl+N"},
        {"actionopenpj", TR("Open Project"), "menuFile", false, "loadproject", "open-file",
         "ctrl+O"},
        {"actionSave", TR("Save Project"), "menuFile", false, "saveproject", "save-file-option",
         "ctrl+S"},
        {"actionSaveas", TR("Save Project as"), "menuFile", false, "saveproject", "save-as",
         nullptr},
        {"actionopenRecent", TR("Recent Project"), "menuFile", false, nullptr, "recent", nullptr},
        {nullptr, nullptr, "menuFile", false, nullptr, nullptr, nullptr},
        {"actionNewFolder", TR("New Folder"), "menuFile", false, "addnewFolder", "new", nullptr},
        {"actionExportResult", TR("Export Results"), "menuFile", false, "exportResult", "export",
         nullptr},
        {"actionExportFigure", TR("Export Figure"), "menuFile", false, "exportFigure", "exportfig",
         nullptr},
        {nullptr, nullptr, "menuFile", false, nullptr, nullptr, nullptr},
        {"actiongc", TR("auto gc"), "menuFile", false, "gcauto", "reflash", nullptr},
        {"actionExit", TR("Exit"), "menuFile", false, "close", "exit", nullptr},
        {nullptr, nullptr, "menuFile", false, nullptr, nullptr, nullptr},
    };
    return t;
}

const std::vector<ActionRow> &WorkspaceTables::dataaction()
{
    static const std::vector<ActionRow> t{
        {"actionNewTable", TR("New Table"), "menuData", false, "createNewTable", "newsheet",
         nullptr},
        {"actionOpenDataTable", TR("Open Table"), "menuData", false, "alldatatableEntrance",
         "show-table", nullptr},
        {"actionOpenDataFig", TR("View Data"), "menuData", false, "allentranceOfrawdatafig",
         "lineview", nullptr},
        {"actionImportData", TR("Import Data"), "menuData", false, "allfileEntrance", "import",
         nullptr},
        {"actionMergeresult", TR("Merge Result"), "menuData", false, "mergeresult", "merge_fill",
         nullptr},
    };
    return t;
}

const std::vector<ActionRow> &WorkspaceTables::figaction()
{
    // Row order gives the order inside each group menu and along the AllFigure toolbar. That
    // toolbar looks up every row by object name without testing for separators, so this table must
    // hold none.
    static const std::vector<ActionRow> t{
        {"actioncustomplot", TR("Custom Plot"), "menuPlot", false, "allfigureentry",
         "layoutwizardform", nullptr},
        {"actionLinechart", TR("Line"), "menulinefig", false, "allfigureentry", "line", nullptr},
        {"actionLineyoffset", TR("Stacked Line Y offset"), "menulinefig", false, "allfigureentry",
         "lineyoffset", nullptr},
        {"actionStackchart", TR("Stack Plot"), "menulinefig", false, "allfigureentry", "stackchart",
         nullptr},
        {"actionStemchart", TR("Stem Plot"), "menulinefig", false, "allfigureentry", "stemchart",
         nullptr},
        {"actionPiechart", TR("Pie"), "menulpiefig", false, "allfigureentry", "Piechart", nullptr},
        {"actionLinetwinxy", TR("Line twinxy"), "menulinefig", false, "allfigureentry", "linetwin",
         nullptr},
        {"actionLinesharedx", TR("Line shareX"), "menulinefig", false, "allfigureentry",
         "linesharedx", nullptr},
        {"actionLineerrorband", TR("Error Band"), "menulinefig", false, "allfigureentry",
         "linefill", nullptr},
        {"actionLinehistcombo", TR("Line + Hist"), "menulinefig", false, "allfigureentry",
         "linehist", nullptr},
        {"actionsnsregchart", TR("Regression Plot"), "menulinefig", false, "allfigureentry",
         "regplot", nullptr},
        {"actionScattering", TR("Scatter"), "menuscatterchart", false, "allfigureentry", "scatter",
         nullptr},
        {"actionScatterkde", TR("Scatter+Colormap+Bubble"), "menuscatterchart", false,
         "allfigureentry", "scdensity", nullptr},
        {"actionScatterlabel", TR("Scatter + Label"), "menuscatterchart", false, "allfigureentry",
         "sclabel", nullptr},
        {"actionScHist", TR("Scatter + Histogram"), "menuscatterchart", false, "allfigureentry",
         "schist", nullptr},
        {"actionScatterDist", TR("Scatter+kde+Histogram"), "menuscatterchart", false,
         "allfigureentry", "sckdehist", nullptr},
        {"actionConfidenceellipsechart", TR("Scatter+ConfidenceEllipse"), "menuscatterchart", false,
         "allfigureentry", "corrplot", nullptr},
        {"actionBarPlot", TR("Column"), "menubarplot", false, "allfigureentry", "bar", nullptr},
        {"actionBarhchart", TR("Bar"), "menubarplot", false, "allfigureentry", "barh", nullptr},
        {"actionBarstackchart", TR("Stacked Column"), "menubarplot", false, "allfigureentry",
         "barstack", nullptr},
        {"actionBarhstackchart", TR("Stacked Bar"), "menubarplot", false, "allfigureentry",
         "barhstack", nullptr},
        {"actionHistchart", TR("Histogram"), "menudispplot", false, "allfigureentry", "histogram",
         nullptr},
        {"actionHistweightsPlot", TR("HistogramWeighted"), "menudispplot", false, "allfigureentry",
         "histogram", nullptr},
        {"actionKdechart", TR("Kdechart"), "menudispplot", false, "allfigureentry", "kde", nullptr},
        {"actionViolinchart", TR("Violinchart"), "menudispplot", false, "allfigureentry", "violin",
         nullptr},
        {"actionBoxchart", TR("Boxchart"), "menudispplot", false, "allfigureentry", "boxchart",
         nullptr},
        {"actionEventchart", TR("Eventchart"), "menudispplot", false, "allfigureentry",
         "eventchart", nullptr},
        {"actionFramedhist", TR("hist frame"), "menudispplot", false, "allfigureentry",
         "framedhist", nullptr},
        {"actionHist2d", TR("Hist2D"), "menudispplot", false, "allfigureentry", "hist2d", nullptr},
        {"actionPcolorMesh", TR("PcolorMesh"), "menumeshplot", false, "allfigureentry", "colormesh",
         nullptr},
        {"actionHeatmap", TR("Heatmap"), "menumeshplot", false, "allfigureentry", "heatmap",
         nullptr},
        {"actionImshow", TR("Image show"), "menumeshplot", false, "allfigureentry", "imshow",
         nullptr},
        {"actionContour", TR("Contour"), "menumeshplot", false, "allfigureentry", "contour",
         nullptr},
        {"actionContourfill", TR("Contour fill"), "menumeshplot", false, "allfigureentry",
         "contourf", nullptr},
        {"actionsnsdisp", TR("distributions"), "menusnsplot", false, "allfigureentry",
         "snsdischart", nullptr},
        {"actionsnsviolin", TR("SNS_violinchart"), "menusnsplot", false, "allfigureentry",
         "snsviolinchart", nullptr},
        {"actionsnspair", TR("PairPlot"), "menusnsplot", false, "allfigureentry", nullptr, nullptr},
        {"actionpsdform", TR("psd plot"), "menufreqplot", false, "freqfigureentry", nullptr,
         nullptr},
        {"action3dLine", TR("Line 3D"), "menu3dplot", false, "all3dfigureentry", "line3D", nullptr},
        {"action3dScatter", TR("Scatter 3D"), "menu3dplot", false, "all3dfigureentry", "scatter3d",
         nullptr},
        {"action3dwireframe", TR("Wireframe 3D"), "menu3dplot", false, "all3dfigureentry",
         "wireframe", nullptr},
        {"action3dsurface", TR("Surface 3D"), "menu3dplot", false, "all3dfigureentry", "surface3d",
         nullptr},
        {"actionBar3D", TR("Bar3D"), "menu3dplot", false, "all3dfigureentry", "bar3dplot", nullptr},
    };
    return t;
}

const std::vector<ActionRow> &WorkspaceTables::analysisaction()
{
    static const std::vector<ActionRow> t{
        {"actioncurvefit", TR("Currve Fitting"), "menuAnalysis", false, "curvefitting", "func",
         nullptr},
        {"actioncluster", TR("Cluster"), "menuAnalysis", false, "cluster", "cluster", nullptr},
        {"actionnanoporetoolbox", TR("Nanopore ToolBox"), "menuAnalysis", false,
         "openmanualsignalanalysiswidgetV2", "nanopore", nullptr},
    };
    return t;
}

const std::vector<ActionRow> &WorkspaceTables::toolwidaction()
{
    // The four window-arranging rows share the slot "showsubwindow", which is handed the object
    // name and compares it with fixed strings. Renaming one of these rows needs the same change in
    // Workspacewidget::showsubwindow.
    static const std::vector<ActionRow> t{
        {"actionwinstyle1", TR("default"), "menuWindowstyle", false, "setwindowstle", nullptr,
         nullptr},
        {"actionwinstyle1", TR("frameless"), "menuWindowstyle", false, "setwindowstle", nullptr,
         nullptr},
        {"actionCascade", TR("Cascade Show"), "menuView", false, "showsubwindow", "cascade",
         nullptr},
        {"actionTilesub", TR("TileSub Show"), "menuView", false, "showsubwindow", "Tiles", nullptr},
        {"actionShowMin", TR("Minimized Show"), "menuView", false, "showsubwindow", "showmin",
         nullptr},
        {"actionShowNormal", TR("Normal Show"), "menuView", false, "showsubwindow", "shownormal",
         nullptr},
        {"actionChinese", TR("Chinese"), "menuLanguage", false, "_toChinese", nullptr, nullptr},
        {"actionEnglish", TR("English"), "menuLanguage", false, "_toEnglish", nullptr, nullptr},
        {"actionSetpltstyle", TR("Set Plot Style"), "menuTool", false, "setpltstyle", nullptr,
         nullptr},
        {"actionopentestmodel", TR("Open Test Model"), "menuTool", false, "opentestmodel", nullptr,
         nullptr},
        {"actionIPythonereset", TR("Restart IpythonKernel"), "menuTool", false, "openIPython",
         "iPython", nullptr},
        {"actionHelp", TR("Help"), "menuHelp", false, "orvhelp", "help", nullptr},
        {"actioncheckupdate", TR("Update"), "menuHelp", false, "checkupdate", nullptr, nullptr},
        {"actionAbout", TR("About"), "menuHelp", false, "about", "about", nullptr},
    };
    return t;
}

const std::vector<ActionRow> &WorkspaceTables::actions()
{
    static const std::vector<ActionRow> t = [] {
        // Joined once, on first use. The order of the lists fixes the order in which addallActions
        // fills the menus, so for "menuPlot", "menuView" and the others the rows appear as they
        // stand here.
        std::vector<ActionRow> all;
        for (const auto *list :
             {&fileaction(), &dataaction(), &figaction(), &analysisaction(), &toolwidaction()})
            all.insert(all.end(), list->begin(), list->end());
        return all;
    }();
    return t;
}

const std::vector<ActionRow> &WorkspaceTables::hiddenactions()
{
    // A null menu means that addoneAction creates the action but attaches it to no menu. It stays
    // reachable through actionContainer, and it still takes part in retranslation and icon
    // changes.
    static const std::vector<ActionRow> t{
        {"actionimportfile", TR("ImportFile"), nullptr, false, "loadfile", "import", nullptr},
        {"actionImportTable", TR("Import Table"), nullptr, false, "importResult", "import",
         nullptr},
        {"actionViewfittedSignal", TR("View fitted Signal"), nullptr, false, "viewfittedSignal",
         "line", nullptr},
        {"actionDropfittedSignal", TR("Drop fitted Signal"), nullptr, false, "dropfitdata", nullptr,
         nullptr},
        {"actionToCSV", TR("To CSV"), nullptr, false, "exportResult", "csv", nullptr},
        {"actionToExcel", TR("To Excel"), nullptr, false, "exportResult", "Excel", nullptr},
        {"actionToMatlabfile", TR("To Matlab file"), nullptr, false, "exportResult", "E-matlab",
         nullptr},
        {"actionToOrvTable", TR("To OrvTable"), nullptr, false, "exportResult", "Excel", nullptr},
        {"actionImportORVfig", TR("Import ORVfig"), nullptr, false, "importORVfig", "import",
         nullptr},
        {"actionImportORVfigfolder", TR("Import Figure Folder"), nullptr, false,
         "importorvfigfolder", "import", nullptr},
        {"actionDeleteCurrent", TR("DeleteCurrent"), nullptr, false, "deletedata", "delete",
         nullptr},
        {"actionDeleteChecked", TR("DeleteChecked"), nullptr, false, "deletecheckeddata",
         "delete_selected", nullptr},
        {"actionDeleteAll", TR("DeleteAll"), nullptr, false, "deletealldata", "deleteall", nullptr},
        {"actionDeleteFolder", TR("DeleteFolder"), nullptr, false, "deleteFolder",
         "delete_selected", nullptr},
        {"actionDeleteAllFolder", TR("DeleteAllFolder"), nullptr, false, "projectclear", "delete",
         nullptr},
        {"actionExpandAall", TR("ExpandAall"), nullptr, false, "expandall", "expand", nullptr},
        {"actionCollapseAll", TR("CollapseAll"), nullptr, false, "collapseAll", "collapse",
         nullptr},
        {"actionExportTableFolder", TR("Export Table Folder"), nullptr, false, "exporttablefolder",
         "Excel", nullptr},
        {"actionExportFigureFolder", TR("Export Figure Folder"), nullptr, false,
         "exportFigureFolder", "exportfig", nullptr},
        {"actionToorvdata", TR("Export Data Folder"), nullptr, false, "exportDatafolder", "Excel",
         nullptr},
        {"actionMergedata", TR("Merge Data"), nullptr, false, "mergedata", "merge_fill", nullptr},
    };
    return t;
}

#undef TR

namespace {

// The context string must equal the one in the TR macro above; otherwise the lookup finds no entry
// and returns the source text unchanged.
QString wtr(const char *source)
{
    return QCoreApplication::translate("Workspacewidget", source);
}
// The same lookup in the "Orvane" context, which the message boxes below use. A text has to be
// looked up in the context its translation was filed under.
QString otr(const char *source)
{
    return QCoreApplication::translate("Orvane", source);
}

} // namespace

// ---- Folder tree ------------------------------------------------------------------------

myTreeWidget::myTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    setAcceptDrops(true);
    setHeaderHidden(true);
}

std::optional<QStringList> myTreeWidget::droppedPaths(const QString &text, const QString &system)
{
    QString t = text;
    if (system == QLatin1String("Windows")) {
        t.remove(QStringLiteral("file:///"));
    } else if (system == QLatin1String("Linux")) {
        // One slash is put back because a Linux path begins with it, while a Windows path begins
        // with the drive letter. The carriage returns go as well, since the lines may end in
        // "\r\n" and the split below is on "\n" alone.
        t.replace(QStringLiteral("file:///"), QStringLiteral("/"));
        t.remove(QLatin1Char('\r'));
    } else {
        return std::nullopt;
    }
    QStringList lines = t.split(QLatin1Char('\n'));
    // The last piece is the empty text after the closing newline: "/a\n/b\n" splits into "/a",
    // "/b" and "", and the first two stay. The text is therefore expected to end with a newline
    // when it lists several files. A single piece is kept as it is.
    if (lines.size() >= 2)
        lines.removeLast();
    return lines;
}

// Collects the local files of a drag. Remote URLs are skipped, and a null `mime` gives an empty
// list, which takesAny then refuses.
QStringList myTreeWidget::dragPaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime)
        return paths;
    // Dragged files carry their URLs, which also spell names with blanks and non-ASCII
    // letters right; a text-only drag lists them one per line.
    for (const QUrl &u : mime->urls())
        if (u.isLocalFile())
            paths << u.toLocalFile();
    // The text is consulted only when the URLs gave no local file, so a drag carrying both forms
    // does not list its files twice. A system that droppedPaths does not know counts as no paths.
    if (paths.isEmpty() && mime->hasText())
        paths = droppedPaths(mime->text(), QString::fromStdString(config::systemName()))
                    .value_or(QStringList());
    paths.removeAll(QString());
    return paths;
}

namespace {
// One acceptable path is enough to welcome the whole drag, and without a takesPath filter any path
// will do. An empty list is refused even then, because any_of over nothing is false. The drop
// passes on the full list, so the receiver of dargsignal can still meet paths the filter would
// reject.
bool takesAny(const myTreeWidget *tree, const QStringList &paths)
{
    return std::any_of(paths.begin(), paths.end(),
                       [&](const QString &p) { return !tree->takesPath || tree->takesPath(p); });
}

// A dropped file is read, never taken: a move answered as done lets a file manager delete
// the recording about to be opened. A drag that offers no copy is refused.
bool acceptAsCopy(QDropEvent *event)
{
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    // The action is set before a plain accept(). acceptProposedAction() would put back the action
    // proposed by the source, which may be a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}
} // namespace

void myTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Cleared before the guarded block, so that a failure while the paths are read leaves the drag
    // unwelcome rather than with the answer to an earlier drag. Move events arrive in quick
    // succession and reuse this verdict instead of reading the paths again.
    m_dragWelcome = false;
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Drop files"), [&] {
        m_dragWelcome = takesAny(this, dragPaths(event->mimeData())) && acceptAsCopy(event);
        if (!m_dragWelcome)
            event->ignore();
    });
}

void myTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Drop files"), [&] {
        if (!m_dragWelcome || !acceptAsCopy(event))
            event->ignore();
    });
}

// Nothing to undo here: m_dragWelcome may keep its value, because the next dragEnterEvent resets
// it before deciding anew.
void myTreeWidget::dragLeaveEvent(QDragLeaveEvent *) {}

void myTreeWidget::dropEvent(QDropEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Drop files"), [&] {
        // The paths are read again and copied into the timer's closure, because the event and its
        // data do not outlast this handler. With `this` as context, the delayed call is dropped if
        // the tree is destroyed first.
        const QStringList paths = dragPaths(event->mimeData());
        if (!takesAny(this, paths) || !acceptAsCopy(event)) {
            event->ignore();
            return;
        }
        // The import runs once the drop is answered: its questions and messages would keep
        // the dragging program waiting for the answer.
        QTimer::singleShot(0, this, [this, paths] { emit dargsignal(paths); });
    });
}

// ---- Item table -------------------------------------------------------------------------

CheckBoxHeader::CheckBoxHeader(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
}

// Draws the section as usual and then a check box over section 0. The box follows `isOn`, which
// mousePressEvent toggles, so the drawn state and the state sent by checksignal share one source.
void CheckBoxHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The painter state is saved around the base call so that pens, fonts or clipping set there do
    // not carry over into the check box drawn afterwards.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // Truncated toward zero, as the press test expects.
    const_cast<CheckBoxHeader *>(this)->_y_offset = int((rect.height() - _width) / 2.0);
    // The vertical offset above is worked out before this test, for whichever section is painted.
    // With a height of 24 and a `_width` of 15 it is 4.5, cut to 4.
    if (logicalIndex != 0)
        return;
    QStyleOptionButton option;
    option.rect = QRect(rect.x() + _x_offset, rect.y() + _y_offset, _width, _height);
    option.state = QStyle::State_Enabled | QStyle::State_Active |
                   (isOn ? QStyle::State_On : QStyle::State_Off);
    style()->drawControl(QStyle::CE_CheckBox, &option, painter);
}

// Toggles the box when the press lands strictly inside it; a press exactly on its border does not
// count. The offsets must match those in paintSection, or the clickable area drifts away from the
// drawn box.
void CheckBoxHeader::mousePressEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Check all items"), [&] {
        const QPoint pos = event->position().toPoint();
        if (logicalIndexAt(pos) == 0) {
            const int x = sectionPosition(0);
            if (x + _x_offset < pos.x() && pos.x() < x + _x_offset + _width &&
                _y_offset < pos.y() && pos.y() < _y_offset + _height) {
                // The state changes before the signal goes out, so a receiver that reads `isOn`
                // sees the value it was sent. The update then redraws the box, as the toggle alone
                // repaints nothing.
                isOn = !isOn;
                emit checksignal(isOn);
                viewport()->update();
            }
        }
        // The base handler gets the press in both cases, so that resizing and clicking of sections
        // keep working.
        QHeaderView::mousePressEvent(event);
    });
}

myTableView::myTableView(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("itemtable"));
    setDragEnabled(true);
    // A double click opens the item; renaming it is F2 or a click on the selected row.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void myTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Open the item"), [&] {
        // The base handler first tells the double click (the item opens, which may take
        // longer than the double-click interval) and only then cancels the delayed rename.
        m_inDoubleClick = true;
        QTableView::mouseDoubleClickEvent(event);
    });
    // Cleared after the guarded block and not inside it, so that an exception contained by the
    // guard does not leave the flag set. Left set, it would keep on blocking delayed renames in
    // edit().
    m_inDoubleClick = false;
}

bool myTableView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The delayed rename of a click on the selected row comes with every trigger and no event.
    if (m_inDoubleClick && trigger == AllEditTriggers && !event)
        return false;
    // F2 and other direct requests pass through, since they come with their own trigger or with an
    // event. Only the combination of open double click, AllEditTriggers and no event is turned
    // away.
    return QTableView::edit(index, trigger, event);
}

// Takes the row from the selection and not from the current index, which can remain on a row after
// it is deselected. Gives -1 without a model or a selection. The window selects single whole rows,
// so the first index names the row.
int myTableView::currentRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.front().row();
}

// Joins folder, part and item name with commas in exactly this order, for example
// "Folder1,Table,sheet1". If one of the three is missing or is not text, the result is nullopt and
// startDrag begins no drag.
std::optional<QString> myTableView::dragText(const ValueDict &info)
{
    QStringList parts;
    for (const char *k : {"rootItem", "childItem", "ItemName"}) {
        const Value *v = info.find(k);
        if (!v || !v->isText())
            return std::nullopt;
        parts << QString::fromStdString(v->text());
    }
    return parts.join(QLatin1Char(','));
}

void myTableView::startDrag(Qt::DropActions)
{
    // Called from the view's mouse handling: the item's facts come from the model.
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Drag the item"), [&] {
        // `getinfo` is a hook supplied from outside the view; until it is set, dragging from the
        // table does nothing.
        if (!getinfo)
            return;
        const auto text = dragText(getinfo());
        if (!text)
            return;
        // setMimeData hands the data to the drag, and Qt disposes of the drag object when the
        // operation ends, so neither is deleted here.
        auto *mime = new QMimeData();
        mime->setText(*text);
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        // exec() does not return until the item is dropped or the drag is cancelled, and events
        // keep being handled meanwhile. The actions proposed by the view are ignored: the drag
        // offers a move and nothing else.
        drag->exec(Qt::MoveAction);
    });
}

// Welcomes any drag that carries text, including those from startDrag. The content is not examined
// at this point.
void myTableView::dragEnterEvent(QDragEnterEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Drag the item"), [&] {
        std::puts("Drag Enter");
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
    });
}

void myTableView::dragMoveEvent(QDragMoveEvent *)
{
    // The base handler is not called, so the view's own automatic scrolling and drop indicator
    // take no part in the drag.
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Drag the item"), [] { std::puts("Drag Move"); });
}

void myTableView::dragLeaveEvent(QDragLeaveEvent *)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Drag the item"), [] { std::puts("Drag Leave"); });
}

// ---- Version check ----------------------------------------------------------------------

ThreadWorker::ThreadWorker(std::function<std::optional<QString>()> function)
    : m_function(std::move(function))
{
    // no barrier: runs on the worker's thread, where run() catches what the function throws
    connect(this, &ThreadWorker::start, this, [this](const QString &) { run(); });
}

// Runs the stored function and reports through `finished` exactly once, whether it returned or
// threw. The flag tells the two apart: an empty result with a true flag means the function ran and
// had nothing to give.
void ThreadWorker::run()
{
    std::optional<QString> result;
    try {
        // The flag is set only after the function has returned, so a throw skips that line and the
        // handler below sets it to false.
        result = m_function();
        flag = true;
    } catch (const std::exception &e) {
        std::printf("%s\n", e.what());
        flag = false;
    } catch (...) {
        std::printf("unknown error\n");
        flag = false;
    }
    // The result is moved into the signal's argument, so `result` must not be read after this
    // line.
    emit finished(flag, parallel::HandedValue<std::optional<QString>>(std::move(result)));
}

// Compares dotted versions number by number, not as text: "1.10" is newer than "1.9.3" because 10
// exceeds 9. Gives nullopt when either side is not made purely of numbers, such as "1.2rc1", so
// that callers can tell "not newer" from "cannot say".
std::optional<bool> isNewerVersion(const QString &latest, const QString &running)
{
    auto parse = [](const QString &v) -> std::optional<std::vector<qulonglong>> {
        std::vector<qulonglong> out;
        for (const QString &part : v.trimmed().split(QLatin1Char('.'))) {
            bool ok = false;
            const qulonglong n = part.toULongLong(&ok);
            // toULongLong accepts a leading plus sign, which is no version part, so it is refused
            // separately. Empty parts, as in "1..2", and numbers too large for the type fail as
            // well.
            if (!ok || part.isEmpty() || part.startsWith(QLatin1Char('+')))
                return std::nullopt;
            out.push_back(n);
        }
        return out;
    };
    auto a = parse(latest), b = parse(running);
    if (!a || !b)
        return std::nullopt;
    // The shorter version is padded with zeros, so "2.0" and "2.0.0" are equal and neither is
    // newer. Without the padding the longer vector would compare as greater.
    const size_t n = std::max(a->size(), b->size());
    a->resize(n, 0);
    b->resize(n, 0);
    return *a > *b;
}

// ---- Frame ------------------------------------------------------------------------------

bool Workspacewidget::chooseFrameless(const std::string &stored, bool haveStored,
                                      const std::string &system, std::string *storeBack)
{
    // Nothing stored, or an empty text, falls back to the system: Windows and Linux get true with
    // "frameless" to store, any other system gets false with "default". `storeBack` is written in
    // this case alone, and it may be null.
    if (!haveStored || stored.empty()) {
        const bool frameless = system == "Windows" || system == "Linux";
        if (storeBack)
            *storeBack = frameless ? "frameless" : "default";
        return frameless;
    }
    // A stored "frameless" is overruled on Darwin, yet the stored text is left as it was. Any
    // other stored word means the native frame.
    return stored == "frameless" && system != "Darwin";
}

// Feeds the General section into the rule above. Without that section it still decides by system,
// but has nowhere to keep the answer. `back` stays empty when a choice was already stored, so that
// an existing setting is not rewritten.
bool Workspacewidget::chooseFrameless()
{
    config::ConfigSection *general = config::baseconfig()["General"];
    const Value *stored = general ? general->get("windowstyle") : nullptr;
    std::string back;
    const bool frameless = chooseFrameless(general ? general->text("windowstyle") : std::string(),
                                           stored != nullptr, config::systemName(), &back);
    if (!back.empty() && general)
        general->set("windowstyle", back);
    return frameless;
}

// Builds the complete frame. The frame kind is fixed here for the life of the window, because it
// goes to the base class constructor.
Workspacewidget::Workspacewidget(bool frameless)
    : ORVFramelessWindow(nullptr, frameless), ui(std::make_unique<Ui::MainWindow>())
{
    // Must come first: the lines below copy pointers to widgets that setupUi creates.
    ui->setupUi(this);
    mdiMain = ui->mdiMain;
    dockWidget = ui->dockWidget;
    label_ipython = ui->label_ipython;
    lineEdit_ipcwd = ui->lineEdit_ipcwd;
    logtextBrowser = ui->logtextBrowser;
    // Keeps the title shown inside the frameless menu bar equal to the window title. m_labelmenul
    // is made further down and only for a frameless window, hence the test for null.
    connectGuarded(this, &QWidget::windowTitleChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "Window title"), [this](const QString &t) {
                       if (m_labelmenul)
                           m_labelmenul->setText(t);
                   });
    config::ConfigSection *mpl = config::baseconfig()["matplotlib"];
    pltstyle =
        mpl ? QString::fromStdString(mpl->text("pltstyle", "default")) : QStringLiteral("default");
    // `theme` points at the shared theme object, so the style set here is what other users of
    // orvtheme() see. Only the name is taken over now; update_theme_event is the step that applies
    // the style sheet and the icons.
    theme = &orvtheme();
    config::ConfigSection *general = config::baseconfig()["General"];
    theme->style = general ? QString::fromStdString(general->text("theme", "lightblue"))
                           : QStringLiteral("lightblue");
    mdiMain->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    statusbar = new OrvStatusbar(this);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    setStatusBar(statusbar);
    // The bar has to exist before addallmenu, which attaches the top-level menus to it.
    if (isFrameless())
        menubar = new FramelessMenuBar(this);
    else
        menubar = new ORVMeauBar(this);
    menubar->setObjectName(QStringLiteral("menubar"));
    setMenuBar(menubar);
    setDockOptions(DOCKOPTIONS);
    if (isFrameless())
        ORVFramelessWindow::setWindowIcon(QStringLiteral(":/blue/orvane.ico"));
    else
        QMainWindow::setWindowIcon(QIcon(QStringLiteral(":/blue/orvane.ico")));
    // From here the order matters: menus first, then actions, which look up their menus by name,
    // and then the toolbars, which look up both.
    actionContainer.clear();
    menuContainer.clear();
    addallmenu();
    add_menu_theme(menuContainer.value(QStringLiteral("menuAppearance")));
    // The title of a frameless window is shown as a disabled entry in the menu bar. It is added
    // after the menus, so it stands behind them.
    if (isFrameless()) {
        m_labelmenul = new ORVAction();
        m_labelmenul->setParent(this);
        m_labelmenul->setEnabled(false);
        m_labelmenul->setObjectName(QStringLiteral("labelmenu"));
        m_labelmenul->setText(QStringLiteral("Orvane"));
        menubar->addAction(m_labelmenul);
    }
    addallActions();
    resize(1366, 768);
    ui->tabTree->setCurrentIndex(0);

    treeWidget_PE = new myTreeWidget(ui->splitter_2);
    treeWidget_PE->setObjectName(QStringLiteral("treeWidget_PE"));
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
    expanding.setHeightForWidth(treeWidget_PE->sizePolicy().hasHeightForWidth());
    treeWidget_PE->setSizePolicy(expanding);
    treeWidget_PE->setContextMenuPolicy(Qt::CustomContextMenu);
    treeWidget_PE->setFrameShape(QFrame::Panel);
    treeWidget_PE->setFrameShadow(QFrame::Raised);
    treeWidget_PE->setLineWidth(0);
    ui->splitter_2->setContentsMargins(0, 0, 0, 0);
    ui->splitter_2->addWidget(treeWidget_PE);

    tableWidget_PE = new myTableView(ui->splitter_2);
    tableWidget_PE->setObjectName(QStringLiteral("tableWidget_PE"));
    tableWidget_PE->setFrameShadow(QFrame::Raised);
    tableWidget_PE->setGridStyle(Qt::DashLine);
    // The header is replaced before the resize modes are set below; they apply to the header
    // installed at that moment and would be lost with a later replacement.
    header = new CheckBoxHeader(Qt::Horizontal);
    tableWidget_PE->setHorizontalHeader(header);
    ui->splitter_2->addWidget(tableWidget_PE);

    // The toolbars share the action objects of the menus, so that enabling, retranslating or
    // re-iconing an action changes both places at once. The names listed must occur in the action
    // tables, as an unknown one yields a null action.
    toolBar1 = addnewtoolbar(QStringLiteral("DataFile"));
    for (const char *n :
         {"actionImportData", "actionOpenDataTable", "actionOpenDataFig", "actionMergeresult",
          "actionExportResult", "actionExportFigure", "actiongc", "actionSave"})
        toolBar1->addAction(actionContainer.value(QLatin1String(n)));
    toolBar2 = addnewtoolbar(QStringLiteral("FrequentlyPlot"));
    for (const char *n :
         {"actioncustomplot", "actionLinechart", "actionHistchart", "actionLineerrorband",
          "actionScattering", "actionScatterkde", "actionHist2d", "actionPcolorMesh",
          "actionContour", "actionScHist", "actionBarPlot"})
        toolBar2->addAction(actionContainer.value(QLatin1String(n)));
    toolBar3 = addnewtoolbar(QStringLiteral("MdiWindow"));
    for (const char *n : {"actionCascade", "actionTilesub", "actionShowMin", "actionShowNormal"})
        toolBar3->addAction(actionContainer.value(QLatin1String(n)));
    // Holds one button for every plot action. It is hidden further down, and the same plots remain
    // reachable through the group buttons of the next toolbar.
    toolBar4 = addnewtoolbar(QStringLiteral("AllFigure"), Qt::BottomToolBarArea);
    for (const ActionRow &r : WorkspaceTables::figaction())
        toolBar4->addAction(actionContainer.value(QLatin1String(r.obname)));
    toolBar5 = addnewtoolbar(QStringLiteral("FigureGroup"), Qt::BottomToolBarArea);
    // A menu's own action placed on a toolbar becomes a button that opens that menu.
    for (const MenuRow &m : WorkspaceTables::menufiggroupmenu())
        toolBar5->addAction(menuContainer.value(QLatin1String(m.obname))->menuAction());
    // With InstantPopup a plain click opens the group menu. The buttons are made by the toolbar as
    // actions are added, so they can be found only after the loop above.
    for (QToolButton *b : toolBar5->findChildren<QToolButton *>())
        b->setPopupMode(QToolButton::InstantPopup);
    toolBar6 = addnewtoolbar(QStringLiteral("Analysis"));
    for (const ActionRow &r : WorkspaceTables::analysisaction())
        toolBar6->addAction(actionContainer.value(QLatin1String(r.obname)));
    toolBar4->hide();

    treeWidget_PE->setColumnCount(1);
    tableWidget_PE->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableWidget_PE->horizontalHeader()->setStretchLastSection(true);
    tableWidget_PE->setContextMenuPolicy(Qt::CustomContextMenu);
    tableWidget_PE->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget_PE->setSelectionMode(QAbstractItemView::SingleSelection);
    // tabBarClicked also comes when the clicked tab is already in front, so clicking the Log tab
    // again reloads the log.
    connect(ui->tabTree, &QTabWidget::tabBarClicked, this, [this](int i) {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Show the log"), [&] { updatelog(i); });
    });
    treeRoot.clear();
    mdiMain->setContextMenuPolicy(Qt::CustomContextMenu);
    ipythonqt = nullptr;
    dockWidget->hide();
    connectGuarded(ui->pbt_ipythonopen, &QPushButton::clicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "Open the console"), [this] { startipythgon(); });
    connectGuarded(ui->pbt_ipythonclose, &QPushButton::clicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "Close the console"), [this] { closeipython(); });
    connectGuarded(ui->pbt_ipythonrestart, &QPushButton::clicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "Restart the console"),
                   [this] { restartipython(); });
    // The folder is shown but not typed: setipythoncwd changes it through a dialog, so the field
    // and a running console are updated together.
    lineEdit_ipcwd->setReadOnly(true);
    lineEdit_ipcwd->setText(QDir::currentPath());
    connect(ui->tb_cwd, &QToolButton::clicked, this, [this] {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Choose the console folder"),
                [&] { setipythoncwd(); });
    });
}

// A version check under way ends with the window: its reply belongs to the window's
// network manager, and its answer to a closed window is dropped with the connection.
Workspacewidget::~Workspacewidget() = default;

// Creates a toolbar owned by the window and docks it in `area`. Toolbars sharing an area stand in
// the order of these calls.
QToolBar *Workspacewidget::addnewtoolbar(const QString &obname, Qt::ToolBarArea area)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(obname);
    // The name stays the key; the title, in the window's context menu, is translated.
    gui::setTitleCaption(bar, "Workspacewidget", obname.toUtf8().constData());
    bar->setMinimumSize(40, 40);
    addToolBar(area, bar);
    return bar;
}

// Maps the slot name of a table row to a call on this window. The table is static and shared, so
// its entries take the window as an argument, and the returned function binds `this`. An unknown
// name gives an empty function, which the caller in addoneAction tests; the action then does
// nothing when triggered.
std::function<void(QAction *)> Workspacewidget::slotByName(const QString &name)
{
    static const QMap<QString, std::function<void(Workspacewidget *, QAction *)>> table{
        {"close", [](Workspacewidget *w, QAction *) { w->close(); }},
        {"setwindowstle", [](Workspacewidget *w, QAction *a) { w->setwindowstle(a->text()); }},
        {"setpltstyle", [](Workspacewidget *w, QAction *) { w->setpltstyle(); }},
        {"showsubwindow",
         [](Workspacewidget *w, QAction *a) { w->showsubwindow(a->objectName()); }},
        {"openIPython", [](Workspacewidget *w, QAction *) { w->openIPython(); }},
        {"checkupdate", [](Workspacewidget *w, QAction *) { w->checkupdate(); }},
        {"orvhelp", [](Workspacewidget *w, QAction *) { w->orvhelp(); }},
        {"about", [](Workspacewidget *w, QAction *) { w->about(); }},
        {"opentestmodel", [](Workspacewidget *w, QAction *) { w->opentestmodel(); }},
        {"expandall", [](Workspacewidget *w, QAction *) { w->expandall(); }},
        {"collapseAll", [](Workspacewidget *w, QAction *) { w->collapseAll(); }},
    };
    const auto it = table.find(name);
    if (it == table.end())
        return {};
    auto fn = it.value();
    return [this, fn](QAction *a) { fn(this, a); };
}

// Creates one action, connects it and attaches it to its menu. The menu name must already be in
// menuContainer, because the looked-up pointer is used at once; a null name leaves the action
// outside the menus.
ORVAction *Workspacewidget::addoneAction(const QString &obname, const QString &text,
                                         const char *menubarName, bool Checkable,
                                         const char *callback, const char *shortcut)
{
    auto *action = new ORVAction(this);
    action->setObjectName(obname);
    action->setToolTip(text);
    action->setCheckable(Checkable);
    action->setText(text);
    if (shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    if (callback) {
        // Looked up when triggered: the derived controller's slots exist only once its own
        // constructor runs, after this frame has built the actions.
        const QString slotName = QString::fromLatin1(callback);
        // The guard gets the caption as it reads when the action is triggered, and so in the
        // current language. The slot receives the action itself, so several rows can share one
        // slot.
        connect(action, &QAction::triggered, this, [this, action, slotName](bool) {
            guarded(this, action->text(), [&] {
                if (auto slot = slotByName(slotName))
                    slot(action);
            });
        });
    }
    if (menubarName)
        menuContainer.value(QLatin1String(menubarName))->addAction(action);
    return action;
}

// Creates a menu, registers it under `obname` and hangs it on a bar or on another menu. With any
// other parent, or none, the menu is still registered but appears nowhere.
ORVMenu *Workspacewidget::addmenu(const QString &obname, const QString &title, QWidget *uppermenu)
{
    auto *menu = new ORVMenu(uppermenu);
    menu->setObjectName(obname);
    menu->setTitle(title);
    menuContainer.insert(obname, menu);
    if (auto *bar = qobject_cast<QMenuBar *>(uppermenu))
        bar->addAction(menu->menuAction());
    else if (auto *m = qobject_cast<QMenu *>(uppermenu))
        m->addAction(menu->menuAction());
    return menu;
}

// Top-level menus come first because the submenu rows look up their parent in menuContainer:
// "menulinefig" can be attached only once "menuPlot" is there.
void Workspacewidget::addallmenu()
{
    for (const MenuRow &r : WorkspaceTables::menuBarmenu())
        addmenu(QLatin1String(r.obname), wtr(r.caption), menubar);
    for (const auto *table :
         {&WorkspaceTables::menuBarsubmenus(), &WorkspaceTables::menufiggroupmenu(),
          &WorkspaceTables::menuanalysismenu()})
        for (const MenuRow &r : *table)
            addmenu(QLatin1String(r.obname), wtr(r.caption),
                    menuContainer.value(QLatin1String(r.parent)));
}

void Workspacewidget::addallActions()
{
    for (const auto *table : {&WorkspaceTables::actions(), &WorkspaceTables::hiddenactions()})
        for (const ActionRow &r : *table) {
            // A row without caption and object name is a separator. It is added to its menu at
            // this point of the sequence and is not registered, so every later walk over the
            // tables has to skip such rows.
            if (!r.caption && !r.obname) {
                menuContainer.value(QLatin1String(r.menu))->addSeparator();
                continue;
            }
            ORVAction *a = addoneAction(QLatin1String(r.obname), wtr(r.caption), r.menu,
                                        r.checkable, r.slot, r.shortcut);
            // Menus, toolbars, retranslation and icon changes all find the action through this
            // entry. The key is the object name of the row.
            actionContainer.insert(QLatin1String(r.obname), a);
        }
}

void Workspacewidget::test2()
{
    std::puts("popup");
    std::fflush(stdout);
}

void Workspacewidget::resetText()
{
    applyTranslatedTexts();
}

// Sets the captions again in the language now installed. It works from the source texts in the
// tables and not from what is shown, so switching back and forth loses nothing. The containers
// must already be filled, since the looked-up pointers are used without a test.
void Workspacewidget::applyTranslatedTexts()
{
    for (const auto *table : {&WorkspaceTables::actions(), &WorkspaceTables::hiddenactions()})
        for (const ActionRow &r : *table) {
            if (!r.caption && !r.obname)
                continue;
            ORVAction *a = actionContainer.value(QLatin1String(r.obname));
            a->setText(wtr(r.caption));
            a->setToolTip(wtr(r.caption));
        }
    for (const auto *table : {&WorkspaceTables::menuBarmenu(), &WorkspaceTables::menuBarsubmenus(),
                              &WorkspaceTables::menufiggroupmenu()})
        for (const MenuRow &r : *table)
            menuContainer.value(QLatin1String(r.obname))->setTitle(wtr(r.caption));
    // The form's dock and console texts, in this window's context.
    ui->dockWidget_2->setWindowTitle(wtr("Project Manager"));
    ui->tabTree->setTabText(ui->tabTree->indexOf(ui->ProjectExplorer), wtr("Project Explorer"));
    ui->tabTree->setTabText(ui->tabTree->indexOf(ui->tab_3), wtr("Log"));
    ui->pbt_ipythonopen->setText(wtr("Open"));
    ui->pbt_ipythonrestart->setText(wtr("Restart"));
    ui->pbt_ipythonclose->setText(wtr("Close"));
    ui->label->setText(wtr("Path:"));
    // The header texts belong to the model, so the view is told to ask for them again. With no
    // columns the last index would be -1; max() keeps it at 0.
    if (QAbstractItemModel *items = tableWidget_PE->model())
        emit items->headerDataChanged(Qt::Horizontal, 0, std::max(0, items->columnCount() - 1));
    // Only the parts below a folder are translated, each from its key. Folder names belong to the
    // user's project and stay as they are.
    for (auto &[name, entry] : treeRoot)
        for (auto &[part, item] : entry.subtree)
            item->setText(0, wtr(part.toUtf8().constData()));
}

// ---- Folder tree ------------------------------------------------------------------------

Workspacewidget::TreeEntry *Workspacewidget::treeEntry(const QString &folder)
{
    // A linear search by exact name. The returned pointer refers into treeRoot, so it must not be
    // kept across treeInit, which clears and refills that list.
    for (auto &[name, entry] : treeRoot)
        if (name == folder)
            return &entry;
    return nullptr;
}

// Rebuilds the tree from a dictionary of folder names, each holding a dictionary of parts. A
// folder whose value is not a dictionary appears without children.
void Workspacewidget::treeInit(const ValueDict &newNode)
{
    // Clearing the widget deletes its items, and treeRoot holds plain pointers to them, so the two
    // are cleared together.
    treeWidget_PE->clear();
    treeRoot.clear();
    for (const std::string &folder : newNode.keys()) {
        const QString name = QString::fromStdString(folder);
        TreeEntry entry;
        entry.id = creatTreeRoot(name);
        const Value &parts = newNode.at(folder);
        if (parts.isDict())
            for (const std::string &part : parts.dict().keys()) {
                QTreeWidgetItem *child = creatTreeChild(QString::fromStdString(part));
                entry.id->addChild(child);
                entry.subtree[QString::fromStdString(part)] = child;
            }
        treeRoot.emplace_back(name, std::move(entry));
    }
}

// The item is constructed with the tree as its parent, which appends it at the top level and gives
// the tree its ownership. creatTreeChild makes a free item instead, which treeInit then adds to
// its folder.
QTreeWidgetItem *Workspacewidget::creatTreeRoot(const QString &rootname)
{
    auto *item = new QTreeWidgetItem(treeWidget_PE);
    item->setText(0, rootname);
    return item;
}

QTreeWidgetItem *Workspacewidget::creatTreeChild(const QString &nodename)
{
    // The part's name is the key the project uses; the tree shows it translated.
    auto *item = new QTreeWidgetItem();
    item->setData(0, Qt::UserRole, nodename);
    item->setText(0, wtr(nodename.toUtf8().constData()));
    return item;
}

// Reports the selection as "rootitem" and "childitem". With no selection both are empty values; on
// a folder with children only the root is named; on a part both are. Callers must test for text,
// as bringForward does, before reading either.
ValueDict Workspacewidget::getcurrentTreeSelected() const
{
    ValueDict out;
    QTreeWidgetItem *item = treeWidget_PE->currentItem();
    if (!item) {
        out.set("rootitem", Value());
        out.set("childitem", Value());
    } else if (item->childCount() > 0) {
        out.set("rootitem", Value(item->text(0).toStdString()));
        out.set("childitem", Value());
    } else {
        out.set("rootitem",
                Value(item->parent() ? item->parent()->text(0).toStdString() : std::string()));
        // The stored key is preferred to the shown text, which may be translated. A "Data" part
        // under "Folder1" gives "Folder1" and "Data" in whatever language the tree is displayed.
        const QVariant key = item->data(0, Qt::UserRole);
        out.set("childitem", Value((key.isValid() ? key.toString() : item->text(0)).toStdString()));
    }
    return out;
}

void Workspacewidget::expandall()
{
    treeWidget_PE->expandAll();
}

void Workspacewidget::collapseAll()
{
    treeWidget_PE->collapseAll();
}

void Workspacewidget::tableshowEnteritem(const QString &text)
{
    tableWidget_PE->setToolTip(text);
}

// ---- Themes -----------------------------------------------------------------------------

QString Workspacewidget::skinstyle() const
{
    return theme->icostyle();
}

namespace {
QIcon styleIcon(const QString &set, const QString &ico)
{
    QIcon icon;
    // The set name is used twice, as folder and as suffix: set "blue" and icon "save-as" give
    // ":/blue/save-as_blue.svg". Passing both texts to one arg() call replaces them in a single
    // pass, so a percent sign in a name is not taken for a place mark.
    icon.addFile(QStringLiteral(":/%1/%2_%1.svg").arg(set, ico), QSize(), QIcon::Normal,
                 QIcon::Off);
    return icon;
}
} // namespace

void Workspacewidget::setIcon(QAction *item, const QString &ico)
{
    item->setIcon(styleIcon(skinstyle(), ico));
}

void Workspacewidget::setIcon(QMenu *item, const QString &ico)
{
    item->setIcon(styleIcon(skinstyle(), ico));
}

// Puts the icons of the current theme on all actions and menus whose row names one. The argument
// is not used: setIcon asks skinstyle(), so theme->style has to be set before the call. Separator
// rows have no icon and drop out at the same test.
void Workspacewidget::setqss(const QString &)
{
    for (const auto *table : {&WorkspaceTables::actions(), &WorkspaceTables::hiddenactions()})
        for (const ActionRow &r : *table)
            if (r.icon)
                setIcon(actionContainer.value(QLatin1String(r.obname)), QLatin1String(r.icon));
    for (const auto *table :
         {&WorkspaceTables::menuBarsubmenus(), &WorkspaceTables::menufiggroupmenu()})
        for (const MenuRow &r : *table)
            if (r.icon)
                setIcon(menuContainer.value(QLatin1String(r.obname)), QLatin1String(r.icon));
}

// Returns the whole file as text, or an empty string if it cannot be opened. An empty result
// passed to setStyleSheet removes the style sheet of the window.
QString CommonHelper::readQss(const QString &style)
{
    QFile f(style);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QTextStream in(&f);
    return in.readAll();
}

// Fills the menu with one checkable entry per style, in an exclusive group so that choosing one
// unchecks the others. The menu is remembered because update_theme_event reads and sets the check
// marks.
void Workspacewidget::add_menu_theme(QMenu *menu)
{
    menu_theme_ = menu;
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    for (int i = 0; i < stylelist().size(); ++i) {
        auto *a = new ORVAction(this);
        connect(a, &QAction::triggered, this, [this](bool checked) {
            guarded(this, QT_TRANSLATE_NOOP("Barrier", "Apply the theme"),
                    [&] { update_theme_event(checked); });
        });
        // Theme names are shown as they are named, in every language.
        a->setData(stylelist()[i]);
        a->setText(stylelist()[i]);
        a->setCheckable(true);
        // The first style is checked only as a start. A call of update_theme_event without an
        // argument moves the mark to the style taken from the settings.
        a->setChecked(i == 0);
        group->addAction(a);
        menu->addAction(a);
    }
}

// Works in two directions. With a value, which is what a click supplies, the checked entry decides
// the theme; without one, the theme already set decides which entry is checked. Only the presence
// of the argument counts, not whether it is true.
void Workspacewidget::update_theme_event(std::optional<bool> chosen)
{
    if (chosen) {
        for (QAction *a : menu_theme_->actions())
            if (a->isChecked()) {
                theme->style = a->data().toString();
                break;
            }
    } else {
        for (QAction *a : menu_theme_->actions())
            if (a->data().toString() == theme->style) {
                // setChecked does not emit `triggered`, so marking the entry does not lead back
                // into this method. If no entry bears the stored name, the mark stays where it was
                // and the style is kept.
                a->setChecked(true);
                break;
            }
    }
    if (config::ConfigSection *general = config::baseconfig()["General"]) {
        general->set("theme", theme->style.toStdString());
        general->set("iconstyle", theme->icostyle().toStdString());
    }
    // From here both directions run alike: settings, style sheet, icons, and last the signal. By
    // the time a listener is told of the new icon set, this window has already changed over.
    config::baseconfig().write();
    setStyleSheet(CommonHelper::readQss(theme->qssfile()));
    setqss(theme->icostyle());
    emit gui::themenotifier().iconsetChanged(theme->icostyle());
}

// ---- Plot style and window style --------------------------------------------------------

void Workspacewidget::setpltstyle()
{
    // "default" heads the list and is preselected. The list is editable, so the answer can be a
    // name that is not in it, and the code below has to be ready for a refusal.
    QStringList styles{QStringLiteral("default")};
    for (const std::string &name : plot::availableStyles())
        styles << QString::fromStdString(name);
    // Title and label stand as they are in every language.
    const auto chosen = asker().item(this, QStringLiteral("Set Plot Style"),
                                     QStringLiteral("Style:"), styles, 0, true);
    if (!chosen || chosen->isEmpty())
        return;
    // A name the plot layer rejects (typed into the box) leaves it on the default style and
    // keeps the stored choice: stored, it would stop every figure window from opening.
    plot::useStyle("default");
    try {
        plot::useStyle(chosen->toStdString());
    } catch (const std::exception &e) {
        asker().message(this, QMessageBox::Information, otr("Alert"),
                        QString::fromStdString(e.what()), QMessageBox::Ok);
        return;
    }
    // Reached only after the plot layer took the name, so the member and the setting change
    // together or not at all. The setting is stored as a list with one element.
    pltstyle = *chosen;
    if (config::ConfigSection *mpl = config::baseconfig()["matplotlib"])
        mpl->set("pltstyle", Value(ValueList{Value(chosen->toStdString())}));
}

// Stores the window style chosen by its menu caption. The open window keeps its frame;
// chooseFrameless reads the setting when the kind of frame is next decided.
void Workspacewidget::setwindowstle(const QString &caption)
{
    config::ConfigSection *general = config::baseconfig()["General"];
    if (!general)
        return;
    const Value *stored = general->get("windowstyle");
    if (stored && general->text("windowstyle") == caption.toStdString())
        return;
    // The caption may be translated; the setting keeps the English name.
    const std::string value = caption == wtr("frameless") ? "frameless"
                              : caption == wtr("default") ? "default"
                                                          : caption.toStdString();
    // Compared a second time with the English name: a translated caption differs from the stored
    // text in the test above even when it means the same style. Without this, choosing the current
    // style again would rewrite the settings file.
    if (stored && general->text("windowstyle") == value)
        return;
    general->set("windowstyle", value);
    config::baseconfig().write();
}

// ---- Console dock and Log tab -----------------------------------------------------------

void Workspacewidget::testsignal()
{
    std::puts("test");
    std::fflush(stdout);
}

void Workspacewidget::showNPTB()
{
    std::puts("ds");
    std::fflush(stdout);
    if (QAction *a = actionContainer.value(QStringLiteral("actionnanoporetoolbox")))
        a->setEnabled(true);
}

// Adds no names at this level. startipythgon calls it with a fresh namespace before the console is
// built on that namespace.
void Workspacewidget::bindConsoleNames(console::ConsoleNamespace &) {}

// Creates the console on first use and afterwards only shows the existing one, so its session
// continues when the dock was merely hidden. The hint label and the console take turns: the label
// is hidden here and comes back in closeipython.
void Workspacewidget::startipythgon()
{
    label_ipython->hide();
    if (!ipythonqt) {
        auto names = std::make_shared<console::ConsoleNamespace>();
        // The names are bound before the console receives the namespace, so they are already there
        // when push_vars runs.
        bindConsoleNames(*names);
        auto *console = new consolepanel::ConsoleWidget(dockWidget, names);
        ipythonqt = console;
        console->push_vars();
        ui->verticalLayout_ipython->addWidget(console);
        // ipythonqt is a guarded pointer: the console deletes itself when closed.
        console->show();
    } else {
        ipythonqt->show();
    }
    if (dockWidget->isHidden())
        dockWidget->show();
}

// Ends the console and brings back the hint label, which also happens when no console is open. The
// sequence is: end the session, take the widget out of the layout, forget it, close it.
void Workspacewidget::closeipython()
{
    label_ipython->show();
    auto *console = qobject_cast<consolepanel::ConsoleWidget *>(ipythonqt.data());
    if (!console)
        return;
    console->consoleclose();
    ui->verticalLayout_ipython->removeWidget(console);
    // Forgotten before close(), so that a new Open creates a fresh console even if the old widget
    // has not been deleted yet.
    ipythonqt = nullptr;
    console->close();
}

void Workspacewidget::restartipython()
{
    if (auto *console = qobject_cast<consolepanel::ConsoleWidget *>(ipythonqt.data()))
        console->requestRestartKernel();
}

void Workspacewidget::setipythoncwd()
{
    const QString folder = asker().folder(nullptr, QString(), QString());
    // An empty name means the dialog was cancelled; the field and the console then keep their
    // folder.
    if (folder.isEmpty())
        return;
    lineEdit_ipcwd->setText(folder);
    if (auto *console = qobject_cast<consolepanel::ConsoleWidget *>(ipythonqt.data()))
        console->setcwd(folder);
}

void Workspacewidget::openIPython()
{
    dockWidget->show();
}

// Reloads the log into its tab. Index 1 is the Log tab, and clicks on other tabs are ignored. The
// file is read whole each time, so the view is a snapshot and does not follow the log as it grows.
void Workspacewidget::updatelog(int tabnum)
{
    if (tabnum != 1)
        return;
    const QString path = logFilePath();
    logtextBrowser->clear();
    // The path is shown before the file is opened, so the user sees where the log should be even
    // if it cannot be read.
    logtextBrowser->append(path);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    logtextBrowser->append(QString::fromUtf8(f.readAll()));
}

// ---- Version check ----------------------------------------------------------------------

namespace {

// The version a finished answer of the package index names.
std::optional<QString> versionIn(QNetworkReply &reply)
{
    // The status is 0 when no HTTP answer arrived, for instance without a connection or after the
    // timeout. Only that case prints the network error; an HTTP answer other than 200 gives
    // nullopt without a message.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply.error() != QNetworkReply::NoError && status == 0) {
        std::printf("%s\n", qPrintable(reply.errorString()));
        return std::nullopt;
    }
    if (status != 200)
        return std::nullopt;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.readAll(), &err);
    // A missing key gives an undefined value, not an error, so the whole chain can be read before
    // anything is tested. An answer such as {"info":{"version":"1.4.2"}} gives "1.4.2".
    const QJsonValue v =
        doc.object().value(QStringLiteral("info")).toObject().value(QStringLiteral("version"));
    if (err.error != QJsonParseError::NoError || !v.isString()) {
        std::printf("%s\n", err.error != QJsonParseError::NoError
                                ? qPrintable(err.errorString())
                                : "the answer holds no info/version");
        return std::nullopt;
    }
    return v.toString();
}

} // namespace

// Asks for the latest version without blocking and calls `done` on completion, with nullopt for
// any failure. `pending` marks the request as running, and callers test it before starting
// another.
void Workspacewidget::getlatestverion(QPointer<QNetworkReply> &pending,
                                      std::function<void(const std::optional<QString> &)> done)
{
    // Read here, on the GUI thread, which is the one that writes the settings.
    QNetworkRequest request(QUrl(QString::fromStdString(config::onlineSetting("versionurl"))));
    // In milliseconds, thus 200 seconds without data being transferred. The request is then
    // aborted and ends through `finished` like any other failure, so `pending` is cleared then as
    // well.
    request.setTransferTimeout(200000);
    // One manager is created on first need, shared by both kinds of check and owned by the window.
    if (!m_net)
        m_net = new QNetworkAccessManager(this);
    QNetworkReply *reply = m_net->get(request);
    pending = reply;
    // The window is the context: once it is destroyed (and its manager with the reply), no
    // answer arrives. `pending` is a member of the window, so it lives as long.
    connectGuarded(reply, &QNetworkReply::finished, this,
                   QT_TRANSLATE_NOOP("Barrier", "Version check"),
                   [reply, &pending, done = std::move(done)] {
                       // deleteLater only schedules the deletion, so the reply can still be read
                       // two lines down. `pending` is cleared before `done` runs, because `done`
                       // may keep a message box open for long and must not look like a running
                       // request.
                       reply->deleteLater();
                       pending = nullptr;
                       done(versionIn(*reply));
                   });
}

// The check asked for by the user, which answers in every case: failure, up to date, or a new
// version with the offer to open the install page. A second request while one is running is
// ignored.
void Workspacewidget::checkupdate()
{
    if (versionReply)
        return;
    QAction *action = actionContainer.value(QStringLiteral("actioncheckupdate"));
    if (action)
        action->setEnabled(false);
    // The action was disabled for the length of the request and is enabled again first thing in
    // the answer, before any message box holds up the rest.
    getlatestverion(versionReply, [this, action](const std::optional<QString> &latest) {
        if (action)
            action->setEnabled(true);
        const auto newer = latest ? isNewerVersion(*latest, version) : std::nullopt;
        if (!latest || !newer) {
            // An answer that names no comparable version is as good as none.
            asker().message(this, QMessageBox::Information, otr("Updata"), otr("connection failed"),
                            QMessageBox::Yes);
            return;
        }
        if (!*newer) {
            asker().message(this, QMessageBox::Information, otr("Updata"),
                            otr("The current version is the latest!"), QMessageBox::Yes);
            return;
        }
        const auto answer = asker().message(
            this, QMessageBox::Information, otr("Updata"),
            otr("New version {} is available!").replace(QStringLiteral("{}"), *latest),
            QMessageBox::Yes | QMessageBox::No);
        // The update button appears whichever way the question is answered, so a user who declines
        // can still come back to it.
        statusbar->pbt_update->show();
        if (answer == QMessageBox::Yes)
            QDesktopServices::openUrl(
                QUrl(QString::fromStdString(config::onlineSetting("installpage"))));
    });
}

// The quiet check: it shows no message boxes and says nothing when it fails. It has its own
// pending pointer, so it neither blocks checkupdate nor is blocked by it.
void Workspacewidget::initchecklog()
{
    if (initReply)
        return;
    getlatestverion(initReply, [this](const std::optional<QString> &latest) {
        showupdate(latest.has_value(), latest);
    });
}

// Shows the button and a status message only for a version known to be newer. A failed request, an
// answer that cannot be compared and an equal or older version all end without a trace.
void Workspacewidget::showupdate(bool flag, const std::optional<QString> &latest)
{
    if (!latest || !flag)
        return;
    const auto newer = isNewerVersion(*latest, version);
    if (!newer || !*newer)
        return;
    statusbar->pbt_update->show();
    statusbar->showMessage(QStringLiteral("New Version %1 is available!").arg(*latest));
}

// ---- Document area ----------------------------------------------------------------------

void Workspacewidget::showsubwindow(const QString &sender)
{
    // Cascading and tiling first return all visible windows to normal size, so minimized or
    // maximized ones join the arrangement. Any other sender name leaves the area untouched.
    const bool restore = sender == QLatin1String("actionCascade") ||
                         sender == QLatin1String("actionTilesub") ||
                         sender == QLatin1String("actionShowNormal");
    const bool minimise = sender == QLatin1String("actionShowMin");
    if (!restore && !minimise)
        return;
    // Hidden windows are passed over: they belong to a folder part that is not selected, and
    // showNormal would bring them into view.
    for (QMdiSubWindow *w : mdiMain->subWindowList()) {
        if (w->isHidden())
            continue;
        if (minimise)
            w->showMinimized();
        else
            w->showNormal();
    }
    if (sender == QLatin1String("actionCascade"))
        mdiMain->cascadeSubWindows();
    else if (sender == QLatin1String("actionTilesub"))
        mdiMain->tileSubWindows();
}

// Decides whether an item belongs to the tree node given by folder and part. Without a folder
// nothing matches; a folder without a part matches all its items. An unknown part name matches
// none.
bool nodeShows(const QString &folder, const QString &part, const ItemFacts &item)
{
    if (folder.isEmpty() || item.rootitem != folder)
        return false;
    const QString &type = item.widgettype;
    if (part.isEmpty())
        return true;
    if (part == QLatin1String("Data"))
        return item.childitem == QLatin1String("Data") &&
               (type == QLatin1String("BlfFigure") || type == QLatin1String("RawDataFigure") ||
                type == QLatin1String("SpeDataFigure"));
    // The Table node also shows figures. A "figure" under the Figure part appears at both the
    // Table and the Figure node, whereas a "SignalFigure" there appears at Table only, because the
    // last rule accepts just "figure".
    if (part == QLatin1String("Table"))
        return (item.childitem == QLatin1String("Table") ||
                item.childitem == QLatin1String("Figure")) &&
               (type == QLatin1String("Table") || type == QLatin1String("figure") ||
                type == QLatin1String("SignalFigure"));
    return part == QLatin1String("Figure") && item.childitem == QLatin1String("Figure") &&
           type == QLatin1String("figure");
}

namespace {

// A press on a sub-window's title bar or frame makes it the active window of the area, also
// while the main window has no focus (as under a display without a window manager), where
// the press raises nothing and the plot menu took the sheet activated before.
class PressActivates : public QObject {
public:
    explicit PressActivates(QMdiArea *area) : QObject(area), m_area(area)
    {
        // openSubWindow searches for this name to reuse the filter, so one object serves all
        // windows of the area. The area is its parent and deletes it.
        setObjectName(QStringLiteral("subWindowPresses"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            guarded(m_area, QT_TRANSLATE_NOOP("Barrier", "Activate the window"), [&] {
                auto *sub = qobject_cast<QMdiSubWindow *>(watched);
                // An already active window is left alone, which avoids a needless activation on
                // each press.
                if (sub && sub->isVisible() && m_area->activeSubWindow() != sub)
                    m_area->setActiveSubWindow(sub);
            });
        // The press is only observed. Returning true would swallow it, and title bars could no
        // longer be dragged.
        return false;
    }

private:
    QMdiArea *m_area;
};

} // namespace

// Finds the place of a new sub-window on a diagonal of spots 28 pixels apart: one step past the
// window at `after`, or at the corner without one. Spots for which `taken` is true are skipped.
// With `after` at (56, 56) the search begins at 56 / 28 + 1 = 3, the spot (84, 84).
QRect subWindowPlace(QSize wanted, QSize area, std::optional<QPoint> after,
                     const std::function<bool(QPoint)> &taken)
{
    // An area without extent, as before the first layout, offers nothing to fit into, so the
    // window gets its wanted size at the corner. This also keeps the arithmetic below away from
    // negative sizes.
    if (area.width() <= 0 || area.height() <= 0)
        return QRect(QPoint(0, 0), wanted);
    const QSize size = wanted.boundedTo(area);
    constexpr int step = 28; // about one title bar, as the area's own cascade
    // A window further down the cascade gives up some of its size to stay inside the area,
    // down to this; a spot that would leave it smaller is past the cascade's end.
    const QSize least = size.boundedTo(QSize(480, 360));
    // Counts the spots that leave at least the least size. A window of 800 by 600 in an area of
    // 1000 by 700 has 480 by 360 as its least: (1000 - 480) / 28 is 18, (700 - 360) / 28 is 12, so
    // 12 + 1 = 13 spots. The added one is the corner, so the count is at least 1 and the modulo
    // below cannot divide by zero.
    const int spots =
        std::min((area.width() - least.width()) / step, (area.height() - least.height()) / step) +
        1;
    int first = 0;
    if (after)
        first = std::max(after->x(), after->y()) / step + 1;
    // Past the last spot the cascade starts again at the corner. A window dragged far out to the
    // upper left gives a negative number and is treated alike.
    if (first < 0 || first >= spots)
        first = 0;
    int k = first;
    // Tries each spot once, wrapping round at the end. If all are taken, k keeps its first value
    // and the new window covers another one.
    for (int tries = 0; taken && tries < spots; ++tries) {
        const int at = (first + tries) % spots;
        if (!taken(QPoint(at * step, at * step))) {
            k = at;
            break;
        }
    }
    const QPoint at(k * step, k * step);
    // The size is cut to what remains to the right and below. In the 1000 by 700 example, the last
    // spot (336, 336) leaves 664 by 364, so a window of 800 by 600 becomes 664 by 364.
    return QRect(at, size.boundedTo(QSize(area.width() - at.x(), area.height() - at.y())));
}

// Puts `window` into a new sub-window, gives it a free place and brings it to the front. An
// invalid `size` means the natural one. The sub-window deletes itself when closed, so the returned
// pointer must not be used after that.
QMdiSubWindow *Workspacewidget::openSubWindow(QWidget *window, QSize size, const QIcon &icon)
{
    // The place is taken before the new window joins the area (it becomes the active one),
    // from the window in front; the current window is that one also while the main window has
    // no focus.
    std::optional<QPoint> after;
    // A hidden, minimized or maximized window has no useful position to step on from, so it leaves
    // `after` empty and the cascade starts at the corner.
    if (const QMdiSubWindow *active = mdiMain->currentSubWindow();
        active && active->isVisible() && !active->isMinimized() && !active->isMaximized())
        after = active->pos();
    // Past the spots other windows already hold: figures are made from the sheet, which is
    // active again for each, so stepping from the active window alone put every new figure
    // at the same spot over the last.
    const QList<QMdiSubWindow *> open = mdiMain->subWindowList();
    // The list was fetched before the new window is added, so the new window cannot block a spot
    // for itself. Only windows at exactly that position count; one that merely overlaps does not.
    auto taken = [&](QPoint at) {
        for (const QMdiSubWindow *w : open)
            if (w->isVisible() && !w->isMinimized() && !w->isMaximized() && w->pos() == at)
                return true;
        return false;
    };
    QMdiSubWindow *sub = mdiMain->addSubWindow(window);
    // No size given: the size the area gives a new sub-window, its window's own.
    const QSize wanted = size.isValid() ? size : sub->sizeHint();
    const QRect place = subWindowPlace(wanted, mdiMain->viewport()->size(), after, taken);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The first window creates the filter and later ones find it. Only direct children of the area
    // are searched, so nothing nested inside a document can match by name.
    QObject *presses = mdiMain->findChild<QObject *>(QStringLiteral("subWindowPresses"),
                                                     Qt::FindDirectChildrenOnly);
    sub->installEventFilter(presses ? presses : new PressActivates(mdiMain));
    sub->setWindowIcon(icon);
    sub->setGeometry(place);
    // Comes after the geometry is set, so the window appears at its final place, and bringForward
    // can still pull it inside the area.
    bringForward(sub);
    return sub;
}

// Makes an existing or new sub-window visible, active and focused, whatever hid it: another tree
// node, minimizing, a hidden content widget or a position outside the area. Null is ignored.
void Workspacewidget::bringForward(QMdiSubWindow *sub)
{
    if (!sub)
        return;
    // A window hidden with its folder part shows when the tree moves to that part; the
    // selection handler shows and hides the area's windows for the new node.
    if (const auto facts = widgetinfo(sub->widget()); facts && !facts->rootitem.isEmpty()) {
        const ValueDict node = getcurrentTreeSelected();
        const auto text = [&](const char *key) {
            const Value *v = node.find(key);
            return v && v->isText() ? QString::fromStdString(v->text()) : QString();
        };
        // The tree moves only if the current node would not show the item, so a figure opened
        // while its folder is selected does not change the selection. Windows without item facts,
        // or of a folder not in the tree, skip this step.
        if (!nodeShows(text("rootitem"), text("childitem"), *facts))
            if (TreeEntry *e = treeEntry(facts->rootitem)) {
                const auto part = e->subtree.find(facts->childitem);
                // If the folder has no such part, the folder itself is selected, and nodeShows
                // accepts all items of a folder there.
                treeWidget_PE->setCurrentItem(part != e->subtree.end() ? part->second : e->id);
            }
    }
    // show() is used for windows that are not minimized because showNormal() would undo a
    // maximized state.
    if (sub->isMinimized())
        sub->showNormal();
    else
        sub->show();
    if (QWidget *w = sub->widget(); w && w->isHidden())
        w->show();
    // A window left outside the area (a smaller main window since) comes back inside.
    const QSize area = mdiMain->viewport()->size();
    if (area.width() > 0 && area.height() > 0 && !sub->isMaximized()) {
        QRect g = sub->geometry();
        // The size is reduced before the position is clamped, because std::clamp needs an upper
        // limit that is not below the lower one. In an area of 800 by 600, a window of 1000 by 400
        // at (900, 50) becomes 800 by 400 at (0, 50).
        g.setSize(g.size().boundedTo(area));
        g.moveLeft(std::clamp(g.left(), 0, area.width() - g.width()));
        g.moveTop(std::clamp(g.top(), 0, area.height() - g.height()));
        if (g != sub->geometry())
            sub->setGeometry(g);
    }
    mdiMain->setActiveSubWindow(sub);
    sub->raise();
    // Activating the sub-window does not settle which widget gets the keys, so the focus goes to
    // its content explicitly.
    if (QWidget *w = sub->widget())
        w->setFocus(Qt::OtherFocusReason);
}

// Reads type, folder and part of a document widget from whichever of three kinds it is. Other
// widgets, and null, give nullopt. A value that is missing or not text becomes an empty string,
// and bringForward treats an empty folder as belonging to no node.
std::optional<ItemFacts> widgetinfo(const QWidget *window)
{
    if (const auto *item = dynamic_cast<const ItemWindow *>(window))
        return ItemFacts{item->widgettype(), item->rootitem(), item->childitem()};
    if (const auto *trace = qobject_cast<const gui::Tracewindow *>(window)) {
        auto text = [&](const char *key) {
            const Value *v = trace->info.find(key);
            return v && v->isText() ? QString::fromStdString(v->text()) : QString();
        };
        return ItemFacts{trace->widgettype(), text("rootitem"), text("childitem")};
    }
    if (const auto *fig = qobject_cast<const visualization::Fig2DCore *>(window)) {
        auto text = [&](const ValueDict &d, const char *key) {
            const Value *v = d.find(key);
            return v && v->isText() ? QString::fromStdString(v->text()) : QString();
        };
        // Figures keep these facts in two places: the type in `tag`, folder and part in `info`.
        return ItemFacts{text(fig->tag, "widgettype"), text(fig->info, "rootitem"),
                         text(fig->info, "childitem")};
    }
    return std::nullopt;
}

// Lists the sub-windows, hidden ones included, by window title with their folder and part. The
// title is the key, so of two windows with the same title only the later one in the area's list
// remains.
std::map<QString, std::tuple<QMdiSubWindow *, QString, QString>> Workspacewidget::allwindows() const
{
    std::map<QString, std::tuple<QMdiSubWindow *, QString, QString>> out;
    for (QMdiSubWindow *w : mdiMain->subWindowList()) {
        const auto facts = widgetinfo(w->widget());
        out[w->windowTitle()] = {w, facts ? facts->rootitem : QString(),
                                 facts ? facts->childitem : QString()};
    }
    return out;
}

void Workspacewidget::removeallsubwindows()
{
    // Works on a copy of the list, since closing windows changes the area's own.
    const auto list = mdiMain->subWindowList();
    for (QMdiSubWindow *w : list) {
        QWidget *widget = w->widget();
        if (auto *item = dynamic_cast<ItemWindow *>(widget);
            item && item->widgettype() == QLatin1String("figure"))
            item->closewithoutconfirm = true;
        // The project the figures belong to is being set aside: they close without asking
        // and without removing items (the caller replaces the whole project).
        if (auto *fig = qobject_cast<visualization::Fig2DCore *>(widget)) {
            fig->closewithoutconfirm = true;
            QObject::disconnect(fig, &visualization::Fig2DCore::closeSignal, nullptr, nullptr);
        }
        // The content is closed before its frame, once the flags above have switched off its
        // questions. A sub-window may be without content, hence the test.
        if (widget)
            widget->close();
        w->close();
    }
}

// Hides the method of QWidget, which is not virtual, so a call through a QWidget pointer does not
// arrive here. The windowTitleChanged connection made in the constructor updates the label on that
// route.
void Workspacewidget::setWindowTitle(const QString &text)
{
    QMainWindow::setWindowTitle(text);
    if (m_labelmenul)
        m_labelmenul->setText(text);
}

// ---- Help -------------------------------------------------------------------------------

void Workspacewidget::orvhelp()
{
    QDesktopServices::openUrl(QUrl(QString::fromStdString(config::onlineSetting("website"))));
}

void Workspacewidget::about()
{
    // Each call makes a new panel, which deletes itself when closed.
    aboutpanel = new AboutWidget(version, this);
    aboutpanel->setAttribute(Qt::WA_DeleteOnClose);
    aboutpanel->show();
}

void Workspacewidget::opentestmodel()
{
    // The frame alone holds no project; the controller opens the sample.
}

void Workspacewidget::keyPressEvent(QKeyEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Key"),
            [&] { ORVFramelessWindow::keyPressEvent(event); });
}

} // namespace orvane::gui
