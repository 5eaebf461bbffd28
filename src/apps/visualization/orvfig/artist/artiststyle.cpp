/*
 * Checks settings values and moves them between dictionaries and the properties of plot artists.
 * Small checkers turn one value into its accepted form or throw with a message naming the setting.
 * The functions that take a KeyPlace wrap them, so that a table of keys can name its check and
 * checkItemSettings can run it on whole values or list entries. For lines, one table of rules
 * serves both reading and applying, so the two directions share the same keys.
 */
#include "apps/visualization/orvfig/artist/artiststyle.h"

#include "apps/visualization/orvfig/base/markerpaths.h"
#include "lib/plot/artist.h"
#include "lib/plot/artistkind.h"
#include "lib/plot/fillstyles.h"
#include "lib/plot/markercodes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace orvane::visualization {

namespace {

std::string textOf(const Value &v, const char *what)
{
    if (!v.isText())
        throw std::invalid_argument(std::string(what) + " must be a str, not " + v.typeName());
    return v.text();
}

// `found`: the entry at `path`, or null.
const Value &entryAt(const Value *found, const std::string &path, const char *prefix)
{
    // Turns a failed lookup into an exception, so callers can use the returned reference without a
    // null test.
    if (!found)
        throw std::out_of_range(std::string(prefix) + ": KeyError: '" + path + "'");
    return *found;
}

} // namespace

// Unlike textOf, this accepts a value of any type and falls back to its printed form.
std::string labelText(const Value &v)
{
    return v.isText() ? v.text() : v.str();
}

// Text is refused rather than parsed. NaN and infinity pass, so a caller that needs a range has to
// test for it, as pointSize and numberWithin do.
double number(const Value &v, const char *what)
{
    if (!v.isInt() && !v.isFloat())
        throw std::invalid_argument(std::string(what) + " must be a number, not " + v.typeName());
    return v.toDouble();
}

std::pair<double, double> numberPair(const Value &v, const char *what, const char *form)
{
    // The length is tested before the items are indexed; each item must then pass number on its
    // own.
    if (!v.isSequence() || v.items().size() != 2)
        throw std::invalid_argument(std::string(what) + " must be " + form + ", not " + v.repr());
    return {number(v.items()[0], what), number(v.items()[1], what)};
}

double pointSize(const Value &v, const char *what)
{
    const double d = number(v, what);
    // The finite test is needed beside d < 0, because NaN < 0 is false and infinity is not
    // negative: both would slip through.
    if (!std::isfinite(d) || d < 0)
        throw std::invalid_argument(std::string(what) + " must be a finite number >= 0, not " +
                                    v.repr());
    return d;
}

std::string lineStyle(const Value &v)
{
    const std::string s = textOf(v, "linestyle");
    // Long names and short codes lead to one code: "dashed" and "--" both give "--", while "None",
    // "none", " " and "" all give "None". The match is exact, so "Dashed" throws.
    static const std::pair<const char *, const char *> styles[] = {
        {"-", "-"},       {"--", "--"},     {"-.", "-."},      {":", ":"},
        {"None", "None"}, {" ", "None"},    {"", "None"},      {"none", "None"},
        {"solid", "-"},   {"dashed", "--"}, {"dashdot", "-."}, {"dotted", ":"}};
    for (const auto &[name, code] : styles)
        if (s == name)
            return code;
    throw std::invalid_argument(v.repr() + " is not a valid value for ls; supported values are "
                                           "'-', '--', '-.', ':', 'None', ' ', '', 'solid', "
                                           "'dashed', 'dashdot', 'dotted'");
}

std::string drawStyle(const Value &v)
{
    const std::string s = textOf(v, "drawstyle");
    // The name comes back as given: "steps" is accepted and is not rewritten to one of the longer
    // names.
    for (const char *d : {"default", "steps-mid", "steps-pre", "steps-post", "steps"})
        if (s == d)
            return s;
    throw std::invalid_argument(v.repr() + " is not a valid value for drawstyle; supported "
                                           "values are 'default', 'steps-mid', 'steps-pre', "
                                           "'steps-post', 'steps'");
}

std::string fillStyle(const Value &v)
{
    const std::string s = textOf(v, "fillstyle");
    // The accepted names come from the plot library, but the message below spells them out, so a
    // change to the library's list needs the message changed too.
    for (const char *f : plot::lineFillStyles())
        if (s == f)
            return s;
    throw std::invalid_argument(v.repr() + " is not a valid value for fillstyle; supported "
                                           "values are 'full', 'left', 'right', 'bottom', "
                                           "'top', 'none'");
}

std::string markerCode(const Value &v)
{
    // Every marker that draws nothing is folded into "None", so callers have one spelling to
    // compare with.
    const std::string kept = plot::keptMarker(v);
    return plot::drawsNoMarker(kept) ? "None" : kept;
}

