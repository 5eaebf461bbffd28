#pragma once

#include <span>
#include <string>

namespace orvane::plot {

// A text's font as matplotlib's FontProperties holds it: a family (a font name or one of
// the generic families "serif", "sans-serif", "monospace", "cursive", "fantasy"), a style
// and a weight (a name of font_manager.weight_dict, or a number 0-1000 kept as its text).
struct FontSpec {
    std::string family = "DejaVu Sans";
    std::string style = "normal";
    std::string weight = "normal";

    bool operator==(const FontSpec &) const = default;
};

// matplotlib's font weight names and their numeric weights (font_manager.weight_dict), in its
// order: the first name of a weight is the one it is written as.
struct FontWeightName {
    const char *name;
    int weight;
};
std::span<const FontWeightName> fontWeightNames();

// The numeric weight of a weight name or number text; throws std::invalid_argument with
// matplotlib's message for anything else.
int fontWeightNumber(const std::string &weight);
// Throws std::invalid_argument unless `style` is "normal", "italic" or "oblique".
void checkFontStyle(const std::string &style);

} // namespace orvane::plot
