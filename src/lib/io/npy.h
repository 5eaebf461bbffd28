#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::io {

// One C-order array for an NPY file: numpy's type text ("<f8", "<i8", "|u1", "|b1"), its
// shape and its little-endian element bytes.
struct NpyArray {
    std::string descr;
    std::vector<size_t> shape;
    std::string_view bytes;
};

// The NPY v1.0 bytes numpy.save writes for `array` (header padded as numpy 1.24 pads it).
// Throws std::invalid_argument when the bytes do not fill the shape.
std::string npyBytes(const NpyArray &array);

// numpy.save to `path`; written beside it and renamed over it when complete.
void writeNpy(const std::string &path, const NpyArray &array);

// numpy.savez (uncompressed): one "<name>.npy" member per array, in order, in a zip archive
// written beside `path` and renamed over it when complete.
void writeNpz(const std::string &path, const std::vector<std::pair<std::string, NpyArray>> &arrays);

} // namespace orvane::io
