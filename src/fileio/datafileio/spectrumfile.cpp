/*
 * Reads SPE spectrum files and turns their frames into text tables, PNG plots, a colour map and
 * joined or reshaped arrays. fetchdata() takes header fields at fixed offsets and, from version
 * 3.0 on, the XML footer through openXMLline(); both ways yield the same 16 positions, which the
 * writers index by number. spectra_from_spe() drives the outputs for one file; multiple_spectra()
 * runs it over a folder and joins the tables it wrote. convert_txtnpy() and read_infos() read such
 * tables back. The plot writer is shared by the whole process, guarded by a mutex, and must be set
 * before singleSpectra_plot() draws.
 */
#include "fileio/datafileio/spectrumfile.h"

#include "fileio/datafileio/bytereader.h"
#include "fileio/datafileio/mappedfile.h"
#include "lib/frame/csv.h"
#include "lib/frame/frame.h"
#include "lib/io/npy.h"
#include "lib/io/replacefile.h"

#include <QDir>
#include <QImage>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>

namespace orvane::fileio {

namespace {

struct TypeEntry {
    const char *name; // nullptr: no entry, read as float64
    size_t size;
};

// Maps the header's datatype code to its element: code 3 gives uint16 of 2 bytes. Codes 4 and 7
// have no name but still a size of 8, since elementText() reads them as float64. Other codes
// throw, which keeps the index inside the table.
TypeEntry typeFor(int code, const std::string &label)
{
    static const TypeEntry table[9] = {{"float32", 4}, {"int32", 4}, {"int16", 2},
                                       {"uint16", 2},  {nullptr, 8}, {"float64", 8},
                                       {"uint8", 1},   {nullptr, 8}, {"uint32", 4}};
    if (code < 0 || code > 8)
        throw ReadError(label + ": datatype " + std::to_string(code) +
                        " is not an SPE sample type (0 to 8)");
    return table[code];
}

// Rounds through decimal text, so the result is the double nearest the printed digits: a float
// version 2.2, held as 2.2000000477, comes back as 2.2 with one decimal.
double roundTo(double x, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x); // correctly rounded, ties to even
    return std::strtod(buf, nullptr);
}

// Python's find: position or npos; slices below keep Python's clamping at the text's ends.
size_t findFrom(std::string_view t, std::string_view what, size_t from = 0)
{
    // A start of npos, left by an earlier failed search, gives npos again, so searches can be
    // chained without a test between them.
    return from > t.size() ? std::string_view::npos : t.find(what, from);
}

// A missing start gives an empty string, while a missing end means up to the end of the text.
std::string sliceTo(std::string_view t, size_t begin, size_t end)
{
    if (begin == std::string_view::npos || begin >= t.size())
        return {};
    end = end == std::string_view::npos ? t.size() : std::min(end, t.size());
    return end <= begin ? std::string() : std::string(t.substr(begin, end - begin));
}

// The value after `marker`: from `skip` characters past its start up to the next `stop`.
std::string after(std::string_view t, std::string_view marker, size_t skip, char stop)
{
    // skip counts from the marker's first character. In width="1340" the name has 5 characters and
    // the =" after it 2, so a skip of 7 lands on the 1.
    const size_t at = t.find(marker);
    if (at == std::string_view::npos)
        return {};
    return sliceTo(t, at + skip, findFrom(t, std::string_view(&stop, 1), at + skip));
}

// The element text between `open...">` and `close`.
std::string element(std::string_view t, std::string_view open, std::string_view close)
{
    const size_t a = t.find(open);
    if (a == std::string_view::npos)
        return {};
    // The stretch still holds the opening tag, so the text starts after the first quote and
    // bracket that close an attribute. Without such a pair the result is empty; a missing close
    // takes the rest of the text.
    const size_t b = findFrom(t, close, a);
    const std::string stretch = sliceTo(t, a, b);
    const size_t q = stretch.find("\">");
    return q == std::string::npos ? std::string() : stretch.substr(q + 2);
}

// Takes the whole text or throws: white space around the number is allowed, but an empty text or a
// tail, as in 532 nm, is a ReadError naming the field.
double number(const std::string &text, const char *what, const std::string &label)
{
    const char *b = text.c_str();
    while (*b == ' ' || *b == '\t' || *b == '\n')
        ++b;
    char *end = nullptr;
    const double v = std::strtod(b, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n'))
        ++end;
    if (end == b || !end || *end != '\0')
        throw ReadError(label + ": " + what + " \"" + text + "\" is not a number");
    return v;
}

// Copies the whole file out of the map, so the string stays usable after the map is released here.
std::string fileBytes(const std::string &filename)
{
    const auto f = MappedFile::open(QString::fromStdString(filename));
    const auto b = f->bytes();
    return std::string(reinterpret_cast<const char *>(b.data()), b.size());
}

// Bytes decoded as UTF-8, undecodable bytes dropped.
std::string utf8Lenient(std::string_view raw)
{
    std::string out;
    size_t i = 0;
    while (i < raw.size()) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = n > 0 && i + n <= raw.size();
        for (size_t k = 1; ok && k < n; ++k)
            ok = (static_cast<unsigned char>(raw[i + k]) >> 6) == 2;
        if (ok)
            out.append(raw.substr(i, n));
        // A bad sequence costs one byte, not its claimed length, so valid text right after it
        // survives: 41 FF 42 gives AB.
        i += ok ? n : 1;
    }
    return out;
}

std::string float32Text(float f)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return pythonFloatRepr(std::strtod(std::string(buf, r.ptr).c_str(), nullptr));
}

