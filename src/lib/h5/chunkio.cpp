/*
 * Moves arrays in and out of HDF5 files chunk by chunk, doing the Blosc coding on several threads
 * while HDF5 creates arrays, locates chunks and stores coded bytes. An array made by
 * createBloscArray is filled by writeBloscChunks, or by writeCodedChunks from chunks that
 * BloscChunkCoder coded earlier without a file. readChunks decodes blosc-only arrays itself and
 * leaves the others to readSlabs. StoredRows takes chunk addresses and a descriptor in open, and
 * its later reads need neither HDF5 nor the library lock. The chunk number, row-major over
 * ChunkGrid, ties coding, writing and reading together.
 */
#include "lib/h5/chunkio_p.h"

#include "lib/h5/rawfile_p.h"
#include "lib/parallel/pool.h"

#include <blosc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <list>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace orvane::h5 {

namespace {

// cd_values as PyTables' blosc filter stores them: filter revision, blosc format, type size,
// chunk bytes, level, shuffle, codec (0 = BloscLZ).
constexpr unsigned kFilterRevision = 2;
constexpr unsigned kLevel = 9;
constexpr unsigned kShuffle = 1;
constexpr unsigned kBloscLz = 0;

// Blosc accepts type sizes up to 255 bytes. A wider item is passed as single bytes, for which the
// byte shuffle changes nothing, so a 256-byte item gives 1 and a double gives 8.
size_t bloscTypeSize(size_t itemSize)
{
    return itemSize > BLOSC_MAX_TYPESIZE ? 1 : itemSize;
}

// HDF5 calls this while it creates a dataset, when the type and the chunk shape are both known. It
// fills the first four filter parameters, which createBloscArray leaves at zero; a negative return
// makes the creation fail.
herr_t bloscSetLocal(hid_t dcpl, hid_t type, hid_t)
{
    unsigned flags = 0;
    size_t n = 8;
    unsigned values[8] = {0};
    char name[16];
    if (H5Pget_filter_by_id2(dcpl, kBloscFilter, &flags, &n, values, sizeof name, name, nullptr) <
        0)
        return -1;
    hsize_t chunk[H5S_MAX_RANK];
    const int rank = H5Pget_chunk(dcpl, H5S_MAX_RANK, chunk);
    if (rank <= 0)
        return -1;
    size_t typeSize = H5Tget_size(type);
    if (typeSize == 0)
        return -1;
    // For chunks of 1638 x 10 doubles this comes to 8 * 1638 * 10 = 131040 bytes, which is stored
    // in values[3] and later checked by the decoder.
    hsize_t bytes = typeSize;
    for (int i = 0; i < rank; ++i)
        bytes *= chunk[i];
    // The HDF5 call above has set n to the number of parameters the list really holds. A shorter
    // list is widened to make room for the four set here; in a longer one, the level, shuffle and
    // codec after them are written back unchanged.
    if (n < 4)
        n = 4;
    values[0] = kFilterRevision;
    values[1] = BLOSC_VERSION_FORMAT;
    values[2] = unsigned(bloscTypeSize(typeSize));
    values[3] = unsigned(bytes);
    return H5Pmodify_filter(dcpl, kBloscFilter, flags, n, values);
}

// The filter callback for both directions. HDF5 takes 0 as failure, and on each failing return
// *buf is still the caller's untouched buffer. On success the old buffer is freed and replaced,
// *bufSize is the allocated size and the return value is the number of bytes in use.
size_t bloscFilter(unsigned flags, size_t nelmts, const unsigned values[], size_t nbytes,
                   size_t *bufSize, void **buf)
{
    if (flags & H5Z_FLAG_REVERSE) {
        size_t outBytes = 0;
        // The header must agree with the stored length before its claimed output size is used for
        // an allocation. The context calls of blosc used here keep no global state, so they do not
        // disturb coding on other threads.
        if (blosc_cbuffer_validate(*buf, nbytes, &outBytes) < 0)
            return 0;
        // The chunk size is known from the filter's own parameters: trust no other claim.
        // PyTables puts the fletcher32 checksum before blosc, so then blosc holds the chunk
        // and its 4 checksum bytes, which the checksum filter verifies and strips next.
        if (nelmts >= 4 && outBytes != values[3] && outBytes != size_t(values[3]) + 4)
            return 0;
        // malloc(0) may return null, which would look like a failed allocation, so an empty chunk
        // still asks for one byte.
        void *out = std::malloc(outBytes ? outBytes : 1);
        if (!out)
            return 0;
        int got = blosc_decompress_ctx(*buf, out, outBytes, 1);
        if (got < 0 || size_t(got) != outBytes) {
            std::free(out);
            return 0;
        }
        // The old buffer is given up only once decoding has fully succeeded, because a failing
        // return must leave *buf valid.
        std::free(*buf);
        *buf = out;
        *bufSize = outBytes;
        return outBytes;
    }
    // Parameter lists may be short: each value missing at the end has a default, namely type size
    // 1, level 5, byte shuffle and BloscLZ. A stored type size of 0 also counts as 1.
    const size_t typeSize = nelmts >= 3 && values[2] ? values[2] : 1;
    const int level = nelmts >= 5 ? int(values[4]) : 5;
    const int shuffle = nelmts >= 6 ? int(values[5]) : 1;
    const char *codec = "blosclz";
    if (nelmts >= 7) {
        const char *name = nullptr;
        if (blosc_compcode_to_compname(int(values[6]), &name) < 0 || !name)
            return 0;
        codec = name;
    }
    // Blosc adds at most BLOSC_MAX_OVERHEAD bytes to data it cannot shrink, so a buffer of this
    // size holds any result.
    const size_t cap = nbytes + BLOSC_MAX_OVERHEAD;
    void *out = std::malloc(cap);
    if (!out)
        return 0;
    int got = blosc_compress_ctx(level, shuffle, bloscTypeSize(typeSize), nbytes, *buf, out, cap,
                                 codec, 0, 1);
    if (got <= 0) {
        std::free(out);
        return 0;
    }
    std::free(*buf);
    *buf = out;
    *bufSize = cap;
    return size_t(got);
}

// Chunks at most this large may reach past a small array's extent.
constexpr uint64_t kSmallChunk = uint64_t(1) << 20;
// Read and decode buffers of all workers together; larger chunks are decoded by fewer workers.
constexpr uint64_t kDecodeBudget = uint64_t(256) << 20;
// Rows of an array HDF5 decodes itself are read in slabs of about this size.
constexpr uint64_t kSlabBytes = uint64_t(8) << 20;
// Chunks read ahead at once, however small they are.
constexpr uint64_t kMaxBatch = 4096;

// One worker's decode buffer, kept from chunk to chunk: fresh large buffers would fault in
// every page. It grows without being zeroed, so a damaged chunk that fails to decode leaves
// most of it untouched.
class Scratch {
public:
    // Returns room for at least n bytes with unspecified contents. Growing does not carry old
    // bytes over and invalidates the earlier pointer, so a caller finishes with one result before
    // it asks the same Scratch for a larger one.
    char *get(size_t n)
    {
        if (n > m_size) {
            m_data = std::make_unique_for_overwrite<char[]>(n);
            m_size = n;
        }
        return m_data.get();
    }

private:
    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
};

// The product of no dimensions is 1, which suits a scalar.
hsize_t product(const std::vector<hsize_t> &v)
{
    hsize_t p = 1;
    for (hsize_t x : v)
        p *= x;
    return p;
}

} // namespace

