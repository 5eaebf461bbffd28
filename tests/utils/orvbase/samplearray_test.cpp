#include "utils/orvbase/chunkstore.h"
#include "utils/orvbase/mappedfiles.h"
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/samplearray.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>
#include <thread>

using namespace orvane;

namespace {

// Sample i is a wave on a ramp; counts the samples it converts and the longest read.
class CountingSource final : public SampleSource {
public:
    explicit CountingSource(size_t n) : m_n(n) {}
    size_t size() const override { return m_n; }
    void read(size_t first, std::span<float> out) const override
    {
        EXPECT_LE(first + out.size(), m_n);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = value(first + i);
        converted += out.size();
        size_t seen = longest.load();
        while (seen < out.size() && !longest.compare_exchange_weak(seen, out.size()))
            ;
    }
    static float value(size_t i)
    {
        return float(std::sin(double(i) * 1e-3) * 100 + double(i) * 1e-3);
    }
    mutable std::atomic<size_t> converted{0}, longest{0};

private:
    size_t m_n;
};

struct Lazy {
    std::shared_ptr<CountingSource> source;
    SampleArray array;
};

Lazy lazy(size_t n)
{
    auto source = std::make_shared<CountingSource>(n);
    return {source, SampleArray::fromSource(source)};
}

TEST(LazySampleArray, readsChunksWithoutConvertingTheWhole)
{
    const size_t k = SampleArray::kChunk, n = 3 * k + 5;
    Lazy l = lazy(n);
    EXPECT_EQ(l.array.dtype(), SampleType::Float32);
    EXPECT_EQ(l.array.nbytes(), 4 * n);
    EXPECT_TRUE(l.array.isLazy());
    EXPECT_EQ(l.array.at(n - 1), CountingSource::value(n - 1));
    EXPECT_THROW(l.array.at(n), std::out_of_range);
    EXPECT_THROW(l.array.view<double>(), std::logic_error);

    size_t next = k - 2, chunks = 0;
    l.source->converted = 0;
    l.array.visitChunks(k - 2, n, [&](size_t at, auto chunk) {
        ASSERT_EQ(at, next);
        for (size_t i = 0; i < chunk.size(); ++i)
            ASSERT_EQ(chunk[i], CountingSource::value(at + i));
        next += chunk.size();
        ++chunks;
    });
    EXPECT_EQ(next, n); // clamped at the end
    EXPECT_EQ(chunks, 3u);
    EXPECT_EQ(l.source->converted, n - (k - 2));

    const std::vector<double> d = l.array.toDoubles();
    ASSERT_EQ(d.size(), n);
    EXPECT_EQ(d[k], CountingSource::value(k));
    const SampleArray wide = l.array.astype(SampleType::Float64);
    EXPECT_EQ(wide.doubles()[n - 1], CountingSource::value(n - 1));
    EXPECT_TRUE(l.array.isLazy());
    EXPECT_FALSE(l.array.sharesStorage(wide));
}

TEST(LazySampleArray, convertsOnceForConcurrentFlatViews)
{
    const size_t n = 5 * (size_t(1) << 20) + 3;
    Lazy l = lazy(n);
    std::vector<const float *> seen(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] { seen[t] = l.array.floats().data(); });
    for (auto &t : threads)
        t.join();
    for (const float *p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(l.source->converted, n);
    const auto v = l.array.floats();
    EXPECT_EQ(v[n - 1], CountingSource::value(n - 1));
    // Chunk visits of a converted array read the flat samples.
    l.array.visitChunks(0, n, [&](size_t at, auto chunk) {
        EXPECT_EQ(at, 0u);
        EXPECT_EQ(static_cast<const void *>(chunk.data()), v.data());
    });
    EXPECT_EQ(l.source->converted, n);
}

TEST(LazySampleArray, slicesAndCopiesStayLazyUntilWritten)
{
    const size_t n = 100000;
    Lazy l = lazy(n);
    const SampleArray part = l.array.slice(10, 30);
    const SampleArray inner = part.slice(5, 8);
    EXPECT_TRUE(part.sharesStorage(l.array));
    EXPECT_EQ(inner.view<float>()[0], CountingSource::value(15));
    EXPECT_EQ(part.view<float>()[19], CountingSource::value(29));
    EXPECT_EQ(l.source->converted, 23u); // each slice converts its own range only
    EXPECT_EQ(SampleArray(part).view<float>().data(), part.view<float>().data()); // kept
    EXPECT_EQ(l.source->converted, 23u);

    SampleArray copy = l.array.copy();
    EXPECT_TRUE(copy.isLazy());
    EXPECT_FALSE(copy.sharesStorage(l.array));
    copy.mutableView<float>()[0] = 42;
    EXPECT_FALSE(copy.isLazy());
    EXPECT_EQ(copy.at(0), 42);
    EXPECT_EQ(l.array.at(0), CountingSource::value(0));

    // A write converts the whole array; slices viewed afterwards see it.
    SampleArray shared = l.array;
    shared.mutableView<float>()[12] = -7;
    EXPECT_FALSE(l.array.isLazy());
    EXPECT_EQ(l.array.slice(10, 30).view<float>()[2], -7);
    EXPECT_EQ(l.array.slice(10, 30).at(2), -7);
    size_t got = 0;
    l.array.slice(12, 13).visitChunks(0, 1, [&](size_t, auto chunk) { got += chunk[0] == -7; });
    EXPECT_EQ(got, 1u);
    const SampleArray later = l.array.copy();
    EXPECT_FALSE(later.isLazy());
    EXPECT_EQ(later.at(12), -7);

    const SampleArray empty = l.array.slice(5, 5);
    EXPECT_TRUE(empty.empty());
    empty.visitChunks(0, 10, [](size_t, auto) { ADD_FAILURE() << "no chunk for no samples"; });
    EXPECT_THROW(SampleArray::fromSource(nullptr), std::invalid_argument);
}

// A copy of a converted array shares the samples read, reading no file and comparing none,
// and a write to either side stays out of the other.
TEST(LazySampleArray, copiesOfAConvertedArrayShareItUntilEitherWrites)
{
    const size_t n = 100000;
    Lazy l = lazy(n);
    const float *flat = l.array.view<float>().data();
    EXPECT_EQ(l.source->converted, n);
    SampleArray copy = l.array.copy();
    EXPECT_FALSE(copy.sharesStorage(l.array));
    EXPECT_EQ(copy.view<float>().data(), flat);
    EXPECT_EQ(l.source->converted, n); // nothing read again

    SampleArray other = l.array.copy();
    l.array.mutableView<float>()[3] = -7;
    EXPECT_EQ(l.array.at(3), -7);
    EXPECT_EQ(copy.at(3), CountingSource::value(3));
    EXPECT_EQ(other.at(3), CountingSource::value(3));
    copy.mutableView<float>()[4] = 42;
    EXPECT_EQ(copy.at(4), 42);
    EXPECT_EQ(other.at(4), CountingSource::value(4));
    EXPECT_EQ(l.array.at(4), CountingSource::value(4));
    // The last holder writes in place.
    const float *last = other.view<float>().data();
    other.mutableView<float>()[5] = 1;
    EXPECT_EQ(other.view<float>().data(), last);
    EXPECT_EQ(l.source->converted, n);
}

// A float64 source: chunks, single samples, slices and the flat view in its own type; a read
// of the other type is refused.
TEST(LazySampleArray, float64SourcesKeepTheirType)
{
    struct Wide final : SampleSource {
        size_t size() const override { return 3 * SampleArray::kChunk + 1; }
        SampleType dtype() const override { return SampleType::Float64; }
        void read(size_t first, std::span<double> out) const override
        {
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = 1.0 / double(first + i + 3);
        }
    };
    const auto source = std::make_shared<Wide>();
    const SampleArray a = SampleArray::fromSource(source);
    EXPECT_EQ(a.dtype(), SampleType::Float64);
    EXPECT_EQ(a.at(7), 0.1);
    size_t chunks = 0;
    a.visitChunks(5, a.size(), [&](size_t at, auto chunk) {
        ASSERT_EQ(sizeof(chunk[0]), 8u);
        EXPECT_EQ(double(chunk[0]), 1.0 / double(at + 3));
        ++chunks;
    });
    EXPECT_EQ(chunks, 3u);
    EXPECT_EQ(a.slice(100, 200).view<double>()[1], 1.0 / 104);
    EXPECT_EQ(a.doubles()[a.size() - 1], 1.0 / double(a.size() + 2));
    float f[1];
    EXPECT_THROW(static_cast<const SampleSource &>(*source).read(0, std::span<float>(f)),
                 std::logic_error);
}

// A channel's statistics read a lazy channel chunk by chunk and give the flat array's values
// to the bit (the sums keep their blocks).
TEST(LazySampleArray, channelStatisticsReadChunks)
{
    const size_t n = 3 * (size_t(1) << 20) + 12345;
    Lazy l = lazy(n);
    const OrvChannel lazyChannel(l.array, ValueDict{});
    const double stats[] = {lazyChannel.max(), lazyChannel.min(), lazyChannel.mean(),
                            lazyChannel.std()};
    EXPECT_LE(l.source->longest, SampleArray::kChunk);
    std::vector<float> flat(n);
    for (size_t i = 0; i < n; ++i)
        flat[i] = CountingSource::value(i);
    const OrvChannel flatChannel(SampleArray::fromVector(flat), ValueDict{});
    const double want[] = {flatChannel.max(), flatChannel.min(), flatChannel.mean(),
                           flatChannel.std()};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(std::bit_cast<uint64_t>(stats[k]), std::bit_cast<uint64_t>(want[k])) << k;
}

// Dropping, masking and joining sweeps read lazy channels chunk by chunk and give what they
// give on the same samples held flat.
TEST(LazySampleArray, channelEditsReadChunks)
{
    const size_t n = 2 * (size_t(1) << 20) + 777;
    std::vector<float> flat(n);
    for (size_t i = 0; i < n; ++i)
        flat[i] = CountingSource::value(i);
    const ValueDict info{{"channelname", Value("I")},
                         {"unit", Value("pA")},
                         {"offset", Value(0)},
                         {"fs", Value(1000)},
                         {"lowpassfilter", Value()}};
    auto bitsOf = [](const OrvChannel &c) {
        std::vector<uint32_t> b(c.size());
        std::memcpy(b.data(), c.data().floats().data(), b.size() * 4);
        return b;
    };
    struct Sides {
        std::shared_ptr<CountingSource> source;
        OrvChannel lazy, flat;
    };
    auto sides = [&] {
        Lazy l = lazy(n);
        return Sides{l.source, OrvChannel(l.array, info),
                     OrvChannel(SampleArray::fromVector(flat), info)};
    };
    {
        Sides s = sides();
        s.lazy.dropdata(5, int64_t(n) - 40000);
        s.flat.dropdata(5, int64_t(n) - 40000);
        EXPECT_EQ(bitsOf(s.lazy), bitsOf(s.flat));
        EXPECT_LE(s.source->longest, SampleArray::kChunk);
    }
    {
        Sides s = sides();
        const SpanList spans{{3, 9}, {100000, 1200000}, {int64_t(n) - 2, std::nullopt}};
        s.lazy.dropspans(spans);
        s.flat.dropspans(spans);
        EXPECT_EQ(bitsOf(s.lazy), bitsOf(s.flat));
        EXPECT_LE(s.source->longest, SampleArray::kChunk);
    }
    {
        Sides s = sides();
        std::vector<bool> mask(n);
        for (size_t i = 0; i < n; ++i)
            mask[i] = i % 3 == 1 || i > n - 10;
        EXPECT_EQ(bitsOf(s.lazy.selectMask(mask)), bitsOf(s.flat.selectMask(mask)));
        EXPECT_LE(s.source->longest, SampleArray::kChunk);
    }
    {
        Sides a = sides(), b = sides();
        auto joined = [&](const OrvChannel &x, const OrvChannel &y) {
            OrvSamData rec;
            for (int k = 0; k < 2; ++k) {
                ChannelDict ch;
                ch.set("I", std::make_shared<OrvChannel>(k ? y : x));
                rec.set("sweep" + std::to_string(k),
                        std::make_shared<OrvDataSweep>(std::move(ch), "sweep" + std::to_string(k)));
            }
            EXPECT_TRUE(rec.concatsweep());
            return bitsOf((*rec.at("sweepAll"))["I"]);
        };
        EXPECT_EQ(joined(a.lazy, b.lazy), joined(a.flat, b.flat));
        EXPECT_LE(a.source->longest, SampleArray::kChunk);
    }
}

} // namespace

