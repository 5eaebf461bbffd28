/*
 * Turns style texts into checked StyleSpecs, and bbox dictionaries into Text::Box and back. Three
 * tables list the style families with their parameters and defaults, and one shared parser serves
 * them all: it looks the name up, copies the family's defaults and overwrites those the text
 * gives. The lists of names come from the same tables, so a family added there is both listed and
 * parsed. Bad input ends in std::invalid_argument, so callers that draw must be ready to catch it.
 */
#include "lib/plot/textstyles.h"

#include "lib/plot/artistkind.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace orvane::plot {

namespace {

using Params = std::vector<std::pair<std::string, std::optional<double>>>;
// One style and its parameters. An empty default stands for None and stays empty in the parsed
// spec, which is how the drawing code tells "not given" from a number.
struct Family {
    const char *name;
    Params defaults;
};

// The parameters and defaults of each style class's constructor (matplotlib 3.6).
const Params kCurve = {{"head_length", 0.4}, {"head_width", 0.2}, {"widthA", 1.0}, {"widthB", 1.0},
                       {"lengthA", 0.2},     {"lengthB", 0.2},    {"angleA", 0.0}, {"angleB", 0.0},
                       {"scaleA", {}},       {"scaleB", {}}};

const std::vector<Family> &arrowFamilies()
{
    // Built on the first call and kept, so the reference stays valid. The order here is the order
    // in which the names are listed. Note that angleA is 0 for "]-" but empty for "]->".
    static const std::vector<Family> f = {
        {"-", {}},
        {"<-", kCurve},
        {"->", kCurve},
        {"<->", kCurve},
        {"<|-", kCurve},
        {"-|>", kCurve},
        {"<|-|>", kCurve},
        {"]-", {{"widthA", 1.0}, {"lengthA", 0.2}, {"angleA", 0.0}}},
        {"-[", {{"widthB", 1.0}, {"lengthB", 0.2}, {"angleB", 0.0}}},
        {"]-[",
         {{"widthA", 1.0},
          {"lengthA", 0.2},
          {"angleA", 0.0},
          {"widthB", 1.0},
          {"lengthB", 0.2},
          {"angleB", 0.0}}},
        {"|-|", {{"widthA", 1.0}, {"angleA", 0.0}, {"widthB", 1.0}, {"angleB", 0.0}}},
        {"]->", {{"widthA", 1.0}, {"lengthA", 0.2}, {"angleA", {}}}},
        {"<-[", {{"widthB", 1.0}, {"lengthB", 0.2}, {"angleB", {}}}},
        {"simple", {{"head_length", 0.5}, {"head_width", 0.5}, {"tail_width", 0.2}}},
        {"fancy", {{"head_length", 0.4}, {"head_width", 0.4}, {"tail_width", 0.4}}},
        {"wedge", {{"tail_width", 0.3}, {"shrink_factor", 0.5}}},
    };
    return f;
}

const std::vector<Family> &boxFamilies()
{
    static const std::vector<Family> f = {
        {"square", {{"pad", 0.3}}},
        {"circle", {{"pad", 0.3}}},
        {"larrow", {{"pad", 0.3}}},
        {"rarrow", {{"pad", 0.3}}},
        {"darrow", {{"pad", 0.3}}},
        {"round", {{"pad", 0.3}, {"rounding_size", {}}}},
        {"round4", {{"pad", 0.3}, {"rounding_size", {}}}},
        {"sawtooth", {{"pad", 0.3}, {"tooth_size", {}}}},
        {"roundtooth", {{"pad", 0.3}, {"tooth_size", {}}}},
    };
    return f;
}

const std::vector<Family> &connectionFamilies()
{
    static const std::vector<Family> f = {
        {"arc3", {{"rad", 0.0}}},
        {"angle3", {{"angleA", 90.0}, {"angleB", 0.0}}},
        {"angle", {{"angleA", 90.0}, {"angleB", 0.0}, {"rad", 0.0}}},
        {"arc", {{"angleA", 0.0}, {"angleB", 0.0}, {"armA", {}}, {"armB", {}}, {"rad", 0.0}}},
        {"bar", {{"armA", 0.0}, {"armB", 0.0}, {"fraction", 0.3}, {"angle", {}}}},
    };
    return f;
}

std::vector<std::string> namesOf(const std::vector<Family> &families)
{
    std::vector<std::string> out;
    for (const Family &f : families)
        out.emplace_back(f.name);
    return out;
}

std::vector<std::string> split(const std::string &s, char sep)
{
    // Starting with one empty piece means the result is never empty, so parse() may take parts[0]
    // even of an empty text. Neighbouring separators give empty pieces: "round," splits into
    // "round" and "".
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Python's float() of a parameter text.
std::optional<double> pythonFloat(const std::string &s)
{
    if (s.empty())
        return {};
    std::string t = s;
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    if (t == "inf" || t == "+inf" || t == "infinity")
        return HUGE_VAL;
    if (t == "-inf" || t == "-infinity")
        return -HUGE_VAL;
    if (t == "nan" || t == "+nan" || t == "-nan")
        return std::nan("");
    // std::from_chars takes no leading plus sign, so one is skipped by hand.
    const char *b = t.data() + (t[0] == '+' ? 1 : 0), *e = t.data() + t.size();
    double v = 0;
    const auto [p, ec] = std::from_chars(b, e, v);
    // The whole text has to be used up: "0.3x" stops at the x and is refused, not read as 0.3.
    if (ec != std::errc() || p != e)
        return {};
    return v;
}

StyleSpec parse(const char *what, const std::vector<Family> &families, const std::string &style)
{
    std::string text;
    // Blanks go everywhere, not just at the ends: "Round, pad = 0.5" becomes "Round,pad=0.5",
    // which yields the style round with pad 0.5 and an empty rounding_size. Tabs are kept and make
    // the lookup fail.
    for (char c : style)
        if (c != ' ')
            text += c;
    const std::vector<std::string> parts = split(text, ',');
    std::string name = parts[0];
    // Only the name is lowered. Parameter keys keep their case, since the tables hold keys such as
    // widthA.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const auto family = std::find_if(families.begin(), families.end(),
                                     [&](const Family &f) { return name == f.name; });
    if (family == families.end())
        throw std::invalid_argument(std::string("Unknown ") + what + ": '" + style + "'");
    // With the defaults copied first, the loop below only replaces values and never adds an entry.
    // A key given twice keeps its last value.
    StyleSpec spec{name, family->defaults};
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::vector<std::string> kv = split(parts[i], '=');
        // Exactly one equals sign is needed, so "pad", "pad=1=2" and the empty piece after a
        // trailing comma are all refused.
        if (kv.size() != 2)
            throw std::invalid_argument(std::string("Incorrect ") + what + " format: '" + style +
                                        "'");
        auto param = std::find_if(spec.params.begin(), spec.params.end(),
                                  [&](const auto &p) { return p.first == kv[0]; });
        if (param == spec.params.end()) {
            // The message lists what the family does take, or "none" for a style such as "-" that
            // has no parameters.
            std::string known;
            for (const auto &p : family->defaults)
                known += (known.empty() ? "" : ", ") + p.first;
            throw std::invalid_argument(std::string(what) + " '" + style + "': " + name +
                                        " takes no parameter '" + kv[0] + "' (" +
                                        (known.empty() ? "none" : known) + ")");
        }
        const std::optional<double> v = pythonFloat(kv[1]);
        if (!v)
            throw std::invalid_argument(std::string(what) + " '" + style + "': " + kv[0] +
                                        " must be a number, not '" + kv[1] + "'");
        param->second = *v;
    }
    return spec;
}

