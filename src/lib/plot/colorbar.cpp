/*
 * Figure::colorbar adds a colour bar for an artist beside the parent axes. placement and
 * mappableOf first turn the options and the artist into plain values, and what they refuse is
 * thrown before the figure changes. The parent then gives up part of its grid cell or box, new
 * axes take that part, and they are filled with contour bands or with a mesh run through the norm.
 * Extensions, ticks and label come last, and the Colorbar record stays with the new axes, where
 * its setters act on the long axis.
 */
#include "lib/plot/colorbar.h"

#include "lib/plot/artistkind.h"
#include "lib/plot/figure.h"

#include <stdexcept>

namespace orvane::plot {

namespace {

// anchor places the bar inside its strip and panchor the parent inside what it keeps, so the two
// letters are opposite: a bar on the right is pushed west, towards the parent, and the parent
// east, towards the bar. pad is the default gap as a fraction of the parent's size.
struct Placement {
    std::string orientation, location, anchor, panchor;
    double pad;
};

// _normalize_location_orientation.
Placement placement(const ColorbarOptions &o)
{
    std::string loc = o.location;
    if (!o.orientation.empty() && o.orientation != "vertical" && o.orientation != "horizontal")
        throw std::invalid_argument("'" + o.orientation +
                                    "' is not a valid value for orientation; supported values "
                                    "are 'vertical', 'horizontal'");
    if (loc.empty())
        loc = o.orientation == "horizontal" ? "bottom" : "right";
    Placement p;
    if (loc == "left")
        p = {"vertical", loc, "E", "W", 0.10};
    else if (loc == "right")
        p = {"vertical", loc, "W", "E", 0.05};
    else if (loc == "top")
        p = {"horizontal", loc, "S", "N", 0.05};
    else if (loc == "bottom")
        p = {"horizontal", loc, "N", "S", 0.15};
    else
        throw std::invalid_argument("'" + loc +
                                    "' is not a valid value for location; supported values are "
                                    "'left', 'right', 'top', 'bottom'");
    // A missing orientation follows the location; when both are given they must agree, so "left"
    // with "horizontal" throws.
    if (!o.orientation.empty() && o.orientation != p.orientation)
        throw std::invalid_argument("location and orientation are mutually exclusive");
    return p;
}

// The anchor letters as fractions of the container (matplotlib's anchor tuples).
std::pair<double, double> anchorFractions(const std::string &a)
{
    if (a == "E")
        return {1, 0.5};
    if (a == "W")
        return {0, 0.5};
    if (a == "N")
        return {0.5, 1};
    return {0.5, 0};
}

// Holds one of two cases, and colorbar branches on levels to tell them apart: bands with levels
// and their colours and no norm, or a colour map with a norm and no levels.
struct Mappable {
    std::string cmap;
    int lut = 0;
    std::shared_ptr<Norm> norm;
    std::vector<double> levels; // filled contours: bands between these
    std::vector<Rgba> bandColors;
    std::optional<Rgba> bandUnder, bandOver;
};

Mappable mappableOf(const Artist &a)
{
    Mappable m;
    auto scaled = [](const std::shared_ptr<Norm> &n, const std::vector<double> &v) {
        // The limits are filled in on a copy, so drawing a bar does not scale the artist's own
        // norm.
        std::shared_ptr<Norm> c = n ? std::shared_ptr<Norm>(n->clone()) : nullptr;
        if (c && !c->scaled())
            c->autoscaleNone(v);
        return c;
    };
    if (const std::optional<ColorMapping> cm = artistKindModel(a.kind()).colorMapping(a)) {
        if (!cm->levels.empty())
            m = {{}, 0, {}, cm->levels, cm->bandColors, cm->bandUnder, cm->bandOver};
        else
            m = {cm->cmap, cm->lut, scaled(cm->norm, cm->values), {}, {}, {}, {}};
    }
    // Past this check an empty levels means norm is set, which the colour-map branch of colorbar
    // relies on when it dereferences it.
    if (!m.norm && m.levels.empty())
        throw std::invalid_argument(
            "Unable to determine Axes to steal space for Colorbar: the artist has no colour map");
    return m;
}

// An extension: a triangle from `base` to `tip` along the bar, drawn through the long axis's
// scale `t` (none: linear) so that it keeps its share of the bar's length.
void triangle(Axes &cax, bool vertical, double base, double tip, const ScaleTransform *t,
              Rgba colour)
{
    auto g = std::make_unique<Polygon>();
    // With a scale, base and tip are positions in the scale's space and are taken back to data
    // values here; without one they are data values already.
    const double tb = t ? t->inverted(base) : base, tt = t ? t->inverted(tip) : tip;
    std::vector<double> along{tb, tt, tb}, across{0, 0.5, 1};
    g->x = vertical ? across : along;
    g->y = vertical ? along : across;
    g->facecolor = colour;
    // matplotlib fills the extensions unsmoothed, under the outline.
    g->antialiased = false;
    // The triangle lies beyond the axis limits, which end with the bar, so clipping would hide it.
    g->set_clip_on(false);
    g->set_label("_nolegend_");
    cax.add_artist(std::move(g));
}

} // namespace

void Colorbar::set_label(const std::string &label)
{
    (orientation == "vertical" ? ax->yaxis : ax->xaxis).label = label;
}

Axis &Colorbar::longAxis()
{
    return orientation == "vertical" ? ax->yaxis : ax->xaxis;
}

const Axis &Colorbar::longAxis() const
{
    return orientation == "vertical" ? ax->yaxis : ax->xaxis;
}

// Ticks are data values of the mapped artist, since the long axis runs over the levels or the
// norm's range.
void Colorbar::set_ticks(const std::vector<double> &ticks)
{
    (orientation == "vertical" ? ax->yaxis : ax->xaxis).majorLocator =
        std::make_unique<FixedLocator>(ticks);
}

// The parent gives up room first, then the bar's axes are made and filled. The reference returned
// is to the record that the new axes hold in m_colorbar, so it is good for as long as they keep
// it.
Colorbar &Figure::colorbar(const Artist &mappable, Axes *parent, const ColorbarOptions &o)
{
    if (!parent)
        throw std::invalid_argument("colorbar needs the axes to take its space from");
    // Each test is written as a negated range, so NaN options are refused as well.
    if (!(o.fraction > 0 && o.fraction < 1) || !(o.shrink > 0 && o.shrink <= 1) || !(o.aspect > 0))
        throw std::invalid_argument("colorbar: fraction must lie in (0, 1), shrink in (0, 1] "
                                    "and aspect be positive");
    const Mappable m = mappableOf(mappable);
    const Placement p = placement(o);
    const double pad = o.pad.value_or(p.pad);
    const bool vertical = p.orientation == "vertical";
    Axes *cax = nullptr;
    if (o.useGridspec && parent->get_subplotspec()) {
        // make_axes_gridspec: the parent's cell split in two, the bar's part split in three to
        // shrink it about its anchor.
        const SubplotSpec cell = *parent->get_subplotspec();
        // wspace and hspace count in average cell sizes, while pad is a share of the whole cell.
        // For pad 0.05 the factor is 0.1 / 0.95 = 0.105; two cells averaging 0.475 and a gap of
        // 0.05 then make up 1. The ratios below add up to 1 - pad, so fraction is a share of the
        // whole too.
        const double whSpace = 2 * pad / (1 - pad);
        const auto [ax0, ay0] = anchorFractions(p.anchor);
        const double s = o.shrink;
        GridSpec::Params outer;
        GridSpec::Params inner;
        std::shared_ptr<GridSpec> gs;
        SubplotSpec mainSpec = cell, barCell = cell;
        if (vertical) {
            outer.wspace = whSpace;
            outer.hspace = 0;
            inner.hspace = 0;
            // The bar takes the middle row and the spare length is split around it. E and W both
            // have ay0 = 0.5, so a shrink of 0.5 gives 0.25, 0.5, 0.25 and the bar is centred.
            inner.heightRatios = {(1 - ay0) * (1 - s), s, ay0 * (1 - s)};
            const bool left = p.location == "left";
            outer.widthRatios = left ? std::vector<double>{o.fraction, 1 - o.fraction - pad}
                                     : std::vector<double>{1 - o.fraction - pad, o.fraction};
            gs = GridSpec::nested(1, 2, cell, outer);
            mainSpec = gs->cell(0, left ? 1 : 0);
            barCell = gs->cell(0, left ? 0 : 1);
            cax = add_subplot(GridSpec::nested(3, 1, barCell, inner)->cell(1, 0));
        } else {
            outer.hspace = whSpace;
            outer.wspace = 0;
            inner.wspace = 0;
            inner.widthRatios = {ax0 * (1 - s), s, (1 - ax0) * (1 - s)};
            const bool bottom = p.location == "bottom";
            outer.heightRatios = bottom ? std::vector<double>{1 - o.fraction - pad, o.fraction}
                                        : std::vector<double>{o.fraction, 1 - o.fraction - pad};
            gs = GridSpec::nested(2, 1, cell, outer);
            mainSpec = gs->cell(bottom ? 0 : 1, 0);
            barCell = gs->cell(bottom ? 1 : 0, 0);
            cax = add_subplot(GridSpec::nested(1, 3, barCell, inner)->cell(0, 1));
        }
        // The spec and the position change together. A later bar for the same parent reads the
        // reduced spec and so splits what this one left.
        parent->set_subplotspec(mainSpec);
        parent->m_position = mainSpec.position(m_subplotpars);
    } else {
        // make_axes: the parent's box shrunk, the bar in the strip it gave up.
        const Bbox pb = parent->get_position(true);
        Bbox pb1, pbcb;
        if (vertical) {
            const double w = pb.width();
            if (p.location == "left") {
                pbcb = {pb.x0, pb.y0, pb.x0 + o.fraction * w, pb.y1};
                pb1 = {pb.x0 + (o.fraction + pad) * w, pb.y0, pb.x1, pb.y1};
            } else {
                // For a parent from x = 0.1 to 0.9 with fraction 0.15 and pad 0.05, the parent now
                // ends at 0.74 and the bar runs from 0.78 to 0.9, with 0.05 × 0.8 = 0.04 between.
                pb1 = {pb.x0, pb.y0, pb.x0 + (1 - o.fraction - pad) * w, pb.y1};
                pbcb = {pb.x0 + (1 - o.fraction) * w, pb.y0, pb.x1, pb.y1};
            }
            const double h = pbcb.height() * o.shrink;
            pbcb = Bbox::fromBounds(pbcb.x0, pbcb.y0, pbcb.width(), h).anchored(p.anchor, pbcb);
        } else {
            const double h = pb.height();
            if (p.location == "bottom") {
                pbcb = {pb.x0, pb.y0, pb.x1, pb.y0 + o.fraction * h};
                pb1 = {pb.x0, pb.y0 + (o.fraction + pad) * h, pb.x1, pb.y1};
            } else {
                pb1 = {pb.x0, pb.y0, pb.x1, pb.y0 + (1 - o.fraction - pad) * h};
                pbcb = {pb.x0, pb.y0 + (1 - o.fraction) * h, pb.x1, pb.y1};
            }
            const double w = pbcb.width() * o.shrink;
            pbcb = Bbox::fromBounds(pbcb.x0, pbcb.y0, w, pbcb.height()).anchored(p.anchor, pbcb);
        }
        parent->m_position = pb1;
        cax = add_axes(pbcb);
    }
    parent->set_anchor(p.panchor);
    cax->set_anchor(p.anchor);
    // Box aspect is height over width, while aspect is long side over short, so a horizontal bar
    // takes the inverse: 20 becomes 0.05.
    cax->set_box_aspect(vertical ? o.aspect : 1 / o.aspect);

    auto cb = std::make_shared<Colorbar>();
    cb->ax = cax;
    cb->orientation = p.orientation;
    cb->location = p.location;
    cb->aspect = o.aspect;
    cb->pad = pad;
    cb->fraction = o.fraction;
    // A filled contour's bar is extended as the contour is, unless told otherwise.
    const std::string mappedExtend = m.bandUnder  ? (m.bandOver ? "both" : "min")
                                     : m.bandOver ? "max"
                                                  : "neither";
    cb->extend = o.extend.empty() ? mappedExtend : o.extend;
    if (cb->extend != "neither" && cb->extend != "min" && cb->extend != "max" &&
        cb->extend != "both")
        throw std::invalid_argument("'" + cb->extend +
                                    "' is not a valid value for extend; supported values are "
                                    "'neither', 'both', 'min', 'max'");
    cb->cmap = m.cmap;
    cb->lut = m.lut;
    cb->norm = m.norm;
    cax->m_colorbar = cb;

    Axis &longAxis = vertical ? cax->yaxis : cax->xaxis;
    Axis &shortAxis = vertical ? cax->xaxis : cax->yaxis;
    longAxis.ticksPosition = p.location;
    shortAxis.majorLocator = std::make_unique<NullLocator>();
    shortAxis.minorLocator = std::make_unique<NullLocator>();
    auto setLong = [&](double lo, double hi) {
        if (vertical) {
            cax->set_ylim(lo, hi);
            cax->set_xlim(0, 1);
        } else {
            cax->set_xlim(lo, hi);
            cax->set_ylim(0, 1);
        }
        // The cells' corners are the bar's data, as pcolormesh records them: a logarithmic
        // locator on the short axis (0 to 1) falls back on its smallest positive value, 1.
        const std::vector<double> along{lo, hi}, across{0, 1};
        cax->update_datalim(vertical ? across : along, vertical ? along : across);
    };
    if (!m.levels.empty()) {
        // A filled contour's bar: one band per level interval in the contour's colours.
        cb->boundaries = m.levels;
        // Four levels bound three bands; the second test stops earlier when there are fewer
        // colours than intervals.
        for (size_t i = 0; i + 1 < m.levels.size() && i < m.bandColors.size(); ++i) {
            auto r = std::make_unique<Rectangle>();
            if (vertical) {
                r->x = 0, r->width = 1, r->y = m.levels[i], r->height = m.levels[i + 1] - r->y;
            } else {
                r->y = 0, r->height = 1, r->x = m.levels[i], r->width = m.levels[i + 1] - r->x;
            }
            r->facecolor = m.bandColors[i];
            r->set_label("_nolegend_");
            cax->add_artist(std::move(r));
        }
        setLong(m.levels.front(), m.levels.back());
        longAxis.majorLocator = std::make_unique<FixedLocator>(m.levels, 10);
        // value_or evaluates its fallback even when the value is set, so front() and back() need
        // bandColors to have an element.
        if (!m.bandColors.empty()) {
            const double len = cb->extendFrac * (m.levels.back() - m.levels.front());
            if (cb->extendsLower())
                triangle(*cax, vertical, m.levels.front(), m.levels.front() - len, nullptr,
                         m.bandUnder.value_or(m.bandColors.front()));
            if (cb->extendsUpper())
                triangle(*cax, vertical, m.levels.back(), m.levels.back() + len, nullptr,
                         m.bandOver.value_or(m.bandColors.back()));
        }
    } else {
        const Colormap &cm = colormap(m.cmap, m.lut);
        const std::string normName = m.norm->name();
        // The long axis takes the norm's scale so that the cells, evenly spaced in the norm, come
        // out equally long on the bar. This has to come before the extensions, which read
        // longAxis.scale.
        if (normName == "LogNorm") {
            ScaleSpec s;
            s.name = "log";
            vertical ? cax->set_yscale(s) : cax->set_xscale(s);
        } else if (normName == "SymLogNorm") {
            const auto &sn = static_cast<const SymLogNorm &>(*m.norm);
            ScaleSpec s;
            s.name = "symlog";
            s.base = sn.base();
            s.linthresh = sn.linthresh();
            s.linscale = sn.linscale();
            vertical ? cax->set_yscale(s) : cax->set_xscale(s);
        }
        // Boundaries evenly spaced in the norm's space, one cell per colour.
        const int n = m.norm->givesIndices() ? 0 : cm.N();
        std::vector<double> b;
        if (n > 0) {
            // n colours need n + 1 boundaries. A LogNorm from 1 to 100 with n = 4 gives 1, 3.16,
            // 10, 31.6 and 100.
            for (int i = 0; i <= n; ++i)
                b.push_back(m.norm->inverse(double(i) / n));
        } else {
            b = {*m.norm->vmin(), *m.norm->vmax()};
        }
        cb->boundaries = b;
        std::vector<double> mids;
        // A midpoint lies inside its cell, so rounding at a shared boundary cannot pick the
        // neighbour's colour.
        for (size_t i = 0; i + 1 < b.size(); ++i)
            mids.push_back(0.5 * (b[i] + b[i + 1]));
        auto mesh = std::make_unique<QuadMesh>();
        mesh->xedges = vertical ? std::vector<double>{0, 1} : b;
        mesh->yedges = vertical ? b : std::vector<double>{0, 1};
        mesh->values = mids;
        mesh->cmap = m.cmap;
        mesh->lut = m.lut;
        mesh->norm = std::shared_ptr<Norm>(m.norm->clone());
        mesh->set_label("_nolegend_");
        // matplotlib rasterizes a bar of 50 boundaries or more: as paths, readers show seams.
        mesh->rasterized = b.size() >= 50;
        cax->add_artist(std::move(mesh));
        setLong(b.front(), b.back());
        // The extensions: triangles beyond the ends in the under and over colours, drawn in
        // the long axis's scale so they keep extendFrac of its length.
        const ScaleTransform t = scaleTransform(longAxis.scale);
        const double t0 = t.transform(b.front()), t1 = t.transform(b.back());
        // Lengths are measured in the scale's space: on a base-10 log bar from 1 to 1000 the ends
        // are 0 and 3, and an extendFrac of 0.05 puts the upper tip at 3.15, or about 1413.
        const double len = cb->extendFrac * (t1 - t0);
        if (cb->extendsLower())
            triangle(*cax, vertical, t0, t0 - len, &t, cm.getUnder());
        if (cb->extendsUpper())
            triangle(*cax, vertical, t1, t1 + len, &t, cm.getOver());
    }
    // Ticks go in last so that the caller's choice replaces a major locator chosen above.
    if (o.ticks)
        cb->set_ticks(*o.ticks);
    if (!o.label.empty())
        cb->set_label(o.label);
    return *cb;
}

} // namespace orvane::plot
