#include "lib/memory/processusage.h"

#include "lib/memory/pages.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include <fstream>
#include <sstream>
#include <string>

namespace orvane::memory {

double processCpuSeconds()
{
    // Clock ticks of fields 14 and 15 of /proc/self/stat; the name before them may hold
    // blanks, so the fields are counted from its closing parenthesis.
    std::ifstream f("/proc/self/stat");
    std::string line;
    std::getline(f, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stod(field);
        if (i == 15)
            stime = std::stod(field);
    }
    return (utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

double threadCpuSeconds()
{
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0)
        return 0;
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double residentBytes()
{
    std::ifstream f("/proc/self/statm");
    double size = 0, resident = 0;
    f >> size >> resident;
    return resident * double(pageSize());
}

void lowerThreadPriority(int steps)
{
    // A Linux thread's nice value is its own: the thread id names it.
    const pid_t self = gettid();
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(self));
    if (errno == 0)
        (void)setpriority(PRIO_PROCESS, id_t(self), std::min(nice + steps, 19));
}

namespace {
struct BlockCaches {
    std::mutex lock;
    std::vector<void (*)()> release;
};
// Never destroyed: blocks may be freed while static objects of other files are destroyed.
BlockCaches &blockCaches()
{
    static auto *caches = new BlockCaches;
    return *caches;
}
} // namespace

void addFreedBlockCache(void (*release)())
{
    BlockCaches &c = blockCaches();
    const std::lock_guard<std::mutex> hold(c.lock);
    c.release.push_back(release);
}

void releaseFreedHeap()
{
    std::vector<void (*)()> release;
    {
        BlockCaches &c = blockCaches();
        const std::lock_guard<std::mutex> hold(c.lock);
        release = c.release;
    }
    // The caches first: what they free goes to the heap that is trimmed next.
    for (auto *r : release)
        r();
    (void)::malloc_trim(0);
}

double availableMemoryBytes()
{
    std::ifstream f("/proc/meminfo");
    std::string key;
    double kib = 0;
    while (f >> key >> kib) {
        if (key == "MemAvailable:")
            return kib * 1024.0;
        f.ignore(256, '\n');
    }
    return 0;
}

void idleThreadReads()
{
    // The C library has no wrapper: class 3 (idle) in the top bits, the thread as "who" 1.
    constexpr int kWhoThread = 1, kClassIdle = 3, kClassShift = 13;
    (void)::syscall(SYS_ioprio_set, kWhoThread, gettid(), kClassIdle << kClassShift);
}

} // namespace orvane::memory
