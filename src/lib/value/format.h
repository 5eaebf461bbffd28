#pragma once

#include "lib/value/value.h"

#include <string>
#include <string_view>

namespace orvane {

// Python's format(value, specifier): the format-specifier mini-language for int, bool, float and
// str (fill, align, sign, z, #, 0, width, grouping "," and "_", precision, types b c d e E f F g G
// n o s x X %). Other types accept only an empty specifier. Throws std::invalid_argument with
// Python's message for a bad specifier.
std::string formatValue(const Value &value, std::string_view specifier);

// Python's str.format: "{}", "{0}", "{name}", "{0[1]}", "{key[name]}", conversions !r !s !a,
// nested fields in the specifier ("{:{width}.{prec}f}") and escaped braces. The text is
// interpreted here, never handed to printf. Throws std::invalid_argument with Python's message.
std::string formatString(std::string_view format, const ValueList &args,
                         const ValueDict &kwargs = {});

// Python's printf-style `format % args`: `args` is a tuple of positional arguments, a dict
// for "%(key)s" fields, or a single value. Throws std::invalid_argument with Python's message.
std::string percentFormat(std::string_view format, const Value &args);

// Python's ascii(): repr() with every non-ASCII character escaped.
std::string pythonAscii(const Value &value);

} // namespace orvane
