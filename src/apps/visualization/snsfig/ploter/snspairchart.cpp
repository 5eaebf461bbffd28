/*
 * Draws a grid of every chosen column against every other and supplies the cell drawing that the
 * joint figure uses as well. Pairplot::_plot() takes the sheet, askAndRelabel() settles the
 * keywords, and draw() checks them, resolves the hue once and fills the cells through the pairgrid
 * helpers. Rows stay aligned between the value columns and the hue's level index until a helper
 * filters them, so both must be passed on unfiltered. The two bivariate functions take all their
 * groups in one call because levels, bins and colour scales are shared. For copying,
 * MarkerRasterGuard temporarily replaces large scatters with images.
 */
#include "apps/visualization/snsfig/ploter/snspairchart.h"
#include "apps/visualization/snsfig/ploter/snspairchart_p.h"

#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/snsfig/ploter/snsdischart.h"
#include "lib/plot/colormap.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"
#include "lib/stats/bivariate.h"
#include "lib/stats/bootstrap.h"
#include "lib/stats/distribution.h"
#include "lib/stats/gaussiankde2d.h"
#include "widget/basewidget/asker.h"

#include <QAction>
#include <QImage>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

Q_LOGGING_CATEGORY(lcPairFigure, "orvane.apps.visualization.snspairchart")

namespace orvane::visualization {

namespace pairgrid {

// Where a keyword's trouble is reported.
std::string at(const char *fn, const char *key)
{
    // at("pairplot", "kind") gives pairplot: "kind", the opening of the error messages about a
    // keyword.
    return std::string(fn) + ": \"" + key + "\"";
}

// A column keyword: none, one name or a list of names (the dialog's answer). Empty when
// nothing is given; a list may be empty (nothing chosen).
std::optional<std::vector<std::string>> namesKeyword(const ValueDict &kw, const char *fn,
                                                     const char *key)
{
    const Value *v = kw.find(key);
    if (!v || v->isNone() || (v->isText() && v->text().empty()))
        return std::nullopt;
    // A single name becomes a list of one, so callers handle one shape only.
    if (v->isText())
        return std::vector<std::string>{v->text()};
    if (!v->isSequence())
        throw std::invalid_argument(at(fn, key) + " is a " + v->typeName() +
                                    ", not a column name or a list of them");
    std::vector<std::string> out;
    for (const Value &e : v->items()) {
        // One entry that is not text refuses the whole list; nothing is skipped or converted.
        if (!e.isText())
            throw std::invalid_argument(at(fn, key) + " holds a " + e.typeName() +
                                        ", not a column name");
        out.push_back(e.text());
    }
    return out;
}

// The fallback stands in for a missing or none value only. An empty text is returned as it is, and
// draw() relies on the difference for "diag_kind".
std::string textKeyword(const ValueDict &kw, const char *fn, const char *key,
                        const std::string &fallback)
{
    const Value *v = kw.find(key);
    if (!v || v->isNone())
        return fallback;
    if (!v->isText())
        throw std::invalid_argument(at(fn, key) + " is a " + v->typeName() + ", not a str");
    return v->text();
}

double positiveKeyword(const ValueDict &kw, const char *fn, const char *key, double fallback)
{
    const Value *v = kw.find(key);
    if (!v || v->isNone())
        return fallback;
    // Written as !(value > 0) so that NaN fails too. Booleans are refused by name, and infinity
    // would make a figure without a usable size.
    if (v->isBool() || !v->isNumber() || !(v->toDouble() > 0) || !std::isfinite(v->toDouble()))
        throw std::invalid_argument(at(fn, key) + " must be a positive number");
    return v->toDouble();
}

// Looks up by the sheet's current labels, so useDisplayNames() must have run before the names from
// the dialog can be found. The key is passed only to name the culprit in the message.
OrvSeriers columnOf(const OrvArray &sheet, const std::string &name, const char *fn, const char *key)
{
    std::optional<OrvSeriers> c = sheet[name];
    if (!c)
        throw std::invalid_argument(at(fn, key) + " names \"" + name +
                                    "\", which is no column of the sheet");
    return *c;
}

bool numericColumn(const OrvSeriers &c)
{
    const std::string dtype = c.dtype();
    // Matches the start of the type name, so every width counts: "float64", "int32" and "uint8"
    // are all numeric. "bool" has to match in full.
    return dtype.rfind("float", 0) == 0 || dtype.rfind("int", 0) == 0 ||
           dtype.rfind("uint", 0) == 0 || dtype == "bool";
}

std::string levelText(const Value &v)
{
    return v.isText() ? v.text() : v.str();
}

// The colour comes in by value, so the caller's own keeps its alpha.
plot::Rgba withAlpha(plot::Rgba c, double a)
{
    c.a = a;
    return c;
}

// Splits 0..1 into as many equal steps as the ramp has colours. With 256 colours t = 0.5 takes
// entry 128, and t = 1 would take 256 and is clamped to 255. The ramp must hold at least one
// colour.
plot::Rgba rampColour(const std::vector<std::array<double, 3>> &ramp, double t)
{
    // Colormap.__call__ on a normalised value: N entries, the top one closed.
    const int n = int(ramp.size());
    int i = int(std::floor(t * n));
    i = std::clamp(i, 0, n - 1);
    return plot::Rgba{ramp[size_t(i)][0], ramp[size_t(i)][1], ramp[size_t(i)][2], 1};
}

std::array<double, 3> rgbOf(const plot::Rgba &c)
{
    return {c.r, c.g, c.b};
}

// Resolves the hue keyword into levels, the level of each row and one colour per level; colors[k]
// belongs to levels[k]. Without a column, or with an empty list, the result stays switched off and
// the callers use their single colour.
Hue hueOf(const OrvArray &sheet, const ValueDict &kw, const char *fn, const std::string &palette)
{
    Hue h;
    const auto names = namesKeyword(kw, fn, "hue");
    if (!names || names->empty())
        return h;
    if (names->size() > 1)
        throw std::invalid_argument(at(fn, "hue") + " names " + std::to_string(names->size()) +
                                    " columns; one column colours the points");
    h.on = true;
    h.name = names->front();
    // Throws when the column has too many distinct values, before any colours or axes are made.
    h.levels = statLevels(columnOf(sheet, h.name, fn, "hue"), "hue", h.name);
    // seaborn maps a numeric hue through a continuous palette by value; a qualitative
    // palette (or a text hue) gives the levels its colours in order.
    static const std::set<std::string> qualitative = {"tab10",  "tab20",   "tab20b",  "tab20c",
                                                      "Set1",   "Set2",    "Set3",    "Paired",
                                                      "Accent", "Pastel1", "Pastel2", "Dark2"};
    if (h.levels.numeric && h.levels.levels.size() > 1 && !qualitative.count(palette)) {
        const plot::Colormap &cmap = plot::colormap(palette);
        // Numeric levels are sorted and distinct, so front and back are the extremes and, with at
        // least two levels, hi - lo is not zero. Levels 1, 2 and 5 land at 0, 0.25 and 1 of the
        // map.
        const double lo = h.levels.levels.front().toDouble();
        const double hi = h.levels.levels.back().toDouble();
        for (const Value &l : h.levels.levels)
            h.colors.push_back(withAlpha(cmap((l.toDouble() - lo) / (hi - lo)), 1));
        return h;
    }
    h.colors = statPalette(palette, h.levels.levels.size());
    return h;
}

std::vector<Group> groupsOf(const std::vector<double> &x, const std::vector<double> &y,
                            const Hue &hue, plot::Rgba single)
{
    // One group per level, in level order, even for a level that ends up with no points; callers
    // must accept empty groups.
    std::vector<Group> out(hue.count());
    for (size_t k = 0; k < out.size(); ++k)
        out[k].color = hue.on ? hue.colors[k] : single;
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            continue;
        // The level is looked up by the sheet's row number, which is why x and y have to arrive
        // with their missing values still in place.
        const int l = hue.level(i);
        if (l < 0)
            continue;
        out[size_t(l)].x.push_back(x[i]);
        out[size_t(l)].y.push_back(y[i]);
    }
    return out;
}

void scatterCell(plot::Axes *ax, const std::vector<double> &x, const std::vector<double> &y,
                 const Hue &hue, plot::Rgba single)
{
    std::vector<double> px, py;
    std::vector<plot::Rgba> faces;
    // Applies the same row filter as groupsOf(), but keeps one scatter in sheet order, so
    // overlapping points of different levels mix instead of being stacked level by level.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || hue.level(i) < 0)
            continue;
        px.push_back(x[i]);
        py.push_back(y[i]);
        faces.push_back(hue.on ? hue.colors[size_t(hue.level(i))] : single);
    }
    plot::Scatter *s = ax->scatter(std::move(px), std::move(py));
    // With no point drawn there is still one colour, so faces[0] and faces.front() below have
    // something to read.
    if (faces.empty())
        faces.push_back(single);
    // One colour for all points is kept once.
    const bool uniform = std::all_of(faces.begin(), faces.end(), [&](const plot::Rgba &c) {
        return c.r == faces[0].r && c.g == faces[0].g && c.b == faces[0].b;
    });
    s->facecolors = uniform ? std::vector<plot::Rgba>{faces.front()} : std::move(faces);
    // A white edge keeps touching markers apart.
    s->edgecolors = {plot::Rgba{1, 1, 1, 1}};
    // scatterplot's edge: 0.08 * sqrt(size), size 36.
    s->linewidths = {0.48};
    s->set_label("_nolegend_");
}

