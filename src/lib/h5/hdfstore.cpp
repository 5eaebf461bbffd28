/*
 * Writes frames and series into HDF5 in pandas' fixed layout and reads them back. On writing,
 * put() makes a fresh group for the key, then stores its labels through writeIndex and its values
 * as one block per dtype. On reading, Reader compares claimed sizes with a cap derived from the
 * file's size before it allocates arrays. A store open for writing fills a temporary that replaces
 * the chosen file in close(); dropping the store earlier keeps the previous file. Lookups, reads
 * and puts hold the recursive libraryMutex(), so they may call one another. Coding ahead and
 * reading ahead are optional head starts with an ordinary path behind them.
 */
#include "lib/h5/hdfstore.h"

#include "lib/h5/chunkio_p.h"
#include "lib/h5/codeahead_p.h"
#include "lib/h5/picklebridge_p.h"
#include "lib/h5/plainarray.h"
#include "lib/h5/rawfile_p.h"
#include "lib/h5/readahead_p.h"
#include "lib/memory/pages.h"
#include "lib/parallel/pool.h"
#include "lib/parallel/threads.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::h5 {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

namespace {

// An HDF5 element type that no column holds, named as numpy would where it can be, so that
// a refusal says which type it is.
std::string heldType(H5T_class_t cls, size_t size)
{
    // Goes by class and size alone, without looking at the compound's members: 16 bytes give
    // "complex128 values", 8 bytes "complex64 values", and a compound of 12 bytes falls through to
    // the general wording.
    if (cls == H5T_COMPOUND && (size == 8 || size == 16))
        return "complex" + std::to_string(size * 8) + " values";
    if (cls == H5T_STRING)
        return "fixed-width text of " + std::to_string(size) + " bytes";
    return "an HDF5 type of " + std::to_string(size) + " bytes";
}

// A compressed file can legitimately decode to much more than its size, but not without
// bound: BloscLZ and zlib stay far below this ratio.
constexpr uint64_t kMinReadCap = uint64_t(64) << 20;
constexpr uint64_t kMaxRatio = 16384;
// Fixed-width text elements longer than this are a damaged file.
constexpr size_t kMaxStringItem = size_t(16) << 20;

// The most bytes one read may claim from this file. A file of 1 MiB may decode to 16 GiB; one of
// 100 bytes would get only 1.6 MB and is raised to the 64 MiB floor, so small files of well-packed
// data still load.
uint64_t readCap(const File &file)
{
    const uint64_t size = file.sizeBytes();
    // The size is compared with UINT64_MAX / kMaxRatio before the product is formed, because a
    // product that wrapped round would give a huge file a tiny cap. Past that point the cap is
    // simply the largest uint64.
    return std::max(kMinReadCap, size > UINT64_MAX / kMaxRatio ? UINT64_MAX : size * kMaxRatio);
}

// Leans on normaliseKey for a leading slash, no trailing one and no empty part, so the scan can
// start at 1 and the list has at least one entry: "a/b/" becomes "/a/b" and then "a", "b".
// frameGroup takes back() of the result without a check of its own.
std::vector<std::string> splitKey(const std::string &key)
{
    const std::string path = normaliseKey(key);
    std::vector<std::string> parts;
    size_t pos = 1;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        parts.push_back(path.substr(pos, next - pos));
        pos = next + 1;
    }
    return parts;
}

// ---- PyTables bookkeeping of arrays ------------------------------------------------------

void markCArray(Dataset &d)
{
    // PyTables chooses the class it opens a node with from CLASS and VERSION, so an array without
    // these would not come back to it as a chunked array.
    d.setAsciiAttribute("CLASS", "CARRAY");
    d.setAsciiAttribute("TITLE", "");
    d.setAsciiAttribute("VERSION", "1.1");
}

