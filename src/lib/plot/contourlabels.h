#pragma once

// The look of contour labels as a settings dict keeps it: {"fmt": a %-format of one number,
// "font": the font chooser's dict, "color": an optional colour text}. The font dict holds
// "family" (a text, or a list of texts of which the first is used), "style" (a text), "weight"
// (a text, or a number: 600 and above is bold) and "size" (a positive number or a named size).

#include "lib/plot/color.h"
#include "lib/value/value.h"

#include <optional>
#include <string>

namespace orvane::plot {

class Text;

struct LabelFont {
    std::optional<std::string> family, style, weight;
    std::optional<double> size;

    // Sets on `t` what the font gives; the rest stays.
    void applyTo(Text &t) const;
};

// The named font sizes at 10 points ("xx-small" 5.79 ... "xx-large" 17.28), as written out
// (not 10 times the scale); none for another name.
std::optional<double> namedLabelSize(const std::string &name);

// Reads a font dict; throws std::invalid_argument beginning `place` + ": " and naming the
// entry it refuses (a key it does not know too).
LabelFont labelFont(const Value &font, const std::string &place);

struct ContourLabels {
    std::string fmt;
    LabelFont font;
    std::optional<Rgba> color;
};

// The settings of the first labels: "fmt" "%1.3f" and the font "DejaVu Sans", normal, 10.
ValueDict firstLabelSettings();
// The text of the label of `level`: the format goes through the safe formatter, never printf.
std::string levelLabel(const std::string &fmt, double level);
// Reads and checks a label dict (a "fmt" that does not format a number is refused); throws
// std::invalid_argument beginning `place` + ": " naming the entry, or the colour's refusal.
ContourLabels contourLabels(const ValueDict &labels, const std::string &place);

} // namespace orvane::plot
