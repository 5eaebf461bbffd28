#include "lib/h5/readahead_p.h"

#include "lib/memory/pages.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <span>

namespace orvane::h5 {

namespace {

// What one task of the pool faults in, or decodes of a block's chunks (whole chunks, every
// column of them at once): a few hundred KiB, so that a table of a few MiB spreads over the pool.
constexpr size_t kTaskBytes = size_t(256) << 10;

} // namespace

ReadAhead::ReadAhead() : m_thread([this] { run(); }) {}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool ReadAhead::add(const std::string &key, frame::Index columns, size_t rows,
                    std::vector<ColumnSource> sources)
{
    const size_t cols = sources.size();
    if (cols == 0 || rows == 0 || rows > kMostBytes / sizeof(double) / cols)
        return false;
    const size_t bytes = rows * cols * sizeof(double);
    std::lock_guard lock(m_mutex);
    if (m_entries.contains(key) || bytes > kMostBytes - m_held)
        return false;
    auto e = std::make_shared<Entry>();
    e->columns = std::move(columns);
    e->rows = rows;
    e->sources = std::move(sources);
    m_entries.emplace(key, e);
    m_queue.push_back(e);
    m_held += bytes;
    m_wake.notify_one();
    return true;
}

bool ReadAhead::read(Entry &e) const
{
    const size_t cols = e.sources.size();
    const size_t bytes = e.rows * sizeof(double);
    e.cells.resize(cols);
    for (std::vector<double> &c : e.cells)
        c.reserve(e.rows);
    // Faulted in by one call a chunk, on the pool: page by page on first touch, the fresh
    // pages of the columns cost about as much as decoding them.
    const size_t chunks = (bytes + kTaskBytes - 1) / kTaskBytes;
    parallel::run(
        cols * chunks,
        [&](size_t i) {
            const size_t at = (i % chunks) * kTaskBytes;
            memory::populateForWrite(reinterpret_cast<char *>(e.cells[i / chunks].data()) + at,
                                     std::min(kTaskBytes, bytes - at));
        },
        codingThreads());
    for (std::vector<double> &c : e.cells)
        c.resize(e.rows);
    // One task per stretch of whole chunks of a block, every column of the block at once.
    struct Task {
        const StoredRows *block;
        size_t first, count;
        std::vector<double *> to;
    };
    std::vector<Task> tasks;
    for (size_t j = 0; j < cols; ++j) {
        const StoredRows *block = e.sources[j].rows.get();
        if (std::any_of(tasks.begin(), tasks.end(),
                        [&](const Task &t) { return t.block == block; }))
            continue;
        std::vector<double *> to(block->columns(), nullptr);
        for (size_t k = 0; k < cols; ++k)
            if (e.sources[k].rows.get() == block)
                to.at(e.sources[k].column) = e.cells[k].data();
        const size_t chunkBytes = block->chunkRows() * block->columns() * block->itemSize();
        const size_t step = block->chunkRows() * std::max<size_t>(1, kTaskBytes / chunkBytes);
        for (size_t first = 0; first < e.rows; first += step)
            tasks.push_back({block, first, std::min(step, e.rows - first), to});
    }
    std::atomic<bool> failed{false};
    parallel::run(
        tasks.size(),
        [&](size_t t) {
            if (failed || m_stop)
                return;
            try {
                tasks[t].block->readRows(tasks[t].first, tasks[t].count, tasks[t].to);
            } catch (const std::exception &) {
                failed = true; // the usual read names it
            }
        },
        codingThreads());
    return !failed && !m_stop;
}

void ReadAhead::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        std::shared_ptr<Entry> e = m_queue.front();
        m_queue.pop_front();
        if (e->state != State::Waiting)
            continue;
        e->state = State::Reading;
        readMarked(*e, lock);
    }
}

void ReadAhead::readMarked(Entry &e, std::unique_lock<std::mutex> &lock)
{
    lock.unlock();
    bool ok = false;
    try {
        ok = read(e);
    } catch (const std::exception &) {
        ok = false; // out of memory, say: the usual read reports it
    }
    lock.lock();
    e.state = ok ? State::Done : State::Failed;
    m_done.notify_all();
}

std::optional<frame::Frame> ReadAhead::take(const std::string &key)
{
    std::unique_lock lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    std::shared_ptr<Entry> e = it->second;
    m_entries.erase(it);
    if (e->state == State::Waiting) {
        // Its turn has not come: read it here rather than wait for those before it.
        e->state = State::Reading;
        readMarked(*e, lock);
    }
    m_done.wait(lock, [&] { return e->state == State::Done || e->state == State::Failed; });
    m_held -= e->rows * e->sources.size() * sizeof(double);
    if (e->state == State::Failed)
        return std::nullopt;
    lock.unlock();
    std::vector<frame::Column> columns;
    columns.reserve(e->cells.size());
    for (std::vector<double> &c : e->cells)
        columns.push_back(frame::Column::float64(std::move(c)));
    return frame::Frame(std::move(columns), std::move(e->columns), frame::Index::range(e->rows));
}

} // namespace orvane::h5