// pandas' write_array_empty: a one-element float64 stand-in that records dtype and shape.
Dataset writeEmptyArray(Group &g, const std::string &name, const std::string &valueType,
                        const std::vector<int64_t> &shape)
{
    // One element along each dimension whatever the real lengths are: the shape {3, 0} is stored
    // as a 1 x 1 array, and {0} as a single element. That is why writing the one double below
    // fills the dataset.
    Dataset d = createContiguous(g, name, "float64", std::vector<hsize_t>(shape.size(), 1));
    const double zero = 0;
    check(H5Dwrite(d.id(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, &zero),
          "write '" + d.path() + "'");
    markArray(d);
    // The real dtype and shape live only in these two attributes. On reading, the presence of
    // "shape" is what marks an array as empty, so an array that holds cells must not carry it.
    d.setAttribute("value_type", Value(valueType));
    ValueList dims(shape.size());
    for (size_t i = 0; i < shape.size(); ++i)
        dims[i] = Value(static_cast<long long>(shape[i]));
    d.setAttribute("shape", Value::tuple(std::move(dims)));
    d.setAttribute("transposed", Value(false));
    return d;
}

// Rows of single bytes. writeObjectArray uses this type for the file and for memory alike, and
// libraryRow uses it as the memory type, so a pickle passes through HDF5 byte for byte.
Handle vlenBytesType()
{
    return typeHandle(H5Tvlen_create(H5T_NATIVE_UINT8), "variable-length type");
}

// A VLArray of PyTables' ObjectAtom with one row: the pickled object array.
Dataset writeObjectArray(Group &g, const std::string &name, const NdArray &array,
                         bool transposed = true)
{
    // put() already holds this lock when it gets here; the mutex is recursive, so locking again on
    // the same thread does not block.
    std::lock_guard lock(libraryMutex());
    const std::string path = g.childPath(name);
    const std::string pickled = pickleArray(array);
    Handle type = vlenBytesType();
    // The array has one row now but an unlimited maximum, as PyTables' VLArrays can be appended
    // to. HDF5 accepts an extendable dataset only with a chunked layout, hence the creation list
    // with chunks of one row.
    const hsize_t dims[1] = {1}, maxDims[1] = {H5S_UNLIMITED}, chunk[1] = {1};
    Handle space = spaceHandle(H5Screate_simple(1, dims, maxDims), "dataspace of '" + path + "'");
    Handle dcpl = plistHandle(H5Pcreate(H5P_DATASET_CREATE), "creation list of '" + path + "'");
    check(H5Pset_chunk(dcpl.id(), 1, chunk), "chunks of '" + path + "'");
    Handle ds(H5Dcreate2(g.id(), name.c_str(), type.id(), space.id(), H5P_DEFAULT, dcpl.id(),
                         H5P_DEFAULT),
              H5Dclose);
    check(ds.id(), "create array '" + path + "'");
    // hvl_t has no const pointer, but H5Dwrite only reads through it. The row borrows the bytes of
    // `pickled`, which therefore has to live until the write has returned.
    hvl_t row{pickled.size(), const_cast<char *>(pickled.data())};
    check(H5Dwrite(ds.id(), type.id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, &row),
          "write '" + path + "'");
    Dataset d(std::move(ds), path);
    d.setAttribute("CLASS", Value("VLARRAY"));
    d.setAttribute("PSEUDOATOM", Value("object"));
    d.setAttribute("TITLE", Value(""));
    d.setAttribute("VERSION", Value("1.4"));
    // Readers take the axis order of an object block from this flag: true means rows x columns.
    // The caller passes false for empty arrays, which are pickled in the order pandas itself uses
    // for them.
    d.setAttribute("transposed", Value(transposed));
    return d;
}

Dataset writeStrings(Group &g, const std::string &name, const std::vector<std::string> &texts)
{
    // Starts at 1 because HDF5 refuses a string type of size zero, which a list of only empty
    // texts would otherwise ask for. The width counts bytes, not characters: "a" and "abc" give
    // elements of 3 bytes, with "a" stored as one letter and two NULs.
    size_t item = 1;
    for (const std::string &t : texts)
        item = std::max(item, t.size());
    Handle type = typeHandle(H5Tcopy(H5T_C_S1), "string type");
    check(H5Tset_size(type.id(), item), "string size");
    // The longest text fills its element and leaves no room for a terminator. Reader::strings
    // copes with that by taking the element's full width and then dropping NULs from its end,
    // rather than searching for the first one.
    check(H5Tset_strpad(type.id(), H5T_STR_NULLTERM), "string padding");
    Dataset d = createBloscArray(g, name, type.id(), {hsize_t(texts.size())});
    writeBloscChunks(d, item, [&](const ChunkRegion &r, char *chunk) {
        for (hsize_t i = 0; i < r.count[0]; ++i) {
            const std::string &t = texts[size_t(r.offset[0] + i)];
            std::memcpy(chunk + i * item, t.data(), t.size());
            // The rest of the element is cleared because the chunk buffer may hold other bytes,
            // and whatever stood there would be read back as part of the text.
            std::memset(chunk + i * item + t.size(), 0, item - t.size());
        }
        return chunk;
    });
    markCArray(d);
    return d;
}

// Stores the values without converting them: `type` has to describe T's bytes as they lie in
// memory, as H5T_IEEE_F64LE does for double. The fill function may either fill `chunk` or return a
// pointer to bytes that already have the chunk's layout, and the second way saves a copy.
template <class T>
Dataset writeNumbers(Group &g, const std::string &name, hid_t type, std::span<const T> values)
{
    Dataset d = createBloscArray(g, name, type, {hsize_t(values.size())});
    writeBloscChunks(d, sizeof(T), [&](const ChunkRegion &r, char *chunk) -> const char * {
        const T *first = values.data() + r.offset[0];
        // Only a full chunk can be taken straight from the values. For the last, shorter one a
        // pointer into them would have fewer than chunkDims[0] cells behind it, so its cells are
        // copied into the chunk buffer: 10 values in chunks of 4 take the copy for the last 2.
        if (r.count[0] == r.chunkDims[0])
            return reinterpret_cast<const char *>(first); // coded straight from the values
        std::memcpy(chunk, first, size_t(r.count[0]) * sizeof(T));
        return chunk;
    });
    markCArray(d);
    return d;
}

// A RangeIndex's labels as writeNumbers writes them, made chunk by chunk: a long frame's row
// labels are never held whole.
Dataset writeRange(Group &g, const std::string &name, const Index &index)
{
    // Guards the static list below as well as HDF5, so the lock has to be held from the search to
    // the insertion.
    std::lock_guard lock(libraryMutex());
    const int64_t start = index.start(), step = index.step();
    const size_t n = index.size();
    // Every frame of a figure or project labels its rows 0..n-1 and its few columns 0..k-1:
    // the last ranges' coded chunks are kept and written again rather than coded again.
    struct Coded {
        // Start, step and length settle every label, so together they identify the coded bytes.
        // This also relies on createBloscArray choosing the same chunk length whenever it is given
        // the same number of rows.
        int64_t start, step;
        size_t n;
        CodedChunks chunks;
    };
    // Static, so the list is shared by every store in the process and outlives each of them. It
    // holds coded bytes only and no HDF5 identifiers, so closing a file does not invalidate an
    // entry.
    static std::vector<Coded> recent;
    // At most four ranges of at most 1 MiB each are kept, which bounds the memory held for good to
    // about 4 MiB of coded bytes.
    constexpr size_t kRecent = 4, kMostBytes = size_t(1) << 20;
    Dataset d = createBloscArray(g, name, H5T_STD_I64LE, {hsize_t(n)});
    const auto same = std::find_if(recent.begin(), recent.end(), [&](const Coded &c) {
        return c.start == start && c.step == step && c.n == n;
    });
    if (same != recent.end()) {
        writeCodedChunks(d, same->chunks);
    } else {
        Coded made{start, step, n, {}};
        writeBloscChunks(
            d, sizeof(int64_t),
            [&](const ChunkRegion &r, char *chunk) -> const char * {
                auto *out = reinterpret_cast<int64_t *>(chunk);
                // The label comes from the row's position in the whole array, not in the chunk:
                // with start 10, step 5 and a chunk at offset 1000, the cell i = 2 holds 10 + 1002
                // * 5 = 5020.
                for (hsize_t i = 0; i < r.count[0]; ++i)
                    out[i] = start + int64_t(r.offset[0] + i) * step;
                return chunk;
            },
            &made.chunks);
        size_t bytes = 0;
        for (const std::string &c : made.chunks)
            bytes += c.size();
        // A range that codes to more than the limit has been written to the file already at this
        // point; it is just not remembered.
        if (bytes <= kMostBytes) {
            // The entry added first makes room. A hit does not move its entry, so the order is
            // that of insertion and not of last use.
            if (recent.size() == kRecent)
                recent.erase(recent.begin());
            recent.push_back(std::move(made));
        }
    }
    markCArray(d);
    return d;
}

// pandas' _convert_index: int labels "integer", text "string", floats "float", others a
// pickled object array "object".
void writeIndex(Group &g, const std::string &key, const Index &index)
{
    // The variety stands on the group and not on the array, since Reader::index looks at it before
    // it opens the array and refuses anything but "regular".
    g.setAttribute(key + "_variety", Value("regular"));
    const size_t n = index.size();
    // Reader::index and Reader::rowCount pick their way of decoding by this word, so a new kind
    // here needs a matching branch in both.
    std::string kind;
    // the array as written, not looked up again
    Dataset d;
    if (index.kind() == Index::Kind::Float64) {
        kind = "float";
        if (n == 0)
            d = writeEmptyArray(g, key, "float64", {0});
        else
            d = writeNumbers<double>(g, key, H5T_IEEE_F64LE, index.float64Values());
    } else if (index.kind() != Index::Kind::Object) {
        kind = "integer";
        if (n == 0)
            d = writeEmptyArray(g, key, "int64", {0});
        else if (index.isRange())
            d = writeRange(g, key, index);
        else {
            // Held in a named vector because writeNumbers takes a span and codes straight from it:
            // the labels have to stay put until that call returns.
            const std::vector<int64_t> labels = index.int64Values();
            d = writeNumbers<int64_t>(g, key, H5T_STD_I64LE, labels);
        }
    } else {
        const ValueList labels = index.values();
        // The test for n > 0 matters because all_of is true for an empty list. Without it an empty
        // object index would be stored as "string" instead of as a pickled array of kind "object".
        const bool texts = n > 0 && std::all_of(labels.begin(), labels.end(),
                                                [](const Value &v) { return v.isText(); });
        // Labels held as objects but all floats are stored as plain numbers. One int among them is
        // enough to send the whole index to the pickled form, which keeps each label's own type.
        const bool floats = n > 0 && std::all_of(labels.begin(), labels.end(),
                                                 [](const Value &v) { return v.isFloat(); });
        if (texts) {
            kind = "string";
            std::vector<std::string> items;
            for (const Value &v : labels)
                items.push_back(v.text());
            d = writeStrings(g, key, items);
        } else if (floats) {
            kind = "float";
            std::vector<double> items;
            for (const Value &v : labels)
                items.push_back(v.toDouble());
            d = writeNumbers<double>(g, key, H5T_IEEE_F64LE, items);
        } else {
            kind = "object";
            NdArray array;
            array.dtype = "object";
            array.shape = {int64_t(n)};
            array.objects = labels;
            d = writeObjectArray(g, key, array);
        }
    }
    // object arrays and empty stand-ins carry it already
    if (n > 0 && kind != "object")
        d.setAttribute("transposed", Value(true));
    d.setAttribute("kind", Value(kind));
    d.setAttribute("name", index.name());
}

// pandas refuses category columns in fixed format; the values in their own dtype read back.
Column plainColumn(const Column &c)
{
    // Columns of other dtypes come back as they are. For a category column each code is a position
    // in its categories: codes 1, 0, 1 over "a", "b" give the plain column "b", "a", "b". The
    // codes are widened first because take() is given int64 positions.
    if (c.dtype() != DType::Category)
        return c;
    std::vector<int64_t> positions(c.codes().begin(), c.codes().end());
    return c.categories().take(positions);
}

// Columns of one dtype that are stored as a single two-dimensional array. positions[j] is the
// frame column kept as the block's column j; the values and the "_items" labels are both written
// in this order, which is how a reader matches them up again.
struct Block {
    DType dtype;
    std::vector<size_t> positions;
};

// pandas' consolidated blocks: one per dtype, ordered by dtype name, columns in frame order.
std::vector<Block> consolidate(const std::vector<const Column *> &columns)
{
    // The map gives the order by dtype name without a separate sort. Columns of int64, float64,
    // int64 become the block float64 with position 1, followed by the block int64 with positions 0
    // and 2.
    std::map<std::string, Block> byName;
    for (size_t i = 0; i < columns.size(); ++i) {
        const DType t = columns[i]->dtype();
        // The empty Block is used only for the first column of its dtype; later ones find the
        // entry in place and add their position. No block is therefore ever without columns.
        auto [it, added] = byName.try_emplace(frame::dtypeName(t), Block{t, {}});
        it->second.positions.push_back(i);
    }
    std::vector<Block> blocks;
    blocks.reserve(byName.size());
    for (auto &[name, block] : byName)
        blocks.push_back(std::move(block));
    return blocks;
}

// The type as stored in the file. Dates share the int64 type and are told apart by the
// "value_type" attribute their writers add. Object columns go through pickles and category columns
// through plainColumn, so neither should arrive here.
hid_t fileTypeOf(DType t)
{
    switch (t) {
    case DType::Float64:
        return H5T_IEEE_F64LE;
    case DType::Float32:
        return H5T_IEEE_F32LE;
    case DType::Int64:
    case DType::DateTime64:
        return H5T_STD_I64LE;
    case DType::Bool:
        return H5T_STD_B8LE;
    default:
        throw Error("no HDF5 type for dtype " + frame::dtypeName(t));
    }
}

// Borrows the column's own storage: the pointer holds as long as the column lives and is not
// resized. Reader::block also uses it to find where decoded cells go.
const char *bytesOf(const Column &c)
{
    switch (c.dtype()) {
    case DType::Float64:
        return reinterpret_cast<const char *>(c.f64().data());
    case DType::Float32:
        return reinterpret_cast<const char *>(c.f32().data());
    case DType::Int64:
        return reinterpret_cast<const char *>(c.i64().data());
    case DType::DateTime64:
        return reinterpret_cast<const char *>(c.dt().data());
    case DType::Bool:
        return reinterpret_cast<const char *>(c.b8().data());
    default:
        throw Error("no raw storage for dtype " + c.dtypeName());
    }
}

// The bytes of one cell in the storage that bytesOf returns. The default of 8 stands for float64,
// int64 and dates; for an object column the number would mean nothing, so callers branch off
// objects before asking.
size_t itemSizeOf(DType t)
{
    switch (t) {
    case DType::Float32:
        return 4;
    case DType::Bool:
        return 1;
    default:
        return 8;
    }
}

void writeBlockValues(Group &g, const std::string &name, const Block &block,
                      const std::vector<const Column *> &columns, size_t rows)
{
    const size_t k = block.positions.size();
    // pandas has no empty stand-in for objects: an empty block is pickled as it is, untransposed.
    if (rows == 0 && block.dtype == DType::Object) {
        NdArray array;
        array.dtype = "object";
        // Columns first, then rows, the opposite of the filled blocks below. The `false` passed on
        // records just that, and Reader::block then looks for the rows in the second dimension.
        array.shape = {int64_t(k), 0};
        writeObjectArray(g, name, array, false);
        return;
    }
    if (rows == 0) {
        writeEmptyArray(g, name, frame::dtypeName(block.dtype), {int64_t(k), 0});
        return;
    }
    if (block.dtype == DType::Object) {
        NdArray array;
        array.dtype = "object";
        // Cells are appended row after row, so row r of block column j lands at r * k + j.
        // Reader::block undoes exactly this when "transposed" is set, so the loops and the flag
        // have to change together.
        array.shape = {int64_t(rows), int64_t(k)};
        array.objects.reserve(rows * k);
        std::vector<std::span<const Value>> cells;
        for (size_t p : block.positions)
            cells.push_back(columns[p]->obj());
        for (size_t r = 0; r < rows; ++r)
            for (size_t j = 0; j < k; ++j)
                array.objects.push_back(cells[j][r]);
        writeObjectArray(g, name, array);
        return;
    }
    const size_t item = itemSizeOf(block.dtype);
    // One pointer per block column, in block order. They point into the columns the caller holds,
    // so nothing is copied until a chunk is filled.
    std::vector<const char *> sources;
    for (size_t p : block.positions)
        sources.push_back(bytesOf(*columns[p]));
    // The block is stored transposed, rows x columns: each row interleaves the block's cells.
    auto interleave = [&](const ChunkRegion &r, char *chunk) -> const char * {
        // The step from row to row is the chunk's full width even where the chunk overhangs the
        // last column and r.count[1] is smaller. With a width of 4 and 8-byte cells, row 2 of
        // column 1 goes to byte 2 * 4 * 8 + 8 = 72.
        const hsize_t rowStride = r.chunkDims[1];
        // When the chunk is one column wide and full, its layout equals the column's own and the
        // source can be handed out directly. A chunk that is short of rows must not take this way,
        // as the column ends before the chunk does.
        if (r.chunkDims[1] == 1 && r.count[0] == r.chunkDims[0])
            return sources[size_t(r.offset[1])] + r.offset[0] * item; // one column: in order
        for (hsize_t j = 0; j < r.count[1]; ++j) {
            const char *src = sources[size_t(r.offset[1] + j)] + r.offset[0] * item;
            char *dst = chunk + j * item;
            // With the size written out as 8 the compiler can turn each memcpy into a plain load
            // and store. The default branch does the same work for cells of 4 bytes and 1 byte.
            switch (item) {
            case 8:
                for (hsize_t i = 0; i < r.count[0]; ++i)
                    std::memcpy(dst + i * rowStride * 8, src + i * 8, 8);
                break;
            default:
                for (hsize_t i = 0; i < r.count[0]; ++i)
                    std::memcpy(dst + i * rowStride * item, src + i * item, item);
            }
        }
        return chunk;
    };
    const std::vector<hsize_t> dims = {hsize_t(rows), hsize_t(k)};
    if (block.dtype == DType::DateTime64) {
        // pandas writes datetimes as a plain uncompressed array.
        Dataset d = createContiguous(g, name, "int64", dims);
        // Holds the whole block once more while it is written, since contiguous storage is written
        // here by a single call rather than in chunks.
        std::vector<char> all(rows * k * item);
        const hsize_t zero[2] = {0, 0};
        // Treats the whole array as one chunk: offset zero, with both the count and the chunk's
        // size equal to the array's. For a block of one column interleave returns the column
        // itself and leaves `all` untouched, so the write must use the returned pointer and not
        // the buffer.
        const char *bytes = interleave(ChunkRegion{zero, dims.data(), dims.data(), 2}, all.data());
        check(H5Dwrite(d.id(), H5T_NATIVE_INT64, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes),
              "write '" + d.path() + "'");
        markArray(d);
        d.setAttribute("transposed", Value(true));
        d.setAttribute("value_type", Value("datetime64"));
        return;
    }
    Dataset d = createBloscArray(g, name, fileTypeOf(block.dtype), dims);
    writeBloscChunks(d, item, interleave);
    markCArray(d);
    d.setAttribute("transposed", Value(true));
}

// A float64 block of `k` columns read through `read`, laid out as writeBlockValues lays out the
// block of those columns held whole; from `ahead`'s chunks when it coded them already.
void writeStreamedBlock(Group &g, const std::string &name, size_t k, const StreamedFrame &frame,
                        CodeAhead *ahead, const std::string &key)
{
    if (frame.rows == 0) {
        writeEmptyArray(g, name, "float64", {int64_t(k), 0});
        return;
    }
    const std::vector<hsize_t> dims = {hsize_t(frame.rows), hsize_t(k)};
    Dataset d = createBloscArray(g, name, H5T_IEEE_F64LE, dims);
    // Stays empty when there is no CodeAhead or when it has nothing to give for this key and
    // frame. The values are then read and coded here, so the head start saves time but is never
    // needed.
    std::optional<CodedChunks> coded;
    if (ahead)
        coded = ahead->take(key, frame);
    if (coded)
        writeCodedChunks(d, *coded);
    else
        writeBloscChunks(d, sizeof(double), streamedFill(frame));
    markCArray(d);
    d.setAttribute("transposed", Value(true));
}

// pandas' write_array of a one-dimensional array: numbers as a blosc CArray, dates as a plain
// int64 array, objects pickled; all transposed but the empty stand-ins.
void writeSeriesValues(Group &g, const std::string &name, const Column &c)
{
    const size_t n = c.size();
    if (c.dtype() == DType::Object) {
        NdArray array;
        array.dtype = "object";
        array.shape = {int64_t(n)};
        array.objects.assign(c.obj().begin(), c.obj().end());
        // An empty series is pickled with "transposed" false, a filled one with true. seriesValues
        // does not look at the flag, as a single dimension has no order to swap.
        writeObjectArray(g, name, array, n > 0);
        return;
    }
    if (n == 0) {
        writeEmptyArray(g, name, frame::dtypeName(c.dtype()), {0});
        return;
    }
    const size_t item = itemSizeOf(c.dtype());
    const char *bytes = bytesOf(c);
    if (c.dtype() == DType::DateTime64) {
        Dataset d = createContiguous(g, name, "int64", {hsize_t(n)});
        // One column of dates already lies in the order of the file, so it is written from its own
        // storage without the buffer that a block of dates needs.
        check(H5Dwrite(d.id(), H5T_NATIVE_INT64, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes),
              "write '" + d.path() + "'");
        markArray(d);
        d.setAttribute("transposed", Value(true));
        d.setAttribute("value_type", Value("datetime64"));
        return;
    }
    Dataset d = createBloscArray(g, name, fileTypeOf(c.dtype()), {hsize_t(n)});
    writeBloscChunks(d, item, [&](const ChunkRegion &r, char *chunk) -> const char * {
        const char *first = bytes + r.offset[0] * item;
        // As in writeNumbers, a full chunk is coded from the column itself, and a short last one
        // is copied so that nothing past the column's end is handed out.
        if (r.count[0] == r.chunkDims[0])
            return first;
        std::memcpy(chunk, first, size_t(r.count[0]) * item);
        return chunk;
    });
    markCArray(d);
    d.setAttribute("transposed", Value(true));
}

// ---- reading -----------------------------------------------------------------------------

// Columns from this size up have their pages faulted in by one call: page by page, first
// touching the cells of a large block is a good part of its load.
constexpr size_t kPopulateBytes = size_t(256) << 10;

// A column of `rows` cells that the block's chunks then overwrite whole.
Column blockColumn(DType t, size_t rows)
{
    // The limit is 256 KiB / 8 bytes = 32768 rows. Shorter columns and those of other dtypes are
    // made the ordinary way, where asking for the pages beforehand is not worth a call.
    if (t != DType::Float64 || rows < kPopulateBytes / sizeof(double))
        return Column(t, rows);
    // The order matters: reserve() obtains the memory without touching it, the call faults its
    // pages in, and resize() then fills the same memory. Since the capacity already suffices,
    // resize() does not reallocate, which would throw the prepared pages away.
    std::vector<double> cells;
    cells.reserve(rows);
    memory::populateForWrite(cells.data(), rows * sizeof(double));
    cells.resize(rows, std::numeric_limits<double>::quiet_NaN());
    return Column::float64(std::move(cells));
}

// Copies a decoded chunk of a block into its columns; `transposed` blocks are rows x columns.
template <class T>
void scatter(const ChunkRegion &r, const char *chunk, const std::vector<char *> &targets,
             bool transposed)
{
    // T only sets the width of a cell. Bits are copied and not converted, so a uint64_t can carry
    // doubles, dates and integers alike.
    const T *src = reinterpret_cast<const T *>(chunk);
    const hsize_t stride = r.chunkDims[1];
    if (transposed) {
        // Goes column by column so that each target is written from front to back. The stride is
        // the chunk's full width, while the counts leave out the part overhanging the array. In a
        // chunk at offset {100, 2}, cell a = 1, b = 0 goes to row 101 of column 2.
        for (hsize_t b = 0; b < r.count[1]; ++b) {
            T *dst = reinterpret_cast<T *>(targets[size_t(r.offset[1] + b)]) + r.offset[0];
            for (hsize_t a = 0; a < r.count[0]; ++a)
                std::memcpy(dst + a, src + a * stride + b, sizeof(T));
        }
    } else {
        // Here the first axis is the column, so the rows of one column lie side by side in the
        // chunk and are moved by a single copy.
        for (hsize_t a = 0; a < r.count[0]; ++a) {
            T *dst = reinterpret_cast<T *>(targets[size_t(r.offset[0] + a)]) + r.offset[1];
            std::memcpy(dst, src + a * stride, size_t(r.count[1]) * sizeof(T));
        }
    }
}

// Decodes the arrays of a pandas node. A new one is made for each get, so its count of claimed
// bytes starts at zero. The count changes inside const methods without a lock of its own, so one
// Reader must not be used by two threads at once.
struct Reader {
    uint64_t cap;
    // What the frame's arrays have claimed so far: the cap bounds the whole frame, or a
    // damaged file could claim it once for each of its arrays.
    mutable uint64_t claimed = 0;

    // Charges `count` elements of `unit` bytes to the frame before they are allocated.
    void claim(uint64_t count, uint64_t unit, const std::string &what) const
    {
        // Divides what is left instead of multiplying the claim, which could wrap round. As
        // claimed never exceeds cap, the subtraction cannot wrap either. With a cap of 100, 40
        // claimed and units of 8 bytes, 60 / 8 lets 7 elements through and refuses 8.
        if (count > (cap - claimed) / std::max<uint64_t>(unit, 1))
            throw Error(what + " claims " + std::to_string(count) + " elements of " +
                        std::to_string(unit) + " bytes, more than the file can hold");
        claimed += count * unit;
    }

    std::vector<std::string> strings(const Dataset &d) const
    {
        Handle type = d.type();
        // Variable-length strings have the same class but store references instead of characters,
        // so reading them at a fixed width would give no text.
        if (H5Tget_class(type.id()) != H5T_STRING || H5Tis_variable_str(type.id()) > 0)
            throw Error("'" + d.path() + "' does not hold fixed-width text");
        const size_t item = H5Tget_size(type.id());
        if (item == 0 || item > kMaxStringItem)
            throw Error("'" + d.path() + "' claims text elements of " + std::to_string(item) +
                        " bytes");
        const std::vector<hsize_t> dims = d.shape();
        if (dims.size() != 1)
            throw Error("'" + d.path() + "' is not one-dimensional");
        // Each element costs a string object however short its text: bound that, too.
        claim(dims[0], std::max(item, sizeof(std::string)), "'" + d.path() + "'");
        std::vector<std::string> out(static_cast<size_t>(dims[0]));
        readChunks(d, type.id(), item, cap, [&](const ChunkRegion &r, const char *chunk) {
            for (hsize_t i = 0; i < r.count[0]; ++i) {
                const char *s = chunk + i * item;
                size_t len = item;
                // Strips the padding from the end: an element of 5 bytes holding "ab" and three
                // NULs gives length 2, and one of only NULs gives an empty text. Counting from the
                // end also handles an element filled to its last byte, which has no terminator.
                while (len > 0 && s[len - 1] == '\0')
                    --len;
                out[size_t(r.offset[0] + i)].assign(s, len);
            }
        });
        return out;
    }

    // `memType` has to have the width of T, because decoded cells are copied over as bytes.
    // Callers use this to read uint64 cells into int64_t with their bits unchanged, and then look
    // for negative values themselves.
    template <class T> std::vector<T> numbers(const Dataset &d, hid_t memType) const
    {
        const std::vector<hsize_t> dims = d.shape();
        if (dims.size() != 1)
            throw Error("'" + d.path() + "' is not one-dimensional");
        claim(dims[0], sizeof(T), "'" + d.path() + "'");
        std::vector<T> out(static_cast<size_t>(dims[0]));
        readChunks(d, memType, sizeof(T), cap, [&](const ChunkRegion &r, const char *chunk) {
            // Copies r.count[0] cells and not the chunk's full length: the last chunk may reach
            // past the array, and its surplus cells would land beyond the end of `out`.
            std::memcpy(out.data() + r.offset[0], chunk, size_t(r.count[0]) * sizeof(T));
        });
        return out;
    }

    // Row 0 of a VLArray of pickled objects.
    Value objects(const Dataset &d) const
    {
        std::lock_guard lock(libraryMutex());
        const std::string what = "'" + d.path() + "'";
        Handle fileType = d.type();
        if (H5Tget_class(fileType.id()) != H5T_VLEN)
            throw Error(what + " is not a variable-length array");
        Handle base = typeHandle(H5Tget_super(fileType.id()), "element type of " + what);
        // A pickle is a row of bytes, so the element type must be an integer of one byte. Rows of
        // anything wider would give rawRow a length in elements where it needs one in bytes.
        if (H5Tget_class(base.id()) != H5T_INTEGER || H5Tget_size(base.id()) != 1)
            throw Error(what + " does not hold pickled objects");
        const std::vector<hsize_t> dims = d.shape();
        // Only the first row is read, since writeObjectArray puts the whole object array into one.
        // Further rows are ignored, not refused.
        if (dims.size() != 1 || dims[0] < 1)
            throw Error(what + " holds no row");
        std::optional<std::string> pickled = rawRow(d, what);
        if (!pickled)
            pickled = libraryRow(d, what);
        return unpickle(*pickled, "row 0 of " + what + " is not a pickle this store reads");
    }

    // HDF5 1.10 decodes a damaged global heap in an endless loop, so the row is located and
    // read here, every offset checked against the file; HDF5 never decodes the heap. Returns
    // nothing for storage this does not handle (filters other than blosc), which HDF5 reads.
    std::optional<std::string> rawRow(const Dataset &d, const std::string &what) const
    {
        const RawFile file = RawFile::of(d, what);
        const size_t addrBytes = file.addressBytes(), lengthBytes = file.lengthBytes();
        // An element holds a 4-byte length, the heap's address and a 4-byte object index. In a
        // file with 8-byte addresses that makes 4 + 8 + 4 = 16 bytes.
        const size_t elementBytes = 4 + addrBytes + 4;

        // The row's descriptor: length, heap collection address, object index.
        Handle dcpl = plistHandle(H5Dget_create_plist(d.id()), "creation list of " + what);
        std::string element;
        const H5D_layout_t layout = H5Pget_layout(dcpl.id());
        if (layout == H5D_CHUNKED) {
            const int filters = H5Pget_nfilters(dcpl.id());
            bool blosc = false;
            if (filters == 1) {
                // Asks for the filter's number only: no parameters and no name are requested,
                // hence the zero counts and null pointers.
                unsigned flags = 0;
                size_t n = 0;
                blosc = H5Pget_filter2(dcpl.id(), 0, &flags, &n, nullptr, 0, nullptr, nullptr) ==
                        kBloscFilter;
            }
            if (filters < 0 || filters > 1 || (filters == 1 && !blosc)) {
                // Clears whatever the queries above may have left on HDF5's error stack, so that
                // it does not turn up in the message of a later failure that has nothing to do
                // with it.
                H5Eclear2(H5E_DEFAULT);
                return std::nullopt;
            }
            // The first chunk is decoded whole: as in any array, it reaches past the rows only
            // for a small one.
            hsize_t chunk[1] = {0};
            const uint64_t rows = d.shape().at(0);
            // Bounds the decoded size before any chunk is read. With elements of 16 bytes, 2^24 /
            // 16 allows 1048576 elements; a longer chunk passes only when the array has at least
            // as many rows, and 2^24 elements is the limit in any case.
            if (H5Pget_chunk(dcpl.id(), 1, chunk) != 1 || chunk[0] == 0 ||
                chunk[0] > (uint64_t(1) << 24) ||
                chunk[0] > std::max<uint64_t>(rows, (uint64_t(1) << 24) / elementBytes))
                throw Error(what + " has a damaged chunk layout");
            const hsize_t origin[1] = {0};
            unsigned mask = 0;
            haddr_t address = HADDR_UNDEF;
            hsize_t stored = 0;
            check(H5Dget_chunk_info_by_coord(d.id(), origin, &mask, &address, &stored),
                  "locate the first chunk of " + what);
            // An undefined address means the chunk was never written. The stored size is compared
            // with the file's before it is used as the length of a read.
            if (address == HADDR_UNDEF || stored == 0 || stored > file.size())
                throw Error(what + " has a missing or damaged first chunk");
            std::string bytes = file.read(address, size_t(stored), what);
            // Bit 0 of the mask says that the first filter was skipped when this chunk was
            // written. Its bytes are then the plain elements already, and decoding them would
            // fail.
            if (blosc && !(mask & 1u))
                bytes = bloscDecode(bytes, size_t(chunk[0]) * elementBytes, what);
            if (bytes.size() < elementBytes)
                throw Error(what + " has a first chunk too short for its row");
            element = bytes.substr(0, elementBytes);
        } else if (layout == H5D_CONTIGUOUS) {
            // A contiguous dataset lies unfiltered at one address, so the first element can be
            // read there directly, without a chunk to look up or decode.
            const haddr_t at = H5Dget_offset(d.id());
            if (at == HADDR_UNDEF)
                throw Error(what + " has no stored row");
            element = file.read(at, elementBytes, what);
        } else {
            // Other layouts, such as a compact one kept in the object's header, have no chunk or
            // data address to go by and are left to libraryRow.
            H5Eclear2(H5E_DEFAULT);
            return std::nullopt;
        }
        // Takes the element apart at the offsets of its three fields; with 8-byte addresses these
        // are 0, 4 and 12.
        const uint64_t length = littleEndian(element.data(), 4);
        const uint64_t heap = littleEndian(element.data() + 4, addrBytes);
        const uint64_t index = littleEndian(element.data() + 4 + addrBytes, 4);
        // An empty row needs no object in the heap, so its address is not followed and may be
        // undefined.
        if (length == 0)
            return std::string();

        // The global heap collection: "GCOL", version 1, three reserved bytes, its size, then
        // objects (index, references, reserved, size, data padded to 8 bytes).
        const size_t headerBytes = 8 + lengthBytes;
        const std::string head = file.read(heap, headerBytes, what);
        if (head.compare(0, 4, "GCOL") != 0 || head[4] != 1)
            throw Error(what + " points at a damaged heap of objects");
        // The size covers the whole collection, its header included, which is why anything below
        // headerBytes is refused. The walk below relies on this number as its end, so it is
        // bounded by the file and the cap first.
        const uint64_t heapBytes = littleEndian(head.data() + 8, lengthBytes);
        if (heapBytes < headerBytes || heapBytes > file.size() || heapBytes > cap)
            throw Error(what + " has a heap of objects of a damaged size");
        // The objects' headers are read through a window; the row itself once, into its own
        // string (it is most of the collection: a copy of it would be the pickle twice).
        constexpr size_t kWindow = size_t(64) << 10;
        // Reading the last byte shows early that a large collection ends inside the file. A
        // collection of up to 64 KiB needs no such probe, as the first window reads all that
        // follows its header.
        if (heapBytes > kWindow)
            (void)file.read(heap + heapBytes - 1, 1, what); // the whole collection is in the file
        const size_t objectHeader = 8 + lengthBytes;
        std::string window;
        uint64_t windowAt = 0;
        uint64_t pos = headerBytes;
        // Runs only while a complete object header still fits, so the fields read below lie inside
        // the collection.
        while (pos + objectHeader <= heapBytes) {
            // Refills the window when the next header is not wholly inside it. The window starts
            // out empty, so the first pass fills it. Jumping over a large object moves `pos` past
            // the window's end, and the object's data is then never read.
            if (pos < windowAt || pos + objectHeader > windowAt + window.size()) {
                windowAt = pos;
                window = file.read(heap + pos, size_t(std::min<uint64_t>(kWindow, heapBytes - pos)),
                                   what);
            }
            const char *header = window.data() + (pos - windowAt);
            // The fields of an object's header: 2 bytes of index, 2 of reference count, 4
            // reserved, then the size at offset 8.
            const uint64_t id = littleEndian(header, 2);
            const uint64_t size = littleEndian(header + 8, lengthBytes);
            if (id == 0)
                break; // free space runs to the end of the collection
            // The loop's condition guarantees that pos + objectHeader is at most heapBytes, so the
            // subtraction cannot wrap. This check also keeps the advance below from overflowing on
            // a damaged size.
            if (size > heapBytes - pos - objectHeader)
                throw Error(what + " has a damaged heap of objects");
            // The length is held twice, in the dataset's element and in the heap's object. A row
            // is returned only when both agree.
            if (id == index) {
                if (size != length)
                    throw Error(what + " has a row whose length disagrees with its heap");
                return file.read(heap + pos + objectHeader, size_t(size), what);
            }
            // Data is padded to a multiple of 8: a size of 13 advances by 16 after the header. As
            // each step adds at least the header, the walk comes to an end even when every object
            // claims to be empty.
            pos += objectHeader + (size + 7) / 8 * 8;
        }
        throw Error(what + " names an object its heap does not hold");
    }

    // Storage that rawRow leaves to HDF5.
    std::string libraryRow(const Dataset &d, const std::string &what) const
    {
        Handle memType = vlenBytesType();
        Handle fileSpace = spaceHandle(H5Dget_space(d.id()), "dataspace of " + what);
        const hsize_t start[1] = {0}, count[1] = {1};
        check(H5Sselect_hyperslab(fileSpace.id(), H5S_SELECT_SET, start, nullptr, count, nullptr),
              "select row 0 of " + what);
        Handle memSpace = spaceHandle(H5Screate_simple(1, count, nullptr), "row dataspace");
        hsize_t bytes = 0;
        // The size is asked for before the read because H5Dread allocates the row itself: once it
        // has been called, the cap can no longer stop a large claim.
        check(H5Dvlen_get_buf_size(d.id(), memType.id(), fileSpace.id(), &bytes),
              "size of row 0 of " + what);
        if (bytes > cap)
            throw Error(what + " claims a row of " + std::to_string(bytes) + " bytes");
        hvl_t row{0, nullptr};
        check(H5Dread(d.id(), memType.id(), memSpace.id(), fileSpace.id(), H5P_DEFAULT, &row),
              "read " + what);
        std::string pickled;
        // HDF5 leaves the pointer null for an empty row, and the result is then an empty string.
        if (row.p)
            pickled.assign(static_cast<const char *>(row.p), row.len);
        // The row's memory came from HDF5 and goes back through HDF5. This has to follow the copy
        // into `pickled`, as row.p is gone afterwards.
        H5Dvlen_reclaim(memType.id(), memSpace.id(), H5P_DEFAULT, &row);
        return pickled;
    }

    static std::string bloscDecode(const std::string &in, size_t expected, const std::string &what)
    {
        std::string out;
        if (!bloscDecodeChunk(in.data(), in.size(), expected, &out))
            throw Error(what + " has a damaged compressed chunk");
        return out;
    }

    static std::vector<int64_t> emptyShape(const Dataset &d)
    {
        const Value shape = d.attribute("shape");
        if (!shape.isSequence())
            throw Error("'" + d.path() + "' has a damaged shape attribute");
        std::vector<int64_t> out;
        for (const Value &s : shape.items()) {
            if (!s.isInt() || s.toInt() < 0)
                throw Error("'" + d.path() + "' has a damaged shape attribute");
            out.push_back(s.toInt());
        }
        // Serves as a flag and not as a product, so large dimensions cannot overflow it: {3, 0}
        // ends at 0 and passes, while {3, 2} stays at 1 and is refused. A shape without dimensions
        // stays at 1 as well.
        int64_t total = 1;
        for (int64_t s : out)
            total = s == 0 ? 0 : total;
        if (total != 0)
            throw Error("'" + d.path() + "' claims to be empty but has shape entries");
        return out;
    }

    // The dtype an empty block or series names in its "value_type".
    static DType namedDType(const std::string &valueType, const std::string &what)
    {
        try {
            // parseDType's own exception would not say where the name came from; the error thrown
            // instead names the array and the dtype it claims.
            return frame::parseDType(valueType);
        } catch (const std::exception &) {
            throw Error(what + " has the unknown dtype '" + valueType + "'");
        }
    }

    Index index(const Group &g, const std::string &key) const
    {
        const std::string variety = g.textAttribute(key + "_variety");
        if (variety != "regular")
            throw Error("'" + g.childPath(key) + "' is a " +
                        (variety.empty() ? std::string("missing") : "'" + variety + "'") +
                        " index, which this store does not read");
        Dataset d = g.dataset(key);
        const std::string kind = d.textAttribute("kind");
        Value name;
        // The name is optional and stays none when the attribute is missing. One stored as bytes
        // is turned into text, so that it compares equal to the same name stored as text.
        if (d.hasAttribute("name")) {
            name = d.attribute("name");
            if (name.isBytes())
                name = Value(name.rawBytes());
        }
        // Labels of this sort are stored as plain numbers with their meaning in these attributes.
        // Reading them without it would return bare integers as if they were the labels.
        if (d.hasAttribute("index_class") || d.hasAttribute("freq") || d.hasAttribute("tz"))
            throw Error("'" + d.path() +
                        "' is a date or period index, which this store does "
                        "not read");
        if (d.hasAttribute("shape")) {
            const std::vector<int64_t> shape = emptyShape(d);
            if (shape.size() != 1)
                throw Error("'" + d.path() + "' is not one-dimensional");
            if (kind == "integer")
                return Index(std::vector<int64_t>{}, name);
            if (kind == "float")
                return Index::float64({}, name);
            return Index(ValueList{}, name);
        }
        if (kind == "integer") {
            Handle type = d.type();
            // Signed and narrower integers all fit an int64 and are converted by HDF5. Only
            // unsigned 64-bit labels are read with their bits unchanged: a label of 2^63 or more
            // then shows up as a negative number, which the loop below refuses.
            if (H5Tget_size(type.id()) != 8 || H5Tget_sign(type.id()) != H5T_SGN_NONE)
                return Index(numbers<int64_t>(d, H5T_NATIVE_INT64), name);
            std::vector<int64_t> labels = numbers<int64_t>(d, H5T_NATIVE_UINT64);
            for (const int64_t v : labels)
                if (v < 0)
                    throw Error("'" + d.path() + "' holds the uint64 label " +
                                std::to_string(uint64_t(v)) +
                                ", more than an int64 index can hold");
            return Index(std::move(labels), name);
        }
        if (kind == "string")
            return Index::texts(strings(d), name);
        if (kind == "float")
            return Index::float64(numbers<double>(d, H5T_NATIVE_DOUBLE), name);
        if (kind == "object") {
            Value array = objects(d);
            if (!array.isArray() || array.array().dtype != "object" ||
                array.array().shape.size() != 1)
                throw Error("'" + d.path() + "' does not hold a one-dimensional object array");
            // Builds the index from the cells themselves, so labels of different types in one
            // index keep their types.
            return Index(array.array().objects, name);
        }
        throw Error("'" + d.path() + "' is an index of kind '" + kind +
                    "', which this store does not read");
    }

    // A range over as many rows as the labels under `key` hold, with their layout checked
    // but their values left unread (numbers and texts; pickled labels are read to be counted).
    Index rowCount(const Group &g, const std::string &key) const
    {
        // An unusual variety is handed to index(), which throws the error that names it; the same
        // refusal is not spelled out twice.
        if (g.textAttribute(key + "_variety") != "regular")
            return Index::range(index(g, key).size());
        Dataset d = g.dataset(key);
        const std::string kind = d.textAttribute("kind");
        const H5T_class_t want = kind == "integer"  ? H5T_INTEGER
                                 : kind == "float"  ? H5T_FLOAT
                                 : kind == "string" ? H5T_STRING
                                                    : H5T_NO_CLASS;
        if (want == H5T_NO_CLASS || d.hasAttribute("shape") || d.hasAttribute("index_class") ||
            d.hasAttribute("freq") || d.hasAttribute("tz"))
            return Index::range(index(g, key).size());
        Handle type = d.type();
        const std::vector<hsize_t> dims = d.shape();
        if (H5Tget_class(type.id()) != want || dims.size() != 1)
            throw Error("'" + d.path() + "' does not hold one-dimensional " + kind + " labels");
        // No claim is made on the cap here, since the labels are only counted and nothing is
        // allocated for them.
        return Index::range(size_t(dims[0]));
    }

    // Columns of blockN_values: `k` columns of `rows` cells, labelled by `items`.
    std::vector<Column> block(const Group &g, const std::string &name, const Index &items,
                              size_t rows) const
    {
        const size_t k = items.size();
        Dataset d = g.dataset(name);
        const std::string what = "'" + d.path() + "'";
        // Without the attribute the block counts as columns x rows. The flag decides below which
        // dimension is compared with the rows and how cells are spread over the columns.
        const bool transposed = d.hasAttribute("transposed") && d.attribute("transposed").toBool();
        const std::string valueType = d.textAttribute("value_type");
        if (d.hasAttribute("tz"))
            throw Error(what + " holds time-zone aware dates, which this store does not read");
        std::vector<Column> out;
        if (d.hasAttribute("shape")) {
            const std::vector<int64_t> shape = emptyShape(d);
            const DType t = namedDType(valueType, what);
            // An empty block records {k, 0}, so the first entry has to equal the number of items,
            // and the row labels have to be empty too.
            if (shape.size() != 2 || size_t(shape[0]) != k || rows != 0)
                throw Error(what + " does not match its items and rows");
            for (size_t j = 0; j < k; ++j)
                out.emplace_back(t, 0);
            return out;
        }
        Handle type = d.type();
        const H5T_class_t cls = H5Tget_class(type.id());
        const size_t size = H5Tget_size(type.id());
        if (cls == H5T_VLEN) {
            Value array = objects(d);
            if (!array.isArray() || array.array().dtype != "object")
                throw Error(what + " does not hold an object array");
            // The array is this read's own: its cells are moved into the columns, not copied.
            NdArray &a = array.array();
            // Compares the number of cells as well as the shape, because a damaged pickle could
            // state a shape its list does not fill. The moves below index up to rows * k and
            // depend on this.
            const bool shapeOk =
                a.shape.size() == 2 && size_t(a.shape[transposed ? 0 : 1]) == rows &&
                size_t(a.shape[transposed ? 1 : 0]) == k && a.objects.size() == rows * k;
            if (!shapeOk)
                throw Error(what + " does not match its items and rows");
            // With a single column both orders put the cells in the same sequence, so the list can
            // be moved as a whole.
            if (k == 1) {
                out.push_back(Column::object(std::move(a.objects)));
                return out;
            }
            for (size_t j = 0; j < k; ++j) {
                ValueList cells(rows);
                // For 3 rows and 2 columns, row 1 of column 1 is cell 1 * 2 + 1 = 3 when
                // transposed and cell 1 * 3 + 1 = 4 otherwise. Each cell is moved from once, since
                // no two pairs of r and j share a position.
                for (size_t r = 0; r < rows; ++r)
                    cells[r] =
                        std::move(transposed ? a.objects[r * k + j] : a.objects[j * rows + r]);
                out.push_back(Column::object(std::move(cells)));
            }
            return out;
        }
        DType t;
        hid_t memType;
        bool unsigned64 = false;
        // The attribute is tested before the stored type, since dates lie in the file as ordinary
        // integers and would otherwise come back as an int64 column.
        if (valueType == "datetime64") {
            if (cls != H5T_INTEGER)
                throw Error(what + " holds dates that are no integers");
            t = DType::DateTime64;
            memType = H5T_NATIVE_INT64;
        } else if (!valueType.empty()) {
            throw Error(what + " holds values of type '" + valueType +
                        "', which this store does not read");
        } else if (cls == H5T_FLOAT && size == 8) {
            t = DType::Float64;
            memType = H5T_NATIVE_DOUBLE;
        } else if (cls == H5T_FLOAT && size == 4) {
            t = DType::Float32;
            memType = H5T_NATIVE_FLOAT;
        } else if (cls == H5T_INTEGER) {
            t = DType::Int64;
            // Read unconverted: HDF5 clips uint64 values past the int64 range without a word.
            unsigned64 = size == 8 && H5Tget_sign(type.id()) == H5T_SGN_NONE;
            memType = unsigned64 ? H5T_NATIVE_UINT64 : H5T_NATIVE_INT64;
        } else if ((cls == H5T_BITFIELD || cls == H5T_ENUM) && size == 1) {
            // PyTables stores booleans as an 8-bit bitfield, h5py as an enum of one byte. The
            // stored type is used as the memory type too, so no conversion takes place, and `type`
            // has to stay open until the chunks are read.
            t = DType::Bool;
            memType = type.id();
        } else {
            throw Error(what + " holds " + heldType(cls, size) +
                        ", which this store does not read");
        }
        const std::vector<hsize_t> dims = d.shape();
        // The dimension that counts rows: 0 for a transposed block and 1 otherwise, which makes 1
        // - wantRows the one that counts columns.
        const hsize_t wantRows = transposed ? 0 : 1;
        if (dims.size() != 2 || dims[wantRows] != rows || dims[1 - wantRows] != k)
            throw Error(what + " has shape that does not match its " + std::to_string(k) +
                        " items and " + std::to_string(rows) + " rows");
        const size_t item = itemSizeOf(t);
        // Keeps rows * k from wrapping in the claim below; a wrapped product would look small and
        // pass. The test of k avoids a division by zero for a block without items.
        if (k != 0 && rows > cap / k)
            throw Error(what + " claims more data than the file can hold");
        claim(uint64_t(rows) * k, item, what);
        // Built in parallel: first touching the pages of large columns is a good part of a load.
        out.resize(k);
        // `out` gets its final size first, and each task assigns only its own element, so the
        // tasks need no lock between them.
        parallel::run(
            k, [&](size_t j) { out[j] = blockColumn(t, rows); }, codingThreads());
        std::vector<char *> targets;
        targets.reserve(out.size());
        // The columns belong to this call and are not const; only bytesOf's signature is. The
        // pointers stay good because `out` is not resized after this.
        for (const Column &c : out)
            targets.push_back(const_cast<char *>(bytesOf(c)));
        // Picks the copy by the width of a cell. Which dtype the bits belong to plays no part, as
        // `memType` has already settled what the chunk holds.
        readChunks(d, memType, item, cap, [&](const ChunkRegion &r, const char *chunk) {
            switch (item) {
            case 8:
                scatter<uint64_t>(r, chunk, targets, transposed);
                break;
            case 4:
                scatter<uint32_t>(r, chunk, targets, transposed);
                break;
            default:
                scatter<uint8_t>(r, chunk, targets, transposed);
            }
        });
        // A stored byte may be any nonzero number for true. Bringing each to 0 or 1 keeps
        // comparisons and counts over the column right.
        if (t == DType::Bool)
            for (Column &c : out)
                for (uint8_t &v : c.b8())
                    v = v != 0;
        // A value of 2^63 or more has its top bit set and so reads as negative: all 64 bits set
        // appear as -1 and are reported as 18446744073709551615. The check runs over the finished
        // columns so that the message can name the column.
        if (unsigned64)
            for (size_t j = 0; j < k; ++j)
                for (const int64_t v : out[j].i64())
                    if (v < 0)
                        throw Error(what + ": the uint64 column " + items.at(j).repr() + " holds " +
                                    std::to_string(uint64_t(v)) +
                                    ", more than an int64 column can hold");
        return out;
    }

    // The one-dimensional "values" of a series of `rows` cells.
    Column seriesValues(const Group &g, const std::string &name, size_t rows) const
    {
        Dataset d = g.dataset(name);
        const std::string what = "'" + d.path() + "'";
        const std::string valueType = d.textAttribute("value_type");
        if (d.hasAttribute("tz"))
            throw Error(what + " holds time-zone aware dates, which this store does not read");
        if (d.hasAttribute("shape")) {
            const std::vector<int64_t> shape = emptyShape(d);
            const DType t = namedDType(valueType, what);
            // A series has one dimension, and the row count taken from its index must be zero as
            // well; otherwise the labels would have no values beside them.
            if (shape.size() != 1 || rows != 0)
                throw Error(what + " does not match its " + std::to_string(rows) + " rows");
            return Column(t, 0);
        }
        Handle type = d.type();
        const H5T_class_t cls = H5Tget_class(type.id());
        const size_t size = H5Tget_size(type.id());
        if (cls == H5T_VLEN) {
            Value array = objects(d);
            if (!array.isArray() || array.array().dtype != "object" ||
                array.array().shape.size() != 1 || array.array().objects.size() != rows ||
                size_t(array.array().shape[0]) != rows)
                throw Error(what + " does not hold an object array of " + std::to_string(rows) +
                            " cells");
            return Column::object(std::move(array.array().objects)); // this read's own
        }
        const std::vector<hsize_t> dims = d.shape();
        // Checked before numbers() allocates anything, so a series whose labels and values
        // disagree is refused without its values being decoded.
        if (dims.size() != 1 || dims[0] != rows)
            throw Error(what + " has a shape that does not match its " + std::to_string(rows) +
                        " rows");
        if (valueType == "datetime64") {
            if (cls != H5T_INTEGER || size != 8)
                throw Error(what + " holds dates that are no 64-bit integers");
            return Column::datetime64(numbers<int64_t>(d, H5T_NATIVE_INT64));
        }
        if (!valueType.empty())
            throw Error(what + " holds values of type '" + valueType +
                        "', which this store does not read");
        if (cls == H5T_FLOAT && size == 8)
            return Column::float64(numbers<double>(d, H5T_NATIVE_DOUBLE));
        if (cls == H5T_FLOAT && size == 4)
            return Column::float32(numbers<float>(d, H5T_NATIVE_FLOAT));
        if (cls == H5T_INTEGER) {
            if (size != 8 || H5Tget_sign(type.id()) != H5T_SGN_NONE)
                return Column::int64(numbers<int64_t>(d, H5T_NATIVE_INT64));
            // Read unconverted: HDF5 clips uint64 values past the int64 range without a word.
            std::vector<int64_t> v = numbers<int64_t>(d, H5T_NATIVE_UINT64);
            for (const int64_t x : v)
                if (x < 0)
                    throw Error(what + " holds the uint64 value " + std::to_string(uint64_t(x)) +
                                ", more than an int64 column can hold");
            return Column::int64(std::move(v));
        }
        if ((cls == H5T_BITFIELD || cls == H5T_ENUM) && size == 1) {
            std::vector<uint8_t> v = numbers<uint8_t>(d, type.id());
            for (uint8_t &x : v)
                x = x != 0;
            return Column::boolean(std::move(v));
        }
        throw Error(what + " holds " + heldType(cls, size) + ", which this store does not read");
    }

    Value seriesName(const Group &g) const
    {
        // A missing name gives none, which frame() later turns into the column label 0.
        if (!g.hasAttribute("name"))
            return Value();
        Value name = g.attribute("name");
        return name.isBytes() ? Value(name.rawBytes()) : name;
    }

    frame::Series series(const Group &g, bool rowLabels) const
    {
        const std::string type = g.textAttribute("pandas_type");
        // series() and frame() call each other, but the recursion ends after one step: each calls
        // the other only for the other's pandas_type, and both look at the same group.
        if (type == "frame") {
            // Earlier files held these as one-column frames.
            Frame f = frame(g, rowLabels);
            if (f.columnCount() != 1)
                throw Error("'" + g.path() + "' holds a frame of " +
                            std::to_string(f.columnCount()) + " columns, not a series");
            const Value label = f.columns().at(0);
            return frame::Series(f.columnAt(0), f.index(), label);
        }
        if (type.empty())
            throw Error("'" + g.path() + "' is not a pandas node");
        if (type != "series")
            throw Error("'" + g.path() + "' holds a pandas '" + type +
                        "', and this store reads only frames and series in fixed format");
        // The labels come first because their number is what the values are checked against.
        // Without row labels wanted, only their count is taken and a range stands in the index's
        // place.
        Index rows = rowLabels ? index(g, "index") : rowCount(g, "index");
        Column values = seriesValues(g, "values", rows.size());
        return frame::Series(std::move(values), std::move(rows), seriesName(g));
    }

    Frame frame(const Group &g, bool rowLabels) const
    {
        const std::string what = "'" + g.path() + "'";
        const std::string type = g.textAttribute("pandas_type");
        if (type.empty())
            throw Error(what + " is not a pandas node");
        if (type == "series") {
            // pandas' to_frame(): one column labelled by the series' name, or 0 without one.
            frame::Series s = series(g, rowLabels);
            const Value &name = s.name();
            // An int name becomes an int64 label, as pandas has it for a numeric column label; any
            // other name is kept as a single object label.
            Index label = name.isNone()  ? Index::range(1)
                          : name.isInt() ? Index(std::vector<int64_t>{name.toInt()})
                                         : Index(ValueList{name});
            return Frame({s.column()}, std::move(label), s.index());
        }
        if (type != "frame")
            throw Error(what + " holds a pandas '" + type +
                        "', and this store reads only frames and series in fixed format");
        const Value ndim = g.attribute("ndim");
        if (!ndim.isInt() || ndim.toInt() != 2)
            throw Error(what + " is not a two-dimensional frame");
        const Value nblocksValue = g.attribute("nblocks");
        if (!nblocksValue.isInt())
            throw Error(what + " has a damaged block count");
        const int64_t nblocks = nblocksValue.toInt();
        const Index columns = index(g, "axis0");
        Index rows = rowLabels ? index(g, "axis1") : rowCount(g, "axis1");
        // A block holds at least one column, so there cannot be more blocks than columns; a frame
        // without columns may still claim one. This also bounds the loop over the blocks, whose
        // count comes straight from the file.
        if (nblocks < 0 || uint64_t(nblocks) > std::max<size_t>(columns.size(), 1))
            throw Error(what + " claims " + std::to_string(nblocks) + " blocks for " +
                        std::to_string(columns.size()) + " columns");
        // Text labels, as pandas writes them, are matched by hashing: a damaged file can
        // claim millions of them, and the pairwise comparison of mixed labels is quadratic.
        std::unordered_map<std::string, size_t> textPositions;
        // Stays true only while each label so far is text. At the first other label the loop stops
        // and the index's own isUnique() and find() take over, so a half-filled map is never
        // consulted.
        bool allTexts = columns.kind() == Index::Kind::Object;
        for (size_t i = 0; allTexts && i < columns.size(); ++i) {
            const Value &label = columns.at(i);
            allTexts = label.isText();
            if (allTexts && !textPositions.emplace(label.text(), i).second)
                throw Error(what + " has repeated column labels");
        }
        if (!allTexts && !columns.isUnique())
            throw Error(what + " has repeated column labels");
        auto positionOf = [&](const Value &label) -> std::optional<size_t> {
            if (!allTexts)
                return columns.find(label);
            if (!label.isText())
                return std::nullopt;
            const auto it = textPositions.find(label.text());
            return it == textPositions.end() ? std::nullopt : std::optional<size_t>(it->second);
        };
        // One slot per column of axis0, filled from the blocks in whatever order they list their
        // items. An empty slot means that no block has supplied the column yet.
        std::vector<std::optional<Column>> placed(columns.size());
        for (int64_t b = 0; b < nblocks; ++b) {
            const std::string prefix = "block" + std::to_string(b);
            const Index items = index(g, prefix + "_items");
            std::vector<Column> values = block(g, prefix + "_values", items, rows.size());
            for (size_t j = 0; j < items.size(); ++j) {
                const std::optional<size_t> pos = positionOf(items.at(j));
                // Together with the check for empty slots below, this makes sure that each column
                // of axis0 gets its values exactly once.
                if (!pos || placed[*pos])
                    throw Error(what + " block " + std::to_string(b) + " holds the column " +
                                items.at(j).repr() + (pos ? " twice" : " that is not in axis0"));
                placed[*pos] = std::move(values[j]);
            }
        }
        std::vector<Column> out;
        for (size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i])
                throw Error(what + " has no values for the column " + columns.at(i).repr());
            out.push_back(std::move(*placed[i]));
        }
        return Frame(std::move(out), columns, std::move(rows));
    }
};

} // namespace