namespace {

// Divides an array into chunks numbered row-major, with the last dimension running fastest. Chunks
// at the far edges may reach past the array. Writers, readers and BloscChunkCoder share this
// numbering, so a change of order here would put chunks in the wrong place.
struct ChunkGrid {
    int rank = 0;
    std::vector<hsize_t> dims, chunk, counts;
    size_t total = 0;

    // Members are initialised in the order they are declared, so rank is read from d before d is
    // moved into dims.
    ChunkGrid(std::vector<hsize_t> d, std::vector<hsize_t> c)
        : rank(int(d.size())), dims(std::move(d)), chunk(std::move(c))
    {
        total = 1;
        for (int i = 0; i < rank; ++i) {
            // Rounds up, so a partly filled last chunk counts: 10 rows in chunks of 4 give (10 +
            // 3) / 4 = 3. A dimension of 0, or a chunk length of 0, makes the total 0; the loops
            // over the grid then do nothing and region is never asked to divide by zero.
            counts.push_back(chunk[i] ? (dims[i] + chunk[i] - 1) / chunk[i] : 0);
            total *= size_t(counts.back());
        }
    }
    // Offset and in-array extent of chunk number `i` (row-major over the grid).
    void region(size_t i, hsize_t *offset, hsize_t *count) const
    {
        // Peels off grid coordinates from the last dimension. With dims {10, 7} and chunks {4, 3}
        // the grid is 3 x 3; chunk 5 gives 5 % 3 = 2 and then 5 / 3 = 1, so its offset is {4, 6}
        // and its extent {4, 1}, since only one column is left.
        for (int d = rank - 1; d >= 0; --d) {
            const hsize_t k = i % counts[d];
            i /= counts[d];
            offset[d] = k * chunk[d];
            count[d] = std::min(chunk[d], dims[d] - offset[d]);
        }
    }
};

// Codes chunk number `index` of `grid` into `out` (room for `cap` bytes), with its offset
// into `offset`; the coded size.
size_t codeChunk(const ChunkGrid &grid, size_t index, size_t itemSize, const ChunkFill &fill,
                 hsize_t *offset, char *out, size_t cap, const std::string &what)
{
    const size_t chunkBytes = size_t(product(grid.chunk)) * itemSize;
    hsize_t count[H5S_MAX_RANK];
    grid.region(index, offset, count);
    // One buffer per thread, reused for each chunk that thread codes. It still holds the previous
    // chunk's bytes when fill receives it.
    thread_local Scratch scratch;
    char *raw = scratch.get(chunkBytes);
    bool whole = true;
    for (int d = 0; d < grid.rank; ++d)
        whole = whole && count[d] == grid.chunk[d];
    // An edge chunk is stored at full size although fill has only the part inside the array to
    // supply. Without the zeroing, bytes left from an earlier chunk would end up in the file. A
    // whole chunk skips this, so there fill must supply every byte.
    if (!whole)
        std::memset(raw, 0, chunkBytes);
    // fill may write into raw or return a pointer to bytes of its own. Either way chunkBytes bytes
    // are read from the result, laid out in the full chunk shape.
    const char *bytes = fill(ChunkRegion{offset, count, grid.chunk.data(), grid.rank}, raw);
    const int got = blosc_compress_ctx(int(kLevel), int(kShuffle), bloscTypeSize(itemSize),
                                       chunkBytes, bytes, out, cap, "blosclz", 0, 1);
    if (got <= 0)
        throw Error("blosc could not compress a chunk of " + what);
    return size_t(got);
}

// The chunk grid of a chunked array, from its creation list.
ChunkGrid chunkGridOf(const Dataset &dataset, const std::string &what)
{
    Handle dcpl = plistHandle(H5Dget_create_plist(dataset.id()), "creation list of " + what);
    std::vector<hsize_t> dims = dataset.shape();
    std::vector<hsize_t> chunk(dims.size());
    check(H5Pget_chunk(dcpl.id(), int(chunk.size()), chunk.data()), "chunks of " + what);
    return ChunkGrid(std::move(dims), std::move(chunk));
}

} // namespace

void registerBloscFilter()
{
    // The two ones declare that both an encoder and a decoder exist. The null is the callback that
    // could refuse a type beforehand; bloscSetLocal is the one that adapts the parameters to each
    // dataset.
    static const H5Z_class2_t filterClass = {H5Z_CLASS_T_VERS, kBloscFilter, 1, 1, "blosc", nullptr,
                                             bloscSetLocal,    bloscFilter};
    blosc_init();
    H5Zregister(&filterClass);
}

// Decodes one chunk held in memory, without HDF5. A false return from the header check leaves out
// as it was, while a failed decode leaves it resized to expected with unspecified contents.
bool bloscDecodeChunk(const char *data, size_t size, size_t expected, std::string *out)
{
    size_t outBytes = 0;
    if (blosc_cbuffer_validate(data, size, &outBytes) < 0 || outBytes != expected)
        return false;
    out->resize(expected);
    const int got = blosc_decompress_ctx(data, out->data(), expected, 1);
    return got >= 0 && size_t(got) == expected;
}

