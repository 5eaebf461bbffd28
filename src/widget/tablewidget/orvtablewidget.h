#pragma once

// The sheet window: one workbook in a header grid over a paged data grid, sheet tabs, tool
// bars whose every edit is an undoable command, clipboard copy and paste, the report pane.

#include "widget/itemwindow.h"
#include "widget/tablewidget/frametablemodel.h"
#include "widget/tablewidget/sheetcommands.h"
#include "widget/tablewidget/sheetdelegates.h"

#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QLoggingCategory>
#include <QProxyStyle>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

class QCompleter;
class QLabel;
class QMimeData;
class QStandardItemModel;
class QScrollBar;
class QTabWidget;

namespace orvane::gui {
class ORVAction;
class ORVMenu;
class Markdownpreview;
class ToolTabwidget;
} // namespace orvane::gui

namespace Ui {
class Gridsheet;
}

Q_DECLARE_LOGGING_CATEGORY(lcOrvtablewidget)

namespace orvane::gui {

class ORVTableWidget;

// The sheet tabs: one entry per sheet, renamed in place on a double click.
class MyListview : public QListView {
    Q_OBJECT
public:
    explicit MyListview(ORVTableWidget *window);
    void setmodel(OrvTbModel *model);
    std::vector<std::string> datalist() const { return listmodel->datalist(); }
    // Selects the tab at `row` and shows its sheet.
    void setselect(int64_t row);
    // Marks the tab of the workbook's viewed sheet current, without a sheet switch: that
    // sheet is on show already. No tab is marked when the workbook views none of its sheets.
    void setviewsheet();
    // The window's project location ("rootitem", "childitem", "itemname"): the window's own
    // `info`, so a renamed item shows in the next drag text.
    const ValueDict &sheetinfo() const;
    // The drag text of sheet `name`: folder, item kind, item name and sheet, joined by ",".
    QString dragText(const std::string &name) const;
    // What a drag of sheet `name` carries: the drag text as plain text only (the sheet tabs
    // of another window and the console both take it). Null while the window has no place
    // in the project yet: there is nothing to drag.
    QMimeData *sheetMime(const std::string &name) const;
    // Set by the window while it handles `dropsignal`: whether the dropped sheet was added,
    // which is what the drop answers the dragging window.
    bool dropTaken = false;
    void startDrag(Qt::DropActions supportedActions) override;

    std::unique_ptr<ListModel> listmodel;
    std::unique_ptr<ListDelegate> listdelegate;

signals:
    void dropsignal(const QString &text);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    // A drag leaving the tabs changes nothing.
    void dragLeaveEvent(QDragLeaveEvent *) override {}
    void dropEvent(QDropEvent *event) override;

private:
    ORVTableWidget *m_window;
};

// A style that draws as the style it wraps; no view of the window is given it.
class MyStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

// A horizontal header that resizes as Qt's does; no grid of the window is given it.
class MyHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit MyHeader(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The four-row header grid above the data grid.
class HeaderViewWidget : public QTableView {
    Q_OBJECT
public:
    explicit HeaderViewWidget(QWidget *parent = nullptr);
    void setmodel(OrvTbModel *model);
    // Column positions of the selection, in selection order.
    std::vector<int64_t> selectedCols() const;

    std::unique_ptr<HeadeTBModel> htmodel;
    std::unique_ptr<HeaderviewDelegate> htvdelegate;

signals:
    // The selected columns (ascending) dropped on column `aim` (-1: past the last one).
    void dragdropsignal(const std::vector<int64_t> &selected, int aim);

protected:
    void dropEvent(QDropEvent *event) override;
};

// A small button kept at its parent's lower right corner (the viewport's, for a scroll area).
class FloatingButtonWidget : public QPushButton {
    Q_OBJECT
public:
    explicit FloatingButtonWidget(QWidget *parent = nullptr, int paddingLeft = -15,
                                  int paddingBottom = 2);
    void update_position();

private:
    int m_paddingLeft, m_paddingBottom;
};

// The data grid of one page, with the two buttons that jump to the first and the last row.
// It takes no drops, so it welcomes no drag.
class DataViewWidget : public QTableView {
    Q_OBJECT
public:
    explicit DataViewWidget(QWidget *parent = nullptr);
    // Installs the page model; every column 100 pixels wide, neither columns nor rows
    // resizable by the user.
    void setmodel(QAbstractItemModel *model);
    FloatingButtonWidget *floating_button_down;
    FloatingButtonWidget *floating_button_up;
    // Page rows selected whole, in the order the selection model reports them.
    std::vector<int> selectedRows() const;
    // The distinct page rows and the distinct columns of the selected cells, each ascending;
    // none when nothing is selected.
    std::optional<std::pair<std::vector<int>, std::vector<int>>> selectedCells() const;
    // (top row, left column, bottom row, right column) of the selection; none when empty.
    std::optional<std::array<int, 4>> selectedrect() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *) override {}
    void dragLeaveEvent(QDragLeaveEvent *) override {}
    void dropEvent(QDropEvent *) override {}
};

class TableToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TableToolBar(QWidget *parent = nullptr);
};

