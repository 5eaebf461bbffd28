/*
 * Reimplements Python's two text formatting styles on Value. For str.format, render copies
 * literals and passes each field to renderField, which looks up the value, applies a conversion,
 * expands the specifier and calls formatValue; that parses the specifier and sends the value to
 * the integer, float or text formatter, which share the padding code. percentFormat parses and
 * pads on its own but shares the digit and float conversion. Widths and precisions of text count
 * code points, not bytes, and errors raised here are std::invalid_argument carrying Python's
 * wording where it has one.
 */
#include "lib/value/format.h"

#include "lib/value/utf8_p.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace orvane {

namespace {

// Being noreturn, it may close a function or a switch case that would otherwise need a return
// value, as in percentInt.
[[noreturn]] void bad(const std::string &message)
{
    throw std::invalid_argument(message);
}

// Widths and precisions beyond this are refused rather than allocated.
constexpr int64_t kMaxWidth = 1'000'000;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes of "é" count
// as one.
size_t codePoints(std::string_view s)
{
    size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The fill may take several bytes, so it is encoded once and repeated as a unit. A count of zero
// or less gives an empty text.
std::string fillText(char32_t fill, int64_t n)
{
    std::string one;
    detail::appendUtf8(one, fill);
    std::string out;
    for (int64_t i = 0; i < n; ++i)
        out += one;
    return out;
}

std::string digitsInBase(uint64_t v, int base, bool upper);

// A format code or conversion in an error message, as CPython prints it.
std::string charText(char32_t c)
{
    // Space, control characters and non-ASCII codes are written in hexadecimal, for example \xe9
    // for "é".
    if (c > 32 && c < 128)
        return std::string(1, char(c));
    return "\\x" + digitsInBase(c, 16, false);
}

// ---- the mini-language ----

struct Specifier {
    // UTF-32, because a fill may be any character and not just ASCII.
    char32_t fill = ' ';
    // Tells an explicit fill from the default. After an explicit one, a '0' before the width is
    // simply the width's first digit.
    bool fillSet = false;
    // 0 means not given; parseSpec replaces it with the type's default before returning.
    char align = 0;
    char sign = 0;
    bool noNegZero = false;
    bool alternate = false;
    // -1 means absent. For the precision this matters, as 0 is a valid request of its own.
    int64_t width = -1;
    char grouping = 0; // ',' '_' or '4' (underscore every four digits)
    int64_t precision = -1;
    char type = 0;       // ASCII code; 0x7f stands in for any other character
    char32_t typeCp = 0; // the code as written, for messages
};

bool isAlign(char32_t c)
{
    return c == '<' || c == '>' || c == '=' || c == '^';
}

// Digits at `pos`; -1 when there are none.
int64_t readInteger(std::string_view s, size_t &pos)
{
    // Moves `pos` past the digits it reads and leaves it alone when there are none, so callers can
    // go on with the next optional part.
    if (pos >= s.size() || s[pos] < '0' || s[pos] > '9')
        return -1;
    int64_t v = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        const int d = s[pos] - '0';
        // Tested before the multiplication, which would otherwise overflow a signed integer on a
        // long run of digits.
        if (v > (std::numeric_limits<int64_t>::max() - d) / 10)
            bad("Too many decimal digits in format string");
        v = v * 10 + d;
        ++pos;
    }
    return v;
}

// Reads the optional parts in Python's fixed order: fill and alignment, sign, z, #, 0, width,
// grouping, precision, type. Every part moves `pos` on only if it is present, so a part out of
// order stays behind and fails as an invalid specifier or type. The defaults depend on the kind of
// value being formatted.
Specifier parseSpec(std::string_view specifier, char defaultType, char defaultAlign,
                    const std::string &typeName)
{
    Specifier f;
    f.type = defaultType;
    f.typeCp = char32_t(defaultType);
    size_t pos = 0;
    bool alignSet = false;
    // Fill may be any character, so look at the second code point first.
    size_t second = 0;
    char32_t first = 0;
    // Decoding gives the byte index after the first character, which is where an alignment sign
    // must stand if that character is a fill, even a multi-byte one.
    if (!specifier.empty())
        first = detail::nextCodePoint(specifier, second);
    // The form with a fill must be tried first: in ">>10" the first '>' is the fill and the second
    // the alignment. "<5" fails this test and is taken by the next one.
    if (second < specifier.size() && isAlign(static_cast<unsigned char>(specifier[second]))) {
        f.fill = first;
        f.fillSet = true;
        f.align = specifier[second];
        alignSet = true;
        pos = second + 1;
    } else if (!specifier.empty() && isAlign(static_cast<unsigned char>(specifier[0]))) {
        f.align = specifier[0];
        alignSet = true;
        pos = 1;
    }
    if (pos < specifier.size() &&
        (specifier[pos] == '+' || specifier[pos] == '-' || specifier[pos] == ' '))
        f.sign = specifier[pos++];
    if (pos < specifier.size() && specifier[pos] == 'z') {
        f.noNegZero = true;
        ++pos;
    }
    if (pos < specifier.size() && specifier[pos] == '#') {
        f.alternate = true;
        ++pos;
    }
    // For numbers "05" means zeros between sign and digits, hence '='. Text has the default '<',
    // so its alignment stays open and "ab" under "05" becomes "ab000". An explicit alignment such
    // as "<05" is kept.
    if (pos < specifier.size() && specifier[pos] == '0' && !f.fillSet) {
        f.fill = '0';
        if (!alignSet && defaultAlign == '>')
            f.align = '=';
        ++pos;
    }
    f.width = readInteger(specifier, pos);
    if (pos < specifier.size() && specifier[pos] == ',') {
        f.grouping = ',';
        ++pos;
    }
    if (pos < specifier.size() && specifier[pos] == '_') {
        // Catches ",_"; the reverse order "_," is caught just after.
        if (f.grouping)
            bad("Cannot specify both ',' and '_'.");
        f.grouping = '_';
        ++pos;
    }
    if (pos < specifier.size() && specifier[pos] == ',' && f.grouping == '_')
        bad("Cannot specify both ',' and '_'.");
    if (pos < specifier.size() && specifier[pos] == '.') {
        ++pos;
        f.precision = readInteger(specifier, pos);
        if (f.precision < 0)
            bad("Format specifier missing precision");
    }
    // What is left may be one character, the type. It is counted in code points so that a single
    // non-ASCII character gets as far as the unknown-code error that names it.
    if (codePoints(specifier.substr(pos)) > 1)
        bad("Invalid format specifier '" + std::string(specifier) + "' for object of type '" +
            typeName + "'");
    if (pos < specifier.size()) {
        size_t at = pos;
        f.typeCp = detail::nextCodePoint(specifier, at);
        f.type = f.typeCp > 0 && f.typeCp < 0x7f ? char(f.typeCp) : char(0x7f);
    }
    // Commas suit decimal output only, while an underscore also works with the binary, octal and
    // hexadecimal codes, where it separates groups of four digits. 's', 'c' and 'n' take no
    // grouping.
    if (f.grouping) {
        switch (f.type) {
        case 'd':
        case 'e':
        case 'f':
        case 'g':
        case 'E':
        case 'G':
        case '%':
        case 'F':
        case 0:
            break;
        case 'b':
        case 'o':
        case 'x':
        case 'X':
            if (f.grouping == '_') {
                // groupDigits reads '4' as four-digit groups joined by underscores.
                f.grouping = '4';
                break;
            }
            [[fallthrough]];
        default:
            bad(std::string("Cannot specify '") + (f.grouping == ',' ? ',' : '_') + "' with '" +
                charText(f.typeCp) + "'.");
        }
    }
    // Checked before any padding is built, as the width decides how much memory the result takes.
    if (f.width > kMaxWidth)
        bad("width " + std::to_string(f.width) + " is too big");
    if (f.precision > kMaxWidth)
        bad("precision too big");
    // Testing the alignment itself keeps the '=' that a leading '0' has set without alignSet.
    if (!alignSet && f.align == 0)
        f.align = defaultAlign;
    return f;
}

// Integer digits with separators; zeros pad them to `minWidth` when zero-padding, grouped too,
// as CPython's thousands grouping does.
std::string groupDigits(std::string_view digits, int64_t minWidth, char grouping)
{
    // Works from the last digit to the first, building the text reversed. "1234" with commas and a
    // minimum of 8 takes 432, then 1 and two zeros; the second separator uses the eighth column,
    // and since a number may not start with a separator one more zero follows: "0,001,234", nine
    // characters.
    const int64_t group = grouping == '4' ? 4 : grouping ? 3 : 0;
    const char sep = grouping == ',' ? ',' : '_';
    std::string rev;
    int64_t remaining = int64_t(digits.size());
    size_t next = digits.size();
    // Appends one group of `l` digits, taking real digits while they last and zeros for the rest.
    const auto emit = [&](int64_t l, bool separator) {
        const int64_t zeros = std::max<int64_t>(0, l - remaining);
        const int64_t chars = std::max<int64_t>(0, std::min(remaining, l));
        if (separator)
            rev += sep;
        for (int64_t i = 0; i < chars; ++i)
            rev += digits[--next];
        rev.append(size_t(zeros), '0');
        remaining -= chars;
    };
    // The loop below ends only after setting this, so the emit that follows it runs just when
    // there is no grouping.
    bool broken = false;
    bool separator = false;
    if (group > 0) {
        while (true) {
            // The inner minimum of 1 makes sure a digit follows a separator that the width alone
            // has called for.
            const int64_t l = std::min(group, std::max(std::max(remaining, minWidth), int64_t(1)));
            emit(l, separator);
            separator = true;
            minWidth -= l;
            if (remaining <= 0 && minWidth <= 0) {
                broken = true;
                break;
            }
            // Pays for the separator that precedes the next group.
            minWidth -= 1;
        }
    }
    if (!broken)
        emit(std::max(std::max(remaining, minWidth), int64_t(1)), separator);
    return std::string(rev.rbegin(), rev.rend());
}

// Sign, prefix, digits and the rest laid out by fill, alignment, width and grouping.
std::string layoutNumber(const Specifier &f, std::string_view sign, std::string_view prefix,
                         std::string_view digits, std::string_view rest)
{
    // The rest is measured in code points because formatInt passes the character of code 'c'
    // there.
    const int64_t fixed = int64_t(sign.size() + prefix.size() + codePoints(rest));
    // Zeros that pad after the sign must be grouped like digits, so groupDigits has to produce
    // them. Other fills are added as plain padding in the middle.
    const bool zeroFill = f.fill == '0' && f.align == '=';
    const int64_t minWidth = zeroFill ? f.width - fixed : 0;
    // Without digits, as for "inf" or a 'c' character, grouping is skipped, since it would produce
    // at least one zero.
    const std::string grouped =
        digits.empty() ? std::string() : groupDigits(digits, minWidth, f.grouping);
    const int64_t total = fixed + int64_t(grouped.size());
    // Zero or less when the number is wider than the width, including the -1 of an absent one; a
    // number is not cut.
    const int64_t padding = std::max<int64_t>(0, f.width - total);
    int64_t left = 0, middle = 0, right = 0;
    switch (f.align) {
    case '<':
        right = padding;
        break;
    case '^':
        // An odd column goes to the right: a padding of 3 is split into 1 and 2.
        left = padding / 2;
        right = padding - left;
        break;
    case '=':
        middle = padding;
        break;
    default:
        left = padding;
    }
    std::string out = fillText(f.fill, left);
    out += sign;
    out += prefix;
    out += fillText(f.fill, middle);
    out += grouped;
    out += rest;
    out += fillText(f.fill, right);
    return out;
}

// Anything but '>' and '^' puts the padding on the right, which is the default for text.
std::string layoutText(const Specifier &f, std::string_view text)
{
    const int64_t n = int64_t(codePoints(text));
    const int64_t padding = std::max<int64_t>(0, f.width - n);
    int64_t left = 0, right = 0;
    if (f.align == '>')
        left = padding;
    else if (f.align == '^')
        left = padding / 2, right = padding - padding / 2;
    else
        right = padding;
    return fillText(f.fill, left) + std::string(text) + fillText(f.fill, right);
}

// Collects remainders from the lowest digit up and reverses them: 26 in base 16 gives 'a', then
// '1', so "1a". Zero needs its own return because the loop would leave the text empty.
std::string digitsInBase(uint64_t v, int base, bool upper)
{
    if (v == 0)
        return "0";
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string rev;
    while (v) {
        rev += set[v % uint64_t(base)];
        v /= uint64_t(base);
    }
    return std::string(rev.rbegin(), rev.rend());
}

// Negating in unsigned arithmetic is defined for the smallest int64_t too, whose magnitude 2^63
// has no signed form.
uint64_t magnitude(int64_t v)
{
    return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
}

// PyOS_double_to_string: type e E f F g G r, precision, '#' and 'z' and the ".0" of bare floats.
std::string doubleToString(double v, char type, int64_t precision, bool alternate, bool noNegZero,
                           bool addDot0)
{
    // The text is built in lower case and raised at the end, because the steps between search for
    // 'e'.
    const bool upper = type == 'E' || type == 'F' || type == 'G';
    // Returned early, as the digit, exponent and zero handling below has no meaning for these. The
    // sign of a NaN is dropped.
    if (std::isnan(v))
        return upper ? "NAN" : "nan";
    if (std::isinf(v))
        return v < 0 ? (upper ? "-INF" : "-inf") : (upper ? "INF" : "inf");
    std::string s;
    const auto chars = [&](std::chars_format fmt, int p) {
        // The largest double has 309 digits before the point, so 400 beyond the precision leaves
        // room for these, the sign, the point and an exponent.
        std::string buf(size_t(p) + 400, '\0');
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, fmt, p);
        buf.resize(size_t(res.ptr - buf.data()));
        return buf;
    };
    const auto fixExponent = [](std::string &t) {
        // Python writes at least two exponent digits, as C does.
        const size_t e = t.find('e');
        // Three characters from the 'e' on mean a sign and one digit: "e+5" becomes "e+05".
        if (e != std::string::npos && t.size() - e == 3)
            t.insert(e + 2, "0");
    };
    switch (type) {
    case 'e':
    case 'E':
        s = chars(std::chars_format::scientific, int(precision));
        // The alternate form keeps a point with no digits after it, as in "1.e+00".
        if (alternate && precision == 0)
            s.insert(s.find('e'), ".");
        break;
    case 'f':
    case 'F':
        s = chars(std::chars_format::fixed, int(precision));
        if (alternate && precision == 0)
            s += '.';
        break;
    case 'g':
    case 'G': {
        // In 'g' the precision counts significant digits, of which there must be at least one.
        const int p = precision == 0 ? 1 : int(precision);
        // The exponent is read from the rounded text, as rounding can raise it: 9.9996 with 4
        // digits becomes 1.000e+01, so the exponent is 1, not 0.
        const std::string sci = chars(std::chars_format::scientific, p - 1);
        const int exp = std::atoi(sci.c_str() + sci.find('e') + 1);
        // A bare specifier with a precision keeps one digit after the point, so it switches to
        // the exponent one place earlier than 'g'.
        if (exp >= -4 && exp < (addDot0 ? p - 1 : p))
            s = chars(std::chars_format::fixed, p - 1 - exp);
        else
            s = sci;
        if (!alternate) {
            const size_t e = s.find('e');
            std::string mant = s.substr(0, e);
            const std::string tail = e == std::string::npos ? "" : s.substr(e);
            // Zeros are stripped only behind a point; without this test "100" would shrink to "1".
            if (mant.find('.') != std::string::npos) {
                while (mant.back() == '0')
                    mant.pop_back();
                if (mant.back() == '.')
                    mant.pop_back();
            }
            s = mant + tail;
        } else if (s.find('.') == std::string::npos) {
            const size_t e = s.find('e');
            s.insert(e == std::string::npos ? s.size() : e, ".");
        }
        // A bare float must still look like a float, so "2" becomes "2.0". The exponent form
        // already does.
        if (addDot0 && s.find('.') == std::string::npos && s.find('e') == std::string::npos)
            s += ".0";
        break;
    }
    default: // 'r'
        s = pythonFloatRepr(v);
        // The point goes before the exponent, turning "1e+16" into "1.e+16".
        if (alternate && s.find('.') == std::string::npos)
            s.insert(s.find('e'), ".");
        break;
    }
    fixExponent(s);
    // Looks at the finished text because rounding can create the zero: -0.01 with one decimal
    // prints as "-0.0", and z turns it into "0.0". Exponent digits are left out of the test.
    if (noNegZero && !s.empty() && s[0] == '-') {
        const size_t e = s.find('e');
        const std::string_view mant =
            std::string_view(s).substr(1, e == std::string::npos ? s.npos : e - 1);
        if (mant.find_first_not_of("0.") == std::string_view::npos)
            s.erase(0, 1);
    }
    if (upper)
        for (char &c : s)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
    return s;
}

