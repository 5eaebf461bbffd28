/*
 * Turns the bytes of a TDMS file into groups, channels and properties, in two passes. The first
 * walks the segments in file order: each one updates a shared table of objects and the list of
 * active ones, then notes where their raw values lie as runs of byte offsets, decoding only
 * strings, timestamps and digital lines on the spot. The second goes over the channels once the
 * last segment is read, follows their scale properties and chooses between a lazy layout, decoded
 * numbers and strings. Segments must be handled in order, because object lists, raw-data indices
 * and properties carry over from one to the next. The byte order is state of the shared reader,
 * set anew by each segment.
 */
#include "fileio/datafileio/tdmsparser.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <map>
#include <optional>

// TDMS layout: segments of a 28-byte lead-in ("TDSm", table-of-contents mask, version, offset
// of the next segment and of the raw data, both counted from the end of the lead-in), metadata
// (objects by path with their raw-data index and properties) and raw data in chunks. The mask
// is always little-endian; the rest of the segment follows its big-endian flag. A segment
// without metadata repeats the previous one's object list; without the new-list flag its
// objects update the previous list.

namespace orvane::fileio {

namespace {

constexpr uint32_t kTocMetaData = 1u << 1;
constexpr uint32_t kTocNewObjList = 1u << 2;
constexpr uint32_t kTocRawData = 1u << 3;
constexpr uint32_t kTocInterleaved = 1u << 5;
constexpr uint32_t kTocBigEndian = 1u << 6;
constexpr uint64_t kLeadIn = 28;
// The next four values are read from an object's raw-data index field. Apart from these, any other
// value means that a plain index follows.
constexpr uint32_t kNoRawData = 0xFFFFFFFF;
constexpr uint32_t kSameAsBefore = 0;
constexpr uint32_t kDaqmxFormatChanging = 0x1269;
constexpr uint32_t kDaqmxDigitalLine = 0x126A;

constexpr uint32_t tdsString = 0x20;
constexpr uint32_t tdsBool = 0x21;
constexpr uint32_t tdsTimestamp = 0x44;
// Same number as kNoRawData, but found in another field: this one is a data type inside an index,
// the other stands in place of the index.
constexpr uint32_t tdsDaqmx = 0xFFFFFFFF;

// Seconds from 1904-01-01 to 1970-01-01.
constexpr double kEpoch1904 = 2082844800.0;

// Gives nothing for strings, timestamps and DAQmx data, which have no single-number sample type.
// Callers that dereference the result must have dealt with those types first. Booleans map to
// UInt8 here, so the caller has to keep the TDMS type to tell the two apart.
std::optional<SampleType> numericType(uint32_t t)
{
    switch (t) {
    case 1:
        return SampleType::Int8;
    case 2:
        return SampleType::Int16;
    case 3:
        return SampleType::Int32;
    case 4:
        return SampleType::Int64;
    case 5:
        return SampleType::UInt8;
    case 6:
        return SampleType::UInt16;
    case 7:
        return SampleType::UInt32;
    case 8:
        return SampleType::UInt64;
    case 9:
    case 0x19:
        return SampleType::Float32;
    case 10:
    case 0x1A:
        return SampleType::Float64;
    case tdsBool:
        return SampleType::UInt8;
    default:
        return std::nullopt;
    }
}

// DAQmx scalers number their types differently from the rest of the format, so the two tables must
// not be swapped: 2 is UInt16 here but Int16 in numericType().
std::optional<SampleType> daqmxType(uint32_t t)
{
    switch (t) {
    case 0:
        return SampleType::UInt8;
    case 1:
        return SampleType::Int8;
    case 2:
        return SampleType::UInt16;
    case 3:
        return SampleType::Int16;
    case 4:
        return SampleType::UInt32;
    case 5:
        return SampleType::Int32;
    case 6:
        return SampleType::UInt64;
    case 7:
        return SampleType::Int64;
    case 8:
        return SampleType::Float32;
    case 9:
        return SampleType::Float64;
    default:
        return std::nullopt;
    }
}

// The fraction counts units of 2^-64 s. Half a second is 2^63; times 1000000 and shifted right by
// 64 this gives 500000, so ".500000" is appended. The product needs more than 64 bits, hence the
// 128-bit type. A fraction below one microsecond adds no suffix.
std::string timestampText(int64_t seconds1904, uint64_t fraction)
{
    // Years 1 to 9999 only; a damaged stamp keeps its raw numbers.
    if (seconds1904 < -62000000000LL || seconds1904 > 250000000000LL)
        return std::to_string(seconds1904) + " s after 1904-01-01";
    const qint64 s = seconds1904 - qint64(kEpoch1904);
    // Whole microseconds, the rest cut off (never rounded up into the next second).
    const int micro = int((static_cast<unsigned __int128>(fraction) * 1000000u) >> 64);
    const QDateTime t = QDateTime::fromSecsSinceEpoch(s, QTimeZone::utc());
    std::string text = t.toString("yyyy-MM-dd HH:mm:ss").toStdString();
    if (micro != 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, ".%06d", micro);
        text += buf;
    }
    return text;
}

// A read position inside one segment's metadata. Each read moves pos past what it took, so the
// calls must follow the order of the fields in the file, even for fields whose value is not used.
// Numbers follow the byte order currently set on the shared reader.
struct Cursor {
    const ByteReader &f;
    uint64_t pos;
    uint64_t end; // metadata must stay within its segment
    std::string where;

