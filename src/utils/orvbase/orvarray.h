#pragma once

// The sheet (OrvArray), the column travelling on its own (OrvSeriers), the numbered-name
// generator and the find-and-replace conditions.

#include "lib/frame/frame.h"
#include "lib/value/value.h"
#include "utils/func.h"
#include "utils/orvbase/orvarray/geneitem.h"

#include <QLoggingCategory>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct lxw_workbook;

Q_DECLARE_LOGGING_CATEGORY(lcOrvArray)

namespace orvane {

class OrvArray;
using OrvArrayPtr = std::shared_ptr<OrvArray>;
// An extraction's fit array (utils/orvbase/fitarray.h).
class FitArray;
using FitArrayPtr = std::shared_ptr<const FitArray>;

// Header rows of a sheet as lists of values: four rows Name, Label, Unit, dtype.
using HeaderRows = std::vector<ValueList>;
// What a header can be built from: nothing, a table of four rows, or four row lists.
using HeaderSource = std::variant<std::monostate, frame::Frame, HeaderRows>;

// Every result below carries, when it failed, why: the caught cause, for the window to show.
// (flag, none)
struct OpResult {
    bool ok = false;
    std::string message{};
};
// (flag, column positions or none)
struct PositionsResult {
    bool ok = false;
    std::optional<std::vector<int64_t>> positions;
    std::string message{};
};
// (flag, new sheet or none)
struct SheetResult {
    bool ok = false;
    OrvArrayPtr sheet;
    std::string message{};
};
// (flag, new sheet, proposed name)
struct NamedSheetResult {
    bool ok = false;
    OrvArrayPtr sheet;
    std::string name;
    std::string message{};
};
// (flag, positions of upper, fitted and lower columns, HTML report)
struct FitResult {
    bool ok = false;
    std::vector<int64_t> positions;
    std::string report;
    std::string message{};
};
// (flag, position of the inserted column)
struct InsertResult {
    bool ok = false;
    int64_t position = -1;
    std::string message{};
};

// Text cut to its first 20 code points, as numpy's "U20" arrays store header cells.
std::string cutU20(const std::string &text);
// The fixed-width header of a generated table: Name from the labels' text form, Label
// "None", Unit "", dtype the column types, every cell cut to 20 characters.
HeaderRows generatedHeader(const frame::Frame &result);
// A column whose Type row named a type the sheet holds wider: Name row, the file's type, the
// type held.
struct WidenedColumn {
    std::string name, from, to;
};
// "<where>: columns A (int32), B (int32) are held as int64, and are saved so"; "" for none.
std::string widenedNote(const std::string &where, const std::vector<WidenedColumn> &changes);
// Label text as Python's str() gives it.
std::string labelText(const Value &label);
// Multi-level column labels joined top level first with "_", empty levels included.
frame::Frame joinedLabels(frame::Frame table);

// One column travelling on its own: a series and its four header values by position
// (0 Name, 1 Label, 2 Unit, 3 dtype). Given series are kept without copying; a sheet's
// series are shared only for reading, so a write to the column's data stays in the column.
// A column a sheet hands out without copying writes the sheet's header through
// longname/xylabel/unit as well.
class OrvSeriers {
public:
    OrvSeriers();
    OrvSeriers(frame::Series data, frame::Series htinfo);
    OrvSeriers(frame::Series data, const ValueList &htinfo);
    OrvSeriers(const ValueList &data, const ValueList &htinfo);
    // Data alone: a column without header values (reading longname, unit or label throws).
    explicit OrvSeriers(frame::Series data);
    explicit OrvSeriers(const ValueList &data);

    std::string repr() const;
    size_t shape() const { return m_data.size(); }
    frame::Series &data() { return m_data; }
    const frame::Series &data() const { return m_data; }
    // New series under the current series name; the header values stay.
    void setData(const frame::Series &newdata);
    void setData(frame::Column newdata);
    ValueList values() const { return m_data.column().values(); }
    ValueList htinfo() const { return m_htinfo.column().values(); }
    const frame::Series &htinfoSeries() const { return m_htinfo; }