// Needs t.size readable bytes at p, which may be unaligned, hence the copy. Types are told apart
// by name and whatever is left at the end is read as uint32, so a new entry in typeFor() needs its
// own branch here.
std::string elementText(const char *p, const TypeEntry &t)
{
    const std::string n = t.name ? t.name : "float64";
    auto load = [&](auto v) {
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    if (n == "float32")
        return float32Text(load(float{}));
    if (n == "float64")
        return pythonFloatRepr(load(double{}));
    if (n == "int32")
        return std::to_string(load(int32_t{}));
    if (n == "int16")
        return std::to_string(load(int16_t{}));
    if (n == "uint16")
        return std::to_string(load(uint16_t{}));
    if (n == "uint8")
        return std::to_string(load(uint8_t{}));
    return std::to_string(load(uint32_t{}));
}

} // namespace

// Reads one value by a format in the style of Python's struct: an optional count, then one of h,
// H, i, f, d or s. Only s returns count bytes; for numbers the count widens the range check but
// the first value alone is returned, so 32f needs 128 bytes and gives one float.
Value from_bytes(std::string_view b, std::string_view format, uint64_t offset)
{
    size_t count = 0, i = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        count = count * 10 + size_t(format[i++] - '0');
    if (i + 1 != format.size())
        throw std::invalid_argument("bad format \"" + std::string(format) + "\"");
    if (i == 0)
        count = 1;
    const char code = format[i];
    const size_t size = code == 's' ? 1 : code == 'h' || code == 'H' ? 2 : code == 'd' ? 8 : 4;
    if (std::string_view("hHifds").find(code) == std::string_view::npos)
        throw std::invalid_argument("bad format \"" + std::string(format) + "\"");
    const ByteReader r({reinterpret_cast<const uint8_t *>(b.data()), b.size()}, "SPE content");
    r.require(offset, size * count,
              "unpack requires a buffer of " + std::to_string(size * count) + " bytes");
    switch (code) {
    case 'h':
        return Value(int(r.i16(offset, "h")));
    case 'H':
        return Value(int(r.u16(offset, "H")));
    case 'i':
        return Value(int(r.i32(offset, "i")));
    case 'f':
        return Value(double(r.f32(offset, "f")));
    case 'd':
        return Value(r.f64(offset, "d"));
    case 's':
        return Value::bytes(std::string(r.text(offset, count, "s")));
    default:
        throw std::invalid_argument("bad format \"" + std::string(format) + "\"");
    }
}

