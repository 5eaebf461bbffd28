#include "utils/orvbase/samplearray.h"
#include "utils/orvbase/mappedfiles.h"

#include "lib/memory/faultguard.h"
#include "lib/memory/filecontent.h"
#include "lib/memory/pages.h"
#include "lib/parallel/pool.h"
#include "utils/orvbase/chunkstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace orvane {

std::string sampleTypeName(SampleType type)
{
    return type == SampleType::Float32 ? "float32" : "float64";
}

size_t sampleTypeSize(SampleType type)
{
    return type == SampleType::Float32 ? 4 : 8;
}

namespace {

constexpr size_t kParallelGrain = size_t(1) << 20;

// `bytes` of storage aligned for vector loads, freed with the last owner.
std::shared_ptr<char> alignedBytes(size_t bytes)
{
    return std::shared_ptr<char>(static_cast<char *>(::operator new(bytes, std::align_val_t(64))),
                                 [](char *p) { ::operator delete(p, std::align_val_t(64)); });
}

// Runs f(begin, end) over [0, n) in chunks on the pool, serially for short arrays.
template <class F> void forRanges(size_t n, F &&f)
{
    if (n < 2 * kParallelGrain) {
        f(size_t(0), n);
        return;
    }
    const size_t chunks = (n + kParallelGrain - 1) / kParallelGrain;
    parallel::run(chunks, [&](size_t i) {
        const size_t b = i * kParallelGrain;
        f(b, std::min(n, b + kParallelGrain));
    });
}

// Samples [first, first + n) of `source` into `out` (of the source's type), in parallel.
void readSource(const SampleSource &source, size_t first, size_t n, void *out)
{
    forRanges(n, [&](size_t b, size_t e) {
        if (source.dtype() == SampleType::Float32)
            source.read(first + b, std::span<float>(static_cast<float *>(out) + b, e - b));
        else
            source.read(first + b, std::span<double>(static_cast<double *>(out) + b, e - b));
    });
}

// Lets the kernel take the whole pages of [p, p + bytes) of a file mapping out of this
// process's resident memory; they come back from the page cache when touched again. Only for
// mappings nothing was written into (a private page written would be lost).
void dropFilePages(const void *p, size_t bytes)
{
    memory::dropPages(const_cast<void *>(p), bytes);
}

// The pages a read of [p, p + bytes) may have brought in, within the mapping [lo, hi) it read
// from: those it touched and the neighbours a fault maps with them (the kernel maps up to
// 64 KiB about a faulting page of a file already cached), so short reads leave none behind.
// Only for mappings nothing was written into.
void dropReadPages(const char *p, size_t bytes, const char *lo, const char *hi)
{
    constexpr uintptr_t around = uintptr_t(64) << 10;
    const uintptr_t a = std::max(uintptr_t(p) / around * around, uintptr_t(lo));
    const uintptr_t e =
        std::min((uintptr_t(p) + bytes + around - 1) / around * around, uintptr_t(hi));
    if (e > a)
        memory::dropPages(reinterpret_cast<void *>(a), e - a);
}

// A long pass drops the file pages it read behind it: a recording read once end to end then
// holds no more resident memory than the stretch being read.
constexpr size_t kDropBehindBytes = size_t(1) << 20;

// Which samples a question about a file is about: [first, last) of `item` bytes each of the
// buffer asked (all of them by default), and how: compared as the file's state asks, only what
// was found so far (none compared), their digests taken before a read, or compared with their
// digests whatever the state says (what a save copied).
enum class Ask { Compare, Known, Prepare, Verify };
struct Asked {
    size_t first = 0, last = SIZE_MAX, item = 1;
    Ask how = Ask::Compare;
    bool whole() const { return first == 0 && last == SIZE_MAX; }
};

// An open file that samples are mapped from, shared by the buffers mapping it, with what it
// was when opened: another program may cut it short or rewrite it while it is mapped.
struct MappedFile {
    // Its bytes [offset, offset + bytes) are the samples that tell whether it changed.
    MappedFile(int f, FileId i, std::string p = {}, uint64_t offset = 0, uint64_t bytes = 0)
        : fd(f), id(i), path(std::move(p)),
          content(std::make_unique<memory::FileContent>(f, offset, bytes))
    {
    }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    ~MappedFile()
    {
        content.reset();
        ::close(fd);
    }
    // How the file differs on disk from what was mapped, in a sentence naming it; empty when
    // it does not. A file renamed over this one leaves this one whole: not a change.
    // `faulted`: a guarded mapping took a fault during the read asked about, and a page read
    // as zeros stays so even when the file grows back: any other state than the one opened
    // is then a change. A mapping that holds such zeros asks with Fault::Zeroed: it is
    // changed for good, whatever the file holds now.
    enum class Fault { None, During, Zeroed };
    std::string change(Fault fault = Fault::None) const
    {
        return told(fault, content ? content->change() : std::string());
    }
    // The same for its bytes [from, to) alone (see memory::FileContent).
    std::string change(Fault fault, uint64_t from, uint64_t to) const
    {
        return told(fault, content ? content->change(from, to) : std::string());
    }
    // The same as far as found without comparing bytes (see SampleArray::knownChange).
    std::string knownChange(Fault fault) const
    {
        return told(fault, content ? content->knownChange() : std::string());
    }
    // Its bytes [from, to) compared with their digests whatever its state says.
    std::string verify(Fault fault, uint64_t from, uint64_t to) const
    {
        return told(fault, content ? content->verify(from, to) : std::string());
    }
    std::string told(Fault fault, std::string how) const
    {
        if (!content)
            return {};
        if (how.empty() && fault == Fault::Zeroed)
            how = "was cut short while its samples were read";
        if (how.empty() && fault == Fault::During) {
            const auto now = memory::fileState(fd);
            const auto &opened = content->opened();
            if (!(now && opened && *now == *opened))
                how = "was cut short while its samples were read";
        }
        return how.empty() ? how
                           : "'" + path + "' changed on disk since it was opened (it " + how +
                                 "): its samples not yet read cannot be read";
    }
    int fd;
    FileId id;
    std::string path;
    std::unique_ptr<memory::FileContent> content;
};

FileId fileIdOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

// Every private mapping of a file that samples are read through, whichever buffer made it, so
// that a file can be let go of while its samples are still read (moveMappingsOff). Mappings of
// these files are made, reprotected and replaced under the mutex only.
struct MappedRange {
    const SampleBuffer *owner;
    char *at;
    size_t bytes;
    std::shared_ptr<const MappedFile> file;
    // A stretch of an assembled range rather than the owner's own mapping.
    bool assembled;
};
struct Mappings {
    std::mutex mutex;
    std::vector<MappedRange> ranges;
};
// Never destroyed: buffers of static arrays go after every static of this file.
Mappings &mappings()
{
    static Mappings *m = new Mappings;
    return *m;
}

} // namespace

