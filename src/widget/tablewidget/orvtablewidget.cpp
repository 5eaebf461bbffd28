/*
 * Builds and drives the sheet window of a workbook: a header grid above a paged data grid, a strip
 * of sheet tabs, tool bars and a report pane. Menus, tool bar actions and delegate signals end in
 * slots that gather the selection or ask a dialog and then push a command on the undo stack;
 * resetview and reset make the views read the workbook again. The vertical scroll bar also turns
 * pages, so code that moves it around a reset switches paging off first. Long work goes through
 * runLong, which holds the undo stack and freezes the window. The last part hands sheet columns to
 * figures and reads workbooks from files.
 */
#include "widget/tablewidget/orvtablewidget.h"

#include "fileio/excelfile.h"
#include "lib/expr/expr.h"
#include "lib/frame/csv.h"
#include "lib/io/replacefile.h"
#include "ui/stylesheet/theme.h"
#include "ui_sheetbase3.h"
#include "utils/func.h"
#include "utils/orvbase/busywork.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/tablewidget/tabletool/fillvaluesdialog.h"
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

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCompleter>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

Q_LOGGING_CATEGORY(lcOrvtablewidget, "orvane.widget.tablewidget.orvtablewidget")

namespace orvane::gui {

using frame::Column;
using frame::Frame;

namespace {

// Every caption of the window is translated in the context "ORVTableWidget".
QString trWindow(const char *text)
{
    // A text without a translation comes back unchanged, so stepCaption can pass any command's
    // text through here.
    return QCoreApplication::translate("ORVTableWidget", text);
}

// A command's text as the user reads it; the command keeps its own, which the log shows.
QString stepCaption(const QString &text)
{
    return trWindow(text.toUtf8().constData());
}

// "Undo <step>" and "Redo <step>" in the language shown now.
void nameUndoRedo(QWidget *window, const QUndoStack *stack)
{
    // Without a stack there is no step to name, and both captions stay as they are.
    if (!stack)
        return;
    // An undo text of "Paste" gives "Undo Paste"; an empty one, which the stack reports when
    // nothing can be undone, gives the bare "Undo". The actions are looked up among the window's
    // direct children, so they must be made with the window as parent and keep these object names.
    for (const auto &[name, verb, step] : {std::tuple{"actionUndo", "Undo", stack->undoText()},
                                           std::tuple{"actionRedo", "Redo", stack->redoText()}})
        if (auto *a = window->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            a->setText(step.isEmpty() ? trWindow(verb) : trWindow(verb) + ' ' + stepCaption(step));
}

constexpr int kColumnWidth = 100;

// Qt's one-line text question with an empty start; nothing on Cancel.
std::optional<QString> askLine(QWidget *parent, const QString &title, const QString &label)
{
    // Cancel and an empty answer are told apart: Cancel gives no value, OK on an empty field gives
    // an empty string. splitColumn passes such an empty text on, manualaddlog drops it.
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(QString());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

// A layout item that never gets less height than its widget asks for within its maximum: the
// layout shrinks the other items first.
class WholeHeightItem : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;
    QSize minimumSize() const override
    {
        // QWidgetItem bounds its size hint by the widget's maximum. A strip that asks for 90
        // pixels therefore gets a minimum of 90, and once its fold lowers the maximum to 30 the
        // minimum follows down to 30. The width is left to the base class.
        return QWidgetItem::minimumSize().expandedTo(QSize(0, QWidgetItem::sizeHint().height()));
    }
};

// A pipe table: row labels first under an empty heading, numbers right-aligned.
std::string markdownTable(const std::vector<std::string> &heads,
                          const std::vector<std::pair<std::string, std::vector<Value>>> &rows)
{
    // The heading and the rule line grow together, since a pipe table needs as many rule cells as
    // headings. Heads a and b give "|    | a | b |" over "|:---|---:|---:|".
    std::string out = "|    |";
    std::string rule = "|:---|";
    for (const auto &h : heads) {
        out += " " + h + " |";
        rule += "---:|";
    }
    out += "\n" + rule + "\n";
    // The number of cells is not compared with the number of heads: the caller must give each row
    // one value per head, in the same order.
    for (const auto &[label, cells] : rows) {
        out += "| " + label + " |";
        for (const Value &v : cells)
            out += " " + v.str() + " |";
        out += "\n";
    }
    return out;
}

} // namespace

// --- MyListview

MyListview::MyListview(ORVTableWidget *window) : m_window(window)
{
    setFlow(QListView::LeftToRight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setMinimumHeight(25);
    setMaximumHeight(25);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSpacing(1);
    // This mode lets the strip accept drops, which brings drag events to the handlers below; those
    // decide by the source of the drag what is taken.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragEnabled(true);
}

void MyListview::setmodel(OrvTbModel *model)
{
    // The view owns neither model nor delegate, so the unique_ptr members keep them alive. The
    // connection comes after setModel, because setModel is what gives the view the selection model
    // that is connected here.
    listmodel = std::make_unique<ListModel>(model);
    setModel(listmodel.get());
    listdelegate = std::make_unique<ListDelegate>();
    setItemDelegate(listdelegate.get());
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                guarded(this, QT_TRANSLATE_NOOP("Barrier", "Show sheet"), [&] {
                    const QString name = current.data(Qt::DisplayRole).toString();
                    // The sheet already on show is left alone, because dataviewupdate would throw
                    // it back to its first page and to the top.
                    if (name.toStdString() != m_window->data->currentdataindex.value_or(""))
                        m_window->dataviewupdate(name);
                });
            });
}

// Marks the tab and shows its sheet; a row outside the list does nothing. With the selection model
// blocked, the currentChanged handler stays out of it and dataviewupdate runs once, by the call at
// the end. That call also happens for the sheet that is already current, which _initdataset needs
// for the first display.
void MyListview::setselect(int64_t row)
{
    const auto names = datalist();
    if (row < 0 || size_t(row) >= names.size())
        return;
    const QModelIndex idx = listmodel->index(int(row));
    {
        QSignalBlocker block(selectionModel());
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    }
    // The blocked selection model does not tell the view, which would scroll to the tab.
    scrollTo(idx);
    m_window->dataviewupdate(QString::fromStdString(names[size_t(row)]));
}

// Moves only the mark on the tabs to the sheet the workbook is showing. Signals are blocked and
// dataviewupdate is not called, so page and scroll position stay; reset uses this after the list
// model was reset.
void MyListview::setviewsheet()
{
    const auto names = datalist();
    const auto at = std::find(names.begin(), names.end(), m_window->currentsheet());
    if (at == names.end())
        return;
    QSignalBlocker block(selectionModel());
    selectionModel()->setCurrentIndex(listmodel->index(int(at - names.begin())),
                                      QItemSelectionModel::ClearAndSelect);
}

const ValueDict &MyListview::sheetinfo() const
{
    return m_window->info;
}

// The text is the three project fields and the sheet name joined by commas. dragdropsheet splits
// it there, takes it only with exactly four fields and uses the last as the new sheet's name, so
// both methods must change together. A field that is absent or no text becomes an empty one.
QString MyListview::dragText(const std::string &name) const
{
    const ValueDict &info = sheetinfo();
    auto field = [&](const char *key) {
        const Value *v = info.find(key);
        return v && v->isText() ? QString::fromStdString(v->text()) : QString();
    };
    return QStringList{field("rootitem"), field("childitem"), field("itemname"),
                       QString::fromStdString(name)}
        .join(',');
}

QMimeData *MyListview::sheetMime(const std::string &name) const
{
    // A window whose info lacks one of the three keys has no place in a project, so null is
    // returned and startDrag starts nothing. Otherwise the caller owns the new object; startDrag
    // passes it on to the QDrag.
    const ValueDict &info = sheetinfo();
    for (const char *key : {"rootitem", "childitem", "itemname"})
        if (!info.contains(key))
            return nullptr;
    auto *mime = new QMimeData;
    mime->setText(dragText(name));
    return mime;
}

void MyListview::startDrag(Qt::DropActions)
{
    const QModelIndex current = currentIndex();
    const auto names = datalist();
    if (!current.isValid() || size_t(current.row()) >= names.size())
        return;
    QMimeData *mime = sheetMime(names[size_t(current.row())]);
    if (!mime)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The action that exec returns is not looked at: even a drop taken as a move leaves this
    // workbook's sheet where it is.
    drag->exec(Qt::MoveAction);
}

// QListView's own handler is not called, so the drag begins without Qt's start distance and a held
// button does not stretch a selection across the tabs.
void MyListview::mouseMoveEvent(QMouseEvent *event)
{
    // Any movement with a button held drags the pressed sheet out.
    if (event->buttons() != Qt::NoButton)
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Drag sheet"),
                [&] { startDrag(Qt::MoveAction); });
}

namespace {
// Only another window's sheet tabs drop sheets here.
bool otherSheetTabs(const QDropEvent *event, const QObject *self)
{
    // Qt gives no source for a drag that comes from another application, so those are refused. The
    // other window's strip is known by the object name that the ORVTableWidget constructor sets;
    // changing it there would end drops between windows.
    const QObject *source = event->source();
    return source && source != self && source->objectName() == QLatin1String("sheetlistview") &&
           event->mimeData()->hasText();
}
} // namespace

void MyListview::dragEnterEvent(QDragEnterEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Drag sheet"), [&] {
        if (otherSheetTabs(event, this))
            event->acceptProposedAction();
        else
            event->ignore();
    });
}

// The base handler would judge the drag by the model's own mime types and refuse the plain text.
// With an empty body the answer given in dragEnterEvent stands.
void MyListview::dragMoveEvent(QDragMoveEvent *) {}

void MyListview::dropEvent(QDropEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Add dropped sheet"), [&] {
        // Refused first, so that every early way out leaves the event refused; it is accepted
        // again only after the window has taken the sheet.
        event->ignore();
        if (!otherSheetTabs(event, this))
            return;
        // The flag is the slot's answer to the signal. The window's slot sets it from
        // dragdropsheet during the emit, which works because the connection is direct; with a
        // queued one the flag would still be false when it is read.
        dropTaken = false;
        emit dropsignal(event->mimeData()->text());
        if (dropTaken)
            event->acceptProposedAction();
    });
}

// --- MyStyle, MyHeader

void MyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

MyHeader::MyHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

void MyHeader::resizeEvent(QResizeEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Resize the header"),
            [&] { QHeaderView::resizeEvent(event); });
}

// --- HeaderViewWidget

namespace {
// Every column of both grids is exactly one width, so the grids' columns line up.
void fixColumns(QHeaderView *h)
{
    h->setMaximumSectionSize(kColumnWidth);
    h->setMinimumSectionSize(kColumnWidth);
    h->setDefaultSectionSize(kColumnWidth);
    h->setSectionResizeMode(QHeaderView::Fixed);
}
} // namespace

