// The cache of freed column cells: which buffers it keeps and hands out, its bound in bytes,
// and a frame filter whose results reuse them writing every kept cell of every dtype, while
// columns made otherwise are not kept.

#include "lib/frame/cellcache_p.h"
#include "lib/frame/frame.h"
#include "lib/memory/processusage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace orvane;
using namespace orvane::frame;
using detail::cacheCells;
using detail::cachedCellBytes;
using detail::takeCachedCells;

namespace {

constexpr size_t kMi = size_t(1) << 20;

uint64_t scramble(uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

class CellCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        detail::releaseCachedCells();
        m_limit = detail::setCellCacheLimit(256 * kMi);
    }
    void TearDown() override
    {
        detail::setCellCacheLimit(m_limit);
        detail::releaseCachedCells();
    }
    size_t m_limit = 0;
};

template <class T> const void *keep(size_t n)
{
    std::vector<T> v(n);
    const void *p = v.data();
    cacheCells(std::move(v));
    return p;
}

TEST_F(CellCacheTest, HandsOutOnlyABufferOfTheTypeThatFitsWithLittleToSpare)
{
    struct Case {
        const char *what;
        size_t kept;   // doubles given back
        size_t asked;  // cells asked for
        bool asDouble; // else asked as int64
        bool reused;
    };
    const Case cases[] = {
        {"same size", kMi, kMi, true, true},
        {"a little less", kMi, kMi - 1000, true, true},
        {"one more than held", kMi, kMi + 1, true, false},
        {"four times what is asked", 4 * kMi, kMi, true, false},
        {"another type", kMi, kMi, false, false},
        {"too short to keep", 256 * 1024, 256 * 1024, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        detail::releaseCachedCells();
        const void *given = keep<double>(c.kept);
        if (c.asDouble) {
            const auto v = takeCachedCells<double>(c.asked);
            EXPECT_EQ(!v.empty(), c.reused);
            if (c.reused) {
                EXPECT_EQ(v.size(), c.asked);
                EXPECT_EQ(static_cast<const void *>(v.data()), given);
            }
        } else {
            EXPECT_TRUE(takeCachedCells<int64_t>(c.asked).empty());
        }
    }
}

TEST_F(CellCacheTest, StaysWithinItsLimitFreeingTheOldestAndEmptiesOnRelease)
{
    detail::setCellCacheLimit(20 * kMi);
    const void *first = keep<double>(kMi);
    const void *second = keep<double>(kMi);
    const void *third = keep<double>(kMi);
    EXPECT_LE(cachedCellBytes(), 20 * kMi);
    EXPECT_GE(cachedCellBytes(), 16 * kMi);
    std::vector<const void *> handed;
    for (int i = 0; i < 3; ++i) {
        auto v = takeCachedCells<double>(kMi);
        handed.push_back(v.empty() ? nullptr : v.data());
    }
    EXPECT_NE(handed[0], first);
    EXPECT_NE(handed[1], first);
    EXPECT_TRUE((handed[0] == second && handed[1] == third) ||
                (handed[0] == third && handed[1] == second));
    EXPECT_EQ(handed[2], nullptr);

    keep<double>(kMi);
    ASSERT_GT(cachedCellBytes(), 0u);
    memory::releaseFreedHeap();
    EXPECT_EQ(cachedCellBytes(), 0u);
    EXPECT_TRUE(takeCachedCells<double>(kMi).empty());

    detail::setCellCacheLimit(0);
    keep<double>(kMi);
    EXPECT_EQ(cachedCellBytes(), 0u);
}

// Every dtype on 2**21 + 12345 rows, about 60 % kept: long enough for the threaded filter,
// its ranges starting inside the mask's blocks of words and its last word partial; and the
// float64, float32, int64, datetime64 and category results long enough to reuse cells. Bool
// and object results are always fresh, so one filter mixes both ways.
Frame mixedFrame(const Index &rows)
{
    const size_t n = rows.size();
    std::vector<double> f64(n);
    std::vector<float> f32(n);
    std::vector<int64_t> i64(n), dt(n);
    std::vector<uint8_t> b8(n);
    std::vector<int32_t> codes(n);
    ValueList obj(n);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t z = scramble(i + 1);
        f64[i] = z % 97 == 0 ? std::nan("") : double(z >> 11) * 0x1.0p-53;
        f32[i] = float(z % 1000) / 8;
        i64[i] = int64_t(z >> 1);
        dt[i] = z % 50 == 0 ? std::numeric_limits<int64_t>::min() : int64_t(z % 1000000007);
        b8[i] = uint8_t(z >> 63);
        codes[i] = int32_t(z % 5) - 1;
        obj[i] = i % 3 == 0 ? Value(std::to_string(i)) : Value(double(i));
    }
    std::vector<Column> cols;
    cols.push_back(Column::float64(std::move(f64)));
    cols.push_back(Column::float32(std::move(f32)));
    cols.push_back(Column::int64(std::move(i64)));
    cols.push_back(Column::boolean(std::move(b8)));
    cols.push_back(Column::datetime64(std::move(dt)));
    cols.push_back(Column::category(
        std::move(codes), Column::fromValues({Value("a"), Value("b"), Value("c"), Value("d")})));
    cols.push_back(Column::object(std::move(obj)));
    ValueList names;
    for (size_t c = 0; c < cols.size(); ++c)
        names.push_back(Value(int64_t(c)));
    return Frame(std::move(cols), Index(names), rows);
}