// Between 1 and 8 threads, whatever the pool offers. It limits the workers and also sets the
// smallest batch when writing, so that each worker can have a chunk.
unsigned codingThreads()
{
    return unsigned(std::clamp<size_t>(parallel::threadCount(), 1, 8));
}

// Picks the chunk shape from the array's shape and item size alone. createBloscArray and
// BloscChunkCoder both rely on this: chunks coded before the array exists fit it only because the
// same dims and item size give the same shape.
std::vector<hsize_t> pytablesChunkShape(const std::vector<hsize_t> &dims, size_t itemSize)
{
    if (dims.empty())
        return {1};
    // leaf.calc_chunksize: 8 KiB * 2^floor(log10(MB)) * 8, the size bounded to 1 MB..10 TB.
    hsize_t rowItems = 1;
    for (size_t i = 1; i < dims.size(); ++i)
        rowItems *= dims[i];
    // The division is done in integers, so megabytes are rounded down. A 1000000 x 10 array of
    // doubles has 80000000 bytes, which gives 76; log10 puts it in zone 1, and the chunk size is
    // 8192 * 2 * 8 = 131072 bytes or 16384 items.
    double expectedMb = double((dims[0] * rowItems * itemSize) / (1024 * 1024));
    expectedMb = std::clamp(expectedMb, 1.0, 1e7);
    const int zone = int(std::log10(expectedMb));
    const hsize_t chunkBytes = hsize_t(8 * 1024) * hsize_t(std::pow(2.0, zone)) * 8;
    hsize_t chunkItems = std::max<hsize_t>(chunkBytes / itemSize, 1);
    std::vector<hsize_t> shape = dims;
    shape[0] = 1;
    // When one full row fits, chunks hold whole rows: 16384 items over rows of 10 give {1638, 10}.
    // The row count is not limited to the array's own, so a 10 x 10 array of doubles gets chunks
    // of 819 rows.
    if (product(shape) <= chunkItems) {
        shape[0] = chunkItems / product(shape);
        return shape;
    }
    // A row is larger than a chunk, so leading dimensions are cut to 1 until the rest fits, and
    // the last one cut takes up the spare room. For {3, 100, 1000} doubles there are 8192 items to
    // fill: {1, 100, 1000} is too large, {1, 1, 1000} fits, and the result is {1, 8, 1000}.
    for (size_t j = 0; j < shape.size(); ++j) {
        shape[j] = 1;
        if (product(shape) <= chunkItems) {
            shape[j] = chunkItems / product(shape);
            return shape;
        }
    }
    shape.back() = chunkItems;
    return shape;
}

Dataset createBloscArray(Group &parent, const std::string &name, hid_t fileType,
                         const std::vector<hsize_t> &dims)
{
    std::lock_guard lock(libraryMutex());
    const std::string path = parent.childPath(name);
    const size_t itemSize = H5Tget_size(fileType);
    const std::vector<hsize_t> chunk = pytablesChunkShape(dims, itemSize);
    // HDF5 refuses a chunk longer than a fixed maximum dimension. Chunks of a small array can be
    // longer than the array, so its maximum is raised to the chunk: 10 rows with chunks of 819 get
    // a maximum of 819, while the current extent stays 10.
    std::vector<hsize_t> maxDims(dims.size());
    for (size_t i = 0; i < dims.size(); ++i)
        maxDims[i] = std::max(dims[i], chunk[i]);
    Handle space = spaceHandle(H5Screate_simple(int(dims.size()), dims.data(), maxDims.data()),
                               "dataspace of '" + path + "'");
    Handle dcpl = plistHandle(H5Pcreate(H5P_DATASET_CREATE), "creation list of '" + path + "'");
    check(H5Pset_chunk(dcpl.id(), int(chunk.size()), chunk.data()), "chunks of '" + path + "'");
    // The four leading zeros are filled in by bloscSetLocal during H5Dcreate2, so the filter must
    // have been registered before this point.
    const unsigned values[7] = {0, 0, 0, 0, kLevel, kShuffle, kBloscLz};
    check(H5Pset_filter(dcpl.id(), kBloscFilter, H5Z_FLAG_OPTIONAL, 7, values),
          "blosc filter of '" + path + "'");
    Handle ds(H5Dcreate2(parent.id(), name.c_str(), fileType, space.id(), H5P_DEFAULT, dcpl.id(),
                         H5P_DEFAULT),
              H5Dclose);
    check(ds.id(), "create array '" + path + "'");
    return Dataset(std::move(ds), path);
}