    // Positions beyond the header values throw std::out_of_range.
    Value longname() const { return headerAt(0); }
    void setLongname(const Value &newname) { setHeaderAt(0, newname); }
    Value xylabel() const { return headerAt(1); }
    void setXylabel(const Value &newxylabel) { setHeaderAt(1, newxylabel); }
    Value unit() const { return headerAt(2); }
    void setUnit(const Value &newunit) { setHeaderAt(2, newunit); }
    // "name/unit", or the name alone when the unit is the empty text.
    std::string label() const;
    std::string dtype() const { return m_data.column().dtypeName(); }

    void dropna();
    // Plain reductions: a NaN anywhere gives NaN; an empty column throws.
    double max() const;
    double min() const;

    OrvSeriers deepCopy() const;

private:
    Value headerAt(size_t pos) const;
    void setHeaderAt(size_t pos, const Value &v);

    friend class OrvArray;
    frame::Series m_data;
    frame::Series m_htinfo;
    // The header table and letter of the sheet that handed this column out uncopied.
    std::weak_ptr<frame::Frame> m_sheetHeader;
    Value m_letter;
};

// What the undo of a change to some columns needs, one entry per column in the change's order:
// the column as it was, shared with the sheet, or (null) for one the change wrote in place, the
// cells it wrote over.
struct KeptColumns {
    std::vector<std::shared_ptr<const frame::Column>> columns;
    std::vector<std::vector<frame::Frame::WrittenCells>> written;
};

// One sheet: a frame with letter-labelled columns, a four-row header (Name, Label, Unit,
// dtype) over the same letters, an attribute dictionary, a name and optional fit data.
// Getters hand out the live frame, header and attributes; copies only where said.
class OrvArray {
public:
    // Unbuilt sheet: no frame, no header.
    explicit OrvArray(const ValueDict *attrinfo = nullptr);
    // From a frame; its column labels become the Name row unless `htinfo` is usable.
    explicit OrvArray(frame::Frame data, HeaderSource htinfo = {},
                      const ValueDict *attrinfo = nullptr);
    // From row-major float64 cells; the Name row defaults to col0, col1, ...
    static OrvArrayPtr fromMatrix(std::span<const double> cells, size_t rows, size_t cols,
                                  HeaderSource htinfo = {}, const ValueDict *attrinfo = nullptr);
    // From a list of rows of values (pandas' inference of each column).
    static OrvArrayPtr fromRows(const std::vector<ValueList> &rows, HeaderSource htinfo = {},
                                const ValueDict *attrinfo = nullptr);

    OrvArray(const OrvArray &) = delete;
    OrvArray &operator=(const OrvArray &) = delete;

    // Shares nothing with this sheet.
    OrvArrayPtr deepCopy() const;
    // Shares only the frames' storage, which a write to either sheet detaches (and the fit
    // data, never written): this sheet's later edits never reach the copy.
    OrvArrayPtr snapshot() const;

    // --- construction and state
    const std::string &sheetname() const { return m_name; }
    void setSheetname(std::string name) { m_name = std::move(name); }
    // Installs `data` as the frame (rows renumbered); returns the source column names.
    std::vector<Value> builddf(frame::Frame data);
    void buildemptyht(const std::optional<std::vector<Value>> &cols = std::nullopt);
    void buildht(const HeaderSource &htinfo);
    // Throws std::invalid_argument "not the same shape" when the widths differ.
    void islegalht() const;

    frame::Frame &data();
    const frame::Frame &data() const;
    const std::shared_ptr<frame::Frame> &dataPtr() const { return m_dfdata; }
    // Installs `newdf` itself; header, name, attributes and fit data stay.
    void setData(frame::Frame newdf);
    // Row-major float64 cells (the frame's own conversion).
    std::vector<double> values() const;
    frame::Frame &htinfo();
    const frame::Frame &htinfo() const;
    // Relabels the rows Name, Label, Unit, dtype by position and installs the table.
    void setHtinfo(frame::Frame newht);
    ValueDict &attrinfo() { return *m_attrinfo; }
    const ValueDict &attrinfo() const { return *m_attrinfo; }
    const std::shared_ptr<ValueDict> &attrinfoPtr() const { return m_attrinfo; }
    // Merges: given keys overwrite, others stay.
    void setAttrinfo(const ValueDict &newattrinfo);
    std::pair<size_t, size_t> shape() const { return data().shape(); }
    std::vector<std::string> columns() const;
    void setColumns(const std::vector<std::string> &col);
    size_t colcount() const { return shape().second; }
    size_t rowcount() const { return shape().first; }
    ValueList index() const;
    ValueList dataindex() const;
    std::vector<std::string> dtypes() const;
    // A file's narrower number types (int8 .. uint64, float16) are held as int64 / float64:
    // each Type-row text naming one becomes the type the column holds. Returns the changes,
    // for the note that tells the user.
    std::vector<WidenedColumn> typeRowAsHeld();
    std::vector<std::string> xylabel() const;
    void resetcolumns();
    OpResult resetindex();

