#include "widget/tablewidget/orvtablewidget.h"

#include "ui_sheetbase3.h"
#include "utils/func.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/tablewidget/tabletool/formulaengine.h"
#include "widget/tablewidget/tabletool/joinsheetsdialog.h"
#include "widget/tablewidget/tabletool/markdowneditor/markdownpreview.h"
#include "widget/tablewidget/tabletool/markovdialog.h"
#include "widget/tablewidget/tabletool/meltingdialog.h"
#include "widget/tablewidget/tabletool/normalizedialog.h"
#include "widget/tablewidget/tabletool/pivotingdialog.h"
#include "widget/tablewidget/tabletool/seekreplacedialog.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"
#include "widget/tablewidget/tabletool/stacksheetsdialog.h"
#include "widget/tablewidget/tableui/sheettabtools.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCompleter>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <set>

Q_LOGGING_CATEGORY(lcOrvtablewidget, "orvane.widget.tablewidget.orvtablewidget")

namespace orvane::gui {

using frame::Column;
using frame::Frame;

namespace {

// Every caption of the window is translated in the context "ORVTableWidget".
QString trWindow(const char *text)
{
    return QCoreApplication::translate("ORVTableWidget", text);
}

constexpr int kColumnWidth = 100;

} // namespace

// --- MyListview

MyListview::MyListview(ORVTableWidget *window) : m_window(window)
{
    setFlow(QListView::LeftToRight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setMaximumHeight(28);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSpacing(1);
}

void MyListview::setmodel(OrvTbModel *model)
{
    listmodel = std::make_unique<ListModel>(model);
    setModel(listmodel.get());
    listdelegate = std::make_unique<ListDelegate>();
    setItemDelegate(listdelegate.get());
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                guarded(this, "Show sheet", [&] {
                    const QString name = current.data(Qt::DisplayRole).toString();
                    if (name.toStdString() != m_window->data->currentdataindex.value_or(""))
                        m_window->dataviewupdate(name);
                });
            });
}

void MyListview::setselect(int64_t row)
{
    const auto names = datalist();
    if (row < 0 || size_t(row) >= names.size())
        return;
    const QModelIndex idx = listmodel->index(int(row));
    QSignalBlocker block(selectionModel());
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    m_window->dataviewupdate(QString::fromStdString(names[size_t(row)]));
}

// --- HeaderViewWidget

HeaderViewWidget::HeaderViewWidget(QWidget *parent) : QTableView(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectColumns);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    verticalHeader()->setFixedWidth(50);
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void HeaderViewWidget::setmodel(OrvTbModel *model)
{
    htmodel = std::make_unique<HeadeTBModel>(model);
    setModel(htmodel.get());
    htvdelegate = std::make_unique<HeaderviewDelegate>();
    setItemDelegate(htvdelegate.get());
}

std::vector<int64_t> HeaderViewWidget::selectedCols() const
{
    std::vector<int64_t> cols;
    for (const QModelIndex &i : selectionModel()->selectedIndexes())
        if (std::find(cols.begin(), cols.end(), i.column()) == cols.end())
            cols.push_back(i.column());
    return cols;
}

// --- DataViewWidget

DataViewWidget::DataViewWidget(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
}

std::vector<int> DataViewWidget::selectedRows() const
{
    std::set<int> rows;
    for (const QModelIndex &i : selectionModel()->selectedIndexes())
        rows.insert(i.row());
    return {rows.begin(), rows.end()};
}

std::optional<std::array<int, 4>> DataViewWidget::selectedrect() const
{
    const auto sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
    if (sel.isEmpty())
        return std::nullopt;
    std::array<int, 4> r{sel[0].row(), sel[0].column(), sel[0].row(), sel[0].column()};
    for (const QModelIndex &i : sel) {
        r[0] = std::min(r[0], i.row());
        r[1] = std::min(r[1], i.column());
        r[2] = std::max(r[2], i.row());
        r[3] = std::max(r[3], i.column());
    }
    return r;
}

TableToolBar::TableToolBar(QWidget *parent) : QToolBar(parent) {}

// --- ORVTableWidget

