#pragma once

#include "fileio/datafileio/bytereader.h"
#include "fileio/datafileio/samplelayout.h"

#include <array>
#include <cstdint>

namespace orvane::fileio {

// The 96-byte XDAT header: version, device, times, offsets and the rate and cut-off codes.
struct XdatHeader {
    float version = 0;
    int32_t deviceSeries = 0;
    float vref = 0;
    std::array<int32_t, 7> startTime{};
    std::array<int32_t, 7> stopTime{};
    float voffset = 0;
    float ioffset = 0;
    int32_t samplingRateCode = 0;
    int32_t cutoffCode = 0;
    int32_t dataCount = 0;
    int32_t dataByteLength = 0;

    int samplingRate = 0;    // Hz, from the code table
    int cutoffFrequency = 0; // Hz, 0 = no filter
    uint64_t pairs = 0;      // current/voltage sample pairs after the header
};

constexpr uint64_t kXdatHeaderBytes = 96;

// Sampling rates and low-pass cut-offs by code; the cut-off table is in file order, not sorted.
inline constexpr std::array<int, 6> kXdatSampling{1000, 10000, 50000, 100000, 250000, 500000};
inline constexpr std::array<int, 3> kXdatCutOff{0, 10000, 5000};

// The header's fields as stored, nothing checked but that the 96 bytes are there.
XdatHeader xdatFields(const ByteReader &file);
// Reads and checks the header: codes must lie in their tables and the samples must be whole
// current/voltage float32 pairs. DataCount and DataByteLength are not held against the file.
XdatHeader parseXdat(const ByteReader &file);
// How DataCount and DataByteLength differ from the values and bytes the file holds after its
// header ("DataCount 400 states 200 values more than the file holds"); empty when they agree.
std::string xdatCountNote(const XdatHeader &header);

// Channel 0 is the current (pA), channel 1 the voltage (mV); stored values, offsets not applied.
ChannelLayout xdatChannelLayout(const XdatHeader &header, int channel);

// A headerless file of little-endian float32 samples; refuses an empty file or a length that
// is not a multiple of 4.
ChannelLayout rawFloat32Layout(const ByteReader &file);

} // namespace orvane::fileio
