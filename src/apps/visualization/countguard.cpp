/*
 * Counts distinct values and turns a count past its limit into std::invalid_argument with a
 * readable message. The checks only compare and throw; distinctValues() yields the kind of count
 * checkDistinct() takes, and countText() writes the numbers of the messages.
 */
#include "apps/visualization/countguard.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace orvane::visualization {

std::string countText(size_t n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits left, this one included, are a multiple of three: 12345
        // gets it at i = 2 and becomes 12,345. i > 0 keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

void checkDistinct(const std::string &role, const std::string &column, size_t count, size_t most,
                   const std::string &what)
{
    if (count > most)
        throw std::invalid_argument(role + ": " + countText(count) + " distinct values in '" +
                                    column + "'; at most " + countText(most) + " " + what);
}

void checkCount(const std::string &role, size_t count, const std::string &counted, size_t most,
                const std::string &what)
{
    if (count > most)
        throw std::invalid_argument(role + ": " + countText(count) + " " + counted + "; at most " +
                                    countText(most) + " " + what);
}

void checkYColumns(const std::string &figure, size_t count, const std::string &what)
{
    checkCount(figure, count, "Y columns selected", kMostLines, what);
}

size_t distinctValues(const OrvSeriers &column)
{
    const std::string dtype = column.dtype();
    const bool numeric = dtype.rfind("float", 0) == 0 || dtype.rfind("int", 0) == 0 ||
                         dtype.rfind("uint", 0) == 0 || dtype == "bool";
    if (numeric) {
        std::vector<double> v = column.data().column().toDoubles();
        // NaN has to go before the sort: it compares false with every number, which breaks the
        // ordering std::sort requires.
        v.erase(std::remove_if(v.begin(), v.end(), [](double d) { return std::isnan(d); }),
                v.end());
        std::sort(v.begin(), v.end());
        // Sorted, -0.0 and 0.0 compare equal and count once.
        return size_t(std::unique(v.begin(), v.end()) - v.begin());
    }
    std::vector<std::string> keys;
    for (const Value &v : column.values()) {
        if (v.isNone() || (v.isFloat() && std::isnan(v.toDouble())) ||
            (v.isText() && v.text().empty()))
            continue;
        // Keys are compared as text, so a float zero of either sign takes the key of 0.0.
        keys.push_back(v.isFloat() && v.toDouble() == 0 ? Value(0.0).repr() : v.repr());
    }
    std::sort(keys.begin(), keys.end());
    return size_t(std::unique(keys.begin(), keys.end()) - keys.begin());
}

} // namespace orvane::visualization