// Codes all chunks of an existing array and writes them in grid order. fill runs on the workers
// while the library lock is held here and a writer may be inside HDF5, so fill must neither call
// HDF5 nor wait for that lock. If coded is not null, a copy of each coded chunk is appended, in
// the form writeCodedChunks takes.
void writeBloscChunks(Dataset &dataset, size_t itemSize, const ChunkFill &fill, CodedChunks *coded)
{
    std::lock_guard lock(libraryMutex());
    const std::string what = "'" + dataset.path() + "'";
    const ChunkGrid grid = chunkGridOf(dataset, what);
    const size_t chunkBytes = size_t(product(grid.chunk)) * itemSize;
    const size_t cap = chunkBytes + BLOSC_MAX_OVERHEAD;
    const int rank = grid.rank;

    // Batches of about 64 MiB: compression of one batch overlaps the writing of the previous.
    const size_t batch =
        std::min(grid.total, std::max<size_t>(codingThreads(), (size_t(64) << 20) / chunkBytes));
    // One buffer per batch for all its coded chunks, kept from batch to batch and never
    // zeroed: every chunk is coded into its own slot before it is written.
    struct Coded {
        // Slot k begins at k * cap, however short its coded chunk turns out. Workers can therefore
        // fill the slots in any order without knowing each other's sizes.
        std::unique_ptr<char[]> bytes;
        std::vector<size_t> sizes;
        std::vector<hsize_t> offsets;
    };
    auto makeCoded = [&] {
        return Coded{std::make_unique_for_overwrite<char[]>(batch * cap),
                     std::vector<size_t>(batch), std::vector<hsize_t>(batch * size_t(rank))};
    };
    // batches are written one after another, so `kept` grows in the grid's order
    auto writeBatch = [&dataset, what, cap, rank, kept = coded](const Coded *batch, size_t n) {
        for (size_t k = 0; k < n; ++k) {
            const char *bytes = batch->bytes.get() + k * cap;
            // The filter mask 0 records that the filter was applied, so HDF5 stores the bytes as
            // they are and readers decode them.
            check(H5Dwrite_chunk(dataset.id(), H5P_DEFAULT, 0, &batch->offsets[k * size_t(rank)],
                                 batch->sizes[k], bytes),
                  "write a chunk of " + what);
            if (kept)
                kept->emplace_back(bytes, batch->sizes[k]);
        }
    };
    // These buffers are declared before the writer's future and so outlive it. If coding throws,
    // the future's destructor waits for the running write before the bytes it reads are freed.
    Coded current = makeCoded(), writing;
    std::future<void> writer;
    for (size_t first = 0; first < grid.total; first += batch) {
        const size_t n = std::min(batch, grid.total - first);
        parallel::run(
            n,
            [&](size_t k) {
                current.sizes[k] =
                    codeChunk(grid, first + k, itemSize, fill, &current.offsets[k * size_t(rank)],
                              current.bytes.get() + k * cap, cap, what);
            },
            codingThreads());
        // The writer still reads from `writing`, so it has to finish before the swap below. get
        // also passes on an error from its thread.
        if (writer.valid())
            writer.get();
        if (first + n >= grid.total) {
            writeBatch(&current, n); // the last batch: nothing left to overlap with
            break;
        }
        std::swap(current, writing);
        // The first swap brings in the empty second buffer, which is allocated only now. An array
        // that fits in one batch left the loop above and never needs it; from then on the two
        // buffers alternate.
        if (!current.bytes)
            current = makeCoded();
        // Only this writer calls HDF5 meanwhile; the caller holds the library lock.
        writer = std::async(std::launch::async, writeBatch, &writing, n);
    }
    if (writer.valid())
        writer.get();
}

// Works out the chunk shape and count from the dims alone, so chunks can be coded before an array
// or a file exists.
BloscChunkCoder::BloscChunkCoder(const std::vector<hsize_t> &dims, size_t itemSize)
    : m_dims(dims), m_chunk(pytablesChunkShape(dims, itemSize)), m_itemSize(itemSize)
{
    m_chunks = ChunkGrid(m_dims, m_chunk).total;
}

// An upper limit for the coded size of all chunks together. Three chunks of 65536 bytes give 3 *
// (65536 + 16) = 196656.
size_t BloscChunkCoder::bound() const
{
    return m_chunks * (size_t(product(m_chunk)) * m_itemSize + BLOSC_MAX_OVERHEAD);
}

// Codes a single chunk and returns exactly its coded bytes. It takes no lock and its buffers
// belong to the thread, so different chunks can be coded on several threads if fill allows that.
// The results must be collected by index for writeCodedChunks.
std::string BloscChunkCoder::code(size_t index, const ChunkFill &fill,
                                  const std::string &what) const
{
    const ChunkGrid grid(m_dims, m_chunk);
    const size_t cap = size_t(product(m_chunk)) * m_itemSize + BLOSC_MAX_OVERHEAD;
    // A different buffer from the one inside codeChunk, which holds the raw chunk while this one
    // receives the coded bytes.
    thread_local Scratch out;
    char *bytes = out.get(cap);
    hsize_t offset[H5S_MAX_RANK];
    return std::string(bytes, codeChunk(grid, index, m_itemSize, fill, offset, bytes, cap, what));
}

// Stores chunks that are already coded; element i must be chunk i of the grid. Only the count is
// compared with the array, so the chunks must come from the same dims and item size, and their
// contents are written as given.
void writeCodedChunks(Dataset &dataset, const CodedChunks &coded)
{
    std::lock_guard lock(libraryMutex());
    const std::string what = "'" + dataset.path() + "'";
    const ChunkGrid grid = chunkGridOf(dataset, what);
    if (grid.total != coded.size())
        throw Error(what + ": " + std::to_string(coded.size()) + " coded chunks for " +
                    std::to_string(grid.total));
    std::vector<hsize_t> offset(grid.dims.size()), count(grid.dims.size());
    for (size_t i = 0; i < grid.total; ++i) {
        grid.region(i, offset.data(), count.data());
        check(H5Dwrite_chunk(dataset.id(), H5P_DEFAULT, 0, offset.data(), coded[i].size(),
                             coded[i].data()),
              "write a chunk of " + what);
    }
}

namespace {

// An array HDF5 decodes itself, read by slabs of whole rows: the caller's copy is all that
// grows with the array. Slabs hold whole chunks, so that none is decoded twice.
void readSlabs(const Dataset &dataset, hid_t memType, size_t itemSize,
               const std::vector<hsize_t> &dims, hsize_t chunkRows, const ChunkUse &use)
{
    const std::string what = "'" + dataset.path() + "'";
    const int rank = int(dims.size());
    const std::vector<hsize_t> origin(rank, 0);
    // A scalar has no rows to divide into slabs. It is read in one call and passed on with rank 0.
    if (rank == 0) {
        std::vector<char> one(itemSize);
        check(H5Dread(dataset.id(), memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, one.data()),
              "read " + what);
        use(ChunkRegion{origin.data(), dims.data(), dims.data(), rank}, one.data());
        return;
    }
    uint64_t rowBytes = itemSize;
    for (int i = 1; i < rank; ++i)
        rowBytes *= dims[i];
    // Rounds about 8 MiB down to whole chunks of rows, with at least one. With rows of 80 bytes
    // and chunks of 1638 rows, 8388608 / 80 = 104857 rows hold 64 chunks, so a slab has 104832
    // rows. Neither rowBytes nor chunkRows may be 0; readChunks has returned or thrown before
    // that.
    hsize_t slabRows = std::max<hsize_t>(kSlabBytes / rowBytes / chunkRows, 1) * chunkRows;
    slabRows = std::min(slabRows, dims[0]);
    std::vector<char> slab(size_t(slabRows * rowBytes));
    Handle fileSpace = spaceHandle(H5Dget_space(dataset.id()), "dataspace of " + what);
    std::vector<hsize_t> offset(rank, 0), count = dims;
    for (hsize_t first = 0; first < dims[0]; first += slabRows) {
        offset[0] = first;
        count[0] = std::min(slabRows, dims[0] - first);
        check(H5Sselect_hyperslab(fileSpace.id(), H5S_SELECT_SET, offset.data(), nullptr,
                                  count.data(), nullptr),
              "select rows of " + what);
        Handle memSpace =
            spaceHandle(H5Screate_simple(rank, count.data(), nullptr), "slab dataspace of " + what);
        check(
            H5Dread(dataset.id(), memType, memSpace.id(), fileSpace.id(), H5P_DEFAULT, slab.data()),
            "read " + what);
        // The slab's extent is passed as the chunk shape too, because its rows lie close together
        // without padding. The buffer is used again for the next slab, so use must take what it
        // needs before it returns.
        use(ChunkRegion{offset.data(), count.data(), count.data(), rank}, slab.data());
    }
}

} // namespace

