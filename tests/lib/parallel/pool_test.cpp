#include "lib/parallel/pool.h"

#include "lib/io/threadpriority.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using orvane::io::kBackgroundNice;
using orvane::io::threadNice;
using orvane::parallel::becomeBackgroundThread;
using orvane::parallel::forChunks;
using orvane::parallel::forParts;
using orvane::parallel::forThreadRanges;
using orvane::parallel::inBackgroundThread;
using orvane::parallel::inTask;
using orvane::parallel::run;
using orvane::parallel::Stopped;
using orvane::parallel::StopScope;
using orvane::parallel::threadCount;

namespace {

// Runs a job of `tasks` and returns how often each index ran.
std::vector<int> countRuns(size_t tasks, size_t maxThreads = 0)
{
    auto hits = std::make_unique<std::atomic<int>[]>(tasks);
    run(
        tasks, [&](size_t i) { hits[i].fetch_add(1, std::memory_order_relaxed); }, maxThreads);
    std::vector<int> out(tasks);
    for (size_t i = 0; i < tasks; ++i)
        out[i] = hits[i].load();
    return out;
}

} // namespace

TEST(ParallelPool, EveryIndexRunsExactlyOnce)
{
    const size_t many = 4 * threadCount() + 3;
    for (size_t tasks : {size_t(0), size_t(1), size_t(2), size_t(3), threadCount() - 1,
                         threadCount(), threadCount() + 1, many, size_t(100000)}) {
        for (size_t maxThreads : {size_t(0), size_t(1), size_t(2), size_t(5)}) {
            std::vector<int> hits = countRuns(tasks, maxThreads);
            for (size_t i = 0; i < tasks; ++i)
                ASSERT_EQ(hits[i], 1)
                    << "tasks " << tasks << " max " << maxThreads << " index " << i;
        }
    }
}

TEST(ParallelPool, ThreadLimitIsKept)
{
    // Each task lingers so that threads overlap; the count inside at once must stay in the limit.
    for (size_t limit : {size_t(1), size_t(2), size_t(3)}) {
        std::atomic<int> inside{0}, most{0};
        run(
            64,
            [&](size_t) {
                int now = inside.fetch_add(1) + 1;
                for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);)
                    ;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                inside.fetch_sub(1);
            },
            limit);
        EXPECT_LE(most.load(), int(limit));
    }
}

TEST(ParallelPool, FirstExceptionReachesCallerAndPoolStaysUsable)
{
    for (size_t tasks : {size_t(1), size_t(2), size_t(1000)}) {
        std::atomic<size_t> ran{0};
        try {
            run(tasks, [&](size_t i) {
                ran.fetch_add(1);
                if (i == tasks / 2)
                    throw std::runtime_error("task " + std::to_string(i));
            });
            FAIL() << "no exception for " << tasks << " tasks";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), "task " + std::to_string(tasks / 2));
        }
        EXPECT_LE(ran.load(), tasks);
        EXPECT_FALSE(inTask());
        std::vector<int> hits = countRuns(500);
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 500);
    }
}

TEST(ParallelPool, NestedCallsRunSeriallyOnTheirThread)
{
    std::atomic<int> wrongThread{0}, notInTask{0}, total{0};
    run(4 * threadCount(), [&](size_t) {
        if (!inTask())
            notInTask.fetch_add(1);
        const std::thread::id self = std::this_thread::get_id();
        run(50, [&](size_t) {
            if (std::this_thread::get_id() != self)
                wrongThread.fetch_add(1);
            total.fetch_add(1);
        });
        // The nested call leaves the outer task marked.
        if (!inTask())
            notInTask.fetch_add(1);
    });
    EXPECT_EQ(wrongThread.load(), 0);
    EXPECT_EQ(notInTask.load(), 0);
    EXPECT_EQ(total.load(), int(4 * threadCount() * 50));
    EXPECT_FALSE(inTask());
}

TEST(ParallelPool, ConcurrentCallersBothFinishCorrectly)
{
    // Each caller sums its own series many times while the other keeps the workers busy.
    auto caller = [](uint64_t seed, int rounds, bool *ok) {
        *ok = true;
        for (int r = 0; r < rounds && *ok; ++r) {
            const size_t tasks = 1 + (seed * 7919 + size_t(r) * 104729) % 3000;
            std::vector<uint64_t> out(tasks, 0);
            run(tasks, [&](size_t i) { out[i] += seed * i + 1; });
            for (size_t i = 0; i < tasks; ++i)
                if (out[i] != seed * i + 1)
                    *ok = false;
        }
    };
    bool ok[3] = {false, false, false};
    std::thread a(caller, 3, 400, &ok[0]);
    std::thread b(caller, 11, 400, &ok[1]);
    caller(17, 400, &ok[2]);
    a.join();
    b.join();
    EXPECT_TRUE(ok[0]);
    EXPECT_TRUE(ok[1]);
    EXPECT_TRUE(ok[2]);
}

