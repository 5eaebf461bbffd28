/*
 * Turns the header of an Axon binary file into an AbfInfo: sample type and rate, the scaled
 * channels, the sweeps and the place of the samples. parseAbf picks a parser by the signature, and
 * both parsers keep one order: channels first, then finishData, then buildSweeps, because the
 * sweeps are divided by the channel count and checked against the total that finishData sets.
 * abfChannelLayout later turns one sweep and one channel of that result into a strided run of
 * bytes. Bad input is reported through ByteReader::invalid, and the code after such a call counts
 * on it not returning.
 */
#include "fileio/datafileio/abfheader.h"

#include <algorithm>
#include <array>
#include <cmath>

// Layout of the two Axon header generations. ABF1: one fixed header (2048 bytes, 6144 from
// version 1.8 with the telegraph block) whose per-channel arrays have 16 entries indexed by the
// physical ADC number. ABF2: a 512-byte block naming sections by (block, bytes, entries); the
// protocol, ADC, strings, data and synch-array sections are the ones a trace needs. Sizes and
// counts are validated before they are used: nothing here trusts a stated length.

namespace orvane::fileio {

namespace {

// Section pointers of both generations count in these blocks, so block 4 means byte 2048.
constexpr uint64_t kBlock = 512;
constexpr int kMaxAbf1Channels = 16;

// Stops at the first NUL and drops all spaces, inner ones too: "IN 0   " becomes "IN0".
std::string trimmedName(std::string_view raw)
{
    std::string s;
    for (char c : raw) {
        if (c == '\0')
            break;
        if (c != ' ')
            s.push_back(c);
    }
    return s;
}

// Units may carry the micro sign in Latin-1; Qt-side text is UTF-8.
std::string unitText(std::string_view raw)
{
    std::string s;
    for (char c : raw) {
        if (c == '\0')
            break;
        if (c == ' ')
            continue;
        // The cast matters where char is signed: 0xB5 would be negative there and match neither
        // test properly. The micro sign becomes 'u', and other bytes from 0x80 up are dropped, so
        // the result is plain ASCII and thus valid UTF-8.
        if (uint8_t(c) == 0xB5)
            s.push_back('u');
        else if (uint8_t(c) < 0x80)
            s.push_back(c);
    }
    return s;
}

// Gives the physical units per ADC count. With a range of 10, a resolution of 32768, an instrument
// factor of 0.02 and the other gains 1, the denominator is 655.36 and the gain about 0.01526, so a
// raw 1000 is about 15.26 before the offset.
double scaleGain(const ByteReader &f, double adcRange, int32_t resolution, double instrument,
                 double signalGain, double programmable, bool telegraph, double additGain)
{
    double denominator = instrument * signalGain * programmable * double(resolution);
    // The additional gain counts while telegraphing is enabled; a zero stored for a channel
    // without it therefore does no harm.
    if (telegraph)
        denominator *= additGain;
    if (!(std::isfinite(denominator) && denominator != 0.0 && std::isfinite(adcRange)))
        f.invalid("the ADC scaling (range, resolution or gains) is zero or not a number");
    return adcRange / denominator;
}

struct SynchEntry {
    int64_t start;
    int64_t length;
};

// Sweeps from the synch array when there is one, else from the fixed episode length; gap-free
// recordings are one sweep.
void buildSweeps(const ByteReader &f, AbfInfo &info, const std::vector<SynchEntry> &synch,
                 int64_t episodes, int64_t samplesPerEpisode, double synchTimeUnit)
{
    const uint64_t nch = info.channels.size();
    // A last incomplete round over the channels is cut off: 10 samples of 4 channels leave 8. The
    // remainder is defined because both parsers refuse a file without channels.
    const uint64_t total = info.totalSamples - info.totalSamples % nch;
    // Position and length count samples of all channels together, while the stored sweep length is
    // per channel. Testing `first` before subtracting keeps the unsigned difference from wrapping,
    // and no sum is formed that could overflow.
    auto add = [&](uint64_t first, uint64_t len) {
        if (first > total || len > total - first)
            f.invalid("sweep " + std::to_string(info.sweeps.size()) + " (" + std::to_string(len) +
                      " samples from sample " + std::to_string(first) +
                      ") runs past the data section (" + std::to_string(total) + " samples)");
        info.sweeps.push_back({first, len / nch});
    };
    if (info.operationMode != 3 && !synch.empty()) {
        // Sweeps lie back to back in the data section, so each start is the sum of the lengths
        // before it.
        uint64_t pos = 0;
        for (const auto &e : synch) {
            double len = double(e.length);
            // In this mode the lengths are in time units: 5000 with a unit of 2.5 is 2000 samples,
            // or 1000 for each of two channels. A unit of zero means they are samples already.
            if (info.operationMode == 1 && synchTimeUnit != 0.0)
                len /= synchTimeUnit;
            // Tested as a double, since converting a NaN or an out-of-range value to an integer is
            // undefined. The negated form refuses NaN as well.
            if (!(len >= 0 && len <= double(total)))
                f.invalid("synch array length " + std::to_string(e.length) + " is out of range");
            add(pos, uint64_t(len));
            pos += uint64_t(len);
        }
        return;
    }
    if (info.operationMode != 3 && info.operationMode != 1 && episodes > 0 &&
        samplesPerEpisode > 0) {
        // Dividing avoids a product that could overflow. Three sweeps of 4000 in 10000 samples are
        // refused, because 10000 / 4000 is 2.
        if (uint64_t(samplesPerEpisode) > total ||
            uint64_t(episodes) > total / uint64_t(samplesPerEpisode))
            f.invalid("header gives " + std::to_string(episodes) + " sweeps of " +
                      std::to_string(samplesPerEpisode) + " samples; the data section holds " +
                      std::to_string(total));
        for (int64_t i = 0; i < episodes; ++i)
            add(uint64_t(i) * uint64_t(samplesPerEpisode), uint64_t(samplesPerEpisode));
        return;
    }
    // Also reached when the header gives neither a synch array nor usable episode numbers. An
    // empty data section yields one sweep of length 0.
    add(0, total);
}

// A count of zero or less gives an empty list, which sends buildSweeps on to its other cases.
std::vector<SynchEntry> readSynch(const ByteReader &f, uint64_t offset, int64_t count,
                                  uint64_t entryBytes)
{
    std::vector<SynchEntry> out;
    if (count <= 0)
        return out;
    // An entry starts with two 32-bit numbers. Longer entries are accepted, and the stride skips
    // their remaining bytes.
    if (entryBytes < 8)
        f.invalid("synch array entries of " + std::to_string(entryBytes) + " bytes are too short");
    // Comes before the reserve, so that a false count cannot ask for a huge allocation. The
    // product does not wrap: ABF1 passes a 32-bit count with 8 bytes, and section() has bounded
    // the ABF2 pair by the file size.
    f.require(offset, uint64_t(count) * entryBytes, "synch array");
    out.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        const uint64_t o = offset + uint64_t(i) * entryBytes;
        out.push_back({f.i32(o, "synch start"), f.i32(o + 4, "synch length")});
    }
    return out;
}

void finishData(const ByteReader &f, AbfInfo &info, uint64_t statedSamples)
{
    const uint64_t size = sampleTypeSize(info.dataType);
    // Must precede the subtraction below, which would wrap to a huge number for an offset past the
    // end.
    if (info.dataOffset > f.size())
        f.invalid("the data section starts at byte " + std::to_string(info.dataOffset) +
                  ", past the end of the file (" + std::to_string(f.size()) + " bytes)");
    // Counts whole samples: 1001 bytes of int16 hold 500. A header that states more is refused,
    // not shortened.
    const uint64_t available = (f.size() - info.dataOffset) / size;
    if (statedSamples > available)
        f.invalid("header gives " + std::to_string(statedSamples) +
                  " samples; the data section ends after " + std::to_string(available));
    info.totalSamples = statedSamples;
}

AbfInfo parseAbf1(const ByteReader &f)
{
    AbfInfo info;
    info.majorVersion = 1;
    info.fileVersion = f.f32(4, "fFileVersionNumber");
    info.operationMode = f.i16(8, "nOperationMode");
    const int32_t acqLength = f.i32(10, "lActualAcqLength");
    const int16_t ignored = f.i16(14, "nNumPointsIgnored");
    const int32_t episodes = f.i32(16, "lActualEpisodes");
    info.startDate = uint32_t(f.i32(20, "lFileStartDate"));
    info.startTimeS = f.i32(24, "lFileStartTime");
    const int32_t dataBlock = f.i32(40, "lDataSectionPtr");
    const int32_t synchBlock = f.i32(92, "lSynchArrayPtr");
    const int32_t synchSize = f.i32(96, "lSynchArraySize");
    const int16_t format = f.i16(100, "nDataFormat");
    const int16_t nch = f.i16(120, "nADCNumChannels");
    const float interval = f.f32(122, "fADCSampleInterval");
    const float synchUnit = f.f32(130, "fSynchTimeUnit");
    const int32_t perEpisode = f.i32(138, "lNumSamplesPerEpisode");
    const float adcRange = f.f32(244, "fADCRange");
    const int32_t resolution = f.i32(252, "lADCResolution");

    // Checked before the count divides the sampling rate and bounds the channel loop.
    if (nch < 1 || nch > kMaxAbf1Channels)
        f.invalid("nADCNumChannels is " + std::to_string(nch) + "; expected 1 to 16");
    if (format != 0 && format != 1)
        f.invalid("nDataFormat is " + std::to_string(format) +
                  "; expected 0 (int16) or 1 (float32)");
    // Negative values would turn into huge ones in the unsigned arithmetic below.
    if (dataBlock < 0 || acqLength < 0 || ignored < 0)
        f.invalid("the data section pointer or length is negative");
    if (!(std::isfinite(interval) && interval > 0))
        f.invalid("fADCSampleInterval is not a positive number");
    info.dataType = format == 0 ? SampleType::Int16 : SampleType::Float32;
    // The interval is in microseconds between successive conversions, which take the channels in
    // turn. With 50 and two channels, each channel is sampled every 100 microseconds, at 10000 Hz.
    info.samplingRate = 1.0 / (double(interval) * nch * 1e-6);
    // The ignored points are skipped in samples, not bytes: block 4 with 10 ignored int16 points
    // starts at 2048 + 20 = 2068.
    info.dataOffset =
        uint64_t(dataBlock) * kBlock + uint64_t(ignored) * sampleTypeSize(info.dataType);

    // The telegraph block exists from version 1.8 on (6144-byte header).
    const bool extended = info.fileVersion >= 1.8f - 1e-4f;
    // `i` is the place in the sampling order, and the physical number read there indexes the other
    // arrays. If the first place names ADC 3, its name is at 442 + 30 = 472 and its unit at 602 +
    // 24 = 626.
    for (int i = 0; i < nch; ++i) {
        const int adc = f.i16(410 + 2 * i, "nADCSamplingSeq");
        if (adc < 0 || adc >= kMaxAbf1Channels)
            f.invalid("nADCSamplingSeq names ADC " + std::to_string(adc) + "; expected 0 to 15");
        AbfChannelInfo ch;
        ch.adcNumber = adc;
        ch.name = trimmedName(f.text(442 + 10 * adc, 10, "sADCChannelName"));
        ch.unit = unitText(f.text(602 + 8 * adc, 8, "sADCUnits"));
        // The telegraph fields are read in the extended header alone; in a shorter one these
        // offsets belong to something else, so telegraphing counts as off.
        const bool telegraph = extended && f.i16(4512 + 2 * adc, "nTelegraphEnable") != 0;
        const double addit = extended ? f.f32(4576 + 4 * adc, "fTelegraphAdditGain") : 1.0;
        // Float samples need no conversion from ADC counts, so gain and offset keep the defaults
        // of AbfChannelInfo.
        if (format == 0) {
            ch.gain =
                scaleGain(f, adcRange, resolution, f.f32(922 + 4 * adc, "fInstrumentScaleFactor"),
                          f.f32(1050 + 4 * adc, "fSignalGain"),
                          f.f32(730 + 4 * adc, "fADCProgrammableGain"), telegraph, addit);
            ch.offset = double(f.f32(986 + 4 * adc, "fInstrumentOffset")) -
                        double(f.f32(1114 + 4 * adc, "fSignalOffset"));
        }
        ch.lowpass = f.f32(1178 + 4 * adc, "fSignalLowpassFilter");
        info.channels.push_back(std::move(ch));
    }
    finishData(f, info, uint64_t(acqLength));
    std::vector<SynchEntry> synch;
    if (synchSize > 0 && synchBlock > 0)
        synch = readSynch(f, uint64_t(synchBlock) * kBlock, synchSize, 8);
    buildSweeps(f, info, synch, episodes, perEpisode, synchUnit);
    return info;
}

// `offset` is already in bytes from the start of the file. `bytes` is the size of one entry,
// except that abf2Strings takes it as the length of the whole text.
struct Section {
    uint64_t offset = 0;
    uint64_t bytes = 0;
    int64_t entries = 0;
};

Section section(const ByteReader &f, uint64_t at, const char *name)
{
    Section s;
    s.offset = uint64_t(f.u32(at, name)) * kBlock;
    s.bytes = f.u32(at + 4, name);
    s.entries = f.i64(at + 8, name);
    if (s.entries < 0)
        f.invalid(std::string(name) + " has a negative entry count");
    if (s.entries > 0 && s.bytes > 0) {
        // Division again avoids overflow: a file of 1000 bytes can hold at most 12 entries of 82
        // bytes.
        if (uint64_t(s.entries) > f.size() / s.bytes)
            f.invalid(std::string(name) + " gives " + std::to_string(s.entries) + " entries of " +
                      std::to_string(s.bytes) + " bytes; the file has " + std::to_string(f.size()));
    }
    return s;
}

// The strings section starts with a small header, then NUL-separated texts; indices in the ADC
// section count from the first text after the creator's name. Where the creator's name is not
// found, the texts are taken after the last double NUL of the header.
std::vector<std::string> abf2Strings(const ByteReader &f, const Section &s)
{
    std::vector<std::string> out;
    if (s.bytes == 0)
        return out;
    std::string_view all = f.text(s.offset, s.bytes, "strings section");
    size_t start = std::string_view::npos;
    for (const char *key :
         {"AXENGN", "clampex", "Clampex", "EDR3", "CLAMPEX", "axoscope", "AxoScope", "Clampfit"}) {
        // The NUL is added with an explicit length, as a literal alone would end at it. It ties
        // the match to the beginning of a text. Keys are tried in list order, so an earlier key
        // wins even when a later one stands nearer the front.
        const size_t at = all.find(std::string("\0", 1) + key);
        if (at != std::string_view::npos) {
            // Skips the NUL, so the text that matched becomes the first element, the one index 1
            // names.
            start = at + 1;
            break;
        }
    }
    if (start == std::string_view::npos) {
        const size_t dn =
            all.substr(0, std::min<size_t>(all.size(), 64)).rfind(std::string_view("\0\0", 2));
        start = dn == std::string_view::npos ? 0 : dn + 2;
    }
    std::string_view rest = all.substr(start);
    size_t pos = 0;
    // Empty texts are kept, since dropping one would shift the later indices. The `<=` lets a
    // section that ends in NUL give a final empty text: "A", NUL, "B", NUL yields "A", "B" and "".
    while (pos <= rest.size()) {
        const size_t nul = rest.find('\0', pos);
        if (nul == std::string_view::npos) {
            out.emplace_back(rest.substr(pos));
            break;
        }
        out.emplace_back(rest.substr(pos, nul - pos));
        pos = nul + 1;
    }
    return out;
}

// Indices count from 1. Zero, a negative or a too large index gives an empty text, so a channel
// without a name or unit does not fail the file.
std::string indexedString(const std::vector<std::string> &strings, int32_t index)
{
    if (index < 1 || size_t(index) > strings.size())
        return {};
    return strings[size_t(index) - 1];
}

AbfInfo parseAbf2(const ByteReader &f)
{
    AbfInfo info;
    info.majorVersion = 2;
    std::array<int, 4> v{};
    for (int i = 0; i < 4; ++i)
        v[i] = f.load<uint8_t>(4 + i, "fFileVersionNumber");
    // The bytes are stored lowest part first: 0, 0, 6, 2 gives 2.6.
    info.fileVersion = v[3] + 0.1 * v[2] + 0.01 * v[1] + 0.001 * v[0];
    const uint32_t episodes = f.u32(12, "lActualEpisodes");
    info.startDate = f.u32(16, "uFileStartDate");
    info.startTimeS = f.u32(20, "uFileStartTimeMS") / 1000.0;
    const uint16_t format = f.u16(30, "nDataFormat");
    const Section protocol = section(f, 76, "ProtocolSection");
    const Section adc = section(f, 92, "ADCSection");
    const Section strings = section(f, 220, "StringsSection");
    const Section data = section(f, 236, "DataSection");
    const Section synchSec = section(f, 316, "SynchArraySection");

    if (format != 0 && format != 1)
        f.invalid("nDataFormat is " + std::to_string(format) +
                  "; expected 0 (int16) or 1 (float32)");
    info.dataType = format == 0 ? SampleType::Int16 : SampleType::Float32;
    // A stated size of zero is let through; finishData still bounds the count, using the size that
    // the format implies.
    if (data.bytes != 0 && data.bytes != sampleTypeSize(info.dataType))
        f.invalid("DataSection gives " + std::to_string(data.bytes) +
                  "-byte samples; nDataFormat gives " +
                  std::to_string(sampleTypeSize(info.dataType)));

    const uint64_t p = protocol.offset;
    info.operationMode = f.i16(p + 0, "nOperationMode");
    const float sequence = f.f32(p + 2, "fADCSequenceInterval");
    const float synchUnit = f.f32(p + 14, "fSynchTimeUnit");
    const int32_t perEpisode = f.i32(p + 22, "lNumSamplesPerEpisode");
    const float adcRange = f.f32(p + 110, "fADCRange");
    const int32_t resolution = f.i32(p + 118, "lADCResolution");
    if (!(std::isfinite(sequence) && sequence > 0))
        f.invalid("fADCSequenceInterval is not a positive number");
    // This interval covers a full round over the channels, so unlike in ABF1 their number does not
    // enter: 100 microseconds is 10000 Hz per channel.
    info.samplingRate = 1e6 / double(sequence);

    if (adc.entries < 1 || adc.entries > 64)
        f.invalid("ADCSection gives " + std::to_string(adc.entries) +
                  " channels; expected 1 to 64");
    // The last field read from an entry starts at byte 78 and is 4 bytes long, hence 82.
    if (adc.bytes < 82)
        f.invalid("ADCSection entries of " + std::to_string(adc.bytes) + " bytes are too short");
    const std::vector<std::string> texts = abf2Strings(f, strings);
    for (int64_t i = 0; i < adc.entries; ++i) {
        // Steps by the size the file states, so entries with further fields at their end still
        // line up.
        const uint64_t o = adc.offset + uint64_t(i) * adc.bytes;
        AbfChannelInfo ch;
        ch.adcNumber = f.i16(o + 0, "nADCNum");
        const bool telegraph = f.i16(o + 2, "nTelegraphEnable") != 0;
        const double addit = f.f32(o + 6, "fTelegraphAdditGain");
        if (format == 0) {
            ch.gain = scaleGain(f, adcRange, resolution, f.f32(o + 40, "fInstrumentScaleFactor"),
                                f.f32(o + 48, "fSignalGain"), f.f32(o + 28, "fADCProgrammableGain"),
                                telegraph, addit);
            ch.offset =
                double(f.f32(o + 44, "fInstrumentOffset")) - double(f.f32(o + 52, "fSignalOffset"));
        }
        ch.lowpass = f.f32(o + 56, "fSignalLowpassFilter");
        ch.name = trimmedName(indexedString(texts, f.i32(o + 74, "lADCChannelNameIndex")));
        ch.unit = unitText(indexedString(texts, f.i32(o + 78, "lADCUnitsIndex")));
        info.channels.push_back(std::move(ch));
    }
    // finishData measures the room for samples from this offset, so it has to be set first.
    info.dataOffset = data.offset;
    finishData(f, info, uint64_t(data.entries));
    const std::vector<SynchEntry> synch =
        readSynch(f, synchSec.offset, synchSec.entries, synchSec.bytes);
    buildSweeps(f, info, synch, episodes, perEpisode, synchUnit);
    return info;
}

} // namespace

// The fourth byte decides the generation: a space for ABF1, the digit 2 for ABF2.
AbfInfo parseAbf(const ByteReader &file)
{
    const std::string_view sig = file.text(0, 4, "file signature");
    if (sig == "ABF ")
        return parseAbf1(file);
    if (sig == "ABF2")
        return parseAbf2(file);
    file.invalid("not an Axon binary file (the first bytes are not \"ABF \" or \"ABF2\")");
}

ChannelLayout abfChannelLayout(const AbfInfo &info, size_t sweep, size_t channel)
{
    ChannelLayout l;
    const uint64_t size = sampleTypeSize(info.dataType);
    const uint64_t nch = info.channels.size();
    l.type = info.dataType;
    l.gain = info.channels[channel].gain;
    l.offset = info.channels[channel].offset;
    const AbfSweep &s = info.sweeps[sweep];
    // Channels are interleaved, so a run starts `channel` samples into the sweep and steps over
    // one round. For int16, two channels, data at 2048 and a sweep from sample 4000, channel 1
    // starts at 2048 + 4001 * 2 = 10050 with a step of 4 bytes.
    l.runs.push_back({info.dataOffset + (s.firstSample + channel) * size, s.length, nch * size});
    return l;
}

} // namespace orvane::fileio
