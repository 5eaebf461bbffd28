#pragma once

#include "fileio/datafileio/bytereader.h"
#include "fileio/datafileio/samplelayout.h"
#include "utils/orvbase/orvspe.h"

#include <string>
#include <vector>

namespace orvane::fileio {

// One region of interest as the file lays it out inside each frame.
struct SpeRegion {
    int64_t width = 0, height = 0; // image columns and rows
    uint64_t offsetInFrame = 0;    // bytes from the frame's start
    int64_t x = 0, y = 0;          // first sensor column and row
    int64_t sensorWidth = 0, sensorHeight = 0;
    int64_t xBinning = 1, yBinning = 1;
};

// What an SPE header (version 2) or XML footer (version 3) says.
struct SpeInfo {
    double version = 0;
    SampleType type = SampleType::UInt16;
    int64_t frames = 0;
    uint64_t frameStride = 0; // bytes from one frame to the next (metadata included)
    std::vector<SpeRegion> regions;
    std::vector<double> wavelength; // full-sensor axis, nm; empty when uncalibrated
    int64_t sensorWidth = 0, sensorHeight = 0;
    double exposureTime = 0; // s when known
    std::string date;        // "YYYY-MM-DD" when known
    std::string time;        // "hh:mm:ss" when known
};

constexpr uint64_t kSpeHeaderBytes = 4100;

// Parses the header and, from version 3 on, the XML footer (QXmlStreamReader). Throws
// ReadError when the stated frames run past the footer or the end of the file.
SpeInfo parseSpe(const ByteReader &file);

// SPE camera spectra: one frame per acquisition ("frame0", ...), one region per ROI ("ROI0",
// ...), the full-sensor wavelength axis on the record and every region.
class SpeFile {
public:
    explicit SpeFile(std::string filename) : filename(std::move(filename)) {}
    // Throws ReadError on every failure; returns a new record.
    OrvSpeDataPtr read() const;

    std::string filename;
};

} // namespace orvane::fileio