void kdeCell(plot::Axes *ax, const std::vector<Group> &groups)
{
    std::vector<BivariateGroup> all;
    for (const Group &g : groups)
        all.push_back({ax, g.x, g.y, g.color});
    // All levels go over in one call because the contour levels are worked out across them
    // together.
    drawBivariateKde(all, false);
}

void histCell(plot::Axes *ax, const std::vector<Group> &groups)
{
    std::vector<BivariateGroup> all;
    for (const Group &g : groups)
        all.push_back({ax, g.x, g.y, g.color});
    // One call for all levels, so that they share bin edges and the same count stands for the same
    // strength of colour.
    drawBivariateHist(all);
}

// regplot per hue level: the points, the line over their range and its band (seed 0, so a
// reopened figure draws the same band).
void regCell(plot::Axes *ax, const std::vector<Group> &groups)
{
    for (const Group &g : groups) {
        // No line can be fitted through fewer than two points; such a level is left out entirely,
        // its single point included.
        if (g.x.size() < 2)
            continue;
        plot::Scatter *s = ax->scatter(g.x, g.y);
        s->facecolors = {withAlpha(g.color, 0.8)};
        s->edgecolors = {withAlpha(g.color, 0.8)};
        s->set_label("_nolegend_");
        const stats::RegressionBand band = stats::regplotLine(g.x, g.y, 1, 95, 1000, 0);
        plot::Line2D *line = ax->plot(band.grid, band.yhat);
        line->color = g.color;
        line->linewidth = 1.5 * 1.5;
        line->set_label("_nolegend_");
        // The band may come back empty; then only the points and the line are drawn.
        if (!band.lower.empty()) {
            plot::Polygon *p = ax->fill_between(band.grid, band.lower, band.upper);
            p->facecolor = withAlpha(g.color, 0.15);
            // No outline, so that the band's border is not taken for another line.
            p->edgecolor.reset();
            p->set_label("_nolegend_");
        }
    }
}

