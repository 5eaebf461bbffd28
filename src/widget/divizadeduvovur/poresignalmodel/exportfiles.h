#pragma once

#include "lib/io/npy.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace orvane::detail {

// One variable of a MAT file: row-major cells of rows x cols, doubles or unsigned bytes
// (a one-dimensional array is 1 x n, as scipy's savemat stores it).
struct MatVariable {
    std::string name;
    size_t rows = 0, cols = 0;
    std::span<const double> doubles;
    std::span<const uint8_t> bytes;
};

// scipy.io.savemat(path, {...}, do_compression=True): MAT v5, zlib, variables in order;
// written beside `path` and renamed over it when complete.
void writeMat(const std::string &path, const std::vector<MatVariable> &variables);

// Held around Mat_CreateVer: matio stamps each new file's header with ctime(), whose static
// buffer and time-zone state batches writing files from several threads would share.
std::mutex &matHeaderLock();

// The NPY form of doubles and unsigned bytes.
io::NpyArray npyOf(std::span<const double> values, std::vector<size_t> shape);
io::NpyArray npyOf(std::span<const uint8_t> values, std::vector<size_t> shape);

// os.path.join of two parts.
std::string joinPath(const std::string &folder, const std::string &name);

} // namespace orvane::detail
