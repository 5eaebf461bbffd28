#pragma once

// Reading of a load's frames before it asks for them; not part of the interface.

#include "lib/frame/frame.h"
#include "lib/h5/chunkio_p.h"
#include "lib/parallel/threads.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvane::h5 {

// Where one column of a frame lies: a column of a block read through StoredRows.
struct ColumnSource {
    std::shared_ptr<const StoredRows> rows;
    size_t column = 0;
};

// Decodes the float64 frames a load has announced, in their order, on a thread of its own
// and the pool, while the loading thread goes on calling HDF5 for what comes before them.
// Only what StoredRows reads (its own file handle, no HDF5 state) runs there. Holds at most
// kMostBytes of frames that were not taken yet; the rest are read when asked for, as before.
class ReadAhead {
public:
    static constexpr size_t kMostBytes = size_t(256) << 20;

    // Throws std::system_error when no thread can be started.
    ReadAhead();
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Queues the frame of `columns` over `rows` rows under the normalised `key`; false
    // (nothing queued) for a key already queued or a frame past what may be held.
    bool add(const std::string &key, frame::Index columns, size_t rows,
             std::vector<ColumnSource> sources);
    // The frame queued under `key`, its rows labelled 0..rows-1; waits while it is being read,
    // and reads it here when its turn has not come. nullopt when it was not queued or could
    // not be read (the caller then reads it the usual way, which names what is wrong).
    std::optional<frame::Frame> take(const std::string &key);

private:
    enum class State { Waiting, Reading, Done, Failed };
    struct Entry {
        frame::Index columns;
        size_t rows = 0;
        std::vector<ColumnSource> sources;
        State state = State::Waiting;
        std::vector<std::vector<double>> cells;
    };
    void run();
    // Reads every column of `e` into its cells; false when a chunk fails or the reader stops.
    bool read(Entry &e) const;
    // Reads `e`, marked Reading by this thread, with `lock` released meanwhile; marks it read.
    void readMarked(Entry &e, std::unique_lock<std::mutex> &lock);

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::map<std::string, std::shared_ptr<Entry>> m_entries;
    std::deque<std::shared_ptr<Entry>> m_queue; // waiting, in the order announced
    size_t m_held = 0;                          // bytes of the entries not taken yet
    std::atomic<bool> m_stop{false};
    parallel::Thread m_thread; // last: started once the rest is made
};

} // namespace orvane::h5
