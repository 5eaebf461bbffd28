#pragma once

#include "lib/value/value.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A pickle the restricted codec will not read (malformed, or naming a global it does not know).
class UnpicklingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a pickle of protocol 0 to 5 holding plain values and numpy data, and nothing else:
// none, bool, int (64-bit; larger ones are refused), float, str, bytes and bytearray (both
// as bytes), list, tuple, dict with text keys (other keys are refused), set and frozenset
// (as lists), numpy scalars (as plain values), ndarrays (numeric, fixed-width text and
// object dtypes, as NdArray in C order and little-endian). Every other global is refused
// by name, so reading never runs code. Throws UnpicklingError naming what was wrong.
Value pickleLoads(std::string_view data);

// Same, and also reads the globals listed in `records` ("module.name", Python 3 names) as
// inert records, for callers that rebuild known objects themselves: a reference to one is the
// dict {"__global__": name}, a call adds "args" (a tuple), and BUILD on a call's record adds
// "state". Nothing is called; every other global is still refused.
Value pickleLoadsRecords(std::string_view data, const std::vector<std::string> &records);

// Same, requiring the pickle to hold one ndarray (pandas' object blocks, ObjectAtom rows).
NdArray pickleLoadsArray(std::string_view data);

// Writes `value` so that CPython's pickle (with numpy for arrays) reads it back equal.
// Protocol 0 is ASCII-safe text without NUL bytes (what PyTables stores in attributes);
// 2 is the binary form PyTables and pandas use. Protocols 0 to 5 are accepted. Throws
// std::invalid_argument for a value that holds itself, invalid UTF-8 text or an unknown dtype.
std::string pickleDumps(const Value &value, int protocol = 2);

} // namespace orvane