HeaderViewWidget::HeaderViewWidget(QWidget *parent) : QTableView(parent)
{
    setObjectName("headertableview");
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per pixel, as the data grid: the two grids' scroll values are kept equal.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectColumns);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The window connects its grid menu to customContextMenuRequested.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    verticalHeader()->setFixedWidth(50);
    horizontalHeader()->setFixedHeight(30);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDragDropOverwriteMode(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void HeaderViewWidget::setmodel(OrvTbModel *model)
{
    // Model and delegate are owned here, not by the view. _initdataset connects to this delegate's
    // signals, so setmodel has to run before those connections are made.
    htmodel = std::make_unique<HeadeTBModel>(model);
    setModel(htmodel.get());
    htvdelegate = std::make_unique<HeaderviewDelegate>();
    setItemDelegate(htvdelegate.get());
    fixColumns(horizontalHeader());
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

// Gives the selected columns without repeats, in the order in which the selection lists them.
// Indexes in columns 2, 2, 2, 2, 0, 0, 0, 0 give 2, 0. Callers depend on that order: sortbycolumn
// passes it on as the sort keys, copydata writes the columns in it, and insertColumn, valuecount
// and splitColumn use the first entry.
std::vector<int64_t> HeaderViewWidget::selectedCols() const
{
    std::vector<int64_t> cols;
    for (const QModelIndex &i : selectionModel()->selectedIndexes())
        if (std::find(cols.begin(), cols.end(), i.column()) == cols.end())
            cols.push_back(i.column());
    return cols;
}

void HeaderViewWidget::dropEvent(QDropEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Move columns"), [&] {
        // A drag from elsewhere carries no columns of this grid, so it is left without any signal.
        if (event->source() != this)
            return;
        // The set drops the repeats from the four header rows and sorts: columns 3 and 1 arrive in
        // movecolumn as 1, 3 whatever the order of selection. A drop beside the columns gives -1,
        // which movecolumn reads as "to the end".
        std::set<int64_t> moved;
        for (const QModelIndex &i : selectionModel()->selectedIndexes())
            moved.insert(i.column());
        const QModelIndex at = indexAt(event->position().toPoint());
        emit dragdropsignal({moved.begin(), moved.end()}, at.isValid() ? at.column() : -1);
        event->ignore(); // the window moves the columns, Qt moves nothing
    });
}

// --- DataViewWidget

FloatingButtonWidget::FloatingButtonWidget(QWidget *parent, int paddingLeft, int paddingBottom)
    : QPushButton(parent), m_paddingLeft(paddingLeft), m_paddingBottom(paddingBottom)
{
    setFixedSize(25, 25);
}

void FloatingButtonWidget::update_position()
{
    QWidget *p = parentWidget();
    if (!p)
        return;
    const auto *area = qobject_cast<QAbstractScrollArea *>(p);
    const QRect r = area ? area->viewport()->rect() : p->rect();
    if (r.isNull())
        return;
    // The viewport's rectangle starts at 0 while the button is a child of the whole grid, whose
    // row header lies left of the viewport. A negative padding moves the button to the right: with
    // a viewport 600 wide and a padding of -20, the 25 wide button gets x = 600 - 25 + 20 = 595.
    setGeometry(r.width() - width() - m_paddingLeft, r.height() - height() - m_paddingBottom,
                width(), height());
}

void DataViewWidget::resizeEvent(QResizeEvent *event)
{
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Place the page buttons"), [&] {
        // The base handler goes first, since it may still change the margins of the viewport by
        // which the buttons are placed.
        QTableView::resizeEvent(event);
        floating_button_down->update_position();
        floating_button_up->update_position();
    });
}

void DataViewWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Nothing dropped on the grid would be imported: the drag is told so at once.
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Drag sheet"), [&] { event->ignore(); });
}

