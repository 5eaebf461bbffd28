/*
 * Holds the behaviour of a plot: the figure, its axes, their x and y axis settings and the artists
 * the axes own. A plotting call checks its input, builds an artist, hands it to the axes through
 * add_artist, widens the axes' data limits with finite values, and then lets autoscale_view turn
 * those limits into view limits. Axes that share an axis pass limit calls on to the one that owns
 * it, so view limits live in one place. Ticks, labels and box positions are worked out on demand
 * from the current limits and figure size, on clones of the locators and formatters. A figure can
 * also copy itself whole, with the pointers between its axes redirected to the copies.
 */
#include "lib/plot/figure.h"

#include "lib/parallel/pool.h"
#include "lib/plot/artistkind.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/check_p.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/contour.h"
#include "lib/plot/detachedformatter.h"
#include "lib/plot/finitescan.h"
#include "lib/plot/histogram.h"
#include "lib/plot/meshcells.h"
#include "lib/plot/polaraxes.h"
#include "lib/value/format.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace orvane::plot {

// ---- artists ----

std::unique_ptr<Artist> Scatter::clone() const
{
    // The copy still shares the norm with this scatter; Figure::snapshot gives the copies their
    // own norms afterwards.
    return std::make_unique<Scatter>(*this);
}

// A point is masked when its own colour value or its own size is NaN or infinite. The length
// checks keep index i inside the arrays: a single value or size stretched over many points belongs
// to no one point and masks none. The caller keeps i below x.size().
bool Scatter::masked(size_t i) const
{
    return (norm && array.size() == x.size() && !std::isfinite(array[i])) ||
           (sizes.size() == x.size() && !std::isfinite(sizes[i]));
}

// Wraps the one index in a span so that a single point and a batch take their colours by the same
// path.
Rgba Scatter::faceColor(size_t i) const
{
    return faceColors(std::span<const size_t>(&i, 1))[0];
}

// Gives one colour for each requested index, in the order asked. Mapped values win over facecolors
// when both an array and a norm are present, and a point with neither comes out fully transparent.
std::vector<Rgba> Scatter::faceColors(std::span<const size_t> points) const
{
    std::vector<Rgba> out;
    out.reserve(points.size());
    if (!array.empty() && norm) {
        const Colormap &cm = colormap(cmap, lut);
        if (norm->scaled()) {
            // A scaled norm maps each value on its own: one copy maps them all at once.
            std::vector<double> values(points.size());
            // Values repeat when there are fewer of them than points: with one value every index
            // gives k % 1 = 0, so all points take it.
            for (size_t k = 0; k < points.size(); ++k)
                values[k] = array[points[k] % array.size()];
            // Applying a norm may autoscale it, so the work is done on a clone. The original can
            // be shared with other artists or a colour bar and must not change from a const
            // method.
            std::unique_ptr<Norm> n = norm->clone();
            const bool indices = n->givesIndices();
            for (const double t : (*n)(values))
                out.push_back(cm.ofNorm(t, indices, m_alpha));
            return out;
        }
        for (size_t i : points) {
            const double v = array[i % array.size()];
            // The norm is already scaled by scatter(); mapping one value does not rescale it.
            std::unique_ptr<Norm> n = norm->clone();
            const double t = (*n)(v);
            out.push_back(cm.ofNorm(t, n->givesIndices(), m_alpha));
        }
        return out;
    }
    for (size_t i : points) {
        // A point without colour still gets an entry, which keeps the result as long as the list
        // of points.
        if (facecolors.empty()) {
            out.push_back({0, 0, 0, 0});
            continue;
        }
        Rgba c = facecolors[i % facecolors.size()];
        // The artist's alpha replaces the colour's own and does not multiply it: 0.5 over a colour
        // with alpha 0.8 gives 0.5, not 0.4.
        if (m_alpha)
            c.a = *m_alpha;
        out.push_back(c);
    }
    return out;
}

std::unique_ptr<Artist> AxesImage::clone() const
{
    return std::make_unique<AxesImage>(*this);
}

Rgba AxesImage::cellColor(int row, int col) const
{
    // Cells are stored row by row: row 2, column 3 of an image 5 columns wide is 2 * 5 + 3 = 13.
    // Both factors are widened before the product, so a large image does not overflow int.
    const size_t i = size_t(row) * size_t(cols) + size_t(col);
    // Ready-made colours win, and are returned as stored: no norm, colormap or alpha is applied to
    // them.
    if (!rgba.empty())
        return rgba[i];
    const Colormap &cm = colormap(cmap, lut);
    // An infinite value is masked as NaN is: the bad colour.
    if (!std::isfinite(values[i]))
        return cm(NAN, m_alpha);
    // A clone for the same reason as in Scatter::faceColors: the norm may be shared, and mapping
    // may scale it.
    std::unique_ptr<Norm> n = norm->clone();
    const double t = (*n)(values[i]);
    return cm.ofNorm(t, n->givesIndices(), m_alpha);
}

std::unique_ptr<Artist> QuadMesh::clone() const
{
    return std::make_unique<QuadMesh>(*this);
}

Rgba QuadMesh::cellColor(size_t row, size_t col) const
{
    // Edges outnumber cells by one: 4 x edges bound 3 columns, so row 1, column 2 is value 1 * 3 +
    // 2 = 5. This fits a flat mesh, with a value per cell; a gouraud mesh is stored with a value
    // per point instead.
    const size_t cols = xedges.size() - 1;
    const double v = values[row * cols + col];
    const Colormap &cm = colormap(cmap, lut);
    // An infinite value is masked as NaN is: the bad colour.
    if (!std::isfinite(v))
        return cm(NAN, m_alpha);
    std::unique_ptr<Norm> n = norm->clone();
    const double t = (*n)(v);
    return cm.ofNorm(t, n->givesIndices(), m_alpha);
}

namespace {
// The position in this table is the location code, so "best" is 0 and "center" is 10. The order
// must not change. Adding a name also means changing the loop bound in legendLocCode, its list of
// accepted names and the range check in legendLocName.
const char *const kLocNames[] = {"best",         "upper right",  "upper left",  "lower left",
                                 "lower right",  "right",        "center left", "center right",
                                 "lower center", "upper center", "center"};
}

// Matches the name exactly, upper and lower case included. Nothing is returned after the loop, so
// the code relies on notInList to throw.
int legendLocCode(const std::string &name)
{
    for (int i = 0; i < 11; ++i)
        if (name == kLocNames[i])
            return i;
    notInList(name, "loc",
              {"best", "upper right", "upper left", "lower left", "lower right", "right",
               "center left", "center right", "lower center", "upper center", "center"});
}

// The range is checked before the table is read. legend() calls this for the check alone and drops
// the name.
const char *legendLocName(int code)
{
    if (code < 0 || code > 10)
        throw std::invalid_argument("loc must be between 0 and 10, not " + std::to_string(code));
    return kLocNames[code];
}

// ---- plot format ----

PlotFormat parsePlotFormat(const std::string &fmt)
{
    // No marker is also one of the colour letters "bgrcmykw", so the loop below can tell them
    // apart by one character. The digits here are markers only when they stand alone, since the
    // branch for "C" takes the digits that follow it.
    static const std::string markers = ".,ov^<>12348sp*hH+xXDd|_P";
    // Each part stays unset until a symbol names it, which lets the loop refuse a second colour,
    // marker or line style, and lets plot() tell "not given" from "given".
    PlotFormat out;
    // A whole-string colour ("C3", "0.5", "red") wins, as matplotlib checks it first.
    if (!fmt.empty() && fmt.size() > 1) {
        // The exception is an ordinary outcome here: "ro--" is no colour as a whole, so toRgba
        // throws and the loop takes it apart. A string of one character skips this test, so "1"
        // goes on to the loop and is read as a marker.
        try {
            out.color = toRgba(std::string_view(fmt));
            return out;
        } catch (const std::invalid_argument &) {
        }
    }
    size_t i = 0;
    // Throws on each call, so the code after a fail() runs only for valid input.
    auto fail = [&](const std::string &what) {
        throw std::invalid_argument(what + " in format string " + pythonTextRepr(fmt));
    };
    while (i < fmt.size()) {
        // Two-character styles are tried before single ones, or "--" would count as two line
        // styles and "-." as a line and a point marker. At the last character substr simply
        // returns one character, so neither test matches. "ro--" gives the colour r, the marker o
        // and the style "--".
        const std::string two = fmt.substr(i, 2);
        if (two == "--" || two == "-.") {
            if (out.linestyle)
                fail("Illegal format string " + pythonTextRepr(fmt) + "; two linestyle symbols");
            out.linestyle = two;
            i += 2;
            continue;
        }
        const char c = fmt[i];
        if (c == '-' || c == ':') {
            if (out.linestyle)
                fail("Illegal format string " + pythonTextRepr(fmt) + "; two linestyle symbols");
            out.linestyle = std::string(1, c);
        } else if (markers.find(c) != std::string::npos) {
            if (out.marker)
                fail("Illegal format string " + pythonTextRepr(fmt) + "; two marker symbols");
            out.marker = std::string(1, c);
        } else if (std::string("bgrcmykw").find(c) != std::string::npos) {
            if (out.color)
                fail("Illegal format string " + pythonTextRepr(fmt) + "; two color symbols");
            out.color = toRgba(std::string_view(&fmt[i], 1));
        } else if (c == 'C') {
            // Takes all digits after the C, so "C10o" is the cycle colour C10 and the marker o. A
            // C with no digit after it is refused.
            size_t j = i + 1;
            while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])))
                ++j;
            if (j == i + 1)
                fail("Unrecognized character C");
            if (out.color)
                fail("Illegal format string " + pythonTextRepr(fmt) + "; two color symbols");
            out.color = toRgba(std::string_view(fmt).substr(i, j - i));
            // The index already stands behind the digits, so the common step at the end of the
            // loop must be skipped.
            i = j;
            continue;
        } else {
            fail(std::string("Unrecognized character ") + c);
        }
        ++i;
    }
    // A marker given without a line style means markers alone: "o" draws no line, "o-" draws both.
    // When neither is given, both stay unset and the line keeps its defaults.
    if (out.marker && !out.linestyle)
        out.linestyle = "None";
    return out;
}

// ---- Axis ----

Axis::Axis()
{
    // All four tickers exist from the start: the copy constructor and the tick methods dereference
    // them without a null check.
    resetTickers();
}

// Written by hand because the tickers are held by unique_ptr. A field added to Axis has to be
// added to this list too; otherwise copies, snapshots of a figure among them, silently get its
// default.
Axis::Axis(const Axis &o)
    : scale(o.scale), label(o.label), labelSize(o.labelSize), tickLabelSize(o.tickLabelSize),
      margin(o.margin), autoscaleOn(o.autoscaleOn), inverted(o.inverted), gridMajor(o.gridMajor),
      gridMinor(o.gridMinor), gridColor(o.gridColor), gridLinestyle(o.gridLinestyle),
      gridLinewidth(o.gridLinewidth), gridAlpha(o.gridAlpha), labelColor(o.labelColor),
      tickDirection(o.tickDirection), majorTickLength(o.majorTickLength),
      majorTickWidth(o.majorTickWidth), minorTickLength(o.minorTickLength),
      minorTickWidth(o.minorTickWidth), tickColor(o.tickColor), tickLabelColor(o.tickLabelColor),
      tickLabelRotation(o.tickLabelRotation), tickPad(o.tickPad), categories(o.categories),
      ticksPosition(o.ticksPosition), labelFont(o.labelFont), tickFont(o.tickFont),
      labelpad(o.labelpad), labelLoc(o.labelLoc), labelPosition(o.labelPosition),
      minorTickDirection(o.minorTickDirection), minorTickColor(o.minorTickColor)
{
    // Cloned, not shared: setAxis stores the limits of one axis in a ticker, so two axes must not
    // use the same object.
    majorLocator = o.majorLocator->clone();
    minorLocator = o.minorLocator->clone();
    majorFormatter = o.majorFormatter->clone();
    minorFormatter = o.minorFormatter->clone();
}

Axis &Axis::operator=(const Axis &o)
{
    if (this != &o) {
        // Copy first, then move in: a throwing clone leaves this axis as it was.
        Axis copy(o);
        *this = std::move(copy);
    }
    return *this;
}

// Picks all four tickers by the current scale, so the scale has to be set first. Tickers installed
// before, such as the fixed ones of a box plot, are discarded.
void Axis::resetTickers(bool minorVisible)
{
    majorLocator = defaultMajorLocator(scale);
    minorLocator = defaultMinorLocator(scale, minorVisible);
    majorFormatter = defaultMajorFormatter(scale);
    minorFormatter = defaultMinorFormatter(scale);
}

// Stores a position as a type and an amount. "center" and "zero" are shorthands for halfway along
// the axes and for data value 0, and ignore the amount passed in. A bad type or a non-finite
// amount throws before the spine is changed.
void setSpinePosition(Spine &spine, const std::string &type, double amount)
{
    if (type == "center") {
        spine.positionType = "axes", spine.positionAmount = 0.5;
    } else if (type == "zero") {
        spine.positionType = "data", spine.positionAmount = 0;
    } else if (type == "outward" || type == "axes" || type == "data") {
        if (!std::isfinite(amount))
            throw std::invalid_argument("spine position amount must be finite, not " +
                                        std::to_string(amount));
        spine.positionType = type, spine.positionAmount = amount;
    } else {
        throw std::invalid_argument("'" + type +
                                    "' is not a valid value for position[0]; supported values "
                                    "are 'outward', 'axes', 'data'");
    }
}

