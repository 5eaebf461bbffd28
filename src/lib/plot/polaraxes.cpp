/*
 * Projects polar data, given as angle and radius, onto a flat plane whose origin is the circle's
 * centre, and returns it as ordinary artists. The toPlane method is the one mapping: the first r
 * limit sits at the centre and planeRadius gives the outer edge, so grid, labels, spine and data
 * agree as long as the limits stay put during a projection. The tick methods serve both the
 * drawing and the measuring of room for the labels. In projectPolar the visible artists are walked
 * once in draw order, with the axis parts and the outline slipped in at fixed z-order thresholds.
 */
#include "lib/plot/polaraxes.h"

#include "lib/plot/textmetrics.h"

#include <algorithm>
#include <cmath>

namespace orvane::plot {

namespace {
constexpr double kPi = 3.141592653589793;
// Vertices of a full grid circle: enough that a large circle shows no corners.
constexpr int kCircleSteps = 360;
} // namespace

PolarAxes::PolarAxes(Figure *figure, Bbox position) : Axes(figure, position)
{
    const RcParams &r = figure->rcParams();
    // The angle limits are set once here and autoscaling is switched off, so data never narrows
    // the circle.
    m_xlim = std::pair{0.0, 2 * kPi};
    xaxis.autoscaleOn = false;
    // polaraxes.grid
    xaxis.gridMajor = yaxis.gridMajor = true;
    polarSpine.color = r.axesEdgecolor;
    polarSpine.linewidth = r.axesLinewidth;
}

Bbox PolarAxes::get_position(bool original) const
{
    if (original)
        return m_position;
    // set_aspect("equal", adjustable="box", anchor="C") over a full circle: a square box.
    const auto [fw, fh] = m_figure->get_size_inches();
    // Positions are fractions of the figure, so the figure's own height to width ratio has to
    // enter. On an 8 by 4 inch figure a 2 inch square is 0.25 wide and 0.5 tall.
    return m_position.shrunkToAspect(1.0, m_position, fh / fw).anchored(m_anchor, m_position);
}

void PolarAxes::autoscaleAxis(bool x, bool tight)
{
    if (x)
        return; // theta always spans the full circle
    // Limits that are shared, set by hand or asked for tight are left as the base class leaves
    // them; the rules for r below apply only to an ordinary autoscale.
    const bool scaled = yaxis.autoscaleOn && !m_sharedY;
    Axes::autoscaleAxis(false, tight);
    if (!scaled || !m_ylim || tight)
        return;
    // The work below assumes ascending limits; the flag restores a reversed axis at the end.
    auto [lo, hi] = *m_ylim;
    const bool inverted = hi < lo;
    if (inverted)
        std::swap(lo, hi);
    // The r axis' sticky edge at 0: margins do not carry the limits across it.
    const double d0 = m_dataLim.y0, d1 = m_dataLim.y1;
    if (std::isfinite(d0) && std::isfinite(d1)) {
        // The tolerance lets a minimum of exactly 0 count as touching the edge. Data from 0 to 10
        // gives 0.0001, so a lower limit that margins moved to -0.5 returns to 0. Data from -3 to
        // 10 meets neither test and keeps its margins.
        const double tol = 1e-5 * std::max({std::fabs(d0), std::fabs(d1), std::fabs(d1 - d0)});
        if (d0 + tol > 0)
            lo = std::max(lo, 0.0);
        if (d1 - tol <= 0)
            hi = std::min(hi, 0.0);
    }
    // Puts r = 0 at the centre when the data are positive: limits of 1.6 to 10.4 become 0 to 10.4.
    // A negative lower limit stays.
    if (hi > lo)
        lo = std::min(0.0, lo);
    std::tie(lo, hi) = nonsingular(lo, hi);
    m_ylim = inverted ? std::pair{hi, lo} : std::pair{lo, hi};
}

// Distance is counted from the first limit towards the second. With limits 2 to 10, r = 5 lies 3
// from the centre; with 10 to 2 it lies 5 from it. An r before the first limit has no place on the
// plane and yields NaN for both coordinates. An r past the second limit is still mapped, outside
// the circle.
std::pair<double, double> PolarAxes::toPlane(double theta, double r) const
{
    const auto [r0, r1] = get_ylim();
    const double rho = (r - r0) * (r1 < r0 ? -1 : 1);
    // Written as a negation so that a NaN radius is caught too.
    if (!(rho >= 0))
        return {NAN, NAN};
    return {rho * std::cos(theta), rho * std::sin(theta)};
}

double PolarAxes::planeRadius() const
{
    const auto [r0, r1] = get_ylim();
    const double span = std::fabs(r1 - r0);
    // Equal or non-finite limits fall back to 1, so the circle always has a usable size.
    return span > 0 && std::isfinite(span) ? span : 1;
}

std::vector<double> PolarAxes::thetaTicks() const
{
    // ThetaLocator over a full circle: every 45 degrees.
    std::vector<double> t;
    // Stops at 315 degrees, since 360 would repeat the tick at 0.
    for (int k = 0; k < 8; ++k)
        t.push_back(k * 2 * kPi / 8);
    return t;
}

std::vector<std::string> PolarAxes::thetaTickLabels() const
{
    // ThetaFormatter over 360 degrees: no decimals.
    std::vector<std::string> out;
    // Rounding absorbs the error of going through radians. The labels keep the order of
    // thetaTicks, and callers pair the two by index.
    for (double t : thetaTicks())
        out.push_back(std::to_string(int(std::lround(t * 180 / kPi))) + "\u00b0");
    return out;
}

std::vector<std::pair<double, std::string>> PolarAxes::rTicks() const
{
    const std::vector<double> locs = get_yticks();
    const std::vector<std::string> labels = get_yticklabels();
    const auto [r0, r1] = get_ylim();
    const double lo = std::min(r0, r1), hi = std::max(r0, r1);
    // The floor keeps the tolerance above zero when both limits coincide.
    const double tol = 1e-10 * std::max(hi - lo, 1e-300);
    std::vector<std::pair<double, std::string>> out;
    for (size_t k = 0; k < locs.size(); ++k) {
        // RadialLocator leaves out the origin itself.
        const double rho = (locs[k] - r0) * (r1 < r0 ? -1 : 1);
        // With limits 0 to 10 the tick at 0 is dropped and the one at 10 kept; with 10 to 0 it is
        // the other way round. A tick without a label gets an empty string, so its circle is drawn
        // but no text.
        if (rho > tol && locs[k] >= lo - tol && locs[k] <= hi + tol)
            out.emplace_back(locs[k], k < labels.size() ? labels[k] : std::string());
    }
    return out;
}

double PolarAxes::thetaLabelPad() const
{
    // Tick._pad (the pad plus what the tick reaches outwards) and ThetaTick's extra 7 points.
    const double len = xaxis.majorTickLength;
    // Only the part of a tick outside the circle pushes the label out. With length 4 and pad 3,
    // "in" gives 10 points, "inout" 12 and any other direction 14.
    const double reach = xaxis.tickDirection == "in"      ? 0
                         : xaxis.tickDirection == "inout" ? len / 2
                                                          : len;
    return xaxis.tickPad + reach + 7;
}

// How far, in points, the theta labels stick out above the circle (`up`) or below it, and 0 when
// none do or the axis is off.
double PolarAxes::thetaLabelsBeyond(double dpi, bool up) const
{
    if (!axison())
        return 0;
    const Bbox pos = get_position();
    // The box is square, so half its height is the circle's radius; 72 points make an inch.
    const double radiusPt = pos.height() * m_figure->get_size_inches().second * 72 / 2;
    const double toPt = 72 / dpi;
    double above = 0;
    const std::vector<double> ticks = thetaTicks();
    const std::vector<std::string> labels = thetaTickLabels();
    for (size_t k = 0; k < ticks.size(); ++k) {
        const double h = textExtent(labels[k], xaxis.tickLabelSize, dpi).height * toPt;
        const double side = up ? std::sin(ticks[k]) : -std::sin(ticks[k]);
        // A label is centred on its anchor, hence half its height. With radius 100, pad 14 and
        // height 10, the label at the top reaches 114 + 5 - 100 = 19 points; the one at 45 degrees
        // comes out negative and does not count.
        above = std::max(above, (radiusPt + thetaLabelPad()) * side + h / 2 - radiusPt);
    }
    return above;
}

namespace {

// Gathers the projected artists. The two lists in `out` run in parallel: each artist has its
// source at the same index, null for axis parts that stem from no user artist.
struct PolarBuilder {
    const PolarAxes &ax;
    Projected3D out;

