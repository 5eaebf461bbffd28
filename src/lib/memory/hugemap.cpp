/*
 * Turns byte ranges into page-aligned madvise calls, and makes anonymous mappings that start on a
 * 2 MiB boundary. mapHugeAligned() and unmapHugeAligned() both size the mapping with
 * mappedBytes(), so both need the same `bytes`. Nothing is kept between calls, and madvise results
 * are ignored, as this advice changes speed and not contents.
 */
#include "lib/memory/hugemap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orvane::memory {

void adviseHugePages(void *p, size_t bytes)
{
    // The start rounds up and the end down: 4 MiB at address 3 MiB gives b = 4 MiB and e = 6 MiB.
    const uintptr_t b = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHugePage - 1);
    if (e > b)
        madvise(reinterpret_cast<void *>(b), e - b, MADV_HUGEPAGE);
}

void adviseWillNeed(std::span<const ByteRun> runs, size_t around)
{
    const uintptr_t page = std::max<uintptr_t>(4096, around);
    // One residency lookup covers the runs within this many pages of the first.
    const uintptr_t window = std::max<uintptr_t>(1, (uintptr_t(1) << 28) / page);
    std::vector<unsigned char> resident;
    for (size_t i = 0; i < runs.size();) {
        const uintptr_t first = reinterpret_cast<uintptr_t>(runs[i].begin) & ~(page - 1);
        size_t j = i;
        uintptr_t last = first;
        while (j < runs.size()) {
            const uintptr_t e = (reinterpret_cast<uintptr_t>(runs[j].end) + page - 1) & ~(page - 1);
            // The first run is taken whatever its length, so that `i` moves on; later ones join
            // while they end within the window.
            if (e > first + window * page && j > i)
                break;
            last = std::max(last, e);
            ++j;
        }
        resident.assign((last - first) / 4096, 0);
        // When the lookup fails, every run in the group counts as missing and is advised.
        const bool known =
            mincore(reinterpret_cast<void *>(first), last - first, resident.data()) == 0;
        for (; i < j; ++i) {
            const uintptr_t b = reinterpret_cast<uintptr_t>(runs[i].begin) & ~(page - 1);
            const uintptr_t e = (reinterpret_cast<uintptr_t>(runs[i].end) + page - 1) & ~(page - 1);
            bool missing = !known;
            // Indexes count from the group's first page, so a run starting below it, out of
            // ascending order, would index outside `resident`.
            for (uintptr_t q = b; q < e && !missing; q += 4096)
                missing = (resident[(q - first) / 4096] & 1) == 0;
            if (missing && e > b)
                madvise(reinterpret_cast<void *>(b), e - b, MADV_WILLNEED);
        }
    }
}

void *mapHugeAligned(size_t bytes)
{
    const size_t mapped = mappedBytes(bytes);
    // One huge page more than needed, then the ends around the aligned part are returned.
    void *raw = mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (begin + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > begin)
        munmap(raw, aligned - begin);
    // With begin at 3 MiB, 1 MiB goes in front and 1 MiB here; an aligned begin leaves the whole
    // spare huge page here.
    munmap(reinterpret_cast<void *>(aligned + mapped), begin + kHugePage - aligned);
    void *p = reinterpret_cast<void *>(aligned);
    adviseHugePages(p, mapped);
    return p;
}

void unmapHugeAligned(void *p, size_t bytes) noexcept
{
    munmap(p, mappedBytes(bytes));
}

} // namespace orvane::memory
