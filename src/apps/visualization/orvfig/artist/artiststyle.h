#pragma once

#include "apps/visualization/orvfig/artist/settingsrules.h"
#include "lib/plot/color.h"
#include "lib/value/value.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {
class Artist;
class Line2D;
} // namespace orvane::plot

namespace orvane::visualization {

// Where a key stands in a wrapper's settings: the wrapper's error prefix ("raster settings") and
// the key ("colors"), for refusals that name either.
struct KeyPlace {
    const char *prefix;
    std::string path;
    // An entry of a list setting: its index.
    std::optional<size_t> index = {};
};

// The entry `key` of a settings dict; "<prefix>: KeyError: '<key>'" without it.
const Value &settingsEntry(const ValueDict &d, const char *key, const char *prefix);
// The list under `key` with an entry for each of `n` items (`items` names them in the refusal,
// "rows", "areas").
const ValueList &settingsList(const ValueDict &d, const char *key, size_t n, const char *prefix,
                              const char *items);

// A key of settings for drawn items (a raster's rows, a stack's areas): a list with an entry
// for each item ("fc", a colour per area), or one value for all. `check`, when set, gives the
// value or entry as applied and refuses it in its own words (an entry's place has its index).
struct ItemKey {
    const char *key;
    bool perItem;
    Value (*check)(const Value &v, const KeyPlace &at) = nullptr;
};
// Checks settings for `n` items whole: a dict ("<prefix> must be a dictionary, not <type>"),
// each key present, the values and lists in key order, then the entries item by item. Gives
// the checked values under their keys, a list for each per-item key.
ValueDict checkItemSettings(const Value &parm, const std::vector<ItemKey> &keys, size_t n,
                            const char *prefix, const char *items);
// A number within [lo, hi], refused as "<path> must be a number ..." or
// "<prefix>: \"<path>\" must lie in [lo, hi]".
Value numberWithin(const Value &v, const KeyPlace &at, double lo, double hi);
// The same as table checks: a width, [0, inf), and an opacity, [0, 1].
Value widthAt(const Value &v, const KeyPlace &at);
Value opacityAt(const Value &v, const KeyPlace &at);
// Checks shared by the tables, worded with the key's place: a colour, refused as
// "<prefix>: \"<path>\": <why>" (an entry's: "<prefix>: \"<path>\"[i]: <why>"); a size,
// "<path> must be a number ..."; a number; a line style in the library's words.
Value colorAt(const Value &v, const KeyPlace &at);
Value sizeAt(const Value &v, const KeyPlace &at);
Value numberAt(const Value &v, const KeyPlace &at);
Value lineStyleAt(const Value &v, const KeyPlace &at);

// The settings of an artist: each row's property, in the rows' order.
Value readSettings(const plot::Artist &a, const std::vector<RuleKey> &rows);
// Applies the rows in order; throws at the first missing key (std::out_of_range, as a dict's
// lookup) or refused value (the library's words), the rows before it applied. `what` names
// the settings in the error for a value that is not a dict.
void applySettings(plot::Artist &a, const Value &parm, const std::vector<RuleKey> &rows,
                   const char *what);

// A colour as the plotting library takes it, refused in its words.
Value checkedColor(const Value &v);

// The eleven line settings ("linelabel" ... "fillstyle") of a drawn Line2D, and applying them
// in that order (throws at the first missing key or refused value, the keys before applied).
const std::vector<RuleKey> &lineStyleKeys();
// The rows of `keys` among the line settings, in the order given: the settings of a part drawn
// as a line or its markers (error lines, caps) keep the line's keys and checks.
std::vector<RuleKey> lineStyleKeys(std::initializer_list<const char *> keys);
// The marker rows of the line settings ("markerstyle" ... "fillstyle") for a part drawn as a
// Line2D's markers: sizes checked as sizes, colours as `color` and read as "#rrggbbaa".
std::vector<RuleKey> markerKeys(KeyCheck color);
Value getline2dparm(const plot::Line2D &line2d);
void applyLineStyle(plot::Line2D &l, const Value &parm);

// Checked conversions of settings values into plot-layer properties, shared by the wrappers.
// Each throws std::invalid_argument with the plotting library's wording for a refused value.

// set_label: any value, by its str().
std::string labelText(const Value &v);
// A non-negative number of points; `what` names the key.
double pointSize(const Value &v, const char *what);
// Line style codes or their long names ("solid" -> "-"); "" and " " are "None".
std::string lineStyle(const Value &v);
std::string drawStyle(const Value &v);
std::string fillStyle(const Value &v);
// A marker code of the marker table, a "$...$" text marker, or an integer code 0-11, as the
// plot layer keeps it (lib/plot/markercodes.h); the codes of no marker as "None".
std::string markerCode(const Value &v);
// A marker colour as read back: the explicit one, or the line's when it follows the line;
// "none" for a transparent one.
Value reportedColor(const std::optional<plot::Rgba> &explicitColor, const plot::Rgba &line);
// A colour as "#rrggbb", or "#rrggbbaa" when it is not opaque.
std::string colorText(const plot::Rgba &c);
// A number value (int or float, not bool); `what` names the key.
double number(const Value &v, const char *what);
// Two numbers, refused as "<what> must be <form>, not <repr>".
std::pair<double, double> numberPair(const Value &v, const char *what, const char *form = "a pair");
// A colour as the settings dictionaries keep it: "#rrggbbaa".
std::string hex8(const plot::Rgba &c);
// hex8 of a colour drawn by an artist whose alpha, when set, replaces the colour's own.
std::string shownHex8(plot::Rgba c, std::optional<double> alpha);
// The items of a sequence as texts (others by their str()); none for a value that is none.
std::vector<std::string> textItems(const Value &v);
Value textList(const std::vector<std::string> &v);

} // namespace orvane::visualization
