#pragma once

// Large vectors on transparent huge pages; not part of the interface.

#include "lib/memory/hugemap.h"

#include <cstddef>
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

} // namespace orvane::frame::detail
