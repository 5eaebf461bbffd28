#pragma once

#include "lib/frame/frame.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace orvane::frame {

// pandas' MergeError (a ValueError): contradictory or missing join options.
class MergeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct MergeOptions {
    std::string how = "inner"; // "inner", "left", "right", "outer" or "cross"
    ValueList on;              // join fields named alike in both frames
    ValueList leftOn, rightOn; // join fields named differently, pairwise
    bool leftIndex = false;    // not supported: refused with std::invalid_argument
    bool rightIndex = false;
    bool sort = false; // join keys in ascending order (missing last)
    // Appended to overlapping labels; none leaves that side's label as it is.
    std::pair<Value, Value> suffixes{Value("_x"), Value("_y")};
    // false, true (a "_merge" column) or the text label of the indicator column, a category
    // of "left_only", "right_only", "both".
    Value indicator = Value(false);
};

// pandas.merge on columns, row order exactly as pandas 1.5.3 gives it:
//   inner: keys in order of first appearance in left, each key's left rows in order, each
//          with the matching right rows in order;
//   left:  left rows in order, each with its matches in right order (none: one row);
//   right: right rows in order, each with its matches in left order;
//   outer: keys in order of first appearance in left then right, as inner, with unmatched
//          rows where their key stands;
//   cross: every left row with every right row.
// With `sort` the keys come in ascending order. Missing keys match each other, as in pandas.
// Columns: left's, then right's without join fields named alike (one shared key column,
// filled from right where left has no row), suffixes on the other overlapping labels, then
// the indicator. Unmatched cells are missing (int64 becomes float64, bool object). Rows are
// numbered 0..n-1. Errors as pandas words them: MergeError for conflicting options, "No common
// columns to perform merge on. ...", std::out_of_range (KeyError text) for unknown fields,
// std::invalid_argument for "len(right_on) must equal len(left_on)" and overlapping labels
// without suffixes.
Frame merge(const Frame &left, const Frame &right, const MergeOptions &options = {});

} // namespace orvane::frame