namespace {

// The file a save replaces is freed, its cached pages dropped, when the last user lets go of
// it: held open across the rename and let go of on a thread of its own, so that the save does
// not wait for that. Only a plain file is held; -1 for anything else.
int holdPrevious(const std::string &path)
{
    // lstat does not follow a link, so a link at the path counts as something other than a plain
    // file and is left alone.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // The path may have changed since lstat: O_NOFOLLOW makes the open fail on a link, and
    // O_NONBLOCK keeps it from waiting on a pipe. The fstat that follows then looks at the very
    // file that was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Takes over the descriptor and closes it exactly once, on a detached thread or here if none could
// be started. The -1 from holdPrevious is accepted and does nothing.
void letGo(int fd)
{
    if (fd < 0)
        return;
    if (!parallel::startDetached([fd] { ::close(fd); }))
        ::close(fd); // no thread to spare: here, then
}

} // namespace

// Gives each node one spelling, which the maps of work done ahead rely on when they look a key up:
// "a/b", "/a/b" and "/a/b/" all become "/a/b".
std::string normaliseKey(const std::string &key)
{
    std::string path = key;
    if (path.empty() || path == "/")
        throw Error("an empty key names no node");
    if (path.front() != '/')
        path.insert(path.begin(), '/');
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t pos = 1;
    // The condition includes path.size() so that a path reduced to "/" is still examined: its one
    // part is empty and is refused. "a//b" fails the same way at its middle part, while slashes at
    // the end have been dropped already.
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        const std::string part = path.substr(pos, next - pos);
        if (part.empty() || part == "." || part == "..")
            throw Error("the key '" + key + "' has an empty, '.' or '..' part");
        pos = next + 1;
    }
    return path;
}