void SampleSource::read(size_t, std::span<float>) const
{
    throw std::logic_error("this sample source reads " + sampleTypeName(dtype()) + ", not float32");
}

void SampleSource::read(size_t, std::span<double>) const
{
    throw std::logic_error("this sample source reads " + sampleTypeName(dtype()) + ", not float64");
}

// Owned memory, a private file mapping, a source converted on demand or a chunk store. A
// mapping starts read-only; writableData() turns it copy-on-write, so the kernel copies only
// the pages that get written. A source is converted into owned memory on the first flat
// access, once; a chunk store is assembled once (see flatChunks).
class SampleBuffer : public std::enable_shared_from_this<SampleBuffer> {
public:
    explicit SampleBuffer(std::shared_ptr<const ChunkStore> chunks)
        : m_bytes(chunks->size() * sampleTypeSize(chunks->dtype())), m_chunks(std::move(chunks))
    {
    }
    explicit SampleBuffer(std::shared_ptr<const SampleSource> source)
        : m_bytes(source->size() * sampleTypeSize(source->dtype())), m_source(std::move(source))
    {
    }
    // The same source, already converted into `converted`, which the two buffers share until
    // either writes (see writableData).
    SampleBuffer(std::shared_ptr<const SampleSource> source, std::shared_ptr<char> converted)
        : SampleBuffer(std::move(source))
    {
        m_convertedHold = std::move(converted);
        m_converted.store(m_convertedHold.get(), std::memory_order_release);
    }
    // Takes over a vector's storage: no copy.
    template <class T>
    explicit SampleBuffer(std::vector<T> v)
        : m_bytes(v.size() * sizeof(T)), m_vector(std::make_shared<std::vector<T>>(std::move(v)))
    {
        if (m_bytes)
            m_data =
                reinterpret_cast<char *>(static_cast<std::vector<T> *>(m_vector.get())->data());
    }
    explicit SampleBuffer(size_t bytes) : m_bytes(bytes)
    {
        if (bytes)
            m_data = static_cast<char *>(::operator new(bytes, std::align_val_t(64)));
    }
    // With `like`, the bytes `like` maps (its file and offset, read under the mappings'
    // mutex, so that a mapping being let go of is not mapped again from the file it leaves).
    SampleBuffer(std::shared_ptr<const MappedFile> file, uint64_t offset, size_t bytes,
                 const std::string &what, const SampleBuffer *like = nullptr)
        : m_bytes(bytes)
    {
        Mappings &all = mappings();
        const std::lock_guard lock(all.mutex);
        m_file = like ? like->m_file : std::move(file);
        m_fileOffset = like ? like->m_fileOffset : offset;
        if (!bytes)
            return;
        const uint64_t page = memory::pageSize();
        const uint64_t start = m_fileOffset / page * page;
        m_mapBytes = size_t(m_fileOffset - start) + bytes;
        void *p = memory::mapFile(m_file->fd, start, m_mapBytes, memory::Access::Read, false);
        if (!p)
            throw std::runtime_error("cannot map '" + what + "': " + std::strerror(errno));
        m_map = static_cast<char *>(p);
        m_data = m_map + (m_fileOffset - start);
        m_guard = memory::guardMapping(m_map, m_mapBytes);
        all.ranges.push_back({this, m_map, m_mapBytes, m_file, false});
    }
    SampleBuffer(const SampleBuffer &) = delete;
    SampleBuffer &operator=(const SampleBuffer &) = delete;
    ~SampleBuffer()
    {
        if (m_map || m_region) {
            Mappings &all = mappings();
            const std::lock_guard lock(all.mutex);
            std::erase_if(all.ranges, [this](const MappedRange &r) { return r.owner == this; });
        }
        memory::unguardMapping(m_guard);
        memory::unguardMapping(m_regionGuard);
        if (m_region)
            memory::unmap(m_region, m_regionBytes);
        if (m_map)
            memory::unmap(m_map, m_mapBytes);
        else if (m_data && !m_vector)
            ::operator delete(m_data, std::align_val_t(64));
    }

