#include "lib/io/signals.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <csignal>

using namespace orvane::io;

namespace {

bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 1000) == 1 && (p.revents & POLLIN);
}

std::atomic<int> g_stackRequests{0};

void onRequest(int)
{
    g_stackRequests.fetch_add(1);
}

} // namespace

// The main window closes on SIGTERM or SIGINT through this descriptor: one readable byte per
// request, and the same descriptor however often it is asked for.
TEST(Signals, terminationRequestsArriveAsBytes)
{
    const int fd = terminationRequests();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(terminationRequests(), fd);
    std::raise(SIGTERM);
    ASSERT_TRUE(readable(fd));
    takeTerminationRequest(fd);
    std::raise(SIGINT);
    ASSERT_TRUE(readable(fd));
    takeTerminationRequest(fd);
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0);
}

TEST(Signals, stackRequestsRunTheHandlerOnTheThread)
{
    onStackRequest(onRequest);
    ASSERT_TRUE(requestStack(currentThread()));
    EXPECT_EQ(g_stackRequests.load(), 1);
}
