/*
 * Writes a value tree as JSON text and parses JSON text back into values, imitating Python's json
 * module. On the way out, toJson() hands the value to a Writer, which recurses through lists,
 * tuples and dicts and appends to one output string. On the way in, fromJson() hands the text to a
 * Reader, whose parsing methods take the position by reference and leave it just past what they
 * consumed. The two halves share appendHex4() and the nesting limit, and they agree on how
 * undecodable bytes travel as escapes. Errors leave as std::invalid_argument, and the Reader's
 * carry a line and column.
 */
#include "lib/value/json.h"

#include "lib/value/utf8_p.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace orvane {

// ---- writing, as json.dumps ----

namespace {

void appendHex4(std::string &out, unsigned v)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(v >> shift) & 0xF];
}

// Quotes one string. Each turn decodes one code point, so pos advances by a whole character; the
// cases with a short escape go straight to the next turn, and the rest reach the test below the
// switch.
void writeText(std::string &out, std::string_view text, bool ensureAscii)
{
    out += '"';
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        bool valid = true;
        const char32_t cp = detail::nextCodePoint(text, pos, &valid);
        switch (cp) {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\b':
            out += "\\b";
            continue;
        case '\f':
            out += "\\f";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        // An undecodable byte stands for a lone surrogate (U+DC80..U+DCFF, as Python's
        // surrogateescape shows it); it is escaped even without ensureAscii so the output
        // stays valid UTF-8 and reads back to the same byte.
        if (cp < 0x20 || !valid || (ensureAscii && cp > 0x7E)) {
            // Four hex digits hold no more than U+FFFF, so a higher code point becomes a surrogate
            // pair. For U+1F600, v is 0xF600, its upper ten bits give 0xD83D and its lower ten
            // give 0xDE00.
            if (cp >= 0x10000) {
                const char32_t v = cp - 0x10000;
                appendHex4(out, unsigned(0xD800 + (v >> 10)));
                appendHex4(out, unsigned(0xDC00 + (v & 0x3FF)));
            } else {
                appendHex4(out, unsigned(cp));
            }
        } else {
            // A character that needs no escape is copied as the bytes it was read from, not
            // encoded again. With ensureAscii the range that reaches here ends at 0x7E, so DEL
            // (0x7F) is escaped too.
            out.append(text.substr(start, pos - start));
        }
    }
    out += '"';
}

// Recursive writer for one document. It keeps a reference to the options, so they must outlive it,
// and an exception leaves its state half done: use a new Writer for each value.
class Writer {
public:
    explicit Writer(const JsonWriteOptions &o) : m_opt(o) {}