    const char *data() const
    {
        if (m_chunks)
            return flatChunks();
        return m_source ? converted() : m_data;
    }
    char *writableData()
    {
        if (m_chunks)
            return ownChunks();
        if (m_source) {
            char *p = converted();
            const std::lock_guard lock(m_convert);
            if (m_convertedHold.use_count() > 1) {
                // Shared with a copy, which must not see this write: this buffer takes its own.
                std::shared_ptr<char> own = alignedBytes(m_bytes);
                std::memcpy(own.get(), p, m_bytes);
                p = own.get();
                m_convertedHold = std::move(own);
                m_converted.store(p, std::memory_order_release);
            }
            m_sourceWritten.store(true);
            return p;
        }
        if (m_map && !m_writable) {
            const std::lock_guard lock(mappings().mutex);
            memory::setGuardWritable(m_guard, true);
            if (!memory::protect(m_map, m_mapBytes, memory::Access::ReadWrite)) {
                memory::setGuardWritable(m_guard, false);
                throw std::runtime_error(std::string("cannot write mapped samples: ") +
                                         std::strerror(errno));
            }
            m_writable = true;
        }
        return m_data;
    }
    bool mapped() const { return m_map != nullptr || lazy(); }
    bool written() const { return m_writable; }
    // The source while its samples have not been written (converted or not).
    const std::shared_ptr<const SampleSource> &source() const { return m_source; }
    bool lazy() const { return m_source && !m_sourceWritten.load(); }
    // A buffer of the same source that shares what of it is converted: a copy that reads no
    // file for samples already read, so a file changed since cannot alter it.
    std::shared_ptr<SampleBuffer> sourceCopy() const
    {
        const std::lock_guard lock(m_convert);
        return m_convertedHold ? std::make_shared<SampleBuffer>(m_source, m_convertedHold)
                               : std::make_shared<SampleBuffer>(m_source);
    }
    // The source while nothing is converted yet.
    const SampleSource *pendingSource() const
    {
        return m_source && !m_converted.load(std::memory_order_acquire) ? m_source.get() : nullptr;
    }
    size_t samples() const { return m_chunks ? m_chunks->size() : m_source ? m_source->size() : 0; }
    // The pages read from files leave this process's resident memory (see dropFilePages).
    void releaseFilePages() const
    {
        if (m_map && !m_writable) {
            dropFilePages(m_map, m_mapBytes);
            return;
        }
        if (!pendingChunks() || !m_converted.load(std::memory_order_acquire))
            return;
        const std::lock_guard lock(m_convert);
        if (m_region) {
            for (const auto &[from, to] : m_regionFiles)
                dropFilePages(m_region + from, to - from);
        } else if (m_flat.m_buffer) {
            m_flat.m_buffer->releaseFilePages();
        }
    }
    // releaseFilePages() over the assembled range's bytes [from, to) only, the pages a read
    // there may have brought in (see dropReadPages).
    void releaseFilePages(size_t from, size_t to) const
    {
        if (!pendingChunks() || !m_converted.load(std::memory_order_acquire))
            return;
        const std::lock_guard lock(m_convert);
        if (!m_region)
            return;
        for (const auto &[a, b] : m_regionFiles) {
            const size_t lo = std::max(a, from), hi = std::min(b, to);
            if (lo < hi)
                dropReadPages(m_region + lo, hi - lo, m_region + a, m_region + b);
        }
    }
    // Whether a mapping of this buffer holds zeros for pages its file no longer had.
    bool tookZeros() const
    {
        uint32_t region = 0;
        {
            const std::lock_guard lock(m_convert);
            region = m_regionGuard;
        }
        return memory::guardedFaults(m_guard) || (region && memory::guardedFaults(region));
    }
    // Where a stretch visited from `p` lies in a file mapping nothing was written into.
    bool unwrittenMapping() const { return m_map && !m_writable; }
    // The file mapping's bytes (page-aligned start).
    std::pair<const char *, const char *> mappedRange() const
    {
        return {m_map, m_map + m_mapBytes};
    }
    // The chunks while they hold the samples (no mutable access yet).
    const ChunkStore *pendingChunks() const
    {
        return m_chunks && !m_chunksWritten.load(std::memory_order_acquire) ? m_chunks.get()
                                                                            : nullptr;
    }
    // A second private mapping of the same file bytes (the first one unwritten).
    std::shared_ptr<SampleBuffer> remap() const
    {
        return std::make_shared<SampleBuffer>(nullptr, 0, m_bytes, "mapped samples", this);
    }
    // The files an array's samples are mapped from, its chunks' and flat view's included.
    static void addFiles(const SampleArray &a, std::vector<FileId> &out)
    {
        if (a.m_buffer)
            a.m_buffer->addFiles(out);
    }
    void addFiles(std::vector<FileId> &out) const
    {
        {
            const std::lock_guard lock(mappings().mutex);
            if (m_file)
                out.push_back(m_file->id);
        }
        if (m_chunks)
            for (size_t i = 0; i < m_chunks->stretchCount(); ++i) {
                const SampleChunk &c = *m_chunks->stretchChunk(i);
                if (c.kind == SampleChunk::Kind::Source && c.source.m_buffer &&
                    c.source.m_buffer.get() != this)
                    c.source.m_buffer->addFiles(out);
            }
        SampleArray flat;
        {
            const std::lock_guard lock(m_convert);
            flat = m_flat;
        }
        if (flat.m_buffer && flat.m_buffer.get() != this)
            flat.m_buffer->addFiles(out);
    }
    // How a file the samples are still read from differs from what it was when mapped: the
    // mapped file, the source's, the chunks' sources and the flat view's. Samples already
    // converted into memory are whole and not asked about. `asked`: which samples, or none
    // compared (see SampleArray::knownChange).
    std::optional<std::string> changedOnDisk(bool faulted = false, const Asked &asked = {}) const
    {
        // Owned memory reads no file: nothing to ask (the common case after an edit).
        if (!m_map && !m_source && !m_chunks)
            return std::nullopt;
        std::shared_ptr<const MappedFile> file;
        {
            const std::lock_guard lock(mappings().mutex);
            file = m_map ? m_file : nullptr;
        }
        if (file) {
            using Fault = MappedFile::Fault;
            const Fault fault = memory::guardedFaults(m_guard) ? Fault::Zeroed
                                : faulted                      ? Fault::During
                                                               : Fault::None;
            const uint64_t from = m_fileOffset + asked.first * asked.item;
            const uint64_t to = asked.whole() || !asked.item || asked.last > m_bytes / asked.item
                                    ? m_fileOffset + m_bytes
                                    : m_fileOffset + asked.last * asked.item;
            std::string c;
            if (asked.how == Ask::Known)
                c = file->knownChange(fault);
            else if (asked.how == Ask::Prepare && file->content)
                file->content->prepareRead(from, to);
            else if (asked.how == Ask::Verify)
                c = file->verify(fault, from, to);
            else if (asked.how == Ask::Compare)
                c = file->change(fault, from, to);
            if (!c.empty())
                return c;
        }
        if (m_source && !m_converted.load(std::memory_order_acquire)) {
            const size_t n = m_source->size(), a = std::min(asked.first, n);
            const size_t count = std::min(asked.last, n) - a;
            switch (asked.how) {
            case Ask::Known:
                return m_source->knownChange();
            case Ask::Prepare:
                m_source->prepareRead(a, count);
                return std::nullopt;
            case Ask::Verify:
                return m_source->verifyAsOpened(a, count);
            case Ask::Compare:
                break;
            }
            if (asked.whole())
                return m_source->changedOnDisk();
            return m_source->rangeChangedOnDisk(a, count);
        }
        if (m_chunks && !m_chunksWritten.load(std::memory_order_acquire)) {
            // A written trace holds many stretches of a few arrays: each is asked once, about
            // the samples of it the range's stretches read.
            struct Part {
                const SampleBuffer *buffer;
                Asked asked;
            };
            std::vector<Part> parts;
            const size_t n = m_chunks->size();
            const size_t lo = std::min(asked.first, n), hi = std::min(asked.last, n);
            for (size_t i = lo < hi ? m_chunks->stretchIndex(lo) : m_chunks->stretchCount();
                 i < m_chunks->stretchCount(); ++i) {
                const auto [s0, s1] = m_chunks->stretchRange(i);
                if (s0 >= hi)
                    break;
                const SampleChunk &c = *m_chunks->stretchChunk(i);
                const SampleBuffer *b = c.source.m_buffer.get();
                if (c.kind != SampleChunk::Kind::Source || !b || b == this)
                    continue;
                const size_t from =
                    c.source.m_offset + m_chunks->stretchOffset(i) + (std::max(lo, s0) - s0);
                const size_t to = from + (std::min(hi, s1) - std::max(lo, s0));
                const auto it = std::find_if(parts.begin(), parts.end(),
                                             [b](const Part &p) { return p.buffer == b; });
                if (it == parts.end()) {
                    parts.push_back({b, {from, to, c.source.itemSize(), asked.how}});
                } else {
                    it->asked.first = std::min(it->asked.first, from);
                    it->asked.last = std::max(it->asked.last, to);
                }
            }
            // Zeros mapped into the assembled range stay there: its files' changes are told.
            bool zeroed = false;
            {
                const std::lock_guard lock(m_convert);
                zeroed = m_regionGuard && memory::guardedFaults(m_regionGuard);
            }
            for (const Part &p : parts)
                if (auto change = p.buffer->changedOnDisk(faulted || zeroed, p.asked))
                    return change;
        }
        SampleArray flat;
        {
            const std::lock_guard lock(m_convert);
            flat = m_flat;
        }
        if (flat.m_buffer && flat.m_buffer.get() != this) {
            Asked within = asked;
            if (!asked.whole()) {
                within.item = flat.itemSize();
                within.first = flat.m_offset + std::min(asked.first, flat.m_size);
                within.last = flat.m_offset + std::min(asked.last, flat.m_size);
            }
            return flat.m_buffer->changedOnDisk(faulted, within);
        }
        return std::nullopt;
    }
    // The access [at, at + bytes) of this buffer's mappings has now; under the mappings' mutex.
    memory::Access accessOf(const MappedRange &r) const
    {
        const bool written = r.assembled ? m_chunksWritten.load() : m_writable.load();
        return written ? memory::Access::ReadWrite : memory::Access::Read;
    }
    // A mapping of this buffer now reads `file` from `offset`; under the mappings' mutex.
    void movedTo(MappedRange &r, std::shared_ptr<const MappedFile> file, uint64_t offset)
    {
        if (!r.assembled) {
            const uint64_t page = memory::pageSize();
            m_fileOffset = offset + m_fileOffset % page;
            m_file = file;
        }
        r.file = std::move(file);
    }

private:
    // The chunks as one flat array: the array they all view when they are one unbroken run of
    // it (an untouched channel: no copy); else one address range over them in which every
    // stretch held in a file (a mapped source, a spilled chunk) is that file mapped again, so
    // a written trace costs the pages read, not a copy; the rest is copied in.
    const char *flatChunks() const
    {
        if (char *p = m_converted.load(std::memory_order_acquire))
            return p;
        const std::lock_guard lock(m_convert);
        if (char *p = m_converted.load(std::memory_order_relaxed))
            return p;
        if (!m_bytes)
            return nullptr;
        char *p = nullptr;
        if (auto run = SampleArray::unbrokenRun(*m_chunks)) {
            m_flat = std::move(*run);
            p = const_cast<char *>(static_cast<const char *>(m_flat.rawData()));
        } else {
            p = assemble();
        }
        m_converted.store(p, std::memory_order_release);
        return p;
    }

