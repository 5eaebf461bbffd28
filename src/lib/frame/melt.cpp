/*
 * Reshapes a wide frame into a long one. locate turns labels into column positions, and melt then
 * builds the id columns, the name column and the value column in one shared row order. Row r of
 * the j-th value field lands at j * n + r in all of them, so the three loops must keep that order
 * in step.
 */
#include "lib/frame/melt.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace orvane::frame {

namespace {

// Unknown labels are gathered first and thrown together, so the message names them all. A label
// given twice yields its position twice.
std::vector<size_t> locate(const Frame &frame, const ValueList &labels, const char *what)
{
    std::vector<size_t> positions;
    ValueList missing;
    for (const Value &l : labels) {
        if (auto p = frame.columns().find(l))
            positions.push_back(*p);
        else
            missing.push_back(l);
    }
    if (!missing.empty())
        throw std::out_of_range("KeyError: \"The following '" + std::string(what) +
                                "' are not present in the DataFrame: " + Value(missing).repr() +
                                "\"");
    return positions;
}

} // namespace

Frame melt(const Frame &frame, const MeltOptions &options)
{
    const std::vector<size_t> ids = locate(frame, options.idVars, "id_vars");
    std::vector<size_t> values;
    if (options.valueVars) {
        values = locate(frame, *options.valueVars, "value_vars");
    } else {
        for (size_t c = 0; c < frame.columnCount(); ++c)
            if (std::find(ids.begin(), ids.end(), c) == ids.end())
                values.push_back(c);
    }
    const size_t n = frame.rowCount(), k = values.size();

    std::vector<Column> cols;
    ValueList labels;
    // np.tile of each id field, once per value field.
    std::vector<int64_t> tiled(n * k);
    // With 3 rows and 2 value fields tiled becomes 0 1 2 0 1 2.
    for (size_t r = 0; r < k; ++r)
        std::iota(tiled.begin() + int64_t(r * n), tiled.begin() + int64_t((r + 1) * n), 0);
    for (size_t p : ids) {
        cols.push_back(frame.columnAt(p).take(tiled));
        labels.push_back(frame.columns().at(p));
    }
    ValueList names;
    names.reserve(n * k);
    for (size_t p : values)
        for (size_t r = 0; r < n; ++r)
            names.push_back(frame.columns().at(p));
    Column var = Column::fromValues(names);
    // With no rows or no value fields there is no cell to infer a dtype from, so object is set
    // outright.
    if (names.empty())
        var = Column(DType::Object, 0);
    cols.push_back(std::move(var));
    Value varName = options.varName;
    if (varName.isNone())
        varName = frame.columns().name().isNone() ? Value("variable") : frame.columns().name();
    labels.push_back(varName);

    std::vector<const Column *> parts;
    for (size_t p : values)
        parts.push_back(&frame.columnAt(p));
    // A frame without value fields interleaves to float64 in pandas.
    cols.push_back(parts.empty() ? Column(DType::Float64, 0) : Column::concat(parts));
    labels.push_back(options.valueName);
    return Frame(std::move(cols), Index(std::move(labels)));
}

} // namespace orvane::frame
