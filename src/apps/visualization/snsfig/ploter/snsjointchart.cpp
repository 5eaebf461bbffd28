/*
 * Draws one y column against one x column in a large joint plot, with the distribution of x above
 * it and that of y to its right. _plot() takes the sheet, lets the inherited askAndRelabel()
 * settle the keywords and column labels, and then calls draw(). There the keywords and columns are
 * checked before any axes is made; after that the chosen kind fills the three axes through the
 * pairgrid helpers shared with the pair figure. Limits, layout, bar edges and legend follow in
 * that order, and the finished figure goes to the window last.
 */
#include "apps/visualization/snsfig/ploter/snsjointchart.h"
#include "apps/visualization/snsfig/ploter/snspairchart_p.h"

#include "apps/visualization/orvfig/base/figcanvas.h"
#include "lib/plot/figure.h"
#include "lib/stats/bivariate.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

namespace orvane::visualization {

using namespace pairgrid;

// Runs after the Pairplot constructor has made the same call for the pair figure, so the values
// set here are the later ones.
JointPlot::JointPlot(QWidget *parent) : Pairplot(parent)
{
    setProtocol(":/blue/line_blue.svg", "SNS_JOINT", false, "jointplot");
}

void JointPlot::_plot(const PlotInput &input)
{
    if (input.kind != PlotInput::Kind::Sheet || !input.block)
        throw std::invalid_argument("jointplot: the figure is drawn from a whole sheet");
    // Must come before askAndRelabel(), which reads the column choices from data and relabels it.
    data = input.block;
    // The dialog is asked for under the pair figure's key, so drawparm holds pair keywords; draw()
    // picks out the ones it can use.
    askAndRelabel("SNS_PAIR");
    draw();
    // Recorded only once draw() has returned: a refused keyword throws past these lines and
    // nothing is stored.
    addparm("figprops", Value(statstore()->getfigprops()));
    addparm("initdrawparm", Value(*drawparm).deepCopy());
}

void JointPlot::draw()
{
    const char *fn = "jointplot";
    const ValueDict &kw = *drawparm;
    // Of the pair keywords only these reach the joint figure.
    const std::string palette = textKeyword(kw, fn, "palette", "tab10");
    const std::string kind = textKeyword(kw, fn, "kind", "scatter");
    static const std::set<std::string> kinds = {"scatter", "kde", "hist", "hex", "reg", "resid"};
    if (!kinds.count(kind))
        throw std::invalid_argument(at(fn, "kind") +
                                    " must be scatter, kde, hist, hex, reg or resid, not \"" +
                                    kind + "\"");
    const double height = positiveKeyword(kw, fn, "height", 6.0);
    const Hue hue = hueOf(*data, kw, fn, palette);
    // hex and resid draw only groups.front(), so a hue would lose every level but the first; reg
    // is refused along with them.
    if (hue.on && (kind == "hex" || kind == "reg" || kind == "resid"))
        throw std::invalid_argument("jointplot: \"hue\" cannot colour kind \"" + kind + "\"");
    const auto vars = namesKeyword(kw, fn, "vars");
    const auto xs = namesKeyword(kw, fn, "x_vars"), ys = namesKeyword(kw, fn, "y_vars");
    // With "vars" = [a, b] and nothing else this gives x = a and y = b; adding "y_vars" = [c]
    // changes y to c. A single name in "vars" can serve as x only, so y stays empty and is refused
    // below.
    xName = xs && !xs->empty() ? xs->front() : vars && !vars->empty() ? vars->front() : "";
    yName = ys && !ys->empty() ? ys->front() : vars && vars->size() > 1 ? (*vars)[1] : "";
    if (xName.empty() || yName.empty())
        throw std::invalid_argument("jointplot: choose an x column (\"x_vars\" or the first of "
                                    "\"vars\") and a y column (\"y_vars\" or the second of "
                                    "\"vars\")");
    const OrvSeriers xc = columnOf(*data, xName, fn, "x_vars");
    const OrvSeriers yc = columnOf(*data, yName, fn, "y_vars");
    for (const auto *c : {&xc, &yc})
        if (!numericColumn(*c))
            throw std::invalid_argument("jointplot: column \"" + (c == &xc ? xName : yName) +
                                        "\" holds no numbers to plot");
    std::vector<double> x = numbers(xc), y = numbers(yc);

    // JointGrid: ratio 5, space 0.2, the margins sharing the joint axes' data axis.
    const int ratio = 5;
    // Square, with the side in inches: the default 6 gives 600 x 600 pixels at 100 dpi.
    auto f = std::make_shared<plot::Figure>(height, height, 100.0);
    // A 6 x 6 grid with half-open row and column ranges: the joint axes takes rows 1 to 5 and
    // columns 0 to 4, the x margin row 0 above it, the y margin column 5 beside it.
    std::shared_ptr<plot::GridSpec> gs = f->add_gridspec(ratio + 1, ratio + 1);
    axJoint = f->add_subplot(plot::SubplotSpec(gs, 1, ratio + 1, 0, ratio));
    axMargX = f->add_subplot(plot::SubplotSpec(gs, 0, 1, 0, ratio));
    axMargY = f->add_subplot(plot::SubplotSpec(gs, 1, ratio + 1, ratio, ratio + 1));
    // Shared data axes keep each marginal bar or curve in line with the points it sums up.
    axMargX->sharex(axJoint);
    axMargY->sharey(axJoint);
    const plot::Rgba c0 = plot::toRgba("C0");
    std::vector<Group> groups = groupsOf(x, y, hue, c0);

    if (kind == "scatter") {
        scatterCell(axJoint, x, y, hue, c0);
        // Overlapping histograms of several levels are hard to tell apart, so with a hue the
        // margins become filled density curves.
        univariate(axMargX, x, hue, c0, hue.on ? "kde" : "hist", true, false, true);
        univariate(axMargY, y, hue, c0, hue.on ? "kde" : "hist", true, false, false);
    } else if (kind == "kde") {
        kdeCell(axJoint, groups);
        univariate(axMargX, x, hue, c0, "kde", false, false, true);
        univariate(axMargY, y, hue, c0, "kde", false, false, false);
    } else if (kind == "hist") {
        histCell(axJoint, groups);
        univariate(axMargX, x, hue, c0, "hist", false, false, true);
        univariate(axMargY, y, hue, c0, "hist", false, false, false);
    } else if (kind == "hex") {
        const Group &g = groups.front();
        const int gx = std::min(stats::freedmanDiaconisBins(x), 50);
        const int gy = std::min(stats::freedmanDiaconisBins(y), 50);
        // The grid size is the mean of both capped bin counts, cut to a whole number: 50 and 23
        // give 36.
        const stats::Hexbin h = stats::hexbin(g.x, g.y, int((gx + gy) / 2.0));
        const auto ramp = stats::hexCmapFromColor(rgbOf(c0));
        const auto [lo, hi] = std::minmax_element(h.counts.begin(), h.counts.end());
        // Without cells the iterators point past the end, so they are read only when there are
        // counts.
        const double vmin = h.counts.empty() ? 0 : *lo, vmax = h.counts.empty() ? 1 : *hi;
        // Corner offsets of a hexagon standing on its tip, in units of sx across and sy / 3
        // upwards. With sx = 2 and sy = 3 the sides lie at cx - 1 and cx + 1 and the tips at cy -
        // 1 and cy + 1.
        static const double hx[] = {0.5, 0.5, 0.0, -0.5, -0.5, 0.0};
        static const double hy[] = {-0.5, 0.5, 1.0, 0.5, -0.5, -1.0};
        for (size_t i = 0; i < h.counts.size(); ++i) {
            auto p = std::make_unique<plot::Polygon>();
            for (int k = 0; k < 6; ++k) {
                p->x.push_back(h.cx[i] + hx[k] * h.sx);
                p->y.push_back(h.cy[i] + hy[k] * h.sy / 3.0);
            }
            // Counts from 1 to 9 put a cell of 5 at 0.5; when all counts are equal the ramp's
            // first colour is used instead of dividing by zero.
            const double t = vmax > vmin ? (h.counts[i] - vmin) / (vmax - vmin) : 0.0;
            p->facecolor = rampColour(ramp, t);
            p->edgecolor = p->facecolor;
            p->linewidth = 1;
            p->set_label("_nolegend_");
            axJoint->add_artist(std::move(p));
        }
        // hexbin's data limits are the binned range, not the outer hexagons.
        axJoint->update_datalim({h.xmin, h.xmax}, {h.ymin, h.ymax});
        univariate(axMargX, x, hue, c0, "hist", false, false, true);
        univariate(axMargY, y, hue, c0, "hist", false, false, false);
    } else if (kind == "reg") {
        univariate(axMargX, x, hue, c0, "hist", false, true, true);
        univariate(axMargY, y, hue, c0, "hist", false, true, false);
        regCell(axJoint, groups);
    } else {
        // residplot: the points less their straight-line fit, with a dotted zero line.
        const Group &g = groups.front();
        double mx = 0, my = 0;
        for (size_t i = 0; i < g.x.size(); ++i) {
            mx += g.x[i];
            my += g.y[i];
        }
        // The divisor is at least 1, so an empty group gives means of 0 rather than NaN.
        mx /= double(std::max<size_t>(1, g.x.size()));
        my /= double(std::max<size_t>(1, g.y.size()));
        double sxx = 0, sxy = 0;
        for (size_t i = 0; i < g.x.size(); ++i) {
            sxx += (g.x[i] - mx) * (g.x[i] - mx);
            sxy += (g.x[i] - mx) * (g.y[i] - my);
        }
        // When all x are equal there is no slope to find, and the residuals are the distances from
        // the mean of y. For (0,1), (1,3), (2,2) the slope is 0.5 and the residuals are -0.5, 1
        // and -0.5.
        const double slope = sxx > 0 ? sxy / sxx : 0.0;
        std::vector<double> resid(g.y.size());
        for (size_t i = 0; i < g.y.size(); ++i)
            resid[i] = g.y[i] - (my + slope * (g.x[i] - mx));
        plot::AxLine *zero = axJoint->axhline(0, 0, 1, plot::Rgba{0.2, 0.2, 0.2, 1});
        zero->linestyle = ":";
        zero->set_label("_nolegend_");
        plot::Scatter *s = axJoint->scatter(g.x, resid);
        s->facecolors = {withAlpha(c0, 0.8)};
        s->edgecolors = {withAlpha(c0, 0.8)};
        s->set_label("_nolegend_");
        // The margins take the filtered points, and the right one shows the residuals, not y,
        // because that is what the joint axes plots upwards.
        univariate(axMargX, g.x, Hue{}, c0, "hist", false, false, true);
        univariate(axMargY, resid, Hue{}, c0, "hist", false, false, false);
    }
    axJoint->set_xlabel(xName);
    axJoint->set_ylabel(yName);
    for (plot::Axes *ax : {axJoint, axMargX, axMargY})
        despine(ax);
    // The margins show no measure: their count axes lose ticks, labels and spine.
    hideTickLabels(axMargX, true);
    // On the shared axis only the labels go, as the joint axes already shows them; the ticks stay.
    hideTickLabels(axMargY, false);
    hideTicks(axMargX, false);
    hideTicks(axMargY, true);
    axMargX->spines[0].visible = false;
    axMargY->spines[2].visible = false;
    // Comes after all artists and data limits are in, since the limits are taken from them.
    for (plot::Axes *ax : {axJoint, axMargX, axMargY})
        ax->autoscale_view();
    f->tight_layout();
    // Set after tight_layout(), which would otherwise choose the spacing between the axes itself.
    f->subplots_adjust({}, {}, {}, {}, 0.2, 0.2);
    // Needs the final limits and positions, because it converts bar widths from data units to
    // points.
    thinBarEdges(*f, axMargX, true);
    thinBarEdges(*f, axMargY, false);
    // Fills the fields inherited from Pairplot; there are no diagonal twins, and the legend has no
    // axes of its own.
    axs = {axJoint, axMargX, axMargY};
    diagAxes.clear();
    xVars = {xName};
    yVars = {yName};
    legendAxes = nullptr;
    if (hue.on && !hue.levels.levels.empty()) {
        // jointplot puts the hue legend inside the joint axes.
        plot::Legend &legend = axJoint->legend(0);
        legend.title = hue.name;
        for (size_t i = 0; i < hue.levels.levels.size(); ++i) {
            // A line without data that serves only as a legend entry, shown as a marker for
            // scatter and as a stroke for the other kinds.
            auto l = std::make_unique<plot::Line2D>();
            l->color = hue.colors[i];
            l->linestyle = kind == "scatter" ? "None" : "-";
            l->marker = kind == "scatter" ? "o" : "None";
            l->set_label(levelText(hue.levels.levels[i]));
            axJoint->add_artist(std::move(l));
        }
    }
    buildui(f);
    // Follows buildui() because it looks the copy action up by name and quietly does nothing if
    // the window has none.
    wireCopy();
    canvas->draw_idle();
}

} // namespace orvane::visualization