    // Where stretch i of the chunks lies in a file: descriptor and byte offset, and the
    // mapped file when it is a recording's (a spill file is never let go of). Read under the
    // mappings' mutex.
    struct Backing {
        int fd = -1;
        uint64_t offset = 0;
        std::shared_ptr<const MappedFile> file;
    };
    static std::optional<Backing> backingOf(const ChunkStore &s, size_t i)
    {
        const SampleChunk &c = *s.stretchChunk(i);
        const uint64_t item = sampleTypeSize(c.type);
        if (c.kind == SampleChunk::Kind::Spilled && c.fd >= 0)
            return Backing{c.fd, c.fileOffset + s.stretchOffset(i) * item, nullptr};
        if (c.kind != SampleChunk::Kind::Source || !c.source.m_buffer)
            return std::nullopt;
        const SampleBuffer &b = *c.source.m_buffer;
        if (!b.m_map || b.m_writable || !b.m_file)
            return std::nullopt;
        return Backing{b.m_file->fd,
                       b.m_fileOffset + (c.source.m_offset + s.stretchOffset(i)) * item, b.m_file};
    }

    char *assemble() const
    {
        const ChunkStore &s = *m_chunks;
        const size_t item = sampleTypeSize(s.dtype());
        const size_t page = memory::pageSize();
        const size_t bytes = (m_bytes + page - 1) / page * page;
        // The reserve is charged to nothing (a writable one the size of a recording larger
        // than memory may be refused); only the pages copied into become anonymous memory.
        void *r = memory::reserve(bytes);
        if (!r)
            throw std::bad_alloc();
        char *base = static_cast<char *>(r);
        struct Reserve {
            char *base;
            size_t bytes;
            ~Reserve()
            {
                if (base)
                    memory::unmap(base, bytes);
            }
        } reserve{base, bytes};
        std::vector<std::pair<size_t, size_t>> copies;     // sample ranges
        std::vector<std::pair<size_t, size_t>> fileRanges; // byte ranges mapped from files
        Mappings &all = mappings();
        std::unique_lock mapping(all.mutex);
        std::vector<MappedRange> recorded;
        for (size_t i = 0; i < s.stretchCount(); ++i) {
            const auto [a, e] = s.stretchRange(i);
            const size_t from = a * item, to = e * item;
            const auto backing = backingOf(s, i);
            // Whole pages inside the stretch (to the reserve's end for the last one) are
            // mapped from the file where the file's page grid lines up with ours.
            size_t mapFrom = 0, mapTo = 0;
            if (backing && from % page == backing->offset % page) {
                mapFrom = (from + page - 1) / page * page;
                mapTo = e == s.size() ? bytes : to / page * page;
            }
            if (mapFrom < mapTo &&
                memory::mapFileOver(base + mapFrom, backing->fd, backing->offset + (mapFrom - from),
                                    mapTo - mapFrom)) {
                fileRanges.emplace_back(mapFrom, mapTo);
                if (backing->file)
                    recorded.push_back(
                        {this, base + mapFrom, mapTo - mapFrom, backing->file, true});
                if (from < mapFrom)
                    copies.emplace_back(a, mapFrom / item);
                if (mapTo < to)
                    copies.emplace_back(mapTo / item, e);
                continue;
            }
            if (mapFrom < mapTo) // a failed fixed map may have left a hole: fill it again
                memory::reserve(mapTo - mapFrom, base + mapFrom);
            copies.emplace_back(a, e);
        }
        all.ranges.insert(all.ranges.end(), recorded.begin(), recorded.end());
        mapping.unlock();
        // Should the copies fail, the reserve goes and so must its record.
        struct Recorded {
            const SampleBuffer *owner;
            bool keep = false;
            ~Recorded()
            {
                if (keep)
                    return;
                Mappings &all = mappings();
                const std::lock_guard lock(all.mutex);
                std::erase_if(all.ranges, [this](const MappedRange &r) {
                    return r.owner == owner && r.assembled;
                });
            }
        } record{this};
        for (const auto &[a, e] : copies) {
            const size_t from = a * item / page * page;
            const size_t to = std::min(bytes, (e * item + page - 1) / page * page);
            if (!memory::protect(base + from, to - from, memory::Access::ReadWrite))
                throw std::bad_alloc();
        }
        parallel::run(copies.size(), [&](size_t k) {
            s.visitRange(copies[k].first, copies[k].second, [&](size_t at, auto v) {
                std::memcpy(base + at * item, v.data(), v.size() * item);
            });
        });
        record.keep = true;
        if (!fileRanges.empty())
            m_regionGuard = memory::guardMapping(base, bytes);
        m_region = std::exchange(reserve.base, nullptr);
        m_regionBytes = bytes;
        m_regionFiles = std::move(fileRanges);
        return base;
    }

