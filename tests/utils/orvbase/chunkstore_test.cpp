// The chunked sample store: snapshots share chunks, a write copies only the chunks it
// touches, splicing copies nothing, and heap chunks only a backup holds move to a mapped
// file. A plain vector is the model every result is checked against.

#include "utils/orvbase/chunkstore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numeric>
#include <thread>

using namespace orvane;

namespace {

// Small enough that 30 samples make three full chunks and a short one of 6.
constexpr size_t kChunk = 8;

std::vector<float> ramp(size_t n, float from = 0)
{
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), from);
    return v;
}

// Every float has an exact double, so the tests can compare for equality without a tolerance.
std::vector<double> asDoubles(const std::vector<float> &v)
{
    return {v.begin(), v.end()};
}

std::vector<double> everything(const ChunkStore &s)
{
    return s.toDoubles(0, s.size());
}

} // namespace

// replacedFirst and replacedLast are sample positions, not chunk numbers: the written range
// widened to chunk edges, end excluded. Writing samples 9 to 11 replaces 8 to 16.
struct WriteCase {
    const char *name;
    size_t begin, count;
    size_t replacedFirst, replacedLast; // the chunks copied
};

class ChunkStoreWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ChunkStoreWrite, copiesOnlyTheChunksItTouchesAndLeavesSnapshots)
{
    const WriteCase c = GetParam();
    const auto src = ramp(30); // chunks [0,8) [8,16) [16,24) [24,30)
    ChunkStore live(SampleArray::fromVector(src), kChunk);
    const ChunkStore backup = live.snapshot();

    std::vector<double> values(c.count);
    std::iota(values.begin(), values.end(), 100.0);
    const auto replaced = live.write(c.begin, values);

    auto want = asDoubles(src);
    std::copy(values.begin(), values.end(), want.begin() + std::ptrdiff_t(c.begin));
    EXPECT_EQ(everything(live), want);
    EXPECT_EQ(everything(backup), asDoubles(src));
    EXPECT_EQ(replaced, std::make_pair(c.replacedFirst, c.replacedLast));
    // Sharing is checked sample by sample, so a copy of one chunk too many fails as surely as one
    // too few.
    for (size_t i = 0; i < src.size(); ++i)
        EXPECT_EQ(live.sharesChunkAt(i, backup), i < c.replacedFirst || i >= c.replacedLast)
            << "sample " << i;
    // Only chunks made by writing count as heap bytes, not the source array: the case insideOne
    // gives 8 * 4 = 32 and shortTail 6 * 4 = 24.
    EXPECT_EQ(live.heapBytes(), (c.replacedLast - c.replacedFirst) * sizeof(float));
    EXPECT_EQ(backup.heapBytes(), 0u);
}

// The last chunk ends with the samples, so shortTail reports 30 and not 32. An empty write reports
// an empty range at its own position and copies no chunk.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ChunkStoreWrite,
    ::testing::Values(WriteCase{"insideOne", 9, 3, 8, 16}, WriteCase{"acrossTwo", 6, 4, 0, 16},
                      WriteCase{"exactChunk", 16, 8, 16, 24}, WriteCase{"shortTail", 29, 1, 24, 30},
                      WriteCase{"whole", 0, 30, 0, 30}, WriteCase{"nothing", 12, 0, 12, 12}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChunkStore, refusesAWritePastTheEndAndKeepsTheSamples)
{
    ChunkStore s(SampleArray::fromVector(ramp(10)), kChunk);
    const std::vector<double> three{1, 2, 3};
    // Samples 8 and 9 exist, but 8 + 3 = 11 passes the end at 10. The write must fail as a whole,
    // without storing the two values that would fit.
    EXPECT_THROW(s.write(8, three), std::out_of_range);
    // A start beyond the end is refused even when there is nothing to write.
    EXPECT_THROW(s.write(11, std::span<const double>()), std::out_of_range);
    EXPECT_EQ(everything(s), asDoubles(ramp(10)));
    EXPECT_EQ(s.heapBytes(), 0u);
    EXPECT_THROW(s.at(10), std::out_of_range);
}

