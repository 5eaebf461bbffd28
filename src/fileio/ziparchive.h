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
// allocates nothing. All reads together inflate at most budget() bytes: 1,032 times the
// archive (deflate's highest ratio) and 1 MiB, as a project's members are bounded.
class ZipArchive {
public:
    // Throws ReadError naming `label` when the bytes are not a zip archive.
    ZipArchive(std::span<const uint8_t> bytes, std::string label);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    std::vector<std::string> names() const;
    bool contains(const std::string &name) const;
    // Throws ReadError naming the member when it is missing or damaged, when its directory
    // size or what it inflates to passes maxBytes or what is left of the budget, or when its
    // directory size passes the memory the machine has free.
    std::string read(const std::string &name, uint64_t maxBytes = UINT64_MAX) const;
    // The member's first `n` bytes (all of it when shorter), not counted against the budget.
    std::string head(const std::string &name, size_t n) const;
    // What reads may still inflate.
    uint64_t budget() const { return m_budget; }

private:
    std::string inflate(const std::string &name, uint64_t maxBytes, bool whole) const;

    zip *m_zip = nullptr;
    std::string m_label;
    mutable uint64_t m_budget = 0;
};

} // namespace orvane::fileio
