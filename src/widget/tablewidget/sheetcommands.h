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
#include <QUndoStack>

#include <deque>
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
    // Appends `info`, then `log`, to the workbook's report (and shows it, in a window).
    virtual void updatelog(const std::optional<std::string> &log,
                           const std::optional<std::string> &info = std::nullopt);
    // Runs a long step that only reads the sheet; a window runs it off its GUI thread behind
    // the busy dialog, with itself disabled. Here it simply runs.
    virtual void runLong(const QString &, const std::function<void()> &work) { work(); }
};

// A sheet window's history, whose steps never overlap. A long step spins the event loop, where
// a result may arrive and push a command; pushed then, the stack would count it with the step
// (during an undo it would count as undone while its sheet stays). So a push, undo or redo
// asked for while a step or a Hold runs waits: it runs right after the step, or at the next
// turn of the event loop after the last hold. These hide QUndoStack's own, so every caller
// through this type is served so.
class SheetUndoStack : public QUndoStack {
public:
    using QUndoStack::QUndoStack;
    // Takes `command` now or when the running step has ended.
    void push(QUndoCommand *command);
    void undo();
    void redo();

    // Held by long work on the sheets, inside a step or not: steps asked for meanwhile wait.
    class Hold {
    public:
        explicit Hold(SheetUndoStack &stack) : m_stack(stack) { ++m_stack.m_depth; }
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        SheetUndoStack &m_stack;
    };

private:
    enum class Step { Push, Undo, Redo };
    struct Waiting {
        Step step;
        std::unique_ptr<QUndoCommand> command;
    };
    void request(Waiting next);
    void drain();
    int m_depth = 0;
    std::deque<Waiting> m_waiting;
};

// The shared frame: the sheet and scroll position recorded at construction. The command
// holds its sheet itself, not its tab: renames and undone deletions move tabs about, and an
// undo must still land on the sheet it was made on.
class SheetCommand : public QUndoCommand {
public:
    SheetCommand(SheetTable *table, const QString &text);

    bool flag = false;
    SheetTable *table;
    std::string sheetname;   // when built
    int64_t sheetindex = -1; // tab position at the last selection
    int vscrollvalue = 0;
    int hscrollvalue = 0;

protected:
    OrvTbModel &book() const;
    // The command's own sheet (the viewed one, for a command built with none on show).
    OrvArray &sheet() const;
    // Shows the command's own sheet, wherever its tab is now. False, with the window told and
    // the command dropped, when the sheet has left the workbook.
    bool select();
    // Selects the viewed sheet's tab, which shows it from its first row.
    void showViewed();
    void scroolback() const;
    // Refreshes the grids, then puts the scroll bars back.
    void shown() const;
    // Runs `step`; an exception or a false result fails the command: `restore` runs, the
    // command goes obsolete and the window hears why.
    bool guarded(const std::function<OpResult()> &step, const std::function<void()> &restore);

    std::weak_ptr<OrvArray> m_own;
    bool m_hadSheet = false; // a sheet was on show when the command was built
};

// The workbook's name of this very sheet; none when it is not in the workbook.
std::optional<std::string> nameOf(const OrvTbModel &book, const OrvArray *sheet);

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
    // Shared with the sheet until either is written.
    std::shared_ptr<const frame::Column> m_columnBefore;
    std::shared_ptr<const frame::Column> m_columnAfter;
    Value m_typeBefore; // the Type-row text the widening edit replaced
};

class Updatesheetnamecommand : public SheetCommand {
public:
    Updatesheetnamecommand(SheetTable *table, std::string oldname, std::string newname);
    void redo() override;
    void undo() override;
    std::string oldname, newname;

private:
    std::weak_ptr<OrvArray> m_renamed;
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
    // Puts the sheet's rows in the order `order` finds for it, with `labels` (none: 0..n-1),
    // off the GUI thread; returns the order used.
    std::vector<int64_t>
    moveRows(const QString &work,
             const std::function<std::vector<int64_t>(const frame::Frame &)> &order,
             const std::optional<frame::Index> &labels);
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
    // The edit's parts under their own names: position, type texts before and after, letter.
    int64_t columnindex() const { return change.col; }
    const std::string &oldtype() const { return change.oldtype; }
    const std::string &newtype() const { return change.newtype; }
    const std::string &columnname() const { return column; }
    // Keeps the column (once, at construction). It is shared, not copied: the change puts a
    // new column in its place, and a later edit copies a shared column before writing.
    void preparedata();
    // The column as it was before the change, values and type.
    const frame::Column &prevalve() const { return *m_prevalve; }

private:
    std::shared_ptr<const frame::Column> m_prevalve;
};