ORVTableWidget::ORVTableWidget(OrvTbModel *data, QWidget *parent)
    : QWidget(parent), data(data), ui(std::make_unique<Ui::Gridsheet>())
{
    ui->setupUi(this);
    setWindowIcon(QIcon(":/blue/data_sheet_blue.svg"));

    tabtool = new ToolTabwidget;
    toolbar = new TableToolBar;
    toolbar_eval = new TableToolBar;
    toolbar_sheet = new TableToolBar;
    for (auto *bar : {toolbar, toolbar_eval, toolbar_sheet}) {
        bar->setMinimumHeight(40);
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    tabtool->addtoolbar(toolbar, trWindow("Data"));
    tabtool->addtoolbar(toolbar_eval, trWindow("Eval"));
    tabtool->addtoolbar(toolbar_sheet, trWindow("Sheet"));
    sheetinfolabel = tabtool->sheetinfolabel;
    ui->verticalLayout_toolbar->addWidget(tabtool);

    htview = new HeaderViewWidget;
    htview->setFixedHeight(152);
    ui->verticalLayout_table->addWidget(htview);

    tb = new DataViewWidget;
    tb->setObjectName("DataTable");
    tb->setAlternatingRowColors(true);
    tb->verticalHeader()->setFixedWidth(50);
    tb->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tb->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    verticalScrollBar = new QScrollBar(Qt::Vertical);
    verticalScrollBar->setObjectName("verticalScrollBar");
    verticalScrollBar->setFixedWidth(15);
    tb->setVerticalScrollBar(verticalScrollBar);
    tb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->verticalLayout_scrool->addWidget(verticalScrollBar);
    ui->verticalLayout_table->addWidget(tb);

    auto *viewvbox = new QHBoxLayout;
    viewvbox->setSpacing(5);
    viewvbox->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayoutHS->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayoutHS->addLayout(viewvbox);
    sheetlistview = new MyListview(this);
    sheetlistview->setObjectName("sheetlistview");
    sheetlistview->setMinimumWidth(240);
    viewvbox->addWidget(sheetlistview);
    toolbar2 = new TableToolBar(this);
    toolbar2->setMinimumHeight(25);
    toolbar2->setContentsMargins(0, 0, 0, 0);
    viewvbox->addWidget(toolbar2);
    horizontalScrollBar = new QScrollBar(Qt::Horizontal);
    horizontalScrollBar->setMinimumWidth(200);
    horizontalScrollBar->setMaximumWidth(300);
    tb->setHorizontalScrollBar(horizontalScrollBar);
    tb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewvbox->addWidget(horizontalScrollBar);

    preview = new Markdownpreview;
    preview->setObjectName("reportpreview");
    ui->horizontalLayout_3->addWidget(preview);
    ui->splitter->setStretchFactor(0, 3);
    ui->splitter->setStretchFactor(1, 1);
    // Long tool bars must not squeeze the report pane at the first show.
    ui->splitter->setSizes({3000, 1000});

    tag.set("widgettype", Value("Table"));
    tag.set("fitenabled", Value(true));

    // Models and delegates over the workbook.
    htview->setmodel(data);
    m_tbmodel = std::make_unique<Frametablemodel>(data);
    myDelegate = std::make_unique<EditDelegate>();
    tb->setItemDelegate(myDelegate.get());
    tb->setModel(m_tbmodel.get());
    sheetlistview->setmodel(data);
    // Queued: the command resets the models, which must not happen while the view is still
    // committing the editor that sent the edit.
    connect(
        myDelegate.get(), &EditDelegate::editeredSignal, this,
        [this](const SheetEdit &e) { guarded(this, "Edit cell", [&] { edittablevalue(e); }); },
        Qt::QueuedConnection);
    connect(
        htview->htvdelegate.get(), &HeaderviewDelegate::editeredSignal, this,
        [this](const SheetEdit &e) { guarded(this, "Edit cell", [&] { edittablevalue(e); }); },
        Qt::QueuedConnection);
    connect(
        htview->htvdelegate.get(), &HeaderviewDelegate::updatetypesignal, this,
        [this](const TypeChange &c) { guarded(this, "Update type", [&] { updatetype(c); }); },
        Qt::QueuedConnection);
    connect(
        htview->htvdelegate.get(), &HeaderviewDelegate::funcsignal, this,
        [this](const FuncEdit &f) { guarded(this, "Column eval", [&] { columndataeval(f); }); },
        Qt::QueuedConnection);
    connect(sheetlistview->listmodel.get(), &ListModel::editsignal, this,
            [this](const QString &o, const QString &n) {
                guarded(this, "Rename sheet", [&] { editsheetname(o, n); });
            });

    htview->setObjectName("headertableview");
    for (QWidget *view : {static_cast<QWidget *>(htview), static_cast<QWidget *>(tb),
                          static_cast<QWidget *>(sheetlistview)})
        view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(htview, &QWidget::customContextMenuRequested, this,
            [this] { guarded(this, "Menu", [&] { allmenu(true); }); });
    connect(tb, &QWidget::customContextMenuRequested, this,
            [this] { guarded(this, "Menu", [&] { allmenu(false); }); });
    connect(sheetlistview, &QWidget::customContextMenuRequested, this,
            [this] { guarded(this, "Menu", [&] { listviewmenu(); }); });

    connectPaging(true);
    connect(horizontalScrollBar, &QScrollBar::valueChanged, htview->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(htview->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar,
            &QScrollBar::setValue);
    connect(tb->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (tb->selectionModel()->hasSelection())
            htview->clearSelection();
    });
    connect(htview->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (htview->selectionModel()->hasSelection())
            tb->clearSelection();
    });

    undoStack = new QUndoStack(this);
    undoStack->setUndoLimit(10);
    auto *undo = undoStack->createUndoAction(this, trWindow("Undo"));
    undo->setShortcut(QKeySequence("Ctrl+Z"));
    undo->setObjectName("actionUndo");
    auto *redo = undoStack->createRedoAction(this, trWindow("Redo"));
    redo->setShortcut(QKeySequence("Ctrl+Shift+Z"));
    redo->setObjectName("actionRedo");
    tabtool->redotolbar->setMinimumWidth(200); // room for "Undo <step>" and Redo
    tabtool->redotolbar->addAction(undo);
    tabtool->redotolbar->addAction(redo);
    actioncontainer.insert("actionUndo", undo);
    actioncontainer.insert("actionRedo", redo);
    compModel = new QStandardItemModel(this);
    compModel->setObjectName("compModel");
    for (const QString &name : queryfunctions())
        compModel->appendRow(new QStandardItem(name));
    linecompleter = new QCompleter(compModel, this);
    linecompleter->setObjectName("linecompleter");
    linecompleter->setFilterMode(Qt::MatchContains);
    linecompleter->setCompletionMode(QCompleter::PopupCompletion);
    createtoolbaraction();

    const auto names = data->datalist();
    const auto at = std::find(names.begin(), names.end(), data->currentdataindex.value_or(""));
    if (at != names.end())
        sheetlistview->setselect(at - names.begin());
    showlog();
}

