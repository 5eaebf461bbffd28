#include "lib/value/utf8.h"

#include "lib/value/characters.h"
#include "lib/value/utf8_p.h"

#include <QChar>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace orvane::detail {

char32_t nextCodePoint(std::string_view s, size_t &pos, bool *valid)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(pos);
    if (valid)
        *valid = true;
    if (c < 0x80) {
        ++pos;
        return c;
    }
    size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07, min = 0x10000;
    }
    if (len && pos + len <= s.size()) {
        bool ok = true;
        for (size_t i = 1; i < len && ok; ++i) {
            const unsigned char t = byte(pos + i);
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            pos += len;
            return cp;
        }
    }
    if (valid)
        *valid = false;
    ++pos;
    return 0xDC00 + c;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool isValidUtf8(std::string_view s)
{
    return invalidUtf8At(s) == std::string_view::npos;
}

} // namespace orvane::detail

namespace orvane {

size_t invalidUtf8At(std::string_view s)
{
    size_t pos = 0;
    bool valid = true;
    while (pos < s.size()) {
        // ASCII, the bulk of most texts, eight bytes at a time.
        for (uint64_t word = 0; pos + 8 <= s.size(); pos += 8) {
            std::memcpy(&word, s.data() + pos, 8);
            if (word & 0x8080808080808080ULL)
                break;
        }
        if (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (pos >= s.size())
            break;
        const size_t at = pos;
        detail::nextCodePoint(s, pos, &valid);
        if (!valid)
            return at;
    }
    return std::string_view::npos;
}

void requireUtf8(std::string_view s, const std::string &where)
{
    const size_t at = invalidUtf8At(s);
    if (at == std::string_view::npos)
        return;
    static const char hex[] = "0123456789ABCDEF";
    const auto c = static_cast<unsigned char>(s[at]);
    throw std::invalid_argument(where + ": the text is not valid UTF-8 (byte 0x" + hex[c >> 4] +
                                hex[c & 15] + " at offset " + std::to_string(at) + ")");
}

} // namespace orvane

namespace orvane::detail {

bool isPrintable(char32_t cp)
{
    if (cp == ' ')
        return true;
    if (cp < 0x7F)
        return cp > 0x20;
    switch (QChar::category(char32_t(cp))) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

} // namespace orvane::detail

namespace orvane {

std::string leftCharacters(std::string_view utf8, size_t n)
{
    size_t pos = 0;
    for (size_t k = 0; k < n && pos < utf8.size(); ++k)
        detail::nextCodePoint(utf8, pos);
    return std::string(utf8.substr(0, pos));
}

std::string escapeInvalidUtf8(std::string_view s)
{
    if (detail::isValidUtf8(s))
        return std::string(s);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (size_t pos = 0; pos < s.size();) {
        const size_t at = pos;
        bool valid = true;
        detail::nextCodePoint(s, pos, &valid);
        if (valid) {
            out.append(s.substr(at, pos - at));
        } else {
            const auto c = static_cast<unsigned char>(s[at]);
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace orvane
