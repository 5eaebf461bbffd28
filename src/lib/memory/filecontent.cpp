#include "lib/memory/filecontent.h"

#include "lib/parallel/pool.h"
#include "lib/parallel/threads.h"

#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane::memory {

namespace {

void compareSoon();
std::atomic<bool> g_held{false};

constexpr uint64_t kBlock = uint64_t(1) << 20;
// Up to this much is digested at once when opened (a few milliseconds from the page cache);
// longer ranges on the worker.
constexpr uint64_t kAtOnce = uint64_t(16) << 20;

} // namespace

struct FileContent::Core {
    int fd = -1;
    uint64_t offset = 0, bytes = 0;
    size_t blocks = 0;
    std::optional<FileState> opened;
    // 0: not taken.
    std::unique_ptr<std::atomic<uint64_t>[]> digests;
    // The generation of `moved` at which each block was last found as opened.
    std::unique_ptr<std::atomic<uint64_t>[]> sameAt;

    // One comparison of the whole range at a time: the others wait for its answer. Those of
    // a read's blocks never wait for it.
    std::mutex comparing;
    std::mutex mutex;
    std::condition_variable settled;
    FileState compared; // the state the bytes were last found the same at
    // The state the blocks are compared at since the file's times last moved, and its number.
    FileState moved;
    uint64_t generation = 0;
    std::string changed;
    std::atomic<bool> stop{false};
    bool digesting = false, queued = false;

    // FileContent::change() over the blocks [first, last).
    std::string change(size_t first, size_t last);
    std::string knownChange();
    // The blocks [first, last) the bytes [from, to) of the file lie in.
    std::pair<size_t, size_t> blocksOf(uint64_t from, uint64_t to) const
    {
        const uint64_t a = from < offset ? 0 : (from - offset) / kBlock;
        const uint64_t d = to < offset ? 0 : to - offset;
        const uint64_t b = d / kBlock + (d % kBlock != 0);
        return {size_t(std::min<uint64_t>(a, blocks)), size_t(std::min<uint64_t>(b, blocks))};
    }

    // The digest of block k as the file holds it now (never 0); 0 when it cannot be read whole.
    uint64_t digestOf(size_t k, std::vector<char> &buffer) const
    {
        const uint64_t from = offset + k * kBlock;
        const size_t n = size_t(std::min(kBlock, offset + bytes - from));
        buffer.resize(n);
        for (size_t done = 0; done < n;) {
            const ssize_t r = ::pread(fd, buffer.data() + done, n - done, off_t(from + done));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return 0;
            done += size_t(r);
        }
        const uint64_t h = XXH3_64bits(buffer.data(), n);
        return h ? h : 1;
    }

    // Takes the digests not yet taken while the file stays as it was compared; stops when it
    // moves or `stop` is raised.
    void takeDigests()
    {
        std::vector<char> buffer;
        for (size_t k = 0; k < blocks; ++k) {
            if (digests[k].load(std::memory_order_relaxed))
                continue;
            const auto before = fileState(fd);
            {
                const std::lock_guard lock(mutex);
                if (stop || !before || *before != compared || !changed.empty())
                    return;
            }
            const uint64_t h = digestOf(k, buffer);
            const auto after = fileState(fd);
            // Written to while read: the digest may be of either version.
            if (!h || after != before)
                return;
            digests[k].store(h, std::memory_order_relaxed);
        }
    }
};

namespace {

// The one thread that digests long ranges after they open, in the order they opened, and
// then compares those whose file moved every second, so that the comparison a reader asks
// for next is mostly made already.
class Digester {
public:
    ~Digester()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
            for (const auto &core : m_queue)
                settle(*core);
            m_queue.clear();
            if (m_current) {
                const std::lock_guard stopping(m_current->mutex);
                m_current->stop = true;
            }
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    // False when no thread could be started for it.
    bool add(std::shared_ptr<FileContent::Core> core)
    {
        const std::lock_guard lock(m_mutex);
        if (m_quit)
            return false;
        if (!m_thread.joinable()) {
            try {
                m_thread = parallel::Thread([this] { work(); });
            } catch (...) {
                return false;
            }
        }
        {
            const std::lock_guard queued(core->mutex);
            core->queued = true;
        }
        m_watched.push_back(core);
        m_queue.push_back(std::move(core));
        m_wake.notify_one();
        return true;
    }
    // Compares the watched files that moved now rather than within a second.
    void compareSoon()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_quit || m_soon)
                return;
            m_soon = true;
        }
        m_wake.notify_one();
    }

