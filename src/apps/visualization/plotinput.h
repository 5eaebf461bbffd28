#pragma once

#include "lib/frame/frame.h"
#include "utils/orvbase/orvarray.h"

#include <string>
#include <utility>
#include <vector>

namespace orvane::visualization {

// What a plotter's drawing receives, in the form its figure type takes: a role dictionary
// (role -> column records, roles in the catalog row's order, never an empty list), the
// "1DHist" column list (under "Y"), a data block (sub-sheet), a whole sheet, an event table
// (the event statistics figure) or a list of items (figures opened by code). None when the
// sheet had no selection.
struct PlotInput {
    enum class Kind { None, Roles, Block, Sheet, Table, Items };
    Kind kind = Kind::None;
    std::vector<std::pair<std::string, std::vector<OrvSeriers>>> roles;
    OrvArrayPtr block;
    frame::Frame table;
    ValueList items;

    static PlotInput fromRoles(std::vector<std::pair<std::string, std::vector<OrvSeriers>>> r);
    static PlotInput fromTable(frame::Frame t);
    static PlotInput fromBlock(OrvArrayPtr b, Kind kind = Kind::Block);

    bool hasRole(const std::string &role) const;
    // The records of `role`; throws std::out_of_range "KeyError: '<role>'" when absent, and
    // std::invalid_argument (translated) for input that is no role dictionary, each saying
    // what the user must do ("set a column's label to '<role>' with Set Label As").
    const std::vector<OrvSeriers> &role(const std::string &role) const;
};

// The line family's X/Y pairing: an empty X or Y list stops with "one X and Y must be
// selected at least!"; fewer X than Y columns repeat the last X; pairs by position, extra X
// columns dropped.
std::vector<std::pair<OrvSeriers, OrvSeriers>> pairXY(const PlotInput &input);

// A column record's values as numbers (NaN for what is not a number).
std::vector<double> numbers(const OrvSeriers &column);
// A column of an event table as numbers; std::out_of_range "KeyError: '<name>'" when absent.
std::vector<double> tableColumn(const frame::Frame &table, const std::string &name);

} // namespace orvane::visualization
