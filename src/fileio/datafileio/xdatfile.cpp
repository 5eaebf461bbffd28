#include "fileio/datafileio/xdatfile.h"

#include "fileio/datafileio/channelsamples.h"
#include "fileio/datafileio/xdatheader.h"

#include <QLoggingCategory>

namespace orvane::fileio {

Q_LOGGING_CATEGORY(lcXdat, "orvane.fileio.datafileio.xdatfile")

namespace {

ValueDict headerDict(const XdatHeader &h)
{
    auto seven = [](const std::array<int32_t, 7> &a) {
        ValueList v;
        for (int32_t x : a)
            v.emplace_back(x);
        return Value(std::move(v));
    };
    return ValueDict{{"Version", Value(double(h.version))},
                     {"DeviceSeries", Value(h.deviceSeries)},
                     {"Vref", Value(double(h.vref))},
                     {"StartTime", seven(h.startTime)},
                     {"StopTime", seven(h.stopTime)},
                     {"Voffset", Value(double(h.voffset))},
                     {"Ioffset", Value(double(h.ioffset))},
                     {"SamplingRate", Value(h.samplingRateCode)},
                     {"CutoffFrequency", Value(h.cutoffCode)},
                     {"DataCount", Value(h.dataCount)},
                     {"DataByteLength", Value(h.dataByteLength)}};
}

} // namespace

ValueDict Xdat_io::read_header() const
{
    const auto file = MappedFile::open(QString::fromStdString(filename));
    return headerDict(parseXdat(ByteReader(file->bytes(), filename)));
}

OrvSamDataPtr Xdat_io::read() const
{
    const auto file = MappedFile::open(QString::fromStdString(filename));
    const XdatHeader h = parseXdat(ByteReader(file->bytes(), filename));
    const ValueDict header = headerDict(h);
    qCInfo(lcXdat).noquote() << QString::fromStdString(Value(header).repr());
    // The samples read are those the file holds, whatever the header states.
    if (const std::string note = xdatCountNote(h); !note.empty())
        qCInfo(lcXdat).noquote() << QString::fromStdString(filename + ": " + note +
                                                           "; the samples the file holds are read");

    auto record = std::make_shared<OrvSamData>();
    auto channel = [&](int index, const char *name, const char *unit, float offset) {
        ValueDict info{{"channelname", Value(name)},
                       {"unit", Value(unit)},
                       {"offset", Value(double(offset))},
                       {"fs", Value(h.samplingRate)},
                       {"lowpassfilter", Value(h.cutoffFrequency)}};
        return std::make_shared<OrvChannel>(channelSamples(*file, xdatChannelLayout(h, index)),
                                            std::move(info));
    };
    ChannelDict channels;
    channels.set("Current", channel(0, "Current", "pA", h.ioffset));
    channels.set("Voltage", channel(1, "Voltage", "mV", h.voffset));
    record->set("sweep0", std::make_shared<OrvDataSweep>(std::move(channels), "sweep0"));

    // Date and time as the acquisition software writes them: unpadded numbers.
    const auto &t = h.startTime;
    const std::string dateText = std::to_string(t[0]) + std::to_string(t[1]) + std::to_string(t[2]);
    int64_t date = 0;
    try {
        size_t used = 0;
        date = std::stoll(dateText, &used);
        if (used != dateText.size())
            throw std::invalid_argument(dateText);
    } catch (const std::exception &) {
        throw ReadError(filename + ": StartTime gives the date \"" + dateText +
                        "\", which is not a number");
    }
    const std::string timeText = std::to_string(t[3]) + ":" + std::to_string(t[4]) + ":" +
                                 std::to_string(t[5]) + "." + std::to_string(t[6]);
    record->setFileinfo(ValueDict{{"filename", Value(filename)},
                                  {"fileformat", Value("xdat")},
                                  {"fileversion", Value(double(h.version))},
                                  {"filedate", Value(date)},
                                  {"filetime", Value(timeText)}});
    return record;
}

} // namespace orvane::fileio
