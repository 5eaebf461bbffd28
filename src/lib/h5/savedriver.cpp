#include "lib/h5/savedriver_p.h"

#include "lib/h5/h5object.h"
#include "lib/memory/pages.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::h5 {

namespace {

struct Access {
    SaveState *state = nullptr;
};

// HDF5 sees the leading H5FD_t; the rest is ours.
struct SaveFile {
    H5FD_t pub;
    int fd = -1;
    haddr_t eoa = 0;
    haddr_t eof = 0;
    dev_t device = 0;
    ino_t inode = 0;
    SaveState *state = nullptr;
};

// As sec2: addresses fit a signed off_t.
constexpr haddr_t kMaxAddress = (haddr_t(1) << 63) - 1;

SaveFile *self(H5FD_t *file)
{
    return reinterpret_cast<SaveFile *>(file);
}
const SaveFile *self(const H5FD_t *file)
{
    return reinterpret_cast<const SaveFile *>(file);
}

herr_t pushError(const char *what, H5E_minor_t minor, int err)
{
    H5Epush2(H5E_DEFAULT, __FILE__, what, __LINE__, H5E_ERR_CLS, H5E_VFL, minor, "%s failed: %s",
             what, std::strerror(err));
    return -1;
}

herr_t failed(SaveFile *f, const char *what, int err)
{
    if (f->state) {
        if (f->state->error == 0) {
            f->state->error = err;
            f->state->what = what;
        }
        if (f->state->quiet)
            return 0;
    }
    return pushError(what, H5E_WRITEERROR, err);
}

bool outside(haddr_t addr, size_t size)
{
    return addr == HADDR_UNDEF || addr > kMaxAddress || size > kMaxAddress - addr;
}

H5FD_t *openFile(const char *name, unsigned flags, hid_t fapl, haddr_t maxaddr)
{
    if (!name || !*name || maxaddr == 0 || maxaddr > kMaxAddress)
        return nullptr;
    int how = O_CLOEXEC | ((flags & H5F_ACC_RDWR) ? O_RDWR : O_RDONLY);
    if (flags & H5F_ACC_TRUNC)
        how |= O_TRUNC;
    if (flags & H5F_ACC_CREAT)
        how |= O_CREAT;
    if (flags & H5F_ACC_EXCL)
        how |= O_EXCL;
    const int fd = ::open(name, how, 0666);
    if (fd < 0) {
        pushError("open", H5E_CANTOPENFILE, errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        pushError("fstat", H5E_CANTOPENFILE, errno);
        ::close(fd);
        return nullptr;
    }
    auto *f = new SaveFile;
    f->fd = fd;
    f->eof = haddr_t(st.st_size);
    f->device = st.st_dev;
    f->inode = st.st_ino;
    if (const auto *access = static_cast<const Access *>(H5Pget_driver_info(fapl)))
        f->state = access->state;
    return &f->pub;
}

herr_t closeFile(H5FD_t *file)
{
    SaveFile *f = self(file);
    const int status = ::close(f->fd);
    const int err = errno;
    herr_t result = 0;
    if (status != 0)
        result = failed(f, "close", err);
    delete f;
    return result;
}

int compareFiles(const H5FD_t *a, const H5FD_t *b)
{
    const SaveFile *x = self(a), *y = self(b);
    if (x->device != y->device)
        return x->device < y->device ? -1 : 1;
    if (x->inode != y->inode)
        return x->inode < y->inode ? -1 : 1;
    return 0;
}

herr_t query(const H5FD_t *, unsigned long *flags)
{
    if (flags)
        *flags = H5FD_FEAT_AGGREGATE_METADATA | H5FD_FEAT_ACCUMULATE_METADATA |
                 H5FD_FEAT_DATA_SIEVE | H5FD_FEAT_AGGREGATE_SMALLDATA |
                 H5FD_FEAT_POSIX_COMPAT_HANDLE | H5FD_FEAT_DEFAULT_VFD_COMPATIBLE;
    return 0;
}

haddr_t getEoa(const H5FD_t *file, H5FD_mem_t)
{
    return self(file)->eoa;
}

herr_t setEoa(H5FD_t *file, H5FD_mem_t, haddr_t addr)
{
    self(file)->eoa = addr;
    return 0;
}

haddr_t getEof(const H5FD_t *file, H5FD_mem_t)
{
    return self(file)->eof;
}

herr_t getHandle(H5FD_t *file, hid_t, void **handle)
{
    if (!handle)
        return -1;
    *handle = &self(file)->fd;
    return 0;
}

herr_t readFile(H5FD_t *file, H5FD_mem_t, hid_t, haddr_t addr, size_t size, void *buffer)
{
    SaveFile *f = self(file);
    if (outside(addr, size) || addr + size > f->eoa)
        return pushError("read past the end", H5E_OVERFLOW, EINVAL);
    auto *out = static_cast<unsigned char *>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(f->fd, out, size, off_t(addr));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return pushError("read", H5E_READERROR, errno);
        }
        if (got == 0) {
            // Past the end of what was written: zeros, as sec2 reads.
            std::memset(out, 0, size);
            break;
        }
        out += got;
        addr += haddr_t(got);
        size -= size_t(got);
    }
    return 0;
}

