#pragma once

#include "lib/h5/h5object.h"

#include <hdf5.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orvane::h5 {

// HDF5 filter id of blosc, as PyTables registers it.
inline constexpr H5Z_filter_t kBloscFilter = 32001;

// Registers our own blosc filter under 32001 (replacing any plugin), whose decoder checks every
// compressed chunk against its header before touching it.
void registerBloscFilter();

// PyTables' chunk shape for an array of `dims` (element size `itemSize`): about 64 KiB for
// small arrays growing with the size, whole rows kept together.
std::vector<hsize_t> pytablesChunkShape(const std::vector<hsize_t> &dims, size_t itemSize);

// A chunked array compressed with blosc (BloscLZ, level 9, byte shuffle), laid out as
// PyTables' CArray: the chunk shape above and a maximum shape of at least one chunk.
Dataset createBloscArray(Group &parent, const std::string &name, hid_t fileType,
                         const std::vector<hsize_t> &dims);

// Region of one chunk: its first element, its extent inside the array, and the chunk's full
// shape (the buffer's row-major layout).
struct ChunkRegion {
    const hsize_t *offset;
    const hsize_t *count;
    const hsize_t *chunkDims;
    int rank;
};

// Lays out the chunk of `region` and returns its bytes: either `chunk`, whose bytes outside the
// region are zero and inside it are the fill's to write, or the caller's own memory when that
// already holds the whole chunk in order. Called from several threads at once.
using ChunkFill = std::function<const char *(const ChunkRegion &region, char *chunk)>;
// Consumes one decoded chunk; called from several threads at once, each chunk once.
using ChunkUse = std::function<void(const ChunkRegion &region, const char *chunk)>;

// The coded chunks of an array in the order of its chunk grid.
using CodedChunks = std::vector<std::string>;

// Compresses the chunks of a blosc array in parallel and writes them directly; with `coded`,
// also hands back what was written.
void writeBloscChunks(Dataset &dataset, size_t itemSize, const ChunkFill &fill,
                      CodedChunks *coded = nullptr);
// The chunks of an array that createBloscArray made of `dims` and elements of `itemSize` bytes,
// coded as writeBloscChunks codes them but without HDF5, from any thread.
class BloscChunkCoder {
public:
    BloscChunkCoder(const std::vector<hsize_t> &dims, size_t itemSize);
    size_t chunks() const { return m_chunks; }
    // The most bytes all its coded chunks take.
    size_t bound() const;
    // Chunk `index` in the grid's order (the order writeCodedChunks takes); Error naming
    // `what` when blosc fails.
    std::string code(size_t index, const ChunkFill &fill, const std::string &what) const;

private:
    std::vector<hsize_t> m_dims, m_chunk;
    size_t m_itemSize = 0;
    size_t m_chunks = 0;
};
// Writes the chunks writeBloscChunks coded for an array of the same type, shape and chunks.
void writeCodedChunks(Dataset &dataset, const CodedChunks &coded);

// Hands every chunk of `dataset` to `use` in the memory type `memType` (element size
// `itemSize`). Blosc arrays of that exact type are decoded in parallel; any other layout is
// read by HDF5 and handed over in slabs of whole rows. Refuses, before allocating, an array
// whose decoded size exceeds `maxBytes`, and chunks larger than their array.
void readChunks(const Dataset &dataset, hid_t memType, size_t itemSize, uint64_t maxBytes,
                const ChunkUse &use);

// The rows of a two-dimensional float blosc array (rows x columns, each chunk whole rows, as
// pandas' blocks are laid out), decoded chunk by chunk as they are asked for: a table that
// would take gigabytes decoded costs the chunks being read. The chunk table is read once and
// the file is held by a descriptor of its own, so the array outlives the store that opened it.
// Read from several threads at once.
class StoredRows {
public:
    // Null for a layout it does not read this way (not chunked, another filter or type, a
    // chunk across the columns, a file in memory); the caller reads the array whole.
    static std::shared_ptr<const StoredRows> open(const Dataset &dataset);
    ~StoredRows();

    size_t rows() const { return m_rows; }
    size_t columns() const { return m_cols; }
    // Bytes of one stored cell: 8 for float64, 4 for float32.
    size_t itemSize() const { return m_itemSize; }
    // Rows [first, first + out.size()) of column `col` as double; Error for a damaged chunk,
    // std::out_of_range past the array.
    void read(size_t col, size_t first, std::span<double> out) const;
    // Rows [first, first + count) of every column, column j into to[j][first...], decoded
    // past the cache: for a reader that takes each chunk once. Errors as read().
    void readRows(size_t first, size_t count, std::span<double *const> to) const;
    // Rows of one stored chunk.
    size_t chunkRows() const { return m_chunkRows; }
    // Decoded bytes it keeps for the next reads.
    size_t cachedBytes() const;
    // Copies its coded chunks into a private temporary file and reads from that from then on,
    // so that the file it was opened from is no longer held; reads may go on meanwhile. Error
    // when the copy cannot be made (it then keeps reading the file).
    void keepOwnCopy() const;
    // True once it no longer reads the file it was opened from.
    bool ownsCopy() const;

    struct Cache;
    struct Source;

private:
    StoredRows() = default;
    std::shared_ptr<const std::vector<char>> chunk(size_t index) const;
    // Chunk `index` decoded into `raw` (room for one chunk).
    void decode(const Source &from, size_t index, char *raw) const;
    std::shared_ptr<const Source> source() const;

    std::string m_what;
    size_t m_rows = 0, m_cols = 0, m_chunkRows = 0, m_itemSize = 8;
    std::unique_ptr<Cache> m_cache;
};

// Decodes one blosc chunk that must hold exactly `expected` bytes; false for a damaged one.
bool bloscDecodeChunk(const char *data, size_t size, size_t expected, std::string *out);

// Worker count for chunk coding.
unsigned codingThreads();

} // namespace orvane::h5
