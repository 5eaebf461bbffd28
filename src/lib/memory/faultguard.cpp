#include "lib/memory/faultguard.h"

#include "lib/memory/pages.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>

namespace orvane::memory {

namespace {

// begin 0: free; 1: being filled in or let go. The handler reads the table without a lock, so
// entries are plain atomics and the table never moves.
struct Slot {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> writable{false};
    // Two bits a page from the page of `begin`: claimed by a handler, mapped over with zeros.
    // Those of a long mapping are `pagesBytes` of pages of their own (zeroedMemory), so that
    // guarding it clears none; others come from the heap (pagesBytes 0). Without them (no
    // memory for them) every fault maps its page.
    std::atomic<uint64_t *> pages{nullptr};
    std::atomic<size_t> pagesBytes{0};
    // Handlers reading `pages` now: it is freed only when none is.
    std::atomic<uint32_t> readers{0};
    // Pages of this mapping mapped over with zeros: they stay zeros whatever the file holds.
    std::atomic<uint64_t> faults{0};
};
constexpr size_t kSlots = 16384;
constexpr size_t kPagesPerWord = 32;
// Page bits of this much and more (those of a mapping of 1 GiB) are pages of their own.
constexpr size_t kOwnPagesFrom = size_t(64) << 10;
Slot g_slots[kSlots];
std::atomic<size_t> g_used{0}; // slots [0, g_used) may be taken
std::atomic<uint64_t> g_faults{0};
uintptr_t g_page = 4096;
struct sigaction g_previous = {};
std::once_flag g_installed;

void passOn(int sig, siginfo_t *info, void *context)
{
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(sig, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    // The default action: the faulting read runs again and ends the process, as before.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGBUS, &dfl, nullptr);
}

// Through the system call itself: ThreadSanitizer takes a mapping for a write by the thread
// that maps, racing every later access of a thread that found the page mapped already.
bool mapZeros(Slot &s, uintptr_t page)
{
    const int prot = PROT_READ | (s.writable.load(std::memory_order_acquire) ? PROT_WRITE : 0);
    if (::syscall(SYS_mmap, page, g_page, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        -1)
        return false;
    g_faults.fetch_add(1, std::memory_order_relaxed);
    s.faults.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Maps zeros over the page once: a thread that faulted on it while another handler mapped it
// runs its access again on those zeros, and what was written to them since stays.
bool replaceOnce(Slot &s, uintptr_t begin, uintptr_t page)
{
    uint64_t *bits = s.pages.load(std::memory_order_acquire);
    if (!bits)
        return mapZeros(s, page);
    const size_t k = (page - begin / g_page * g_page) / g_page;
    std::atomic_ref<uint64_t> word(bits[k / kPagesPerWord]);
    const uint64_t claimed = uint64_t(1) << (k % kPagesPerWord * 2), replaced = claimed << 1;
    for (;;) {
        const uint64_t was = word.fetch_or(claimed, std::memory_order_acq_rel);
        if (was & replaced)
            return true;
        if (!(was & claimed)) {
            if (!mapZeros(s, page)) {
                word.fetch_and(~claimed, std::memory_order_release);
                return false;
            }
            word.fetch_or(replaced, std::memory_order_release);
            return true;
        }
        // Another handler maps it now.
        while ((word.load(std::memory_order_acquire) & (claimed | replaced)) == claimed) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }
}

void onBusError(int sig, siginfo_t *info, void *context)
{
    const uintptr_t at = uintptr_t(info->si_addr);
    const size_t used = g_used.load(std::memory_order_acquire);
    for (size_t i = 0; i < used; ++i) {
        Slot &s = g_slots[i];
        const uintptr_t b = s.begin.load(std::memory_order_acquire);
        if (b <= 1 || at < b || at >= s.end.load(std::memory_order_acquire))
            continue;
        // Counted before the slot is looked at again, so that it is not let go meanwhile.
        s.readers.fetch_add(1);
        if (s.begin.load() != b) {
            s.readers.fetch_sub(1);
            continue;
        }
        const bool mapped = replaceOnce(s, b, at / g_page * g_page);
        s.readers.fetch_sub(1);
        if (mapped)
            return;
        break;
    }
    passOn(sig, info, context);
}

void install()
{
    g_page = uintptr_t(pageSize());
    struct sigaction sa = {};
    sa.sa_sigaction = onBusError;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigaction(SIGBUS, &sa, &g_previous);
}

} // namespace

uint32_t guardMapping(const void *p, size_t bytes, bool writable)
{
    if (!p || !bytes)
        return 0;
    std::call_once(g_installed, install);
    for (size_t i = 0; i < kSlots; ++i) {
        uintptr_t free = 0;
        if (!g_slots[i].begin.compare_exchange_strong(free, 1, std::memory_order_acq_rel))
            continue;
        const uintptr_t first = uintptr_t(p) / g_page * g_page;
        const size_t pages = (uintptr_t(p) + bytes - first + g_page - 1) / g_page;
        const size_t words = (pages + kPagesPerWord - 1) / kPagesPerWord;
        const size_t own = (words * sizeof(uint64_t) + g_page - 1) / g_page * g_page;
        uint64_t *bits = own >= kOwnPagesFrom ? static_cast<uint64_t *>(zeroedMemory(own))
                                              : new (std::nothrow) uint64_t[words]();
        g_slots[i].pagesBytes.store(bits && own >= kOwnPagesFrom ? own : 0,
                                    std::memory_order_release);
        g_slots[i].pages.store(bits, std::memory_order_release);
        g_slots[i].end.store(uintptr_t(p) + bytes, std::memory_order_release);
        g_slots[i].writable.store(writable, std::memory_order_release);
        g_slots[i].faults.store(0, std::memory_order_relaxed);
        g_slots[i].begin.store(uintptr_t(p), std::memory_order_release);
        size_t used = g_used.load(std::memory_order_acquire);
        while (used < i + 1 &&
               !g_used.compare_exchange_weak(used, i + 1, std::memory_order_acq_rel)) {
        }
        return uint32_t(i + 1);
    }
    return 0;
}

void setGuardWritable(uint32_t token, bool writable) noexcept
{
    if (token && token <= kSlots)
        g_slots[token - 1].writable.store(writable, std::memory_order_release);
}

void unguardMapping(uint32_t token) noexcept
{
    if (!token || token > kSlots)
        return;
    Slot &s = g_slots[token - 1];
    s.begin.store(1);
    while (s.readers.load() != 0)
        std::this_thread::yield();
    if (uint64_t *bits = s.pages.exchange(nullptr, std::memory_order_acq_rel)) {
        if (const size_t own = s.pagesBytes.exchange(0, std::memory_order_acq_rel))
            unmap(bits, own);
        else
            delete[] bits;
    }
    s.end.store(0, std::memory_order_release);
    s.writable.store(false, std::memory_order_release);
    s.begin.store(0, std::memory_order_release);
}

void forgetReplaced(const void *at, size_t bytes) noexcept
{
    const uintptr_t from = uintptr_t(at), to = from + bytes;
    const size_t used = g_used.load(std::memory_order_acquire);
    for (size_t i = 0; i < used; ++i) {
        Slot &s = g_slots[i];
        const uintptr_t b = s.begin.load(std::memory_order_acquire);
        if (b <= 1 || to <= b || from >= s.end.load(std::memory_order_acquire))
            continue;
        s.readers.fetch_add(1);
        uint64_t *bits = s.begin.load() == b ? s.pages.load() : nullptr;
        const uintptr_t first = b / g_page * g_page;
        const uintptr_t end = std::min(to, s.end.load(std::memory_order_acquire));
        for (uintptr_t page = std::max(from, b) / g_page * g_page; bits && page < end;
             page += g_page) {
            const size_t k = (page - first) / g_page;
            std::atomic_ref<uint64_t>(bits[k / kPagesPerWord])
                .fetch_and(~(uint64_t(3) << (k % kPagesPerWord * 2)), std::memory_order_acq_rel);
        }
        s.readers.fetch_sub(1);
    }
}

uint64_t guardedFaults()
{
    return g_faults.load(std::memory_order_relaxed);
}

uint64_t guardedFaults(uint32_t token)
{
    if (!token || token > kSlots)
        return 0;
    return g_slots[token - 1].faults.load(std::memory_order_relaxed);
}

namespace {

std::atomic<bool> g_keepTimes{false};

FileState stateOf(const struct stat &st)
{
    if (g_keepTimes.load(std::memory_order_relaxed))
        return {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size), 0, 0};
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
            int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec),
            int64_t(st.st_ctim.tv_sec) * 1000000000 + int64_t(st.st_ctim.tv_nsec)};
}

} // namespace

void keepFileTimesForTesting(bool keep)
{
    g_keepTimes.store(keep);
}

std::optional<FileState> fileState(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return stateOf(st);
}

std::optional<FileState> pathState(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return stateOf(st);
}

std::string openFileName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string describeChange(const FileState &then, const std::optional<FileState> &now)
{
    if (!now)
        return "was removed";
    if (now->device != then.device || now->inode != then.inode)
        return "was replaced by another file";
    if (now->size != then.size)
        return "is " + std::to_string(now->size) + " bytes long, was " + std::to_string(then.size);
    if (now->mtimeNs != then.mtimeNs || now->ctimeNs != then.ctimeNs)
        return "was written to or touched";
    return {};
}

} // namespace orvane::memory
