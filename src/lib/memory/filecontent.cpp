#include "lib/memory/filecontent.h"

#include "lib/memory/pages.h"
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
#include <unordered_map>
#include <vector>

namespace orvane::memory {

namespace {

void compareSoon();
std::atomic<bool> g_held{false};

constexpr uint64_t kBlock = uint64_t(1) << 20;
// Blocks are read through a buffer of this much, which stays in a core's cache.
constexpr uint64_t kBuffer = uint64_t(256) << 10;
constexpr uint64_t kPage = 4096;
// Up to this much is digested at once when opened (a few milliseconds from the page cache);
// longer ranges on the worker.
constexpr uint64_t kAtOnce = uint64_t(16) << 20;
// The worker compares a file whose times moved once they stayed put this long: a tool that
// touches a file over and over costs one comparison when it stops, not one a touch.
constexpr auto kQuiet = std::chrono::milliseconds(1000);
constexpr auto kTick = std::chrono::milliseconds(250);
// The worker starts on a long range this long after it opened: its first reads come first,
// and a file opened only for its header is closed before any of it is digested.
constexpr auto kSettle = std::chrono::milliseconds(50);

// A word a block, read and written atomically, zeros until written. Those of a long range are
// pages of their own that cost nothing until the block is digested, so opening clears none.
class BlockWords {
public:
    BlockWords() = default;
    explicit BlockWords(size_t n)
    {
        const size_t page = pageSize();
        const size_t own = (n * sizeof(uint64_t) + page - 1) / page * page;
        if (own >= kOwnPagesFrom)
            m_words = static_cast<uint64_t *>(zeroedMemory(own));
        if (m_words)
            m_own = own;
        else
            m_words = new uint64_t[n]();
    }
    ~BlockWords()
    {
        if (m_own)
            unmap(m_words, m_own);
        else
            delete[] m_words;
    }
    BlockWords(const BlockWords &) = delete;
    BlockWords &operator=(BlockWords &&other) noexcept
    {
        std::swap(m_words, other.m_words);
        std::swap(m_own, other.m_own);
        return *this;
    }
    std::atomic_ref<uint64_t> operator[](size_t k) const
    {
        return std::atomic_ref<uint64_t>(m_words[k]);
    }

private:
    static constexpr size_t kOwnPagesFrom = size_t(16) << 10;
    uint64_t *m_words = nullptr;
    size_t m_own = 0;
};

bool sameFile(const FileState &a, const FileState &b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size;
}

std::string bytesText(uint64_t from, uint64_t to)
{
    return "its bytes " + std::to_string(from) + " to " + std::to_string(to);
}

} // namespace

struct FileContent::Core {
    int fd = -1;
    uint64_t offset = 0, bytes = 0;
    size_t blocks = 0;
    std::optional<FileState> opened;
    // 0: not taken.
    BlockWords digests;
    // The generation of the file's state at which each block was last found as opened.
    BlockWords sameAt;
    // The bytes a block's first read took of it, digested before the read (a few of a block
    // cost microseconds where the block costs a millisecond): the block's own digest is taken
    // later only if they still hold what was read, so what was read stays what is compared.
    // Its other bytes were never read and count as opened when digested. Under `mutex`.
    struct Part {
        uint64_t from, to, digest;
    };
    std::unordered_map<size_t, Part> parts;

    // One comparison of the whole range at a time: the others wait for its answer, and find
    // its blocks compared. Those of a read's blocks never wait for it.
    std::mutex comparing;
    std::mutex mutex;
    std::condition_variable settled;
    FileState compared; // a state every block was found as opened at
    // The last state the file was seen in, and its number.
    FileState moved;
    uint64_t generation = 1;
    std::string changed;
    std::atomic<bool> stop{false};
    bool digesting = false, queued = false;
    std::chrono::steady_clock::time_point due; // when the worker may start on it
    // The worker's: the state it saw last, and since when.
    std::optional<FileState> seen;
    std::chrono::steady_clock::time_point seenAt;