    void need(uint64_t n, std::string_view field)
    {
        // Testing pos > end first keeps end - pos from wrapping, and comparing n with the
        // difference avoids an overflow in pos + n. A damaged length thus fails here, before any
        // text is taken.
        if (pos > end || n > end - pos)
            f.invalid(where + ": " + std::string(field) + " at byte " + std::to_string(pos) +
                      " runs past the end of the segment's metadata");
        f.require(pos, n, field);
    }
    uint32_t u32(std::string_view field)
    {
        need(4, field);
        const uint32_t v = f.u32(pos, field);
        pos += 4;
        return v;
    }
    uint64_t u64(std::string_view field)
    {
        need(8, field);
        const uint64_t v = f.u64(pos, field);
        pos += 8;
        return v;
    }
    // A 32-bit byte count followed by that many bytes, without a terminator. A count of 0 gives an
    // empty string.
    std::string str(std::string_view field)
    {
        const uint32_t n = u32(field);
        need(n, field);
        std::string s(f.text(pos, n, field));
        pos += n;
        return s;
    }
    // Reads one property value of the given TDMS type and steps over it. Integers up to 32 bits
    // signed become int and UInt32 becomes int64, so no value changes its sign. An unsupported
    // type has to throw: its size is unknown, so the next property could not be found.
    Value value(uint32_t type, std::string_view field)
    {
        if (type == tdsString)
            return Value(str(field));
        if (type == tdsTimestamp) {
            need(16, field);
            uint64_t fraction;
            int64_t seconds;
            // The 16 bytes behave as one 128-bit number with the seconds in the upper half.
            // Little-endian files therefore store the fraction first and big-endian files the
            // seconds first; readTimestamps() keeps the same rule for raw data.
            if (f.bigEndian()) {
                seconds = f.i64(pos, field);
                fraction = f.u64(pos + 8, field);
            } else {
                fraction = f.u64(pos, field);
                seconds = f.i64(pos + 8, field);
            }
            pos += 16;
            return Value(timestampText(seconds, fraction));
        }
        const auto t = numericType(type);
        if (!t)
            f.invalid(where + ": property \"" + std::string(field) +
                      "\" has the unsupported type " + std::to_string(type));
        const size_t n = sampleTypeSize(*t);
        need(n, field);
        Value v;
        switch (*t) {
        case SampleType::Int8:
            v = Value(int(int8_t(f.load<uint8_t>(pos, field))));
            break;
        case SampleType::UInt8:
            // Both types arrive as UInt8 from numericType(); only the TDMS type tells a flag from
            // a number.
            v = type == tdsBool ? Value(f.load<uint8_t>(pos, field) != 0)
                                : Value(int(f.load<uint8_t>(pos, field)));
            break;
        case SampleType::Int16:
            v = Value(int(f.i16(pos, field)));
            break;
        case SampleType::UInt16:
            v = Value(int(f.u16(pos, field)));
            break;
        case SampleType::Int32:
            v = Value(int(f.i32(pos, field)));
            break;
        case SampleType::UInt32:
            v = Value(int64_t(f.u32(pos, field)));
            break;
        case SampleType::Int64:
            v = Value(int64_t(f.i64(pos, field)));
            break;
        case SampleType::UInt64: {
            const uint64_t u = f.u64(pos, field);
            // Values above the int64 range fall back to double, which keeps their size but may
            // lose the low digits.
            v = u > uint64_t(INT64_MAX) ? Value(double(u)) : Value(int64_t(u));
            break;
        }
        case SampleType::Float32:
            v = Value(double(f.f32(pos, field)));
            break;
        case SampleType::Float64:
            v = Value(f.f64(pos, field));
            break;
        }
        pos += n;
        return v;
    }
};

// The path "/'group'/'channel'" split into its names ('' stands for one quote).
std::vector<std::string> splitPath(const ByteReader &f, const std::string &path)
{
    std::vector<std::string> parts;
    size_t i = 0;
    if (path == "/")
        return parts;
    while (i < path.size()) {
        // Each name must start with a slash and a quote. For example "/'a''b'/'c'" gives "a'b" and
        // "c": a doubled quote adds one quote to the name, a single one ends it.
        if (path[i] != '/' || i + 1 >= path.size() || path[i + 1] != '\'')
            f.invalid("object path \"" + path + "\" is malformed");
        i += 2;
        std::string name;
        for (;;) {
            if (i >= path.size())
                f.invalid("object path \"" + path + "\" has an unclosed quote");
            if (path[i] == '\'') {
                if (i + 1 < path.size() && path[i + 1] == '\'') {
                    name.push_back('\'');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            name.push_back(path[i++]);
        }
        parts.push_back(std::move(name));
    }
    if (parts.size() > 2)
        f.invalid("object path \"" + path + "\" is nested deeper than group/channel");
    return parts;
}

// Where one DAQmx value sits inside a row of a raw buffer. The buffer number indexes
// RawIndex::widths, and readIndex() checks both it and the offset, so readDaqmx() can use them
// without testing again.
struct DaqmxScaler {
    SampleType type;
    uint32_t buffer;
    uint32_t byteOffset; // bit offset for digital lines
    bool digital;
};

// How an object's raw data is laid out within a chunk. It stays with the object across segments,
// so that a later segment can refer back to it. The scalers and widths are filled for DAQmx data
// only.
struct RawIndex {
    uint32_t dataType = 0;
    uint64_t count = 0;       // values per chunk
    uint64_t stringBytes = 0; // for string channels: bytes per chunk
    std::vector<DaqmxScaler> scalers;
    std::vector<uint32_t> widths;
};

// One object path seen so far. A group of -1 marks the file root; a group with channel -1 marks a
// group object. Both can hold properties, and values are stored only for objects with a channel.
struct ObjectState {
    std::string path;
    int group = -1; // index into contents.groups
    int channel = -1;
    bool hasIndex = false;
    RawIndex index;
};

// What the segments have yielded for one channel so far. Plain numbers are kept as runs, that is
// as file positions still to be read, while the two lists at the end hold values already decoded.
// The type stays empty until a numeric run with at least one value is recorded.
struct ChannelData {
    std::optional<SampleType> type; // raw numeric type seen
    uint32_t tdsType = 0;
    bool digital = false;
    std::vector<SampleRun> runs;
    bool bigEndian = false;
    std::vector<double> decoded; // timestamps and digital lines
    std::vector<std::string> strings;
};

// State carried through all segments. Objects, groups and channels refer to each other by index
// and not by pointer, because the vectors grow while metadata is read and would leave pointers
// dangling. Entries are only appended, so an index stays valid.
struct Parser {
    ByteReader &file;
    TdmsContents out;
    std::map<std::string, int> objectByPath;
    std::vector<ObjectState> objects;
    std::vector<ChannelData> data;              // parallel to channels in order of creation
    std::vector<std::pair<int, int>> channelOf; // data index -> (group, channel)
    std::map<std::pair<int, int>, int> dataOf;
    std::vector<int> active; // object indices with raw data in the current segment order

    // Finds or creates a group by name. A channel path may come before the path of its group:
    // "/'g'/'c'" creates "g", and a later "/'g'" then finds it and adds its properties there.
    int groupIndex(const std::string &name)
    {
        for (size_t i = 0; i < out.groups.size(); ++i)
            if (out.groups[i].name == name)
                return int(i);
        out.groups.push_back({name, {}, {}});
        return int(out.groups.size() - 1);
    }

    // Returns the index of the object with this path and creates it on first sight, together with
    // its group and channel. A new channel gets its entry in data, channelOf and dataOf in the
    // same step, so the three always agree. The path is split only once, when it is new.
    int objectFor(const std::string &path)
    {
        const auto it = objectByPath.find(path);
        if (it != objectByPath.end())
            return it->second;
        ObjectState o;
        o.path = path;
        const auto parts = splitPath(file, path);
        if (!parts.empty())
            o.group = groupIndex(parts[0]);
        if (parts.size() == 2) {
            auto &g = out.groups[size_t(o.group)];
            g.channels.push_back({});
            g.channels.back().name = parts[1];
            o.channel = int(g.channels.size() - 1);
            dataOf[{o.group, o.channel}] = int(data.size());
            data.emplace_back();
            channelOf.push_back({o.group, o.channel});
        }
        objects.push_back(std::move(o));
        objectByPath[path] = int(objects.size() - 1);
        return int(objects.size() - 1);
    }

    ValueDict &propertiesOf(const ObjectState &o)
    {
        if (o.group < 0)
            return out.properties;
        auto &g = out.groups[size_t(o.group)];
        return o.channel < 0 ? g.properties : g.channels[size_t(o.channel)].properties;
    }

    // Reads the index that follows the marker. The DAQmx form lists scalers and buffer widths, the
    // plain form at most a string size. Every field has to be consumed even if unused, since the
    // properties of the object start right after it.
    RawIndex readIndex(Cursor &c, uint32_t marker, const ObjectState &o)
    {
        RawIndex ix;
        ix.dataType = c.u32("raw data type");
        const uint32_t dims = c.u32("array dimension");
        if (dims != 1)
            file.invalid(c.where + ": object " + o.path + " has array dimension " +
                         std::to_string(dims) + "; expected 1");
        ix.count = c.u64("number of values");
        if (marker == kDaqmxFormatChanging || marker == kDaqmxDigitalLine) {
            const uint32_t nScalers = c.u32("DAQmx scaler count");
            // The limit stops a damaged count from driving a very long loop; the width count below
            // has the same one.
            if (nScalers > 4096)
                file.invalid(c.where + ": " + std::to_string(nScalers) + " DAQmx scalers");
            for (uint32_t i = 0; i < nScalers; ++i) {
                DaqmxScaler s{};
                const uint32_t t = c.u32("DAQmx data type");
                s.buffer = c.u32("DAQmx raw buffer index");
                s.byteOffset = c.u32("DAQmx raw byte offset");
                if (marker == kDaqmxDigitalLine) {
                    // The sample format takes one byte for digital lines and four in the other
                    // form.
                    c.need(1, "DAQmx sample format");
                    c.pos += 1;
                    s.digital = true;
                    s.type = SampleType::UInt8;
                } else {
                    c.u32("DAQmx sample format");
                    const auto st = daqmxType(t);
                    if (!st)
                        file.invalid(c.where + ": DAQmx data type " + std::to_string(t) + " of " +
                                     o.path + " is not supported");
                    s.type = *st;
                }
                c.u32("DAQmx scale id");
                ix.scalers.push_back(s);
            }
            const uint32_t nWidths = c.u32("DAQmx raw data width count");
            if (nWidths > 4096)
                file.invalid(c.where + ": " + std::to_string(nWidths) + " DAQmx raw buffers");
            for (uint32_t i = 0; i < nWidths; ++i)
                ix.widths.push_back(c.u32("DAQmx raw data width"));
            if (ix.scalers.empty() || ix.widths.empty())
                file.invalid(c.where + ": DAQmx object " + o.path + " has no scaler or buffer");
            // Digital offsets count bits, so the buffer width is multiplied by 8 for them. With a
            // width of 4 bytes an Int16 may start at byte 2 at most, while a digital line may use
            // bits 0 to 31.
            for (const auto &s : ix.scalers)
                if (s.buffer >= ix.widths.size() ||
                    uint64_t(s.byteOffset) + sampleTypeSize(s.type) >
                        ix.widths[s.buffer] * (s.digital ? 8ull : 1ull))
                    file.invalid(c.where + ": DAQmx scaler of " + o.path +
                                 " lies outside its raw buffer");
            return ix;
        }
        if (ix.dataType == tdsString)
            ix.stringBytes = c.u64("string data size");
        else if (ix.dataType != tdsTimestamp && !numericType(ix.dataType))
            file.invalid(c.where + ": object " + o.path + " has the unsupported data type " +
                         std::to_string(ix.dataType));
        return ix;
    }

    // Bytes the object takes up in one full chunk. Strings vary in length, so their size comes
    // from the index and cannot be derived from the count.
    uint64_t chunkBytes(const ObjectState &o) const
    {
        const RawIndex &ix = o.index;
        if (ix.dataType == tdsString)
            return ix.stringBytes;
        if (ix.dataType == tdsTimestamp)
            return ix.count * 16;
        return ix.count * sampleTypeSize(*numericType(ix.dataType));
    }

    static uint64_t elementBytes(const RawIndex &ix)
    {
        if (ix.dataType == tdsTimestamp)
            return 16;
        return sampleTypeSize(*numericType(ix.dataType));
    }

    // A channel has a single layout for all its runs, with one sample type and one byte order. A
    // change of either between segments would make earlier runs decode wrongly, so it throws. The
    // byte order may still be set freely while no run exists.
    void typeSeen(ChannelData &d, SampleType t, uint32_t tds, const std::string &path)
    {
        if (d.type && *d.type != t)
            file.invalid("channel " + path + " changes its data type between segments");
        d.type = t;
        d.tdsType = tds;
        if (!d.runs.empty() && d.bigEndian != file.bigEndian())
            file.invalid("channel " + path + " changes its byte order between segments");
        d.bigEndian = file.bigEndian();
    }

    void readTimestamps(ChannelData &d, uint64_t offset, uint64_t count, uint64_t stride)
    {
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t p = offset + i * stride;
            uint64_t fraction;
            int64_t seconds;
            if (file.bigEndian()) {
                seconds = file.i64(p, "timestamp");
                fraction = file.u64(p + 8, "timestamp");
            } else {
                fraction = file.u64(p, "timestamp");
                seconds = file.i64(p + 8, "timestamp");
            }
            // Gives seconds since 1970-01-01, with the fraction divided by 2^64. A double near
            // present-day values resolves about 0.24 microseconds, so finer digits of the stamp
            // are lost.
            d.decoded.push_back(double(seconds) - kEpoch1904 +
                                double(fraction) / 18446744073709551616.0);
        }
    }

    // Records where `count` values of object `o` lie, from `offset` every `stride` bytes.
    void addRun(ObjectState &o, uint64_t offset, uint64_t count, uint64_t stride)
    {
        // An empty run must not fix the type or byte order of the channel.
        if (count == 0)
            return;
        ChannelData &d = data[size_t(dataOf.at({o.group, o.channel}))];
        if (o.index.dataType == tdsTimestamp) {
            d.tdsType = tdsTimestamp;
            readTimestamps(d, offset, count, stride);
            return;
        }
        const SampleType t = *numericType(o.index.dataType);
        typeSeen(d, t, o.index.dataType, o.path);
        if (!d.runs.empty()) {
            SampleRun &last = d.runs.back();
            // Joins a run that continues the last one, which keeps the list short when a channel
            // is alone in its chunks. For example 100 Int16 values at byte 1000 end at 1200; a
            // next chunk starting at 1200 extends the run to 200 values.
            if (last.stride == stride && last.byteOffset + last.count * stride == offset) {
                last.count += count;
                return;
            }
        }
        d.runs.push_back({offset, count, stride});
    }

    // A string block starts with one 32-bit end offset per string, followed by all texts without
    // separators. "ab" and "cde" are stored as the offsets 2 and 5 and then "abcde"; each string
    // starts where the one before it ended.
    void readStrings(ObjectState &o, uint64_t offset, uint64_t available)
    {
        ChannelData &d = data[size_t(dataOf.at({o.group, o.channel}))];
        d.tdsType = tdsString;
        const uint64_t n = o.index.count;
        // Dividing the available bytes, instead of multiplying the count, keeps a huge count from
        // overflowing.
        if (n > available / 4)
            file.invalid(o.path + ": " + std::to_string(n) + " string offsets at byte " +
                         std::to_string(offset) + " run past the end of the segment");
        const uint64_t textStart = offset + 4 * n;
        const uint64_t textBytes = std::min(available, o.index.stringBytes) - 4 * n;
        uint64_t prev = 0;
        for (uint64_t i = 0; i < n; ++i) {
            const uint64_t endAt = file.u32(offset + 4 * i, "string offset");
            // Offsets must not decrease, or endAt - prev would wrap to a huge length. Equal
            // offsets are allowed and give an empty string.
            if (endAt < prev || endAt > textBytes)
                file.invalid(o.path + ": string " + std::to_string(i) + " ends at " +
                             std::to_string(endAt) + ", outside its " + std::to_string(textBytes) +
                             "-byte block");
            d.strings.emplace_back(file.text(textStart + prev, endAt - prev, "string data"));
            prev = endAt;
        }
    }

    // A DAQmx chunk holds its raw buffers one after another, each with n rows of its own width.
    // With widths 4 and 2 and 10 values, a chunk has 60 bytes and the second buffer starts at byte
    // 40 with a stride of 2. All channels share these buffers and differ only in their scaler.
    void readDaqmx(uint64_t start, uint64_t size)
    {
        const ObjectState &first = objects[size_t(active[0])];
        uint64_t width = 0;
        for (uint32_t w : first.index.widths)
            width += w;
        const uint64_t n = first.index.count;
        if (width == 0 || n == 0)
            return;
        // Less than one row across all buffers holds no value.
        if (n > size / width && size / width == 0)
            return;
        const uint64_t chunk = n * width;
        const uint64_t chunks = size / chunk;
        // Rows left after the last full chunk. With one buffer of width 4, 100 values per chunk
        // and 1000 bytes, there are 2 chunks of 400 bytes and 200 / 4 = 50 remaining values.
        const uint64_t restValues = (size % chunk) / width;
        for (int oi : active) {
            ObjectState &o = objects[size_t(oi)];
            // The offsets below come from the first object's widths and count, so they hold for
            // the others only if those match.
            if (o.index.widths != first.index.widths || o.index.count != n)
                file.invalid(o.path + ": DAQmx objects of one segment differ in their buffers");
            if (o.channel < 0)
                continue;
            const DaqmxScaler &s = o.index.scalers[0];
            uint64_t bufferStart = 0;
            for (uint32_t b = 0; b < s.buffer; ++b)
                bufferStart += uint64_t(first.index.widths[b]) * n;
            const uint64_t stride = first.index.widths[s.buffer];
            ChannelData &d = data[size_t(dataOf.at({o.group, o.channel}))];
            auto place = [&](uint64_t chunkStart, uint64_t count) {
                if (s.digital) {
                    d.digital = true;
                    for (uint64_t i = 0; i < count; ++i) {
                        // The offset of a digital line is in bits: 11 selects byte 1 of the row
                        // and, after the shift, bit 3 of that byte.
                        const uint64_t p = chunkStart + bufferStart + i * stride + s.byteOffset / 8;
                        d.decoded.push_back(
                            (file.load<uint8_t>(p, "DAQmx digital line") >> (s.byteOffset % 8)) &
                            1);
                    }
                    return;
                }
                // DAQmx channels have no TDMS number type of their own, so 0 is stored in its
                // place.
                typeSeen(d, s.type, 0, o.path);
                d.runs.push_back({chunkStart + bufferStart + s.byteOffset, count, stride});
            };
            for (uint64_t k = 0; k < chunks; ++k)
                place(start + k * chunk, n);
            // A truncated last chunk: only its first buffer is complete enough to read.
            if (restValues > 0 && first.index.widths.size() == 1)
                place(start + chunks * chunk, restValues);
        }
    }

    // Splits the raw data of a segment among the active objects, whose order in the list is their
    // order in the file. Objects without a channel store nothing but still take up their bytes, so
    // the offsets have to move past them.
    void readRaw(uint64_t start, uint64_t size, bool interleaved, const std::string &where)
    {
        if (active.empty() || size == 0)
            return;
        const ObjectState &head = objects[size_t(active[0])];
        if (head.index.dataType == tdsDaqmx) {
            readDaqmx(start, size);
            return;
        }
        uint64_t chunk = 0;
        for (int oi : active) {
            const uint64_t b = chunkBytes(objects[size_t(oi)]);
            // The sum never exceeds half the 64-bit range, so the subtraction cannot wrap and
            // neither can the addition after it.
            if (b > UINT64_MAX / 2 - chunk)
                file.invalid(where + ": raw data chunk size overflows");
            chunk += b;
        }
        if (chunk == 0)
            return;
        if (interleaved) {
            // Interleaved data is a table with one value of each object per row. Int16 and Float64
            // together give a stride of 10, with the first channel at offset 0 and the second at
            // offset 2 of each row. This works only with fixed sizes and equal counts, which the
            // loop enforces.
            uint64_t stride = 0;
            const uint64_t n = head.index.count;
            for (int oi : active) {
                const auto &o = objects[size_t(oi)];
                if (o.index.dataType == tdsString || o.index.dataType == tdsDaqmx)
                    file.invalid(where + ": " + o.path + " cannot be interleaved");
                if (o.index.count != n)
                    file.invalid(where + ": interleaved channels differ in length");
                stride += elementBytes(o.index);
            }
            const uint64_t rows = size / stride; // whole chunks and a truncated tail alike
            uint64_t off = 0;
            for (int oi : active) {
                ObjectState &o = objects[size_t(oi)];
                if (o.channel >= 0)
                    addRun(o, start + off, rows, stride);
                off += elementBytes(o.index);
            }
            return;
        }
        const uint64_t chunks = size / chunk;
        uint64_t rest = size % chunk;
        // The extra pass with k equal to chunks handles what remains after the full chunks. Two
        // Int32 channels with 100 values each make a chunk of 800 bytes; in 1000 bytes, the 200
        // left over give the first channel 50 more values and the second none.
        for (uint64_t k = 0; k <= chunks; ++k) {
            uint64_t pos = start + k * chunk;
            for (int oi : active) {
                ObjectState &o = objects[size_t(oi)];
                uint64_t bytes = chunkBytes(o);
                if (k == chunks) { // the truncated tail: what fits, channel by channel
                    if (rest == 0)
                        break;
                    // A string block cut short cannot be split up, because its offset table refers
                    // to text up to the end of the block.
                    if (o.index.dataType == tdsString && bytes > rest)
                        break;
                    bytes = std::min(bytes, rest);
                    rest -= bytes;
                }
                if (o.channel >= 0) {
                    if (o.index.dataType == tdsString)
                        readStrings(o, pos, bytes);
                    else {
                        const uint64_t e = elementBytes(o.index);
                        // The division drops a value that is only partly present at the end of a
                        // truncated tail.
                        addRun(o, pos, bytes / e, e);
                    }
                }
                pos += bytes;
            }
        }
    }

    // Reads one segment: lead-in, metadata if flagged, then raw data if flagged. Metadata has to
    // come first because it sets the active list and the indices that readRaw() relies on. A
    // segment without metadata uses both as the previous one left them.
    void segment(uint64_t at, size_t number)
    {
        const std::string where =
            file.label() + ": segment " + std::to_string(number) + " at byte " + std::to_string(at);
        const std::string_view tag = file.text(at, 4, "segment tag");
        if (tag != "TDSm")
            file.invalid(where + " does not begin with \"TDSm\"");
        // The previous segment may have left the reader in big-endian mode, and the mask has to be
        // read before this segment's own order is known.
        file.setBigEndian(false);
        const uint32_t toc = file.u32(at + 4, "table of contents");
        file.setBigEndian((toc & kTocBigEndian) != 0);
        const uint64_t next = file.u64(at + 12, "next segment offset");
        const uint64_t rawOffset = file.u64(at + 20, "raw data offset");
        file.require(at, kLeadIn, "segment lead-in");
        const uint64_t body = at + kLeadIn;
        const uint64_t available = file.size() - body;
        // An offset with all bits set, or one past the end of the file, marks a segment that was
        // not finished. It is taken to reach to the end of the file, and nextAt then ends the
        // walk.
        const bool incomplete = next == UINT64_MAX || next > available;
        const uint64_t segEnd = incomplete ? file.size() : body + next;
        if (rawOffset > segEnd - body)
            file.invalid(where + ": raw data offset " + std::to_string(rawOffset) +
                         " lies past the end of the segment");
        if (toc & kTocMetaData) {
            // Only the list of active objects is emptied. The objects keep their indices, so one
            // listed again may still refer to its earlier index.
            if (toc & kTocNewObjList)
                active.clear();
            Cursor c{file, body, body + rawOffset, where};
            const uint32_t count = c.u32("object count");
            // Each object needs at least 12 bytes: path length, index marker and property count.
            // The test is a looser early limit; the cursor catches the rest.
            if (count > rawOffset / 8)
                file.invalid(where + ": " + std::to_string(count) +
                             " objects do not fit in the metadata");
            for (uint32_t i = 0; i < count; ++i) {
                const std::string path = c.str("object path");
                const int oi = objectFor(path);
                ObjectState &o = objects[size_t(oi)];
                const uint32_t marker = c.u32("raw data index");
                bool hasData = false;
                if (marker == kNoRawData) {
                    hasData = false;
                } else if (marker == kSameAsBefore) {
                    if (!o.hasIndex)
                        file.invalid(where + ": " + path +
                                     " repeats a raw data index it never had");
                    hasData = true;
                } else {
                    o.index = readIndex(c, marker, o);
                    o.hasIndex = true;
                    hasData = true;
                }
                // An object already active keeps its place, a new one goes to the end, and one now
                // without data is removed. This order decides which bytes belong to which channel.
                auto pos = std::find(active.begin(), active.end(), oi);
                if (hasData && pos == active.end())
                    active.push_back(oi);
                else if (!hasData && pos != active.end())
                    active.erase(pos);
                const uint32_t nprops = c.u32("property count");
                // The reference stays valid through the loop, since reading properties adds no
                // group or channel.
                ValueDict &props = propertiesOf(objects[size_t(oi)]);
                for (uint32_t p = 0; p < nprops; ++p) {
                    std::string name = c.str("property name");
                    const uint32_t type = c.u32("property type");
                    props.set(name, c.value(type, name));
                }
            }
        }
        if (toc & kTocRawData)
            readRaw(body + rawOffset, segEnd - body - rawOffset, (toc & kTocInterleaved) != 0,
                    where);
        nextAt = incomplete ? file.size() : segEnd;
    }

    // Start of the following segment, set at the end of segment() and read by parseTdms().
    uint64_t nextAt = 0;
};

// One scaling step. The slope and intercept serve linear scales and the coefficients polynomials,
// lowest power first. The input is the number of the scale whose result this one takes.
struct Scale {
    std::string type;
    double slope = 1.0, intercept = 0.0;
    std::vector<double> coefficients;
    int64_t input = 0;
};

// A count or scale number read from a property: a float is cut toward zero, and one that is
// not finite or past int64 reads as missing.
std::optional<int64_t> wholeNumber(const Value *v)
{
    if (!v || !v->isNumber())
        return std::nullopt;
    if (!v->isFloat())
        return v->toInt();
    const double d = v->toDouble();
    if (!fitsInt64(d))
        return std::nullopt;
    return int64_t(d);
}

// Reads scale i from its properties, or gives nothing if it is missing or of another type than the
// two handled. Without an input source, the scale's own number is used, which scaleChain() takes
// as the start of the chain.
std::optional<Scale> scaleAt(const ValueDict &props, int64_t i)
{
    const std::string pre = "NI_Scale[" + std::to_string(i) + "]_";
    const Value *type = props.find(pre + "Scale_Type");
    if (!type || !type->isText())
        return std::nullopt;
    Scale s;
    s.type = type->text();
    auto num = [&](const std::string &k, double dflt) {
        const Value *v = props.find(pre + k);
        return v && v->isNumber() ? v->toDouble() : dflt;
    };
    auto whole = [&](const std::string &k, int64_t dflt) {
        return wholeNumber(props.find(pre + k)).value_or(dflt);
    };
    if (s.type == "Linear") {
        s.slope = num("Linear_Slope", 1.0);
        s.intercept = num("Linear_Y_Intercept", 0.0);
        s.input = whole("Linear_Input_Source", i);
    } else if (s.type == "Polynomial") {
        const int64_t n = whole("Polynomial_Coefficients_Size", 0);
        for (int64_t k = 0; k < n && k < 64; ++k)
            s.coefficients.push_back(num("Polynomial_Coefficients[" + std::to_string(k) + "]", 0));
        s.input = whole("Polynomial_Input_Source", i);
    } else {
        return std::nullopt;
    }
    return s;
}

// The chain of scales ending at the last one, applied first to last; input sources point to
// lower scale numbers, a missing scale standing for the raw values.
std::vector<Scale> scaleChain(const ValueDict &props)
{
    std::vector<Scale> chain;
    const Value *status = props.find("NI_Scaling_Status");
    // Values marked as scaled are already final, and applying the scales again would change them.
    if (status && status->isText() && status->text() == "scaled")
        return chain;
    const std::optional<int64_t> count = wholeNumber(props.find("NI_Number_Of_Scales"));
    if (!count || *count < 1)
        return chain;
    int64_t i = *count - 1;
    // Walks from the last scale back to the raw values, adding each at the front so that the
    // result is in order of use. With three scales where 2 takes its input from 1 and 1 names
    // itself, the chain is 1, 2 and scale 0 is left out.
    while (i >= 0 && chain.size() < 16) {
        auto s = scaleAt(props, i);
        if (!s)
            break;
        chain.insert(chain.begin(), *s);
        // The number must fall with each step, so a scale that points to itself or to a higher one
        // ends the walk instead of looping.
        if (s->input >= i)
            break;
        i = s->input;
    }
    return chain;
}

double applyScales(const std::vector<Scale> &chain, double x)
{
    for (const auto &s : chain) {
        if (s.type == "Linear") {
            x = x * s.slope + s.intercept;
        } else {
            double y = 0;
            // Horner's scheme from the highest coefficient down. For the coefficients 1, 2, 3 and
            // x = 2, y becomes 3, then 8, then 17, which is 1 + 2*2 + 3*4.
            for (size_t k = s.coefficients.size(); k-- > 0;)
                y = y * x + s.coefficients[k];
            x = y;
        }
    }
    return x;
}

} // namespace

uint64_t TdmsChannel::length() const
{
    switch (kind) {
    case Kind::Layout:
        return layout.length();
    case Kind::Values:
        return values.size();
    case Kind::Strings:
        return strings.size();
    }
    return 0;
}

// The bytes must be those of the file the channel was parsed from, because a layout holds only
// positions in it. Values already decoded ignore them, and a string channel gives an empty vector.
std::vector<double> TdmsChannel::toDoubles(std::span<const uint8_t> bytes) const
{
    if (kind == Kind::Values)
        return values;
    std::vector<double> v(kind == Kind::Layout ? layout.length() : 0);
    if (kind == Kind::Layout)
        layout.read(bytes, 0, v);
    return v;
}

TdmsContents parseTdms(const ByteReader &source)
{
    // The parser switches the byte order per segment, which the const source does not allow, so it
    // works on a reader of its own.
    ByteReader file(source.bytes(), source.label());
    Parser p{file, {}, {}, {}, {}, {}, {}, {}};
    if (file.size() < kLeadIn)
        file.invalid("not a TDMS file (shorter than one segment lead-in)");
    uint64_t at = 0;
    size_t number = 0;
    // A remainder shorter than a lead-in ends the walk without an error.
    while (at + kLeadIn <= file.size()) {
        p.segment(at, number++);
        if (p.nextAt <= at)
            break;
        at = p.nextAt;
    }

    // Scales are resolved only now, because a later segment may still add or change the properties
    // that define them.
    for (size_t di = 0; di < p.data.size(); ++di) {
        const auto [g, c] = p.channelOf[di];
        TdmsChannel &ch = p.out.groups[size_t(g)].channels[size_t(c)];
        ChannelData &d = p.data[di];
        const std::vector<Scale> chain = scaleChain(ch.properties);
        if (d.tdsType == tdsString) {
            ch.kind = TdmsChannel::Kind::Strings;
            ch.strings = std::move(d.strings);
            ch.dtype = "object";
            continue;
        }
        if (d.tdsType == tdsTimestamp || d.digital) {
            ch.kind = TdmsChannel::Kind::Values;
            ch.values = std::move(d.decoded);
            ch.dtype = d.digital ? "uint8" : "float64";
            // Digital lines are already in memory, so their scales are applied directly. Scaled
            // bits are no longer limited to 0 and 1, hence the change to float64.
            if (d.digital && !chain.empty()) {
                for (double &x : ch.values)
                    x = applyScales(chain, x);
                ch.dtype = "float64";
            }
            continue;
        }
        // A channel that never received a value has no type; Float64 then stands in for an empty
        // layout.
        ch.layout.type = d.type.value_or(SampleType::Float64);
        ch.layout.bigEndian = d.bigEndian;
        ch.layout.runs = std::move(d.runs);
        ch.layout.check(file.size(), file.label() + ": channel " + ch.name);
        ch.dtype = d.tdsType == tdsBool ? "bool" : sampleTypeName(ch.layout.type);
        bool linear = true;
        for (const auto &s : chain)
            linear = linear && s.type == "Linear";
        if (chain.empty())
            continue;
        ch.dtype = "float64";
        if (linear) {
            // A chain of linear scales folds into one gain and offset, so the samples can stay in
            // the file. Starting from gain 1 and offset 0, the scales 2x + 1 and then 3x + 4 give
            // gain 6 and offset 1 * 3 + 4 = 7.
            for (const auto &s : chain) {
                ch.layout.gain *= s.slope;
                ch.layout.offset = ch.layout.offset * s.slope + s.intercept;
            }
            continue;
        }
        // Polynomial scales: decode now.
        ch.kind = TdmsChannel::Kind::Values;
        ch.values.clear();
        // Each run is read through a copy of the layout that holds just that run, so the buffer
        // needs room for one run at a time. The runs are in file order, and so are the values.
        for (const auto &r : ch.layout.runs) {
            ChannelLayout one = ch.layout;
            one.runs = {r};
            std::vector<double> part(r.count);
            one.read(file.bytes(), 0, part);
            for (double x : part)
                ch.values.push_back(applyScales(chain, x));
        }
    }
    // The result is a member of a local object, which a plain return would copy.
    return std::move(p.out);
}

} // namespace orvane::fileio