// Runs an in-place operation on the viewed sheet; undo installs a copy of the whole sheet
// taken before. For operations that cannot be inverted cheaply (transpose, paste).
class SheetCopyCommand : public SheetCommand {
public:
    using Operation = std::function<OpResult(OrvArray &)>;
    SheetCopyCommand(SheetTable *table, const QString &text, Operation operation,
                     bool keepScroll = true);
    void redo() override;
    void undo() override;
    // Takes the copy undo installs (once, at construction); the copy never changes after.
    void preparedata();
    const OrvArray &prevalve() const { return *m_prevalve; }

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
// Pastes a block whose row labels and column letters name the target cells; a column takes
// what is pasted into it by converting (text into numbers makes it "object"). A block that
// reaches outside the sheet without `combine` is refused before anything is written.
// The block is written, off the GUI thread, into copies of the columns it reaches (of every
// column when it adds rows), which then take their places; undo puts back the columns the
// sheet gave up and its header, so nothing else of the sheet is copied.
class Pastecommand : public SheetCommand {
public:
    Pastecommand(SheetTable *table, frame::Frame newdf, bool combine = false);
    // The block as given, and whether it may reach past the sheet.
    const frame::Frame &newdf() const { return m_block; }
    bool combine() const { return m_combine; }
    // Why the block cannot be pasted into `sheet`, or empty when it can.
    static std::string refusal(const OrvArray &sheet, const frame::Frame &block, bool combine);
    void redo() override;
    void undo() override;

private:
    frame::Frame m_block;
    bool m_combine;
    // The sheet's data and header as the last redo found them (sharing its columns), or
    // only the cells it overwrote where they were (OrvArray::cellsUnderPaste).
    std::optional<frame::Frame> m_dataBefore, m_headerBefore;
    std::optional<std::vector<frame::Column>> m_cellsBefore;
};

// Deletes a sheet; keeps the sheet object itself (it is out of the workbook meanwhile), so
// the commands made on it before find it again after the undo.
class Deletesheetcommand : public SheetCommand {
public:
    Deletesheetcommand(SheetTable *table, std::string name);
    void redo() override;
    void undo() override;
    std::string name;

private:
    OrvArrayPtr m_sheet;
};

// Changes some columns in place (fill, normalisation, type changes, find and replace); keeps
// just those columns, shared with the sheet (a write makes the sheet's its own), or the cells a
// change wrote over in place, and their Type-row texts for undo, and puts them back when the
// change fails half-way.
class KeptColumnsCommand : public SheetCommand {
public:
    KeptColumnsCommand(SheetTable *table, const QString &text,
                       std::vector<std::string> selectedcolumn);
    void redo() override;
    void undo() override;
    std::vector<std::string> selectedcolumn;
    // Takes the listed columns and their Type-row texts (once, at construction); an unknown
    // letter is refused.
    void preparedata();
    // Copies of the listed columns kept whole, as they were at construction, in
    // `selectedcolumn` order.
    std::vector<frame::Column> prevalve() const;

protected:
    // Changes the listed columns (and nothing else) of `s`.
    virtual OpResult change(OrvArray &s) = 0;
    KeptColumns m_kept;

private:
    void putBack();
    std::vector<Value> m_types;
};

class ColumnValuesCommand : public KeptColumnsCommand {
public:
    using KeptColumnsCommand::KeptColumnsCommand;

protected:
    // The new columns, one per listed letter; throws when there are none to give.
    virtual std::vector<frame::Column> values() const = 0;
    OpResult change(OrvArray &s) override;
};

// Converts the listed columns to one type: all of them or, when one fails, none.
class Settypeascommand : public KeptColumnsCommand {
public:
    Settypeascommand(SheetTable *table, std::vector<std::string> columnname,
                     std::vector<int64_t> columnindex, std::string newtype);
    std::string newtype;
    // The columns as the window gave them: positions, and their letters (`selectedcolumn`).
    std::vector<int64_t> columnindex;
    const std::vector<std::string> &columnname() const { return selectedcolumn; }

protected:
    OpResult change(OrvArray &s) override;
};

// Find and replace over the dialog's columns ("cols"), which are all it keeps.
class Seekreplacecommand : public KeptColumnsCommand {
public:
    Seekreplacecommand(SheetTable *table, ValueDict parm);
    ValueDict parm;

protected:
    OpResult change(OrvArray &s) override;
};

// `tempdata`: the fill dialog's columns (one per letter, as many rows as the sheet), or none
// when it was cancelled.
class Autofillcommand : public ColumnValuesCommand {
public:
    Autofillcommand(SheetTable *table, std::vector<std::string> selectedcolumn,
                    std::optional<std::vector<frame::Column>> tempdata);
    std::optional<std::vector<frame::Column>> tempdata;

protected:
    std::vector<frame::Column> values() const override;
};

// `ref`: the normalisation dialog's answer, method ("Z-Score", "Min-Max", "Sigmoid") then
// reference ("col" or "all").
class StandNormcommand : public ColumnValuesCommand {
public:
    StandNormcommand(SheetTable *table, std::vector<std::string> selectedcolumn,
                     const std::pair<std::string, std::string> &ref);
    // Normalised `columns`. Per column: sample deviation, NaN skipped. Over all: population
    // deviation over the block, NaN spreading to every cell. Throws for text columns and an
    // unknown method or reference.
    static std::vector<frame::Column> normalised(const std::vector<frame::Column> &columns,
                                                 const std::string &method, const std::string &ref);
    // The same of columns held elsewhere (the command's kept ones): read, never copied.
    static std::vector<frame::Column> normalised(const std::vector<const frame::Column *> &columns,
                                                 const std::string &method, const std::string &ref);
    std::vector<frame::Column> getvalue() const { return values(); }
    std::string method, ref;

protected:
    std::vector<frame::Column> values() const override;
};

// Adds columns; undo removes exactly the columns the last redo added (nothing else is kept).
class ColumnAddingCommand : public SheetCommand {
public:
    // The added columns' positions, or a failure.
    using Add = std::function<PositionsResult(OrvArray &)>;
    ColumnAddingCommand(SheetTable *table, const QString &text, Add add);
    void redo() override;
    void undo() override;
    std::vector<int64_t> newcolumnindex;

protected:
    // After a successful redo, before the refresh.
    virtual void added() {}

private:
    Add m_add;
};

// Cuts a numeric column at the given values into a category column of interval numbers.
class MarkovChaincommand : public ColumnAddingCommand {
public:
    MarkovChaincommand(SheetTable *table, std::string colnumname, std::vector<double> cutlist);
    std::string column;
    std::vector<double> cutlist; // as the user gave it; each redo cuts a copy
};

// Straight-line least squares of y on x: fitted values and the 95 % prediction bounds as three
// columns; every redo appends the summary to the report (undo leaves the report alone).
class SMOLScommand : public ColumnAddingCommand {
public:
    SMOLScommand(SheetTable *table, std::vector<std::string> colnumname);
    std::vector<std::string> column; // x letter, y letter

protected:
    void added() override;

private:
    std::string m_log;
};

class InsertColumncommand : public ColumnAddingCommand {
public:
    InsertColumncommand(SheetTable *table, int64_t column, std::optional<std::string> name,
                        std::optional<frame::Column> data = std::nullopt);
    int64_t column;                        // where the column goes
    std::optional<std::string> newcolname; // none: the sheet's default name
    std::optional<frame::Column> data;     // none: an empty column; every redo inserts it
    int64_t colname = -1;                  // the position the last redo inserted at
};
class SplitColumncommand : public ColumnAddingCommand {
public:
    SplitColumncommand(SheetTable *table, int64_t colindex, std::string expr);
    int64_t columnindex;
    std::string expr; // the separator
    // Positions of the columns the last redo's split added, ascending; none after a failed split.
    std::optional<std::vector<int64_t>> colindexs;
};

// Changes the viewed sheet in place; `forward` records in the command's own state what
// `back` needs to put the sheet as it was (names, labels, a column order), nothing more.
class ReverseEditCommand : public SheetCommand {
public:
    using Edit = std::function<OpResult(OrvArray &)>;
    ReverseEditCommand(SheetTable *table, const QString &text, Edit forward,
                       std::function<void(OrvArray &)> back);
    void redo() override;
    void undo() override;

protected:
    // False: each step leaves the sheet from its top-left corner, where reselecting it put
    // the grid, instead of scrolled back to where the command was made.
    bool m_scrollBack = true;

private:
    Edit m_forward;
    std::function<void(OrvArray &)> m_back;
};
// Removes rows; keeps just those rows (and the old row labels when they were not 0..n-1) and
// puts them back in their places.
class RowRemovalCommand : public SheetCommand {
public:
    RowRemovalCommand(SheetTable *table, const QString &text);
    void redo() override;
    void undo() override;

protected:
    // Positions of the rows that will go, ascending.
    virtual std::vector<int64_t> rowsToRemove(const OrvArray &s) const = 0;
    virtual OpResult remove(OrvArray &s) = 0;

private:
    std::vector<int64_t> m_positions;
    frame::Frame m_removed;
    std::optional<frame::Index> m_labels; // none for 0..n-1
};
class DeleteRowscommand : public RowRemovalCommand {
public:
    DeleteRowscommand(SheetTable *table, std::vector<int64_t> existrows);
    std::vector<int64_t> existrows; // row labels

protected:
    std::vector<int64_t> rowsToRemove(const OrvArray &s) const override;
    OpResult remove(OrvArray &s) override { return s.removeRows(existrows); }
};
class Deletenanrowscommand : public RowRemovalCommand {
public:
    explicit Deletenanrowscommand(SheetTable *table);

protected:
    std::vector<int64_t> rowsToRemove(const OrvArray &s) const override;
    OpResult remove(OrvArray &s) override { return s.deletenanrows(); }
};

// Evaluates a column assignment; keeps the column it replaced (the storage the sheet gave up)
// with its Type-row text, or notes that it added one.
class Dataevalcommand : public SheetCommand {
public:
    Dataevalcommand(SheetTable *table, std::string exper);
    void redo() override;
    void undo() override;
    std::string exper;
    // The sheet the expression was made on (the viewed one at construction).
    const std::string &dataindex() const { return sheetname; }

private:
    bool m_added = false;
    size_t m_position = 0;
    std::shared_ptr<const frame::Column> m_replaced;
    Value m_type;
};

// Keeps the deleted columns with their header columns and puts them back in their places.
class DeleteColumnscommand : public ReverseEditCommand {
public:
    DeleteColumnscommand(SheetTable *table, std::vector<int64_t> columns);
    std::vector<int64_t> columns; // positions, as the header grid gave them

private:
    struct Deleted {
        size_t position;
        frame::Column data, header;
    };
    std::vector<Deleted> m_deleted; // ascending positions
};
class Renamecolumnscommand : public ReverseEditCommand {
public:
    Renamecolumnscommand(SheetTable *table, std::string index, std::string prefix,
                         std::string suffix);
    // The dialog's answer, "index", "prefix" and "suffix", as every redo passes it.
    ValueDict parms;
    // The Name row before the last redo.
    std::vector<std::string> oldnames;
};
class Movecolumncommand : public ReverseEditCommand {
public:
    // `newcolndex`: the column letters in their new order.
    Movecolumncommand(SheetTable *table, std::vector<std::string> newcolndex);
    // The new order: entry k is the position before the move of the column shown k-th after
    // it (-1 for a letter that names no position); and the same order in letters.
    std::vector<int64_t> newindex;
    std::vector<std::string> newcolndex;

private:
    std::vector<std::string> m_order; // the letters after the move that restore the order
};
class Setaslabelcommand : public ReverseEditCommand {
public:
    Setaslabelcommand(SheetTable *table, std::vector<std::string> keys, std::string label);
    std::vector<std::string> colname; // letters of the columns given the role
    std::string newlabel;
    // The whole Label row before the last redo.
    std::vector<std::string> oldlabel;
};

// Adds a result sheet made by a workbook operation and shows it from its first row; undo
// deletes it and leaves another sheet on show as it was. A redo after an undo proposes the
// name the sheet had, so it comes back under it while that name is free, and as the same
// sheet object, which the commands made on it later still hold.
class ResultSheetCommand : public SheetCommand {
public:
    using Operation = std::function<NameResult(OrvTbModel &)>;
    // `fromViewed`: the result is computed from the viewed sheet, which redo shows first.
    ResultSheetCommand(SheetTable *table, const QString &text, Operation operation,
                       bool fromViewed = true);
    // A result that takes computing: `prepare` finds its sources, the work it gives runs as
    // the window's long work, and the sheet is stored afterwards, on this thread.
    using Prepare = std::function<OrvTbModel::ResultWork(const OrvTbModel &)>;
    ResultSheetCommand(SheetTable *table, const QString &text, Prepare prepare, bool fromViewed);
    void redo() override;
    void undo() override;
    std::string newsheetname;

protected:
    // The name to propose: the one the last redo got, else the first proposal.
    std::optional<std::string> proposal() const;
    // What the busy dialog says while the sheet is computed.
    virtual QString workText() const;
    std::optional<std::string> m_firstName;

private:
    Operation m_operation;
    Prepare m_prepare;
    bool m_fromViewed;
    OrvArrayPtr m_result;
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
    // "index", "columns", "values", "aggfunc", as every redo passes them.
    ValueDict pivotinfo;
};
class UnPivotcommand : public ResultSheetCommand {
public:
    UnPivotcommand(SheetTable *table, ValueList id_vars, std::optional<ValueList> value_vars,
                   Value var_name, Value value_name);
    // "id_vars", "value_vars" (none: every other column), "var_name", "value_name".
    ValueDict unpivotinfo;
};
class TimeSumcommand : public ResultSheetCommand {
public:
    TimeSumcommand(SheetTable *table, double value);
};
// A deep copy of the viewed sheet under the next free name, made off the GUI thread.
class copysheet : public ResultSheetCommand {
public:
    explicit copysheet(SheetTable *table);

protected:
    QString workText() const override;
};
class AddEmptysheetcommand : public ResultSheetCommand {
public:
    AddEmptysheetcommand(SheetTable *table, std::optional<std::string> name = std::nullopt,
                         int64_t cols = 2, int64_t rows = 50);
    int64_t cols, rows;
};
// A sheet built anew on each redo from data and, when given, a header.
class AddDataSheet : public ResultSheetCommand {
public:
    AddDataSheet(SheetTable *table, frame::Frame data, HeaderSource htinfo = {});
    // What every redo builds the sheet from (copies of these, never these).
    const frame::Frame data;
    const HeaderSource htinfo;
};
// A ready sheet stored as it is (this very object on every redo): a fit result or a copy of
// a sheet dropped from another window.
class Addsheetwithallinfocommand : public ResultSheetCommand {
public:
    Addsheetwithallinfocommand(SheetTable *table, std::optional<std::string> newsheetname,
                               OrvArrayPtr newItem,
                               const QString &text = QStringLiteral("add sheet"));
    OrvArrayPtr newItem;
};
class Addnewsheetfromclustercommand : public Addsheetwithallinfocommand {
public:
    Addnewsheetfromclustercommand(SheetTable *table, std::optional<std::string> newsheetname,
                                  OrvArrayPtr newItem);
};
class Addcurvefitsheetcommand : public Addsheetwithallinfocommand {
public:
    Addcurvefitsheetcommand(SheetTable *table, std::optional<std::string> newsheetname,
                            OrvArrayPtr newdf);
    // The fit sheet, the very object stored (`newItem`).
    const OrvArrayPtr &newdf() const { return newItem; }
};
// A covariance or correlation sheet the window computed; the window sets the history text.
class Covcommand : public Addsheetwithallinfocommand {
public:
    Covcommand(SheetTable *table, OrvArrayPtr newItem, std::string newsheetname);
};
// Sheets stacked (rows or side by side) into a new one, recomputed on each redo.
class Concatcommand : public ResultSheetCommand {
public:
    Concatcommand(SheetTable *table, ValueDict parm);
    ValueDict contactparm;
};
// Two sheets joined into a new one, recomputed on each redo.
class Mergecommand : public ResultSheetCommand {
public:
    Mergecommand(SheetTable *table, ValueDict parm);
    ValueDict mergeparm;
};

} // namespace orvane::gui
