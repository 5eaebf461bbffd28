#pragma once

#include "lib/value/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::plot {

// A colour as matplotlib holds it: four doubles in 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Rgba &) const = default;
};

// The colour cycle "C0".."Cn" refer to (the axes.prop_cycle colours); tab10 by default.
const std::vector<Rgba> &defaultColorCycle();

// matplotlib.colors.to_rgba over every colour form it accepts: "none", named colours (CSS4,
// single letters, "tab:" and "xkcd:" names, case-insensitive except single letters), "C<n>"
// cycle references, "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", grey levels ("0.5"), and RGB(A)
// sequences of numbers in 0..1. `alpha` replaces the colour's own alpha (not for "none").
// Throws std::invalid_argument with matplotlib's message.
Rgba toRgba(std::string_view color, std::optional<double> alpha = {},
            const std::vector<Rgba> *cycle = nullptr);
inline Rgba toRgba(const char *color, std::optional<double> alpha = {},
                   const std::vector<Rgba> *cycle = nullptr)
{
    return toRgba(std::string_view(color), alpha, cycle);
}
inline Rgba toRgba(const std::string &color, std::optional<double> alpha = {},
                   const std::vector<Rgba> *cycle = nullptr)
{
    return toRgba(std::string_view(color), alpha, cycle);
}
Rgba toRgba(const Value &color, std::optional<double> alpha = {},
            const std::vector<Rgba> *cycle = nullptr);

// matplotlib.colors.to_hex: "#rrggbb", or "#rrggbbaa" with keepAlpha (half-even rounding).
std::string toHex(const Rgba &color, bool keepAlpha = false);
std::string toHex(const Value &color, bool keepAlpha = false);

// matplotlib.colors.is_color_like.
bool isColorLike(const Value &color);

// Named colours in matplotlib's order ("xkcd:...", CSS4 names, "tab:...", single letters).
std::vector<std::string> namedColors();

} // namespace orvane::plot
