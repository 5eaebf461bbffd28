#pragma once

#include "lib/value/value.h"

#include <string>
#include <string_view>

namespace orvane::detail {

// What the value layer knows about a dtype spelled as NdArray keeps it.
struct DtypeInfo {
    char kind = 0;        // numpy's kind: b i u f c U S M m O
    int64_t itemsize = 0; // bytes per element
    std::string unit;     // datetime64/timedelta64 unit ("ns")
};

// Throws std::invalid_argument for a spelling it does not know.
DtypeInfo dtypeInfo(std::string_view dtype);

// Number of elements of `shape`; throws when it overflows or a dimension is negative.
int64_t elementCount(const std::vector<int64_t> &shape);

// Element `i` of a numeric or fixed-width array as a plain value.
Value arrayElement(const NdArray &array, int64_t i);

} // namespace orvane::detail
