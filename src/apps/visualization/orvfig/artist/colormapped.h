#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "lib/plot/artist.h"
#include "lib/plot/gridspec.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLoggingCategory;

namespace orvane::plot {
struct Colorbar;
} // namespace orvane::plot

namespace orvane::frame {
class Column;
} // namespace orvane::frame

namespace orvane::visualization {

// A two-dimensional block of values, row-major (rows along y, columns along x), as the field
// wrappers keep their "z". Shared between a wrapper and its copies.
struct ZData {
    size_t rows = 0, cols = 0;
    std::vector<double> values;
    double at(size_t r, size_t c) const { return values[r * cols + c]; }
};

// The cells of `f` from row `r0` and column `c0` on as a block: numeric columns read whole,
// the cells of others one by one, a number as it is and anything else (a text) NaN.
std::shared_ptr<ZData> frameBlock(const frame::Frame &f, size_t r0 = 0, size_t c0 = 0);

// Stores a block as a frame under `key` (made when the form is written) and reads it back
// (columns 0..n-1, rows 0..m-1).
void putZData(StoredForm &hf, const std::string &key, std::shared_ptr<const ZData> z);
std::shared_ptr<ZData> getZData(const h5::HDFStore &hf, const std::string &key);

// One column stored under `key` as a one-column frame labelled 0 (x and y of a field), made
// by `column` when the form is written.
void putColumn(StoredForm &hf, const std::string &key, std::function<frame::Column()> column);
std::vector<double> getColumn(const h5::HDFStore &hf, const std::string &key);

// 0, 1, ..., n - 1: the cell positions of a block drawn by index.
std::vector<double> indexGrid(size_t n);

// A pair of names ("longnames", "units") as the figure file keeps it, and read back from an
// info dict; a missing or malformed entry gives `fallback`.
using NamePair = std::pair<std::string, std::string>;
Value namePairValue(const NamePair &p);
NamePair namePairOf(const ValueDict &info, const char *key, NamePair fallback);

// Refuses a constructor's settings that are neither a dict nor none.
void checkPlotparmArg(const Value &plotparm);

// The smallest and largest finite values; throws std::invalid_argument naming `what` when
// there is none (an empty or all-missing field has no colour limits).
std::pair<double, double> finiteLimits(const std::vector<double> &v, const std::string &what);

// A colour bar drawn by a wrapper, with what it took from its parent axes: taking it off
// gives the parent its cell and box back, so bars never accumulate on repeated restyling.
class WrapperColorbar {
public:
    WrapperColorbar() = default;
    WrapperColorbar(const WrapperColorbar &) = delete;
    WrapperColorbar &operator=(const WrapperColorbar &) = delete;
    ~WrapperColorbar() = default;

