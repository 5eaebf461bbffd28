#pragma once

#include "lib/frame/frame.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvane::frame {

// An aggregation as pivot_table accepts it. `name` is the label a list of aggregations puts
// above each one's columns (the function's __name__ in pandas: "mean", "amax", "len").
struct AggFunc {
    enum class Kind { Sum, Mean, Median, Min, Max, Std, Var, Count, Size };
    Kind kind = Kind::Mean;
    std::string name = "mean";
};

// Parses pandas' names and the numpy / builtin functions pandas maps onto them: "sum",
// "mean", "median", "min", "max", "std", "var", "count", "size"; "amax", "amin", "nansum",
// "nanmean", "nanmedian", "nanstd", "nanvar", "nanmax", "nanmin" (numpy's, std/var with
// ddof 1 as pandas maps them) and "len" (rows of each cell, missing values included).
// Throws std::invalid_argument for other names.
AggFunc aggFunc(std::string_view name);

struct PivotOptions {
    ValueList values;         // value fields; empty takes every column not used as a key
    bool valuesIsList = true; // false: one value field given by itself, its level left out
    ValueList index;          // fields whose combinations become rows
    ValueList columns;        // fields whose combinations become columns
    std::vector<AggFunc> aggfunc{AggFunc{}};
    bool aggfuncIsList = false; // a list puts each function's name above its columns
    bool valuesGiven = false;   // true: `values` came as a list, and an empty one takes none
};

// The result of pivot_table. Cells are in `table`; its row labels are the index fields'
// values (tuples for several fields) and its column labels are the value field, then the
// column fields' values, a Value tuple when there is more than one level, as pandas'
// MultiIndex prints them. The index fields are also kept as typed columns for reset_index.
struct PivotTable {
    Frame table;
    std::vector<Column> indexColumns; // one per row level, typed as the source field
    ValueList indexNames;             // row level names (the index fields; none when transposed)
    ValueList columnNames;            // column level names (none for value and function levels)
    size_t columnLevels = 1;

    // reset_index(): the row levels become the first columns. With several column levels
    // their labels are tuples (name, "", ...), as pandas pads them.
    Frame resetIndex() const;
};

// DataFrame.pivot_table as pandas 1.5.3 computes it with fill_value none, margins off,
// dropna and sort on: rows with a missing key take no part, keys are sorted, cells of
// groups whose every aggregate is NaN vanish, all-NaN columns are dropped, cells without
// rows are NaN (int columns then float64). Numeric aggregations leave out value fields that
// are not numeric, as pandas drops nuisance columns. Integer value fields whose aggregates
// are all whole numbers come back as int64 (pandas' downcast). With no index fields the
// table is transposed (one row per value field).
// Unknown fields throw std::out_of_range with pandas' KeyError text; no keys at all throws
// std::invalid_argument "No group keys passed!".
PivotTable pivotTable(const Frame &data, const PivotOptions &options);

} // namespace orvane::frame
