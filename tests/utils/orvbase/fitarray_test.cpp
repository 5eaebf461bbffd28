// The fit array an extraction attaches: its chunks (time from the rate, the current as a view,
// fitted columns as a base with writes) read as the whole float64 columns would, and its save
// writes the very file those columns give. Plain vectors with the writes applied in order are
// the model every read is checked against.

#include "utils/orvbase/fitarray.h"

#include "lib/h5/hdfstore.h"
#include "support/testsupport.h"
#include "utils/orvbase/chunkstore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <random>
#include <thread>

using namespace orvane;

namespace {

std::vector<float> noisyTrace(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(-100.f, 3.f);
    std::vector<float> v(n);
    for (float &x : v)
        x = noise(rng);
    return v;
}

// Overlapping fills and value writes, some at the ends, in an order that matters.
std::vector<FitWrite> randomWrites(size_t n, size_t count, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<FitWrite> w;
    for (size_t k = 0; k < count; ++k) {
        const size_t first = k % 5 == 0 ? 0 : rng() % n;
        const size_t len = std::min(n - first, size_t(1 + rng() % 300));
        FitWrite one{first, len, -60.0 - double(k), {}};
        if (k % 3 == 1)
            for (size_t i = 0; i < len; ++i)
                one.values.push_back(double(k) + double(i) * 0.25);
        w.push_back(std::move(one));
    }
    w.push_back({n - 7, 7, 1.5, {}});
    return w;
}

std::vector<double> applied(std::vector<double> base, const std::vector<FitWrite> &writes)
{
    for (const FitWrite &w : writes)
        for (size_t i = 0; i < w.count; ++i)
            base[w.first + i] = w.values.empty() ? w.value : w.values[i];
    return base;
}

std::vector<double> column(const FitArray &a, size_t col)
{
    std::vector<double> v(a.rowCount());
    a.read(col, 0, v);
    return v;
}

} // namespace

TEST(FitArray, chunksReadAsTheWholeColumns)
{
    const size_t n = 5003;
    const std::vector<float> trace = noisyTrace(n, 3);
    const std::vector<double> asDouble(trace.begin(), trace.end());
    // The current and a fitted base as a flat array, as small chunks (a filtered channel) and,
    // for the second fit, a float64 trace held by its owner (a denoised one).
    const SampleArray flat = SampleArray::fromVector(trace);
    const SampleArray chunked = SampleArray::fromChunks(ChunkStore(flat.copy(), 64));
    auto denoised = std::make_shared<const std::vector<double>>(asDouble);
    for (const SampleArray &current : {flat, chunked}) {
        const auto w1 = randomWrites(n, 200, 5), w2 = randomWrites(n, 40, 9);
        std::vector<FitArray::FittedColumn> fits;
        fits.push_back({current, {}, {}, w1});
        fits.push_back({SampleArray(), *denoised, denoised, w2});
        const auto a = FitArray::fromExtraction(12.3456, 250000, current, std::move(fits));
        ASSERT_EQ(a->shape(), std::make_pair(n, size_t(4)));
        EXPECT_TRUE(a->isStreamed());
        // The time is the expression the whole column was filled with, to the last bit.
        const auto t = column(*a, 0);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(t[i], 12.3456 + double(i) / 250000.0 * 1000);
        EXPECT_EQ(column(*a, 1), asDouble);
        const auto fit1 = applied(asDouble, w1), fit2 = applied(asDouble, w2);
        EXPECT_EQ(column(*a, 2), fit1);
        EXPECT_EQ(column(*a, 3), fit2);
        // Chunks that start and end inside written stretches.
        std::mt19937 rng(11);
        for (int k = 0; k < 200; ++k) {
            const size_t first = rng() % n, len = rng() % (n - first + 1);
            std::vector<double> got(len);
            a->read(2, first, got);
            ASSERT_TRUE(std::equal(got.begin(), got.end(), fit1.begin() + std::ptrdiff_t(first)));
        }
        EXPECT_EQ(a->iat(17, 2), Value(fit1[17]));
        EXPECT_EQ(a->toFrame().columnAt(2).toDoubles(), fit1);
        // Only the writes are held: no sample is copied.
        EXPECT_LT(a->ownBytes(), n * sizeof(double));
    }
}

