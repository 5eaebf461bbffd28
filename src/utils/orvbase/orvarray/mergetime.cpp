// Dwell-time sums of an event table, one row per signal.
#include "utils/orvbase/orvarray.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace orvane {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

namespace {

// groupby's key order: numbers numerically, texts lexically (mixed kinds refuse).
struct KeyLess {
    // Compares the numeric value, so 9 sorts before 10, while as texts "10" comes before "9". NaN
    // must not get in here, as it would break the strict ordering std::map relies on; mergetime
    // filters missing keys out first.
    bool operator()(const Value &a, const Value &b) const
    {
        if (a.isNumber() && b.isNumber())
            return a.toDouble() < b.toDouble();
        if (a.isText() && b.isText())
            return a.text() < b.text();
        throw std::invalid_argument("'<' not supported between instances of '" + a.typeName() +
                                    "' and '" + b.typeName() + "'");
    }
};

bool missing(const Value &v)
{
    return v.isNone() || (v.isFloat() && std::isnan(v.toDouble()));
}

} // namespace

// Rows are grouped by signalLabel, and each remaining group gives its first row plus two sums of
// Time, split by whether Current exceeds value. Rows with a missing key belong to no group.
NamedSheetResult OrvArray::mergetime(double value) const
{
    const Frame df = nameLabelledCopy(true);
    const size_t keyPos = df.columnPosition(Value("signalLabel"));
    const Column &keys = df.columnAt(keyPos);
    std::map<Value, std::vector<size_t>, KeyLess> groups;
    for (size_t r = 0; r < df.rowCount(); ++r) {
        const Value k = keys.get(r);
        if (!missing(k))
            groups[k].push_back(r);
    }
    std::vector<int64_t> firsts;
    std::vector<double> tsum, rsum;
    bool intTimes = false;
    for (const auto &[key, rows] : groups) {
        // A group of one or two rows is dropped from the result altogether.
        if (rows.size() <= 2)
            continue;
        const Column &current = df.columnAt(df.columnPosition(Value("Current")));
        const Column &time = df.columnAt(df.columnPosition(Value("Time")));
        intTimes = time.dtype() == DType::Int64 || time.dtype() == DType::Bool;
        double t = 0, rest = 0;
        // The group's first row adds to neither sum. With value 0.5, Current 0, 1, 0.2, 2 and Time
        // 9, 3, 4, 5, Tsum is 3 + 5 = 8, Rsum is 4, and the 9 is left out.
        for (size_t i = 1; i < rows.size(); ++i) {
            const Value c = current.get(rows[i]);
            const Value dwell = time.get(rows[i]);
            if (!missing(c) && !c.isNumber())
                throw std::invalid_argument("'>' not supported between instances of '" +
                                            c.typeName() + "' and 'float'");
            // A missing Current counts as not above, so its dwell goes to Rsum.
            const bool above = !missing(c) && c.toDouble() > value;
            if (missing(dwell))
                continue;
            (above ? t : rest) += dwell.toDouble();
        }
        firsts.push_back(int64_t(rows.front()));
        tsum.push_back(t);
        rsum.push_back(rest);
    }
    // Also reached when every group was too short, before take could build an empty table.
    if (firsts.empty())
        throw std::invalid_argument("No objects to concatenate");
    Frame result = df.take(firsts);
    result.resetIndex();
    auto sums = [&](const std::vector<double> &v) {
        if (!intTimes)
            return Column::float64(v);
        // Sums are gathered as doubles, then turned back to integers so that integer times give
        // integer columns.
        std::vector<int64_t> ints(v.begin(), v.end());
        return Column::int64(std::move(ints));
    };
    result.setColumn(Value("Tsum"), sums(tsum));
    result.setColumn(Value("Rsum"), sums(rsum));
    OrvArrayPtr sheet = derivedSheet(result, true);
    return {true, sheet, m_name + "_timesum"};
}

} // namespace orvane
