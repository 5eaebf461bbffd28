#include "fileio/datafileio/abfheader.h"
#include "fileio/datafileio/channelsamples.h"
#include "fileio/datafileio/tdmsparser.h"
#include "fileio/datafileio/xdatheader.h"

#include "readertestutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <cstring>

using namespace orvane;
using namespace orvane::fileio;

namespace {

using orvane::SampleArray;

// Bit patterns, so that -0.0 and NaN payloads count too.
template <typename T> std::vector<uint64_t> bits(std::span<const T> v)
{
    std::vector<uint64_t> b(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if constexpr (sizeof(T) == 4)
            b[i] = std::bit_cast<uint32_t>(v[i]);
        else
            b[i] = std::bit_cast<uint64_t>(v[i]);
    }
    return b;
}
template <typename T> std::vector<uint64_t> bits(const std::vector<T> &v)
{
    return bits(std::span<const T>(v));
}

// The whole-channel scaling the readers did at open.
template <typename T = float>
std::vector<T> wholeScaling(const MappedFile &file, const ChannelLayout &layout)
{
    std::vector<T> v(layout.length());
    layout.read(file.bytes(), 0, v);
    return v;
}

// Every way of reading a lazy channel gives the whole-channel scaling bit for bit: chunks over
// ranges whose ends fall off the chunk grid, a slice's own view, single samples, the flat view.
template <typename T>
void expectSameAs(const MappedFile &file, const ChannelLayout &layout, const std::string &what)
{
    SCOPED_TRACE(what + (sizeof(T) == 8 ? " (float64)" : ""));
    const std::vector<T> want = wholeScaling<T>(file, layout);
    const SampleArray a = channelSamples(file, layout, sizeof(T) == 8);
    ASSERT_EQ(a.size(), want.size());
    ASSERT_EQ(a.itemSize(), sizeof(T));
    if (want.empty())
        return;
    EXPECT_TRUE(a.isLazy());
    const size_t n = want.size(), k = SampleArray::kChunk;
    const std::pair<size_t, size_t> ranges[] = {
        {0, n}, {1, n - 1}, {k - 1, 2 * k + 3}, {n / 3, n / 2 + 7}, {n - 1, 1}};
    for (const auto &[first, count] : ranges) {
        std::vector<T> got;
        size_t next = std::min(first, n);
        a.visitChunks(first, count, [&](size_t at, auto chunk) {
            EXPECT_EQ(at, next);
            EXPECT_LE(chunk.size(), k);
            got.insert(got.end(), chunk.begin(), chunk.end());
            next += chunk.size();
        });
        const size_t b = std::min(first, n), e = std::min(n, b + count);
        EXPECT_EQ(bits(got), bits(std::span(want).subspan(b, e - b))) << first << "+" << count;
    }
    EXPECT_EQ(bits(std::vector<T>{T(a.at(n - 1))}), bits(std::vector<T>{want[n - 1]}));
    // Slices last: the one over the whole channel converts it.
    for (const auto &[first, count] : ranges) {
        const size_t b = std::min(first, n), e = std::min(n, b + count);
        EXPECT_EQ(bits(a.slice(b, e).template view<T>()), bits(std::span(want).subspan(b, e - b)));
    }
    EXPECT_EQ(bits(a.view<T>()), bits(want));
}

void expectSameAsWholeScaling(const MappedFile &file, const ChannelLayout &layout,
                              const std::string &what)
{
    // float32 for narrow sources unless float64 is asked for; float64 always when it is.
    if (sampleTypeSize(layout.type) <= 2 || layout.type == fileio::SampleType::Float32)
        expectSameAs<float>(file, layout, what);
    expectSameAs<double>(file, layout, what);
}

TEST(ChannelSamples, integerFixturesStayLazyAndScaleAsTheWholeFileDid)
{
    const QDir abfDir(QString::fromStdString(test::dataPath("fileio/abf")));
    int checked = 0;
    for (const QString &name : abfDir.entryList({"*.abf"}, QDir::Files)) {
        const auto file = MappedFile::open(abfDir.filePath(name));
        const AbfInfo info = parseAbf(ByteReader(file->bytes(), name.toStdString()));
        for (size_t s = 0; s < info.sweeps.size(); ++s)
            for (size_t c = 0; c < info.channels.size(); ++c, ++checked)
                expectSameAsWholeScaling(*file, abfChannelLayout(info, s, c),
                                         name.toStdString() + " sweep " + std::to_string(s) +
                                             " channel " + std::to_string(c));
    }
    const QDir tdmsDir(QString::fromStdString(test::dataPath("fileio/tdms")));
    for (const QString &name : tdmsDir.entryList({"*.tdms"}, QDir::Files)) {
        const auto file = MappedFile::open(tdmsDir.filePath(name));
        const TdmsContents contents = parseTdms(ByteReader(file->bytes(), name.toStdString()));
        for (const TdmsGroup &g : contents.groups)
            for (const TdmsChannel &ch : g.channels) {
                if (ch.kind != TdmsChannel::Kind::Layout || ch.layout.isPlain())
                    continue;
                expectSameAsWholeScaling(*file, ch.layout, name.toStdString() + " " + ch.name);
                ++checked;
            }
    }
    const QString xdat = QString::fromStdString(test::dataPath("fileio/xdat/small.xdat"));
    const auto file = MappedFile::open(xdat);
    const XdatHeader h = parseXdat(ByteReader(file->bytes(), "small.xdat"));
    for (int c = 0; c < 2; ++c, ++checked)
        expectSameAsWholeScaling(*file, xdatChannelLayout(h, c), "small.xdat " + std::to_string(c));
    EXPECT_GT(checked, 20);
}

// Interleaved big-endian int16 channels in runs of odd lengths (as sweeps and TDMS segments
// lie), with a gain and offset, long enough for several chunks and a partial last one.
TEST(ChannelSamples, interleavedRunsAcrossChunkBoundaries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("interleaved.bin");
    const size_t channels = 3, header = 7;
    const uint64_t counts[] = {5, 0, SampleArray::kChunk + 11, 1, 2 * SampleArray::kChunk - 3};
    std::string bytes(header, 'h');
    ChannelLayout layouts[channels];
    for (size_t c = 0; c < channels; ++c) {
        layouts[c].type = fileio::SampleType::Int16;
        layouts[c].bigEndian = true;
        layouts[c].gain = 0.030517578125 * double(c + 1) / 3.0;
        layouts[c].offset = c == 1 ? 0.0 : -1.25;
    }
    uint32_t x = 12345;
    for (uint64_t count : counts) {
        for (size_t c = 0; c < channels; ++c)
            layouts[c].runs.push_back({bytes.size() + 2 * c, count, 2 * channels});
        for (uint64_t i = 0; i < count * channels; ++i) {
            x = x * 1103515245u + 12345u;
            bytes.push_back(char(x >> 24));
            bytes.push_back(char(x >> 16));
        }
        bytes.append(3, 'g'); // a gap between runs
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    auto file = MappedFile::open(path);
    for (size_t c = 0; c < channels; ++c) {
        // The scaling itself, sample by sample: float(raw * gain + offset) in double.
        std::vector<float> direct;
        for (const SampleRun &r : layouts[c].runs)
            for (uint64_t i = 0; i < r.count; ++i) {
                const auto *p =
                    reinterpret_cast<const uint8_t *>(bytes.data()) + r.byteOffset + i * r.stride;
                const auto raw = int16_t(uint16_t(p[0] << 8 | p[1]));
                direct.push_back(float(double(raw) * layouts[c].gain + layouts[c].offset));
            }
        EXPECT_EQ(bits(wholeScaling(*file, layouts[c])), bits(direct)) << c;
        expectSameAsWholeScaling(*file, layouts[c], "channel " + std::to_string(c));
    }
    // The channel keeps the file mapped after the reader lets go of it.
    const SampleArray kept = channelSamples(*file, layouts[2]).slice(3, 40000);
    const std::vector<float> want = wholeScaling(*file, layouts[2]);
    const std::weak_ptr<const MappedFile> watch = file;
    file.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(bits(kept.view<float>()), bits(std::span<const float>(want).subspan(3, 40000 - 3)));
}

// A writable private map is charged in full against the commit limit, which refused files larger
// than memory and swap: the reader's map must be read-only.
TEST(ChannelSamples, filesAreMappedReadOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mapped.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1 << 16, 'x'));
    }
    const auto file = MappedFile::open(path);
    const auto at = reinterpret_cast<uintptr_t>(file->bytes().data());
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    bool found = false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> cols = line.split(' ');
        if (cols.size() < 2)
            continue;
        const QList<QByteArray> range = cols[0].split('-');
        if (range.size() != 2 || range[0].toULongLong(nullptr, 16) != at)
            continue;
        found = true;
        EXPECT_EQ(cols[1], QByteArray("r--p")) << line.toStdString();
    }
    EXPECT_TRUE(found);
}

} // namespace