std::string colorText(const plot::Rgba &c)
{
    // The alpha part is asked for only when the colour is not fully opaque; hex8 always asks for
    // it.
    return plot::toHex(c, c.a < 1);
}

std::string hex8(const plot::Rgba &c)
{
    return plot::toHex(c, true);
}

std::string shownHex8(plot::Rgba c, std::optional<double> alpha)
{
    // The given alpha replaces the colour's own and is not multiplied with it: 0.5 with alpha 0.2
    // gives 0.2. The colour is a by-value copy, so the caller's stays unchanged.
    if (alpha)
        c.a = *alpha;
    return hex8(c);
}

// A value that is not a sequence gives an empty list instead of an error, and entries that are not
// text are taken in printed form.
std::vector<std::string> textItems(const Value &v)
{
    std::vector<std::string> out;
    if (v.isSequence())
        for (const Value &e : v.items())
            out.push_back(e.isText() ? e.text() : e.str());
    return out;
}

Value textList(const std::vector<std::string> &v)
{
    ValueList l;
    for (const std::string &s : v)
        l.push_back(s);
    return Value(std::move(l));
}

// Without an explicit colour the line's colour is reported. Alpha 0 gives "none" whatever the red,
// green and blue parts are.
Value reportedColor(const std::optional<plot::Rgba> &explicitColor, const plot::Rgba &line)
{
    const plot::Rgba c = explicitColor.value_or(line);
    if (c.a == 0)
        return "none";
    return colorText(c);
}

Value checkedColor(const Value &v)
{
    // Called only for the exception it throws on a bad colour. The value is returned in the
    // caller's own spelling, not as a parsed colour.
    plot::toRgba(v);
    return v;
}

Value readSettings(const plot::Artist &a, const std::vector<RuleKey> &rows)
{
    return Value(readKeys(a, rows));
}

void applySettings(plot::Artist &a, const Value &parm, const std::vector<RuleKey> &rows,
                   const char *what)
{
    // Kept in a named variable because the wording below holds only a pointer to its characters,
    // which must stay valid until applyInOrder returns.
    const std::string notDict = std::string("TypeError: ") + what + " must be a dict, not {t}";
    const SettingsWording w{.noKey = "key '{k}' is not in the dictionary",
                            .badColor = "{e}",
                            .badStyle = "{e}",
                            .notDict = notDict.c_str(),
                            .absentOutOfRange = true};
    applyInOrder(a, parm, rows, w);
}

// The result refers into d, so it is valid only as long as the dictionary lives and the entry is
// not removed.
const Value &settingsEntry(const ValueDict &d, const char *key, const char *prefix)
{
    return entryAt(d.find(key), key, prefix);
}

const ValueList &settingsList(const ValueDict &d, const char *key, size_t n, const char *prefix,
                              const char *items)
{
    const Value &v = settingsEntry(d, key, prefix);
    const std::string where = std::string(prefix) + ": \"" + key + "\"";
    if (!v.isSequence())
        throw std::invalid_argument(where + " must be a list, not " + v.typeName());
    // Only too few entries are refused: for n = 3 a list of 5 passes and a list of 2 throws.
    // Callers must therefore read the first n entries and not the whole list.
    if (v.items().size() < n)
        throw std::invalid_argument(where + " holds " + std::to_string(v.items().size()) +
                                    " entries for " + std::to_string(n) + " " + items);
    return v.items();
}

Value colorAt(const Value &v, const KeyPlace &at)
{
    // Any failure inside is thrown again with its place in front. With prefix P, key c and index 2
    // the message starts P: "c"[2]; without an index the bracket is left out.
    try {
        plot::toRgba(checkedColor(v).text());
        return v;
    } catch (const std::exception &e) {
        const std::string entry = at.index ? "[" + std::to_string(*at.index) + "]" : "";
        throw std::invalid_argument(std::string(at.prefix) + ": \"" + at.path + "\"" + entry +
                                    ": " + e.what());
    }
}

Value sizeAt(const Value &v, const KeyPlace &at)
{
    return pointSize(v, at.path.c_str());
}

Value numberAt(const Value &v, const KeyPlace &at)
{
    return number(v, at.path.c_str());
}

Value lineStyleAt(const Value &v, const KeyPlace &)
{
    return lineStyle(v);
}

Value numberWithin(const Value &v, const KeyPlace &at, double lo, double hi)
{
    const double x = number(v, at.path.c_str());
    // Written as a negated "inside" test so that NaN is refused: its comparisons are all false,
    // and a test for x < lo or x > hi would let it pass. Both bounds are allowed values.
    if (!(x >= lo && x <= hi))
        throw std::invalid_argument(std::string(at.prefix) + ": \"" + at.path + "\" must lie in [" +
                                    pythonFloatRepr(lo) + ", " + pythonFloatRepr(hi) + "]");
    return x;
}