// Passes the whole array to use, piece by piece. On the direct path use runs on several workers at
// once, in no fixed order and while another thread may be in HDF5, so it must not call HDF5 or
// wait for the library lock. A piece is laid out in the chunk shape, which can be larger than the
// region's extent at the array's edge, and is valid only during the call.
void readChunks(const Dataset &dataset, hid_t memType, size_t itemSize, uint64_t maxBytes,
                const ChunkUse &use)
{
    std::lock_guard lock(libraryMutex());
    const std::string what = "'" + dataset.path() + "'";
    const std::vector<hsize_t> dims = dataset.shape();
    const int rank = int(dims.size());
    // Overflow-safe size check before any allocation.
    uint64_t elements = 1;
    for (hsize_t d : dims) {
        // Dividing the limit avoids forming a product that could wrap around. With maxBytes 1000
        // and dims {50, 30}, the second step finds 50 > 1000 / 30 = 33 and throws. A dimension of
        // 0 skips the division, and an empty array returns below without calling use.
        if (d != 0 && elements > maxBytes / d)
            throw Error(what + " claims more data than the file can hold");
        elements *= d;
    }
    if (elements > maxBytes / std::max<size_t>(itemSize, 1))
        throw Error(what + " claims " + std::to_string(elements) + " elements of " +
                    std::to_string(itemSize) + " bytes, more than the file can hold");
    if (elements == 0)
        return;

    Handle dcpl = plistHandle(H5Dget_create_plist(dataset.id()), "creation list of " + what);
    Handle fileType = dataset.type();
    const bool chunked = H5Pget_layout(dcpl.id()) == H5D_CHUNKED;
    std::vector<hsize_t> chunk(rank);
    uint64_t chunkBytes = 0;
    if (chunked) {
        if (H5Pget_chunk(dcpl.id(), rank, chunk.data()) != rank)
            throw Error(what + " has a damaged chunk layout");
        uint64_t chunkItems = 1;
        for (hsize_t c : chunk) {
            if (c == 0 || chunkItems > (uint64_t(1) << 32) / c)
                throw Error(what + " has a chunk shape this store does not read");
            chunkItems *= c;
        }
        // Every chunk is decoded whole, here or by HDF5, so its size is bounded before any
        // buffer is sized by it. PyTables makes a chunk larger than its array only for an
        // array smaller than 64 KiB.
        chunkBytes = chunkItems * itemSize;
        if (chunkBytes > BLOSC_MAX_BUFFERSIZE)
            throw Error(what + " has chunks larger than blosc encodes");
        if (chunkBytes > std::max(elements * itemSize, kSmallChunk) || chunkBytes > maxBytes)
            throw Error(what + " has chunks of " + std::to_string(chunkBytes) +
                        " bytes, more than its array holds");
    }
    // Chunks are decoded here only if blosc is the sole filter and the stored type equals memType,
    // since this path undoes no other filter and converts no values. Everything else goes through
    // HDF5.
    bool direct = chunked && H5Pget_nfilters(dcpl.id()) == 1;
    if (direct) {
        unsigned flags = 0;
        size_t n = 0;
        direct = H5Pget_filter2(dcpl.id(), 0, &flags, &n, nullptr, 0, nullptr, nullptr) ==
                     kBloscFilter &&
                 H5Tequal(fileType.id(), memType) > 0;
    }
    H5Eclear2(H5E_DEFAULT);
    if (!direct) {
        readSlabs(dataset, memType, itemSize, dims, chunked ? chunk[0] : 1, use);
        return;
    }

    ChunkGrid grid(dims, chunk);
    // Each worker may hold a raw and a stored buffer, hence the factor 2. Chunks of 64 MiB allow
    // 256 / 128 = 2 workers, while chunks of 1 MiB would allow 128 and are held to
    // codingThreads().
    const unsigned workers =
        unsigned(std::clamp<uint64_t>(kDecodeBudget / (2 * chunkBytes), 1, codingThreads()));
    // Chunks of 64 KiB give batches of 1024. Very small chunks stop at kMaxBatch, and very large
    // ones are raised to one chunk per worker.
    const size_t batch =
        size_t(std::clamp<uint64_t>((uint64_t(64) << 20) / chunkBytes, workers, kMaxBatch));
    // Where one batch of stored chunks lies in the file. The workers read each chunk's bytes
    // themselves (by pread or from the image: no HDF5 state, the caller's lock covers them),
    // so that copying them out of the page cache is spread over the workers too.
    struct Stored {
        std::vector<haddr_t> address;
        std::vector<size_t> size;
        std::vector<uint32_t> mask;
        std::vector<hsize_t> offsets, counts;
    };
    // Locating the next batch overlaps decoding of the current one; only that locator calls
    // HDF5 meanwhile (the caller holds the library lock).
    // Chunks are located by HDF5 and read here: its own direct read trusts sizes from the
    // chunk index and has written past the buffer for a damaged one.
    const RawFile source = RawFile::of(dataset, what);
    const uint64_t fileBytes = source.size();
    auto locateBatch = [&dataset, &grid, rank, fileBytes, chunkBytes, what](size_t first, size_t n,
                                                                            Stored *out) {
        out->address.resize(n);
        out->size.resize(n);
        out->mask.resize(n);
        out->offsets.resize(n * size_t(rank));
        out->counts.resize(n * size_t(rank));
        for (size_t k = 0; k < n; ++k) {
            hsize_t *offset = &out->offsets[k * size_t(rank)];
            // The region is stored with the address, so that the workers get both without going
            // back to the grid.
            grid.region(first + k, offset, &out->counts[k * size_t(rank)]);
            unsigned mask = 0;
            haddr_t address = HADDR_UNDEF;
            hsize_t size = 0;
            check(H5Dget_chunk_info_by_coord(dataset.id(), offset, &mask, &address, &size),
                  "locate a chunk of " + what);
            if (size > fileBytes)
                throw Error(what + " has a chunk larger than the file");
            // Blosc never stores a chunk in more than its header beside the raw bytes.
            if (size > chunkBytes + BLOSC_MAX_OVERHEAD)
                throw Error(what + " has a stored chunk larger than its shape");
            // HDF5 gives no address for a chunk that was never written. Size 0 marks it for the
            // workers, which then do not read the file.
            if (address == HADDR_UNDEF)
                size = 0;
            out->mask[k] = mask;
            out->size[k] = size_t(size);
            out->address[k] = address;
        }
    };
    // The first batch is located before any decoding starts. In each later pass `next` is filled
    // while `current` is decoded, and both are declared outside the loop so that they outlive a
    // locator still running when an error leaves it.
    Stored current, next;
    locateBatch(0, std::min(batch, grid.total), &current);
    for (size_t first = 0; first < grid.total; first += batch) {
        std::future<void> pending;
        const size_t n = std::min(batch, grid.total - first);
        const size_t nextFirst = first + batch;
        if (nextFirst < grid.total)
            pending = std::async(std::launch::async, locateBatch, nextFirst,
                                 std::min(batch, grid.total - nextFirst), &next);
        parallel::run(
            n,
            [&](size_t k) {
                ChunkRegion region{&current.offsets[k * size_t(rank)],
                                   &current.counts[k * size_t(rank)], chunk.data(), rank};
                const size_t size = current.size[k];
                thread_local Scratch scratch, storedScratch;
                char *raw = scratch.get(size_t(chunkBytes));
                if (size == 0) {
                    std::memset(raw, 0, size_t(chunkBytes)); // never written: HDF5's fill value
                } else if (current.mask[k] & 1u) {
                    // Bit 0 of the mask means that the first filter, here blosc, was skipped for
                    // this chunk. Its bytes are the raw chunk and go straight into the output
                    // buffer, so the length must match exactly.
                    if (size != chunkBytes)
                        throw Error(what + " has an uncompressed chunk of the wrong size");
                    source.read(current.address[k], size, raw, what);
                } else {
                    char *stored = storedScratch.get(size);
                    source.read(current.address[k], size, stored, what);
                    size_t outBytes = 0;
                    if (blosc_cbuffer_validate(stored, size, &outBytes) < 0 ||
                        outBytes != chunkBytes)
                        throw Error(what + " has a damaged compressed chunk");
                    // A valid header does not prove that the data behind it decodes, so the result
                    // is checked as well. The output cannot exceed raw, because outBytes was found
                    // equal to chunkBytes.
                    const int got = blosc_decompress_ctx(stored, raw, outBytes, 1);
                    if (got < 0 || size_t(got) != chunkBytes)
                        throw Error(what + " has a damaged compressed chunk");
                }
                use(region, raw);
            },
            workers);
        // The locator must be done before its batch is swapped in. get also rethrows its error
        // here, after the current batch has been used.
        if (pending.valid())
            pending.get();
        std::swap(current, next);
    }
}