// The one-column plots of the diagonal and the margins: histogram bars (with a density line
// when `kdeLine`) or density curves (filled or not), per hue level layered.
void univariate(plot::Axes *ax, const std::vector<double> &x, const Hue &hue, plot::Rgba single,
                const std::string &kind, bool fill, bool kdeLine, bool vertical)
{
    stats::DisplotData d;
    // Handed over with every row, since the level index set below refers to the same row numbers.
    d.x = x;
    if (hue.on) {
        d.hue = hue.levels.index;
        d.hueLevels = int(hue.levels.levels.size());
    }
    stats::DisplotOptions o;
    o.kind = kind;
    o.kde = kdeLine;
    stats::DisplotStats s;
    // The row count tells the runner how much work to expect. The lambda writes into the local s,
    // which is read straight afterwards.
    runDrawStatistics(d.x.size(), [&] { s = stats::displotStats(d, o); });
    // Bars are more transparent where something has to show through them: other levels, or a
    // density line.
    const double barAlpha = hue.on ? 0.5 : (kdeLine ? 0.5 : 0.75);
    const double kdeAlpha = 0.25;
    for (const stats::DisplotGroup &g : s.groups) {
        const plot::Rgba c = g.hue >= 0 ? hue.colors[size_t(g.hue)] : single;
        // The first level lies on top, as seaborn draws from the last back.
        const double raise = g.hue >= 0 ? double(d.hueLevels - g.hue) * 1e-3 : 0.0;
        for (size_t i = 0; i < g.heights.size(); ++i) {
            // heights holds the top of each bar, not its length: a top of 5 on a baseline of 2 is
            // a bar of length 3 starting at 2.
            const double height = g.heights[i] - g.baselines[i];
            std::vector<plot::Rectangle *> bars =
                vertical ? ax->bar({g.edges[i]}, {height}, g.widths[i], {g.baselines[i]}, "edge")
                         : ax->barh({g.edges[i]}, {height}, g.widths[i], {g.baselines[i]}, "edge");
            for (plot::Rectangle *r : bars) {
                r->facecolor = withAlpha(c, barAlpha);
                r->edgecolor = plot::Rgba{0, 0, 0, 1};
                r->linewidth = 1;
                r->set_label("_nolegend_");
                r->set_zorder(r->get_zorder() + raise);
            }
        }
        if (!g.hasCurve)
            continue;
        // fill matters for density curves only; the density line over a histogram is always a
        // plain line.
        const bool filled = kind == "kde" && fill;
        if (filled) {
            plot::Polygon *p = nullptr;
            if (vertical) {
                p = ax->fill_between(g.curveX, g.curveBase, g.curveY);
            } else {
                // fill_between() fills along x, so for the sideways curve the outline is traced by
                // hand with the coordinates swapped: up along the curve, then back down along its
                // base to close the shape.
                auto poly = std::make_unique<plot::Polygon>();
                for (size_t i = 0; i < g.curveX.size(); ++i) {
                    poly->x.push_back(g.curveY[i]);
                    poly->y.push_back(g.curveX[i]);
                }
                // Counts down with an unsigned index: the test comes before the decrement, so
                // three points are visited as 2, 1, 0 and the loop ends without wrapping.
                for (size_t i = g.curveX.size(); i-- > 0;) {
                    poly->x.push_back(g.curveBase[i]);
                    poly->y.push_back(g.curveX[i]);
                }
                // A sticky edge at zero density keeps autoscaling from adding a margin below it,
                // so the curve sits on the axis.
                poly->stickyX = {0};
                p = static_cast<plot::Polygon *>(ax->add_patch(std::move(poly)));
            }
            p->facecolor = withAlpha(c, kdeAlpha);
            p->edgecolor = withAlpha(c, 1);
            p->linewidth = 1;
            if (vertical)
                p->stickyY = {0};
            p->set_label("_nolegend_");
            p->set_zorder(p->get_zorder() + raise);
        } else {
            plot::Line2D *line =
                vertical ? ax->plot(g.curveX, g.curveY) : ax->plot(g.curveY, g.curveX);
            line->color = c;
            line->linewidth = 1.5;
            (vertical ? line->stickyY : line->stickyX) = {0};
            line->set_label("_nolegend_");
            line->set_zorder(line->get_zorder() + raise);
        }
    }
}

// Bar edges as seaborn thins them: a tenth of the narrowest bar, at most 1 pt.
void thinBarEdges(const plot::Figure &f, plot::Axes *ax, bool vertical)
{
    // Limits and axes position must be settled before this runs, as the result is a width on paper
    // rather than in data units.
    const auto [x0, x1] = ax->get_xlim();
    const auto [y0, y1] = ax->get_ylim();
    const plot::Bbox box = ax->get_position();
    const auto [wIn, hIn] = f.get_size_inches();
    // Points per data unit. An axes half as wide as a 6 inch figure, showing 54 units, has 0.5 * 6
    // * 72 / 54 = 4 points per unit, so a bar one unit wide gets an edge of 0.4 points.
    const double ptX = box.width() * wIn * 72 / std::abs(x1 - x0);
    const double ptY = box.height() * hIn * 72 / std::abs(y1 - y0);
    double narrowest = std::numeric_limits<double>::infinity();
    for (const auto &a : ax->artists())
        if (a->kind() == plot::Artist::Kind::Rectangle) {
            const auto *r = static_cast<const plot::Rectangle *>(a.get());
            const double w = vertical ? r->width * ptX : r->height * ptY;
            // Bars without width are passed over; one of them would otherwise bring every edge
            // down to zero.
            if (w > 0)
                narrowest = std::min(narrowest, w);
        }
    // Without any measurable bar the width stays at 1. All rectangles then get the same edge, so
    // the bars of one axes look alike.
    const double lw = std::isfinite(narrowest) ? std::min(1.0, 0.1 * narrowest) : 1.0;
    for (const auto &a : ax->artists())
        if (a->kind() == plot::Artist::Kind::Rectangle)
            static_cast<plot::Rectangle *>(a.get())->linewidth = lw;
}

