/*
 * Turns the marker code a caller gives into the one string that is kept for it, and back again.
 * keptMarker() checks and converts on the way in, and markerCodeOf() undoes that by position in
 * kNamed. textMarkerRuns() cuts a "$...$" string into plain and formula runs, which keptMarker()
 * uses to try each formula before it accepts the marker.
 */
#include "lib/plot/markercodes.h"

#include "lib/plot/mathparse_p.h"

#include <array>
#include <stdexcept>

namespace orvane::plot {

namespace {

// The position is the integer code, in both directions, so the order must not change: 8 gives
// "caretleftbase".
constexpr std::array<const char *, 12> kNamed = {
    "tickleft", "tickright", "tickup",        "tickdown",       "caretleft",   "caretright",
    "caretup",  "caretdown", "caretleftbase", "caretrightbase", "caretupbase", "caretdownbase"};

constexpr std::string_view kTextCodes = ".,ov^<>12348sp*hH+xDd|_PX";

} // namespace

std::string keptMarker(const Value &code)
{
    // An integer outside 0..11, such as 12 or -1, leaves this branch without a return and reaches
    // the throw at the end.
    if (code.isInt() && !code.isBool()) {
        const int64_t i = code.toInt();
        if (i >= 0 && i < int64_t(kNamed.size()))
            return kNamed[size_t(i)];
    } else if (code.isText()) {
        const std::string &s = code.text();
        if (drawsNoMarker(s))
            return s;
        if (s.size() == 1 && kTextCodes.find(s[0]) != std::string_view::npos)
            return s;
        if (isTextMarker(s)) {
            // matplotlib typesets the marker as it is set: a formula it cannot read is
            // refused there, not when drawn.
            for (const TextMarkerRun &run : textMarkerRuns(s))
                if (run.math) {
                    // The tree is dropped at once; the call matters only for the exception, which
                    // is reworded to name the whole marker.
                    try {
                        mathparse::parse(run.text);
                    } catch (const std::invalid_argument &e) {
                        throw std::invalid_argument("Unrecognized marker style " + code.repr() +
                                                    ": " + e.what());
                    }
                }
            return s;
        }
    }
    throw std::invalid_argument("Unrecognized marker style " + code.repr());
}

Value markerCodeOf(const std::string &kept)
{
    for (size_t i = 0; i < kNamed.size(); ++i)
        if (kept == kNamed[i])
            return Value(int64_t(i));
    return Value(kept);
}

bool drawsNoMarker(const std::string &kept)
{
    return kept == "None" || kept == "none" || kept == " " || kept.empty();
}

bool isTextMarker(const std::string &kept)
{
    // The size test keeps a lone "$" from counting as both its own opening and closing sign.
    return kept.size() >= 2 && kept.front() == '$' && kept.back() == '$';
}

std::vector<TextMarkerRun> textMarkerRuns(const std::string &kept)
{
    // '$' and the backslash are single bytes that UTF-8 never uses inside a character.
    auto unescapeDollars = [](const std::string &t) {
        std::string out;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == '$')
                ++i;
            out += t[i];
        }
        return out;
    };
    std::vector<size_t> dollars;
    for (size_t i = 0; i < kept.size(); ++i) {
        // Skips both bytes of "\$", so "$a\$" counts one dollar and comes back as the plain run
        // "$a$".
        if (kept[i] == '\\' && i + 1 < kept.size() && kept[i + 1] == '$') {
            ++i;
            continue;
        }
        if (kept[i] == '$')
            dollars.push_back(i);
    }
    if (dollars.empty() || dollars.size() % 2)
        return {{unescapeDollars(kept), false}};
    std::vector<TextMarkerRun> runs;
    size_t from = 0;
    // Odd k closes a formula. "$a$b$" never gets here, while "$a$b$c$" has dollars at 0, 2, 4, 6
    // and gives formula a, plain b, formula c; the empty run before the first is left out.
    for (size_t k = 0; k < dollars.size(); ++k) {
        const std::string run = kept.substr(from, dollars[k] - from);
        const bool math = k % 2 == 1;
        // A formula keeps its "\$", which the parser reads as a command of its own.
        if (!run.empty())
            runs.push_back({math ? run : unescapeDollars(run), math});
        from = dollars[k] + 1;
    }
    if (from < kept.size())
        runs.push_back({unescapeDollars(kept.substr(from)), false});
    return runs;
}

} // namespace orvane::plot
