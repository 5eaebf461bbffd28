// One harness for every binary reader of recordings and tables: the first byte picks the
// reader, the rest is the file. Each reader parses its header and then decodes every sample it
// reports; anything but a ReadError escaping, a crash or a read out of range is a fault.
#include "fileio/datafileio/abfheader.h"
#include "fileio/datafileio/speio.h"
#include "fileio/datafileio/tdmsparser.h"
#include "fileio/datafileio/xdatheader.h"
#include "fileio/excelfile.h"
#include "fileio/npyfile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace orvane::fileio;

namespace {

constexpr uint64_t kMaxValues = uint64_t(1) << 20;

void drain(const ChannelLayout &l, std::span<const uint8_t> bytes)
{
    l.check(bytes.size(), "fuzz");
    std::vector<double> v(size_t(std::min<uint64_t>(l.length(), kMaxValues)));
    l.read(bytes, 0, v);
    if (l.length() > v.size()) {
        std::vector<double> tail(std::min<uint64_t>(l.length() - v.size(), 16));
        l.read(bytes, l.length() - tail.size(), tail);
    }
}

void abf(const ByteReader &f)
{
    const AbfInfo info = parseAbf(f);
    for (size_t s = 0; s < info.sweeps.size() && s < 64; ++s)
        for (size_t c = 0; c < info.channels.size(); ++c)
            drain(abfChannelLayout(info, s, c), f.bytes());
}

void tdms(const ByteReader &f)
{
    const TdmsContents t = parseTdms(f);
    for (const auto &g : t.groups)
        for (const auto &ch : g.channels)
            if (ch.kind == TdmsChannel::Kind::Layout)
                drain(ch.layout, f.bytes());
}

void xdat(const ByteReader &f)
{
    const XdatHeader h = parseXdat(f);
    drain(xdatChannelLayout(h, 0), f.bytes());
    drain(xdatChannelLayout(h, 1), f.bytes());
    drain(rawFloat32Layout(f), f.bytes());
}

void npy(const ByteReader &f)
{
    const NpyArray a = parseNpy(f);
    if (a.count <= kMaxValues)
        npyToFrame(a, f.bytes(), "fuzz");
}

void npz(const ByteReader &f)
{
    for (const NpzMember &m : readNpz(f.bytes(), "fuzz")) {
        try {
            npy(ByteReader({reinterpret_cast<const uint8_t *>(m.bytes.data()), m.bytes.size()},
                           m.name));
        } catch (const ReadError &) {
        }
    }
}

void xlsx(const ByteReader &f)
{
    for (const ExcelSheet &s : readXlsx(f.bytes(), "fuzz"))
        excelFrame(s);
}

// freexl reads from a path only: the bytes go to an anonymous in-memory file.
void xls(const ByteReader &f)
{
    const int fd = memfd_create("fuzz.xls", 0);
    if (fd < 0)
        return;
    if (::write(fd, f.bytes().data(), f.size()) == ssize_t(f.size())) {
        try {
            for (const ExcelSheet &s : readXls("/proc/self/fd/" + std::to_string(fd)))
                excelFrame(s);
        } catch (const ReadError &) {
        }
    }
    ::close(fd);
}

void spe(const ByteReader &f)
{
    const SpeInfo info = parseSpe(f);
    // What the record would copy: every region of every frame.
    const size_t item = sampleTypeSize(info.type);
    volatile uint8_t sink = 0;
    for (int64_t k = 0; k < info.frames && k < 4096; ++k)
        for (const auto &r : info.regions) {
            const uint64_t at = kSpeHeaderBytes + uint64_t(k) * info.frameStride + r.offsetInFrame;
            const auto t = f.text(at, uint64_t(r.width * r.height) * item, "frame");
            if (!t.empty())
                sink = sink + uint8_t(t.back());
        }
}

} // namespace

// freexl leaks what it read of a file it then gives up on, and a cell's text when a record
// sets the cell again: no more than the file's size. Leaks of ours still count.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfreexl.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const ByteReader file(std::span<const uint8_t>(data + 1, size - 1), "fuzz");
    try {
        switch (data[0] % 8) {
        case 0:
            abf(file);
            break;
        case 1:
            tdms(file);
            break;
        case 2:
            xdat(file);
            break;
        case 3:
            npy(file);
            break;
        case 4:
            npz(file);
            break;
        case 5:
            xlsx(file);
            break;
        case 6:
            xls(file);
            break;
        case 7:
            spe(file);
            break;
        }
    } catch (const ReadError &) {
    }
    return 0;
}