// Spines are numbered left, right, bottom, top; the right and the top one go.
void despine(plot::Axes *ax)
{
    ax->spines[1].visible = false;
    ax->spines[3].visible = false;
}

void hideTickLabels(plot::Axes *ax, bool x)
{
    (x ? ax->xaxis : ax->yaxis).majorFormatter = std::make_unique<plot::NullFormatter>();
}

// Stronger than hideTickLabels(): major and minor labels and the tick marks themselves disappear,
// while the spine stays and is the caller's to hide.
void hideTicks(plot::Axes *ax, bool x)
{
    plot::Axis &axis = x ? ax->xaxis : ax->yaxis;
    axis.majorFormatter = std::make_unique<plot::NullFormatter>();
    axis.minorFormatter = std::make_unique<plot::NullFormatter>();
    axis.majorTickLength = 0;
    axis.minorTickLength = 0;
    axis.majorTickWidth = 0;
    axis.minorTickWidth = 0;
    // A zero-width tick still leaves a dot.
    axis.tickColor = plot::Rgba{0, 0, 0, 0};
}

} // namespace pairgrid

using namespace pairgrid;

namespace {

bool boolKeyword(const ValueDict &kw, const char *fn, const char *key)
{
    // Missing or none means false. Numbers are refused, so 0 and 1 do not pass for false and true.
    const Value *v = kw.find(key);
    if (!v || v->isNone())
        return false;
    if (!v->isBool())
        throw std::invalid_argument(at(fn, key) + " is a " + v->typeName() + ", not a bool");
    return v->toBool();
}

// The hue legend beside the grid, in an axes of its own, widening the figure by an inch.
plot::Axes *hueLegend(plot::Figure &f, const Hue &hue, const std::string &handle)
{
    const auto [wIn, hIn] = f.get_size_inches();
    // The fraction of the widened figure that the old one takes up: 5 inches become 6, and right
    // is 5/6, about 0.833.
    const double right = wIn / (wIn + 1.0);
    f.set_size_inches(wIn + 1.0, hIn);
    f.relayout();
    // Scales the grid's right edge so that it keeps its place in inches: 0.95 of 5 inches becomes
    // about 0.79 of 6. The cap keeps it clear of the legend's strip in any case.
    f.subplots_adjust({}, {}, std::min(f.subplotpars().right * right, right - 0.01), {});
    plot::Axes *lax = f.add_axes(plot::Bbox{right, 0.0, 1.0, 1.0});
    lax->set_axis_off();
    // The entries are artists without data, shaped after what the cells draw: a half-transparent
    // patch for histograms, a white-edged marker for points, a plain line for contours.
    for (size_t i = 0; i < hue.levels.levels.size(); ++i) {
        const plot::Rgba c = hue.colors[i];
        if (handle == "patch") {
            auto p = std::make_unique<plot::Polygon>();
            p->facecolor = withAlpha(c, 0.5);
            p->edgecolor = plot::Rgba{0, 0, 0, 1};
            p->linewidth = 1;
            p->set_label(levelText(hue.levels.levels[i]));
            lax->add_patch(std::move(p));
        } else {
            auto l = std::make_unique<plot::Line2D>();
            l->color = c;
            if (handle == "marker") {
                l->linestyle = "None";
                l->marker = "o";
                l->markeredgecolor = plot::Rgba{1, 1, 1, 1};
                l->markeredgewidth = 0.48;
            }
            l->set_label(levelText(hue.levels.levels[i]));
            lax->add_artist(std::move(l));
        }
    }
    // The entries carry no data to scale by, so the limits are fixed.
    lax->set_xlim(0, 1);
    lax->set_ylim(0, 1);
    plot::Legend &legend = lax->legend(plot::legendLocCode("center left"));
    legend.title = hue.name;
    legend.frameon = false;
    // The view draws no legend title: it goes above the entries as a text.
    const double legendH = lax->legendSize().second / (hIn * f.get_dpi());
    plot::Text *t = lax->text(0.05, 0.5 + legendH / 2, legend.title, plot::Coords::Axes);
    t->va = "top";
    return lax;
}

} // namespace

// Estimates a density per group, weights it by the group's share of the points and draws all
// groups at common levels. Groups may lie on different axes and still share those levels, so
// facets can be compared.
void drawBivariateKde(const std::vector<BivariateGroup> &groups, bool fill)
{
    size_t total = 0;
    for (const BivariateGroup &g : groups)
        total += g.x.size();
    // Sized once and never resized, because the spans gathered below point into these grids.
    std::vector<stats::KdeGrid> grids(groups.size());
    std::vector<bool> drawn(groups.size(), false);
    std::vector<std::span<const double>> all;
    // Every value adds its kernel to each point of a grid of 200 x 200.
    runDrawStatistics(total * 400, [&] {
        for (size_t k = 0; k < groups.size(); ++k) {
            // Too few points, or a cloud reported as degenerate, cost only that group its
            // contours; the others are still drawn.
            if (groups[k].x.size() < 2)
                continue;
            try {
                grids[k] = stats::kdeGrid2d(groups[k].x, groups[k].y);
            } catch (const stats::DegenerateCloud &) {
                continue;
            }
            // Groups of 30 and 70 points are weighted 0.3 and 0.7, so a small group does not look
            // as dense as a large one. The total also counts the points of groups that are not
            // drawn.
            const double scale = double(groups[k].x.size()) / double(total);
            for (double &v : grids[k].density)
                v *= scale;
            drawn[k] = true;
            all.emplace_back(grids[k].density);
        }
    });
    // No group gave a density, so there is nothing to take levels from.
    if (all.empty())
        return;
    const std::vector<double> levels =
        stats::isoproportionLevels(all, stats::isoproportions(10, 0.05));
    for (size_t k = 0; k < groups.size(); ++k) {
        if (!drawn[k])
            continue;
        plot::Axes *ax = groups[k].ax;
        if (fill) {
            // contourf colours each band's middle through its map, normed over the levels.
            plot::FilledContour *fc = ax->contourf(grids[k].xgrid, grids[k].ygrid, grids[k].density,
                                                   10, "viridis", levels);
            const auto ramp = stats::cmapFromColor(rgbOf(groups[k].color));
            const double lo = levels.front(), hi = levels.back();
            // Replaces the colours of the named map with shades of the group's own colour, one per
            // band, hence one fewer than the levels. Levels 0.1, 0.2, 0.4 and 0.5 have band
            // middles that fall at 0.125, 0.5 and 0.875 of the ramp.
            fc->colors.clear();
            for (size_t i = 0; i + 1 < levels.size(); ++i) {
                const double mid = 0.5 * (levels[i] + levels[i + 1]);
                fc->colors.push_back(rampColour(ramp, hi > lo ? (mid - lo) / (hi - lo) : 0.0));
            }
            continue;
        }
        // The new artists are recognised by position: whatever lies beyond the old count came from
        // this contour call, and contours of earlier groups keep their colours.
        const size_t before = ax->artists().size();
        ax->contour(grids[k].xgrid, grids[k].ygrid, grids[k].density, 10, "viridis", levels);
        for (size_t i = before; i < ax->artists().size(); ++i) {
            auto *lc = dynamic_cast<plot::LineCollection *>(ax->artists()[i].get());
            if (lc)
                lc->color = groups[k].color;
        }
    }
}

