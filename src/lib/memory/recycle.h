#pragma once

#include <chrono>
#include <cstddef>

namespace orvane::memory {

// While one is alive on a thread, the large blocks (8 MiB and more) that thread allocates with
// operator new are mappings aligned to huge pages, and when such a block is freed (on any
// thread) it is kept for a short while instead of being returned to the system. The next
// large allocation of about the same size made under a scope takes it back: a repeated query
// or selection then writes into pages already faulted in, instead of waiting for the kernel
// to zero fresh ones. Kept blocks are bounded in total (an eighth of the physical memory, at
// most 2 GiB) and returned after recycleDecay() without reuse. Scopes nest.
// In sanitizer builds the scope does nothing and operator new is the standard one.
class RecycleScope {
public:
    RecycleScope();
    ~RecycleScope();
    RecycleScope(const RecycleScope &) = delete;
    RecycleScope &operator=(const RecycleScope &) = delete;
};

// Bytes of freed blocks kept for reuse now.
size_t recycledBytes();
// The most that is kept.
size_t recycleCap();
// How long a kept block waits for reuse (2 s unless changed, as tests do).
std::chrono::milliseconds recycleDecay();
void setRecycleDecay(std::chrono::milliseconds decay);
// Returns every kept block to the system now.
void releaseRecycled();

} // namespace orvane::memory
