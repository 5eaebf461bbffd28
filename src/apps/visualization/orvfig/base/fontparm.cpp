/*
 * Turns the three font entries of a settings dictionary into a FontSpec, and gives a stored weight
 * back in the form the dictionaries hold. A numeric weight travels as digits inside the FontSpec,
 * so 700 becomes "700" in fontOf and 700 again in fontWeightValue, while a name such as "bold"
 * passes both ways unchanged. The two functions share no state.
 */
#include "apps/visualization/orvfig/base/fontparm.h"

#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

plot::FontSpec fontOf(const ValueDict &d, const std::string &where, const char *familyKey,
                      const char *styleKey, const char *weightKey)
{
    const Value &family = d.at(familyKey);
    const Value &style = d.at(styleKey);
    const Value &weight = d.at(weightKey);
    auto refuse = [&](const char *key, const std::string &why) {
        return std::invalid_argument(where + ": \"" + key + "\": " + why);
    };
    plot::FontSpec font;
    // A family list is searched in order by the font lookup; its first name stands for it.
    if (family.isText())
        font.family = family.text();
    else if (family.isSequence() && !family.items().empty() && family.items()[0].isText())
        font.family = family.items()[0].text();
    else
        throw refuse(familyKey, "a font family must be a name, not " + family.repr());
    if (!style.isText())
        throw refuse(styleKey, "a font style must be a name, not " + style.repr());
    font.style = style.text();
    if (weight.isNumber() && !weight.isBool()) {
        // The range test is negated so that NaN is refused along with values outside 0 to 1000. A
        // fraction is cut off, so 650.7 is kept as "650".
        const double w = weight.toDouble();
        if (!(w >= 0 && w <= 1000))
            throw refuse(weightKey, "weight " + weight.repr() + " is invalid");
        font.weight = std::to_string(int(w));
    } else if (weight.isText()) {
        font.weight = weight.text();
    } else {
        throw refuse(weightKey, "weight " + weight.repr() + " is invalid");
    }
    // The plot's own checks run last; their messages are rethrown with the caller's place and the
    // key in front.
    try {
        plot::checkFontStyle(font.style);
    } catch (const std::invalid_argument &e) {
        throw refuse(styleKey, e.what());
    }
    try {
        plot::fontWeightNumber(font.weight);
    } catch (const std::invalid_argument &e) {
        throw refuse(weightKey, e.what());
    }
    return font;
}

Value fontWeightValue(const std::string &weight)
{
    if (!weight.empty() && weight.find_first_not_of("0123456789") == std::string::npos)
        return Value(std::stoi(weight));
    return Value(weight);
}

} // namespace orvane::visualization