ORVTableWidget::~ORVTableWidget()
{
    // The stack's commands reach the models; they go first.
    delete undoStack;
}

void ORVTableWidget::createtoolbaraction()
{
    struct Row {
        const char *obname;
        const char *text;
        QToolBar *bar;
        std::function<void()> callback;
        const char *shortcut;
    };
    const std::vector<Row> rows{
        {"actionAscending", "Ascending", toolbar, [this] { sortbycolumn(true); }, nullptr},
        {"actionDescending", "Descending", toolbar, [this] { sortbycolumn(false); }, nullptr},
        {"actioninsertcol", "NewCol", toolbar, [this] { insertColumn(); }, nullptr},
        {"actionDelCols", "DelCols", toolbar, [this] { deleteColumns(); }, nullptr},
        {"actionDelRows", "DelRows", toolbar, [this] { deleteRows(); }, nullptr},
        {"actionDropNanRows", "DropNanRows", toolbar, [this] { deletenanrows(); }, nullptr},
        {"actionCopydata", "CopyData", toolbar, [this] { copydata(); }, "Ctrl+C"},
        {"actionPastedata", "Patse", toolbar, [this] { pastedata(); }, "Ctrl+V"},
        {"actiontranscope", "transcope", toolbar, [this] { transcope(); }, nullptr},
        {"actionrenamecolumns", "renamecolumns", toolbar_eval, [this] { renamecolumns(); },
         nullptr},
        {"actionRowQuery", "Row Query", toolbar_eval, [this] { rowquery(); }, nullptr},
        {"actionValuecount", "Value Count", toolbar_eval, [this] { valuecount(); }, nullptr},
        {"actionTop", "Top", toolbar_sheet, [this] { scrolltotop(); }, nullptr},
        {"actionBottom", "Bottom", toolbar_sheet, [this] { scrolltobottom(); }, nullptr},
        {"actionClearLog", "Clear Log", toolbar_sheet, [this] { clearlog(); }, nullptr},
        {"actioncopysheet", "copy sheet", toolbar_sheet, [this] { copysheetcommand(); }, nullptr},
        {"actionAddSheet", "NewSheet", toolbar2, [this] { addsheet(); }, nullptr},
        {"actionDelSheet", "DelSheet", toolbar2, [this] { deletesheet(); }, nullptr},
        {"actionEval", "Eval", toolbar_eval, [this] { dataeval(); }, nullptr},
        {"actionpivot", "Pivot", toolbar_sheet, [this] { sheetpivot(); }, nullptr},
        {"actionunpivot", "UnPivot", toolbar_sheet, [this] { sheetunpivot(); }, nullptr},
        {"actionolsfit", "OLSFit", toolbar_eval, [this] { smOLSfit(); }, nullptr},
        {"actionfindreplace", "Replace", toolbar, [this] { seekreplace(); }, nullptr},
        {"actionconcat", "Concat", toolbar_sheet, [this] { stacksheets(); }, nullptr},
        {"actionjoinsheets", "Merge", toolbar_sheet, [this] { joinsheets(); }, nullptr},
        {"actiondatageneratorform", "NewSheet", toolbar_sheet, [this] { generatesheet(); },
         nullptr},
        {"actionstandard", "Normalization", toolbar_eval, [this] { normalization(); }, nullptr},
        {"actionsimplestatics", "Statics", toolbar_eval, [this] { simplestatics(); }, nullptr},
        {"actionMarkovchain", "Markovchain", toolbar_eval, [this] { markovchaingroup(); }, nullptr},
    };
    for (const Row &r : rows) {
        auto *action = new ORVAction(this);
        action->setObjectName(r.obname);
        action->setText(trWindow(r.text));
        action->setToolTip(trWindow(r.text));
        if (r.shortcut) {
            action->setShortcut(QKeySequence(r.shortcut));
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        const QString what = trWindow(r.text);
        connect(action, &QAction::triggered, this,
                [this, what, cb = r.callback] { guarded(this, what, cb); });
        r.bar->addAction(action);
        addAction(action);
        actioncontainer.insert(r.obname, action);
    }
}

void ORVTableWidget::connectPaging(bool on)
{
    if (on)
        m_paging = connect(verticalScrollBar, &QScrollBar::valueChanged, this,
                           [this] { guarded(this, "Page rows", [&] { updategroup(); }); });
    else
        disconnect(m_paging);
}

void ORVTableWidget::resetview()
{
    m_tbmodel->reset();
    htview->htmodel->reset();
    if (data->currentdataindex) {
        const auto [rows, cols] = data->viewdf()->shape();
        tabtool->updatelabel(int64_t(rows), int64_t(cols));
    }
}

void ORVTableWidget::reset()
{
    resetview();
    sheetlistview->listmodel->reset();
    const auto names = data->datalist();
    const auto at = std::find(names.begin(), names.end(), data->currentdataindex.value_or(""));
    if (at != names.end()) {
        QSignalBlocker block(sheetlistview->selectionModel());
        sheetlistview->selectionModel()->setCurrentIndex(
            sheetlistview->listmodel->index(int(at - names.begin())),
            QItemSelectionModel::ClearAndSelect);
    }
}

int ORVTableWidget::vscrollvalue() const
{
    return verticalScrollBar->value();
}

int ORVTableWidget::hscrollvalue() const
{
    return horizontalScrollBar->value();
}

void ORVTableWidget::setVscrollvalue(int value)
{
    verticalScrollBar->setValue(value);
}

void ORVTableWidget::setHscrollvalue(int value)
{
    horizontalScrollBar->setValue(value);
}

void ORVTableWidget::commandFailed(const QString &what, const QString &why)
{
    asker().message(this, QMessageBox::Warning, what, why, QMessageBox::Ok);
}

void ORVTableWidget::pushCommand(SheetCommand *command)
{
    undoStack->push(command);
}

void ORVTableWidget::dataviewupdate(const QString &sheetname)
{
    data->updateViewsheet(sheetname.toStdString());
    connectPaging(false);
    m_tbmodel->currentgroup = 0;
    verticalScrollBar->setValue(0);
    horizontalScrollBar->setValue(0);
    resetview();
    tb->clearSelection();
    connectPaging(true);
}

void ORVTableWidget::updategroup()
{
    const int max = verticalScrollBar->maximum();
    const int value = verticalScrollBar->value();
    connectPaging(false);
    Frametablemodel &m = *m_tbmodel;
    if (value == 0) {
        if (m.currentgroup > 0) {
            --m.currentgroup;
            resetview();
            verticalScrollBar->setValue(max);
        }
    } else if (value == max && m.currentgroup < m.groups() - 1) {
        ++m.currentgroup;
        resetview();
        verticalScrollBar->setValue(0);
    }
    connectPaging(true);
}

void ORVTableWidget::scrolltotop()
{
    connectPaging(false);
    m_tbmodel->currentgroup = 0;
    verticalScrollBar->setValue(0);
    resetview();
    connectPaging(true);
}

void ORVTableWidget::scrolltobottom()
{
    connectPaging(false);
    m_tbmodel->currentgroup = std::max<int64_t>(0, m_tbmodel->groups() - 1);
    resetview();
    connectPaging(true);
    verticalScrollBar->setValue(verticalScrollBar->maximum());
}

void ORVTableWidget::edittablevalue(const SheetEdit &edit)
{
    pushCommand(new Edittablevaluecommand(this, edit));
}

void ORVTableWidget::updatetype(const TypeChange &change)
{
    pushCommand(new Updatetypecommand(this, change));
}

void ORVTableWidget::columndataeval(const FuncEdit &edit)
{
    if (edit.formula.empty())
        return;
    const auto letters = data->columns();
    pushCommand(new Dataevalcommand(this, letters.at(size_t(edit.col)) + "=" + edit.formula));
}

void ORVTableWidget::editsheetname(const QString &oldname, const QString &newname)
{
    pushCommand(new Updatesheetnamecommand(this, oldname.toStdString(), newname.toStdString()));
}

void ORVTableWidget::sortbycolumn(bool ascending)
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        return;
    const auto letters = data->columns();
    std::vector<std::string> by;
    for (int64_t c : cols)
        by.push_back(letters.at(size_t(c)));
    pushCommand(new Sortbycolumncommand(this, by, ascending));
}

