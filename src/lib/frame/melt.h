#pragma once

#include "lib/frame/frame.h"

#include <optional>

namespace orvane::frame {

struct MeltOptions {
    ValueList idVars;                   // fields kept as columns, repeated for every value field
    std::optional<ValueList> valueVars; // fields turned into rows; none: every other field
    Value varName;                      // none: the column labels' name, else "variable"
    Value valueName = Value("value");
};

// DataFrame.melt with ignore_index: the id fields, then the field-name column, then the
// value column; for each value field in turn every row in order. The value column takes the
// common dtype of the value fields as pandas interleaves them (int64 with float64 gives
// float64, bool or text with numbers gives object). Rows are numbered 0..n-1.
// Unknown fields throw std::out_of_range with pandas' KeyError text ("The following
// 'id_vars' are not present in the DataFrame: ['x']").
Frame melt(const Frame &frame, const MeltOptions &options = {});

} // namespace orvane::frame