void expectFiltered(const Frame &got, const Frame &df, const std::vector<uint8_t> &mask)
{
    std::vector<int64_t> positions;
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i])
            positions.push_back(int64_t(i));
    ASSERT_EQ(got.rowCount(), positions.size());
    EXPECT_TRUE(got.index().equals(df.index().take(positions)));
    for (size_t c = 0; c < df.columnCount(); ++c)
        EXPECT_TRUE(got.columnAt(c).equals(df.columnAt(c).filter(mask))) << "column " << c;
}

TEST_F(CellCacheTest, FilterWritesEveryKeptCellIntoReusedBuffers)
{
    const size_t n = (size_t(1) << 21) + 12345;
    std::vector<int64_t> labels(n);
    for (size_t i = 0; i < n; ++i)
        labels[i] = 7 - 3 * int64_t(i);
    struct Case {
        const char *what;
        Index rows;
    };
    const Case cases[] = {
        {"range labels with a step", Index::range(5, 5 + 2 * int64_t(n), 2)},
        {"int64 labels", Index(labels)},
    };
    std::vector<uint8_t> mask(n);
    for (size_t i = 0; i < n; ++i)
        mask[i] = scramble(i ^ 0x5555) % 10 < 6;
    size_t kept = 0;
    for (uint8_t m : mask)
        kept += m;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Frame df = mixedFrame(c.rows);
        detail::releaseCachedCells();
        // Only a filter takes kept cells, so columns made otherwise free theirs.
        {
            const Frame copy = df.copy(true);
        }
        EXPECT_EQ(cachedCellBytes(), 0u);
        expectFiltered(df.filter(mask), df, mask);

        // Buffers of a sentinel: a kept cell left unwritten shows as a wrong value.
        detail::releaseCachedCells();
        std::vector<double> f64(kept, -1.5);
        const void *seeded = f64.data();
        cacheCells(std::move(f64));
        cacheCells(std::vector<float>(kept, -2.5f));
        for (int i = 0; i < 3; ++i)
            cacheCells(std::vector<int64_t>(kept, -99));
        cacheCells(std::vector<int32_t>(kept, 3));
        const void *reused = nullptr;
        {
            const Frame got = df.filter(mask);
            expectFiltered(got, df, mask);
            EXPECT_EQ(static_cast<const void *>(got.columnAt(0).f64().data()), seeded);
            reused = got.columnAt(0).f64().data();
        }
        // The result freed, the next one takes its cells, and the cache stays in its bound.
        const Frame again = df.filter(mask);
        expectFiltered(again, df, mask);
        EXPECT_EQ(static_cast<const void *>(again.columnAt(0).f64().data()), reused);
        EXPECT_LE(cachedCellBytes(), detail::cellCacheLimit());
    }
}

} // namespace
