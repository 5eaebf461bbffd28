/*
 * Exercises a process-wide store that keeps large freed blocks and hands them to later allocations
 * of similar size. A RecycleScope alive during an allocation makes its block eligible; the tests
 * then compare addresses and read recycledBytes() to see whether a block was kept, reused or
 * dropped. Because the store and its decay time outlive a test, the fixture empties the store
 * before and after each one.
 */
#include "lib/memory/recycle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

using namespace orvane::memory;
using namespace std::chrono_literals;

namespace {

constexpr size_t kMiB = size_t(1) << 20;

class Recycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (recycleCap() == 0)
            GTEST_SKIP() << "the standard allocator serves sanitizer builds";
        releaseRecycled();
        // Longer than a test should take, so that kept blocks do not decay between a free and the
        // check that follows it.
        setRecycleDecay(60s);
    }
    void TearDown() override
    {
        setRecycleDecay(2s);
        releaseRecycled();
    }
};

std::vector<double> filled(size_t bytes, double v)
{
    std::vector<double> out;
    // Reserving first gives one allocation of the full size, and assign() then writes every
    // element into it.
    out.reserve(bytes / sizeof(double));
    out.assign(bytes / sizeof(double), v);
    return out;
}

} // namespace

TEST_F(Recycle, AFreedBlockComesBackToTheNextScopeOfAboutItsSize)
{
    const void *first = nullptr;
    {
        const RecycleScope scope;
        // Declared after the scope, so the vector is destroyed first and its block is freed while
        // the scope is still alive.
        auto v = filled(20 * kMiB, 1.5);
        first = v.data();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % (2 * kMiB), 0u);
    }
    EXPECT_EQ(recycledBytes(), 20 * kMiB);
    {
        // A little smaller still fits; the old contents are overwritten as usual.
        const RecycleScope scope;
        auto v = filled(19 * kMiB, 2.5);
        EXPECT_EQ(v.data(), first);
        // The whole 20 MiB block leaves the store, though just 19 MiB were asked for.
        EXPECT_EQ(recycledBytes(), 0u);
        EXPECT_EQ(v.back(), 2.5);
    }
    {
        // Far smaller, or larger, gets a fresh block and the kept one waits.
        const RecycleScope scope;
        auto small = filled(9 * kMiB, 0);
        auto large = filled(24 * kMiB, 0);
        EXPECT_NE(small.data(), first);
        EXPECT_NE(large.data(), first);
        EXPECT_EQ(recycledBytes(), 20 * kMiB);
    }
}

TEST_F(Recycle, OnlyLargeBlocksAllocatedUnderAScopeAreKept)
{
    {
        auto outside = filled(20 * kMiB, 0);
    }
    {
        const RecycleScope scope;
        auto small = filled(kMiB, 0);
    }
    EXPECT_EQ(recycledBytes(), 0u);

    // Freed on another thread, outside any scope, it is still kept.
    auto *v = [] {
        const RecycleScope scope;
        return new std::vector<double>(filled(16 * kMiB, 3));
    }();
    std::thread([v] { delete v; }).join();
    EXPECT_EQ(recycledBytes(), 16 * kMiB);
}

TEST_F(Recycle, EveryFormOfOperatorNewAndDeleteServesScopedBlocks)
{
    const RecycleScope scope;
    const size_t n = 12 * kMiB;
    char *a = new char[n];
    // Kept as an integer because the pointer itself may not be used once the block is deleted.
    const auto first = reinterpret_cast<uintptr_t>(a);
    delete[] a;
    void *b = ::operator new(n, std::align_val_t(64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b), first);
    ::operator delete(b, std::align_val_t(64));
    void *c = ::operator new(n, std::nothrow);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c), first);
    ::operator delete(c);
    // Alignment beyond a huge page is left to the C library.
    void *d = ::operator new(n, std::align_val_t(4 * kMiB));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % (4 * kMiB), 0u);
    ::operator delete(d, std::align_val_t(4 * kMiB));
    // Still one block of n: the one passed from a to b to c. The over-aligned d added nothing.
    EXPECT_EQ(recycledBytes(), n);
}

TEST_F(Recycle, KeptBytesStayUnderTheCapAndDecay)
{
    // Never touched, so never resident.
    const size_t block = recycleCap() / 3 + kMiB;
    {
        const RecycleScope scope;
        void *a = ::operator new(block), *b = ::operator new(block), *c = ::operator new(block);
        ::operator delete(a);
        ::operator delete(b);
        ::operator delete(c);
    }
    EXPECT_LE(recycledBytes(), recycleCap());
    // Three blocks come to the cap plus 3 MiB, so one is not kept. Each counts in whole 4096-byte
    // pages: 4097 bytes would count as 8192.
    EXPECT_EQ(recycledBytes(), 2 * ((block + 4095) / 4096 * 4096));

    setRecycleDecay(20ms);
    // Polls for about two seconds at least before giving up, instead of relying on one exact
    // sleep.
    for (int i = 0; i < 200 && recycledBytes() > 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(recycledBytes(), 0u);
}

TEST_F(Recycle, ThreadsAllocatingAndFreeingAtOnceLoseNothing)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < 40; ++round) {
                const RecycleScope scope;
                // Unique to each thread and round, as round stays below 1000; a block handed to
                // two threads at once would show a foreign value.
                const double v = t * 1000 + round;
                // Sizes run from 8 to 12 MiB and shift each round, so threads compete for one
                // another's freed blocks: t = 5, round = 39 gives 8 + 44 % 5 = 12.
                auto cells = filled(size_t(8 + (round + t) % 5) * kMiB, v);
                for (size_t i = 0; i < cells.size(); i += 4096)
                    if (cells[i] != v)
                        ++wrong;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(recycledBytes(), recycleCap());
}
