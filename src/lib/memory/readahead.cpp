#include "lib/memory/readahead.h"

#include "lib/memory/processusage.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <utility>

namespace orvane::memory {

namespace {

constexpr uintptr_t kPage = 4096;
// Large enough that one advice starts reads the disk can serve together, small enough that a
// pan's change of direction is followed within a block or two.
constexpr uintptr_t kBlock = uintptr_t(4) << 20;
constexpr size_t kInFlight = 3;
// A block the page cache cannot hold (or gives away at once) is not waited for longer.
constexpr auto kBlockPatience = std::chrono::seconds(2);

using Block = std::pair<uintptr_t, uintptr_t>;

// Whether every page of the block is in memory; a block no longer mapped has nothing to read.
bool resident(const Block &b, std::vector<unsigned char> &pages)
{
    pages.resize((b.second - b.first) / kPage);
    if (mincore(reinterpret_cast<void *>(b.first), b.second - b.first, pages.data()) != 0)
        return true;
    return std::all_of(pages.begin(), pages.end(), [](unsigned char c) { return (c & 1) != 0; });
}

// The stretches' whole pages in blocks aligned to kBlock, in reading order.
std::vector<Block> blocksOf(const std::vector<Stretch> &stretches)
{
    std::vector<Block> blocks;
    for (const Stretch &s : stretches) {
        const uintptr_t b = reinterpret_cast<uintptr_t>(s.run.begin) & ~(kPage - 1);
        const uintptr_t e = (reinterpret_cast<uintptr_t>(s.run.end) + kPage - 1) & ~(kPage - 1);
        if (e <= b)
            continue;
        if (s.fromEnd) {
            for (uintptr_t x = e; x > b;) {
                const uintptr_t lo = std::max(b, (x - 1) & ~(kBlock - 1));
                blocks.emplace_back(lo, x);
                x = lo;
            }
        } else {
            for (uintptr_t x = b; x < e;) {
                const uintptr_t hi = std::min(e, (x & ~(kBlock - 1)) + kBlock);
                blocks.emplace_back(x, hi);
                x = hi;
            }
        }
    }
    return blocks;
}

} // namespace

Readahead::Readahead() : m_thread([this] { loop(); }) {}

Readahead::~Readahead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        ++m_generation;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Readahead::request(std::vector<Stretch> stretches)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = std::move(stretches);
        ++m_generation;
    }
    m_wake.notify_all();
}

void Readahead::cancel()
{
    request({});
}

bool Readahead::waitIdle(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(ms),
                           [&] { return !m_busy && m_pending.empty(); });
}

uint64_t Readahead::advisedBlocks() const
{
    std::lock_guard lock(m_mutex);
    return m_advised;
}

bool Readahead::superseded(uint64_t g) const
{
    return m_stop || m_generation != g;
}

void Readahead::loop()
{
    // Frames and the user's own reads come first.
    lowerThreadPriority(10);
    idleThreadReads();
    std::vector<unsigned char> pages;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_pending.empty(); });
        if (m_stop)
            return;
        const std::vector<Block> blocks = blocksOf(m_pending);
        m_pending.clear();
        const uint64_t g = m_generation;
        m_busy = true;
        // Sleeps in steps until the block is in, a newer request comes or patience runs out.
        auto waitFor = [&](const Block &b) {
            const auto until = std::chrono::steady_clock::now() + kBlockPatience;
            for (;;) {
                lock.unlock();
                const bool in = resident(b, pages);
                lock.lock();
                if (in || superseded(g) || std::chrono::steady_clock::now() > until)
                    return;
                m_wake.wait_for(lock, std::chrono::milliseconds(1), [&] { return superseded(g); });
            }
        };
        std::deque<Block> inFlight;
        for (const Block &b : blocks) {
            if (superseded(g))
                break;
            lock.unlock();
            const bool in = resident(b, pages);
            if (!in)
                madvise(reinterpret_cast<void *>(b.first), b.second - b.first, MADV_WILLNEED);
            lock.lock();
            if (in)
                continue;
            ++m_advised;
            inFlight.push_back(b);
            if (inFlight.size() >= kInFlight) {
                waitFor(inFlight.front());
                inFlight.pop_front();
            }
        }
        for (; !inFlight.empty() && !superseded(g); inFlight.pop_front())
            waitFor(inFlight.front());
        m_busy = false;
        if (m_pending.empty())
            m_idle.notify_all();
    }
}

} // namespace orvane::memory
