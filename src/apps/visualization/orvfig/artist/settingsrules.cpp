/*
 * Checks, reads and applies artist settings from tables of rules, where a row ties a dictionary
 * key to a kind of check and an artist property. Rows can be grouped into nested parts, each
 * pointing by index at one of the artists the caller passes. checkSettings walks the tree without
 * touching an artist, applySettings does that walk and then sets the properties, and readSettings
 * builds the dictionary in the same order. Messages come from the caller's wording, so different
 * artist kinds can refuse the same fault in their own words.
 */
#include "apps/visualization/orvfig/artist/settingsrules.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/plot/artist.h"
#include "lib/plot/artistkind.h"
#include "lib/plot/color.h"
#include "lib/plot/markercodes.h"

#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

std::string placeOf(const std::string &g, const std::string &k)
{
    return g.empty() ? k : g + " " + k;
}

namespace {

std::string joined(const SettingsWording &w, const std::string &g, const std::string &k)
{
    return g.empty() ? k : g + w.joint + k;
}

// Replaces {g}, {k}, {p}, {t}, {e} and {r} in one pass and copies other braces unchanged. Inserted
// text is not scanned again, so a value whose printed form contains "{k}" appears as it is.
std::string filled(const char *text, const std::string &g, const std::string &k,
                   const std::string &p, const std::string &t, const std::string &e,
                   const std::string &r)
{
    std::string out;
    for (const char *c = text; *c; ++c) {
        // Testing c[1] before c[2] keeps the read inside the string: if c[1] is not the
        // terminator, c[2] exists.
        if (c[0] == '{' && c[1] && c[2] == '}') {
            const char f = c[1];
            if (f == 'g' || f == 'k' || f == 'p' || f == 't' || f == 'e' || f == 'r') {
                out += f == 'g' ? g : f == 'k' ? k : f == 'p' ? p : f == 't' ? t : f == 'e' ? e : r;
                // Two steps here and one from the loop pass the three characters of the
                // placeholder.
                c += 2;
                continue;
            }
        }
        out += *c;
    }
    return out;
}

// A refusal in the kind's words, its place joined as the kind joins them.
std::string said(const char *text, const SettingsWording &w, const std::string &g,
                 const std::string &k, const std::string &t = {}, const std::string &e = {},
                 const std::string &r = {})
{
    return filled(text, g, k, joined(w, g, k), t, e, r);
}

[[noreturn]] void absent(const SettingsWording &w, const std::string &message)
{
    if (w.absentOutOfRange)
        throw std::out_of_range(message);
    throw std::invalid_argument(message);
}

} // namespace

std::string worded(const char *text, const std::string &g, const std::string &k,
                   const std::string &t, const std::string &e, const std::string &r)
{
    return filled(text, g, k, placeOf(g, k), t, e, r);
}

// The cast is unchecked, so a row using this reader must only be paired with a Line2D. An edge
// colour that was never set reads as the line's colour.
Value markerEdgeHex8(const plot::Artist &line)
{
    const auto &l = static_cast<const plot::Line2D &>(line);
    return hex8(l.markeredgecolor.value_or(l.color));
}

Value markerFaceHex8(const plot::Artist &line)
{
    const auto &l = static_cast<const plot::Line2D &>(line);
    return hex8(l.markerfacecolor.value_or(l.color));
}

Value markerValue(const Value &v)
{
    // Through the kept form and back: an integer code stays an integer (8 is a caret, "8" an
    // octagon).
    return plot::markerCodeOf(markerCode(v));
}

Value lineStyleValue(const Value &v)
{
    return lineStyle(v);
}

Value fillStyleValue(const Value &v)
{
    return fillStyle(v);
}

namespace {

void checkValue(const Value &v, const RuleKey &r, const SettingsWording &w, const std::string &g)
{
    // A row's label, where it has one, replaces the key in messages only; lookups go on using the
    // key.
    const std::string k = r.label ? r.label : r.key;
    auto refuse = [&](const char *text, const std::string &e = {}) {
        throw std::invalid_argument(said(text, w, g, k, v.typeName(), e, v.repr()));
    };
    // The library's own refusal, in the kind's words.
    auto viaLibrary = [&](const char *text, const auto &check) {
        // Whatever standard exception the library throws leaves here as std::invalid_argument,
        // with the library's text available as {e}.
        try {
            check();
        } catch (const std::exception &e) {
            refuse(text, e.what());
        }
    };
    switch (r.check) {
    case KeyCheck::None:
        break;
    case KeyCheck::Size: {
        if (!v.isInt() && !v.isFloat())
            refuse(w.notNumber);
        const double d = v.toDouble();
        // Written as a negation so that NaN, which fails every comparison, is refused as well.
        // Zero passes; infinity is caught by the second test.
        if (!(d >= 0) || !std::isfinite(d))
            refuse(w.notSize);
        break;
    }
    case KeyCheck::Color:
        viaLibrary(w.badColor, [&] { plot::toRgba(v); });
        break;
    case KeyCheck::ColorText:
        viaLibrary(w.badColor, [&] { plot::toRgba(checkedColor(v).text()); });
        break;
    case KeyCheck::ColorList:
        if (!v.isSequence())
            refuse(w.notList);
        // An empty list passes, as no length is required here.
        for (const Value &c : v.items())
            viaLibrary(w.badColor, [&] { plot::toRgba(c); });
        break;
    case KeyCheck::Marker:
        viaLibrary(w.badStyle, [&] { markerCode(v); });
        break;
    case KeyCheck::LineStyle:
        viaLibrary(w.badStyle, [&] { lineStyle(v); });
        break;
    case KeyCheck::FillStyle:
        viaLibrary(w.badStyle, [&] { fillStyle(v); });
        break;
    case KeyCheck::Flag:
        if (!v.isBool())
            refuse(w.notFlag);
        break;
    case KeyCheck::Text:
        if (!v.isText())
            refuse(w.notText);
        break;
    case KeyCheck::TextOrNone:
        if (!v.isNone() && !v.isText())
            refuse(w.notText);
        break;
    }
    // A row's own check runs after the standard one, so it can rely on the kind of value already
    // tested.
    if (r.own)
        r.own(v, joined(w, g, k));
}

} // namespace

