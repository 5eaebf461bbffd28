#include "lib/plot/markercodes.h"

#include <array>
#include <stdexcept>

namespace orvane::plot {

namespace {

constexpr std::array<const char *, 12> kNamed = {
    "tickleft", "tickright", "tickup",        "tickdown",       "caretleft",   "caretright",
    "caretup",  "caretdown", "caretleftbase", "caretrightbase", "caretupbase", "caretdownbase"};

constexpr std::string_view kTextCodes = ".,ov^<>12348sp*hH+xDd|_PX";

} // namespace

std::string keptMarker(const Value &code)
{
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
        if (s.size() >= 2 && s.front() == '$' && s.back() == '$')
            return s;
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

} // namespace orvane::plot