TEST(FitArray, refusesWhatDoesNotFit)
{
    const SampleArray current = SampleArray::fromVector(std::vector<float>(10, 1.f));
    EXPECT_THROW(FitArray::fromExtraction(0, 0, current, {}), std::invalid_argument);
    EXPECT_THROW(
        FitArray::fromExtraction(0, 1e4, current,
                                 {{SampleArray::fromVector(std::vector<float>(9)), {}, {}, {}}}),
        std::invalid_argument);
    EXPECT_THROW(FitArray::fromExtraction(0, 1e4, current, {{current, {}, {}, {{8, 3, 0.0, {}}}}}),
                 std::invalid_argument);
    const auto a = FitArray::fromExtraction(0, 1e4, current, {});
    std::vector<double> out(3);
    EXPECT_THROW(a->read(1, 8, out), std::out_of_range);
    EXPECT_THROW(a->read(2, 0, out), std::out_of_range);
}

// The streamed save writes the datasets of the whole frame byte for byte: the frame with its
// RangeIndex, and with the same row labels as explicit integers (the layout every earlier
// version wrote), make the same file.
TEST(FitArray, savesTheFileTheWholeFrameGives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Several blosc chunks of rows, the last one partial.
    const size_t n = 70001;
    const std::vector<float> trace = noisyTrace(n, 21);
    const SampleArray current =
        SampleArray::fromChunks(ChunkStore(SampleArray::fromVector(trace), 4096));
    const auto a = FitArray::fromExtraction(5.0, 100000, current,
                                            {{current, {}, {}, randomWrites(n, 300, 2)}});
    const frame::Frame whole = a->toFrame();
    std::vector<int64_t> labels(n);
    for (size_t i = 0; i < n; ++i)
        labels[i] = int64_t(i);
    frame::Frame explicitRows = whole;
    explicitRows.setIndex(frame::Index(labels));

    const uint32_t from = test::unixSeconds() - 2;
    auto save = [&](const std::string &name, auto &&put) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        h5::HDFStore store(path, h5::HDFStore::Mode::Write);
        store.root().setAttribute("sheetlist", Value::list({Value("result")}));
        put(store);
        store.close();
        return path;
    };
    const std::string streamed =
        save("streamed.orvtb", [&](h5::HDFStore &s) { a->put(s, "result/fitdata"); });
    const std::string framed =
        save("framed.orvtb", [&](h5::HDFStore &s) { s.put("result/fitdata", whole); });
    const std::string integers =
        save("integers.orvtb", [&](h5::HDFStore &s) { s.put("result/fitdata", explicitRows); });
    const uint32_t to = test::unixSeconds() + 2;
    EXPECT_TRUE(test::sameButTimes(test::readFile(streamed), test::readFile(framed), from, to));
    EXPECT_TRUE(test::sameButTimes(test::readFile(streamed), test::readFile(integers), from, to));

    // Read back, it is the frame, and saves as that frame.
    h5::HDFStore back(streamed, h5::HDFStore::Mode::Read);
    const FitArray read(back.get("result/fitdata"));
    EXPECT_FALSE(read.isStreamed());
    ASSERT_EQ(read.shape(), a->shape());
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(column(read, k), column(*a, k));
}