std::string formatFloat(double v, Specifier f)
{
    char type = f.type;
    bool addDot0 = false;
    int64_t defaultPrecision = 6;
    // With no type code the result is the repr, unless a precision is given; then it becomes 'g'
    // with the ".0" rule, which is what addDot0 passes on.
    if (type == 0) {
        addDot0 = true;
        type = 'r';
        defaultPrecision = 0;
    }
    // 'n' is formatted like 'g'; no locale separators are added.
    if (type == 'n')
        type = 'g';
    bool percent = false;
    if (type == '%') {
        type = 'f';
        // Scaled before rounding, so the precision applies to the percentage: 0.256 under ".1%"
        // gives "25.6%".
        v *= 100;
        percent = true;
    }
    int64_t precision = f.precision;
    if (precision < 0)
        precision = defaultPrecision;
    else if (type == 'r')
        type = 'g';
    std::string s = doubleToString(v, type, precision, f.alternate, f.noNegZero, addDot0);
    if (percent)
        s += '%';
    // The sign is taken from the text, not from `v`, so a minus that z has removed does not return
    // and one on -0.0 is kept.
    std::string_view body = s;
    std::string sign;
    if (!body.empty() && body[0] == '-') {
        sign = "-";
        body.remove_prefix(1);
    } else if (f.sign == '+' || f.sign == ' ') {
        sign = std::string(1, f.sign);
    }
    // Only the digits before the point may be grouped. For "inf" and "nan" there are none, and the
    // whole text travels as the rest.
    size_t nd = 0;
    while (nd < body.size() && body[nd] >= '0' && body[nd] <= '9')
        ++nd;
    return layoutNumber(f, sign, "", body.substr(0, nd), body.substr(nd));
}

