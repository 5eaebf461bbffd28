#pragma once

// Every edit of a sheet window's workbook as an undoable command. A command keeps what it
// needs to undo itself (a value, a column, a row order, a sheet copy only where nothing
// cheaper restores the state), brings its own sheet back into view on redo and undo, and puts
// the user's scroll position back. A command whose first redo fails restores the sheet,
// reports why through its window and marks itself obsolete, so the stack never keeps it.

#include "lib/frame/frame.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/tablewidget/sheetdelegates.h"

#include <QString>
#include <QUndoCommand>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::gui {

class Frametablemodel;

// What a command needs of the sheet window it edits.
class SheetTable {
public:
    virtual ~SheetTable() = default;
    virtual Frametablemodel &tbmodel() = 0;
    // Makes the sheet at this list position the one on show (page 0, scroll bars at 0).
    virtual void setselect(int64_t sheetindex) = 0;
    // Refreshes the grids for the sheet on show; reset() also refreshes the sheet tabs.
    virtual void resetview() = 0;
    virtual void reset() = 0;
    virtual int vscrollvalue() const = 0;
    virtual int hscrollvalue() const = 0;
    virtual void setVscrollvalue(int value) = 0;
    virtual void setHscrollvalue(int value) = 0;
    // A command failed and was dropped: `what` is its undo text, `why` the cause.
    virtual void commandFailed(const QString &what, const QString &why) = 0;
};

// The shared frame: the sheet and scroll position recorded at construction.
class SheetCommand : public QUndoCommand {
public:
    SheetCommand(SheetTable *table, const QString &text);

    bool flag = false;
    SheetTable *table;
    std::string sheetname;
    int64_t sheetindex = -1;
    int vscrollvalue = 0;
    int hscrollvalue = 0;

protected:
    OrvTbModel &book() const;
    OrvArray &sheet() const;
    void select() const { table->setselect(sheetindex); }
    void scroolback() const;
    // Runs `step`; an exception or a false result fails the command: `restore` runs, the
    // command goes obsolete and the window hears why.
    bool guarded(const std::function<OpResult()> &step, const std::function<void()> &restore);
};

// Writes one data cell or one header text; keeps the two values, and the column itself only
// when the write changed the column's type.
class Edittablevaluecommand : public SheetCommand {
public:
    Edittablevaluecommand(SheetTable *table, SheetEdit valueinfo);
    void redo() override;
    void undo() override;

    Value oldvalue;
    Value newvalue;
    std::pair<int64_t, int64_t> valueindex;
    std::string editflag;
    int64_t currentgroup = 0;

private:
    void write(const Value &value, bool forward);
    std::optional<frame::Column> m_columnBefore;
    std::optional<frame::Column> m_columnAfter;
};

class Updatesheetnamecommand : public SheetCommand {
public:
    Updatesheetnamecommand(SheetTable *table, std::string oldname, std::string newname);
    void redo() override;
    void undo() override;
    std::string oldname, newname;
};

// Sorts by the given letters; undo puts back the rows' earlier order and labels.
class Sortbycolumncommand : public SheetCommand {
public:
    Sortbycolumncommand(SheetTable *table, std::vector<std::string> by, bool order);
    void redo() override;
    void undo() override;
    std::vector<std::string> by;
    bool order;

private:
    std::vector<int64_t> m_order;               // sorted row i came from row m_order[i]
    std::optional<frame::Index> m_labelsBefore; // none for the usual 0..n-1 labels
};

// Changes a column's type; keeps that column and its header type text.
class Updatetypecommand : public SheetCommand {
public:
    Updatetypecommand(SheetTable *table, TypeChange change);
    void redo() override;
    void undo() override;
    TypeChange change;
    std::string column; // letter

private:
    frame::Column m_prevalve;
};

// Runs an in-place operation on the viewed sheet; undo installs a copy of the whole sheet
// taken before. For operations that cannot be inverted cheaply (transpose, row and column
// deletion, evaluation, fill, normalisation, renaming, find and replace, paste).
class SheetCopyCommand : public SheetCommand {
public:
    using Operation = std::function<OpResult(OrvArray &)>;
    SheetCopyCommand(SheetTable *table, const QString &text, Operation operation,
                     bool keepScroll = true);
    void redo() override;
    void undo() override;

private:
    void putBack();
    Operation m_operation;
    OrvArrayPtr m_prevalve;
    bool m_keepScroll;
};

