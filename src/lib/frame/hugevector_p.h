#pragma once

// Large vectors on transparent huge pages; not part of the interface.

#include <cstddef>
#include <vector>

namespace orvane::frame::detail {

// Asks for transparent huge pages over the whole 2 MiB pages inside [p, p + bytes).
void adviseHugePages(void *p, size_t bytes);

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