// ---- Axes ----

Axes::Axes(Figure *figure, Bbox position) : m_figure(figure), m_position(position)
{
    // Defaults come from the figure's own settings, taken when the figure was made, not from the
    // global ones at this moment. The figure must therefore have its settings before any axes is
    // built on it.
    const RcParams &r = figure->rcParams();
    m_facecolor = r.axesFacecolor;
    // The order left, right, bottom, top is the index order of spines.
    const bool vis[4] = {r.spineLeft, r.spineRight, r.spineBottom, r.spineTop};
    for (int i = 0; i < 4; ++i) {
        spines[size_t(i)].visible = vis[i];
        spines[size_t(i)].color = r.axesEdgecolor;
        spines[size_t(i)].linewidth = r.axesLinewidth;
    }
    for (Axis *a : {&xaxis, &yaxis}) {
        const bool x = a == &xaxis;
        a->margin = x ? r.xmargin : r.ymargin;
        a->tickColor = a->tickLabelColor = x ? r.xtickColor : r.ytickColor;
        a->tickDirection = x ? r.xtickDirection : r.ytickDirection;
        a->tickLabelSize = x ? r.xtickLabelsize : r.ytickLabelsize;
        a->majorTickLength = x ? r.xtickMajorSize : r.ytickMajorSize;
        a->majorTickWidth = x ? r.xtickMajorWidth : r.ytickMajorWidth;
        a->labelSize = r.axesLabelsize;
        a->labelColor = r.axesLabelcolor;
        a->gridColor = r.gridColor;
        a->gridLinestyle = r.gridLinestyle;
        a->gridLinewidth = r.gridLinewidth;
        a->gridAlpha = r.gridAlpha;
        // Runs again after the Axis constructor because the settings decide whether minor ticks
        // show.
        a->resetTickers(x ? r.xtickMinorVisible : r.ytickMinorVisible);
    }
    for (Title *t : {&titleLeft, &titleCenter, &titleRight}) {
        t->fontsize = r.axesTitlesize;
        t->color = r.textColor;
    }
    if (r.axesGrid)
        grid(true, r.gridWhich, r.gridAxis);
}

// Returns the box as stored when original is set, and otherwise the box actually drawn, shrunk to
// fit an aspect. A data aspect takes precedence: with one set, neither the box aspect nor the
// colour bar's extensions are looked at. The stored box is not changed, so the result follows
// later changes of limits or figure size.
Bbox Axes::get_position(bool original) const
{
    if (original)
        return m_position;
    if (!m_aspect) {
        if (!m_boxAspect && !m_colorbar)
            return m_position;
        const auto [fw, fh] = m_figure->get_size_inches();
        Bbox pos = m_position;
        double boxAspect = m_boxAspect.value_or(0);
        if (m_colorbar && m_colorbar->extend != "neither") {
            // The extensions' triangles sit inside the box the bar was given.
            const double lower = m_colorbar->extendsLower() ? m_colorbar->extendFrac : 0;
            const double upper = m_colorbar->extendsUpper() ? m_colorbar->extendFrac : 0;
            // Bar and triangles together fill the given box. With both ends extended by 0.05,
            // shrink is 1 / 1.1, about 0.909, and offset about 0.045: the bar starts 4.5 percent
            // in and ends 4.5 percent short.
            const double shrink = 1 / (1 + lower + upper), offset = lower * shrink;
            if (m_colorbar->orientation == "vertical") {
                pos = Bbox::fromBounds(pos.x0, pos.y0 + offset * pos.height(), pos.width(),
                                       pos.height() * shrink);
                // The box aspect is height over width. A vertical bar's aspect is its length over
                // its thickness already, and a horizontal one needs the inverse, as below.
                boxAspect = m_colorbar->aspect * shrink;
            } else {
                pos = Bbox::fromBounds(pos.x0 + offset * pos.width(), pos.y0, pos.width() * shrink,
                                       pos.height());
                boxAspect = 1 / (m_colorbar->aspect * shrink);
            }
        }
        // Zero stands for no aspect at all: a colour bar without extensions and without a box
        // aspect keeps its box.
        if (boxAspect <= 0)
            return pos;
        return pos.shrunkToAspect(boxAspect, pos, fh / fw).anchored(m_anchor, pos);
    }
    // apply_aspect with adjustable "box".
    const auto [fw, fh] = m_figure->get_size_inches();
    // Positions are fractions of the figure, so a box that is square in fractions is not square on
    // paper. The figure's height over width corrects for that.
    const double figAspect = fh / fw;
    // Lengths are measured after the scale's transform, so on a base-10 log axis 1 to 1000 counts
    // as 3 and not 999.
    const ScaleTransform tx = scaleTransform(xaxis.scale), ty = scaleTransform(yaxis.scale);
    const auto [x0, x1] = get_xlim();
    const auto [y0, y1] = get_ylim();
    // The floor keeps the division below defined when both limits transform to the same value.
    const double xsize = std::max(std::fabs(tx.transform(x1) - tx.transform(x0)), 1e-30);
    const double ysize = std::max(std::fabs(ty.transform(y1) - ty.transform(y0)), 1e-30);
    // With aspect 1, x from 0 to 4 and y from 0 to 2, the box aspect is 1 * 2 / 4 = 0.5: half as
    // high as wide, so one unit is equally long both ways.
    const double boxAspect = *m_aspect * (ysize / xsize);
    return m_position.shrunkToAspect(boxAspect, m_position, figAspect)
        .anchored(m_anchor, m_position);
}

void Axes::set_position(const Bbox &pos)
{
    // A position set by hand cuts the tie to the subplot grid; with the spec still there, the next
    // relayout would move the axes back.
    m_position = pos;
    m_subplotspec.reset();
}

// A sharing axes has no say over its limits and asks the axes it shares with. Until limits are set
// or computed they read as 0 to 1.
std::pair<double, double> Axes::get_xlim() const
{
    if (m_sharedX)
        return m_sharedX->get_xlim();
    return m_xlim.value_or(std::pair{0.0, 1.0});
}

std::pair<double, double> Axes::get_ylim() const
{
    if (m_sharedY)
        return m_sharedY->get_ylim();
    return m_ylim.value_or(std::pair{0.0, 1.0});
}

namespace {
void checkLimit(std::optional<double> v, const char *name)
{
    if (v && !std::isfinite(*v))
        throw std::invalid_argument(std::string("Axis limits cannot be NaN or Inf") +
                                    (name ? "" : ""));
}
} // namespace

// Sets one or both ends; an end not given keeps its current value. Both ends are checked before
// anything is stored, so a throw leaves the axis as it was. On a shared axis the whole call goes
// to the owner, which also keeps the inverted and autoscale flags.
void Axes::set_xlim(std::optional<double> left, std::optional<double> right)
{
    if (m_sharedX)
        return m_sharedX->set_xlim(left, right);
    checkLimit(left, "left");
    checkLimit(right, "right");
    const auto cur = get_xlim();
    double l = left.value_or(cur.first), r = right.value_or(cur.second);
    // With limits 1 to 100 on a log axis, asking for 0 to 50 keeps the 1 and gives 1 to 50.
    if (xaxis.scale.name == "log" && (l <= 0 || r <= 0)) {
        // matplotlib ignores a non-positive log limit (with a warning).
        if (l <= 0)
            l = cur.first;
        if (r <= 0)
            r = cur.second;
    }
    // Equal ends would leave a range of zero length, so the locator widens them.
    if (l == r)
        std::tie(l, r) = xaxis.majorLocator->nonsingularRange(l, r);
    m_xlim = std::pair{l, r};
    // Limits given from high to low turn the axis round. The flag is kept so that a later
    // autoscale, which works on an ascending range, can restore the direction.
    xaxis.inverted = r < l;
    // Limits set by hand hold from now on; imshow, which also comes through here, switches the
    // flag back on afterwards.
    xaxis.autoscaleOn = false;
}

// The same steps as set_xlim, on the y axis and its owner.
void Axes::set_ylim(std::optional<double> bottom, std::optional<double> top)
{
    if (m_sharedY)
        return m_sharedY->set_ylim(bottom, top);
    checkLimit(bottom, "bottom");
    checkLimit(top, "top");
    const auto cur = get_ylim();
    double b = bottom.value_or(cur.first), t = top.value_or(cur.second);
    if (yaxis.scale.name == "log" && (b <= 0 || t <= 0)) {
        if (b <= 0)
            b = cur.first;
        if (t <= 0)
            t = cur.second;
    }
    if (b == t)
        std::tie(b, t) = yaxis.majorLocator->nonsingularRange(b, t);
    m_ylim = std::pair{b, t};
    yaxis.inverted = t < b;
    yaxis.autoscaleOn = false;
}

// Validation comes first, so a bad scale changes nothing. The tickers are then rebuilt for the new
// scale, which drops custom ones, and autoscaling runs last because it uses both the new scale and
// its locator.
void Axes::set_xscale(const ScaleSpec &scale)
{
    validateScale(scale);
    xaxis.scale = scale;
    xaxis.resetTickers();
    autoscale_view();
}

// Keeps the same order as set_xscale: validate, store, rebuild tickers, autoscale.
void Axes::set_yscale(const ScaleSpec &scale)
{
    validateScale(scale);
    yaxis.scale = scale;
    yaxis.resetTickers();
    autoscale_view();
}

void Axes::set_autoscale_on(bool on)
{
    // Changes only the flags; limits move at the next autoscale_view.
    xaxis.autoscaleOn = yaxis.autoscaleOn = on;
}

void Axes::margins(std::optional<double> x, std::optional<double> y)
{
    // At -0.5 each end would move in by half the range and the two would meet, leaving no range.
    // Both values are checked before either is stored.
    if ((x && *x <= -0.5) || (y && *y <= -0.5))
        throw std::invalid_argument("margin must be greater than -0.5");
    if (x)
        xaxis.margin = *x;
    if (y)
        yaxis.margin = *y;
    autoscale_view();
}

void Axes::relim()
{
    // The limits are rebuilt from empty because update_datalim can only widen them: after an
    // artist is removed or its data shrinks, this is the way to make them smaller. The view itself
    // does not move until autoscale_view runs.
    m_dataLim = DataLim{};
    for (const auto &a : m_artists)
        artistKindModel(a->kind()).updateLimits(*a, *this);
}

namespace {

// Eight independent lanes without branches (two of four doubles): a non-finite value stands
// in as the identity of each lane's min or max, so the scan runs at memory speed. No function
// takes or returns these vectors, so the plain build's calls keep their ABI.
using ScanLanes = double __attribute__((vector_size(4 * sizeof(double))));
using ScanMask = long long __attribute__((vector_size(4 * sizeof(long long))));
// Two vectors of four doubles. The inner loop's count of 2 and its offset 4 * k depend on this
// value.
constexpr int kScanLanes = 8;

// Folds d[0, n - n % 8) into the lanes l, h and m. Inlined into a build for AVX2 and a plain
// one, chosen at the call (no resolver runs before the program starts: the thread sanitizer
// would not have started either).
__attribute__((always_inline)) inline void scanLanesBody(const double *d, size_t n, double *l,
                                                         double *h, double *m)
{
    // Adding a scalar to a zero vector copies it into all four lanes.
    const ScanLanes top = ScanLanes{} + std::numeric_limits<double>::max();
    const ScanLanes inf = ScanLanes{} + HUGE_VAL, ninf = ScanLanes{} - HUGE_VAL;
    // All bits set except the sign bit, so an AND with it turns a double's bits into those of its
    // absolute value.
    const ScanMask magnitude = ScanMask{} + std::numeric_limits<long long>::max();
    ScanLanes lk[2], hk[2], mk[2];
    // The lanes go in and out through memcpy because the caller's arrays are aligned only as
    // doubles. The incoming values matter: the scan continues from them and does not start afresh.
    std::memcpy(lk, l, sizeof lk), std::memcpy(hk, h, sizeof hk), std::memcpy(mk, m, sizeof mk);
    // Stops before an incomplete block: of 20 values it reads 0 to 15, and finiteScanRange takes
    // the remaining four.
    for (size_t i = 0; i + kScanLanes <= n; i += kScanLanes)
        for (int k = 0; k < 2; ++k) {
            ScanLanes t;
            std::memcpy(&t, d + i + 4 * k, sizeof t);
            // One comparison finds both cases: infinity is greater than the largest double, and a
            // comparison with NaN is false.
            const ScanMask finite = ScanLanes(ScanMask(t) & magnitude) <= top;
            // Zero and negative values are left out, since this mask feeds the smallest positive
            // value, which log axes need.
            const ScanMask pos = finite & (t > ScanLanes{});
            // Selects by mask: where ? a : b, lane by lane.
            const ScanLanes low = ScanLanes((ScanMask(t) & finite) | (ScanMask(inf) & ~finite));
            const ScanLanes high = ScanLanes((ScanMask(t) & finite) | (ScanMask(ninf) & ~finite));
            const ScanLanes small = ScanLanes((ScanMask(t) & pos) | (ScanMask(inf) & ~pos));
            // As std::min(lane, t) and std::max(lane, t): equal values keep the lane's.
            const ScanMask lower = low<lk[k], higher = high> hk[k], smaller = small < mk[k];
            lk[k] = ScanLanes((ScanMask(low) & lower) | (ScanMask(lk[k]) & ~lower));
            hk[k] = ScanLanes((ScanMask(high) & higher) | (ScanMask(hk[k]) & ~higher));
            mk[k] = ScanLanes((ScanMask(small) & smaller) | (ScanMask(mk[k]) & ~smaller));
        }
    std::memcpy(l, lk, sizeof lk), std::memcpy(h, hk, sizeof hk), std::memcpy(m, mk, sizeof mk);
}

void scanLanesPlain(const double *d, size_t n, double *l, double *h, double *m)
{
    scanLanesBody(d, n, l, h, m);
}

#if defined(__x86_64__)
// The shared body is inlined here and so compiled with AVX2 instructions. It must be called only
// after the processor check in scanLanes.
__attribute__((target("avx2"))) void scanLanesAvx2(const double *d, size_t n, double *l, double *h,
                                                   double *m)
{
    scanLanesBody(d, n, l, h, m);
}
#endif

void scanLanes(const double *d, size_t n, double *l, double *h, double *m)
{
#if defined(__x86_64__)
    // Asked once, on the first call, and remembered.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        scanLanesAvx2(d, n, l, h, m);
        return;
    }
#endif
    scanLanesPlain(d, n, l, h, m);
}