// A buffered write fills the page cache on one thread, under the inode's lock, and that is
// nearly all the time a save of a long trace takes; a shared map of the range is filled by
// several threads. The blocks are reserved first, so that a full disk fails the reservation
// (and then the plain write, which reports it) instead of raising a signal while the map is
// written. False when the range was not written this way.
bool writeMapped(const SaveFile *f, haddr_t addr, size_t size, const unsigned char *in)
{
    constexpr size_t kChunk = size_t(16) << 20;
    if (size == 0 || size < (f->state ? f->state->mappedFrom : SaveState{}.mappedFrom))
        return false;
    const size_t page = memory::pageSize();
    if (page == 0)
        return false;
    if (::fallocate(f->fd, 0, off_t(addr), off_t(size)) != 0)
        return false;
    const haddr_t from = addr - addr % haddr_t(page);
    const size_t lead = size_t(addr - from), length = lead + size;
    void *map = memory::mapFile(f->fd, from, length, memory::Access::Write, true);
    if (!map)
        return false;
    unsigned char *out = static_cast<unsigned char *>(map) + lead;
    parallel::run((size + kChunk - 1) / kChunk,
                  [&](size_t c) {
                      const size_t at = c * kChunk;
                      std::memcpy(out + at, in + at, std::min(kChunk, size - at));
                  },
                  8);
    memory::unmap(map, length);
    return true;
}

herr_t writeFile(H5FD_t *file, H5FD_mem_t, hid_t, haddr_t addr, size_t size, const void *buffer)
{
    SaveFile *f = self(file);
    if (outside(addr, size) || addr + size > f->eoa)
        return pushError("write past the end", H5E_OVERFLOW, EINVAL);
    if (f->state && f->state->error != 0 && f->state->quiet)
        return 0;
    const auto *in = static_cast<const unsigned char *>(buffer);
    if (writeMapped(f, addr, size, in)) {
        addr += haddr_t(size);
        size = 0;
    }
    while (size > 0) {
        const ssize_t put = ::pwrite(f->fd, in, size, off_t(addr));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return failed(f, "write", put < 0 ? errno : ENOSPC);
        in += put;
        addr += haddr_t(put);
        size -= size_t(put);
    }
    if (addr > f->eof)
        f->eof = addr;
    return 0;
}

herr_t truncateFile(H5FD_t *file, hid_t, hbool_t)
{
    SaveFile *f = self(file);
    if (f->eoa == f->eof)
        return 0;
    if (f->state && f->state->error != 0 && f->state->quiet)
        return 0;
    if (::ftruncate(f->fd, off_t(f->eoa)) != 0)
        return failed(f, "truncate", errno);
    f->eof = f->eoa;
    return 0;
}

hid_t driver()
{
    // No superblock driver block: the files are plain ones any reader opens.
    static const H5FD_class_t cls = [] {
        H5FD_class_t c{};
        c.name = "orvane_save";
        c.maxaddr = kMaxAddress;
        c.fc_degree = H5F_CLOSE_WEAK;
        c.fapl_size = sizeof(Access);
        c.open = openFile;
        c.close = closeFile;
        c.cmp = compareFiles;
        c.query = query;
        c.get_eoa = getEoa;
        c.set_eoa = setEoa;
        c.get_eof = getEof;
        c.get_handle = getHandle;
        c.read = readFile;
        c.write = writeFile;
        c.truncate = truncateFile;
        const H5FD_mem_t map[H5FD_MEM_NTYPES] = H5FD_FLMAP_DICHOTOMY;
        std::copy(std::begin(map), std::end(map), std::begin(c.fl_map));
        return c;
    }();
    static const hid_t id = H5FDregister(&cls);
    return id;
}

} // namespace

void useSaveDriver(hid_t fapl, SaveState *state)
{
    const hid_t id = check(driver(), "register the save driver");
    const Access access{state};
    check(H5Pset_driver(fapl, id, &access), "save driver");
}

} // namespace orvane::h5
