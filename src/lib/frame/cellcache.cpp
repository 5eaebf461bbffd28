#include "lib/frame/cellcache_p.h"

#include "lib/memory/pages.h"
#include "lib/memory/processusage.h"
#include "lib/parallel/threads.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

namespace orvane::frame::detail {

namespace {

using Clock = std::chrono::steady_clock;
using Cells = std::variant<std::vector<double>, std::vector<float>, std::vector<int64_t>,
                           std::vector<uint8_t>, std::vector<int32_t>>;

struct Kept {
    Cells cells;
    size_t bytes;
    Clock::time_point since;
};

struct CellCache {
    std::mutex lock;
    std::deque<Kept> kept; // oldest first
    size_t bytes = 0;
    size_t limit = 0;
    // Free memory is looked up at most this often: a query frees a buffer per column.
    Clock::time_point lastLook{};
    bool wasShort = false;
    bool reaping = false;

    // Moves what is over the limit or too old into `out`, to be freed without the lock.
    void trim(Clock::time_point now, std::vector<Cells> &out)
    {
        const auto stale = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(kCachedCellSeconds));
        while (!kept.empty() && (bytes > limit || now - kept.front().since > stale)) {
            out.push_back(std::move(kept.front().cells));
            bytes -= kept.front().bytes;
            kept.pop_front();
        }
    }
};

// A few hundred MiB at most: enough for the result of a query on a long table, little on a
// machine of many GiB.
size_t defaultLimit()
{
    const double share = memory::physicalMemoryBytes() / 32;
    return size_t(std::clamp(share, double(64 << 20), double(512 << 20)));
}

// Never destroyed: columns may be freed while the static objects of other files are.
CellCache &cache()
{
    static CellCache *c = [] {
        auto *made = new CellCache;
        made->limit = defaultLimit();
        memory::addFreedBlockCache(&releaseCachedCells);
        return made;
    }();
    return *c;
}

// True when the system could give less than twice the limit more, looked up at most once a
// second: what is kept then is better given back.
bool memoryShort(CellCache &c, Clock::time_point now)
{
    if (now - c.lastLook < std::chrono::seconds(1) && c.lastLook != Clock::time_point{})
        return c.wasShort;
    c.lastLook = now;
    const double available = memory::availableMemoryBytes();
    c.wasShort = available > 0 && available < 2 * double(c.limit);
    return c.wasShort;
}

// Frees what has gone unused for long, also while no column is made or freed: an idle
// program keeps no cells it may never ask for again.
void reap(CellCache &c)
{
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kCachedCellSeconds / 2));
    for (;;) {
        std::this_thread::sleep_for(period);
        std::vector<Cells> freed;
        try {
            const std::lock_guard<std::mutex> hold(c.lock);
            c.trim(Clock::now(), freed);
        } catch (...) {
            // Left for the next round; `freed` holds what was moved out.
        }
    }
}

} // namespace

template <class T> std::vector<T> takeCachedCells(size_t n)
{
    std::vector<T> out;
    const size_t want = n * sizeof(T);
    if (want < kCachedCellBytes)
        return out;
    // Room past what is asked for stays resident unused, so a buffer much larger is left.
    const size_t most = want + std::max(want / 4, size_t(2) << 20);
    std::vector<Cells> freed;
    {
        CellCache &c = cache();
        const std::lock_guard<std::mutex> hold(c.lock);
        c.trim(Clock::now(), freed);
        // The smallest that fits; of equal ones the newest, whose lines the cache may hold.
        auto best = c.kept.end();
        for (auto it = c.kept.begin(); it != c.kept.end(); ++it) {
            const auto *v = std::get_if<std::vector<T>>(&it->cells);
            if (v && v->size() >= n && it->bytes <= most &&
                (best == c.kept.end() || it->bytes <= best->bytes))
                best = it;
        }
        if (best != c.kept.end()) {
            out = std::move(std::get<std::vector<T>>(best->cells));
            c.bytes -= best->bytes;
            c.kept.erase(best);
        }
    }
    // Shrinking leaves the cells as they were: nothing is written.
    out.resize(std::min(out.size(), n));
    return out;
}

template <class T> void cacheCells(std::vector<T> &&cells) noexcept
{
    const size_t bytes = cells.capacity() * sizeof(T);
    if (bytes < kCachedCellBytes)
        return;
    std::vector<Cells> freed;
    std::deque<Kept> all;
    try {
        CellCache &c = cache();
        const std::lock_guard<std::mutex> hold(c.lock);
        const auto now = Clock::now();
        if (bytes > c.limit)
            return;
        if (memoryShort(c, now)) {
            all.swap(c.kept);
            c.bytes = 0;
            return;
        }
        c.kept.push_back(Kept{Cells(std::move(cells)), bytes, now});
        c.bytes += bytes;
        c.trim(now, freed);
        if (!c.reaping)
            c.reaping = parallel::startDetached([&c] { reap(c); });
    } catch (...) {
        // Not kept: the cells are freed with `cells` or `freed`.
    }
}

size_t cachedCellBytes()
{
    CellCache &c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    return c.bytes;
}

size_t cellCacheLimit()
{
    CellCache &c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    return c.limit;
}

size_t setCellCacheLimit(size_t bytes)
{
    std::vector<Cells> freed;
    CellCache &c = cache();
    const std::lock_guard<std::mutex> hold(c.lock);
    const size_t before = c.limit;
    c.limit = bytes;
    c.trim(Clock::now(), freed);
    return before;
}

void releaseCachedCells() noexcept
{
    std::deque<Kept> freed;
    CellCache &c = cache();
    {
        const std::lock_guard<std::mutex> hold(c.lock);
        freed.swap(c.kept);
        c.bytes = 0;
    }
}

#define ORVANE_CACHED_CELLS(T)                                                                     \
    template std::vector<T> takeCachedCells<T>(size_t);                                            \
    template void cacheCells<T>(std::vector<T> &&) noexcept;
ORVANE_CACHED_CELLS(double)
ORVANE_CACHED_CELLS(float)
ORVANE_CACHED_CELLS(int64_t)
ORVANE_CACHED_CELLS(uint8_t)
ORVANE_CACHED_CELLS(int32_t)
#undef ORVANE_CACHED_CELLS

} // namespace orvane::frame::detail
