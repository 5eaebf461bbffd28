/*
 * Checks and translates the weight and style texts of a font. Weights go first through a fixed
 * name table and then through a strict number parse, and whatever passes neither is thrown back as
 * std::invalid_argument.
 */
#include "lib/plot/fontspec.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace orvane::plot {

namespace {

constexpr std::array<FontWeightName, 14> kWeightNames{{{"ultralight", 100},
                                                       {"light", 200},
                                                       {"normal", 400},
                                                       {"regular", 400},
                                                       {"book", 400},
                                                       {"medium", 500},
                                                       {"roman", 500},
                                                       {"semibold", 600},
                                                       {"demibold", 600},
                                                       {"demi", 600},
                                                       {"bold", 700},
                                                       {"heavy", 800},
                                                       {"extra bold", 800},
                                                       {"black", 900}}};

} // namespace

std::span<const FontWeightName> fontWeightNames()
{
    return kWeightNames;
}

int fontWeightNumber(const std::string &weight)
{
    // Names match exactly and in lower case: "bold" gives 700, while "Bold" falls through to the
    // number parse and throws.
    for (const auto &[name, number] : kWeightNames)
        if (weight == name)
            return number;
    int n = 0;
    const char *end = weight.data() + weight.size();
    // from_chars skips no blanks and takes no plus sign, and it stops at the first character that
    // is not a digit. Comparing ptr with end therefore rejects "700px", and an empty text fails
    // through ec. A minus sign is parsed, which is why the lower bound is tested too.
    const auto [ptr, ec] = std::from_chars(weight.data(), end, n);
    if (ec == std::errc() && ptr == end && n >= 0 && n <= 1000)
        return n;
    throw std::invalid_argument("weight '" + weight + "' is invalid");
}

void checkFontStyle(const std::string &style)
{
    // The match is exact, so an empty style or "Italic" throws as well.
    if (style != "normal" && style != "italic" && style != "oblique")
        throw std::invalid_argument("'" + style +
                                    "' is not a valid value for style; supported values are "
                                    "'normal', 'italic', 'oblique'");
}

} // namespace orvane::plot
