#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace orvane::frame {

// Element types of a column, named as pandas prints them (dtypeName).
enum class DType { Float64, Float32, Int64, Bool, Object, DateTime64, Category };

// Missing timestamp: numpy's NaT is the smallest int64.
inline constexpr int64_t NaT = std::numeric_limits<int64_t>::min();

// "float64", "float32", "int64", "bool", "object", "datetime64[ns]", "category".
std::string dtypeName(DType type);
// The same without the unit of dates ("datetime64"), as a type menu offers it; parseDType
// reads it back as the same type.
std::string shortDTypeName(DType type);

// Parses a dtype as astype accepts it: the names above and numpy's aliases ("float", "f8",
// "double", "float32", "f4", "single", "int", "int64", "i8", "long", "bool", "?", "str",
// "object", "O", "string", "datetime64", "datetime64[ns]", "M8[ns]", "category").
// Throws std::invalid_argument "data type 'x' not understood" as numpy does.
DType parseDType(std::string_view name);

// float64, float32, int64 and bool count as numeric (describe, to_numeric).
bool isNumeric(DType type);
bool isFloating(DType type);

} // namespace orvane::frame