TEST(ChunkStore, readsAMappedSourceWithoutCopying)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/trace.f32").toStdString();
    const auto src = ramp(20, 5);
    {
        // The inner scope closes the stream, so all bytes are in the file before it is mapped.
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char *>(src.data()), std::streamsize(src.size() * 4));
    }
    const SampleArray mapped = SampleArray::mapFile(path, 0, src.size(), SampleType::Float32);
    ChunkStore s(mapped, kChunk);
    // Samples 9 to 13 lie within the chunk [8,16) and can be handed out as a view of the mapping.
    // The range from 6 to 18 below crosses the edges at 8 and 16 and has to be joined in new
    // memory.
    const SampleArray inOne = s.toArray(9, 14);
    EXPECT_TRUE(inOne.sharesStorage(mapped));
    EXPECT_TRUE(inOne.isMapped());
    EXPECT_EQ(inOne.toDoubles(), std::vector<double>(src.begin() + 9, src.begin() + 14));
    // Across chunks it is a copy of its own, with the same values.
    const SampleArray across = s.toArray(6, 18);
    EXPECT_FALSE(across.sharesStorage(mapped));
    EXPECT_EQ(across.dtype(), SampleType::Float32);
    EXPECT_EQ(across.toDoubles(), std::vector<double>(src.begin() + 6, src.begin() + 18));
    EXPECT_EQ(s.at(19), 24.0);
    EXPECT_EQ(s.heapBytes(), 0u);
}

struct SpliceCase {
    const char *name;
    // Half-open ranges, each counted in the array as the earlier ones have left it.
    std::vector<std::pair<size_t, size_t>> erased; // applied in order
};

class ChunkStoreSplice : public ::testing::TestWithParam<SpliceCase> {};

TEST_P(ChunkStoreSplice, eraseCutsTheTableAndCopiesNothing)
{
    const auto src = ramp(30);
    ChunkStore s(SampleArray::fromVector(src), kChunk);
    const ChunkStore before = s.snapshot();
    auto want = asDoubles(src);
    for (auto [b, e] : GetParam().erased) {
        s.erase(b, e);
        // The model follows the store's rules: an end past the last sample is cut back, so {27,
        // 99} removes three samples, and an empty or reversed range removes nothing.
        const size_t to = std::min(e, want.size());
        if (b < to)
            want.erase(want.begin() + std::ptrdiff_t(b), want.begin() + std::ptrdiff_t(to));
    }
    EXPECT_EQ(everything(s), want);
    EXPECT_EQ(s.heapBytes(), 0u);
    EXPECT_EQ(everything(before), asDoubles(src));
    // A write after splicing still lands where the shortened array says.
    if (!s.empty()) {
        const std::vector<double> one{-1};
        // The chunks may have uneven lengths by now, so the position can no longer be found by
        // dividing by the chunk size.
        s.write(s.size() - 1, one);
        want.back() = -1;
        EXPECT_EQ(everything(s), want);
    }
}