// ---- samples held in chunks ----

namespace {

// 30 float32 samples 0..29 in chunks of 8 [0,8) [8,16) [16,24) [24,30), samples 10..13
// written over.
struct Written {
    SampleArray source;
    std::vector<double> want;
    SampleArray array;
};

Written written()
{
    std::vector<float> r(30);
    std::iota(r.begin(), r.end(), 0.f);
    Written w{SampleArray::fromVector(r), std::vector<double>(r.begin(), r.end()), {}};
    ChunkStore store(w.source, 8);
    const std::vector<double> values{-1, -2, -3, -4};
    store.write(10, values);
    std::copy(values.begin(), values.end(), w.want.begin() + 10);
    w.array = SampleArray::fromChunks(store);
    return w;
}

std::vector<double> part(const std::vector<double> &v, size_t b, size_t e)
{
    return {v.begin() + std::ptrdiff_t(b), v.begin() + std::ptrdiff_t(e)};
}

} // namespace

TEST(ChunkedSampleArray, readsStretchesInPlaceAndSlicesKeepTheirRange)
{
    const Written w = written();
    EXPECT_TRUE(w.array.isChunked());
    EXPECT_EQ(w.array.dtype(), SampleType::Float32);
    EXPECT_EQ(w.array.toDoubles(), w.want);
    EXPECT_EQ(w.array.astype(SampleType::Float64).toDoubles(), w.want);
    EXPECT_EQ(w.array.at(11), -2.0);
    EXPECT_THROW(w.array.at(30), std::out_of_range);
    // One call per stretch, in order.
    std::vector<size_t> offsets;
    w.array.visitChunks(4, 20, [&](size_t at, auto s) {
        offsets.push_back(at);
        for (size_t i = 0; i < s.size(); ++i)
            EXPECT_EQ(double(s[i]), w.want[at + i]) << at + i;
    });
    EXPECT_EQ(offsets, (std::vector<size_t>{4, 8, 16}));

    // A slice counts from its own start, in stretches, flat and as a store.
    const SampleArray s = w.array.slice(6, 27);
    EXPECT_EQ(s.toDoubles(), part(w.want, 6, 27));
    EXPECT_EQ(s.at(4), -1.0);
    EXPECT_EQ(std::vector<double>(s.floats().begin(), s.floats().end()), part(w.want, 6, 27));
    EXPECT_EQ(s.chunks().toDoubles(0, 21), part(w.want, 6, 27));
    EXPECT_EQ(s.copy().toDoubles(), part(w.want, 6, 27));
    // The whole array's flat view assembles every stretch.
    EXPECT_EQ(std::vector<double>(w.array.floats().begin(), w.array.floats().end()), w.want);
}

