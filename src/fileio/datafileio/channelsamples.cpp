#include "fileio/datafileio/channelsamples.h"

#include "fileio/datafileio/bytereader.h"
#include "lib/parallel/pool.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace orvane::fileio {

namespace {

constexpr uint64_t kBlock = uint64_t(1) << 20;

template <typename T>
void decode(const MappedFile &file, const ChannelLayout &layout, std::span<T> out)
{
    // Prefix sums of the runs, so each block finds its first run by binary search.
    std::vector<uint64_t> starts;
    starts.reserve(layout.runs.size());
    uint64_t n = 0;
    for (const auto &r : layout.runs) {
        starts.push_back(n);
        n += r.count;
    }
    const size_t blocks = size_t((out.size() + kBlock - 1) / kBlock);
    parallel::run(blocks, [&](size_t b) {
        const uint64_t first = b * kBlock;
        const uint64_t last = std::min<uint64_t>(out.size(), first + kBlock);
        size_t ri =
            size_t(std::upper_bound(starts.begin(), starts.end(), first) - starts.begin()) - 1;
        uint64_t pos = first;
        ChannelLayout one = layout;
        one.runs.resize(1);
        while (pos < last && ri < layout.runs.size()) {
            one.runs[0] = layout.runs[ri];
            const uint64_t within = pos - starts[ri];
            const uint64_t take = std::min(last - pos, layout.runs[ri].count - within);
            one.read(file.bytes(), within, out.subspan(size_t(pos), size_t(take)));
            pos += take;
            ++ri;
        }
    });
}

} // namespace

SampleArray channelSamples(const MappedFile &file, const ChannelLayout &layout, bool wide)
{
    const uint64_t n = layout.length();
    layout.check(file.size(), file.path().toStdString());
    if (n == 0)
        return SampleArray::fromVector(std::vector<float>{});
    const bool floatSource =
        layout.type == fileio::SampleType::Float32 || layout.type == fileio::SampleType::Float64;
    // Mapped only where the samples are aligned for their type (TDMS data may start at any
    // byte); otherwise they are copied in the pass below.
    if (floatSource && layout.isPlain() &&
        layout.runs[0].byteOffset % sampleTypeSize(layout.type) == 0)
        return SampleArray::mapFile(file.path().toStdString(), layout.runs[0].byteOffset, size_t(n),
                                    layout.type == fileio::SampleType::Float32
                                        ? orvane::SampleType::Float32
                                        : orvane::SampleType::Float64);
    const bool narrow =
        !wide && (sampleTypeSize(layout.type) <= 2 || layout.type == fileio::SampleType::Float32);
    if (narrow) {
        SampleArray a = SampleArray::uninitialized(orvane::SampleType::Float32, size_t(n));
        decode(file, layout, a.mutableView<float>());
        return a;
    }
    SampleArray a = SampleArray::uninitialized(orvane::SampleType::Float64, size_t(n));
    decode(file, layout, a.mutableView<double>());
    return a;
}

FileStamp modificationStamp(const QString &path)
{
    const QFileInfo info(path);
    const QDateTime t = info.lastModified();
    if (!t.isValid())
        throw ReadError(path.toStdString() + ": the modification time cannot be read");
    return {t.toString("yyyyMMdd").toStdString(), t.toString("HH:mm:ss").toStdString()};
}

} // namespace orvane::fileio