// Picks 13 values out of the XML footer, in the order fetchdata() appends them after its own
// three, so the version lands at index 3 and the rounded axis at 15. Fields not found stay empty
// strings, but a missing width or exposure time throws.
ValueList openXMLline(const std::string &filename)
{
    const std::string content = fileBytes(filename);
    if (content.empty())
        throw ReadError(filename + ": the file has no lines");
    // The last line: after the line feed before the final stretch (a final line feed belongs
    // to its line).
    const size_t lastBreak =
        content.size() >= 2 ? content.rfind('\n', content.size() - 2) : std::string::npos;
    const std::string line =
        lastBreak == std::string::npos ? content : content.substr(lastBreak + 1);
    const std::string printable = pythonBytesRepr(line);
    // Without the root element only the last character is kept. No marker matches it, so the width
    // stays empty and number() throws below.
    const size_t root = printable.find("<SpeFormat");
    const std::string_view t = root == std::string::npos
                                   ? std::string_view(printable).substr(printable.size() - 1)
                                   : std::string_view(printable).substr(root);

    const size_t v = t.find("version");
    const std::string version = v == std::string_view::npos ? "" : sliceTo(t, v + 9, v + 12);
    // Fits the form Frame" count="100", where 14 characters lead up to the first digit.
    const std::string frame = after(t, "Frame", 14, '"');
    const std::string width = after(t, "width", 7, '"');
    const std::string height = after(t, "height", 8, '"');
    std::string laser;
    if (const size_t l = t.find("WavelengthLaserLine"); l != std::string_view::npos) {
        const size_t q = findFrom(t, "\">", l);
        if (q != std::string_view::npos)
            laser = sliceTo(t, q + 2, findFrom(t, "<", q + 2));
    }
    std::string date, time;
    if (const size_t c = t.find("created"); c != std::string_view::npos) {
        // A stamp yyyy-mm-ddThh:mm:ss.fff splits into yyyy-mm-dd and hh:mm:ss; the fraction is
        // dropped. Without a T the time stays empty.
        const size_t start = c + 9;
        const size_t tpos = findFrom(t, "T", start);
        date = sliceTo(t, start, tpos);
        if (tpos != std::string_view::npos)
            time = sliceTo(t, tpos + 1, findFrom(t, ".", start));
    }
    const std::string waves = element(t, "<Wavelength ", "</Wavelength>");
    const std::string exposure = element(t, "<ExposureTime", "</ExposureTime>");
    const std::string cwl = element(t, "<CenterWavelength", "</CenterWavelength>");
    std::string bg;
    if (const size_t b = t.find("<BackgroundCorrection><Enabled"); b != std::string_view::npos) {
        // The outer tag's own closing bracket is 21 characters in; starting at 25 passes it, so
        // the search finds the end of the Enabled tag.
        const size_t gt = findFrom(t, ">", b + 25);
        if (gt != std::string_view::npos)
            bg = sliceTo(t, gt + 1, findFrom(t, "<", gt + 1));
    }
    std::string grating;
    if (const size_t g = t.find("<Grating><Selected"); g != std::string_view::npos) {
        const size_t open = findFrom(t, "[", g);
        const size_t close = findFrom(t, "]", open);
        if (open != std::string_view::npos && close != std::string_view::npos)
            grating = sliceTo(t, open, close + 1);
    }

    const double w = number(width, "the footer's width", filename);
    // NaN fails here too, since it differs from its own floor, and infinity exceeds the limit. The
    // limit also bounds the loop below, which runs once per pixel.
    if (w < 0 || w != std::floor(w) || w > 1e7)
        throw ReadError(filename + ": the footer's width \"" + width + "\" is not a pixel count");
    ValueList wavedata, rounded;
    std::string_view rest = waves;
    // Takes exactly width items. When the list runs out the item is empty and number() throws;
    // surplus wavelengths are ignored. wavedata keeps the footer's spelling, while rounded holds
    // doubles.
    for (int64_t j = 0; j < int64_t(w); ++j) {
        const size_t comma = rest.find(',');
        const std::string item(rest.substr(0, comma));
        wavedata.emplace_back(item);
        rounded.emplace_back(roundTo(number(item, "a wavelength", filename), 2));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    // Divided by 1000 and cut to a whole number: 2500 gives 2.
    const int64_t expTime = int64_t(number(exposure, "the exposure time", filename) / 1000.0);
    return {Value(version),
            Value(frame),
            Value(width),
            Value(height),
            Value(laser),
            Value(date),
            Value(time),
            Value(expTime),
            Value(cwl),
            Value(grating),
            Value(bg),
            Value::list(std::move(wavedata)),
            Value::list(std::move(rounded))};
}

// Gathers the metadata as 16 values that callers address by index: 0 to 2 are the sample type,
// bytes per sample and samples per frame; 3 to 6 version, frames, width and height; 7 to 13 laser,
// date, time, exposure, centre wavelength, grating and background; 14 the axis and 15 the axis
// rounded. Both branches must keep this order.
ValueList fetchdata(const std::string &filename)
{
    const std::string b = fileBytes(filename);
    const double speVersion = roundTo(from_bytes(b, "f", 1992).toDouble(), 1);
    const int datatype = int(from_bytes(b, "h", 108).toInt());
    const int64_t frameWidth = from_bytes(b, "H", 42).toInt();
    const int64_t frameHeight = from_bytes(b, "H", 656).toInt();
    const int64_t numFrames = from_bytes(b, "i", 1446).toInt();
    const TypeEntry type = typeFor(datatype, filename);
    const int64_t count = frameWidth * frameHeight;
    ValueList out{type.name ? Value(type.name) : Value(), Value(int64_t(type.size)), Value(count)};
    // The footer's numbers mostly arrive as text where the older branch gives integers and
    // doubles, so callers must accept both kinds.
    if (speVersion >= 3.0) {
        for (Value &v : openXMLline(filename))
            out.push_back(std::move(v));
        return out;
    }
    const std::string dateText = utf8Lenient(from_bytes(b, "16s", 20).rawBytes());
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // substr throws when it starts past the end, which can happen once utf8Lenient() has dropped
    // bytes; this gives an empty part instead.
    auto chars = [](const std::string &s, size_t from, size_t n) {
        return from < s.size() ? s.substr(from, n) : std::string();
    };
    // A month name that matches none of the twelve leaves 00.
    std::string month = "00";
    for (int m = 0; m < 12; ++m)
        if (chars(dateText, 2, 3) == months[m])
            month = (m < 9 ? "0" : "") + std::to_string(m + 1);
    const std::string date = chars(dateText, 5, 4) + "-" + month + "-" + chars(dateText, 0, 2);
    const std::string timeText = utf8Lenient(from_bytes(b, "6s", 172).rawBytes());
    const std::string time = chars(timeText, 0, 2) + ":" + chars(timeText, 2, 2) + ":" +
                             chars(timeText, 4, std::string::npos);
    const double start = from_bytes(b, "d", 3183).toDouble();
    const double stop = from_bytes(b, "d", 3199).toDouble();
    ValueList wavedata, rounded;
    // One pixel would make the step below divide by zero; a count of zero skips the axis and
    // leaves both lists empty.
    if (count == 1)
        throw ReadError(filename + ": a frame of one pixel gives no wavelength step");
    if (count > 1) {
        const double step = (stop - start) / double(count - 1);
        for (int64_t j = 0; j < count; ++j) {
            // An even axis including both ends: 500 to 600 over 101 samples has a step of 1, so
            // sample 50 lies at 550. Each value is computed from start, so rounding errors do not
            // add up.
            const double wl = start + double(j) * step;
            wavedata.emplace_back(wl);
            rounded.emplace_back(roundTo(wl, 2));
        }
    }
    out.insert(out.end(),
               {Value(speVersion), Value(numFrames), Value(frameWidth), Value(frameHeight),
                from_bytes(b, "d", 3311), Value(date), Value(time), from_bytes(b, "f", 10),
                from_bytes(b, "f", 72), from_bytes(b, "32f", 650), from_bytes(b, "i", 150),
                Value::list(std::move(wavedata)), Value::list(std::move(rounded))});
    return out;
}

// Writes the table to a temporary path and commits it at the end. The form matters to its readers:
// convert_txtnpy() and multiple_spectra() need tab separators, the header and the inverted layout.
void convert_txt(const std::string &filename, const std::string &FolderName,
                 const std::string &spe_file_name, const std::string &space, bool header,
                 bool invert)
{
    std::cout << "Converting..." << std::endl;
    const std::string target = FolderName + "/" + spe_file_name + ".txt";
    const ValueList items = fetchdata(filename);
    const Value &version = items[3], &frames = items[4], &width = items[5], &height = items[6];
    const ValueList &wavedata = items[14].items();
    auto text = [](const Value &v) { return v.str(); };
    auto whole = [&](const Value &v, const char *what) -> int64_t {
        if (v.isInt())
            return v.toInt();
        const std::string s = v.str();
        char *end = nullptr;
        const long long n = std::strtoll(s.c_str(), &end, 10);
        if (s.empty() || *end != '\0')
            throw ReadError(filename + ": " + what + " \"" + s + "\" is not a whole number");
        return n;
    };
    io::ReplaceFile replace(target);
    std::ofstream out(replace.tempPath(), std::ios::binary | std::ios::trunc);
    if (header) {
        out << "#SPE version: " << text(version) << "\n"
            << "#Frame width: " << text(width) << "\n"
            << "#Frame height: " << text(height) << "\n"
            << "#Number of frames: " << text(frames) << "\n"
            << "#Exposure (s): " << text(items[10]) << "\n"
            << "#Laser Wavelength (nm): " << text(items[7]) << "\n"
            << "#Central Wavelength (nm): " << text(items[11]) << "\n"
            << "#Date collected: " << text(items[8]) << "\n"
            << "#Time collected (hhmmss): " << text(items[9]) << "\n";
    }
    const int64_t w = whole(width, "the frame width");
    const int64_t h = whole(height, "the frame height");
    const int64_t n = whole(frames, "the frame count");
    const std::string b = fileBytes(filename);
    const TypeEntry type = typeFor(int(from_bytes(b, "h", 108).toInt()), filename);
    const uint64_t c = uint64_t(std::max<int64_t>(0, w * h));
    // value() reads through a bare pointer, so the frames must be known to fit before it is used.
    // With 2680-byte frames, a file of 9460 bytes has room for (9460 - 4100) / 2680 = 2, and a
    // third throws. The max keeps an empty frame from dividing by zero.
    if (n < 0 || w < 0 || h < 0 ||
        (n > 0 &&
         (c * type.size > b.size() ||
          uint64_t(n) >
              (b.size() < 4100 ? 0 : (b.size() - 4100) / std::max<uint64_t>(1, c * type.size)))))
        throw ReadError(filename + ": " + std::to_string(n) + " frames of " + std::to_string(c) +
                        " pixels run past the end of the file");
    if (wavedata.size() < size_t(w))
        throw ReadError(filename + ": the wavelength axis has fewer values than the frame width");
    const std::string sep = space == "tab" ? "\t" : "; ";
    auto value = [&](int64_t frame, int64_t j) {
        return elementText(b.data() + 4100 + (uint64_t(frame) * c + uint64_t(j)) * type.size, type);
    };
    out << "Wavelength\t";
    // One row per frame, with the wavelengths across the top. These rows start with the word
    // Frame, which the table readers below refuse as a number.
    if (!invert) {
        for (int64_t j = 0; j < w; ++j)
            out << text(wavedata[size_t(j)]) << "\t";
        out << "\n";
        for (int64_t k = 0; k < n; ++k) {
            out << "Frame " << (k + 1);
            for (int64_t j = 0; j < w; ++j)
                out << sep << value(k, j);
            out << "\n";
        }
    } else {
        for (int64_t k = 0; k < n; ++k)
            out << "Frame " << (k + 1) << "\t";
        out << "\n";
        for (int64_t j = 0; j < w; ++j) {
            out << text(wavedata[size_t(j)]);
            for (int64_t k = 0; k < n; ++k)
                out << sep << value(k, j);
            out << "\n";
        }
    }
    // Closing flushes the last buffer, so a write that fails there shows in the stream state
    // before commit() runs.
    out.close();
    if (!out)
        throw ReadError(target + ": the text table cannot be written");
    replace.commit();
}

namespace {

// Accepts text that is one number from end to end after trimming. strtod would also take
// hexadecimal forms such as 0x10, so x and p are refused. out has a meaning only when this returns
// true.
bool parseNumber(std::string_view text, double &out)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.empty())
        return false;
    const std::string s(text);
    char *end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && s.find_first_of("xXpP") == std::string::npos;
}

