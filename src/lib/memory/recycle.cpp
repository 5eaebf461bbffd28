/*
 * Replaces the global operator new and delete so that large blocks allocated inside a RecycleScope
 * come from mappings that are recorded in a table of live blocks. Every delete asks that table
 * about a pointer aligned to a huge page: a match moves to a short list of kept blocks, anything
 * else goes to free. The next large allocation under a scope searches that list before it maps new
 * memory. A detached thread, started by the first block kept, unmaps those that wait too long. One
 * mutex guards both tables, and blocks are unmapped outside it where possible, so other threads
 * are not held up by the system call.
 */
#include "lib/memory/recycle.h"

#include "lib/memory/hugemap.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_RECYCLE_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define ORVANE_RECYCLE_OFF 1
#endif
#endif

namespace orvane::memory {

namespace {

// Only allocation looks at this count. Freeing goes by the live table, since a block may be freed
// after its scope ended or on another thread.
thread_local int t_scopes = 0;

#ifndef ORVANE_RECYCLE_OFF

constexpr size_t kLarge = size_t(8) << 20;
// Live blocks handed out under a scope, and kept ones; past either, allocations fall back to
// malloc and frees to munmap.
constexpr size_t kMaxLive = 4096;
constexpr size_t kMaxKept = 64;

using Clock = std::chrono::steady_clock;

struct Block {
    void *p = nullptr;
    // Length of the whole mapping, which may exceed what the caller asked for; unmapping needs
    // exactly this.
    size_t mapped = 0;
    // Set when the block is kept; live entries leave it at its default.
    Clock::time_point freed;
};

// Never destroyed: operator delete may run during static destruction.
struct State {
    // Guards all that follows except cap, which is fixed before state() first returns.
    std::mutex mutex;
    std::condition_variable wake;
    // In no order. Both tables are fixed arrays because a growing container would call operator
    // new from within operator new, with the mutex held.
    Block live[kMaxLive];
    size_t liveCount = 0;
    Block kept[kMaxKept]; // oldest first
    size_t keptCount = 0;
    size_t keptBytes = 0;
    size_t cap = 0;
    std::chrono::milliseconds decay{2000};
    bool trimmerStarted = false;
};

State &state()
{
    static State *s = [] {
        // This calls the operator new below, but a State is far smaller than kLarge, so malloc
        // serves it and state() is not entered again during its own initialisation.
        auto *st = new State;
        const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
        const size_t physical = pages > 0 && pageSize > 0 ? size_t(pages) * size_t(pageSize) : 0;
        // With 8 GiB of memory the cap is 1 GiB, from 16 GiB on it is 2 GiB. If the size is
        // unknown the cap is 0 and nothing is kept.
        st->cap = std::min(physical / 8, size_t(2) << 30);
        return st;
    }();
    return *s;
}

// The caller holds the mutex. Shifting the rest down keeps the oldest first, which trim() and the
// eviction in giveBack() rely on.
void removeKept(State &s, size_t i)
{
    s.keptBytes -= s.kept[i].mapped;
    std::copy(s.kept + i + 1, s.kept + s.keptCount, s.kept + i);
    --s.keptCount;
}

// Returns kept blocks whose time is up, sleeping until the oldest one's.
[[noreturn]] void trim()
{
    State &s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (s.keptCount == 0) {
            s.wake.wait(lock);
            continue;
        }
        // Worked out anew after each wake, so a changed decay or a reused oldest block is taken
        // into account.
        const auto due = s.kept[0].freed + s.decay;
        if (Clock::now() < due) {
            s.wake.wait_until(lock, due);
            continue;
        }
        // Taken off the list before unlocking, so no allocation can be handed a block that is
        // being unmapped.
        const Block b = s.kept[0];
        removeKept(s, 0);
        lock.unlock();
        unmapHugeAligned(b.p, b.mapped);
        lock.lock();
    }
}

// A block for n bytes under a scope, or nullptr to let malloc serve it.
void *takeLarge(size_t n)
{
    State &s = state();
    const size_t mapped = mappedBytes(n);
    {
        std::lock_guard lock(s.mutex);
        if (s.liveCount == kMaxLive)
            return nullptr;
        // The smallest kept block that fits without wasting more than a quarter.
        size_t best = s.keptCount;
        for (size_t i = 0; i < s.keptCount; ++i) {
            const size_t m = s.kept[i].mapped;
            // For 16 MiB needed, a kept block of 20 MiB will do (4 MiB over, a quarter), one of 22
            // MiB will not.
            if (m >= mapped && m - mapped <= mapped / 4 &&
                (best == s.keptCount || m < s.kept[best].mapped))
                best = i;
        }
        if (best < s.keptCount) {
            const Block b = s.kept[best];
            removeKept(s, best);
            s.live[s.liveCount++] = {b.p, b.mapped, {}};
            return b.p;
        }
    }
    void *p = mapHugeAligned(mapped);
    if (!p)
        return nullptr;
    std::lock_guard lock(s.mutex);
    // Checked again: other threads may have filled the table while the lock was not held.
    if (s.liveCount == kMaxLive) {
        unmapHugeAligned(p, mapped);
        return nullptr;
    }
    s.live[s.liveCount++] = {p, mapped, {}};
    return p;
}

// True when p was ours: it is then kept or unmapped.
bool giveBack(void *p)
{
    // Blocks of ours start on a huge page; malloc's almost never do.
    if (!p || (reinterpret_cast<uintptr_t>(p) & (kHugePage - 1)) != 0)
        return false;
    State &s = state();
    // Room for a full list of evicted blocks; they are collected here and unmapped once the lock
    // is released.
    Block drop[kMaxKept + 1];
    size_t drops = 0;
    bool startTrimmer = false;
    {
        std::lock_guard lock(s.mutex);
        size_t i = 0;
        while (i < s.liveCount && s.live[i].p != p)
            ++i;
        if (i == s.liveCount)
            return false;
        Block b = s.live[i];
        s.live[i] = s.live[--s.liveCount];
        // Such a block could never fit. Turning it away here also ensures that the loop below
        // ends, at the latest with an empty list.
        if (b.mapped > s.cap) {
            drop[drops++] = b;
        } else {
            // With a cap of 2 GiB and three blocks of 512 MiB kept, freeing 1 GiB drops one block:
            // 1 GiB + 1 GiB just fits.
            while (s.keptCount == kMaxKept || s.keptBytes + b.mapped > s.cap) {
                drop[drops++] = s.kept[0];
                removeKept(s, 0);
            }
            b.freed = Clock::now();
            s.kept[s.keptCount++] = b;
            s.keptBytes += b.mapped;
            // Flag read and set under the lock, so that two threads freeing at once start one
            // trimmer.
            startTrimmer = !s.trimmerStarted;
            s.trimmerStarted = true;
        }
    }
    s.wake.notify_one();
    for (size_t i = 0; i < drops; ++i)
        unmapHugeAligned(drop[i].p, drop[i].mapped);
    if (startTrimmer) {
        // A failed start must not escape, since release() is noexcept.
        try {
            std::thread(trim).detach();
        } catch (...) {
            // No thread now: kept blocks still leave by the cap, and the next free tries again.
            std::lock_guard lock(s.mutex);
            s.trimmerStarted = false;
        }
    }
    return true;
}

// As the standard operator new: the new handler runs until memory is found or there is none.
template <class Try> void *retry(Try tryOnce)
{
    for (;;) {
        if (void *p = tryOnce())
            return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void *allocate(size_t n)
{
    if (n >= kLarge && t_scopes > 0)
        if (void *p = takeLarge(n))
            return p;
    // malloc(0) may return null, which retry() would take for a lack of memory.
    return retry([n] { return std::malloc(n ? n : 1); });
}

void *allocateAligned(size_t n, size_t align)
{
    // A mapping starts on a huge page, which satisfies any smaller alignment too; stricter ones go
    // to posix_memalign.
    if (n >= kLarge && t_scopes > 0 && align <= kHugePage)
        if (void *p = takeLarge(n))
            return p;
    return retry([n, align]() -> void * {
        void *p = nullptr;
        // posix_memalign refuses alignments below the size of a pointer, so smaller ones are
        // raised to it.
        return posix_memalign(&p, std::max(align, sizeof(void *)), n ? n : 1) == 0 ? p : nullptr;
    });
}

void release(void *p) noexcept
{
    // free() takes blocks of both malloc and posix_memalign, so every form of delete can end here.
    if (!giveBack(p))
        std::free(p);
}

#endif

} // namespace

RecycleScope::RecycleScope()
{
    ++t_scopes;
}
RecycleScope::~RecycleScope()
{
    --t_scopes;
}

#ifndef ORVANE_RECYCLE_OFF

size_t recycledBytes()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return s.keptBytes;
}

size_t recycleCap()
{
    return state().cap;
}

std::chrono::milliseconds recycleDecay()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return s.decay;
}

