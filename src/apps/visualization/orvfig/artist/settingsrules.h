#pragma once

#include "lib/value/value.h"

#include <functional>
#include <string>
#include <vector>

namespace orvane::plot {
class Artist;
} // namespace orvane::plot

namespace orvane::visualization {

// How a kind words a refused setting, each text a whole message with its fields filled in:
// {g} the place of the dict checked, {k} the key, {p} the key's place ({g} and {k}), {t} the
// value's type name, {r} its repr, {e} the refusal of the value's own check. The kinds' texts are
// older than this table and differ, so each keeps its own.
struct SettingsWording {
    const char *noPart = "";    // a nested dict absent or not a dict ({g} its parent, {k} its key)
    const char *noKey = "";     // a key absent from its dict
    const char *notNumber = ""; // a size that is no number
    const char *notSize = "";   // a size below 0 or not finite
    const char *badColor = "";  // a colour the plotting library refuses
    const char *badStyle = "";  // a marker, line style or fill style refused
    const char *notFlag = "";
    const char *notText = "";
    const char *notList = ""; // a colour list that is no list
    // Every key's presence is checked before any value.
    bool keysFirst = false;
    const char *notDict = ""; // the whole settings no dict ({t})
    // A nested dict present but no dict; null: noPart words it too.
    const char *notNested = nullptr;
    // Between a dict's place and its key's in {p} and in the places of nested dicts.
    const char *joint = " ";
    // An absent key or nested dict is std::out_of_range, as a dict's own lookup.
    bool absentOutOfRange = false;
};

enum class KeyCheck {
    None,
    Size, // a finite number >= 0
    Color,
    ColorList, // a list of colours
    Marker,    // a marker code
    LineStyle,
    FillStyle,
    Flag, // True or False
    Text,
    TextOrNone,
    ColorText, // a colour, given as a text
};

// One key of a settings dict: its check, the plot property it sets on the part's artists (none:
// the kind applies it), a conversion to the property's form, the key's name in messages when
// not the key itself, a check of the kind's own (throws the whole message, given the key's
// place) and a reader when the dict keeps the value in another form than the property's.
struct RuleKey {
    const char *key;
    KeyCheck check = KeyCheck::None;
    const char *property = nullptr;
    Value (*convert)(const Value &) = nullptr;
    const char *label = nullptr;
    void (*own)(const Value &, const std::string &place) = nullptr;
    Value (*read)(const plot::Artist &) = nullptr;
};

// Readers of a Line2D's marker colours as "#rrggbbaa", the line's colour when they follow it.
Value markerEdgeHex8(const plot::Artist &line);
Value markerFaceHex8(const plot::Artist &line);
// A marker code, line style or fill style as the property takes it.
Value markerValue(const Value &v);
Value lineStyleValue(const Value &v);
Value fillStyleValue(const Value &v);

// A dict of settings nested in another (a part of the drawing: "box", "errorparm", ...): its
// key, its keys' rules and its own nested parts, checked after its keys. `named` false: its
// keys are named in messages at the parent's place, as some kinds' files always had them.
struct RulePart {
    const char *key;
    std::vector<RuleKey> rows = {};
    std::vector<RulePart> parts = {};
    bool named = true;
    // Of a kind drawn as several artists: the index of the one its rows style.
    size_t target = 0;
};

// "a b": the place of key `k` in the dict at place `g`.
std::string placeOf(const std::string &g, const std::string &k);

// The message of `text` with its fields filled in.
std::string worded(const char *text, const std::string &g, const std::string &k,
                   const std::string &t = {}, const std::string &e = {}, const std::string &r = {});

// Throws std::invalid_argument in the kind's words at the first key absent or refused; the
// rows are checked in order. `place` names the dict.
void checkKeys(const ValueDict &d, const std::vector<RuleKey> &rows, const SettingsWording &w,
               const std::string &place = {});
// The dict of `part` in `parent`, refused with noPart when absent or no dict.
const ValueDict &partDict(const ValueDict &parent, const char *key, const SettingsWording &w,
                          const std::string &place = {});
// The part's dict in `parent` checked whole: its keys, then each nested part.
void checkPart(const ValueDict &parent, const RulePart &part, const SettingsWording &w,
               const std::string &place = {});

// The rows read from `a` in row order (by their reader, else their property); a row with neither
// is read by `own`.
ValueDict readKeys(const plot::Artist &a, const std::vector<RuleKey> &rows,
                   const std::function<Value(const char *key)> &own = {});
// Sets the property of each row that has one on `a`, from checked settings.
void applyKeys(plot::Artist &a, const ValueDict &d, const std::vector<RuleKey> &rows);

// The whole settings of a kind drawn as several artists, as `whole` (its key unused) lays them
// out: its rows style targets[whole.target], each part's rows targets[part.target]. Checked
// whole (notDict for a value that is no dict), then the rows set, a part after its parent's.
void checkSettings(const Value &parm, const RulePart &whole, const SettingsWording &w);
void applySettings(const Value &parm, const RulePart &whole,
                   const std::vector<plot::Artist *> &targets, const SettingsWording &w);
// The settings read back: each part's rows from its target, nested under its key.
Value readSettings(const RulePart &whole, const std::vector<const plot::Artist *> &targets);
// Flat settings applied in order: each row is found, checked and set before the next, so a
// refused one leaves the rows before it applied (notDict for a value that is no dict).
void applyInOrder(plot::Artist &a, const Value &parm, const std::vector<RuleKey> &rows,
                  const SettingsWording &w);

} // namespace orvane::visualization
