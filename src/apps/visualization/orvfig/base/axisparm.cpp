// Axis settings of one axes: the part of the figure store that reads and applies
// "xaxisparm", "yaxisparm" and, for 3-D axes, "zaxisparm".
#include "apps/visualization/orvfig/base/figurestore.h"

#include "apps/visualization/orvfig/base/fontparm.h"
#include "apps/visualization/orvfig/base/tickerparm.h"
#include "apps/visualization/orvfig/base/tickformatter.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/color.h"

#include <algorithm>
#include <stdexcept>

namespace orvane::visualization {

namespace {

using namespace orvane::plot;

// Translates between the axis dictionaries and the live locators, formatters, labels and ticks of
// an x, y or z axis. One pair of factories builds locators and formatters from a class name and
// keywords, and a matching pair reads their parameters back. getAxisParm and setAxisParm use these
// for all three letters, so a dictionary read from an axis can be edited and applied again. When
// applying, the order matters: the scale is set before the locators, and the locators before the
// formatter, because a scale change resets what was installed. Values the plot objects cannot give
// back are kept in the axes' extras.
std::string hex(const Rgba &c)
{
    return toHex(c, true);
}

Value optInt(std::optional<int> v)
{
    // An unset count becomes an empty Value, and setAxisParm turns a nbins that is none back into
    // an unset one.
    return v ? Value(*v) : Value();
}

// Keyword arguments in Python's rules: only the listed names.
void onlyKeywords(const std::string &cls, const ValueDict &kw,
                  std::initializer_list<const char *> allowed)
{
    for (const auto &entry : kw) {
        const std::string &k = entry.first;
        // An empty list of names refuses every keyword, which is how the classes without
        // parameters are handled. The first unknown name found is the one reported.
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char *a) { return k == a; }))
            throw std::invalid_argument(cls + ".__init__() got an unexpected keyword argument '" +
                                        k + "'");
    }
}

std::optional<int> kwOptInt(const ValueDict &kw, const char *k)
{
    // Absent, none and "auto" all mean unset. locatorParams and minorParams write "auto" for an
    // unset count, so what they wrote can be passed in again.
    const Value *v = kw.find(k);
    if (!v || v->isNone() || (v->isText() && v->text() == "auto"))
        return std::nullopt;
    return int(v->toInt());
}

} // namespace

// Builds a locator from its class name, compared exactly. FixedLocator, AutoMinorLocator and
// StrCategoryLocator are not known here and would throw std::out_of_range; the two appliers deal
// with them before calling. A keyword the class does not take throws std::invalid_argument.
std::unique_ptr<Locator> makeLocator(const std::string &name, const ValueDict &kw)
{
    if (name == "AutoLocator" || name == "NullLocator") {
        onlyKeywords(name, kw, {});
        if (name == "AutoLocator")
            return std::make_unique<AutoLocator>();
        return std::make_unique<NullLocator>();
    }
    if (name == "LinearLocator") {
        onlyKeywords(name, kw, {"numticks"});
        return std::make_unique<LinearLocator>(kwOptInt(kw, "numticks"));
    }
    if (name == "MultipleLocator") {
        onlyKeywords(name, kw, {"base"});
        const Value *b = kw.find("base");
        // Without a base the ticks fall on whole numbers.
        return std::make_unique<MultipleLocator>(b ? b->toDouble() : 1.0);
    }
    if (name == "MaxNLocator") {
        onlyKeywords(name, kw, {"nbins", "integer", "symmetric", "prune", "min_n_ticks"});
        MaxNLocator::Params p;
        // The test separates two cases that kwOptInt alone would merge: a missing nbins keeps the
        // default of Params, while an explicit "auto" or none sets it to unset.
        if (kw.contains("nbins"))
            p.nbins = kwOptInt(kw, "nbins");
        if (const Value *v = kw.find("integer"))
            p.integer = v->toBool();
        if (const Value *v = kw.find("symmetric"))
            p.symmetric = v->toBool();
        // An explicit none is treated like a missing key, since text() is wanted only for a real
        // prune word.
        if (const Value *v = kw.find("prune"); v && !v->isNone())
            p.prune = v->text();
        if (const Value *v = kw.find("min_n_ticks"))
            p.minNTicks = int(v->toInt());
        return std::make_unique<MaxNLocator>(p);
    }
    if (name == "LogLocator") {
        onlyKeywords(name, kw, {"base", "numticks"});
        LogLocator::Params p;
        if (const Value *v = kw.find("base"))
            p.base = v->toDouble();
        p.numticks = kwOptInt(kw, "numticks");
        return std::make_unique<LogLocator>(p);
    }
    if (name == "SymmetricalLogLocator") {
        // Built from linthresh and base; numticks is set on it afterwards (set_params), as
        // the axis settings record it.
        onlyKeywords(name, kw, {"linthresh", "base", "numticks"});
        // Both values are required, and one given as none counts as missing. There is no axis at
        // hand here to take them from; applyMinorLocator covers that case itself.
        const Value *lt = kw.find("linthresh"), *b = kw.find("base");
        if (!lt || !b || lt->isNone() || b->isNone())
            throw std::invalid_argument(
                "Either transform, or both linthresh and base, must be provided.");
        auto loc = std::make_unique<SymmetricalLogLocator>(lt->toDouble(), b->toDouble());
        if (const std::optional<int> n = kwOptInt(kw, "numticks"))
            loc->setNumticks(*n);
        return loc;
    }
    throw std::out_of_range("KeyError: '" + name + "'");
}