// Patch settings a box may carry that the drawing leaves at their defaults; kept so that a
// figure stored with them still opens.
bool undrawnPatchKey(const std::string &key)
{
    // Keys listed here are accepted by textBox() without a look at their values.
    static const char *const keys[] = {
        "alpha",       "ls", "linestyle", "fill",    "hatch",          "joinstyle",      "capstyle",
        "antialiased", "aa", "zorder",    "visible", "mutation_scale", "mutation_aspect"};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

} // namespace

// Empty both for a parameter left at None and for a key the style does not have. The arrow drawing
// relies on this when it asks any style for scaleA.
std::optional<double> StyleSpec::get(const std::string &key) const
{
    for (const auto &[k, v] : params)
        if (k == key)
            return v;
    return {};
}

double StyleSpec::value(const std::string &key, double fallback) const
{
    return get(key).value_or(fallback);
}

const std::vector<std::string> &arrowStyleNames()
{
    static const std::vector<std::string> n = namesOf(arrowFamilies());
    return n;
}

const std::vector<std::string> &boxStyleNames()
{
    static const std::vector<std::string> n = namesOf(boxFamilies());
    return n;
}

const std::vector<std::string> &connectionStyleNames()
{
    static const std::vector<std::string> n = namesOf(connectionFamilies());
    return n;
}

StyleSpec parseArrowStyle(const std::string &style)
{
    return parse("arrow style", arrowFamilies(), style);
}

StyleSpec parseBoxStyle(const std::string &style)
{
    return parse("box style", boxFamilies(), style);
}

StyleSpec parseConnectionStyle(const std::string &style)
{
    return parse("connection style", connectionFamilies(), style);
}

Text::Box textBox(const ValueDict &bbox, double fontsize)
{
    Text::Box box;
    // Held back until the loop ends, because the fallback depends on whether a boxstyle was seen
    // and the keys may come in any order. An explicit pad wins; with neither pad nor style it
    // becomes 4 / fontsize, 0.4 at 10 points; with only a style, box.pad keeps its initial value.
    // A font size of zero or less gives 0 instead of a division by zero.
    std::optional<double> pad;
    bool styled = false;
    for (const auto &[key, v] : bbox) {
        const std::string what = "bbox[\"" + key + "\"]";
        if (key == "boxstyle") {
            box.boxstyle = propertyText(v, what);
            // Called only for its exception: the box stores the text as written, and boxes are
            // parsed again when drawn.
            parseBoxStyle(box.boxstyle);
            styled = true;
        } else if (key == "pad") {
            pad = propertySize(v, what);
        } else if (key == "fc" || key == "facecolor") {
            box.facecolor = propertyColor(v, what);
        } else if (key == "ec" || key == "edgecolor") {
            box.edgecolor = propertyColor(v, what);
        } else if (key == "lw" || key == "linewidth") {
            box.linewidth = propertySize(v, what);
        } else if (!undrawnPatchKey(key)) {
            throw std::invalid_argument("bbox: unknown key '" + key +
                                        "' (boxstyle, pad, fc, ec, lw)");
        }
    }
    // As Text.set_bbox: without a style the box is square and 4 points clear of the text.
    if (pad)
        box.pad = *pad;
    else if (!styled)
        box.pad = fontsize > 0 ? 4.0 / fontsize : 0.0;
    return box;
}

ValueDict textBoxValue(const Text::Box &box)
{
    // Pad and style are both written out, so reading the dictionary back never reaches the
    // fallback padding in textBox(), which would otherwise depend on the font size.
    return ValueDict{{"boxstyle", box.boxstyle},
                     {"pad", box.pad},
                     {"fc", colorValue(box.facecolor)},
                     {"ec", colorValue(box.edgecolor)},
                     {"lw", box.linewidth}};
}

} // namespace orvane::plot
