/*
 * Keeps a channel's samples as immutable chunks listed in an immutable table, and moves heap
 * chunks into an unlinked, memory-mapped file. An edit copies the table's stretch list, changes
 * the copy and swaps in a new table as its last step, so other holders of the old table are
 * undisturbed and an exception midway leaves the store as it was. Reads find their stretch by
 * binary search over running start positions, then go through the chunk's own visitor. Spilling
 * replaces chunks by mapped equivalents without changing a position or value; each mapping holds a
 * reference to its file.
 */
#include "utils/orvbase/chunkstore.h"

#include "lib/memory/pages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <unordered_map>

namespace orvane {

namespace {

using Kind = SampleChunk::Kind;

// Returns a chunk whose samples are still uninitialised: the caller fills them through a
// const_cast of `data` before the chunk goes into a table, and nobody writes to them after that.
std::shared_ptr<SampleChunk> heapChunk(SampleType type, size_t n)
{
    auto c = std::make_shared<SampleChunk>();
    c->kind = Kind::Heap;
    c->type = type;
    c->size = n;
    const size_t bytes = std::max<size_t>(1, n * sampleTypeSize(type));
    void *p = ::operator new(bytes, std::align_val_t(64));
    // The deleter must name the same 64-byte alignment as the allocation, since aligned memory has
    // to be released by the matching aligned operator delete.
    c->storage = std::shared_ptr<const void>(
        p, [](const void *q) { ::operator delete(const_cast<void *>(q), std::align_val_t(64)); });
    c->data = p;
    return c;
}

// The file spilled chunks live in: unlinked as soon as it is made, so nothing is left behind
// however the program ends; the descriptor and the mappings keep it until the last chunk goes.
class SpillFile {
public:
    explicit SpillFile(const std::string &dir)
    {
        namespace fs = std::filesystem;
        const fs::path folder = dir.empty() ? fs::temp_directory_path() : fs::path(dir);
        std::string templ = (folder / ".orvane-samples-XXXXXX").string();
        // mkstemp replaces the X's in `templ` with the name it picked, so the path is copied only
        // afterwards; once the file is unlinked, the path serves error messages alone.
        m_fd = ::mkstemp(templ.data());
        if (m_fd < 0)
            throw std::runtime_error("cannot make a spill file in '" + folder.string() +
                                     "': " + std::strerror(errno));
        m_path = templ;
        ::unlink(m_path.c_str());
    }
    SpillFile(const SpillFile &) = delete;
    SpillFile &operator=(const SpillFile &) = delete;
    ~SpillFile() { ::close(m_fd); }