// The directory part of a path as POSIX takes it: "a//b.txt" gives "a", "/b.txt" gives "/".
std::string dirnameOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    std::string head = path.substr(0, slash + 1);
    if (head.find_first_not_of('/') != std::string::npos)
        while (head.size() > 1 && head.back() == '/')
            head.pop_back();
    return head;
}

void writeNpy(const std::string &target, const std::vector<int64_t> &shape,
              const std::vector<double> &values)
{
    io::NpyArray a;
    a.descr = "<f8";
    for (int64_t d : shape)
        a.shape.push_back(size_t(d));
    a.bytes = std::string_view(reinterpret_cast<const char *>(values.data()), values.size() * 8);
    io::writeNpy(target, a);
}

} // namespace

// Collects the key and value lines marked with # at the top of a table. Numbers are stored as
// doubles, other text as it stands with its leading space. Readers look keys up letter for letter,
// so they must match what convert_txt() writes.
ValueDict read_infos(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ReadError(path + ": cannot open the file");
    std::vector<std::string> lines;
    size_t chars = 0;
    std::string line;
    // Reading stops after the line that passes 800 characters, that line included; of the lines
    // read, at most 20 are kept.
    while (chars <= 800 && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Characters, not bytes: a UTF-8 sequence counts once.
        for (unsigned char c : line)
            chars += (c & 0xC0) != 0x80;
        ++chars;
        lines.push_back(line);
    }
    if (lines.size() > 20)
        lines.resize(20);
    ValueDict out;
    for (const std::string &l : lines) {
        if (l.empty() || l[0] != '#')
            continue;
        const std::string rest = l.substr(1);
        const size_t colon = rest.find(':');
        if (colon == std::string::npos)
            throw ReadError(path + ": the header line \"" + l + "\" has no \":\"");
        const std::string key = rest.substr(0, colon);
        const size_t next = rest.find(':', colon + 1);
        const std::string value = rest.substr(
            colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
        double d;
        out.set(key, parseNumber(value, d) ? Value(d) : Value(value));
    }
    return out;
}

// Gives the shift from the laser line in cm^-1, with both wavelengths in nm: the reciprocals in
// 1/m are subtracted and multiplied by 0.01. A wavelength of 550 with a 532 laser gives about
// 18797.0 - 18181.8 = 615.2; one below the laser's gives a negative shift.
double rel_wavenumber(double x, double laser_wavelength)
{
    const double nano = std::pow(10.0, -9), centi = std::pow(10.0, -2);
    const double wx = 1.0 / (x * nano);
    const double wl = 1.0 / (laser_wavelength * nano);
    return (wl - wx) * centi;
}

// Turns an inverted text table into a square map: the first column is the wavelength axis, each
// further column one frame. The axis becomes wavenumbers relative to the header's laser line. With
// in_gui the result is only returned; otherwise two npy files are written as well.
SpectralMap convert_txtnpy(const std::string &path, bool in_gui)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ReadError(path + ": cannot open the file");
    std::vector<std::vector<double>> rows;
    std::string line;
    size_t lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Header lines and the column title shrink to nothing here and are then skipped as empty
        // rows. With neither mark present both finds give npos and the whole line is kept.
        const size_t cut = std::min(line.find('#'), line.find("Wavelength"));
        std::istringstream fields(line.substr(0, cut));
        std::vector<double> row;
        std::string field;
        while (fields >> field) {
            double d;
            if (!parseNumber(field, d))
                throw ReadError(path + ": line " + std::to_string(lineNo) + " holds \"" + field +
                                "\", not a number");
            row.push_back(d);
        }
        if (row.empty())
            continue;
        if (!rows.empty() && row.size() != rows[0].size())
            throw ReadError(path + ": line " + std::to_string(lineNo) + " has " +
                            std::to_string(row.size()) + " values, not " +
                            std::to_string(rows[0].size()));
        rows.push_back(std::move(row));
    }
    if (rows.size() < 2 || rows[0].size() < 2)
        throw ReadError(path + ": the table needs at least two rows and two columns");
    const ValueDict info = read_infos(path);
    const Value *laser = info.find("Laser Wavelength (nm)");
    if (!laser || !laser->isNumber())
        throw ReadError(path + ": the header gives no numeric \"Laser Wavelength (nm)\"");
    const size_t p = rows.size(), n = rows[0].size() - 1;
    // The side is rounded down, so the test below catches counts that are no square: 100 frames
    // give 10 and pass, 101 also give 10 and fail.
    const size_t side = size_t(std::sqrt(double(n)));
    if (side * side != n)
        throw ReadError(path + ": " + std::to_string(n) + " frames do not fill a square map");
    SpectralMap m;
    m.shape = {int64_t(side), int64_t(side), int64_t(p)};
    for (const auto &r : rows)
        m.axis.push_back(rel_wavenumber(r[0], laser->toDouble()));
    m.map.resize(n * p);
    // The table is ordered by wavelength, the map by frame: with p = 1340, frame 23 at position 5
    // goes to 23 * 1340 + 5 = 30825.
    for (size_t f = 0; f < n; ++f)
        for (size_t j = 0; j < p; ++j)
            m.map[f * p + j] = rows[j][f + 1];
    if (in_gui)
        return m;
    // The folder above the table's own; with none above it, the table's own folder.
    std::string folder = dirnameOf(dirnameOf(path));
    if (folder.empty())
        folder = dirnameOf(path);
    if (folder.empty())
        folder = ".";
    writeNpy(folder + "/data.npy", m.shape, m.map);
    writeNpy(folder + "/wellenlaenge.npy", {int64_t(p)}, m.axis);
    std::cout << "Gespeichert als (" << side << ", " << side << ", " << p << ") Array\n"
              << "Im Ordner " << folder << "\n\n";
    return m;
}