// The names a locator class accepts, for carriedKeywords to filter by. The lists must stay equal
// to those given to onlyKeywords in makeLocator: a name added there but not here would be dropped
// whenever the previous locator also reports it.
std::vector<std::string> locatorKeywords(const std::string &name)
{
    if (name == "LinearLocator")
        return {"numticks"};
    if (name == "MultipleLocator")
        return {"base"};
    if (name == "MaxNLocator")
        return {"nbins", "integer", "symmetric", "prune", "min_n_ticks"};
    if (name == "LogLocator")
        return {"base", "numticks"};
    if (name == "SymmetricalLogLocator")
        return {"linthresh", "base", "numticks"};
    // Classes without keywords and unknown names both give an empty list; an unknown name is
    // refused later by makeLocator.
    return {};
}

// Builds a formatter from its class name, with the same rules for names and keywords as
// makeLocator. FuncFormatter, FixedFormatter and StrCategoryFormatter are not built here, so
// setAxisParm must not pass them on.
std::unique_ptr<Formatter> makeFormatter(const std::string &name, const ValueDict &kw)
{
    // The fallback is used when the key is missing; a key that is present is read as text.
    auto text = [&](const char *k, const char *fallback) {
        const Value *v = kw.find(k);
        return v ? v->text() : std::string(fallback);
    };
    if (name == "ScalarFormatter") {
        onlyKeywords(name, kw, {});
        return std::make_unique<ScalarFormatter>();
    }
    if (name == "NullFormatter") {
        onlyKeywords(name, kw, {});
        return std::make_unique<NullFormatter>();
    }
    if (name == "StrMethodFormatter") {
        onlyKeywords(name, kw, {"fmt"});
        return std::make_unique<StrMethodFormatter>(text("fmt", ""));
    }
    if (name == "EngFormatter") {
        onlyKeywords(name, kw, {"unit", "places", "sep"});
        return std::make_unique<EngFormatter>(text("unit", ""), kwOptInt(kw, "places"),
                                              text("sep", " "));
    }
    if (name == "PercentFormatter") {
        onlyKeywords(name, kw, {"xmax", "decimals"});
        const Value *x = kw.find("xmax");
        // With the default xmax of 100 the values are already percentages; with an xmax of 1, the
        // value 0.25 is shown as 25 percent.
        return std::make_unique<PercentFormatter>(x ? x->toDouble() : 100.0,
                                                  kwOptInt(kw, "decimals"));
    }
    // The three log formatters are one class that differs by style, so a single loop serves them
    // and they share the one keyword, base.
    const std::pair<const char *, LogFormatter::Style> logs[] = {
        {"LogFormatterSciNotation", LogFormatter::Style::SciNotation},
        {"LogFormatterMathtext", LogFormatter::Style::Mathtext},
        {"LogFormatterExponent", LogFormatter::Style::Exponent},
    };
    for (const auto &[n, style] : logs)
        if (name == n) {
            onlyKeywords(name, kw, {"base"});
            const Value *b = kw.find("base");
            return std::make_unique<LogFormatter>(style, b ? b->toDouble() : 10.0);
        }
    throw std::out_of_range("KeyError: '" + name + "'");
}

