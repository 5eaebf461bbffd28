// Threads that fault together on a page of a guarded mapping whose file was cut short: the page
// is mapped over with zeros once, and what each thread wrote to it stays.
#include "lib/memory/faultguard.h"
#include "lib/memory/pages.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdio>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace orvane::memory;

TEST(FaultGuard, threadsFaultingOnOnePageKeepEveryWrite)
{
    constexpr int kThreads = 8, kRuns = 500;
    const size_t page = pageSize();
    std::FILE *file = std::tmpfile();
    const int fd = fileno(file);
    char *volatile at = nullptr;
    std::barrier sync(kThreads + 1);
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int run = 0; run < kRuns; ++run) {
                sync.arrive_and_wait(); // mapped and cut
                at[t * 64] = char(1 + t);
                sync.arrive_and_wait(); // written
            }
        });
    int lost = 0;
    for (int run = 0; run < kRuns; ++run) {
        ASSERT_EQ(::ftruncate(fd, off_t(page)), 0);
        void *p = mapFile(fd, 0, page, Access::ReadWrite, false);
        ASSERT_NE(p, nullptr);
        const uint32_t token = guardMapping(p, page, true);
        ASSERT_NE(token, 0u);
        ASSERT_EQ(::ftruncate(fd, 0), 0);
        at = static_cast<char *>(p);
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        for (int t = 0; t < kThreads; ++t)
            lost += at[t * 64] != char(1 + t);
        unguardMapping(token);
        unmap(p, page);
    }
    EXPECT_EQ(lost, 0) << "writes lost in " << kRuns << " runs";
    EXPECT_GE(guardedFaults(), uint64_t(kRuns));
    std::fclose(file);
}

// A page mapped again from a file after its zeros is handled anew when that file is cut too:
// the last page of a one-page mapping, and of a 4 GiB one (its page bits pages of their own).
TEST(FaultGuard, aPageMappedAgainFaultsAnew)
{
    const size_t page = pageSize();
    for (const size_t bytes : {page, size_t(4) << 30}) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes mapped");
        std::FILE *file = std::tmpfile();
        const int fd = fileno(file);
        ASSERT_EQ(::ftruncate(fd, off_t(bytes)), 0); // sparse
        auto *p = static_cast<char *>(mapFile(fd, 0, bytes, Access::Read, false));
        ASSERT_NE(p, nullptr);
        const uint32_t token = guardMapping(p, bytes);
        char *last = p + bytes - page;
        ASSERT_EQ(::ftruncate(fd, 0), 0);
        const uint64_t faults = guardedFaults();
        EXPECT_EQ(static_cast<volatile char *>(last)[0], 0);
        EXPECT_EQ(static_cast<volatile char *>(last)[1], 0);
        EXPECT_EQ(guardedFaults(), faults + 1);
        ASSERT_EQ(::ftruncate(fd, off_t(bytes)), 0);
        ASSERT_TRUE(mapFileOver(last, fd, bytes - page, page));
        ASSERT_EQ(::ftruncate(fd, 0), 0);
        EXPECT_EQ(static_cast<volatile char *>(last)[100], 0);
        EXPECT_EQ(guardedFaults(), faults + 2);
        EXPECT_EQ(guardedFaults(token), 2u);
        unguardMapping(token);
        unmap(p, bytes);
        std::fclose(file);
    }
}