TEST(ChunkedSampleArray, copiesAreSnapshotsAndInPlaceWritesStayOutOfThem)
{
    Written w = written();
    const SampleArray backup = w.array.copy();
    EXPECT_TRUE(backup.isChunked());
    EXPECT_FALSE(backup.sharesStorage(w.array));
    for (size_t i : {0, 9, 20, 29})
        EXPECT_TRUE(backup.chunks().sharesChunkAt(i, w.array.chunks())) << i;

    // A store write goes to new chunks; the array it came from keeps its samples.
    ChunkStore later = w.array.chunks();
    const std::vector<float> seven{7};
    later.write(20, seven);
    EXPECT_EQ(SampleArray::fromChunks(later).at(20), 7.0);
    EXPECT_EQ(w.array.at(20), 20.0);

    // Writing in place gives the array flat storage of its own; the backup and the source
    // the chunks view never see it.
    const SampleArray part = w.array.slice(8, 16);
    w.array.mutableView<float>()[3] = 100;
    part.floats(); // a flat view of a range taken before keeps what it read
    EXPECT_FALSE(w.array.isChunked());
    EXPECT_EQ(w.array.at(3), 100.0);
    EXPECT_EQ(backup.at(3), 3.0);
    EXPECT_EQ(w.source.at(3), 3.0);
    EXPECT_EQ(backup.toDoubles(), written().want);
}

