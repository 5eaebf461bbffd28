#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvane::fileio {

// Element types a recording file may store its samples in.
enum class SampleType : uint8_t {
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float32,
    Float64
};

size_t sampleTypeSize(SampleType t);
// numpy's spelling ("int16", "float32").
const char *sampleTypeName(SampleType t);

// One stretch of a channel's samples in the file: `count` values of `type`, the first at
// `byteOffset`, each next one `stride` bytes further. Interleaved channels share the bytes.
struct SampleRun {
    uint64_t byteOffset = 0;
    uint64_t count = 0;
    uint64_t stride = 0;
};

// Where one channel's samples lie and how they become physical values
// (value = raw * gain + offset). Runs follow one another in time order.
struct ChannelLayout {
    SampleType type = SampleType::Float32;
    bool bigEndian = false;
    double gain = 1.0;
    double offset = 0.0;
    std::vector<SampleRun> runs;

    uint64_t length() const;
    // True when the samples are one contiguous native run that a view can use unscaled.
    bool isPlain() const;
    // Copies samples [first, first+out.size()) scaled to physical units. The caller keeps the
    // range within length(); runs are trusted to lie within `bytes` (checked at open).
    void read(std::span<const uint8_t> bytes, uint64_t first, std::span<double> out) const;
    void read(std::span<const uint8_t> bytes, uint64_t first, std::span<float> out) const;
    // The same for samples [first, first+out.size()) of run `run` alone, kept within it.
    void readRun(std::span<const uint8_t> bytes, size_t run, uint64_t first,
                 std::span<float> out) const;
    void readRun(std::span<const uint8_t> bytes, size_t run, uint64_t first,
                 std::span<double> out) const;
    // Throws ReadError naming `label` when a run lies past the end of `bytes`.
    void check(uint64_t fileSize, const std::string &label) const;
};

} // namespace orvane::fileio
