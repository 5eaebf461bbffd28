#pragma once

#include "lib/memory/hugemap.h"
#include "lib/parallel/threads.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane::memory {

// A stretch of a file mapping to bring into the page cache, read from its end backwards when
// `fromEnd` (a stretch left of a view: its pages next to the view first).
struct Stretch {
    ByteRun run;
    bool fromEnd = false;
};

// Reads the stretches a view will move into on a thread of its own, below the caller's
// priority, block by block in the order asked, a couple of blocks in flight at a time, so that
// the view's next frames find their pages in the page cache instead of waiting for the disk.
// The thread only looks residency up and gives paging advice, never loads from a stretch, so a
// mapping that goes away meanwhile costs an advice that fails and nothing else.
class Readahead {
public:
    Readahead();
    ~Readahead();
    Readahead(const Readahead &) = delete;
    Readahead &operator=(const Readahead &) = delete;

    // Replaces what is still to be read with these stretches, in this order.
    void request(std::vector<Stretch> stretches);
    void cancel();
    // Waits until everything asked has been read, or given up on (false after `ms`).
    bool waitIdle(int ms);
    // Blocks whose pages were asked for since the start (for tests and benchmarks).
    uint64_t advisedBlocks() const;

private:
    void loop();
    // Whether a newer request or the end came in since generation `g`.
    bool superseded(uint64_t g) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::vector<Stretch> m_pending;
    uint64_t m_generation = 0;
    uint64_t m_advised = 0;
    bool m_busy = false, m_stop = false;
    parallel::Thread m_thread;
};

} // namespace orvane::memory