    // Appends v to the output. level is the number of containers around v, 0 for the root; it sets
    // the indentation and is what enter() compares with the nesting limit.
    void write(const Value &v, int level)
    {
        switch (v.type()) {
        case Value::Type::None:
            m_out += "null";
            return;
        case Value::Type::Bool:
            m_out += v.toBool() ? "true" : "false";
            return;
        case Value::Type::Int:
            m_out += std::to_string(v.toInt());
            return;
        case Value::Type::Float: {
            const double d = v.toDouble();
            // JSON has no spelling for these values, so they are either written with Python's
            // names or refused, as allowNan says. The test comes before pythonFloatRepr(), which
            // thus sees finite numbers.
            if (!std::isfinite(d)) {
                if (!m_opt.allowNan)
                    throw std::invalid_argument("Out of range float values are not JSON compliant");
                m_out += std::isnan(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity";
                return;
            }
            m_out += pythonFloatRepr(d);
            return;
        }
        case Value::Type::Text:
            writeText(m_out, v.text(), m_opt.ensureAscii);
            return;
        case Value::Type::List:
        case Value::Type::Tuple: {
            const ValueList &items = v.items();
            // An empty container is written in one piece, before enter() and separate(), so with
            // indentation it stays "[]" and gets no line break inside.
            if (items.empty()) {
                m_out += "[]";
                return;
            }
            enter(&items, level);
            m_out += '[';
            for (size_t i = 0; i < items.size(); ++i) {
                separate(i > 0, level + 1);
                write(items[i], level + 1);
            }
            close(level);
            m_out += ']';
            // Taking the address out again lets the same list appear twice side by side: just a
            // container that is still open counts as circular.
            m_active.erase(&items);
            return;
        }
        case Value::Type::Dict: {
            const ValueDict &d = v.dict();
            if (d.empty()) {
                m_out += "{}";
                return;
            }
            enter(&d, level);
            m_out += '{';
            bool first = true;
            for (const auto &[key, item] : d) {
                separate(!first, level + 1);
                first = false;
                // Keys take the same path as text values, so quotes, control characters and
                // undecodable bytes in them are escaped alike.
                writeText(m_out, key, m_opt.ensureAscii);
                m_out += ": ";
                write(item, level + 1);
            }
            close(level);
            m_out += '}';
            m_active.erase(&d);
            return;
        }
        // Both types leave the switch for the throw below, as does any type without a case of its
        // own.
        case Value::Type::Bytes:
        case Value::Type::Array:
            break;
        }
        throw std::invalid_argument("Object of type " +
                                    std::string(v.isArray() ? "ndarray" : v.typeName()) +
                                    " is not JSON serializable");
    }

    // Hands over the finished text by moving it out, so it is meant as the last call on a Writer.
    std::string take() { return std::move(m_out); }

private:
    // Opens a non-empty container. The root has level 0, so levels 0 to 999 are accepted with a
    // limit of 1000. The depth test comes first and bounds the recursion of write().
    void enter(const void *container, int level)
    {
        if (level >= kJsonMaxDepth)
            throw std::invalid_argument("Nesting deeper than " + std::to_string(kJsonMaxDepth) +
                                        " levels is not written as JSON");
        if (!m_active.insert(container).second)
            throw std::invalid_argument("Circular reference detected");
    }

    // Goes before each item. On one line it writes ", " between items and nothing before the
    // first; with an indent it breaks the line before every item, the first included. With indent
    // 2, [1, 2] becomes "[", "  1,", "  2" and "]" on four lines.
    void separate(bool comma, int level)
    {
        if (m_opt.indent < 0) {
            if (comma)
                m_out += ", ";
            return;
        }
        if (comma)
            m_out += ',';
        newline(level);
    }

    // Puts the closing bracket on a line of its own at the container's level, one step left of its
    // items. Without an indent it adds nothing.
    void close(int level)
    {
        if (m_opt.indent >= 0)
            newline(level);
    }

    // Callers must have checked that indent is not negative, since it is cast to an unsigned size
    // here. An indent of 0 gives line breaks with no spaces.
    void newline(int level)
    {
        m_out += '\n';
        m_out.append(size_t(m_opt.indent) * size_t(level), ' ');
    }

    const JsonWriteOptions &m_opt;
    std::string m_out;
    std::unordered_set<const void *> m_active;
};

} // namespace

std::string toJson(const Value &value, const JsonWriteOptions &options)
{
    Writer w(options);
    w.write(value, 0);
    return w.take();
}

// ---- reading, as json.loads ----

namespace {

// The four whitespace characters JSON allows between tokens. Form feeds and Unicode spaces are not
// among them.
bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns the digit's value from 0 to 15, or -1 for any other character; hex4() relies on the
// negative result to spot a bad escape.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Positions are byte offsets while reading; errors report Python's character offsets.
// Every decision the scanner makes looks at ASCII characters, so bytes and characters agree
// on where it stops.
class Reader {
public:
    explicit Reader(std::string_view text) : m_s(text) {}

