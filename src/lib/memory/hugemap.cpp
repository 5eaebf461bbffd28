#include "lib/memory/hugemap.h"

#include <sys/mman.h>

#include <cstdint>

namespace orvane::memory {

namespace {
constexpr size_t kHuge = size_t(2) << 20;
constexpr size_t kPage = 4096;

size_t roundPage(size_t n)
{
    return (n + kPage - 1) / kPage * kPage;
}
} // namespace

void *mapHugeAligned(size_t bytes)
{
    const size_t mapped = roundPage(bytes);
    // One huge page more than needed, then the ends around the aligned part are returned.
    void *raw =
        mmap(nullptr, mapped + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (begin + kHuge - 1) / kHuge * kHuge;
    if (aligned > begin)
        munmap(raw, aligned - begin);
    munmap(reinterpret_cast<void *>(aligned + mapped), begin + kHuge - aligned);
    void *p = reinterpret_cast<void *>(aligned);
    if (mapped >= kHuge)
        madvise(p, mapped / kHuge * kHuge, MADV_HUGEPAGE);
    return p;
}

void unmapHugeAligned(void *p, size_t bytes) noexcept
{
    munmap(p, roundPage(bytes));
}

} // namespace orvane::memory
