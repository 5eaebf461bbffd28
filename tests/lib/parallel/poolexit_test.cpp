// The pool's own code, to make and stop many pools in one process (one pool lives per process).
#include "lib/parallel/pool.cpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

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
