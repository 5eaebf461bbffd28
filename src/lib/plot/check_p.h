#pragma once

#include "lib/value/value.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane::plot {

// matplotlib's _api.check_in_list message: "'x' is not a valid value for key; supported values
// are 'a', 'b'".
[[noreturn]] inline void notInList(std::string_view value, std::string_view key,
                                   std::initializer_list<std::string_view> supported)
{
    std::string msg = pythonTextRepr(value) + " is not a valid value for " + std::string(key) +
                      "; supported values are ";
    bool first = true;
    for (std::string_view s : supported) {
        msg += (first ? "" : ", ") + pythonTextRepr(s);
        first = false;
    }
    throw std::invalid_argument(msg);
}

} // namespace orvane::plot