// Widens lo, hi and minpos by the finite values of d, starting from what the caller passes in. An
// empty or wholly non-finite input leaves them untouched. The lanes do the full blocks, a plain
// loop the rest, and a final fold brings the lanes together.
void finiteScanRange(const double *d, size_t n, double &lo, double &hi, double &minpos)
{
    double l[kScanLanes], h[kScanLanes], m[kScanLanes];
    // Each lane starts from the caller's values, so a lane that sees nothing better hands them
    // back.
    std::fill(l, l + kScanLanes, lo);
    std::fill(h, h + kScanLanes, hi);
    std::fill(m, m + kScanLanes, minpos);
    scanLanes(d, n, l, h, m);
    // For 20 values the tail starts at 20 - 4 = 16; for a multiple of 8 there is none.
    size_t i = n - n % kScanLanes;
    // The tail goes into lane 0, by the same rules as the vector code: skip non-finite values, and
    // count only those above zero for the smallest positive.
    auto take = [&](int k, double t) {
        if (!std::isfinite(t))
            return;
        l[k] = std::min(l[k], t);
        h[k] = std::max(h[k], t);
        if (t > 0)
            m[k] = std::min(m[k], t);
    };
    for (; i < n; ++i)
        take(0, d[i]);
    // Equal values tie to the first seen, as one pass in order would; lanes can only
    // disagree on the sign of a zero, and then the ordered pass settles it.
    auto mixedZeros = [](const double *e) {
        // Plain comparison treats 0.0 and -0.0 as equal, so the sign bit has to be read to see
        // whether the lanes hold both.
        int pos = 0, neg = 0;
        for (int k = 0; k < kScanLanes; ++k)
            if (e[k] == 0)
                (std::signbit(e[k]) ? neg : pos) = 1;
        return pos && neg;
    };
    // Kept apart from lo and hi, because the ordered pass below needs those still at their
    // starting values.
    double lo1 = lo, hi1 = hi;
    for (int k = 0; k < kScanLanes; ++k) {
        lo1 = std::min(lo1, l[k]);
        hi1 = std::max(hi1, h[k]);
        minpos = std::min(minpos, m[k]);
    }
    // Only a result of zero can be in doubt. minpos needs no second pass, since no zero ever
    // enters it.
    if ((lo1 == 0 && mixedZeros(l)) || (hi1 == 0 && mixedZeros(h))) {
        for (size_t j = 0; j < n; ++j)
            if (const double t = d[j]; std::isfinite(t))
                lo = std::min(lo, t), hi = std::max(hi, t);
        return;
    }
    lo = lo1;
    hi = hi1;
}

} // namespace

void finiteScan(const std::vector<double> &v, double &lo, double &hi, double &minpos)
{
    // Long data in fixed parts on the pool, folded in order: an ordered pass over the parts'
    // results ties as one pass over the whole would.
    constexpr size_t kPartFrom = size_t(1) << 19, kPartSize = size_t(1) << 17;
    // Short input, below 524288 values, is scanned on the calling thread. So is a scan that
    // already runs inside a pool task, which then does not split its work over the pool again.
    const size_t n = v.size();
    if (n < kPartFrom || parallel::inTask()) {
        finiteScanRange(v.data(), n, lo, hi, minpos);
        return;
    }
    // The split depends on the length alone, not on the number of threads: 524288 values make 4
    // parts, and from 2097152 on there are 16.
    const size_t parts = std::min<size_t>(16, n / kPartSize);
    // Starts as an empty range, low end above high end, so a part without finite values changes
    // nothing when folded.
    struct Fold {
        double lo = HUGE_VAL, hi = -HUGE_VAL, minpos = HUGE_VAL;
    };
    std::vector<Fold> folds(parts);
    // Each part writes only its own slot, so no lock is needed.
    parallel::forParts(n, parts, [&](size_t begin, size_t end, size_t part) {
        Fold &f = folds[part];
        finiteScanRange(v.data() + begin, end - begin, f.lo, f.hi, f.minpos);
    });
    for (const Fold &f : folds) {
        lo = std::min(lo, f.lo);
        hi = std::max(hi, f.hi);
        minpos = std::min(minpos, f.minpos);
    }
}

// Only ever widens the limits. The two vectors are scanned separately and may differ in length:
// axhline passes an empty x and a single y. The flags leave one direction out altogether.
void Axes::update_datalim(const std::vector<double> &x, const std::vector<double> &y, bool updatex,
                          bool updatey)
{
    if (updatex)
        finiteScan(x, m_dataLim.x0, m_dataLim.x1, m_dataLim.minposx);
    if (updatey)
        finiteScan(y, m_dataLim.y0, m_dataLim.y1, m_dataLim.minposy);
}

// Recomputes the view in both directions. tight leaves out the last step, in which the locator may
// widen the limits to its own liking; contours use it to end at their grid.
void Axes::autoscale_view(bool tight)
{
    autoscaleAxis(true, tight);
    autoscaleAxis(false, tight);
}

// Turns data limits into view limits in a fixed order: gather the data of all sharers, widen a
// degenerate range, find the sticky edges, add margins in the scale's own space, cut back to the
// sticky edges, let the locator adjust, and restore the direction. An axis whose autoscale flag is
// off is left alone.
void Axes::autoscaleAxis(bool isX, bool tight)
{
    Axis &axis = isX ? xaxis : yaxis;
    Axes *owner = isX ? m_sharedX : m_sharedY;
    if (owner)
        return owner->autoscaleAxis(isX, tight);
    if (!axis.autoscaleOn)
        return;
    // Siblings sharing this axis contribute their data.
    std::vector<const Axes *> shared{this};
    // Matches axes that point straight at this one, which is how sharex links them, as it climbs
    // to the owner first.
    for (const auto &ax : m_figure->get_axes())
        if ((isX ? ax->m_sharedX : ax->m_sharedY) == this)
            shared.push_back(ax.get());
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, minpos = HUGE_VAL;
    std::vector<double> stickies;
    for (const Axes *ax : shared) {
        const DataLim &d = ax->m_dataLim;
        const double lo = isX ? d.x0 : d.y0, hi = isX ? d.x1 : d.y1;
        if (std::isfinite(lo))
            x0 = std::min(x0, lo);
        if (std::isfinite(hi))
            x1 = std::max(x1, hi);
        minpos = std::min(minpos, isX ? d.minposx : d.minposy);
        // Sticky edges only hold back a margin, so without one there is no need to collect them.
        if (axis.margin != 0)
            for (const auto &a : ax->m_artists) {
                const auto &s = isX ? a->stickyX : a->stickyY;
                stickies.insert(stickies.end(), s.begin(), s.end());
            }
    }
    // Written as a negation so that it catches the untouched start values, where the low end is
    // above the high end: no finite data at all. Limits already there are then kept; otherwise the
    // locator gets an unbounded range to settle.
    if (!(x0 <= x1)) {
        if (isX ? m_xlim.has_value() : m_ylim.has_value())
            return;
        x0 = -HUGE_VAL;
        x1 = HUGE_VAL;
    }
    // A log axis has no place for zero or negative values, so a bar's base at 0 cannot hold its
    // margin there.
    if (axis.scale.name == "log")
        stickies.erase(
            std::remove_if(stickies.begin(), stickies.end(), [](double v) { return !(v > 0); }),
            stickies.end());
    std::sort(stickies.begin(), stickies.end());
    AxisInfo info;
    info.minpos = minpos;
    // The locator must know the smallest positive value before it is asked to repair a range.
    axis.majorLocator->setAxis(info);
    std::tie(x0, x1) = axis.majorLocator->nonsingularRange(x0, x1);
    // Lets a sticky value match a limit it misses by rounding. For a range of 0 to 10 the
    // tolerance is 0.0001.
    const double tol = 1e-5 * std::max({std::fabs(x0), std::fabs(x1), std::fabs(x1 - x0)});
    // Finds the nearest sticky value at or below the low end, then the nearest at or above the
    // high end. For bars from 0 to 5 the sticky base 0 bounds the low end and nothing bounds the
    // high end, so a margin of 0.05 gives 0 to 5.25 and not -0.25 to 5.25.
    const auto i0 = std::lower_bound(stickies.begin(), stickies.end(), x0 + tol);
    std::optional<double> x0bound, x1bound;
    if (i0 != stickies.begin())
        x0bound = *(i0 - 1);
    const auto i1 = std::lower_bound(stickies.begin(), stickies.end(), x1 - tol);
    if (i1 != stickies.end())
        x1bound = *i1;
    const ScaleTransform t = scaleTransform(axis.scale);
    std::tie(x0, x1) = limitRangeForScale(axis.scale, x0, x1, minpos);
    const double x0t = t.transform(x0), x1t = t.transform(x1);
    // The margin is a share of the transformed range, so it looks equally wide at both ends. On a
    // base-10 log axis from 1 to 100 with a margin of 0.05, delta is 0.1 decades, and the view
    // runs from about 0.79 to 126.
    double delta = (x1t - x0t) * axis.margin;
    // An overflowing or undefined margin is dropped, or it would spoil both limits.
    if (!std::isfinite(delta))
        delta = 0;
    x0 = t.inverted(x0t - delta);
    x1 = t.inverted(x1t + delta);
    // The margin may reach a sticky edge but not pass it.
    if (x0bound)
        x0 = std::max(x0, *x0bound);
    if (x1bound)
        x1 = std::min(x1, *x1bound);
    if (!tight)
        std::tie(x0, x1) = axis.majorLocator->viewLimits(x0, x1);
    // set_bound keeps the axis's orientation.
    if (axis.inverted)
        std::swap(x0, x1);
    (isX ? m_xlim : m_ylim) = std::pair{x0, x1};
}

// The three titles exist side by side; setting one leaves the other two as they are.
void Axes::set_title(std::string title, const std::string &loc)
{
    if (loc == "left")
        titleLeft.text = std::move(title);
    else if (loc == "right")
        titleRight.text = std::move(title);
    else if (loc == "center")
        titleCenter.text = std::move(title);
    else
        notInList(loc, "loc", {"left", "center", "right"});
}

// Like legendLocCode, it ends without a return and relies on notInList to throw.
std::string Axes::get_title(const std::string &loc) const
{
    if (loc == "left")
        return titleLeft.text;
    if (loc == "right")
        return titleRight.text;
    if (loc == "center")
        return titleCenter.text;
    notInList(loc, "loc", {"left", "center", "right"});
}

void Axes::set_aspect(const std::string &aspect)
{
    // No stored aspect means "auto": get_position then leaves the box unshrunk by the data.
    // "equal" is simply the number 1.
    if (aspect == "auto")
        m_aspect.reset();
    else if (aspect == "equal")
        m_aspect = 1.0;
    else
        throw std::invalid_argument("aspect must be 'auto', 'equal' or a positive number, not " +
                                    pythonTextRepr(aspect));
}

void Axes::set_aspect(double aspect)
{
    // The negated comparison also refuses NaN, which would pass a plain test for aspect <= 0.
    if (!(aspect > 0) || !std::isfinite(aspect))
        throw std::invalid_argument("aspect must be finite and positive ");
    m_aspect = aspect;
}

// Both names are checked before any flag changes. Only flags are set here; colour and line style
// stay as they are. "both" passes each of the two tests below, so major and minor change together.
void Axes::grid(bool visible, const std::string &which, const std::string &axis)
{
    if (which != "major" && which != "minor" && which != "both")
        notInList(which, "which", {"major", "minor", "both"});
    if (axis != "x" && axis != "y" && axis != "both")
        notInList(axis, "axis", {"x", "y", "both"});
    for (Axis *a : {&xaxis, &yaxis}) {
        if ((a == &xaxis && axis == "y") || (a == &yaxis && axis == "x"))
            continue;
        if (which != "minor")
            a->gridMajor = visible;
        if (which != "major")
            a->gridMinor = visible;
    }
}

