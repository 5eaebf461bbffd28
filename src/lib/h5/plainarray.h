#pragma once

#include "lib/h5/h5object.h"

// Users of these helpers speak HDF5 types: this header is their one door to <hdf5.h>.
#include <hdf5.h>

#include <cstdint>
#include <span>
#include <vector>

namespace orvane::h5 {

// PyTables' plain Array nodes: contiguous and uncompressed, with the bookkeeping attributes
// CLASS "ARRAY", FLAVOR "numpy", TITLE and VERSION "2.4", as PyTables' create_array writes.

// A contiguous dataset of `type` and `dims` under `parent`, not yet written or marked.
Dataset createContiguous(Group &parent, const std::string &name, hid_t type,
                         const std::vector<hsize_t> &dims);
// Adds PyTables' Array bookkeeping to `d`.
void markArray(Dataset &d);

// A row-major array of `dims` (their product elements) stored as float64 or int64.
Dataset writeArray(Group &parent, const std::string &name, std::span<const double> values,
                   const std::vector<hsize_t> &dims);
Dataset writeArray(Group &parent, const std::string &name, std::span<const int64_t> values,
                   const std::vector<hsize_t> &dims);

// A numeric array of any integer or float type, read whole and converted (row-major).
// `shape` receives its dims. Throws Error naming the node when it is no numeric array, when
// its rank is not `rank`, or when it claims more elements than the file can hold.
std::vector<double> readDoubles(const Dataset &d, size_t rank, std::vector<hsize_t> *shape);

} // namespace orvane::h5