// The reverse of makeLocator: reads a locator's parameters in the form the dictionary stores. The
// class is chosen by name(), and the reference cast that follows throws std::bad_cast if a
// locator's name and type disagree, so a new locator class needs a name of its own.
ValueDict locatorParams(const Locator &loc)
{
    const std::string n = loc.name();
    if (n == "LinearLocator")
        return {{"numticks", dynamic_cast<const LinearLocator &>(loc).numticks()}};
    if (n == "MultipleLocator")
        return {{"base", dynamic_cast<const MultipleLocator &>(loc).base()}};
    if (n == "MaxNLocator") {
        const auto &p = dynamic_cast<const MaxNLocator &>(loc).params();
        return {{"nbins", p.nbins ? Value(*p.nbins) : Value("auto")}, {"integer", p.integer}};
    }
    if (n == "LogLocator") {
        const auto &p = dynamic_cast<const LogLocator &>(loc).params();
        return {{"base", p.base}, {"numticks", p.numticks ? Value(*p.numticks) : Value("auto")}};
    }
    if (n == "SymmetricalLogLocator") {
        const auto &l = dynamic_cast<const SymmetricalLogLocator &>(loc);
        return {{"base", l.base()}, {"linthresh", l.linthresh()}, {"numticks", l.numticks()}};
    }
    // The tick positions are not part of this result; getAxisParm writes them with their labels
    // under the separate "ticks" entry.
    if (n == "FixedLocator")
        return {{"nbins", optInt(dynamic_cast<const FixedLocator &>(loc).nbins())}};
    return {};
}

// The reverse of makeFormatter, chosen by name() and cast in the same way as in locatorParams.
// Formatters not listed give an empty dictionary.
ValueDict formatterParams(const Formatter &fmt)
{
    const std::string n = fmt.name();
    if (n == "StrMethodFormatter")
        return {{"fmt", dynamic_cast<const StrMethodFormatter &>(fmt).fmt()}};
    if (n == "EngFormatter") {
        const auto &f = dynamic_cast<const EngFormatter &>(fmt);
        return {{"unit", f.unit()}, {"sep", f.sep()}};
    }
    if (n == "PercentFormatter") {
        const auto &f = dynamic_cast<const PercentFormatter &>(fmt);
        return {{"xmax", f.xmax()}, {"decimals", optInt(f.decimals())}};
    }
    // The formatter cannot name its function, so the entry is empty here; getAxisParm replaces the
    // whole dictionary with the one kept in the extras when there is one.
    if (n == "FuncFormatter")
        return {{"func", Value()}};
    return {};
}

