/*
 * Keeps the process-wide plot settings and changes them from built-in style sheets or from a
 * settings file. Both sources end in RcParams::update, which converts each value to the type of
 * its field and throws with the key's name when it cannot. useStyle and rcFile work on a copy of
 * the settings and assign it back at the end, so an error part way leaves the current ones as they
 * were. Readers get them through rc().
 */
#include "lib/plot/style.h"

#include "lib/value/json.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>

namespace orvane::plot {

namespace {

// One setting of one style, its value held as JSON text that styleRc parses on request.
struct StyleEntry {
    const char *style, *key, *json;
};

// The rows of one style must stand together, because availableStyles compares a name only with the
// one before it and would list a split style twice.
const StyleEntry kStyles[] = {
#include "lib/plot/styledata.inc"
};

// Built with the defaults on first use. rc() hands out a reference to this same object, so a
// reference kept by a caller shows later style changes.
RcParams &globalRc()
{
    static RcParams params;
    return params;
}

// matplotlib's font size names relative to font.size.
double namedFontSize(const Value &v, double base, const std::string &key)
{
    // A plain number is taken as it is; only names are multiplied by the base, so "large" with a
    // base of 10 gives 12.
    if (v.isNumber())
        return v.toDouble();
    if (v.isText()) {
        static const std::map<std::string, double> scale = {
            {"xx-small", 0.579}, {"x-small", 0.694}, {"small", 0.833},
            {"medium", 1.0},     {"large", 1.2},     {"x-large", 1.44},
            {"xx-large", 1.728}, {"larger", 1.2},    {"smaller", 0.833}};
        const auto it = scale.find(v.text());
        if (it != scale.end())
            return base * it->second;
        // rcFile passes sizes as text, so a number may arrive as a string. A failed conversion
        // falls through to the throw below, which gives every bad value the same message with its
        // key.
        try {
            return std::stod(v.text());
        } catch (const std::exception &) {
        }
    }
    throw std::invalid_argument("Key " + key + ": " + v.repr() + " is not a valid font size");
}

Rgba colour(const Value &v, const std::string &key)
{
    // The error is thrown again with the key in front, since the colour parser knows only the
    // value.
    try {
        // Style sheets write hex without '#' in cycles ("E24A33"); matplotlib accepts both.
        if (v.isText() && v.text().size() == 6 &&
            v.text().find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
            return toRgba("#" + v.text());
        return toRgba(v);
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument("Key " + key + ": " + e.what());
    }
}

// Accepts numbers in text too, because rcFile leaves them unconverted.
double number(const Value &v, const std::string &key)
{
    if (v.isNumber())
        return v.toDouble();
    if (v.isText()) {
        try {
            return std::stod(v.text());
        } catch (const std::exception &) {
        }
    }
    throw std::invalid_argument("Key " + key + ": could not convert " + v.repr() + " to float");
}

// Text must match one of the listed spellings exactly, so "TRUE" or "2" is refused, while an
// integer counts as true whenever it is not zero.
bool flag(const Value &v, const std::string &key)
{
    if (v.isBool())
        return v.toBool();
    if (v.isText()) {
        const std::string &t = v.text();
        if (t == "True" || t == "true" || t == "yes" || t == "on" || t == "1")
            return true;
        if (t == "False" || t == "false" || t == "no" || t == "off" || t == "0")
            return false;
    }
    if (v.isInt())
        return v.toInt() != 0;
    throw std::invalid_argument("Key " + key + ": " + v.repr() + " is not a valid bool");
}

} // namespace

// Applies the keys it knows and passes over the rest without an error. Text settings are also
// passed over when their value is not text. A bad value throws with the earlier keys already
// applied, so callers that need all or nothing must update a copy.
void RcParams::update(const ValueDict &rcd)
{
    // font.size first: named sizes are relative to it.
    if (const Value *fs = rcd.find("font.size"))
        fontSize = number(*fs, "font.size");
    // font.size has no branch here, as it was handled above.
    for (const auto &[key, v] : rcd) {
        // A sequence of any other length is skipped here; typedValue therefore checks the length
        // itself so that a settings file gets a message.
        if (key == "figure.figsize" && v.isSequence() && v.items().size() == 2) {
            figureWidth = number(v.items()[0], key);
            figureHeight = number(v.items()[1], key);
        } else if (key == "figure.dpi")
            figureDpi = number(v, key);
        else if (key == "figure.facecolor")
            figureFacecolor = colour(v, key);
        else if (key == "figure.edgecolor")
            figureEdgecolor = colour(v, key);
        else if (key == "axes.facecolor")
            axesFacecolor = colour(v, key);
        else if (key == "axes.edgecolor")
            axesEdgecolor = colour(v, key);
        else if (key == "axes.labelcolor")
            axesLabelcolor = colour(v, key);
        else if (key == "axes.linewidth")
            axesLinewidth = number(v, key);
        else if (key == "axes.grid")
            axesGrid = flag(v, key);
        else if (key == "axes.grid.axis" && v.isText())
            gridAxis = v.text();
        else if (key == "axes.grid.which" && v.isText())
            gridWhich = v.text();
        else if (key == "axes.labelsize")
            axesLabelsize = namedFontSize(v, fontSize, key);
        else if (key == "axes.titlesize")
            axesTitlesize = namedFontSize(v, fontSize, key);
        else if (key == "axes.xmargin")
            xmargin = number(v, key);
        else if (key == "axes.ymargin")
            ymargin = number(v, key);
        else if (key == "axes.spines.left")
            spineLeft = flag(v, key);
        else if (key == "axes.spines.right")
            spineRight = flag(v, key);
        else if (key == "axes.spines.top")
            spineTop = flag(v, key);
        else if (key == "axes.spines.bottom")
            spineBottom = flag(v, key);
        else if (key == "axes.prop_cycle" && v.isDict()) {
            // The new cycle replaces the old one instead of extending it. Properties other than
            // colour are not read.
            if (const Value *c = v.dict().find("color"); c && c->isSequence()) {
                colorCycle.clear();
                for (const Value &e : c->items())
                    colorCycle.push_back(colour(e, key));
            }
        } else if (key == "lines.linewidth")
            linesLinewidth = number(v, key);
        else if (key == "lines.markersize")
            linesMarkersize = number(v, key);
        else if (key == "grid.color")
            gridColor = colour(v, key);
        else if (key == "grid.linestyle" && v.isText())
            gridLinestyle = v.text();
        else if (key == "grid.linewidth")
            gridLinewidth = number(v, key);
        else if (key == "grid.alpha")
            gridAlpha = number(v, key);
        else if (key == "xtick.color")
            xtickColor = colour(v, key);
        else if (key == "ytick.color")
            ytickColor = colour(v, key);
        else if (key == "text.color")
            textColor = colour(v, key);
        else if (key == "xtick.direction" && v.isText())
            xtickDirection = v.text();
        else if (key == "ytick.direction" && v.isText())
            ytickDirection = v.text();
        else if (key == "xtick.labelsize")
            xtickLabelsize = namedFontSize(v, fontSize, key);
        else if (key == "ytick.labelsize")
            ytickLabelsize = namedFontSize(v, fontSize, key);
        else if (key == "xtick.major.size")
            xtickMajorSize = number(v, key);
        else if (key == "ytick.major.size")
            ytickMajorSize = number(v, key);
        else if (key == "xtick.major.width")
            xtickMajorWidth = number(v, key);
        else if (key == "ytick.major.width")
            ytickMajorWidth = number(v, key);
        else if (key == "xtick.minor.width")
            xtickMinorWidth = number(v, key);
        else if (key == "ytick.minor.width")
            ytickMinorWidth = number(v, key);
        else if (key == "xtick.minor.visible")
            xtickMinorVisible = flag(v, key);
        else if (key == "ytick.minor.visible")
            ytickMinorVisible = flag(v, key);
        else if (key == "image.cmap" && v.isText())
            imageCmap = v.text();
        else if (key == "figure.subplot.left")
            subplotLeft = number(v, key);
        else if (key == "figure.subplot.right")
            subplotRight = number(v, key);
        else if (key == "figure.subplot.bottom")
            subplotBottom = number(v, key);
        else if (key == "figure.subplot.top")
            subplotTop = number(v, key);
        else if (key == "figure.subplot.wspace")
            subplotWspace = number(v, key);
        else if (key == "figure.subplot.hspace")
            subplotHspace = number(v, key);
        else if (key == "figure.autolayout")
            figureAutolayout = flag(v, key);
        else if (key == "figure.constrained_layout.use")
            constrainedLayout = flag(v, key);
    }
}

// An empty list stands for the built-in cycle, so callers need no case of their own for settings
// that name no colours.
const std::vector<Rgba> &RcParams::cycle() const
{
    return colorCycle.empty() ? defaultColorCycle() : colorCycle;
}

// Collected once from the table, in table order. "default" is not added here, although useStyle
// accepts it.
const std::vector<std::string> &availableStyles()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const StyleEntry &e : kStyles)
            if (out.empty() || out.back() != e.style)
                out.emplace_back(e.style);
        return out;
    }();
    return names;
}

