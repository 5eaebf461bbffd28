// Filling, renaming and replacing column values.
#include "utils/orvbase/orvarray.h"

#include <stdexcept>

namespace orvane {

using frame::Column;

OpResult OrvArray::autofilldate(const std::vector<std::string> &columns,
                                const std::optional<std::vector<Column>> &filldata)
{
    if (!filldata)
        return {false};
    return replacedata(columns, *filldata);
}

OpResult OrvArray::replacedata(const std::vector<std::string> &columns,
                               const std::vector<Column> &data)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i >= data.size())
            throw std::out_of_range("index " + std::to_string(i) + " is out of bounds for the " +
                                    std::to_string(data.size()) + " columns given");
        if (data[i].size() != this->data().rowCount())
            throw std::invalid_argument("Length of values (" + std::to_string(data[i].size()) +
                                        ") does not match length of index (" +
                                        std::to_string(this->data().rowCount()) + ")");
        this->data().setColumn(Value(columns[i]), data[i]);
    }
    return {true};
}

OpResult OrvArray::renamecolumns(const std::string &index, const std::string &prefix,
                                 const std::string &suffix)
{
    const size_t n = colcount();
    std::vector<std::string> marks;
    if (index == "number") {
        for (size_t i = 1; i <= n; ++i)
            marks.push_back(std::to_string(i));
    } else {
        marks = iter_all_strings(int64_t(n));
    }
    std::vector<std::string> newNames;
    for (const auto &k : marks) {
        std::string s = k;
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