DataViewWidget::DataViewWidget(QWidget *parent)
    : QTableView(parent), floating_button_down(new FloatingButtonWidget(this, -20)),
      floating_button_up(new FloatingButtonWidget(this, -20, 28))
{
    floating_button_down->setText(QString(QChar(0x2193)));
    floating_button_up->setText(QString(QChar(0x2191)));
    // Drops are accepted so that a drag reaches dragEnterEvent, which then turns it away.
    setAcceptDrops(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The column titles stand in the header grid above, whose columns have the same widths.
    horizontalHeader()->hide();
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void DataViewWidget::setmodel(QAbstractItemModel *model)
{
    setModel(model);
    fixColumns(horizontalHeader());
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

std::vector<int> DataViewWidget::selectedRows() const
{
    // Whole rows only: a row that merely holds a selected cell is not taken for deletion.
    std::vector<int> rows;
    if (selectionModel())
        for (const QModelIndex &i : selectionModel()->selectedRows())
            rows.push_back(i.row());
    return rows;
}

std::optional<std::pair<std::vector<int>, std::vector<int>>> DataViewWidget::selectedCells() const
{
    const auto sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
    if (sel.isEmpty())
        return std::nullopt;
    // The sets sort and drop repeats, and the two lists are independent of each other. Selected
    // cells (5, 2) and (1, 0) give rows 1, 5 and columns 0, 2, so copydata writes four cells. Row
    // numbers are positions within the page, not in the sheet.
    std::set<int> rows, cols;
    for (const QModelIndex &i : sel) {
        rows.insert(i.row());
        cols.insert(i.column());
    }
    return std::pair{std::vector<int>(rows.begin(), rows.end()),
                     std::vector<int>(cols.begin(), cols.end())};
}

std::optional<std::array<int, 4>> DataViewWidget::selectedrect() const
{
    const auto sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
    if (sel.isEmpty())
        return std::nullopt;
    // The order is top, left, bottom, right, all inclusive and counted within the page. Cells (4,
    // 1) and (2, 3) give 2, 1, 4, 3. pastedata uses the first two as the corner where the block
    // starts.
    std::array<int, 4> r{sel[0].row(), sel[0].column(), sel[0].row(), sel[0].column()};
    for (const QModelIndex &i : sel) {
        r[0] = std::min(r[0], i.row());
        r[1] = std::min(r[1], i.column());
        r[2] = std::max(r[2], i.row());
        r[3] = std::max(r[3], i.column());
    }
    return r;
}

TableToolBar::TableToolBar(QWidget *parent) : QToolBar(parent)
{
    setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    setContentsMargins(0, 0, 0, 0);
}

// --- ORVTableWidget

ORVTableWidget::ORVTableWidget(OrvTbModel *data, QWidget *parent)
    : QWidget(parent), data(data), ui(std::make_unique<Ui::Gridsheet>())
{
    ui->setupUi(this);
    // The style and default folder come from the main window when there is one.
    if (parent) {
        // An absent or empty style keeps the member's own value, which setIcon uses for the icons.
        // The folder is where exportorvlog starts its file dialog.
        const QVariant style = parent->property("skinstyle");
        if (style.isValid() && !style.toString().isEmpty())
            skinstyle = style.toString();
        defaultsPath = parent->property("defaultsPath").toString();
    }
    // A theme chosen while the sheet is open redraws its tool bars from the new set.
    connectGuarded(&gui::themenotifier(), &gui::ThemeNotifier::iconsetChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "Apply the theme"), [this](const QString &set) {
                       // The name is stored as well, because setIcon reads it for icons that are
                       // set later.
                       skinstyle = set;
                       gui::restyleIcons(this, set);
                   });
    // The sheet icon is the blue one in every style: it marks the kind of window.
    setWindowIcon(QIcon(QStringLiteral(":/blue/data_sheet_blue.svg")));

    tabtool = new ToolTabwidget;
    toolbar = new TableToolBar;
    toolbar_eval = new TableToolBar;
    toolbar_sheet = new TableToolBar;
    for (auto *bar : {toolbar, toolbar_eval, toolbar_sheet}) {
        bar->setMinimumHeight(40);
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    // The tabs remember their captions, so that a language switch names them again.
    const std::pair<QWidget *, const char *> tabs[] = {
        {toolbar, "Data"}, {toolbar_eval, "Eval"}, {toolbar_sheet, "Sheet"}};
    for (const auto &[bar, name] : tabs) {
        tabtool->addtoolbar(bar, trWindow(name));
        setTabCaption(tabtool, tabtool->widget(tabtool->count() - 1), "ORVTableWidget", name);
    }
    sheetinfolabel = tabtool->sheetinfolabel;
    tabtoolbar = tabtool->tabtoolbar;
    // A short window takes its height from the grids: the strip keeps its tool bars whole and
    // gives way only to its own fold, which lowers its maximum height.
    tabtool->setParent(ui->layoutWidget);
    // addItem, unlike addWidget, gives the widget no parent, hence the setParent just before it.
    ui->verticalLayout_toolbar->addItem(new WholeHeightItem(tabtool));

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
    // The grid scrolls by this bar although the bar stands outside it. The grid takes the bar
    // first and the layout moves it afterwards; in the other order the grid would draw it back
    // into its own frame. The grid's policy is off so that it shows no bar itself. The horizontal
    // bar is handled the same way.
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

    // Both grids, both scroll bars, the tab strip and the report pane must exist by now, because
    // this call sets the models, shows the first sheet and fills the report. The selection
    // connections further down must come after it: setModel gives a view a new selection model,
    // and a connection to the former one would be lost.
    _initdataset(data);

    // The header grid has set the same policy in its own constructor.
    for (QWidget *view : {static_cast<QWidget *>(tb), static_cast<QWidget *>(sheetlistview)})

        view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(htview, &QWidget::customContextMenuRequested, this, [this] {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Menu"), [&] { allmenu(true); });
    });
    connect(tb, &QWidget::customContextMenuRequested, this, [this] {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Menu"), [&] { allmenu(false); });
    });
    connect(sheetlistview, &QWidget::customContextMenuRequested, this, [this] {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Menu"), [&] { listviewmenu(); });
    });

    connect(htview, &HeaderViewWidget::dragdropsignal, this,
            [this](const std::vector<int64_t> &sel, int aim) {
                guarded(this, QT_TRANSLATE_NOOP("Barrier", "Move columns"),
                        [&] { movecolumn(sel, aim); });
            });
    connect(sheetlistview, &MyListview::dropsignal, this, [this](const QString &text) {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Add dropped sheet"),
                [&] { sheetlistview->dropTaken = dragdropsheet(text); });
    });
    connectGuarded(htview->horizontalHeader(), &QHeaderView::sectionResized, this,
                   QT_TRANSLATE_NOOP("Barrier", "Column width"),
                   [this](int index, int old, int size) { resizecolumn(index, old, size); });

    connectPaging(true);
    // The two horizontal bars drive each other. The loop ends by itself, since setValue with the
    // value already held emits nothing.
    connect(horizontalScrollBar, &QScrollBar::valueChanged, htview->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(htview->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar,
            &QScrollBar::setValue);
    connectGuarded(tb->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "Select"), [this] {
                       // Only a new selection clears the other grid, or each would clear both.
                       if (tb->selectionModel()->hasSelection())
                           setHTsection();
                   });
    connectGuarded(htview->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   QT_TRANSLATE_NOOP("Barrier", "Select"), [this] {
                       if (htview->selectionModel()->hasSelection())
                           setTBsection();
                   });

    undoStack = new SheetUndoStack(this);
    // QUndoStack takes a limit only while it is empty, so this stands before the first push. With
    // 10, the eleventh step drops the oldest one.
    undoStack->setUndoLimit(10);
    // Not the stack's own actions: those keep "Undo" in the language they were made in.
    auto *undo = new QAction(this);
    undo->setShortcut(QKeySequence("Ctrl+Z"));
    undo->setObjectName("actionUndo");
    auto *redo = new QAction(this);
    redo->setShortcut(QKeySequence("Ctrl+Shift+Z"));
    redo->setObjectName("actionRedo");
    undo->setEnabled(undoStack->canUndo());
    redo->setEnabled(undoStack->canRedo());
    connect(undoStack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(undoStack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connectGuarded(undo, &QAction::triggered, this, QT_TRANSLATE_NOOP("Barrier", "Undo"),
                   [this] { undoStack->undo(); });
    connectGuarded(redo, &QAction::triggered, this, QT_TRANSLATE_NOOP("Barrier", "Redo"),
                   [this] { undoStack->redo(); });
    // Every step moves the index, a failed first redo none: it is never kept.
    connect(undoStack, &QUndoStack::indexChanged, this, &ORVTableWidget::edited);
    for (auto changed : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connectGuarded(undoStack, changed, this, QT_TRANSLATE_NOOP("Barrier", "Undo"),
                       [this] { nameUndoRedo(this, undoStack); });
    nameUndoRedo(this, undoStack);
    // Every sheet window of the main window has these keys: each takes them only while the
    // focus is inside it, else Qt finds them ambiguous and none works.
    for (QAction *a : {undo, redo}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    setIcon(undo, QStringLiteral("undo"));
    setIcon(redo, QStringLiteral("redo"));
    tabtool->redotolbar->setMinimumWidth(200); // room for "Undo <step>" and Redo
    tabtool->redotolbar->addAction(undo);
    tabtool->redotolbar->addAction(redo);
    // One list serves the query and the eval dialog: it starts with the known functions, and
    // askexpression adds each expression the user enters, for as long as the window lives.
    compModel = new QStandardItemModel(this);
    compModel->setObjectName("compModel");
    for (const QString &name : queryfunctions())
        compModel->appendRow(new QStandardItem(name));
    linecompleter = new QCompleter(compModel, this);
    linecompleter->setObjectName("linecompleter");
    linecompleter->setFilterMode(Qt::MatchContains);
    linecompleter->setCompletionMode(QCompleter::PopupCompletion);
    // Last, because its table names the tool bars and it connects the page buttons, all of which
    // are made above.
    createtoolbaraction();
}

// Gives the three views their models and delegates and connects the delegates to the slots that
// push commands. The window keeps the data grid's model and delegate; the header grid and the tabs
// keep their own. The connections belong to the delegates made here, so replacing one means
// connecting it anew.
void ORVTableWidget::_initdataset(OrvTbModel *data)
{
    htview->setmodel(data);
    m_tbmodel = std::make_unique<Frametablemodel>(data);
    myDelegate = std::make_unique<EditDelegate>();
    tb->setItemDelegate(myDelegate.get());
    tb->setmodel(m_tbmodel.get());
    sheetlistview->setmodel(data);
    // Queued: the command resets the models, which must not happen while the view is still
    // committing the editor that sent the edit.
    connect(
        myDelegate.get(), &EditDelegate::editeredSignal, this,
        [this](const SheetEdit &e) {
            guarded(this, QT_TRANSLATE_NOOP("Barrier", "Edit cell"), [&] { edittablevalue(e); });
        },
        Qt::QueuedConnection);
    // Queued as the edits: the message box must not open while the view commits the editor.
    connectGuarded(
        myDelegate.get(), &EditDelegate::refusedSignal, this,
        QT_TRANSLATE_NOOP("Barrier", "Edit cell"),
        [this](const QString &why) { commandFailed(QStringLiteral("Edit Cell"), why); },
        Qt::QueuedConnection);
    connect(
        htview->htvdelegate.get(), &HeaderviewDelegate::editeredSignal, this,
        [this](const SheetEdit &e) {
            guarded(this, QT_TRANSLATE_NOOP("Barrier", "Edit cell"), [&] { edittablevalue(e); });
        },
        Qt::QueuedConnection);
    connect(
        htview->htvdelegate.get(), &HeaderviewDelegate::updatetypesignal, this,
        [this](const TypeChange &c) {
            guarded(this, QT_TRANSLATE_NOOP("Barrier", "Update type"), [&] { updatetype(c); });
        },
        Qt::QueuedConnection);
    connect(
        htview->htvdelegate.get(), &HeaderviewDelegate::funcsignal, this,
        [this](const FuncEdit &f) {
            guarded(this, QT_TRANSLATE_NOOP("Barrier", "Column eval"), [&] { columndataeval(f); });
        },
        Qt::QueuedConnection);
    connect(sheetlistview->listmodel.get(), &ListModel::editsignal, this,
            [this](const QString &o, const QString &n) {
                guarded(this, QT_TRANSLATE_NOOP("Barrier", "Rename sheet"),
                        [&] { editsheetname(o, n); });
            });

    // The sheet the workbook names as current is shown first. If it names none, or one that is not
    // in its list, no tab is chosen and no sheet is put on show here.
    const auto names = data->datalist();
    const auto at = std::find(names.begin(), names.end(), data->currentdataindex.value_or(""));
    if (at != names.end())
        sheetlistview->setselect(at - names.begin());
    // The report pane holds the report from the start and opens on request.
    refreshlog();
    ui->frame->setVisible(false);
}

void ORVTableWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Language"), [&] {
        // The form's texts and the remembered captions are set anew first. Undo and Redo are
        // composed from a verb and a step and so are named separately at the end.
        retranslateForm(*ui, this);
        retranslateCaptions(this);
        nameUndoRedo(this, undoStack);
    });
}

ORVTableWidget::~ORVTableWidget()
{
    // The stack's commands reach the models; they go first. Emptied as it goes, the stack
    // moves its index: that edits nothing.
    disconnect(undoStack, &QUndoStack::indexChanged, this, &ORVTableWidget::edited);
    // As a child of the window the stack would otherwise live until the base class destructor,
    // after the models held by the members are gone.
    delete undoStack;
    // Hiding the grids as the widget goes moves the scroll bar; paging then would reach the
    // members already gone.
    connectPaging(false);
}

// Makes the window's actions from one table. A tool bar as target shows a button; the window
// itself as target gives no button and only makes the key work; a null target leaves the action to
// the menus. The menu builders fetch actions from actioncontainer by the object names given here,
// so a name changed in this table must be changed there too.
void ORVTableWidget::createtoolbaraction()
{
    QWidget *const self = this;
    struct Row {
        const char *obname;
        const char *text;
        QWidget *bar; // none: reachable from the menus only
        std::function<void()> callback;
        const char *ico;
        const char *shortcut;
    };
    const std::vector<Row> rows{
        {"actionAddSheet", QT_TRANSLATE_NOOP("ORVTableWidget", "NewSheet"), toolbar2,
         [this] { addsheet(); }, "newsheet", nullptr},
        {"actionDelSheet", QT_TRANSLATE_NOOP("ORVTableWidget", "DelSheet"), toolbar2,
         [this] { deletesheet(); }, "delete", nullptr},
        {"actionAscending", QT_TRANSLATE_NOOP("ORVTableWidget", "Ascending"), toolbar,
         [this] { sortbycolumn(true); }, "ascending", nullptr},
        {"actionDescending", QT_TRANSLATE_NOOP("ORVTableWidget", "Descending"), toolbar,
         [this] { sortbycolumn(false); }, "descending", nullptr},
        {"actioninsertcol", QT_TRANSLATE_NOOP("ORVTableWidget", "NewCol"), toolbar,
         [this] { insertColumn(); }, "insertcolumn", "Ctrl+i"},
        {"actionDelCols", QT_TRANSLATE_NOOP("ORVTableWidget", "DelCols"), toolbar,
         [this] { deleteColumns(); }, "deletecolumn", nullptr},
        {"actionDelRows", QT_TRANSLATE_NOOP("ORVTableWidget", "DelRows"), toolbar,
         [this] { deleteRows(); }, "deleterow", nullptr},
        {"actionDropNanRows", QT_TRANSLATE_NOOP("ORVTableWidget", "DropNanRows"), toolbar,
         [this] { deletenanrows(); }, "dropnan", nullptr},
        {"actionEval", QT_TRANSLATE_NOOP("ORVTableWidget", "Eval"), toolbar_eval,
         [this] { dataeval(); }, "eval", nullptr},
        {"actionrowquery", QT_TRANSLATE_NOOP("ORVTableWidget", "Rowquery"), toolbar,
         [this] { rowquery(); }, "query", nullptr},
        {"actionfindreplace", QT_TRANSLATE_NOOP("ORVTableWidget", "Replace"), toolbar,
         [this] { seekreplace(); }, "replace", nullptr},
        {"actionAutoFill", QT_TRANSLATE_NOOP("ORVTableWidget", "AutoFill"), toolbar,
         [this] { autofill(); }, "autofill", nullptr},
        {"actionCopydata", QT_TRANSLATE_NOOP("ORVTableWidget", "CopyData"), toolbar,
         [this] { copydata(); }, "copy", "Ctrl+C"},
        {"actionPastedata", QT_TRANSLATE_NOOP("ORVTableWidget", "Patse"), self,
         [this] { pastedata(); }, nullptr, "Ctrl+V"},
        {"actionsimplestatics", QT_TRANSLATE_NOOP("ORVTableWidget", "Statics"), toolbar_eval,
         [this] { simplestatics(); }, "statics", nullptr},
        {"actionstandard", QT_TRANSLATE_NOOP("ORVTableWidget", "Normalization"), toolbar_eval,
         [this] { normalization(); }, "norm", nullptr},
        {"actionCov", QT_TRANSLATE_NOOP("ORVTableWidget", "Cov"), toolbar_eval,
         [this] { evalCov(); }, "cov", nullptr},
        {"actionCorr", QT_TRANSLATE_NOOP("ORVTableWidget", "Corr"), toolbar_eval,
         [this] { evalCorr(); }, "corr", nullptr},
        {"actionMarkovchain", QT_TRANSLATE_NOOP("ORVTableWidget", "Markovchain"), toolbar_eval,
         [this] { markovchaingroup(); }, "chain", nullptr},
        {"actionValuecount", QT_TRANSLATE_NOOP("ORVTableWidget", "Counts"), toolbar_eval,
         [this] { valuecount(); }, "count", nullptr},
        {"actionSplitCol", QT_TRANSLATE_NOOP("ORVTableWidget", "Split"), toolbar,
         [this] { splitColumn(); }, "split", nullptr},
        {"actionpivot", QT_TRANSLATE_NOOP("ORVTableWidget", "Pivot"), toolbar_sheet,
         [this] { sheetpivot(); }, "pivot", nullptr},
        {"actionunpivot", QT_TRANSLATE_NOOP("ORVTableWidget", "UnPivot"), toolbar_sheet,
         [this] { sheetunpivot(); }, "unpivot", nullptr},
        {"actiondestribe", QT_TRANSLATE_NOOP("ORVTableWidget", "Des"), toolbar_eval,
         [this] { datadestribe(); }, "des", nullptr},
        {"actionolsfit", QT_TRANSLATE_NOOP("ORVTableWidget", "OLSFit"), toolbar_eval,
         [this] { smOLSfit(); }, "ols", nullptr},
        {"actionmanualaddlog", QT_TRANSLATE_NOOP("ORVTableWidget", "Addlog"), tabtoolbar,
         [this] { manualaddlog(); }, "log", "Ctrl+d"},
        {"actionclearlog", QT_TRANSLATE_NOOP("ORVTableWidget", "clearlog"), tabtoolbar,
         [this] { clearlog(); }, "clear", nullptr},
        {"actionshowlog", QT_TRANSLATE_NOOP("ORVTableWidget", "showlog"), tabtoolbar,
         [this] { showlog(); }, "show", nullptr},
        {"actionexportlog", QT_TRANSLATE_NOOP("ORVTableWidget", "exportlog"), tabtoolbar,
         [this] { exportorvlog(); }, "export", nullptr},
        {"actioncopysheet", QT_TRANSLATE_NOOP("ORVTableWidget", "copy sheet"), toolbar_sheet,
         [this] { copysheet(); }, "copy", nullptr},
        {"actiontranscope", QT_TRANSLATE_NOOP("ORVTableWidget", "transcope"), nullptr,
         [this] { transcope(); }, nullptr, nullptr},
        {"actionrenamecolumns", QT_TRANSLATE_NOOP("ORVTableWidget", "renamecolumns"), nullptr,
         [this] { renamecolumns(); }, nullptr, nullptr},
        {"actionconcat", QT_TRANSLATE_NOOP("ORVTableWidget", "Concat"), toolbar_sheet,
         [this] { stacksheets(); }, "concat", nullptr},
        {"actionjoinsheets", QT_TRANSLATE_NOOP("ORVTableWidget", "Merge"), toolbar_sheet,
         [this] { joinsheets(); }, "merge", nullptr},
        {"actiondatageneratorform", QT_TRANSLATE_NOOP("ORVTableWidget", "DataSheet"), toolbar_sheet,
         [this] { generatesheet(); }, "createDT", nullptr},
        {"actiontimesum", QT_TRANSLATE_NOOP("ORVTableWidget", "TimeSum"), self,
         [this] { timesum(); }, nullptr, "Alt+Q"},
    };
    for (const Row &r : rows) {
        ORVAction *action =
            addoneAction(QString::fromLatin1(r.obname), r.text, r.bar, false, r.callback);
        if (r.ico)
            setIcon(action, QString::fromLatin1(r.ico));
        if (r.shortcut) {
            action->setShortcut(QKeySequence(r.shortcut));
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        // A key works where the focus is in the window, not only on the action's tool bar.
        if (r.shortcut && r.bar != self)
            addAction(action);
        // The container holds the live action under its name, and the list beside it a plain
        // description. The text in the description is the caption in the language of this moment
        // and does not follow a language switch.
        actioncontainer.insert(r.obname, action);
        actions.push_back({QString::fromLatin1(r.obname), action->text(), r.bar,
                           action->isCheckable(), r.ico ? QString::fromLatin1(r.ico) : QString(),
                           r.shortcut ? QString::fromLatin1(r.shortcut) : QString()});
    }
    connect(tb->floating_button_down, &QPushButton::clicked, this, [this] {
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Bottom"), [&] { scrolltobottom(); });
    });
    connect(tb->floating_button_up, &QPushButton::clicked, this,
            [this] { guarded(this, QT_TRANSLATE_NOOP("Barrier", "Top"), [&] { scrolltotop(); }); });
}

ORVAction *ORVTableWidget::addoneAction(const QString &obname, const char *text,
                                        QWidget *actionwidget, bool Checkable,
                                        std::function<void()> callback)
{
    // The window owns the action, whichever bar or menu shows it. That is why context menus can be
    // deleted and rebuilt without losing the actions they list.
    auto *action = new ORVAction(this);
    action->setObjectName(obname);
    action->setCheckable(Checkable);
    // Remembered, so that a language switch names it again.
    setCaption(action, "ORVTableWidget", text);
    if (callback) {
        const QString what = trWindow(text);
        // The callback runs inside guarded. Slots such as transcope, copydata and pastedata report
        // a refusal by throwing an exception with a translated text, and rely on being called this
        // way.
        connect(action, &QAction::triggered, this,
                [this, what, cb = std::move(callback)] { guarded(this, what, cb); });
    }
    if (actionwidget)
        actionwidget->addAction(action);
    return action;
}

void ORVTableWidget::setIcon(QAction *item, const QString &ico)
{
    gui::setSetIcon(item, skinstyle, ico);
}

void ORVTableWidget::resizecolumn(int index, int old_size, int new_size)
{
    Q_UNUSED(old_size);
    // This is called when a column of the header grid changes its width. Setting the header grid
    // to the width it already has raises no further signal, so the call does not come back here.
    tb->setColumnWidth(index, new_size);
    htview->setColumnWidth(index, new_size);
}

void ORVTableWidget::setHTsection()
{
    htview->clearSelection();
}

void ORVTableWidget::setTBsection()
{
    tb->clearSelection();
}

void ORVTableWidget::connectPaging(bool on)
{
    // The former connection goes first, so switching on twice still leaves one handler and one
    // page turned per movement. The handle is also the record of the state: after the disconnect
    // it converts to false, which resetview reads.
    disconnect(m_paging);
    if (on)
        m_paging = connect(verticalScrollBar, &QScrollBar::valueChanged, this, [this] {
            guarded(this, QT_TRANSLATE_NOOP("Barrier", "Page rows"), [&] { updategroup(); });
        });
}

void ORVTableWidget::resetview()
{
    // A page of another length changes the scroll range at the next layout, and Qt's clamp of
    // the value then would read as a scroll to the top: the range is settled here, unpaged.
    const bool paging = bool(m_paging);
    // Paging must be off before the models are reset, since the reset alone can move the scroll
    // bar.
    connectPaging(false);
    m_tbmodel->reset();
    htview->htmodel->reset();
    tb->doItemsLayout();
    // Put back as it was found, not simply switched on. updategroup calls this with paging off and
    // moves the bar afterwards; if paging were on by then, going down a page and setting the bar
    // to 0 would turn straight back to the former page.
    connectPaging(paging);
    updatetoolboxview();
}

void ORVTableWidget::updatetoolboxview()
{
    // The label shows the size of the whole sheet, not of the page. Without a current sheet it
    // keeps its former text.
    if (data->currentdataindex) {
        const auto [rows, cols] = data->viewdf()->shape();
        tabtool->updatelabel(int64_t(rows), int64_t(cols));
    }
}

void ORVTableWidget::start_animation()
{
    tabtool->start_animation();
}

void ORVTableWidget::reset()
{
    // The full refresh, for changes to the list of sheets as well as to their contents. The tab
    // mark is set last, because resetting the list model drops the selection.
    resetview();
    sheetlistview->listmodel->reset();
    sheetlistview->setviewsheet();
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
    // If paging is on, this can turn the page: a change to 0 or to the maximum is handled by
    // updategroup as if the user had scrolled there.
    verticalScrollBar->setValue(value);
}

void ORVTableWidget::setHscrollvalue(int value)
{
    horizontalScrollBar->setValue(value);
}

void ORVTableWidget::commandFailed(const QString &what, const QString &why)
{
    // The step's own reason (a library's words, often) follows a lead in the user's language.
    asker().message(this, QMessageBox::Warning, stepCaption(what),
                    trWindow("The step was not done.") + QStringLiteral("\n(%1)").arg(why),
                    QMessageBox::Ok);
}

void ORVTableWidget::pushCommand(SheetCommand *command)
{
    // The stack owns the command from here on, so a caller passes a new one and does not touch it
    // again. A step pushed while runLong holds the stack lands after the running work.
    undoStack->push(command);
}

void ORVTableWidget::dataviewupdate(const QString &sheetname)
{
    // The workbook switches sheets first, because the models read whatever sheet it names as
    // viewed.
    data->updateViewsheet(sheetname.toStdString());
    connectPaging(false);
    // The page goes back to the first before the reset: the third page of the former sheet need
    // not exist in this one, and the grid would then come up empty.
    m_tbmodel->currentgroup = 0;
    verticalScrollBar->setValue(0);
    horizontalScrollBar->setValue(0);
    resetview();
    tb->clearSelection();
    connectPaging(true);
}

// Turns the page when the scroll bar reaches an end. With 1200 rows and pages of 500, reaching the
// maximum on the first page moves on to rows 500 to 999 with the bar at 0; reaching 0 there goes
// back to rows 0 to 499. At the top of the first page and the bottom of the last nothing happens.
// Paging is off throughout, as setting the bar here would otherwise call this method again.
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
            // This is the maximum of the page just left, read before the reset; the bar clamps it
            // to the range of the page now on show.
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
    // A sheet without pages gives -1 here, so the page is held at 0 at least.
    m_tbmodel->currentgroup = std::max<int64_t>(0, m_tbmodel->groups() - 1);
    resetview();
    connectPaging(true);
    // Read after the reset, when the range belongs to the last page. Paging is on again, but the
    // maximum of the last page has no further page to turn to.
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
    // An empty formula means there is nothing to compute, so no undo step arises.
    if (edit.formula.empty())
        return;
    // The formula becomes an assignment to its own column: A*2 entered for the column lettered B
    // is run as "B=A*2", by the same command that dataeval uses. A position past the last column
    // throws from at().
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
    // The letters are passed in the order in which the columns were selected, not from left to
    // right.
    const auto letters = data->columns();
    std::vector<std::string> by;
    for (int64_t c : cols)
        by.push_back(letters.at(size_t(c)));
    pushCommand(new Sortbycolumncommand(this, by, ascending));
}

void ORVTableWidget::transcope()
{
    // Every row becomes a column of both grids: a long sheet would ask for millions of them.
    const size_t rows = data->viewdf()->rowcount();
    // Checked before a command is built, so a refused sheet leaves no step in the history.
    if (rows > kMostTransposedRows)
        throw std::invalid_argument(trWindow("transcope: the sheet's %1 rows would become as many "
                                             "columns; a transpose makes at most %2")
                                        .arg(rows)
                                        .arg(kMostTransposedRows)
                                        .toStdString());
    pushCommand(new Transcopecommand(this));
}

void ORVTableWidget::deleteRows()
{
    const auto rows = tb->selectedRows();
    if (rows.empty())
        return;
    std::vector<int64_t> labels;
    // The selection counts rows within the page, while the command takes the sheet's row labels.
    // rowindex lists the labels of the page on show, so each selected row is looked up there.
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
    // The command gets the positions in ascending order, whatever the order of selection.
    std::sort(cols.begin(), cols.end());
    pushCommand(new DeleteColumnscommand(this, cols));
}

void ORVTableWidget::addsheet()
{
    // No name is given; the sheet has 2 columns and 50 rows, in the argument order that
    // generatesheet uses as well.
    pushCommand(new AddEmptysheetcommand(this, std::nullopt, 2, 50));
}

void ORVTableWidget::deletesheet()
{
    if (data->size() <= 1 || !data->currentdataindex)
        return; // the window always shows a sheet
    pushCommand(new Deletesheetcommand(this, *data->currentdataindex));
}

// Asks for the expression of a query or an eval. Cancel and an empty text both give no value, and
// the callers then push nothing. An accepted text joins the completer's list before it is run, so
// it is offered again even when the step fails.
std::optional<std::string> ORVTableWidget::askexpression(const char *title)
{
    QStringList letters;
    for (const auto &c : data->columns())
        letters << QString::fromStdString(c);
    Rowquerydailog dialog(this, linecompleter, trWindow(title), windowIcon(), letters);
    // A syntax error is told while the dialog still holds the text, so that it can be mended.
    dialog.check = [](const QString &text) -> std::optional<QString> {
        try {
            // The expression is read for its errors alone; the names found are not used. Only a
            // syntax error holds the dialog open. Errors of another kind count as passed here and
            // are left to the command that runs the expression.
            expr::readNames(text.toStdString());
        } catch (const expr::ExprError &e) {
            if (e.kind() != "SyntaxError")
                return std::nullopt;
            const std::string caret = e.caret();
            return QString::fromStdString("SyntaxError: " + e.message() +
                                          (caret.empty() ? "" : "\n" + caret));
        }
        return std::nullopt;
    };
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
    // The pointers are used without a check, so the dialog's answer has to contain all four keys.
    pushCommand(new Pivotcommand(this, *parm->find("values"), *parm->find("index"),
                                 *parm->find("columns"), *parm->find("aggfunc")));
}

void ORVTableWidget::sheetunpivot()
{
    UnPivotDialog dialog(this, qtexts(data->nameinfo()), windowIcon());
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    // A None here is passed on as no list at all, which the command can tell from an empty list.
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
    // The two lists run in parallel: entry i of each describes the same column, and the dialog
    // depends on that.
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
    pushCommand(new Concatcommand(this, *parm));
}

void ORVTableWidget::joinsheets()
{
    // The labels of all sheets are gathered before the dialog opens, so that it can show the
    // columns of whichever sheet is picked without asking the workbook.
    std::map<QString, Joinsheets::Labels> colinfo;
    for (const auto &name : data->datalist()) {
        const OrvArrayPtr sheet = data->at(name);
        colinfo[QString::fromStdString(name)] = {qtexts(sheet->columns()), qtexts(sheet->names())};
    }
    Joinsheets dialog(this, qtexts(data->datalist()), colinfo, windowIcon());
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    pushCommand(new Mergecommand(this, *parm));
}

void ORVTableWidget::simplestatics()
{
    const OrvArrayPtr sheet = data->viewdf();
    const auto selected = htview->selectedCols();
    // Without a selection the function runs over the whole sheet; otherwise over the selected
    // columns, in the order of selection.
    Frame table = sheet->data();
    if (!selected.empty()) {
        std::vector<size_t> at(selected.begin(), selected.end());
        table = table.selectColumns(at);
    }
    SimpleEval dialog(table, this);
    const auto result = dialog.getvalue();
    if (!result || !result->axis)
        return;
    // Axis 1 means one value per row, so the result becomes a new column behind the last one and
    // can be undone. With the other axis there is one value per column, which goes to the report
    // as text and makes no undo step.
    if (*result->axis == 1) {
        pushCommand(new InsertColumncommand(this, int64_t(sheet->data().columnCount()),
                                            result->name, Column::float64(result->values)));
        return;
    }
    // One value per column: a one-row table in the report.
    std::vector<Value> cells(result->values.begin(), result->values.end());
    updatelog(markdownTable(result->labels, {{result->name, cells}}),
              "### sheetname: " + currentsheet() + ", function: " + result->name + "\n");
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
    if (!choice->data)
        return;
    // The sheet gets its own copy: the catalogue's table stays as it is.
    pushCommand(new AddDataSheet(this, choice->data->copy()));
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
    pushCommand(new StandNormcommand(this, mapcolindextocolname(columns),
                                     {(*parm)[0].toStdString(), (*parm)[1].toStdString()}));
}

void ORVTableWidget::markovchaingroup()
{
    const OrvArrayPtr sheet = data->viewdf();
    MarkvchainInput dialog(this, qtexts(sheet->names()));
    const auto parm = dialog.getValue();
    // A negative position means that no column was chosen, and a chain needs at least two entries;
    // otherwise nothing is pushed. The dialog lists column names, so its position is turned into
    // the column's letter for the command.
    if (!parm || parm->first < 0 || parm->second.size() < 2)
        return;
    pushCommand(new MarkovChaincommand(this, sheet->mapindextocol(parm->first), parm->second));
}

void ORVTableWidget::smOLSfit()
{
    OLSdailog dialog(this, qtexts(data->nameinfo()));
    const auto parm = dialog.getValue();
    if (!parm)
        return;
    const auto letters = data->columns();
    // The dialog answers with positions in the list of names it was given. The letters stand at
    // the same positions, and the command takes letters.
    const int64_t x = parm->find("x")->toInt(), y = parm->find("y")->toInt();
    if (x < 0 || y < 0 || size_t(x) >= letters.size() || size_t(y) >= letters.size())
        throw std::invalid_argument(trWindow("The sheet has no columns to fit").toStdString());
    pushCommand(new SMOLScommand(this, {letters[size_t(x)], letters[size_t(y)]}));
}

QString ORVTableWidget::textOfBlock(const OrvArray &sheet, const std::vector<int64_t> &rows,
                                    const std::vector<int64_t> &cols)
{
    // Cells are parted by tabs and rows by line ends, with a missing value as an empty cell. The
    // text ends with a line end, so two copied rows count as two complete lines, which is what
    // blockFromText needs to recognise the tabs. copydata runs this off the GUI thread: it must
    // touch nothing but the sheet it is given.
    const Frame &df = sheet.data();
    QStringList lines;
    for (int64_t r : rows) {
        QStringList cells;
        for (int64_t c : cols) {
            const Column &col = df.columnAt(size_t(c));
            cells << (col.isMissing(size_t(r)) ? QString() : textForm(col.get(size_t(r))));
        }
        lines << cells.join('\t');
    }
    return lines.join('\n') + '\n';
}

namespace {

// What \s matches: ASCII white space only.
bool isBlank(QChar c)
{
    // The range covers the characters 9 to 13: tab, line feed, vertical tab, form feed and
    // carriage return. Other Unicode spaces inside a line count as cell content here.
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// A text cell as its UTF-8 bytes; ASCII, the usual case, narrowed without a QString between.
std::string utf8Of(QStringView cell)
{
    // One byte per code unit is right only for ASCII. The first unit above 0x7f drops this buffer
    // and converts the whole cell instead.
    std::string out(size_t(cell.size()), '\0');
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const char16_t c = cell[i].unicode();
        if (c > 0x7f)
            return cell.toUtf8().toStdString();
        out[size_t(i)] = char(c);
    }
    return out;
}

// Calls cell(k, view) for each cell of a line: split at tabs, each cell trimmed, or at runs of
// white space in the trimmed line. Returns the cell count.
template <class Cell> size_t splitLine(QStringView line, bool tabbed, Cell &&cell)
{
    size_t k = 0;
    if (tabbed) {
        // A line with n tabs gives n + 1 cells, empty ones included: 1, tab, tab, 2 is three cells
        // with an empty one in the middle, so columns keep their places. The views point into the
        // line, and nothing is copied.
        for (qsizetype at = 0;;) {
            const qsizetype tab = line.indexOf(u'\t', at);
            cell(k++, line.sliced(at, (tab < 0 ? line.size() : tab) - at).trimmed());
            if (tab < 0)
                return k;
            at = tab + 1;
        }
    }
    // In this mode no empty cell can arise: "  1   2 " gives 1 and 2. A value left out in the
    // middle of a line is therefore not noticed, and the later cells move to the left.
    const QStringView t = line.trimmed();
    for (qsizetype at = 0; at < t.size();) {
        qsizetype stop = at;
        while (stop < t.size() && !isBlank(t[stop]))
            ++stop;
        cell(k++, t.sliced(at, stop - at));
        at = stop;
        while (at < t.size() && isBlank(t[at]))
            ++at;
    }
    return k;
}

// Calls line(view) for each line of the text that holds more than white space, without its
// line end, in order; stops when line returns false.
template <class Line> void forEachLine(QStringView all, Line &&line)
{
    // Lines without content, also those made of tabs alone, are passed over and get no row number.
    // PastedColumn::toTexts counts rows by a second run of this function and finds the right line
    // only because both runs skip alike. A last line without a line end is still delivered.
    for (qsizetype from = 0; from < all.size();) {
        qsizetype end = all.indexOf(u'\n', from);
        if (end < 0)
            end = all.size();
        QStringView one = all.sliced(from, end - from);
        from = end + 1;
        // One carriage return is cut off, which leaves a Windows line without its line end.
        if (one.endsWith(u'\r'))
            one.chop(1);
        if (!one.trimmed().isEmpty() && !line(one))
            return;
    }
}

// One pasted column, read as its cells come: int64 while every cell is an int, float64 from
// the first empty or fractional cell, texts from the first cell that is no number. Texts need
// the cells before too: they are found again in the text.
class PastedColumn {
public:
    // The hint only reserves storage. emptyBefore is the number of rows read before this column
    // first appeared: a column first met in row 4 starts with four empty cells, so that its fifth
    // cell stands in row 4. Empty cells never need the text to be read again, so empty views are
    // enough for the other arguments.
    PastedColumn(size_t rowsHint, size_t emptyBefore) : m_hint(rowsHint)
    {
        m_whole.reserve(rowsHint);
        for (size_t r = 0; r < emptyBefore; ++r)
            add(QStringView(), r, QStringView(), false, 0);
    }
    // Must be called exactly once for each row, in row order, because the row number also serves
    // as the position in the stored values. tabbed and column must be those by which the cell was
    // found, as toTexts uses them to find the earlier cells again.
    void add(QStringView cell, size_t row, QStringView text, bool tabbed, size_t column)
    {
        if (m_mode == Mode::Texts) {
            // Only a view into the pasted text is kept, so that text has to stay alive until
            // finish has run.
            m_texts.push_back(cell);
            return;
        }
        if (cell.isEmpty()) {
            // An int64 column has no place for a missing value, so the first empty cell turns it
            // into a float64 one, with NaN for the gap.
            if (m_mode == Mode::Ints)
                toReals();
            m_reals.push_back(std::nan(""));
            return;
        }
        const auto number = parseNumberView(cell);
        // Cells 1, 2.5 and x take the column from ints over reals to texts. It ends as the texts
        // "1", "2.5" and "x", in the spelling of the clipboard and not printed back from the
        // numbers.
        if (!number)
            return toTexts(cell, row, text, tabbed, column);
        if (m_mode == Mode::Ints && !number->isInt)
            toReals();
        if (m_mode == Mode::Ints) {
            m_whole.push_back(number->whole);
            // float() keeps the sign of "-0", which int() drops.
            if (number->whole == 0 && cell.startsWith(u'-'))
                m_negativeZeros.push_back(row);
        } else {
            m_reals.push_back(number->real);
        }
    }
    // Builds the column in the form it has reached. The stored values are moved out or released,
    // so this is called once, as the last step. In a text column empty cells become None.
    Column finish()
    {
        if (m_mode == Mode::Ints)
            return Column::int64(std::move(m_whole));
        if (m_mode == Mode::Reals)
            return Column::float64(std::move(m_reals));
        ValueList v;
        v.reserve(m_texts.size());
        for (QStringView cell : m_texts)
            v.push_back(cell.isEmpty() ? Value() : Value(utf8Of(cell)));
        // Swapping with an empty vector gives the memory back before the column is built, which
        // clear() would not do.
        std::vector<QStringView>().swap(m_texts);
        return Column::object(std::move(v));
    }

private:
    // A column moves only forward through these modes. It is converted to reals at most once and
    // to texts at most once, however many cells follow.
    enum class Mode { Ints, Reals, Texts };
    void toReals()
    {
        m_mode = Mode::Reals;
        // Reserved before the values are copied, with room for at least the cell that is about to
        // be added, since a column beyond the expected width has a hint of 0.
        m_reals.reserve(std::max(m_hint, m_whole.size() + 1));
        m_reals.assign(m_whole.begin(), m_whole.end()); // rounds as from_chars does
        // The recorded rows are positions in the values as well, so the sign lost by the integer
        // can be put back where it was written.
        for (size_t r : m_negativeZeros)
            m_reals[r] = -0.0;
        std::vector<int64_t>().swap(m_whole);
        std::vector<size_t>().swap(m_negativeZeros);
    }
    void toTexts(QStringView cell, size_t row, QStringView text, bool tabbed, size_t column)
    {
        m_mode = Mode::Texts;
        std::vector<int64_t>().swap(m_whole);
        std::vector<double>().swap(m_reals);
        std::vector<size_t>().swap(m_negativeZeros);
        m_texts.reserve(std::max(m_hint, row + 1));
        // Each earlier row starts as an empty view and is filled only if its line has a cell in
        // this column, so short lines need no special case.
        m_texts.assign(row, QStringView());
        size_t r = 0;
        forEachLine(text, [&](QStringView line) {
            // The text is read again only up to the row being added; the cell of that row is the
            // one in hand and is appended at the end.
            if (r >= row)
                return false;
            splitLine(line, tabbed, [&](size_t k, QStringView v) {
                if (k == column)
                    m_texts[r] = v;
            });
            ++r;
            return true;
        });
        m_texts.push_back(cell);
    }
    Mode m_mode = Mode::Ints;
    size_t m_hint = 0;
    std::vector<int64_t> m_whole;
    std::vector<double> m_reals;
    std::vector<size_t> m_negativeZeros; // rows whose int 0 was written "-0"
    std::vector<QStringView> m_texts;
};

} // namespace

// The counts are kept as members so that pastedata can put them into a translated message; the
// text built here is the plain English one. 3 rows by 4 columns are reported as 12 cells.
ORVTableWidget::TooManyCells::TooManyCells(size_t rows, size_t columns, size_t most)
    : std::length_error(std::to_string(rows) + " rows by " + std::to_string(columns) +
                        " columns are " + std::to_string(rows * columns) + " cells; at most " +
                        std::to_string(most) + " are pasted at once"),
      rows(rows), columns(columns), most(most)
{
}

Frame ORVTableWidget::blockFromText(const QString &text, int64_t firstRow, int64_t firstCol,
                                    size_t most)
{
    // Tabs only when the first complete lines (ten at most, two at least) agree on a
    // positive tab count, as spreadsheets copy; anything else splits at white space. The
    // lines are taken whole however long: a wide table's second line must count too.
    std::set<qsizetype> tabs;
    int complete = 0;
    qsizetype sampled = 0;
    // Only lines closed by a line end are sampled. sampled ends up as the length of those lines
    // together, from which the usual line length is estimated below.
    for (qsizetype from = 0, end; complete < 10 && (end = text.indexOf('\n', from)) >= 0;
         from = end + 1, ++complete) {
        qsizetype lead = from;
        while (lead < end && text[lead] == ' ')
            ++lead;
        tabs.insert(QStringView(text).mid(lead, end - lead).count('\t'));
        sampled = end + 1;
    }
    // Two complete lines with two tabs each give a table of three columns. Lines with one and two
    // tabs disagree, and lines without tabs have a count of 0; both are split at white space, as
    // is a single line, since one line alone proves no pattern.
    const bool tabbed = complete > 1 && tabs.size() == 1 && *tabs.begin() != 0;
    // Lines of the length of the first ones: storage is reserved once for that many rows, in
    // no more columns than the first lines have and never for more cells than a paste takes.
    const size_t lineHint =
        std::min(size_t(text.size() / std::max<qsizetype>(1, sampled / std::max(1, complete))) + 16,
                 most + 1);
    // For text split at white space the width is not known yet, so 1 is assumed and only the first
    // column reserves storage. With tabs each of the first columns does: at most 1000 cells in 4
    // columns, the hint is no higher than 1000 / 4 + 1 = 251 rows.
    const size_t firstWidth = tabbed ? size_t(*tabs.begin()) + 1 : 1;
    const size_t hint = std::min(lineHint, most / firstWidth + 1);
    // Each cell goes into its column as its line is split, so that no cell is held apart
    // from the text.
    std::vector<PastedColumn> columns;
    size_t width = 0, height = 0;
    bool tooMany = false; // then only counted, for the message
    const QStringView all(text);
    forEachLine(all, [&](QStringView line) {
        const size_t row = height++;
        if (tooMany) {
            // Past the limit no cell is stored any more. Lines are still split, so that the
            // message can name the width and height of the whole text.
            width = std::max(width, splitLine(line, tabbed, [](size_t, QStringView) {}));
            return true;
        }
        const size_t cells = splitLine(line, tabbed, [&](size_t k, QStringView cell) {
            // The cell numbers of a line rise by one, so at most one column is missing at a time.
            // A new column is told how many rows came before it and fills them with empty cells.
            if (k == columns.size())
                columns.emplace_back(k < firstWidth ? hint : 0, row);
            columns[k].add(cell, row, all, tabbed, k);
        });
        // Short rows are filled out to the longest one: a single long line makes every row
        // long.
        for (size_t k = cells; k < columns.size(); ++k)
            columns[k].add(QStringView(), row, all, tabbed, k);
        width = columns.size();
        // Checked after each line, so that an oversized text is noticed early and the cells
        // gathered so far are released at once. With a limit of 10 and three columns, the fourth
        // line makes 12 cells and stops the storing.
        if (height * width > most) {
            tooMany = true;
            std::vector<PastedColumn>().swap(columns);
        }
        return true;
    });
    // No line held more than white space, so there is no block to build.
    if (height == 0)
        throw std::invalid_argument(trWindow("The clipboard holds no table").toStdString());
    // Height and width only grow, so this is true whenever tooMany was set, and the exception
    // carries the final counts.
    if (height * width > most)
        throw TooManyCells(height, width, most);
    std::vector<Column> out;
    std::vector<std::string> letters;
    for (size_t c = 0; c < width; ++c) {
        out.push_back(columns[c].finish());
        letters.push_back(columnLetter(firstCol + int64_t(c)));
    }
    // The block's labels say where it belongs: three lines of two cells pasted at row 500 and
    // column 2 get the row labels 500 to 502 and the letters of columns 2 and 3.
    return Frame(std::move(out), frame::Index::texts(letters),
                 frame::Index::range(firstRow, firstRow + int64_t(height)));
}

void ORVTableWidget::copydata()
{
    const OrvArrayPtr sheet = data->viewdf();
    std::vector<int64_t> rows, cols;
    if (const auto whole = htview->selectedCols(); !whole.empty()) {
        // Whole columns: every row of the sheet, in the order the columns were selected.
        rows.resize(sheet->rowcount());
        // Columns selected in the header grid go first, and the data grid is asked only without
        // them. The two selections do not last side by side, as a new one in either grid clears
        // the other.
        std::iota(rows.begin(), rows.end(), int64_t(0));
        cols = whole;
    } else if (const auto cells = tb->selectedCells()) {
        // The selected rows by the selected columns, also when the cells are no rectangle.
        const int64_t base = m_tbmodel->currentgroup * Frametablemodel::ROW_BATCH_COUNT;
        // Rows of the selection count from the top of the page. On the second page, row 3 of the
        // grid is row 500 + 3 = 503 of the sheet.
        for (int r : cells->first)
            rows.push_back(base + r);
        cols.assign(cells->second.begin(), cells->second.end());
    } else {
        return;
    }
    // Refused before any text is built, and the clipboard keeps what it held.
    if (rows.size() * cols.size() > kMostCopiedCells)
        throw std::invalid_argument(
            trWindow("CopyData: %1 rows by %2 columns are %3 cells; at most %4 go to the "
                     "clipboard at once")
                .arg(rows.size())
                .arg(cols.size())
                .arg(rows.size() * cols.size())
                .arg(kMostCopiedCells)
                .toStdString());
    // Millions of cells take seconds to write out: the text is built off the GUI thread with
    // the window frozen, and handed to the clipboard here.
    QString text;
    // The work writes into a local variable by reference. That is sound because runLong comes back
    // only after the work has ended, and the text is complete when it reaches the clipboard. The
    // sheet pointer held above keeps the sheet alive meanwhile.
    runLong(tr("Copying %1 cells ...").arg(rows.size() * cols.size()),
            [&] { text = textOfBlock(*sheet, rows, cols); });
    QApplication::clipboard()->setText(text);
}

void ORVTableWidget::pastedata()
{
    int64_t row = 0, col = 0;
    // Without a selected cell the block goes to the first row and column of the sheet, also when a
    // later page is on show. With one, the top left corner of the selection counts, moved by the
    // rows of the pages before.
    if (const auto rect = tb->selectedrect()) {
        row = m_tbmodel->currentgroup * Frametablemodel::ROW_BATCH_COUNT + (*rect)[0];
        col = (*rect)[1];
    }
    Frame block;
    try {
        // The text goes once its cells are read: the paste needs only them.
        const QString text = QApplication::clipboard()->text();
        // Millions of cells take seconds to read: off the GUI thread, the window frozen.
        runLong(tr("Reading %1 pasted lines ...").arg(text.count('\n')),
                [&, most = mostPastedCells] { block = blockFromText(text, row, col, most); });
    } catch (const TooManyCells &e) {
        // This handler stands before the general one because TooManyCells is a std::exception too
        // and would otherwise be logged without the user hearing of it.
        throw std::invalid_argument(
            trWindow("Patse: %1 rows by %2 columns are %3 cells; at most %4 are pasted at once")
                .arg(e.rows)
                .arg(e.columns)
                .arg(e.rows * e.columns)
                .arg(e.most)
                .toStdString());
    } catch (const std::exception &e) {
        // What is not a table is only logged: the sheet and its history stay as they are.
        qCWarning(lcOrvtablewidget) << "Paste:" << e.what();
        return;
    }
    // The size is that of the whole sheet. For a sheet of 50 rows, three lines pasted at row 48
    // reach 48 + 3 = 51, so the sheet has to grow.
    const auto [rows, cols] = data->viewdf()->shape();
    // A block reaching past the last row or column grows the sheet.
    const bool combine = row + int64_t(block.rowCount()) > int64_t(rows) ||
                         col + int64_t(block.columnCount()) > m_tbmodel->columnCount();
    // combine is worked out before this line because the block is moved into the command and may
    // have lost its size afterwards.
    pushCommand(new Pastecommand(this, std::move(block), combine));
}

void ORVTableWidget::runLong(const QString &text, const std::function<void()> &work)
{
    // Puts the former entry back when the method is left, also when the work throws. It keeps a
    // copy of the value from before the next assignment, so a nested call returns to the outer
    // step's entry and only the outermost one clears it. closeEvent reads the entry to learn
    // whether a step is running.
    struct Done {
        std::optional<LongWork> &running, outer;
        ~Done() { running = std::move(outer); }
    } done{m_longWork, m_longWork};
    m_longWork = LongWork{currentsheet(), text};
    // The work reads or writes the sheets: what arrives meanwhile lands after it.
    SheetUndoStack::Hold hold(*undoStack);
    // The guards end in reverse order: the freeze first, then the hold on the undo stack, and last
    // the entry in m_longWork.
    BusyFreeze freeze(window());
    runBusy(this, text, work);
}

void ORVTableWidget::closeEvent(QCloseEvent *event)
{
    // The running step reads this window's sheet: the window closes once it has ended.
    if (m_longWork) {
        closeWhenIdle(this);
        event->ignore();
        return;
    }
    guarded(this, QT_TRANSLATE_NOOP("Barrier", "Close sheet window"), [&] {
        // The callback is optional. It is told of the window by its info and title before the base
        // class handles the event.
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
    // Letters and positions run in parallel: entry i of both lists is the same column.
    pushCommand(new Settypeascommand(this, names, cols, newtype.toStdString()));
}

void ORVTableWidget::valuecount()
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        return;
    // Only the column selected first is counted; further ones are left aside.
    pushCommand(new ValueCountcommand(this, cols.front()));
}

void ORVTableWidget::copysheetcommand()
{
    pushCommand(new gui::copysheet(this));
}

void ORVTableWidget::insertColumn()
{
    const auto cols = htview->selectedCols();
    // In front of the first column selected, which need not be the leftmost.
    const int64_t at = cols.empty() ? int64_t(data->viewdf()->colcount()) : cols.front();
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
    // One context menu exists at a time, and the former one is deleted when the next is built. Its
    // submenus were made as its children and go with it, while the shared actions belong to the
    // window and stay.
    delete contextMenu;
    contextMenu = new ORVMenu(this);
    auto addAll = [&](std::initializer_list<const char *> names) {
        // The names must be those of the table in createtoolbaraction: the container gives a null
        // action for a name it does not know.
        for (const char *n : names)
            contextMenu->addAction(actioncontainer.value(n));
    };
    if (headerGrid) {
        const auto label = [this](const QString &value) { setaslabel(value); };
        const auto type = [this](const QString &value) { settypeas(value); };
        // Type names stay untranslated: the caption is the value applied.
        const std::vector<SubMenuInfo> menus{
            {"menuSetlabel",
             QT_TRANSLATE_NOOP("ORVTableWidget", "Set Label As"),
             {{"actionsetasX", QT_TRANSLATE_NOOP("ORVTableWidget", "X")},
              {"actionsetasY", QT_TRANSLATE_NOOP("ORVTableWidget", "Y")},
              {"actionsetasZ", QT_TRANSLATE_NOOP("ORVTableWidget", "Z")},
              {"actionsetasyerr", QT_TRANSLATE_NOOP("ORVTableWidget", "yerr")},
              {"actionsetasxerr", QT_TRANSLATE_NOOP("ORVTableWidget", "xerr")},
              {"actionsetascolor", QT_TRANSLATE_NOOP("ORVTableWidget", "color")},
              {"actionsetassize", QT_TRANSLATE_NOOP("ORVTableWidget", "size")},
              {"actionsetaslabel", QT_TRANSLATE_NOOP("ORVTableWidget", "label")},
              {"actionsetasweights", QT_TRANSLATE_NOOP("ORVTableWidget", "weights")}},
             true,
             label},
            {"menuSettype",
             QT_TRANSLATE_NOOP("ORVTableWidget", "Set Type As"),
             {{"actionsettypeobject", "object"},
              {"actionsettypeint", "int64"},
              {"actionsettypefloat", "float64"},
              {"actionsettypetime", "datetime64"},
              {"actionsettypebool", "bool"}},
             false,
             type},
        };
        for (const SubMenuInfo &info : menus)
            contextMenu->addMenu(addsubmenuaction(info));
        addAll({"actionAscending", "actionDescending", "actioninsertcol", "actionDelCols",
                "actionCopydata", "actionAutoFill", "actionrenamecolumns", "actionDelRows",
                "actionDropNanRows", "actionPastedata", "actiontranscope"});
    } else {
        addAll({"actionCopydata", "actionDelRows", "actionDropNanRows", "actionPastedata",
                "actiontranscope"});
    }
    return contextMenu;
}

ORVMenu *ORVTableWidget::addsubmenuaction(const SubMenuInfo &menuinfo)
{
    // The submenu belongs to the context menu on hand, so that it is deleted with it; without one
    // it belongs to the window.
    auto *menu = new ORVMenu(contextMenu ? static_cast<QWidget *>(contextMenu) : this);
    menu->setObjectName(menuinfo.obname);
    setCaption(menu, "ORVTableWidget", menuinfo.title);
    for (const auto &[obname, text] : menuinfo.action) {
        auto *action = new ORVAction(menu);
        action->setObjectName(obname);
        if (menuinfo.translated) {
            setCaption(action, "ORVTableWidget", text);
        } else {
            action->setText(QString(text));
            action->setToolTip(QString(text));
        }
        // The value handed to the callback is the source text, not the caption on show. In a
        // translated menu the entry for yerr still sets the role "yerr".
        const QString value = text;
        connect(action, &QAction::triggered, this, [this, value, cb = menuinfo.callback] {
            guarded(this, value, [&] { cb(value); });
        });
        menu->addAction(action);
    }
    return menu;
}

ORVMenu *ORVTableWidget::buildSheetMenu()
{
    delete contextMenu;
    contextMenu = new ORVMenu(sheetlistview);
    contextMenu->addAction(actioncontainer.value("actionAddSheet"));
    // The entry is left out for the last sheet, in line with deletesheet, which keeps at least
    // one.
    if (sheetlistview->datalist().size() > 1)
        contextMenu->addAction(actioncontainer.value("actionDelSheet"));
    contextMenu->addAction(actioncontainer.value("actioncopysheet"));
    contextMenu->addAction(actioncontainer.value("actiondatageneratorform"));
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

void ORVTableWidget::refreshlog()
{
    preview->setReport(data->orvlog);
}

void ORVTableWidget::showlog()
{
    ui->frame->setVisible(!ui->frame->isVisible());
}

void ORVTableWidget::clearlog()
{
    data->orvlog = "## <center>Analysis report</center>\n";
    refreshlog();
    ui->frame->setVisible(true);
    // The report is changed without a command, so the undo stack's index does not move and its
    // connection to edited stays silent. The signal has to be sent here, and likewise in
    // updatelog.
    emit edited();
}

void ORVTableWidget::updatelog(const std::optional<std::string> &log,
                               const std::optional<std::string> &info)
{
    // The base class writes the entry first; refreshlog then shows the workbook's report as it
    // stands after that. The pane is opened so that the new entry can be seen.
    SheetTable::updatelog(log, info);
    refreshlog();
    ui->frame->setVisible(true);
    emit edited();
}

void ORVTableWidget::manualaddlog()
{
    const auto text = askLine(this, trWindow("Customed log"), trWindow("text"));
    if (text && !text->isEmpty())
        updatelog(text->toStdString());
}

void ORVTableWidget::exportorvlog()
{
    const QString path = asker().saveFile(this, trWindow("Export ORVLog"),
                                          QDir(defaultsPath).filePath(windowTitle() + "_log"),
                                          trWindow("Markdown file (*.md)"));
    if (path.isEmpty())
        return;
    // The bytes go to a temporary path, and commit is reached only when all of them were written.
    // A failed open or a short write throws before that.
    io::ReplaceFile save(path.toStdString());
    QFile out(QString::fromStdString(save.tempPath()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(QByteArray::fromStdString(data->orvlog)) != qint64(data->orvlog.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
    // Closed before the commit, so that buffered bytes are on disk and the file is no longer open
    // when it takes its place.
    out.close();
    save.commit();
}

// --- slots with a parameter dialog or a payload

std::vector<std::string>
ORVTableWidget::mapcolindextocolname(const std::vector<int64_t> &positions) const
{
    const auto letters = data->columns();
    std::vector<std::string> out;
    // The order and number of the positions are kept, so results can be matched to them by place.
    // A position past the last column throws from at().
    for (int64_t p : positions)
        out.push_back(letters.at(size_t(p)));
    return out;
}

void ORVTableWidget::splitColumn()
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        return;
    const auto sep = askLine(this, trWindow("Split Column by"), trWindow("text"));
    if (!sep)
        return;
    // Only the column selected first is split. An empty separator is passed on as it is, as only
    // Cancel ends the method before.
    pushCommand(new SplitColumncommand(this, cols.front(), sep->toStdString()));
}

// Moves the dragged columns in front of the column they were dropped on, by building the whole new
// order. With five columns, 1 and 3 dropped on 4 leave the rest 0, 2, 4 and give 0, 2, 1, 3, 4;
// dropped beside the columns (-1) they give 0, 2, 4, 1, 3.
void ORVTableWidget::movecolumn(const std::vector<int64_t> &selectedcolumn, int aimcolumn)
{
    if (selectedcolumn.empty() || aimcolumn == selectedcolumn.front())
        return;
    const int64_t n = m_tbmodel->columnCount();
    std::vector<int64_t> rest, order;
    for (int64_t c = 0; c < n; ++c)
        if (std::find(selectedcolumn.begin(), selectedcolumn.end(), c) == selectedcolumn.end())
            rest.push_back(c);
    if (aimcolumn < 0) {
        order = rest;
        order.insert(order.end(), selectedcolumn.begin(), selectedcolumn.end());
    } else {
        const auto p = std::find(rest.begin(), rest.end(), int64_t(aimcolumn));
        if (p == rest.end())
            return; // dropped onto a dragged column
        order.assign(rest.begin(), p);
        order.insert(order.end(), selectedcolumn.begin(), selectedcolumn.end());
        order.insert(order.end(), p, rest.end());
    }
    // The new order may equal the present one: column 1 dropped on column 2 goes in front of it,
    // where it already is.
    std::vector<int64_t> same(static_cast<size_t>(n));
    std::iota(same.begin(), same.end(), 0);
    if (order == same)
        return; // nothing moves: no undo step
    pushCommand(new Movecolumncommand(this, mapcolindextocolname(order)));
}

void ORVTableWidget::autofill()
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        return;
    // The fill dialog runs before the command is built, as every other dialog does.
    Fillvalues dialog(this);
    const auto values = dialog.getValue(int64_t(data->viewdf()->rowcount()), int64_t(cols.size()));
    if (!values)
        return;
    // The dialog was asked for as many lists as columns are selected; list i fills the column
    // selected at place i, so both must keep their order.
    std::vector<Column> columns;
    for (const auto &v : *values)
        columns.push_back(Column::float64(v));
    pushCommand(new Autofillcommand(this, mapcolindextocolname(cols), std::move(columns)));
}

namespace {

// The matrix sheet of the selected columns, named after the viewed sheet.
void pushMatrix(ORVTableWidget *w, const std::vector<int64_t> &cols, const QString &text,
                const std::function<NamedSheetResult(const OrvArray &)> &compute,
                const char *suffix)
{
    // The chosen columns are taken out in the order of selection, and the result's rows and
    // columns are computed from that part alone.
    const OrvArrayPtr sub = w->data->viewdf()->getitem(w->mapcolindextocolname(cols));
    // Some columns of millions of rows (ranked, for Spearman's) take seconds.
    NamedSheetResult r;
    w->runLong(
        QObject::tr("Computing the %1 of %2 columns ...").arg(text.toLower()).arg(cols.size()),
        [&] { r = compute(*sub); });
    // A failed computation becomes an exception before any command exists, so the history gets no
    // step for it.
    if (!r.ok || !r.sheet)
        throw std::runtime_error(r.message.empty() ? "the matrix cannot be computed" : r.message);
    // One command class serves both matrices, so its text is set before the push to tell the two
    // apart in the undo caption. For a sheet named "data" the new sheet is asked for as "data_cov"
    // or "data_corr".
    auto *command = new Covcommand(w, r.sheet, w->currentsheet() + suffix);
    command->setText(text);
    w->pushCommand(command);
}

} // namespace

void ORVTableWidget::evalCov()
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        return;
    pushMatrix(
        this, cols, QStringLiteral("Covariance"), [](const OrvArray &s) { return s.covariance(); },
        "_cov");
}

void ORVTableWidget::evalCorr()
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        return;
    const auto method = asker().item(this, trWindow("Correlation method"), trWindow("Method:"),
                                     {"pearson", "kendall", "spearman"}, 0, true);
    if (!method)
        return;
    const std::string m = method->toStdString();
    pushMatrix(
        this, cols, QStringLiteral("Correlation"),
        [m](const OrvArray &s) { return s.correlation(m); }, "_corr");
}

void ORVTableWidget::timesum()
{
    // Qt's number dialog as it comes: one decimal place, the widest integer range.
    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::DoubleInput);
    dialog.setWindowTitle(trWindow("spit value"));
    dialog.setLabelText(trWindow("ref value"));
    dialog.setDoubleRange(-2147483647, 2147483647);
    dialog.setDoubleDecimals(1);
    dialog.setDoubleValue(0);
    if (dialog.exec() != QDialog::Accepted)
        return;
    pushCommand(new TimeSumcommand(this, dialog.doubleValue()));
}

void ORVTableWidget::datadestribe()
{
    // Quartiles sort every column: seconds for a long sheet.
    const OrvArrayPtr sheet = data->viewdf();
    Frame d;
    runLong(tr("Describing %1 rows ...").arg(sheet->rowcount()),
            [&] { d = sheet->data().describe(); });
    // The description is itself a frame: its column labels become the heads, and its row labels,
    // which name the statistics, the first cell of each line. The result goes only to the report,
    // so it makes no undo step.
    std::vector<std::string> heads;
    for (size_t c = 0; c < d.columnCount(); ++c)
        heads.push_back(labelText(d.columns().at(c)));
    std::vector<std::pair<std::string, std::vector<Value>>> rows;
    for (size_t r = 0; r < d.rowCount(); ++r) {
        std::vector<Value> cells;
        for (size_t c = 0; c < d.columnCount(); ++c)
            cells.push_back(d.iat(r, c));
        rows.push_back({labelText(d.index().at(r)), cells});
    }
    updatelog(markdownTable(heads, rows) + "\n",
              "### sheetname: " + currentsheet() + ", event: descriptive statistics\n");
}

// Takes a sheet dropped from another window, found by the four-field text that dragText builds.
// The return value is handed back to the tab strip as dropTaken, so false makes the drop refused.
// A source that cannot be found is logged without a message box, and the workbook stays as it is.
bool ORVTableWidget::dragdropsheet(const QString &sheetsource)
{
    const QStringList fields = sheetsource.split(',');
    if (!getpj || fields.size() != 4)
        return false; // not from a sheet of this project
    OrvArrayPtr found;
    try {
        found = getpj(sheetsource);
    } catch (const std::exception &e) {
        qCWarning(lcOrvtablewidget) << "dropped sheet" << sheetsource << "not found:" << e.what();
        return false;
    }
    if (!found)
        return false;
    // A copy: later edits in either window stay in that window.
    pushCommand(
        new Addsheetwithallinfocommand(this, fields.back().toStdString(), found->deepCopy()));
    return true;
}

void ORVTableWidget::addcurvefitsheet(const std::optional<std::string> &newsheetname,
                                      OrvArrayPtr newdf)
{
    pushCommand(new Addsheetwithallinfocommand(this, newsheetname, std::move(newdf)));
}

void ORVTableWidget::addclustersheet(
    const std::pair<std::optional<std::string>, OrvArrayPtr> &result)
{
    pushCommand(new Addnewsheetfromclustercommand(this, result.first, result.second));
}

void ORVTableWidget::addsheetfromIPython(Frame frame)
{
    pushCommand(new AddDataSheet(this, std::move(frame)));
}

// --- plot data for figures

const std::map<std::string, std::vector<std::string>> &figdatatype()
{
    // getplotdata looks its three groups up with at(), so a renamed key would throw there. A
    // figure type that stands in none of the lists gets its data by column roles.
    static const std::map<std::string, std::vector<std::string>> kinds{
        {"colData", {"1DHist"}},
        {"meshdata",
         {"Pcolormeshchart", "Contourchart", "Contourfillchart", "Imshow", "Framedhist", "Heatmap",
          "Kdechart", "Violin", "Box", "Wireframe3D", "Surface3D", "Event"}},
        {"snsdata", {"SNS_DIS", "SNS_PAIR", "SNS_Violin"}},
    };
    return kinds;
}

std::optional<PlotData> ORVTableWidget::getplotdata(const ValueDict &figobj) const
{
    const Value *type = figobj.find("figtype");
    // A missing type, or one that is no text, becomes an empty string. That matches no group and
    // falls through to getbaseplotdata.
    const std::string t = type && type->isText() ? type->text() : std::string();
    auto in = [&](const char *kind) {
        const auto &types = figdatatype().at(kind);
        return std::find(types.begin(), types.end(), t) != types.end();
    };
    if (in("colData"))
        return get1dData("Y");
    if (in("meshdata"))
        return getmeshplotdata();
    if (in("snsdata"))
        return getsnsplotdata();
    return getbaseplotdata(figobj);
}

// Groups the selected columns by the roles the figure asks for. Roles X and Y with selected
// columns marked X, Y, Y and yerr give one column under X and two under Y, and the yerr column is
// left out. No selection gives no value, while a selection without a wanted role gives an empty
// PlotData, so callers can tell the two apart.
std::optional<PlotData> ORVTableWidget::getbaseplotdata(const ValueDict &figobj) const
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        return std::nullopt;
    std::vector<std::string> roles;
    if (const Value *labels = figobj.find("datalabel"))
        for (const Value &r : labels->items())
            roles.push_back(labelText(r));
    // Roles are read by column position here, whereas further down they come from the part sheet,
    // which has positions of its own.
    const auto sheetRoles = data->viewdf()->xylabel();
    std::vector<int64_t> kept;
    for (int64_t p : cols)
        if (std::find(roles.begin(), roles.end(), sheetRoles.at(size_t(p))) != roles.end())
            kept.push_back(p);
    PlotData out;
    if (kept.empty())
        return out;
    // Rows with a missing value in any used column leave every column alike.
    const OrvArrayPtr sub = data->viewdf()->getitem(mapcolindextocolname(kept));
    sub->deletenanrows();
    const auto subRoles = sub->xylabel();
    const auto letters = sub->columns();
    // The result follows the order of the figure's roles, not that of the columns. A role without
    // any column is left out, so a reader must look for a role rather than count on its place.
    for (const std::string &role : roles) {
        std::vector<OrvSeriers> columns;
        for (size_t c = 0; c < letters.size(); ++c)
            if (subRoles[c] == role)
                columns.push_back(sub->getcolitem(letters[c], true, false));
        if (!columns.empty())
            out.roles.push_back({role, std::move(columns)});
    }
    return out;
}

PlotData ORVTableWidget::get1dData(const std::string &label) const
{
    // Unlike getbaseplotdata, this throws when nothing is selected. The roles set in the sheet are
    // not looked at: all selected columns go under the one label given, in the order of selection.
    const auto cols = htview->selectedCols();
    if (cols.empty())
        throw std::invalid_argument(trWindow("no data selected").toStdString());
    std::vector<OrvSeriers> columns;
    for (const std::string &letter : mapcolindextocolname(cols))
        columns.push_back(data->viewdf()->getcolitem(letter, true, true));
    PlotData out;
    out.roles.push_back({label, std::move(columns)});
    return out;
}

PlotData ORVTableWidget::getmeshplotdata() const
{
    const auto cols = htview->selectedCols();
    if (cols.empty())
        throw std::invalid_argument(trWindow("no data selected").toStdString());
    PlotData out;
    // These figures get a sheet of the selected columns instead of lists by role, so out.roles
    // stays empty.
    out.sheet = data->viewdf()->getitem(mapcolindextocolname(cols));
    return out;
}

PlotData ORVTableWidget::getsnsplotdata() const
{
    PlotData out;
    // The whole sheet is passed and the selection plays no part. It is a deep copy, so later edits
    // of the sheet do not reach the figure.
    out.sheet = data->viewdf()->deepCopy();
    return out;
}

// --- stand-alone readers and demo

namespace {

std::unique_ptr<OrvTbModel> bookOfOne(std::unique_ptr<OrvTbModel> book, Frame frame)
{
    // The header is derived before the frame is moved into the sheet; afterwards there would be
    // nothing left to read it from.
    const HeaderRows header = generatedHeader(frame);
    book->addsheet(std::string("sheet1"), std::make_shared<OrvArray>(std::move(frame), header));
    return book;
}

} // namespace

std::unique_ptr<OrvTbModel> readexcel(const std::string &filename)
{
    std::vector<fileio::ExcelSheet> sheets;
    // A name ending in .xlsx does not end in .xls, so only the older format takes this branch, in
    // upper or lower case. Anything else is handed to the xlsx reader.
    if (QString::fromStdString(filename).endsWith(".xls", Qt::CaseInsensitive)) {
        sheets = fileio::readXls(filename);
    } else {
        QFile f(QString::fromStdString(filename));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + filename);
        const QByteArray bytes = f.readAll();
        // The reader gets a view of the bytes and not a copy, so they have to stay alive for the
        // whole call; the file name is passed beside them.
        sheets = fileio::readXlsx(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes.data()),
                                     size_t(bytes.size())),
            filename);
    }
    auto book = std::make_unique<OrvTbModel>();
    std::mt19937_64 gen{std::random_device{}()};
    std::normal_distribution<double> normal;
    for (size_t k = 0; k < sheets.size(); ++k) {
        std::vector<std::pair<Value, Column>> cols;
        for (const char *name : {"a", "b", "c", "d", "e"}) {
            std::vector<double> v(10000);
            for (double &x : v)
                x = normal(gen);
            cols.push_back({Value(name), Column::float64(std::move(v))});
        }
        Frame frame = Frame::fromColumns(std::move(cols));
        const HeaderRows header = generatedHeader(frame);
        book->addsheet(std::string("sheet1"), std::make_shared<OrvArray>(std::move(frame), header));
    }
    return book;
}

std::unique_ptr<OrvTbModel> readcsv(const std::string &filename)
{
    Frame frame = frame::readCsv(filename);
    // A table without cells, for example a heading line without rows, gives null, which a caller
    // has to check for.
    if (frame.rowCount() * frame.columnCount() == 0)
        return nullptr;
    return bookOfOne(std::make_unique<OrvTbModel>(), std::move(frame));
}

int demoStart(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The example workbook is the user's file: without it there is nothing to show.
    const QString example = QDir::current().absoluteFilePath(QStringLiteral("test.xlsx"));
    if (!QFileInfo(example).isFile()) {
        std::fprintf(stderr,
                     "%s: no such file; the demonstration shows the workbook test.xlsx "
                     "of the working folder\n",
                     qPrintable(example));
        return 1;
    }
    // Declared before the window, so that it is destroyed after it: the window only holds a plain
    // pointer to the workbook and does not own it.
    std::unique_ptr<OrvTbModel> book;
    try {
        book = readexcel("test.xlsx");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(example), e.what());
        return 1;
    }
    ORVTableWidget window(book.get());
    window.show();
    return execDemo(app);
}

} // namespace orvane::gui
