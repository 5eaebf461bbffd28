// Filling, renaming and replacing column values.
#include "utils/orvbase/orvarray.h"

#include <stdexcept>

namespace orvane {

using frame::Column;

OpResult OrvArray::autofilldate(const std::vector<std::string> &columns,
                                const std::optional<std::vector<Column>> &filldata)
{
    // Absent values come back as a failed result, whereas a block that does not fit makes
    // replacedata throw; callers have to handle both.
    if (!filldata)
        return {false, "no values to fill in"};
    return replacedata(columns, *filldata);
}

namespace {

// These two overloads let replaceColumns measure a block held by value or by shared pointer with
// the same code. The pointer form is dereferenced directly, so its entries must not be null.
const Column &cells(const Column &c)
{
    return c;
}
const Column &cells(const std::shared_ptr<const Column> &c)
{
    return *c;
}

template <class Columns>
OpResult replaceColumns(frame::Frame &df, const std::vector<std::string> &columns,
                        const Columns &data)
{
    // Everything is checked before the first column is written: a bad block changes nothing,
    // and an unknown letter is refused rather than given a frame column without a header.
    std::vector<size_t> positions;
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto pos = df.columns().find(Value(columns[i]));
        if (!pos)
            throw std::out_of_range(columns[i] + " is not existed!");
        // Letters A and B with a single data column fail here at index 1, and A has not been
        // written yet. Data columns beyond the listed letters are ignored.
        if (i >= data.size())
            throw std::out_of_range("index " + std::to_string(i) + " is out of bounds for the " +
                                    std::to_string(data.size()) + " columns given");
        if (cells(data[i]).size() != df.rowCount())
            throw std::invalid_argument(
                "Length of values (" + std::to_string(cells(data[i]).size()) +
                ") does not match length of index (" + std::to_string(df.rowCount()) + ")");
        positions.push_back(*pos);
    }
    // The positions found by the checks are reused, in the order of the letters. If a letter is
    // listed twice, the later data column wins.
    for (size_t i = 0; i < positions.size(); ++i)
        df.setColumnAt(positions[i], data[i]);
    return {true};
}

} // namespace

OpResult OrvArray::replacedata(const std::vector<std::string> &columns,
                               const std::vector<Column> &data)
{
    return replaceColumns(this->data(), columns, data);
}

OpResult OrvArray::replacedata(const std::vector<std::string> &columns,
                               const std::vector<std::shared_ptr<const Column>> &data)
{
    return replaceColumns(this->data(), columns, data);
}

OpResult OrvArray::renamecolumns(const std::string &index, const std::string &prefix,
                                 const std::string &suffix)
{
    const size_t n = colcount();
    std::vector<std::string> marks;
    // Any index other than "number" takes its marks from iter_all_strings. Numbers count from 1 up
    // to the column count.
    if (index == "number") {
        for (size_t i = 1; i <= n; ++i)
            marks.push_back(std::to_string(i));
    } else {
        marks = iter_all_strings(int64_t(n));
    }
    std::vector<std::string> newNames;
    for (const auto &k : marks) {
        std::string s = k;
        // The underscore comes only with a non-empty part: mark 2 with prefix "run" and suffix "x"
        // becomes "run_2_x", and with neither it stays "2".
        if (!prefix.empty())
            s = prefix + "_" + s;
        if (!suffix.empty())
            s += "_" + suffix;
        newNames.push_back(s);
    }
    setNames(newNames);
    return {true};
}

} // namespace orvane