private:
    static void settle(FileContent::Core &core)
    {
        const std::lock_guard lock(core.mutex);
        core.queued = false;
        core.digesting = false;
        core.settled.notify_all();
    }
    void work()
    {
        for (;;) {
            std::vector<std::shared_ptr<FileContent::Core>> cores;
            bool digest = false;
            {
                std::unique_lock lock(m_mutex);
                const auto ready = [this] { return m_quit || m_soon || !m_queue.empty(); };
                std::erase_if(m_watched, [](const auto &w) { return w.expired(); });
                if (m_watched.empty())
                    m_wake.wait(lock, ready);
                else
                    m_wake.wait_for(lock, std::chrono::seconds(1), ready);
                if (m_quit)
                    return;
                if ((digest = !m_queue.empty())) {
                    cores.push_back(std::move(m_queue.front()));
                    m_queue.pop_front();
                } else {
                    m_soon = false;
                    for (const auto &w : m_watched)
                        if (auto core = w.lock())
                            cores.push_back(std::move(core));
                }
            }
            for (const auto &core : cores) {
                {
                    const std::lock_guard lock(core->mutex);
                    if (!digest &&
                        (core->queued || core->digesting || g_held.load(std::memory_order_relaxed)))
                        continue;
                    core->digesting = !core->stop;
                }
                {
                    // Either this sees the quit, or the quit sees this core and stops it.
                    const std::lock_guard lock(m_mutex);
                    if (m_quit) {
                        settle(*core);
                        return;
                    }
                    m_current = core;
                }
                try {
                    if (core->digesting && digest)
                        core->takeDigests();
                    else if (core->digesting)
                        core->change(0, core->blocks);
                } catch (...) {
                    // Blocks left without a digest count as changed should the file move.
                }
                settle(*core);
                const std::lock_guard lock(m_mutex);
                m_current.reset();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<FileContent::Core>> m_queue;
    std::vector<std::weak_ptr<FileContent::Core>> m_watched;
    std::shared_ptr<FileContent::Core> m_current;
    bool m_quit = false, m_soon = false;
    parallel::Thread m_thread;
};

Digester &digester()
{
    static Digester d;
    return d;
}

void compareSoon()
{
    digester().compareSoon();
}

std::string bytesText(uint64_t from, uint64_t to)
{
    return "its bytes " + std::to_string(from) + " to " + std::to_string(to);
}

} // namespace

FileContent::FileContent(int fd, uint64_t offset, uint64_t bytes) : m_core(std::make_shared<Core>())
{
    Core &c = *m_core;
    c.fd = fd;
    c.offset = offset;
    c.bytes = bytes;
    c.opened = fileState(fd);
    if (!c.opened)
        return;
    c.compared = *c.opened;
    c.blocks = size_t((bytes + kBlock - 1) / kBlock);
    c.digests = std::make_unique<std::atomic<uint64_t>[]>(c.blocks);
    c.sameAt = std::make_unique<std::atomic<uint64_t>[]>(c.blocks);
    if (bytes <= kAtOnce)
        c.takeDigests();
    else
        digester().add(m_core);
}

FileContent::~FileContent()
{
    // The worker reads the file through `fd`, which the owner closes next.
    std::unique_lock lock(m_core->mutex);
    m_core->stop = true;
    m_core->settled.wait(lock, [this] { return !m_core->digesting; });
}

const std::optional<FileState> &FileContent::opened() const
{
    return m_core->opened;
}

void FileContent::waitForDigests() const
{
    std::unique_lock lock(m_core->mutex);
    m_core->settled.wait(lock, [this] { return !m_core->queued && !m_core->digesting; });
}

void FileContent::holdComparisons(bool hold)
{
    g_held.store(hold);
    if (!hold)
        compareSoon();
}

std::string FileContent::Core::change(size_t first, size_t last)
{
    Core &c = *this;
    if (!c.opened)
        return {};
    const bool whole = first == 0 && last == c.blocks;
    std::unique_lock<std::mutex> serial;
    if (whole)
        serial = std::unique_lock(c.comparing);
    std::string how;
    for (int attempt = 0; how.empty(); ++attempt) {
        const auto now = fileState(c.fd);
        uint64_t generation = 0;
        {
            const std::lock_guard lock(c.mutex);
            if (!c.changed.empty())
                return c.changed;
            if (now && *now == c.compared)
                return {};
            if (now && now->size == c.opened->size && now->device == c.opened->device &&
                now->inode == c.opened->inode) {
                if (*now != c.moved) {
                    c.moved = *now;
                    ++c.generation;
                }
                generation = c.generation;
            }
        }
        if (!generation) {
            how = describeChange(*c.opened, now);
            break;
        }
        // Only its times moved: the bytes tell, those of blocks not yet found the same since.
        const size_t n = last - first;
        std::vector<uint8_t> differs(n), untaken(n), same(n);
        auto compare = [&](size_t b, size_t e) {
            std::vector<char> buffer;
            for (size_t i = b; i < e && !c.stop.load(std::memory_order_relaxed); ++i) {
                const size_t k = first + i;
                if (c.sameAt[k].load(std::memory_order_acquire) == generation)
                    continue;
                const uint64_t was = c.digests[k].load(std::memory_order_relaxed);
                if (!was)
                    untaken[i] = 1;
                else if (c.digestOf(k, buffer) != was)
                    differs[i] = 1;
                else
                    same[i] = 1;
            }
        };
        try {
            parallel::forThreadRanges(n, 4, compare);
        } catch (const parallel::Stopped &) {
            compare(0, n);
        }
        // Let go of while compared: what it found is not asked for.
        if (c.stop.load(std::memory_order_relaxed))
            return {};
        if (fileState(c.fd) != now) {
            // Written to while compared: compare again, a few times.
            if (attempt < 3)
                continue;
            how = "is being written to";
            break;
        }
        auto span = [&](const std::vector<uint8_t> &marked) {
            const auto from = std::find(marked.begin(), marked.end(), 1);
            if (from == marked.end())
                return std::string();
            const auto to = std::find(marked.rbegin(), marked.rend(), 1);
            const uint64_t a = c.offset + uint64_t(first + size_t(from - marked.begin())) * kBlock;
            const uint64_t b =
                std::min(c.offset + c.bytes,
                         c.offset + uint64_t(first + size_t(marked.rend() - to)) * kBlock);
            return bytesText(a, b);
        };
        if (std::string d = span(differs); !d.empty()) {
            how = "was rewritten in " + d;
            break;
        }
        if (std::string u = span(untaken); !u.empty()) {
            how = "was written to before " + u + " were compared with those opened";
            break;
        }
        for (size_t i = 0; i < n; ++i)
            if (same[i])
                c.sameAt[first + i].store(generation, std::memory_order_release);
        bool all = true;
        for (size_t k = 0; k < c.blocks && all; ++k)
            all = c.sameAt[k].load(std::memory_order_acquire) == generation;
        if (all) {
            // Touched: its bytes are those opened.
            const std::lock_guard lock(c.mutex);
            if (c.generation == generation)
                c.compared = *now;
        } else {
            compareSoon();
        }
        return {};
    }
    const std::lock_guard lock(c.mutex);
    if (c.changed.empty())
        c.changed = how;
    return c.changed;
}

std::string FileContent::Core::knownChange()
{
    if (!opened)
        return {};
    const auto now = fileState(fd);
    {
        const std::lock_guard lock(mutex);
        if (!changed.empty())
            return changed;
        if (now && *now == compared)
            return {};
        if (!now || now->size != opened->size || now->device != opened->device ||
            now->inode != opened->inode) {
            changed = describeChange(*opened, now);
            return changed;
        }
    }
    // Only its times moved: the worker compares its bytes.
    compareSoon();
    return {};
}

std::string FileContent::change() const
{
    return m_core->change(0, m_core->blocks);
}

std::string FileContent::change(uint64_t from, uint64_t to) const
{
    const Core &c = *m_core;
    // A short range is compared whole: a few milliseconds.
    if (c.blocks <= kAtOnce / kBlock)
        return m_core->change(0, c.blocks);
    const auto [first, last] = c.blocksOf(from, to);
    // Bytes outside the range: only a file cut short or replaced is theirs to tell.
    if (first >= last)
        return m_core->knownChange();
    return m_core->change(first, last);
}

std::string FileContent::knownChange() const
{
    if (m_core->blocks <= kAtOnce / kBlock)
        return m_core->change(0, m_core->blocks);
    return m_core->knownChange();
}

std::optional<FileDigest> fileDigest(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const auto before = fileState(fd);
    if (!before)
        return std::nullopt;
    XXH3_state_t *state = XXH3_createState();
    if (!state)
        return std::nullopt;
    const std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t *)> owned(state,
                                                                                 XXH3_freeState);
    XXH3_64bits_reset(state);
    std::vector<char> buffer(kBlock);
    uint64_t done = 0;
    for (;;) {
        const ssize_t r = ::pread(fd, buffer.data(), buffer.size(), off_t(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return std::nullopt;
        if (r == 0)
            break;
        XXH3_64bits_update(state, buffer.data(), size_t(r));
        done += uint64_t(r);
    }
    const auto after = fileState(fd);
    if (!after || *after != *before || done != before->size)
        return std::nullopt;
    return FileDigest{*before, XXH3_64bits_digest(state)};
}

} // namespace orvane::memory
