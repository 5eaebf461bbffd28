// Value counts, pivot and unpivot into new sheets; fields are addressed by their Names.
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvarray/printfailure.h"

#include "lib/frame/melt.h"
#include "lib/frame/pivot.h"
#include "lib/frame/valuecounts.h"

#include <stdexcept>

namespace orvane {

using frame::Column;
using frame::Frame;
using frame::Index;

// Builds a new sheet of two columns, the distinct values and their counts, and leaves this sheet
// unchanged. A failure is printed and returned as text in the result instead of being thrown.
SheetResult OrvArray::valuecounts(int64_t colindex) const
{
    try {
        const std::string letter = mapindextocol(colindex);
        const frame::ValueCounts vc = frame::valueCounts(data().column(Value(letter)));
        Frame table = vc.resetIndex();
        HeaderRows header = generatedHeader(table);
        // Replaces the first header row, the Names, so the list must match the two columns of the
        // table in number and order.
        header[0] = {Value("value"), Value("counts")};
        auto sheet = std::make_shared<OrvArray>(table.copy(true), header);
        ValueDict attrs;
        // The new sheet gets its own dictionary, filled entry by entry from this sheet's
        // attributes.
        for (const auto &[k, v] : attrinfo())
            attrs.set(k, v);
        sheet->setAttrinfo(attrs);
        return {true, sheet};
    } catch (const std::exception &e) {
        printFailure(e.what());
        return {false, nullptr, e.what()};
    }
}

namespace {

// Brings the three ways to give fields to one list: None becomes empty, a sequence its items, and
// a single name such as "Time" a list of one.
ValueList fieldList(const Value &v)
{
    if (v.isNone())
        return {};
    return v.isSequence() ? v.items() : ValueList{v};
}

} // namespace

SheetResult OrvArray::pivottable(const Value &values, const Value &index, const Value &columns,
                                 const Value &aggfunc)
{
    try {
        frame::PivotOptions options;
        // values=None takes every other field; a list, even an empty one, exactly its own.
        options.values = fieldList(values);
        // None and an empty list both leave options.values empty; this flag is what tells them
        // apart.
        options.valuesGiven = values.isSequence();
        options.valuesIsList = !values.isText();
        options.index = fieldList(index);
        options.columns = fieldList(columns);
        // Emptied first, so that the functions asked for replace whatever the options start with.
        options.aggfunc.clear();
        if (aggfunc.isSequence()) {
            // A list of one function still counts as a list, unlike the same function given by
            // itself.
            options.aggfuncIsList = true;
            for (const Value &f : aggfunc.items())
                options.aggfunc.push_back(frame::aggFunc(f.text()));
        } else {
            options.aggfunc.push_back(frame::aggFunc(aggfunc.text()));
        }
        // The sheet keeps its letters; the Name-labelled frame is a view for the pivot only.
        const Frame named = nameLabelledCopy(false);
        const frame::PivotTable pt = frame::pivotTable(named, options);
        // The result's row keys become ordinary columns and its labels are joined before a sheet
        // is derived from it.
        const Frame result = joinedLabels(pt.resetIndex());
        return {true, derivedSheet(result, true)};
    } catch (const std::exception &e) {
        printFailure(e.what());
        return {false, nullptr, e.what()};
    }
}

SheetResult OrvArray::unpivottable(const ValueList &id_vars,
                                   const std::optional<ValueList> &value_vars,
                                   const Value &var_name, const Value &value_name,
                                   const Value & /*col_level*/, bool /*ignore_index*/)
{
    try {
        frame::MeltOptions options;
        options.idVars = id_vars;
        // Passed on as an optional, so that no list at all stays distinct from an empty list.
        options.valueVars = value_vars;
        options.varName = var_name;
        options.valueName = value_name;
        const Frame named = nameLabelledCopy(false);
        const Frame result = frame::melt(named, options);
        return {true, derivedSheet(result, true)};
    } catch (const std::exception &e) {
        printFailure(e.what());
        return {false, nullptr, e.what()};
    }
}

} // namespace orvane
