#pragma once

#include <cstddef>
#include <span>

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

// Byte ranges [begin, end) of one mapping, in ascending order.
struct ByteRun {
    const void *begin;
    const void *end;
};
// Asks the system to start reading the pages under those runs that are not resident
// (MADV_WILLNEED) and returns without waiting for them, so scattered reads over a mapping the
// page cache does not hold wait for the disk together, not one page fault after another.
// Residency is looked up for many runs at once, so runs already resident cost little. Each run
// is widened to the aligned block of `around` bytes (a power of two) that holds it, as the
// read-around of a page fault would read it, so nearby reads that follow find their pages.
void adviseWillNeed(std::span<const ByteRun> runs, size_t around = 4096);

// A private anonymous mapping of `bytes` (rounded up to whole pages) that starts on a 2 MiB
// boundary and is advised as transparent huge pages over the whole 2 MiB pages inside it, so
// that a tail is never resident beyond the size asked for. nullptr when the system refuses.
void *mapHugeAligned(size_t bytes);
// Returns a mapping of mapHugeAligned(bytes).
void unmapHugeAligned(void *p, size_t bytes) noexcept;

} // namespace orvane::memory