    std::string change(size_t first, size_t last);
    // What the file's state tells without its bytes: the change found before, or the file cut
    // short, grown or replaced (kept now). Empty when it is still the file opened, and
    // `asCompared` when in a state every block was last found as opened at.
    struct Told {
        std::string change;
        bool asCompared = false;
    };
    Told byState();
    std::string knownChange();
    std::string verify(size_t first, size_t last);
    void prepare(uint64_t from, uint64_t to);
    // The blocks [first, last) the bytes [from, to) of the file lie in.
    std::pair<size_t, size_t> blocksOf(uint64_t from, uint64_t to) const
    {
        const uint64_t a = from < offset ? 0 : (from - offset) / kBlock;
        const uint64_t d = to < offset ? 0 : to - offset;
        const uint64_t b = d / kBlock + (d % kBlock != 0);
        return {size_t(std::min<uint64_t>(a, blocks)), size_t(std::min<uint64_t>(b, blocks))};
    }
    uint64_t blockStart(size_t k) const { return offset + uint64_t(k) * kBlock; }
    uint64_t blockEnd(size_t k) const { return std::min(offset + bytes, blockStart(k + 1)); }

    // The digest of the file's bytes [from, to) as it holds them now (never 0), and in
    // `within` that of [within->from, within->to) of them, from the same read; 0 when they
    // cannot be read whole. Read through a buffer of this thread that stays in its cache: no
    // block-sized buffer to fault in and clear.
    uint64_t digestOf(uint64_t from, uint64_t to, Part *within = nullptr) const
    {
        struct Scratch {
            std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBuffer);
            std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t *)> whole{
                XXH3_createState(), XXH3_freeState},
                part{XXH3_createState(), XXH3_freeState};
        };
        thread_local Scratch s;
        if (!s.whole || !s.part)
            throw std::bad_alloc();
        XXH3_64bits_reset(s.whole.get());
        XXH3_64bits_reset(s.part.get());
        for (uint64_t at = from; at < to;) {
            const ssize_t r =
                ::pread(fd, s.buffer.get(), size_t(std::min(kBuffer, to - at)), off_t(at));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return 0;
            const uint64_t end = at + uint64_t(r);
            XXH3_64bits_update(s.whole.get(), s.buffer.get(), size_t(r));
            if (within && within->from < end && within->to > at) {
                const uint64_t a = std::max(at, within->from), e = std::min(end, within->to);
                XXH3_64bits_update(s.part.get(), s.buffer.get() + (a - at), size_t(e - a));
            }
            at = end;
        }
        const uint64_t h = XXH3_64bits_digest(s.whole.get());
        if (within) {
            const uint64_t d = XXH3_64bits_digest(s.part.get());
            within->digest = d ? d : 1; // as the whole's, so a part read alone compares equal
        }
        return h ? h : 1;
    }
    // Block k as the file holds it now against its digest, taken now when it has none unless
    // the part of it a read took first no longer holds what was read: Same, Differs or
    // Unreadable; Unsure when the file is no longer in the state `before` once read (its bytes
    // may be of either version, and no digest is taken of them).
    enum class Block : uint8_t { Skipped, Same, Differs, Unsure, Unreadable, Gone };
    Block digestBlock(size_t k, const std::optional<FileState> &before = std::nullopt)
    {
        std::optional<Part> part;
        for (;;) {
            Part read = part.value_or(Part{});
            const uint64_t h = digestOf(blockStart(k), blockEnd(k), part ? &read : nullptr);
            if (before && fileState(fd) != before)
                return Block::Unsure;
            if (!h)
                return Block::Unreadable;
            const auto was = [&] {
                const uint64_t d = digests[k].load(std::memory_order_acquire);
                return d == 0 ? Block::Skipped : d == h ? Block::Same : Block::Differs;
            };
            if (const Block b = was(); b != Block::Skipped)
                return b;
            const std::lock_guard lock(mutex);
            if (const Block b = was(); b != Block::Skipped)
                return b;
            const auto p = parts.find(k);
            if (p != parts.end()) {
                // Taken while the block was read: once more, knowing it (a part is never
                // replaced).
                if (!part) {
                    part = p->second;
                    continue;
                }
                if (read.digest != p->second.digest)
                    return Block::Differs;
                parts.erase(p);
            }
            digests[k].store(h, std::memory_order_release);
            return Block::Same;
        }
    }

    // The number of `now`, a state of the file as opened but for its times.
    uint64_t generationOf(const FileState &now)
    {
        const std::lock_guard lock(mutex);
        if (now != moved) {
            moved = now;
            ++generation;
        }
        return generation;
    }

    // Block k compared with its digest at the state the file is in now; a block without one
    // was never read whole (reads take it first) and takes it now.
    Block compareBlock(size_t k)
    {
        const auto before = fileState(fd);
        if (!before || !sameFile(*before, *opened))
            return Block::Gone;
        const uint64_t gen = generationOf(*before);
        if (sameAt[k].load(std::memory_order_acquire) == gen)
            return Block::Same;
        const Block b = digestBlock(k, before);
        if (b == Block::Same)
            sameAt[k].store(gen, std::memory_order_release);
        return b;
    }

    // The bytes [from, to) of block k, which a read is about to take first, digested as a part
    // of it (see Part): Same when done or not needed, Unsure when written to meanwhile, Differs
    // when the part taken before holds other bytes now, Skipped when the read reaches past
    // that part (the whole block is digested then).
    Block takePart(size_t k, uint64_t from, uint64_t to)
    {
        {
            const std::lock_guard lock(mutex);
            if (const auto p = parts.find(k); p != parts.end())
                return from >= p->second.from && to <= p->second.to ? Block::Same : Block::Skipped;
        }
        const auto before = fileState(fd);
        if (!before || !sameFile(*before, *opened))
            return Block::Gone;
        const uint64_t h = digestOf(from, to);
        if (!h)
            return Block::Skipped;
        if (fileState(fd) != before)
            return Block::Unsure;
        const std::lock_guard lock(mutex);
        // Digested whole meanwhile: the read is checked as any other.
        if (digests[k].load(std::memory_order_acquire))
            return Block::Same;
        const auto [p, made] = parts.try_emplace(k, Part{from, to, h});
        if (made)
            return Block::Same;
        // Another read took a part first.
        return from >= p->second.from && to <= p->second.to ? Block::Same : Block::Skipped;
    }

    // Keeps `how` as the change, the first one found; returns the one kept.
    std::string keep(const std::string &how)
    {
        const std::lock_guard lock(mutex);
        if (changed.empty())
            changed = how;
        return changed;
    }

    // The bytes of the blocks marked `which` in marks[0, n) (block first + i), as text.
    std::string span(const std::vector<Block> &marks, size_t first, Block which) const
    {
        const auto from = std::find(marks.begin(), marks.end(), which);
        if (from == marks.end())
            return {};
        const auto to = std::find(marks.rbegin(), marks.rend(), which);
        return bytesText(blockStart(first + size_t(from - marks.begin())),
                         blockEnd(first + size_t(marks.rend() - to) - 1));
    }

    // Takes the digests not yet taken, block by block, until `stop` is raised or the file is
    // no longer the one opened.
    void takeDigests()
    {
        for (size_t k = 0; k < blocks; ++k) {
            if (stop.load(std::memory_order_relaxed))
                return;
            if (digests[k].load(std::memory_order_relaxed))
                continue;
            {
                const std::lock_guard lock(mutex);
                if (!changed.empty())
                    return;
            }
            const Block b = compareBlock(k);
            if (b == Block::Gone)
                return;
            if (b == Block::Differs)
                keep("was rewritten in " + bytesText(blockStart(k), blockEnd(k)));
        }
    }
};