// More callers at once than jobs the pool posts side by side, with short jobs in quick series,
// thread limits, nested calls and failures: helpers join and leave posted jobs without a lock,
// so a helper that joined a job just as it ended must never run a task of the next one.
TEST(ParallelPool, ManyCallersInQuickSeriesEachRunTheirOwnTasksOnce)
{
    std::atomic<int> wrong{0}, failed{0};
    auto caller = [&](unsigned seed) {
        for (int r = 0; r < 3000; ++r) {
            seed = seed * 1103515245u + 12345u;
            const size_t tasks = 1 + (seed >> 16) % 24;
            const bool fails = (seed >> 8) % 13 == 0;
            auto hits = std::make_unique<std::atomic<int>[]>(tasks);
            try {
                run(
                    tasks,
                    [&](size_t i) {
                        hits[i].fetch_add(1);
                        if (i % 5 == 1) {
                            std::atomic<int> inner{0};
                            run(3, [&](size_t) { inner.fetch_add(1); });
                            if (inner.load() != 3)
                                wrong.fetch_add(1);
                        }
                        if (fails && i == tasks / 2)
                            throw std::runtime_error("task failed");
                    },
                    1 + (seed >> 4) % 6);
                if (fails)
                    wrong.fetch_add(1);
                for (size_t i = 0; i < tasks; ++i)
                    if (hits[i].load() != 1)
                        wrong.fetch_add(1);
            } catch (const std::runtime_error &) {
                failed.fetch_add(1);
                for (size_t i = 0; i < tasks; ++i)
                    if (hits[i].load() > 1)
                        wrong.fetch_add(1);
            }
        }
    };
    std::vector<std::thread> callers;
    for (unsigned t = 0; t < 40; ++t)
        callers.emplace_back(caller, 977u * t + 1);
    for (std::thread &t : callers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(failed.load(), 0);
}

namespace {

struct Range {
    size_t begin, end, part;
    bool operator<(const Range &o) const { return begin < o.begin; }
};

// The ranges a loop form hands out, sorted, after checking they tile [0, n) exactly.
template <class Loop> std::vector<Range> rangesOf(size_t n, Loop loop)
{
    std::mutex m;
    std::vector<Range> got;
    loop([&](size_t b, size_t e, size_t part) {
        std::lock_guard g(m);
        got.push_back({b, e, part});
    });
    std::sort(got.begin(), got.end());
    size_t at = 0;
    for (const Range &r : got) {
        EXPECT_EQ(r.begin, at) << "n " << n;
        EXPECT_LE(r.begin, r.end) << "n " << n;
        at = r.end;
    }
    EXPECT_EQ(at, n);
    return got;
}

} // namespace

// A raised stop flag ends the handing out of tasks, for runs nested in them on any thread too;
// the flag's scope ends with its owner.
namespace {

// Where the tasks of a job ran: the nice values and background marks of their threads.
struct Ran {
    int lowest = 1000, highest = -1000;
    bool anyBackground = false, allBackground = true;
};

Ran runRecorded()
{
    std::mutex lock;
    Ran ran;
    run(64, [&](size_t) {
        // Long enough for the helpers to join.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const int nice = threadNice();
        const bool background = inBackgroundThread();
        const std::lock_guard<std::mutex> g(lock);
        ran.lowest = std::min(ran.lowest, nice);
        ran.highest = std::max(ran.highest, nice);
        ran.anyBackground = ran.anyBackground || background;
        ran.allBackground = ran.allBackground && background;
    });
    return ran;
}

} // namespace

TEST(ParallelPool, ABackgroundThreadsJobsRunOnLoweredThreadsAndNoOtherJobDoes)
{
    // The process may have been started lowered already; nothing here raises it.
    const int base = threadNice();
    const Ran before = runRecorded();
    Ran behind;
    int own = 0;
    std::thread([&] {
        becomeBackgroundThread();
        own = threadNice();
        behind = runRecorded();
    }).join();
    const Ran after = runRecorded();

    EXPECT_EQ(own, std::max(base, kBackgroundNice));
    EXPECT_EQ(behind.lowest, std::max(base, kBackgroundNice));
    EXPECT_TRUE(behind.allBackground);
    for (const Ran &r : {before, after}) {
        EXPECT_EQ(r.lowest, base);
        EXPECT_EQ(r.highest, base);
        EXPECT_FALSE(r.anyBackground);
    }
    EXPECT_FALSE(inBackgroundThread());
}

// Each gtest case runs in a process of its own, so here a background thread is the first to
// reach the pool: the window's workers must still be made at the process's priority.
TEST(ParallelPool, AWindowsPoolFirstReachedFromABackgroundThreadIsNotLowered)
{
    const int base = threadNice();
    std::thread([] {
        becomeBackgroundThread();
        (void)threadCount();
    }).join();
    const Ran after = runRecorded();
    EXPECT_EQ(after.lowest, base);
    EXPECT_EQ(after.highest, base);
    EXPECT_FALSE(after.anyBackground);
}

TEST(ParallelPool, RaisedStopEndsTheHandingOutOfTasks)
{
    constexpr size_t kTasks = 200000;
    std::atomic<bool> stop{false};
    std::atomic<size_t> ran{0}, nestedRan{0}, nestedStopped{0};
    {
        const StopScope scope(&stop);
        EXPECT_THROW(run(kTasks,
                         [&](size_t) {
                             if (ran.fetch_add(1) == 50)
                                 stop = true;
                             if (!stop)
                                 return;
                             try {
                                 run(4, [&](size_t) { nestedRan.fetch_add(1); });
                             } catch (const Stopped &) {
                                 nestedStopped.fetch_add(1);
                             }
                         }),
                     Stopped);
    }
    EXPECT_LT(ran.load(), kTasks);
    EXPECT_EQ(nestedRan.load(), 0u);
    EXPECT_GE(nestedStopped.load(), 1u);
    // Outside the scope the raised flag stops nothing.
    EXPECT_EQ(countRuns(1000), std::vector<int>(1000, 1));
}

TEST(ParallelLoops, RangesTileTheWholeSpanAndKeepTheirMinimum)
{
    for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(1000), size_t(1) << 20}) {
        for (size_t minimum : {size_t(1), size_t(64), size_t(1) << 16}) {
            const auto chunks = rangesOf(
                n, [&](auto f) { forChunks(n, minimum, [&](size_t b, size_t e) { f(b, e, 0); }); });
            for (size_t i = 0; chunks.size() > 1 && i + 1 < chunks.size(); ++i)
                EXPECT_GE(chunks[i].end - chunks[i].begin, minimum);
            const auto ranges = rangesOf(n, [&](auto f) {
                forThreadRanges(n, minimum, [&](size_t b, size_t e) { f(b, e, 0); });
            });
            EXPECT_LE(ranges.size(), threadCount());
            for (size_t i = 0; ranges.size() > 1 && i < ranges.size(); ++i)
                EXPECT_GE(ranges[i].end - ranges[i].begin, minimum);
        }
    }
}

