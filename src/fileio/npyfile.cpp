/*
 * Turns numpy arrays into frames, one frame column per array column, and unpacks .npz archives
 * into the bytes of their members. parseNpyHeader reads type, order and shape; parseNpy also
 * checks that the file holds the elements the header claims. npyToFrame then walks the elements by
 * stride without bounds checks, so it needs an array that parseNpy accepted and the same bytes.
 * readNpz parses headers only, to refuse oversized members before inflating them, so its bytes
 * still have to go through parseNpy. Code after a failed check relies on ByteReader::invalid not
 * returning.
 */
#include "fileio/npyfile.h"

#include "fileio/ziparchive.h"
#include "lib/frame/column.h"
#include "lib/memory/processusage.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// NPY layout: "\x93NUMPY", major and minor version, the header length (2 bytes in version 1,
// 4 in versions 2 and 3), then a Python dict literal with 'descr', 'fortran_order' and 'shape',
// padded with spaces to a multiple of 64 bytes, then the elements.

namespace orvane::fileio {

namespace {

// Strips blanks and newlines only, the padding of a header. The result is a view into the caller's
// text and lives no longer than that.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The text after key's ':' in the dict literal, up to the value's end.
std::string_view valueOf(const ByteReader &f, std::string_view dict, std::string_view key)
{
    size_t at = dict.find("'" + std::string(key) + "'");
    if (at == std::string_view::npos)
        at = dict.find("\"" + std::string(key) + "\"");
    if (at == std::string_view::npos)
        f.invalid("the array header has no '" + std::string(key) + "'");
    at = dict.find(':', at);
    if (at == std::string_view::npos)
        f.invalid("the array header is malformed near '" + std::string(key) + "'");
    // The view runs on to the end of the dict, past the value itself, so callers match only its
    // start. For {'descr': '<f8', 'fortran_order': False} the key descr gives "'<f8',
    // 'fortran_order': False}", from which quoted takes "<f8".
    return trim(dict.substr(at + 1));
}

// The text ends at the next quote of the kind that opened it; escapes are not interpreted. A '['
// in front is how a structured type's field list starts, which gets its own message.
std::string quoted(const ByteReader &f, std::string_view v)
{
    if (v.empty() || (v[0] != '\'' && v[0] != '"'))
        f.invalid(v.substr(0, 1) == "["
                      ? "structured arrays (with named fields) cannot become a sheet"
                      : "the array header's 'descr' is not a text");
    const size_t end = v.find(v[0], 1);
    if (end == std::string_view::npos)
        f.invalid("the array header's 'descr' is not closed");
    return std::string(v.substr(1, end - 1));
}

// IEEE half precision: 1 sign bit, 5 exponent bits, 10 fraction bits. Each half value fits a
// double exactly. 0x3C00 has e = 15 and m = 0, so 1024 * 2^-10 = 1; 0x7BFF has e = 30 and m =
// 1023, so 2047 * 2^5 = 65504.
double halfToDouble(uint16_t h)
{
    const int e = (h >> 10) & 0x1f;
    const int m = h & 0x3ff;
    const double sign = (h & 0x8000) ? -1.0 : 1.0;
    // Zeros and subnormals have no implicit leading bit: 0x0001 is 2^-24, and 0x8000 stays -0.0.
    if (e == 0)
        return sign * std::ldexp(m, -24);
    if (e == 31)
        return m ? NAN : sign * INFINITY;
    return sign * std::ldexp(m + 1024, e - 25);
}

// Takes only these units of fixed length; for others, such as months and years, ok is false and
// the result 0, which must not be used as a divisor.
int64_t nanosecondsPer(const std::string &unit, bool &ok)
{
    ok = true;
    if (unit == "ns")
        return 1;
    if (unit == "us")
        return 1000;
    if (unit == "ms")
        return 1000000;
    if (unit == "s")
        return 1000000000;
    if (unit == "m")
        return 60000000000;
    if (unit == "h")
        return 3600000000000;
    if (unit == "D")
        return 86400000000000;
    ok = false;
    return 0;
}

// Fills the type fields of the array from a descr such as "<f8" and refuses what makeColumn has no
// case for. Each accepted type leaves itemSize above 0, which the division in parseNpy depends on.
void parseDescr(const ByteReader &f, const std::string &descr, NpyArray &a)
{
    if (descr.size() < 2)
        f.invalid("the array type \"" + descr + "\" is not understood");
    const char order = descr[0];
    if (order != '<' && order != '>' && order != '|' && order != '=')
        f.invalid("the array type \"" + descr + "\" has no byte order mark");
    // '<', '|' and '=' are all loaded without swapping, so the elements are taken to be in the
    // order of a little-endian host.
    a.bigEndian = order == '>';
    a.kind = descr[1];
    std::string rest = descr.substr(2);
    if (a.kind == 'O')
        f.invalid("object arrays are not read: they hold pickled Python objects");
    if (a.kind == 'M' || a.kind == 'm') {
        if (rest.size() < 4 || rest.substr(0, 2) != "8[" || rest.back() != ']')
            f.invalid("the datetime type \"" + descr + "\" is not understood");
        // For "<M8[ns]" rest is "8[ns]", 5 characters, and the 2 after the bracket are the unit. A
        // unit with a multiplier, as in "8[25s]", gives "25s" and is refused by nanosecondsPer.
        a.timeUnit = rest.substr(2, rest.size() - 3);
        bool ok;
        nanosecondsPer(a.timeUnit, ok);
        // Time spans are refused whatever their unit; the unit is looked up first only because
        // dates need the answer.
        if (a.kind == 'm' || !ok)
            f.invalid("the array type \"" + descr + "\" cannot become a sheet column");
        a.itemSize = 8;
        a.dtypeName = "datetime64[" + a.timeUnit + "]";
        return;
    }
    size_t size = 0;
    for (char c : rest) {
        // The limit is tested before each digit is added, so size ends at 10000009 at most and
        // neither this product nor the times 4 for text can overflow. No digits at all leave 0,
        // which the cases below refuse.
        if (c < '0' || c > '9' || size > 1000000)
            f.invalid("the array type \"" + descr + "\" is not understood");
        size = size * 10 + size_t(c - '0');
    }
    a.itemSize = size;
    // Names follow numpy: "<i4" becomes "int32", while swapped data keeps its code, ">i4". A
    // single byte has no order, so it counts as native.
    const bool native = !a.bigEndian || size == 1;
    auto named = [&](const char *base) {
        a.dtypeName = native ? std::string(base) + std::to_string(size * 8)
                             : std::string(">") + a.kind + std::to_string(size);
    };
    switch (a.kind) {
    case 'b':
        if (size != 1)
            f.invalid("bool arrays have 1-byte elements, not " + rest);
        a.dtypeName = "bool";
        return;
    case 'i':
        if (size != 1 && size != 2 && size != 4 && size != 8)
            f.invalid("integers of " + rest + " bytes are not numpy's");
        named("int");
        return;
    case 'u':
        if (size != 1 && size != 2 && size != 4 && size != 8)
            f.invalid("integers of " + rest + " bytes are not numpy's");
        named("uint");
        return;
    case 'f':
        if (size != 2 && size != 4 && size != 8)
            f.invalid("floats of " + rest + " bytes cannot become a sheet column");
        named("float");
        return;
    case 'U':
        if (size == 0)
            f.invalid("text arrays of width 0 are not supported");
        // The descr counts characters, and numpy stores each as 4 bytes of UTF-32: "<U5" has
        // 20-byte elements.
        a.itemSize = size * 4;
        a.dtypeName = std::string(a.bigEndian ? ">" : "<") + "U" + rest;
        return;
    case 'S':
        if (size == 0)
            f.invalid("byte arrays of width 0 are not supported");
        a.dtypeName = "|S" + rest;
        return;
    case 'c':
        f.invalid("complex arrays cannot become a sheet column");
    default:
        f.invalid("the array type \"" + descr + "\" is not supported");
    }
}

std::string utf32ToUtf8(const uint8_t *p, size_t chars, bool big)
{
    std::string out;
    for (size_t i = 0; i < chars; ++i) {
        uint32_t c;
        std::memcpy(&c, p + 4 * i, 4);
        if (big)
            c = ByteReader::swapped(c);
        if (c == 0)
            break; // numpy pads with NULs
        // Surrogates and values past the Unicode range have no valid UTF-8 form; each becomes
        // U+FFFD so that the output stays well formed.
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three-byte form: U+20AC gives 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82
            // AC.
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Copied bytewise because an element can start at an address not aligned for T.
template <typename T> T loadAt(const uint8_t *p, bool big)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return big ? ByteReader::swapped(v) : v;
}

// How many values a column cannot hold exactly, and the first of them.
struct Rounding {
    uint64_t count = 0, row = 0, value = 0;
};

// Builds one column from the elements at base, base + step and so on. The caller vouches that
// these lie inside the data and that parseDescr accepted the type. Rounding is filled only for
// uint64 columns that have to become float64.
frame::Column makeColumn(const NpyArray &a, const uint8_t *base, uint64_t rows, uint64_t step,
                         Rounding &rounding)
{
    using frame::Column;
    const bool big = a.bigEndian;
    auto at = [&](uint64_t r) { return base + r * step; };
    switch (a.kind) {
    case 'b': {
        std::vector<uint8_t> v(rows);
        for (uint64_t r = 0; r < rows; ++r)
            v[r] = *at(r) != 0;
        return Column::boolean(std::move(v));
    }
    case 'i':
    case 'u': {
        std::vector<int64_t> v(rows);
        bool overflow = false;
        for (uint64_t r = 0; r < rows; ++r) {
            const uint8_t *p = at(r);
            // One switch covers both signs: for unsigned kinds the size is multiplied by -1, which
            // wraps in size_t, so a uint32 element arrives as size_t(-4) and an int32 element as
            // 4.
            switch (a.itemSize * (a.kind == 'u' ? -1 : 1)) {
            case 1:
                v[r] = int8_t(*p);
                break;
            case 2:
                v[r] = loadAt<int16_t>(p, big);
                break;
            case 4:
                v[r] = loadAt<int32_t>(p, big);
                break;
            case 8:
                v[r] = loadAt<int64_t>(p, big);
                break;
            case size_t(-1):
                v[r] = *p;
                break;
            case size_t(-2):
                v[r] = loadAt<uint16_t>(p, big);
                break;
            case size_t(-4):
                v[r] = loadAt<uint32_t>(p, big);
                break;
            case size_t(-8): {
                const uint64_t u = loadAt<uint64_t>(p, big);
                // A single value above INT64_MAX sends the whole column down the float64 path
                // below; the wrapped numbers collected in v are then dropped.
                overflow |= u > uint64_t(INT64_MAX);
                v[r] = int64_t(u);
                break;
            }
            }
        }
        if (overflow) { // uint64 beyond int64: kept as the nearest doubles
            std::vector<double> d(rows);
            for (uint64_t r = 0; r < rows; ++r) {
                const uint64_t u = loadAt<uint64_t>(at(r), big);
                d[r] = double(u);
                // The first test must come before the cast: UINT64_MAX rounds up to 2^64, and
                // converting that back to uint64_t is undefined. Otherwise a value is counted when
                // the round trip changes it: 2^63 comes back equal, 2^63 + 1 does not. Small
                // values suffer too once the column is float64, as 2^53 + 1 becomes 2^53.
                if (d[r] >= 18446744073709551616.0 || uint64_t(d[r]) != u) {
                    if (rounding.count == 0)
                        rounding.row = r, rounding.value = u;
                    ++rounding.count;
                }
            }
            return Column::float64(std::move(d));
        }
        return Column::int64(std::move(v));
    }
    case 'f': {
        // float32 keeps its own column type; float16 is widened to float64, as the half format has
        // no column here.
        if (a.itemSize == 4) {
            std::vector<float> v(rows);
            for (uint64_t r = 0; r < rows; ++r)
                v[r] = loadAt<float>(at(r), big);
            return Column::float32(std::move(v));
        }
        std::vector<double> v(rows);
        for (uint64_t r = 0; r < rows; ++r)
            v[r] = a.itemSize == 2 ? halfToDouble(loadAt<uint16_t>(at(r), big))
                                   : loadAt<double>(at(r), big);
        return Column::float64(std::move(v));
    }
    case 'U':
    case 'S': {
        ValueList v(rows);
        for (uint64_t r = 0; r < rows; ++r) {
            if (a.kind == 'U') {
                v[r] = Value(utf32ToUtf8(at(r), a.itemSize / 4, big));
            } else {
                std::string s(reinterpret_cast<const char *>(at(r)), a.itemSize);
                // Only the padding at the end goes, NULs inside the bytes stay, unlike 'U' text,
                // which ends at its first NUL. For an element of NULs alone, find_last_not_of
                // gives npos, npos + 1 wraps to 0 and the text becomes empty.
                s.erase(s.find_last_not_of('\0') + 1);
                v[r] = Value::bytes(std::move(s));
            }
        }
        return Column::object(std::move(v));
    }
    case 'M': {
        bool ok;
        // ok needs no test: parseDescr has already refused the units that nanosecondsPer does not
        // know.
        const int64_t per = nanosecondsPer(a.timeUnit, ok);
        std::vector<int64_t> v(rows);
        for (uint64_t r = 0; r < rows; ++r) {
            const int64_t x = loadAt<int64_t>(at(r), big);
            // NaT has to be caught before scaling, since numpy stores it as the smallest int64 and
            // it would fail the range test. The range is tested by division because the product
            // itself could overflow: for days, INT64_MAX / per is 106751, so 106751 passes and
            // 106752 throws. Nanoseconds need no scaling and no test.
            if (x == frame::NaT)
                v[r] = frame::NaT;
            else if (per != 1 && (x > INT64_MAX / per || x < -(INT64_MAX / per)))
                throw ReadError("row " + std::to_string(r) + " holds " + std::to_string(x) + " (" +
                                a.dtypeName +
                                "), out of bounds for a nanosecond timestamp (1677-09-21 to "
                                "2262-04-11)");
            else
                v[r] = x * per;
        }
        return Column::datetime64(std::move(v));
    }
    }
    // Not reached for the kinds parseDescr lets through, each of which returns from its case.
    return Column::float64({});
}

} // namespace

// Reads the header alone and does not compare the array's size with the bytes present, so it also
// works on just the head of a file, as readNpz needs.
NpyArray parseNpyHeader(const ByteReader &f)
{
    if (f.text(0, 6, "magic") != std::string_view("\x93NUMPY", 6))
        f.invalid("not a numpy array file (no \"\\x93NUMPY\" magic)");
    // Only the major version decides the layout; the minor one in byte 7 is not looked at. The
    // length field starts at byte 8 in each version, so its width of 2 or 4 bytes puts the dict at
    // 10 or 12.
    const uint8_t major = f.load<uint8_t>(6, "format version");
    uint64_t headerLen = 0, headerStart = 0;
    if (major == 1) {
        headerLen = f.u16(8, "header length");
        headerStart = 10;
    } else if (major == 2 || major == 3) {
        headerLen = f.u32(8, "header length");
        headerStart = 12;
    } else {
        f.invalid("array format version " + std::to_string(major) + " is not 1, 2 or 3");
    }
    const std::string_view dict = f.text(headerStart, headerLen, "array header");
    NpyArray a;
    parseDescr(f, quoted(f, valueOf(f, dict, "descr")), a);
    const std::string_view fo = valueOf(f, dict, "fortran_order");
    // The value text runs on past the word, so only its first letters are compared.
    if (fo.substr(0, 4) == "True")
        a.fortranOrder = true;
    else if (fo.substr(0, 5) != "False")
        f.invalid("the array header's 'fortran_order' is neither True nor False");
    std::string_view shape = valueOf(f, dict, "shape");
    if (shape.empty() || shape[0] != '(')
        f.invalid("the array header's 'shape' is not a tuple");
    const size_t close = shape.find(')');
    if (close == std::string_view::npos)
        f.invalid("the array header's 'shape' is not closed");
    shape = shape.substr(1, close - 1);
    // Starting at 1 makes the empty shape "()" a single element, as numpy counts a scalar.
    a.count = 1;
    bool overflow = false;
    // Each round takes one dimension and the comma after it. "(3,)" arrives as "3,": 3 is stored,
    // the comma dropped, and the empty rest ends the loop. Only digits are accepted, so a negative
    // dimension is refused.
    while (!(shape = trim(shape)).empty()) {
        int64_t n = 0;
        size_t i = 0;
        while (i < shape.size() && shape[i] >= '0' && shape[i] <= '9') {
            // Tested before the digit is added: with n at most (INT64_MAX - 9) / 10, n * 10 + 9
            // still fits.
            if (n > (INT64_MAX - 9) / 10)
                f.invalid("the array header's 'shape' has a dimension too large");
            n = n * 10 + (shape[i++] - '0');
        }
        if (i == 0)
            f.invalid("the array header's 'shape' is not a tuple of whole numbers");
        a.shape.push_back(n);
        // Checked by division before the product wraps; n = 0 is left out because it cannot be a
        // divisor. The flag is kept to the end instead of failing here, so that the message can
        // show the complete shape.
        if (n != 0 && a.count > UINT64_MAX / uint64_t(n))
            overflow = true;
        a.count *= uint64_t(n);
        shape = trim(shape.substr(i));
        if (!shape.empty() && shape[0] == ',')
            shape.remove_prefix(1);
        else if (!shape.empty())
            f.invalid("the array header's 'shape' is not a tuple of whole numbers");
        if (a.shape.size() > 32)
            f.invalid("the array has more than 32 dimensions");
    }
    a.dataOffset = headerStart + headerLen;
    // Also bounds count * itemSize, so later code can form the array's size in bytes without
    // overflow.
    if (overflow || (a.itemSize && a.count > UINT64_MAX / a.itemSize)) {
        std::string dims;
        for (size_t i = 0; i < a.shape.size(); ++i)
            dims += (i ? ", " : "") + std::to_string(a.shape[i]);
        f.invalid("the array header's 'shape' (" + dims + (a.shape.size() == 1 ? ",)" : ")") +
                  " holds more elements of " + std::to_string(a.itemSize) +
                  " bytes than a 64-bit count of bytes");
    }
    return a;
}

NpyArray parseNpy(const ByteReader &f)
{
    const NpyArray a = parseNpyHeader(f);
    // A data offset past the end gives room 0; a plain subtraction would wrap to a huge number.
    const uint64_t room = f.size() - std::min(f.size(), a.dataOffset);
    // Dividing the room avoids a product: 100 bytes of room hold 12 elements of 8 bytes, so a
    // count of 13 is refused. Bytes left over after the array are accepted.
    if (a.count != 0 && a.count > room / a.itemSize)
        f.invalid("the header gives " + std::to_string(a.count) + " elements of " +
                  std::to_string(a.itemSize) + " bytes; the file holds " + std::to_string(room) +
                  " bytes of data");
    return a;
}

// A 1-d array becomes one column and a 2-d array one column for each of its columns, labelled 0,
// 1, 2 and on. Scalars and arrays of more dimensions throw. notes may be null; values rounded to
// float64 then go unreported.
frame::Frame npyToFrame(const NpyArray &a, std::span<const uint8_t> bytes, const std::string &label,
                        std::vector<std::string> *notes)
{
    if (a.shape.empty() || a.shape.size() > 2) {
        std::string s = "(";
        for (size_t i = 0; i < a.shape.size(); ++i)
            s += (i ? ", " : "") + std::to_string(a.shape[i]);
        s += a.shape.size() == 1 ? ",)" : ")";
        throw ReadError(label + ": Must pass 2-d input. shape=" + s);
    }
    const uint64_t rows = uint64_t(a.shape[0]);
    const uint64_t cols = a.shape.size() == 2 ? uint64_t(a.shape[1]) : 1;
    // A column costs its object and label whatever its rows: an array of no rows may name
    // any number of them.
    constexpr uint64_t kMostColumns = uint64_t(1) << 20;
    if (cols > kMostColumns)
        throw ReadError(label + ": the array has " + std::to_string(cols) +
                        " columns, more than the " + std::to_string(kMostColumns) +
                        " a sheet here can take");
    const uint8_t *base = bytes.data() + a.dataOffset;
    std::vector<frame::Column> columns;
    ValueList labels;
    columns.reserve(cols);
    for (uint64_t c = 0; c < cols; ++c) {
        // C order: row r column c at r*cols + c; Fortran order: at c*rows + r.
        const uint8_t *first = base + (a.fortranOrder ? c * rows : c) * a.itemSize;
        // With 2 rows, 3 columns and 8-byte elements, column 1 in C order starts at byte 8 with a
        // step of 24, so its rows are at 8 and 32. In Fortran order it starts at 16 with a step of
        // 8, so they are at 16 and 24.
        const uint64_t step = (a.fortranOrder ? 1 : cols) * a.itemSize;
        Rounding rounding;
        try {
            columns.push_back(makeColumn(a, first, rows, step, rounding));
        } catch (const ReadError &e) {
            // makeColumn knows only the row, so the file's label and the column are added here.
            throw ReadError(label + ": column " + std::to_string(c) + ", " + e.what());
        }
        labels.emplace_back(int64_t(c));
        if (rounding.count && notes) {
            char nearest[32];
            // 17 significant digits tell any two doubles apart: 18446744073709551615 is reported
            // as becoming 1.8446744073709552e+19.
            std::snprintf(nearest, sizeof nearest, "%.17g", double(rounding.value));
            notes->push_back(label + ": column " + std::to_string(c) +
                             " holds uint64 values "
                             "beyond int64 and is read as float64, which rounds " +
                             std::to_string(rounding.count) + " of them (row " +
                             std::to_string(rounding.row) + ": " + std::to_string(rounding.value) +
                             " becomes " + nearest + ")");
        }
    }
    return frame::Frame(std::move(columns), frame::Index(std::move(labels)));
}

// Reads the members in the order the archive names them; the first one that fails a check throws
// and no member is returned.
std::vector<NpzMember> readNpz(std::span<const uint8_t> bytes, const std::string &label_)
{
    constexpr size_t kNpzHead = 1 << 16;
    const ZipArchive zip(bytes, label_);
    std::vector<NpzMember> out;
    for (const std::string &name : zip.names()) {
        NpzMember m;
        // "x.npy" is listed as "x", but a member called just ".npy" keeps its name, as nothing
        // would be left. The archive is still asked by the full name.
        m.name = name.size() > 4 && name.compare(name.size() - 4, 4, ".npy") == 0
                     ? name.substr(0, name.size() - 4)
                     : name;
        // The header says how large the array is: check that before inflating it.
        const std::string head = zip.head(name, kNpzHead);
        const std::string label = label_ + ": member " + m.name;
        const NpyArray a = parseNpyHeader(ByteReader(
            std::span(reinterpret_cast<const uint8_t *>(head.data()), head.size()), label));
        // parseNpyHeader has bounded the elements' bytes, but adding the offset could still wrap
        // to a small number and pass the checks below. The sum is therefore held at UINT64_MAX.
        const uint64_t data = a.itemSize && a.count > (UINT64_MAX - a.dataOffset) / a.itemSize
                                  ? UINT64_MAX
                                  : a.dataOffset + a.count * a.itemSize;
        if (data > zip.budget())
            throw ReadError(label + ": the array's " + std::to_string(a.count) + " elements of " +
                            std::to_string(a.itemSize) +
                            " bytes are more than the archive's size lets it hold (" +
                            std::to_string(zip.budget()) + " bytes)");
        // Asked anew for each member, as those already inflated take memory too. A result of 0 or
        // less means the amount is not known, and the check is skipped.
        const double available = memory::availableMemoryBytes();
        if (available > 0 && double(data) > available)
            throw ReadError(label + ": the array's " + std::to_string(data) +
                            " bytes are more than the " + std::to_string(uint64_t(available)) +
                            " bytes of memory the machine has free");
        // A member holds its array and nothing much else.
        m.bytes = zip.read(name, data + kNpzHead);
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace orvane::fileio
