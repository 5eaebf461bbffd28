#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvane {

// Archives of stored (uncompressed) members, as the project file keeps its folders and
// containers, with ZIP64 records wherever a size, offset or count needs them.
//
// The writer streams members into one file: a member's bytes are copied by the kernel
// (copy_file_range) and their CRC-32 is computed on every core, and an archive nested in
// a member of another is written in place, its CRC combined from its chunks, so no byte is
// copied or checksummed twice. The reader finds every member's bytes by offset without
// reading them, which lets a container inside a project file be opened and mapped in place.
// Every member's bytes start at a file offset that is a multiple of kZipAlignment (padding in
// the local header's extra field, which readers skip), so samples mapped from them are aligned.

inline constexpr uint64_t kZipAlignment = 64;

class ZipWriter {
public:
    // Writes into `fd` (open for writing, positioned anywhere) from its current offset on;
    // the archive's own offsets count from there. The fd stays the caller's.
    explicit ZipWriter(int fd, std::string what);

    // Adds the whole file at `path` as member `name`. Throws std::runtime_error naming the
    // archive and member on any failure.
    void addFile(const std::string &name, const std::string &path);
    // Starts member `name` whose bytes the caller writes next (a nested archive at
    // position()); endMember() with their size and CRC closes it.
    void beginMember(const std::string &name);
    void endMember(uint64_t size, uint32_t crc);
    // The central directory and the end records (with `comment`, at most 65535 bytes).
    void finish(const std::string &comment = {});

    // Bytes written so far and their CRC-32 (for an archive nested in another one).
    uint64_t size() const { return m_pos; }
    uint32_t crc() const { return m_crc; }
    int fd() const { return m_fd; }
    // Absolute file offset where the next byte goes.
    uint64_t position() const { return m_base + m_pos; }

private:
    struct Entry {
        std::string name;
        uint64_t headerOffset = 0;
        uint64_t size = 0;
        uint32_t crc = 0;
        uint16_t padding = 0; // bytes of the alignment extra field, header included
    };
    void writeBytes(const std::string &bytes);
    // A member whose local header starts at the current position.
    Entry startEntry(const std::string &name) const;
    static std::string localHeader(const Entry &e);
    void copyFrom(int src, uint64_t size);

    int m_fd;
    std::string m_what;
    uint64_t m_base = 0;
    uint64_t m_pos = 0;
    uint32_t m_crc = 0;
    uint32_t m_prefixCrc = 0;
    std::vector<Entry> m_entries;
    bool m_open = false;
};

// CRC-32 of `size` bytes at `offset` of the file `fd`, computed on every core. `advanced`, if
// given, is told of each stretch of bytes done, from several threads at once.
uint32_t fileCrc32(int fd, uint64_t offset, uint64_t size, const std::string &what,
                   const std::function<void(uint64_t bytes)> &advanced = {});

struct ZipMember {
    std::string name;
    uint16_t method = 0;     // 0: stored
    uint64_t dataOffset = 0; // absolute offset of the member's bytes in the file
    uint64_t size = 0;       // compressed size (the bytes at dataOffset)
    uint64_t uncompressedSize = 0;
    uint32_t crc = 0;
};

struct ZipDirectory {
    std::vector<ZipMember> members;
    std::string comment;
};

// The directory of the archive occupying [offset, offset + length) of the file `fd`. Every
// record is checked to lie inside that window; a damaged or foreign archive is refused with
// std::runtime_error naming `what` and the first fault.
ZipDirectory readZipDirectory(int fd, uint64_t offset, uint64_t length, const std::string &what);

} // namespace orvane