    // Flat storage of this buffer's own, for writing: a borrowed run is copied (a mapping is
    // mapped again), an assembled range turns copy-on-write (copied when that cannot be had),
    // and the chunks no longer say what the samples are.
    char *ownChunks()
    {
        flatChunks();
        const std::lock_guard lock(m_convert);
        if (!m_chunksWritten.load(std::memory_order_relaxed)) {
            char *p = nullptr;
            if (!m_region) {
                m_flat = m_flat.copy();
                p = static_cast<char *>(m_flat.mutableRawData());
            } else if (const std::lock_guard mapping(mappings().mutex);
                       (memory::setGuardWritable(m_regionGuard, true),
                        memory::protect(m_region, m_regionBytes, memory::Access::ReadWrite))) {
                // Under the mutex: a mapping let go of meanwhile keeps the access it has.
                m_chunksWritten.store(true, std::memory_order_release);
                p = m_region;
            } else {
                // More than the commit limit allows as private writable pages: a copy.
                m_flat = SampleArray::uninitialized(m_chunks->dtype(), m_chunks->size());
                p = static_cast<char *>(m_flat.mutableRawData());
                std::memcpy(p, m_region, m_bytes);
            }
            m_converted.store(p, std::memory_order_release);
            m_chunksWritten.store(true, std::memory_order_release);
        }
        return m_converted.load(std::memory_order_relaxed);
    }

    char *converted() const
    {
        if (char *p = m_converted.load(std::memory_order_acquire))
            return p;
        const std::lock_guard lock(m_convert);
        if (char *p = m_converted.load(std::memory_order_relaxed))
            return p;
        if (!m_bytes)
            return nullptr;
        std::shared_ptr<char> held = alignedBytes(m_bytes);
        char *p = held.get();
        readSource(*m_source, 0, m_source->size(), p);
        // Read whole, or not kept: a file cut short meanwhile read as zeros.
        if (auto change = m_source->changedOnDisk())
            throw FileChangedError(*change);
        m_convertedHold = std::move(held);
        m_converted.store(p, std::memory_order_release);
        return p;
    }

    char *m_data = nullptr;
    size_t m_bytes = 0;
    std::shared_ptr<const SampleSource> m_source;
    mutable std::mutex m_convert;
    mutable std::atomic<char *> m_converted{nullptr};
    // A source's converted samples, which copies of the buffer may share (guarded by m_convert).
    mutable std::shared_ptr<char> m_convertedHold;
    std::atomic<bool> m_sourceWritten{false};
    std::shared_ptr<void> m_vector; // a vector whose storage m_data is
    std::shared_ptr<const ChunkStore> m_chunks;
    mutable SampleArray m_flat;       // the chunks' flat view, once made, unless assembled
    mutable char *m_region = nullptr; // the assembled range
    mutable size_t m_regionBytes = 0;
    mutable std::vector<std::pair<size_t, size_t>> m_regionFiles;
    std::atomic<bool> m_chunksWritten{false};
    char *m_map = nullptr;
    size_t m_mapBytes = 0;
    std::shared_ptr<const MappedFile> m_file;
    uint64_t m_fileOffset = 0;
    std::atomic<bool> m_writable{false};
    uint32_t m_guard = 0;               // the mapping's fault guard
    mutable uint32_t m_regionGuard = 0; // the assembled range's
};

// A slice's own conversion of its range, made on its first flat view.
struct SampleWindow {
    std::mutex mutex;
    std::atomic<const void *> ready{nullptr};
    std::unique_ptr<std::byte[]> data; // new[] storage is aligned for either type
    SampleArray held;                  // or the samples of a chunked array's range
};

namespace {

struct ThreadChunk {
    std::unique_ptr<std::byte[]> data;
    bool busy = false;
};
thread_local ThreadChunk t_chunk;

} // namespace

SampleArray::ChunkBuffer::ChunkBuffer() : m_own(t_chunk.busy)
{
    if (m_own) {
        m_data = new std::byte[kChunk * sizeof(double)];
        return;
    }
    if (!t_chunk.data)
        t_chunk.data = std::make_unique_for_overwrite<std::byte[]>(kChunk * sizeof(double));
    t_chunk.busy = true;
    m_data = t_chunk.data.get();
}

SampleArray::ChunkBuffer::~ChunkBuffer()
{
    if (m_own)
        delete[] m_data;
    else
        t_chunk.busy = false;
}

SampleArray::SampleArray() = default;

SampleArray SampleArray::fromSource(std::shared_ptr<const SampleSource> source)
{
    if (!source)
        throw std::invalid_argument("sample array: no source to read from");
    SampleArray a;
    a.m_type = source->dtype();
    a.m_size = source->size();
    a.m_buffer = std::make_shared<SampleBuffer>(std::move(source));
    return a;
}

bool SampleArray::isLazy() const
{
    return m_buffer && m_buffer->lazy();
}

const SampleSource *SampleArray::lazySource() const
{
    if (!m_buffer)
        return nullptr;
    const SampleSource *source = m_buffer->pendingSource();
    if (source && m_window && m_window->ready.load(std::memory_order_acquire))
        return nullptr;
    return source;
}

SampleArray SampleArray::fromChunks(const ChunkStore &store)
{
    SampleArray a;
    a.m_type = store.dtype();
    a.m_size = store.size();
    a.m_buffer = std::make_shared<SampleBuffer>(std::make_shared<const ChunkStore>(store));
    return a;
}

