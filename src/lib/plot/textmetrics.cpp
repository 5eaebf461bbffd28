/*
 * Measures one line of text from glyph tables alone, without a font engine. The string is first
 * reduced to the code points it shows, their advances are summed in thousandths of an em, and the
 * sum is scaled to pixels. Height and descent depend on the text size only, not on the characters.
 * The unhinted variant takes its width from the hinted one and replaces the vertical numbers.
 */
#include "lib/plot/textmetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace orvane::plot {

namespace {

struct GlyphMetrics {
    char32_t code;
    double advance;
};
#include "lib/plot/fontmetrics.inc"

double advanceOf(char32_t c)
{
    const auto *end = std::end(kGlyphs);
    // A linear search, so the table needs no particular order.
    const auto *it =
        std::find_if(std::begin(kGlyphs), end, [c](const GlyphMetrics &g) { return g.code == c; });
    // Glyphs outside the table (CJK and the like) take a full em.
    return it == end ? 1000.0 : it->advance;
}

// Code points of UTF-8 text, markup of mathtext ($, braces, ^, _, \mathdefault) dropped and
// the few commands labels use taken as their glyphs.
std::u32string shownText(const std::string &s)
{
    std::u32string out;
    const bool math = s.find('$') != std::string::npos;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t c;
        int len = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b >> 5) == 6 && i + 1 < s.size()) {
            c = char32_t(((b & 0x1f) << 6) | (s[i + 1] & 0x3f));
            len = 2;
        } else if ((b >> 4) == 14 && i + 2 < s.size()) {
            c = char32_t(((b & 0x0f) << 12) | ((s[i + 1] & 0x3f) << 6) | (s[i + 2] & 0x3f));
            len = 3;
        } else {
            // Four-byte sequences, stray continuation bytes and cut-off characters end up as
            // replacement characters. A step of 4 may pass the end of the string, which just ends
            // the loop.
            c = 0xfffd;
            len = (b >> 3) == 30 ? 4 : 1;
        }
        i += size_t(len);
        if (math) {
            if (c == '$' || c == '{' || c == '}' || c == '^' || c == '_')
                continue;
            if (c == '\\') {
                size_t j = i;
                while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j])))
                    ++j;
                const std::string cmd = s.substr(i, j - i);
                i = j;
                if (cmd == "times")
                    out += U'\u00d7';
                else if (cmd == "mu")
                    out += U'\u03bc';
                else if (cmd == "cdot")
                    out += U'\u00b7';
                else if (cmd != "mathdefault" && !cmd.empty())
                    out += U'\u03b1'; // a Greek letter's width
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

TextExtent textExtent(const std::string &text, double sizePoints, double dpi)
{
    TextExtent e;
    const double px = sizePoints * dpi / 72.0;
    for (char32_t c : shownText(text))
        e.width += advanceOf(c);
    e.width *= px / 1000.0;
    // The hinted rows start at 4 px and go up by eighths of a pixel: 10 points at 100 dpi are
    // 13.89 px, so k is 79. Sizes off the table use the design metrics, rounded.
    const double k = std::round((px - 4) * 8);
    if (k >= 0 && k < double(std::size(kLpHinted))) {
        e.height = kLpHinted[size_t(k)][0];
        e.descent = kLpHinted[size_t(k)][1];
    } else {
        e.descent = std::round(kLpDescent * px / 1000.0);
        e.height = std::round(kLpAscent * px / 1000.0) + e.descent;
    }
    return e;
}

TextExtent exactTextExtent(const std::string &text, double sizePoints, double dpi)
{
    TextExtent e = textExtent(text, sizePoints, dpi);
    const double px = sizePoints * dpi / 72.0;
    e.descent = kLpDescent * px / 1000.0;
    e.height = kLpAscent * px / 1000.0 + e.descent;
    return e;
}

} // namespace orvane::plot