TEST(ChunkedSampleArray, anUnbrokenRunIsViewedWhereItLies)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/trace.f32").toStdString();
    std::vector<float> r(40);
    std::iota(r.begin(), r.end(), 1.f);
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char *>(r.data()), std::streamsize(r.size() * 4));
    }
    const SampleArray mapped = SampleArray::mapFile(path, 0, r.size(), SampleType::Float32);
    const SampleArray whole = SampleArray::fromChunks(ChunkStore(mapped, 8));
    EXPECT_EQ(whole.floats().data(), mapped.floats().data());
    EXPECT_EQ(whole.slice(3, 12).floats().data(), mapped.floats().data() + 3);
    EXPECT_EQ(whole.slice(3, 12).copy().floats().data(), mapped.floats().data() + 3);

    // A gap breaks the run: the flat view is a copy with the samples either side of it.
    ChunkStore cut(mapped, 8);
    cut.erase(5, 30);
    const SampleArray joined = SampleArray::fromChunks(cut);
    std::vector<double> want(r.begin(), r.begin() + 5);
    want.insert(want.end(), r.begin() + 30, r.end());
    EXPECT_EQ(std::vector<double>(joined.floats().begin(), joined.floats().end()), want);

    // Writing in place over a borrowed mapping leaves the file and the mapping as they were.
    SampleArray live = whole;
    live.mutableView<float>()[0] = -5;
    EXPECT_EQ(live.at(0), -5.0);
    EXPECT_EQ(mapped.at(0), 1.0);
    EXPECT_EQ(SampleArray::mapFile(path, 0, r.size(), SampleType::Float32).at(0), 1.0);
}