// Lays out the parts as sign, prefix, digits, so -255 under "#x" becomes "-0xff". A precision has
// no meaning for integers and is refused.
std::string formatInt(int64_t v, Specifier f, const std::string &typeName)
{
    if (f.precision >= 0)
        bad("Precision not allowed in integer format specifier");
    if (f.noNegZero)
        bad("Negative zero coercion (z) not allowed in integer format specifier");
    // The character is handed on as the rest, with no digits, so it is padded like a number but
    // gains no zeros from grouping.
    if (f.type == 'c') {
        if (f.sign)
            bad("Sign not allowed with integer format specifier 'c'");
        if (f.alternate)
            bad("Alternate form (#) not allowed with integer format specifier 'c'");
        if (v < 0 || v > 0x10FFFF)
            bad("%c arg not in range(0x110000)");
        std::string ch;
        detail::appendUtf8(ch, char32_t(v));
        Specifier g = f;
        return layoutNumber(g, "", "", "", ch);
    }
    (void)typeName;
    int base = 10;
    std::string prefix;
    switch (f.type) {
    case 'b':
        base = 2;
        prefix = "0b";
        break;
    case 'o':
        base = 8;
        prefix = "0o";
        break;
    case 'x':
        base = 16;
        prefix = "0x";
        break;
    case 'X':
        base = 16;
        prefix = "0X";
        break;
    default:
        break;
    }
    // The base prefix belongs to the alternate form '#', so "x" alone gives "ff".
    if (!f.alternate)
        prefix.clear();
    const std::string digits = digitsInBase(magnitude(v), base, f.type == 'X');
    std::string sign;
    if (v < 0)
        sign = "-";
    else if (f.sign == '+' || f.sign == ' ')
        sign = std::string(1, f.sign);
    return layoutNumber(f, sign, prefix, digits, "");
}