void setRecycleDecay(std::chrono::milliseconds decay)
{
    State &s = state();
    {
        std::lock_guard lock(s.mutex);
        s.decay = decay;
    }
    // The trimmer may be asleep until a deadline set by the old decay; it must wake to see a
    // shorter one.
    s.wake.notify_one();
}

void releaseRecycled()
{
    State &s = state();
    Block drop[kMaxKept];
    size_t drops = 0;
    {
        std::lock_guard lock(s.mutex);
        while (s.keptCount > 0) {
            drop[drops++] = s.kept[0];
            removeKept(s, 0);
        }
    }
    for (size_t i = 0; i < drops; ++i)
        unmapHugeAligned(drop[i].p, drop[i].mapped);
}

#else

size_t recycledBytes()
{
    return 0;
}
size_t recycleCap()
{
    return 0;
}
std::chrono::milliseconds recycleDecay()
{
    return std::chrono::milliseconds(0);
}
void setRecycleDecay(std::chrono::milliseconds) {}
void releaseRecycled() {}

#endif

} // namespace orvane::memory

#ifndef ORVANE_RECYCLE_OFF

// The replaceable allocation functions, so that blocks allocated under a scope go back to the
// cache from wherever they are freed.
using orvane::memory::allocate;
using orvane::memory::allocateAligned;
using orvane::memory::release;

