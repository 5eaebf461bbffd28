#pragma once

// Cells of an event table (row 0 the whole signal, later rows its steps) read and written by
// column name; the toolbox window and the model's marking share them.

#include "lib/frame/frame.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::eventcells {

inline size_t column(const frame::Frame &t, const char *name)
{
    const size_t c = t.columnPosition(Value(name));
    if (c >= t.columnCount())
        throw std::out_of_range(std::string("the event table has no column \"") + name + "\"");
    return c;
}

inline double cell(const frame::Frame &t, size_t row, const char *name)
{
    return t.iat(row, column(t, name)).toDouble();
}

// Row of label `label`; throws std::out_of_range when the table has none.
inline size_t rowOf(const frame::Frame &t, int64_t label)
{
    const size_t r = t.index().locate(Value(label));
    if (r >= t.rowCount())
        throw std::out_of_range("the event table has no row " + std::to_string(label));
    return r;
}

// Writes keep the column's kind: an integer column stays integer.
inline void setCell(frame::Frame &t, size_t row, size_t col, double v)
{
    const Value old = t.iat(row, col);
    if (old.isInt() && std::floor(v) == v)
        t.setIat(row, col, Value(int64_t(v)));
    else
        t.setIat(row, col, Value(v));
}

inline void setAll(frame::Frame &t, const char *name, double v)
{
    const size_t c = column(t, name);
    for (size_t r = 0; r < t.rowCount(); ++r)
        setCell(t, r, c, v);
}

// The first rows of column `name`, as many as `v` holds.
inline void setRows(frame::Frame &t, const char *name, const std::vector<double> &v)
{
    const size_t c = column(t, name);
    for (size_t r = 0; r < t.rowCount() && r < v.size(); ++r)
        setCell(t, r, c, v[r]);
}

inline bool hasMark(const frame::Frame &t)
{
    const size_t c = t.columnPosition(Value("marker"));
    if (c >= t.columnCount())
        return false;
    for (size_t r = 0; r < t.rowCount(); ++r)
        if (t.iat(r, c).toDouble() == 1)
            return true;
    return false;
}

// Sets the marker of the rows flagged in `rows` (every row when it is empty) to `value`.
inline void setMarks(frame::Frame &t, const std::vector<uint8_t> &rows, double value)
{
    const size_t c = column(t, "marker");
    for (size_t r = 0; r < t.rowCount(); ++r)
        if (rows.empty() || rows[r])
            setCell(t, r, c, value);
}

} // namespace orvane::eventcells