    // Reads exactly one value with optional space around it. A byte order mark is refused first,
    // and anything left after the value is an error, so "1 2" fails with "Extra data" at character
    // 2.
    Value document()
    {
        if (m_s.substr(0, 3) == "\xEF\xBB\xBF")
            fail("Unexpected UTF-8 BOM (decode using utf-8-sig)", 0);
        size_t pos = skipSpace(0);
        Value v = value(pos, 0);
        pos = skipSpace(pos);
        if (pos != m_s.size())
            fail("Extra data", pos);
        return v;
    }

private:
    [[noreturn]] void fail(const std::string &message, size_t bytePos) const
    {
        size_t chars = 0, line = 1, lineStart = 0, pos = 0;
        while (pos < bytePos && pos < m_s.size()) {
            if (m_s[pos] == '\n') {
                ++line;
                lineStart = chars + 1;
            }
            detail::nextCodePoint(m_s, pos);
            ++chars;
        }
        throw std::invalid_argument(message + ": line " + std::to_string(line) + " column " +
                                    std::to_string(chars - lineStart + 1) + " (char " +
                                    std::to_string(chars) + ")");
    }

    size_t skipSpace(size_t pos) const
    {
        while (pos < m_s.size() && isJsonSpace(m_s[pos]))
            ++pos;
        return pos;
    }

    // Compares without reading past the end: substr() shortens the piece near the end of the text,
    // and a shorter piece is unequal to the word.
    bool literal(size_t pos, std::string_view word) const
    {
        return m_s.substr(pos, word.size()) == word;
    }

    // Chooses the parser by the first character. depth is the number of containers already open,
    // so the outermost array or object is entered with depth 1.
    Value value(size_t &pos, int depth)
    {
        if (pos >= m_s.size())
            fail("Expecting value", pos);
        switch (m_s[pos]) {
        case '"':
            return Value(text(pos));
        case '[':
            return array(pos, depth + 1);
        case '{':
            return object(pos, depth + 1);
        case 'n':
            if (literal(pos, "null")) {
                pos += 4;
                return Value();
            }
            break;
        case 't':
            if (literal(pos, "true")) {
                pos += 4;
                return Value(true);
            }
            break;
        case 'f':
            if (literal(pos, "false")) {
                pos += 5;
                return Value(false);
            }
            break;
        case 'N':
            if (literal(pos, "NaN")) {
                pos += 3;
                return Value(std::numeric_limits<double>::quiet_NaN());
            }
            break;
        case 'I':
            if (literal(pos, "Infinity")) {
                pos += 8;
                return Value(std::numeric_limits<double>::infinity());
            }
            break;
        case '-':
            if (literal(pos, "-Infinity")) {
                pos += 9;
                return Value(-std::numeric_limits<double>::infinity());
            }
            break;
        default:
            break;
        }
        // Words that only begin like a literal end up here as well. "nul" is no number either, so
        // number() reports "Expecting value" at its first character, while "-5" falls through from
        // the "-Infinity" case and is read.
        return number(pos);
    }

    // Finds the longest prefix that is a JSON number and converts just that. What follows is left
    // for the caller: in "012" the number is 0, and at top level the "1" then raises "Extra data".
    Value number(size_t &pos)
    {
        const size_t start = pos;
        size_t i = pos;
        const auto digit = [&](size_t at) {
            return at < m_s.size() && m_s[at] >= '0' && m_s[at] <= '9';
        };
        if (i < m_s.size() && m_s[i] == '-')
            ++i;
        if (digit(i) && m_s[i] != '0') {
            while (digit(i))
                ++i;
        } else if (digit(i)) {
            ++i; // a leading zero stands alone
        } else {
            fail("Expecting value", start);
        }
        bool isFloat = false;
        // The point belongs to the number only with a digit behind it; "1." is read as the integer
        // 1 and the point is left over.
        if (i < m_s.size() && m_s[i] == '.' && digit(i + 1)) {
            isFloat = true;
            i += 2;
            while (digit(i))
                ++i;
        }
        if (i < m_s.size() && (m_s[i] == 'e' || m_s[i] == 'E')) {
            // The exponent is scanned with its own index and taken over only once a digit is
            // found, so "1e+" stays the integer 1 with "e+" left over.
            size_t e = i + 1;
            if (e < m_s.size() && (m_s[e] == '+' || m_s[e] == '-'))
                ++e;
            if (digit(e)) {
                while (digit(e))
                    ++e;
                isFloat = true;
                i = e;
            }
        }
        pos = i;
        const std::string_view t = m_s.substr(start, i - start);
        if (!isFloat) {
            int64_t n = 0;
            const auto res = std::from_chars(t.data(), t.data() + t.size(), n);
            // Digits and sign were checked above, so the failure left for from_chars is a number
            // beyond 64 bits. The message quotes at most 40 characters of it.
            if (res.ec != std::errc())
                fail("Integer " + std::string(t.substr(0, 40)) + (t.size() > 40 ? "..." : "") +
                         " does not fit a 64-bit int",
                     start);
            return Value(n);
        }
        double d = 0;
        const auto res = std::from_chars(t.data(), t.data() + t.size(), d);
        // from_chars leaves d untouched when the number is out of range and does not tell too
        // large from too small, so the direction is worked out from the text.
        if (res.ec == std::errc::result_out_of_range)
            d = outOfRange(t);
        return Value(d);
    }