namespace {

// The one thread that digests long ranges after they open, in the order they opened, and
// then compares those whose times moved once they stayed put, so that the comparison a
// reader asks for next is mostly made already.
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
            core->due = std::chrono::steady_clock::now() + kSettle;
        }
        // A worker that wakes before this one is due finds it then: opening makes no switch.
        const bool wake = m_wakeAt > core->due;
        m_watched.push_back(core);
        m_queue.push_back(std::move(core));
        if (wake)
            m_wake.notify_one();
        return true;
    }
    // Looks at the watched files now rather than at the next tick.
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
    void holdDigests(bool hold)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_digestsHeld = hold;
        }
        m_wake.notify_one();
    }

private:
    // Under m_mutex: the first file queued may be digested now. Its `due` is set before it is
    // queued and never again.
    bool dueToDigest() const
    {
        return !m_queue.empty() && !m_digestsHeld &&
               m_queue.front()->due <= std::chrono::steady_clock::now();
    }
    static void settle(FileContent::Core &core)
    {
        const std::lock_guard lock(core.mutex);
        core.queued = false;
        core.digesting = false;
        core.settled.notify_all();
    }
    // Whether the watched file's times moved and then stayed put for kQuiet: its bytes are
    // compared then, once for all the moves before.
    static bool quietSinceMoved(FileContent::Core &core)
    {
        if (core.stop.load(std::memory_order_relaxed))
            return false; // its owner may have closed `fd`
        const auto now = fileState(core.fd);
        const auto clock = std::chrono::steady_clock::now();
        const std::lock_guard lock(core.mutex);
        if (!core.changed.empty() || (now && *now == core.compared)) {
            core.seen.reset();
            return false;
        }
        if (core.seen != now) {
            core.seen = now;
            core.seenAt = clock;
            return false;
        }
        return clock - core.seenAt >= kQuiet;
    }
    void work()
    {
        for (;;) {
            std::vector<std::shared_ptr<FileContent::Core>> cores;
            bool digest = false;
            {
                std::unique_lock lock(m_mutex);
                const auto ready = [this] { return m_quit || m_soon || dueToDigest(); };
                std::erase_if(m_watched, [](const auto &w) { return w.expired(); });
                auto until = std::chrono::steady_clock::now() + kTick;
                if (!m_queue.empty() && !m_digestsHeld)
                    until = std::min(until, m_queue.front()->due);
                // One wait, then the deadline is worked out again: a file queued meanwhile may
                // be due before it.
                m_wakeAt = m_watched.empty() ? Clock::time_point::max() : until;
                if (!ready()) {
                    if (m_watched.empty())
                        m_wake.wait(lock);
                    else
                        m_wake.wait_until(lock, until);
                }
                m_wakeAt = Clock::time_point::min(); // looks at the queue before it waits again
                if (m_quit)
                    return;
                if ((digest = dueToDigest())) {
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
                if (!digest && !quietSinceMoved(*core))
                    continue;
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
                    // Blocks left without a digest are digested where they are first read.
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
    bool m_quit = false, m_soon = false, m_digestsHeld = false;
    using Clock = std::chrono::steady_clock;
    // When the worker wakes by itself: max while it waits for a notice.
    Clock::time_point m_wakeAt = Clock::time_point::max();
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
    c.moved = *c.opened;
    c.blocks = size_t((bytes + kBlock - 1) / kBlock);
    c.digests = BlockWords(c.blocks);
    c.sameAt = BlockWords(c.blocks);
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

void FileContent::holdDigests(bool hold)
{
    digester().holdDigests(hold);
}

void FileContent::Core::prepare(uint64_t from, uint64_t to)
{
    if (!opened || from >= to)
        return;
    const auto [first, last] = blocksOf(from, to);
    for (size_t k = first; k < last; ++k) {
        if (digests[k].load(std::memory_order_acquire))
            continue;
        {
            const std::lock_guard lock(mutex);
            if (!changed.empty())
                return;
        }
        // A read of a few bytes of a block waits for a digest of those alone, of the pages
        // they lie in (the next read nearby is mostly in them too).
        const uint64_t a = std::max(from / kPage * kPage, blockStart(k));
        const uint64_t e = std::min((to + kPage - 1) / kPage * kPage, blockEnd(k));
        const bool part = a > blockStart(k) || e < blockEnd(k);
        // Written to meanwhile: a few more tries, then the read's own check tells.
        Block b = part ? Block::Unsure : Block::Skipped;
        for (int attempt = 0; attempt < 3 && b == Block::Unsure; ++attempt)
            b = takePart(k, a, e);
        if (b == Block::Skipped) {
            b = Block::Unsure;
            for (int attempt = 0; attempt < 3 && b == Block::Unsure; ++attempt)
                b = compareBlock(k);
        }
        if (b == Block::Gone)
            return;
        if (b == Block::Differs)
            keep("was rewritten in " + bytesText(blockStart(k), blockEnd(k)));
    }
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
    for (int attempt = 0;; ++attempt) {
        if (const Told told = byState(); !told.change.empty() || told.asCompared)
            return told.change;
        // Only its times moved: the bytes tell, those of blocks not yet found the same since.
        // Each block is compared at the state the file is in as it is read, so a move while
        // the blocks are compared costs those compared before it, not all of them.
        const size_t n = last - first;
        std::vector<Block> marks(n, Block::Skipped);
        auto compare = [&](size_t b, size_t e) {
            for (size_t i = b; i < e && !c.stop.load(std::memory_order_relaxed); ++i)
                marks[i] = c.compareBlock(first + i);
        };
        try {
            parallel::forThreadRanges(n, 4, compare);
        } catch (const parallel::Stopped &) {
            compare(0, n);
        }
        // Let go of while compared: what it found is not asked for.
        if (c.stop.load(std::memory_order_relaxed))
            return {};
        if (std::find(marks.begin(), marks.end(), Block::Gone) != marks.end())
            continue; // cut short or replaced meanwhile: told above
        if (std::string d = c.span(marks, first, Block::Differs); !d.empty())
            return keep("was rewritten in " + d);
        if (std::string u = c.span(marks, first, Block::Unreadable); !u.empty())
            return keep("was written to before " + u + " were compared with those opened");
        const auto after = fileState(c.fd);
        if (!after)
            continue;
        const uint64_t gen = c.generationOf(*after);
        bool all = true;
        for (size_t k = first; k < last && all; ++k)
            all = c.sameAt[k].load(std::memory_order_acquire) == gen;
        if (!all) {
            // Written to while compared: the blocks compared before that, once more.
            if (attempt < 3)
                continue;
            return "is being written to";
        }
        for (size_t k = 0; k < c.blocks && all && !whole; ++k)
            all = c.sameAt[k].load(std::memory_order_acquire) == gen;
        if (all) {
            // Touched: its bytes are those opened.
            const std::lock_guard lock(c.mutex);
            if (c.moved == *after)
                c.compared = *after;
        } else {
            compareSoon();
        }
        return {};
    }
}

FileContent::Core::Told FileContent::Core::byState()
{
    const auto now = fileState(fd);
    {
        const std::lock_guard lock(mutex);
        if (!changed.empty())
            return {changed};
        if (now && *now == compared)
            return {{}, true};
    }
    if (!now || !sameFile(*now, *opened))
        return {keep(describeChange(*opened, now))};
    return {};
}

std::string FileContent::Core::knownChange()
{
    if (!opened)
        return {};
    const Told told = byState();
    // Only its times moved: the worker compares its bytes.
    if (told.change.empty() && !told.asCompared)
        compareSoon();
    return told.change;
}

std::string FileContent::Core::verify(size_t first, size_t last)
{
    if (!opened)
        return {};
    // Compared whatever the state says: a rewrite within the second of the last write shows
    // in none of its times.
    if (const Told told = byState(); !told.change.empty())
        return told.change;
    const size_t n = last - first;
    std::vector<Block> marks(n, Block::Same);
    auto compare = [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            if (const Block d = digestBlock(first + i); d != Block::Same)
                marks[i] = d;
    };
    try {
        parallel::forThreadRanges(n, 4, compare);
    } catch (const parallel::Stopped &) {
        compare(0, n);
    }
    if (std::string d = span(marks, first, Block::Differs); !d.empty())
        return keep("was rewritten in " + d);
    if (std::string u = span(marks, first, Block::Unreadable); !u.empty())
        return "could not be read in " + u;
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

void FileContent::prepareRead(uint64_t from, uint64_t to) const
{
    m_core->prepare(from, to);
}

std::string FileContent::verify(uint64_t from, uint64_t to) const
{
    const auto [first, last] = m_core->blocksOf(from, to);
    return m_core->verify(first, last);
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
