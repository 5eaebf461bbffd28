// Colour-bar settings of the colour-mapped wrappers: read from a drawn bar, applied to a new
// one.
#include "apps/visualization/orvfig/base/utils.h"

#include "apps/visualization/orvfig/base/tickerparm.h"
#include "lib/plot/artist.h"
#include "lib/plot/artistkind.h"
#include "lib/plot/color.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/figure.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

namespace orvane::visualization {

namespace {

using plot::Axis;
using plot::Rgba;

// The other need helpers look their key up through this one, so a missing key is reported as
// std::out_of_range and a value of the wrong kind as std::invalid_argument.
const Value &need(const ValueDict &d, const std::string &key)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range("colour bar settings: KeyError: '" + key + "'");
    return *v;
}

std::string needText(const ValueDict &d, const std::string &key)
{
    const Value &v = need(d, key);
    if (!v.isText())
        throw std::invalid_argument("colour bar settings: \"" + key + "\" must be a text");
    return v.text();
}

// Booleans are refused although they could pass as numbers, and so are NaN and infinities.
// `positive` still admits 0; without it negative values pass, which the two pads rely on.
double needNumber(const ValueDict &d, const std::string &key, bool positive = false)
{
    const Value &v = need(d, key);
    if (!v.isNumber() || v.isBool())
        throw std::invalid_argument("colour bar settings: \"" + key + "\" must be a number");
    const double x = v.toDouble();
    if (!std::isfinite(x) || (positive && x < 0))
        throw std::invalid_argument("colour bar settings: \"" + key + "\" must be a finite " +
                                    (positive ? "number of 0 or more" : "number"));
    return x;
}

const ValueDict &needDict(const ValueDict &d, const std::string &key)
{
    const Value &v = need(d, key);
    if (!v.isDict())
        throw std::invalid_argument("colour bar settings: \"" + key + "\" must be a dictionary");
    return v.dict();
}

// The colour parser's message does not say which setting was wrong, so it is rethrown with the key
// in front.
Rgba needColor(const ValueDict &d, const std::string &key)
{
    const std::string text = needText(d, key);
    try {
        return plot::toRgba(text);
    } catch (const std::exception &e) {
        throw std::invalid_argument("colour bar settings: \"" + key + "\": " + e.what());
    }
}

// FixedLocator names the bar's own fixed ticks (a filled contour's levels), thinned to
// "nbins" (None: all of them, missing: as they are); a bar without fixed ticks keeps its ticks.
std::unique_ptr<plot::Locator> fixedTicks(const Axis &a, const ValueDict &kw)
{
    // Starts from the bar's present thinning, so a dictionary without "nbins" leaves it as it is.
    // The keyword is checked before the test for fixed ticks, so a bad value is refused even on a
    // bar that has none.
    std::optional<int> nbins;
    const auto *fixed = dynamic_cast<const plot::FixedLocator *>(a.majorLocator.get());
    if (fixed)
        nbins = fixed->nbins();
    if (const Value *n = kw.find("nbins")) {
        if (n->isNone())
            nbins.reset();
        else if (n->isInt() && !n->isBool())
            nbins = int(std::clamp<int64_t>(n->toInt(), 0, 1 << 30));
        else
            throw std::invalid_argument("colour bar settings: \"ylctvalue\": \"nbins\" of a "
                                        "FixedLocator must be a whole number or None, not " +
                                        n->repr());
    }
    // Null tells setcolorbarparm to leave the bar's locator alone.
    if (!fixed)
        return nullptr;
    // The positions are passed on whole and only the count changes, so a later "nbins" of None can
    // show all of them again.
    return std::make_unique<plot::FixedLocator>(fixed->locs(), nbins);
}

// A filled contour's bar starts on fixed ticks: their "nbins", left in the dictionary when the
// locator is switched, is dropped for a class that takes none.
ValueDict switchedKeywords(const std::string &name, const ValueDict &kw)
{
    // makeLocator throws on a keyword its class does not take, so a leftover "nbins" would block a
    // switch to AutoLocator. No other keyword is forgiven: one foreign to the class still reaches
    // makeLocator and is refused there.
    const std::vector<std::string> own = locatorKeywords(name);
    if (!kw.contains("nbins") || std::find(own.begin(), own.end(), "nbins") != own.end())
        return kw;
    // Works on a copy, since the caller's settings must keep their entry.
    ValueDict out = kw;
    out.erase("nbins");
    return out;
}

} // namespace

// Five keys for visibility and placement followed by the 21 look keys, 26 in all, in the order
// getcolorbarparm writes them. A key added to one of the two has to be added to the other.
const std::vector<std::string> &colorbarKeys()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {"barvis", "location", "pad", "fraction", "aspect"};
        for (const std::string &s : colorbarLookKeys())
            k.push_back(s);
        return k;
    }();
    return keys;
}

