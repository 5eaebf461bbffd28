#pragma once

#include "utils/orvbase/orvdata.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

class QIODevice;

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

// Packed values on a binary stream: an optional repeat count and "i" (int32) or "f" (float32),
// in the machine's byte order with no padding, so "7i" is 28 bytes.
class StructFile {
public:
    explicit StructFile(QIODevice &device) : m_device(device) {}

    // The values at `offset` (the current position when none); ReadError when fewer bytes
    // are left than the format needs.
    ValueList read_f(std::string_view fmt, std::optional<int64_t> offset = std::nullopt);
    // Packs `values` by `fmt` and writes them at `offset` (the current position when none);
    // the device must be open for writing.
    void write_f(std::string_view fmt, std::optional<int64_t> offset, const ValueList &values);

private:
    QIODevice &m_device;
};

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
