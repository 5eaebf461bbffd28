#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::detail {

// Next code point of UTF-8 text at `pos`; an ill-formed byte decodes as U+DC80..U+DCFF,
// the way Python's surrogateescape error handler shows undecodable bytes.
char32_t nextCodePoint(std::string_view s, size_t &pos, bool *valid = nullptr);

void appendUtf8(std::string &out, char32_t cp);

bool isValidUtf8(std::string_view s);

// Python's str.isprintable() for one code point.
bool isPrintable(char32_t cp);

} // namespace orvane::detail
