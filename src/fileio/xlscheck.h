#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orvane::fileio {

// Walks an .xls the way freexl will read it (the compound file's header, FAT and DIFAT
// sectors, the directory entries it looks at, the workbook stream's sector chain or mini
// stream, then every record it parses, or a BIFF 2-4 file's records) and throws ReadError
// naming `label` and what is wrong when anything it would read lies outside its sector, stream
// or record. freexl trusts those lengths and reads past its buffers on them, so no file goes
// to freexl_open before this passes.
void checkXls(std::span<const uint8_t> bytes, const std::string &label);

} // namespace orvane::fileio
