/*
 * Reads XDAT recordings into a record and packs or unpacks plain numbers on a binary stream.
 * Xdat_io::read() maps the file, has parseXdat() check the header, then exposes the interleaved
 * samples as two channels of one sweep. read_header() stops at xdatFields(), so it also answers
 * for a file whose codes or sample block read() refuses. StructFile stands apart from both and
 * works on a QIODevice owned by the caller, which has to outlive it; its two methods share
 * packed() for the format and seekTo() for the position.
 */
#include "fileio/datafileio/xdatfile.h"

#include "fileio/datafileio/channelsamples.h"
#include "fileio/datafileio/xdatheader.h"

#include <QIODevice>
#include <QLoggingCategory>

#include <cstring>

namespace orvane::fileio {

Q_LOGGING_CATEGORY(lcXdat, "orvane.fileio.datafileio.xdatfile")

namespace {

// "SamplingRate" and "CutoffFrequency" carry the stored codes, not Hz: a recording at 50000 Hz
// shows 2. That lets read_header() use this function on fields that were never looked up.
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

struct Packed {
    size_t count;
    char code;
};

// "7i" gives 7 and 'i'; a bare "f" counts as 1, but an explicit "0f" stays 0. The count is capped
// at 16777216 after each digit, so a long run of digits cannot overflow it or the byte count of 4
// times its value.
Packed packed(std::string_view fmt)
{
    size_t count = 0, i = 0;
    for (; i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9'; ++i)
        count = std::min<size_t>(count * 10 + size_t(fmt[i] - '0'), 1 << 24);
    // The length test comes first and guards fmt[i]: "" and "7" end here before a character past
    // the end is looked at. It also refuses anything after the type letter, such as "7ii".
    if (i + 1 != fmt.size() || (fmt[i] != 'i' && fmt[i] != 'f'))
        throw std::invalid_argument("StructFile: the format \"" + std::string(fmt) +
                                    "\" is not a count and \"i\" or \"f\"");
    return {i == 0 ? 1 : count, fmt[i]};
}

// Without an offset the device stays where it is, so successive calls carry on from one another.
void seekTo(QIODevice &device, std::optional<int64_t> offset)
{
    if (offset && !device.seek(*offset))
        throw ReadError("StructFile: cannot move to byte " + std::to_string(*offset));
}

} // namespace

ValueList StructFile::read_f(std::string_view fmt, std::optional<int64_t> offset)
{
    const Packed p = packed(fmt);
    seekTo(m_device, offset);
    // Noted before the read moves the position, so that the error names the byte where the values
    // start.
    const int64_t at = m_device.pos();
    const QByteArray bytes = m_device.read(qint64(4 * p.count));
    // QIODevice::read() returns an empty array on failure as well, so a device error also ends
    // here, reported as 0 bytes left.
    if (size_t(bytes.size()) != 4 * p.count)
        throw ReadError("StructFile: \"" + std::string(fmt) + "\" at byte " + std::to_string(at) +
                        " needs " + std::to_string(4 * p.count) + " bytes, " +
                        std::to_string(bytes.size()) + " are left");
    ValueList values;
    for (size_t k = 0; k < p.count; ++k) {
        if (p.code == 'i') {
            int32_t v;
            // Copied rather than read through a cast pointer, which would break the aliasing rules
            // for a char buffer.
            std::memcpy(&v, bytes.constData() + 4 * k, 4);
            values.emplace_back(int64_t(v));
        } else {
            float v;
            std::memcpy(&v, bytes.constData() + 4 * k, 4);
            values.emplace_back(double(v));
        }
    }
    return values;
}

// The format, the number of values and every conversion are dealt with before the device is
// touched. A value that is refused therefore leaves both the stream and its position unchanged.
void StructFile::write_f(std::string_view fmt, std::optional<int64_t> offset,
                         const ValueList &values)
{
    const Packed p = packed(fmt);
    if (values.size() != p.count)
        throw std::invalid_argument("StructFile: \"" + std::string(fmt) + "\" packs " +
                                    std::to_string(p.count) + " values, " +
                                    std::to_string(values.size()) + " were given");
    QByteArray bytes(qsizetype(4 * p.count), '\0');
    for (size_t k = 0; k < p.count; ++k) {
        if (p.code == 'i') {
            const int64_t wide = values[k].toInt();
            // Tested while still 64 bits wide: 2147483648 is refused here instead of wrapping to a
            // negative number in the cast.
            if (wide < INT32_MIN || wide > INT32_MAX)
                throw std::out_of_range("StructFile: " + std::to_string(wide) +
                                        " does not fit an int32");
            const int32_t v = int32_t(wide);
            std::memcpy(bytes.data() + 4 * k, &v, 4);
        } else {
            // Narrowing to float32 loses digits: 0.1 written here comes back from read_f() as
            // 0.10000000149011612.
            const float v = float(values[k].toDouble());
            std::memcpy(bytes.data() + 4 * k, &v, 4);
        }
    }
    seekTo(m_device, offset);
    if (m_device.write(bytes) != bytes.size())
        throw std::runtime_error("StructFile: the stream took not all of \"" + std::string(fmt) +
                                 "\": " + m_device.errorString().toStdString());
}

ValueDict Xdat_io::read_header() const
{
    const auto file = MappedFile::open(QString::fromStdString(filename));
    // The fields as the file states them: the codes are looked up (and refused) by read().
    return headerDict(xdatFields(ByteReader(file->bytes(), filename)));
}

// Stricter than read_header(): bad codes, an incomplete sample pair or a date that is no number
// all throw. Counts in the header that disagree with the file are only logged.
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
    // `index` is the slot within a current/voltage pair, so name, unit and offset have to be given
    // for the same slot. The offset is only recorded in the info; the samples keep their stored
    // values.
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
    // The first three StartTime numbers are joined as text: 2024, 3 and 5 give 202435, not
    // 20240305.
    const std::string dateText = std::to_string(t[0]) + std::to_string(t[1]) + std::to_string(t[2]);
    int64_t date = 0;
    try {
        size_t used = 0;
        date = std::stoll(dateText, &used);
        // stoll() stops at the first character that does not fit. With a second number of -3 the
        // text is "2024-35", of which it reads 4 of 7 characters; this test turns that into an
        // error. Text too long for 64 bits makes stoll() throw by itself, and both cases end in
        // the same ReadError.
        if (used != dateText.size())
            throw std::invalid_argument(dateText);
    } catch (const std::exception &) {
        throw ReadError(filename + ": StartTime gives the date \"" + dateText +
                        "\", which is not a number");
    }
    // The numbers 9, 5, 7 and 30 give "9:5:7.30"; unlike the date this stays text.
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