HDFStore::HDFStore(const std::string &path, Mode mode) : m_path(path), m_mode(mode)
{
    // Reading needs no temporary, so m_replace stays empty; close() takes that as one sign that
    // there is nothing to commit.
    if (mode == Mode::Read) {
        m_file = File::open(path, false);
        return;
    }
    try {
        // ByWriter leaves the creation of the temporary to File::create, which fails when the name
        // is taken and so could not accept a file made beforehand.
        m_replace.emplace(path, io::ReplaceFile::Creation::ByWriter);
    } catch (const std::runtime_error &e) {
        throw Error(e.what());
    }
    try {
        m_file = File::create(m_replace->tempPath());
    } catch (const Error &e) {
        // The temporary's name means nothing to the user: the message names the chosen file,
        // with the innermost cause of the library's stack (the failed call and errno's text).
        const std::string what = e.what();
        // From "create file: open failed; No space left on device" this keeps the part after the
        // last "; ". Without one it keeps what follows the first ": ", and failing that the whole
        // message.
        const size_t last = what.rfind("; ");
        const size_t head = what.find(": ");
        std::string cause = last != std::string::npos   ? what.substr(last + 2)
                            : head != std::string::npos ? what.substr(head + 2)
                                                        : what;
        // The cause that was cut out can itself contain the temporary's path, in which case a
        // general wording takes its place.
        if (cause.find(m_replace->tempPath()) != std::string::npos)
            cause = "the file could not be created";
        throw Error("cannot save '" + path + "': " + cause);
    }
}

