/*
 * Carries a figure's input from the selection to the plotter and turns its columns into numbers.
 * The factories fill the one member that goes with the kind they set, and readers must go by that
 * kind. Column figures fetch their lists through role, and pairXY builds on it; numbers and
 * tableColumn then extract the values. Unusable input is reported by throwing, with messages that
 * name the role, column or cell concerned.
 */
#include "apps/visualization/plotinput.h"

#include <QCoreApplication>
#include <QString>

#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

PlotInput PlotInput::fromRoles(std::vector<std::pair<std::string, std::vector<OrvSeriers>>> r)
{
    PlotInput p;
    p.kind = Kind::Roles;
    p.roles = std::move(r);
    return p;
}

PlotInput PlotInput::fromTable(frame::Frame t)
{
    PlotInput p;
    p.kind = Kind::Table;
    p.table = std::move(t);
    return p;
}

// The kind is stored as passed, so a caller handing over a whole sheet must say Kind::Sheet;
// otherwise it counts as a block.
PlotInput PlotInput::fromBlock(OrvArrayPtr b, Kind kind)
{
    PlotInput p;
    p.kind = kind;
    p.block = std::move(b);
    return p;
}

// Looks at the role list alone, so block, table or empty input gives false where role would throw.
// A role with an empty list still counts as present.
bool PlotInput::hasRole(const std::string &name) const
{
    for (const auto &[r, cols] : roles)
        if (r == name)
            return true;
    return false;
}

// The returned reference points into this PlotInput and is valid only while that object and its
// role list stay unchanged.
const std::vector<OrvSeriers> &PlotInput::role(const std::string &name) const
{
    // What the user does, in the user's language: the lookup's own error says nothing to them.
    const QString role = QString::fromStdString(name);
    if (kind != Kind::Roles && kind != Kind::None)
        throw std::invalid_argument(
            QCoreApplication::translate(
                "PlotInput", "This figure takes its data from labelled columns, not from a whole "
                             "sheet or block; select the columns to plot and set a column's label "
                             "to '%1' with Set Label As")
                .arg(role)
                .toStdString());
    if (kind == Kind::None)
        throw std::invalid_argument(
            QCoreApplication::translate("PlotInput",
                                        "No column is selected; select the columns to plot and "
                                        "set a column's label to '%1' with Set Label As")
                .arg(role)
                .toStdString());
    // Reached only for Roles input; the first entry with the name wins.
    for (const auto &[r, cols] : roles)
        if (r == name)
            return cols;
    throw std::invalid_argument(
        QCoreApplication::translate("PlotInput", "No selected column is labelled '%1'; set a "
                                                 "column's label to '%1' with Set Label As")
            .arg(role)
            .toStdString());
}

std::vector<std::pair<OrvSeriers, OrvSeriers>> pairXY(const PlotInput &input)
{
    // X is copied because it may be lengthened below; Y is only read.
    std::vector<OrvSeriers> xs = input.role("X");
    const std::vector<OrvSeriers> &ys = input.role("Y");
    // A role can be present with an empty list, and xs.back() below needs at least one element.
    if (xs.empty() || ys.empty())
        throw std::invalid_argument("one X and Y must be selected at least!");
    // With X = {A} and Y = {B, C, D}, X grows to {A, A, A} and the pairs are (A,B), (A,C), (A,D).
    while (xs.size() < ys.size())
        xs.push_back(xs.back());
    std::vector<std::pair<OrvSeriers, OrvSeriers>> out;
    for (size_t i = 0; i < ys.size(); ++i)
        out.emplace_back(xs[i], ys[i]);
    return out;
}

std::vector<double> numbers(const OrvSeriers &column)
{
    try {
        return column.data().column().toDoubles();
    } catch (const std::invalid_argument &e) {
        // Name the cell that is not a number: the column, by its letter and Name, and the row.
        const frame::Column &c = column.data().column();
        // Finds the first cell that is neither empty nor a number. If there is none, row ends at
        // c.size() and the message leaves the row out.
        size_t row = 0;
        for (; row < c.size(); ++row) {
            const Value v = c.get(row);
            if (!v.isNone() && !v.isNumber())
                break;
        }
        std::string where = "column \"" + labelText(column.data().name()) + "\"";
        try {
            if (const std::string name = labelText(column.longname()); !name.empty())
                where += " (" + name + ")";
        } catch (const std::out_of_range &) {
            // a column without its header rows is named by its letter alone
        }
        // The row is given by its index label, not by its position in the column.
        if (row < c.size())
            where += ", row " + labelText(column.data().index().at(row));
        throw std::invalid_argument(where + ": " + e.what());
    }
}

// Labels that are not text are skipped, and the first of several equal names is used.
std::vector<double> tableColumn(const frame::Frame &table, const std::string &name)
{
    for (size_t c = 0; c < table.columnCount(); ++c) {
        const Value label = table.columns().at(c);
        if (label.isText() && label.text() == name)
            return table.columnAt(c).toDoubles();
    }
    throw std::out_of_range("KeyError: '" + name + "'");
}

} // namespace orvane::visualization