// Where the coded chunks lie: the file it was opened from, or its own copy.
struct StoredRows::Source {
    int fd = -1;
    // A chunk begins at fdOffset + base + address in the descriptor. fileSize is counted from
    // fdOffset, so the limit in read covers base and address but not fdOffset.
    uint64_t base = 0, fdOffset = 0, fileSize = 0;
    struct Stored {
        uint64_t address = 0;
        size_t size = 0; // 0: never written
        bool raw = false;
    };
    std::vector<Stored> chunks;
    bool own = false;
    Source() = default;
    // Each Source owns its descriptor and closes it when the last reader lets go. A copy would
    // close the same descriptor twice.
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;
    ~Source()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // `n` bytes at the chunk's address; Error naming `what` when they lie past the file.
    void read(const Stored &c, char *to, size_t n, const std::string &what) const
    {
        // The terms are ordered so that no subtraction goes below zero. With fileSize 1000, base
        // 100 and address 850, the first two tests pass and leave 1000 - 100 - 850 = 50 bytes, so
        // a read of 60 throws.
        if (c.address > fileSize || base > fileSize - c.address || n > fileSize - base - c.address)
            throw Error(what + " points past the end of the file");
        const uint64_t pos = fdOffset + base + c.address;
        size_t done = 0;
        while (done < n) {
            // pread may return fewer bytes than asked, hence the loop; 0 means the end of the file
            // and is an error here. It does not move a shared file position, so several threads
            // can read through one descriptor.
            const ssize_t got = ::pread(fd, to + done, n - done, off_t(pos + done));
            if (got <= 0)
                throw Error(what + " cannot be read from the file");
            done += size_t(got);
        }
    }
};

// Decoded chunks kept for the next reads: a draw walks a column in chunks from several
// threads, and every single-cell read of the same stretch would decode its chunk again.
struct StoredRows::Cache {
    std::mutex mutex;
    // Most recently used first. Entries are shared pointers, so a chunk dropped from the list
    // stays valid for a reader still copying from it.
    std::list<std::pair<size_t, std::shared_ptr<const std::vector<char>>>> recent;
    size_t most = 4;
    // Swapped under `mutex`; a reader keeps the one it began with until it is done.
    std::shared_ptr<const Source> source;
    // One copy at a time.
    std::mutex copying;
};

