/*
 * Wraps the system's mapping, protection and paging-advice calls, translating Access into
 * protection bits and MAP_FAILED into nullptr or false. Mappings can be made over a reserve in
 * place, and the advice calls report no result.
 */
#include "lib/memory/pages.h"

#include "lib/memory/faultguard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace orvane::memory {

namespace {

int protection(Access access)
{
    switch (access) {
    case Access::None:
        return PROT_NONE;
    case Access::Read:
        return PROT_READ;
    case Access::Write:
        return PROT_WRITE;
    case Access::ReadWrite:
        // ReadWrite leaves the switch for the return below.
        break;
    }
    return PROT_READ | PROT_WRITE;
}

} // namespace

size_t pageSize()
{
    static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    return page;
}

double physicalMemoryBytes()
{
    // Multiplied as doubles, so the product cannot overflow an integer.
    return double(::sysconf(_SC_PHYS_PAGES)) * double(pageSize());
}

void *mapFile(int fd, uint64_t offset, size_t bytes, Access access, bool shared)
{
    void *p = ::mmap(nullptr, bytes, protection(access), shared ? MAP_SHARED : MAP_PRIVATE, fd,
                     off_t(offset));
    return p == MAP_FAILED ? nullptr : p;
}

bool mapFileOver(void *at, int fd, uint64_t offset, size_t bytes, Access access)
{
    if (::mmap(at, bytes, protection(access), MAP_PRIVATE | MAP_FIXED, fd, off_t(offset)) ==
        MAP_FAILED)
        return false;
    // Reached only once the new mapping is in place; a failed mmap returns before it with errno
    // untouched.
    forgetReplaced(at, bytes);
    return true;
}

void *reserve(size_t bytes, void *at)
{
    // Without MAP_FIXED an address is only a hint; with it, whatever was mapped there is replaced
    // and its contents are gone.
    void *p = ::mmap(at, bytes, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | (at ? MAP_FIXED : 0), -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void *zeroedMemory(size_t bytes)
{
    void *p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool protect(void *p, size_t bytes, Access access)
{
    return ::mprotect(p, bytes, protection(access)) == 0;
}

void unmap(void *p, size_t bytes) noexcept
{
    ::munmap(p, bytes);
}

void populateForWrite(void *p, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = pageSize();
    // Rounds inwards: with 4096-byte pages, p = 5000 and bytes = 10000 give a = 8192 and e =
    // 12288, one page. Partly covered end pages fault on first touch as usual.
    const uintptr_t a = (uintptr_t(p) + page - 1) / page * page;
    const uintptr_t e = (uintptr_t(p) + bytes) / page * page;
    if (e > a)
        ::madvise(reinterpret_cast<void *>(a), e - a, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}

void dropPages(void *p, size_t bytes)
{
    const uintptr_t page = pageSize();
    // Rounding inwards protects the neighbours: an anonymous page dropped whole would also lose
    // bytes outside the range.
    const uintptr_t a = (uintptr_t(p) + page - 1) / page * page;
    const uintptr_t e = (uintptr_t(p) + bytes) / page * page;
    if (e > a)
        ::madvise(reinterpret_cast<void *>(a), e - a, MADV_DONTNEED);
}

void adviseSequential(void *p, size_t bytes)
{
    ::madvise(p, bytes, MADV_SEQUENTIAL);
}

// A length of 0 reaches to the end of the file; pages not yet written back stay cached.
void dropFileCache(int fd)
{
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
}

} // namespace orvane::memory