// Estimates how many tick labels fit, counting a label as 3 font sizes along x and 2 along y. An
// axis over 0.775 of a 6.4 inch figure is 357.12 points long; at 10 points a label takes 30, so 11
// fit. It measures the drawn box, so an aspect that shrinks the axes also thins its ticks.
int Axes::tickSpace(bool x) const
{
    const Bbox p = get_position();
    const auto [fw, fh] = m_figure->get_size_inches();
    const Axis &a = x ? xaxis : yaxis;
    const double length = (x ? p.width() * fw : p.height() * fh) * 72;
    const double size = a.tickLabelSize * (x ? 3 : 2);
    // With no label size there is nothing to fit, so a very large number stands for no limit and
    // the division is avoided.
    return size > 0 ? int(std::floor(length / size)) : 1 << 30;
}

// Collects what a locator or formatter needs to know about the axis at this moment. The limits
// come from the owner of a shared axis, while the smallest positive value is that of this axes'
// own data.
AxisInfo Axes::axisInfo(bool x, bool minor) const
{
    AxisInfo info;
    const auto lim = x ? get_xlim() : get_ylim();
    info.viewMin = lim.first;
    info.viewMax = lim.second;
    info.minpos = x ? m_dataLim.minposx : m_dataLim.minposy;
    info.tickSpace = tickSpace(x);
    const Axis &a = x ? xaxis : yaxis;
    info.scale = a.scale.name;
    if (a.scale.name == "symlog")
        info.linthresh = a.scale.linthresh;
    // Minor ticks are placed relative to the major ones, so those are worked out first, on a clone
    // because setAxis writes into the locator and this method is const.
    if (minor) {
        AxisInfo majorInfo = info;
        std::unique_ptr<Locator> major = a.majorLocator->clone();
        major->setAxis(majorInfo);
        info.majorLocs = (*major)();
    }
    return info;
}

namespace {
// Works on a clone so that asking for ticks leaves the axis untouched; info has to be built with
// the same minor flag.
std::vector<double> ticksFor(const Axis &a, const AxisInfo &info, bool minor)
{
    std::unique_ptr<Locator> loc = (minor ? a.minorLocator : a.majorLocator)->clone();
    loc->setAxis(info);
    return (*loc)();
}
} // namespace

std::vector<double> Axes::get_xticks(bool minor) const
{
    return ticksFor(xaxis, axisInfo(true, minor), minor);
}

std::vector<double> Axes::get_yticks(bool minor) const
{
    return ticksFor(yaxis, axisInfo(false, minor), minor);
}

// Locator and formatter get the same info, so the labels belong to exactly the ticks that
// get_xticks or get_yticks returns. The formatter sees the whole list in one call.
std::vector<std::string> Axes::labels(bool x, bool minor) const
{
    const Axis &a = x ? xaxis : yaxis;
    const AxisInfo info = axisInfo(x, minor);
    const std::vector<double> locs = ticksFor(a, info, minor);
    std::unique_ptr<Formatter> f = (minor ? a.minorFormatter : a.majorFormatter)->clone();
    f->setAxis(info);
    return f->formatTicks(locs);
}

std::vector<std::string> Axes::get_xticklabels(bool minor) const
{
    return labels(true, minor);
}

std::vector<std::string> Axes::get_yticklabels(bool minor) const
{
    return labels(false, minor);
}

// The offset depends on the ticks, so the order matters: first the axis, then the tick positions,
// then the question.
std::string Axes::xOffsetText() const
{
    const AxisInfo info = axisInfo(true, false);
    std::unique_ptr<Formatter> f = xaxis.majorFormatter->clone();
    f->setAxis(info);
    f->setLocs(ticksFor(xaxis, info, false));
    return f->getOffset();
}

std::string Axes::yOffsetText() const
{
    const AxisInfo info = axisInfo(false, false);
    std::unique_ptr<Formatter> f = yaxis.majorFormatter->clone();
    f->setAxis(info);
    f->setLocs(ticksFor(yaxis, info, false));
    return f->getOffset();
}

// Hands out the colours in turn and starts over at the end: with 10 colours the eleventh call gets
// the first again. The cycle must not be empty, as its size is the divisor.
Rgba Axes::nextColor()
{
    const auto &cycle = m_figure->rcParams().cycle();
    return cycle[m_cycleIndex++ % cycle.size()];
}

// A reference line or span takes the first colour ("C0", as lines.color and patch.facecolor
// say) and leaves both cycles where they are.
Rgba Axes::firstColor() const
{
    return m_figure->rcParams().cycle().front();
}

// Counts separately from nextColor, so bars added after a line start again at the first colour.
Rgba Axes::nextPatchColor()
{
    const auto &cycle = m_figure->rcParams().cycle();
    return cycle[m_patchCycleIndex++ % cycle.size()];
}

// The axes takes ownership. The returned pointer stays valid as the list grows, since only the
// owning pointers move, and ends with remove_artist or the axes itself.
Artist *Axes::add_artist(std::unique_ptr<Artist> a)
{
    m_artists.push_back(std::move(a));
    touch();
    return m_artists.back().get();
}

// Compares addresses and destroys the artist on a match, so the caller's pointer is dead after
// true. The data limits still include the artist until relim runs.
bool Axes::remove_artist(const Artist *a)
{
    const auto it = std::find_if(m_artists.begin(), m_artists.end(),
                                 [&](const auto &p) { return p.get() == a; });
    if (it == m_artists.end())
        return false;
    m_artists.erase(it);
    touch();
    return true;
}

std::vector<const Artist *> Axes::drawOrder() const
{
    std::vector<const Artist *> out;
    for (const auto &a : m_artists)
        out.push_back(a.get());
    // The sort must be stable: artists of equal zorder are drawn in the order they were added,
    // later ones on top.
    std::stable_sort(out.begin(), out.end(), [](const Artist *a, const Artist *b) {
        return a->get_zorder() < b->get_zorder();
    });
    return out;
}

// Skips artists with an empty label or one that starts with an underscore. That is why helper
// artists are labelled "_nolegend_".
std::vector<const Artist *> Axes::legendHandles() const
{
    std::vector<const Artist *> out;
    for (const auto &a : m_artists)
        if (!a->get_label().empty() && a->get_label()[0] != '_' &&
            artistKindModel(a->kind()).inLegend())
            out.push_back(a.get());
    return out;
}

namespace {
// Takes the typed pointer before ownership moves, as add_artist only returns the base type.
template <typename T> T *added(Axes &ax, std::unique_ptr<T> a)
{
    T *raw = a.get();
    ax.add_artist(std::move(a));
    return raw;
}

void checkSameLength(size_t a, size_t b, const char *what)
{
    if (a != b)
        throw std::invalid_argument(std::string(what) +
                                    " must have same first dimension, but have shapes (" +
                                    std::to_string(a) + ",) and (" + std::to_string(b) + ",)");
}
} // namespace

Line2D *Axes::plot(SharedArray x, SharedArray y, const std::string &fmt)
{
    // Without x the points are numbered from 0: y of {5, 7} gets x of {0, 1}.
    if (x.empty() && !y.empty()) {
        std::vector<double> index(y.size());
        for (size_t i = 0; i < y.size(); ++i)
            index[i] = double(i);
        x = std::move(index);
    }
    checkSameLength(x.size(), y.size(), "x and y");
    // Parsed before anything is made, so a bad format adds no line and uses up no colour.
    const PlotFormat f = parsePlotFormat(fmt);
    auto line = std::make_unique<Line2D>();
    line->xdata = std::move(x);
    line->ydata = std::move(y);
    // A colour named in the format leaves the cycle where it is; the next plain line still gets
    // the next colour.
    line->color = f.color ? *f.color : nextColor();
    line->linewidth = m_figure->rcParams().linesLinewidth;
    line->markersize = m_figure->rcParams().linesMarkersize;
    if (f.linestyle)
        line->linestyle = *f.linestyle;
    if (f.marker)
        line->marker = *f.marker;
    // The limits are read back from the line, because x and y were moved into it.
    Line2D *l = added(*this, std::move(line));
    update_datalim(l->xdata, l->ydata);
    autoscale_view();
    return l;
}

Scatter *Axes::scatter(std::vector<double> x, std::vector<double> y, std::vector<double> s,
                       std::vector<double> c, const std::string &cmap, std::shared_ptr<Norm> norm)
{
    checkSameLength(x.size(), y.size(), "x and y");
    auto sc = std::make_unique<Scatter>();
    sc->x = std::move(x);
    sc->y = std::move(y);
    if (!s.empty())
        sc->sizes = std::move(s);
    // The result is dropped: the lookup is made here so that a name it refuses fails before the
    // artist is added.
    colormap(cmap);
    sc->cmap = cmap;
    if (!c.empty()) {
        // Either one value per point or one for all of them.
        if (c.size() != sc->x.size() && c.size() != 1)
            throw std::invalid_argument(
                "'c' argument has " + std::to_string(c.size()) +
                " elements, which is inconsistent with 'x' and 'y' with size " +
                std::to_string(sc->x.size()) + ".");
        sc->array = std::move(c);
        // The norm is scaled in place and kept by shared pointer, so artists given the same norm
        // share its limits. The first one added to an unscaled norm therefore fixes the range for
        // the others.
        sc->norm = norm ? std::move(norm) : std::make_shared<Normalize>();
        (*sc->norm)(sc->array); // autoscale now, as the mappable does on draw
    } else {
        sc->facecolors = {nextPatchColor()};
    }
    // Edged in the face colours (scatter.edgecolors "face") at patch.linewidth.
    sc->edgecolors.clear();
    sc->linewidths = {1.0};
    Scatter *p = added(*this, std::move(sc));
    // Masked points are blanked in copies, so they do not stretch the limits, while the artist
    // keeps its real data.
    std::vector<double> limx = p->x, limy = p->y;
    for (size_t i = 0; i < limx.size(); ++i)
        if (p->masked(i))
            limx[i] = limy[i] = std::numeric_limits<double>::quiet_NaN();
    update_datalim(limx, limy);
    autoscale_view();
    return p;
}

// Adds one rectangle per value, all in one colour. That colour takes a single step of the patch
// cycle, or none when it is given.
std::vector<Rectangle *> Axes::bar(const std::vector<double> &x, const std::vector<double> &height,
                                   double width, const std::vector<double> &bottom,
                                   const std::string &align, std::optional<Rgba> color)
{
    if (align != "center" && align != "edge")
        notInList(align, "align", {"center", "edge"});
    checkSameLength(x.size(), height.size(), "x and height");
    const Rgba c = color ? *color : nextPatchColor();
    std::vector<Rectangle *> out;
    for (size_t i = 0; i < x.size(); ++i) {
        auto r = std::make_unique<Rectangle>();
        // A short list of bottoms repeats along the bars, and an empty one means 0.
        const double b = bottom.empty() ? 0.0 : bottom[i % bottom.size()];
        // Turns the given position into the left edge: a bar centred at 3 with width 0.8 starts at
        // 2.6.
        r->x = align == "center" ? x[i] - width / 2 : x[i];
        r->y = b;
        r->width = width;
        r->height = height[i];
        r->facecolor = c;
        // The base is sticky, so autoscaling adds no margin beneath the bars.
        r->stickyY = {b};
        r->interpolation_steps = 100;
        r->set_label(i == 0 ? "_nolegend_" : "_nolegend_");
        out.push_back(added(*this, std::move(r)));
        // Takes both ends of the bar, in either order: a negative height puts the top below the
        // base, and the scan sorts that out.
        update_datalim({out.back()->x, out.back()->x + width}, {b, b + height[i]});
    }
    autoscale_view();
    return out;
}

// The mirror of bar: values run along x, the sticky base is at left, and position and thickness
// lie along y.
std::vector<Rectangle *> Axes::barh(const std::vector<double> &y, const std::vector<double> &width,
                                    double height, const std::vector<double> &left,
                                    const std::string &align, std::optional<Rgba> color)
{
    if (align != "center" && align != "edge")
        notInList(align, "align", {"center", "edge"});
    checkSameLength(y.size(), width.size(), "y and width");
    const Rgba c = color ? *color : nextPatchColor();
    std::vector<Rectangle *> out;
    for (size_t i = 0; i < y.size(); ++i) {
        auto r = std::make_unique<Rectangle>();
        const double l = left.empty() ? 0.0 : left[i % left.size()];
        r->y = align == "center" ? y[i] - height / 2 : y[i];
        r->x = l;
        r->width = width[i];
        r->height = height;
        r->facecolor = c;
        r->stickyX = {l};
        r->interpolation_steps = 100;
        r->set_label("_nolegend_");
        out.push_back(added(*this, std::move(r)));
        update_datalim({l, l + width[i]}, {out.back()->y, out.back()->y + height});
    }
    autoscale_view();
    return out;
}

