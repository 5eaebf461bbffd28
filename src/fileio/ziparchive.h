#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct zip;

namespace orvane::fileio {

// A zip archive read from bytes already in memory (the mapped file), through libzip.
// Member reads grow with the bytes actually inflated, so a size the directory overstates
// allocates nothing; `maxBytes` bounds what one member may inflate to.
class ZipArchive {
public:
    // Throws ReadError naming `label` when the bytes are not a zip archive.
    ZipArchive(std::span<const uint8_t> bytes, std::string label);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    std::vector<std::string> names() const;
    bool contains(const std::string &name) const;
    // Throws ReadError when the member is missing, damaged or larger than maxBytes.
    std::string read(const std::string &name, uint64_t maxBytes = uint64_t(1) << 34) const;

private:
    zip *m_zip = nullptr;
    std::string m_label;
};

} // namespace orvane::fileio