TEST(ChunkedSampleArray, lazySourcesConvertOnlyTheRangesRead)
{
    const size_t k = SampleArray::kChunk, n = 4 * k;
    Lazy l = lazy(n);
    const SampleArray a = SampleArray::fromChunks(ChunkStore(l.array, 2 * k));
    double sum = 0;
    a.visitChunks(k, k + 3, [&](size_t, auto s) {
        for (auto v : s)
            sum += v;
    });
    EXPECT_EQ(l.source->converted.load(), k + 3);
    EXPECT_LE(l.source->longest.load(), k);
    EXPECT_EQ(a.at(n - 1), CountingSource::value(n - 1));
    EXPECT_EQ(a.toDoubles()[2 * k], double(CountingSource::value(2 * k)));
}

// The file mapped at address p, "" for anonymous memory (from /proc/self/maps).
std::string fileMappedAt(const void *p)
{
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<uintptr_t>(p);
    for (std::string line; std::getline(maps, line);) {
        uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2 || at < from || at >= to)
            continue;
        const auto slash = line.find('/');
        return slash == std::string::npos ? std::string() : line.substr(slash);
    }
    return "unmapped";
}

// A written trace's flat view maps the file pages its stretches lie in (the recording, the
// spill file) rather than copying them; in-place writes then copy only the pages written.
TEST(ChunkedSampleArray, flatViewsOfWrittenTracesKeepEveryValue)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/trace.f32").toStdString();
    const size_t page = 1024, n = 5 * page + 100; // chunks of one 4 KiB page of float32
    std::vector<float> r(n);
    std::iota(r.begin(), r.end(), 0.f);
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char *>(r.data()), std::streamsize(r.size() * 4));
    }
    const SampleArray mapped = SampleArray::mapFile(path, 0, n, SampleType::Float32);
    struct Case {
        const char *what;
        size_t writeAt, writeCount;
        size_t eraseFrom, eraseTo; // applied after the write
        bool spill;
    } cases[] = {
        {"a spilled whole chunk", page, page, 0, 0, true},
        {"a heap write across chunks", page - 3, 10, 0, 0, false},
        {"spilled, into the short tail", 5 * page + 10, 90, 0, 0, true},
        {"spilled, then shifted off the page grid", 2 * page, page, 5, 6, true},
    };
    for (const Case &c : cases) {
        ChunkStore store(mapped, page);
        std::vector<float> values(c.writeCount, -7.f);
        store.write(c.writeAt, std::span<const float>(values));
        if (c.spill) {
            EXPECT_GT(store.spill(dir.path().toStdString()), 0u) << c.what;
        }
        store.erase(c.eraseFrom, c.eraseTo);
        std::vector<double> want(r.begin(), r.end());
        std::fill_n(want.begin() + std::ptrdiff_t(c.writeAt), c.writeCount, -7.0);
        want.erase(want.begin() + std::ptrdiff_t(c.eraseFrom),
                   want.begin() + std::ptrdiff_t(c.eraseTo));

        SampleArray a = SampleArray::fromChunks(store);
        const SampleArray backup = a.copy();
        const auto flat = a.floats();
        EXPECT_EQ(std::vector<double>(flat.begin(), flat.end()), want) << c.what;
        if (c.eraseTo == 0) {
            EXPECT_EQ(fileMappedAt(flat.data() + 3 * page), path) << c.what;
            if (c.spill) {
                EXPECT_NE(fileMappedAt(flat.data() + c.writeAt + 10).find(".orvane-samples-"),
                          std::string::npos)
                    << c.what;
            }
        }
        a.mutableView<float>()[n - 50] = 1e6f;
        EXPECT_EQ(a.at(n - 50), 1e6) << c.what;
        EXPECT_EQ(backup.at(n - 50), want[n - 50]) << c.what;
        EXPECT_EQ(mapped.at(n - 50), double(r[n - 50])) << c.what;
    }
}