// The number-only options are refused before any layout. An '=' reaching this point was written
// out, because a leading '0' does not set it for text.
std::string formatText(const std::string &text, const Specifier &f)
{
    if (f.type != 's')
        bad("Unknown format code '" + charText(f.typeCp) + "' for object of type 'str'");
    if (f.sign == ' ')
        bad("Space not allowed in string format specifier");
    if (f.sign)
        bad("Sign not allowed in string format specifier");
    if (f.noNegZero)
        bad("Negative zero coercion (z) not allowed in string format specifier");
    if (f.alternate)
        bad("Alternate form (#) not allowed in string format specifier");
    if (f.align == '=')
        bad("'=' alignment not allowed in string format specifier");
    std::string_view body = text;
    // The precision is a maximum length in code points. The length test ensures that the loop
    // below does not run past the end.
    if (f.precision >= 0 && codePoints(body) > size_t(f.precision)) {
        size_t pos = 0;
        for (int64_t i = 0; i < f.precision; ++i)
            detail::nextCodePoint(body, pos);
        body = body.substr(0, pos);
    }
    return layoutText(f, body);
}

} // namespace

// Escapes whatever in the repr lies outside ASCII, using the shortest of Python's three forms that
// fits: "é" becomes \xe9, while code points from 0x10000 up take eight digits.
std::string pythonAscii(const Value &value)
{
    const std::string r = value.repr();
    std::string out;
    size_t pos = 0;
    // The longest escape has ten characters and a terminator.
    char buf[16];
    while (pos < r.size()) {
        const char32_t cp = detail::nextCodePoint(r, pos);
        if (cp < 0x80)
            out += char(cp);
        else if (cp < 0x100)
            std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(cp)), out += buf;
        else if (cp < 0x10000)
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(cp)), out += buf;
        else
            std::snprintf(buf, sizeof buf, "\\U%08x", unsigned(cp)), out += buf;
    }
    return out;
}