Polygon *Axes::fill_between(const std::vector<double> &x, const std::vector<double> &y1,
                            const std::vector<double> &y2, std::optional<Rgba> color)
{
    checkSameLength(x.size(), y1.size(), "x and y1");
    const size_t n = x.size();
    // One closed outline holds both curves. For three points the x values run x0, x1, x2, x2, x1,
    // x0.
    std::vector<double> ox(2 * n), oy(2 * n);
    // Along y1, then back along y2; a million-point band is written on every core.
    parallel::forChunks(n, 1 << 16, [&](size_t from, size_t to) {
        // Point i writes slots i and 2n - 1 - i only, the second in the mirrored half, so no two
        // chunks touch the same slot and no lock is needed.
        for (size_t i = from; i < to; ++i) {
            ox[i] = ox[2 * n - 1 - i] = x[i];
            oy[i] = y1[i];
            // Without y2 the band reaches down to 0; a single y2 value serves for the whole width.
            oy[2 * n - 1 - i] = y2.empty() ? 0.0 : y2[i % y2.size()];
        }
    });
    Polygon *band = fill_outline(std::move(ox), std::move(oy), color);
    // matplotlib's color= sets the edge too, at a patch's default width: the band reaches half
    // a point further all round. Without it the band has no edge.
    if (color) {
        band->edgecolor = color;
        band->linewidth = 1.0;
    }
    return band;
}

// Adds an outline that is already complete, with no check that it closes. fill_between builds on
// this and sets the edge afterwards.
Polygon *Axes::fill_outline(std::vector<double> x, std::vector<double> y, std::optional<Rgba> color)
{
    checkSameLength(x.size(), y.size(), "x and y");
    auto p = std::make_unique<Polygon>();
    p->x = std::move(x);
    p->y = std::move(y);
    p->facecolor = color ? *color : nextPatchColor();
    p->collection = true;
    Polygon *raw = added(*this, std::move(p));
    update_datalim(raw->x, raw->y);
    autoscale_view();
    return raw;
}

Axes::ErrorbarResult Axes::errorbar(std::vector<double> x, std::vector<double> y,
                                    const std::vector<double> &yerr,
                                    const std::vector<double> &xerr, const std::string &fmt,
                                    double capsize)
{
    checkSameLength(x.size(), y.size(), "x and y");
    ErrorbarResult r{};
    const PlotFormat f = parsePlotFormat(fmt);
    // One colour for the line, its bars and its caps, so the whole plot takes at most one step of
    // the cycle.
    const Rgba c = f.color ? *f.color : nextColor();
    auto line = std::make_unique<Line2D>();
    // Copied and not moved, because the bars below are still computed from x and y.
    line->xdata = x;
    line->ydata = y;
    line->color = c;
    if (f.linestyle)
        line->linestyle = *f.linestyle;
    if (f.marker)
        line->marker = *f.marker;
    // Above its bars and caps, as matplotlib raises it.
    line->set_zorder(2.1);
    r.line = added(*this, std::move(line));
    auto bars = std::make_unique<LineCollection>();
    bars->color = c;
    bars->set_label("_nolegend_");
    std::vector<double> xs, ys;
    // matplotlib draws the x bars before the y bars, then the caps: markers "|" at the ends of
    // x bars and "_" at those of y bars, 2 capsize points long.
    const auto capLine = [&](std::vector<double> cx, std::vector<double> cy, const char *marker) {
        auto cap = std::make_unique<Line2D>();
        cap->xdata = std::move(cx);
        cap->ydata = std::move(cy);
        cap->color = c;
        cap->linestyle = "None";
        cap->marker = marker;
        cap->markersize = 2 * capsize;
        cap->set_label("_nolegend_");
        return cap;
    };
    // Caps are held back until the bars have been added, so that they come after them in the axes'
    // list and are drawn on top at equal zorder.
    std::vector<std::unique_ptr<Line2D>> capLines;
    for (const bool alongX : {true, false}) {
        const std::vector<double> &err = alongX ? xerr : yerr;
        if (err.empty())
            continue;
        std::vector<double> lowX, lowY, highX, highY;
        for (size_t i = 0; i < x.size(); ++i) {
            // An error applies to both sides alike, and a short list repeats. At x = 2 an error of
            // 0.5 gives a bar from 1.5 to 2.5.
            const double e = err[i % err.size()];
            if (alongX) {
                bars->segments.push_back({x[i] - e, y[i], x[i] + e, y[i]});
                lowX.push_back(x[i] - e);
                highX.push_back(x[i] + e);
                lowY.push_back(y[i]);
                highY.push_back(y[i]);
            } else {
                bars->segments.push_back({x[i], y[i] - e, x[i], y[i] + e});
                lowX.push_back(x[i]);
                highX.push_back(x[i]);
                lowY.push_back(y[i] - e);
                highY.push_back(y[i] + e);
            }
        }
        // The ends are gathered before the cap lines take the vectors over by move; afterwards
        // they would be empty.
        xs.insert(xs.end(), lowX.begin(), lowX.end());
        xs.insert(xs.end(), highX.begin(), highX.end());
        ys.insert(ys.end(), lowY.begin(), lowY.end());
        ys.insert(ys.end(), highY.begin(), highY.end());
        if (capsize > 0) {
            const char *marker = alongX ? "|" : "_";
            capLines.push_back(capLine(std::move(lowX), std::move(lowY), marker));
            capLines.push_back(capLine(std::move(highX), std::move(highY), marker));
        }
    }
    r.bars = added(*this, std::move(bars));
    for (auto &cap : capLines)
        r.caps.push_back(added(*this, std::move(cap)));
    // Points and bar ends both count, so the view has room for the full bars and not just for the
    // points.
    update_datalim(x, y);
    update_datalim(xs, ys);
    autoscale_view();
    return r;
}

AxesImage *Axes::imshow(int rows, int cols, std::vector<double> values, const std::string &cmap,
                        std::shared_ptr<Norm> norm, const std::string &origin,
                        std::optional<std::array<double, 4>> extent, const std::string &aspect)
{
    // The signs are tested first, since a negative count converted to size_t would become huge.
    if (rows <= 0 || cols <= 0 || values.size() != size_t(rows) * size_t(cols))
        throw std::invalid_argument("Invalid shape (" + std::to_string(values.size()) +
                                    ",) for image data of " + std::to_string(rows) + "x" +
                                    std::to_string(cols));
    if (origin != "upper" && origin != "lower")
        notInList(origin, "origin", {"upper", "lower"});
    colormap(cmap);
    auto im = std::make_unique<AxesImage>();
    im->rows = rows;
    im->cols = cols;
    im->values = std::move(values);
    im->cmap = cmap;
    im->origin = origin;
    // A norm passed in is kept, not copied, so scaling it here also reaches others that hold it.
    im->norm = norm ? std::move(norm) : std::make_shared<Normalize>();
    // Autoscaled and checked as the mappable is on draw. A scaled norm takes nothing from the
    // values, so one of them runs its checks without mapping a million cells for nothing.
    (*im->norm)(im->norm->scaled() ? std::span<const double>(im->values).first(1)
                                   : std::span<const double>(im->values));
    if (extent) {
        std::copy(extent->begin(), extent->end(), im->extent);
    } else {
        // Cell centres fall on whole numbers. An image of 3 rows and 4 columns spans x from -0.5
        // to 3.5; with origin "upper", y runs from 2.5 at the bottom to -0.5 at the top, which
        // puts row 0 on top.
        im->extent[0] = -0.5;
        im->extent[1] = cols - 0.5;
        im->extent[2] = origin == "upper" ? rows - 0.5 : -0.5;
        im->extent[3] = origin == "upper" ? -0.5 : rows - 0.5;
    }
    // Sticky edges in ascending order, whichever way the extent runs: autoscaling adds no margin
    // round the image.
    im->stickyX = {std::min(im->extent[0], im->extent[1]), std::max(im->extent[0], im->extent[1])};
    im->stickyY = {std::min(im->extent[2], im->extent[3]), std::max(im->extent[2], im->extent[3])};
    AxesImage *raw = added(*this, std::move(im));
    set_aspect(aspect);
    update_datalim({raw->extent[0], raw->extent[1]}, {raw->extent[2], raw->extent[3]});
    // set_extent sets the limits in the image's orientation without turning autoscale off.
    const bool ax = xaxis.autoscaleOn, ay = yaxis.autoscaleOn;
    // Each direction is handled only if it still autoscales. set_xlim is used for its side effect
    // on the inverted flag, which autoscale_view then honours, so an "upper" image stays the right
    // way up.
    if (ax) {
        set_xlim(raw->extent[0], raw->extent[1]);
        xaxis.autoscaleOn = true;
    }
    if (ay) {
        set_ylim(raw->extent[2], raw->extent[3]);
        yaxis.autoscaleOn = true;
    }
    autoscale_view();
    return raw;
}

QuadMesh *Axes::pcolormesh(std::vector<double> x, std::vector<double> y, std::vector<double> values,
                           const std::string &cmap, std::shared_ptr<Norm> norm,
                           const std::string &shading)
{
    if (shading != "flat" && shading != "nearest" && shading != "gouraud" && shading != "auto")
        notInList(shading, "shading", {"flat", "nearest", "gouraud", "auto"});
    const size_t nx = x.size(), ny = y.size();
    std::string shade = shading;
    // The number of values decides: for 3 x and 2 y, 6 values lie at the points and 2 values fill
    // the cells between.
    if (shade == "auto")
        shade = nx * ny == values.size() ? "nearest" : "flat";
    const bool atPoints = shade != "flat";
    // The minimum lengths are tested before the products, so nx - 1 is not formed from an empty x,
    // where it would wrap round.
    if (nx < (atPoints ? 1 : 2) || ny < (atPoints ? 1 : 2) ||
        values.size() != (atPoints ? nx * ny : (nx - 1) * (ny - 1)))
        throw std::invalid_argument("Dimensions of C (" + std::to_string(values.size()) +
                                    " values) are incompatible with X (" + std::to_string(nx) +
                                    ") and/or Y (" + std::to_string(ny) + ")");
    if (shade == "gouraud") {
        // Four triangles a cell, each drawn on its own: known before anything is made.
        const size_t triangles = 4 * (nx - 1) * (ny - 1);
        if (triangles > kMostGouraudTriangles)
            throw std::invalid_argument("pcolormesh: Gouraud shading of " + std::to_string(ny) +
                                        " x " + std::to_string(nx) + " points makes " +
                                        std::to_string(triangles) + " triangles, more than the " +
                                        std::to_string(kMostGouraudTriangles) + " a mesh may draw");
    } else if (shade == "nearest") {
        // Points become the edges of cells round them, one more than there are points. From here
        // on the mesh is an ordinary flat one.
        x = nearestEdges(x);
        y = nearestEdges(y);
        shade = "flat";
    }
    std::vector<double> &xedges = x, &yedges = y;
    colormap(cmap);
    auto m = std::make_unique<QuadMesh>();
    m->xedges = std::move(xedges);
    m->yedges = std::move(yedges);
    m->values = std::move(values);
    m->shading = shade;
    m->cmap = cmap;
    m->norm = norm ? std::move(norm) : std::make_shared<Normalize>();
    (*m->norm)(m->values);
    // Takes the first and last edge as the borders, so the view ends with the mesh.
    m->stickyX = {m->xedges.front(), m->xedges.back()};
    m->stickyY = {m->yedges.front(), m->yedges.back()};
    QuadMesh *raw = added(*this, std::move(m));
    update_datalim(raw->xedges, raw->yedges);
    autoscale_view();
    return raw;
}

// Adds no data limits, so a text outside the view does not widen it. Colour and size come from the
// figure's settings.
Text *Axes::text(double x, double y, std::string s, Coords coords)
{
    auto t = std::make_unique<Text>();
    t->x = x;
    t->y = y;
    t->text = std::move(s);
    t->coords = coords;
    t->color = m_figure->rcParams().textColor;
    t->fontsize = m_figure->rcParams().fontSize;
    return added(*this, std::move(t));
}

Text *Axes::annotate(std::string s, std::pair<double, double> xy,
                     std::optional<std::pair<double, double>> xytext, bool arrow)
{
    // The text stands at xytext, or at the annotated point when that is not given. The point
    // itself is kept in xy.
    Text *t =
        text(xytext ? xytext->first : xy.first, xytext ? xytext->second : xy.second, std::move(s));
    t->xy = xy;
    t->arrow = arrow;
    return t;
}

// Only y counts as data. The ends xmin and xmax are stored on the line but do not enter the data
// limits, so the line cannot widen the view along x.
AxLine *Axes::axhline(double y, double xmin, double xmax, std::optional<Rgba> color)
{
    auto l = std::make_unique<AxLine>();
    l->horizontal = true;
    l->value = y;
    l->from = xmin;
    l->to = xmax;
    l->color = color ? *color : firstColor();
    AxLine *raw = added(*this, std::move(l));
    update_datalim({}, {y}, false, true);
    autoscale_view();
    return raw;
}

// As axhline, turned round: only x reaches the data limits.
AxLine *Axes::axvline(double x, double ymin, double ymax, std::optional<Rgba> color)
{
    auto l = std::make_unique<AxLine>();
    l->horizontal = false;
    l->value = x;
    l->from = ymin;
    l->to = ymax;
    l->color = color ? *color : firstColor();
    AxLine *raw = added(*this, std::move(l));
    update_datalim({x}, {}, true, false);
    autoscale_view();
    return raw;
}

