#pragma once

#include "fileio/datafileio/mappedfile.h"
#include "fileio/datafileio/samplelayout.h"
#include "utils/orvbase/samplearray.h"

#include <string>

namespace orvane::fileio {

// A channel's samples as the record holds them. One contiguous, aligned, native
// float32/float64 run is mapped read-only (the first write copies, so the file is never changed or
// locked). Any other layout stays in the file as a lazy array, scaled where read (it keeps
// `file` mapped): float32 for sources of up to 16 bits and float32 data (unless `wide`),
// float64 otherwise.
SampleArray channelSamples(const MappedFile &file, const ChannelLayout &layout, bool wide = false);

// Local-time "%Y%m%d" and "%H:%M:%S" of the file's last modification.
struct FileStamp {
    std::string date;
    std::string time;
};
FileStamp modificationStamp(const QString &path);

// `name`, or `name` with "_1", "_2", ... when `taken` already says it is used.
template <class Taken> std::string uniqueName(const std::string &name, Taken taken)
{
    if (!taken(name))
        return name;
    for (int k = 1;; ++k) {
        std::string candidate = name + "_" + std::to_string(k);
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace orvane::fileio
