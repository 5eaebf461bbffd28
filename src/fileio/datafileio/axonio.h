#pragma once

#include "utils/orvbase/orvdata.h"

#include <string>

namespace orvane::fileio {

// Axon ABF1/ABF2 recordings (gap-free, episodic, event-driven): one sweep per episode
// ("sweep0", "sweep1", ...), one channel per sampled ADC, in physical units.
class Abf_io {
public:
    explicit Abf_io(std::string filename) : filename(std::move(filename)) {}

    // Throws ReadError (file, field, cause) on every failure; returns a new record.
    OrvSamDataPtr read() const;

    std::string filename;
};

} // namespace orvane::fileio
