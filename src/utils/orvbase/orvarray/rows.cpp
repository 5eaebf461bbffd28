// Sorting, removing and inserting rows and columns.
#include "utils/orvbase/orvarray.h"

#include <algorithm>
#include <stdexcept>

namespace orvane {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

// Takes column letters in order of priority, with one direction for each in order. The sorted
// frame is built apart and moved in at the end, so an error while sorting leaves the data as it
// was.
OpResult OrvArray::sort(const std::vector<std::string> &column, const std::vector<bool> &order)
{
    ValueList by;
    for (const auto &c : column)
        by.push_back(c);
    Frame sorted = data().sortValues(by, order);
    sorted.resetIndex();
    *m_dfdata = std::move(sorted);
    return {true};
}

OpResult OrvArray::sort(const std::vector<std::string> &column, bool ascending)
{
    // Repeats the one direction for each column, so three letters with true become {true, true,
    // true}.
    return sort(column, std::vector<bool>(column.size(), ascending));
}

OpResult OrvArray::removeRows(const std::vector<int64_t> &existrows)
{
    Frame &df = data();
    std::vector<size_t> positions;
    // Every label is turned into a position before any row goes, so all positions refer to the
    // same table. The index is renumbered afterwards, so labels a caller held from before may then
    // name other rows.
    for (int64_t label : existrows)
        positions.push_back(df.index().locate(Value(label)));
    df.eraseRows(positions);
    df.resetIndex();
    return {true};
}

OpResult OrvArray::deletenanrows()
{
    // Drops a row as soon as one of its cells is missing, not just rows that are wholly empty.
    Frame kept = data().dropna(0, "any");
    kept.resetIndex();
    *m_dfdata = std::move(kept);
    return {true};
}

OpResult OrvArray::removeColumns(const std::vector<int64_t> &columnindex)
{
    // A list as long as the number of columns removes nothing and still reports success. The test
    // compares lengths, not the positions themselves.
    if (columnindex.size() == colcount())
        return {true};
    const auto letters = columns();
    ValueList labels;
    for (int64_t pos : columnindex) {
        // Positions index the letter list as Python does, negative from the end.
        const int64_t n = int64_t(letters.size());
        // With 4 columns, -1 becomes 3, while -5 becomes -1 and is refused. Nothing has been
        // dropped at that point, since all positions are resolved to letters first.
        const int64_t p = pos < 0 ? pos + n : pos;
        if (p < 0 || p >= n)
            throw std::out_of_range("list index out of range (column position " +
                                    std::to_string(pos) + ")");
        labels.push_back(letters[size_t(p)]);
    }
    // Data and header table must lose the same labels before resetcolumns assigns letters anew, or
    // headers would no longer stand over their columns.
    data().drop(labels);
    htinfo().drop(labels);
    resetcolumns();
    return {true};
}

InsertResult OrvArray::insertColumn(int64_t column, const std::optional<std::string> &newcolname,
                                    const std::optional<Column> &data)
{
    Frame &df = this->data();
    // A position equal to the column count is allowed and appends at the end.
    if (column < 0 || size_t(column) > df.columnCount())
        throw std::out_of_range("loc " + std::to_string(column) + " is out of bounds for " +
                                std::to_string(df.columnCount()) + " columns");
    std::string name;
    if (newcolname) {
        name = *newcolname;
    } else {
        const auto taken = names();
        name = "newCol1";
        // Tries newCol1, newCol2 and so on until a Name is free. A name given by the caller is
        // used as it is, without this search.
        for (int i = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++i)
            name = "newCol" + std::to_string(i);
    }
    Column cells = data ? *data : Column(DType::Float64, df.rowCount());
    // Checked before the first insert, so a wrong length leaves data and header table untouched.
    if (cells.size() != df.rowCount())
        throw std::invalid_argument("Length of values (" + std::to_string(cells.size()) +
                                    ") does not match length of index (" +
                                    std::to_string(df.rowCount()) + ")");
    // A label no letter has; resetcolumns gives the letters by position afterwards.
    const Value temp("__inserted__");
    df.insert(size_t(column), temp, std::move(cells), true);
    htinfo().insert(size_t(column), temp,
                    Column::object({Value(name), Value("None"), Value(""), Value("float64")}),
                    true);
    resetcolumns();
    return {true, column};
}

InsertResult OrvArray::insertColumn(int64_t column, const std::optional<std::string> &newcolname,
                                    const Value &value)
{
    // Repeats the value once per row, so the length check in the other overload is met.
    return insertColumn(column, newcolname, Column::fromValues(ValueList(rowcount(), value)));
}

} // namespace orvane
