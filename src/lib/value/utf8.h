#pragma once

#include <string>
#include <string_view>

namespace orvane {

// `s` with every byte that is not part of well-formed UTF-8 written as "\xNN" (lower-case
// hex), so that it can be stored as text; `s` itself when it is well formed.
std::string escapeInvalidUtf8(std::string_view s);

// Byte offset of the first byte of `s` that is not part of well-formed UTF-8 (overlong forms
// and surrogates included), or std::string_view::npos when there is none.
size_t invalidUtf8At(std::string_view s);

// Throws std::invalid_argument "`where`: the text is not valid UTF-8 (byte 0xB5 at offset 3)"
// for text that is not; writers call it so that no file holds text nothing reads back.
void requireUtf8(std::string_view s, const std::string &where);

} // namespace orvane
