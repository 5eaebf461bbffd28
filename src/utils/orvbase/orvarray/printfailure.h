#pragma once

#include <string>

namespace orvane {

// A handled error's text as one line on standard output, where the reshaping,
// find-and-replace, type-change and formula steps report it.
void printFailure(const std::string &text);

} // namespace orvane