// These are the keys setcolorbarparm reads; the placement keys are not among them.
const std::vector<std::string> &colorbarLookKeys()
{
    static const std::vector<std::string> keys = {
        "ylabel",        "pad_yl",      "blloc",        "fontname_yl",   "fontstyle_yl",
        "fontweight_yl", "fontsize_yl", "fontcolor_yl", "length_yt",     "width_yt",
        "color_yt",      "pad_yt",      "fontname_ytl", "fontstyle_ytl", "fontweight_ytl",
        "fontsize_ytl",  "color_ytl",   "ylocator",     "ylctvalue",     "yfmt",
        "yfmtvalue"};
    return keys;
}

// The settings are split over two objects: the axis along the bar holds the label text, sizes,
// colours, tick lengths and ticker objects, while the Colorbar holds the font names, styles,
// weights, label pad and label position. The "y" in the key names stays for a horizontal bar too,
// since the long axis is read whichever way the bar lies.
ValueDict getcolorbarparm(const plot::Colorbar &cb)
{
    if (!cb.ax)
        throw std::invalid_argument("the colour bar has no axes to read its settings from");
    const Axis &a = cb.longAxis();
    ValueDict d;
    d.set("barvis", true);
    d.set("location", cb.location);
    d.set("pad", cb.pad);
    d.set("fraction", cb.fraction);
    d.set("aspect", cb.aspect);
    d.set("ylabel", a.label);
    d.set("pad_yl", cb.labelPad);
    d.set("blloc", cb.labelLoc);
    d.set("fontname_yl", cb.labelFontname);
    d.set("fontstyle_yl", cb.labelFontstyle);
    d.set("fontweight_yl", cb.labelFontweight);
    d.set("fontsize_yl", a.labelSize);
    d.set("fontcolor_yl", plot::toHex(a.labelColor, true));
    d.set("length_yt", a.majorTickLength);
    d.set("width_yt", a.majorTickWidth);
    d.set("color_yt", plot::toHex(a.tickColor, true));
    d.set("pad_yt", a.tickPad);
    d.set("fontname_ytl", cb.tickFontname);
    d.set("fontstyle_ytl", cb.tickFontstyle);
    d.set("fontweight_ytl", cb.tickFontweight);
    d.set("fontsize_ytl", a.tickLabelSize);
    d.set("color_ytl", plot::toHex(a.tickLabelColor, true));
    // An axis without a locator or formatter is recorded under a default class name with no
    // keywords, so the entry is still complete when it is applied to another bar.
    d.set("ylocator", a.majorLocator ? a.majorLocator->name() : std::string("AutoLocator"));
    d.set("ylctvalue", a.majorLocator ? locatorParams(*a.majorLocator) : ValueDict{});
    d.set("yfmt", a.majorFormatter ? a.majorFormatter->name() : std::string("ScalarFormatter"));
    d.set("yfmtvalue", a.majorFormatter ? formatterParams(*a.majorFormatter) : ValueDict{});
    return d;
}

// Adds the artist's legend label and colour limits to the bar's settings. The limits come from the
// bar's own norm if that is scaled, else from the artist's colour mapping, else they stay (0, 1).
ValueDict getframedhistparm(const plot::Artist &mapped, const plot::Colorbar &colorbar)
{
    ValueDict d = getcolorbarparm(colorbar);
    d.set("legend", mapped.get_label());
    double lo = 0, hi = 1;
    // vmin and vmax are dereferenced without a further test, so scaled() has to be asked first,
    // here and in the branch below.
    if (colorbar.norm && colorbar.norm->scaled()) {
        lo = *colorbar.norm->vmin();
        hi = *colorbar.norm->vmax();
    } else if (const auto cm = plot::artistKindModel(mapped.kind()).colorMapping(mapped);
               cm && cm->norm && cm->norm->scaled()) {
        lo = *cm->norm->vmin();
        hi = *cm->norm->vmax();
    }
    d.set("clim", Value::tuple({lo, hi}));
    return d;
}

// Extends the getframedhistparm dictionary with line and label settings. A null `lines` means the
// contour has no line settings, and "clineparm" is then left out; an empty list still gets the
// entry.
ValueDict getQuadContourSetparm(const plot::Artist &contourset, const plot::Colorbar &colorbar,
                                const std::vector<plot::LineCollection *> *lines,
                                const Value &labels)
{
    ValueDict d = getframedhistparm(contourset, colorbar);
    if (lines) {
        // The first collection stands for all of them; with an empty list a default-built one
        // supplies the width and style.
        const plot::LineCollection first;
        const plot::LineCollection &line = lines->empty() ? first : *lines->front();
        d.set("clineparm", ValueDict{{"linewidth", line.linewidth}, {"linestyle", line.linestyle}});
    }
    d.set("clabelparm", labels);
    return d;
}