Value widthAt(const Value &v, const KeyPlace &at)
{
    // The upper bound is infinity, so in effect only negative numbers and NaN are refused.
    return numberWithin(v, at, 0.0, HUGE_VAL);
}

Value opacityAt(const Value &v, const KeyPlace &at)
{
    return numberWithin(v, at, 0.0, 1.0);
}

// Builds a new dictionary and leaves parm untouched. It holds just the listed keys, with lists cut
// to n entries, and is returned only if every check passed. The first pass settles whole values
// and list lengths, the second the single entries.
ValueDict checkItemSettings(const Value &parm, const std::vector<ItemKey> &keys, size_t n,
                            const char *prefix, const char *items)
{
    if (!parm.isDict())
        throw std::invalid_argument(std::string(prefix) + " must be a dictionary, not " +
                                    parm.typeName());
    const ValueDict &d = parm.dict();
    ValueDict out;
    for (const ItemKey &k : keys) {
        const KeyPlace at{prefix, k.key};
        if (!k.perItem) {
            const Value &v = settingsEntry(d, k.key, prefix);
            out.set(k.key, k.check ? k.check(v, at) : v);
        } else {
            settingsList(d, k.key, n, prefix, items);
            // An empty list is set now because the second pass appends through at(), which needs
            // the key to exist. With n = 0 it stays empty.
            out.set(k.key, Value(ValueList()));
        }
    }
    // Items are the outer loop, so errors surface item by item: a bad entry 0 of the last key is
    // reported before a bad entry 1 of the first key.
    for (size_t i = 0; i < n; ++i)
        for (const ItemKey &k : keys)
            if (k.perItem) {
                // The index is in range because the first pass refused lists shorter than n.
                const Value &v = d.at(k.key).items()[i];
                out.at(k.key).items().push_back(k.check ? k.check(v, {prefix, k.key, i}) : v);
            }
    return out;
}

// The table is built on the first call and shared from then on, so code that needs different rules
// must change a copy, as markerKeys does. In the drawstyle row, own runs the check just for its
// exception and drops the result, while convert delivers the value.
const std::vector<RuleKey> &lineStyleKeys()
{
    using enum KeyCheck;
    // The settings' own refusals (the library's words) come before the table's.
    static const std::vector<RuleKey> keys{
        {"linelabel", None, "label"},
        {"linewidth", None, "linewidth"},
        {"linestyle", LineStyle, "linestyle", lineStyleValue},
        {.key = "drawstyle",
         .property = "drawstyle",
         .convert = [](const Value &v) { return Value(drawStyle(v)); },
         .own = [](const Value &v, const std::string &) { drawStyle(v); }},
        {"linecolor", Color, "color"},
        {"markerstyle", Marker, "marker", markerValue},
        {"markersize", None, "markersize"},
        {"markeredgewidth", None, "markeredgewidth"},
        {"markeredgecolor", Color, "markeredgecolor"},
        {"markerfacecolor", Color, "markerfacecolor"},
        {"fillstyle", FillStyle, "fillstyle", fillStyleValue},
    };
    return keys;
}

// The rows come back as copies in the order asked for, not in table order; markerKeys relies on
// this. An unknown name is a mistake in the calling code, hence logic_error and not
// invalid_argument.
std::vector<RuleKey> lineStyleKeys(std::initializer_list<const char *> keys)
{
    std::vector<RuleKey> out;
    for (const char *name : keys) {
        const auto &all = lineStyleKeys();
        // string_view compares the characters; comparing bare char pointers would compare
        // addresses.
        const auto it = std::find_if(all.begin(), all.end(), [name](const RuleKey &k) {
            return std::string_view(k.key) == name;
        });
        if (it == all.end())
            throw std::logic_error(std::string("no line setting \"") + name + "\"");
        out.push_back(*it);
    }
    return out;
}

std::vector<RuleKey> markerKeys(KeyCheck color)
{
    std::vector<RuleKey> rows = lineStyleKeys({"markerstyle", "markersize", "markeredgewidth",
                                               "markeredgecolor", "markerfacecolor", "fillstyle"});
    // The indexes follow the name list above: 1 is markersize, 2 markeredgewidth, 3
    // markeredgecolor and 4 markerfacecolor. Reordering or inserting names there means renumbering
    // these lines.
    rows[1].check = rows[2].check = KeyCheck::Size;
    rows[3].check = rows[4].check = color;
    // Both colours get their own readers here, in place of the plain property read that the shared
    // table gives them.
    rows[3].read = markerEdgeHex8;
    rows[4].read = markerFaceHex8;
    return rows;
}

// Uses the same table as applyLineStyle, so a key added there is both reported and applied.
Value getline2dparm(const plot::Line2D &line2d)
{
    return readSettings(line2d, lineStyleKeys());
}

void applyLineStyle(plot::Line2D &l, const Value &parm)
{
    applySettings(l, parm, lineStyleKeys(), "line settings");
}

} // namespace orvane::visualization
