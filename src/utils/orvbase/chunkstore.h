#pragma once

#include "utils/orvbase/samplearray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

// One stretch of samples that never changes once made: either a view of a source array (no
// copy: a file mapping stays a file mapping) or samples of its own, on the heap or read back
// from a spill file.
struct SampleChunk {
    enum class Kind { Source, Heap, Spilled };
    Kind kind = Kind::Heap;
    SampleType type = SampleType::Float64;
    size_t size = 0;
    // Kind::Source: the samples, read through the array's own accessors.
    SampleArray source;
    // Otherwise: the samples at `data`, kept alive by `storage`.
    const void *data = nullptr;
    std::shared_ptr<const void> storage;
    // Kind::Spilled: the file and byte offset the samples lie at (open while `storage` lives),
    // so a flat view can map them again rather than copy them.
    int fd = -1;
    uint64_t fileOffset = 0;

    size_t nbytes() const { return size * sampleTypeSize(type); }
    // Calls f(std::span<const float>) or f(std::span<const double>) with [offset, offset + n).
    template <class F> void visit(size_t offset, size_t n, F &&f) const
    {
        if (kind == Kind::Source) {
            source.slice(offset, offset + n).visit(f);
        } else if (type == SampleType::Float32) {
            f(std::span<const float>(static_cast<const float *>(data) + offset, n));
        } else {
            f(std::span<const double>(static_cast<const double *>(data) + offset, n));
        }
    }
};

// A channel's samples as a table of reference-counted chunks. Copies (snapshot()) share the
// table and the chunks and cost nothing; a write makes new chunks for the ones it touches and a
// new table, so an existing snapshot never sees it and readers take no lock. Dropping and
// joining splice the table; the samples stay where they are.
//
// Thread: one object is a value like any other (not synchronised); distinct objects sharing
// chunks may be read and written on different threads.
class ChunkStore {
public:
    static constexpr size_t kChunkSamples = size_t(1) << 20;

    // An empty float64 store.
    ChunkStore();
    // Views `source` in chunks of `chunkSamples` (at least 1); nothing is copied.
    explicit ChunkStore(const SampleArray &source, size_t chunkSamples = kChunkSamples);
    // A store of its own copy of `values`, in one heap chunk (none when empty).
    static ChunkStore fromValues(std::span<const double> values);
    static ChunkStore fromValues(std::span<const float> values);

    SampleType dtype() const { return m_type; }
    size_t size() const { return m_table->starts.back(); }
    bool empty() const { return size() == 0; }
    size_t chunkSamples() const { return m_chunkSamples; }
    // Entries of the table: each a chunk, or the part of one that splicing left.
    size_t stretchCount() const { return m_table->stretches.size(); }
    // Samples [first, last) that stretch i holds.
    std::pair<size_t, size_t> stretchRange(size_t i) const
    {
        return {m_table->starts[i], m_table->starts[i + 1]};
    }

    // The chunk stretch i reads, and the sample of that chunk the stretch starts at.
    const std::shared_ptr<const SampleChunk> &stretchChunk(size_t i) const
    {
        return m_table->stretches[i].chunk;
    }
    size_t stretchOffset(size_t i) const { return m_table->stretches[i].offset; }
    // The stretch holding sample `position` (the last one past the end).
    size_t stretchIndex(size_t position) const { return stretchAt(position); }

    // A structural copy sharing every chunk; later writes to either side are not seen by the
    // other.
    ChunkStore snapshot() const { return *this; }
    // True when both hold the very same chunk at sample `position` (of each).
    bool sharesChunkAt(size_t position, const ChunkStore &other) const;
    // Bytes of heap chunks the table refers to (each chunk once), and of spilled chunks.
    size_t heapBytes() const;
    size_t spilledBytes() const;

