#pragma once

#include "lib/plot/ticker.h"
#include "lib/value/value.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane::visualization {

// Parameters of the "Scale Factor" tick labels; one holder for the whole process, read at
// every label so that a new factor shows at the next redraw. GUI thread only.
struct funcformater {
    Value scalfactor = 1;
    std::string prefix;
    std::string suffix;
};
funcformater &funcparm();

// prefix + str(x * scalfactor) + suffix, with Python's number arithmetic and str(); throws
// std::invalid_argument when the factor is not a number.
std::string scalling(const Value &x);

// Display name -> formatter to install as an axis' major formatter; one entry,
// "Scale Factor". Every copy of the formatter reads funcparm().
const std::vector<std::pair<std::string, std::shared_ptr<const plot::FuncFormatter>>> &
orvfuncformater();

} // namespace orvane::visualization