namespace {

// The minor locator's parameters as the axes editor writes them: a count for MaxNLocator
// and LinearLocator, nothing for the others.
ValueDict minorParams(const Locator &loc)
{
    // getAxisParm writes this result and applyMinorLocator compares against it. Both must use the
    // same form, or an untouched dictionary would no longer compare equal and the locator would be
    // rebuilt.
    const std::string n = loc.name();
    if (n == "MaxNLocator") {
        const auto &p = dynamic_cast<const MaxNLocator &>(loc).params();
        return {{"nbins", p.nbins ? Value(*p.nbins) : Value("auto")}};
    }
    if (n == "LinearLocator")
        return {{"numticks", dynamic_cast<const LinearLocator &>(loc).numticks()}};
    return {};
}

// The keywords for a locator of class `name` replacing `previous`: the previous locator's
// own parameters that the new class does not take (a fixed locator's nbins left in the
// dictionary when the kind was switched) are dropped; any other keyword reaches the class,
// which refuses what it does not take.
ValueDict carriedKeywords(const std::string &name, const ValueDict &kw, const Locator &previous)
{
    // Going from FixedLocator to MultipleLocator with nbins and base in the dictionary, nbins
    // belongs to the old class and not to the new one, so only base is passed on. Going to
    // MaxNLocator instead, nbins is kept because the new class takes it. A name neither class
    // knows is kept too, and makeLocator then throws on it.
    const std::vector<std::string> own = locatorKeywords(name);
    const ValueDict left = locatorParams(previous);
    ValueDict out;
    for (const auto &[k, v] : kw)
        if (std::find(own.begin(), own.end(), k) != own.end() || !left.contains(k))
            out.set(k, v);
    return out;
}

// set_minor_locator from the recorded name and parameters. A minor locator the axis already
// has with those parameters stays, so that an unchanged dictionary changes no tick.
void applyMinorLocator(Axis &axis, const std::string &name, const ValueDict &kw,
                       const std::string &where)
{
    // A category axis' minor locator cannot be built from a name, so whatever the axis has is left
    // in place.
    if (name == "StrCategoryLocator")
        return;
    // This comes before the refusals below, so a minor FixedLocator already on the axis is
    // accepted when the dictionary has no parameters for it.
    if (axis.minorLocator->name() == name && minorParams(*axis.minorLocator) == kw)
        return;
    // minorParams gives nothing for this class, so a dictionary read from an axis takes this path.
    // The threshold and base come from the axis' scale, which setAxisParm must therefore have set
    // already.
    if (name == "SymmetricalLogLocator" && !kw.contains("linthresh")) {
        // Without parameters the locator follows the axis' own transform.
        if (axis.scale.name != "symlog")
            throw std::invalid_argument(
                where + ": Either transform, or both linthresh and base, must be provided.");
        axis.minorLocator =
            std::make_unique<SymmetricalLogLocator>(axis.scale.linthresh, axis.scale.base);
        return;
    }
    // The dictionary carries no positions for minor ticks, so there is nothing to build a new
    // fixed locator from.
    if (name == "FixedLocator")
        throw std::invalid_argument(where +
                                    ": FixedLocator.__init__() missing 1 required positional "
                                    "argument: 'locs'");
    if (name == "AutoMinorLocator") {
        // Built directly because makeLocator does not know this name.
        axis.minorLocator = std::make_unique<AutoMinorLocator>();
        return;
    }
    // The old locator is read for its parameters before the assignment replaces it. If makeLocator
    // throws, the axis keeps the old one.
    axis.minorLocator = makeLocator(name, carriedKeywords(name, kw, *axis.minorLocator));
}

// The 3-D axes behind a z-axis read or write; other axes have no z axis.
Axes3D &axes3d(Axes &ax, const std::string &axobname)
{
    // The cast is the test: a null result means the axes is not three-dimensional, and the message
    // is worded like Python's error for a missing attribute.
    auto *a3 = dynamic_cast<Axes3D *>(&ax);
    if (!a3)
        throw std::invalid_argument("AttributeError: the axes " + axobname +
                                    " has no attribute 'zaxis'");
    return *a3;
}

} // namespace

std::vector<std::string> Figurestore::orvlocator()
{
    return locatorNames();
}

std::vector<std::string> Figurestore::orvformatter()
{
    return formatterNames();
}

// Major tick positions of one axis. Any letter other than 'x' and 'z' is taken as y, as in the two
// functions below; 'z' throws on axes that are not 3-D.
std::vector<double> Figurestore::majorTicks(const std::string &axobname, char letter)
{
    Axes &ax = *axs.at(axobname).ax;
    if (letter == 'x')
        return ax.get_xticks();
    if (letter == 'z')
        return axes3d(ax, axobname).get_zticks();
    return ax.get_yticks();
}