// An empty specifier skips parsing and gives the value's plain text. Otherwise the type decides
// the defaults and which codes are legal, so an invalid code is refused here and not in the number
// formatters.
std::string formatValue(const Value &value, std::string_view specifier)
{
    switch (value.type()) {
    case Value::Type::Text:
        if (specifier.empty())
            return value.text();
        return formatText(value.text(), parseSpec(specifier, 's', '<', "str"));
    case Value::Type::Bool:
    case Value::Type::Int: {
        if (specifier.empty())
            return value.str();
        // The default code 'd' makes a bool print as a number once a specifier is present: True
        // under "3" gives "  1", while an empty specifier gives "True".
        const Specifier f = parseSpec(specifier, 'd', '>', value.typeName());
        switch (f.type) {
        case 'b':
        case 'c':
        case 'd':
        case 'o':
        case 'x':
        case 'X':
        case 'n':
            return formatInt(value.toInt(), f, value.typeName());
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case '%':
            // Integers pass through double here, so those beyond 2^53 may lose their lowest
            // digits.
            return formatFloat(value.toDouble(), f);
        default:
            bad("Unknown format code '" + charText(f.typeCp) + "' for object of type '" +
                value.typeName() + "'");
        }
    }
    case Value::Type::Float: {
        if (specifier.empty())
            return value.repr();
        // Type 0 marks a missing code, which formatFloat treats differently from 'g'.
        const Specifier f = parseSpec(specifier, 0, '>', "float");
        switch (f.type) {
        case 0:
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'n':
        case '%':
            return formatFloat(value.toDouble(), f);
        default:
            bad("Unknown format code '" + charText(f.typeCp) + "' for object of type 'float'");
        }
    }
    default:
        if (specifier.empty())
            return value.str();
        bad("unsupported format string passed to " + value.typeName() + ".__format__");
    }
}

// ---- str.format ----