    template <typename T> T *add(std::unique_ptr<T> a, const Artist *source = nullptr)
    {
        T *raw = a.get();
        out.artists.push_back(std::move(a));
        out.source.push_back(source);
        return raw;
    }
    void map(std::vector<double> &x, std::vector<double> &y) const
    {
        // Works in place over the shorter length; surplus values in the longer list stay unmapped.
        for (size_t i = 0; i < x.size() && i < y.size(); ++i)
            std::tie(x[i], y[i]) = ax.toPlane(x[i], y[i]);
    }
    void circle(double rho, Rgba colour, double width, const std::string &style)
    {
        auto line = std::make_unique<Line2D>();
        // The last step repeats the first point, which closes the line.
        for (int k = 0; k <= kCircleSteps; ++k) {
            const double t = 2 * kPi * k / kCircleSteps;
            line->xdata.push_back(rho * std::cos(t));
            line->ydata.push_back(rho * std::sin(t));
        }
        line->color = colour;
        line->linewidth = width;
        line->linestyle = style;
        // The outermost circle lies on the box's edge: clipping would halve it.
        line->set_clip_on(false);
        add(std::move(line));
    }
    // The anchor is in plane units while the offset is kept apart, so padding does not grow or
    // shrink with the r limits.
    void text(double x, double y, const std::string &s, const Axis &axis, const std::string &ha,
              const std::string &va, double offX = 0, double offY = 0)
    {
        if (s.empty())
            return;
        auto t = std::make_unique<Text>();
        t->x = x;
        t->y = y;
        t->text = s;
        t->fontsize = axis.tickLabelSize;
        t->color = axis.tickLabelColor;
        t->family = axis.tickFont.family;
        t->fontstyle = axis.tickFont.style;
        t->fontweight = axis.tickFont.weight;
        t->rotation = axis.tickLabelRotation;
        t->ha = ha;
        t->va = va;
        t->offsetX = offX;
        t->offsetY = offY;
        add(std::move(t));
    }
};

Rgba gridColour(const Axis &a)
{
    Rgba c = a.gridColor;
    c.a *= a.gridAlpha;
    return c;
}

// The axis parts matplotlib draws at the axes' z-order 1.5: grid lines under the labels.
void drawAxis(PolarBuilder &b)
{
    const PolarAxes &ax = b.ax;
    const double R = ax.planeRadius();
    const std::vector<double> theta = ax.thetaTicks();
    const auto rticks = ax.rTicks();
    if (ax.xaxis.gridMajor) {
        auto grid = std::make_unique<LineCollection>();
        for (double t : theta)
            grid->segments.push_back({0, 0, R * std::cos(t), R * std::sin(t)});
        grid->color = gridColour(ax.xaxis);
        grid->linewidth = ax.xaxis.gridLinewidth;
        grid->linestyle = ax.xaxis.gridLinestyle;
        b.add(std::move(grid));
    }
    if (ax.yaxis.gridMajor)
        for (const auto &[r, label] : rticks) {
            // At angle 0 the x coordinate is the distance from the centre itself.
            const double rho = ax.toPlane(0, r).first;
            b.circle(rho, gridColour(ax.yaxis), ax.yaxis.gridLinewidth, ax.yaxis.gridLinestyle);
        }
    const std::vector<std::string> labels = ax.thetaTickLabels();
    const double pad = ax.thetaLabelPad();
    for (size_t k = 0; k < theta.size(); ++k) {
        const double c = std::cos(theta[k]), s = std::sin(theta[k]);
        // The pad is split along the spoke, so each label moves straight outwards: 14 points at 90
        // degrees is an offset of (0, 14).
        b.text(R * c, R * s, labels[k], ax.xaxis, "center", "center", pad * c, pad * s);
    }
    // The x label hangs a labelpad below the theta labels, centred; the y label stands a
    // labelpad left of the box, turned a quarter up about its anchor (rotation_mode "anchor").
    const double dpi = ax.get_figure()->get_dpi();
    const struct {
        const Axis &axis;
        double x, y, offX, offY, rotation;
        const char *ha, *va;
    } axisLabels[] = {
        {ax.xaxis, 0, -R, 0, -(ax.thetaLabelsBelow(dpi) + ax.xaxis.labelpad), 0, "center", "top"},
        {ax.yaxis, -R, 0, -ax.yaxis.labelpad, 0, 90, "center", "bottom"}};
    for (const auto &l : axisLabels) {
        if (l.axis.label.empty())
            continue;
        auto t = std::make_unique<Text>();
        t->x = l.x;
        t->y = l.y;
        t->text = l.axis.label;
        t->fontsize = l.axis.labelSize;
        t->color = l.axis.labelColor;
        t->family = l.axis.labelFont.family;
        t->fontstyle = l.axis.labelFont.style;
        t->fontweight = l.axis.labelFont.weight;
        t->rotation = l.rotation;
        t->ha = l.ha;
        t->va = l.va;
        t->offsetX = l.offX;
        t->offsetY = l.offY;
        b.add(std::move(t));
    }
    // Full circle: left and bottom aligned on the label ray, without padding.
    const double ray = ax.rlabelPosition * kPi / 180;
    for (const auto &[r, label] : rticks) {
        const auto [x, y] = ax.toPlane(ray, r);
        b.text(x, y, label, ax.yaxis, "left", "bottom");
    }
}

// A closed outline in (theta, r) with its edges interpolated as matplotlib's polar transform
// does a path of more than one interpolation step: an edge at one r becomes an arc (here
// points every quarter degree), one at one theta stays straight, any other is cut in `steps`.
void interpolated(std::vector<double> &theta, std::vector<double> &r, int steps)
{
    constexpr double kArcStep = kPi / 720;
    // Needs at least one vertex. The loop runs one past the last index and wraps, so the closing
    // edge is cut like the others and the result ends where it began.
    std::vector<double> t{theta.front()}, rr{r.front()};
    for (size_t i = 1; i <= theta.size(); ++i) {
        const size_t k = i % theta.size();
        const double t0 = t.back(), r0 = rr.back(), t1 = theta[k], r1 = r[k];
        // An edge at one angle needs just its end point. One spanning 45 degrees at a single r
        // gets about 180 points.
        const int n = t1 == t0   ? 1
                      : r1 == r0 ? std::max(1, int(std::ceil(std::fabs(t1 - t0) / kArcStep)))
                                 : steps;
        for (int j = 1; j <= n; ++j) {
            t.push_back(t0 + (t1 - t0) * j / n);
            rr.push_back(r0 + (r1 - r0) * j / n);
        }
    }
    theta = std::move(t);
    r = std::move(rr);
}

// Adds a projected copy and leaves the original untouched, recording it as the source. An artist
// of a type not tested for here adds nothing.
void flatten(PolarBuilder &b, const Artist &a)
{
    if (const auto *line = dynamic_cast<const Line2D *>(&a)) {
        // Straight in the plane, as matplotlib's data lines are (one interpolation step).
        auto flat = std::make_unique<Line2D>(*line);
        b.map(flat->xdata.edit(), flat->ydata.edit());
        b.add(std::move(flat), &a);
    } else if (const auto *sc = dynamic_cast<const Scatter *>(&a)) {
        auto flat = sc->clone();
        auto &s = static_cast<Scatter &>(*flat);
        b.map(s.x, s.y);
        b.add(std::move(flat), &a);
    } else if (const auto *pg = dynamic_cast<const Polygon *>(&a)) {
        auto flat = std::make_unique<Polygon>(*pg);
        b.map(flat->x, flat->y);
        b.add(std::move(flat), &a);
    } else if (const auto *rc = dynamic_cast<const Rectangle *>(&a)) {
        auto flat = std::make_unique<Polygon>();
        // Carries over only the general artist properties; the colours, line width and hatch
        // belong to the rectangle and are copied separately below.
        static_cast<Artist &>(*flat) = static_cast<const Artist &>(*rc);
        // The rotation is applied in angle and radius, before projection.
        const double ang = rc->angle * kPi / 180, c = std::cos(ang), s = std::sin(ang);
        const double dx[4] = {0, rc->width, rc->width, 0}, dy[4] = {0, 0, rc->height, rc->height};
        for (int k = 0; k < 4; ++k) {
            flat->x.push_back(rc->x + dx[k] * c - dy[k] * s);
            flat->y.push_back(rc->y + dx[k] * s + dy[k] * c);
        }
        // Must come before the mapping, because arcs can only be followed while the outline is
        // still in angle and radius. With a single step the edges become straight chords.
        if (rc->interpolation_steps > 1)
            interpolated(flat->x, flat->y, rc->interpolation_steps);
        b.map(flat->x, flat->y);
        flat->facecolor = rc->facecolor;
        flat->edgecolor = rc->edgecolor;
        flat->linewidth = rc->linewidth;
        flat->hatch = rc->hatch;
        b.add(std::move(flat), &a);
    } else if (const auto *lc = dynamic_cast<const LineCollection *>(&a)) {
        auto flat = lc->clone();
        // Only the two ends are mapped, so a segment at constant r is a chord and not an arc.
        for (auto &seg : static_cast<LineCollection &>(*flat).segments) {
            std::tie(seg.x0, seg.y0) = b.ax.toPlane(seg.x0, seg.y0);
            std::tie(seg.x1, seg.y1) = b.ax.toPlane(seg.x1, seg.y1);
        }
        b.add(std::move(flat), &a);
    } else if (const auto *tx = dynamic_cast<const Text *>(&a)) {
        auto flat = std::make_unique<Text>(*tx);
        // Text placed in other coordinates keeps its position, but a point it refers to is mapped
        // in either case.
        if (flat->coords == Coords::Data)
            std::tie(flat->x, flat->y) = b.ax.toPlane(flat->x, flat->y);
        if (flat->xy)
            flat->xy = b.ax.toPlane(flat->xy->first, flat->xy->second);
        b.add(std::move(flat), &a);
    }
}

} // namespace

// The result points back at the artists of `ax` as sources, so those must outlive any use of them.
// Data is projected even when the axis is off; then only the face, grid, labels and outline are
// left out.
Projected3D projectPolar(const PolarAxes &ax, bool face)
{
    PolarBuilder b{ax, {}};
    const double R = ax.planeRadius();
    // The face is the circle, not the box.
    if (ax.axison() && face) {
        auto disc = std::make_unique<Polygon>();
        for (int k = 0; k < kCircleSteps; ++k) {
            const double t = 2 * kPi * k / kCircleSteps;
            disc->x.push_back(R * std::cos(t));
            disc->y.push_back(R * std::sin(t));
        }
        disc->facecolor = ax.get_facecolor();
        disc->set_clip_on(false);
        b.add(std::move(disc));
    }
    std::vector<const Artist *> order;
    for (const Artist *a : ax.drawOrder())
        if (a->get_visible())
            order.push_back(a);
    size_t next = 0;
    // Continues where the previous call stopped and halts at the first artist at or above `z`, so
    // it relies on the draw order ascending by z-order.
    const auto upTo = [&](double z) {
        for (; next < order.size() && order[next]->get_zorder() < z; ++next)
            flatten(b, *order[next]);
    };
    // An artist at z-order 1 ends up beneath the grid, one at 2 above the grid but beneath the
    // outline, and one at 3 above both.
    upTo(1.5);
    if (ax.axison())
        drawAxis(b);
    upTo(2.5);
    if (ax.axison() && ax.polarSpine.visible)
        b.circle(R, ax.polarSpine.color, ax.polarSpine.linewidth, "-");
    upTo(HUGE_VAL);
    // A member is not moved on return by itself, and the artists it owns cannot be copied.
    return std::move(b.out);
}

} // namespace orvane::plot
