#pragma once

#include <cstddef>

namespace orvane::memory {

constexpr size_t kHugePage = size_t(2) << 20;

// The bytes a mapping of `bytes` takes: whole pages.
constexpr size_t mappedBytes(size_t bytes)
{
    constexpr size_t page = 4096;
    return (bytes + page - 1) / page * page;
}

// Asks for transparent huge pages over the whole 2 MiB pages inside [p, p + bytes).
void adviseHugePages(void *p, size_t bytes);

// A private anonymous mapping of `bytes` (rounded up to whole pages) that starts on a 2 MiB
// boundary and is advised as transparent huge pages over the whole 2 MiB pages inside it, so
// that a tail is never resident beyond the size asked for. nullptr when the system refuses.
void *mapHugeAligned(size_t bytes);
// Returns a mapping of mapHugeAligned(bytes).
void unmapHugeAligned(void *p, size_t bytes) noexcept;

} // namespace orvane::memory