// A long fit array read from a file stays in the file: its columns are decoded chunk by chunk
// as they are read, from several threads, after the store is closed, and it saves back the
// file it came from. Mixed blocks (a float32 current beside float64 columns) read the same.
TEST(FitArray, longStoredArraysReadFromTheFileChunks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const size_t n = 400'003; // more cells than are read whole, the last chunk partial
    const std::vector<float> trace = noisyTrace(n, 31);
    const SampleArray current = SampleArray::fromVector(trace);
    const auto a = FitArray::fromExtraction(2.5, 250000, current,
                                            {{current, {}, {}, randomWrites(n, 500, 4)}});
    std::vector<std::pair<Value, frame::Column>> mixed;
    mixed.emplace_back(int64_t(0), frame::Column::float64(column(*a, 0)));
    mixed.emplace_back(int64_t(1), frame::Column::float32(trace));
    mixed.emplace_back(int64_t(2), frame::Column::float64(column(*a, 2)));
    struct Case {
        const char *what;
        std::function<void(h5::HDFStore &)> put;
    } cases[] = {
        {"float64", [&](h5::HDFStore &s) { a->put(s, "result/fitdata"); }},
        {"float32 current",
         [&](h5::HDFStore &s) {
             s.put("result/fitdata", frame::Frame::fromColumns(std::move(mixed)));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.filePath(QString(c.what) + ".orvtb").toStdString();
        {
            h5::HDFStore store(path, h5::HDFStore::Mode::Write);
            c.put(store);
            store.close();
        }
        FitArrayPtr back;
        {
            h5::HDFStore store(path, h5::HDFStore::Mode::Read);
            back = FitArray::fromStore(store, "result/fitdata");
            store.close();
        }
        ASSERT_TRUE(back->isStreamed());
        ASSERT_EQ(back->shape(), a->shape());
        EXPECT_LT(back->ownBytes(), n);
        for (size_t k = 0; k < 3; ++k) {
            // Chunks read at once from several threads, across chunk edges.
            std::vector<double> got(n);
            std::vector<std::thread> readers;
            for (size_t t = 0; t < 4; ++t)
                readers.emplace_back([&, t] {
                    for (size_t first = t * 7919; first < n; first += 4 * 7919)
                        back->read(k, first,
                                   std::span<double>(got).subspan(
                                       first, std::min<size_t>(7919, n - first)));
                });
            for (std::thread &r : readers)
                r.join();
            EXPECT_EQ(got, column(*a, k)) << "column " << k;
        }
        EXPECT_EQ(back->at(n - 1, 1), double(trace.back()));
        std::vector<double> past(2);
        EXPECT_THROW(back->read(0, n - 1, past), std::out_of_range);
        // Saved again, it is the file it was read from.
        const std::string again = dir.filePath(QString(c.what) + "-again.orvtb").toStdString();
        const uint32_t from = test::unixSeconds() - 2;
        {
            h5::HDFStore store(again, h5::HDFStore::Mode::Write);
            back->put(store, "result/fitdata");
            store.close();
        }
        h5::HDFStore first(path, h5::HDFStore::Mode::Read), second(again, h5::HDFStore::Mode::Read);
        const frame::Frame want = first.get("result/fitdata"), got = second.get("result/fitdata");
        ASSERT_EQ(got.columnCount(), 3u);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(got.columnAt(k).toDoubles(), want.columnAt(k).toDoubles());
        if (std::string(c.what) == "float64") {
            EXPECT_TRUE(test::sameButTimes(test::readFile(path), test::readFile(again), from,
                                           test::unixSeconds() + 2));
        }
    }
}

// A short one is read whole, as it always was.
TEST(FitArray, shortStoredArraysKeepTheirFrame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("short.orvtb").toStdString();
    {
        h5::HDFStore store(path, h5::HDFStore::Mode::Write);
        store.put("result/fitdata", frame::Frame::fromColumns(
                                        {{int64_t(0), frame::Column::float64({1.0, 2.0, 3.0})}}));
        store.close();
    }
    h5::HDFStore store(path, h5::HDFStore::Mode::Read);
    const FitArrayPtr back = FitArray::fromStore(store, "result/fitdata");
    EXPECT_FALSE(back->isStreamed());
    EXPECT_EQ(column(*back, 0), (std::vector<double>{1, 2, 3}));
}

// Handed over to a copy of its own while other threads read it, a long stored array reads
// the same rows from start to end, and no longer holds its file.
TEST(FitArray, aLongStoredArrayKeepsItsRowsInACopyOfItsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const size_t n = 400'003;
    const SampleArray current = SampleArray::fromVector(noisyTrace(n, 7));
    const auto a =
        FitArray::fromExtraction(0, 100000, current, {{current, {}, {}, randomWrites(n, 300, 9)}});
    const std::string path = dir.filePath("fits.orvtb").toStdString();
    {
        h5::HDFStore store(path, h5::HDFStore::Mode::Write);
        a->put(store, "result/fitdata");
        store.close();
    }
    FitArrayPtr back;
    {
        h5::HDFStore store(path, h5::HDFStore::Mode::Read);
        back = FitArray::fromStore(store, "result/fitdata");
        store.close();
    }
    ASSERT_TRUE(back->isStreamed());
    auto descriptorsOnFile = [&] {
        int open = 0;
        for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
            open +=
                fd.symLinkTarget() == QFileInfo(QString::fromStdString(path)).canonicalFilePath();
        return open;
    };
    ASSERT_EQ(descriptorsOnFile(), 1);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (size_t t = 0; t < 3; ++t)
        readers.emplace_back([&, t] {
            std::vector<double> got(5003), want(5003);
            for (size_t first = t * 997; !done; first = (first + 65'537) % (n - got.size())) {
                back->read(2, first, got);
                a->read(2, first, want);
                wrong += got != want;
            }
        });
    back->keepOwnCopy();
    back->keepOwnCopy(); // a second hand-over has nothing left to do
    done = true;
    for (std::thread &r : readers)
        r.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(descriptorsOnFile(), 0);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(column(*back, k), column(*a, k)) << "column " << k;
}
