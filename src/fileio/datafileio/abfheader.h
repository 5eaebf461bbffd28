#pragma once

#include "fileio/datafileio/bytereader.h"
#include "fileio/datafileio/samplelayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::fileio {

// What an ABF1 or ABF2 header says, checked against the file's size before any sample is read.
struct AbfChannelInfo {
    std::string name;
    std::string unit;
    int adcNumber = 0;
    double gain = 1.0; // physical = raw * gain + offset
    double offset = 0.0;
    double lowpass = 0.0; // Hz, the signal conditioner's low-pass (0 when off)
};

struct AbfSweep {
    uint64_t firstSample = 0; // index into the interleaved data, counted over all channels
    uint64_t length = 0;      // samples per channel
};

struct AbfInfo {
    int majorVersion = 1;
    double fileVersion = 0.0;
    int operationMode =
        0; // 1 event-driven variable, 2 fixed, 3 gap-free, 4 oscilloscope, 5 episodic
    double samplingRate = 0.0; // Hz per channel
    SampleType dataType = SampleType::Int16;
    uint64_t dataOffset = 0;   // byte offset of the first sample
    uint64_t totalSamples = 0; // over all channels
    uint32_t startDate = 0;    // yyyymmdd as the header stores it
    double startTimeS = 0.0;   // seconds after midnight
    std::vector<AbfChannelInfo> channels;
    std::vector<AbfSweep> sweeps;
};

// Reads the header of the ABF file in `file` (version picked from the signature). Throws
// ReadError when a field lies past the end of the file, a count is out of range, or the
// stated data run past the end of the file.
AbfInfo parseAbf(const ByteReader &file);

// Where channel `channel` of sweep `sweep` lies in the file.
ChannelLayout abfChannelLayout(const AbfInfo &info, size_t sweep, size_t channel);

} // namespace orvane::fileio