// Returns only the settings the style names, not a full set; update lays them over what is there.
ValueDict styleRc(const std::string &requested)
{
    if (requested == "default")
        return {};
    std::string name = requested;
    // matplotlib 3.6 still takes the old seaborn names (with a deprecation warning).
    if (name == "seaborn" || name.rfind("seaborn-", 0) == 0) {
        // Names that already carry the version are left alone. Otherwise "seaborn-dark" keeps its
        // tail from the dash on and becomes "seaborn-v0_8-dark".
        if (name.rfind("seaborn-v0_8", 0) != 0)
            name = name == "seaborn" ? "seaborn-v0_8" : "seaborn-v0_8" + name.substr(7);
    }
    ValueDict out;
    for (const StyleEntry &e : kStyles)
        if (name == e.style)
            out.set(e.key, fromJson(e.json));
    // No rows found is the sign of an unknown name, so a style needs at least one row to exist.
    // The message shows the name as requested, not the rewritten one.
    if (out.empty())
        throw std::invalid_argument(pythonTextRepr(requested) +
                                    " not found in the style library and input is not a valid "
                                    "URL or path; see `style.available` for list of available "
                                    "styles");
    return out;
}

const RcParams &rc()
{
    return globalRc();
}

// Styles add up: each is laid over the current settings, so the order of calls matters. "default"
// needs its own branch because styleRc returns nothing for it, and an empty update would leave the
// old settings in place instead of resetting them.
void useStyle(const std::string &name)
{
    if (name == "default") {
        globalRc() = RcParams{};
        return;
    }
    RcParams next = globalRc();
    next.update(styleRc(name));
    globalRc() = next;
}