    // Python's float() gives infinity beyond the largest double and zero below the least.
    static double outOfRange(std::string_view t)
    {
        const bool negative = t.front() == '-';
        int64_t exponent = 0;
        const size_t e = t.find_first_of("eE");
        if (e != std::string_view::npos) {
            size_t p = e + 1;
            const bool expNegative = t[p] == '-';
            if (t[p] == '+' || t[p] == '-')
                ++p;
            // The exponent is held at one billion, which is far beyond any double and keeps the
            // multiplication by ten from overflowing on a long run of digits.
            for (; p < t.size(); ++p)
                exponent = std::min<int64_t>(exponent * 10 + (t[p] - '0'), 1'000'000'000);
            if (expNegative)
                exponent = -exponent;
        }
        // The decimal exponent of the first significant digit decides the direction.
        const std::string_view mant = t.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
        // For "12.5e400" the first nonzero digit gives lead 2, and 400 + 2 is positive: infinity.
        // For "0.001e-400" lead is -2 and the sum is -402: zero. The sign is put back on either
        // result.
        const size_t dot = mant.find('.');
        const size_t intDigits = dot == std::string_view::npos ? mant.size() : dot;
        const size_t first = mant.find_first_of("123456789");
        if (first == std::string_view::npos)
            return negative ? -0.0 : 0.0;
        // lead - 1 is the power of ten of the first significant digit
        const int64_t lead =
            first < intDigits ? int64_t(intDigits - first) : -int64_t(first - intDigits - 1);
        const double mag = exponent + lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -mag : mag;
    }

    // Decodes a string whose opening quote is at pos. Runs of ordinary bytes are copied whole and
    // escapes one at a time; i marks where the next run starts. An unterminated string is reported
    // at its opening quote.
    std::string text(size_t &pos)
    {
        const size_t begin = pos;
        size_t i = pos + 1;
        std::string out;
        while (true) {
            size_t next = i;
            while (next < m_s.size() && m_s[next] != '"' && m_s[next] != '\\') {
                // Raw control characters, line breaks included, are not allowed inside a string;
                // they have to be written as escapes.
                if (static_cast<unsigned char>(m_s[next]) <= 0x1F)
                    fail("Invalid control character at", next);
                ++next;
            }
            out.append(m_s.substr(i, next - i));
            if (next >= m_s.size())
                fail("Unterminated string starting at", begin);
            if (m_s[next] == '"') {
                pos = next + 1;
                return out;
            }
            const size_t backslash = next++;
            if (next >= m_s.size())
                fail("Unterminated string starting at", begin);
            const char c = m_s[next];
            if (c != 'u') {
                char decoded = 0;
                switch (c) {
                case '"':
                case '\\':
                case '/':
                    decoded = c;
                    break;
                case 'b':
                    decoded = '\b';
                    break;
                case 'f':
                    decoded = '\f';
                    break;
                case 'n':
                    decoded = '\n';
                    break;
                case 'r':
                    decoded = '\r';
                    break;
                case 't':
                    decoded = '\t';
                    break;
                default:
                    fail("Invalid \\escape", backslash);
                }
                out += decoded;
                i = next + 1;
                continue;
            }
            // \uXXXX, joined with a following \uXXXX into one character when they pair up.
            // Like CPython, the escape must be followed by at least one more character.
            size_t end = next + 5;
            if (end >= m_s.size())
                fail("Invalid \\uXXXX escape", next);
            // next is at the "u", so the digits are next + 1 to next + 4 and end is just past
            // them.
            char32_t cp = hex4(next + 1, end);
            if (cp >= 0xD800 && cp <= 0xDBFF && end + 6 < m_s.size() && m_s[end] == '\\' &&
                m_s[end + 1] == 'u') {
                const char32_t low = hex4(end + 2, end + 6);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    end += 6;
                }
            }
            if (cp >= 0xDC80 && cp <= 0xDCFF) {
                // A lone surrogate of Python's surrogateescape: the undecodable byte it stands for.
                out += char(cp - 0xDC00);
            } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                fail("Lone surrogate \\u" + hexText(cp) + " cannot be kept in UTF-8 text",
                     backslash);
            } else {
                detail::appendUtf8(out, cp);
            }
            i = end;
        }
    }