// The figure types that take one list of columns ("colData"), a block of columns
// ("meshdata") or the whole sheet ("snsdata"); every other type takes columns by role.
const std::map<std::string, std::vector<std::string>> &figdatatype();

// What a figure gets from the selected columns: columns by plot role, in the figure type's
// role order (each a deep copy), or a sheet (a block of columns, or the whole viewed sheet).
struct PlotData {
    std::vector<std::pair<std::string, std::vector<OrvSeriers>>> roles;
    OrvArrayPtr sheet;
};

class ORVTableWidget : public QWidget, public SheetTable, public ItemWindow {
    Q_OBJECT
    // The project renames an open item through this name.
    Q_PROPERTY(QString itemname READ itemname WRITE setItemname)
public:
    // `data` is not owned and must outlive the window.
    explicit ORVTableWidget(OrvTbModel *data, QWidget *parent = nullptr);
    ~ORVTableWidget() override;

    QString widgettype() const override { return QStringLiteral("Table"); }

    // --- SheetTable
    Frametablemodel &tbmodel() override { return *m_tbmodel; }
    void setselect(int64_t sheetindex) override { sheetlistview->setselect(sheetindex); }
    void resetview() override;
    void reset() override;
    int vscrollvalue() const override;
    int hscrollvalue() const override;
    void setVscrollvalue(int value) override;
    void setHscrollvalue(int value) override;
    void commandFailed(const QString &what, const QString &why) override;
    void runLong(const QString &text, const std::function<void()> &work) override;
    // While runLong() runs: the sheet on show when it began, which the work reads or writes,
    // and the busy dialog's text.
    struct LongWork {
        std::string sheet;
        QString text;
    };
    const std::optional<LongWork> &longWork() const { return m_longWork; }
    void updatelog(const std::optional<std::string> &log,
                   const std::optional<std::string> &info = std::nullopt) override;

    // --- slots (each behind the shared exception barrier)
    void dataviewupdate(const QString &sheetname);
    void updategroup();
    void scrolltotop();
    void scrolltobottom();
    void edittablevalue(const SheetEdit &edit);
    void updatetype(const TypeChange &change);
    void columndataeval(const FuncEdit &edit);
    void editsheetname(const QString &oldname, const QString &newname);
    void sortbycolumn(bool ascending);
    void transcope();
    void deleteRows();
    void deletenanrows();
    void deleteColumns();
    void addsheet();
    void deletesheet();
    void rowquery();
    void dataeval();
    void sheetpivot();
    void sheetunpivot();
    void smOLSfit();
    void seekreplace();
    void stacksheets();
    void joinsheets();
    void simplestatics();
    void generatesheet();
    void normalization();
    void markovchaingroup();
    void copydata();
    void pastedata();
    void setaslabel(const QString &label);
    void settypeas(const QString &newtype);
    void copysheetcommand();
    // The tool bar's and the sheet-tab menu's "copy sheet": copysheetcommand().
    void copysheet() { copysheetcommand(); }
    // Takes nothing and does nothing; nothing is connected to it.
    void dataupdatetriger() {}
    void valuecount();
    void insertColumn();
    void renamecolumns();
    void splitColumn();
    // The selected columns moved before column `aimcolumn` (-1: after the last one).
    void movecolumn(const std::vector<int64_t> &selectedcolumn, int aimcolumn);
    void autofill();
    void evalCov();
    void evalCorr();
    void timesum();
    void datadestribe();
    // Takes nothing and does nothing; nothing is connected to it: the window offers no data
    // profile beyond the descriptive statistics of datadestribe.
    void dataprofile() {}
    // Sheets arriving from outside: a sheet dropped from another window (its drag text), a
    // curve-fit result, a clustering result, data sent from the console.
    // Adds a copy of the dropped sheet; false when the text names no sheet of this project.
    bool dragdropsheet(const QString &sheetsource);
    // Takes nothing and does nothing; nothing is connected to it: a dropped sheet is copied
    // in (dragdropsheet), never joined to one; joins go through the Merge dialog.
    void dragjoinsheets() {}
    void addcurvefitsheet(const std::optional<std::string> &newsheetname, OrvArrayPtr newdf);
    void addclustersheet(const std::pair<std::optional<std::string>, OrvArrayPtr> &result);
    void addsheetfromIPython(frame::Frame data);
    void manualaddlog();
    void exportorvlog();
    std::vector<std::string> mapcolindextocolname(const std::vector<int64_t> &positions) const;
    std::string currentsheet() const { return data->currentdataindex.value_or(""); }

