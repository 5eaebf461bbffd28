#pragma once

#include "utils/orvbase/orvdata.h"

#include <string>

namespace orvane::fileio {

// Headerless little-endian float32 samples of one current channel; the rate and unit come
// from the caller. The channel maps the file read-only.
class PureData_io {
public:
    explicit PureData_io(std::string filename = {}, int64_t fs = 500000, Value unit = Value("pA"))
        : filename(std::move(filename)), fs(fs), unit(std::move(unit))
    {
    }

    // Throws ReadError for a missing, empty or partial-sample file; returns a new record.
    OrvSamDataPtr read() const;

    std::string filename;
    int64_t fs;
    Value unit;
};

} // namespace orvane::fileio