void ORVTableWidget::transcope()
{
    pushCommand(new Transcopecommand(this));
}

void ORVTableWidget::deleteRows()
{
    const auto rows = tb->selectedRows();
    if (rows.empty())
        return;
    std::vector<int64_t> labels;
    const auto index = m_tbmodel->rowindex();
    for (int r : rows)
        labels.push_back(index.at(size_t(r)).toInt());
    pushCommand(new DeleteRowscommand(this, labels));
}

void ORVTableWidget::deletenanrows()
{
    pushCommand(new Deletenanrowscommand(this));
}

void ORVTableWidget::deleteColumns()
{
    std::vector<int64_t> cols = htview->selectedCols();
    // A sheet keeps at least one column.
    if (cols.empty() || int64_t(data->viewdf()->colcount()) - int64_t(cols.size()) <= 0)
        return;
    std::sort(cols.begin(), cols.end());
    pushCommand(new DeleteColumnscommand(this, cols));
}

void ORVTableWidget::addsheet()
{
    pushCommand(new AddEmptysheetcommand(this, std::nullopt, 2, 50));
}

void ORVTableWidget::deletesheet()
{
    if (data->size() <= 1 || !data->currentdataindex)
        return; // the window always shows a sheet
    pushCommand(new Deletesheetcommand(this, *data->currentdataindex));
}

