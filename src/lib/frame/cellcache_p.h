#pragma once

// Cell buffers of freed long columns, kept for reuse; not part of the interface.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::frame::detail {

// A column's cells come back here when it is freed, and a filter's result takes them again:
// a query run after a query then writes pages that are already resident rather than having
// the system fault in and zero fresh ones. Only buffers of at least kCachedCellBytes are kept,
// at most cellCacheLimit() bytes in all; the oldest are freed first, buffers unused for
// kCachedCellSeconds are freed within half as long again (by a thread of the cache's own),
// and all of them when the system could give less than twice the limit more or when
// memory::releaseFreedHeap() is called.
constexpr size_t kCachedCellBytes = size_t(4) << 20;
constexpr double kCachedCellSeconds = 30;

// n cells whose values are left from their last use (every one must be written), or an empty
// vector when no buffer kept fits: the buffer's size is at least n and its room not much more.
template <class T> std::vector<T> takeCachedCells(size_t n);
// Keeps `cells` for reuse when they are long enough and within the limit, else frees them.
template <class T> void cacheCells(std::vector<T> &&cells) noexcept;

// Bytes held now (the buffers' room).
size_t cachedCellBytes();
size_t cellCacheLimit();
// Sets the limit (freeing what is over it) and returns the one before.
size_t setCellCacheLimit(size_t bytes);
// Frees every buffer kept.
void releaseCachedCells() noexcept;

} // namespace orvane::frame::detail