    // --- header rows, lookups and item access
    std::vector<std::string> names() const;
    void setNames(const std::vector<std::string> &names);
    void setNames(const std::string &one);
    std::vector<std::string> units() const;
    void setUnits(const std::vector<std::string> &units);
    void setUnits(const std::string &one);
    void setXylabel(const std::vector<std::string> &newlabel);
    void setXylabel(const std::string &one);
    void setxylabel(const std::vector<std::string> &keys, const std::string &items);
    void setxylabel(const std::vector<std::string> &keys, const std::vector<std::string> &items);
    // Largest / smallest cell, missing ignored; throws for no cells or incomparable cells.
    Value max() const;
    Value min() const;
    size_t mapcoltoindex(const std::string &col) const;
    std::string mapindextocol(int64_t index) const;
    std::string mapindextoname(int64_t index) const;
    std::string mapindextotype(int64_t index) const;
    std::string mapcoltoname(const std::string &col) const;
    std::string mapnamettocol(const std::string &name) const;
    // Column sharing the sheet's storage for reading, or none when `item` is no letter.
    std::optional<OrvSeriers> operator[](const std::string &item) const;
    // Sub-sheet of the listed letters sharing the attribute dictionary; throws
    // std::out_of_range "Q is not existed!" for an unknown letter.
    OrvArrayPtr operator[](const std::vector<std::string> &item) const;
    OrvArrayPtr getitem(const std::vector<std::string> &item, bool copy = true) const;
    // One letter given alone selects that one column.
    OrvArrayPtr getitem(const std::string &item, bool copy = true) const
    {
        return getitem(std::vector<std::string>{item}, copy);
    }
    OrvSeriers getcolitem(const std::string &item, bool copy = true, bool dropna = true) const;
    std::string repr() const;
    void resetfitdata() { fitdata.reset(); }
    // One worksheet named by the sheet, headed by the Name row.
    void to_excel(lxw_workbook *writer, bool index = false) const;
    void to_csv(const std::string &filename, bool index = false) const;
    std::string yeildname(std::string basename) const;

    // --- column types, splitting, moving, Markov grouping
    // "float64" gives float64 values (never the float32 of a float downcast).
    OpResult updatetype(const std::string &columnnamne, const std::string &newtype);
    PositionsResult splitcolumn(int64_t colindex, const std::string &expr);
    OpResult columndrag(const std::vector<std::string> &newcolndex);
    PositionsResult markovchaingroupby(const std::string &bycolumn, std::vector<double> &cutvalue);

    // --- least squares
    FitResult olsfit(const std::vector<std::string> &column);

    // --- expressions, filling, renaming, replacement
    // Evaluated in full before anything is written: (false) leaves the sheet unchanged.
    OpResult dataeval(const std::string &exper);
    // `filldata` holds one column per listed letter; none means nothing to fill.
    OpResult autofilldate(const std::vector<std::string> &columns,
                          const std::optional<std::vector<frame::Column>> &filldata);
    OpResult renamecolumns(const std::string &index = "number",
                           const std::string &prefix = "newCol", const std::string &suffix = "");
    // Checks every letter (std::out_of_range "Q is not existed!") and length before the first
    // write, so a bad block changes nothing; the header is not touched.
    OpResult replacedata(const std::vector<std::string> &columns,
                         const std::vector<frame::Column> &data);
    // The same installing the columns themselves, shared, not copies.
    OpResult replacedata(const std::vector<std::string> &columns,
                         const std::vector<std::shared_ptr<const frame::Column>> &data);