HDFStore HDFStore::fromRange(const std::string &path, uint64_t offset, uint64_t length)
{
    // The store has no ReplaceFile, so closing it just closes the file. The path is kept for
    // messages only and names the archive, not the part of it that is read.
    HDFStore store;
    store.m_file = File::openRange(path, offset, length);
    store.m_path = path;
    return store;
}

HDFStore HDFStore::fromImage(const void *data, size_t size)
{
    HDFStore store;
    store.m_file = File::openImage(data, size);
    // There is no path to show, so messages about the store use this text instead.
    store.m_path = "<memory>";
    return store;
}

HDFStore::HDFStore(HDFStore &&other) noexcept
{
    *this = std::move(other);
}

HDFStore &HDFStore::operator=(HDFStore &&other) noexcept
{
    if (this != &other) {
        // Whatever this store held is given up first. If it was an unfinished save, its temporary
        // goes and the file it was to replace stays.
        discard();
        m_file = std::move(other.m_file);
        m_path = std::move(other.m_path);
        m_replace = std::move(other.m_replace);
        m_mode = other.m_mode;
        m_ahead = std::move(other.m_ahead);
        m_readAhead = std::move(other.m_readAhead);
        // Moving from an optional leaves it engaged with a moved-from value. Emptying it makes
        // sure that `other` no longer has a replacement to commit or drop.
        other.m_replace.reset();
    }
    return *this;
}