    // Data for a new figure of `figobj` ("figtype", "datalabel"); none for a role figure with
    // no whole column selected; std::invalid_argument "no data selected" for list and block
    // figures without one.
    std::optional<PlotData> getplotdata(const ValueDict &figobj) const;
    std::optional<PlotData> getbaseplotdata(const ValueDict &figobj) const;
    PlotData get1dData(const std::string &label) const;
    PlotData getmeshplotdata() const;
    PlotData getsnsplotdata() const;
    // The grid menu (header grid: with the label and type sub-menus) and the sheet-tab menu;
    // built anew on each request, run at the cursor by allmenu / listviewmenu.
    ORVMenu *buildGridMenu(bool headerGrid);
    ORVMenu *buildSheetMenu();
    void allmenu(bool headerGrid);
    void listviewmenu();
    // Folds the tool-tab strip when it is unfolded and unfolds it otherwise, as its fold
    // button does.
    void start_animation();
    // The tool-tab strip's size line from the viewed sheet's row and column counts.
    void updatetoolboxview();
    // The icon of base name `ico` in the window's style; a theme chosen later redraws it.
    void setIcon(QAction *item, const QString &ico);
    // One action of the window: object name, source caption (context "ORVTableWidget": text
    // and tip), container (none: added nowhere), checkable, and what its trigger runs behind
    // the barrier (none: unbound). Icon and shortcut are the caller's.
    ORVAction *addoneAction(const QString &obname, const char *text, QWidget *actionwidget,
                            bool Checkable = false, std::function<void()> callback = {});
    // A sub-menu: object name, title and rows (object name, caption), the caption translated
    // in the context "ORVTableWidget" or kept as written, and the slot every row runs with
    // its caption.
    struct SubMenuInfo {
        const char *obname;
        const char *title;
        std::vector<std::pair<const char *, const char *>> action;
        bool translated;
        std::function<void(const QString &caption)> callback;
    };
    // The sub-menu of `menuinfo`; it belongs to the context menu being built (the window when
    // there is none), and its actions are not in actioncontainer.
    ORVMenu *addsubmenuaction(const SubMenuInfo &menuinfo);
    // Shows the report pane when hidden, hides it otherwise.
    void showlog();
    void clearlog();
    void refreshlog();

    // The project item this window shows ("rootitem", "childitem", "itemname").
    void setinfo(const ValueDict &newinfo) { info = newinfo; }

    // Pushes `command`; a failed one is reported by the command and never kept.
    void pushCommand(SheetCommand *command);

    // Parses clipboard text into a block whose rows are labelled from `firstRow` and columns
    // lettered from `firstCol`: split at tabs when the first complete lines agree on a tab
    // count, else at runs of white space; each column whole numbers, numbers or texts.
    // What blockFromText throws for a block of more than `most` cells.
    struct TooManyCells : std::length_error {
        TooManyCells(size_t rows, size_t columns, size_t most);
        size_t rows, columns, most;
    };
    // Throws std::invalid_argument for text that holds no table, TooManyCells for one of more
    // than `most` cells.
    static frame::Frame blockFromText(const QString &text, int64_t firstRow, int64_t firstCol,
                                      size_t most = kMostPastedCells);
    // Cells one copy may put on the clipboard: whole columns of a long sheet would otherwise
    // build a text of gigabytes.
    static constexpr size_t kMostCopiedCells = 5'000'000;
    // Cells one paste takes from the clipboard, whose text is already there: at most about
    // 200 MB as numbers, 1 GB as texts.
    static constexpr size_t kMostPastedCells = 25'000'000;
    // This window's paste limit; tests lower it.
    size_t mostPastedCells = kMostPastedCells;
    // Rows a transpose turns into columns.
    static constexpr size_t kMostTransposedRows = 100'000;
    // Tab-separated text of the sheet cells `rows` × `cols`, in the order given.
    static QString textOfBlock(const OrvArray &sheet, const std::vector<int64_t> &rows,
                               const std::vector<int64_t> &cols);