std::optional<std::string> ORVTableWidget::askexpression(const char *title)
{
    QStringList letters;
    for (const auto &c : data->columns())
        letters << QString::fromStdString(c);
    Rowquerydailog dialog(this, linecompleter, trWindow(title), windowIcon(), letters);
    const auto exper = dialog.getValue();
    if (!exper || exper->isEmpty())
        return std::nullopt;
    compModel->appendRow(new QStandardItem(*exper));
    return exper->toStdString();
}

void ORVTableWidget::rowquery()
{
    if (const auto exper = askexpression("Data Query"))
        pushCommand(new Rowquerycommand(this, *exper));
}

void ORVTableWidget::dataeval()
{
    if (const auto exper = askexpression("Data Eval"))
        pushCommand(new Dataevalcommand(this, *exper));
}

static QStringList qtexts(const std::vector<std::string> &texts)
{
    QStringList out;
    for (const auto &t : texts)
        out << QString::fromStdString(t);
    return out;
}

void ORVTableWidget::sheetpivot()
{
    PivotDialog dialog(this, qtexts(data->nameinfo()), windowIcon());
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    pushCommand(new Pivotcommand(this, *parm->find("values"), *parm->find("index"),
                                 *parm->find("columns"), *parm->find("aggfunc")));
}

void ORVTableWidget::sheetunpivot()
{
    UnPivotDialog dialog(this, qtexts(data->nameinfo()), windowIcon());
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    const Value &values = *parm->find("value_vars");
    std::optional<ValueList> valueVars;
    if (!values.isNone())
        valueVars = values.items();
    pushCommand(new UnPivotcommand(this, parm->find("id_vars")->items(), valueVars, Value(),
                                   Value("value")));
}