// A store that was never closed is dropped, not saved: only close() puts a written file in place.
HDFStore::~HDFStore()
{
    discard();
}

void HDFStore::requireOpen() const
{
    if (!m_file.isOpen())
        throw Error("the store '" + m_path + "' is not open");
}

void HDFStore::requireWritable() const
{
    requireOpen();
    if (m_mode != Mode::Write)
        throw Error("the store '" + m_path + "' is open for reading only");
}

std::vector<std::string> HDFStore::keys() const
{
    requireOpen();
    std::lock_guard lock(libraryMutex());
    // PyTables' walk_groups order: each group's children sorted, deeper groups from a stack.
    std::vector<std::string> keys;
    // The group pushed last is walked next, so the keys below the last sibling come before those
    // below the first. All children of one group are still listed before anything deeper.
    std::vector<Group> stack;
    // A damaged or crafted file can link a group below itself; each group is walked once.
    std::set<haddr_t> seen;
    // Groups are told apart by the address of their object header and not by their path, since
    // several links can lead to one group under different paths.
    auto firstVisit = [&seen](const Group &g) {
        H5O_info_t info;
        check(H5Oget_info2(g.id(), &info, H5O_INFO_BASIC), "header of '" + g.path() + "'");
        return seen.insert(info.addr).second;
    };
    stack.push_back(root());
    // The root is marked as seen too, so that a link back to it from below does not start the walk
    // again.
    firstVisit(stack.back());
    while (!stack.empty()) {
        Group g = std::move(stack.back());
        stack.pop_back();
        for (const std::string &name : g.children()) {
            if (!g.isGroup(name))
                continue;
            Group child = g.group(name);
            if (!firstVisit(child))
                continue;
            // The path under which a group is reached first is the one listed. A pandas node is
            // walked further like any other group, so nodes stored below it are found as well.
            if (child.hasAttribute("pandas_type"))
                keys.push_back(child.path());
            stack.push_back(std::move(child));
        }
    }
    return keys;
}

