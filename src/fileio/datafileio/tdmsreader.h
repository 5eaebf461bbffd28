#pragma once

#include "utils/orvbase/orvdata.h"

#include <string>

namespace orvane::fileio {

struct TdmsChannel;
class MappedFile;

// TDMS recordings: one sweep per group, one channel per numeric channel of the group, the
// channel's properties as its info with "fs", "unit", "offset" and "channelname" settled.
class Tdms_io {
public:
    explicit Tdms_io(std::string filename = {}) : filename(std::move(filename)) {}

    // Throws ReadError on every failure (including "Not data exist in this file!").
    OrvSamDataPtr read() const;
    // One channel of `file` with its info (tdmsChannelInfo) under `channelname`.
    OrvChannelPtr getchanne(const TdmsChannel &channel, const std::string &channelname,
                            const MappedFile &file) const;

    std::string filename;
};

// The sweep or channel name: spaces removed, kept when it is an identifier, else the
// fallback `prefix` + position.
std::string tdmsName(const std::string &name, const std::string &prefix, size_t position);

// The info of one channel: its properties, then "fs" (from "wf_increment" when absent, rounded
// up), "unit"/"Unit", "offset" 0 and "channelname". Throws ReadError for a channel without
// "fs" and without a usable "wf_increment".
ValueDict tdmsChannelInfo(const ValueDict &properties, const std::string &channelname,
                          const std::string &label);

} // namespace orvane::fileio