void drawBivariateHist(const std::vector<BivariateGroup> &groups, const std::string &bins)
{
    // The points of all groups are pooled to find one set of bin edges, so that cells of different
    // groups cover the same area.
    std::vector<double> ax_, ay_;
    for (const BivariateGroup &g : groups) {
        ax_.insert(ax_.end(), g.x.begin(), g.x.end());
        ay_.insert(ay_.end(), g.y.begin(), g.y.end());
    }
    if (ax_.empty())
        return;
    const stats::Histogram2d edges = stats::histogram2dEdges(ax_, ay_, bins);
    const size_t nx = edges.xedges.size() - 1, ny = edges.yedges.size() - 1;
    // Refuses oversized grids before any cell is allocated. The limit applies to all groups
    // together: 10 x 20 bins for 3 groups count as 600 cells.
    checkCount("bins", nx * ny * groups.size(),
               "cells, " + countText(nx) + " x " + countText(ny) + " bins in each of " +
                   countText(groups.size()) + " groups",
               kMostCells, "cells");
    std::vector<stats::Histogram2d> hs;
    // The highest count over all groups scales every colour, so the same shade means the same
    // count in each. Only cells above zero are divided by it, which keeps it from being zero
    // there.
    double vmax = 0;
    for (const BivariateGroup &g : groups) {
        hs.push_back(stats::histogram2d(g.x, g.y, edges.xedges, edges.yedges));
        for (double c : hs.back().counts)
            vmax = std::max(vmax, c);
    }
    // numpy's bins are equally wide, so each group's cells are one image (as pcolormesh on
    // this grid looks, without seams between cells); empty cells stay clear.
    for (size_t k = 0; k < groups.size(); ++k) {
        const auto ramp = stats::cmapFromColor(rgbOf(groups[k].color));
        const stats::Histogram2d &h = hs[k];
        auto image = std::make_unique<plot::AxesImage>();
        image->rows = int(ny);
        image->cols = int(nx);
        image->rgba.assign(nx * ny, plot::Rgba{0, 0, 0, 0});
        for (size_t i = 0; i < h.counts.size(); ++i)
            if (h.counts[i] > 0) {
                // Counts run through y first, image pixels through x first. With nx = 3 and ny =
                // 4, count 6 is bin x 1, y 2 and goes to pixel 2 * 3 + 1 = 7.
                const size_t bx = i / ny, by = i % ny;
                image->rgba[by * nx + bx] = rampColour(ramp, h.counts[i] / vmax);
            }
        // Row 0 holds the lowest y bin, so it has to be shown at the bottom.
        image->origin = "lower";
        image->interpolation = "nearest";
        image->extent[0] = edges.xedges.front();
        image->extent[1] = edges.xedges.back();
        image->extent[2] = edges.yedges.front();
        image->extent[3] = edges.yedges.back();
        image->set_label("_nolegend_");
        // Thresholded meshes keep no sticky edges: the margins apply.
        image->stickyX.clear();
        image->stickyY.clear();
        plot::Axes *ax = groups[k].ax;
        ax->add_artist(std::move(image));
        // The whole binned range counts as data, including the cells left clear.
        ax->update_datalim({edges.xedges.front(), edges.xedges.back()},
                           {edges.yedges.front(), edges.yedges.back()});
    }
}