bool SampleArray::isChunked() const
{
    return pendingChunks() != nullptr;
}

const ChunkStore *SampleArray::pendingChunks() const
{
    return m_buffer ? m_buffer->pendingChunks() : nullptr;
}

void SampleArray::releaseResidentPages() const
{
    if (m_buffer)
        m_buffer->releaseFilePages();
}

void SampleArray::releaseResidentPages(size_t first, size_t count) const
{
    first = std::min(first, m_size);
    count = std::min(count, m_size - first);
    if (count == 0 || !m_buffer)
        return;
    const size_t item = itemSize();
    if (const ChunkStore *held = pendingChunks()) {
        const size_t begin = m_offset + first, end = begin + count;
        // The flat view, where one was assembled, maps the same files once more.
        m_buffer->releaseFilePages(begin * item, end * item);
        for (size_t i = held->stretchIndex(begin); i < held->stretchCount(); ++i) {
            const auto [a, b] = held->stretchRange(i);
            if (a >= end)
                break;
            const size_t from = std::max(begin, a), to = std::min(end, b);
            const SampleChunk &c = *held->stretchChunk(i);
            const size_t at = held->stretchOffset(i) + (from - a);
            if (c.kind == SampleChunk::Kind::Source) {
                c.source.releaseResidentPages(at, to - from);
            } else if (c.kind == SampleChunk::Kind::Spilled) {
                const char *base = static_cast<const char *>(c.data);
                dropReadPages(base + at * item, (to - from) * item, base, base + c.nbytes());
            }
        }
        return;
    }
    if (m_buffer->unwrittenMapping()) {
        const auto [lo, hi] = m_buffer->mappedRange();
        dropReadPages(m_buffer->data() + (m_offset + first) * item, count * item, lo, hi);
    }
}

ChunkStore SampleArray::chunks() const
{
    const ChunkStore *held = pendingChunks();
    if (!held)
        return ChunkStore(*this);
    ChunkStore out = held->snapshot();
    if (m_offset + m_size < out.size())
        out.erase(m_offset + m_size, out.size());
    if (m_offset > 0)
        out.erase(0, m_offset);
    return out;
}

std::optional<SampleArray> SampleArray::unbrokenRun(const ChunkStore &store)
{
    const SampleBuffer *buffer = nullptr;
    size_t start = 0, next = 0;
    for (size_t i = 0; i < store.stretchCount(); ++i) {
        const SampleChunk &c = *store.stretchChunk(i);
        if (c.kind != SampleChunk::Kind::Source || !c.source.m_buffer)
            return std::nullopt;
        const size_t at = c.source.m_offset + store.stretchOffset(i);
        if (i == 0) {
            buffer = c.source.m_buffer.get();
            start = next = at;
        } else if (c.source.m_buffer.get() != buffer || at != next) {
            return std::nullopt;
        }
        next = at + (store.stretchRange(i).second - store.stretchRange(i).first);
    }
    if (!buffer)
        return std::nullopt;
    SampleArray run = store.stretchChunk(0)->source;
    run.m_offset = start;
    run.m_size = next - start;
    // Part of a lazy source converts only its own range when viewed flat, as a slice does.
    run.m_window = buffer->pendingSource() && (start != 0 || run.m_size != buffer->samples())
                       ? std::make_shared<SampleWindow>()
                       : nullptr;
    return run;
}

void SampleArray::visitStretches(size_t first, size_t count, StretchVisitor v) const
{
    const ChunkStore &store = *pendingChunks();
    const size_t begin = m_offset + first, end = begin + count;
    for (size_t i = store.stretchIndex(begin); i < store.stretchCount(); ++i) {
        const auto [a, b] = store.stretchRange(i);
        if (a >= end)
            break;
        const size_t from = std::max(begin, a), to = std::min(end, b);
        const SampleChunk &c = *store.stretchChunk(i);
        const size_t at = store.stretchOffset(i) + (from - a);
        const size_t item = itemSize();
        const bool long_ = (to - from) * item >= kDropBehindBytes;
        if (c.kind == SampleChunk::Kind::Source) {
            // A lazy source converts chunk by chunk here too.
            c.source.visitChunks(at, to - from, [&](size_t k, auto s) {
                v.call(v.context, from - m_offset + (k - at), s.data(), s.size());
                if (long_ && c.source.m_buffer->unwrittenMapping())
                    dropFilePages(s.data(), s.size() * item);
            });
        } else {
            c.visit(at, to - from, [&](auto s) {
                v.call(v.context, from - m_offset, s.data(), s.size());
                if (long_ && c.kind == SampleChunk::Kind::Spilled)
                    dropFilePages(s.data(), s.size() * item);
            });
        }
    }
}

SampleArray SampleArray::uninitialized(SampleType type, size_t n)
{
    SampleArray a;
    a.m_type = type;
    a.m_size = n;
    a.m_buffer = std::make_shared<SampleBuffer>(n * sampleTypeSize(type));
    return a;
}

SampleArray SampleArray::zeros(SampleType type, size_t n)
{
    SampleArray a = uninitialized(type, n);
    char *p = static_cast<char *>(a.mutableRawData());
    const size_t item = sampleTypeSize(type);
    forRanges(n, [&](size_t b, size_t e) { std::memset(p + b * item, 0, (e - b) * item); });
    return a;
}

SampleArray SampleArray::fromSpan(std::span<const float> v)
{
    SampleArray a = uninitialized(SampleType::Float32, v.size());
    float *p = static_cast<float *>(a.mutableRawData());
    forRanges(v.size(),
              [&](size_t b, size_t e) { std::copy(v.begin() + b, v.begin() + e, p + b); });
    return a;
}

SampleArray SampleArray::fromSpan(std::span<const double> v)
{
    SampleArray a = uninitialized(SampleType::Float64, v.size());
    double *p = static_cast<double *>(a.mutableRawData());
    forRanges(v.size(),
              [&](size_t b, size_t e) { std::copy(v.begin() + b, v.begin() + e, p + b); });
    return a;
}

// The vector's storage is kept as it is: a long filter result is not copied once more.
SampleArray SampleArray::fromVector(std::vector<float> v)
{
    SampleArray a;
    a.m_type = SampleType::Float32;
    a.m_size = v.size();
    a.m_buffer = std::make_shared<SampleBuffer>(std::move(v));
    return a;
}

SampleArray SampleArray::fromVector(std::vector<double> v)
{
    SampleArray a;
    a.m_type = SampleType::Float64;
    a.m_size = v.size();
    a.m_buffer = std::make_shared<SampleBuffer>(std::move(v));
    return a;
}

