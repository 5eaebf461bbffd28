#pragma once

#include "lib/h5/h5object.h"

#include <hdf5.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::h5 {

// What a checked header holds.
struct HeaderSummary {
    // Names of the attributes stored in the header, in HDF5's name order.
    std::vector<std::string> attributeNames;
    // False when some attributes live elsewhere (dense storage, shared messages).
    bool allAttributesNamed = true;
    // The bytes the header takes: its first chunk with the prefix, then each continuation,
    // as (address, bytes).
    std::vector<std::pair<uint64_t, uint64_t>> extents;
    // Where a contiguous array keeps its elements, from its layout message.
    std::optional<std::pair<uint64_t, uint64_t>> contiguousData;
    // Why its first damaged attribute message cannot be read, for a header checked with
    // Attributes::Noted; empty when every one can.
    std::string attributeDamage;
};

// What a damaged attribute message makes of the header that holds it.
enum class Attributes {
    Checked, // a damaged header, like any other damage in it
    Noted,   // noted in the summary: the object's kind, storage and children can still be read
             // (a header of version 1; in a newer one the checksum makes it damage all the same)
};

// Bytes of a file that one object owns: its header, or the elements of a contiguous array.
struct Occupied {
    uint64_t at = 0, bytes = 0;
    // The address of the owner's header, and a path that reaches it.
    uint64_t owner = 0;
    std::string path;
    bool elements = false;
};

// What RawFile needs of an open file: fixed for a file opened for reading only, so File
// reads them once and its groups and datasets share them.
struct FileFacts {
    size_t addressBytes = 8;
    size_t lengthBytes = 8;
    uint64_t base = 0;
    uint64_t size = 0;
    unsigned groupInternalK = 16;
    unsigned groupLeafK = 4;
    const unsigned char *image = nullptr;
    int fd = -1;
    // Where the HDF5 file starts in the file behind fd (a range opened in place).
    uint64_t fdOffset = 0;
    // Object headers already checked, by address, sound but for the damaged attributes they
    // note: the file is read-only, so each is checked once (a figure of many lines checked its
    // group's whole table per line). Shared by the copies RawFile makes.
    std::shared_ptr<std::map<uint64_t, HeaderSummary>> soundHeaders =
        std::make_shared<std::map<uint64_t, HeaderSummary>>();
    // What occupiedExtents() found, walked once per file.
    std::shared_ptr<std::shared_ptr<const std::vector<Occupied>>> occupied =
        std::make_shared<std::shared_ptr<const std::vector<Occupied>>>();
};

// The bytes of an open file below HDF5, for the structures HDF5 1.10 decodes unsafely from a
// damaged file (global heaps, attribute messages): they are checked here first. Callers hold
// the library lock.
class RawFile {
public:
    // The file that holds `object`; throws Error when its driver is neither a plain file nor
    // a memory image.
    RawFile(hid_t object, const std::string &what);
    // A read-only file whose facts its File read when it opened it.
    explicit RawFile(const FileFacts &facts) : m_facts(facts) {}
    // The file of `object`, from the facts its File shares when there are some.
    static RawFile of(const Object &object, const std::string &what);

    const FileFacts &facts() const { return m_facts; }
    size_t addressBytes() const { return m_facts.addressBytes; }
    size_t lengthBytes() const { return m_facts.lengthBytes; }
    uint64_t size() const { return m_facts.size; }
    // K of the superblock for old-style groups: B-tree nodes hold 2K children, symbol nodes 2K
    // entries.
    unsigned groupInternalK() const { return m_facts.groupInternalK; }
    unsigned groupLeafK() const { return m_facts.groupLeafK; }
    // `n` bytes at file address `at`; throws Error naming `what` past the end of the file.
    std::string read(uint64_t at, size_t n, const std::string &what) const;
    // Same into `out`, which holds at least `n` bytes.
    void read(uint64_t at, size_t n, char *out, const std::string &what) const;

private:
    Handle m_file; // empty when built from shared facts
    FileFacts m_facts;
};

uint64_t littleEndian(const char *p, size_t n);

// True when the file holding `id` was opened for reading only.
bool readOnlyFile(hid_t id);

// Checks the object header at `address` in the file of `inFile` before HDF5 reads it: every
// chunk lies inside the file and every message inside its chunk, and each attribute message
// names itself with a terminated text inside the message. An old-style group's table of names
// (local heap, B-tree, symbol nodes) lies inside the file, its free list ends, no node holds
// more than K allows and every name is terminated inside the heap. Throws Error naming `what`.
// `facts`, when given, are those of that file (read-only).
HeaderSummary checkObjectHeader(hid_t inFile, haddr_t address, const std::string &what,
                                const FileFacts *facts = nullptr,
                                Attributes attributes = Attributes::Checked);

// The same for the header of the open `object`.
HeaderSummary checkAttributeMessages(hid_t object, const std::string &what,
                                     const FileFacts *facts = nullptr,
                                     Attributes attributes = Attributes::Checked);

// The bytes every sound object header reachable from the root of the file holding `inFile` by
// hard links takes, each checked before HDF5 reads it, and the elements of every contiguous
// array among them. A damaged header or table of links elsewhere in the file is passed over
// with what lies below it: it is named when its own object is read, and takes no other with
// it. Throws Error naming `what` for more objects than a file of its size can hold. `facts`,
// when given, keep the result for the next call.
std::shared_ptr<const std::vector<Occupied>> occupiedExtents(hid_t inFile, const std::string &what,
                                                             const FileFacts *facts = nullptr);

// The same for the group `group` at `path` and everything below it, every header and every
// attribute checked: throws Error naming the first damaged one.
std::vector<Occupied> checkedTree(hid_t group, const std::string &path,
                                  const FileFacts *facts = nullptr);

// What `bytes` bytes of elements at `at` of the array whose header is at `owner` overlap among
// `occupied`: a header (the array's own, whose layout message points there, included) or
// another array's elements; null when they are the array's alone.
const Occupied *overlapping(const std::vector<Occupied> &occupied, uint64_t at, uint64_t bytes,
                            uint64_t owner);
// The refusal of such elements of `what`.
std::string overlapMessage(const std::string &what, uint64_t at, uint64_t bytes,
                           const Occupied &other);

// Reads n bytes at `at` into out; false past the end.
using ByteReader = std::function<bool(uint64_t at, size_t n, char *out)>;

// Checks the superblock of a file of `size` bytes before HDF5 opens it: HDF5 1.10 reads the
// driver information block of an old superblock at the length it claims before comparing the
// stored end of file with the real one, and zero-fills what lies past the end, so a small
// damaged file could take gigabytes. Refuses (Error naming `what`) a stored end of file past
// the real end and a driver information block that runs past it; anything else, and a file
// with no signature, is left to HDF5.
void checkSuperblock(const ByteReader &read, uint64_t size, const std::string &what);
// The same for a file image or a file on disk.
void checkSuperblock(const void *image, size_t size, const std::string &what);
void checkSuperblock(const std::string &path, const std::string &what);

} // namespace orvane::h5
