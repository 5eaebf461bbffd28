#include "lib/io/threadpriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace orvane::io {

// On Linux a nice value belongs to one thread, named by its thread id.
bool lowerThreadPriority()
{
    const auto self = id_t(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (errno != 0)
        return false;
    return now >= kBackgroundNice || setpriority(PRIO_PROCESS, self, kBackgroundNice) == 0;
}

int threadNice()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(gettid()));
    return errno == 0 ? nice : 0;
}

} // namespace orvane::io
