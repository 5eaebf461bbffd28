#pragma once

// Large vectors on transparent huge pages; not part of the interface.

#include "lib/memory/hugemap.h"
#include "lib/memory/pages.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane::frame::detail {

using memory::adviseHugePages;

// n value-initialised cells whose large middle is backed by huge pages: random reads of a
// sorted or merged result then miss the TLB far less, and filling it faults 2 MiB at a time.
template <class T> std::vector<T> hugeVector(size_t n)
{
    std::vector<T> out;
    out.reserve(n);
    adviseHugePages(out.data(), n * sizeof(T));
    out.resize(n);
    return out;
}

// The same with the pages faulted in on the pool, a huge page per task, before the cells are
// cleared: a fresh result of tens of MiB otherwise waits on the system to zero every page, one
// fault after another on this thread. For a result the pool then writes anyway.
template <class T> std::vector<T> hugeVectorFaultedOnPool(size_t n)
{
    const size_t bytes = n * sizeof(T);
    // Under two huge pages the pool's wake-up costs more than the faults.
    if (bytes < 2 * memory::kHugePage)
        return hugeVector<T>(n);
    std::vector<T> out;
    out.reserve(n);
    adviseHugePages(out.data(), bytes);
    const auto begin = reinterpret_cast<uintptr_t>(out.data());
    const uintptr_t first = begin / memory::kHugePage * memory::kHugePage;
    const size_t blocks = (begin + bytes - first + memory::kHugePage - 1) / memory::kHugePage;
    parallel::forChunks(blocks, 1, [&](size_t b, size_t e) {
        const uintptr_t from = std::max(begin, first + b * memory::kHugePage);
        const uintptr_t to = std::min(begin + bytes, first + e * memory::kHugePage);
        memory::populateForWrite(reinterpret_cast<void *>(from), to - from);
    });
    out.resize(n);
    return out;
}

} // namespace orvane::frame::detail
