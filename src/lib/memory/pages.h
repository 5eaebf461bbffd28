#pragma once

#include <cstddef>
#include <cstdint>

// The system's page mappings, behind one face: every mapping, protection change and paging
// advice of the program goes through here, so that another system needs this file only.
namespace orvane::memory {

enum class Access { None, Read, Write, ReadWrite };

size_t pageSize();
// The machine's physical memory.
double physicalMemoryBytes();

// Maps `bytes` of the open file `fd` from `offset` (a multiple of pageSize()). A private
// mapping is copy-on-write; a shared one sees the file. nullptr on failure, errno set.
void *mapFile(int fd, uint64_t offset, size_t bytes, Access access, bool shared);
// Maps the file private (read-only unless `access` says otherwise) over [at, at + bytes) of a
// reserve or another mapping, in place of what was there. false on failure, errno set.
bool mapFileOver(void *at, int fd, uint64_t offset, size_t bytes, Access access = Access::Read);
// Address space charged to nothing and open to no access until protect() opens it; with
// `at`, over [at, at + bytes) of an existing reserve. nullptr on failure.
void *reserve(size_t bytes, void *at = nullptr);
bool protect(void *p, size_t bytes, Access access);
// Read-write memory of its own that reads as zeros and takes no page until written: a long
// table written in a few places costs nothing to clear. nullptr on failure; freed by unmap().
void *zeroedMemory(size_t bytes);
void unmap(void *p, size_t bytes) noexcept;

// Lets the kernel take the pages of [p, p + bytes) (whole pages) out of resident memory: a
// file page comes back from the page cache, an anonymous one as zeros.
void dropPages(void *p, size_t bytes);
// Faults in the whole pages of [p, p + bytes) for writing in one call, far cheaper than a fault
// per page on first touch. Does nothing where the system has no such advice.
void populateForWrite(void *p, size_t bytes);
// A mapping read once from start to end.
void adviseSequential(void *p, size_t bytes);
// Lets the page cache drop what it holds of the file.
void dropFileCache(int fd);

} // namespace orvane::memory
