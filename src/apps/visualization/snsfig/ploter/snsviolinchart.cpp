/*
 * Draws a violin figure from a whole sheet in one pass through _plot. loaddata stores the sheet
 * and makes an empty axes, then the keywords are read from `drawparm`, or asked for when there are
 * none yet. The chosen columns become `cells`, a list of values per group and per hue level, and
 * stats::seabornViolinCells turns each list into a density shape. A loop then draws shapes and
 * inner marks at whole-number positions along the group axis, one per group. The keyword helpers
 * throw on a value of the wrong type, so a bad setting stops the plot before the statistics run.
 */
#include "apps/visualization/snsfig/ploter/snsviolinchart.h"

#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/snsfig/ploter/snsdischart.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"
#include "lib/stats/violingrid.h"

#include <algorithm>
#include <cmath>

namespace orvane::visualization {

namespace {

// An absent keyword and a None both give the fallback, but an empty text is returned as it stands.
// Callers here use "" as the fallback to mean that nothing was chosen.
std::string textKeyword(const ValueDict &kw, const char *key, std::string fallback)
{
    const Value *v = kw.find(key);
    if (!v || v->isNone())
        return fallback;
    if (!v->isText())
        throw std::invalid_argument(std::string("violinplot: \"") + key + "\" is a " +
                                    v->typeName() + ", not a str");
    return v->text();
}

// NaN and infinity are refused as well as other types, so the range checks in _plot work on finite
// numbers.
double numberKeyword(const ValueDict &kw, const char *key, double fallback)
{
    const Value *v = kw.find(key);
    if (!v || v->isNone())
        return fallback;
    if (!(v->isInt() || v->isFloat()) || !std::isfinite(v->toDouble()))
        throw std::invalid_argument(std::string("violinplot: \"") + key + "\" is no number");
    return v->toDouble();
}

bool boolKeyword(const ValueDict &kw, const char *key, bool fallback)
{
    const Value *v = kw.find(key);
    if (!v || v->isNone())
        return fallback;
    if (!v->isBool())
        throw std::invalid_argument(std::string("violinplot: \"") + key + "\" is a " +
                                    v->typeName() + ", not a bool");
    return v->toBool();
}

// Judges by the start of the dtype name, so "float64", "int32" and "uint8" count as numeric while
// "bool" and "object" do not. _plot picks the orientation and the value column by this test.
bool isNumeric(const OrvSeriers &c)
{
    const std::string d = c.dtype();
    return d.rfind("float", 0) == 0 || d.rfind("int", 0) == 0 || d.rfind("uint", 0) == 0;
}

plot::Rgba rgba(const stats::Rgb &c, double a = 1)
{
    return plot::Rgba{c[0], c[1], c[2], a};
}

} // namespace

Snsviolinchart::Snsviolinchart(QWidget *parent) : Fig2DCoreSNS(parent)
{
    setProtocol(":/blue/line_blue.svg", "SNS_Violin", false, "violinchart");
}

// Reads `data`, so _plot calls it only after loaddata has stored the sheet.
ValueList Snsviolinchart::datalistparm() const
{
    return statColumnChoices(data.get());
}

// Replaces `fig`, `gs` and `ax` together, since `ax` is a plain pointer obtained from the current
// `fig` and belongs with it.
void Snsviolinchart::prepareax()
{
    fig = createfig();
    gs = fig->add_gridspec(1, 1);
    ax = fig->add_subplot(gs->cell(0, 0));
}

void Snsviolinchart::loaddata(const PlotInput &input)
{
    // Checked before any member changes, so refused input leaves the earlier sheet and figure in
    // place.
    if (input.kind != PlotInput::Kind::Sheet || !input.block)
        throw std::invalid_argument("violinplot: the figure is drawn from a whole sheet");
    data = input.block;
    prepareax();
}

void Snsviolinchart::_plot(const PlotInput &input)
{
    loaddata(input);
    // Keywords already present are used without a question. A cancelled dialog throws before
    // `drawparm` is set, so the next call asks again.
    if (!drawparm) {
        const ValueDict setting{{"datalist", Value(datalistparm())}};
        std::optional<ValueDict> asked = drawAsker().drawparm(this, "SNS_VIOLIN", setting);
        if (!asked)
            throw std::runtime_error("Cancel plot");
        drawparm = std::move(*asked);
    }
    useDisplayNames(*data);
    const ValueDict &kw = *drawparm;

    // Gives no column when the keyword is absent, None or empty, and throws when it names a column
    // that the sheet lacks. The code below can therefore read an empty result as "not chosen".
    const auto column = [&](const char *key) -> std::optional<OrvSeriers> {
        const std::string name = textKeyword(kw, key, "");
        if (name.empty())
            return std::nullopt;
        std::optional<OrvSeriers> c = (*data)[name];
        if (!c)
            throw std::invalid_argument(std::string("violinplot: \"") + key + "\" names \"" + name +
                                        "\", which is no column of the sheet");
        return c;
    };
    const std::optional<OrvSeriers> xcol = column("x"), ycol = column("y"), huecol = column("hue");
    stats::ViolinGridOptions o;
    const Value *bw = kw.find("bw");
    // The option holds text for both a rule name and a number, so a numeric bandwidth is passed on
    // as its written form.
    if (bw && (bw->isInt() || bw->isFloat()))
        o.bw = Value(bw->toDouble()).repr();
    else
        o.bw = textKeyword(kw, "bw", "scott");
    o.cut = numberKeyword(kw, "cut", 2);
    const double grid = numberKeyword(kw, "gridsize", 100);
    // The upper bound keeps the conversion to int in range, and the floor test refuses fractions:
    // 100 passes, 100.5 does not.
    if (grid != std::floor(grid) || grid < 2 || grid > 1e6)
        throw std::invalid_argument("violinplot: \"gridsize\" must be a whole number of 2 or more");
    o.gridsize = int(grid);
    o.scale = textKeyword(kw, "scale", "area");
    o.scaleHue = boolKeyword(kw, "scale_hue", true);
    const double width = numberKeyword(kw, "width", 0.8);
    if (!(width > 0))
        throw std::invalid_argument("violinplot: \"width\" must be positive");
    const std::string inner = textKeyword(kw, "inner", "");
    // Only the start of the word counts, so "quart" and "quartile" choose the same marks. An empty
    // style passes too and leaves the violins without inner marks.
    if (!inner.empty() && inner.rfind("box", 0) != 0 && inner.rfind("quart", 0) != 0 &&
        inner.rfind("stick", 0) != 0 && inner.rfind("point", 0) != 0)
        throw std::invalid_argument("violinplot: \"inner\" style '" + inner + "' not recognized");
    const bool split = boolKeyword(kw, "split", false);
    const bool dodge = boolKeyword(kw, "dodge", true);
    const double saturation = numberKeyword(kw, "saturation", 0.75);
    const std::string palette = textKeyword(kw, "palette", "");

    // Groups and the value column, as seaborn infers them.
    std::vector<std::string> groupNames;
    std::vector<std::vector<std::vector<double>>> cells;
    bool vertical = true;
    std::string groupLabel, valueLabel;
    StatLevels hue;
    if (huecol)
        hue = statLevels(*huecol, "hue", textKeyword(kw, "hue", ""));
    const auto levelName = [](const Value &v) { return v.isText() ? v.text() : v.str(); };
    if (!xcol && !ycol) {
        if (huecol)
            throw std::invalid_argument("violinplot: a hue needs an x or a y column");
        // Without x and y each numeric column becomes its own group holding a single cell, and
        // other columns are passed over. A hue was refused above, so the drawing code treats these
        // cells as not nested.
        for (const std::string &c : data->columns()) {
            const OrvSeriers s = *(*data)[c];
            if (!isNumeric(s))
                continue;
            groupNames.push_back(c);
            cells.push_back({numbers(s)});
        }
        if (groupNames.empty())
            throw std::invalid_argument("violinplot: the sheet has no numeric column");
        checkCount("violinplot", groupNames.size(), "numeric columns", kMostGroups, "violins");
    } else {
        std::optional<OrvSeriers> groupCol, valueCol;
        if (xcol && ycol) {
            // Horizontal only when x is numeric and y is not. With two numeric columns y holds the
            // values and x the groups; with two non-numeric ones y is still taken as the value
            // column and the check below refuses it.
            vertical = !(isNumeric(*xcol) && !isNumeric(*ycol));
            groupCol = vertical ? xcol : ycol;
            valueCol = vertical ? ycol : xcol;
        } else {
            // A lone column is the value column: y alone gives an upright violin, x alone a lying
            // one.
            vertical = bool(ycol);
            valueCol = vertical ? ycol : xcol;
        }
        if (!isNumeric(*valueCol))
            throw std::invalid_argument("violinplot: the value column \"" +
                                        textKeyword(kw, vertical ? "y" : "x", "") +
                                        "\" holds no numbers");
        valueLabel = textKeyword(kw, vertical ? "y" : "x", "");
        const std::vector<double> values = numbers(*valueCol);
        // Without a group column all indices stay 0, which puts every value into the one unnamed
        // group added below.
        std::vector<int> group(values.size(), 0);
        if (groupCol) {
            groupLabel = textKeyword(kw, vertical ? "x" : "y", "");
            const StatLevels g = statLevels(*groupCol, vertical ? "x" : "y", groupLabel);
            for (const Value &l : g.levels)
                groupNames.push_back(levelName(l));
            group = g.index;
        } else {
            groupNames.push_back("");
        }
        // Splits the values by group index and then by hue index; the level counts are passed
        // along with the indices. The result has the same nested form as the cells built from
        // whole columns.
        cells = stats::violinNesting(values, group, groupNames.size(), bool(huecol), hue.index,
                                     hue.levels.size());
    }
    const bool nested = bool(huecol);
    const size_t levels = nested ? hue.levels.size() : 0;
    if (split && nested && levels != 2)
        throw std::invalid_argument("violinplot: \"split\" needs exactly two hue levels");
    // Each violin holds its grid of densities, and sticks are one line per value.
    size_t violinCount = 0, valueCount = 0;
    for (const auto &group : cells)
        for (const std::vector<double> &c : group) {
            ++violinCount;
            valueCount += c.size();
        }
    // Counted before the densities are computed, so an oversized request is refused before that
    // work starts. Three groups with two hue levels and a grid of 100 make 6 * 100 = 600 points.
    checkCount("gridsize", violinCount * size_t(o.gridsize),
               "density points for " + countText(violinCount) + " violins", kMostGridPoints,
               "points");
    if (inner.rfind("stick", 0) == 0)
        checkCount("inner", valueCount, "sticks, one per value", kMostBars, "sticks");
    decltype(stats::seabornViolinCells(cells, nested, o)) violins;
    // The work estimate grows with the grid in whole steps of 128 and never falls below one per
    // value: a grid of 100 counts as 1, a grid of 1000 as 7. The result is declared outside the
    // lambda because the drawing below still needs it.
    runDrawStatistics(valueCount * std::max<size_t>(1, size_t(o.gridsize) / 128),
                      [&] { violins = stats::seabornViolinCells(cells, nested, o); });

    // seaborn's colours: the palette desaturated, the outline grey from them.
    const size_t ncolors = nested ? levels : groupNames.size();
    std::vector<plot::Rgba> base =
        palette.empty() ? statPalette("tab10", ncolors) : statPalette(palette, ncolors);
    std::vector<stats::Rgb> fills;
    fills.reserve(base.size());
    for (const plot::Rgba &c : base)
        fills.push_back(stats::desaturate({c.r, c.g, c.b}, saturation));
    const plot::Rgba gray = rgba(stats::violinGray(fills));
    const double lw = 1.5;

    const std::vector<double> offsets = stats::violinHueOffsets(levels, width, dodge);
    const double dwidth = stats::violinHalfWidth(levels, width, dodge && nested, split && nested);
    // Everything below is computed as a position across the violins and a value along them; this
    // is where the two are swapped for a horizontal figure.
    const auto point = [&](double across, double along) {
        return vertical ? std::pair{across, along} : std::pair{along, across};
    };
    const auto line = [&](double a0, double a1, double v0, double v1, double width2,
                          const std::string &style) {
        const auto [x0, y0] = point(a0, v0);
        const auto [x1, y1] = point(a1, v1);
        plot::Line2D *l = ax->plot({x0, x1}, {y0, y1});
        l->color = gray;
        l->linewidth = width2;
        l->linestyle = style;
        // A label that starts with an underscore keeps the artist out of the legend, which lists
        // only the hue levels.
        l->set_label("_nolegend_");
        return l;
    };
    for (size_t i = 0; i < violins.size(); ++i) {
        for (size_t j = 0; j < violins[i].size(); ++j) {
            const stats::ViolinCell &c = violins[i][j];
            // Dodged violins move sideways by their level's offset, while the two halves of a
            // split violin stay on the group's centre and meet there.
            const double center = double(i) + (nested && !split ? offsets[j] : 0.0);
            const plot::Rgba fill = rgba(fills[nested ? j : i]);
            // In a split violin level 0 draws only the left half and level 1 only the right;
            // otherwise both sides are drawn.
            const bool left = !split || !nested || j == 0, right = !split || !nested || j == 1;
            if (c.shape == stats::ViolinShape::Kde) {
                auto p = std::make_unique<plot::Polygon>();
                // The outline runs along the left side in support order and then back along the
                // right, so the polygon closes without crossing itself. Supports 1, 2, 3 give six
                // points at 1, 2, 3, 3, 2, 1. A side that is not drawn runs straight along the
                // centre.
                for (size_t k = 0; k < c.support.size(); ++k) {
                    const auto [px, py] =
                        point(left ? center - c.density[k] * dwidth : center, c.support[k]);
                    p->x.push_back(px);
                    p->y.push_back(py);
                }
                // The index is unsigned, so it is tested before it is lowered; a plain `k >= 0`
                // would never end the loop.
                for (size_t k = c.support.size(); k-- > 0;) {
                    const auto [px, py] =
                        point(right ? center + c.density[k] * dwidth : center, c.support[k]);
                    p->x.push_back(px);
                    p->y.push_back(py);
                }
                p->facecolor = fill;
                p->edgecolor = gray;
                p->linewidth = lw;
                p->set_label("_nolegend_");
                ax->add_patch(std::move(p));
            } else if (c.shape == stats::ViolinShape::Single) {
                const double w = dwidth * c.density[0];
                line(left ? center - w : center, right ? center + w : center, c.support[0],
                     c.support[0], lw, "-");
            }
            if (c.shape != stats::ViolinShape::Kde || inner.empty())
                continue;
            // Draws a line across the violin at value `v`, as long as the outline is wide at the
            // nearest grid point. The factor 0.99 keeps its ends just inside the outline.
            const auto toDensity = [&](double v, double lineWidth, const std::string &style) {
                const size_t idx = stats::nearestSupport(c.support, v);
                const double w = dwidth * c.density[idx] * 0.99;
                line(left ? center - w : center, right ? center + w : center, v, v, lineWidth,
                     style);
            };
            // Split halves are left out here because their common box is drawn after the loop over
            // the levels.
            if (inner.rfind("box", 0) == 0 && c.box && !(split && nested)) {
                line(center, center, c.box->whislo, c.box->whishi, lw, "-");
                line(center, center, c.box->q25, c.box->q75, lw * 3, "-");
                const auto [mx, my] = point(center, c.box->q50);
                // Scatter sizes are areas, so the median dot gets the square of its diameter: 2 *
                // 1.5 = 3, squared 9. The whisker line is 1.5 wide and the quartile bar 4.5.
                plot::Scatter *m = ax->scatter({mx}, {my}, {lw * 2 * lw * 2});
                m->facecolors = {plot::Rgba{1, 1, 1, 1}};
                m->edgecolors = {gray};
                m->set_zorder(3);
                m->set_label("_nolegend_");
            } else if (inner.rfind("quart", 0) == 0 && c.box) {
                toDensity(c.box->q25, lw, "--");
                toDensity(c.box->q50, lw, "--");
                toDensity(c.box->q75, lw, "--");
            } else if (inner.rfind("stick", 0) == 0) {
                for (double v : c.values)
                    toDensity(v, lw * 0.5, "-");
            } else if (inner.rfind("point", 0) == 0) {
                std::vector<double> px, py;
                for (double v : c.values) {
                    const auto [a, b] = point(center, v);
                    px.push_back(a);
                    py.push_back(b);
                }
                plot::Scatter *s = ax->scatter(px, py, std::vector<double>(px.size(), 4 * lw * lw));
                s->facecolors = {gray};
                s->edgecolors = {gray};
                s->set_label("_nolegend_");
            }
        }
        // A split violin's box is drawn once for both halves.
        if (split && nested && inner.rfind("box", 0) == 0 && !inner.empty()) {
            std::vector<double> both;
            for (const stats::ViolinCell &c : violins[i])
                both.insert(both.end(), c.values.begin(), c.values.end());
            if (!both.empty()) {
                // The quartiles come from the pooled raw values of both halves, since they cannot
                // be worked out from the two separate boxes.
                const stats::ViolinBox b = stats::violinBox(both);
                line(double(i), double(i), b.whislo, b.whishi, lw, "-");
                line(double(i), double(i), b.q25, b.q75, lw * 3, "-");
                const auto [mx, my] = point(double(i), b.q50);
                plot::Scatter *m = ax->scatter({mx}, {my}, {lw * 2 * lw * 2});
                m->facecolors = {plot::Rgba{1, 1, 1, 1}};
                m->edgecolors = {gray};
                m->set_zorder(3);
                m->set_label("_nolegend_");
            }
        }
    }
    // The group axis: one tick per group, as categories.
    std::vector<double> ticks;
    for (size_t i = 0; i < groupNames.size(); ++i)
        ticks.push_back(double(i));
    plot::Axis &groupAxis = vertical ? ax->xaxis : ax->yaxis;
    // Locator and formatter pair up by position, so `ticks` and `groupNames` must keep the same
    // length and order.
    groupAxis.majorLocator = std::make_unique<plot::FixedLocator>(ticks);
    groupAxis.majorFormatter = std::make_unique<plot::FixedFormatter>(groupNames);
    // Autoscaling fits the value axis to the drawn artists. It has to run before the group limits
    // are set, or it could replace them.
    ax->relim();
    ax->autoscale_view();
    const double n = double(groupNames.size());
    // Half a unit is left on either side of the outer groups: three groups span -0.5 to 2.5. The
    // horizontal figure gets these limits reversed, which puts the first group at the top.
    if (vertical) {
        ax->set_xlim(-0.5, n - 0.5);
        ax->set_xlabel(groupLabel);
        ax->set_ylabel(valueLabel);
    } else {
        ax->set_ylim(n - 0.5, -0.5);
        ax->set_xlabel(valueLabel);
        ax->set_ylabel(groupLabel);
    }
    // These polygons have no points and so draw nothing on the axes; they only carry each level's
    // colour and label into the legend.
    if (nested) {
        for (size_t j = 0; j < levels; ++j) {
            auto p = std::make_unique<plot::Polygon>();
            p->facecolor = rgba(fills[j]);
            p->edgecolor = gray;
            p->linewidth = lw;
            p->set_label(levelName(hue.levels[j]));
            ax->add_patch(std::move(p));
        }
        ax->legend().title = textKeyword(kw, "hue", "");
    }
    fig->tight_layout();
    buildui(fig);
    canvas->draw_idle();
    addparm("figprops", Value(statstore()->getfigprops()));
    // Stored as a deep copy, so later changes to `drawparm` do not reach the stored starting
    // keywords.
    addparm("initdrawparm", Value(*drawparm).deepCopy());
}

} // namespace orvane::visualization
