#include "widget/tablewidget/sheetcommands.h"

#include "widget/tablewidget/frametablemodel.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <numeric>

Q_LOGGING_CATEGORY(lcSheetcommands, "orvane.widget.tablewidget.sheetcommands")

namespace orvane::gui {

using frame::Column;
using frame::DType;
using frame::Frame;

// --- SheetCommand

SheetCommand::SheetCommand(SheetTable *table, const QString &text) : table(table)
{
    setText(text);
    Frametablemodel &m = table->tbmodel();
    sheetname = m.currentdataindex().value_or("");
    const auto names = m.datalist();
    const auto at = std::find(names.begin(), names.end(), sheetname);
    sheetindex = at == names.end() ? -1 : int64_t(at - names.begin());
    vscrollvalue = table->vscrollvalue();
    hscrollvalue = table->hscrollvalue();
}

OrvTbModel &SheetCommand::book() const
{
    return *table->tbmodel().model;
}

OrvArray &SheetCommand::sheet() const
{
    return *book().viewdf();
}

void SheetCommand::scroolback() const
{
    table->setVscrollvalue(vscrollvalue);
    table->setHscrollvalue(hscrollvalue);
}

bool SheetCommand::guarded(const std::function<OpResult()> &step,
                           const std::function<void()> &restore)
{
    std::string why;
    try {
        const OpResult r = step();
        if (r.ok)
            return true;
        why = r.message.empty() ? "the operation reported failure" : r.message;
    } catch (const std::exception &e) {
        why = e.what();
    }
    qCWarning(lcSheetcommands).noquote() << text() << "failed:" << QString::fromStdString(why);
    try {
        if (restore)
            restore();
    } catch (const std::exception &e) {
        qCCritical(lcSheetcommands) << "could not restore the sheet:" << e.what();
    }
    flag = false;
    setObsolete(true);
    table->resetview();
    table->commandFailed(text(), QString::fromStdString(why));
    return false;
}

// --- Edittablevaluecommand

namespace {

// Whether storing `v` can make the column change its type (pandas' upcasts), the only case
// in which the cell edit keeps a copy of the column.
bool mayRetype(const Column &column, const Value &v)
{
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

} // namespace

Edittablevaluecommand::Edittablevaluecommand(SheetTable *table, SheetEdit valueinfo)
    : SheetCommand(table, QStringLiteral("Edit Cell")), oldvalue(std::move(valueinfo.oldvalue)),
      newvalue(std::move(valueinfo.newvalue)), valueindex{valueinfo.row, valueinfo.col},
      editflag(std::move(valueinfo.flag)), currentgroup(table->tbmodel().currentgroup)
{
}

void Edittablevaluecommand::write(const Value &value, bool forward)
{
    const auto [row, col] = valueindex;
    if (editflag == "info") {
        Frame &ht = sheet().htinfo();
        if (row < 0 || col < 0 || size_t(row) >= ht.rowCount() || size_t(col) >= ht.columnCount())
            throw std::out_of_range("header cell (" + std::to_string(row) + ", " +
                                    std::to_string(col) + ") is outside the header");
        ht.setIat(size_t(row), size_t(col), value);
        return;
    }
    Frame &df = sheet().data();
    if (row < 0 || col < 0 || size_t(row) >= df.rowCount() || size_t(col) >= df.columnCount())
        throw std::out_of_range("cell (" + std::to_string(row) + ", " + std::to_string(col) +
                                ") is outside the sheet");
    Column &column = df.columnAt(size_t(col));
    if (!forward && m_columnBefore) {
        // The edit widened the column (an int column took a fraction): give it back whole.
        df.setColumnAt(size_t(col), *m_columnBefore);
        return;
    }
    if (forward && m_columnAfter) {
        df.setColumnAt(size_t(col), *m_columnAfter);
        return;
    }
    const DType before = column.dtype();
    std::optional<Column> keep;
    if (forward && mayRetype(column, value))
        keep = column;
    column.set(size_t(row), value);
    if (forward && column.dtype() != before) {
        m_columnBefore = std::move(keep);
        m_columnAfter = column;
        // The header's type text follows the column.
        Frame &ht = sheet().htinfo();
        if (ht.rowCount() > 3 && size_t(col) < ht.columnCount())
            ht.setIat(3, size_t(col), Value(column.dtypeName()));
    }
}

void Edittablevaluecommand::redo()
{
    select();
    if (!guarded(
            [&] {
                write(newvalue, true);
                return OpResult{true};
            },
            {}))
        return;
    table->tbmodel().currentgroup = currentgroup;
    table->resetview();
    scroolback();
    flag = true;
}

void Edittablevaluecommand::undo()
{
    select();
    try {
        write(oldvalue, false);
        if (m_columnBefore && editflag != "info") {
            Frame &ht = sheet().htinfo();
            const auto col = size_t(valueindex.second);
            if (ht.rowCount() > 3 && col < ht.columnCount())
                ht.setIat(3, col, Value(m_columnBefore->dtypeName()));
        }
    } catch (const std::exception &e) {
        qCWarning(lcSheetcommands) << "undo of a cell edit failed:" << e.what();
    }
    table->tbmodel().currentgroup = currentgroup;
    table->resetview();
    scroolback();
}

// --- Updatesheetnamecommand

Updatesheetnamecommand::Updatesheetnamecommand(SheetTable *table, std::string oldname,
                                               std::string newname)
    : SheetCommand(table, QStringLiteral("sheet rename")), oldname(std::move(oldname)),
      newname(std::move(newname))
{
}

void Updatesheetnamecommand::redo()
{
    if (!guarded(
            [&] {
                return book().updatesheetname(oldname, newname)
                           ? OpResult{true}
                           : OpResult{false, "the name \"" + newname + "\" cannot be taken"};
            },
            {}))
        return;
    flag = true;
    table->reset();
}

void Updatesheetnamecommand::undo()
{
    book().updatesheetname(newname, oldname);
    table->reset();
}

// --- Sortbycolumncommand

Sortbycolumncommand::Sortbycolumncommand(SheetTable *table, std::vector<std::string> by, bool order)
    : SheetCommand(table, QStringLiteral("Sort by column")), by(std::move(by)), order(order)
{
}

void Sortbycolumncommand::redo()
{
    select();
    if (!guarded(
            [&] {
                Frame &df = sheet().data();
                ValueList keys(by.begin(), by.end());
                std::vector<int64_t> positions =
                    df.sortOrder(keys, std::vector<bool>(by.size(), order));
                const frame::Index &labels = df.index();
                m_labelsBefore.reset();
                if (!(labels.isRange() && labels.start() == 0 && labels.step() == 1 &&
                      labels.name().isNone()))
                    m_labelsBefore = labels;
                Frame sorted = df.take(std::span<const int64_t>(positions));
                sorted.resetIndex();
                df = std::move(sorted);
                m_order = std::move(positions);
                return OpResult{true};
            },
            {}))
        return;
    flag = true;
    table->resetview();
    table->setHscrollvalue(hscrollvalue);
}

void Sortbycolumncommand::undo()
{
    select();
    Frame &df = sheet().data();
    std::vector<int64_t> inverse(m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        inverse[size_t(m_order[i])] = int64_t(i);
    Frame back = df.take(std::span<const int64_t>(inverse));
    if (m_labelsBefore)
        back.setIndex(*m_labelsBefore);
    else
        back.resetIndex();
    df = std::move(back);
    table->resetview();
    table->setHscrollvalue(hscrollvalue);
}

// --- Updatetypecommand

Updatetypecommand::Updatetypecommand(SheetTable *table, TypeChange change)
    : SheetCommand(table, QStringLiteral("Update Type")), change(std::move(change))
{
    column = sheet().mapindextocol(this->change.col);
    m_prevalve = sheet().data().columnAt(size_t(this->change.col));
}

void Updatetypecommand::redo()
{
    select();
    if (!guarded([&] { return sheet().updatetype(column, change.newtype); }, {}))
        return;
    flag = true;
    table->resetview();
    scroolback();
}

void Updatetypecommand::undo()
{
    select();
    sheet().data().setColumnAt(size_t(change.col), m_prevalve);
    sheet().htinfo().setIat(3, size_t(change.col), Value(change.oldtype));
    table->resetview();
    scroolback();
}

// --- SheetCopyCommand

SheetCopyCommand::SheetCopyCommand(SheetTable *table, const QString &text, Operation operation,
                                   bool keepScroll)
    : SheetCommand(table, text), m_operation(std::move(operation)), m_prevalve(sheet().deepCopy()),
      m_keepScroll(keepScroll)
{
}

void SheetCopyCommand::putBack()
{
    // A fresh copy each time, so the kept one serves every later undo.
    OrvArrayPtr copy = m_prevalve->deepCopy();
    copy->setSheetname(sheetname);
    book().setViewdf(std::move(copy));
}

void SheetCopyCommand::redo()
{
    select();
    if (!guarded([&] { return m_operation(sheet()); }, [&] { putBack(); }))
        return;
    flag = true;
    table->resetview();
    if (m_keepScroll)
        scroolback();
}

void SheetCopyCommand::undo()
{
    select();
    putBack();
    table->resetview();
    if (m_keepScroll)
        scroolback();
}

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

DeleteRowscommand::DeleteRowscommand(SheetTable *table, std::vector<int64_t> rows)
    : SheetCopyCommand(table, QStringLiteral("Delete rows"),
                       [rows = std::move(rows)](OrvArray &s) { return s.removeRows(rows); })
{
}

Deletenanrowscommand::Deletenanrowscommand(SheetTable *table)
    : SheetCopyCommand(table, QStringLiteral("Drop NaN rows"),
                       [](OrvArray &s) { return s.deletenanrows(); })
{
}

DeleteColumnscommand::DeleteColumnscommand(SheetTable *table, std::vector<int64_t> columns)
    : SheetCopyCommand(
          table, QStringLiteral("Delete columns"),
          [columns = std::move(columns)](OrvArray &s) { return s.removeColumns(columns); })
{
}

Dataevalcommand::Dataevalcommand(SheetTable *table, std::string exper)
    : SheetCopyCommand(table, QStringLiteral("Data Eval"),
                       [exper = std::move(exper)](OrvArray &s) { return s.dataeval(exper); })
{
}

Renamecolumnscommand::Renamecolumnscommand(SheetTable *table, std::string index, std::string prefix,
                                           std::string suffix)
    : SheetCopyCommand(table, QStringLiteral("Reset Names"),
                       [=](OrvArray &s) { return s.renamecolumns(index, prefix, suffix); })
{
}

Seekreplacecommand::Seekreplacecommand(SheetTable *table, ValueDict parm)
    : SheetCopyCommand(
          table, QStringLiteral("Find and Replace"), [parm = std::move(parm)](OrvArray &s) {
              return s.seekreplace(parm) ? OpResult{true}
                                         : OpResult{false, "nothing could be replaced"};
          })
{
}

InsertColumncommand::InsertColumncommand(SheetTable *table, int64_t column,
                                         std::optional<std::string> name)
    : SheetCopyCommand(table, QStringLiteral("Insert columns"), [=](OrvArray &s) {
          const InsertResult r = s.insertColumn(column, name);
          return OpResult{r.ok, r.message};
      })
{
}

InsertColumncommand::InsertColumncommand(SheetTable *table, int64_t column,
                                         std::optional<std::string> name, frame::Column data)
    : SheetCopyCommand(table, QStringLiteral("Insert columns"), [=](OrvArray &s) {
          const InsertResult r = s.insertColumn(column, name, data);
          return OpResult{r.ok, r.message};
      })
{
}

SplitColumncommand::SplitColumncommand(SheetTable *table, int64_t colindex, std::string expr)
    : SheetCopyCommand(table, QStringLiteral("Insert columns"), [=](OrvArray &s) {
          const PositionsResult r = s.splitcolumn(colindex, expr);
          return OpResult{r.ok, r.message};
      })
{
}

Movecolumncommand::Movecolumncommand(SheetTable *table, std::vector<std::string> newcolndex)
    : SheetCopyCommand(
          table, QStringLiteral("Move columns"),
          [newcolndex = std::move(newcolndex)](OrvArray &s) { return s.columndrag(newcolndex); })
{
}

Setaslabelcommand::Setaslabelcommand(SheetTable *table, std::vector<std::string> keys,
                                     std::string label)
    : SheetCopyCommand(table, QStringLiteral("Update Label"), [=](OrvArray &s) {
          s.setxylabel(keys, label);
          return OpResult{true};
      })
{
}

Settypeascommand::Settypeascommand(SheetTable *table, std::vector<std::string> columnname,
                                   std::vector<int64_t> columnindex, std::string newtype)
    : SheetCopyCommand(
          table, QStringLiteral("Update Type"),
          [columnname = std::move(columnname), newtype](OrvArray &s) {
              std::string failed;
              for (const std::string &letter : columnname)
                  if (!s.updatetype(letter, newtype).ok)
                      failed += (failed.empty() ? "" : ", ") + letter;
              if (failed.empty())
                  return OpResult{true};
              return OpResult{false, "cannot convert column " + failed + " to " + newtype};
          })
{
    (void)columnindex; // the letters name the columns; positions are kept by the caller
}

// --- Pastecommand

std::string Pastecommand::refusal(const OrvArray &sheet, const Frame &block, bool combine)
{
    const Frame &df = sheet.data();
    const auto letters = sheet.columns();
    for (size_t c = 0; c < block.columnCount(); ++c) {
        const Value label = block.columns().at(c);
        const std::string letter = label.isText() ? label.text() : label.str();
        const auto at = std::find(letters.begin(), letters.end(), letter);
        if (at == letters.end()) {
            if (!combine)
                return "column " + letter + " is outside the sheet";
            continue;
        }
        const Column &target = df.columnAt(size_t(at - letters.begin()));
        const Column &pasted = block.columnAt(c);
        const bool targetIsText =
            target.dtype() == DType::Object || target.dtype() == DType::Category;
        bool pastedHasText = false;
        if (pasted.dtype() == DType::Object)
            for (size_t r = 0; r < pasted.size() && !pastedHasText; ++r)
                pastedHasText = pasted.get(r).isText();
        if (pastedHasText && !targetIsText)
            return "text cannot be pasted into the " + target.dtypeName() + " column " + letter;
    }
    if (!combine) {
        for (size_t r = 0; r < block.rowCount(); ++r)
            if (!df.index().find(block.index().at(r)))
                return "row " + block.index().at(r).str() + " is outside the sheet";
    }
    return {};
}

Pastecommand::Pastecommand(SheetTable *table, Frame newdf, bool combine)
    : SheetCopyCommand(table, QStringLiteral("paste"),
                       [newdf = std::move(newdf), combine](OrvArray &s) {
                           const std::string why = refusal(s, newdf, combine);
                           if (!why.empty())
                               return OpResult{false, why};
                           s.pastedata(newdf, combine);
                           return OpResult{true};
                       })
{
}

// --- Deletesheetcommand

Deletesheetcommand::Deletesheetcommand(SheetTable *table, std::string name)
    : SheetCommand(table, QStringLiteral("delete sheet")), name(std::move(name))
{
}

void Deletesheetcommand::redo()
{
    if (!guarded(
            [&] {
                m_sheet = book().at(name);
                book().deletesheet(name);
                return OpResult{true};
            },
            {}))
        return;
    flag = true;
    table->reset();
}

void Deletesheetcommand::undo()
{
    book().set(name, m_sheet);
    book().updateViewsheet(name);
    table->reset();
}

// --- ResultSheetCommand

ResultSheetCommand::ResultSheetCommand(SheetTable *table, const QString &text, Operation operation)
    : SheetCommand(table, text), m_operation(std::move(operation))
{
}

void ResultSheetCommand::redo()
{
    if (sheetindex >= 0)
        select();
    if (!guarded(
            [&] {
                const NameResult r = m_operation(book());
                if (r.ok && r.name)
                    newsheetname = *r.name;
                return OpResult{r.ok && r.name.has_value(), r.message};
            },
            {}))
        return;
    flag = true;
    table->reset();
}

void ResultSheetCommand::undo()
{
    if (book().contains(newsheetname))
        book().deletesheet(newsheetname);
    if (book().contains(sheetname))
        book().updateViewsheet(sheetname);
    table->reset();
}

Rowquerycommand::Rowquerycommand(SheetTable *table, std::string exper)
    : ResultSheetCommand(table, QStringLiteral("Date query"),
                         [exper = std::move(exper)](OrvTbModel &b) { return b.rowquery(exper); })
{
}

ValueCountcommand::ValueCountcommand(SheetTable *table, int64_t colindex)
    : ResultSheetCommand(table, QStringLiteral("Value Count"),
                         [colindex](OrvTbModel &b) { return b.valuecounts(colindex); })
{
}

Pivotcommand::Pivotcommand(SheetTable *table, Value values, Value index, Value columns,
                           Value aggfunc)
    : ResultSheetCommand(table, QStringLiteral("Pivot"), [=](OrvTbModel &b) {
          return b.pivottable(values, index, columns, aggfunc);
      })
{
}

UnPivotcommand::UnPivotcommand(SheetTable *table, ValueList id_vars,
                               std::optional<ValueList> value_vars, Value var_name,
                               Value value_name)
    : ResultSheetCommand(table, QStringLiteral("UnPivot"), [=](OrvTbModel &b) {
          return b.unpivottable(id_vars, value_vars, var_name, value_name);
      })
{
}

TimeSumcommand::TimeSumcommand(SheetTable *table, double value)
    : ResultSheetCommand(table, QStringLiteral("timesum"),
                         [value](OrvTbModel &b) { return b.mergetime(value); })
{
}

copysheet::copysheet(SheetTable *table)
    : ResultSheetCommand(table, QStringLiteral("copy sheet"), [](OrvTbModel &b) {
          OrvArrayPtr copy = b.viewdf()->deepCopy();
          return b.addsheet(std::nullopt, std::move(copy));
      })
{
}

AddEmptysheetcommand::AddEmptysheetcommand(SheetTable *table, std::optional<std::string> name,
                                           int64_t cols, int64_t rows)
    : ResultSheetCommand(table, QStringLiteral("new sheet"),
                         [=](OrvTbModel &b) { return b.addnewsheet(name, cols, rows); })
{
}

} // namespace orvane::gui
