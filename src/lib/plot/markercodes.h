#pragma once

#include "lib/value/value.h"

#include <string>
#include <vector>

namespace orvane::plot {

// A marker code as Line2D::marker and Scatter::marker keep it: matplotlib's text codes as they
// are ("o", "8", "$x$"), its integer codes 0..11 by their names ("tickleft" .. "caretdownbase"),
// which no text code spells, so that 8 (caretleftbase) and "8" (octagon) stay apart. The codes
// of no marker ("None", "none", " ", "") are kept as given. A code matplotlib refuses throws
// std::invalid_argument.
std::string keptMarker(const Value &code);
// The code a kept marker stands for: the integer of a named one, else the text itself.
Value markerCodeOf(const std::string &kept);
// True for the codes that draw no marker.
bool drawsNoMarker(const std::string &kept);

// A text marker ("$...$") split as matplotlib reads text: with an even count of unescaped
// '$', plain text and formula in turn between them (the formulas without their '$'); with an
// odd count, one run of plain text. Plain runs show "\$" as "$".
struct TextMarkerRun {
    std::string text;
    bool math = false;
};
bool isTextMarker(const std::string &kept);
std::vector<TextMarkerRun> textMarkerRuns(const std::string &kept);

} // namespace orvane::plot
