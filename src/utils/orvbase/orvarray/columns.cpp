// Whole-column operations: type change, splitting, moving and Markov grouping.
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvarray/printfailure.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace orvane {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

OpResult OrvArray::updatetype(const std::string &columnnamne, const std::string &newtype)
{
    const size_t pos = data().columnPosition(Value(columnnamne));
    // Read in place: every conversion below makes a new column and leaves this one as it is.
    const Column &source = data().columnAt(pos);
    try {
        Column converted;
        if (newtype == "int64" &&
            (source.dtype() == DType::Float64 || source.dtype() == DType::Float32)) {
            // The integer downcast keeps only floats within 1e-8 of their truncation and the
            // cast truncates the rest: one cast gives the same cells, and the same refusal of
            // NaN and inf.
            converted = source.astype(DType::Int64);
        } else if (newtype == "int64") {
            converted = frame::toNumeric(source, "coerce", "integer").astype(DType::Int64);
        } else if (newtype == "float64") {
            // No float downcast: it may give float32 (0.1 becomes 0.10000000149) while the
            // header says float64.
            converted = frame::toNumeric(source, "coerce").astype(DType::Float64);
        } else if (newtype == "datetime64") {
            converted = frame::toDatetime(source, "coerce");
        } else {
            converted = source.astype(newtype);
        }
        data().setColumnAt(pos, std::move(converted));
        htinfo().setIat(3, pos, Value(newtype));
        return {true};
    } catch (const std::exception &e) {
        qCCritical(lcOrvArray).noquote() << e.what();
        printFailure(e.what());
        return {false, e.what()};
    }
}

PositionsResult OrvArray::splitcolumn(int64_t colindex, const std::string &expr)
{
    const std::string name = mapindextoname(colindex);
    const std::string letter = mapindextocol(colindex);
    const size_t at = checkedPosition(colindex);
    Frame parts;
    try {
        // An empty separator is a pattern too, matching between every two characters; the
        // table core reads an empty one as "at white space".
        parts = frame::strSplit(data().column(Value(letter)), expr.empty() ? "(?:)" : expr);
    } catch (const std::exception &e) {
        qCCritical(lcOrvArray) << e.what();
        return {false, std::nullopt, e.what()};
    }
    if (parts.columnCount() <= 1)
        return {false, std::nullopt, "\"" + expr + "\" does not split column " + name};
    std::vector<int64_t> positions;
    for (size_t k = 0; k < parts.columnCount(); ++k) {
        const size_t pos = at + k + 1;
        const std::string temp = yeildname(letter + std::to_string(k));
        data().insert(pos, Value(temp), parts.columnAt(k).astype(DType::Object));
        const std::string newName = yeildname(name + std::to_string(k));
        htinfo().insert(pos, Value(temp),
                        Column::object({Value(newName), Value("None"), Value(""), Value("object")}),
                        true);
        positions.push_back(int64_t(pos));
    }
    resetcolumns();
    return {true, positions};
}

OpResult OrvArray::columndrag(const std::vector<std::string> &newcolndex)
{
    ValueList labels;
    for (const auto &l : newcolndex)
        labels.push_back(l);
    // A repeated letter would leave two columns on one storage; give each its own.
    const bool repeated =
        std::set<std::string>(newcolndex.begin(), newcolndex.end()).size() != newcolndex.size();
    Frame moved = data().selectColumns(labels);
    Frame header = htinfo().selectColumns(labels);
    setData(repeated ? moved.copy(true) : moved);
    setHtinfo(repeated ? header.copy(true) : header);
    resetcolumns();
    return {true};
}

PositionsResult OrvArray::markovchaingroupby(const std::string &bycolumn,
                                             std::vector<double> &cutvalue)
{
    const frame::Series col = data().column(Value(bycolumn));
    if (!frame::isNumeric(col.dtype()))
        throw std::invalid_argument("unsupported operand type(s) for -: '" +
                                    col.column().dtypeName() + "' and 'int' (column " + bycolumn +
                                    " is not numeric)");
    const Value lo = col.min(), hi = col.max();
    cutvalue.push_back(lo.toDouble() - 1);
    cutvalue.push_back(hi.toDouble() + 1);
    std::sort(cutvalue.begin(), cutvalue.end());
    frame::CutOptions options;
    options.labels.resize(cutvalue.size() - 1);
    for (size_t i = 0; i < options.labels.size(); ++i)
        options.labels[i] = int64_t(i);
    options.includeLowest = true;
    const auto taken = names();
    std::string group = "group1";
    for (int i = 2; std::find(taken.begin(), taken.end(), group) != taken.end(); ++i)
        group = "group" + std::to_string(i);
    frame::Series cut = frame::cut(col, cutvalue, options);
    const std::string typeName = cut.column().dtypeName();
    data().setColumn(Value(group), cut.column());
    htinfo().insert(htinfo().columnCount(), Value(group),
                    Column::object({Value(group), Value("None"), Value(""), Value(typeName)}),
                    true);
    resetcolumns();
    return {true, std::vector<int64_t>{int64_t(colcount()) - 1}};
}

} // namespace orvane
