#pragma once

#include "lib/value/value.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::h5 {

// HDF5's Id, Status and Size, spelled here so that users of the store need not include
// <hdf5.h> (h5object.cpp checks that they are the same types).
using Id = int64_t;
using Status = int;
using Size = unsigned long long;
inline constexpr Id kInvalidId = -1;

struct FileFacts;

// Every failure of this layer: a damaged or foreign file, a refused value, an HDF5 call that
// failed (its error stack is part of the message; nothing is printed).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The serial HDF5 build is not thread-safe: every call into it holds this lock.
std::recursive_mutex &libraryMutex();

// Turns off HDF5's printing of error stacks and registers the blosc filter; idempotent.
void initLibrary();

// The version of the HDF5 library linked in, "major.minor.release".
std::string libraryVersion();

// Throws Error("<what>: <HDF5 error stack>") when `status` is negative; returns it otherwise.
int64_t check(int64_t status, const std::string &what);

// Owns one HDF5 identifier and closes it with the matching H5xclose.
class Handle {
public:
    using Closer = Status (*)(Id);
    Handle() = default;
    Handle(Id id, Closer closer) : m_id(id), m_closer(closer) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    Handle(Handle &&other) noexcept { swap(other); }
    Handle &operator=(Handle &&other) noexcept;
    ~Handle() { reset(); }

    Id id() const { return m_id; }
    bool valid() const { return m_id >= 0; }
    // Closes now; returns false when HDF5 reported a failure (the id is gone either way).
    bool reset();
    // Gives up ownership without closing.
    Id release()
    {
        Id id = m_id;
        m_id = kInvalidId;
        return id;
    }
    void swap(Handle &other) noexcept;

private:
    Id m_id = kInvalidId;
    Closer m_closer = nullptr;
};

// Checked constructors of handles: throw Error naming `what` when `id` is invalid.
Handle typeHandle(Id id, const std::string &what);
Handle spaceHandle(Id id, const std::string &what);
Handle plistHandle(Id id, const std::string &what);

// A group or dataset: owns its id, knows its path, reads and writes attributes.
//
// Attribute values follow PyTables' conventions so that both sides read the same thing:
// text is a UTF-8 fixed string (empty text a null dataspace), int an int64, float a float64,
// bool an 8-bit bitfield, bytes an ASCII fixed string, and every other value (none, lists,
// tuples, dicts, arrays) a pickle stored as an ASCII fixed string. On reading, an ASCII string
// that ends with "." and unpickles is returned unpickled, as PyTables does.
class Object {
public:
    Object() = default;
    // `facts`: those of a read-only file, shared by the File that opened it.
    Object(Handle handle, std::string path, std::weak_ptr<const FileFacts> facts = {})
        : m_handle(std::move(handle)), m_path(std::move(path)), m_facts(std::move(facts))
    {
    }

    Id id() const { return m_handle.id(); }
    bool valid() const { return m_handle.valid(); }
    const std::string &path() const { return m_path; }
    // The facts of the read-only file that holds this node while that File is open; null
    // for a file being written or a node made without them.
    std::shared_ptr<const FileFacts> fileFacts() const { return m_facts.lock(); }

    bool hasAttribute(const std::string &name) const;
    std::vector<std::string> attributeNames() const;
    // Throws Error naming the node and attribute when absent, unreadable or of a foreign type.
    Value attribute(const std::string &name) const;
    // Text of a string attribute (UTF-8 or ASCII, never unpickled); `fallback` when absent.
    std::string textAttribute(const std::string &name, const std::string &fallback = {}) const;
    void setAttribute(const std::string &name, const Value &value);
    // Attribute as PyTables writes its own bookkeeping on arrays: an ASCII fixed string.
    void setAsciiAttribute(const std::string &name, const std::string &text);
    void removeAttribute(const std::string &name);

protected:
    Value readAttribute(const std::string &name, bool unpickle) const;

    // The header of a node in a file opened for reading (its attribute messages, a group's
    // table of names) is checked before HDF5 decodes any of it. A damaged attribute message
    // is only noted: the node's children stay readable, its attributes not.
    void checkHeaderOnce() const;
    // The same, throwing Error for a damaged attribute message.
    void checkAttributesOnce() const;