// Reads one axis into the dictionary that setAxisParm accepts. Most values come straight from the
// axis object; the side of a 3-D axis, the tick-label prefix and suffix, and the function of a
// function formatter come from the extras, where setAxisParm left them.
ValueDict Figurestore::getAxisParm(const std::string &axobname, char letter)
{
    const FigAxes &a = axs.at(axobname);
    const Axes &ax = *a.ax;
    const bool isX = letter == 'x', isZ = letter == 'z';
    // For z the helper throws on 2-D axes, so ax3->zaxis on the next line has an object behind it.
    // For x and y a null pointer is normal and later means that the axes is 2-D.
    const Axes3D *ax3 = isZ ? &axes3d(*a.ax, axobname) : dynamic_cast<const Axes3D *>(&ax);
    const Axis &axis = isX ? ax.xaxis : isZ ? ax3->zaxis : ax.yaxis;
    const std::string L(1, letter);
    // Puts the axis letter between two parts of a key: "fontsize_" and "tl" give "fontsize_xtl"
    // for x and "fontsize_ytl" for y. Keys that begin with the letter are built from L instead.
    auto key = [&](const char *pre, const char *post = "") { return pre + L + post; };
    auto extra = [&](const std::string &k, Value fallback) {
        const Value *v = a.extras.find(k);
        return v ? *v : fallback;
    };
    // Checked before anything is written, so an axis without major ticks gives an exception and no
    // partial dictionary.
    const std::vector<double> ticks = majorTicks(axobname, letter);
    if (ticks.empty())
        throw std::out_of_range("the " + L + " axis of " + axobname +
                                " has no major ticks to read its tick style from");

    ValueDict d;
    const std::string locName = axis.majorLocator->name();
    // A z axis records no tick list for fixed ticks, only the locator's nbins.
    if (locName == "FixedLocator" && !isZ) {
        // Positions and label texts go into two parallel lists, which setAxisParm turns back into
        // a FixedLocator and a FixedFormatter.
        ValueList t, labels;
        for (double v : ticks)
            t.emplace_back(v);
        for (const std::string &s : isX ? ax.get_xticklabels() : ax.get_yticklabels())
            labels.emplace_back(s);
        d.set(L + "ticks", ValueDict{{"ticks", Value::list(t)}, {"labels", Value::list(labels)}});
    }
    const auto [lo, hi] = isX ? ax.get_xlim() : isZ ? ax3->get_zlim() : ax.get_ylim();
    d.set(L + "label", axis.label);
    d.set(L + "labelloc", axis.labelLoc);
    d.set(key("pad_", "l"), axis.labelpad);
    d.set(key("fontname_", "l"), axis.labelFont.family);
    d.set(key("fontstyle_", "l"), axis.labelFont.style);
    d.set(key("fontweight_", "l"), fontWeightValue(axis.labelFont.weight));
    d.set(key("fontsize_", "l"), axis.labelSize);
    d.set(key("fontcolor_", "l"), hex(axis.labelColor));
    d.set(L + "lim", Value::tuple({lo, hi}));
    // mplot3d draws its ticks where its view puts them, and only "top" changes its labels:
    // the side is kept as given. Every axis of a 3-D axes is a horizontal axis in matplotlib,
    // ticks "bottom".
    if (ax3)
        d.set(L + "axisPos", extra(L + "axisPos", "bottom"));
    else
        d.set(L + "axisPos",
              axis.ticksPosition.empty() ? (isX ? "bottom" : "left") : axis.ticksPosition);
    d.set(L + "locator", locName);
    d.set(L + "lctvalue", locatorParams(*axis.majorLocator));
    d.set(L + "mlocator", axis.minorLocator->name());
    d.set(L + "mlctvalue", minorParams(*axis.minorLocator));
    d.set(L + "fmt", axis.majorFormatter->name());
    // A function formatter keeps no name of its function: the one applied is read back.
    const Value *funcGiven = a.extras.find(L + "fmtvalue");
    // For "Scale Factor" this returns the dictionary with its func and parm entries as it was
    // applied. A function formatter with nothing in the extras gives the empty func entry of
    // formatterParams.
    d.set(L + "fmtvalue", axis.majorFormatter->name() == "FuncFormatter" && funcGiven
                              ? *funcGiven
                              : Value(formatterParams(*axis.majorFormatter)));
    d.set(key("fontname_", "tl"), axis.tickFont.family);
    d.set(key("fontstyle_", "tl"), axis.tickFont.style);
    d.set(key("fontweight_", "tl"), fontWeightValue(axis.tickFont.weight));
    d.set(key("fontsize_", "tl"), axis.tickLabelSize);
    if (!isZ) {
        d.set(key("prefix_", "tl"), extra(key("prefix_", "tl"), ""));
        d.set(key("suffix_", "tl"), extra(key("suffix_", "tl"), ""));
    }
    d.set(key("direction_major", "t"), axis.tickDirection);
    d.set(key("length_major", "t"), axis.majorTickLength);
    d.set(key("width_major", "t"), axis.majorTickWidth);
    d.set(key("color_major", "t"), hex(axis.tickColor));
    d.set(key("pad_major", "t"), axis.tickPad);
    // An unset minor direction follows the major one, so the value reported is the one in effect.
    // The minor colour below works the same way.
    d.set(key("direction_minor", "t"), axis.minorTickDirection.value_or(axis.tickDirection));
    d.set(key("length_minor", "t"), axis.minorTickLength);
    d.set(key("width_minor", "t"), axis.minorTickWidth);
    d.set(key("color_minor", "t"), hex(axis.minorTickColor.value_or(axis.tickColor)));
    d.set(L + "tl_deg", axis.tickLabelRotation);
    d.set(key("color_", "tl"), hex(axis.tickLabelColor));
    return d;
}

