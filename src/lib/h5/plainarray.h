#pragma once

#include "lib/h5/h5object.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvane::h5 {

// PyTables' plain Array nodes: contiguous and uncompressed, with the bookkeeping attributes
// CLASS "ARRAY", FLAVOR "numpy", TITLE and VERSION "2.4", as PyTables' create_array writes.

// Element types go by their numpy names: float64, float32, int64, int32, int16, int8 and
// the unsigned uint64 .. uint8. Files hold them little-endian; memory holds them native.

// A contiguous dataset of `dtype` and `dims` under `parent`, not yet written or marked.
// Throws Error naming the node when `dtype` is none of the names above.
Dataset createContiguous(Group &parent, const std::string &name, const std::string &dtype,
                         const std::vector<Size> &dims);
// Adds PyTables' Array bookkeeping to `d`.
void markArray(Dataset &d);
// Writes the whole of `d` from `data`, elements of `dtype` in row-major order.
void writeWhole(Dataset &d, const std::string &dtype, const void *data);
// Reads the whole of `d` into `out`, converted to `dtype`; `out` holds as many elements as
// the dataset's shape.
void readWhole(const Dataset &d, const std::string &dtype, void *out);
// The numpy name of the element type of `d`, empty when it is no plain integer or float.
std::string dtypeName(const Dataset &d);

// How an array keeps its elements in its file, checked against that file.
struct Storage {
    enum class Layout { Compact, Contiguous, Chunked };
    Layout layout = Layout::Contiguous;
    // The pipeline of a chunked array has filters (compression).
    bool filtered = false;
    // Elements stored little-endian, as memory holds them here.
    bool littleEndian = true;
    // Of a contiguous array with elements: where its bytes start, counted from the start of
    // the file HDF5 opened (a user block included), as a mapping of that file needs it.
    uint64_t address = 0;
    // Bytes stored.
    uint64_t bytes = 0;
};
// The storage of `d`, an array of `elements` elements of `itemSize` bytes, refused (Error
// naming the array) when reading it would take bytes from anywhere but its own data: a layout
// other than compact, contiguous or chunked (a virtual array), data kept in external files,
// stored bytes other than elements x itemSize for a compact or contiguous array, and a
// contiguous array or a chunk whose bytes do not lie wholly in the file after its superblock
// (an address of 0 is the superblock itself), or that has none while the array has elements.
Storage checkedStorage(const Dataset &d, uint64_t elements, size_t itemSize);
// Size of the file that holds `d`, in bytes.
uint64_t fileBytesOf(const Dataset &d);

// A row-major array of `dims` (their product elements) stored as float64 or int64.
Dataset writeArray(Group &parent, const std::string &name, std::span<const double> values,
                   const std::vector<Size> &dims);
Dataset writeArray(Group &parent, const std::string &name, std::span<const int64_t> values,
                   const std::vector<Size> &dims);

// A numeric array of any integer or float type, read whole and converted (row-major).
// `shape` receives its dims. Throws Error naming the node when it is no numeric array, when
// its rank is not `rank`, or when it claims more elements than the file can hold.
std::vector<double> readDoubles(const Dataset &d, size_t rank, std::vector<Size> *shape);

// A rows x columns float64 array written column by column from equal-length columns, so that
// no interleaved copy of them is made.
Dataset writeColumns(Group &parent, const std::string &name,
                     const std::vector<std::span<const double>> &columns);
// Column `column` of a numeric array of rank 2, read alone and converted. Throws Error naming
// the node as readDoubles does, and for a column it lacks.
std::vector<double> readColumn(const Dataset &d, size_t column);

} // namespace orvane::h5
