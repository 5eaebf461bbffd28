#pragma once

#include "lib/plot/ticker.h"
#include "lib/value/value.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

// Tick locators and formatters by class name and keyword dictionary, as the axis and colour-bar
// settings store them. Unknown names throw std::out_of_range "KeyError: '<name>'", unknown
// keywords std::invalid_argument naming the class and keyword.
std::unique_ptr<plot::Locator> makeLocator(const std::string &name, const ValueDict &kw);
std::unique_ptr<plot::Formatter> makeFormatter(const std::string &name, const ValueDict &kw);
// The keywords a locator class takes (none for AutoLocator, NullLocator and the classes
// not built from keywords).
std::vector<std::string> locatorKeywords(const std::string &name);
// The keyword dictionary that rebuilds a locator or formatter of its class.
ValueDict locatorParams(const plot::Locator &loc);
ValueDict formatterParams(const plot::Formatter &fmt);

} // namespace orvane::visualization