namespace {

std::string trimmed(const std::string &t)
{
    const size_t a = t.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    // A first non-blank character was found, so the search from the end finds one too; for "  ab "
    // the result starts at 2 and is 3 - 2 + 1 = 2 long.
    return t.substr(a, t.find_last_not_of(" \t\r\n") - a + 1);
}

// The line up to its first '#' outside double quotes, as matplotlib strips comments.
std::string withoutComment(const std::string &line)
{
    // Quotes protect a '#', so a quoted "#E24A33" survives while an unquoted one is cut as a
    // comment. Unquoted colours are written without the '#', which colour() accepts. The quotes
    // stay in the result and are removed later by rcFile.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '#' && !quoted)
            return line.substr(0, i);
    }
    return line;
}

// Settings files write lists and cycles as text; the keys that need them get them typed.
Value typedValue(const std::string &key, const std::string &text)
{
    // Splits at the commas and keeps the parts as text, which number() converts later: "6.4, 4.8"
    // becomes the two items "6.4" and "4.8".
    if (key == "figure.figsize") {
        ValueList items;
        size_t from = 0;
        while (true) {
            const size_t comma = text.find(',', from);
            // At the last part comma is npos, and the resulting length is cut to the end of the
            // text by substr.
            items.emplace_back(trimmed(text.substr(from, comma - from)));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        // Checked here because update would skip a wrong length without a word, whereas this
        // exception becomes a warning.
        if (items.size() != 2)
            throw std::invalid_argument("Key figure.figsize: expected two numbers, got '" + text +
                                        "'");
        return Value::tuple(std::move(items));
    }
    // Reads a form such as cycler('color', ['E24A33', '348ABD']) into the dictionary with a
    // "color" list that update expects. The patterns are static so that they are compiled once.
    if (key == "axes.prop_cycle") {
        static const std::regex form(
            R"re(^cycler\(\s*(?:'color'\s*,|"color"\s*,|color\s*=)\s*\[(.*)\]\s*\)$)re");
        std::smatch m;
        if (!std::regex_match(text, m, form))
            throw std::invalid_argument("Key axes.prop_cycle: only a colour cycle can be read, "
                                        "got '" +
                                        text + "'");
        ValueList colours;
        static const std::regex item(R"re('([^']*)'|"([^"]*)")re");
        // Needs a name of its own: the regex iterators point into this string for the whole loop.
        const std::string inner = m[1].str();
        for (auto it = std::sregex_iterator(inner.begin(), inner.end(), item);
             it != std::sregex_iterator(); ++it)
            colours.emplace_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
        // An empty list would make cycle() fall back to the built-in colours, so it is reported
        // instead.
        if (colours.empty())
            throw std::invalid_argument("Key axes.prop_cycle: the cycle names no colours");
        return Value(ValueDict{{"color", Value(std::move(colours))}});
    }
    return Value(text);
}

} // namespace

// Only a file that cannot be opened throws here; problems in single lines are collected and
// returned, and the remaining lines still count. The result is laid over the current settings, not
// over the defaults.
std::vector<std::string> rcFile(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("[Errno " + std::to_string(errno) + "] " + std::strerror(errno) +
                                 ": '" + path + "'");
    std::vector<std::string> warnings;
    RcParams next = globalRc();
    std::set<std::string> seen;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Files with Windows line ends leave a carriage return after getline, which would
        // otherwise show up in the quoted line of a warning.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string stripped = trimmed(withoutComment(line));
        if (stripped.empty())
            continue;
        const std::string where =
            "in file '" + path + "', line " + std::to_string(number) + " ('" + line + "')";
        // Splits at the first colon, so a value may contain colons itself.
        const size_t colon = stripped.find(':');
        if (colon == std::string::npos) {
            warnings.push_back("Missing colon " + where);
            continue;
        }
        const std::string key = trimmed(stripped.substr(0, colon));
        std::string value = trimmed(stripped.substr(colon + 1));
        // Strips one surrounding pair of double quotes. The length test keeps a lone quote from
        // being taken for both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (!seen.insert(key).second)
            warnings.push_back("Duplicate key " + where); // the later line still wins
        try {
            // Each line is tried on its own copy and adopted only if update succeeds, so a bad
            // line changes nothing and the good lines before it stay.
            RcParams trial = next;
            trial.update(ValueDict{{key, typedValue(key, value)}});
            next = trial;
        } catch (const std::invalid_argument &e) {
            warnings.push_back("Bad value " + where + ": " + e.what());
        }
    }
    // Published in one step after the last line; an exception of another kind inside the loop
    // leaves the shared settings unchanged.
    globalRc() = next;
    return warnings;
}

} // namespace orvane::plot
