#pragma once

#include "lib/memory/faultguard.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvane::memory {

// The bytes [offset, offset + bytes) of an open file as they were when it was opened, kept as a
// digest per block, so that a file is changed when those bytes are, not its times: a touch, or
// a backup that keeps the bytes, leaves it whole; a rewrite in place is named by the bytes it
// changed, also when its modification time was set back (the inode's change time cannot be).
// The digests of a long range are taken on a worker a moment after it opens, and a read takes
// those of its own blocks first (prepareRead): a block's digest is of the bytes read from it
// first, and a block nobody read yet is digested when the file's times move, since no samples
// of two versions of it can have been read. A read of a few bytes of a block digests only
// those, so the first samples wait microseconds, not a block's millisecond; the block's digest
// is taken after, and only when those bytes still hold what was read (else it was rewritten).
class FileContent {
public:
    // `fd` stays open while this lives.
    FileContent(int fd, uint64_t offset, uint64_t bytes);
    ~FileContent();
    FileContent(const FileContent &) = delete;
    FileContent &operator=(const FileContent &) = delete;

    // How the file differs from what was opened, in words as describeChange() gives them, or
    // "was rewritten in its bytes 4096 to 8192"; empty when the bytes are the same. Once
    // changed it stays changed. Thread-safe; a block is compared only when the file's state
    // moved since it last was, in parallel.
    std::string change() const;
    // The same for the bytes [from, to) of the file alone, as a read of them asks: only the
    // blocks they lie in are compared here, the others on the worker once the file's state has
    // stayed put for a moment, and a change found there is told by every later call. A file
    // cut short or replaced is told whatever the range.
    std::string change(uint64_t from, uint64_t to) const;
    // The change found so far, comparing no bytes: a file whose times moved is told changed
    // once its blocks compared on the worker differ.
    std::string knownChange() const;
    // Takes the digests of the blocks [from, to) lies in that have none yet, of those bytes
    // alone in a block they cover only in part: a read asks before it reads them.
    void prepareRead(uint64_t from, uint64_t to) const;
    // Compares the bytes [from, to) with their digests whatever the file's state says (its
    // times may not show a rewrite within the second of the last one): a save asks so of what
    // it copied. Empty when they are the same; a rewrite found stays, as for change().
    std::string verify(uint64_t from, uint64_t to) const;
    // The file when opened; nothing when it could not be read.
    const std::optional<FileState> &opened() const;
    // Waits until every block's digest is taken, or can no longer be.
    void waitForDigests() const;
    // Tests: while held, the worker compares no blocks (it still takes digests).
    static void holdComparisons(bool hold);
    // Tests: while held, the worker takes no digests of files opened since.
    static void holdDigests(bool hold);

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

// The file at `path` as it is now and a digest of all its bytes, read through once; nothing
// when it cannot be read whole or changed while read. For a file written whole, as a project
// file is: taking it reads every byte, so not on a thread that serves events.
struct FileDigest {
    FileState state;
    uint64_t digest = 0;
};
std::optional<FileDigest> fileDigest(const std::string &path);

} // namespace orvane::memory
