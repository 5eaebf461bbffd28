#pragma once

// Helpers shared by the frame sources; not part of the interface.

#include "lib/frame/hugevector_p.h"
#include "lib/value/value.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::frame::detail {

// pandas treats None and float NaN as missing in object columns.
inline bool isMissingValue(const Value &v)
{
    return v.isNone() || (v.isFloat() && std::isnan(v.toDouble()));
}

// Python's == between cells (1 == 1.0 == True, text with text, NaN never equal).
bool pyEquals(const Value &a, const Value &b);
// Python's <; std::invalid_argument "'<' not supported between instances of 'str' and 'int'".
bool pyLess(const Value &a, const Value &b);
// Equality for labels and duplicates: as pyEquals, but NaN equals NaN and None equals None.
bool sameKey(const Value &a, const Value &b);
size_t keyHash(const Value &v);

std::string keyErrorText(const Value &label);

// Runs body(begin, end) over [0, n) on up to hardware threads when n is large enough.
template <class F> void parallelFor(size_t n, size_t minChunk, F &&body);
// True on a parallelRun worker, where nested parallel loops run serially.
bool inParallelWorker();
void parallelRun(size_t tasks, size_t n, const std::function<void(size_t, size_t)> &body);

} // namespace orvane::frame::detail

template <class F> void orvane::frame::detail::parallelFor(size_t n, size_t minChunk, F &&body)
{
    if (n < 2 * minChunk) {
        body(size_t(0), n);
        return;
    }
    parallelRun(n / minChunk, n, std::function<void(size_t, size_t)>(body));
}
