#include "lib/h5/savedriver_p.h"

#include "lib/h5/h5object.h"
#include "lib/memory/pages.h"
#include "lib/parallel/pool.h"
#include "lib/parallel/threads.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::h5 {

namespace {

struct Access {
    SaveState *state = nullptr;
};

// All of `size` bytes at `addr`: 0, or the errno of the failure (ENOSPC for a write that
// wrote nothing).
int writeAll(int fd, haddr_t addr, size_t size, const unsigned char *in)
{
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, in, size, off_t(addr));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        in += put;
        addr += haddr_t(put);
        size -= size_t(put);
    }
    return 0;
}

// Writes made by a thread of their own, in the order they came. A buffered write fills the
// page cache under the inode's lock, which took most of the saving thread's time while it
// could be coding the next arrays. Reads, truncation, the handle and closing wait for the
// queue to empty; the first failure is kept and reported to the next call.
class WriteQueue {
public:
    explicit WriteQueue(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    WriteQueue(const WriteQueue &) = delete;
    WriteQueue &operator=(const WriteQueue &) = delete;
    ~WriteQueue()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Copies the bytes for writing; waits while too many are queued. The errno of an earlier
    // failure, or 0.
    int push(haddr_t addr, const unsigned char *in, size_t size)
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return m_queued < kMostQueued || m_blocks.empty(); });
        if (m_error != 0)
            return m_error;
        // A write that continues the last one queued joins it (array chunks come one after
        // another): fewer, longer writes, and no wake-up for each.
        if (!m_blocks.empty()) {
            std::vector<unsigned char> &last = m_blocks.back().bytes;
            if (m_blocks.back().addr + last.size() == addr &&
                size <= last.capacity() - last.size()) {
                last.insert(last.end(), in, in + size);
                return 0;
            }
        }
        std::vector<unsigned char> bytes;
        if (size >= kJoinFrom && !m_spare.empty()) {
            bytes = std::move(m_spare.back());
            m_spare.pop_back();
        }
        // room to join the next ones; small writes (the file's own records) come singly
        if (size >= kJoinFrom)
            bytes.reserve(std::max(size, kBlockBytes));
        bytes.assign(in, in + size);
        m_queued += bytes.capacity();
        m_blocks.push_back(Block{addr, std::move(bytes)});
        m_wake.notify_one();
        return 0;
    }

    // Waits until every queued write is done; the errno of the first that failed, or 0.
    int drain()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return m_blocks.empty() && !m_busy; });
        return m_error;
    }

private:
    // Memory held by queued writes, counted by what they reserve.
    static constexpr size_t kMostQueued = size_t(32) << 20;
    static constexpr size_t kBlockBytes = size_t(1) << 20;
    static constexpr size_t kJoinFrom = size_t(4) << 10;
    static constexpr size_t kSpares = kMostQueued / kBlockBytes;
    struct Block {
        haddr_t addr;
        std::vector<unsigned char> bytes;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || !m_blocks.empty(); });
            if (m_blocks.empty())
                return;
            Block block = std::move(m_blocks.front());
            m_blocks.pop_front();
            m_busy = true;
            const bool failedBefore = m_error != 0;
            const size_t size = block.bytes.size(), held = block.bytes.capacity();
            lock.unlock();
            // after a failure the file is dropped: nothing more is written
            const int err = failedBefore ? 0 : writeAll(m_fd, block.addr, size, block.bytes.data());
            lock.lock();
            if (err != 0 && m_error == 0)
                m_error = err;
            m_queued -= held;
            // kept for the next blocks, whose pages are then touched already
            if (held == kBlockBytes && m_spare.size() < kSpares) {
                block.bytes.clear();
                m_spare.push_back(std::move(block.bytes));
            }
            m_busy = false;
            m_idle.notify_all();
        }
    }

    int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Block> m_blocks;
    std::vector<std::vector<unsigned char>> m_spare;
    size_t m_queued = 0;
    bool m_busy = false;
    bool m_stop = false;
    int m_error = 0;
    parallel::Thread m_thread; // last: started once the rest is made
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
    WriteQueue *queue = nullptr;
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
    if (flags & H5F_ACC_RDWR) {
        try {
            f->queue = new WriteQueue(fd);
        } catch (const std::exception &) {
            f->queue = nullptr; // no thread to spare: every write in place, as before
        }
    }
    f->eof = haddr_t(st.st_size);
    f->device = st.st_dev;
    f->inode = st.st_ino;
    if (const auto *access = static_cast<const Access *>(H5Pget_driver_info(fapl)))
        f->state = access->state;
    return &f->pub;
}

// Waits for the queued writes; a failure among them is reported as the write's.
herr_t drained(SaveFile *f)
{
    if (!f->queue)
        return 0;
    const int err = f->queue->drain();
    return err != 0 ? failed(f, "write", err) : 0;
}

herr_t closeFile(H5FD_t *file)
{
    SaveFile *f = self(file);
    herr_t result = drained(f);
    delete f->queue;
    f->queue = nullptr;
    const int status = ::close(f->fd);
    const int err = errno;
    if (status != 0 && result == 0)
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
    // whoever reads through it sees every write made so far
    if (drained(self(file)) < 0)
        return -1;
    *handle = &self(file)->fd;
    return 0;
}

herr_t readFile(H5FD_t *file, H5FD_mem_t, hid_t, haddr_t addr, size_t size, void *buffer)
{
    SaveFile *f = self(file);
    if (outside(addr, size) || addr + size > f->eoa)
        return pushError("read past the end", H5E_OVERFLOW, EINVAL);
    if (drained(f) < 0)
        return -1;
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
    const haddr_t end = addr + haddr_t(size);
    const bool large = size >= (f->state ? f->state->mappedFrom : SaveState{}.mappedFrom);
    int queued = -1; // 0: queued; an errno: an earlier queued write failed; -1: not queued
    if (f->queue && !large) {
        try {
            queued = f->queue->push(addr, in, size);
        } catch (const std::exception &) {
            queued = -1; // no room for the copy: written in place below
        }
        if (queued > 0)
            return failed(f, "write", queued);
    }
    if (queued != 0) {
        // the map and its fallback write in place, after everything queued before them
        if (drained(f) < 0)
            return -1;
        if (!writeMapped(f, addr, size, in))
            if (const int err = writeAll(f->fd, addr, size, in))
                return failed(f, "write", err);
    }
    if (end > f->eof)
        f->eof = end;
    return 0;
}

herr_t truncateFile(H5FD_t *file, hid_t, hbool_t)
{
    SaveFile *f = self(file);
    if (f->eoa == f->eof)
        return 0;
    if (f->state && f->state->error != 0 && f->state->quiet)
        return 0;
    if (drained(f) < 0)
        return -1;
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
