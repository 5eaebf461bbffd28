#include "lib/memory/hugemap.h"

#include <sys/mman.h>

#include <cstdint>

namespace orvane::memory {

void adviseHugePages(void *p, size_t bytes)
{
    const uintptr_t b = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHugePage - 1);
    if (e > b)
        madvise(reinterpret_cast<void *>(b), e - b, MADV_HUGEPAGE);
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