void ORVTableWidget::seekreplace()
{
    // The selected columns in selection order, else every column of the sheet.
    const OrvArrayPtr sheet = data->viewdf();
    QStringList cols, dtypes;
    const auto selected = htview->selectedCols();
    if (!selected.empty()) {
        for (int64_t c : selected) {
            cols << QString::fromStdString(sheet->mapindextocol(c));
            dtypes << QString::fromStdString(sheet->mapindextotype(c));
        }
    } else {
        cols = qtexts(sheet->columns());
        dtypes = qtexts(sheet->dtypes());
    }
    SeekreplaceDialog dialog(this, cols, dtypes, windowIcon());
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    pushCommand(new Seekreplacecommand(this, *parm));
}

void ORVTableWidget::stacksheets()
{
    Stacksheets dialog(this, qtexts(data->datalist()), windowIcon());
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    if (!concatcommand) {
        commandFailed(trWindow("Concat"), trWindow("Stacking sheets is not available in this "
                                                   "build."));
        return;
    }
    pushCommand(concatcommand(*parm));
}

void ORVTableWidget::joinsheets()
{
    std::map<QString, Joinsheets::Labels> colinfo;
    for (const auto &name : data->datalist()) {
        const OrvArrayPtr sheet = data->at(name);
        colinfo[QString::fromStdString(name)] = {qtexts(sheet->columns()), qtexts(sheet->names())};
    }
    Joinsheets dialog(this, qtexts(data->datalist()), colinfo, windowIcon());
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    if (!mergecommand) {
        commandFailed(trWindow("Merge"), trWindow("Joining sheets is not available in this "
                                                  "build."));
        return;
    }
    pushCommand(mergecommand(*parm));
}

void ORVTableWidget::simplestatics()
{
    const OrvArrayPtr sheet = data->viewdf();
    const auto selected = htview->selectedCols();
    Frame table = sheet->data();
    if (!selected.empty()) {
        std::vector<size_t> at(selected.begin(), selected.end());
        table = table.selectColumns(at);
    }
    SimpleEval dialog(table, this);
    const auto result = dialog.getvalue();
    if (!result || !result->axis)
        return;
    if (*result->axis == 1) {
        pushCommand(new InsertColumncommand(this, int64_t(sheet->data().columnCount()),
                                            result->name, Column::float64(result->values)));
        return;
    }
    // One value per column: a one-row table in the report.
    std::string md = "### sheetname: " + data->currentdataindex.value_or("") +
                     ", function: " + result->name + "\n\n|   |";
    std::string rule = "|---|", row = "| " + result->name + " |";
    for (size_t i = 0; i < result->values.size(); ++i) {
        md += " " + result->labels[i] + " |";
        rule += "---|";
        row += " " + Value(result->values[i]).repr() + " |";
    }
    data->orvlog += md + "\n" + rule + "\n" + row + "\n\n";
    showlog();
}

void ORVTableWidget::generatesheet()
{
    Datageneratorform dialog(this);
    const auto choice = dialog.getValue();
    if (!choice)
        return;
    if (choice->mode == "empty") {
        pushCommand(new AddEmptysheetcommand(this, std::nullopt, choice->cols, choice->rows));
        return;
    }
    if (!adddatasheetcommand) {
        commandFailed(trWindow("NewSheet"), trWindow("Sheets of generated or example data are "
                                                     "not available in this build."));
        return;
    }
    // The sheet gets its own copy: the catalogue's table stays as it is.
    pushCommand(adddatasheetcommand(*choice->data));
}

void ORVTableWidget::normalization()
{
    DataNorm dialog(this, windowIcon());
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    const auto columns = htview->selectedCols();
    if (columns.empty())
        return; // only whole columns are normalised
    if (!normcommand) {
        commandFailed(trWindow("Normalization"), trWindow("Normalisation is not available in "
                                                          "this build."));
        return;
    }
    pushCommand(normcommand((*parm)[0].toStdString(), (*parm)[1].toStdString(), columns));
}

void ORVTableWidget::markovchaingroup()
{
    const OrvArrayPtr sheet = data->viewdf();
    MarkvchainInput dialog(this, qtexts(sheet->names()));
    const auto parm = dialog.getValue();
    if (!parm || parm->first < 0 || parm->second.size() < 2)
        return;
    if (!markovcommand) {
        commandFailed(trWindow("Markovchain"), trWindow("The Markov grouping is not available "
                                                        "in this build."));
        return;
    }
    pushCommand(markovcommand(sheet->mapindextocol(parm->first), parm->second));
}