// Releasing resident pages after a long pass drops only pages the files hold again: samples
// copied in or written in place (which the file does not hold) keep their values.
TEST(ChunkedSampleArray, releasingResidentPagesKeepsEverySample)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/trace.f32").toStdString();
    const size_t page = 1024, n = 600 * page; // long enough for passes to drop behind them
    std::vector<float> r(n);
    std::iota(r.begin(), r.end(), 0.f);
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char *>(r.data()), std::streamsize(r.size() * 4));
    }
    const SampleArray mapped = SampleArray::mapFile(path, 0, n, SampleType::Float32);
    ChunkStore store(mapped, 300 * page);
    std::vector<float> spilled(300 * page, -1.f), heap(5, -2.f);
    store.write(0, std::span<const float>(spilled));
    store.spill(dir.path().toStdString());
    store.write(400 * page + 3, std::span<const float>(heap));
    std::vector<double> want(r.begin(), r.end());
    std::fill_n(want.begin(), 300 * page, -1.0);
    std::fill_n(want.begin() + 400 * page + 3, 5, -2.0);

    const SampleArray a = SampleArray::fromChunks(store);
    EXPECT_EQ(a.toDoubles(), want); // drops behind as it reads
    const auto flat = a.floats();
    a.releaseResidentPages();
    EXPECT_EQ(std::vector<double>(flat.begin(), flat.end()), want);

    SampleArray written = mapped.copy();
    written.mutableView<float>()[7] = 99;
    written.releaseResidentPages();
    EXPECT_EQ(written.at(7), 99.0);
    mapped.floats();
    mapped.releaseResidentPages();
    EXPECT_EQ(mapped.toDoubles(), std::vector<double>(r.begin(), r.end()));
}

