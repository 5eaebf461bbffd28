#include "fileio/datafileio/channelsamples.h"

#include "fileio/datafileio/bytereader.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace orvane::fileio {

namespace {

// A channel's samples read from the mapped file and scaled to float32 or float64 where a
// consumer reads them, through the same per-run conversion the whole-channel decode used.
class LayoutSource final : public orvane::SampleSource {
public:
    LayoutSource(std::shared_ptr<const MappedFile> file, ChannelLayout layout,
                 orvane::SampleType type)
        : m_file(std::move(file)), m_layout(std::move(layout)), m_type(type)
    {
        m_starts.reserve(m_layout.runs.size());
        for (const auto &r : m_layout.runs) {
            m_starts.push_back(m_size);
            m_size += r.count;
        }
    }

    size_t size() const override { return size_t(m_size); }
    orvane::SampleType dtype() const override { return m_type; }
    void read(size_t first, std::span<float> out) const override { readAny(first, out); }
    void read(size_t first, std::span<double> out) const override { readAny(first, out); }
    std::optional<std::string> changedOnDisk() const override { return told(m_file->change()); }
    std::optional<std::string> rangeChangedOnDisk(size_t first, size_t count) const override
    {
        const auto [from, to] = bytesOf(first, count);
        return from < to ? told(m_file->change(from, to)) : knownChange();
    }
    void prepareRead(size_t first, size_t count) const override
    {
        const auto [from, to] = bytesOf(first, count);
        if (from < to)
            m_file->prepareRead(from, to);
    }
    std::optional<std::string> verifyAsOpened(size_t first, size_t count) const override
    {
        const auto [from, to] = bytesOf(first, count);
        return from < to ? told(m_file->verify(from, to)) : knownChange();
    }
    std::optional<std::string> knownChange() const override { return told(m_file->knownChange()); }

private:
    template <typename T> void readAny(size_t first, std::span<T> out) const
    {
        if (out.empty())
            return;
        size_t ri = runAt(first);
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
        // A file cut short reads zeros past its end, a rewritten one its new bytes: the array
        // reading this source asks changedOnDisk() after every read, whatever its size.
    }

    // The bytes samples [first, first + count) lie in, from the first one's to the end of the
    // last one's; none when count is 0.
    std::pair<uint64_t, uint64_t> bytesOf(size_t first, size_t count) const
    {
        const uint64_t item = fileio::sampleTypeSize(m_layout.type);
        uint64_t from = UINT64_MAX, to = 0;
        const uint64_t last = first + count;
        for (size_t ri = count ? runAt(first) : m_layout.runs.size();
             ri < m_layout.runs.size() && m_starts[ri] < last; ++ri) {
            const SampleRun &r = m_layout.runs[ri];
            const uint64_t a = std::max<uint64_t>(first, m_starts[ri]) - m_starts[ri];
            const uint64_t b = std::min<uint64_t>(last, m_starts[ri] + r.count) - m_starts[ri];
            if (a >= b)
                continue;
            from = std::min(from, r.byteOffset + a * r.stride);
            to = std::max(to, r.byteOffset + (b - 1) * r.stride + item);
        }
        return {from, to};
    }
    static std::optional<std::string> told(std::string c)
    {
        return c.empty() ? std::nullopt : std::optional(std::move(c));
    }
    // The run sample `first` lies in.
    size_t runAt(size_t first) const
    {
        return size_t(std::upper_bound(m_starts.begin(), m_starts.end(), uint64_t(first)) -
                      m_starts.begin()) -
               1;
    }

    std::shared_ptr<const MappedFile> m_file;
    ChannelLayout m_layout;
    orvane::SampleType m_type;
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
    // byte); otherwise they are read through a lazy array below.
    if (floatSource && layout.isPlain() &&
        layout.runs[0].byteOffset % sampleTypeSize(layout.type) == 0)
        return SampleArray::mapFile(file.path().toStdString(), layout.runs[0].byteOffset, size_t(n),
                                    layout.type == fileio::SampleType::Float32
                                        ? orvane::SampleType::Float32
                                        : orvane::SampleType::Float64);
    const bool narrow =
        !wide && (sampleTypeSize(layout.type) <= 2 || layout.type == fileio::SampleType::Float32);
    // Kept in the file and scaled where read: opening costs no pass over the samples.
    return SampleArray::fromSource(std::make_shared<LayoutSource>(
        file.shared(), layout, narrow ? orvane::SampleType::Float32 : orvane::SampleType::Float64));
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