    Handle m_handle;
    std::string m_path;
    std::weak_ptr<const FileFacts> m_facts;
    mutable bool m_headerChecked = false;
    mutable std::string m_attributeDamage;
    // Names found by that check, when it found every attribute.
    mutable bool m_attributeNamesKnown = false;
    mutable std::vector<std::string> m_attributeNames;
};

class Dataset : public Object {
public:
    using Object::Object;
    std::vector<Size> shape() const;
    // Dataset type (an owned copy).
    Handle type() const;
    // Bytes the dataset occupies in the file.
    Size storageSize() const;
};

class Group : public Object {
public:
    using Object::Object;
    // Names of the direct children in name order.
    std::vector<std::string> children() const;
    bool hasChild(const std::string &name) const;
    bool isGroup(const std::string &name) const;
    bool isDataset(const std::string &name) const;
    Group group(const std::string &name) const;
    Dataset dataset(const std::string &name) const;
    // New child group with PyTables' CLASS, TITLE and VERSION attributes.
    Group createGroup(const std::string &name);
    void removeChild(const std::string &name);
    std::string childPath(const std::string &name) const;
};

// Copies `from` with everything below it into `into` as its child `name`, as HDF5 holds it
// (attributes and arrays unchanged, chunks not recoded). Of a file opened for reading, every
// header below `from` is checked first, and arrays whose elements overlap another object's
// bytes are refused (the copy would give them bytes of their own); a group holding
// variable-length values, which HDF5 would decode unchecked, is refused. Throws Error naming
// the node.
void copyGroup(const Group &from, Group &into, const std::string &name);

struct SaveState;

class File {
public:
    File() = default;
    File(File &&) noexcept = default;
    // Closes this file first, while the state its save driver records into still lives.
    File &operator=(File &&other) noexcept;
    // Drops the file without a word, as close() would after a failed write (an exception
    // unwinding past an unclosed file must not leave HDF5 a half-freed one).
    ~File();
    // A new file with PyTables' root attributes; fails when the name is taken, so a planted
    // file or link at a temporary's name is never written through. A write that fails (a
    // full disk, the file-size limit) throws from the call that made it, and close() then
    // throws too, leaving no HDF5 object behind. With `alignment`, every object in the file
    // starts at a multiple of it (arrays that are mapped in place).
    static File create(const std::string &path, Size alignment = 1);
    static File open(const std::string &path, bool writable);
    // A read-only file over the bytes [offset, offset + length) of the file `path`, read in
    // place (an HDF5 file stored inside an archive).
    static File openRange(const std::string &path, uint64_t offset, uint64_t length);
    // A read-only file over a copy of `size` bytes in memory (fuzzing, embedded stores).
    static File openImage(const void *data, size_t size);

    bool isOpen() const { return m_handle.valid(); }
    bool writable() const { return m_writable; }
    Group root() const;
    // Size of the file in bytes (bounds what a dataset may claim to hold).
    uint64_t sizeBytes() const;
    void flush();
    // Closes; throws Error when HDF5 could not finish writing.
    void close();
    const std::string &path() const { return m_path; }
    // Of a file created here: the first write, truncation or close of it that failed, as
    // "write failed: <errno text>", also after close(); empty when none did. A failed write
    // surfaces at whichever later call meets it, a write or the close: this names it alike.
    std::string writeFailure() const;

private:
    // Reads the facts of this read-only file for its nodes.
    void shareFacts();
    // Closes without reporting failures.
    void discard() noexcept;

    // Failures the save driver saw, for files this store created. Declared before the handle
    // so that it outlives it: closing a file flushes it through the driver, which records
    // into this state.
    std::shared_ptr<SaveState> m_save;
    Handle m_handle;
    // Of a file opened for reading only; dropped before the handle closes, so that no node
    // reads through a closed descriptor.
    std::shared_ptr<const FileFacts> m_facts;
    std::string m_path;
    bool m_writable = false;
};

} // namespace orvane::h5