void *operator new(size_t n)
{
    return allocate(n);
}
void *operator new[](size_t n)
{
    return allocate(n);
}
void *operator new(size_t n, const std::nothrow_t &) noexcept
{
    // Catches bad_alloc and also whatever a new handler throws.
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](size_t n, const std::nothrow_t &) noexcept
{
    return operator new(n, std::nothrow);
}
void *operator new(size_t n, std::align_val_t a)
{
    return allocateAligned(n, size_t(a));
}
void *operator new[](size_t n, std::align_val_t a)
{
    return allocateAligned(n, size_t(a));
}
void *operator new(size_t n, std::align_val_t a, const std::nothrow_t &) noexcept
{
    try {
        return allocateAligned(n, size_t(a));
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](size_t n, std::align_val_t a, const std::nothrow_t &) noexcept
{
    return operator new(n, a, std::nothrow);
}

void operator delete(void *p) noexcept
{
    release(p);
}
void operator delete[](void *p) noexcept
{
    release(p);
}
// The size is not needed: the live table holds the mapped length, and free() knows its own.
void operator delete(void *p, size_t) noexcept
{
    release(p);
}
void operator delete[](void *p, size_t) noexcept
{
    release(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    release(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    release(p);
}
void operator delete(void *p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void *p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void *p, size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void *p, size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    release(p);
}
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    release(p);
}

#endif