    // The caller makes sure that the range lies inside the text. Both callers pass four digits, so
    // to - 5 is the position of the "u", where Python reports the error.
    char32_t hex4(size_t from, size_t to) const
    {
        char32_t v = 0;
        for (size_t k = from; k < to; ++k) {
            const int d = hexDigit(m_s[k]);
            if (d < 0)
                fail("Invalid \\uXXXX escape", to - 5);
            v = (v << 4) | char32_t(d);
        }
        return v;
    }

    static std::string hexText(char32_t v)
    {
        std::string s;
        appendHex4(s, unsigned(v));
        return s.substr(2);
    }

    void checkDepth(size_t pos, int depth) const
    {
        if (depth > kJsonMaxDepth)
            fail("Nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels", pos);
    }

    // pos is at the "[" and is moved past the "]" on success. After a comma a value must follow:
    // in "[1,]" value() meets the "]" and fails with "Expecting value".
    Value array(size_t &pos, int depth)
    {
        checkDepth(pos, depth);
        ValueList items;
        size_t i = skipSpace(pos + 1);
        if (i < m_s.size() && m_s[i] == ']') {
            pos = i + 1;
            return Value(std::move(items));
        }
        while (true) {
            items.push_back(value(i, depth));
            i = skipSpace(i);
            if (i < m_s.size() && m_s[i] == ']')
                break;
            if (i >= m_s.size() || m_s[i] != ',')
                fail("Expecting ',' delimiter", i);
            i = skipSpace(i + 1);
        }
        pos = i + 1;
        return Value(std::move(items));
    }

    // Same shape as array(), with a key and a colon before each value. The check for a quote at
    // the top of the loop also rejects a comma right before the closing brace.
    Value object(size_t &pos, int depth)
    {
        checkDepth(pos, depth);
        ValueDict d;
        size_t i = skipSpace(pos + 1);
        if (i < m_s.size() && m_s[i] == '}') {
            pos = i + 1;
            return Value(std::move(d));
        }
        while (true) {
            if (i >= m_s.size() || m_s[i] != '"')
                fail("Expecting property name enclosed in double quotes", i);
            std::string key = text(i);
            i = skipSpace(i);
            if (i >= m_s.size() || m_s[i] != ':')
                fail("Expecting ':' delimiter", i);
            i = skipSpace(i + 1);
            d.set(std::move(key), value(i, depth));
            i = skipSpace(i);
            if (i < m_s.size() && m_s[i] == '}')
                break;
            if (i >= m_s.size() || m_s[i] != ',')
                fail("Expecting ',' delimiter", i);
            i = skipSpace(i + 1);
        }
        pos = i + 1;
        return Value(std::move(d));
    }

    std::string_view m_s;
};

} // namespace

Value fromJson(std::string_view text)
{
    return Reader(text).document();
}

} // namespace orvane