    // Sample i as double; throws std::out_of_range past the end.
    double at(size_t i) const;
    // Calls f(size_t position, std::span<const T>) for consecutive stretches covering
    // [begin, end) (clamped), T being float or double as the store holds.
    template <class F> void visitRange(size_t begin, size_t end, F &&f) const
    {
        end = std::min(end, size());
        if (begin >= end)
            return;
        const auto &t = *m_table;
        for (size_t i = stretchAt(begin); i < t.stretches.size() && t.starts[i] < end; ++i) {
            const size_t from = std::max(begin, t.starts[i]);
            const size_t to = std::min(end, t.starts[i + 1]);
            const Stretch &p = t.stretches[i];
            p.chunk->visit(p.offset + (from - t.starts[i]), to - from,
                           [&](auto span) { f(from, span); });
        }
    }
    // Samples [begin, end) in one array: a slice of the source when a single source chunk
    // holds them, else a copy.
    SampleArray toArray(size_t begin, size_t end) const;
    std::vector<double> toDoubles(size_t begin, size_t end) const;

    // Writes `values` (converted to the store's type) from sample `begin`; the chunks touched
    // are copied, the others stay shared. Returns the samples [first, last) of the chunks that
    // were replaced. Throws std::out_of_range when the values run past the end.
    std::pair<size_t, size_t> write(size_t begin, std::span<const double> values);
    std::pair<size_t, size_t> write(size_t begin, std::span<const float> values);
    // Removes samples [begin, end) (clamped) without copying any.
    void erase(size_t begin, size_t end);
    // Appends `tail`'s samples, sharing its chunks; throws std::invalid_argument when the
    // types differ.
    void append(const ChunkStore &tail);

    // Moves the heap chunks that no other table shares into a temporary file in `dir` (the
    // system's temporary folder when empty), read back mapped, so the kernel may evict them.
    // Returns the bytes moved. On failure nothing changes and std::runtime_error names the
    // file. The file is unlinked at once: it goes when the last chunk in it goes.
    size_t spill(const std::string &dir);
    // spill(dir), falling back to the system's temporary folder where `dir` cannot take the
    // chunks (a project on a read-only share), and keeping them in memory where neither can:
    // a failed spill costs memory, never samples. Returns why each failed try failed.
    std::vector<std::string> spillOrKeep(const std::string &dir);

private:
    friend class SpillWriter;
    struct Stretch {
        std::shared_ptr<const SampleChunk> chunk;
        size_t offset = 0; // within the chunk
        size_t size = 0;
    };
    struct Table {
        std::vector<Stretch> stretches;
        std::vector<size_t> starts{0}; // stretches.size() + 1 entries
    };

    size_t stretchAt(size_t position) const;
    template <class T> std::pair<size_t, size_t> writeTyped(size_t begin, std::span<const T> v);
    template <class T> static ChunkStore fromValuesTyped(std::span<const T> values);
    static std::shared_ptr<const Table> makeTable(std::vector<Stretch> stretches);

    std::shared_ptr<const Table> m_table;
    SampleType m_type = SampleType::Float64;
    size_t m_chunkSamples = kChunkSamples;
};

// Samples written straight into one spill file, each write a store of one spilled chunk:
// what spill() makes of heap chunks, for a pass that makes its result block by block, without
// a heap block filled and freed for each. The file is unlinked at once, as spill()'s; it goes
// when the writer and the last chunk in it go.
class SpillWriter {
public:
    // Throws std::runtime_error naming the folder when no file can be made in `dir` (the
    // system's temporary folder when empty).
    explicit SpillWriter(const std::string &dir);
    ~SpillWriter();
    SpillWriter(const SpillWriter &) = delete;
    SpillWriter &operator=(const SpillWriter &) = delete;

    // A float64 store of `values` (none when empty); throws std::runtime_error naming the
    // file when they cannot be written or mapped.
    ChunkStore write(std::span<const double> values);
    // Starts writing back what was written, so the pages can be dropped rather than held dirty.
    void startWriteBack();

private:
    struct File;
    std::unique_ptr<File> m_file;
};

} // namespace orvane