class Transcopecommand : public SheetCopyCommand {
public:
    explicit Transcopecommand(SheetTable *table);
};
class DeleteRowscommand : public SheetCopyCommand {
public:
    DeleteRowscommand(SheetTable *table, std::vector<int64_t> rows);
};
class Deletenanrowscommand : public SheetCopyCommand {
public:
    explicit Deletenanrowscommand(SheetTable *table);
};
class DeleteColumnscommand : public SheetCopyCommand {
public:
    DeleteColumnscommand(SheetTable *table, std::vector<int64_t> columns);
};
class Dataevalcommand : public SheetCopyCommand {
public:
    Dataevalcommand(SheetTable *table, std::string exper);
};
class Renamecolumnscommand : public SheetCopyCommand {
public:
    Renamecolumnscommand(SheetTable *table, std::string index, std::string prefix,
                         std::string suffix);
};
class Seekreplacecommand : public SheetCopyCommand {
public:
    Seekreplacecommand(SheetTable *table, ValueDict parm);
};
class InsertColumncommand : public SheetCopyCommand {
public:
    InsertColumncommand(SheetTable *table, int64_t column, std::optional<std::string> name);
    // A new column holding `data` (the statistics' per-row values).
    InsertColumncommand(SheetTable *table, int64_t column, std::optional<std::string> name,
                        frame::Column data);
};

class SplitColumncommand : public SheetCopyCommand {
public:
    SplitColumncommand(SheetTable *table, int64_t colindex, std::string expr);
};
class Movecolumncommand : public SheetCopyCommand {
public:
    // `newcolndex`: the column letters in their new order.
    Movecolumncommand(SheetTable *table, std::vector<std::string> newcolndex);
};
class Setaslabelcommand : public SheetCopyCommand {
public:
    Setaslabelcommand(SheetTable *table, std::vector<std::string> keys, std::string label);
};

// Converts the listed columns to one type: all of them or, when one fails, none.
class Settypeascommand : public SheetCopyCommand {
public:
    Settypeascommand(SheetTable *table, std::vector<std::string> columnname,
                     std::vector<int64_t> columnindex, std::string newtype);
};

// Pastes a block whose row labels and column letters name the target cells. A block that
// reaches outside the sheet without `combine`, or text into a number, bool or date column,
// is refused before anything is written.
class Pastecommand : public SheetCopyCommand {
public:
    Pastecommand(SheetTable *table, frame::Frame newdf, bool combine = false);
    // Why the block cannot be pasted into `sheet`, or empty when it can.
    static std::string refusal(const OrvArray &sheet, const frame::Frame &block, bool combine);
};

// Deletes a sheet; keeps the sheet object itself (it is out of the workbook meanwhile).
class Deletesheetcommand : public SheetCommand {
public:
    Deletesheetcommand(SheetTable *table, std::string name);
    void redo() override;
    void undo() override;
    std::string name;

private:
    OrvArrayPtr m_sheet;
};

// Adds a result sheet made by a workbook operation; undo deletes it.
class ResultSheetCommand : public SheetCommand {
public:
    using Operation = std::function<NameResult(OrvTbModel &)>;
    ResultSheetCommand(SheetTable *table, const QString &text, Operation operation);
    void redo() override;
    void undo() override;
    std::string newsheetname;

private:
    Operation m_operation;
};

class Rowquerycommand : public ResultSheetCommand {
public:
    Rowquerycommand(SheetTable *table, std::string exper);
};
class ValueCountcommand : public ResultSheetCommand {
public:
    ValueCountcommand(SheetTable *table, int64_t colindex);
};
class Pivotcommand : public ResultSheetCommand {
public:
    Pivotcommand(SheetTable *table, Value values, Value index, Value columns, Value aggfunc);
};
class UnPivotcommand : public ResultSheetCommand {
public:
    UnPivotcommand(SheetTable *table, ValueList id_vars, std::optional<ValueList> value_vars,
                   Value var_name, Value value_name);
};
class TimeSumcommand : public ResultSheetCommand {
public:
    TimeSumcommand(SheetTable *table, double value);
};
// A deep copy of the viewed sheet under the next free name.
class copysheet : public ResultSheetCommand {
public:
    explicit copysheet(SheetTable *table);
};
class AddEmptysheetcommand : public ResultSheetCommand {
public:
    AddEmptysheetcommand(SheetTable *table, std::optional<std::string> name, int64_t cols,
                         int64_t rows);
};

} // namespace orvane::gui
