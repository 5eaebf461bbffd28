/*
 * Finds a channel's samples in a file and converts them to double or float. check() tests the runs
 * against the file size; read() walks the runs in order and readRun() takes one run, both ending
 * in readRunAny(), which picks the raw type, and convertLoop(), which does the copying. The layout
 * holds no bytes itself: each read gets the file's span from the caller.
 */
#include "fileio/datafileio/samplelayout.h"

#include "fileio/datafileio/bytereader.h"

#include <algorithm>
#include <cstring>

namespace orvane::fileio {

// check() and readRunAny() bound their reads with this size, so it must agree with the raw type
// that readRunAny() picks for the same enumerator.
size_t sampleTypeSize(SampleType t)
{
    switch (t) {
    case SampleType::Int8:
    case SampleType::UInt8:
        return 1;
    case SampleType::Int16:
    case SampleType::UInt16:
        return 2;
    case SampleType::Int32:
    case SampleType::UInt32:
    case SampleType::Float32:
        return 4;
    case SampleType::Int64:
    case SampleType::UInt64:
    case SampleType::Float64:
        return 8;
    }
    return 1;
}

const char *sampleTypeName(SampleType t)
{
    switch (t) {
    case SampleType::Int8:
        return "int8";
    case SampleType::UInt8:
        return "uint8";
    case SampleType::Int16:
        return "int16";
    case SampleType::UInt16:
        return "uint16";
    case SampleType::Int32:
        return "int32";
    case SampleType::UInt32:
        return "uint32";
    case SampleType::Int64:
        return "int64";
    case SampleType::UInt64:
        return "uint64";
    case SampleType::Float32:
        return "float32";
    case SampleType::Float64:
        return "float64";
    }
    return "";
}

uint64_t ChannelLayout::length() const
{
    uint64_t n = 0;
    for (const auto &r : runs)
        n += r.count;
    return n;
}

// A single sample has no next one, so its stride is ignored; with two or more the stride must
// equal the element size. A float32 channel interleaved at stride 8 is therefore not plain.
bool ChannelLayout::isPlain() const
{
    return runs.size() <= 1 && !bigEndian && gain == 1.0 && offset == 0.0 &&
           (runs.empty() || runs[0].count <= 1 || runs[0].stride == sampleTypeSize(type));
}

void ChannelLayout::check(uint64_t fileSize, const std::string &label) const
{
    const uint64_t size = sampleTypeSize(type);
    for (const auto &r : runs) {
        // An empty run reads nothing, so its offset may be anything.
        if (r.count == 0)
            continue;
        // last byte = offset + (count-1)*stride + size, computed without overflow
        bool ok = r.byteOffset <= fileSize && size <= fileSize - r.byteOffset;
        if (ok && r.count > 1) {
            // Bytes left after the first sample. With 100 bytes, float32 at offset 90 and stride
            // 4, room is 6 and 6 / 4 = 1, so two samples fit and three fail. A zero stride rereads
            // the same bytes, so any count fits.
            const uint64_t room = fileSize - r.byteOffset - size;
            ok = r.stride != 0 ? (r.count - 1) <= room / r.stride : true;
        }
        if (!ok)
            throw ReadError(label + ": " + std::to_string(r.count) + " samples at byte " +
                            std::to_string(r.byteOffset) + " run past the end of the file (" +
                            std::to_string(fileSize) + " bytes)");
    }
}

namespace {

// p need not be aligned for Raw, hence the memcpy. Scaling is done in double even for float
// output, so narrowing to Out comes last.
template <typename Raw, bool Swap, bool Scaled, typename Out>
void convertLoop(const uint8_t *p, uint64_t stride, double gain, double offset, size_t n, Out *out)
{
    for (size_t i = 0; i < n; ++i, p += stride) {
        Raw v;
        std::memcpy(&v, p, sizeof(Raw));
        if constexpr (Swap)
            v = ByteReader::swapped(v);
        if constexpr (Scaled)
            out[i] = Out(double(v) * gain + offset);
        else
            out[i] = Out(v);
    }
}

// The choices made once per run, not per sample: the loops stay free of branches.
template <typename Raw, typename Out>
void convertRun(const uint8_t *p, uint64_t stride, bool swap, double gain, double offset, size_t n,
                Out *out)
{
    // Unit gain with zero offset takes the direct cast and skips the double arithmetic.
    const bool scaled = gain != 1.0 || offset != 0.0;
    if (swap)
        scaled ? convertLoop<Raw, true, true>(p, stride, gain, offset, n, out)
               : convertLoop<Raw, true, false>(p, stride, gain, offset, n, out);
    else
        scaled ? convertLoop<Raw, false, true>(p, stride, gain, offset, n, out)
               : convertLoop<Raw, false, false>(p, stride, gain, offset, n, out);
}

template <typename Out>
void readRunAny(const ChannelLayout &l, std::span<const uint8_t> bytes, const SampleRun &r,
                uint64_t first, size_t n, Out *o)
{
    // Swap only when the file's byte order differs from the host's.
    const bool swap = l.bigEndian != (std::endian::native == std::endian::big);
    // The runs were checked against the file at open; a range past a run's end is a caller's
    // fault, which must not read past the mapping.
    if (n && (first + n > r.count ||
              r.byteOffset + (first + n - 1) * r.stride + sampleTypeSize(l.type) > bytes.size()))
        throw ReadError("samples " + std::to_string(first) + " to " + std::to_string(first + n) +
                        " of a run of " + std::to_string(r.count) + " lie past the file's " +
                        std::to_string(bytes.size()) + " bytes");
    const uint8_t *p = bytes.data() + r.byteOffset + first * r.stride;
    switch (l.type) {
    case SampleType::Int8:
        convertRun<int8_t>(p, r.stride, swap, l.gain, l.offset, n, o);
        break;
    case SampleType::UInt8:
        convertRun<uint8_t>(p, r.stride, swap, l.gain, l.offset, n, o);
        break;
    case SampleType::Int16:
        convertRun<int16_t>(p, r.stride, swap, l.gain, l.offset, n, o);
        break;
    case SampleType::UInt16:
        convertRun<uint16_t>(p, r.stride, swap, l.gain, l.offset, n, o);
        break;
    case SampleType::Int32:
        convertRun<int32_t>(p, r.stride, swap, l.gain, l.offset, n, o);
        break;
    case SampleType::UInt32:
        convertRun<uint32_t>(p, r.stride, swap, l.gain, l.offset, n, o);
        break;
    case SampleType::Int64:
        convertRun<int64_t>(p, r.stride, swap, l.gain, l.offset, n, o);
        break;
    case SampleType::UInt64:
        convertRun<uint64_t>(p, r.stride, swap, l.gain, l.offset, n, o);
        break;
    case SampleType::Float32:
        convertRun<float>(p, r.stride, swap, l.gain, l.offset, n, o);
        break;
    case SampleType::Float64:
        convertRun<double>(p, r.stride, swap, l.gain, l.offset, n, o);
        break;
    }
}

template <typename Out>
void readAny(const ChannelLayout &l, std::span<const uint8_t> bytes, uint64_t first,
             std::span<Out> out)
{
    size_t done = 0;
    for (const auto &r : l.runs) {
        if (done == out.size())
            break;
        // first is counted from the start of the current run. With runs of 100 and 50 samples,
        // first 120 and room for 40, the first run is skipped, first becomes 20, 30 samples are
        // copied and the last 10 places get zeros.
        if (first >= r.count) {
            first -= r.count;
            continue;
        }
        const size_t n = size_t(std::min<uint64_t>(r.count - first, out.size() - done));
        readRunAny(l, bytes, r, first, n, out.data() + done);
        done += n;
        // Later runs follow on in time, so they are taken from their start.
        first = 0;
    }
    std::fill(out.begin() + done, out.end(), Out(0));
}

} // namespace

void ChannelLayout::read(std::span<const uint8_t> bytes, uint64_t first,
                         std::span<double> out) const
{
    readAny(*this, bytes, first, out);
}

void ChannelLayout::read(std::span<const uint8_t> bytes, uint64_t first, std::span<float> out) const
{
    readAny(*this, bytes, first, out);
}

// run indexes runs directly and must be below runs.size(). Unlike read(), a range past the run's
// end throws ReadError instead of being filled with zeros.
void ChannelLayout::readRun(std::span<const uint8_t> bytes, size_t run, uint64_t first,
                            std::span<float> out) const
{
    readRunAny(*this, bytes, runs[run], first, out.size(), out.data());
}

void ChannelLayout::readRun(std::span<const uint8_t> bytes, size_t run, uint64_t first,
                            std::span<double> out) const
{
    readRunAny(*this, bytes, runs[run], first, out.size(), out.data());
}

} // namespace orvane::fileio
