#pragma once

#include <exception>
#include <string>

namespace orvane {

// What the user reads when a formula they typed (a row query, a column formula, a trace's
// Eval) cannot be read or computed: a sentence in their language that says what to correct,
// with the formula and the names in it as they were typed. `offset`: where the evaluated part
// starts in `formula` (the right side of an assignment), so that columns count in the whole
// text. An exception that is no expression error keeps its own text.
std::string formulaFault(const std::string &formula, const std::exception &e, int offset = 0);

} // namespace orvane
