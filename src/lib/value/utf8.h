#pragma once

#include <string>
#include <string_view>

namespace orvane {

// `s` with every byte that is not part of well-formed UTF-8 written as "\xNN" (lower-case
// hex), so that it can be stored as text; `s` itself when it is well formed.
std::string escapeInvalidUtf8(std::string_view s);

} // namespace orvane