// Replaces each visible scatter of more than `from` points with an image of itself for as long as
// the guard lives. The scatter is only hidden, never removed, so the figure can be put back
// exactly as it was.
MarkerRasterGuard::MarkerRasterGuard(plot::Figure &figure, size_t from, double dpi)
{
    try {
        const auto [wIn, hIn] = figure.get_size_inches();
        for (const auto &axp : figure.get_axes()) {
            plot::Axes *ax = axp.get();
            // Gathered first, because the loop below adds images to the same artist list that is
            // being walked here.
            std::vector<plot::Artist *> big;
            for (const auto &a : ax->artists())
                if (a->kind() == plot::Artist::Kind::Scatter && a->get_visible() &&
                    static_cast<const plot::Scatter *>(a.get())->x.size() > from)
                    big.push_back(a.get());
            for (plot::Artist *a : big) {
                // The scatter alone on an axes of the same view and scales, drawn at 100 dpi
                // on a box `grow` times larger with markers grown alike: the same picture as
                // at `dpi`, on the unscaled road that stamps many markers of one look.
                const double grow = dpi / 100.0;
                const plot::Bbox box = ax->get_position();
                plot::Figure alone(box.width() * wIn * grow, box.height() * hIn * grow, 100.0);
                plot::Axes *only = alone.add_axes(plot::Bbox{0, 0, 1, 1});
                only->set_xscale(ax->xaxis.scale);
                only->set_yscale(ax->yaxis.scale);
                const auto [x0, x1] = ax->get_xlim();
                const auto [y0, y1] = ax->get_ylim();
                only->set_xlim(x0, x1);
                only->set_ylim(y0, y1);
                only->set_axis_off();
                // Transparent, so that the image covers only the markers and leaves grid lines and
                // other artists visible.
                only->set_facecolor(plot::Rgba{1, 1, 1, 0});
                // The changes are made to a clone; the scatter in the figure keeps its sizes and
                // widths.
                std::unique_ptr<plot::Artist> copy = a->clone();
                auto *grown = static_cast<plot::Scatter *>(copy.get());
                // Marker sizes are areas and grow by the square, edge widths are lengths and grow
                // once: at grow = 3, size 36 becomes 324 and width 0.48 becomes 1.44.
                for (double &size : grown->sizes)
                    size *= grow * grow;
                for (double &width : grown->linewidths)
                    width *= grow;
                only->add_artist(std::move(copy));
                const QImage shot =
                    plot::renderFigure(alone, 100.0, true).convertToFormat(QImage::Format_RGBA8888);
                if (shot.isNull())
                    throw std::runtime_error(
                        "a scatter of " +
                        std::to_string(static_cast<plot::Scatter *>(a)->x.size()) +
                        " points could not be rendered as an image");
                auto image = std::make_unique<plot::AxesImage>();
                image->rows = shot.height();
                image->cols = shot.width();
                image->rgba.reserve(size_t(image->rows) * size_t(image->cols));
                for (int r = 0; r < shot.height(); ++r) {
                    // The RGBA8888 format stores red, green, blue and alpha as four bytes in that
                    // order on every machine, so they can be read by offset and scaled to 0..1.
                    const uchar *line = shot.constScanLine(r);
                    for (int c = 0; c < shot.width(); ++c)
                        image->rgba.push_back(
                            plot::Rgba{line[4 * c] / 255.0, line[4 * c + 1] / 255.0,
                                       line[4 * c + 2] / 255.0, line[4 * c + 3] / 255.0});
                }
                // The rendered picture starts with its top row, unlike the histogram images, which
                // start at the bottom.
                image->origin = "upper";
                image->interpolation = "nearest";
                // The extent is the axes' current view, the same that was rendered, so each marker
                // falls on its old place.
                image->extent[0] = x0;
                image->extent[1] = x1;
                image->extent[2] = y0;
                image->extent[3] = y1;
                // Takes over the scatter's z-order, so what lay above or below it still does.
                image->set_zorder(a->get_zorder());
                image->set_label("_nolegend_");
                const plot::Artist *added = ax->add_artist(std::move(image));
                a->set_visible(false);
                m_swaps.push_back({ax, a, added});
                m_points.push_back(static_cast<plot::Scatter *>(a)->x.size());
            }
        }
    } catch (...) {
        // Nothing half-done stays behind.
        for (const Swap &s : m_swaps) {
            s.ax->remove_artist(s.image);
            s.scatter->set_visible(true);
        }
        throw;
    }
}

// Puts every scatter back. The guard holds plain pointers into the figure, so the figure and the
// swapped artists must outlive it. Scatters that were hidden from the start were never swapped and
// stay hidden.
MarkerRasterGuard::~MarkerRasterGuard()
{
    for (const Swap &s : m_swaps) {
        s.ax->remove_artist(s.image);
        s.scatter->set_visible(true);
    }
}

Pairplot::Pairplot(QWidget *parent) : Fig2DCoreSNS(parent)
{
    setProtocol(":/blue/line_blue.svg", "SNS_PAIR", false, "pairplot");
}

ValueList Pairplot::datalistparm() const
{
    return statColumnChoices(data.get());
}

// Rebuilt for each plot, as the choices depend on the current sheet. A key missing from the answer
// gets the same default in draw(), with one exception: "diag_kind" is "auto" here, but when
// missing it counts as none.
void Pairplot::prepareparm()
{
    const ValueDict base{{"hue", Value()},    {"hue_order", Value()}, {"palette", "tab10"},
                         {"vars", Value()},   {"x_vars", Value()},    {"y_vars", Value()},
                         {"kind", "scatter"}, {"diag_kind", "auto"},  {"markers", Value()},
                         {"height", 2.5},     {"aspect", 1},          {"corner", false},
                         {"dropna", false}};
    pairplotsetting = ValueDict{{"baseparm", base}, {"datalist", Value(datalistparm())}};
}

void Pairplot::askAndRelabel(const char *figtype)
{
    // The choices are gathered before the sheet is relabelled, while its labels are still the
    // column letters they pair with the display names.
    prepareparm();
    // Keywords that are already there are used without asking; the dialog appears only when there
    // are none. Cancelling it ends the plot with an exception.
    if (!drawparm) {
        std::optional<ValueDict> asked = drawAsker().drawparm(this, figtype, pairplotsetting);
        if (!asked)
            throw std::runtime_error("Cancel plot");
        drawparm = std::move(*asked);
    }
    // Needed before draw(), which finds columns by their display names.
    useDisplayNames(*data);
}