// Both edges of the band widen the y limits; its extent along x is left out, as for axhline.
AxSpan *Axes::axhspan(double ymin, double ymax, double xmin, double xmax, std::optional<Rgba> color)
{
    auto s = std::make_unique<AxSpan>();
    s->horizontal = true;
    s->v0 = ymin;
    s->v1 = ymax;
    s->from = xmin;
    s->to = xmax;
    s->facecolor = color ? *color : firstColor();
    AxSpan *raw = added(*this, std::move(s));
    update_datalim({}, {ymin, ymax}, false, true);
    autoscale_view();
    return raw;
}

// As axhspan, with the band's edges on x.
AxSpan *Axes::axvspan(double xmin, double xmax, double ymin, double ymax, std::optional<Rgba> color)
{
    auto s = std::make_unique<AxSpan>();
    s->horizontal = false;
    s->v0 = xmin;
    s->v1 = xmax;
    s->from = ymin;
    s->to = ymax;
    s->facecolor = color ? *color : firstColor();
    AxSpan *raw = added(*this, std::move(s));
    update_datalim({xmin, xmax}, {}, true, false);
    autoscale_view();
    return raw;
}

Axes::HistResult Axes::hist(const std::vector<double> &x, const std::string &bins,
                            std::optional<std::pair<double, double>> range, bool density,
                            bool cumulative, const std::string &histtype, std::optional<Rgba> color)
{
    if (histtype != "bar" && histtype != "barstacked" && histtype != "step" &&
        histtype != "stepfilled")
        notInList(histtype, "histtype", {"bar", "barstacked", "step", "stepfilled"});
    HistResult r;
    // There is one edge more than there are counts; the loops below rely on edges[i + 1] for the
    // last bin.
    r.edges = histogramBinEdges(x, bins, range);
    r.counts = histogramCounts(x, r.edges, density);
    if (cumulative) {
        double run = 0;
        for (size_t i = 0; i < r.counts.size(); ++i) {
            // A density is turned back into a share by the bin's width before it is summed, so the
            // last value comes to 1. Densities 0.2 and 0.3 in bins 2 wide give 0.4 and then 1.0.
            // Plain counts are just added up.
            run += density ? r.counts[i] * (r.edges[i + 1] - r.edges[i]) : r.counts[i];
            r.counts[i] = run;
        }
    }
    // Takes the line cycle, unlike bar, which takes the patch cycle.
    const Rgba c = color ? *color : nextColor();
    if (histtype == "bar" || histtype == "barstacked") {
        for (size_t i = 0; i < r.counts.size(); ++i) {
            auto rect = std::make_unique<Rectangle>();
            rect->x = r.edges[i];
            rect->width = r.edges[i + 1] - r.edges[i];
            rect->height = r.counts[i];
            rect->facecolor = c;
            rect->stickyY = {0};
            rect->set_label("_nolegend_");
            r.patches.push_back(added(*this, std::move(rect)));
        }
    } else {
        auto p = std::make_unique<Polygon>();
        // Walks up, along the tops and down again. Edges 0, 1, 2 with counts 3 and 5 give (0,0),
        // (0,3), (1,3), (1,5), (2,5), (2,0).
        p->x.push_back(r.edges.front());
        p->y.push_back(0);
        for (size_t i = 0; i < r.counts.size(); ++i) {
            p->x.insert(p->x.end(), {r.edges[i], r.edges[i + 1]});
            p->y.insert(p->y.end(), {r.counts[i], r.counts[i]});
        }
        p->x.push_back(r.edges.back());
        p->y.push_back(0);
        // matplotlib's fill of a patch's default width: a step outline is drawn as a line
        // (above patches), a filled one has no edge.
        p->fill = histtype == "stepfilled";
        p->facecolor = c;
        p->linewidth = 1.0;
        if (!p->fill) {
            p->edgecolor = c;
            p->set_zorder(2);
        }
        p->stickyY = {0};
        // The result holds either the bars in patches or this one outline in step, depending on
        // the type.
        r.step = added(*this, std::move(p));
    }
    // The baseline 0 goes in with the edges, so the view reaches down to it even when every count
    // is far above.
    update_datalim(r.edges, {0.0});
    update_datalim({}, r.counts, false, true);
    autoscale_view();
    return r;
}

namespace {
// Adds a helper line with fixed defaults and no legend entry. It does not touch the data limits;
// the box plot does that itself.
Line2D *segmentLine(Axes &ax, std::vector<double> x, std::vector<double> y, Rgba color,
                    double lw = 1.0, const std::string &ls = "-")
{
    auto l = std::make_unique<Line2D>();
    l->xdata = std::move(x);
    l->ydata = std::move(y);
    l->color = color;
    l->linewidth = lw;
    l->linestyle = ls;
    l->set_label("_nolegend_");
    Line2D *raw = l.get();
    ax.add_artist(std::move(l));
    return raw;
}

std::vector<double> defaultPositions(std::vector<double> positions, size_t n)
{
    // Without positions the groups stand at 1, 2, 3 and so on. Given ones must match the number of
    // groups.
    if (positions.empty())
        for (size_t i = 0; i < n; ++i)
            positions.push_back(double(i + 1));
    if (positions.size() != n)
        throw std::invalid_argument("List of boxplot statistics and `positions` values must "
                                    "have same the length");
    return positions;
}

// Labels count the groups and do not repeat the positions: groups at 2 and 5 are labelled "1" and
// "2". Replaces the major tickers of the axis.
void fixedTicks(Axis &axis, const std::vector<double> &positions)
{
    std::vector<std::string> labels;
    for (size_t i = 0; i < positions.size(); ++i)
        labels.push_back(std::to_string(i + 1));
    axis.majorLocator = std::make_unique<FixedLocator>(positions);
    axis.majorFormatter = std::make_unique<FixedFormatter>(labels);
}
} // namespace

std::vector<BoxStats> Axes::boxplot(const std::vector<std::vector<double>> &data,
                                    std::vector<double> positions, double widths, double whis,
                                    bool showfliers, bool showmeans)
{
    positions = defaultPositions(std::move(positions), data.size());
    // Fixed colours, looked up by name, so a box plot leaves the axes' colour cycle where it is.
    const Rgba black{0, 0, 0, 1}, median = toRgba("C1"), mean = toRgba("C2");
    std::vector<BoxStats> out;
    for (size_t i = 0; i < data.size(); ++i) {
        const BoxStats s = boxplotStats(data[i], whis);
        out.push_back(s);
        // The box reaches half of widths to each side and the caps a quarter: with widths 0.5, a
        // box at 1 spans 0.75 to 1.25 and its caps 0.875 to 1.125.
        const double p = positions[i], h = widths / 2, cap = widths / 4;
        // Five points for four corners: the first is repeated to close the outline.
        segmentLine(*this, {p - h, p + h, p + h, p - h, p - h}, {s.q1, s.q1, s.q3, s.q3, s.q1},
                    black);
        segmentLine(*this, {p, p}, {s.q1, s.whislo}, black);
        segmentLine(*this, {p, p}, {s.q3, s.whishi}, black);
        segmentLine(*this, {p - cap, p + cap}, {s.whislo, s.whislo}, black);
        segmentLine(*this, {p - cap, p + cap}, {s.whishi, s.whishi}, black);
        segmentLine(*this, {p - h, p + h}, {s.med, s.med}, median);
        if (showmeans) {
            Line2D *m = segmentLine(*this, {p}, {s.mean}, mean, 1.0, "None");
            m->marker = "^";
            m->markerfacecolor = mean;
        }
        if (showfliers && !s.fliers.empty()) {
            // All outliers of a group form one line of markers, every one at the group's position.
            Line2D *f = segmentLine(*this, std::vector<double>(s.fliers.size(), p), s.fliers, black,
                                    1.0, "None");
            f->marker = "o";
            f->fillstyle = "none";
        }
        update_datalim({p - h, p + h}, {s.whislo, s.whishi});
        // Outliers widen only y, even when they are not drawn; their x is already inside the box.
        update_datalim({}, s.fliers, false, true);
    }
    fixedTicks(xaxis, positions);
    autoscale_view();
    return out;
}

std::vector<ViolinStats> Axes::violinplot(const std::vector<std::vector<double>> &data,
                                          std::vector<double> positions, double widths,
                                          const std::string &bwMethod, bool showextrema,
                                          bool showmedians)
{
    positions = defaultPositions(std::move(positions), data.size());
    // One colour for the call, the next of the cycle.
    const Rgba c0 = nextColor();
    std::vector<ViolinStats> out;
    // Collected over all violins first, so that each kind of line ends up as a single artist.
    std::vector<LineCollection::Segment> maxes, mins, bars, medians;
    for (size_t i = 0; i < data.size(); ++i) {
        ViolinStats v = violinStats(data[i], bwMethod);
        const double p = positions[i];
        // The highest density sets the scale: with widths 0.5 and a peak of 2 the scale is 0.125,
        // so the peak reaches 0.25 to each side. A peak of 0 gives scale 0 and avoids the
        // division.
        double peak = 0;
        for (double d : v.vals)
            peak = std::max(peak, d);
        // Each body is scaled so its widest point spans `widths`.
        const double scale = peak > 0 ? 0.5 * widths / peak : 0;
        auto body = std::make_unique<Polygon>();
        // Goes up the left side in the order of the coordinates, then back down the right side,
        // which makes one closed outline.
        for (size_t k = 0; k < v.coords.size(); ++k) {
            body->x.push_back(p - v.vals[k] * scale);
            body->y.push_back(v.coords[k]);
        }
        // Counts down with the test before the step, so the unsigned index stops at 0 and an empty
        // violin is skipped.
        for (size_t k = v.coords.size(); k-- > 0;) {
            body->x.push_back(p + v.vals[k] * scale);
            body->y.push_back(v.coords[k]);
        }
        // A face alone (matplotlib fills the body by facecolor), at a collection's width.
        body->facecolor = c0;
        body->set_alpha(0.3);
        body->linewidth = 1;
        body->collection = true;
        body->set_label("_nolegend_");
        // Done before add_artist, because the body is moved away there.
        update_datalim(body->x, body->y);
        add_artist(std::move(body));
        const double h = widths / 4;
        maxes.push_back({p - h, v.max, p + h, v.max});
        mins.push_back({p - h, v.min, p + h, v.min});
        bars.push_back({p, v.min, p, v.max});
        medians.push_back({p - h, v.median, p + h, v.median});
        out.push_back(std::move(v));
    }
    // One collection of each kind of line over all violins, drawn over the bodies, as
    // matplotlib's hlines and vlines are.
    const auto lines = [&](std::vector<LineCollection::Segment> segments) {
        auto lc = std::make_unique<LineCollection>();
        lc->segments = std::move(segments);
        lc->color = c0;
        lc->linewidth = m_figure->rcParams().linesLinewidth;
        lc->set_label("_nolegend_");
        added(*this, std::move(lc));
    };
    // Added after the bodies, so at equal zorder they lie on top. Each list is moved out once.
    if (showextrema) {
        lines(std::move(maxes));
        lines(std::move(mins));
        lines(std::move(bars));
    }
    if (showmedians)
        lines(std::move(medians));
    // The position axis keeps its locator: matplotlib sets no ticks for violins.
    autoscale_view();
    return out;
}

namespace {
std::pair<double, double> finiteRange(const std::vector<double> &z)
{
    double lo = HUGE_VAL, hi = -HUGE_VAL, minpos = HUGE_VAL;
    finiteScan(z, lo, hi, minpos);
    // The start values are still crossed only if the scan met no finite number.
    if (lo > hi)
        throw std::invalid_argument("z has no finite values to contour");
    return {lo, hi};
}
} // namespace

std::vector<double> Axes::contour(const std::vector<double> &x, const std::vector<double> &y,
                                  const std::vector<double> &z, int n, const std::string &cmap,
                                  std::vector<double> levels)
{
    // Comes first, so a grid without finite values throws before anything is traced or added.
    const auto [zmin, zmax] = finiteRange(z);
    // Levels given by the caller win; n is used only when there are none.
    if (levels.empty())
        levels = contourLevels(zmin, zmax, n);
    const Colormap &cm = colormap(cmap);
    Normalize norm(levels.front(), levels.back());
    // Each level traced in bands of rows, a task each: a task per level leaves the pool half
    // idle behind the level that crosses the most cells. Bands joined in order give the
    // segments one pass over the grid gives.
    const size_t cells = y.size() > 1 ? y.size() - 1 : 0;
    // Aims at about 4 tasks per thread in total, but at no more than one band for 16 rows of
    // cells. With 8 threads and 7 levels that is 38 / 7 = 5 bands; a grid of 100 cell rows would
    // allow 6, so 5 it is, and 35 tasks.
    const size_t bands = std::clamp<size_t>((4 * parallel::threadCount() + levels.size() - 1) /
                                                std::max<size_t>(levels.size(), 1),
                                            1, std::max<size_t>(cells / 16, 1));
    std::vector<std::vector<ContourSegment>> parts(levels.size() * bands);
    parallel::run(parts.size(), [&](size_t t) {
        // Task t covers band t % bands of level t / bands. Band k starts where band k - 1 ended,
        // so each row of cells is traced once, and each task writes only its own slot.
        const size_t i = t / bands, k = t % bands;
        parts[t] = contourSegments(x, y, z, levels[i], k * cells / bands, (k + 1) * cells / bands);
    });
    for (size_t i = 0; i < levels.size(); ++i) {
        const double level = levels[i];
        auto lc = std::make_unique<LineCollection>();
        size_t count = 0;
        for (size_t k = 0; k < bands; ++k)
            count += parts[i * bands + k].size();
        lc->segments.reserve(count);
        for (size_t k = 0; k < bands; ++k) {
            std::vector<ContourSegment> &part = parts[i * bands + k];
            for (const ContourSegment &s : part)
                lc->segments.push_back({s.x0, s.y0, s.x1, s.y1});
            // Swapping with an empty vector frees the band's memory at once, where clear() would
            // keep it until the end of the call.
            std::vector<ContourSegment>().swap(part);
        }
        lc->color = cm(norm(level));
        lc->level = level;
        lc->linewidth = m_figure->rcParams().linesLinewidth;
        lc->set_label("_nolegend_");
        // Contours are tight to their grid: no margin.
        lc->stickyX = {std::min(x.front(), x.back()), std::max(x.front(), x.back())};
        lc->stickyY = {std::min(y.front(), y.back()), std::max(y.front(), y.back())};
        add_artist(std::move(lc));
    }
    update_datalim(x, y);
    // Tight, so the locator does not widen the view beyond the grid.
    autoscale_view(true);
    return levels;
}

