#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Samples read straight from file mappings, while another program may cut the file short,
// rewrite it in place or put another file in its place.
namespace orvane::memory {

// A read of a mapped page past the end of its file raises SIGBUS, which ends the process.
// Pages of a guarded mapping that fault so are mapped over with zeros instead (the access the
// mapping has kept), each page once however many threads fault on it, and the read goes on:
// nothing is ended and no page anyone wrote is replaced. The readers tell that the zeros are no
// samples by the file's state (fileState), which they compare before and after they read; a fault
// on any other address ends the process as before. Installs the handler on first use.
//
// Returns the token unguardMapping() takes; 0 when the table is full (the mapping is then
// unguarded, as before). Thread-safe; the handler reads the table without a lock.
uint32_t guardMapping(const void *p, size_t bytes, bool writable = false);
// The guarded mapping now takes writes (turned copy-on-write): zeros put in are writable.
void setGuardWritable(uint32_t token, bool writable) noexcept;
void unguardMapping(uint32_t token) noexcept;
// How many faults guarded mappings took since the program started.
uint64_t guardedFaults();
// How many pages of the mapping `token` guards were mapped over with zeros: once one was, the
// mapping no longer shows its file, whatever the file holds later.
uint64_t guardedFaults(uint32_t token);

// What a file is on disk: which file, how long, when last written, and when its inode last
// changed (which no call of a user's can set back, as `touch -m -r` does the other).
struct FileState {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t mtimeNs = 0;
    int64_t ctimeNs = 0;
    bool operator==(const FileState &) const = default;
};
// Tests: while kept, every file's times read as 0, as they stay on a file system with whole-
// second stamps within the second of the last write.
void keepFileTimesForTesting(bool keep);
// The open file `fd`; nothing when it cannot be read.
std::optional<FileState> fileState(int fd);
// The file now at `path` (another file when one was renamed over it); nothing when none is.
std::optional<FileState> pathState(const std::string &path);
// A name that opens the open file `fd` itself, for a library that opens files by name only:
// it names that file even after another was renamed over its path.
std::string openFileName(int fd);
// How `now` differs from `then` in words ("is 512 bytes long, was 4096", "was replaced by
// another file", "was removed", and "was written to or touched" when only its times moved:
// FileContent tells which); empty when it does not.
std::string describeChange(const FileState &then, const std::optional<FileState> &now);
// A mapping of [at, at + bytes) made again over guarded pages: pages mapped over with zeros
// there are the file's again, and a fault on them is handled anew.
void forgetReplaced(const void *at, size_t bytes) noexcept;

} // namespace orvane::memory
