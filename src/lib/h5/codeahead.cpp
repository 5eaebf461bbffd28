/*
 * Compresses the blocks of announced frames on a background thread while the saving thread writes.
 * add() queues an entry and wakes run(), which picks as many waiting entries as the byte bound
 * allows, marks them Coding under the lock and has code() spread their chunks over the pool
 * without it. take() hands back one finished block and drop() empties the queue. m_mutex guards
 * the queue, the states and m_held; the chunk strings are written outside it, one task to each,
 * and read once the state has left Coding.
 */
#include "lib/h5/codeahead_p.h"

#include "lib/parallel/pool.h"

#include <algorithm>

namespace orvane::h5 {

ChunkFill streamedFill(const StreamedFrame &frame)
{
    // The fill keeps a reference, so `frame` must outlive it; in code() the entries of the batch
    // see to that.
    return [&frame](const ChunkRegion &r, char *chunk) -> const char * {
        thread_local std::vector<double> column;
        column.resize(size_t(r.count[0]));
        // Rows are spaced by the chunk's full width, not the region's: in a chunk 4 columns wide
        // with 3 in the array, row 2 of column 1 goes to out[2 * 4 + 1].
        const hsize_t rowStride = r.chunkDims[1];
        auto *out = reinterpret_cast<double *>(chunk);
        for (hsize_t j = 0; j < r.count[1]; ++j) {
            frame.read(size_t(r.offset[1] + j), size_t(r.offset[0]), column);
            for (hsize_t i = 0; i < r.count[0]; ++i)
                out[i * rowStride + j] = column[size_t(i)];
        }
        return chunk;
    };
}

CodeAhead::Entry::Entry(std::string k, const StreamedFrame &f)
    : key(std::move(k)), frame(f),
      coder({hsize_t(f.rows), hsize_t(f.columns.size())}, sizeof(double))
{
}

CodeAhead::CodeAhead() : m_thread([this] { run(); }) {}

CodeAhead::~CodeAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool CodeAhead::add(const std::string &key, const StreamedFrame &frame)
{
    if (!frame.source || !frame.read || frame.rows == 0 || frame.columns.size() == 0)
        return false;
    auto entry = std::make_shared<Entry>(key, frame);
    if (entry->coder.bound() > kMostBytes)
        return false; // put() codes it in batches, never holding it whole
    {
        std::lock_guard lock(m_mutex);
        if (std::any_of(m_queue.begin(), m_queue.end(),
                        [&](const auto &e) { return e->key == key; }))
            return false;
        m_queue.push_back(std::move(entry));
    }
    m_wake.notify_all();
    return true;
}

void CodeAhead::dropFront(size_t end)
{
    // A Waiting entry has not been counted in m_held and a Failed one has already been taken off,
    // so neither changes it here.
    for (size_t i = 0; i < end; ++i) {
        Entry &e = *m_queue[i];
        if (e.state == State::Coding)
            e.dropped = true; // its coder lets go of it
        else if (e.state == State::Done)
            m_held -= e.coder.bound();
    }
    m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(end));
}

std::optional<CodedChunks> CodeAhead::take(const std::string &key, const StreamedFrame &frame)
{
    std::unique_lock lock(m_mutex);
    const auto it =
        std::find_if(m_queue.begin(), m_queue.end(), [&](const auto &e) { return e->key == key; });
    if (it == m_queue.end())
        return std::nullopt;
    const std::shared_ptr<Entry> entry = *it;
    dropFront(size_t(it - m_queue.begin()));
    const bool same = entry->frame.source == frame.source && entry->frame.rows == frame.rows &&
                      entry->frame.columns.size() == frame.columns.size();
    if (same && entry->state == State::Coding)
        m_done.wait(lock, [&] { return entry->state != State::Coding; });
    dropFront(1); // `entry`, now the first
    std::optional<CodedChunks> coded;
    if (same && entry->state == State::Done)
        coded = std::move(entry->coded);
    lock.unlock();
    m_wake.notify_all();
    return coded;
}

void CodeAhead::drop() noexcept
{
    std::unique_lock lock(m_mutex);
    dropFront(m_queue.size());
    // m_coding falls only after code() has returned, so no task can still be calling a frame's
    // reader.
    m_done.wait(lock, [&] { return !m_coding; });
    lock.unlock();
    m_wake.notify_all();
}

void CodeAhead::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The frames waiting, in order, as many as the bound allows (one at least).
        std::vector<std::shared_ptr<Entry>> batch;
        m_wake.wait(lock, [&] {
            if (m_stop)
                return true;
            batch.clear();
            size_t held = m_held;
            for (const auto &e : m_queue) {
                if (e->state != State::Waiting)
                    continue;
                // Stopping here rather than passing over keeps the queue's order. With 10 MiB
                // held, a bound of 7 MiB waits, since 17 exceeds 16; with nothing held the next
                // entry is let in.
                if (held > 0 && held + e->coder.bound() > kMostBytes)
                    break;
                held += e->coder.bound();
                batch.push_back(e);
            }
            return !batch.empty();
        });
        if (m_stop)
            return;
        for (const auto &e : batch) {
            e->state = State::Coding;
            e->left = e->coder.chunks();
            m_held += e->coder.bound();
        }
        m_coding = true;
        lock.unlock();
        try {
            code(batch);
        } catch (...) {
            // the frames not finished fail below and are left to put()
        }
        lock.lock();
        // Entries whose last chunk was counted have settled their state and their share of m_held;
        // only those cut short by an exception are still Coding.
        for (const auto &e : batch)
            if (e->state == State::Coding) {
                e->state = State::Failed;
                m_held -= e->coder.bound();
            }
        m_coding = false;
        m_done.notify_all();
    }
}

void CodeAhead::code(const std::vector<std::shared_ptr<Entry>> &batch)
{
    std::vector<size_t> ends; // one past each frame's last chunk in the run
    size_t total = 0;
    for (const auto &e : batch) {
        e->coded.resize(e->coder.chunks());
        ends.push_back(total += e->coder.chunks());
    }
    std::vector<ChunkFill> fills;
    for (const auto &e : batch)
        fills.push_back(streamedFill(e->frame));
    parallel::run(
        total,
        [&](size_t t) {
            // With frames of 3 and 5 chunks `ends` is {3, 8}: task 3 finds 8 as the first end
            // above it, so f is 1 and k is 3 - 3 = 0.
            const size_t f = size_t(std::upper_bound(ends.begin(), ends.end(), t) - ends.begin());
            Entry &e = *batch[f];
            const size_t k = t - (f > 0 ? ends[f - 1] : 0);
            if (!e.dropped && !e.failed) {
                try {
                    e.coded[k] = e.coder.code(k, fills[f], "'" + e.key + "/block0_values'");
                } catch (...) {
                    e.failed = true; // put() codes it again and reports what fails
                }
            }
            // Skipped and failed chunks count down too, so exactly one task, the last, goes on to
            // settle the frame.
            if (--e.left > 0)
                return;
            std::lock_guard lock(m_mutex);
            if (e.dropped || e.failed) {
                e.state = State::Failed;
                m_held -= e.coder.bound();
                CodedChunks().swap(e.coded);
            } else {
                e.state = State::Done;
            }
            m_done.notify_all();
        },
        codingThreads());
}

} // namespace orvane::h5