FilledContour *Axes::contourf(const std::vector<double> &x, const std::vector<double> &y,
                              const std::vector<double> &z, int n, const std::string &cmap,
                              std::vector<double> levels, const std::string &extend)
{
    // All checks come before the contour is made, so a throw leaves the axes as it was.
    if (z.size() != x.size() * y.size())
        throw std::invalid_argument("Shapes of x (" + std::to_string(x.size()) + "), y (" +
                                    std::to_string(y.size()) + ") and z (" +
                                    std::to_string(z.size()) + " values) do not match");
    if (extend != "neither" && extend != "min" && extend != "max" && extend != "both")
        throw std::invalid_argument("'" + extend +
                                    "' is not a valid value for extend; supported values are "
                                    "'neither', 'both', 'min', 'max'");
    const auto [zmin, zmax] = finiteRange(z);
    if (levels.empty())
        levels = contourLevels(zmin, zmax, n, true, extend);
    // Bands lie between neighbouring levels, so one level bounds none.
    if (levels.size() < 2)
        throw std::invalid_argument("Filled contours require at least 2 levels.");
    auto f = std::make_unique<FilledContour>();
    f->x = x;
    f->y = y;
    f->z = z;
    f->levels = levels;
    // matplotlib scales the norm to the levels and colours each band at its middle, so the end
    // bands stop short of the map's ends; extended bands lie beyond the norm: under and over.
    Normalize norm(levels.front(), levels.back());
    const Colormap &cm = colormap(cmap);
    // One colour fewer than levels. Levels 0, 1, 2 have their middles at 0.5 and 1.5, which the
    // norm maps to 0.25 and 0.75.
    for (size_t i = 0; i + 1 < levels.size(); ++i)
        f->colors.push_back(cm(norm(0.5 * (levels[i] + levels[i + 1]))));
    // Set only for the sides asked for; an unset one leaves values beyond that end without a
    // colour here.
    if (extend == "min" || extend == "both")
        f->under = cm.getUnder();
    if (extend == "max" || extend == "both")
        f->over = cm.getOver();
    f->set_label("_nolegend_");
    f->stickyX = {std::min(x.front(), x.back()), std::max(x.front(), x.back())};
    f->stickyY = {std::min(y.front(), y.back()), std::max(y.front(), y.back())};
    FilledContour *raw = f.get();
    add_artist(std::move(f));
    update_datalim(x, y);
    autoscale_view(true);
    return raw;
}

// Draws each share as a polygon from the centre round an arc. Angles are counted in whole turns
// while the wedges are laid out, and converted to degrees for the stored wedges and to radians for
// the points. Sizes and option lengths are all checked before the first wedge is added.
Axes::PieResult Axes::pie(const std::vector<double> &xs, const PieOptions &o)
{
    set_aspect("equal");
    for (double v : xs)
        if (v < 0)
            throw std::invalid_argument("Wedge sizes 'x' must be non negative values");
    // matplotlib works in float32 here ("historical"); the angles follow it.
    std::vector<float> x(xs.begin(), xs.end());
    float sx = 0;
    for (float v : x)
        sx += v;
    // Sizes 1, 1, 2 become 0.25, 0.25 and 0.5. Without normalizing they are taken as shares
    // directly, and a sum below 1 leaves a gap in the circle.
    if (o.normalize)
        for (float &v : x)
            v = v / sx;
    else if (sx > 1)
        throw std::invalid_argument("Cannot plot an unnormalized pie with sum(x) > 1");
    if (!o.labels.empty() && o.labels.size() != x.size())
        throw std::invalid_argument("'label' must be of length 'x'");
    if (!o.explode.empty() && o.explode.size() != x.size())
        throw std::invalid_argument("'explode' must be of length 'x'");
    if (o.radius <= 0)
        throw std::invalid_argument("radius must be a positive number, not " +
                                    Value(o.radius).repr());
    PieResult res;
    double theta1 = o.startangle / 360;
    for (size_t i = 0; i < x.size(); ++i) {
        const double frac = double(x[i]);
        const double theta2 = o.counterclock ? theta1 + frac : theta1 - frac;
        // The middle of the wedge, in radians. A start angle of 90 is 0.25 turns; a share of 0.25
        // ends at 0.5, and the middle is 0.375 turns or 135 degrees. Both the explode offset and
        // the labels lie along it.
        const double thetam = 2 * M_PI * 0.5 * (theta1 + theta2);
        const double expl = o.explode.empty() ? 0.0 : o.explode[i];
        const double cx = o.center.first + expl * std::cos(thetam);
        const double cy = o.center.second + expl * std::sin(thetam);
        // Stored from the smaller to the larger angle, even when the pie runs clockwise.
        const Wedge w{cx, cy, o.radius, 360. * std::min(theta1, theta2),
                      360. * std::max(theta1, theta2)};
        res.wedges.push_back(w);
        auto poly = std::make_unique<Polygon>();
        poly->x.push_back(cx);
        poly->y.push_back(cy);
        // About one point per degree, and at least two steps: a quarter circle gets 90 steps, so
        // 91 arc points after the centre.
        const int steps = std::max(2, int(std::ceil((w.theta2 - w.theta1) / 1.0)));
        for (int k = 0; k <= steps; ++k) {
            const double a = (w.theta1 + (w.theta2 - w.theta1) * k / steps) * M_PI / 180;
            poly->x.push_back(cx + w.r * std::cos(a));
            poly->y.push_back(cy + w.r * std::sin(a));
        }
        poly->facecolor = o.colors.empty() ? nextPatchColor() : o.colors[i % o.colors.size()];
        poly->set_label(o.labels.empty() ? "" : o.labels[i]);
        poly->set_clip_on(false);
        // Taken while poly still owns the wedge; it is moved into the axes below, in either
        // branch.
        res.patches.push_back(poly.get());
        if (o.shadow) {
            // matplotlib's Shadow: 0.3 of the face at alpha 0.5 right behind the wedge; its
            // offset of -0.02 points is below a pixel and left out.
            auto shade = std::make_unique<Polygon>(*poly);
            const Rgba f = poly->facecolor;
            shade->facecolor = {0.3 * f.r, 0.3 * f.g, 0.3 * f.b, 1};
            shade->set_alpha(0.5);
            shade->set_label("_nolegend_");
            // The next smaller double puts the shadow just behind its wedge, yet in front of
            // everything with a lower zorder. It also puts it behind the other wedges, which share
            // the same zorder.
            shade->set_zorder(std::nextafter(poly->get_zorder(), -HUGE_VAL));
            add_artist(std::move(poly));
            add_artist(std::move(shade));
        } else {
            add_artist(std::move(poly));
        }
        // No distance means no labels at all, whereas an empty label list still adds empty texts.
        if (o.labeldistance) {
            const double xt = cx + *o.labeldistance * o.radius * std::cos(thetam);
            const double yt = cy + *o.labeldistance * o.radius * std::sin(thetam);
            Text *t = text(xt, yt, o.labels.empty() ? "" : o.labels[i]);
            // Text to the right of x = 0 starts at its point and other text ends there, so labels
            // grow away from that line.
            t->ha = xt > 0 ? "left" : "right";
            t->va = "center";
            if (o.rotatelabels) {
                t->va = yt > 0 ? "bottom" : "top";
                // On the left half the text is turned by a further 180 degrees, or it would stand
                // upside down.
                t->rotation = thetam * 180 / M_PI + (xt > 0 ? 0 : 180);
            }
            t->fontsize = m_figure->rcParams().xtickLabelsize;
            res.texts.push_back(t);
        }
        if (!o.autopct.empty()) {
            const double xt = cx + o.pctdistance * o.radius * std::cos(thetam);
            const double yt = cy + o.pctdistance * o.radius * std::sin(thetam);
            Text *t = text(xt, yt, percentFormat(o.autopct, Value(100. * frac)));
            t->ha = "center";
            t->va = "center";
            res.autotexts.push_back(t);
        }
        // The next wedge begins where this one ended, whichever way the pie runs.
        theta1 = theta2;
    }
    if (o.frame) {
        update_datalim({o.center.first - o.radius, o.center.first + o.radius},
                       {o.center.second - o.radius, o.center.second + o.radius});
        autoscale_view();
    } else {
        // The frame is off, not the spines: a spine switched on still draws nothing.
        set_frame_on(false);
        m_facecolor = {0, 0, 0, 0};
        for (Axis *a : {&xaxis, &yaxis}) {
            // An empty list of fixed positions gives no major ticks, and so no labels.
            a->majorLocator = std::make_unique<FixedLocator>(std::vector<double>{});
            a->minorLocator = std::make_unique<NullLocator>();
        }
        // Fixed limits of 1.25 each way from the centre, whatever the radius. They also turn
        // autoscaling off, so adding more artists does not move the pie.
        set_xlim(-1.25 + o.center.first, 1.25 + o.center.first);
        set_ylim(-1.25 + o.center.second, 1.25 + o.center.second);
    }
    return res;
}

Legend &Axes::legend(int loc)
{
    // Called for its range check, before the old legend is replaced.
    legendLocName(loc);
    Legend l;
    l.loc = loc;
    // Replaces an earlier legend whole, so its other settings go back to their defaults. The
    // reference returned is to the axes' own legend, for further changes.
    m_legend = l;
    return *m_legend;
}

// Lays a second axes over this one, with a shared x axis and its own y axis. The background is
// transparent, so this axes shows through.
Axes *Axes::twinx()
{
    Axes *t = m_figure->add_axes(get_position(true));
    // Copied directly, so a relayout of the subplots moves both axes together.
    t->m_subplotspec = m_subplotspec;
    t->sharex(this);
    t->m_twinOf = this;
    t->set_facecolor({0, 0, 0, 0});
    // tick_right and set_label_position('right'): the side is the twin's own setting, which
    // its settings read back and can move.
    t->yaxis.ticksPosition = "right";
    t->yaxis.labelPosition = "right";
    return t;
}

// The mirror of twinx: y is shared, and the twin's own x axis has its ticks and label on top.
Axes *Axes::twiny()
{
    Axes *t = m_figure->add_axes(get_position(true));
    t->m_subplotspec = m_subplotspec;
    t->sharey(this);
    t->m_twinOf = this;
    t->set_facecolor({0, 0, 0, 0});
    t->xaxis.ticksPosition = "top";
    t->xaxis.labelPosition = "top";
    return t;
}

// Makes this axes follow another's x limits; null ends the sharing. Sharing with itself, directly
// or through the other, is refused, since get_xlim would then call itself without end.
void Axes::sharex(Axes *other)
{
    if (other == this || (other && other->m_sharedX == this))
        throw std::invalid_argument("an axes cannot share its x axis with itself");
    // Climbs to the axes that holds the limits: if b shares with a and c asks to share with b, c
    // is linked to a.
    while (other && other->m_sharedX)
        other = other->m_sharedX;
    m_sharedX = other;
    if (other) {
        // The scale is copied at this moment, and the tickers are rebuilt to suit it.
        xaxis.scale = other->xaxis.scale;
        xaxis.resetTickers();
    }
}

// The same as sharex for the y axis.
void Axes::sharey(Axes *other)
{
    if (other == this || (other && other->m_sharedY == this))
        throw std::invalid_argument("an axes cannot share its y axis with itself");
    while (other && other->m_sharedY)
        other = other->m_sharedY;
    m_sharedY = other;
    if (other) {
        yaxis.scale = other->yaxis.scale;
        yaxis.resetTickers();
    }
}

// A deep copy: each artist is cloned in its own type, in the same order. This is what lets an Axes
// be copied member by member although it owns its artists. The base starts empty, as a vector of
// unique_ptr cannot be copied.
OwnedArtists::OwnedArtists(const OwnedArtists &other) : std::vector<std::unique_ptr<Artist>>()
{
    reserve(other.size());
    for (const auto &a : other)
        push_back(a->clone());
}

OwnedArtists &OwnedArtists::operator=(const OwnedArtists &other)
{
    // The copy is complete before it is moved in, so a clone that throws leaves this list as it
    // was.
    if (this != &other)
        *this = OwnedArtists(other);
    return *this;
}

