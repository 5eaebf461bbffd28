/*
 * Throws ByteReader's ReadErrors, each text led by the file label.
 */
#include "fileio/datafileio/bytereader.h"

namespace orvane::fileio {

// require() relies on this throw: load() copies the bytes straight after it, with no second check.
void ByteReader::fail(std::string_view field, uint64_t offset, uint64_t length) const
{
    throw ReadError(m_label + ": " + std::string(field) + " (" + std::to_string(length) +
                    " bytes at byte " + std::to_string(offset) +
                    ") lies past the end of the file (" + std::to_string(m_bytes.size()) +
                    " bytes)");
}

void ByteReader::invalid(std::string_view what) const
{
    throw ReadError(m_label + ": " + std::string(what));
}

} // namespace orvane::fileio