    OrvTbModel *data;
    SheetUndoStack *undoStack;
    ToolTabwidget *tabtool;
    QLabel *sheetinfolabel;
    TableToolBar *toolbar;
    TableToolBar *toolbar_eval;
    TableToolBar *toolbar_sheet;
    TableToolBar *toolbar2;
    HeaderViewWidget *htview;
    DataViewWidget *tb;
    QScrollBar *verticalScrollBar;
    QScrollBar *horizontalScrollBar;
    MyListview *sheetlistview;
    Markdownpreview *preview;
    QHash<QString, QAction *> actioncontainer;
    ORVMenu *contextMenu = nullptr;
    ValueDict tag;
    // The strip's corner tool bar (the report actions).
    QToolBar *tabtoolbar;
    // Expressions accepted by the query and eval dialogs, offered again as completions.
    QStandardItemModel *compModel;
    QCompleter *linecompleter;
    // The sheet a drag text names, from any workbook of the project; set by the controller.
    std::function<OrvArrayPtr(const QString &sheetsource)> getpj;
    QString defaultsPath;
    QString skinstyle = QStringLiteral("blue");
    // The rows the actions were built from, in table order: object name, caption as
    // translated then, container (none: menus only), checkable (never), icon name and
    // shortcut.
    struct ActionRow {
        QString obname;
        QString text;
        QWidget *actionwidget = nullptr;
        bool Checkable = false;
        QString ico;
        QString shortcut;
    };
    std::vector<ActionRow> actions;
    // A header-grid column's new width, given to both grids.
    void resizecolumn(int index, int old_size, int new_size);
    // Clear the selection of the header grid, of the data grid.
    void setHTsection();
    void setTBsection();
    // Sheet name -> sheet, in workbook order.
    using SheetList = std::vector<std::pair<std::string, OrvArrayPtr>>;

signals:
    // The workbook changed: a step of the history ran (pushed, undone or redone) or the report
    // was written.
    void edited();
    // New sheets for the item at `info`; the holder stores them in the item's workbook.
    void resetdataSignal(const orvane::ValueDict &info,
                         const orvane::gui::ORVTableWidget::SheetList &result);

protected:
    // Tells the holder (closeSignal) with the item info and the title, then closes.
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Binds the workbook to the grids and the tabs once: their models, the data-grid delegate
    // and the edit connections; then shows the viewed sheet and fills the hidden report pane.
    void _initdataset(OrvTbModel *data);
    void createtoolbaraction();
    // Connects paging to the vertical scroll bar (never twice) or disconnects it.
    void connectPaging(bool on);
    // Asks for one expression ("Data Query" / "Data Eval"); nothing when empty or cancelled.
    std::optional<std::string> askexpression(const char *title);

    std::unique_ptr<Ui::Gridsheet> ui;
    std::unique_ptr<Frametablemodel> m_tbmodel;
    std::optional<LongWork> m_longWork;
    std::unique_ptr<EditDelegate> myDelegate;
    QMetaObject::Connection m_paging;
};

// Example workbook: one sheet of 10000 × 5 standard normal numbers (columns a to e) per sheet
// of the Excel file, whose contents are not read; named "sheet1", then by the counter.
std::unique_ptr<OrvTbModel> readexcel(const std::string &filename);
// The CSV file as one sheet "sheet1"; none when it holds no cells.
std::unique_ptr<OrvTbModel> readcsv(const std::string &filename);
// A window on readexcel("test.xlsx") without the rest of the workbench; the loop's exit code.
int demoStart(int argc, char **argv);

} // namespace orvane::gui
