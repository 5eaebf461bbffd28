// The pool's own code, to make and stop many pools in one process (one pool lives per process).
#include "lib/parallel/pool.cpp"
#include "lib/parallel/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

// A worker's sleep must not miss the stop of the pool's end: one that does keeps the process
// from ending. The race is narrow, so the end is taken many times; a watchdog ends the test
// when no pool has ended for a long while.
TEST(ParallelPoolExit, EveryPoolEnds)
{
    constexpr int kRuns = 3000;
    std::atomic<int> ended{0};
    std::thread watchdog([&] {
        for (int last = -1;;) {
            std::this_thread::sleep_for(std::chrono::seconds(20));
            const int now = ended.load();
            if (now == kRuns)
                return;
            if (now == last) {
                std::fprintf(stderr, "the pool of run %d never ended\n", now + 1);
                std::_Exit(1);
            }
            last = now;
        }
    });
    const std::function<void(size_t)> task = [](size_t) {};
    for (int r = 0; r < kRuns; ++r) {
        {
            orvane::parallel::Pool pool;
            for (int i = 0; i < 3; ++i) {
                std::exception_ptr error;
                pool.run(task, 64, 63, error);
            }
        }
        ended.store(r + 1);
    }
    watchdog.join();
}

// A pool made when the system has few threads left keeps the workers it could make and runs
// its jobs on them (on the caller alone with none), where one that let go of them ended the
// program.
TEST(ParallelPoolExit, APoolKeepsTheWorkersItCouldMake)
{
    const size_t most = std::max(1u, std::thread::hardware_concurrency()) - 1;
    for (const int left : {3, 0}) {
        SCOPED_TRACE(left);
        orvane::parallel::limitThreadStarts(left);
        orvane::parallel::Pool pool;
        orvane::parallel::limitThreadStarts(-1);
        EXPECT_EQ(pool.workers(), std::min(most, size_t(left)));
        std::vector<std::atomic<int>> runs(64);
        const std::function<void(size_t)> task = [&](size_t i) { ++runs[i]; };
        std::exception_ptr error;
        ASSERT_TRUE(pool.run(task, runs.size(), runs.size() - 1, error));
        EXPECT_FALSE(error);
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i].load(), 1) << "task " << i;
    }
}