    // --- rows and columns
    SheetResult rowquery(const std::string &exper) const;
    OpResult sort(const std::vector<std::string> &column, const std::vector<bool> &order);
    // One direction for every key, as pandas' scalar `ascending` (the sort command's form).
    // A flag in braces, {true}, also lands here, with clang's braced-scalar warning.
    OpResult sort(const std::vector<std::string> &column, bool ascending);
    OpResult removeRows(const std::vector<int64_t> &existrows);
    OpResult deletenanrows();
    OpResult removeColumns(const std::vector<int64_t> &columnindex);
    InsertResult insertColumn(int64_t column, const std::optional<std::string> &newcolname = {},
                              const std::optional<frame::Column> &data = {});
    // The same value in every row; its type is inferred as for a list of it.
    InsertResult insertColumn(int64_t column, const std::optional<std::string> &newcolname,
                              const Value &value);

    // --- counts, pivot, unpivot (fields by their Name-row texts)
    SheetResult valuecounts(int64_t colindex) const;
    // Each field argument is one Name (text) or a list of Names; aggfunc a name or a list.
    SheetResult pivottable(const Value &values, const Value &index, const Value &columns,
                           const Value &aggfunc);
    SheetResult unpivottable(const ValueList &id_vars = {},
                             const std::optional<ValueList> &value_vars = {},
                             const Value &var_name = {}, const Value &value_name = "value",
                             const Value &col_level = {}, bool ignore_index = true);

    // --- transpose, matrices, paste
    void transcope();
    NamedSheetResult covariance() const;
    // method: "pearson", "kendall" or "spearman"; others throw std::invalid_argument.
    NamedSheetResult correlation(const std::string &method) const;
    // A column takes the block's type only where its present values survive the conversion,
    // otherwise the wider number type or "object".
    void pastedata(const frame::Frame &newdf, bool combine);
    // The cells a paste of `newdf` overwrites, a column of the sheet column's type per block
    // column, when the paste writes only number cells where they are: no new row or column,
    // no column changing type, the sheet's and the block's rows both labelled by a range
    // with step 1. None otherwise.
    std::optional<std::vector<frame::Column>> cellsUnderPaste(const frame::Frame &newdf) const;
    // Writes cells kept by cellsUnderPaste back under newdf's row and column labels.
    void restoreCells(const frame::Frame &newdf, const std::vector<frame::Column> &cells);

    // --- dwell-time sums
    NamedSheetResult mergetime(double value = 10) const;

    // --- find and replace
    // Writes go to copies of the chosen columns installed when all succeeded: false (guarded
    // steps) or an error (the per-column path) leaves the frame unchanged.
    // With `kept` (the listed columns, in order), numbers written over float64 cells go in
    // place: the column is let go from kept->columns, so the write needs no copy, and the cells
    // written over go to kept->written.
    bool seekreplace(const ValueDict &parm, KeptColumns *kept = nullptr);

    // Fit results attached by the fitting tools; none when absent. Never changed in place, so
    // copies of the sheet share it.
    FitArrayPtr fitdata;

private:
    void requireFrame() const;
    void requireHeader() const;
    size_t checkedPosition(int64_t index) const;
    void setHeaderRow(size_t row, const std::vector<std::string> &values);
    // Frame relabelled by the Name row (a shallow copy: columns shared).
    frame::Frame nameLabelledCopy(bool deep) const;
    OrvArrayPtr derivedSheet(const frame::Frame &result, bool mergeAttributes) const;

    std::shared_ptr<ValueDict> m_attrinfo;
    std::shared_ptr<frame::Frame> m_dfdata;
    std::shared_ptr<frame::Frame> m_headerinfo;
    std::string m_name = "Sheet1";
};

// Find-and-replace conditions: a mask over `df` for a numeric condition record, and a mask
// over one column for a text condition (none for a "cond" it does not know).
frame::Frame querynumeric(const frame::Frame &df, const ValueDict &cond);
std::optional<std::vector<uint8_t>> querystr(const frame::Series &pdser, const ValueDict &cond);

} // namespace orvane
