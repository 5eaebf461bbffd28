#pragma once

#include "lib/value/value.h"

#include <string>
#include <string_view>

namespace orvane {

// How toJson() writes, with the defaults of Python's json.dumps.
struct JsonWriteOptions {
    int indent = -1;         // < 0: one line with ", " and ": "; else one item a line, "," and ": "
    bool ensureAscii = true; // every non-ASCII character as \uXXXX (surrogate pairs above U+FFFF)
    bool allowNan = true;    // NaN, Infinity, -Infinity as Python writes them; false: an error
};

// Python's json.dumps of a value: dict order kept, tuples as arrays, floats by repr().
// Bytes and arrays are refused as Python refuses them ("Object of type bytes is not JSON
// serializable"), as are containers that hold themselves and nesting beyond kJsonMaxDepth.
// Throws std::invalid_argument.
std::string toJson(const Value &value, const JsonWriteOptions &options = {});

// Python's json.loads of UTF-8 text: objects become insertion-ordered dicts (a repeated key
// keeps its first place and takes the last value), integers int, other numbers float,
// NaN/Infinity/-Infinity accepted. Throws std::invalid_argument with Python's message and
// position ("Expecting value: line 1 column 1 (char 0)"); integers beyond 64 bits and nesting
// beyond kJsonMaxDepth are refused in the same form.
Value fromJson(std::string_view text);

// Deepest nesting of arrays and objects read or written; Python stops near here on recursion.
constexpr int kJsonMaxDepth = 1000;

} // namespace orvane
