/*
 * Creates, writes, reads and checks numeric HDF5 datasets laid out as PyTables arrays. The array
 * writers compare the counts they were given, then create the dataset, fill it and add the
 * attributes last. The readers that return doubles bound the claimed size before they allocate,
 * then let HDF5 convert the elements or, for a big contiguous float64 array, copy the bytes on
 * several threads. checkedStorage is a separate, stricter examination that also reports where and
 * how the bytes lie. The HDF5 calls here run under libraryMutex, and helpers that take no lock
 * themselves rely on their caller holding it.
 */
#include "lib/h5/plainarray.h"

#include "lib/h5/rawfile_p.h"
#include "lib/memory/processusage.h"

#include "lib/parallel/pool.h"

#include <fcntl.h>
#include <hdf5.h>
#include <unistd.h>

#include <algorithm>

namespace orvane::h5 {

namespace {

// Pairs a numpy name with two HDF5 types: `file` is used when a dataset is created, `memory`
// describes the caller's buffer. HDF5 converts between them during a read or write. Both are
// predefined ids owned by the library, so they are not wrapped in a Handle or closed.
struct PlainType {
    const char *dtype;
    hid_t file; // little-endian, as numpy writes on every machine we build for
    hid_t memory;
};

// HDF5's predefined type ids are variables set when the library opens (each use may open
// it), so the table is built under the lock on each call instead of once.
std::vector<PlainType> plainTypes()
{
    std::lock_guard lock(libraryMutex());
    return {{"float64", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE},
            {"float32", H5T_IEEE_F32LE, H5T_NATIVE_FLOAT},
            {"int64", H5T_STD_I64LE, H5T_NATIVE_INT64},
            {"int32", H5T_STD_I32LE, H5T_NATIVE_INT32},
            {"int16", H5T_STD_I16LE, H5T_NATIVE_INT16},
            {"int8", H5T_STD_I8LE, H5T_NATIVE_INT8},
            {"uint64", H5T_STD_U64LE, H5T_NATIVE_UINT64},
            {"uint32", H5T_STD_U32LE, H5T_NATIVE_UINT32},
            {"uint16", H5T_STD_U16LE, H5T_NATIVE_UINT16},
            {"uint8", H5T_STD_U8LE, H5T_NATIVE_UINT8}};
}

// The type ids of `dtype`; throws Error("cannot <verb> '<path>': ...") for any other name.
PlainType plainType(const std::string &dtype, const char *verb, const std::string &path)
{
    // The match is exact and case-sensitive. The entry is returned by value because the table is a
    // temporary that ends with the loop.
    for (const PlainType &t : plainTypes())
        if (dtype == t.dtype)
            return t;
    throw Error(std::string("cannot ") + verb + " '" + path + "': element type " + dtype +
                " is not numeric");
}

} // namespace

Dataset createContiguous(Group &parent, const std::string &name, const std::string &dtype,
                         const std::vector<Size> &dims)
{
    const std::string path = parent.childPath(name);
    // The type is looked up before anything is created, so an unknown name throws and leaves the
    // file without a half-made node. It also comes before the lock because plainTypes takes that
    // lock itself.
    const hid_t type = plainType(dtype, "store", path).file;
    std::lock_guard lock(libraryMutex());
    // The null maximum dims fix the extent at `dims`. HDF5 needs chunks for an extendable dataset,
    // so this is what permits the contiguous layout that the default creation list gives.
    Handle space = spaceHandle(H5Screate_simple(int(dims.size()), dims.data(), nullptr),
                               "dataspace of '" + path + "'");
    Handle ds(H5Dcreate2(parent.id(), name.c_str(), type, space.id(), H5P_DEFAULT, H5P_DEFAULT,
                         H5P_DEFAULT),
              H5Dclose);
    // H5Dcreate2 does not replace an existing link, so a name already taken under `parent` ends
    // here as an Error.
    check(ds.id(), "create array '" + path + "'");
    return Dataset(std::move(ds), path);
}

void markArray(Dataset &d)
{
    d.setAttribute("CLASS", Value("ARRAY"));
    d.setAttribute("FLAVOR", Value("numpy"));
    d.setAttribute("TITLE", Value(""));
    d.setAttribute("VERSION", Value("2.4"));
}

void writeWhole(Dataset &d, const std::string &dtype, const void *data)
{
    const hid_t memType = plainType(dtype, "store", d.path()).memory;
    std::lock_guard lock(libraryMutex());
    // H5S_ALL on both sides takes the memory layout from the dataset's own extent, so `data` must
    // hold that many elements of `dtype`. Nothing here can check the length of the buffer.
    check(H5Dwrite(d.id(), memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, data),
          "write '" + d.path() + "'");
}

void readWhole(const Dataset &d, const std::string &dtype, void *out)
{
    const hid_t memType = plainType(dtype, "read", d.path()).memory;
    std::lock_guard lock(libraryMutex());
    check(H5Dread(d.id(), memType, H5S_ALL, H5S_ALL, H5P_DEFAULT, out), "read '" + d.path() + "'");
}

std::string dtypeName(const Dataset &d)
{
    std::lock_guard lock(libraryMutex());
    const Handle type = d.type();
    // The name is derived from class, size and sign, so a 2-byte unsigned integer gives "uint" + 2
    // * 8 = "uint16". Byte order has no part in it, and other sizes, such as a 2-byte float, fall
    // through to the empty string.
    const H5T_class_t cls = H5Tget_class(type.id());
    const size_t size = H5Tget_size(type.id());
    if (cls == H5T_FLOAT && (size == 4 || size == 8))
        return size == 4 ? "float32" : "float64";
    if (cls == H5T_INTEGER && (size == 1 || size == 2 || size == 4 || size == 8)) {
        const bool sign = H5Tget_sign(type.id()) == H5T_SGN_2;
        return (sign ? "int" : "uint") + std::to_string(size * 8);
    }
    return {};
}

uint64_t fileBytesOf(const Dataset &d)
{
    std::lock_guard lock(libraryMutex());
    // H5Iget_file_id hands out a new reference to the file, which the Handle must give back or the
    // file would stay open.
    Handle file(H5Iget_file_id(d.id()), H5Fclose);
    check(file.id(), "file of '" + d.path() + "'");
    hsize_t size = 0;
    check(H5Fget_filesize(file.id(), &size), "size of the file of '" + d.path() + "'");
    return size;
}

// Works from the file inwards: file size and base address first, then the creation list, then the
// rules of the layout found. Each check throws, so a Storage is returned only when the ones that
// apply have passed.
Storage checkedStorage(const Dataset &d, uint64_t elements, size_t itemSize)
{
    std::lock_guard lock(libraryMutex());
    const std::string what = "'" + d.path() + "'";
    Handle file(H5Iget_file_id(d.id()), H5Fclose);
    check(file.id(), "file of " + what);
    hsize_t fileSize = 0;
    check(H5Fget_filesize(file.id(), &fileSize), "size of the file of " + what);
    Handle fcpl = plistHandle(H5Fget_create_plist(file.id()), "creation list of the file");
    hsize_t base = 0;
    // A user block is a stretch of foreign bytes in front of the HDF5 data. Its size is the base
    // that addresses inside the file are relative to, and it is 0 when there is none.
    check(H5Pget_userblock(fcpl.id(), &base), "user block of the file of " + what);
    H5F_info2_t info;
    check(H5Fget_info2(file.id(), &info), "superblock of the file of " + what);
    // Addresses count from the base; nothing but the superblock lies before its end.
    const uint64_t first = info.super.super_size;
    const uint64_t room = fileSize > base ? fileSize - base : 0;
    // The order of the tests keeps the unsigned arithmetic from wrapping: `room - at` is taken
    // only once `at <= room` holds, and `at + n` is never formed. In a 4096-byte file with a
    // 512-byte user block, room is 3584, so 600 bytes at 3000 are refused because 584 remain.
    auto inFile = [&](uint64_t at, uint64_t n) {
        return at >= first && at <= room && n <= room - at;
    };

    Storage out;
    Handle dcpl = plistHandle(H5Dget_create_plist(d.id()), "creation list of " + what);
    // A negative count means that the list could not be read, and it is refused together with a
    // positive one.
    const int external = H5Pget_external_count(dcpl.id());
    if (external != 0)
        throw Error(what + " keeps its data in " +
                    (external < 0 ? std::string("a damaged list of") : std::to_string(external)) +
                    " external files, which are not read");
    const int filters = H5Pget_nfilters(dcpl.id());
    if (filters < 0)
        throw Error(what + " has a damaged filter pipeline");
    out.filtered = filters > 0;
    Handle type = d.type();
    const H5T_order_t order = H5Tget_order(type.id());
    // A type without a byte order needs no swapping, so it counts as little-endian.
    out.littleEndian = order == H5T_ORDER_LE || order == H5T_ORDER_NONE;
    // 2^61 elements of 8 bytes would multiply to 2^64 and wrap to 0, passing as an empty array.
    // UINT64_MAX / 2^61 is 7, and 8 > 7, so `want` becomes UINT64_MAX instead and fails the size
    // checks below.
    const bool fits = elements == 0 || itemSize <= UINT64_MAX / elements;
    const uint64_t want = fits ? elements * itemSize : UINT64_MAX;
    const H5D_layout_t layout = H5Pget_layout(dcpl.id());
    out.bytes = H5Dget_storage_size(d.id());
    switch (layout) {
    case H5D_COMPACT:
    case H5D_CONTIGUOUS: {
        out.layout = layout == H5D_COMPACT ? Storage::Layout::Compact : Storage::Layout::Contiguous;
        // A compact array lives inside its object header and has no address of its own, and an
        // empty array needs none, so both leave `address` at 0.
        if (layout == H5D_CONTIGUOUS && elements > 0) {
            const haddr_t offset = H5Dget_offset(d.id());
            // HDF5 by default allocates contiguous storage only at the first write, so an array
            // that was created but never written has no address. The error stack is cleared
            // because the same value also signals a failed call.
            if (offset == HADDR_UNDEF) {
                H5Eclear2(H5E_DEFAULT);
                throw Error(what + " has no stored data for its " + std::to_string(elements) +
                            " elements");
            }
            // With a base of 512, an offset of 500 becomes a huge unsigned number that inFile
            // rejects, and the message prints it as -12.
            const uint64_t at = uint64_t(offset) - base; // wraps for an address below 0
            if (!inFile(at, want))
                throw Error(what + " claims " + std::to_string(want) + " bytes at address " +
                            std::to_string(int64_t(at)) + ", outside the data of its file (" +
                            std::to_string(fileSize) + " bytes)");
            // Nor may they be bytes of something else: a header (its own, whose layout
            // message points here, included) or another array's elements.
            H5O_info_t self;
            check(H5Oget_info2(d.id(), &self, H5O_INFO_BASIC), "header of " + what);
            const auto facts = d.fileFacts();
            if (const Occupied *o =
                    overlapping(*occupiedExtents(d.id(), what, facts.get()), at, want, self.addr))
                throw Error(overlapMessage(what, at, want, *o));
            // The checks used the base-relative `at`; the result keeps the offset from the start
            // of the file.
            out.address = offset;
        }
        // For an empty array the size is compared with itself, so whatever HDF5 reports is
        // accepted. Otherwise it must match exactly, neither short nor with bytes to spare.
        if (out.bytes != (elements ? want : out.bytes))
            throw Error(what + " stores " + std::to_string(out.bytes) + " bytes for " +
                        std::to_string(elements) + " elements of " + std::to_string(itemSize) +
                        " bytes");
        break;
    }
    case H5D_CHUNKED: {
        out.layout = Storage::Layout::Chunked;
        // Compressed chunks decode to a bounded multiple of the file (8 bytes in 1 at most).
        if (!fits || want / 8192 > fileSize)
            throw Error(what + " claims " + std::to_string(elements) + " elements of " +
                        std::to_string(itemSize) + " bytes, more than its file of " +
                        std::to_string(fileSize) + " bytes can hold");
        // HDF5 1.10 takes no H5S_ALL here: the dataset's own dataspace selects every chunk.
        Handle space = spaceHandle(H5Dget_space(d.id()), "dataspace of " + what);
        hsize_t chunks = 0;
        check(H5Dget_num_chunks(d.id(), space.id(), &chunks), "chunks of " + what);
        // A failed rank query is negative, and raising it to 1 keeps the vector size valid. The
        // coordinates written to `where` are required by the call but not used.
        const int rank = std::max(H5Sget_simple_extent_ndims(space.id()), 1);
        std::vector<hsize_t> where(size_t(rank) + 1);
        uint64_t stored = 0;
        for (hsize_t k = 0; k < chunks; ++k) {
            unsigned mask = 0;
            haddr_t at = HADDR_UNDEF;
            hsize_t size = 0;
            check(H5Dget_chunk_info(d.id(), space.id(), k, where.data(), &mask, &at, &size),
                  "locate a chunk of " + what);
            if (at != HADDR_UNDEF && !inFile(at, size))
                throw Error(what + " has a chunk of " + std::to_string(size) +
                            " bytes at address " + std::to_string(int64_t(at)) +
                            ", outside the data of its file (" + std::to_string(fileSize) +
                            " bytes)");
            // The sizes are those in the file, after any filters, so the sum is the compressed
            // total that the ratio below is measured against.
            stored += size;
        }
        // What the chunks hold decodes to a bounded ratio of them (as a store's arrays do),
        // and to no more than the machine can give: a chunk bomb is refused here, unread.
        const double available = memory::availableMemoryBytes();
        // The first 64 MiB are exempt from the ratio, so a small array whose chunks were never
        // written still passes with `stored` at 0. Taking the minimum first keeps the subtraction
        // from wrapping. With 2 MiB of chunks the limit is 32 GiB plus those 64 MiB. An
        // `available` of 0 or less counts as unknown and skips the memory test.
        if (want - std::min<uint64_t>(want, uint64_t(64) << 20) > stored * 16384 ||
            (available > 0 && double(want) > available))
            throw Error(what + " claims " + std::to_string(elements) + " elements of " +
                        std::to_string(itemSize) + " bytes, more than its " +
                        std::to_string(stored) + " bytes of chunks decode to" +
                        (available > 0 && double(want) > available
                             ? " or the machine's free memory holds"
                             : ""));
        break;
    }
    // Virtual datasets arrive here, and so does the negative value of a failed layout query, whose
    // error stack is cleared before the throw.
    default:
        H5Eclear2(H5E_DEFAULT);
        throw Error(what + " has the storage layout class " + std::to_string(int(layout)) +
                    ", not that of a plain array");
    }
    return out;
}

namespace {

// `dtype` must be the name of T: the values go to writeWhole as an untyped pointer, so a mismatch
// would reinterpret their bytes without any error.
template <class T>
Dataset writeTyped(Group &parent, const std::string &name, std::span<const T> values,
                   const std::vector<Size> &dims, const std::string &dtype)
{
    // Starting at 1 makes empty `dims` mean a single element, and one dimension of 0 makes the
    // whole count 0.
    hsize_t count = 1;
    for (const hsize_t d : dims)
        count *= d;
    // Compared before the dataset exists, so a mismatch adds no node to the file. It also guards
    // writeWhole, which would read past the end of too short a span.
    if (count != values.size())
        throw Error("array '" + parent.childPath(name) + "' of " + std::to_string(count) +
                    " elements was given " + std::to_string(values.size()) + " values");
    Dataset d = createContiguous(parent, name, dtype, dims);
    // An empty array is created and marked but not written, since an empty span may have a null
    // data pointer.
    if (count > 0)
        writeWhole(d, dtype, values.data());
    markArray(d);
    return d;
}

} // namespace

Dataset writeArray(Group &parent, const std::string &name, std::span<const double> values,
                   const std::vector<Size> &dims)
{
    return writeTyped(parent, name, values, dims, "float64");
}

Dataset writeArray(Group &parent, const std::string &name, std::span<const int64_t> values,
                   const std::vector<Size> &dims)
{
    return writeTyped(parent, name, values, dims, "int64");
}

namespace {

// A large contiguous little-endian float64 array of a file on disk is read by several
// threads straight from the file (HDF5 would copy it on one); false to let HDF5 read it.
bool readContiguousF64(const Dataset &d, hid_t type, bool contiguous, std::vector<double> &out)
{
    constexpr size_t kMinParallel = size_t(64) << 20;
    const size_t bytes = out.size() * sizeof(double);
    // The bytes are copied unconverted, so the type must be exactly little-endian float64; a
    // negative answer from H5Tequal counts as no. The stored size must match as well, and below 64
    // MiB, or 8,388,608 doubles, the threads are not used.
    if (!contiguous || bytes < kMinParallel || H5Tequal(type, H5T_IEEE_F64LE) <= 0 ||
        d.storageSize() != bytes)
        return false;
    const haddr_t offset = H5Dget_offset(d.id());
    hid_t file = H5Iget_file_id(d.id());
    if (offset == HADDR_UNDEF || file < 0) {
        H5Eclear2(H5E_DEFAULT);
        return false;
    }
    Handle fileHandle(file, H5Fclose);
    hid_t fapl = H5Fget_access_plist(file);
    const hid_t driver = fapl >= 0 ? H5Pget_driver(fapl) : -1;
    if (fapl >= 0)
        H5Pclose(fapl);
    // Only with the plain POSIX driver is it known here that an HDF5 offset is also the offset in
    // the one file named below. Other drivers may split the file or keep it in memory.
    if (driver != H5FD_SEC2) {
        H5Eclear2(H5E_DEFAULT);
        return false;
    }
    // The first call only measures the name, without its NUL. The second is given one byte more so
    // that the last character is not cut off; its NUL lands on the string's own terminator.
    const ssize_t len = H5Fget_name(file, nullptr, 0);
    if (len <= 0)
        return false;
    std::string name(size_t(len), '\0');
    H5Fget_name(file, name.data(), size_t(len) + 1);
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    constexpr size_t kChunk = size_t(16) << 20;
    // Rounds up so that the tail gets a piece of its own: 100 MiB gives 7 pieces, six of 16 MiB
    // and a last one of 4 MiB.
    const size_t chunks = (bytes + kChunk - 1) / kChunk;
    char *dst = reinterpret_cast<char *>(out.data());
    bool ok = true;
    parallel::run(
        chunks,
        [&](size_t p) {
            size_t done = p * kChunk;
            const size_t end = std::min(bytes, done + kChunk);
            // pread may deliver fewer bytes than asked for, so the loop goes on from what has
            // arrived. It takes its position as an argument, which lets the threads share one
            // descriptor, and the pieces do not overlap in `out`. No HDF5 call is made on these
            // threads, so they do not need the library lock.
            while (done < end) {
                const ssize_t n = ::pread(fd, dst + done, end - done, off_t(offset + done));
                if (n <= 0) {
                    ok = false;
                    return;
                }
                done += size_t(n);
            }
        },
        8);
    ::close(fd);
    // Tested after the close, so the throw cannot leave the descriptor open.
    if (!ok)
        throw Error("read '" + d.path() + "': the file ends inside the array");
    return true;
}

} // namespace

namespace {

// What a numeric array of `rank` dimensions claims, checked against what its file can hold.
struct NumericShape {
    Handle type;
    std::vector<hsize_t> dims;
    hsize_t count = 1;
    // True for every layout but chunked, so a compact array counts as well.
    bool contiguous = true;
};

// Runs before the readers allocate anything, so a damaged header cannot make them ask for an
// absurd amount of memory. The caller must hold libraryMutex.
NumericShape numericShape(const Dataset &d, size_t rank)
{
    NumericShape s;
    s.type = d.type();
    const H5T_class_t cls = H5Tget_class(s.type.id());
    if (cls != H5T_INTEGER && cls != H5T_FLOAT)
        throw Error("'" + d.path() + "' is not a numeric array");
    s.dims = d.shape();
    if (s.dims.size() != rank)
        throw Error("'" + d.path() + "' has " + std::to_string(s.dims.size()) +
                    " dimensions; expected " + std::to_string(rank));
    for (const hsize_t n : s.dims) {
        // Dividing the limit keeps the product from overflowing: for 2^20 x 2^21 the second step
        // finds 2^20 > 2^19 and throws. A dimension of 0 skips the division and sets the count to
        // 0. Once the loop ends, `count * sizeof(double)` is at most 2^43.
        if (n != 0 && s.count > (hsize_t(1) << 40) / n) {
            std::string shape;
            for (const hsize_t k : s.dims)
                shape += (shape.empty() ? "" : " x ") + std::to_string(k);
            throw Error("'" + d.path() + "' claims " + shape +
                        " elements, more than the 2^40 an array here may hold");
        }
        s.count *= n;
    }
    // An uncompressed array cannot hold more than its file; a compressed one a bounded ratio.
    const size_t item = std::max<size_t>(H5Tget_size(s.type.id()), 1);
    const uint64_t storage = d.storageSize();
    s.contiguous = [&] {
        Handle plist = plistHandle(H5Dget_create_plist(d.id()), "layout of '" + d.path() + "'");
        return H5Pget_layout(plist.id()) != H5D_CHUNKED;
    }();
    // Only too few bytes are refused here, while checkedStorage demands an exact match. 1000
    // elements of int16 need at least 2000 bytes.
    if (s.count > 0 && s.contiguous && storage < s.count * item)
        throw Error("'" + d.path() + "' claims " + std::to_string(s.count) +
                    " elements but holds " + std::to_string(storage) + " bytes");
    // Measured in doubles and not in the stored item size, because that is what the readers
    // allocate. With 1000 stored bytes the limit is 16,384,000 + 67,108,864 bytes, which is
    // 10,436,608 elements.
    if (!s.contiguous &&
        s.count * sizeof(double) > std::max<uint64_t>(storage, 1) * 16384 + (uint64_t(64) << 20))
        throw Error("'" + d.path() + "' claims " + std::to_string(s.count) +
                    " elements, more than its " + std::to_string(storage) +
                    " bytes of compressed data can hold");
    return s;
}

// The file selection of column `column` of a rows x columns array.
Handle columnSpace(const Dataset &d, hsize_t rows, size_t column)
{
    Handle space = spaceHandle(H5Dget_space(d.id()), "dataspace of '" + d.path() + "'");
    // Starts at row 0 of the column and takes one element from each row; the null stride and block
    // mean 1. In a 3 x 4 array, column 2 selects the row-major elements 2, 6 and 10.
    const hsize_t start[2] = {0, hsize_t(column)}, count[2] = {rows, 1};
    check(H5Sselect_hyperslab(space.id(), H5S_SELECT_SET, start, nullptr, count, nullptr),
          "select a column of '" + d.path() + "'");
    return space;
}

} // namespace

std::vector<double> readDoubles(const Dataset &d, size_t rank, std::vector<Size> *shape)
{
    std::lock_guard lock(libraryMutex());
    const NumericShape s = numericShape(d, rank);
    std::vector<double> out(static_cast<size_t>(s.count));
    // The threaded path returns false when it does not apply, and HDF5 then reads and converts the
    // elements. Integers beyond 2^53 in magnitude may be rounded, as a double cannot hold them
    // all.
    if (s.count > 0 && !readContiguousF64(d, s.type.id(), s.contiguous, out))
        check(H5Dread(d.id(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, out.data()),
              "read '" + d.path() + "'");
    // `shape` may be null when the caller does not need the dims.
    if (shape)
        *shape = s.dims;
    return out;
}

Dataset writeColumns(Group &parent, const std::string &name,
                     const std::vector<std::span<const double>> &columns)
{
    // Without columns the array becomes 0 x 0. The first column sets the length, and the others
    // are compared with it before the dataset is created.
    const hsize_t rows = columns.empty() ? 0 : columns.front().size();
    for (const auto &c : columns)
        if (c.size() != rows)
            throw Error("array '" + parent.childPath(name) + "' was given columns of " +
                        std::to_string(rows) + " and " + std::to_string(c.size()) + " values");
    Dataset d = createContiguous(parent, name, "float64", {rows, Size(columns.size())});
    if (rows > 0) {
        std::lock_guard lock(libraryMutex());
        // One memory space serves every column, because each selects `rows` elements. HDF5 pairs
        // them with the file selection in order, so a contiguous span fills a strided column.
        Handle memory = spaceHandle(H5Screate_simple(1, &rows, nullptr),
                                    "dataspace of a column of '" + d.path() + "'");
        for (size_t c = 0; c < columns.size(); ++c) {
            const Handle file = columnSpace(d, rows, c);
            check(H5Dwrite(d.id(), H5T_NATIVE_DOUBLE, memory.id(), file.id(), H5P_DEFAULT,
                           columns[c].data()),
                  "write '" + d.path() + "'");
        }
    }
    markArray(d);
    return d;
}

std::vector<double> readColumn(const Dataset &d, size_t column)
{
    std::lock_guard lock(libraryMutex());
    // Requiring rank 2 is what makes `dims[0]` and `dims[1]` valid below. The size limits apply to
    // the whole array, even though one column is read.
    const NumericShape s = numericShape(d, 2);
    if (column >= s.dims[1])
        throw Error("'" + d.path() + "' has " + std::to_string(s.dims[1]) + " columns; column " +
                    std::to_string(column) + " was asked for");
    const hsize_t rows = s.dims[0];
    std::vector<double> out(static_cast<size_t>(rows));
    if (rows > 0) {
        // The buffer is described as one dimension of `rows` elements, matching the number
        // selected in the file; HDF5 refuses a transfer whose two selections differ in size.
        Handle memory = spaceHandle(H5Screate_simple(1, &rows, nullptr),
                                    "dataspace of a column of '" + d.path() + "'");
        const Handle file = columnSpace(d, rows, column);
        check(H5Dread(d.id(), H5T_NATIVE_DOUBLE, memory.id(), file.id(), H5P_DEFAULT, out.data()),
              "read '" + d.path() + "'");
    }
    return out;
}

} // namespace orvane::h5
