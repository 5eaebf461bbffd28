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

// A channel's samples read from the mapped file and scaled to float32 where a consumer reads
// them, through the same conversion as the whole-channel decode.
class LayoutSource final : public orvane::SampleSource {
public:
    LayoutSource(std::shared_ptr<const MappedFile> file, ChannelLayout layout)
        : m_file(std::move(file)), m_layout(std::move(layout))
    {
        m_starts.reserve(m_layout.runs.size());
        for (const auto &r : m_layout.runs) {
            m_starts.push_back(m_size);
            m_size += r.count;
        }
    }

    size_t size() const override { return size_t(m_size); }

    void read(size_t first, std::span<float> out) const override
    {
        if (out.empty())
            return;
        size_t ri = size_t(std::upper_bound(m_starts.begin(), m_starts.end(), uint64_t(first)) -
                           m_starts.begin()) -
                    1;
        size_t done = 0;
        // Empty runs share their start with the next one: skip them.
        while (done < out.size() && ri < m_layout.runs.size()) {
            const uint64_t within = first + done - m_starts[ri];
            const uint64_t take =
                std::min<uint64_t>(out.size() - done, m_layout.runs[ri].count - within);
            if (take)
                m_layout.readRun(m_file->bytes(), ri, within, out.subspan(done, size_t(take)));
            done += size_t(take);
            ++ri;
        }
    }

private:
    std::shared_ptr<const MappedFile> m_file;
    ChannelLayout m_layout;
    std::vector<uint64_t> m_starts;
    uint64_t m_size = 0;
};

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
    // Kept in the file and scaled where read: opening costs no pass over the samples.
    if (narrow)
        return SampleArray::fromSource(std::make_shared<LayoutSource>(file.shared(), layout));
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