TEST(ParallelLoops, PartsAreFixedByTheCountAlone)
{
    // Part p of n always covers [n*p/parts, n*(p+1)/parts), inside a task or not.
    for (size_t n : {size_t(0), size_t(3), size_t(10), size_t(100001)}) {
        for (size_t parts : {size_t(1), size_t(4), size_t(64)}) {
            const size_t expected = std::max<size_t>(1, std::min(parts, std::max<size_t>(1, n)));
            for (bool nested : {false, true}) {
                std::vector<Range> got;
                auto loop = [&] { got = rangesOf(n, [&](auto f) { forParts(n, parts, f); }); };
                if (nested)
                    run(1, [&](size_t) { loop(); });
                else
                    loop();
                ASSERT_EQ(got.size(), expected);
                for (size_t p = 0; p < expected; ++p) {
                    EXPECT_EQ(got[p].part, p);
                    EXPECT_EQ(got[p].begin, n * p / expected);
                }
            }
        }
    }
}

TEST(ParallelLoops, NestedLoopsRunAsOneRangeOnTheCaller)
{
    std::atomic<int> calls{0};
    run(2, [&](size_t) {
        forChunks(size_t(1) << 20, 1, [&](size_t b, size_t e) {
            EXPECT_EQ(e - b, size_t(1) << 20);
            calls.fetch_add(1);
        });
        forThreadRanges(size_t(1) << 20, 1, [&](size_t b, size_t e) {
            EXPECT_EQ(e - b, size_t(1) << 20);
            calls.fetch_add(1);
        });
    });
    EXPECT_EQ(calls.load(), 4);
}