// A part that is missing or is an array gives false, and so does a plain group without
// pandas_type. A malformed key still throws, from splitKey.
bool HDFStore::contains(const std::string &key) const
{
    requireOpen();
    std::lock_guard lock(libraryMutex());
    Group g = root();
    for (const std::string &part : splitKey(key)) {
        if (!g.isGroup(part))
            return false;
        g = g.group(part);
    }
    return g.hasAttribute("pandas_type");
}

Group HDFStore::root() const
{
    requireOpen();
    return m_file.root();
}

Group HDFStore::group(const std::string &path) const
{
    requireOpen();
    std::lock_guard lock(libraryMutex());
    Group g = root();
    for (const std::string &part : splitKey(path)) {
        // Asks before opening, so that a missing part and an array in the middle of the path both
        // end in this message with the full key, not in an HDF5 error about one link.
        if (!g.isGroup(part))
            throw Error("the store '" + m_path + "' has no group '" + normaliseKey(path) + "'");
        g = g.group(part);
    }
    return g;
}

Group HDFStore::ensureGroup(const std::string &path)
{
    requireWritable();
    std::lock_guard lock(libraryMutex());
    Group g = root();
    for (const std::string &part : splitKey(path)) {
        // An array in the way is an error, not something to replace: making a group of the same
        // name would fail, and removing the array would lose data the caller did not mention.
        if (g.hasChild(part) && !g.isGroup(part))
            throw Error("'" + g.childPath(part) + "' is an array, not a group");
        g = g.hasChild(part) ? g.group(part) : g.createGroup(part);
    }
    return g;
}

Group HDFStore::storer(const std::string &key) const
{
    Group g = group(key);
    if (!g.hasAttribute("pandas_type"))
        throw Error("'" + g.path() + "' holds no pandas object");
    return g;
}

Group HDFStore::frameGroup(const std::string &key, const char *pandasType)
{
    std::vector<std::string> parts = splitKey(key);
    // splitKey returns at least one part, so back() is valid. The parents are kept or created as
    // in ensureGroup; only the last part is made anew.
    const std::string leaf = parts.back();
    parts.pop_back();
    Group parent = root();
    for (const std::string &part : parts) {
        if (parent.hasChild(part) && !parent.isGroup(part))
            throw Error("'" + parent.childPath(part) + "' is an array, not a group");
        parent = parent.hasChild(part) ? parent.group(part) : parent.createGroup(part);
    }
    // Putting to a key again replaces the node with everything below it, including nodes stored
    // deeper under the same key. Callers should therefore make their checks before they call this.
    if (parent.hasChild(leaf))
        parent.removeChild(leaf);
    Group g = parent.createGroup(leaf);
    g.setAttribute("pandas_type", Value(pandasType));
    g.setAttribute("pandas_version", Value("0.15.2"));
    g.setAttribute("encoding", Value("UTF-8"));
    g.setAttribute("errors", Value("strict"));
    // Reader::frame insists on ndim being 2, while a series is read without looking for it.
    if (std::string(pandasType) == "frame")
        g.setAttribute("ndim", Value(2));
    return g;
}

void HDFStore::put(const std::string &key, const Frame &frame)
{
    requireWritable();
    std::lock_guard lock(libraryMutex());
    // Comes before frameGroup, which removes the node already stored under the key: a refused
    // frame leaves that one in place.
    if (!frame.columns().isUnique())
        throw Error("Columns index has to be unique for fixed format");
    // Only category columns are converted; the others are written from the frame's storage.
    std::vector<Column> converted;
    // Required, not just a saving: `columns` keeps pointers to the elements of `converted`, and a
    // reallocation while later category columns are added would leave the earlier pointers
    // dangling.
    converted.reserve(frame.columnCount());
    std::vector<const Column *> columns;
    for (size_t i = 0; i < frame.columnCount(); ++i) {
        const Column &c = frame.columnAt(i);
        if (c.dtype() == DType::Category) {
            converted.push_back(plainColumn(c));
            columns.push_back(&converted.back());
        } else {
            columns.push_back(&c);
        }
    }
    const std::vector<Block> blocks = consolidate(columns);

    Group g = frameGroup(key);
    writeIndex(g, "axis0", frame.columns());
    writeIndex(g, "axis1", frame.index());
    g.setAttribute("nblocks", Value(static_cast<long long>(blocks.size())));
    for (size_t b = 0; b < blocks.size(); ++b) {
        const std::string prefix = "block" + std::to_string(b);
        // Values and items both follow the block's positions. Writing either in another order
        // would attach labels to the wrong columns without any error on reading.
        writeBlockValues(g, prefix + "_values", blocks[b], columns, frame.rowCount());
        std::vector<int64_t> positions(blocks[b].positions.begin(), blocks[b].positions.end());
        writeIndex(g, prefix + "_items", frame.columns().take(positions));
    }
}

void HDFStore::put(const std::string &key, const StreamedFrame &frame)
{
    requireWritable();
    std::lock_guard lock(libraryMutex());
    if (!frame.columns.isUnique())
        throw Error("Columns index has to be unique for fixed format");
    const size_t k = frame.columns.size();
    Group g = frameGroup(key);
    writeIndex(g, "axis0", frame.columns);
    // A streamed frame brings no row labels of its own; its rows are numbered from 0.
    writeIndex(g, "axis1", Index::range(frame.rows));
    // All columns are float64 and so form a single block. A frame without columns has none and
    // ends after its axes, with nblocks 0.
    g.setAttribute("nblocks", Value(static_cast<long long>(k > 0 ? 1 : 0)));
    if (k == 0)
        return;
    // The normalised key is the one codeAhead() filed the frame under, so a put with "a" finds
    // what was coded ahead for "/a".
    writeStreamedBlock(g, "block0_values", k, frame, m_ahead.get(), normaliseKey(key));
    std::vector<int64_t> positions(k);
    // The one block holds the columns in frame order, so the positions simply count up and its
    // items repeat axis0.
    for (size_t i = 0; i < k; ++i)
        positions[i] = int64_t(i);
    writeIndex(g, "block0_items", frame.columns.take(positions));
}

void HDFStore::put(const std::string &key, const frame::Series &series)
{
    requireWritable();
    std::lock_guard lock(libraryMutex());
    Group g = frameGroup(key, "series");
    writeIndex(g, "index", series.index());
    // The converted column is a temporary that lives until the call has returned, which is long
    // enough for the values to be coded straight from it.
    writeSeriesValues(g, "values", plainColumn(series.column()));
    g.setAttribute("name", series.name());
}

void HDFStore::codeAhead(const std::string &key, const StreamedFrame &frame)
{
    // Does nothing on a store that cannot be written, where put() would throw. Here no error is
    // due, as the call promises nothing.
    if (!m_file.isOpen() || m_mode != Mode::Write)
        return;
    // Only ever a head start: whatever fails here, put() codes the frame itself.
    try {
        const std::string path = normaliseKey(key);
        if (!m_ahead)
            m_ahead = std::make_unique<CodeAhead>();
        m_ahead->add(path, frame);
    } catch (const std::exception &) {
    }
}