void copyToAiRasterised(Fig2DCoreSNS &window)
{
    if (!window.fig)
        throw std::logic_error("the figure has not been drawn, so it cannot be copied");
    // Must be a named variable: it keeps the images in place until copytoAi() is done and restores
    // the scatters on return, even when the copy throws. A temporary would undo the swap at once.
    const MarkerRasterGuard images(*window.fig);
    for (size_t n : images.points())
        qCInfo(lcPairFigure).noquote()
            << QStringLiteral("Copy To Ai: a scatter of %1 points goes in as a %2-dpi image")
                   .arg(qulonglong(n))
                   .arg(kRasterMarkersDpi);
    window.copytoAi();
}

void wireRasterisedCopy(Fig2DCoreSNS &window)
{
    QAction *a = window.action(QStringLiteral("actioncopytoAi"));
    if (!a)
        return;
    // Removes every handler of this signal. Otherwise a click would run the former copy as well,
    // and wiring the same window again would add another copy per click.
    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    Fig2DCoreSNS *w = &window;
    gui::connectGuarded(a, &QAction::triggered, w, a->text(), [w] { copyToAiRasterised(*w); });
}

void Pairplot::copyToAi()
{
    copyToAiRasterised(*this);
}

void Pairplot::wireCopy()
{
    wireRasterisedCopy(*this);
}

void Pairplot::_plot(const PlotInput &input)
{
    if (input.kind != PlotInput::Kind::Sheet || !input.block)
        throw std::invalid_argument("pairplot: the figure is drawn from a whole sheet");
    data = input.block;
    askAndRelabel("SNS_PAIR");
    draw();
    // Stored after a successful draw() only; the keywords go in as a deep copy, so later edits to
    // drawparm do not reach the record.
    addparm("figprops", Value(statstore()->getfigprops()));
    addparm("initdrawparm", Value(*drawparm).deepCopy());
}