void checkKeys(const ValueDict &d, const std::vector<RuleKey> &rows, const SettingsWording &w,
               const std::string &place)
{
    auto present = [&](const RuleKey &r) -> const Value & {
        const Value *v = d.find(r.key);
        if (!v)
            absent(w, said(w.noKey, w, place, r.key));
        return *v;
    };
    // Finds missing keys across the rows before looking at any value. Without the flag, the first
    // faulty row in table order decides the message, whether its key is missing or its value is
    // bad.
    if (w.keysFirst)
        for (const RuleKey &r : rows)
            present(r);
    for (const RuleKey &r : rows)
        checkValue(present(r), r, w, place);
}

const ValueDict &partDict(const ValueDict &parent, const char *key, const SettingsWording &w,
                          const std::string &place)
{
    const Value *v = parent.find(key);
    if (!v)
        absent(w, said(w.noPart, w, place, key));
    // A kind without separate words for a part that is not a dict reuses those for a missing part.
    if (!v->isDict())
        throw std::invalid_argument(said(w.notNested ? w.notNested : w.noPart, w, place, key));
    return v->dict();
}

void checkPart(const ValueDict &parent, const RulePart &part, const SettingsWording &w,
               const std::string &place)
{
    const ValueDict &d = partDict(parent, part.key, w, place);
    // An unnamed part adds nothing to the place, so its keys are reported as if they stood in the
    // parent.
    const std::string inner = part.named ? joined(w, place, part.key) : place;
    checkKeys(d, part.rows, w, inner);
    for (const RulePart &p : part.parts)
        checkPart(d, p, w, inner);
}

ValueDict readKeys(const plot::Artist &a, const std::vector<RuleKey> &rows,
                   const std::function<Value(const char *key)> &own)
{
    ValueDict out;
    // A row's own reader wins over its property. A row with neither needs `own`, since calling an
    // empty std::function throws std::bad_function_call.
    for (const RuleKey &r : rows)
        out.set(r.key, r.read       ? r.read(a)
                       : r.property ? plot::artistProperty(a, r.property)
                                    : own(r.key));
    return out;
}

// Rows without a property are skipped and left to the caller. The keys of the others must be
// present, which checkKeys establishes; a row's converter turns the value into the form the
// property takes.
void applyKeys(plot::Artist &a, const ValueDict &d, const std::vector<RuleKey> &rows)
{
    for (const RuleKey &r : rows)
        if (r.property) {
            const Value &v = d.at(r.key);
            plot::setArtistProperty(a, r.property, r.convert ? r.convert(v) : v);
        }
}

namespace {

// Relies on checkSettings having passed, as it looks up parts and their dicts without messages of
// its own. A target index beyond the caller's list throws std::out_of_range.
void applyNested(const ValueDict &d, const RulePart &part,
                 const std::vector<plot::Artist *> &targets)
{
    applyKeys(*targets.at(part.target), d, part.rows);
    for (const RulePart &p : part.parts)
        applyNested(d.at(p.key).dict(), p, targets);
}

} // namespace

void checkSettings(const Value &parm, const RulePart &whole, const SettingsWording &w)
{
    if (!parm.isDict())
        throw std::invalid_argument(worded(w.notDict, {}, {}, parm.typeName()));
    checkKeys(parm.dict(), whole.rows, w);
    for (const RulePart &p : whole.parts)
        checkPart(parm.dict(), p, w);
}

// A refusal by the check leaves the artists unchanged, since no property is set until the full
// tree has passed.
void applySettings(const Value &parm, const RulePart &whole,
                   const std::vector<plot::Artist *> &targets, const SettingsWording &w)
{
    checkSettings(parm, whole, w);
    applyNested(parm.dict(), whole, targets);
}

// Recurses with the full target list, because a part's index counts from the caller's list and not
// from its parent. Rows come before parts, which fixes the key order of the result.
Value readSettings(const RulePart &whole, const std::vector<const plot::Artist *> &targets)
{
    ValueDict out = readKeys(*targets.at(whole.target), whole.rows);
    for (const RulePart &p : whole.parts)
        out.set(p.key, readSettings(p, targets));
    return Value(std::move(out));
}

// Unlike applySettings, this checks and applies one row at a time: if the third row is refused,
// the first two stay applied.
void applyInOrder(plot::Artist &a, const Value &parm, const std::vector<RuleKey> &rows,
                  const SettingsWording &w)
{
    if (!parm.isDict())
        throw std::invalid_argument(worded(w.notDict, {}, {}, parm.typeName()));
    for (const RuleKey &r : rows) {
        checkKeys(parm.dict(), {r}, w);
        applyKeys(a, parm.dict(), {r});
    }
}

} // namespace orvane::visualization
