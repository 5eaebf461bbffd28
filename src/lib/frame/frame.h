#pragma once

#include "lib/frame/series.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::frame {

// A table of typed columns with row labels and column labels, as pandas.DataFrame.
// Frames are values, shared on copy as Qt's implicitly shared classes: a copy (or copy(false),
// selectColumns, column(label)) shares the column storage and the row index for reading only,
// and every writer first makes what it writes this frame's own when anyone else shares it
// (mutableColumnAt, setIat, insertRows, eraseRows, setIndexName, ...). So a copy taken for
// later never changes, and only a write pays, for the columns it writes. A frame is written
// by one thread at a time; frames sharing storage may be read and written on any threads.
class Frame {
public:
    Frame(); // no rows, no columns, empty range indexes
    // Columns in order with their labels; all columns must have one length
    // (std::invalid_argument "Length of values (3) does not match length of index (2)").
    Frame(std::vector<std::shared_ptr<const Column>> columns, Index columnLabels, Index rowLabels);
    Frame(std::vector<Column> columns, Index columnLabels, Index rowLabels);
    // Row index 0..n-1.
    Frame(std::vector<Column> columns, Index columnLabels);

    // 2-D float64 data in C order (row-major) or Fortran order; labels default to 0..n-1.
    static Frame fromMatrix(std::span<const double> data, size_t rows, size_t cols,
                            bool rowMajor = true);
    // Dict of columns: labels and columns in order.
    static Frame fromColumns(std::vector<std::pair<Value, Column>> columns);
    // List of rows of values; each column's dtype inferred as pandas does (Column::fromValues).
    // Short rows are padded with missing values as pandas does for ragged lists of lists.
    static Frame fromRows(const std::vector<ValueList> &rows, Index columnLabels = {});

    size_t rowCount() const { return m_index->size(); }
    size_t columnCount() const { return m_columns.size(); }
    std::pair<size_t, size_t> shape() const { return {rowCount(), columnCount()}; }
    bool empty() const { return rowCount() == 0 || columnCount() == 0; }

    const Index &columns() const { return m_columnLabels; }
    // Same count required: std::invalid_argument "Length mismatch: Expected axis has 3
    // elements, new values have 2 elements" (pandas' wording).
    void setColumns(Index labels);
    const Index &index() const { return *m_index; }
    const std::shared_ptr<const Index> &indexPtr() const { return m_index; }
    void setIndex(Index labels); // same length check as setColumns
    void setIndexName(Value name);
    void resetIndex() { setIndex(Index::range(rowCount())); }
    std::vector<DType> dtypes() const;

    // Column by position and by label (KeyError text when absent), for reading.
    const Column &columnAt(size_t pos) const;
    const std::shared_ptr<const Column> &columnPtr(size_t pos) const;
    // The column at pos for writing, made this frame's own first when it is shared. The
    // reference holds until the frame is next copied or its columns change.
    Column &mutableColumnAt(size_t pos);
    size_t columnPosition(const Value &label) const { return m_columnLabels.locate(label); }
    Series column(const Value &label) const;
    Series columnSeries(size_t pos) const;
    // Replaces the column at pos (same length) by a new storage object.
    void setColumnAt(size_t pos, Column column);
    void setColumnAt(size_t pos, std::shared_ptr<const Column> column);
    // Rewrites the float64 column at pos on the pool, a range of rows per call:
    // write(in, out, n) gives the n new cells from the n old ones, in == out when the column is
    // this frame's alone. A column shared with another holder (an undo copy, say) is not copied
    // first: its replacement is written in the same pass, into pages faulted in on the pool.
    // With `written`, the cells that changed are kept there for putBackFloat64.
    using FloatRewrite = std::function<void(const double *in, double *out, size_t n)>;
    struct WrittenCells {
        size_t begin = 0;              // the first of the rows these cells cover
        std::vector<uint64_t> changed; // a bit per row from begin
        std::vector<double> old;       // the changed rows' old cells, in row order
    };
    void rewriteFloat64(size_t pos, const FloatRewrite &write,
                        std::vector<WrittenCells> *written = nullptr);
    // Puts the cells a rewrite changed back, in place when the column is this frame's alone.
    void putBackFloat64(size_t pos, const std::vector<WrittenCells> &written);
    // Assigns under `label` (df[label] = column): replaces an existing column, else appends.
    void setColumn(const Value &label, Column column);
    // df.insert(loc, label, column); a repeated label throws std::invalid_argument
    // "cannot insert A, already exists" unless allowDuplicates.
    void insert(size_t loc, const Value &label, Column column, bool allowDuplicates = false);
    // Drops the columns with these labels (KeyError text "['Z'] not found in axis").
    void drop(const ValueList &labels);
    void dropAt(std::span<const size_t> positions);
    // Columns in the given order (positions may repeat or be left out); shares storage
    // until either frame writes it.
    Frame selectColumns(std::span<const size_t> positions) const;
    Frame selectColumns(const ValueList &labels) const;

    Value iat(size_t row, size_t col) const;
    void setIat(size_t row, size_t col, const Value &v);

    // Deep copies every column and both indexes; the shallow copy shares them until a write.
    Frame copy(bool deep = true) const;

