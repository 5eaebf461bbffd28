/*
 * Turns an ABF file into a record: the file is mapped, parseAbf reads its header, and each sweep
 * gets one channel per header entry. The samples go through channelSamples, which may leave them
 * in the file, so a bad header throws before any channel is built.
 */
#include "fileio/datafileio/axonio.h"

#include "fileio/datafileio/abfheader.h"
#include "fileio/datafileio/channelsamples.h"

#include <cmath>

namespace orvane::fileio {

namespace {

Value number(double v)
{
    // Whole numbers below 9e15 stay under 2^53, where a double holds every integer exactly, so the
    // cast loses nothing; NaN and infinity stay doubles.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15)
        return Value(int64_t(v));
    return Value(v);
}

std::string clockText(double seconds)
{
    // Drops the fraction and wraps at midnight: 3725.9 gives 01:02:05 and 90000 gives 01:00:00.
    const int s = int(seconds) % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

} // namespace

OrvSamDataPtr Abf_io::read() const
{
    const auto file = MappedFile::open(QString::fromStdString(filename));
    const AbfInfo info = parseAbf(ByteReader(file->bytes(), filename));
    auto record = std::make_shared<OrvSamData>();
    for (size_t s = 0; s < info.sweeps.size(); ++s) {
        ChannelDict channels;
        for (size_t c = 0; c < info.channels.size(); ++c) {
            const AbfChannelInfo &ch = info.channels[c];
            const std::string base = ch.name.empty() ? "ch" + std::to_string(c) : ch.name;
            // Names need to be unique only within a sweep; two channels called "A" become "A" and
            // "A_1", the same in every sweep because the channel order is fixed.
            const std::string name =
                uniqueName(base, [&](const std::string &n) { return channels.contains(n); });
            ValueDict chinfo{{"channelname", Value(name)},
                             {"unit", Value(ch.unit)},
                             {"offset", Value(0)},
                             {"fs", number(info.samplingRate)},
                             {"lowpassfilter", number(ch.lowpass)}};
            channels.set(
                name, std::make_shared<OrvChannel>(
                          channelSamples(*file, abfChannelLayout(info, s, c)), std::move(chinfo)));
        }
        const std::string sweep = "sweep" + std::to_string(s);
        record->set(sweep, std::make_shared<OrvDataSweep>(std::move(channels), sweep));
    }
    ValueDict fileinfo{{"filename", Value(filename)},
                       {"fileformat", Value("abf")},
                       {"fileversion", Value(std::round(info.fileVersion * 1000) / 1000)},
                       {"filedate", Value(int64_t(info.startDate))},
                       {"filetime", Value(clockText(info.startTimeS))},
                       {"operationmode", Value(info.operationMode)}};
    record->setFileinfo(fileinfo);
    return record;
}

} // namespace orvane::fileio