// Applies a dictionary to one axis in numbered steps. Limits come first, then scale, major
// locator, minor locator and formatter; moving a locator or formatter ahead of the scale would let
// the scale change discard it. Bad values throw std::invalid_argument where they are checked,
// which can be after earlier steps have taken effect.
void Figurestore::setAxisParm(const std::string &axobname, char letter, const ValueDict &p)
{
    FigAxes &a = axs.at(axobname);
    Axes &ax = *a.ax;
    const bool isX = letter == 'x', isZ = letter == 'z';
    // As in getAxisParm, z on 2-D axes throws here, before anything is changed; for x and y a null
    // pointer selects the 2-D handling in step 10.
    Axes3D *ax3 = isZ ? &axes3d(ax, axobname) : dynamic_cast<Axes3D *>(&ax);
    Axis &axis = isX ? ax.xaxis : isZ ? ax3->zaxis : ax.yaxis;
    const std::string L(1, letter);
    auto key = [&](const char *pre, const char *post = "") { return pre + L + post; };
    const std::string where = L + "axisparm";

    // 1-2: label, its font, distance and place.
    const FontSpec labelFont =
        fontOf(p, where, key("fontname_", "l").c_str(), key("fontstyle_", "l").c_str(),
               key("fontweight_", "l").c_str());
    // All label values are read and checked before the first is stored, so a bad font, colour or
    // location leaves the whole label as it was.
    const double labelSize = p.at(key("fontsize_", "l")).toDouble();
    const std::string label = p.at(L + "label").text();
    const double labelpad = p.at(key("pad_", "l")).toDouble();
    const Rgba labelColor = toRgba(p.at(key("fontcolor_", "l")));
    // set_zlabel takes no location: "zlabelloc" is not read.
    std::string loc = axis.labelLoc;
    if (!isZ) {
        // x accepts "left", "center" and "right"; y accepts "bottom", "center" and "top". A word
        // of the other axis is refused, so "top" throws for x.
        loc = p.at(L + "labelloc").text();
        if (loc != "center" && loc != (isX ? "left" : "bottom") && loc != (isX ? "right" : "top"))
            throw std::invalid_argument(L + "axisparm: \"" + L + "labelloc\": '" + loc +
                                        "' is not a valid label location");
    }
    axis.label = label;
    axis.labelFont = labelFont;
    axis.labelSize = labelSize;
    axis.labelColor = labelColor;
    axis.labelpad = labelpad;
    axis.labelLoc = loc;

    // 3: limits, passed whole.
    const Value &lim = p.at(L + "lim");
    if (!lim.isSequence() || lim.items().size() != 2)
        throw std::invalid_argument(L + "axisparm: \"" + L + "lim\" must be a pair of numbers");
    // The two ends are not sorted, so the pair (10, 0) is passed on in that order.
    const double lo = lim.items()[0].toDouble(), hi = lim.items()[1].toDouble();
    if (isX)
        ax.set_xlim(lo, hi);
    else if (isZ)
        ax3->set_zlim(lo, hi);
    else
        ax.set_ylim(lo, hi);

    // 4: scale and major locator.
    auto setScale = [&](ScaleSpec s) {
        // The scale goes through the axes' own setters because they also reset the axis' locators;
        // the code below relies on this and installs its locators afterwards.
        if (isX)
            ax.set_xscale(s);
        else if (isZ)
            ax3->set_zscale(s);
        else
            ax.set_yscale(s);
    };
    const std::string locator = p.at(L + "locator").text();
    if (locator == "StrCategoryLocator") {
        // A category axis keeps its own scale and ticks.
    } else if (locator == "LogLocator") {
        // The scale follows from the choice of locator: there is no key for it in the dictionary,
        // and a log locator means a log axis.
        setScale(ScaleSpec{"log"});
        axis.majorLocator = makeLocator(locator, p.at(L + "lctvalue").dict());
    } else if (locator == "SymmetricalLogLocator") {
        ScaleSpec s{"symlog"};
        setScale(s);
        const ValueDict &kw = p.at(L + "lctvalue").dict();
        // All three entries are read without a fallback, matching locatorParams, which writes all
        // three for this class. As in makeLocator, numticks is set once the object exists because
        // the constructor does not take it.
        auto sl = std::make_unique<SymmetricalLogLocator>(kw.at("linthresh").toDouble(),
                                                          kw.at("base").toDouble());
        sl->setNumticks(int(kw.at("numticks").toInt()));
        axis.majorLocator = std::move(sl);
    } else if (locator == "FixedLocator") {
        // The scale is left alone here, so fixed ticks can sit on a log axis as well as on a
        // linear one.
        const ValueDict &t = p.at(L + "ticks").dict();
        std::vector<double> locs;
        for (const Value &v : t.at("ticks").items())
            locs.push_back(v.toDouble());
        std::vector<std::string> labels;
        for (const Value &v : t.at("labels").items())
            labels.push_back(v.text());
        const Value &nb = p.at(L + "lctvalue").dict().at("nbins");
        axis.majorLocator = std::make_unique<FixedLocator>(
            locs, nb.isNone() ? std::nullopt : std::optional<int>(int(nb.toInt())));
        // The labels need a formatter of their own. Step 5 leaves it in place when the format is
        // "FixedFormatter" and replaces it when another one is named.
        axis.majorFormatter = std::make_unique<FixedFormatter>(labels);
    } else {
        // The previous locator is taken before the scale resets it.
        const ValueDict kw =
            carriedKeywords(locator, p.at(L + "lctvalue").dict(), *axis.majorLocator);
        // Every remaining locator puts the axis back on a linear scale, which is how a log axis is
        // left again.
        setScale(ScaleSpec{"linear"});
        // Switching from LogLocator with base 10 and numticks "auto" to MultipleLocator drops
        // numticks and carries base over, giving ticks at multiples of 10.
        axis.majorLocator = makeLocator(locator, kw);
    }
    // The minor locator, which a scale change has just reset. A dictionary without it
    // leaves the axis' own.
    if (const Value *minor = p.find(L + "mlocator"); minor && minor->isText()) {
        // Missing parameters, or ones that are not a dictionary, count as none given, so the
        // locator is built with its defaults.
        const Value *mkw = p.find(L + "mlctvalue");
        applyMinorLocator(axis, minor->text(), mkw && mkw->isDict() ? mkw->dict() : ValueDict{},
                          where + ": \"" + L + "mlocator\"");
    }

    // 5: major formatter.
    const std::string fmt = p.at(L + "fmt").text();
    // Only "Scale Factor" is acted on. With any other function the axis keeps the formatter it has
    // at this point, and the extras are not changed.
    if (fmt == "FuncFormatter") {
        const ValueDict &fv = p.at(L + "fmtvalue").dict();
        const Value &func = fv.at("func");
        if (func.isText() && func.text() == "Scale Factor") {
            // The factor, prefix and suffix are put into funcparm() before the formatter is cloned
            // below, so the clone is taken with this axis' values in place.
            funcparm().scalfactor = fv.at("parm").dict().at("scalfactor");
            // The labels' prefix and suffix belong to the same one formatter.
            if (!isZ)
                for (auto [k, field] : {std::pair{key("prefix_", "tl"), &funcparm().prefix},
                                        std::pair{key("suffix_", "tl"), &funcparm().suffix}})
                    if (const Value *v = p.find(k); v && v->isText())
                        *field = v->text();
            axis.majorFormatter = orvfuncformater().front().second->clone();
            // Kept whole, since getAxisParm has no other source for the function's name and
            // factor.
            a.extras.set(L + "fmtvalue", fv);
        }
    } else if (fmt != "StrCategoryFormatter" && fmt != "FixedFormatter") {
        // The two excluded names would make makeFormatter throw. A category axis keeps its own
        // formatter, and the fixed one was installed together with its locator.
        axis.majorFormatter = makeFormatter(fmt, p.at(L + "fmtvalue").dict());
    }

    // 6-9: tick-label font, tick marks, tick-label rotation and colour.
    axis.tickFont = fontOf(p, where, key("fontname_", "tl").c_str(),
                           key("fontstyle_", "tl").c_str(), key("fontweight_", "tl").c_str());
    axis.tickLabelSize = p.at(key("fontsize_", "tl")).toDouble();
    // Prefix and suffix are remembered whatever the formatter is, so they are still in the
    // dictionary when the user later switches to the function formatter. A z axis has neither.
    if (!isZ)
        for (const std::string &k : {key("prefix_", "tl"), key("suffix_", "tl")})
            if (const Value *v = p.find(k))
                a.extras.set(k, *v);
    // Checked before it is stored; the minor direction below is held to the same three words.
    const std::string direction = p.at(key("direction_major", "t")).text();
    if (direction != "in" && direction != "out" && direction != "inout")
        throw std::invalid_argument(L +
                                    "axisparm: direction must be 'in', 'out' or 'inout', "
                                    "not '" +
                                    direction + "'");
    axis.tickDirection = direction;
    axis.majorTickLength = p.at(key("length_major", "t")).toDouble();
    axis.majorTickWidth = p.at(key("width_major", "t")).toDouble();
    axis.tickColor = toRgba(p.at(key("color_major", "t")));
    axis.tickPad = p.at(key("pad_major", "t")).toDouble();
    const std::string minorDirection = p.at(key("direction_minor", "t")).text();
    if (minorDirection != "in" && minorDirection != "out" && minorDirection != "inout")
        throw std::invalid_argument(L +
                                    "axisparm: direction must be 'in', 'out' or 'inout', "
                                    "not '" +
                                    minorDirection + "'");
    // From here on the minor ticks have a direction of their own and no longer follow the major
    // one. The same holds for the minor colour set below.
    axis.minorTickDirection = minorDirection;
    axis.minorTickLength = p.at(key("length_minor", "t")).toDouble();
    axis.minorTickWidth = p.at(key("width_minor", "t")).toDouble();
    axis.minorTickColor = toRgba(p.at(key("color_minor", "t")));
    axis.tickLabelRotation = p.at(L + "tl_deg").toDouble();
    axis.tickLabelColor = toRgba(p.at(key("color_", "tl")));

    // 10: side of the ticks (and, for x, of the label).
    const std::string side = p.at(L + "axisPos").text();
    // On 3-D axes x, y and z all take the words of a horizontal axis, so "left" is refused for a
    // 3-D y axis though it is valid for a 2-D one.
    const std::vector<std::string> sides =
        isX || ax3 ? std::vector<std::string>{"top", "bottom", "both", "default", "none"}
                   : std::vector<std::string>{"left", "right", "both", "default", "none"};
    if (std::find(sides.begin(), sides.end(), side) == sides.end())
        throw std::invalid_argument(L + "axisparm: \"" + L + "axisPos\": '" + side +
                                    "' is not a tick position");
    if (ax3) {
        // The extras hold the copy that getAxisParm reads back; the array below, in the order x,
        // y, z, hands the side to the 3-D axes. The early return keeps the 2-D label and tick
        // sides out of it.
        a.extras.set(L + "axisPos", side);
        ax3->ticksPositions[isX ? 0 : isZ ? 2 : 1] = side;
        return;
    }
    // set_ticks_position; the x applier moves the label along (set_label_position), the y
    // applier leaves it on its side.
    if (isX) {
        // "both", "default" and "none" name no single side, so the label stays where it was.
        if (side == "top" || side == "bottom")
            axis.labelPosition = side;
    } else if (axis.labelPosition.empty()) {
        // Fixes the y label to the side it is on now, and so has to run before ticksPosition is
        // overwritten. With ticks on the right and no label side recorded, moving the ticks to
        // "left" leaves the label on the right. Once a side is recorded, later calls do not change
        // it.
        axis.labelPosition = axis.ticksPosition == "right" ? "right" : "left";
    }
    axis.ticksPosition = side;
}

} // namespace orvane::visualization
