#pragma once

#include "lib/value/value.h"

#include <optional>
#include <string>

namespace orvane::h5 {

// Value of a pickle the value layer's restricted codec reads, or none for bytes that are no
// pickle (PyTables keeps such strings as bytes). A pickle that asks for a global the codec
// refuses throws Error("<what>: <why>"): handing it back as bytes would hide a foreign file.
std::optional<Value> tryUnpickle(const std::string &bytes, const std::string &what);
// Same, throwing Error("<what>: <why>") when the codec refuses the bytes.
Value unpickle(const std::string &bytes, const std::string &what);

// Protocol 0, as PyTables pickles attribute values (ASCII text without NUL bytes).
std::string pickleForAttribute(const Value &value);

// A numpy object array as PyTables' ObjectAtom stores it in a VLArray row.
std::string pickleArray(const NdArray &array);

} // namespace orvane::h5