// In twiceSameChunk the ranges remove the original samples 2, then 4 and 5, then 0, which leaves
// 1, 3, 6 and 7 of the first chunk.
INSTANTIATE_TEST_SUITE_P(Ranges, ChunkStoreSplice,
                         ::testing::Values(SpliceCase{"insideOneChunk", {{10, 13}}},
                                           SpliceCase{"acrossChunks", {{5, 26}}},
                                           SpliceCase{"head", {{0, 8}}},
                                           SpliceCase{"tailPastTheEnd", {{27, 99}}},
                                           SpliceCase{"all", {{0, 30}}},
                                           SpliceCase{"emptyRange", {{12, 12}, {20, 3}}},
                                           SpliceCase{"twiceSameChunk", {{2, 3}, {3, 5}, {0, 1}}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChunkStore, appendSharesTheTailsChunksAndRefusesAnotherType)
{
    ChunkStore a(SampleArray::fromVector(ramp(10)), kChunk);
    const ChunkStore b(SampleArray::fromVector(ramp(5, 50)), kChunk);
    a.append(b);
    auto want = asDoubles(ramp(10));
    for (double v : asDoubles(ramp(5, 50)))
        want.push_back(v);
    EXPECT_EQ(everything(a), want);
    EXPECT_EQ(a.heapBytes(), 0u);
    const ChunkStore d(SampleArray::fromVector(std::vector<double>{1, 2}), kChunk);
    // One store has one sample type: doubles cannot join floats, and the refused append must leave
    // the store as it was.
    EXPECT_THROW(a.append(d), std::invalid_argument);
    EXPECT_EQ(everything(a), want);
    // A store made without samples has no type to defend and takes that of the first one appended.
    ChunkStore empty;
    empty.append(d);
    EXPECT_EQ(empty.dtype(), SampleType::Float64);
    EXPECT_EQ(everything(empty), (std::vector<double>{1, 2}));
}

// The filter hands its blocks over in one buffer it reuses: each store keeps its own copy, in
// the values' type, bit for bit, and spills like any heap chunk.
TEST(ChunkStore, fromValuesKeepsItsOwnCopyOfEitherType)
{
    QTemporaryDir dir;
    // Values that betray a conversion: the sign of -0.0 and the NaN must survive, and 4e300 does
    // not fit a float.
    std::vector<double> block{1.5, -0.0, std::numeric_limits<double>::quiet_NaN(), 4e300};
    ChunkStore joined = ChunkStore::fromValues(std::span<const double>(block));
    const std::vector<double> first = block;
    block.assign({5, 6, 7, 8});
    joined.append(ChunkStore::fromValues(std::span<const double>(block)));
    block.assign(4, 0.0);
    EXPECT_EQ(joined.dtype(), SampleType::Float64);
    ASSERT_EQ(joined.size(), 8u);
    EXPECT_EQ(joined.heapBytes(), 8 * sizeof(double));
    // Plain comparison would not do: NaN is unequal to itself, and -0.0 equals 0.0.
    const auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // The same checks run twice, first on the heap chunks and then after they have moved to the
    // file.
    for (bool spilled : {false, true}) {
        if (spilled) {
            EXPECT_EQ(joined.spill(dir.path().toStdString()), 8 * sizeof(double));
        }
        const auto got = everything(joined);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(bits(got[i]), bits(first[i])) << i << (spilled ? " spilled" : "");
        EXPECT_EQ(std::vector<double>(got.begin() + 4, got.end()),
                  (std::vector<double>{5, 6, 7, 8}));
    }

    std::vector<float> floats{0.1f, -2.5f};
    const ChunkStore f = ChunkStore::fromValues(std::span<const float>(floats));
    floats[0] = 9.f;
    EXPECT_EQ(f.dtype(), SampleType::Float32);
    EXPECT_EQ(f.heapBytes(), 2 * sizeof(float));
    // The float nearest to 0.1 is not the double 0.1, so the expected value is widened from the
    // float.
    EXPECT_EQ(everything(f), (std::vector<double>{double(0.1f), -2.5}));

    const ChunkStore none = ChunkStore::fromValues(std::span<const double>());
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.stretchCount(), 0u);
}

// The filter's blocks go straight to a file from one buffer it reuses: each write keeps the
// values it was given, mapped from a file that is gone from the folder at once.
TEST(SpillWriter, eachWriteKeepsItsValuesInTheFileAndAMissingFolderIsNamed)
{
    QTemporaryDir dir;
    ChunkStore joined;
    std::vector<double> block(3);
    {
        SpillWriter writer(dir.path().toStdString());
        for (double v : {1.0, -0.0, 7.5}) {
            block.assign({v, v + 1, v + 2});
            joined.append(writer.write(block));
        }
        // Writing no values gives an empty store and not an error.
        EXPECT_TRUE(writer.write({}).empty());
        writer.startWriteBack();
    } // the chunks keep the file
    EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString()));
    block.assign(3, 0.0);
    EXPECT_EQ(joined.heapBytes(), 0u);
    // Three writes of three doubles, all of them in the file and none on the heap.
    EXPECT_EQ(joined.spilledBytes(), 9 * sizeof(double));
    EXPECT_EQ(everything(joined), (std::vector<double>{1, 2, 3, -0.0, 1, 2, 7.5, 8.5, 9.5}));
    // The comparison above takes 0.0 and -0.0 as equal, so the sign is checked on its own.
    EXPECT_TRUE(std::signbit(joined.at(3)));

    const std::string missing = "/nonexistent/orvane-spill-folder";
    try {
        SpillWriter writer(missing);
        FAIL() << "made a spill file in a missing folder";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

TEST(ChunkStore, spillMovesOnlyChunksNoOtherTableHolds)
{
    QTemporaryDir dir;
    const auto src = ramp(32);
    ChunkStore live(SampleArray::fromVector(src), kChunk);
    std::vector<double> ones(16, 1.0);
    live.write(0, ones);                    // chunks 0 and 1 on the heap
    ChunkStore backup = live.snapshot();    // shares them
    const std::vector<double> two{2, 2, 2}; // chunk 0 again: only the backup keeps the old one
    live.write(2, two);
    const auto backupValues = everything(backup);

    // Only the old chunk 0 moves, 8 * 4 = 32 bytes. Chunk 1 is also held by the live store, so
    // moving it for the backup would free no memory.
    EXPECT_EQ(backup.spill(dir.path().toStdString()), kChunk * sizeof(float));
    EXPECT_EQ(backup.spilledBytes(), kChunk * sizeof(float));
    EXPECT_EQ(backup.heapBytes(), kChunk * sizeof(float)); // chunk 1, still shared
    EXPECT_TRUE(backup.sharesChunkAt(8, live));
    EXPECT_EQ(everything(backup), backupValues);
    EXPECT_EQ(live.spilledBytes(), 0u);
    EXPECT_EQ(backup.spill(dir.path().toStdString()), 0u); // nothing left to move
    // The file is gone from the folder at once; its mapping keeps the samples.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString()));

    // Once the live side lets go of chunk 1 it moves too.
    live.write(8, two);
    // The second write gave the live store a new chunk 1 and left the backup as the only holder of
    // the old one.
    EXPECT_EQ(backup.spill({}), kChunk * sizeof(float));
    EXPECT_EQ(backup.heapBytes(), 0u);
    EXPECT_EQ(everything(backup), backupValues);
}

TEST(ChunkStore, aFailedSpillNamesTheFolderAndChangesNothing)
{
    ChunkStore s(SampleArray::fromVector(ramp(16)), kChunk);
    const std::vector<double> one{7};
    // The write puts chunk 0 on the heap; without it there would be nothing to spill.
    s.write(3, one);
    const std::string missing = "/nonexistent/orvane-spill-folder";
    try {
        s.spill(missing);
        FAIL() << "spilled into a missing folder";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // The chunk is still on the heap and readable, so the failure has cost no samples.
    EXPECT_EQ(s.heapBytes(), kChunk * sizeof(float));
    EXPECT_EQ(s.at(3), 7.0);
}

// Readers of a snapshot take no lock while the live store is rewritten and spliced.
TEST(ChunkStore, snapshotsReadWhileTheLiveStoreChanges)
{
    const auto src = ramp(4096);
    ChunkStore live(SampleArray::fromVector(src), 64);
    // The sum of 0 to 4095 is 8386560. Whole numbers of this size are exact in a double, so the
    // readers may compare with != and any foreign value shows.
    const double expected = std::accumulate(src.begin(), src.end(), 0.0);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    // Each snapshot is taken here, on the thread that writes, before its reader starts; the thread
    // then owns it and never touches the live store.
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([snap = live.snapshot(), &stop, &bad, expected] {
            while (!stop.load()) {
                double sum = 0;
                // The samples come in stretches, so the sum is gathered over several calls.
                snap.visitRange(0, snap.size(), [&](size_t, auto s) {
                    for (auto v : s)
                        sum += double(v);
                });
                if (sum != expected)
                    ++bad;
            }
        });
    const std::vector<double> block(100, -3.0);
    for (int k = 0; k < 200; ++k) {
        // The start moves on by 17 up to 199 * 17 = 3383, so the 100 values always end within the
        // 4096 samples.
        live.write(size_t(k * 17) % 3900, block);
        ChunkStore copy = live.snapshot();
        // Splicing the copy changes its own table, while the chunks stay shared with the live
        // store and the readers.
        copy.erase(10, 20);
        copy.append(live);
    }
    // Must be set before the joins, as the readers loop until they see it.
    stop = true;
    for (auto &t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}