// Moved off its file while other threads read it, every mapping of a recording (its own, a
// copy's, a written copy's, a flat view assembled over its chunks) reads the same samples at
// the same address, keeps its writes and its access, and the file is no longer mapped.
TEST(MappedSampleArray, mappingsMoveOffTheirFileAndKeepEverySample)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/trace.f32").toStdString();
    const size_t page = 1024, n = 600 * page + 17;
    std::vector<float> r(n);
    std::iota(r.begin(), r.end(), 0.f);
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char *>(r.data()), std::streamsize(r.size() * 4));
    }
    const std::vector<double> want(r.begin(), r.end());
    const SampleArray mapped = SampleArray::mapFile(path, 0, n, SampleType::Float32);
    const SampleArray copied = mapped.copy();
    SampleArray written = mapped.copy();
    written.mutableView<float>()[7] = 99;
    ChunkStore store(mapped, 300 * page);
    const std::vector<float> heap(5, -2.f);
    store.write(400 * page + 3, std::span<const float>(heap));
    SampleArray chunked = SampleArray::fromChunks(store);
    std::vector<double> wantChunked = want;
    std::fill_n(wantChunked.begin() + 400 * page + 3, 5, -2.0);
    const float *assembled = chunked.floats().data();
    ASSERT_EQ(fileMappedAt(assembled + 3 * page), path);
    ASSERT_EQ(mappedFiles(mapped).size(), 1u);
    EXPECT_EQ(mappedFiles(chunked), mappedFiles(mapped));
    EXPECT_TRUE(mappedFiles(SampleArray::fromVector(std::vector<float>{1})).empty());

    const float *own = mapped.floats().data();
    std::atomic<bool> done{false};
    std::atomic<size_t> wrong{0};
    std::thread reader([&] {
        for (size_t k = 0; !done; k = (k + 4099) % n)
            wrong += own[k] != r[k] || assembled[k] != float(wantChunked[k]);
    });
    const FileId file = mappedFiles(mapped).front();
    moveMappingsOff(file, dir.path().toStdString());
    done = true;
    reader.join();
    EXPECT_EQ(wrong, 0u);

    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        EXPECT_EQ(line.find(path), std::string::npos) << line;
    EXPECT_EQ(mapped.floats().data(), own);
    EXPECT_EQ(chunked.floats().data(), assembled);
    EXPECT_EQ(mapped.toDoubles(), want);
    EXPECT_EQ(copied.toDoubles(), want);
    EXPECT_EQ(chunked.toDoubles(), wantChunked);
    EXPECT_EQ(written.at(7), 99.0);
    EXPECT_EQ(written.at(8), 8.0);
    // Written, copied and assembled again after the move: all from the copy.
    written.mutableView<float>()[8] = 98;
    chunked.mutableView<float>()[9] = 97;
    EXPECT_EQ(written.at(8), 98.0);
    EXPECT_EQ(chunked.at(9), 97.0);
    EXPECT_EQ(mapped.at(9), 9.0);
    const SampleArray again = mapped.copy();
    EXPECT_EQ(again.toDoubles(), want);
    EXPECT_NE(fileMappedAt(again.floats().data()), path);
    ASSERT_EQ(mappedFiles(mapped).size(), 1u);
    EXPECT_NE(mappedFiles(mapped).front(), file);
}