void ORVTableWidget::smOLSfit()
{
    OLSdailog dialog(this, qtexts(data->nameinfo()));
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    const auto letters = data->columns();
    const int64_t x = parm->find("x")->toInt(), y = parm->find("y")->toInt();
    if (x < 0 || y < 0 || size_t(x) >= letters.size() || size_t(y) >= letters.size())
        throw std::invalid_argument("the sheet has no columns to fit");
    if (!olsfitcommand) {
        commandFailed(trWindow("OLSFit"), trWindow("The least-squares fit is not available in "
                                                   "this build."));
        return;
    }
    pushCommand(olsfitcommand({letters[size_t(x)], letters[size_t(y)]}));
}

QString ORVTableWidget::textOfBlock(const OrvArray &sheet, int64_t r0, int64_t r1, int64_t c0,
                                    int64_t c1)
{
    const Frame &df = sheet.data();
    QStringList lines;
    for (int64_t r = r0; r <= r1; ++r) {
        QStringList cells;
        for (int64_t c = c0; c <= c1; ++c) {
            const Column &col = df.columnAt(size_t(c));
            cells << (col.isMissing(size_t(r)) ? QString() : textForm(col.get(size_t(r))));
        }
        lines << cells.join('\t');
    }
    return lines.join('\n') + '\n';
}

Frame ORVTableWidget::blockFromText(const QString &text, int64_t firstRow, int64_t firstCol)
{
    QStringList lines = text.split('\n');
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        throw std::invalid_argument("the clipboard holds no table");
    std::vector<QStringList> cells;
    size_t width = 0;
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        cells.push_back(line.split('\t'));
        width = std::max(width, size_t(cells.back().size()));
    }
    std::vector<Column> columns;
    std::vector<std::string> letters;
    for (size_t c = 0; c < width; ++c) {
        bool ints = true, numbers = true, anyMissing = false;
        std::vector<QString> col;
        for (const auto &row : cells) {
            const QString cell = c < size_t(row.size()) ? row[int(c)].trimmed() : QString();
            col.push_back(cell);
            if (cell.isEmpty()) {
                anyMissing = true;
                continue;
            }
            ints = ints && parseIntText(cell).has_value();
            numbers = numbers && parseFloatText(cell).has_value();
        }
        if (numbers && ints && !anyMissing) {
            std::vector<int64_t> v;
            for (const auto &s : col)
                v.push_back(*parseIntText(s));
            columns.push_back(Column::int64(v));
        } else if (numbers) {
            std::vector<double> v;
            for (const auto &s : col)
                v.push_back(s.isEmpty() ? std::nan("") : *parseFloatText(s));
            columns.push_back(Column::float64(v));
        } else {
            ValueList v;
            for (const auto &s : col)
                v.push_back(s.isEmpty() ? Value() : Value(s.toStdString()));
            columns.push_back(Column::object(v));
        }
        letters.push_back(columnLetter(firstCol + int64_t(c)));
    }
    std::vector<int64_t> rows(cells.size());
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r] = firstRow + int64_t(r);
    return Frame(std::move(columns), frame::Index::texts(letters), frame::Index(rows));
}

void ORVTableWidget::copydata()
{
    const auto rect = tb->selectedrect();
    if (!rect)
        return;
    const int64_t base = m_tbmodel->currentgroup * Frametablemodel::ROW_BATCH_COUNT;
    QApplication::clipboard()->setText(
        textOfBlock(*data->viewdf(), base + (*rect)[0], base + (*rect)[2], (*rect)[1], (*rect)[3]));
}

void ORVTableWidget::pastedata()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    int64_t row = 0, col = 0;
    if (const auto rect = tb->selectedrect()) {
        row = m_tbmodel->currentgroup * Frametablemodel::ROW_BATCH_COUNT + (*rect)[0];
        col = (*rect)[1];
    }
    // The sheet never grows by a paste: a block reaching past it is refused by the command.
    pushCommand(new Pastecommand(this, blockFromText(text, row, col), false));
}

void ORVTableWidget::closeEvent(QCloseEvent *event)
{
    guarded(this, "Close sheet window", [&] {
        if (closeSignal)
            closeSignal(info, windowTitle());
    });
    QWidget::closeEvent(event);
}

void ORVTableWidget::setaslabel(const QString &label)
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        return;
    const auto letters = data->columns();
    std::vector<std::string> keys;
    for (int64_t c : cols)
        keys.push_back(letters.at(size_t(c)));
    pushCommand(new Setaslabelcommand(this, keys, label.toStdString()));
}

