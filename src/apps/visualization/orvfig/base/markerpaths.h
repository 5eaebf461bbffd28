#pragma once

#include "lib/value/value.h"

#include <string>
#include <utility>
#include <vector>

namespace orvane::visualization {

// Marker descriptive name ("circle") -> the marker code a scatter takes ("o"; the tick and
// caret markers have integer codes 0-11), one entry per distinct name in the plotting
// library's marker table order; a name several codes share keeps the last of them. A scatter
// changes its marker in place by taking the code of a name. Built once, never changed.
const std::vector<std::pair<std::string, Value>> &mplpaths();

// The code for a descriptive name; throws std::out_of_range naming it when unknown.
const Value &mplpath(const std::string &name);

} // namespace orvane::visualization