    // Row selection. take: positions (may repeat); filter: boolean mask of rowCount().
    Frame take(std::span<const int64_t> positions) const;
    // The same; a range index's new labels are written over the positions given up here.
    Frame take(std::vector<int64_t> &&positions) const;
    // take(positions) in place for a whole reordering (rowCount() positions, each a row):
    // columns no other frame shares keep their storage, so a sort of a long frame touches no
    // new memory beyond one buffer per cell width. Shared columns are replaced by new ones.
    void reorderRows(std::span<const int64_t> positions);
    Frame filter(std::span<const uint8_t> mask) const;
    // filter() on a mask made as it is read: fill(begin, end, out) writes the bools of rows
    // [begin, end) to out, called for consecutive ranges on several threads at once when
    // `concurrent`. Errors it throws end the filter and reach the caller.
    using MaskFill = std::function<void(size_t begin, size_t end, uint8_t *out)>;
    Frame filter(const MaskFill &fill, bool concurrent) const;
    Frame slice(size_t begin, size_t end) const; // iloc[begin:end]
    Frame head(size_t n = 5) const { return slice(0, std::min(n, rowCount())); }
    // Inserts `count` rows of missing values before row `pos` (upcasting int64/bool), labels
    // taken as given; or erases rows.
    void insertRows(size_t pos, size_t count, const Index &labels);
    void eraseRows(std::span<const size_t> positions);

    Frame astype(DType type) const;
    Frame astype(std::string_view typeName) const;
    Frame isna() const;
    Frame fillna(const Value &v) const;
    // axis 0 drops rows, 1 drops columns; how "any" or "all"; subset limits the labels looked at.
    Frame dropna(int axis = 0, std::string_view how = "any", const ValueList &subset = {}) const;
    // Row duplicates over `subset` (all columns when empty); keep "first", "last", "false".
    Series duplicated(const ValueList &subset = {}, std::string_view keep = "first") const;

    // sort_values(by, ascending, kind, na_position). One key with kind "quicksort"
    // reproduces numpy's unstable introsort order of ties as pandas 1.5 gives it; several
    // keys sort stably (pandas' lexsort). Throws KeyError text for unknown labels and
    // std::invalid_argument "Length of ascending (2) != length of by (1)".
    Frame sortValues(const ValueList &by, const std::vector<bool> &ascending = {},
                     NaPosition na = NaPosition::Last, std::string_view kind = "quicksort") const;
    // Positions that sortValues would take (for callers that reorder other data alike).
    std::vector<int64_t> sortOrder(const ValueList &by, const std::vector<bool> &ascending = {},
                                   NaPosition na = NaPosition::Last,
                                   std::string_view kind = "quicksort") const;
    Frame sortIndex(bool ascending = true) const;

    // DataFrame.replace(to_replace, value, regex). Pairs toReplace[i] -> values[i]; one value
    // for many patterns repeats it. Plain: cells equal to the pattern (1 == 1.0, NaN matches
    // NaN) are replaced, upcasting the column when the new value does not fit. Regex: the
    // pattern (ECMAScript, Python's re is matched for the common syntax) replaces each
    // non-overlapping match within text cells only (re.sub); non-text cells stay.
    Frame replace(const ValueList &toReplace, const ValueList &values, bool regex = false) const;
    Frame replace(const Value &toReplace, const Value &value, bool regex = false) const;

    // DataFrame.T: rows become columns. One common dtype for every column of the result:
    // all float/int -> float64 or int64 as numpy's result type, all bool -> bool, otherwise
    // object (dates and texts kept as values).
    Frame transpose() const;

    // describe() of numeric columns (float, int; bool excluded as pandas): rows count, mean,
    // std, min, 25%, 50%, 75%, max; linear percentile interpolation as numpy. With no numeric
    // column, pandas' object summary (count, unique, top, freq).
    Frame describe() const;

    // Column minima / maxima (NaN skipped) as a Series labelled by the column labels.
    Series min() const;
    Series max() const;

    // Frame as row-major float64 (to_numpy for numeric frames); std::invalid_argument for
    // cells that are no numbers.
    std::vector<double> toDoubles() const;

private:
    // take() without the row labels.
    Frame takeColumns(std::span<const int64_t> positions) const;
    Frame filterRows(const detail::RowMask &rows) const;

    // Shared storage is read-only: writers go through detach() (frame_p.h).
    std::vector<std::shared_ptr<const Column>> m_columns;
    Index m_columnLabels;
    std::shared_ptr<const Index> m_index;
};

struct ConcatOptions {
    int axis = 0;
    // One key per frame: the outer level of pandas' MultiIndex along the axis. Frame keeps
    // one level, so such labels are Value tuples (key, label).
    ValueList keys;
    std::string join = "outer"; // "outer" or "inner"
    bool ignoreIndex = false;
};
// pandas.concat of frames. axis 0 stacks rows: columns are unioned in order of first
// appearance (outer; missing cells NaN with upcasting) or intersected (inner), dtypes as
// Column::concat. axis 1 puts columns side by side, aligning rows on their labels (identical
// indexes are kept as they are; otherwise the union of labels, sorted when all are unique
// and differ, as pandas). ignoreIndex renumbers the concatenation axis 0..n-1.
Frame concat(const std::vector<Frame> &frames, const ConcatOptions &options = {});

// Series.str.split(pat, n, expand=True): one column per part, labelled 0..k-1, rows with fewer
// parts padded with None; cells that are not text give NaN rows. pat of one character is
// literal, longer is a regular expression (pandas 1.5); an empty pat splits on whitespace.
// Columns that hold no text throw std::invalid_argument
// "Can only use .str accessor with string values!".
Frame strSplit(const Series &values, std::string_view pat, int n = -1);

} // namespace orvane::frame