SampleArray SampleArray::mapFile(const std::string &path, uint64_t offset, size_t count,
                                 SampleType type)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open '" + path + "': " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw std::runtime_error("cannot read '" + path + "': " + std::strerror(err));
    }
    const size_t item = sampleTypeSize(type);
    const uint64_t size = uint64_t(st.st_size);
    if (count > (UINT64_MAX - offset) / item || offset + count * item > size) {
        ::close(fd);
        throw std::runtime_error("'" + path + "' holds " + std::to_string(size) + " bytes; " +
                                 std::to_string(count) + " " + sampleTypeName(type) +
                                 " samples at byte " + std::to_string(offset) +
                                 " run past its end");
    }
    if (offset % item == 0) {
        SampleArray a;
        a.m_type = type;
        a.m_size = count;
        auto file = std::make_shared<const MappedFile>(
            fd, FileId{uint64_t(st.st_dev), uint64_t(st.st_ino)}, path, offset, count * item);
        a.m_buffer = std::make_shared<SampleBuffer>(std::move(file), offset, count * item, path);
        return a;
    }
    // A mapping keeps the file's alignment, and samples must lie on their own size: read them.
    SampleArray a = uninitialized(type, count);
    char *out = static_cast<char *>(a.mutableRawData());
    for (size_t done = 0, want = count * item; done < want;) {
        const ssize_t r = ::pread(fd, out + done, want - done, off_t(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            const int err = r < 0 ? errno : EIO;
            ::close(fd);
            throw std::runtime_error("cannot read '" + path + "': " + std::strerror(err));
        }
        done += size_t(r);
    }
    ::close(fd);
    return a;
}

bool SampleArray::isMapped() const
{
    return m_buffer && m_buffer->mapped();
}

std::vector<FileId> mappedFiles(const SampleArray &samples)
{
    std::vector<FileId> out;
    SampleBuffer::addFiles(samples, out);
    std::vector<FileId> unique;
    for (const FileId &f : out)
        if (std::find(unique.begin(), unique.end(), f) == unique.end())
            unique.push_back(f);
    return unique;
}

namespace {

// An unnamed file in `dir`, so that nothing is left behind however the program ends.
int unnamedFile(const std::string &dir)
{
    int fd = -1;
#ifdef O_TMPFILE
    fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
        std::string name = dir + "/.orvane-samples-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.c_str());
    }
    return fd;
}

} // namespace

