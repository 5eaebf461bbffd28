/*
 * Carries out the edits of a sheet window as undo steps: a command remembers its sheet, applies
 * its change in redo() and takes it back in undo(). SheetUndoStack queues the steps, so one asked
 * for while another runs waits its turn. A typical redo calls select() to put the command's own
 * sheet on show, runs the change inside guarded(), which reports a failure and marks the command
 * obsolete, and then refreshes the grid. The families of commands differ in what they keep for
 * undo: a whole sheet, shared columns, removed rows, positions of added columns, or a reverse
 * edit. Sheets are found by object, not by name, so a rename in between does not lose them.
 */
#include "widget/tablewidget/sheetcommands.h"

#include "lib/frame/pyregex.h"
#include "lib/memory/processusage.h"
#include "lib/parallel/pool.h"
#include "utils/func.h"
#include "widget/basewidget/asker.h"
#include "widget/tablewidget/frametablemodel.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numeric>

Q_LOGGING_CATEGORY(lcSheetcommands, "orvane.widget.tablewidget.sheetcommands")

namespace orvane::gui {

using frame::Column;
using frame::DType;
using frame::Frame;

// --- SheetTable

void SheetTable::updatelog(const std::optional<std::string> &log,
                           const std::optional<std::string> &info)
{
    OrvTbModel &book = *tbmodel().model;
    // `info` is written to the report before `log`, whatever the order of the arguments; either
    // may be absent.
    if (info)
        book.appendlog(*info);
    if (log)
        book.appendlog(*log);
}

// --- SheetUndoStack

void SheetUndoStack::push(QUndoCommand *command)
{
    // Ownership passes to the queue at once, so a command still waiting when the stack is
    // destroyed is freed with it. Its redo() may run later than this call: a caller cannot count
    // on the change being made on return.
    request({Step::Push, std::unique_ptr<QUndoCommand>(command)});
}

// Queued like push(), so an undo asked for in the middle of a running step acts after it, on the
// history as it then stands.
void SheetUndoStack::undo()
{
    request({Step::Undo, nullptr});
}

void SheetUndoStack::redo()
{
    request({Step::Redo, nullptr});
}

// Gives back one level of m_depth. With nested holds the queue is released once, by the last to
// go.
SheetUndoStack::Hold::~Hold()
{
    // Not run here: a step that fails must reach the window's barrier, not a destructor.
    if (--m_stack.m_depth == 0 && !m_stack.m_waiting.empty()) {
        // The lambda captures the stack, not the Hold, which is gone by the time the lambda runs.
        SheetUndoStack *stack = &m_stack;
        // A zero timer runs the lambda from the event loop. The stack is its context object, so Qt
        // drops the call if the stack is destroyed first. drain() tests the depth again, as
        // another step or hold may have begun by then.
        QTimer::singleShot(0, stack, [stack] {
            guarded(failureParent(stack), QT_TRANSLATE_NOOP("Barrier", "Sheet step"),
                    [&] { stack->drain(); });
        });
    }
}

// Queues first and drains second, even when nothing is running, so steps run in the order asked. A
// request from inside a step finds m_depth above zero and only queues; the loop of the outer
// drain() picks it up.
void SheetUndoStack::request(Waiting next)
{
    m_waiting.push_back(std::move(next));
    if (m_depth == 0)
        drain();
}

// Runs the waiting steps one at a time, oldest first. The depth is raised for each step and
// lowered by the Depth destructor, also when the step throws. The exception then leaves the loop,
// and the steps behind it stay queued until the next request or release.
void SheetUndoStack::drain()
{
    while (m_depth == 0 && !m_waiting.empty()) {
        // Taken out of the queue before it runs: the step may append to m_waiting, and one that
        // throws must not be met again.
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        struct Depth {
            int &depth;
            ~Depth() { --depth; }
        } running{++m_depth};
        switch (next.step) {
        case Step::Push:
            // The qualified name reaches Qt's own push; the plain one would only queue again.
            // release() hands the command to QUndoStack, which calls its redo() and deletes it if
            // that made it obsolete.
            QUndoStack::push(next.command.release());
            break;
        case Step::Undo:
            QUndoStack::undo();
            break;
        case Step::Redo:
            QUndoStack::redo();
            break;
        }
    }
}

// --- SheetCommand

std::optional<std::string> nameOf(const OrvTbModel &book, const OrvArray *sheet)
{
    // Compares object addresses, so a sheet is found under whatever name it bears now. None means
    // the sheet has left the workbook.
    for (const auto &[name, s] : book.items())
        if (s.get() == sheet)
            return name;
    return std::nullopt;
}

// Records what was on show when the command was made: the viewed sheet, its tab position and both
// scroll values. The sheet is held weakly, so a plain edit does not keep a deleted sheet alive;
// select() later finds it again through this pointer.
SheetCommand::SheetCommand(SheetTable *table, const QString &text) : table(table)
{
    setText(text);
    Frametablemodel &m = table->tbmodel();
    sheetname = m.currentdataindex().value_or("");
    const auto names = m.datalist();
    const auto at = std::find(names.begin(), names.end(), sheetname);
    // -1 stands for a workbook that views none of its sheets. m_own is left empty then, and
    // sheet() falls back to the sheet viewed when the command runs.
    sheetindex = at == names.end() ? -1 : int64_t(at - names.begin());
    if (at != names.end()) {
        m_own = book().at(sheetname);
        m_hadSheet = true;
    }
    vscrollvalue = table->vscrollvalue();
    hscrollvalue = table->hscrollvalue();
}

OrvTbModel &SheetCommand::book() const
{
    return *table->tbmodel().model;
}

// The reference outlives the local pointer `own`, so it is good only while another owner holds the
// sheet. Call select() first: it refuses when the command's sheet has left the workbook, where
// this method would go on with the viewed one.
OrvArray &SheetCommand::sheet() const
{
    // The workbook or a deletion keeps the sheet alive while the command can run.
    if (const OrvArrayPtr own = m_own.lock())
        return *own;
    return *book().viewdf();
}

// Brings the command's sheet on show before redo() or undo() touches it. On false the caller must
// return at once. A sheet gone from the workbook makes the command obsolete, so the stack discards
// it instead of applying it to some other sheet.
bool SheetCommand::select()
{
    if (!m_hadSheet) {
        table->setselect(sheetindex);
        return true;
    }
    const OrvArrayPtr own = m_own.lock();
    const auto name = nameOf(book(), own.get());
    if (!name) {
        const std::string why = "the sheet \"" + sheetname + "\" is no longer in the workbook";
        qCWarning(lcSheetcommands).noquote() << text() << "skipped:" << QString::fromStdString(why);
        flag = false;
        setObsolete(true);
        table->commandFailed(text(), QString::fromStdString(why));
        return false;
    }
    // The tab position is looked up anew, as sheets added or deleted since construction may have
    // shifted it.
    const auto names = book().datalist();
    sheetindex = int64_t(std::find(names.begin(), names.end(), *name) - names.begin());
    table->setselect(sheetindex);
    // The operations work on the viewed sheet: it must be this one, tabs or not.
    if (book().currentdataindex != name)
        book().updateViewsheet(*name);
    return true;
}

// Works the other way round from select(): the workbook has already chosen its viewed sheet, and
// the window is told that sheet's position. Nothing happens when the workbook views no listed
// sheet.
void SheetCommand::showViewed()
{
    const auto names = book().datalist();
    const auto at = std::find(names.begin(), names.end(), book().currentdataindex.value_or(""));
    if (at != names.end())
        table->setselect(int64_t(at - names.begin()));
}

// The grid is refreshed first and scrolled second, so the recorded position is set on the
// refreshed grid and the refresh cannot undo it.
void SheetCommand::shown() const
{
    table->resetview();
    scroolback();
}

void SheetCommand::scroolback() const
{
    table->setVscrollvalue(vscrollvalue);
    table->setHscrollvalue(hscrollvalue);
}

// Runs one change and gives a refused result and a standard exception the same outcome: a log
// line, `restore`, an obsolete command, a refreshed grid and a message. True means the change
// stands; on false the caller must leave without marking success. An exception not derived from
// std::exception passes through.
bool SheetCommand::guarded(const std::function<OpResult()> &step,
                           const std::function<void()> &restore)
{
    std::string why;
    try {
        const OpResult r = step();
        if (r.ok)
            return true;
        // A step may refuse without giving a reason; the user then gets a general message rather
        // than an empty one.
        why = r.message.empty() ? "the operation reported failure" : r.message;
    } catch (const std::exception &e) {
        why = e.what();
    }
    qCWarning(lcSheetcommands).noquote() << text() << "failed:" << QString::fromStdString(why);
    // `restore` has a try block of its own: an exception there must not keep the command from
    // being marked obsolete or the user from being told. Steps that change nothing before they
    // refuse pass an empty one.
    try {
        if (restore)
            restore();
    } catch (const std::exception &e) {
        qCCritical(lcSheetcommands) << "could not restore the sheet:" << e.what();
    }
    flag = false;
    // QUndoStack deletes an obsolete command once the running redo() returns, so a refused change
    // leaves no entry to undo.
    setObsolete(true);
    table->resetview();
    table->commandFailed(text(), QString::fromStdString(why));
    return false;
}

// --- Edittablevaluecommand

namespace {

// Gives `into` all that `from` holds but its name: a sheet put back keeps its identity.
void install(OrvArray &into, OrvArray &&from)
{
    // The parts are moved, so `from` is spent afterwards; a caller that needs it again passes a
    // copy. `into` stays the same object, which the weak pointers of other commands rely on.
    into.setData(std::move(from.data()));
    into.setHtinfo(std::move(from.htinfo()));
    into.attrinfo() = std::move(from.attrinfo());
    into.fitdata = std::move(from.fitdata);
}

// The row labels, when they are anything but the 0..n-1 a reordering or removal leaves.
std::optional<frame::Index> unusualLabels(const frame::Index &labels)
{
    // Unnamed labels 0, 1, 2 give none, as they can be rebuilt from the row count. A range from 5,
    // a step of 2 or a named index is returned to be kept.
    if (labels.isRange() && labels.start() == 0 && labels.step() == 1 && labels.name().isNone())
        return std::nullopt;
    return labels;
}

// Whether storing `v` can make the column change its type (pandas' upcasts), the only case
// in which the cell edit keeps a copy of the column.
bool mayRetype(const Column &column, const Value &v)
{
    // Errs on the side of true, which only means that the old column is held for undo. For an
    // Int64 column 3.0 answers false, being whole, while 3.5, NaN and a text answer true.
    switch (column.dtype()) {
    case DType::Int64:
        return !(v.isInt() || v.isBool() ||
                 (v.isFloat() && std::isfinite(v.toDouble()) &&
                  v.toDouble() == std::trunc(v.toDouble())));
    case DType::Bool:
        return !v.isBool();
    case DType::Float64:
    case DType::Float32:
        return !v.isNumber();
    case DType::DateTime64:
        return !v.isNone();
    default:
        return false;
    }
}

// The position a column letter stands for ("A" 0, "Z" 25, "AA" 26, ...); -1 for a text that is
// no letter name.
int64_t letterPosition(const std::string &letter)
{
    // Twelve letters come to at most about 9.9e16, far inside int64_t, so the sum below cannot
    // overflow.
    if (letter.empty() || letter.size() > 12)
        return -1;
    int64_t n = 0;
    for (const char ch : letter) {
        if (ch < 'A' || ch > 'Z')
            return -1;
        // Base 26 with digits 1 to 26, there being no zero: "AB" gives 1, then 1 * 26 + 2 = 28,
        // and the final minus one makes it position 27.
        n = n * 26 + (ch - 'A' + 1);
    }
    return n - 1;
}

} // namespace

namespace {

// Bytes of a column's cells (an object cell counted by its slot, its text aside).
double cellBytes(const Column &c)
{
    // An estimate for choosing between ways of working, not for allocating. A type not named here
    // is taken at 8 bytes a cell.
    switch (c.dtype()) {
    case DType::Float32:
    case DType::Category:
        return 4.0 * double(c.size());
    case DType::Bool:
        return double(c.size());
    case DType::Object:
        return double(sizeof(Value)) * double(c.size());
    default:
        return 8.0 * double(c.size());
    }
}

// Cells past which a write's copy of a shared column runs off the GUI thread.
constexpr double kLongColumnBytes = 8 << 20;

// Rows past which a step's cells are dropped off the GUI thread too.
constexpr size_t kLongRows = size_t(1) << 20;

// Whether the rows of `data` can be moved into new columns while the sheet keeps its own.
bool roomForSecondCopy(const Frame &data)
{
    // Ten million rows of five Float64 columns come to 80 MB of labels and 400 MB of cells. That
    // sum of 480 MB counts as fitting only with more than 640 MB available.
    double bytes = 8.0 * double(data.rowCount()); // the labels
    for (size_t c = 0; c < data.columnCount(); ++c)
        bytes += cellBytes(data.columnAt(c));
    const double available = memory::availableMemoryBytes();
    // A quarter kept back for the rest of the system; unknown counts as room.
    return available <= 0 || bytes < 0.75 * available;
}

} // namespace

// Besides the two values the command keeps the page on show, so that redo() and undo() return to
// the page where the cell was edited. valueindex counts rows in the whole sheet, not on the page.
Edittablevaluecommand::Edittablevaluecommand(SheetTable *table, SheetEdit valueinfo)
    : SheetCommand(table, QStringLiteral("Edit Cell")), oldvalue(std::move(valueinfo.oldvalue)),
      newvalue(std::move(valueinfo.newvalue)), valueindex{valueinfo.row, valueinfo.col},
      editflag(std::move(valueinfo.flag)), currentgroup(table->tbmodel().currentgroup)
{
}

// Serves both directions: redo() passes the new value with `forward` true, undo() the old one with
// false. An edit that changed the column's type swaps the whole column instead, since writing the
// old value back would leave the widened type.
void Edittablevaluecommand::write(const Value &value, bool forward)
{
    // Plain names, not a structured binding: the worker's lambda below captures the row.
    const auto row = std::get<0>(valueindex);
    const auto col = std::get<1>(valueindex);
    // An "info" edit addresses the header grid; it touches neither the data nor the kept columns.
    if (editflag == "info") {
        Frame &ht = sheet().htinfo();
        if (row < 0 || col < 0 || size_t(row) >= ht.rowCount() || size_t(col) >= ht.columnCount())
            throw std::out_of_range("header cell (" + std::to_string(row) + ", " +
                                    std::to_string(col) + ") is outside the header");
        ht.setIat(size_t(row), size_t(col), value);
        return;
    }
    Frame &df = sheet().data();
    // Checked against the sheet as it is now, before anything changes. In redo() the exception
    // ends in guarded(), in undo() it is logged.
    if (row < 0 || col < 0 || size_t(row) >= df.rowCount() || size_t(col) >= df.columnCount())
        throw std::out_of_range("cell (" + std::to_string(row) + ", " + std::to_string(col) +
                                ") is outside the sheet");
    // The header's type text follows the column on every redo; undo gives back the text it
    // had, which need not have named the column's type.
    Frame &ht = sheet().htinfo();
    // Row 3 of the header holds the type text. A header too short or too narrow has none to keep
    // in step, and the edit still goes through.
    const bool typed = ht.rowCount() > 3 && size_t(col) < ht.columnCount();
    if (!forward && m_columnBefore) {
        // The edit widened the column (an int column took a fraction): give it back whole.
        df.setColumnAt(size_t(col), m_columnBefore);
        if (typed)
            ht.setIat(3, size_t(col), m_typeBefore);
        return;
    }
    // A redo after an undo installs the widened column kept from the first run, instead of copying
    // and converting the cells again.
    if (forward && m_columnAfter) {
        df.setColumnAt(size_t(col), m_columnAfter);
        if (typed)
            ht.setIat(3, size_t(col), Value(m_columnAfter->dtypeName()));
        return;
    }
    // The column as it stands, shared: kept whole for undo when the write may widen it.
    std::shared_ptr<const Column> current = df.columnPtr(size_t(col));
    // Noted before the write: `current` may be let go below, and the comparison at the end still
    // needs the old type.
    const DType before = current->dtype();
    const bool widens = forward && mayRetype(*current, value);
    // A copy someone holds (an undo's, a copied sheet's) keeps the cell: the write goes into
    // this sheet's own column. Copying or widening millions of cells is long work; the worker
    // reads the shared column, which nobody writes, and the sheet takes the result here.
    if ((widens || current.use_count() > 2) && cellBytes(*current) >= kLongColumnBytes) {
        // With 8-byte cells the limit of 8 MiB is reached at 1,048,576 rows. A use count above 2
        // means there is a holder besides the sheet and `current`, so the write needs a copy even
        // if the type stays.
        std::shared_ptr<Column> written;
        // `written` is filled through a reference and used right after, which relies on runLong()
        // returning only when the work is done.
        table->runLong(QObject::tr("Copying %1 cells ...").arg(current->size()), [&] {
            written = std::make_shared<Column>(*current);
            written->set(size_t(row), value);
        });
        df.setColumnAt(size_t(col), std::move(written));
    } else {
        // Not held here unless kept: a column the sheet alone holds is written in place.
        if (!widens)
            current.reset();
        // When `current` is still held the sheet is not the sole holder, so the write goes into a
        // new column and `current` keeps the old cells for undo.
        df.mutableColumnAt(size_t(col)).set(size_t(row), value);
    }
    const Column &column = df.columnAt(size_t(col));
    // Only a real change of type is kept. Writing 2.5 into an Int64 column holds both the integer
    // column and the widened one; writing a text into an object column holds neither, and undo()
    // just writes the old value back.
    if (forward && column.dtype() != before) {
        m_columnBefore = current;
        m_columnAfter = df.columnPtr(size_t(col));
        if (typed) {
            m_typeBefore = ht.iat(3, size_t(col));
            ht.setIat(3, size_t(col), Value(column.dtypeName()));
        }
    }
}

void Edittablevaluecommand::redo()
{
    if (!select())
        return;
    if (!guarded(
            [&] {
                write(newvalue, true);
                return OpResult{true};
            },
            {}))
        return;
    // Set before the refresh in shown(), so that the grid comes up on the page with the edited
    // cell.
    table->tbmodel().currentgroup = currentgroup;
    shown();
    flag = true;
}

void Edittablevaluecommand::undo()
{
    if (!select())
        return;
    // A failure here is only logged: the command stays in the history, and the view is refreshed
    // all the same.
    try {
        write(oldvalue, false);
    } catch (const std::exception &e) {
        qCWarning(lcSheetcommands) << "undo of a cell edit failed:" << e.what();
    }
    table->tbmodel().currentgroup = currentgroup;
    shown();
}

// --- Updatesheetnamecommand

Updatesheetnamecommand::Updatesheetnamecommand(SheetTable *table, std::string oldname,
                                               std::string newname)
    : SheetCommand(table, QStringLiteral("sheet rename")), oldname(std::move(oldname)),
      newname(std::move(newname))
{
    // `this->` matters, as the parameter of the same name has been moved from. The renamed sheet
    // need not be the viewed one, hence a pointer of its own beside the one in the base class.
    if (const OrvArrayPtr *s = book().find(this->oldname))
        m_renamed = *s;
}

namespace {

// The name the renamed sheet bears now, `expected` when it cannot be found.
std::string currentName(const OrvTbModel &book, const std::weak_ptr<OrvArray> &sheet,
                        const std::string &expected)
{
    // The object decides, not the recorded name: if something outside the history renamed the
    // sheet, the step still reaches the right one. `expected` serves when the sheet is gone or was
    // not found at construction.
    const OrvArrayPtr s = sheet.lock();
    return s ? nameOf(book, s.get()).value_or(expected) : expected;
}

// The workbook refuses to rename its "result" sheet unless the user made it ("customized").
bool protectedResult(const OrvTbModel &book, const std::string &name)
{
    // Only the exact name "result" is protected. A name the workbook does not hold is answered
    // first, so at() below is reached just for a sheet that exists.
    if (name != "result" || !book.contains(name))
        return false;
    const Value *model = book.at(name)->attrinfo().find("model");
    return !(model && model->isText() && model->text() == "customized");
}

} // namespace

// Does without select(), as the rename goes by name and does not need the sheet on show. Whether
// the sheet is viewed has to be noted before the rename, because the comparison uses the old name.
void Updatesheetnamecommand::redo()
{
    const std::string from = currentName(book(), m_renamed, oldname);
    const bool wasViewed = book().currentdataindex == from;
    if (!guarded(
            [&] {
                if (book().updatesheetname(from, newname))
                    return OpResult{true};
                // The workbook keeps the name of a result sheet that it made itself.
                auto said = [](const char *text, const std::string &name) {
                    // The texts are marked for translation where they are written and translated
                    // here, in the context "ORVTableWidget"; %1 takes the sheet name.
                    return QCoreApplication::translate("ORVTableWidget", text)
                        .arg(QString::fromStdString(name))
                        .toStdString();
                };
                // Asked only after the workbook has refused, to choose the wording; it does not
                // decide whether the rename is allowed.
                if (protectedResult(book(), from))
                    return OpResult{false, said(QT_TRANSLATE_NOOP("ORVTableWidget",
                                                                  "the sheet \"%1\" holds a "
                                                                  "computed result and is "
                                                                  "protected: it keeps its name"),
                                                from)};
                return OpResult{false, said(QT_TRANSLATE_NOOP("ORVTableWidget",
                                                              "the name \"%1\" cannot be taken"),
                                            newname)};
            },
            {}))
        return;
    flag = true;
    table->reset();
    // The renamed sheet is on show now; another sheet's page and scroll do not fit it.
    if (!wasViewed)
        showViewed();
}

void Updatesheetnamecommand::undo()
{
    // The fallback here is `newname`, the name the sheet bears after redo().
    const std::string from = currentName(book(), m_renamed, newname);
    const bool wasViewed = book().currentdataindex == from;
    try {
        book().updatesheetname(from, oldname);
    } catch (const std::exception &e) {
        qCWarning(lcSheetcommands) << "undo of a sheet rename failed:" << e.what();
    }
    table->reset();
    if (!wasViewed)
        showViewed();
}

// --- Sortbycolumncommand

Sortbycolumncommand::Sortbycolumncommand(SheetTable *table, std::vector<std::string> by, bool order)
    : SheetCommand(table, QStringLiteral("Sort by column")), by(std::move(by)), order(order)
{
}

// Serves both the sort and its undo. `order` yields, for each new row, the old row it comes from;
// the permutation is applied to the sheet and returned so that redo() can keep it. `labels` are
// the row labels to set afterwards; none numbers the rows from 0 again.
std::vector<int64_t>
Sortbycolumncommand::moveRows(const QString &work,
                              const std::function<std::vector<int64_t>(const Frame &)> &order,
                              const std::optional<frame::Index> &labels)
{
    OrvArray &s = sheet();
    // The worker reads a snapshot and fills new columns; the sheet is read meanwhile (the grid
    // paints, the console may look) and takes the moved rows here in one step.
    Frame snapshot = s.data();
    // Decided before the work starts. Without room for a second copy the worker computes only the
    // order and leaves the cells alone.
    const bool aside = roomForSecondCopy(snapshot);
    std::vector<int64_t> positions;
    std::optional<Frame> moved;
    table->runLong(work, [&] {
        positions = order(snapshot);
        if (!aside)
            return;
        moved = snapshot.take(positions);
        if (labels)
            moved->setIndex(*labels);
        else
            moved->resetIndex();
    });
    if (moved) {
        // The first change to the sheet, so an order that cannot be computed leaves the rows as
        // they were.
        s.setData(std::move(*moved));
    } else {
        // No room for a second copy of the cells: they move in place, on this thread.
        snapshot = Frame();
        // The snapshot was let go just before: it would otherwise remain a second holder of the
        // old cells, for which there is no room.
        Frame &df = s.data();
        df.reorderRows(positions);
        if (labels)
            df.setIndex(*labels);
        else
            df.resetIndex();
    }
    // Dropping the old cells (millions of them, texts among them) is work too.
    if (snapshot.rowCount() > kLongRows)
        table->runLong(work, [&] { snapshot = Frame(); });
    return positions;
}

void Sortbycolumncommand::redo()
{
    if (!select())
        return;
    if (!guarded(
            [&] {
                const Frame &df = sheet().data();
                // Kept before the rows move, since the sort renumbers the labels.
                m_labelsBefore = unusualLabels(df.index());
                const ValueList keys(by.begin(), by.end());
                // One direction serves all keys: `order` is repeated for each column in `by`.
                const std::vector<bool> ascending(by.size(), order);
                // Computed anew on each redo, as undo() needs the permutation that was really
                // applied to the rows.
                m_order = moveRows(
                    QObject::tr("Sorting %1 rows ...").arg(df.rowCount()),
                    [&](const Frame &f) { return f.sortOrder(keys, ascending); }, std::nullopt);
                return OpResult{true};
            },
            {}))
        return;
    flag = true;
    table->resetview();
    // Only the horizontal position comes back. The rows have moved, so the old vertical one would
    // point at other rows.
    table->setHscrollvalue(hscrollvalue);
}

void Sortbycolumncommand::undo()
{
    if (!select())
        return;
    try {
        moveRows(
            QObject::tr("Restoring the order of %1 rows ...").arg(m_order.size()),
            [&](const Frame &) {
                // Turns the permutation round. With m_order 2, 0, 1 the rows a, b, c became c, a,
                // b; the loop yields 1, 2, 0, and taking those rows from c, a, b gives a, b, c
                // again.
                std::vector<int64_t> inverse(m_order.size());
                for (size_t i = 0; i < m_order.size(); ++i)
                    inverse[size_t(m_order[i])] = int64_t(i);
                return inverse;
            },
            m_labelsBefore);
    } catch (const std::exception &e) {
        qCWarning(lcSheetcommands) << "undo of a sort failed:" << e.what();
    }
    table->resetview();
    table->setHscrollvalue(hscrollvalue);
}

// --- Updatetypecommand

Updatetypecommand::Updatetypecommand(SheetTable *table, TypeChange change)
    : SheetCommand(table, QStringLiteral("Update Type")), change(std::move(change))
{
    // updatetype() asks for the letter, while undo() uses the position; both are fixed at
    // construction.
    column = sheet().mapindextocol(this->change.col);
    preparedata();
}

void Updatetypecommand::preparedata()
{
    // Shared, not copied, and taken before the first redo(), so it holds the cells from before the
    // conversion.
    m_prevalve = sheet().data().columnPtr(size_t(change.col));
}

void Updatetypecommand::redo()
{
    if (!select())
        return;
    if (!guarded([&] { return sheet().updatetype(column, change.newtype); }, {}))
        return;
    flag = true;
    shown();
}

void Updatetypecommand::undo()
{
    if (!select())
        return;
    // Putting the kept column back restores the cells exactly, where converting back could not
    // recover what the new type had no room for, such as fractions turned into integers. The type
    // text in row 3 returns to the one recorded in the change.
    sheet().data().setColumnAt(size_t(change.col), m_prevalve);
    sheet().htinfo().setIat(3, size_t(change.col), Value(change.oldtype));
    shown();
}

// --- SheetCopyCommand

SheetCopyCommand::SheetCopyCommand(SheetTable *table, const QString &text, Operation operation,
                                   bool keepScroll)
    : SheetCommand(table, text), m_operation(std::move(operation)), m_keepScroll(keepScroll)
{
    preparedata();
}

void SheetCopyCommand::preparedata()
{
    // Made at construction, so a command of this family costs a second copy of the sheet for as
    // long as it stays in the history. It suits operations without a cheaper way back.
    m_prevalve = sheet().deepCopy();
}

void SheetCopyCommand::putBack()
{
    // A fresh copy each time, so the kept one serves every later undo; installed into the
    // sheet itself, which the commands made on it later, and the tools, still hold.
    OrvArrayPtr copy = m_prevalve->deepCopy();
    install(sheet(), std::move(*copy));
}

void SheetCopyCommand::redo()
{
    if (!select())
        return;
    // putBack() serves a failed operation as well as undo(), so an operation may stop halfway
    // without leaving a partly changed sheet.
    if (!guarded([&] { return m_operation(sheet()); }, [&] { putBack(); }))
        return;
    flag = true;
    table->resetview();
    if (m_keepScroll)
        scroolback();
}

void SheetCopyCommand::undo()
{
    if (!select())
        return;
    putBack();
    table->resetview();
    if (m_keepScroll)
        scroolback();
}

// The false passed at the end is keepScroll: rows and columns have traded places, so the recorded
// scroll values no longer fit the sheet.
Transcopecommand::Transcopecommand(SheetTable *table)
    : SheetCopyCommand(
          table, QStringLiteral("transpose"),
          [](OrvArray &s) {
              s.transcope();
              return OpResult{true};
          },
          false)
{
}

// --- Pastecommand

std::string Pastecommand::refusal(const OrvArray &sheet, const Frame &block, bool combine)
{
    // An empty text means no objection. For a sheet with columns A to C and a block for B to D,
    // `combine` false gives "column D is outside the sheet". With `combine` true nothing is
    // refused, as absent columns and rows are then allowed.
    const Frame &df = sheet.data();
    const auto letters = sheet.columns();
    for (size_t c = 0; c < block.columnCount(); ++c) {
        const Value label = block.columns().at(c);
        const std::string letter = label.isText() ? label.text() : label.str();
        const auto at = std::find(letters.begin(), letters.end(), letter);
        if (at == letters.end() && !combine)
            return "column " + letter + " is outside the sheet";
    }
    if (!combine)
        if (const auto at = df.index().firstAbsent(block.index()))
            return "row " + block.index().at(*at).str() + " is outside the sheet";
    return {};
}

Pastecommand::Pastecommand(SheetTable *table, Frame newdf, bool combine)
    : SheetCommand(table, QStringLiteral("paste")), m_block(std::move(newdf)), m_combine(combine)
{
}

// Goes one of two ways and keeps the matching undo data. In columns of the sheet's own, cells are
// overwritten in place and just the old cells are kept; otherwise the paste goes into prepared
// frames that then replace the sheet's. m_cellsBefore tells undo() which way the last redo took.
void Pastecommand::redo()
{
    if (!select())
        return;
    OrvArray &s = sheet();
    // Set just before cells are written in place, so the restore step acts only when there may be
    // something to restore. On the other way the sheet stays untouched until the finished frames
    // are handed over.
    bool writing = false;
    if (!guarded(
            [&] {
                // Columns only the sheet holds take number cells where they are, here once the
                // worker has kept the cells overwritten: no whole column is copied for a few
                // cells. Anything else goes into copies of what it changes.
                bool own = true;
                // Block columns that the sheet does not have are passed over. A single shared
                // column is enough to rule out the in-place way for the whole block.
                for (size_t c = 0; c < m_block.columnCount(); ++c)
                    if (const auto at = s.data().columns().find(m_block.columns().at(c)))
                        own = own && s.data().columnPtr(*at).use_count() == 1;
                std::string why;
                std::optional<std::vector<Column>> kept;
                // A scratch sheet that takes the paste in the worker, while the real one can still
                // be read.
                auto pasted = std::make_shared<OrvArray>();
                table->runLong(
                    QObject::tr("Pasting %1 cells ...")
                        .arg(m_block.rowCount() * m_block.columnCount()),
                    [&] {
                        // The sheet is only read meanwhile.
                        why = refusal(s, m_block, m_combine);
                        if (!why.empty())
                            return;
                        // cellsUnderPaste() can decline by returning none; the work then goes on
                        // with the copying way.
                        if (own && (kept = s.cellsUnderPaste(m_block)))
                            return;
                        // The shallow copy shares its columns with the sheet, and just those the
                        // block touches are copied further down, so the others cost nothing. The
                        // header is copied in full.
                        Frame data = s.data().copy(false);
                        Frame header = s.htinfo().copy(true);
                        bool newRows = false;
                        if (m_combine)
                            newRows = data.index().firstAbsent(m_block.index()).has_value();
                        if (newRows) {
                            // New rows go into every column and the row labels.
                            data = data.copy(true);
                        } else {
                            for (size_t c = 0; c < m_block.columnCount(); ++c)
                                if (const auto at = data.columns().find(m_block.columns().at(c)))
                                    data.setColumnAt(*at,
                                                     std::make_shared<Column>(data.columnAt(*at)));
                        }
                        pasted->setData(std::move(data));
                        pasted->setHtinfo(std::move(header));
                        pasted->pastedata(m_block, m_combine);
                    });
                // The worker only records the refusal. It becomes a result here, before anything
                // in the sheet has changed.
                if (!why.empty())
                    return OpResult{false, why};
                if (kept) {
                    // Undo data of the other way is dropped: undo() must find just one of the two
                    // sets, and a redo may go another way than the run before it.
                    m_dataBefore.reset();
                    m_headerBefore.reset();
                    m_cellsBefore = std::move(kept);
                    writing = true;
                    s.pastedata(m_block, m_combine);
                    return OpResult{true};
                }
                m_cellsBefore.reset();
                // Kept before the two setters replace the frames. Unless rows were added, the
                // columns outside the block are shared between the old frame and the new one.
                m_dataBefore = s.data();
                m_headerBefore = s.htinfo();
                s.setData(std::move(pasted->data()));
                s.setHtinfo(std::move(pasted->htinfo()));
                return OpResult{true};
            },
            [&] {
                if (writing)
                    s.restoreCells(m_block, *m_cellsBefore);
            }))
        return;
    flag = true;
    shown();
}

void Pastecommand::undo()
{
    if (!select())
        return;
    if (m_cellsBefore) {
        sheet().restoreCells(m_block, *m_cellsBefore);
    } else {
        // With neither set of undo data there is nothing to take back.
        if (!m_dataBefore || !m_headerBefore)
            return;
        sheet().setData(*m_dataBefore);
        sheet().setHtinfo(*m_headerBefore);
    }
    shown();
}

// --- Deletesheetcommand

Deletesheetcommand::Deletesheetcommand(SheetTable *table, std::string name)
    : SheetCommand(table, QStringLiteral("delete sheet")), name(std::move(name))
{
    // A strong pointer, unlike the one in the base class: it keeps the deleted sheet alive, so
    // undo() brings back the same object and earlier commands on it can find it again.
    if (const OrvArrayPtr *s = book().find(this->name))
        m_sheet = *s;
}

void Deletesheetcommand::redo()
{
    if (!guarded(
            [&] {
                // The sheet may have been renamed since construction; its present name is taken so
                // that the right one is deleted.
                if (m_sheet)
                    name = nameOf(book(), m_sheet.get()).value_or(name);
                m_sheet = book().at(name);
                book().deletesheet(name);
                return OpResult{true};
            },
            {}))
        return;
    flag = true;
    // reset() comes first, so that position 0 means the first sheet left after the deletion. An
    // empty workbook has no tab to choose.
    table->reset();
    if (!book().empty())
        table->setselect(0);
}

void Deletesheetcommand::undo()
{
    // addsheet() answers with the name it really gave, which is stored so that the view below uses
    // it.
    if (book().contains(name)) // taken meanwhile from outside the history: keep both
        name = *book().addsheet(name, m_sheet).name;
    else
        book().set(name, m_sheet);
    // Set before reset(), so that the window comes up on the sheet brought back.
    book().updateViewsheet(name);
    table->reset();
    showViewed();
}

// --- KeptColumnsCommand

KeptColumnsCommand::KeptColumnsCommand(SheetTable *table, const QString &text,
                                       std::vector<std::string> selectedcolumn)
    : SheetCommand(table, text), selectedcolumn(std::move(selectedcolumn))
{
    preparedata();
}

// m_kept.columns and m_types run parallel to selectedcolumn: index i means the same column in all
// three. An unknown letter throws, and as the constructor calls this, a command for such a column
// does not come into being.
void KeptColumnsCommand::preparedata()
{
    m_kept = {};
    m_types.clear();
    const OrvArray &s = sheet();
    const Frame &df = s.data();
    const Frame &ht = s.htinfo();
    for (const std::string &letter : this->selectedcolumn) {
        const auto pos = df.columns().find(Value(letter));
        if (!pos)
            throw std::out_of_range(letter + " is not existed!");
        // Shared, not copied: the change's first write gives the sheet a column of its own.
        m_kept.columns.push_back(df.columnPtr(*pos));
        m_types.push_back(ht.rowCount() > 3 ? ht.iat(3, *pos) : Value());
    }
}

// Returns copies and leaves out null entries, the columns no longer kept whole. When there are
// such entries, the positions in the result do not match selectedcolumn.
std::vector<Column> KeptColumnsCommand::prevalve() const
{
    std::vector<Column> out;
    for (const auto &c : m_kept.columns)
        if (c)
            out.push_back(*c);
    return out;
}

// The order matters: cells written in place go back first, then the null entries are filled from
// the sheet's restored columns, then the columns are put back and last the type texts. Filling the
// entries earlier would keep changed cells as the old state.
void KeptColumnsCommand::putBack()
{
    OrvArray &s = sheet();
    Frame &df = s.data();
    // Cells written in place go back first, the last written first, and their columns are
    // kept whole again, so a redo starts from what construction took.
    for (size_t i = std::min(m_kept.written.size(), selectedcolumn.size()); i-- > 0;)
        if (const auto pos = df.columns().find(Value(selectedcolumn[i])))
            df.putBackFloat64(*pos, m_kept.written[i]);
    m_kept.written.clear();
    for (size_t i = 0; i < m_kept.columns.size() && i < selectedcolumn.size(); ++i)
        if (!m_kept.columns[i])
            if (const auto pos = df.columns().find(Value(selectedcolumn[i])))
                m_kept.columns[i] = df.columnPtr(*pos);
    s.replacedata(selectedcolumn, m_kept.columns);
    Frame &ht = s.htinfo();
    // Written under the same condition as the types were read: without a fourth header row m_types
    // holds only empty values.
    for (size_t i = 0; i < selectedcolumn.size(); ++i)
        if (ht.rowCount() > 3)
            ht.setIat(3, s.mapcoltoindex(selectedcolumn[i]), m_types[i]);
}

void KeptColumnsCommand::redo()
{
    if (!select())
        return;
    // Refused or not, the grid goes back to where the user was.
    if (!guarded([&] { return change(sheet()); }, [&] { putBack(); })) {
        scroolback();
        return;
    }
    flag = true;
    shown();
}

void KeptColumnsCommand::undo()
{
    if (!select())
        return;
    putBack();
    shown();
}

OpResult ColumnValuesCommand::change(OrvArray &s)
{
    // Computed before the sheet is touched, so an exception from values() leaves the columns
    // alone.
    std::vector<Column> columns = values();
    // `columns` is not moved away, because the loop below still reads the type of each.
    const OpResult r = s.replacedata(selectedcolumn, columns);
    // The Type row follows the columns it describes.
    Frame &ht = s.htinfo();
    // r.ok stands in the loop condition: after a refused replacement the type row keeps its texts.
    for (size_t i = 0; r.ok && i < selectedcolumn.size(); ++i)
        if (ht.rowCount() > 3)
            ht.setIat(3, s.mapcoltoindex(selectedcolumn[i]), Value(columns[i].dtypeName()));
    return r;
}

Settypeascommand::Settypeascommand(SheetTable *table, std::vector<std::string> columnname,
                                   std::vector<int64_t> columnindex, std::string newtype)
    : KeptColumnsCommand(table, QStringLiteral("Update Type"), std::move(columnname)),
      newtype(std::move(newtype)), columnindex(std::move(columnindex))
{
    // The letters name the columns the change reaches; the positions are only recorded.
}

// Tries each letter even after one has failed, so the message can name them all, for instance "B,
// D". Columns converted meanwhile are put back by the restore step in KeptColumnsCommand::redo().
OpResult Settypeascommand::change(OrvArray &s)
{
    std::string failed;
    for (const std::string &letter : selectedcolumn)
        if (!s.updatetype(letter, newtype).ok)
            failed += (failed.empty() ? "" : ", ") + letter;
    if (failed.empty())
        return OpResult{true};
    return OpResult{false, "cannot convert column " + failed + " to " + newtype};
}

namespace {

// "cols" may be a sequence or a single value, which counts as a list of one. Without the key the
// result is empty and the command keeps no columns.
std::vector<std::string> lettersOf(const ValueDict &parm)
{
    std::vector<std::string> out;
    if (const Value *cols = parm.find("cols"))
        for (const Value &c : cols->isSequence() ? cols->items() : ValueList{*cols})
            out.push_back(labelText(c));
    return out;
}

} // namespace

// The base class is initialised before the member, so lettersOf() reads `parm` while it is still
// whole and the move comes after.
Seekreplacecommand::Seekreplacecommand(SheetTable *table, ValueDict parm)
    : KeptColumnsCommand(table, QStringLiteral("Find and Replace"), lettersOf(parm)),
      parm(std::move(parm))
{
}

namespace {

// What is wrong with the pattern and replacement of a regular-expression replace, if anything.
std::optional<std::string> regexFault(const ValueDict &parm)
{
    // The shape looked for is a dict under "cond1" whose "cond" is "regex" and whose "value" is a
    // text. Anything else gives none, and the caller falls back to its general message.
    const Value *cond = parm.find("cond1");
    if (!cond || !cond->isDict())
        return std::nullopt;
    const Value *op = cond->dict().find("cond");
    const Value *pattern = cond->dict().find("value");
    if (!op || !op->isText() || op->text() != "regex" || !pattern || !pattern->isText())
        return std::nullopt;
    try {
        // Compiling the pattern brings out a fault in it. The replacement is checked against the
        // compiled pattern, since whether a group reference is valid depends on the groups the
        // pattern has.
        const frame::PyRegex rx(pattern->text());
        if (const Value *to = parm.find("newvalue"); to && to->isText())
            rx.checkTemplate(to->text());
    } catch (const frame::RegexError &e) {
        return QCoreApplication::translate("ORVTableWidget",
                                           "the regular expression \"%1\" is not valid (%2): "
                                           "correct the pattern or the replacement")
            .arg(QString::fromStdString(pattern->text()), QString::fromStdString(e.pythonText()))
            .toStdString();
    }
    return std::nullopt;
}

} // namespace

OpResult Seekreplacecommand::change(OrvArray &s)
{
    // The sheet records in m_kept what it overwrites in place, which putBack() needs both for undo
    // and after a failure.
    if (s.seekreplace(parm, &m_kept))
        return OpResult{true};
    // The sheet tells only that a guarded step failed; a bad pattern is the usual cause.
    if (const auto fault = regexFault(parm))
        return OpResult{false, *fault};
    return OpResult{false, "nothing could be replaced"};
}

Autofillcommand::Autofillcommand(SheetTable *table, std::vector<std::string> selectedcolumn,
                                 std::optional<std::vector<Column>> tempdata)
    : ColumnValuesCommand(table, QStringLiteral("Auto fill"), std::move(selectedcolumn)),
      tempdata(std::move(tempdata))
{
}

std::vector<Column> Autofillcommand::values() const
{
    // Thrown inside guarded(), so a command built without values ends as a refused step with this
    // message and the columns keep their cells.
    if (!tempdata)
        throw std::invalid_argument("no fill values were given");
    return *tempdata;
}

// `ref` pairs the method with its scope: ("Z-Score", "col") scales each column alone, ("Z-Score",
// "all") scales them together as one block. In the initialisers `ref` means the parameter, not the
// member.
StandNormcommand::StandNormcommand(SheetTable *table, std::vector<std::string> selectedcolumn,
                                   const std::pair<std::string, std::string> &ref)
    : ColumnValuesCommand(table, QStringLiteral("Normalization"), std::move(selectedcolumn)),
      method(ref.first), ref(ref.second)
{
}

std::vector<Column> StandNormcommand::values() const
{
    // Works from the columns the command keeps, passed as pointers, so no cells are copied until
    // normalised() turns them into doubles.
    std::vector<const Column *> kept;
    for (const auto &c : m_kept.columns) {
        if (!c)
            throw std::logic_error("a normalisation's column was not kept");
        kept.push_back(c.get());
    }
    return normalised(kept, method, ref);
}

std::vector<Column> StandNormcommand::normalised(const std::vector<Column> &columns,
                                                 const std::string &method, const std::string &ref)
{
    std::vector<const Column *> of;
    for (const Column &c : columns)
        of.push_back(&c);
    return normalised(of, method, ref);
}

// Works on copies of the cells as doubles and returns new Float64 columns in the order given; the
// input columns are not altered. Bool columns count as numbers, and any other non-numeric column
// throws before the scaling starts.
std::vector<Column> StandNormcommand::normalised(const std::vector<const Column *> &columns,
                                                 const std::string &method, const std::string &ref)
{
    std::vector<std::vector<double>> p;
    for (const Column *column : columns) {
        const Column &c = *column;
        if (!frame::isNumeric(c.dtype()) && c.dtype() != DType::Bool)
            throw std::invalid_argument("a " + c.dtypeName() + " column cannot be normalised");
        p.push_back(c.toDoubles());
    }
    const bool all = ref == "all", col = ref == "col";
    auto each = [&](auto &&f) {
        for (auto &v : p)
            for (double &x : v)
                x = f(x);
    };
    if ((all || col) && (method == "Z-Score" || method == "Min-Max")) {
        const bool z = method == "Z-Score";
        // Scales the whole of `block` with one centre and one spread. With `skipNaN` true, NaN
        // cells are left out of both and stay NaN; with false a single NaN turns the whole block
        // into NaN.
        auto scale = [&](std::vector<std::vector<double> *> block, bool skipNaN) {
            double n = 0, sum = 0, lo = INFINITY, hi = -INFINITY;
            bool nan = false;
            for (auto *v : block)
                for (double x : *v) {
                    if (std::isnan(x)) {
                        nan = true;
                        continue;
                    }
                    n += 1;
                    sum += x;
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            double centre, spread;
            if (!skipNaN && nan) {
                centre = spread = NAN;
            } else if (z) {
                // For 1, 2, 3 the centre is 2 and ss is 2. Taken as a column the divisor is 2, the
                // spread 1 and the result -1, 0, 1. Taken as a block the divisor is 3, the spread
                // about 0.816 and the result about -1.22, 0, 1.22.
                centre = n > 0 ? sum / n : NAN;
                double ss = 0;
                for (auto *v : block)
                    for (double x : *v)
                        if (!std::isnan(x))
                            ss += (x - centre) * (x - centre);
                // pandas' per-column deviation is the sample one, numpy's block one is not
                const double dof = skipNaN ? n - 1 : n;
                // A column with a single number has dof 0; its spread, and so its result, is NaN.
                spread = dof > 0 ? std::sqrt(ss / dof) : NAN;
            } else {
                // 2, 4, 6 give centre 2 and spread 4, hence 0, 0.5 and 1. Equal numbers have
                // spread 0 and become NaN, being 0 divided by 0.
                centre = n > 0 ? lo : NAN;
                spread = hi - lo;
            }
            for (auto *v : block)
                for (double &x : *v)
                    x = (x - centre) / spread;
        };
        if (all) {
            std::vector<std::vector<double> *> block;
            for (auto &v : p)
                block.push_back(&v);
            scale(block, false);
        } else {
            for (auto &v : p)
                scale({&v}, true);
        }
    } else if (method == "Sigmoid") {
        // Treats each number alone, so `ref` plays no part and is not checked: 0 becomes 0.5, and
        // NaN stays NaN.
        each([](double x) { return 1.0 / (1.0 + std::exp(-x)); });
    } else {
        throw std::invalid_argument("unknown normalisation \"" + method + "\" over \"" + ref +
                                    "\"");
    }
    std::vector<Column> out;
    for (auto &v : p)
        out.push_back(Column::float64(std::move(v)));
    return out;
}

// --- ColumnAddingCommand

namespace {

// Takes the columns away from data and header alike; also the last column of a sheet.
void dropColumns(OrvArray &s, const std::vector<int64_t> &positions)
{
    // The same positions go from both frames before resetcolumns() is called, so that data and
    // header stay matched column by column.
    std::vector<size_t> at(positions.begin(), positions.end());
    s.data().dropAt(at);
    s.htinfo().dropAt(at);
    s.resetcolumns();
}

} // namespace

ColumnAddingCommand::ColumnAddingCommand(SheetTable *table, const QString &text, Add add)
    : SheetCommand(table, text), m_add(std::move(add))
{
}

void ColumnAddingCommand::redo()
{
    if (!select())
        return;
    // Marks what a failure has to remove: columns at this position and beyond count as added by
    // the failed step.
    const size_t before = sheet().colcount();
    if (!guarded(
            [&] {
                PositionsResult r = m_add(sheet());
                if (r.ok && r.positions)
                    newcolumnindex = *r.positions;
                // Success without positions counts as a failure, because undo() would not know
                // which columns to take away.
                return OpResult{r.ok && r.positions, r.message};
            },
            [&] {
                // Whatever a failing step added goes again.
                OrvArray &s = sheet();
                std::vector<int64_t> extra;
                for (size_t c = before; c < s.colcount(); ++c)
                    extra.push_back(int64_t(c));
                if (!extra.empty())
                    dropColumns(s, extra);
            }))
        return;
    flag = true;
    // Runs after each successful redo, not just the first, and not at all for a refused step.
    added();
    shown();
}

void ColumnAddingCommand::undo()
{
    if (!select())
        return;
    // The positions come from the latest redo. They still fit, because later steps have been
    // undone before this one.
    dropColumns(sheet(), newcolumnindex);
    shown();
}

// The lambda is made before `column` and `cutlist` are initialised, the base class coming first.
// That works because it runs only from redo(), when it reads both through `this`; the base
// constructor must not call it.
MarkovChaincommand::MarkovChaincommand(SheetTable *table, std::string colnumname,
                                       std::vector<double> cutlist)
    : ColumnAddingCommand(table, QStringLiteral("Markovchain"),
                          [this](OrvArray &s) {
                              // The sheet adds its edges to the list it gets: it gets a copy.
                              std::vector<double> cuts = this->cutlist;
                              return s.markovchaingroupby(column, cuts);
                          }),
      column(std::move(colnumname)), cutlist(std::move(cutlist))
{
}

SMOLScommand::SMOLScommand(SheetTable *table, std::vector<std::string> colnumname)
    : ColumnAddingCommand(table, QStringLiteral("OLS fit"),
                          [this](OrvArray &s) {
                              // The report is set aside for added(), which sends it to the window
                              // once the step has succeeded; a failed fit leaves it unsent.
                              FitResult r = s.olsfit(column);
                              m_log = r.report;
                              return PositionsResult{r.ok, r.positions, r.message};
                          }),
      column(std::move(colnumname))
{
}

void SMOLScommand::added()
{
    table->updatelog(m_log);
}

InsertColumncommand::InsertColumncommand(SheetTable *table, int64_t column,
                                         std::optional<std::string> name,
                                         std::optional<Column> data)
    : ColumnAddingCommand(
          table, QStringLiteral("Insert columns"),
          [this](OrvArray &s) {
              // The single position is passed on as a list of one, so that the shared undo can
              // drop the column. After a refusal the list is ignored, since redo() tests ok first.
              const InsertResult r = s.insertColumn(this->column, newcolname, this->data);
              if (r.ok)
                  colname = r.position;
              return PositionsResult{r.ok, std::vector<int64_t>{r.position}, r.message};
          }),
      column(column), newcolname(std::move(name)), data(std::move(data))
{
}

SplitColumncommand::SplitColumncommand(SheetTable *table, int64_t colindex, std::string expr)
    : ColumnAddingCommand(table, QStringLiteral("Insert columns"),
                          [this](OrvArray &s) {
                              // colindexs is emptied when the split fails, so it does not keep the
                              // positions of an earlier run.
                              PositionsResult r = s.splitcolumn(columnindex, this->expr);
                              colindexs = r.ok ? r.positions : std::nullopt;
                              return r;
                          }),
      columnindex(colindex), expr(std::move(expr))
{
}

// --- ReverseEditCommand

ReverseEditCommand::ReverseEditCommand(SheetTable *table, const QString &text, Edit forward,
                                       std::function<void(OrvArray &)> back)
    : SheetCommand(table, text), m_forward(std::move(forward)), m_back(std::move(back))
{
}

// guarded() gets no restore step here, so `m_forward` has to refuse before it changes the sheet.
// The commands below that use this class record in `m_forward`, anew on each redo, what `m_back`
// later needs.
void ReverseEditCommand::redo()
{
    if (!select())
        return;
    if (!guarded([&] { return m_forward(sheet()); }, {}))
        return;
    flag = true;
    if (m_scrollBack)
        shown();
    else
        table->resetview();
}

void ReverseEditCommand::undo()
{
    if (!select())
        return;
    m_back(sheet());
    if (m_scrollBack)
        shown();
    else
        table->resetview();
}

RowRemovalCommand::RowRemovalCommand(SheetTable *table, const QString &text)
    : SheetCommand(table, text)
{
}

void RowRemovalCommand::redo()
{
    if (!select())
        return;
    if (!guarded(
            [&] {
                OrvArray &s = sheet();
                const Frame &df = s.data();
                // Positions, cells and labels are all kept before remove() runs, as none of them
                // could be read from the sheet afterwards. The positions must be ascending and
                // without repeats, because undo() walks through them once.
                m_positions = rowsToRemove(s);
                m_removed = df.take(std::span<const int64_t>(m_positions));
                m_labels = unusualLabels(df.index());
                return remove(s);
            },
            {}))
        return;
    flag = true;
    shown();
}

void RowRemovalCommand::undo()
{
    if (!select())
        return;
    Frame &df = sheet().data();
    const size_t n = df.rowCount() + m_removed.rowCount();
    // Row i of the sheet before: the kept rows in order, the removed ones at their places.
    std::vector<int64_t> order(n);
    const int64_t kept = int64_t(df.rowCount());
    // `k` counts kept rows and `r` removed ones. With rows 1 and 3 removed from five, `kept` is 3
    // and the order becomes 0, 3, 1, 4, 2: the removed rows sit behind the kept ones at 3 and 4
    // and return to places 1 and 3.
    for (size_t i = 0, k = 0, r = 0; i < n; ++i)
        order[i] = r < m_positions.size() && size_t(m_positions[r]) == i ? kept + int64_t(r++)
                                                                         : int64_t(k++);
    std::vector<Column> columns;
    for (size_t c = 0; c < df.columnCount(); ++c) {
        // The kept rows come first and the removed ones after them, the layout that `order` was
        // built for.
        const Column *parts[] = {&df.columnAt(c), &m_removed.columnAt(c)};
        columns.push_back(Column::concat(parts).take(order));
    }
    // The labels given, not taken from the columns: a sheet without columns keeps its rows.
    df = Frame(std::move(columns), df.columns(), m_labels ? *m_labels : frame::Index::range(n));
    shown();
}

DeleteRowscommand::DeleteRowscommand(SheetTable *table, std::vector<int64_t> existrows)
    : RowRemovalCommand(table, QStringLiteral("Delete rows")), existrows(std::move(existrows))
{
}

std::vector<int64_t> DeleteRowscommand::rowsToRemove(const OrvArray &s) const
{
    std::vector<int64_t> at;
    for (int64_t label : existrows)
        at.push_back(int64_t(s.data().index().locate(Value(label))));
    // Sorted and freed of repeats, as the undo in the base class needs: a label given twice would
    // be kept twice and make the restored row count too large.
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

Deletenanrowscommand::Deletenanrowscommand(SheetTable *table)
    : RowRemovalCommand(table, QStringLiteral("Drop NaN rows"))
{
}

std::vector<int64_t> Deletenanrowscommand::rowsToRemove(const OrvArray &s) const
{
    const Frame &df = s.data();
    // One byte per row rather than vector<bool>, whose packed bits would be shared by threads
    // writing neighbouring rows.
    std::vector<uint8_t> missing(df.rowCount(), 0);
    // Chunks of 16384 rows are scanned in parallel, and each writes only its own rows `b` to `e -
    // 1`, so no lock is needed. A missing cell in any column marks the row.
    parallel::forChunks(df.rowCount(), 1 << 14, [&](size_t b, size_t e) {
        for (size_t c = 0; c < df.columnCount(); ++c) {
            const Column &col = df.columnAt(c);
            for (size_t r = b; r < e; ++r)
                missing[r] |= uint8_t(col.isMissing(r));
        }
    });
    // Collected in one pass from the top, which gives the ascending positions that undo() needs.
    std::vector<int64_t> at;
    for (size_t r = 0; r < missing.size(); ++r)
        if (missing[r])
            at.push_back(int64_t(r));
    return at;
}

Dataevalcommand::Dataevalcommand(SheetTable *table, std::string exper)
    : SheetCommand(table, QStringLiteral("Data Eval")), exper(std::move(exper))
{
}

void Dataevalcommand::redo()
{
    if (!select())
        return;
    // The assignment either appends a column or installs a new storage object in place of
    // the old one: which one it replaced shows by its storage.
    const Frame &df = sheet().data();
    // Holding the old columns also keeps their addresses from being reused, so the comparison
    // after the step cannot take a new column for an old one.
    std::vector<std::shared_ptr<const Column>> before;
    for (size_t c = 0; c < df.columnCount(); ++c)
        before.push_back(df.columnPtr(c));
    std::vector<Value> types;
    const Frame &ht = sheet().htinfo();
    // Read before the evaluation, which may change the type texts. The list stays empty when the
    // header has no type row.
    for (size_t c = 0; ht.rowCount() > 3 && c < ht.columnCount(); ++c)
        types.push_back(ht.iat(3, c));
    if (!guarded([&] { return sheet().dataeval(exper); }, {}))
        return;
    // Judged by the column count alone. An added column is undone by dropping the last one, so
    // only a replacement needs its old cells.
    m_added = df.columnCount() > before.size();
    m_replaced.reset();
    // Columns left alone still have the storage held in `before`. When nothing was replaced or
    // added, m_replaced stays null and undo() only refreshes the view.
    for (size_t c = 0; !m_added && c < before.size(); ++c)
        if (df.columnPtr(c) != before[c]) {
            m_position = c;
            m_replaced = std::move(before[c]);
            m_type = c < types.size() ? types[c] : Value();
        }
    flag = true;
    shown();
}

void Dataevalcommand::undo()
{
    if (!select())
        return;
    OrvArray &s = sheet();
    if (m_added) {
        dropColumns(s, {int64_t(s.colcount()) - 1});
    } else if (m_replaced) {
        // Handed back, not shared: a later redo keeps whatever storage it replaces then.
        s.data().setColumnAt(m_position, std::move(m_replaced));
        s.htinfo().setIat(3, m_position, m_type);
    }
    shown();
}

DeleteColumnscommand::DeleteColumnscommand(SheetTable *table, std::vector<int64_t> columns)
    : ReverseEditCommand(
          table, QStringLiteral("Delete columns"),
          [this](OrvArray &s) {
              // Cleared first, so that a redo does not pile up on the earlier run and a step that
              // removes nothing leaves undo nothing to insert.
              m_deleted.clear();
              std::vector<int64_t> at = this->columns;
              // The way back counts on ascending positions without repeats: with B and D deleted
              // from A to E, inserting at 1 and then at 3 gives A, B, C, D, E again.
              std::sort(at.begin(), at.end());
              at.erase(std::unique(at.begin(), at.end()), at.end());
              if (at.size() == s.colcount())
                  return OpResult{true}; // a sheet keeps its columns: nothing is removed
              for (int64_t p : at) {
                  // Each position is tested before removeColumns() runs, so a bad one refuses the
                  // step with the sheet unchanged.
                  if (p < 0 || size_t(p) >= s.colcount())
                      return OpResult{false, "there is no column " + std::to_string(p)};
                  m_deleted.push_back(
                      {size_t(p), s.data().columnAt(size_t(p)), s.htinfo().columnAt(size_t(p))});
              }
              return s.removeColumns(at);
          },
          [this](OrvArray &s) {
              for (Deleted &d : m_deleted) {
                  // The columns go in under an empty label, and resetcolumns() follows once both
                  // data and header are complete.
                  s.data().insert(d.position, Value(), d.data, true);
                  s.htinfo().insert(d.position, Value(), d.header, true);
              }
              s.resetcolumns();
          }),
      columns(std::move(columns))
{
}

Renamecolumnscommand::Renamecolumnscommand(SheetTable *table, std::string index, std::string prefix,
                                           std::string suffix)
    : ReverseEditCommand(
          table, QStringLiteral("Reset Names"),
          [this](OrvArray &s) {
              // Read for the whole sheet before the rename, so the way back need not know which
              // names changed.
              oldnames = s.names();
              return s.renamecolumns(parms.at("index").text(), parms.at("prefix").text(),
                                     parms.at("suffix").text());
          },
          [this](OrvArray &s) { s.setNames(oldnames); }),
      parms{{"index", index}, {"prefix", prefix}, {"suffix", suffix}}
{
    // Makes redo() and undo() refresh the grid without applying the recorded scroll values.
    m_scrollBack = false;
}

Movecolumncommand::Movecolumncommand(SheetTable *table, std::vector<std::string> newcolndex)
    : ReverseEditCommand(
          table, QStringLiteral("Move columns"),
          [this, newcolndex](OrvArray &s) {
              // The letters before the move, in the order that puts the columns back.
              const auto before = s.columns();
              // Equal length, together with the search below that must find each old letter, makes
              // the new order a true permutation: no column is left out and none is named twice.
              if (newcolndex.size() != before.size())
                  return OpResult{false, "the new order names " +
                                             std::to_string(newcolndex.size()) + " of " +
                                             std::to_string(before.size()) + " columns"};
              m_order.clear();
              for (const std::string &letter : before) {
                  const auto at = std::find(newcolndex.begin(), newcolndex.end(), letter);
                  if (at == newcolndex.end())
                      return OpResult{false, "column " + letter + " is missing from the order"};
                  // For A, B, C moved to C, A, B the old A sits at 1, B at 2 and C at 0, so
                  // m_order becomes B, C, A. Letters go by position after the move, so this order
                  // brings the old sequence back.
                  m_order.push_back(columnLetter(int64_t(at - newcolndex.begin())));
              }
              return s.columndrag(newcolndex);
          },
          [this](OrvArray &s) { s.columndrag(m_order); }),
      newcolndex(newcolndex)
{
    // A text that is no column letter is recorded as -1 and not refused here; the move itself
    // checks the letters.
    for (const std::string &letter : this->newcolndex)
        newindex.push_back(letterPosition(letter));
}

Setaslabelcommand::Setaslabelcommand(SheetTable *table, std::vector<std::string> keys,
                                     std::string label)
    : ReverseEditCommand(
          table, QStringLiteral("Update Label"),
          [this](OrvArray &s) {
              oldlabel = s.xylabel();
              for (const std::string &key : colname)
                  (void)s.mapcoltoindex(key); // refuses an unknown letter before any change
              s.setxylabel(colname, newlabel);
              return OpResult{true};
          },
          [this](OrvArray &s) {
              std::vector<std::string> before;
              // oldlabel covers the whole sheet, so each letter is turned into its position to
              // pick the earlier label. The list built here runs parallel to `colname`.
              for (const std::string &key : colname)
                  before.push_back(oldlabel.at(s.mapcoltoindex(key)));
              s.setxylabel(colname, before);
          }),
      colname(std::move(keys)), newlabel(std::move(label))
{
}

// --- ResultSheetCommand

ResultSheetCommand::ResultSheetCommand(SheetTable *table, const QString &text, Operation operation,
                                       bool fromViewed)
    : SheetCommand(table, text), m_operation(std::move(operation)), m_fromViewed(fromViewed)
{
}

// Chooses the two-part way: `prepare` reads the workbook on the calling thread, and the work it
// returns runs in runLong(). With the other constructor the operation does everything in one go.
ResultSheetCommand::ResultSheetCommand(SheetTable *table, const QString &text, Prepare prepare,
                                       bool fromViewed)
    : SheetCommand(table, text), m_prepare(std::move(prepare)), m_fromViewed(fromViewed)
{
}

QString ResultSheetCommand::workText() const
{
    return QObject::tr("Computing the %1 sheet ...").arg(text());
}

// Before the first run this is the name asked for, which may be none; afterwards it is the name
// the result got, so a redo asks for the same one again.
std::optional<std::string> ResultSheetCommand::proposal() const
{
    if (!newsheetname.empty())
        return newsheetname;
    return m_firstName;
}

void ResultSheetCommand::redo()
{
    // Only a result computed from the viewed sheet needs that sheet. The others go on even if it
    // has been deleted.
    if (m_fromViewed && !select())
        return;
    // Remembered before the step overwrites newsheetname. It is empty on the first run, which
    // switches off the renaming below.
    const std::string previous = newsheetname;
    if (!guarded(
            [&] {
                NameResult r;
                if (m_prepare) {
                    // A result of millions of rows takes seconds: computed off the GUI
                    // thread, stored here in one step.
                    const OrvTbModel::ResultWork work = m_prepare(book());
                    NamedSheetResult computed;
                    table->runLong(workText(), [&] { computed = work(); });
                    // The result enters the workbook here, after runLong() has returned, and not
                    // from the worker.
                    r = book().addresult(computed);
                } else {
                    r = m_operation(book());
                }
                if (r.ok && r.name) {
                    newsheetname = *r.name;
                    // A result named by the counter would get a new name on every redo, and
                    // the later commands that name it (a join, say) would miss it.
                    if (!previous.empty() && newsheetname != previous &&
                        !book().contains(previous)) {
                        // Say the first run made "sheet4" and the counter now offers "sheet5": the
                        // sheet is taken out and stored as "sheet4" again, unless that name is in
                        // use. The view is set anew because its name has gone with pop().
                        OrvArrayPtr moved = book().pop(newsheetname);
                        moved->setSheetname(previous);
                        book().set(previous, std::move(moved));
                        book().updateViewsheet(previous);
                        newsheetname = previous;
                    }
                    // The sheet a redo computes anew is the same sheet as the first time.
                    OrvArrayPtr &stored = book().at(newsheetname);
                    // m_result owns the first sheet object, also while the step is undone, so
                    // later commands that point to it weakly still find it. A redo moves the fresh
                    // contents into that object and stores it in place of the new one.
                    if (!m_result) {
                        m_result = stored;
                    } else if (stored != m_result) {
                        install(*m_result, std::move(*stored));
                        m_result->setSheetname(newsheetname);
                        stored = m_result;
                    }
                }
                return OpResult{r.ok && r.name.has_value(), r.message};
            },
            {}))
        return;
    flag = true;
    table->reset();
    // Selected like a tab: the new sheet shows from its first row, whatever page was on show.
    showViewed();
}

void ResultSheetCommand::undo()
{
    // Looked up by object, as the sheet may have been renamed from outside the history; the stored
    // name serves when that finds nothing.
    const std::string name =
        m_result ? nameOf(book(), m_result.get()).value_or(newsheetname) : newsheetname;
    if (!book().contains(name))
        return;
    // Asked before the deletion, after which the workbook no longer views this sheet.
    const bool wasViewed = book().currentdataindex == name;
    book().deletesheet(name);
    table->reset();
    // The workbook shows its first sheet when the result was on show; any other stays.
    if (wasViewed)
        showViewed();
}

// The expression lives in the lambda, so each redo runs the same query against the sheet as it
// then stands.
Rowquerycommand::Rowquerycommand(SheetTable *table, std::string exper)
    : ResultSheetCommand(table, QStringLiteral("Date query"),
                         Prepare([exper = std::move(exper)](const OrvTbModel &b) {
                             return b.rowqueryWork(exper);
                         }),
                         true)
{
}

ValueCountcommand::ValueCountcommand(SheetTable *table, int64_t colindex)
    : ResultSheetCommand(
          table, QStringLiteral("Value Count"),
          Prepare([colindex](const OrvTbModel &b) { return b.valuecountsWork(colindex); }), true)
{
}

// The lambda holds its own copies of the four parameters. pivotinfo records the same request by
// name and plays no part in the computation here.
Pivotcommand::Pivotcommand(SheetTable *table, Value values, Value index, Value columns,
                           Value aggfunc)
    : ResultSheetCommand(table, QStringLiteral("Pivot"), Prepare([=](const OrvTbModel &b) {
                             return b.pivottableWork(values, index, columns, aggfunc);
                         }),
                         true),
      pivotinfo{{"index", index}, {"columns", columns}, {"values", values}, {"aggfunc", aggfunc}}
{
}

// Absent `value_vars` reach the computation as none, while unpivotinfo records them as an empty
// value.
UnPivotcommand::UnPivotcommand(SheetTable *table, ValueList id_vars,
                               std::optional<ValueList> value_vars, Value var_name,
                               Value value_name)
    : ResultSheetCommand(table, QStringLiteral("UnPivot"), Prepare([=](const OrvTbModel &b) {
                             return b.unpivottableWork(id_vars, value_vars, var_name, value_name);
                         }),
                         true),
      unpivotinfo{{"id_vars", Value(id_vars)},
                  {"value_vars", value_vars ? Value(*value_vars) : Value()},
                  {"var_name", var_name},
                  {"value_name", value_name}}
{
}

TimeSumcommand::TimeSumcommand(SheetTable *table, double value)
    : ResultSheetCommand(table, QStringLiteral("timesum"),
                         Prepare([value](const OrvTbModel &b) { return b.mergetimeWork(value); }),
                         true)
{
}

copysheet::copysheet(SheetTable *table)
    : ResultSheetCommand(table, QStringLiteral("copy sheet"),
                         Prepare([](const OrvTbModel &b) -> OrvTbModel::ResultWork {
                             // No name proposed: the copy takes the counter's next one.
                             return [src = b.viewdf()] {
                                 // The source sheet was fetched when the work was prepared; the
                                 // costly full copy is left to the worker.
                                 return NamedSheetResult{true, src->deepCopy(), std::string()};
                             };
                         }),
                         true)
{
}

// Relies on select() having run before, so that sheet() is the sheet being copied.
QString copysheet::workText() const
{
    const OrvArray &s = sheet();
    return QObject::tr("Copying the %1 cells of %2 ...")
        .arg(s.rowcount() * s.colcount())
        .arg(QString::fromStdString(s.sheetname()));
}

AddEmptysheetcommand::AddEmptysheetcommand(SheetTable *table, std::optional<std::string> name,
                                           int64_t cols, int64_t rows)
    : ResultSheetCommand(
          table, QStringLiteral("new sheet"),
          [this](OrvTbModel &b) { return b.addnewsheet(proposal(), this->cols, this->rows); },
          false),
      cols(cols), rows(rows)
{
    // Stored apart from newsheetname, so that proposal() offers it on the first run only and the
    // name really given on later ones.
    m_firstName = std::move(name);
}

AddDataSheet::AddDataSheet(SheetTable *table, Frame data, HeaderSource htinfo)
    : ResultSheetCommand(
          table, QStringLiteral("add data"),
          [this](OrvTbModel &b) {
              // Built anew from copies each time: the sheet never shares the kept data.
              HeaderSource header = this->htinfo;
              // A header given as a frame is copied in depth as well: a plain copy of the variant
              // could still share its columns with the kept one.
              if (auto *f = std::get_if<Frame>(&header))
                  *f = f->copy(true);
              return b.newsheetwithdata(this->data.copy(true), std::move(header), proposal());
          },
          false),
      data(std::move(data)), htinfo(std::move(htinfo))
{
}

// Serves sheets that arrive ready made: the command keeps the sheet and offers it to the workbook
// on each redo under the name from proposal(). No viewed sheet is needed, hence the false.
Addsheetwithallinfocommand::Addsheetwithallinfocommand(SheetTable *table,
                                                       std::optional<std::string> newsheetname,
                                                       OrvArrayPtr newItem, const QString &text)
    : ResultSheetCommand(
          table, text, [this](OrvTbModel &b) { return b.addsheet(proposal(), this->newItem); },
          false),
      newItem(std::move(newItem))
{
    m_firstName = std::move(newsheetname);
}

Addnewsheetfromclustercommand::Addnewsheetfromclustercommand(
    SheetTable *table, std::optional<std::string> newsheetname, OrvArrayPtr newItem)
    : Addsheetwithallinfocommand(table, std::move(newsheetname), std::move(newItem),
                                 QStringLiteral("add cluster sheet"))
{
}

Addcurvefitsheetcommand::Addcurvefitsheetcommand(SheetTable *table,
                                                 std::optional<std::string> newsheetname,
                                                 OrvArrayPtr newdf)
    : Addsheetwithallinfocommand(table, std::move(newsheetname), std::move(newdf),
                                 QStringLiteral("add fit sheet"))
{
}

Covcommand::Covcommand(SheetTable *table, OrvArrayPtr newItem, std::string newsheetname)
    : Addsheetwithallinfocommand(table, std::move(newsheetname), std::move(newItem),
                                 QStringLiteral("covariance"))
{
}

Concatcommand::Concatcommand(SheetTable *table, ValueDict parm)
    : ResultSheetCommand(
          table, QStringLiteral("Concat"), Prepare([this](const OrvTbModel &b) {
              ValueDict p = contactparm; // the stack fills in keys; the kept one stays as given
              // `p` ends with this lambda, so the returned work has to own whatever it needs from
              // it.
              return b.stacksheetsWork(p);
          }),
          false),
      contactparm(std::move(parm))
{
}

// The parameters stay in the command and are read through `this` at each redo. The false lets a
// redo go on even if the sheet on show at construction has been deleted.
Mergecommand::Mergecommand(SheetTable *table, ValueDict parm)
    : ResultSheetCommand(
          table, QStringLiteral("Merge"),
          Prepare([this](const OrvTbModel &b) { return b.joinsheetsWork(mergeparm); }), false),
      mergeparm(std::move(parm))
{
}

} // namespace orvane::gui