namespace {

// Shared by a format text and the specifiers nested in it, so automatic numbering runs on through
// both. It holds references; the arguments must outlive it.
struct FormatState {
    const ValueList &args;
    const ValueDict &kwargs;
    // Counts the fields numbered automatically so far. Above 0 it makes a manual index an error,
    // while `manual` blocks the opposite switch.
    int autoIndex = 0; // -1 once a manual index was used
    bool manual = false;
};

// Resolves a name such as "0[1][key]": the part up to the first '.' or '[' selects an argument,
// and each bracket then replaces the current value with one of its parts. An empty first part
// takes the next automatic index.
Value lookupField(std::string_view name, FormatState &st)
{
    // First part up to '.' or '['.
    size_t end = 0;
    while (end < name.size() && name[end] != '.' && name[end] != '[')
        ++end;
    const std::string_view first = name.substr(0, end);
    Value current;
    const bool numeric = !first.empty() && first.find_first_not_of("0123456789") == first.npos;
    if (first.empty()) {
        if (st.manual)
            bad("cannot switch from manual field specification to automatic field numbering");
        st.autoIndex++;
        const int i = st.autoIndex - 1;
        if (size_t(i) >= st.args.size())
            bad("Replacement index " + std::to_string(i) +
                " out of range for positional args tuple");
        current = st.args[size_t(i)];
    } else if (numeric) {
        if (st.autoIndex > 0)
            bad("cannot switch from automatic field numbering to manual field specification");
        st.manual = true;
        size_t p = 0;
        // The part is known to be digits, so -1 cannot come back; a number too large for 64 bits
        // throws inside.
        const int64_t i = readInteger(first, p);
        if (uint64_t(i) >= st.args.size())
            bad("Replacement index " + std::to_string(i) +
                " out of range for positional args tuple");
        current = st.args[size_t(i)];
    } else {
        const Value *v = st.kwargs.find(first);
        // The message is the quoted key, as Python's KeyError prints it.
        if (!v)
            bad("'" + std::string(first) + "'");
        current = *v;
    }
    size_t pos = end;
    while (pos < name.size()) {
        if (name[pos] == '.') {
            size_t e = pos + 1;
            while (e < name.size() && name[e] != '.' && name[e] != '[')
                ++e;
            if (e == pos + 1)
                bad("Empty attribute in format string");
            // Whatever the value, an attribute ends in an error; only subscripts are resolved.
            bad("attribute access ('" + std::string(name.substr(pos, e - pos)) +
                "') is not supported in format fields");
        }
        if (name[pos] != '[')
            bad("Only '.' or '[' may follow ']' in format field specifier");
        const size_t close = name.find(']', pos);
        if (close == std::string_view::npos)
            bad("Missing ']' in format string");
        const std::string_view key = name.substr(pos + 1, close - pos - 1);
        if (key.empty())
            bad("Empty attribute in format string");
        // A minus sign makes a key non-numeric, so "[-1]" does not count from the end and is
        // refused for sequences, text and bytes.
        const bool keyNumeric = key.find_first_not_of("0123456789") == key.npos;
        if (current.isSequence()) {
            if (!keyNumeric)
                bad(current.typeName() + " indices must be integers or slices, not str");
            size_t p = 0;
            const int64_t i = readInteger(key, p);
            if (uint64_t(i) >= current.items().size())
                bad(current.typeName() + " index out of range");
            // The item is copied out before the value that holds it is overwritten.
            current = Value(current.items()[size_t(i)]);
        } else if (current.isText()) {
            if (!keyNumeric)
                bad("string indices must be integers, not 'str'");
            size_t p = 0;
            const int64_t i = readInteger(key, p);
            const std::string &t = current.text();
            size_t at = 0;
            // Text is indexed by character, so the walk decodes from the start. It stops at the
            // end of the text, which the next test reports as out of range.
            for (int64_t k = 0; k < i && at < t.size(); ++k)
                detail::nextCodePoint(t, at);
            if (at >= t.size())
                bad("string index out of range");
            const size_t start = at;
            detail::nextCodePoint(t, at);
            current = Value(t.substr(start, at - start));
        } else if (current.isBytes()) {
            if (!keyNumeric)
                bad("byte indices must be integers or slices, not str");
            size_t p = 0;
            const int64_t i = readInteger(key, p);
            if (uint64_t(i) >= current.rawBytes().size())
                bad("index out of range");
            // The unsigned cast keeps bytes from 0x80 up positive, so the result lies between 0
            // and 255.
            current = Value(int64_t(static_cast<unsigned char>(current.rawBytes()[size_t(i)])));
        } else if (current.isDict()) {
            // Only text keys are looked up. An all-digit key ends in the error, shown without
            // quotes as Python shows an integer key.
            const Value *v = keyNumeric ? nullptr : current.dict().find(key);
            if (!v)
                bad(keyNumeric ? std::string(key) : "'" + std::string(key) + "'");
            current = Value(*v);
        } else {
            bad("'" + current.typeName() + "' object is not subscriptable");
        }
        pos = close + 1;
    }
    return current;
}

// Declared ahead because renderField and render call each other for nested specifiers.
std::string render(std::string_view format, FormatState &st, int depth);

// One replacement field, read from just after its '{' on the rest of the text as CPython
// reads it (so the error for a malformed field is Python's); returns the position after '}'.
size_t renderField(std::string_view format, size_t pos, FormatState &st, int depth,
                   std::string &out)
{
    const size_t nameStart = pos;
    char c = 0;
    while (pos < format.size()) {
        c = format[pos++];
        if (c == '{')
            bad("unexpected '{' in field name");
        // Inside brackets '}', ':' and '!' belong to the key, so the scan jumps to the closing
        // bracket: "{a[:]}" asks for the key ":".
        if (c == '[') {
            while (pos < format.size() && format[pos] != ']')
                ++pos;
            continue;
        }
        if (c == '}' || c == ':' || c == '!')
            break;
    }
    // The scan may also stop because the text ran out, in which case the last character read is
    // none of the three.
    if (c != '}' && c != ':' && c != '!')
        bad("expected '}' before end of string");
    // `pos` is already one past the terminator, hence the -1.
    const std::string_view name = format.substr(nameStart, pos - 1 - nameStart);
    char32_t conversion = 0;
    std::string_view specifier;
    bool done = c == '}';
    if (c == '!') {
        if (pos >= format.size())
            bad("end of string while looking for conversion specifier");
        conversion = detail::nextCodePoint(format, pos);
        // If the text ends right here, the specifier scan below finds nothing to close the field
        // and reports the unmatched brace.
        if (pos < format.size()) {
            const char next = format[pos++];
            if (next == '}')
                done = true;
            else if (next != ':')
                bad("expected ':' after conversion specifier");
        }
    }
    if (!done) {
        const size_t specStart = pos;
        // Counts open braces so that nested fields stay inside: for "{:{w}}" it goes 1, 2, 1, 0
        // and the specifier is "{w}".
        int count = 1;
        while (pos < format.size()) {
            const char s = format[pos++];
            if (s == '{')
                ++count;
            else if (s == '}' && --count == 0)
                break;
        }
        if (count > 0)
            bad("unmatched '{' in format specifier");
        specifier = format.substr(specStart, pos - 1 - specStart);
    }
    // The value is fetched before the specifier is expanded, which fixes the numbering: in "{:{}}"
    // the value is argument 0 and the width argument 1.
    Value v = lookupField(name, st);
    switch (conversion) {
    case 0:
        break;
    case 'r':
        // A conversion turns the value into text, so the specifier is then checked by the rules
        // for text.
        v = Value(v.repr());
        break;
    case 's':
        v = Value(v.str());
        break;
    case 'a':
        v = Value(pythonAscii(v));
        break;
    default:
        bad("Unknown conversion specifier " + charText(conversion));
    }
    const std::string expanded = specifier.find('{') != std::string_view::npos
                                     ? render(specifier, st, depth + 1)
                                     : std::string(specifier);
    out += formatValue(v, expanded);
    return pos;
}

std::string render(std::string_view format, FormatState &st, int depth)
{
    // Depth 0 is the format itself and 1 a specifier within it; a field nested inside that would
    // reach 2.
    if (depth > 1)
        bad("Max string recursion exceeded");
    std::string out;
    size_t pos = 0;
    // Going byte by byte is sound in UTF-8, because a brace byte cannot occur inside a multi-byte
    // character.
    while (pos < format.size()) {
        const char c = format[pos];
        if (c == '}') {
            if (pos + 1 < format.size() && format[pos + 1] == '}') {
                out += '}';
                pos += 2;
                continue;
            }
            bad("Single '}' encountered in format string");
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < format.size() && format[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }
        if (pos + 1 >= format.size())
            bad("Single '{' encountered in format string");
        pos = renderField(format, pos + 1, st, depth, out);
    }
    return out;
}

} // namespace

std::string formatString(std::string_view format, const ValueList &args, const ValueDict &kwargs)
{
    FormatState st{args, kwargs};
    return render(format, st, 0);
}

// ---- printf-style ----

namespace {

// CPython's argument cursor: a tuple is read item by item; any other value (and the value a
// "%(key)" field looked up) stands for exactly one field, so a following unkeyed field or '*'
// finds nothing left.
struct PercentArgs {
    // May point at this object's own `item`, so an instance must not be copied once a key has been
    // used.
    const Value *current;
    Value item; // what the last "%(key)" named
    // For a single value the start at -2 lies one below the length of -1: the first take moves the
    // index to -1, and the next finds it used up. A tuple counts from 0 to its size.
    ptrdiff_t length = -1, index = -2;
    const ValueDict *dict = nullptr;

