#pragma once

#include "fileio/datafileio/bytereader.h"
#include "fileio/datafileio/samplelayout.h"
#include "lib/value/value.h"

#include <string>
#include <vector>

namespace orvane::fileio {

// One channel of a TDMS file. Numeric data whose scaling is linear stay where they are in the
// file (`layout`, gain and offset included); polynomial scaling, timestamps (seconds since
// 1970-01-01 UTC) and DAQmx digital lines are decoded into `values`; string channels into
// `strings`.
struct TdmsChannel {
    std::string name;
    ValueDict properties;
    std::string dtype; // numpy's name of the element type after scaling
    enum class Kind { Layout, Values, Strings } kind = Kind::Layout;
    ChannelLayout layout;
    std::vector<double> values;
    std::vector<std::string> strings;

    uint64_t length() const;
    // Samples as float64, decoded from the map or taken from `values`.
    std::vector<double> toDoubles(std::span<const uint8_t> bytes) const;
};

struct TdmsGroup {
    std::string name;
    ValueDict properties;
    std::vector<TdmsChannel> channels;
};

struct TdmsContents {
    ValueDict properties;
    std::vector<TdmsGroup> groups;
};

// Parses every segment of a TDMS file: lead-in flags, object lists (new or carried over), raw
// data indices ("same as before" included), contiguous and interleaved chunks, either byte
// order, DAQmx raw buffers, a truncated last segment, and NI linear/polynomial scaling. Throws
// ReadError naming the segment and field on damage.
TdmsContents parseTdms(const ByteReader &file);

} // namespace orvane::fileio
