#pragma once

#include <string>

namespace orvane::plot {

// One line of text as matplotlib's Agg renderer measures it in its default font (DejaVu
// Sans), in pixels: width the sum of advances, height and descent at least those of "lp" and
// rounded out to whole pixels as the hinted font is. Mathtext markup is measured as the text
// it shows. Kerning is left out.
struct TextExtent {
    double width = 0, height = 0, descent = 0;
};
TextExtent textExtent(const std::string &text, double sizePoints, double dpi);
// The same unhinted, as matplotlib's vector backends measure it: height and descent those of
// the font's design, not rounded.
TextExtent exactTextExtent(const std::string &text, double sizePoints, double dpi);

} // namespace orvane::plot
