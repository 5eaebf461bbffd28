#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// The first `n` characters of UTF-8 text, as Python's text[:n]: a cut never splits a
// character (an ill-formed byte counts as one).
std::string leftCharacters(std::string_view utf8, size_t n);

} // namespace orvane
