#pragma once

#include "fileio/datafileio/bytereader.h"
#include "lib/frame/frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::fileio {

// The header of one .npy array (format versions 1 to 3) and where its elements lie.
struct NpyArray {
    char kind = 'f'; // numpy's kind: b bool, i int, u uint, f float, U text, S bytes, M datetime
    bool bigEndian = false;
    size_t itemSize = 8;
    std::string dtypeName; // "float64", "int16", "<U5", "datetime64[ns]"
    std::string timeUnit;  // for kind 'M': "ns", "us", "ms", "s", "D", ...
    bool fortranOrder = false;
    std::vector<int64_t> shape;
    uint64_t dataOffset = 0;
    uint64_t count = 1; // elements
};

// Parses the magic, version, header dictionary and shape, and checks that the elements fit in
// the file. Object arrays are refused (they hold pickles, which are never run), as are
// structured, complex and long-double arrays, which no sheet column can hold.
NpyArray parseNpy(const ByteReader &file);
// The header alone, for an array whose elements are not read yet: what parseNpy checks but the
// elements' room in the file. A shape whose byte count overflows is refused naming the shape.
NpyArray parseNpyHeader(const ByteReader &file);

// The array as a frame: a 1-D array is one column, a 2-D array one column per array column
// (Fortran order respected); other ranks are refused as pandas refuses them. Columns are
// labelled 0, 1, ... (the caller relabels them). A uint64 column with values beyond int64
// becomes float64; the values that float64 cannot hold exactly are said in `notes`.
frame::Frame npyToFrame(const NpyArray &array, std::span<const uint8_t> bytes,
                        const std::string &label, std::vector<std::string> *notes = nullptr);

// One array member of an .npz archive: its name without ".npy" and its bytes.
struct NpzMember {
    std::string name;
    std::string bytes;
};
// Members in archive order. Throws ReadError naming the archive for a damaged zip.
std::vector<NpzMember> readNpz(std::span<const uint8_t> bytes, const std::string &label);

} // namespace orvane::fileio
