/*
 * Decodes the XDAT header and works out where the samples lie, without reading a sample.
 * parseXdat() builds on xdatFields(), turns the codes into Hz and derives `pairs` from the file
 * size. xdatCountNote() and xdatChannelLayout() rely on `pairs`, so they need a header from
 * parseXdat(); after xdatFields() alone it is still 0. rawFloat32Layout() describes a file of bare
 * samples in the same terms.
 */
#include "fileio/datafileio/xdatheader.h"

namespace orvane::fileio {

XdatHeader xdatFields(const ByteReader &f)
{
    XdatHeader h;
    f.require(0, kXdatHeaderBytes, "XDAT header");
    h.version = f.f32(0, "Version");
    h.deviceSeries = f.i32(4, "DeviceSeries");
    h.vref = f.f32(8, "Vref");
    for (int i = 0; i < 7; ++i) {
        h.startTime[i] = f.i32(12 + 4 * i, "StartTime");
        h.stopTime[i] = f.i32(40 + 4 * i, "StopTime");
    }
    h.voffset = f.f32(68, "Voffset");
    h.ioffset = f.f32(72, "Ioffset");
    h.samplingRateCode = f.i32(76, "SamplingRate");
    h.cutoffCode = f.i32(80, "CutoffFrequency");
    h.dataCount = f.i32(84, "DataCount");
    // The four bytes from 88 to 91, between this field and DataCount, are not read.
    h.dataByteLength = f.i32(92, "DataByteLength");
    return h;
}

XdatHeader parseXdat(const ByteReader &f)
{
    XdatHeader h = xdatFields(f);

    // invalid() must not return, here or below: the table lookups that follow use the codes as
    // indices without another test.
    if (h.samplingRateCode < 0 || size_t(h.samplingRateCode) >= kXdatSampling.size())
        f.invalid("SamplingRate code " + std::to_string(h.samplingRateCode) +
                  " is not in the table (0 to " + std::to_string(kXdatSampling.size() - 1) + ")");
    if (h.cutoffCode < 0 || size_t(h.cutoffCode) >= kXdatCutOff.size())
        f.invalid("CutoffFrequency code " + std::to_string(h.cutoffCode) +
                  " is not in the table (0 to " + std::to_string(kXdatCutOff.size() - 1) + ")");
    h.samplingRate = kXdatSampling[size_t(h.samplingRateCode)];
    h.cutoffFrequency = kXdatCutOff[size_t(h.cutoffCode)];

    // xdatFields() has already required the 96 bytes, so the unsigned subtraction cannot wrap. A
    // file with nothing after the header passes with 0 pairs.
    const uint64_t body = f.size() - kXdatHeaderBytes;
    if (body % 4 != 0)
        f.invalid("the sample block (" + std::to_string(body) +
                  " bytes after the header) is not a whole number of float32 values");
    // Twelve bytes are three whole floats and get past the first test, but leave a current without
    // its voltage and fail here.
    if (body % 8 != 0)
        f.invalid("the sample block holds an odd number of values (" + std::to_string(body / 4) +
                  "); expected current/voltage pairs");
    // DataCount and DataByteLength only describe the block: the samples are what the file holds
    // (a recording cut short by a full disk keeps what was written).
    h.pairs = body / 8;
    return h;
}

std::string xdatCountNote(const XdatHeader &h)
{
    const int64_t values = int64_t(h.pairs * 2), bytes = int64_t(h.pairs * 8);
    std::string note;
    auto differ = [&](const char *field, int64_t stated, int64_t held, const char *unit) {
        if (stated == held)
            return;
        if (!note.empty())
            note += "; ";
        // With 100 pairs in the file, 200 values are held; a DataCount of 150 gives "DataCount 150
        // states 50 values fewer than the file holds (200)".
        note += std::string(field) + " " + std::to_string(stated) + " states " +
                std::to_string(stated > held ? stated - held : held - stated) + " " + unit +
                (stated > held ? " more" : " fewer") + " than the file holds (" +
                std::to_string(held) + ")";
    };
    differ("DataCount", h.dataCount, values, "values");
    differ("DataByteLength", h.dataByteLength, bytes, "bytes");
    return note;
}

ChannelLayout xdatChannelLayout(const XdatHeader &h, int channel)
{
    ChannelLayout l;
    l.type = SampleType::Float32;
    // A run is the first byte, the number of samples and the step in bytes. The voltage starts at
    // byte 100 and goes on at 108, 116 and so forth, stepping over the current.
    l.runs.push_back({kXdatHeaderBytes + uint64_t(channel) * 4, h.pairs, 8});
    return l;
}

ChannelLayout rawFloat32Layout(const ByteReader &f)
{
    if (f.size() == 0)
        f.invalid("the file is empty");
    if (f.size() % 4 != 0)
        f.invalid("the length (" + std::to_string(f.size()) +
                  " bytes) is not a multiple of 4 (float32 samples)");
    ChannelLayout l;
    l.type = SampleType::Float32;
    // Nothing is interleaved here, so the step is the sample size: 4000 bytes give 1000 samples
    // from byte 0.
    l.runs.push_back({0, f.size() / 4, 4});
    return l;
}

} // namespace orvane::fileio