// Returns null for an array this reader does not handle, such as one that is not a table of
// doubles or floats in whole-row blosc chunks, and throws when the stored layout contradicts
// itself. All chunk addresses are collected here, under the library lock, because the later reads
// do not call HDF5.
std::shared_ptr<const StoredRows> StoredRows::open(const Dataset &dataset)
{
    std::lock_guard lock(libraryMutex());
    const std::string what = "'" + dataset.path() + "'";
    const std::vector<hsize_t> dims = dataset.shape();
    if (dims.size() != 2 || dims[0] == 0 || dims[1] == 0)
        return nullptr;
    Handle dcpl = plistHandle(H5Dget_create_plist(dataset.id()), "creation list of " + what);
    if (H5Pget_layout(dcpl.id()) != H5D_CHUNKED || H5Pget_nfilters(dcpl.id()) != 1)
        return nullptr;
    unsigned flags = 0;
    size_t nvalues = 0;
    if (H5Pget_filter2(dcpl.id(), 0, &flags, &nvalues, nullptr, 0, nullptr, nullptr) !=
        kBloscFilter)
        return nullptr;
    Handle type = dataset.type();
    size_t item = 0;
    if (H5Tequal(type.id(), H5T_NATIVE_DOUBLE) > 0)
        item = 8;
    else if (H5Tequal(type.id(), H5T_NATIVE_FLOAT) > 0)
        item = 4;
    H5Eclear2(H5E_DEFAULT);
    if (item == 0)
        return nullptr;
    std::vector<hsize_t> chunk(2);
    if (H5Pget_chunk(dcpl.id(), 2, chunk.data()) != 2)
        throw Error(what + " has a damaged chunk layout");
    // Whole rows in each chunk, and no larger than blosc codes or its array holds.
    if (chunk[1] != dims[1] || chunk[0] == 0 || chunk[0] > (uint64_t(1) << 32) / chunk[1])
        return nullptr;
    const uint64_t chunkBytes = chunk[0] * chunk[1] * item;
    if (chunkBytes > BLOSC_MAX_BUFFERSIZE ||
        chunkBytes > std::max<uint64_t>(dims[0] * dims[1] * item, kSmallChunk))
        throw Error(what + " has chunks of " + std::to_string(chunkBytes) +
                    " bytes, more than its array holds");
    const RawFile raw = RawFile::of(dataset, what);
    const FileFacts &facts = raw.facts();
    // An image in memory has no descriptor that could be duplicated and read with pread.
    if (facts.image || facts.fd < 0)
        return nullptr;
    std::shared_ptr<StoredRows> out(new StoredRows());
    out->m_what = what;
    out->m_rows = size_t(dims[0]);
    out->m_cols = size_t(dims[1]);
    out->m_chunkRows = size_t(chunk[0]);
    out->m_itemSize = item;
    auto source = std::make_shared<Source>();
    source->base = facts.base;
    source->fdOffset = facts.fdOffset;
    source->fileSize = facts.size;
    const ChunkGrid grid(dims, chunk);
    source->chunks.resize(grid.total);
    hsize_t offset[2], count[2];
    for (size_t i = 0; i < grid.total; ++i) {
        grid.region(i, offset, count);
        unsigned mask = 0;
        haddr_t address = HADDR_UNDEF;
        hsize_t size = 0;
        check(H5Dget_chunk_info_by_coord(dataset.id(), offset, &mask, &address, &size),
              "locate a chunk of " + what);
        if (size > facts.size || size > chunkBytes + BLOSC_MAX_OVERHEAD)
            throw Error(what + " has a stored chunk larger than its shape");
        Source::Stored &c = source->chunks[i];
        // A chunk without an address keeps the defaults, and its size of 0 later makes decode
        // produce zeros.
        if (address != HADDR_UNDEF) {
            c.address = address;
            c.size = size_t(size);
            c.raw = (mask & 1u) != 0;
            if (c.raw && c.size != chunkBytes)
                throw Error(what + " has an uncompressed chunk of the wrong size");
        }
    }
    out->m_cache = std::make_unique<Cache>();
    // Keeps about 32 MiB of decoded chunks, but at least 4: chunks of 128 KiB allow 256 entries,
    // and chunks above 8 MiB still get 4.
    out->m_cache->most = size_t(std::max<uint64_t>(4, (uint64_t(32) << 20) / chunkBytes));
    // Last, so that a failure above leaks no descriptor.
    source->fd = ::fcntl(facts.fd, F_DUPFD_CLOEXEC, 0);
    if (source->fd < 0)
        throw Error(what + ": cannot hold the file open for reading its chunks");
    out->m_cache->source = std::move(source);
    return out;
}

StoredRows::~StoredRows() = default;

std::shared_ptr<const StoredRows::Source> StoredRows::source() const
{
    std::lock_guard lock(m_cache->mutex);
    return m_cache->source;
}

bool StoredRows::ownsCopy() const
{
    return source()->own;
}

// Copies the stored chunks, still coded, into a temporary file and makes that the source, after
// which the original file is no longer needed. A second caller waits on `copying` and then finds
// the copy in place. If copying fails, the old source stays and the new descriptor is closed with
// `to`.
void StoredRows::keepOwnCopy() const
{
    std::lock_guard copying(m_cache->copying);
    const std::shared_ptr<const Source> from = source();
    if (from->own)
        return;
    // Unnamed, so that nothing is left behind however the program ends.
    const std::string dir = std::filesystem::temp_directory_path().string();
    int fd = -1;
#ifdef O_TMPFILE
    fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    // Not every file system supports O_TMPFILE. The fallback creates a named file and unlinks it
    // at once; the open descriptor keeps its contents alive.
    if (fd < 0) {
        std::string name = dir + "/orvaneXXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.c_str());
    }
    if (fd < 0)
        throw Error(m_what + ": cannot make a temporary file to keep its rows in");
    auto to = std::make_shared<Source>();
    to->fd = fd;
    to->own = true;
    to->chunks = from->chunks;
    std::vector<char> bytes;
    uint64_t at = 0;
    for (Source::Stored &c : to->chunks) {
        if (c.size == 0)
            continue;
        bytes.resize(c.size);
        from->read(c, bytes.data(), c.size, m_what);
        size_t done = 0;
        while (done < c.size) {
            const ssize_t put = ::pwrite(fd, bytes.data() + done, c.size - done, off_t(at + done));
            if (put <= 0)
                throw Error(m_what + ": cannot copy its rows to a temporary file");
            done += size_t(put);
        }
        // The copy is packed without gaps and its base and fdOffset stay 0. Stored sizes 100, 0
        // and 50 put the first chunk at 0 and the third at 100, and fileSize becomes 150.
        c.address = at;
        at += c.size;
    }
    to->fileSize = at;
    // `mutex` is taken only for the swap, so readers go on during the copying. Those that began
    // with the old source keep it, and its descriptor closes after the last of them. Cached chunks
    // stay valid, since both sources hold the same data.
    std::lock_guard lock(m_cache->mutex);
    m_cache->source = std::move(to);
}