    explicit PercentArgs(const Value &a) : current(&a)
    {
        if (a.isTuple()) {
            length = ptrdiff_t(a.items().size());
            index = 0;
        }
        if (a.isDict())
            dict = &a.dict();
    }

    // Returns a reference into the arguments or `item`, so it must not be kept across a call to
    // keyed.
    const Value &take()
    {
        if (index >= length)
            bad("not enough arguments for format string");
        const ptrdiff_t i = index++;
        return length < 0 ? *current : current->items()[size_t(i)];
    }

    // Resets the cursor to a single fresh value. In "%(a)*d" the star uses up that value and the
    // conversion then finds none.
    void keyed(const Value &v)
    {
        item = v;
        current = &item;
        length = -1;
        index = -2;
    }

    bool allUsed() const { return index >= length; }
};

// Digits of a printf width or precision, saturating above kMaxWidth so the caller reports
// "width too big" as Python does rather than a parse error; -1 when there are none.
int64_t readPercentNumber(std::string_view s, size_t &pos)
{
    if (pos >= s.size() || s[pos] < '0' || s[pos] > '9')
        return -1;
    int64_t v = 0;
    // Capping in every step prevents overflow on long runs of digits, while the result still
    // exceeds the limit the callers test.
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos)
        v = std::min<int64_t>(kMaxWidth + 1, v * 10 + (s[pos] - '0'));
    return v;
}

// Floats are cut towards zero for d, i and u, so -2.7 gives -2; the base codes o, x and X demand
// an integer.
int64_t percentInt(const Value &v, char type, bool integerOnly)
{
    if (v.isInt() || v.isBool())
        return v.toInt();
    if (v.isFloat()) {
        if (integerOnly)
            bad(std::string("%") + type + " format: an integer is required, not float");
        const double d = v.toDouble();
        if (std::isnan(d))
            bad("cannot convert float NaN to integer");
        if (std::isinf(d))
            bad("cannot convert float infinity to integer");
        // The constant is 2^63. Casting a double outside the int64_t range is undefined, so larger
        // magnitudes are refused first; exactly -2^63 is refused as well.
        if (std::fabs(d) >= 9223372036854775808.0)
            bad(std::string("%") + type + " format: the value does not fit a 64-bit int");
        return static_cast<int64_t>(std::trunc(d));
    }
    if (integerOnly)
        bad(std::string("%") + type + " format: an integer is required, not " + v.typeName());
    bad(std::string("%") + type + " format: a real number is required, not " + v.typeName());
}

} // namespace

