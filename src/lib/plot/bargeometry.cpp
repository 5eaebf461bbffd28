/*
 * Turns series of numbers into bar positions and error ranges, then into artists on an Axes. The
 * arithmetic comes first and touches no axes: the centres and width from barSites fit the
 * parameters of drawBarSeries, and the same centres place the ranges from errorBars, which
 * drawErrorBars then draws. The drawing functions take one `vertical` flag that swaps the roles of
 * x and y, so the calls for one chart must agree on it. Nothing is kept here between calls.
 */
#include "lib/plot/bargeometry.h"

#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace orvane::plot {

BarSites barSites(const std::vector<double> *xnum, std::size_t count, std::size_t series,
                  bool stacked)
{
    BarSites s;
    double spacing = 0.8;
    if (xnum) {
        s.ticks = *xnum;
        std::set<double> distinct;
        // A NaN would break the set's ordering. It is left out of the gap only: `ticks` keeps it,
        // so centres still match the values index by index. For 5, 1, 3, 3 the set is 1, 3, 5 and
        // the gap 2.
        for (double v : *xnum)
            if (std::isfinite(v))
                distinct.insert(v);
        double gap = HUGE_VAL;
        for (auto it = distinct.begin(); it != distinct.end() && std::next(it) != distinct.end();
             ++it)
            gap = std::min(gap, *std::next(it) - *it);
        if (std::isfinite(gap))
            spacing = gap;
    } else {
        for (std::size_t i = 0; i < count; ++i)
            s.ticks.push_back(double(i));
    }
    if (stacked) {
        s.width = spacing;
        s.centres.assign(series, s.ticks);
        return s;
    }
    s.width = spacing / double(series);
    // Three series give 0.8 / 3, rounded to 0.27; 200 series give 0.004, which would round to 0
    // and so stays as it is.
    if (!xnum) {
        const double rounded = std::round(s.width * 100) / 100;
        if (rounded > 0)
            s.width = rounded;
    }
    s.centres.assign(series, {});
    const double w = s.width;
    // The offset amounts to (j - (series - 1) / 2) * w, which centres the group on its tick: three
    // series of width 0.27 stand at t - 0.27, t and t + 0.27.
    for (std::size_t j = 0; j < series; ++j)
        for (double t : s.ticks)
            s.centres[j].push_back(t - w / 2 - (double(series) / 2 - 1) * w + w * double(j));
    return s;
}

ErrorBars errorBars(const std::vector<double> &centres, const std::vector<double> &values,
                    const std::vector<double> &base, const std::vector<double> &err)
{
    ErrorBars e;
    // `centres`, `err` and a non-empty `base` need an entry for each value. Base 2, value -5 and
    // err 1 give an end of -3 and a range from -4 to -2.
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double end = (base.empty() ? 0.0 : base[k]) + values[k];
        e.at.push_back(centres[k]);
        e.lo.push_back(end - err[k]);
        e.hi.push_back(end + err[k]);
    }
    return e;
}

namespace {

Line2D *capLine(Axes &ax, std::vector<double> x, std::vector<double> y, const char *marker)
{
    auto l = std::make_unique<Line2D>();
    l->xdata = std::move(x);
    l->ydata = std::move(y);
    l->color = Rgba{0, 0, 0, 1};
    // No line joins the points, so only the markers show, as separate caps.
    l->linestyle = "None";
    l->marker = marker;
    l->markersize = 2;
    l->markeredgewidth = 1;
    l->set_label("_nolegend_");
    l->set_zorder(2);
    return static_cast<Line2D *>(ax.add_artist(std::move(l)));
}

} // namespace

std::vector<Rectangle *> drawBarSeries(Axes &ax, const std::vector<double> &centres,
                                       const std::vector<double> &values, double width,
                                       const std::vector<double> &base, const Rgba &color,
                                       const std::string &label, bool vertical)
{
    std::vector<Rectangle *> rects = vertical
                                         ? ax.bar(centres, values, width, base, "center", color)
                                         : ax.barh(centres, values, width, base, "center", color);
    for (Rectangle *r : rects) {
        r->linewidth = 0;
        r->set_label("_nolegend_");
    }
    // Must follow the loop, which gives every bar, the first included, the hidden label.
    if (!rects.empty())
        rects.front()->set_label(label);
    return rects;
}

void resizeBars(const std::vector<Rectangle *> &bars, double width, bool vertical)
{
    for (Rectangle *r : bars) {
        if (vertical) {
            // Reads the old width, so the edge moves before the width is set: x 1 and width 0.8
            // resized to 0.4 give x 1.2, with the centre still at 1.4.
            r->x += r->width / 2 - width / 2;
            r->width = width;
        } else {
            r->y += r->height / 2 - width / 2;
            r->height = width;
        }
    }
}

void labelBarAxes(Axes &ax, bool vertical, const std::string &name,
                  const std::vector<double> &ticks, const std::vector<std::string> *labels)
{
    Axis &cat = vertical ? ax.xaxis : ax.yaxis;
    if (labels) {
        cat.majorLocator = std::make_unique<FixedLocator>(ticks);
        cat.majorFormatter = std::make_unique<FixedFormatter>(*labels);
    } else {
        cat.majorLocator = std::make_unique<AutoLocator>();
    }
    if (vertical) {
        ax.set_xlabel(name);
        ax.set_ylabel("Value");
    } else {
        ax.set_ylabel(name);
        ax.set_xlabel("Value");
        // This toggles the direction, so a second call for lying bars on the same axes would turn
        // it back.
        ax.yaxis.inverted = !ax.yaxis.inverted;
    }
}

ErrorBarArtists drawErrorBars(Axes &ax, const ErrorBars &e, bool vertical)
{
    auto lines = std::make_unique<LineCollection>();
    lines->color = Rgba{0, 0, 0, 1};
    lines->linewidth = 1;
    lines->set_label("_nolegend_");
    for (size_t k = 0; k < e.at.size(); ++k)
        lines->segments.push_back(
            vertical ? LineCollection::Segment{e.at[k], e.lo[k], e.at[k], e.hi[k]}
                     : LineCollection::Segment{e.lo[k], e.at[k], e.hi[k], e.at[k]});
    if (vertical)
        ax.update_datalim(e.at, e.hi), ax.update_datalim(e.at, e.lo);
    else
        ax.update_datalim(e.hi, e.at), ax.update_datalim(e.lo, e.at);
    ErrorBarArtists a;
    a.lines = static_cast<LineCollection *>(ax.add_artist(std::move(lines)));
    // Each marker is a stroke across its error bar: level on upright bars, upright on lying ones.
    const char *marker = vertical ? "_" : "|";
    a.lowCaps = vertical ? capLine(ax, e.at, e.lo, marker) : capLine(ax, e.lo, e.at, marker);
    a.highCaps = vertical ? capLine(ax, e.at, e.hi, marker) : capLine(ax, e.hi, e.at, marker);
    return a;
}

} // namespace orvane::plot
