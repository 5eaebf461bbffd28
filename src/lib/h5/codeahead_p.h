#pragma once

// Coding of a save's arrays before it writes them; not part of the interface.

#include "lib/h5/chunkio_p.h"
#include "lib/h5/hdfstore.h"
#include "lib/parallel/threads.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvane::h5 {

// The fill of a streamed frame's block, rows x columns, for the chunk coders.
ChunkFill streamedFill(const StreamedFrame &frame);

// Codes the blocks of streamed frames a save has announced, in their order, on a thread of
// its own: the saving thread, which alone may call HDF5, then only writes what is coded
// meanwhile. The file is the one put() writes without it. Holds at most kMostBytes of coded
// chunks that were not taken yet: a few tables ahead keep the pool busy, and the memory of
// those taken is coded into again instead of faulted in afresh.
class CodeAhead {
public:
    static constexpr size_t kMostBytes = size_t(16) << 20;

    // Throws std::system_error when no thread can be started.
    CodeAhead();
    ~CodeAhead();
    CodeAhead(const CodeAhead &) = delete;
    CodeAhead &operator=(const CodeAhead &) = delete;

    // Queues `frame` under the normalised `key`; false (nothing queued) for a frame without a
    // source, or whose coded block may exceed kMostBytes, or a key already queued.
    bool add(const std::string &key, const StreamedFrame &frame);
    // The coded block of the frame queued under `key`, when it is that of `frame` (the same
    // source, rows and column count) and was coded; waits while it is being coded. Frames
    // queued before it are dropped; one not started yet is left to the caller.
    std::optional<CodedChunks> take(const std::string &key, const StreamedFrame &frame);
    // Drops every queued frame; returns once none is being coded, so that their readers are
    // no longer called.
    void drop() noexcept;

private:
    enum class State { Waiting, Coding, Done, Failed };
    struct Entry {
        Entry(std::string k, const StreamedFrame &f);
        std::string key;
        StreamedFrame frame;
        BloscChunkCoder coder;
        State state = State::Waiting;
        CodedChunks coded;
        // while coding: chunks still to code, and whether the frame is no longer wanted or
        // a chunk failed
        std::atomic<size_t> left{0};
        std::atomic<bool> dropped{false}, failed{false};
    };
    void run();
    // Codes the chunks of `batch` on the pool, the frames' chunks in the queue's order.
    void code(const std::vector<std::shared_ptr<Entry>> &batch);
    // With the lock held: removes m_queue[0, end), releasing what they hold.
    void dropFront(size_t end);

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::shared_ptr<Entry>> m_queue;
    bool m_coding = false;
    size_t m_held = 0; // bounds of the frames being coded or coded and not taken
    bool m_stop = false;
    parallel::Thread m_thread; // last: started once the rest is made
};

} // namespace orvane::h5
