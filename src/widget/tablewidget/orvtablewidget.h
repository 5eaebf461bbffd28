#pragma once

// The sheet window: one workbook in a header grid over a paged data grid, sheet tabs, tool
// bars whose every edit is an undoable command, clipboard copy and paste, the report pane.

#include "widget/itemwindow.h"
#include "widget/tablewidget/frametablemodel.h"
#include "widget/tablewidget/sheetcommands.h"
#include "widget/tablewidget/sheetdelegates.h"

#include <QHash>
#include <QListView>
#include <QLoggingCategory>
#include <QTableView>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <memory>

class QCompleter;
class QLabel;
class QStandardItemModel;
class QScrollBar;
class QTabWidget;
class QUndoStack;

namespace orvane::gui {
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

    std::unique_ptr<ListModel> listmodel;
    std::unique_ptr<ListDelegate> listdelegate;

signals:
    void dropsignal(const QString &text);

private:
    ORVTableWidget *m_window;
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
};

// The data grid of one page.
class DataViewWidget : public QTableView {
    Q_OBJECT
public:
    explicit DataViewWidget(QWidget *parent = nullptr);
    // Page rows that hold a selected cell, ascending.
    std::vector<int> selectedRows() const;
    // (top row, left column, bottom row, right column) of the selection; none when empty.
    std::optional<std::array<int, 4>> selectedrect() const;
};

class TableToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TableToolBar(QWidget *parent = nullptr);
};

class ORVTableWidget : public QWidget, public SheetTable, public ItemWindow {
    Q_OBJECT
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
    void valuecount();
    void insertColumn();
    void renamecolumns();
    // The grid menu (header grid: with the label and type sub-menus) and the sheet-tab menu;
    // built anew on each request, run at the cursor by allmenu / listviewmenu.
    ORVMenu *buildGridMenu(bool headerGrid);
    ORVMenu *buildSheetMenu();
    void allmenu(bool headerGrid);
    void listviewmenu();
    void showlog();
    void clearlog();

    // The project item this window shows ("rootitem", "childitem", "itemname").
    void setinfo(const ValueDict &newinfo) { info = newinfo; }

    // Pushes `command`; a failed one is reported by the command and never kept.
    void pushCommand(SheetCommand *command);

    // Parses tab-separated text (as spreadsheets put on the clipboard) into a block whose
    // rows are labelled from `firstRow` and columns lettered from `firstCol`.
    static frame::Frame blockFromText(const QString &text, int64_t firstRow, int64_t firstCol);
    // Tab-separated text of the sheet cells rows [r0, r1] × columns [c0, c1].
    static QString textOfBlock(const OrvArray &sheet, int64_t r0, int64_t r1, int64_t c0,
                               int64_t c1);

    OrvTbModel *data;
    QUndoStack *undoStack;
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
    // Expressions accepted by the query and eval dialogs, offered again as completions.
    QStandardItemModel *compModel;
    QCompleter *linecompleter;
    // Builds the least-squares command for [x letter, y letter]; set where that command is
    // built. Without it the fit reports that it is not available.
    std::function<SheetCommand *(const std::vector<std::string> &)> olsfitcommand;
    // Build the stacking and joining commands from their dialogs' records; set where those
    // commands are built.
    std::function<SheetCommand *(const ValueDict &)> concatcommand;
    std::function<SheetCommand *(const ValueDict &)> mergecommand;
    // Builds the command that adds a sheet holding `data` (a generated block or an example
    // table), with the header made from the data.
    std::function<SheetCommand *(const frame::Frame &data)> adddatasheetcommand;
    // Builds the normalisation of the selected whole columns: method "Z-Score", "Min-Max" or
    // "Sigmoid", reference "col" or "all".
    std::function<SheetCommand *(const std::string &method, const std::string &reference,
                                 const std::vector<int64_t> &columns)>
        normcommand;
    // Builds the Markov grouping of column `letter` cut at `cuts`.
    std::function<SheetCommand *(const std::string &letter, const std::vector<double> &cuts)>
        markovcommand;

protected:
    // Tells the holder (closeSignal) with the item info and the title, then closes.
    void closeEvent(QCloseEvent *event) override;

private:
    void createtoolbaraction();
    void connectPaging(bool on);
    // Asks for one expression ("Data Query" / "Data Eval"); nothing when empty or cancelled.
    std::optional<std::string> askexpression(const char *title);

    std::unique_ptr<Ui::Gridsheet> ui;
    std::unique_ptr<Frametablemodel> m_tbmodel;
    std::unique_ptr<EditDelegate> myDelegate;
    QMetaObject::Connection m_paging;
};

} // namespace orvane::gui