void ORVTableWidget::settypeas(const QString &newtype)
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        return;
    const auto letters = data->columns();
    std::vector<std::string> names;
    for (int64_t c : cols)
        names.push_back(letters.at(size_t(c)));
    pushCommand(new Settypeascommand(this, names, cols, newtype.toStdString()));
}

void ORVTableWidget::valuecount()
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        return;
    pushCommand(new ValueCountcommand(this, cols.front()));
}

void ORVTableWidget::copysheetcommand()
{
    pushCommand(new copysheet(this));
}

void ORVTableWidget::insertColumn()
{
    const auto cols = htview->selectedCols();
    const int64_t at = cols.empty() ? int64_t(data->viewdf()->colcount())
                                    : *std::min_element(cols.begin(), cols.end());
    pushCommand(new InsertColumncommand(this, at, std::nullopt));
}

void ORVTableWidget::renamecolumns()
{
    Renamecolumns dialog(this);
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    pushCommand(new Renamecolumnscommand(this, parm->find("index")->text(),
                                         parm->find("prefix")->text(),
                                         parm->find("suffix")->text()));
}

ORVMenu *ORVTableWidget::buildGridMenu(bool headerGrid)
{
    delete contextMenu;
    contextMenu = new ORVMenu(this);
    auto addAll = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            contextMenu->addAction(actioncontainer.value(n));
    };
    if (headerGrid) {
        struct Sub {
            const char *obname, *title;
            std::vector<std::pair<const char *, const char *>> rows;
            bool labels;
        };
        const std::vector<Sub> subs{
            {"menuSetlabel",
             "Set Label As",
             {{"actionsetasX", "X"},
              {"actionsetasY", "Y"},
              {"actionsetasZ", "Z"},
              {"actionsetasyerr", "yerr"},
              {"actionsetasxerr", "xerr"},
              {"actionsetascolor", "color"},
              {"actionsetassize", "size"},
              {"actionsetaslabel", "label"},
              {"actionsetasweights", "weights"}},
             true},
            {"menuSettype",
             "Set Type As",
             {{"actionsettypeobject", "object"},
              {"actionsettypeint", "int64"},
              {"actionsettypefloat", "float64"},
              {"actionsettypetime", "datetime64"},
              {"actionsettypebool", "bool"}},
             false},
        };
        for (const Sub &sub : subs) {
            auto *menu = new ORVMenu(contextMenu);
            menu->setObjectName(sub.obname);
            menu->setTitle(trWindow(sub.title));
            for (const auto &[obname, text] : sub.rows) {
                auto *action = new ORVAction(menu);
                action->setObjectName(obname);
                // Type names stay untranslated: the caption is the value applied.
                const QString caption = sub.labels ? trWindow(text) : QString(text);
                action->setText(caption);
                action->setToolTip(caption);
                const bool labels = sub.labels;
                const QString value = text;
                connect(action, &QAction::triggered, this, [this, labels, value] {
                    guarded(this, value, [&] { labels ? setaslabel(value) : settypeas(value); });
                });
                menu->addAction(action);
            }
            contextMenu->addMenu(menu);
        }
        addAll({"actionAscending", "actionDescending", "actioninsertcol", "actionDelCols",
                "actionCopydata", "actionrenamecolumns", "actionDelRows", "actionDropNanRows",
                "actionPastedata", "actiontranscope"});
    } else {
        addAll({"actionCopydata", "actionDelRows", "actionDropNanRows", "actionPastedata",
                "actiontranscope"});
    }
    return contextMenu;
}

ORVMenu *ORVTableWidget::buildSheetMenu()
{
    delete contextMenu;
    contextMenu = new ORVMenu(sheetlistview);
    contextMenu->addAction(actioncontainer.value("actionAddSheet"));
    if (sheetlistview->datalist().size() > 1)
        contextMenu->addAction(actioncontainer.value("actionDelSheet"));
    contextMenu->addAction(actioncontainer.value("actioncopysheet"));
    return contextMenu;
}

void ORVTableWidget::allmenu(bool headerGrid)
{
    buildGridMenu(headerGrid)->exec(QCursor::pos());
}

void ORVTableWidget::listviewmenu()
{
    buildSheetMenu()->exec(QCursor::pos());
}

void ORVTableWidget::showlog()
{
    preview->setReport(data->orvlog);
    ui->frame->setVisible(true);
}

void ORVTableWidget::clearlog()
{
    data->orvlog = "## <center>Analysis report</center>\n";
    showlog();
}

} // namespace orvane::gui