    // Appends `bytes` at a page boundary; the offset written at.
    off_t append(const void *data, size_t bytes)
    {
        const off_t page = off_t(memory::pageSize());
        // Rounds the end up to a page, because a file mapping has to start at a page boundary.
        // With 4096-byte pages, an end of 5000 gives 8192, while an end of exactly 4096 stays
        // 4096.
        const off_t at = (m_end + page - 1) / page * page;
        const char *p = static_cast<const char *>(data);
        // pwrite may take fewer bytes than asked, so the loop goes on from what is done. An
        // interrupted call is repeated; a write of 0 bytes is reported as a full disk, as retrying
        // it could loop forever.
        for (size_t done = 0; done < bytes;) {
            const ssize_t w = ::pwrite(m_fd, p + done, bytes - done, at + off_t(done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                throw std::runtime_error("cannot write the spill file '" + m_path +
                                         "': " + std::strerror(w < 0 ? errno : ENOSPC));
            done += size_t(w);
        }
        // Moved only after the whole block is written: after a failure the next append starts at
        // the same offset again and overwrites the partial block.
        m_end = at + off_t(bytes);
        return at;
    }
    int fd() const { return m_fd; }
    const std::string &path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
    off_t m_end = 0;
};

// A read-only shared mapping of spilled bytes: clean page cache the kernel may drop.
struct SpillMapping {
    // Holds the descriptor open for as long as the mapping lives, which keeps the `fd` stored in
    // the chunk usable.
    std::shared_ptr<SpillFile> file;
    void *addr = nullptr;
    size_t bytes = 0;
    ~SpillMapping()
    {
        if (addr)
            memory::unmap(addr, bytes);
    }
};

// Appends the samples of `c` to the file and returns a new chunk that reads them through a
// mapping. It reads `c.data` directly, so `c` must not be a source chunk, whose samples are
// reached through its array instead.
std::shared_ptr<SampleChunk> spillChunk(const std::shared_ptr<SpillFile> &file,
                                        const SampleChunk &c)
{
    const size_t bytes = c.nbytes();
    const off_t at = file->append(c.data, bytes);
    auto m = std::make_shared<SpillMapping>();
    m->file = file;
    m->bytes = bytes;
    void *p = memory::mapFile(file->fd(), uint64_t(at), bytes, memory::Access::Read, true);
    if (!p)
        throw std::runtime_error("cannot map the spill file '" + file->path() +
                                 "': " + std::strerror(errno));
    // Set only once mapping has succeeded; until then the null address keeps the destructor from
    // unmapping anything.
    m->addr = p;
    auto out = std::make_shared<SampleChunk>();
    out->kind = Kind::Spilled;
    out->type = c.type;
    out->size = c.size;
    out->data = p;
    out->fd = file->fd();
    out->fileOffset = uint64_t(at);
    out->storage = std::move(m);
    return out;
}

} // namespace

// Even an empty store gets a table, with the single start 0, because size() reads the last start
// without a null check.
ChunkStore::ChunkStore() : m_table(makeTable({})) {}

// Ten samples in chunks of 4 give three stretches of 4, 4 and 2: the reserve rounds the count up
// and the last stretch takes what is left.
ChunkStore::ChunkStore(const SampleArray &source, size_t chunkSamples)
    : m_type(source.dtype()), m_chunkSamples(std::max<size_t>(1, chunkSamples))
{
    std::vector<Stretch> stretches;
    const size_t n = source.size();
    stretches.reserve((n + m_chunkSamples - 1) / m_chunkSamples);
    for (size_t b = 0; b < n; b += m_chunkSamples) {
        auto c = std::make_shared<SampleChunk>();
        c->kind = Kind::Source;
        c->type = m_type;
        c->source = source.slice(b, b + m_chunkSamples);
        c->size = c->source.size();
        stretches.push_back({std::move(c), 0, std::min(m_chunkSamples, n - b)});
    }
    m_table = makeTable(std::move(stretches));
}

ChunkStore ChunkStore::fromValues(std::span<const double> values)
{
    return fromValuesTyped(values);
}

ChunkStore ChunkStore::fromValues(std::span<const float> values)
{
    return fromValuesTyped(values);
}

// The sample type follows T, and all values land in a single chunk, so a later write to even one
// sample copies the whole of it.
template <class T> ChunkStore ChunkStore::fromValuesTyped(std::span<const T> values)
{
    ChunkStore s;
    s.m_type = std::is_same_v<T, float> ? SampleType::Float32 : SampleType::Float64;
    s.m_chunkSamples = std::max<size_t>(1, values.size());
    if (values.empty())
        return s;
    auto c = heapChunk(s.m_type, values.size());
    std::copy(values.begin(), values.end(), static_cast<T *>(const_cast<void *>(c->data)));
    std::vector<Stretch> stretches;
    stretches.push_back({std::move(c), 0, values.size()});
    s.m_table = makeTable(std::move(stretches));
    return s;
}

// Builds the running sums that lookups rely on: stretch sizes 4, 4 and 2 give starts 0, 4, 8 and
// 10. The extra last entry is the total size and lets stretch i end at starts[i + 1] without a
// special case.
std::shared_ptr<const ChunkStore::Table> ChunkStore::makeTable(std::vector<Stretch> stretches)
{
    auto t = std::make_shared<Table>();
    t->stretches = std::move(stretches);
    t->starts.resize(t->stretches.size() + 1);
    for (size_t i = 0; i < t->stretches.size(); ++i)
        t->starts[i + 1] = t->starts[i] + t->stretches[i].size;
    return t;
}

// With starts 0, 4, 8 and 10, position 4 gives stretch 1 and position 3 gives stretch 0. A
// position at or past the size gives the number of stretches, which is no valid index, so callers
// check the range before they index with it.
size_t ChunkStore::stretchAt(size_t position) const
{
    const auto &s = m_table->starts;
    // The last start not after `position`.
    return size_t(std::upper_bound(s.begin(), s.end(), position) - s.begin()) - 1;
}

// Compares chunk identity, not the sample within the chunk: after an erase in one store, the same
// position may read a different sample of a chunk both still hold.
bool ChunkStore::sharesChunkAt(size_t position, const ChunkStore &other) const
{
    if (position >= size() || position >= other.size())
        return false;
    return m_table->stretches[stretchAt(position)].chunk ==
           other.m_table->stretches[other.stretchAt(position)].chunk;
}

// Counts whole chunks, as that is the memory held: a chunk of which erase() left only a small part
// still counts in full, and one split into two stretches counts once.
size_t ChunkStore::heapBytes() const
{
    size_t total = 0;
    std::unordered_map<const SampleChunk *, bool> seen;
    for (const auto &p : m_table->stretches)
        if (p.chunk->kind == Kind::Heap && seen.emplace(p.chunk.get(), true).second)
            total += p.chunk->nbytes();
    return total;
}

size_t ChunkStore::spilledBytes() const
{
    size_t total = 0;
    std::unordered_map<const SampleChunk *, bool> seen;
    for (const auto &p : m_table->stretches)
        if (p.chunk->kind == Kind::Spilled && seen.emplace(p.chunk.get(), true).second)
            total += p.chunk->nbytes();
    return total;
}

double ChunkStore::at(size_t i) const
{
    if (i >= size())
        throw std::out_of_range("index " + std::to_string(i) + " is out of bounds for size " +
                                std::to_string(size()));
    double out = 0;
    visitRange(i, i + 1, [&](size_t, auto s) { out = double(s[0]); });
    return out;
}

SampleArray ChunkStore::toArray(size_t begin, size_t end) const
{
    end = std::min(end, size());
    begin = std::min(begin, end);
    if (begin < end) {
        const size_t i = stretchAt(begin);
        const Stretch &p = m_table->stretches[i];
        if (p.chunk->kind == Kind::Source && end <= m_table->starts[i + 1]) {
            // Turns a store position into one within the chunk. If erasing [3, 5) left a 10-sample
            // chunk as stretches at offsets 0 and 5, with starts 0, 3 and 8, then position 4 is
            // chunk sample 5 + (4 - 3) = 6.
            const size_t from = p.offset + (begin - m_table->starts[i]);
            return p.chunk->source.slice(from, from + (end - begin));
        }
    }
    // May start uninitialised because the visit below covers every sample of the clamped range.
    SampleArray out = SampleArray::uninitialized(m_type, end - begin);
    out.visitMutable([&](auto dst) {
        visitRange(begin, end, [&](size_t at, auto src) {
            std::copy(src.begin(), src.end(), dst.begin() + std::ptrdiff_t(at - begin));
        });
    });
    return out;
}

std::vector<double> ChunkStore::toDoubles(size_t begin, size_t end) const
{
    end = std::min(end, size());
    begin = std::min(begin, end);
    std::vector<double> out(end - begin);
    visitRange(begin, end, [&](size_t at, auto src) {
        std::copy(src.begin(), src.end(), out.begin() + std::ptrdiff_t(at - begin));
    });
    return out;
}

std::pair<size_t, size_t> ChunkStore::write(size_t begin, std::span<const double> values)
{
    return writeTyped(begin, values);
}

std::pair<size_t, size_t> ChunkStore::write(size_t begin, std::span<const float> values)
{
    return writeTyped(begin, values);
}

// Rebuilds each stretch the values overlap as a fresh heap chunk: old samples first, new ones on
// top. With starts 0, 4, 8 and 10, three values written at 3 replace stretches 0 and 1, and the
// result is {0, 8}, wider than the samples written.
template <class T>
std::pair<size_t, size_t> ChunkStore::writeTyped(size_t begin, std::span<const T> values)
{
    const size_t n = size();
    // Compares with the room left rather than adding `begin` and the count, which could overflow;
    // the first test keeps the subtraction from wrapping.
    if (begin > n || values.size() > n - begin)
        throw std::out_of_range(std::to_string(values.size()) + " samples written at " +
                                std::to_string(begin) + " run past the end of " +
                                std::to_string(n));
    if (values.empty())
        return {begin, begin};
    const size_t end = begin + values.size();
    const auto &old = *m_table;
    std::vector<Stretch> stretches = old.stretches;
    const size_t first = stretchAt(begin);
    size_t last = first;
    for (size_t i = first; i < stretches.size() && old.starts[i] < end; ++i, ++last) {
        const Stretch &p = old.stretches[i];
        const size_t at = old.starts[i];
        // Sized to the stretch, not to the old chunk, so samples that erase() had cut off are not
        // carried along and the new stretch starts at offset 0.
        auto c = heapChunk(m_type, p.size);
        auto fill = [&](auto *dst) {
            using D = std::remove_pointer_t<decltype(dst)>;
            p.chunk->visit(p.offset, p.size,
                           [&](auto src) { std::copy(src.begin(), src.end(), dst); });
            // Both bounds are store positions. For values written at [3, 6) and a stretch at [4,
            // 8), k runs over 4 and 5, putting values[1] and values[2] into dst[0] and dst[1].
            const size_t from = std::max(begin, at), to = std::min(end, at + p.size);
            for (size_t k = from; k < to; ++k)
                dst[k - at] = D(values[k - begin]);
        };
        if (m_type == SampleType::Float32)
            fill(static_cast<float *>(const_cast<void *>(c->data)));
        else
            fill(static_cast<double *>(const_cast<void *>(c->data)));
        stretches[i] = {std::move(c), 0, p.size};
    }
    // Has to be read before the swap below, which may free the table `old` refers to.
    const std::pair<size_t, size_t> replaced{old.starts[first], old.starts[last]};
    m_table = makeTable(std::move(stretches)); // `old` may go here
    return replaced;
}

// Erasing [3, 5) from a single 10-sample stretch leaves a head of 3 samples at offset 0 and a tail
// of 5 at offset 5, both on the same chunk. The chunk therefore stays whole in memory while either
// part is left.
void ChunkStore::erase(size_t begin, size_t end)
{
    end = std::min(end, size());
    if (begin >= end)
        return;
    const auto &old = *m_table;
    std::vector<Stretch> stretches;
    // One more than before is enough: the count grows only when the gap lies inside a single
    // stretch and splits it.
    stretches.reserve(old.stretches.size() + 1);
    for (size_t i = 0; i < old.stretches.size(); ++i) {
        const Stretch &p = old.stretches[i];
        const size_t a = old.starts[i], b = old.starts[i + 1];
        if (b <= begin || a >= end) {
            stretches.push_back(p);
            continue;
        }
        if (a < begin) // the head before the gap
            stretches.push_back({p.chunk, p.offset, begin - a});
        if (b > end) // the tail after it
            stretches.push_back({p.chunk, p.offset + (end - a), b - end});
    }
    m_table = makeTable(std::move(stretches));
}

// An empty store takes over the tail entirely, its sample type and chunk size included, so types
// are compared only when both sides hold samples. Appending a store to itself works, since the
// list being extended is a separate copy.
void ChunkStore::append(const ChunkStore &tail)
{
    if (tail.empty())
        return;
    if (empty()) {
        *this = tail;
        return;
    }
    if (tail.m_type != m_type)
        throw std::invalid_argument("cannot join " + sampleTypeName(tail.m_type) + " samples to " +
                                    sampleTypeName(m_type) + " samples");
    std::vector<Stretch> stretches = m_table->stretches;
    stretches.insert(stretches.end(), tail.m_table->stretches.begin(),
                     tail.m_table->stretches.end());
    m_table = makeTable(std::move(stretches));
}

size_t ChunkStore::spill(const std::string &dir)
{
    // A heap chunk every reference of which is in this table; one shared with another table
    // (a running snapshot's, the live channel's) stays where it is.
    std::unordered_map<const SampleChunk *, long> refs;
    // Must come before the stretch list is copied below, because that copy raises the use counts.
    // A chunk split by erase() appears twice here and has a use count of 2, so it still qualifies.
    for (const auto &p : m_table->stretches)
        if (p.chunk->kind == Kind::Heap)
            ++refs[p.chunk.get()];
    std::unordered_map<const SampleChunk *, std::shared_ptr<const SampleChunk>> moved;
    for (const auto &p : m_table->stretches)
        if (p.chunk->kind == Kind::Heap && p.chunk.use_count() == refs[p.chunk.get()])
            moved.emplace(p.chunk.get(), nullptr);
    if (moved.empty())
        return 0;
    // Made only when there is something to move. An exception from here on leaves the table
    // untouched, which lets spillOrKeep() try another folder.
    auto file = std::make_shared<SpillFile>(dir);
    std::vector<Stretch> stretches = m_table->stretches;
    size_t bytes = 0;
    for (auto &p : stretches) {
        const auto it = moved.find(p.chunk.get());
        if (it == moved.end())
            continue;
        // Writes a chunk at its first stretch only; further stretches on it reuse the mapped chunk
        // with their offsets unchanged.
        if (!it->second) {
            it->second = spillChunk(file, *p.chunk);
            bytes += p.chunk->nbytes();
        }
        p.chunk = it->second;
    }
    // Start writing back now, so the pages can be dropped rather than held dirty.
    memory::dropFileCache(file->fd());
    m_table = makeTable(std::move(stretches));
    return bytes;
}

struct SpillWriter::File {
    std::shared_ptr<SpillFile> file;
};

SpillWriter::SpillWriter(const std::string &dir)
    : m_file(std::make_unique<File>(File{std::make_shared<SpillFile>(dir)}))
{
}

// Defined here, where File is a complete type, as the unique_ptr needs that to delete it.
SpillWriter::~SpillWriter() = default;

// Blocks from successive calls share one file, each at its own page boundary. A returned store may
// outlive the writer, because its mapping holds the file too.
ChunkStore SpillWriter::write(std::span<const double> values)
{
    ChunkStore s;
    s.m_chunkSamples = std::max<size_t>(1, values.size());
    if (values.empty())
        return s;
    // Only spillChunk's reading of it: the bytes go to the file from `values` itself.
    SampleChunk view;
    // Borrows the caller's values without owning them; the returned chunk reads the mapping
    // instead, so the span need only last for this call.
    view.type = SampleType::Float64;
    view.size = values.size();
    view.data = values.data();
    std::vector<ChunkStore::Stretch> stretches;
    stretches.push_back({spillChunk(m_file->file, view), 0, values.size()});
    s.m_table = ChunkStore::makeTable(std::move(stretches));
    return s;
}

void SpillWriter::startWriteBack()
{
    memory::dropFileCache(m_file->file->fd());
}

// An empty result means the first try worked. One message for a non-empty `dir` means the fallback
// folder took the chunks, two that they stayed in memory. Only runtime errors, file system errors
// among them, lead to the next try; others, such as running out of memory, reach the caller.
std::vector<std::string> ChunkStore::spillOrKeep(const std::string &dir)
{
    std::vector<std::string> failed;
    for (const std::string &folder :
         dir.empty() ? std::vector<std::string>{{}} : std::vector<std::string>{dir, {}}) {
        try {
            spill(folder);
            break;
        } catch (const std::runtime_error &e) {
            failed.emplace_back(e.what());
        }
    }
    return failed;
}

} // namespace orvane