// Null for the lines keeps "clineparm" out of a filled contour's settings.
ValueDict getQuadContourSetfillparm(const plot::Artist &contourset, const plot::Colorbar &colorbar,
                                    const Value &labels)
{
    return getQuadContourSetparm(contourset, colorbar, nullptr, labels);
}

// Works in two phases: everything is read, checked and built into locals, and only then is the bar
// changed, so a refused setting leaves it as it was. A new setting must be checked in the first
// phase to keep this. "barvis", "location", "pad", "fraction" and "aspect" are not read here.
void setcolorbarparm(plot::Colorbar &cb, const ValueDict &s)
{
    if (!cb.ax)
        throw std::invalid_argument("the colour bar has no axes to apply its settings to");
    const bool vertical = cb.orientation == "vertical";
    // Read and check everything first.
    const std::string label = needText(s, "ylabel");
    const double labelPad = needNumber(s, "pad_yl");
    const std::string loc = needText(s, "blloc");
    // The ends of the bar depend on its direction: "top" is accepted for a vertical bar and
    // refused for a horizontal one, where "left" or "right" is expected.
    const bool locOk = loc == "center" || (vertical ? loc == "bottom" || loc == "top"
                                                    : loc == "left" || loc == "right");
    if (!locOk)
        throw std::invalid_argument("colour bar settings: \"blloc\": '" + loc +
                                    "' is not a label position of a " +
                                    (vertical ? "vertical" : "horizontal") + " colour bar");
    const std::string lName = needText(s, "fontname_yl"), lStyle = needText(s, "fontstyle_yl"),
                      lWeight = needText(s, "fontweight_yl");
    const double lSize = needNumber(s, "fontsize_yl", true);
    const Rgba lColor = needColor(s, "fontcolor_yl");
    const double tLen = needNumber(s, "length_yt", true), tWidth = needNumber(s, "width_yt", true);
    const Rgba tColor = needColor(s, "color_yt");
    const double tPad = needNumber(s, "pad_yt");
    const std::string tName = needText(s, "fontname_ytl"), tStyle = needText(s, "fontstyle_ytl"),
                      tWeight = needText(s, "fontweight_ytl");
    const double tSize = needNumber(s, "fontsize_ytl", true);
    const Rgba tlColor = needColor(s, "color_ytl");
    const std::string locName = needText(s, "ylocator"), fmtName = needText(s, "yfmt");
    // Left null when the bar is to keep its present locator or formatter.
    std::unique_ptr<plot::Locator> locator;
    std::unique_ptr<plot::Formatter> formatter;
    // Unknown class names arrive as std::out_of_range and are turned into std::invalid_argument
    // like other refused values. The same happens to a missing "ylctvalue" or "yfmtvalue", while
    // keys missing from the reads above keep std::out_of_range.
    try {
        // A category axis keeps the ticks it has.
        if (locName == "FixedLocator")
            locator = fixedTicks(cb.longAxis(), needDict(s, "ylctvalue"));
        else if (locName != "StrCategoryLocator")
            locator = makeLocator(locName, switchedKeywords(locName, needDict(s, "ylctvalue")));
        // For a category class the matching keyword dictionary is not looked up at all, so it may
        // be absent.
        if (fmtName != "StrCategoryFormatter")
            formatter = makeFormatter(fmtName, needDict(s, "yfmtvalue"));
    } catch (const std::out_of_range &e) {
        throw std::invalid_argument(std::string("colour bar settings: ") + e.what());
    }

    // From here on there are only assignments of values already checked, divided between axis and
    // bar as getcolorbarparm reads them.
    Axis &a = cb.longAxis();
    a.label = label;
    a.labelSize = lSize;
    a.labelColor = lColor;
    cb.labelPad = labelPad;
    cb.labelLoc = loc;
    cb.labelFontname = lName;
    cb.labelFontstyle = lStyle;
    cb.labelFontweight = lWeight;
    a.majorTickLength = tLen;
    a.majorTickWidth = tWidth;
    a.tickColor = tColor;
    a.tickPad = tPad;
    cb.tickFontname = tName;
    cb.tickFontstyle = tStyle;
    cb.tickFontweight = tWeight;
    a.tickLabelSize = tSize;
    a.tickLabelColor = tlColor;
    // The axis takes ownership, and its previous locator is released only now, after fixedTicks
    // has copied the positions out of it.
    if (locator)
        a.majorLocator = std::move(locator);
    if (formatter)
        a.majorFormatter = std::move(formatter);
}

} // namespace orvane::visualization