namespace {

// One opened file with its metadata and its own copy of the bytes. openFrames() checks that the
// frames fit, which sample() relies on, so frame must stay below frames and j below count.
struct FrameSource {
    ValueList items;
    std::string bytes;
    TypeEntry type{};
    int64_t frames = 0, count = 0;

    double sample(int64_t frame, int64_t j) const
    {
        const char *p =
            bytes.data() + 4100 + (uint64_t(frame) * uint64_t(count) + uint64_t(j)) * type.size;
        // Goes through the printed text, so a float32 0.1 becomes the double 0.1 and the figures
        // match those in the text tables.
        return std::strtod(elementText(p, type).c_str(), nullptr);
    }
};

FrameSource openFrames(const std::string &filename)
{
    FrameSource f;
    f.items = fetchdata(filename);
    static const char *labels[] = {"SPE-Version:",
                                   "Frames:",
                                   "Width:",
                                   "Height:",
                                   "Laser Wavelength (nm):",
                                   "Date:",
                                   "Local Time:",
                                   "Exposuretime (s):",
                                   "Central Wavelength (nm):",
                                   "Grating:",
                                   "BG:"};
    std::cout << "\n------------- Important Informations -------------\n";
    // The labels belong to items 3 to 13 in order, so a changed order in fetchdata() would print
    // values under the wrong label.
    for (int i = 0; i < 11; ++i)
        std::cout << labels[i] << " " << f.items[size_t(3 + i)].str() << "\n";
    std::cout << "------------- End -------------\n\n";
    const std::string frames = f.items[4].str();
    char *end = nullptr;
    f.frames = std::strtoll(frames.c_str(), &end, 10);
    if (frames.empty() || *end != '\0' || f.frames < 0)
        throw ReadError(filename + ": the frame count \"" + frames + "\" is not a whole number");
    f.count = f.items[2].toInt();
    f.bytes = fileBytes(filename);
    f.type = typeFor(int(from_bytes(f.bytes, "h", 108).toInt()), filename);
    const uint64_t frameBytes = uint64_t(f.count) * f.type.size;
    // A file under 4100 bytes is caught before the subtraction could wrap, and a zero frame size
    // before the division.
    if (f.frames > 0 && (f.bytes.size() < 4100 || frameBytes == 0 ||
                         uint64_t(f.frames) > (f.bytes.size() - 4100) / frameBytes))
        throw ReadError(filename + ": " + std::to_string(f.frames) + " frames of " +
                        std::to_string(f.count) + " samples run past the end of the file");
    return f;
}

void progress(int64_t i)
{
    std::cout << "Processing frame number  " << (i + 1) << std::endl;
}

void savePng(const QImage &img, const std::string &path)
{
    io::ReplaceFile replace(path);
    // The format is named because Qt would otherwise guess it from the temporary path's suffix.
    if (!img.save(QString::fromStdString(replace.tempPath()), "PNG"))
        throw ReadError(path + ": the image cannot be saved");
    replace.commit();
}

// matplotlib's default colour map, from five of its anchor colours.
QRgb viridis(double t)
{
    static const double c[5][3] = {
        {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
    t = std::clamp(t, 0.0, 1.0) * 4;
    // At t = 1 the scaled value is 4, which has no upper neighbour, so it uses the last pair with
    // u = 1. At t = 0.3, i is 1 and u is 0.2, and red is 59 + (33 - 59) * 0.2, rounded to 54.
    const int i = std::min(3, int(t));
    const double u = t - i;
    auto mix = [&](int k) { return int(std::lround(c[i][k] + (c[i + 1][k] - c[i][k]) * u)); };
    return qRgb(mix(0), mix(1), mix(2));
}

} // namespace

namespace {

// Hold this for each access to writerSlot(). Both are function-local statics, built at first use,
// so a writer may be set while other globals are still being initialised.
std::mutex &writerMutex()
{
    static std::mutex m;
    return m;
}

FramePlotWriter &writerSlot()
{
    static FramePlotWriter w;
    return w;
}

} // namespace

void setFramePlotWriter(FramePlotWriter writer)
{
    std::lock_guard lock(writerMutex());
    writerSlot() = std::move(writer);
}

void singleSpectra_plot(const std::string &filename, const std::string &FolderName)
{
    const FrameSource f = openFrames(filename);
    const ValueList &wavelengths = f.items[15].items();
    if (int64_t(wavelengths.size()) < f.count)
        throw ReadError(filename + ": " + std::to_string(wavelengths.size()) +
                        " wavelengths for frames of " + std::to_string(f.count) + " samples");
    // Copied under the lock and called outside it, so a slow plot does not block
    // setFramePlotWriter() and a writer may itself call it.
    FramePlotWriter writer;
    {
        std::lock_guard lock(writerMutex());
        writer = writerSlot();
    }
    std::vector<double> x(size_t(f.count)), y(size_t(f.count));
    for (int64_t j = 0; j < f.count; ++j)
        x[size_t(j)] = wavelengths[size_t(j)].toDouble();
    for (int64_t i = 0; i < f.frames; ++i) {
        progress(i);
        const std::string path = FolderName + "/Frame_" + std::to_string(i + 1) + ".png";
        // Tested inside the loop, so a file with no frames passes without a writer.
        if (!writer)
            throw ReadError(path + ": the frame plots need the plot layer, which is not loaded");
        for (int64_t j = 0; j < f.count; ++j)
            y[size_t(j)] = f.sample(i, j);
        writer(x, y, path);
    }
}

// Draws one coloured cell per frame, its colour set by the sum of the frame's samples. Errors in
// opening the file reach the caller, but those in shaping or saving the image are only printed, so
// spectra_from_spe() still goes on to the text table.
void spectralMap_integral(const std::string &filename, const std::string &FolderName)
{
    const FrameSource f = openFrames(filename);
    const int64_t px = int64_t(std::sqrt(double(f.frames)));
    std::vector<double> integral;
    for (int64_t i = 0; i < f.frames; ++i) {
        progress(i);
        double sum = 0;
        for (int64_t j = 0; j < f.count; ++j)
            sum += f.sample(i, j);
        integral.push_back(sum);
    }
    try {
        if (px * px != f.frames)
            throw ReadError("cannot reshape array of size " + std::to_string(f.frames) +
                            " into shape (" + std::to_string(px) + "," + std::to_string(px) + ")");
        const double lo = *std::min_element(integral.begin(), integral.end());
        const double hi = *std::max_element(integral.begin(), integral.end());
        // Cells shrink as the map grows: side 10 gives cells of 48 pixels, side 7 gives 68 and an
        // image of 476, and above 480 a cell is one pixel.
        const int cell = int(std::max<int64_t>(1, 480 / std::max<int64_t>(1, px)));
        QImage img(int(px) * cell, int(px) * cell, QImage::Format_RGB32);
        for (int64_t k = 0; k < f.frames; ++k) {
            // When all sums are equal the division would be 0 / 0, so they take the lowest colour.
            const QRgb c = viridis(hi > lo ? (integral[size_t(k)] - lo) / (hi - lo) : 0.0);
            // Frames fill the map row by row: with px = 10, frame 23 lands in column 3 of row 2,
            // counted from zero.
            for (int dy = 0; dy < cell; ++dy)
                for (int dx = 0; dx < cell; ++dx)
                    img.setPixel(int(k % px) * cell + dx, int(k / px) * cell + dy, c);
        }
        savePng(img, FolderName + "/SpectralMap.png");
    } catch (const std::exception &e) {
        std::cout << e.what() << std::endl;
    }
}

void spectra_from_spe(const std::string &FileName, bool spectralMap, bool singleSpectra,
                      bool convert, const std::string &space, bool header, bool invert,
                      bool referenzspektren)
{
    std::cout << "Filename: " << FileName << std::endl;
    // A name without ".spe" (".SPE", say) is cut at its last dot instead.
    size_t dot = FileName.find(".spe");
    if (dot == std::string::npos)
        dot = FileName.rfind('.');
    if (dot == std::string::npos ||
        dot < FileName.rfind('/') + (FileName.rfind('/') == std::string::npos ? 0 : 1))
        dot = FileName.size();
    std::string folder = FileName.substr(0, dot);
    std::cout << folder << std::endl;
    const size_t slash = FileName.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string speFileName = FileName.substr(nameStart, dot - nameStart);
    // Reference spectra share one txt-Files folder beside the file; multiple_spectra() later reads
    // its tables from there.
    if (referenzspektren)
        folder = (slash == std::string::npos ? std::string(".") : FileName.substr(0, slash)) +
                 "/txt-Files";
    if (QDir().exists(QString::fromStdString(folder)) ||
        !QDir().mkpath(QString::fromStdString(folder)))
        std::cout << "Data-Folder already exist" << std::endl;
    else
        std::cout << "Data folder created" << std::endl;
    if (singleSpectra)
        singleSpectra_plot(FileName, folder);
    if (spectralMap)
        spectralMap_integral(FileName, folder);
    if (convert)
        convert_txt(FileName, folder, speFileName, space, header, invert);
    std::cout << "done" << std::endl;
}

// Converts each file of a folder, whatever its suffix, then joins the tables into one CSV with a
// column per table and the wavenumbers as its index.
void multiple_spectra(const std::string &FolderName)
{
    const QDir dir(QString::fromStdString(FolderName));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    std::cout << "In the folder are " << files.size() << " Files." << std::endl;
    // The joining loop depends on these choices: tabs because it splits at white space, the header
    // for the laser line, and the inverted form for one wavelength per row.
    for (const QString &name : files)
        spectra_from_spe(FolderName + "/" + name.toStdString(), false, false, true, "tab", true,
                         true, true);
    const std::string txtFolder = FolderName + "/txt-Files";
    // Takes all files in the folder, so tables left from earlier runs are joined too; sorting by
    // name fixes the column order.
    const QStringList tables =
        QDir(QString::fromStdString(txtFolder)).entryList(QDir::Files, QDir::Name);
    if (tables.isEmpty())
        throw ReadError(txtFolder + ": no text tables to join");
    std::vector<frame::Column> columns;
    ValueList names;
    std::vector<double> shift;
    size_t rows = 0;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const std::string path = txtFolder + "/" + tables[t].toStdString();
        const SpectralMap joined = [&] {
            // The table's columns, through the same loader as convert_txtnpy (no square).
            std::ifstream in(path, std::ios::binary);
            SpectralMap m;
            std::string line;
            size_t lineNumber = 0, width = 0;
            while (std::getline(in, line)) {
                ++lineNumber;
                const size_t cut = std::min(line.find('#'), line.find("Wavelength"));
                std::istringstream fields(line.substr(0, cut));
                std::vector<double> row;
                std::string field;
                while (fields >> field) {
                    double d;
                    if (!parseNumber(field, d))
                        throw ReadError(path + ": \"" + field + "\" is not a number");
                    row.push_back(d);
                }
                if (row.empty())
                    continue;
                // A ragged table cannot be joined: its columns would be misread.
                if (width == 0)
                    width = row.size();
                if (row.size() != width)
                    throw ReadError(path + ": line " + std::to_string(lineNumber) + " has " +
                                    std::to_string(row.size()) + " fields, the first data line " +
                                    std::to_string(width));
                if (width < 2)
                    throw ReadError(path + ": line " + std::to_string(lineNumber) +
                                    " has no second column to join");
                // Keeps the wavelength and the first frame only; further columns count for the
                // width check but are not joined.
                m.axis.push_back(row[0]);
                m.map.push_back(row[1]);
            }
            return m;
        }();
        // The first table supplies the axis and the laser line for the whole result. Later ones
        // are compared by row count alone, so the spectra must share one wavelength axis for the
        // rows to match.
        if (t == 0) {
            rows = joined.axis.size();
            const Value laser = read_infos(path).at("Laser Wavelength (nm)");
            if (!laser.isNumber())
                throw ReadError(path + ": the header gives no numeric laser wavelength");
            for (double w : joined.axis)
                shift.push_back(rel_wavenumber(w, laser.toDouble()));
        } else if (joined.map.size() != rows) {
            throw ReadError(path + ": " + std::to_string(joined.map.size()) +
                            " rows, the first table has " + std::to_string(rows));
        }
        columns.push_back(frame::Column::float64(joined.map));
        const std::string n = tables[t].toStdString();
        // Drops the four characters of .txt to name the column.
        names.emplace_back(n.size() > 4 ? n.substr(0, n.size() - 4) : std::string());
    }
    ValueList index;
    for (double s : shift)
        index.emplace_back(s);
    frame::Frame table(std::move(columns), frame::Index(std::move(names)),
                       frame::Index(std::move(index), Value("rel. Wavenumber (cm^-1)")));
    // The CSV goes beside the folder rather than into it, so a later run does not take it for an
    // input: data/refs writes to data.
    const size_t slash = FolderName.rfind('/');
    const std::string target =
        (slash == std::string::npos ? std::string(".") : FolderName.substr(0, slash)) +
        "/Referenzspektren_alle.csv";
    frame::writeCsv(table, target);
    std::cout << "Done" << std::endl;
}

} // namespace orvane::fileio
