#pragma once

#include "lib/plot/artist.h"
#include "lib/plot/gridspec.h"
#include "lib/value/value.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {

class Axes;

// One setting of an artist kind in the value forms the settings dictionaries use: colours as
// "#rrggbbaa" text, sizes as floats, missing values as none. Setters throw
// std::invalid_argument naming the key for a value they refuse, and leave the artist as it was.
struct ArtistProperty {
    std::string key;
    std::function<Value(const Artist &)> get;
    std::function<void(Artist &, const Value &)> set;
};
using PropertyTable = std::vector<ArtistProperty>;

// What the best legend place keeps clear of (matplotlib's _auto_legend_data), in display
// pixels of the axes box, origin lower left.
struct LegendObstacles {
    Bbox box;
    std::function<double(double)> px, py; // data to display pixels
    std::vector<std::vector<std::pair<double, double>>> lines;
    std::vector<std::pair<double, double>> offsets;
    std::vector<Bbox> patches;
};

// How an artist's colours come from data, for a colour bar: a colour map through a norm over
// values, or bands between levels.
struct ColorMapping {
    std::string cmap;
    int lut = 0;
    std::shared_ptr<Norm> norm; // may be unscaled
    // The values that scale an unscaled norm; an image whose norm is scaled leaves them out.
    std::vector<double> values;
    std::vector<double> levels;
    std::vector<Rgba> bandColors;
    // A filled contour's colours beyond its end levels, where it is extended.
    std::optional<Rgba> bandUnder, bandOver;
};

// The headless half of an artist kind: its data limits, what it puts in the legend's way and
// its property table. The drawing half lives with the view (artistview.h).
class ArtistKindModel {
public:
    virtual ~ArtistKindModel() = default;
    // The kind's name in messages ("Line2D").
    virtual std::string name() const = 0;
    // Adds the artist's extent to its axes' data limits (relim).
    virtual void updateLimits(const Artist &, Axes &) const {}
    virtual void legendObstacles(const Artist &, LegendObstacles &) const {}
    // None for an artist coloured directly.
    virtual std::optional<ColorMapping> colorMapping(const Artist &) const { return {}; }
    // Shown in a legend when its label does not start with "_" (texts never are).
    virtual bool inLegend() const { return true; }
    // Keys in a fixed order: the artist's own first, then the shared ones.
    virtual const PropertyTable &properties() const = 0;
};

// A model record for artists of class A: the casts done once.
template <typename A> class ArtistModelOf : public ArtistKindModel {
public:
    void updateLimits(const Artist &a, Axes &ax) const final
    {
        limits(static_cast<const A &>(a), ax);
    }
    void legendObstacles(const Artist &a, LegendObstacles &o) const final
    {
        obstacles(static_cast<const A &>(a), o);
    }
    std::optional<ColorMapping> colorMapping(const Artist &a) const final
    {
        return mapping(static_cast<const A &>(a));
    }

protected:
    virtual void limits(const A &, Axes &) const {}
    virtual void obstacles(const A &, LegendObstacles &) const {}
    virtual std::optional<ColorMapping> mapping(const A &) const { return {}; }
};

// The record of a kind; throws std::out_of_range naming the kind when none is registered.
const ArtistKindModel &artistKindModel(Artist::Kind kind);
// A kind number no other kind has, for a kind added at run time.
Artist::Kind newArtistKind();
// Registers (or replaces) the model record of a kind. The built-in kinds register themselves.
void registerArtistKindModel(Artist::Kind kind, std::unique_ptr<ArtistKindModel> model);

// The artist's settings, every key of its table in order.
ValueDict artistProperties(const Artist &a);
// One setting by key; throws std::invalid_argument naming an unknown key.
Value artistProperty(const Artist &a, const std::string &key);
void setArtistProperty(Artist &a, const std::string &key, const Value &value);

// Checked value forms shared by the tables; `key` names the setting in messages.
double propertyNumber(const Value &v, const std::string &key);
double propertySize(const Value &v, const std::string &key); // finite and >= 0
std::string propertyText(const Value &v, const std::string &key);
// One of `allowed`, else the error lists them.
std::string propertyChoice(const Value &v, const std::string &key,
                           const std::vector<const char *> &allowed);
bool propertyFlag(const Value &v, const std::string &key);
Rgba propertyColor(const Value &v, const std::string &key);
// "#rrggbbaa".
Value colorValue(const Rgba &c);

// A table for artists of class A, built row by row with the common value forms.
template <typename A> class PropertyTableOf {
public:
    PropertyTableOf &add(std::string key, std::function<Value(const A &)> get,
                         std::function<void(A &, const Value &)> set)
    {
        m_rows.push_back({std::move(key),
                          [get](const Artist &a) { return get(static_cast<const A &>(a)); },
                          [set](Artist &a, const Value &v) {
                              set(static_cast<A &>(a), v);
                              a.touch();
                          }});
        return *this;
    }
    PropertyTableOf &number(const std::string &key, double A::*m)
    {
        return add(
            key, [m](const A &a) { return Value(a.*m); },
            [m, key](A &a, const Value &v) { a.*m = propertyNumber(v, key); });
    }
    PropertyTableOf &size(const std::string &key, double A::*m)
    {
        return add(
            key, [m](const A &a) { return Value(a.*m); },
            [m, key](A &a, const Value &v) { a.*m = propertySize(v, key); });
    }
    PropertyTableOf &text(const std::string &key, std::string A::*m)
    {
        return add(
            key, [m](const A &a) { return Value(a.*m); },
            [m, key](A &a, const Value &v) { a.*m = propertyText(v, key); });
    }
    PropertyTableOf &choice(const std::string &key, std::string A::*m,
                            std::vector<const char *> allowed)
    {
        return add(
            key, [m](const A &a) { return Value(a.*m); },
            [m, key, allowed](A &a, const Value &v) { a.*m = propertyChoice(v, key, allowed); });
    }
    PropertyTableOf &flag(const std::string &key, bool A::*m)
    {
        return add(
            key, [m](const A &a) { return Value(a.*m); },
            [m, key](A &a, const Value &v) { a.*m = propertyFlag(v, key); });
    }
    PropertyTableOf &color(const std::string &key, Rgba A::*m)
    {
        return add(
            key, [m](const A &a) { return colorValue(a.*m); },
            [m, key](A &a, const Value &v) { a.*m = propertyColor(v, key); });
    }
    // None for a colour not set.
    PropertyTableOf &optionalColor(const std::string &key, std::optional<Rgba> A::*m)
    {
        return add(
            key, [m](const A &a) { return a.*m ? colorValue(*(a.*m)) : Value(); },
            [m, key](A &a, const Value &v) {
                a.*m = v.isNone() ? std::nullopt : std::optional(propertyColor(v, key));
            });
    }
    // The settings every artist shares, after the kind's own.
    PropertyTable withShared();
    PropertyTable take() { return std::move(m_rows); }

private:
    PropertyTable m_rows;
};

// label, visible, alpha, zorder, picker, clip_on, gid.
const PropertyTable &sharedProperties();

template <typename A> PropertyTable PropertyTableOf<A>::withShared()
{
    PropertyTable out = std::move(m_rows);
    for (const ArtistProperty &p : sharedProperties())
        out.push_back(p);
    return out;
}

} // namespace orvane::plot