    // A bar for `mappable` beside `ax` with the placement keys "location", "pad",
    // "fraction", "aspect" of `placement` and the label; replaces a bar already shown.
    void draw(const plot::Artist &mappable, plot::Axes *ax, const ValueDict &placement,
              const std::string &label = {});
    // Takes the bar off its figure (nothing when none is shown). Never throws.
    void remove();
    plot::Colorbar *bar() const { return m_bar; }
    explicit operator bool() const { return m_bar != nullptr; }

private:
    plot::Colorbar *m_bar = nullptr;
    plot::Axes *m_parent = nullptr;
    std::optional<plot::SubplotSpec> m_parentSpec;
    plot::Bbox m_parentPosition;
    std::string m_parentAnchor;
};

// The settings of the colour-mapped wrappers: "cmap" {"name", "lut"}, "norm" {"normtype",
// "value"}, "alpha", the colour-bar placement and look, "legend". Checked whole before
// anything is applied.
struct MappedLook {
    std::string cmap;
    int lut = 256;
    std::shared_ptr<plot::Norm> norm;
    std::optional<double> alpha;
    std::optional<std::string> legend;
    bool barvis = true;
};
// Reads and checks `p`; a missing key or a refused value throws naming the key. With
// "barvis" true the colour-bar keys are tried on a scratch bar, so that applying them later
// cannot fail half-way.
MappedLook checkMappedLook(const ValueDict &p);

// Tries the colour-bar keys of `p` (placement and look) on a scratch bar mapping through
// `cmap` and `norm`: a refused key throws here, before a shown bar is touched.
void checkColorbarLook(const ValueDict &p, const std::string &cmap, const plot::Norm &norm);
// `p` with an edited "clim" made the norm's limits, when the norm itself is as in `before`.
ValueDict withClimApplied(const ValueDict &p, const Value &before);
// Shows `bar` for `mappable` beside `ax`, placed and styled from the colour-bar keys of `p`.
void showColorbar(WrapperColorbar &bar, const plot::Artist &mappable, plot::Axes *ax,
                  const ValueDict &p);

// The first-draw settings: "cmap" {"name": cmap, "lut": 256}, "norm" Normalize over
// [vmin, vmax] ("vmax" first), "alpha" 1.
ValueDict firstMappedSettings(const std::string &cmap, double vmin, double vmax);
// "norm" as firstMappedSettings() writes it: Normalize over [vmin, vmax] ("vmax" first).
ValueDict normSettings(double vmin, double vmax);
// Labels the axes of a drawn field or cloud and takes its margins away.
void labelAxes(plot::Axes *ax, const std::string &xlabel, const std::string &ylabel);
// "location" "right", "pad" 0.05, "fraction" 0.1, "aspect" 20.
ValueDict defaultPlacement();

// A checked look on a mapped artist: its map, a copy of its norm (unset limits taken from
// `values`) and its opacity, and the label when the look gives one and `labelled`.
template <class A>
void applyMapping(A &a, const MappedLook &look, const std::vector<double> &values,
                  bool labelled = true)
{
    a.cmap = look.cmap;
    a.lut = look.lut;
    a.norm = std::shared_ptr<plot::Norm>(look.norm->clone());
    a.norm->autoscaleNone(values);
    a.set_alpha(look.alpha);
    if (labelled && look.legend)
        a.set_label(*look.legend);
    a.touch();
}

// The base of the field wrappers (image, colour mesh, 2-D histogram, contours): a mapped
// artist with an optional colour bar, restyled from one settings dictionary. parmsetter()
// checks the whole dictionary first and changes nothing when it is refused; a failure is
// written to stdout and logged as "newparm has error, return old parm".
class ColorMappedArtist : public FigArtist {
public:
    using FigArtist::save;
    bool save(StoredForm &hf, StoredGroup &artistgroup) override;
    void parmsetter(const Value &newparm) override;
    // Checks `newparm` whole, then applies it to the drawing and its colour bar without a
    // redraw; returns the settings as now shown. Throws on a refusal, nothing changed then.
    ValueDict setquadmeshparm(const Value &newparm);
    void remove() override;
    plot::Colorbar *colorbar() const { return m_colorbar.bar(); }

protected:
    ColorMappedArtist() = default;
    // Refuses settings that are neither a dict nor none (checkPlotparmArg), then takes the
    // name, axes and settings; the kind's failures are logged on `category`.
    ColorMappedArtist(std::string name, plot::Axes *ax, Value plotparm,
                      const QLoggingCategory &(*category)());
    // Stored settings are applied when they are a dict; anything else leaves the first look.
    void restore(const ValueDict &info) override;
    // Whether the kind's files keep the older two-step info (writeInfoInTwoSteps()).
    virtual bool infoInTwoSteps() const { return false; }
    // Checks `p` beyond the common keys (kind-specific keys); throws naming the key.
    virtual void checkExtra(const ValueDict &p, const MappedLook &look) const;
    // Applies a checked look to the drawing (norm, map, opacity, label and the kind's own
    // keys), then the colour bar follows "barvis". Must not fail once checked.
    virtual void restyle(const ValueDict &p, const MappedLook &look) = 0;
    // The artist the colour bar maps (null before drawing).
    virtual const plot::Artist *mappable() const = 0;
    // Takes the drawn artists off the axes (the colour bar is removed by the base).
    virtual void removeDrawn() = 0;
    // The category given at construction.
    virtual const QLoggingCategory &category() const;
    // Shows or hides the bar as "barvis" says, styled from `p`.
    void placeColorbar(const ValueDict &p, const MappedLook &look);
    // The bar of the first drawing, labelled `label`, and the settings read back from it.
    ValueDict firstColorbar(const std::string &label, const plot::Artist &mapped);
    // Takes `a` off the axes when both are there.
    void takeOff(const plot::Artist *a) const;
    // Refuses to draw without axes, naming `what` is drawn.
    void requireAxes(const char *what) const;

    WrapperColorbar m_colorbar;
    // Colour limits a restyle measured anew (a re-drawn field): the settings kept take them
    // in place of the norm's stale ones, so that they say what is shown.
    std::optional<std::pair<double, double>> m_measured;

private:
    const QLoggingCategory &(*m_category)() = nullptr;
};

// A field kind that draws one mapped artist of class A: the colour bar maps it, and it is the
// drawing taken off.
template <class A> class SingleMappedArtist : public ColorMappedArtist {
public:
    A *artist() const { return m_drawn; }

protected:
    using ColorMappedArtist::ColorMappedArtist;
    const plot::Artist *mappable() const override { return m_drawn; }
    void removeDrawn() override
    {
        takeOff(m_drawn);
        m_drawn = nullptr;
    }

    A *m_drawn = nullptr;
};

} // namespace orvane::visualization