// Handles a field in the order it is written: key, flags, width, precision, length letters, type.
// A '*' draws its number from the same cursor as the values, so arguments are used up strictly
// from left to right.
std::string percentFormat(std::string_view format, const Value &argsValue)
{
    PercentArgs args(argsValue);
    std::string out;
    size_t pos = 0;
    while (pos < format.size()) {
        if (format[pos] != '%') {
            const size_t next = format.find('%', pos);
            const size_t stop = next == std::string_view::npos ? format.size() : next;
            out.append(format.substr(pos, stop - pos));
            pos = stop;
            continue;
        }
        ++pos;
        if (pos >= format.size())
            bad("incomplete format");
        if (format[pos] == '%') { // only "%%" right away is a literal; "%5%" is a fault
            out += '%';
            ++pos;
            continue;
        }
        if (format[pos] == '(') {
            if (!args.dict)
                bad("format requires a mapping");
            // Parentheses inside a key must balance, so "%((a))s" looks up "(a)".
            int depth = 1;
            const size_t start = ++pos;
            while (pos < format.size() && depth > 0) {
                if (format[pos] == '(')
                    ++depth;
                else if (format[pos] == ')')
                    --depth;
                ++pos;
            }
            if (depth > 0)
                bad("incomplete format key");
            const std::string_view key = format.substr(start, pos - 1 - start);
            const Value *found = args.dict->find(key);
            if (!found)
                bad("'" + std::string(key) + "'");
            args.keyed(*found);
        }
        bool left = false, plus = false, space = false, alt = false, zero = false;
        // Flags may come in any order and repeat. A zero met here is the flag, so "%05d" has the
        // zero flag and a width of 5.
        for (; pos < format.size(); ++pos) {
            const char c = format[pos];
            if (c == '-')
                left = true;
            else if (c == '+')
                plus = true;
            else if (c == ' ')
                space = true;
            else if (c == '#')
                alt = true;
            else if (c == '0')
                zero = true;
            else
                break;
        }
        int64_t width = -1;
        if (pos < format.size() && format[pos] == '*') {
            const Value &w = args.take();
            if (!w.isInt() && !w.isBool())
                bad("* wants int");
            width = w.toInt();
            if (width < 0) {
                left = true;
                // A negative width from '*' means left-aligned. The smallest int64_t cannot be
                // negated, so it is mapped to a value the check below refuses.
                width = width == std::numeric_limits<int64_t>::min() ? kMaxWidth + 1 : -width;
            }
            ++pos;
        } else {
            width = readPercentNumber(format, pos);
        }
        if (width > kMaxWidth)
            bad("width too big");
        int64_t precision = -1;
        if (pos < format.size() && format[pos] == '.') {
            ++pos;
            if (pos < format.size() && format[pos] == '*') {
                const Value &p = args.take();
                if (!p.isInt() && !p.isBool())
                    bad("* wants int");
                precision = std::max<int64_t>(0, p.toInt());
                ++pos;
            } else {
                // A point with no digits means a precision of 0, so "%.f" prints no decimals. A
                // negative one from '*' is treated alike.
                precision = std::max<int64_t>(0, readPercentNumber(format, pos));
            }
            if (precision > kMaxWidth)
                bad("precision too big");
        }
        // C's length letters are accepted and have no effect.
        while (pos < format.size() &&
               (format[pos] == 'h' || format[pos] == 'l' || format[pos] == 'L'))
            ++pos;
        if (pos >= format.size())
            bad("incomplete format");
        const size_t typeIndex = pos;
        const char type = format[pos];
        {
            size_t after = pos;
            detail::nextCodePoint(format, after);
            // Advances by a whole character, so a multi-byte type is not split; its first byte
            // matches none of the cases and lands in the default.
            pos = after;
        }
        const auto arg = [&]() -> const Value & { return args.take(); };
        std::string sign;
        std::string prefix;
        std::string body;
        // Cleared by the text and character codes, which are padded with spaces even when the zero
        // flag is set.
        bool numeric = true;
        switch (type) {
        case 's':
        case 'r':
        case 'a': {
            const Value &v = arg();
            body = type == 's' ? v.str() : type == 'r' ? v.repr() : pythonAscii(v);
            if (precision >= 0 && codePoints(body) > size_t(precision)) {
                size_t p = 0;
                for (int64_t i = 0; i < precision; ++i)
                    detail::nextCodePoint(body, p);
                body.resize(p);
            }
            numeric = false;
            break;
        }
        case 'c': {
            const Value &v = arg();
            if (v.isInt() || v.isBool()) {
                const int64_t cp = v.toInt();
                if (cp < 0 || cp > 0x10FFFF)
                    bad("%c arg not in range(0x110000)");
                detail::appendUtf8(body, char32_t(cp));
            } else if (v.isText() && codePoints(v.text()) == 1) {
                body = v.text();
            } else {
                bad("%c requires int or char");
            }
            numeric = false;
            break;
        }
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            const bool integerOnly = type == 'o' || type == 'x' || type == 'X';
            const int64_t v = percentInt(arg(), type, integerOnly);
            const int base = type == 'o' ? 8 : integerOnly ? 16 : 10;
            body = digitsInBase(magnitude(v), base, type == 'X');
            // For integers the precision is a minimum number of digits and does not count the
            // sign: -42 under "%.5d" gives "-00042".
            if (precision >= 0 && int64_t(body.size()) < precision)
                body.insert(0, size_t(precision - int64_t(body.size())), '0');
            if (alt && integerOnly)
                prefix = type == 'o' ? "0o" : type == 'x' ? "0x" : "0X";
            // A plus flag wins over the space flag, and a minus over both.
            sign = v < 0 ? "-" : plus ? "+" : space ? " " : "";
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G': {
            const Value &v = arg();
            if (!v.isNumber())
                bad("must be real number, not " + v.typeName());
            body = doubleToString(v.toDouble(), type, precision < 0 ? 6 : precision, alt, false,
                                  false);
            // Split off so that zero padding can go between sign and digits: -2.5 under "%06.1f"
            // gives "-002.5".
            if (!body.empty() && body[0] == '-') {
                sign = "-";
                body.erase(0, 1);
            } else {
                sign = plus ? "+" : space ? " " : "";
            }
            break;
        }
        default: {
            (void)arg(); // Python takes the argument before it looks at the character
            // Python names the character and counts the index in characters, not bytes.
            size_t at = typeIndex;
            const char32_t cp = detail::nextCodePoint(format, at);
            std::string hex = digitsInBase(cp, 16, false);
            bad(std::string("unsupported format character '") +
                (cp >= 31 && cp <= 126 ? char(cp) : '?') + "' (0x" + hex + ") at index " +
                std::to_string(codePoints(format.substr(0, typeIndex))));
        }
        }
        const int64_t len = int64_t(sign.size() + prefix.size() + codePoints(body));
        const int64_t pad = std::max<int64_t>(0, width - len);
        // Left alignment is tested first and so overrides the zero flag; zeros on the right would
        // change the number.
        if (left)
            out += sign + prefix + body + std::string(size_t(pad), ' ');
        else if (zero && numeric)
            out += sign + prefix + std::string(size_t(pad), '0') + body;
        else
            out += std::string(size_t(pad), ' ') + sign + prefix + body;
    }
    // Leftover arguments are an error, except with a mapping, whose entries need not be used.
    if (!args.dict && !args.allUsed())
        bad("not all arguments converted during string formatting");
    return out;
}

} // namespace orvane
