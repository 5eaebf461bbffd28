/*
 * Computes the two end points of sloped reference lines, both builders going through one helper,
 * and separately restyles a line already drawn without moving it.
 */
#include "lib/plot/referencelines.h"

#include "lib/plot/artist.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace orvane::plot {

namespace {

// `reach` multiplies (dx, dy), so it is a distance along the line only when that vector has unit
// length.
ReachingLine along(double x, double y, double dx, double dy, double reach)
{
    return {{x - reach * dx, x + reach * dx}, {y - reach * dy, y + reach * dy}};
}

} // namespace

ReachingLine lineBySlope(std::pair<double, double> p, double slope, double reach)
{
    // With dx = 1 the reach is measured along x: slope 2 and reach 10 through (0, 0) run from
    // (-10, -20) to (10, 20).
    return along(p.first, p.second, 1, slope, reach);
}

ReachingLine lineThrough(std::pair<double, double> p1, std::pair<double, double> p2, double reach)
{
    const auto [x1, y1] = p1;
    const auto [x2, y2] = p2;
    const double dx = x2 - x1, dy = y2 - y1;
    const double n = std::hypot(dx, dy);
    // Dividing by a zero length below would give NaN ends; (0, 0) and (3, 4) give n = 5 and
    // direction (0.6, 0.8).
    if (n == 0)
        throw std::invalid_argument("ValueError: Cannot draw a line through two identical "
                                    "points (x=" +
                                    std::to_string(x1) + ", y=" + std::to_string(y1) + ")");
    return along(x1, y1, dx / n, dy / n, reach);
}

void restyleInPlace(Artist &drawn, const Line2D &style)
{
    drawn.set_label(style.get_label());
    if (auto *a = dynamic_cast<AxLine *>(&drawn)) {
        a->color = style.color;
        a->linewidth = style.linewidth;
        a->linestyle = style.linestyle;
        a->marker = style.marker;
        a->markersize = style.markersize;
        a->markerfacecolor = style.markerfacecolor;
        a->markeredgecolor = style.markeredgecolor;
        a->markeredgewidth = style.markeredgewidth;
        a->fillstyle = style.fillstyle;
        return;
    }
    // The reference cast throws std::bad_cast for any other kind of artist.
    auto &line = dynamic_cast<Line2D &>(drawn);
    // Copies, not references, since assigning `style` overwrites these members before they are put
    // back.
    const auto x = line.xdata, y = line.ydata;
    const auto xc = line.xcoords, yc = line.ycoords;
    const double z = line.get_zorder();
    const auto gid = line.get_gid();
    const bool clip = line.get_clip_on();
    const auto pick = line.get_picker();
    line = style;
    line.xdata = x, line.ydata = y, line.xcoords = xc, line.ycoords = yc;
    line.set_zorder(z), line.set_gid(gid), line.set_clip_on(clip), line.set_picker(pick);
}

} // namespace orvane::plot