void Pairplot::draw()
{
    const char *fn = "pairplot";
    const ValueDict &kw = *drawparm;
    const std::string palette = textKeyword(kw, fn, "palette", "tab10");
    const std::string kind = textKeyword(kw, fn, "kind", "scatter");
    if (kind != "scatter" && kind != "kde" && kind != "hist" && kind != "reg")
        throw std::invalid_argument(at(fn, "kind") + " must be scatter, kde, hist or reg, not \"" +
                                    kind + "\"");
    // The fallback is empty, not "auto": a none value must remain distinguishable from the text
    // "None", as the two draw the diagonal differently.
    std::string diag = textKeyword(kw, fn, "diag_kind", "");
    // The options dialog hands on its item "None" as that text: the diagonal cells stay
    // empty and the off-diagonal kind is drawn only off the diagonal. A none value instead
    // draws the off-diagonal kind on the diagonal as well, as the plotting library does.
    if (diag != "" && diag != "None" && diag != "auto" && diag != "hist" && diag != "kde")
        throw std::invalid_argument(at(fn, "diag_kind") +
                                    " must be auto, hist, kde, \"None\" or none, not \"" + diag +
                                    "\"");
    const double height = positiveKeyword(kw, fn, "height", 2.5);
    const double aspect = positiveKeyword(kw, fn, "aspect", 1.0);
    const bool corner = boolKeyword(kw, fn, "corner");
    // Called for its type check alone; the result is not needed.
    boolKeyword(kw, fn, "dropna"); // rows missing a value are left out of every cell anyway
    const Hue hue = hueOf(*data, kw, fn, palette);

    // PairGrid's variables: "vars" for both, else each list, else every numeric column.
    std::vector<std::string> numeric;
    // The default variables leave out the hue column even when it is numeric, since it is already
    // shown by colour.
    for (const std::string &c : data->columns())
        if (c != hue.name && numericColumn(*(*data)[c]))
            numeric.push_back(c);
    std::optional<std::vector<std::string>> vars = namesKeyword(kw, fn, "vars");
    std::optional<std::vector<std::string>> xs = namesKeyword(kw, fn, "x_vars");
    std::optional<std::vector<std::string>> ys = namesKeyword(kw, fn, "y_vars");
    // An empty list is a choice of nothing, which the grid refuses; none is no choice.
    const auto given = [&](const char *key) {
        const Value *v = kw.find(key);
        return v && v->isSequence();
    };
    // "vars" takes precedence and overrides both "x_vars" and "y_vars".
    if (vars || given("vars")) {
        xs = vars ? vars : std::vector<std::string>{};
        ys = xs;
    }
    // Each side falls back on its own. With numeric columns a and b and only "x_vars" = [a], the
    // grid has one column and two rows.
    xVars = xs ? *xs : (given("x_vars") ? std::vector<std::string>{} : numeric);
    yVars = ys ? *ys : (given("y_vars") ? std::vector<std::string>{} : numeric);
    if (xVars.empty())
        throw std::invalid_argument("pairplot: no variables found for grid columns");
    if (yVars.empty())
        throw std::invalid_argument("pairplot: no variables found for grid rows");
    // Every numeric column of a wide event table would make thousands of cells, which take
    // seconds to lay out and cannot be read.
    constexpr size_t kMostGridVars = 10;
    if (xVars.size() > kMostGridVars || yVars.size() > kMostGridVars)
        throw std::invalid_argument(
            "pairplot: a grid of " + std::to_string(yVars.size()) + " x " +
            std::to_string(xVars.size()) + " cells is too large; choose at most " +
            std::to_string(kMostGridVars) + " variables with vars, x_vars or y_vars");
    // Keyed by name, so a column used on both sides is read and checked once.
    std::map<std::string, std::vector<double>> values;
    for (const auto *list : {&xVars, &yVars})
        for (const std::string &v : *list)
            if (!values.count(v)) {
                const OrvSeriers c = columnOf(*data, v, fn, list == &xVars ? "x_vars" : "y_vars");
                if (!numericColumn(c))
                    throw std::invalid_argument("pairplot: column \"" + v +
                                                "\" holds no numbers to plot");
                values[v] = numbers(c);
            }
    // "auto" follows the cells: with a hue it is bars for hist and curves for all else, without
    // one it is curves for kde and bars for all else.
    if (diag == "auto")
        diag = hue.on ? (kind == "hist" ? "hist" : "kde") : (kind == "kde" ? "kde" : "hist");

    const int nrows = int(yVars.size()), ncols = int(xVars.size());
    // The height is that of one cell. Two rows and three columns at height 2.5 and aspect 1.2 make
    // a figure of 9 x 5 inches.
    auto f = std::make_shared<plot::Figure>(ncols * height * aspect, nrows * height, 100.0);
    // Row-major, so cell (i, j) is axs[i * ncols + j]. Cells of a column share x and cells of a
    // row share y.
    axs = f->subplots(nrows, ncols, "col", "row");
    // The pair grid lays out inside a hundredth of the figure's edges, first while empty.
    const std::array<double, 4> kPairRect{0.01, 0.01, 0.99, 0.99};
    f->tight_layout(0.5, {}, {}, kPairRect);
    if (corner)
        for (int i = 0; i < nrows; ++i)
            for (int j = i + 1; j < ncols; ++j) {
                f->delaxes(axs[size_t(i * ncols + j)]);
                // The slot stays as null so that the index arithmetic still holds; every later
                // loop over the grid has to test for it.
                axs[size_t(i * ncols + j)] = nullptr;
            }
    const plot::Rgba c0 = plot::toRgba("C0");
    diagAxes.clear();
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) {
            plot::Axes *ax = axs[size_t(i * ncols + j)];
            if (!ax)
                continue;
            const std::vector<double> &x = values[xVars[size_t(j)]];
            const std::vector<double> &y = values[yVars[size_t(i)]];
            // A diagonal cell is one whose two names are equal, not one with i == j: with x_vars
            // [a, b] and y_vars [b] it is the second cell of the only row.
            if (xVars[size_t(j)] == yVars[size_t(i)] && diag == "None")
                continue;
            if (xVars[size_t(j)] == yVars[size_t(i)] && !diag.empty()) {
                // Counts and densities get a y axis of their own on the twin; on the cell itself
                // they would stretch the y range shared by the whole row.
                plot::Axes *twin = ax->twinx();
                twin->set_axis_off();
                // seaborn asks the twins to share y, but each keeps the scale of its own
                // plot (its renders show each diagonal filling its cell): so do ours.
                diagAxes.push_back(twin);
                univariate(twin, x, hue, c0, diag, true, false, true);
                // In a corner grid nothing stands to the left of the first diagonal cell, and its
                // own y axis does not describe the bars, so ticks and left spine go.
                if (corner) {
                    hideTicks(ax, false);
                    ax->spines[0].visible = false;
                }
                continue;
            }
            if (kind == "scatter") {
                scatterCell(ax, x, y, hue, c0);
            } else {
                const std::vector<Group> groups = groupsOf(x, y, hue, c0);
                if (kind == "kde")
                    kdeCell(ax, groups);
                else if (kind == "hist")
                    histCell(ax, groups);
                else
                    regCell(ax, groups);
            }
        }
    for (int i = 0; i < nrows; ++i)
        for (int j = 0; j < ncols; ++j) {
            plot::Axes *ax = axs[size_t(i * ncols + j)];
            if (!ax)
                continue;
            // Names appear only along the bottom row and the left column. The first cell of a
            // corner grid gets no y name when it holds a distribution, because its height is then
            // not that variable.
            ax->set_xlabel(i == nrows - 1 ? xVars[size_t(j)] : std::string());
            ax->set_ylabel(j == 0 && !(corner && i == 0 && xVars[0] == yVars[0] && !diag.empty() &&
                                       diag != "None")
                               ? yVars[size_t(i)]
                               : std::string());
            if (i < nrows - 1)
                hideTickLabels(ax, true);
            if (j > 0)
                hideTickLabels(ax, false);
            despine(ax);
        }
    // No relim: as in matplotlib, contours and hexagons keep the limits they were given.
    for (const auto &ax : f->get_axes())
        ax->autoscale_view();
    // A row whose cells hold no data (a corner grid's first, beside its diagonal twin) keeps
    // matplotlib's empty view; the twins share x, so no column is empty.
    for (int i = 0; i < nrows; ++i) {
        bool empty = true;
        for (int j = 0; j < ncols; ++j)
            if (plot::Axes *ax = axs[size_t(i * ncols + j)]; ax && !ax->artists().empty())
                empty = false;
        // Runs only for a row found empty. The twins are not in axs, so a row with nothing but a
        // diagonal plot counts as empty here.
        for (int j = 0; j < ncols && empty; ++j)
            if (plot::Axes *ax = axs[size_t(i * ncols + j)])
                ax->set_ylim(0, 1);
    }
    // Laid out again now that the cells hold their data: their ticks were chosen for the
    // first layout's cell sizes.
    f->tight_layout(0.5, {}, {}, kPairRect);
    // Bar widths can be measured only now that the cells have their limits and sizes.
    for (plot::Axes *twin : diagAxes)
        thinBarEdges(*f, twin, true);
    legendAxes = nullptr;
    if (hue.on && !hue.levels.levels.empty()) {
        // Comes after the grid is laid out, because it widens the figure and fits the legend into
        // the added inch.
        legendAxes = hueLegend(*f, hue,
                               kind == "hist"  ? "patch"
                               : kind == "kde" ? "line"
                                               : "marker");
        // The last layout keeps the legend's side free, as seaborn's grid does.
        const auto [wIn, hIn] = f->get_size_inches();
        // The width read above already includes that inch: at 6 inches the grid ends at 5/6 -
        // 0.01, about 0.823 of the figure.
        f->tight_layout(0.5, {}, {},
                        std::array<double, 4>{0.01, 0.01, (wIn - 1.0) / wIn - 0.01, 0.99});
    }
    buildui(f);
    wireCopy();
    canvas->draw_idle();
}

} // namespace orvane::visualization
