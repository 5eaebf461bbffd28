/*
 * Builds the table of marker names and codes once and looks names up in it. mplmarkspath folds the
 * code list into one entry per name, mplpaths keeps the result in a function-local static, and
 * mplpath scans that in order, so the references both return stay valid until static objects are
 * destroyed.
 */
#include "apps/visualization/orvfig/base/markerpaths.h"

#include <stdexcept>

namespace orvane::visualization {

namespace {

// matplotlib's MarkerStyle.markers, in its order (code, descriptive name).
std::vector<std::pair<std::string, Value>> mplmarkspath()
{
    // The type of a code matters: the text "1" is tri_down while the integer 1 is tickright, so
    // codes are held as Value, not as text.
    const std::pair<Value, const char *> markers[] = {
        {".", "point"},
        {",", "pixel"},
        {"o", "circle"},
        {"v", "triangle_down"},
        {"^", "triangle_up"},
        {"<", "triangle_left"},
        {">", "triangle_right"},
        {"1", "tri_down"},
        {"2", "tri_up"},
        {"3", "tri_left"},
        {"4", "tri_right"},
        {"8", "octagon"},
        {"s", "square"},
        {"p", "pentagon"},
        {"*", "star"},
        {"h", "hexagon1"},
        {"H", "hexagon2"},
        {"+", "plus"},
        {"x", "x"},
        {"D", "diamond"},
        {"d", "thin_diamond"},
        {"|", "vline"},
        {"_", "hline"},
        {"P", "plus_filled"},
        {"X", "x_filled"},
        {0, "tickleft"},
        {1, "tickright"},
        {2, "tickup"},
        {3, "tickdown"},
        {4, "caretleft"},
        {5, "caretright"},
        {6, "caretup"},
        {7, "caretdown"},
        {8, "caretleftbase"},
        {9, "caretrightbase"},
        {10, "caretupbase"},
        {11, "caretdownbase"},
        {"None", "nothing"},
        {"none", "nothing"},
        {" ", "nothing"},
        {"", "nothing"},
    };
    std::vector<std::pair<std::string, Value>> table;
    // A repeated name keeps its first position and takes the later code, as a Python dict filled
    // from the same pairs would. The 41 rows give 38 entries, because four of them share
    // "nothing".
    for (const auto &[code, name] : markers) {
        bool seen = false;
        for (auto &entry : table)
            if (entry.first == name) {
                entry.second = code;
                seen = true;
            }
        if (!seen)
            table.emplace_back(name, code);
    }
    return table;
}

} // namespace

const std::vector<std::pair<std::string, Value>> &mplpaths()
{
    static const std::vector<std::pair<std::string, Value>> table = mplmarkspath();
    return table;
}

const Value &mplpath(const std::string &name)
{
    for (const auto &[n, code] : mplpaths())
        if (n == name)
            return code;
    throw std::out_of_range("unknown marker name '" + name + "'");
}

} // namespace orvane::visualization
