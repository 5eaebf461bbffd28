#pragma once

#include "lib/frame/frame.h"

namespace orvane::frame {

struct ValueCountsOptions {
    bool normalize = false; // shares of the counted rows instead of counts (float64)
    bool sort = true;       // by count, ties as pandas orders them (see valueCounts)
    bool ascending = false;
    bool dropna = true; // rows with a missing key are not counted
};

// Distinct keys and how often each occurs, as pandas' value_counts returns them.
struct ValueCounts {
    std::vector<Column> keys; // one column per key field, with the source's dtype
    ValueList keyNames;       // index level names: none for a Series, the subset labels for a frame
    Column counts;            // int64, float64 when normalized
    Value name;               // the Series' name; none for the frame form

    size_t size() const { return counts.size(); }
    // pandas' result: the distinct keys as row labels (tuples for several key fields).
    Series series() const;
    // reset_index() of that result: the key columns (labelled by their level names, "index"
    // or "level_i" when unnamed) and then the counts (labelled by the name, 0 when none).
    Frame resetIndex() const;
};

// Series.value_counts. Keys in order of first appearance (a missing key where it first
// appears), then sorted by count when `sort` as pandas' sort_values does: numpy's
// introsort, which keeps ties in their order up to 16 keys and shuffles them beyond.
// Categoricals count every category, unobserved ones as 0, in category order.
ValueCounts valueCounts(const Series &values, const ValueCountsOptions &options = {});

// DataFrame.value_counts over `subset` (every column when empty): keys ordered as groupby
// sorts them (missing last), then sorted by count as for a Series.
// Unknown labels throw std::out_of_range with pandas' KeyError text.
ValueCounts valueCounts(const Frame &frame, const ValueList &subset = {},
                        const ValueCountsOptions &options = {});

} // namespace orvane::frame