std::unique_ptr<Axes> Axes::copy() const
{
    // Calls new itself, since make_unique could not reach a constructor that is not public. The
    // result still points at the old figure and the old shared axes; Figure::snapshot redirects
    // those.
    return std::unique_ptr<Axes>(new Axes(*this));
}

// ---- Figure ----

std::unique_ptr<Figure> Figure::snapshot() const
{
    // Makes an independent copy of the figure. It first copies plain settings and all axes, then
    // redirects every pointer between axes, and last gives the copy its own colour bars and norms.
    // The constructor gives the copy an id of its own and fills in current global settings, which
    // the lines below replace with this figure's.
    auto f = std::make_unique<Figure>(m_width, m_height, m_dpi);
    f->m_rc = m_rc;
    f->m_facecolor = m_facecolor;
    f->m_edgecolor = m_edgecolor;
    f->m_suptitle = m_suptitle;
    f->m_supxlabel = m_supxlabel;
    f->m_supylabel = m_supylabel;
    f->m_subplotpars = m_subplotpars;
    f->m_layoutFrom = m_layoutFrom;
    f->m_layoutEngine = m_layoutEngine;
    f->m_autoLaidOut = m_autoLaidOut;
    f->m_nextLabelGroup = m_nextLabelGroup;
    // From each old axes to its copy. It has to be complete before pointers are redirected, since
    // an axes may refer to one that comes later in the list.
    std::map<const Axes *, Axes *> to;
    for (const auto &ax : m_axes) {
        f->m_axes.push_back(ax->copy());
        to[ax.get()] = f->m_axes.back().get();
    }
    // An axes gone from the figure maps to none.
    const auto mapped = [&](const Axes *a) -> Axes * {
        const auto it = to.find(a);
        return it == to.end() ? nullptr : it->second;
    };
    // Tick labels that read settings shared by all figures take them as they are now.
    const auto detachTickers = [](Axis &a) {
        // Only formatters of this one kind are replaced; the others were already cloned with the
        // axis.
        for (std::unique_ptr<Formatter> *f : {&a.majorFormatter, &a.minorFormatter})
            if (const auto *d = dynamic_cast<const DetachedFormatter *>(f->get()))
                *f = d->detached();
    };
    for (auto &ax : f->m_axes) {
        ax->m_figure = f.get();
        detachTickers(ax->xaxis);
        detachTickers(ax->yaxis);
        // A 3D axes has a third axis, which the two calls above do not reach.
        if (auto *a3 = dynamic_cast<Axes3D *>(ax.get()))
            detachTickers(a3->zaxis);
        ax->m_sharedX = mapped(ax->m_sharedX);
        ax->m_sharedY = mapped(ax->m_sharedY);
        ax->m_twinOf = mapped(ax->m_twinOf);
        if (ax->m_colorbar) {
            // The bar's settings are the axes' own: a restyle of the original must not reach it.
            auto cb = std::make_shared<Colorbar>(*ax->m_colorbar);
            cb->ax = mapped(cb->ax);
            ax->m_colorbar = std::move(cb);
        }
    }
    // A draw autoscales a norm that has no limits yet, so the copy's norms are its own: an
    // export drawing on a worker never writes into the live figure's. One norm shared by an
    // artist and its colour bar stays shared in the copy.
    std::map<const Norm *, std::shared_ptr<Norm>> norms;
    const auto detach = [&](std::shared_ptr<Norm> &n) {
        if (!n)
            return;
        // The first sight of a norm creates an empty entry, which is filled with a clone; later
        // holders of the same norm find that clone and share it.
        auto &mine = norms[n.get()];
        if (!mine)
            mine = std::shared_ptr<Norm>(n->clone());
        n = mine;
    };
    for (auto &ax : f->m_axes) {
        for (auto &a : ax->m_artists) {
            // Artists are copied with their norm still shared, so each type that holds one needs a
            // branch here. A new type with a norm has to be added.
            if (auto *s = dynamic_cast<Scatter *>(a.get()))
                detach(s->norm);
            else if (auto *im = dynamic_cast<AxesImage *>(a.get()))
                detach(im->norm);
            else if (auto *m = dynamic_cast<QuadMesh *>(a.get()))
                detach(m->norm);
            else if (auto *p3 = dynamic_cast<Poly3DCollection *>(a.get()))
                detach(p3->norm);
        }
        if (ax->m_colorbar)
            detach(ax->m_colorbar->norm);
    }
    // Label groups are keyed by the address of an axes, so the keys are translated while the group
    // numbers stay. Entries for axes no longer in the figure are dropped.
    for (int i = 0; i < 2; ++i)
        for (const auto &[ax, group] : m_labelGroups[i])
            if (Axes *mine = mapped(ax))
                f->m_labelGroups[i][mine] = group;
    return f;
}

Figure::Figure(std::optional<double> w, std::optional<double> h, std::optional<double> dpi)
    : m_rc(rc())
{
    // Atomic, so figures made on different threads get different ids. The first is 1.
    static std::atomic<uint64_t> ids{0};
    m_id = ++ids;
    // Sizes go through the setters, so values from the settings are checked like those passed in.
    set_size_inches(w.value_or(m_rc.figureWidth), h.value_or(m_rc.figureHeight));
    set_dpi(dpi.value_or(m_rc.figureDpi));
    m_facecolor = m_rc.figureFacecolor;
    m_edgecolor = m_rc.figureEdgecolor;
    m_subplotpars = SubplotParams{m_rc.subplotLeft, m_rc.subplotRight,  m_rc.subplotBottom,
                                  m_rc.subplotTop,  m_rc.subplotWspace, m_rc.subplotHspace};
    // Remembers the starting margins as the ones chosen, as subplots_adjust does later.
    m_layoutFrom = m_subplotpars;
    set_layout_engine();
}

// An empty name takes the choice from the figure's settings, where autolayout wins if both are on.
// Other names must match exactly, and a bad one leaves the engine unchanged.
void Figure::set_layout_engine(const std::string &layout)
{
    if (layout.empty())
        m_layoutEngine = m_rc.figureAutolayout    ? "tight"
                         : m_rc.constrainedLayout ? "constrained"
                                                  : "none";
    else if (layout == "tight" || layout == "constrained" || layout == "none")
        m_layoutEngine = layout;
    else
        throw std::invalid_argument("Invalid value for 'layout': " + layout +
                                    "; supported values are 'tight', 'constrained' and 'none'");
}

void Figure::execute_layout()
{
    // "tight" and "constrained" both run the same tight layout; "none" leaves the axes where they
    // are.
    if (m_layoutEngine != "none")
        runTightLayout(1.08, {}, {}, {}, true);
}

void Figure::set_size_inches(double w, double h)
{
    // Both numbers are checked before either is stored. The negated test refuses NaN as well.
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h))
        throw std::invalid_argument("figure size must be positive finite not (" +
                                    std::to_string(w) + ", " + std::to_string(h) + ")");
    m_width = w;
    m_height = h;
}

void Figure::set_dpi(double dpi)
{
    if (!(dpi > 0) || !std::isfinite(dpi))
        throw std::invalid_argument("dpi must be positive, not " + std::to_string(dpi));
    m_dpi = dpi;
}

// The whole pixels of the size, as Agg's canvas and the export take them (12 cm is 472 pixels
// at 100 dpi, 10 cm 393).
int Figure::widthPixels() const
{
    return int(std::trunc(m_width * m_dpi));
}

int Figure::heightPixels() const
{
    return int(std::trunc(m_height * m_dpi));
}

void Figure::subplots_adjust(std::optional<double> left, std::optional<double> bottom,
                             std::optional<double> right, std::optional<double> top,
                             std::optional<double> wspace, std::optional<double> hspace)
{
    // A change made by the user: the margins become the new starting point for layouts, the
    // automatic flag is cleared, and the subplots move at once.
    m_subplotpars.update(left, bottom, right, top, wspace, hspace);
    m_layoutFrom = m_subplotpars;
    m_autoLaidOut = false;
    relayout();
}

// Moves the subplots without recording the margins as chosen: m_layoutFrom keeps its value, in
// contrast to subplots_adjust.
void Figure::placeSubplots(const SubplotParams &params)
{
    m_subplotpars = params;
    relayout();
}

void Figure::relayout()
{
    // Recomputes only axes that still have a subplot spec. Those placed by add_axes or moved by
    // set_position stay put.
    for (const auto &ax : m_axes)
        if (ax->m_subplotspec)
            ax->m_position = ax->m_subplotspec->position(m_subplotpars);
}

std::shared_ptr<GridSpec> Figure::add_gridspec(int nrows, int ncols, GridSpec::Params params)
{
    return GridSpec::create(nrows, ncols, std::move(params));
}

// The figure takes ownership; the returned pointer stays valid until delaxes, clear or the end of
// the figure.
Axes *Figure::adopt(std::unique_ptr<Axes> ax)
{
    m_axes.push_back(std::move(ax));
    touch();
    return m_axes.back().get();
}

Axes *Figure::add_subplot(int nrows, int ncols, int index, const std::string &projection)
{
    const auto gs = GridSpec::create(nrows, ncols);
    // Indices count from 1, row by row: index 3 of a 2 by 2 grid is flat position 2, the first
    // cell of the second row.
    return add_subplot(gs->flat(index - 1), projection);
}

Axes *Figure::add_subplot(const SubplotSpec &spec, const std::string &projection)
{
    std::unique_ptr<Axes> ax;
    if (projection == "3d")
        ax = std::make_unique<Axes3D>(this, spec.position(m_subplotpars));
    else if (projection == "polar")
        ax = std::make_unique<PolarAxes>(this, spec.position(m_subplotpars));
    else if (projection.empty() || projection == "rectilinear")
        ax = std::make_unique<Axes>(this, spec.position(m_subplotpars));
    else
        throw std::invalid_argument("Unknown projection '" + projection + "'");
    // Kept so that relayout can move the axes when margins change. An unknown projection has
    // thrown by now, with the figure unchanged.
    ax->m_subplotspec = spec;
    return adopt(std::move(ax));
}

Axes *Figure::add_axes(const Bbox &rect)
{
    // Zero width or height is allowed. The negated form also refuses NaN corners.
    if (!(rect.x1 >= rect.x0 && rect.y1 >= rect.y0))
        throw std::invalid_argument("the axes rectangle has a negative width or height");
    return adopt(std::make_unique<Axes>(this, rect));
}

std::vector<Axes *> Figure::subplots(int nrows, int ncols, const std::string &sharex,
                                     const std::string &sharey, GridSpec::Params gridspec)
{
    // Both modes are checked before the first axes is added, so a bad one leaves the figure as it
    // was.
    for (const std::string *s : {&sharex, &sharey})
        if (*s != "none" && *s != "all" && *s != "row" && *s != "col")
            notInList(*s, s == &sharex ? "sharex" : "sharey", {"all", "row", "col", "none"});
    const auto gs = GridSpec::create(nrows, ncols, std::move(gridspec));
    std::vector<Axes *> axs;
    for (int r = 0; r < nrows; ++r)
        for (int c = 0; c < ncols; ++c) {
            Axes *ax = add_subplot(gs->cell(r, c));
            // Chooses whom to share with among the axes made so far, which axs holds row by row.
            // In a grid of 3 columns, the axes at row 1, column 2 shares with axs[3] for "row",
            // axs[2] for "col" and axs[0] for "all". The first of each group gets null and owns
            // the axis.
            auto pick = [&](const std::string &mode) -> Axes * {
                if (mode == "all")
                    return axs.empty() ? nullptr : axs[0];
                if (mode == "row")
                    return c == 0 ? nullptr : axs[size_t(r * ncols)];
                if (mode == "col")
                    return r == 0 ? nullptr : axs[size_t(c)];
                return nullptr;
            };
            if (Axes *o = pick(sharex))
                ax->sharex(o);
            if (Axes *o = pick(sharey))
                ax->sharey(o);
            // Added after sharing, so that the first axes finds the list empty and does not pick
            // itself.
            axs.push_back(ax);
        }
    return axs;
}

void Figure::delaxes(const Axes *ax)
{
    // Pointers to the axes are cleared before it is destroyed, or the others would follow a dead
    // one. An axes that shared with it falls back on limits of its own.
    for (const auto &a : m_axes) {
        if (a->m_sharedX == ax)
            a->m_sharedX = nullptr;
        if (a->m_sharedY == ax)
            a->m_sharedY = nullptr;
        if (a->m_twinOf == ax)
            a->m_twinOf = nullptr;
    }
    // The groups are keyed by address and must not keep one that is about to be freed.
    for (auto &groups : m_labelGroups)
        groups.erase(ax);
    m_axes.erase(
        std::remove_if(m_axes.begin(), m_axes.end(), [&](const auto &p) { return p.get() == ax; }),
        m_axes.end());
    touch();
}

void Figure::clear()
{
    // Emptied along with the axes, whose addresses are the keys. Size, settings and margins stay,
    // and the three figure titles lose only their text.
    for (auto &groups : m_labelGroups)
        groups.clear();
    m_axes.clear();
    touch();
    m_suptitle.text.clear();
    m_supxlabel.text.clear();
    m_supylabel.text.clear();
}

} // namespace orvane::plot
