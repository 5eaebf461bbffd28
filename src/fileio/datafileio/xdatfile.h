#pragma once

#include "utils/orvbase/orvdata.h"

#include <array>
#include <string>
#include <tuple>

namespace orvane::fileio {

// Header fields in file order: name, format, byte offset.
struct XdatField {
    const char *name;
    const char *format;
    int offset;
};
inline constexpr std::array<XdatField, 11> xdata_header{{{"Version", "f", 0},
                                                         {"DeviceSeries", "i", 4},
                                                         {"Vref", "f", 8},
                                                         {"StartTime", "7i", 12},
                                                         {"StopTime", "7i", 40},
                                                         {"Voffset", "f", 68},
                                                         {"Ioffset", "f", 72},
                                                         {"SamplingRate", "i", 76},
                                                         {"CutoffFrequency", "i", 80},
                                                         {"DataCount", "i", 84},
                                                         {"DataByteLength", "i", 92}}};

// XDAT recordings: a 96-byte header, then interleaved float32 current (pA) and voltage (mV).
// One sweep "sweep0" with the channels "Current" and "Voltage".
class Xdat_io {
public:
    explicit Xdat_io(std::string filename = {}) : filename(std::move(filename)) {}

    // The eleven header fields by name; StartTime and StopTime as lists of seven integers.
    ValueDict read_header() const;
    // Throws ReadError on every failure; returns a new record.
    OrvSamDataPtr read() const;

    std::string filename;
};

} // namespace orvane::fileio