void moveMappingsOff(FileId file, const std::string &dirIn)
{
    const std::string dir = dirIn.empty() ? std::filesystem::temp_directory_path().string() : dirIn;
    const size_t page = memory::pageSize();
    // Arrays made from the file while a round copies are moved by the next round.
    for (int round = 0; round < 64; ++round) {
        struct Move {
            std::shared_ptr<const SampleBuffer> owner;
            char *at;
            size_t bytes;
            uint64_t to = 0;
        };
        std::vector<Move> moves;
        bool unowned = false;
        std::string shown;
        std::shared_ptr<const MappedFile> original;
        {
            Mappings &all = mappings();
            const std::lock_guard lock(all.mutex);
            for (const MappedRange &r : all.ranges)
                if (r.file->id == file) {
                    shown = r.file->path;
                    if (!original)
                        original = r.file;
                    // Without an owner for a moment: a buffer still being made or going.
                    if (auto owner = r.owner->weak_from_this().lock())
                        moves.push_back({std::move(owner), r.at, r.bytes});
                    else
                        unowned = true;
                }
        }
        if (moves.empty() && !unowned)
            return;
        if (moves.empty()) {
            std::this_thread::yield();
            continue;
        }
        // A copy of a file changed on disk would hold its zeros or new bytes as the samples,
        // and tell no more: such mappings stay where they are, and say so.
        if (const std::string c = original->change(); !c.empty())
            throw FileChangedError(c);
        for (const Move &m : moves)
            if (m.owner->tookZeros())
                throw FileChangedError(original->change(MappedFile::Fault::Zeroed));
        const int fd = unnamedFile(dir);
        if (fd < 0)
            throw std::runtime_error("cannot make a temporary file in '" + dir +
                                     "' to keep mapped samples in: " + std::strerror(errno));
        auto copy = std::make_shared<MappedFile>(fd, fileIdOf(fd), shown);
        copy->content.reset(); // an unnamed file of ours, which no other program changes
        // Each mapping's bytes as it shows them (written pages included), read from it in
        // chunks while other threads go on reading it.
        constexpr size_t chunk = size_t(8) << 20;
        uint64_t end = 0;
        for (Move &m : moves) {
            m.to = end;
            for (size_t done = 0; done < m.bytes;) {
                const ssize_t w =
                    ::pwrite(fd, m.at + done, std::min(chunk, m.bytes - done), off_t(m.to + done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    throw std::runtime_error("cannot copy mapped samples to a temporary file in '" +
                                             dir + "': " + std::strerror(w < 0 ? errno : ENOSPC));
                done += size_t(w);
            }
            end += (m.bytes + page - 1) / page * page;
        }
        if (const std::string c = original->change(); !c.empty())
            throw FileChangedError(c);
        Mappings &all = mappings();
        const std::lock_guard lock(all.mutex);
        for (const Move &m : moves) {
            const auto it =
                std::find_if(all.ranges.begin(), all.ranges.end(), [&](const MappedRange &r) {
                    return r.owner == m.owner.get() && r.at == m.at;
                });
            if (it == all.ranges.end())
                continue;
            // In place, at the same address: every view of the samples stays valid.
            if (!memory::mapFileOver(m.at, fd, m.to, m.bytes, m.owner->accessOf(*it)))
                throw std::runtime_error(std::string("cannot map the copy of mapped samples: ") +
                                         std::strerror(errno));
            const_cast<SampleBuffer &>(*m.owner).movedTo(*it, copy, m.to);
        }
    }
}

const void *SampleArray::rawData() const
{
    if (!m_buffer)
        return nullptr;
    if (m_window && m_buffer->pendingChunks()) {
        // A range of a chunked array: its own run of a source array, or a copy of it.
        SampleWindow &w = *m_window;
        if (const void *p = w.ready.load(std::memory_order_acquire))
            return p;
        const std::lock_guard lock(w.mutex);
        if (const void *p = w.ready.load(std::memory_order_relaxed))
            return p;
        if (m_size == 0)
            return nullptr;
        const ChunkStore range = chunks();
        auto run = unbrokenRun(range);
        w.held = run ? std::move(*run) : range.toArray(0, m_size);
        w.ready.store(w.held.rawData(), std::memory_order_release);
        return w.ready.load(std::memory_order_relaxed);
    }
    if (m_window && m_buffer->pendingSource()) {
        SampleWindow &w = *m_window;
        if (const void *p = w.ready.load(std::memory_order_acquire))
            return p;
        const std::lock_guard lock(w.mutex);
        if (const void *p = w.ready.load(std::memory_order_relaxed))
            return p;
        if (m_size == 0)
            return nullptr;
        auto data = std::make_unique_for_overwrite<std::byte[]>(nbytes());
        readSource(*m_buffer->source(), m_offset, m_size, data.get());
        if (auto change = m_buffer->source()->rangeChangedOnDisk(m_offset, m_size))
            throw FileChangedError(*change);
        w.data = std::move(data);
        w.ready.store(w.data.get(), std::memory_order_release);
        return w.data.get();
    }
    return m_buffer->data() + m_offset * itemSize();
}

void *SampleArray::mutableRawData()
{
    if (!m_buffer)
        return nullptr;
    return m_buffer->writableData() + m_offset * itemSize();
}

double SampleArray::at(size_t i) const
{
    if (i >= m_size)
        throw std::out_of_range("index " + std::to_string(i) + " is out of bounds for size " +
                                std::to_string(m_size));
    const ReadMark mark = markRead();
    prepareRead(i, 1);
    const double v = readAt(i);
    checkRead(mark, i, 1);
    return v;
}

double SampleArray::readAt(size_t i) const
{
    if (const ChunkStore *store = pendingChunks())
        return store->at(m_offset + i);
    if (const SampleSource *source = lazySource()) {
        if (m_type == SampleType::Float64) {
            double v = 0;
            source->read(m_offset + i, std::span<double>(&v, 1));
            return v;
        }
        float v = 0;
        source->read(m_offset + i, std::span<float>(&v, 1));
        return double(v);
    }
    auto one = [i](auto s) { return double(s[i]); };
    return visitFlat(one);
}

SampleArray SampleArray::slice(size_t start, size_t end) const
{
    end = std::min(end, m_size);
    start = std::min(start, end);
    SampleArray a = *this;
    a.m_offset = m_offset + start;
    a.m_size = end - start;
    // A part of a lazy array converts only its own range when viewed flat.
    if (m_buffer && (m_buffer->pendingSource() || m_buffer->pendingChunks()) &&
        (a.m_offset != 0 || a.m_size != m_buffer->samples()))
        a.m_window = std::make_shared<SampleWindow>();
    else
        a.m_window.reset();
    return a;
}

std::optional<std::string> SampleArray::changedOnDisk() const
{
    return m_buffer ? m_buffer->changedOnDisk() : std::nullopt;
}

std::optional<std::string> SampleArray::changedOnDisk(size_t first, size_t count) const
{
    first = std::min(first, m_size);
    count = std::min(count, m_size - first);
    if (!m_buffer)
        return std::nullopt;
    return m_buffer->changedOnDisk(false, {m_offset + first, m_offset + first + count, itemSize()});
}

std::optional<std::string> SampleArray::knownChange() const
{
    if (!m_buffer)
        return std::nullopt;
    Asked known;
    known.how = Ask::Known;
    return m_buffer->changedOnDisk(false, known);
}

SampleArray::ReadMark SampleArray::markRead()
{
    return {memory::guardedFaults()};
}

void SampleArray::checkRead(ReadMark mark) const
{
    checkRead(mark, 0, m_size);
}

void SampleArray::checkRead(ReadMark mark, size_t first, size_t count) const
{
    if (!m_buffer)
        return;
    // Only the bytes read are compared: a file touched moments ago has its others compared
    // on a worker.
    const Asked read{m_offset + first, m_offset + first + count, itemSize()};
    if (auto change = m_buffer->changedOnDisk(memory::guardedFaults() != mark.faults, read))
        throw FileChangedError(*change);
}

void SampleArray::requireUnchanged() const
{
    if (auto change = changedOnDisk())
        throw FileChangedError(*change);
}

void SampleArray::requireAsOpened() const
{
    if (!m_buffer)
        return;
    Asked all;
    all.how = Ask::Verify;
    if (auto change = m_buffer->changedOnDisk(false, all))
        throw FileChangedError(*change);
}

void SampleArray::prepareRead(size_t first, size_t count) const
{
    if (!m_buffer || count == 0)
        return;
    Asked read{m_offset + first, m_offset + first + count, itemSize(), Ask::Prepare};
    m_buffer->changedOnDisk(false, read);
}

SampleArray SampleArray::copy() const
{
    // A copy of samples a changed file holds would change or read zeros. Those whose file was
    // only touched moments ago are compared where the copy is read, as every read is.
    if (isMapped() || pendingChunks())
        if (auto change = knownChange())
            throw FileChangedError(*change);
    if (pendingChunks())
        return fromChunks(chunks());
    if (m_buffer && m_buffer->lazy()) {
        // The source never changes: a copy reads it too, and shares what was converted from
        // it, so that samples read while the file was whole stay as read whatever the file
        // holds now; nothing of the file is compared here.
        SampleArray a = *this;
        a.m_buffer = m_buffer->sourceCopy();
        a.m_window = m_window ? std::make_shared<SampleWindow>() : nullptr;
        return a;
    }
    if (m_buffer && m_buffer->mapped() && !m_buffer->written()) {
        SampleArray a = *this;
        a.m_buffer = m_buffer->remap();
        return a;
    }
    return visit([](auto s) { return fromSpan(s); });
}

std::vector<double> SampleArray::toDoubles() const
{
    const ReadMark mark = markRead();
    std::vector<double> out(m_size);
    forRanges(m_size, [&](size_t b, size_t e) {
        visitChunks(b, e - b, [&](size_t at, auto s) {
            std::copy(s.begin(), s.end(), out.begin() + std::ptrdiff_t(at));
        });
    });
    checkRead(mark);
    return out;
}

SampleArray SampleArray::astype(SampleType type) const
{
    const ReadMark mark = markRead();
    SampleArray out = uninitialized(type, m_size);
    out.visitMutable([&](auto d) {
        forRanges(m_size, [&](size_t b, size_t e) {
            visitChunks(b, e - b, [&](size_t at, auto s) {
                for (size_t i = 0; i < s.size(); ++i)
                    d[at + i] = static_cast<typename decltype(d)::element_type>(s[i]);
            });
        });
    });
    checkRead(mark);
    return out;
}

} // namespace orvane
