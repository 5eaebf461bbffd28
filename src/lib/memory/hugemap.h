#pragma once

#include <cstddef>

namespace orvane::memory {

// A private anonymous mapping of `bytes` (rounded up to whole pages) that starts on a 2 MiB
// boundary and is advised as transparent huge pages over the whole 2 MiB pages inside it, so
// that a tail is never resident beyond the size asked for. nullptr when the system refuses.
void *mapHugeAligned(size_t bytes);
// Returns a mapping of mapHugeAligned(bytes).
void unmapHugeAligned(void *p, size_t bytes) noexcept;

} // namespace orvane::memory
