#include "lib/memory/faultguard.h"

#include "lib/memory/pages.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>

namespace orvane::memory {

namespace {

// begin 0: free; 1: being filled in. The handler reads the table without a lock, so entries
// are plain atomics and the table never moves.
struct Slot {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> writable{false};
};
constexpr size_t kSlots = 16384;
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

void onBusError(int sig, siginfo_t *info, void *context)
{
    const uintptr_t at = uintptr_t(info->si_addr);
    const size_t used = g_used.load(std::memory_order_acquire);
    for (size_t i = 0; i < used; ++i) {
        const Slot &s = g_slots[i];
        const uintptr_t b = s.begin.load(std::memory_order_acquire);
        if (b <= 1 || at < b || at >= s.end.load(std::memory_order_acquire))
            continue;
        const int prot = PROT_READ | (s.writable.load(std::memory_order_acquire) ? PROT_WRITE : 0);
        void *page = reinterpret_cast<void *>(at / g_page * g_page);
        if (::mmap(page, g_page, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            g_faults.fetch_add(1, std::memory_order_relaxed);
            return;
        }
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
        g_slots[i].end.store(uintptr_t(p) + bytes, std::memory_order_release);
        g_slots[i].writable.store(writable, std::memory_order_release);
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
    s.begin.store(1, std::memory_order_release);
    s.end.store(0, std::memory_order_release);
    s.writable.store(false, std::memory_order_release);
    s.begin.store(0, std::memory_order_release);
}

uint64_t guardedFaults()
{
    return g_faults.load(std::memory_order_relaxed);
}

namespace {

FileState stateOf(const struct stat &st)
{
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
            int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec)};
}

} // namespace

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

std::string describeChange(const FileState &then, const std::optional<FileState> &now)
{
    if (!now)
        return "was removed";
    if (now->device != then.device || now->inode != then.inode)
        return "was replaced by another file";
    if (now->size != then.size)
        return "is " + std::to_string(now->size) + " bytes long, was " + std::to_string(then.size);
    if (now->mtimeNs != then.mtimeNs)
        return "was rewritten";
    return {};
}

} // namespace orvane::memory
