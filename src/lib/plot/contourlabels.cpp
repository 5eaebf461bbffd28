/*
 * Turns a contour label settings dict into typed values and writes the label text. contourLabels
 * checks the format by a trial run, hands the font dict to labelFont and parses the colour;
 * labelFont looks up size names through namedLabelSize. LabelFont::applyTo later copies the
 * entries that were given onto a Text. The functions share no mutable state, and a refused entry
 * throws before any result is returned.
 */
#include "lib/plot/contourlabels.h"

#include "lib/plot/artist.h"
#include "lib/value/format.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace orvane::plot {

void LabelFont::applyTo(Text &t) const
{
    if (family)
        t.family = *family;
    if (style)
        t.fontstyle = *style;
    if (weight)
        t.fontweight = *weight;
    if (size)
        t.fontsize = *size;
}

std::optional<double> namedLabelSize(const std::string &s)
{
    // Written out: 10 x 0.579 is not 5.79 in doubles, and the labels have always been 5.79.
    static const std::vector<std::pair<std::string, double>> sizes = {
        {"xx-small", 5.79}, {"x-small", 6.94}, {"small", 8.33},    {"medium", 10.0},
        {"large", 12.0},    {"x-large", 14.4}, {"xx-large", 17.28}};
    // The match is exact and case-sensitive, so "Small" gives nullopt, which labelFont turns into
    // an error.
    for (const auto &[name, v] : sizes)
        if (name == s)
            return v;
    return std::nullopt;
}

LabelFont labelFont(const Value &font, const std::string &place)
{
    const std::string at = place + ": ";
    if (!font.isDict())
        throw std::invalid_argument(at + "\"font\" must be a dict, not " + font.repr());
    LabelFont f;
    for (const auto &[k, v] : font.dict()) {
        if (k == "size") {
            // Bools are kept out explicitly, so true is not read as size 1. Zero, negative numbers
            // and NaN fail the comparison and end in the throw.
            if (v.isNumber() && !v.isBool() && v.toDouble() > 0)
                f.size = v.toDouble();
            else if (v.isText() && namedLabelSize(v.text()))
                f.size = namedLabelSize(v.text());
            else
                throw std::invalid_argument(at + "font \"size\" " + v.repr() +
                                            " is neither a positive number nor a named size");
        } else if (k == "family") {
            // Only the first family of a list is looked at: later entries are neither kept nor
            // checked, and an empty list is refused.
            if (v.isText())
                f.family = v.text();
            else if (v.isSequence() && !v.items().empty() && v.items()[0].isText())
                f.family = v.items()[0].text();
            else
                throw std::invalid_argument(at + "font \"family\" " + v.repr() +
                                            " is neither a text nor a list of texts");
        } else if (k == "style") {
            if (!v.isText())
                throw std::invalid_argument(at + "font \"style\" must be a text");
            f.style = v.text();
        } else if (k == "weight") {
            // A text weight is kept unchecked, while a number becomes one of two names: 600 gives
            // "bold", 599 gives "normal".
            if (v.isText())
                f.weight = v.text();
            else if (v.isNumber() && !v.isBool())
                f.weight = v.toDouble() >= 600 ? "bold" : "normal";
            else
                throw std::invalid_argument(at + "font \"weight\" " + v.repr() +
                                            " is neither a text nor a number");
        } else {
            std::string msg = at + "the font has no key \"";
            msg.append(k).append("\"");
            throw std::invalid_argument(msg);
        }
    }
    return f;
}

ValueDict firstLabelSettings()
{
    // There is no "color" entry, so contourLabels leaves the colour unset for these settings.
    return ValueDict{{"fmt", "%1.3f"},
                     {"font", ValueDict{{"family", "DejaVu Sans"},
                                        {"style", "normal"},
                                        {"weight", "normal"},
                                        {"size", 10.0}}}};
}

std::string levelLabel(const std::string &fmt, double level)
{
    return percentFormat(fmt, Value(level));
}

ContourLabels contourLabels(const ValueDict &c, const std::string &place)
{
    ContourLabels l;
    const Value *fmt = c.find("fmt");
    if (!fmt || !fmt->isText())
        throw std::invalid_argument(place + ": \"fmt\" must be a text");
    try {
        // The result is dropped: formatting a sample number makes a bad format fail here, with the
        // place in the message, rather than when a label is written.
        levelLabel(fmt->text(), 1.5);
    } catch (const std::exception &e) {
        throw std::invalid_argument(place + ": \"fmt\" " + Value(fmt->text()).repr() + ": " +
                                    e.what());
    }
    l.fmt = fmt->text();
    if (const Value *font = c.find("font"))
        l.font = labelFont(*font, place);
    // A missing colour and an explicit None both leave l.color empty.
    if (const Value *color = c.find("color"); color && !color->isNone()) {
        if (!color->isText())
            throw std::invalid_argument(place + ": \"color\" must be a colour text");
        l.color = toRgba(color->text());
    }
    return l;
}

} // namespace orvane::plot
