/*
 * Turns SIGTERM and SIGINT into bytes on a socket pair, which an event loop can watch, and uses
 * SIGUSR2 to run a handler on a chosen thread. onStackRequest must come before requestStack, since
 * an unhandled SIGUSR2 ends the process.
 */
#include "lib/io/signals.h"

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace orvane::io {

namespace {

int g_requests[2] = {-1, -1};

void onTermination(int)
{
    // One byte a signal, so each takeTerminationRequest takes off exactly one request.
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_requests[1], &c, 1);
}

void install(int signal, void (*handler)(int))
{
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(signal, &sa, nullptr);
}

} // namespace

int terminationRequests()
{
    if (g_requests[0] >= 0)
        return g_requests[0];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_requests) != 0)
        return -1;
    // Installed only once the pair exists, as onTermination writes to g_requests[1].
    install(SIGTERM, onTermination);
    install(SIGINT, onTermination);
    return g_requests[0];
}

void takeTerminationRequest(int fd)
{
    char c;
    [[maybe_unused]] const auto n = ::read(fd, &c, 1);
}

void ignoreFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

ThreadHandle currentThread()
{
    return pthread_self();
}

void onStackRequest(void (*handler)(int))
{
    install(SIGUSR2, handler);
}

bool requestStack(ThreadHandle thread)
{
    return pthread_kill(thread, SIGUSR2) == 0;
}

// Zero and negative ids would address process groups; 4294967297 would narrow to 1, so the cast
// must give back the same number.
bool processRuns(long long pid)
{
    // Signal 0 sends nothing; EPERM means it exists under another user.
    if (pid <= 0 || pid != static_cast<pid_t>(pid))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace orvane::io