void HDFStore::dropAhead() noexcept
{
    if (m_ahead)
        m_ahead->drop();
}

Frame HDFStore::get(const std::string &key) const
{
    return read(key, true);
}

// The row labels of the result are a range from 0, whatever the node holds, and the stored ones
// are left undecoded where possible. A frame that was read ahead is handed over from there;
// otherwise it is read now.
Frame HDFStore::getColumns(const std::string &key) const
{
    // (close() and discard() drop the read-ahead: one left means the store is open)
    if (m_readAhead)
        if (std::optional<Frame> ahead = m_readAhead->take(normaliseKey(key)))
            return std::move(*ahead);
    return read(key, false);
}

namespace {

// A whole node read: its group looked up by path (absent: named in the error), then decoded
// (too large for memory: refused naming the node).
template <class Lookup, class Read>
auto readNode(const std::string &path, Lookup &&lookup, Read &&read)
{
    // Any Error from the lookup is reported as a missing object. Failures to allocate while
    // decoding get a message of their own: a vector asked for more than its largest size throws
    // length_error, not bad_alloc, hence the two handlers.
    Group g;
    try {
        g = lookup();
    } catch (const Error &) {
        throw Error("No object named " + path + " in the file");
    }
    try {
        return read(g);
    } catch (const std::bad_alloc &) {
        throw Error("'" + path + "' is too large to read into memory");
    } catch (const std::length_error &) {
        throw Error("'" + path + "' is too large to read into memory");
    }
}

} // namespace

frame::Series HDFStore::getSeries(const std::string &key) const
{
    requireOpen();
    std::lock_guard lock(libraryMutex());
    const std::string path = normaliseKey(key);
    return readNode(
        path, [&] { return group(path); },
        [&](const Group &g) { return Reader{readCap(m_file)}.series(g, true); });
}

Frame HDFStore::read(const std::string &key, bool rowLabels) const
{
    requireOpen();
    std::lock_guard lock(libraryMutex());
    const std::string path = normaliseKey(key);
    return readNode(
        path, [&] { return group(path); },
        [&](const Group &g) { return Reader{readCap(m_file)}.frame(g, rowLabels); });
}

namespace {

// The frame of float blocks under `g` as columns of StoredRows, when it holds at least
// `minCells` cells and every block is a float blosc array of whole-row chunks; nullopt
// otherwise. With the library lock held.
struct StoredColumns {
    // sources[i] tells where the cells of columns[i] are: a stored block, and the column's
    // position inside it. Columns of the same block share one StoredRows.
    frame::Index columns;
    size_t rows = 0;
    std::vector<ColumnSource> sources;
};

std::optional<StoredColumns> storedColumns(const Group &g, const Reader &reader, uint64_t minCells)
{
    const std::string what = "'" + g.path() + "'";
    if (g.textAttribute("pandas_type") != "frame")
        return std::nullopt;
    const Value ndim = g.attribute("ndim");
    const Value nblocks = g.attribute("nblocks");
    // Returns nothing instead of throwing, so that the caller falls back to the ordinary read,
    // which knows how to name what is wrong or to handle what this way does not.
    if (!ndim.isInt() || ndim.toInt() != 2 || !nblocks.isInt() || nblocks.toInt() <= 0)
        return std::nullopt;
    StoredColumns out;
    out.columns = reader.index(g, "axis0");
    out.rows = reader.rowCount(g, "axis1").size();
    // An empty frame leaves here as well, so a StoredColumns that is returned has at least one
    // column and one row. readAhead() later divides by the number of sources and relies on this.
    if (out.columns.empty() || uint64_t(nblocks.toInt()) > out.columns.size() ||
        !out.columns.isUnique() || out.rows == 0 ||
        uint64_t(out.rows) * out.columns.size() < minCells)
        return std::nullopt;
    out.sources.resize(out.columns.size());
    for (int64_t b = 0; b < nblocks.toInt(); ++b) {
        const std::string prefix = "block" + std::to_string(b);
        const frame::Index items = reader.index(g, prefix + "_items");
        const Dataset d = g.dataset(prefix + "_values");
        if (d.hasAttribute("shape") || !d.textAttribute("value_type").empty() ||
            !d.hasAttribute("transposed") || !d.attribute("transposed").toBool())
            return std::nullopt;
        std::shared_ptr<const StoredRows> stored = StoredRows::open(d);
        if (!stored)
            return std::nullopt;
        if (stored->rows() != out.rows || stored->columns() != items.size())
            throw Error(what + " block " + std::to_string(b) +
                        " has shape that does not match its " + std::to_string(items.size()) +
                        " items and " + std::to_string(out.rows) + " rows");
        for (size_t j = 0; j < items.size(); ++j) {
            const std::optional<size_t> pos = out.columns.find(items.at(j));
            // A null `rows` pointer marks a column that no block has supplied yet, so finding one
            // already set means the column occurs twice.
            if (!pos || out.sources[*pos].rows)
                throw Error(what + " block " + std::to_string(b) + " holds the column " +
                            items.at(j).repr() + (pos ? " twice" : " that is not in axis0"));
            out.sources[*pos] = {stored, j};
        }
    }
    for (size_t i = 0; i < out.sources.size(); ++i)
        if (!out.sources[i].rows)
            throw Error(what + " has no values for the column " + out.columns.at(i).repr());
    return out;
}

} // namespace

std::optional<StreamedFrame> HDFStore::getStreamed(const std::string &key, uint64_t minCells) const
{
    requireOpen();
    std::lock_guard lock(libraryMutex());
    const std::string path = normaliseKey(key);
    Group g;
    try {
        g = group(path);
    } catch (const Error &) {
        throw Error("No object named " + path + " in the file");
    }
    std::optional<StoredColumns> stored = storedColumns(g, Reader{readCap(m_file)}, minCells);
    if (!stored)
        return std::nullopt;
    StreamedFrame out;
    out.columns = stored->columns;
    out.rows = stored->rows;
    // Several columns usually point to the same block; collecting each block once keeps
    // keepOwnCopy() from being called again for every column. This has to happen before the
    // sources are moved into the reading function below.
    std::vector<std::shared_ptr<const StoredRows>> blocks;
    for (const ColumnSource &s : stored->sources)
        if (std::find(blocks.begin(), blocks.end(), s.rows) == blocks.end())
            blocks.push_back(s.rows);
    // The function owns its sources and so keeps the stored blocks alive for as long as the frame,
    // or a copy of the function, exists. at() throws for a column past the last one.
    out.read = [sources = std::move(stored->sources)](size_t col, size_t first,
                                                      std::span<double> to) {
        const ColumnSource &s = sources.at(col);
        s.rows->read(s.column, first, to);
    };
    out.keepOwnCopy = [blocks = std::move(blocks)] {
        for (const std::shared_ptr<const StoredRows> &b : blocks)
            b->keepOwnCopy();
    };
    return out;
}

void HDFStore::readAhead(const std::vector<std::string> &keys)
{
    if (!m_file.isOpen() || m_mode != Mode::Read)
        return;
    std::lock_guard lock(libraryMutex());
    // One Reader serves all the keys, so what their labels claim adds up over the whole list. Once
    // the cap is reached, the remaining keys fail here and are left to getColumns(), which starts
    // from zero for each.
    const Reader reader{readCap(m_file)};
    for (const std::string &key : keys) {
        std::string path;
        std::optional<StoredColumns> stored;
        try {
            path = normaliseKey(key);
            stored = storedColumns(group(path), reader, kReadAheadCells);
        } catch (const std::exception &) {
            continue; // getColumns() reads it the usual way, and names what is wrong
        }
        if (!stored)
            continue;
        // StoredRows may also hold 4-byte floats. Those frames are left to the ordinary read,
        // which returns them as float32 columns.
        const bool float64 =
            std::all_of(stored->sources.begin(), stored->sources.end(),
                        [](const ColumnSource &s) { return s.rows->itemSize() == sizeof(double); });
        // what the usual read would claim of the file's bound
        if (!float64 || stored->rows > reader.cap / sizeof(double) / stored->sources.size())
            continue;
        if (!m_readAhead) {
            try {
                m_readAhead = std::make_unique<ReadAhead>();
            } catch (const std::system_error &) {
                return; // no thread: every frame is read when asked for
            }
        }
        // Filed under the normalised path, the same form getColumns() asks with.
        m_readAhead->add(path, std::move(stored->columns), stored->rows,
                         std::move(stored->sources));
    }
}

void HDFStore::close()
{
    // Both helpers go first, before the file they work for is closed. This also holds for a store
    // that is closed a second time, where the rest of the method does nothing.
    m_ahead.reset();
    m_readAhead.reset();
    if (!m_file.isOpen())
        return;
    if (m_mode != Mode::Write || !m_replace) {
        m_file.close();
        return;
    }
    try {
        // The file is closed before the commit because closing is what flushes the last writes. If
        // that fails, the exception skips the commit and the previous file stays.
        m_file.close();
        // Has to happen before the commit: afterwards the path names the new file, and the old one
        // could no longer be reached by it.
        const int previous = holdPrevious(m_path);
        try {
            m_replace->commit();
        } catch (...) {
            if (previous >= 0)
                ::close(previous);
            throw;
        }
        letGo(previous);
        // The replacement is done, so it is let go of here. A later discard() then finds neither
        // an open file nor anything to drop.
        m_replace.reset();
    } catch (const std::exception &e) {
        m_replace.reset();
        throw saveFailure(e);
    }
}

Error HDFStore::saveFailure(const std::exception &e) const
{
    const std::string head = "could not save '" + m_path + "'";
    const std::string what = e.what();
    // The message already has its head when the error comes from close() and passes through
    // save(); returning it unchanged avoids naming the file twice. rfind with position 0 matches
    // at the start only.
    if (what.rfind(head, 0) == 0)
        return Error(what);
    // A failed write noticed by the save driver is put ahead of the exception's own text, which
    // may come from a later call that only met its consequences.
    const std::string write = m_file.writeFailure();
    return Error(head + ": " + (write.empty() ? what : write));
}

void HDFStore::save(const std::string &path, const std::function<void(HDFStore &)> &fill)
{
    // Declared outside the try block so that the store is still alive in the handler, where
    // saveFailure() asks its file for the recorded write error. If `fill` throws, the store is
    // never committed, and its destructor drops the temporary.
    HDFStore store(path, Mode::Write); // names `path` when the file cannot be made
    try {
        fill(store);
        store.close();
    } catch (const std::exception &e) {
        throw store.saveFailure(e);
    }
}

void HDFStore::discard()
{
    // The same order as in close(): the helpers, then the file, then the temporary. Nothing is
    // committed on this way, and a failure to close is swallowed because the destructor and the
    // noexcept move assignment both come through here.
    m_ahead.reset();
    m_readAhead.reset();
    if (m_file.isOpen()) {
        try {
            m_file.close();
        } catch (const std::exception &) {
            // The temporary is removed below; the previous file stays as it was.
        }
    }
    m_replace.reset();
}

} // namespace orvane::h5