// Counts the decoded chunks in the cache only, not the stored addresses or chunks that readers
// still hold after they were dropped.
size_t StoredRows::cachedBytes() const
{
    std::lock_guard lock(m_cache->mutex);
    size_t n = 0;
    for (const auto &entry : m_cache->recent)
        n += entry.second->size();
    return n;
}

// Returns a decoded chunk from the cache, or decodes it and puts it in front. The result has the
// full chunk size even for the last chunk, whose rows may run past the array.
std::shared_ptr<const std::vector<char>> StoredRows::chunk(size_t index) const
{
    std::shared_ptr<const Source> from;
    {
        std::lock_guard lock(m_cache->mutex);
        for (auto it = m_cache->recent.begin(); it != m_cache->recent.end(); ++it)
            if (it->first == index) {
                // splice relinks the entry at the front without copying it, so the chunk unused
                // for longest is at the back, where entries are dropped.
                m_cache->recent.splice(m_cache->recent.begin(), m_cache->recent, it);
                return it->second;
            }
        from = m_cache->source;
    }
    // Decoded outside the lock: other readers go on with the chunks they need.
    auto raw = std::make_shared<std::vector<char>>(m_chunkRows * m_cols * m_itemSize);
    decode(*from, index, raw->data());
    std::lock_guard lock(m_cache->mutex);
    m_cache->recent.emplace_front(index, raw);
    while (m_cache->recent.size() > m_cache->most)
        m_cache->recent.pop_back();
    return raw;
}

// Writes exactly one full chunk to raw, which must have room for m_chunkRows * m_cols items. It
// leaves the cache alone, so both chunk and readRows can call it without a lock.
void StoredRows::decode(const Source &from, size_t index, char *raw) const
{
    const size_t chunkBytes = m_chunkRows * m_cols * m_itemSize;
    const Source::Stored &c = from.chunks[index];
    if (c.size == 0) {
        std::memset(raw, 0, chunkBytes); // never written: HDF5's fill value
    } else if (c.raw) {
        from.read(c, raw, chunkBytes, m_what);
    } else {
        thread_local Scratch scratch;
        char *stored = scratch.get(c.size);
        from.read(c, stored, c.size, m_what);
        // The conditions run in order: decompression starts only when the header is valid and
        // announces chunkBytes, so its output fits raw. The cast to int holds because open refuses
        // chunks above blosc's own limit.
        size_t outBytes = 0;
        if (blosc_cbuffer_validate(stored, c.size, &outBytes) < 0 || outBytes != chunkBytes ||
            blosc_decompress_ctx(stored, raw, outBytes, 1) != int(chunkBytes))
            throw Error(m_what + " has a damaged compressed chunk");
    }
}

// Fills every column for a range of rows and bypasses the cache, so a long pass does not push out
// chunks that single-column reads use. Each pointer in `to` stands for row 0 of its column, and
// values land at their absolute row. Ranges that split a chunk make each call decode it again.
void StoredRows::readRows(size_t first, size_t count, std::span<double *const> to) const
{
    if (to.size() != m_cols || first > m_rows || count > m_rows - first)
        throw std::out_of_range(m_what + ": rows " + std::to_string(first) + " to " +
                                std::to_string(first + count) + " of " + std::to_string(to.size()) +
                                " columns lie outside " + std::to_string(m_rows) + " x " +
                                std::to_string(m_cols));
    const std::shared_ptr<const Source> from = source();
    thread_local Scratch scratch;
    char *raw = scratch.get(m_chunkRows * m_cols * m_itemSize);
    for (size_t row = first; row < first + count;) {
        const size_t index = row / m_chunkRows, inChunk = row % m_chunkRows;
        // Stops at the end of the range or of the chunk, whichever is nearer. With 100 rows per
        // chunk, rows 250 to 349 are taken as 50 from chunk 2, starting at its row 50, and then 50
        // from chunk 3.
        const size_t n = std::min(first + count - row, m_chunkRows - inChunk);
        decode(*from, index, raw);
        const char *p = raw + inChunk * m_cols * m_itemSize;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < m_cols; ++j, p += m_itemSize) {
                if (m_itemSize == 8) {
                    // memcpy is used because p points into plain bytes with no promise about
                    // alignment. Floats are widened to double in the other branch.
                    std::memcpy(to[j] + row + i, p, 8);
                } else {
                    float f;
                    std::memcpy(&f, p, 4);
                    to[j][row + i] = f;
                }
            }
        row += n;
    }
}

// Reads part of one column through the cache, which suits many short reads of the same stretch.
// Unlike readRows it writes from the start of out, so out[0] is row `first`. An empty out is
// accepted and reads nothing.
void StoredRows::read(size_t col, size_t first, std::span<double> out) const
{
    if (col >= m_cols || first > m_rows || out.size() > m_rows - first)
        throw std::out_of_range(m_what + ": rows " + std::to_string(first) + " to " +
                                std::to_string(first + out.size()) + " of column " +
                                std::to_string(col) + " lie outside " + std::to_string(m_rows) +
                                " x " + std::to_string(m_cols));
    size_t at = 0;
    while (at < out.size()) {
        const size_t row = first + at;
        const size_t index = row / m_chunkRows, inChunk = row % m_chunkRows;
        const size_t n = std::min(out.size() - at, m_chunkRows - inChunk);
        // Holding the shared pointer keeps the chunk alive while it is copied, even if other
        // threads push it out of the cache meanwhile.
        const std::shared_ptr<const std::vector<char>> bytes = chunk(index);
        // Values lie row by row, so one column is reached by stepping a whole row at a time. With
        // 10 columns of floats, row 3 and column 2 begin at (3 * 10 + 2) * 4 = 128, and the next
        // value is 40 bytes on.
        const char *p = bytes->data() + (inChunk * m_cols + col) * m_itemSize;
        const size_t stride = m_cols * m_itemSize;
        if (m_itemSize == 8) {
            for (size_t i = 0; i < n; ++i, p += stride)
                std::memcpy(&out[at + i], p, 8);
        } else {
            for (size_t i = 0; i < n; ++i, p += stride) {
                float f;
                std::memcpy(&f, p, 4);
                out[at + i] = f;
            }
        }
        at += n;
    }
}

} // namespace orvane::h5
