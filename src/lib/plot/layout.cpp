// Tight layout as matplotlib 3.6 does it (_tight_layout.py): each subplot's decorations are
// measured outside its cell, the largest overhang per grid edge becomes the margin or the
// spacing, and the figure's subplot parameters are set from them.

#include "lib/plot/axes3d.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/figure.h"
#include "lib/plot/polaraxes.h"

#include "lib/plot/artistkind.h"
#include "lib/plot/textmetrics.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace orvane::plot {

namespace {

Bbox unite(const Bbox &a, const Bbox &b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

struct ShownTick {
    double pixel;
    std::string label;
};

// Major ticks inside the view with their labels, at their pixel along the axis; those with
// an empty label too when `withEmpty`.
std::vector<ShownTick> shownTicks(const Axes &ax, bool x, double lo, double hi,
                                  bool withEmpty = false)
{
    const Axis &a = x ? ax.xaxis : ax.yaxis;
    const std::vector<double> locs = x ? ax.get_xticks() : ax.get_yticks();
    const std::vector<std::string> labels = x ? ax.get_xticklabels() : ax.get_yticklabels();
    const auto lim = x ? ax.get_xlim() : ax.get_ylim();
    const ScaleTransform t = scaleTransform(a.scale);
    const double t0 = t.transform(lim.first), t1 = t.transform(lim.second);
    std::vector<ShownTick> out;
    for (size_t i = 0; i < locs.size() && i < labels.size(); ++i) {
        const double f = (t.transform(locs[i]) - t0) / (t1 - t0);
        if (!(f >= -1e-10 && f <= 1 + 1e-10) || (labels[i].empty() && !withEmpty))
            continue;
        out.push_back({lo + f * (hi - lo), labels[i]});
    }
    return out;
}

// Tick pad and the tick's length outside the spine, in points.
double outsideTick(const Axis &a)
{
    return a.tickDirection == "out"     ? a.majorTickLength
           : a.tickDirection == "inout" ? a.majorTickLength / 2
                                        : 0;
}

} // namespace

double spineShift(const Axes &ax, size_t spine, double length, double ppt)
{
    const Spine &sp = ax.spines[spine];
    if (sp.positionType == "outward")
        return sp.positionAmount * ppt;
    // Left (0) and bottom (2) spines count their fraction from the near edge.
    const bool near = spine == 0 || spine == 2;
    double f = sp.positionAmount;
    if (sp.positionType == "data") {
        const bool vertical = spine < 2; // left/right spines sit at an x value
        const Axis &other = vertical ? ax.xaxis : ax.yaxis;
        const auto [lo, hi] = vertical ? ax.get_xlim() : ax.get_ylim();
        const ScaleTransform t = scaleTransform(other.scale);
        const double t0 = t.transform(lo), t1 = t.transform(hi);
        f = t1 == t0 ? 0 : (t.transform(sp.positionAmount) - t0) / (t1 - t0);
    }
    return -(near ? f : 1 - f) * length;
}

namespace {

// Whether the x (or y) axis of `ax` is shared with another axes of its figure, either way.
bool sharesAxis(const Axes &ax, bool x)
{
    if (x ? ax.sharedX() : ax.sharedY())
        return true;
    for (const auto &other : ax.get_figure()->get_axes())
        if ((x ? other->sharedX() : other->sharedY()) == &ax)
            return true;
    return false;
}

// The gap in points between an axis's tick labels and its label: a colour bar's long axis
// keeps its own, every other axis matplotlib's default labelpad.
double colorbarLabelPad(const Axes &ax, bool x)
{
    const Colorbar *cb = ax.get_colorbar();
    const Axis &axis = x ? ax.xaxis : ax.yaxis;
    return cb && &cb->longAxis() == &axis ? cb->labelPad : axis.labelpad;
}

} // namespace

namespace {

// `bb` grown by the three titles over `box`, their baseline at `titleBase`, lengths collapsed.
Bbox uniteTitles(const Axes &ax, const Bbox &box, double titleBase, double dpi, Bbox bb)
{
    for (const auto &[t, fx] : {std::pair{&ax.titleLeft, 0.0}, std::pair{&ax.titleCenter, 0.5},
                                std::pair{&ax.titleRight, 1.0}}) {
        if (t->text.empty())
            continue;
        const TextExtent e = textExtent(t->text, t->fontsize, dpi);
        const double c = box.x0 + fx * (box.x1 - box.x0);
        bb = unite(bb, {c - 0.5, titleBase - e.descent, c + 0.5, titleBase + e.height - e.descent});
    }
    return bb;
}

// A polar axes' box with its theta and r labels, axis labels and titles, lengths of the axis
// labels and titles collapsed as for 2-D axes.
Bbox polarTightBbox(const PolarAxes &ax)
{
    const Figure &fig = *ax.get_figure();
    const double dpi = fig.get_dpi(), ppt = dpi / 72.0;
    const double W = fig.get_size_inches().first * dpi, H = fig.get_size_inches().second * dpi;
    const Bbox p = ax.get_position();
    const Bbox box{p.x0 * W, p.y0 * H, p.x1 * W, p.y1 * H};
    const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    const double R = (box.y1 - box.y0) / 2;
    Bbox bb = box;
    double top = box.y1;
    if (ax.axison()) {
        const std::vector<double> theta = ax.thetaTicks();
        const std::vector<std::string> labels = ax.thetaTickLabels();
        const double reach = R + ax.thetaLabelPad() * ppt;
        for (size_t k = 0; k < theta.size(); ++k) {
            const TextExtent e = textExtent(labels[k], ax.xaxis.tickLabelSize, dpi);
            const double x = cx + reach * std::cos(theta[k]), y = cy + reach * std::sin(theta[k]);
            bb = unite(bb, {x - e.width / 2, y - e.height / 2, x + e.width / 2, y + e.height / 2});
        }
        top = std::max(top, bb.y1);
        const double ray = ax.rlabelPosition * 3.141592653589793 / 180;
        for (const auto &[r, label] : ax.rTicks()) {
            const TextExtent e = textExtent(label, ax.yaxis.tickLabelSize, dpi);
            const double rho = ax.toPlane(0, r).first / ax.planeRadius() * R;
            const double x = cx + rho * std::cos(ray), y = cy + rho * std::sin(ray);
            bb = unite(bb, {x, y, x + e.width, y + e.height});
        }
        // The r axis' offset text ("1e6") over the box, where the view draws it.
        if (const std::string off = ax.yOffsetText(); !off.empty()) {
            const TextExtent e = textExtent(off, ax.yaxis.tickLabelSize, dpi);
            const Axes::OffsetTextPlace place = ax.offsetTextPlace(false);
            const double base = box.y1 + place.baselineGap(e.height, e.descent);
            const double left = place.right ? box.x1 - e.width : box.x0;
            bb = unite(bb, {left, base - e.descent, left + e.width, base + e.height - e.descent});
        }
        if (!ax.xaxis.label.empty()) {
            const TextExtent e = textExtent(ax.xaxis.label, ax.xaxis.labelSize, dpi);
            const double y = box.y0 - (ax.thetaLabelsBelow(dpi) + ax.xaxis.labelpad) * ppt;
            bb = unite(bb, {cx - 0.5, y - e.height, cx + 0.5, y});
        }
        if (!ax.yaxis.label.empty()) {
            const TextExtent e = textExtent(ax.yaxis.label, ax.yaxis.labelSize, dpi);
            const double x = box.x0 - ax.yaxis.labelpad * ppt;
            bb = unite(bb, {x - e.height, cy - 0.5, x, cy + 0.5});
        }
    }
    const double titleBase = top + 6 * ppt;
    return uniteTitles(ax, box, titleBase, dpi, bb);
}

} // namespace

Bbox Axes::tightBboxForLayout() const
{
    if (const auto *polar = dynamic_cast<const PolarAxes *>(this))
        return polarTightBbox(*polar);
    const double dpi = m_figure->get_dpi();
    const double ppt = dpi / 72.0;
    const double W = m_figure->get_size_inches().first * dpi;
    const double H = m_figure->get_size_inches().second * dpi;
    const Bbox p = get_position();
    const Bbox box{p.x0 * W, p.y0 * H, p.x1 * W, p.y1 * H};
    Bbox bb = box;
    if (m_axisOn) {
        // x axis: tick labels centred on their ticks below (or above) the spine, then the
        // label a labelpad further out, its length collapsed to one pixel.
        // A twin draws only its own axis, on the side its ticks name.
        // Each axis' decorations start from its spine, wherever the spine was moved.
        Bbox xbox = box, ybox = box;
        xbox.y0 -= spineShift(*this, 2, box.y1 - box.y0, ppt);
        xbox.y1 += spineShift(*this, 3, box.y1 - box.y0, ppt);
        ybox.x0 -= spineShift(*this, 0, box.x1 - box.x0, ppt);
        ybox.x1 += spineShift(*this, 1, box.x1 - box.x0, ppt);
        if (!(isTwin() && sharedX())) {
            const bool top = xaxis.ticksPosition == "top";
            const double pad = (xaxis.tickPad + outsideTick(xaxis)) * ppt;
            double edge =
                top ? xbox.y1 + outsideTick(xaxis) * ppt : xbox.y0 - outsideTick(xaxis) * ppt;
            for (const ShownTick &t : shownTicks(*this, true, box.x0, box.x1)) {
                const TextExtent e = textExtent(t.label, xaxis.tickLabelSize, dpi);
                const double y = top ? xbox.y1 + pad : xbox.y0 - pad;
                const Bbox lb =
                    top ? Bbox{t.pixel - e.width / 2, y, t.pixel + e.width / 2, y + e.height}
                        : Bbox{t.pixel - e.width / 2, y - e.height, t.pixel + e.width / 2, y};
                bb = unite(bb, lb);
                edge = top ? std::max(edge, lb.y1) : std::min(edge, lb.y0);
            }
            // The tick marks reach out even where the plotter hid their labels.
            if (!shownTicks(*this, true, box.x0, box.x1, true).empty()) {
                const double reach = outsideTick(xaxis) * ppt;
                bb = unite(bb, top ? Bbox{box.x0, xbox.y1, box.x1, xbox.y1 + reach}
                                   : Bbox{box.x0, xbox.y0 - reach, box.x1, xbox.y0});
            }
            if (!xaxis.label.empty()) {
                const TextExtent e = textExtent(xaxis.label, xaxis.labelSize, dpi);
                const double c = (box.x0 + box.x1) / 2;
                // A label put on the side away from the ticks stands off the bare spine; one
                // on the ticks' side stays with them, as the view draws it.
                const std::string named = xaxis.ticksPosition == "top" ? "top" : "bottom";
                const bool above = xaxis.labelPosition.empty() || xaxis.labelPosition == named
                                       ? top
                                       : xaxis.labelPosition == "top";
                if (above == top) {
                    const double reach = labelReach(true);
                    edge = top ? std::max(edge, xbox.y1 + reach) : std::min(edge, xbox.y0 - reach);
                } else {
                    edge = above ? xbox.y1 : xbox.y0;
                }
                const double y = above ? edge + colorbarLabelPad(*this, true) * ppt
                                       : edge - colorbarLabelPad(*this, true) * ppt;
                // Above, matplotlib stands the label on its baseline; below, hangs it by its top.
                bb = unite(bb, above
                                   ? Bbox{c - 0.5, y - e.descent, c + 0.5, y + e.height - e.descent}
                                   : Bbox{c - 0.5, y - e.height, c + 0.5, y});
            }
        }
        // y axis: labels right-aligned off the spine, centred on the tick's baseline middle;
        // the label rotated, its length collapsed.
        if (!(isTwin() && sharedY())) {
            const bool right = yaxis.ticksPosition == "right";
            const double pad = (yaxis.tickPad + outsideTick(yaxis)) * ppt;
            double edge =
                right ? ybox.x1 + outsideTick(yaxis) * ppt : ybox.x0 - outsideTick(yaxis) * ppt;
            for (const ShownTick &t : shownTicks(*this, false, box.y0, box.y1)) {
                const TextExtent e = textExtent(t.label, yaxis.tickLabelSize, dpi);
                const double x = right ? ybox.x1 + pad : ybox.x0 - pad;
                const double y0 = t.pixel - (e.height + e.descent) / 2;
                const double y1 = t.pixel + (e.height - e.descent) / 2;
                const Bbox lb = right ? Bbox{x, y0, x + e.width, y1} : Bbox{x - e.width, y0, x, y1};
                bb = unite(bb, lb);
                edge = right ? std::max(edge, lb.x1) : std::min(edge, lb.x0);
            }
            if (!shownTicks(*this, false, box.y0, box.y1, true).empty()) {
                const double reach = outsideTick(yaxis) * ppt;
                bb = unite(bb, right ? Bbox{ybox.x1, box.y0, ybox.x1 + reach, box.y1}
                                     : Bbox{ybox.x0 - reach, box.y0, ybox.x0, box.y1});
            }
            if (!yaxis.label.empty()) {
                const TextExtent e = textExtent(yaxis.label, yaxis.labelSize, dpi);
                const double c = (box.y0 + box.y1) / 2;
                const std::string named = yaxis.ticksPosition == "right" ? "right" : "left";
                const bool beyond = yaxis.labelPosition.empty() || yaxis.labelPosition == named
                                        ? right
                                        : yaxis.labelPosition == "right";
                if (beyond == right) {
                    const double reach = labelReach(false);
                    edge =
                        right ? std::max(edge, ybox.x1 + reach) : std::min(edge, ybox.x0 - reach);
                } else {
                    edge = beyond ? ybox.x1 : ybox.x0;
                }
                const double x = beyond ? edge + colorbarLabelPad(*this, false) * ppt
                                        : edge - colorbarLabelPad(*this, false) * ppt;
                bb = unite(bb, beyond ? Bbox{x, c - 0.5, x + e.height, c + 0.5}
                                      : Bbox{x - e.height, c - 0.5, x, c + 0.5});
            }
        }
        // The offset texts ("1e6", "+1e3") at the axes' ends, where the view draws them.
        for (const bool x : {true, false}) {
            if (isTwin() && (x ? sharedX() : sharedY()))
                continue;
            const std::string off = x ? xOffsetText() : yOffsetText();
            if (off.empty())
                continue;
            const TextExtent e = textExtent(off, (x ? xaxis : yaxis).tickLabelSize, dpi);
            const OffsetTextPlace place = offsetTextPlace(x);
            const double g = place.baselineGap(e.height, e.descent);
            const double base = place.above ? box.y1 + g : box.y0 - g;
            const double left = place.right ? box.x1 - e.width : box.x0;
            bb = unite(bb, {left, base - e.descent, left + e.width, base + e.height - e.descent});
        }
    }
    // Titles: baseline 6 points above the axes, or above the top x axis of this axes or a
    // twin (with this axes' own top ticks, above all it reaches there), lengths collapsed.
    double titleTop = box.y1 + titleRise();
    if (xaxis.ticksPosition == "top" && m_axisOn)
        titleTop = std::max(titleTop, bb.y1);
    return uniteTitles(*this, box, titleTop + 6 * ppt, dpi, bb);
}

double Axes::titleRise() const
{
    if (!m_axisOn || dynamic_cast<const Axes3D *>(this))
        return 0;
    const double dpi = m_figure->get_dpi(), ppt = dpi / 72.0;
    const double H = m_figure->get_size_inches().second * dpi;
    // matplotlib's siblings: the base and every twin of it.
    const Axes *base = m_twinOf ? m_twinOf : this;
    double rise = 0;
    for (const auto &other : m_figure->get_axes()) {
        const Axes &a = *other;
        if ((&a != base && a.twinOf() != base) || !a.axison())
            continue;
        const Axis &xa = a.xaxis;
        const bool ticksTop = xa.ticksPosition == "top";
        const bool labelTop = xa.labelPosition == "top";
        if (!ticksTop && !labelTop)
            continue;
        double reach = std::max(0.0, spineShift(a, 3, a.get_position().height() * H, ppt));
        if (ticksTop)
            reach += a.tickLabelReach(true);
        // the label on its baseline a labelpad beyond
        if (labelTop && !xa.label.empty()) {
            const TextExtent e = textExtent(xa.label, xa.labelSize, dpi);
            reach += xa.labelpad * ppt + e.height - e.descent;
        }
        // and the offset text ("1e6") over the top tick labels
        if (const std::string off = a.xOffsetText(); ticksTop && !off.empty()) {
            const TextExtent e = textExtent(off, xa.tickLabelSize, dpi);
            reach = std::max(reach, a.offsetTextPlace(true).gap + e.height);
        }
        rise = std::max(rise, reach);
    }
    return rise;
}

double Axes::tickLabelReach(bool x) const
{
    const Axis &a = x ? xaxis : yaxis;
    const double dpi = m_figure->get_dpi();
    const double ppt = dpi / 72.0;
    double reach = outsideTick(a) * ppt;
    if (!m_axisOn)
        return reach;
    const double pad = (a.tickPad + outsideTick(a)) * ppt;
    // Only which labels show matters here, not where along the axis. An empty label still
    // stands a pad off its tick, as matplotlib's does; but a shared axis whose labels are all
    // empty is one whose labels the plotters hid at the shared edge (matplotlib's invisible
    // labels), and its axis label follows the ticks.
    const std::vector<ShownTick> shown = shownTicks(*this, x, 0, 1, true);
    if (sharesAxis(*this, x) && std::none_of(shown.begin(), shown.end(),
                                             [](const ShownTick &t) { return !t.label.empty(); }))
        return reach;
    for (const ShownTick &t : shown) {
        const TextExtent e =
            t.label.empty() ? TextExtent{} : textExtent(t.label, a.tickLabelSize, dpi);
        reach = std::max(reach, pad + (x ? e.height : e.width));
    }
    return reach;
}

Axes::OffsetTextPlace Axes::offsetTextPlace(bool x) const
{
    const double dpi = m_figure->get_dpi();
    const double ppt = dpi / 72.0;
    const Bbox p = get_position();
    const double W = m_figure->get_size_inches().first * dpi;
    const double H = m_figure->get_size_inches().second * dpi;
    OffsetTextPlace place;
    if (x) {
        // Beyond the tick labels on the ticks' side (the box's edge when none shows), by
        // matplotlib's OFFSETTEXTPAD of 3 points.
        // A twiny's stays on top (its ticks were put there) until its ticks go to the bottom.
        const std::string &at = xaxis.ticksPosition;
        place.above = at == "top" || (isTwin() && sharedY() && at != "bottom" && at != "default");
        const double height = p.height() * H;
        const bool labelled =
            m_axisOn && !shownTicks(*this, true, p.x0 * W, p.x1 * W, true).empty();
        place.gap =
            (labelled ? spineShift(*this, place.above ? 3 : 2, height, ppt) + tickLabelReach(true)
                      : 0) +
            3 * ppt;
        return place;
    }
    place.above = place.baseline = true;
    // A twinx's stays on the right until its ticks go to the left ("default" keeps it).
    place.right =
        yaxis.ticksPosition == "right" || (isTwin() && sharedX() && yaxis.ticksPosition != "left");
    place.gap = 3 * ppt;
    // A colour bar's offset stands over its outline, the extension's triangle included.
    const Colorbar *cb = get_colorbar();
    if (cb && cb->orientation == "vertical" && cb->extendsUpper())
        place.gap += cb->extendFrac * p.height() * H;
    return place;
}

double Axes::labelReach(bool x) const
{
    double reach = tickLabelReach(x);
    for (const Axes *other : m_figure->alignedLabelGroup(this, x))
        if (other != this)
            reach = std::max(reach, other->tickLabelReach(x));
    return reach;
}

namespace {

// The side an axis label sits on: x labels "bottom" or "top", y labels "left" or "right".
bool farSide(const Axes &ax, bool x)
{
    return x ? ax.xaxis.ticksPosition == "top" : ax.yaxis.ticksPosition == "right";
}

} // namespace

void Figure::align_xlabels(const std::vector<const Axes *> &axs)
{
    alignLabels(axs, true);
}

void Figure::align_ylabels(const std::vector<const Axes *> &axs)
{
    alignLabels(axs, false);
}

void Figure::alignLabels(const std::vector<const Axes *> &given, bool x)
{
    std::vector<const Axes *> axs;
    auto takesPart = [x](const Axes *ax) {
        return ax->get_subplotspec() && !(ax->isTwin() && (x ? ax->sharedX() : ax->sharedY()));
    };
    if (given.empty()) {
        for (const auto &ax : m_axes)
            if (takesPart(ax.get()))
                axs.push_back(ax.get());
    } else {
        for (const Axes *ax : given)
            if (ax && takesPart(ax))
                axs.push_back(ax);
    }
    std::map<const Axes *, int> &groups = m_labelGroups[x ? 0 : 1];
    auto join = [&](const Axes *a, const Axes *b) {
        auto ia = groups.find(a), ib = groups.find(b);
        if (ia == groups.end())
            ia = groups.emplace(a, ib != groups.end() ? ib->second : m_nextLabelGroup++).first;
        if (ib == groups.end()) {
            groups.emplace(b, ia->second);
            return;
        }
        const int from = ib->second, to = ia->second;
        if (from != to)
            for (auto &[ax, g] : groups)
                if (g == from)
                    g = to;
    };
    for (const Axes *a : axs) {
        const SubplotSpec &sa = *a->get_subplotspec();
        const bool far = farSide(*a, x);
        for (const Axes *b : axs) {
            if (farSide(*b, x) != far)
                continue;
            const SubplotSpec &sb = *b->get_subplotspec();
            // Labels below (left) line up along the last row (first column) the axes cover;
            // labels above (right) along the first row (last column).
            const bool line =
                x ? (far ? sa.rowStart() == sb.rowStart() : sa.rowStop() == sb.rowStop())
                  : (far ? sa.colStop() == sb.colStop() : sa.colStart() == sb.colStart());
            if (line)
                join(a, b);
        }
    }
    touch();
}

std::vector<const Axes *> Figure::alignedLabelGroup(const Axes *ax, bool x) const
{
    const std::map<const Axes *, int> &groups = m_labelGroups[x ? 0 : 1];
    const auto it = groups.find(ax);
    if (it == groups.end())
        return {ax};
    std::vector<const Axes *> out;
    for (const auto &other : m_axes)
        if (const auto o = groups.find(other.get()); o != groups.end() && o->second == it->second)
            out.push_back(other.get());
    return out;
}

bool Figure::tight_layout(double pad, std::optional<double> hPad, std::optional<double> wPad,
                          std::optional<std::array<double, 4>> rect)
{
    const bool done = runTightLayout(pad, hPad, wPad, rect, false);
    set_layout_engine();
    return done;
}

bool Figure::runTightLayout(double pad, std::optional<double> hPad, std::optional<double> wPad,
                            std::optional<std::array<double, 4>> rect, bool fromReference)
{
    if (fromReference) {
        placeSubplots(m_layoutFrom);
        m_autoLaidOut = false;
    }
    // Subplots grouped by the cell of the figure's grid they lie in (twins share one).
    struct Group {
        SubplotSpec spec;
        std::vector<const Axes *> axes;
    };
    std::vector<Group> groups;
    for (const auto &ax : m_axes) {
        if (!ax->get_subplotspec())
            continue;
        const SubplotSpec top = ax->get_subplotspec()->topmost();
        const GridSpec::Params &gp = top.gridspec()->params();
        if (gp.left || gp.right || gp.bottom || gp.top || gp.wspace || gp.hspace)
            continue; // a grid with its own parameters keeps them
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group &g) {
            return g.spec.gridspec() == top.gridspec() && g.spec.rowStart() == top.rowStart() &&
                   g.spec.rowStop() == top.rowStop() && g.spec.colStart() == top.colStart() &&
                   g.spec.colStop() == top.colStop();
        });
        if (it == groups.end())
            groups.push_back({top, {ax.get()}});
        else
            it->axes.push_back(ax.get());
    }
    if (groups.empty())
        return false;
    int rows = 0, cols = 0;
    for (const Group &g : groups) {
        rows = std::max(rows, g.spec.gridspec()->nrows());
        cols = std::max(cols, g.spec.gridspec()->ncols());
    }
    const double fontInch = m_rc.fontSize / 72.0;
    const double padInch = pad * fontInch;
    const double vpadInch = hPad ? *hPad * fontInch : padInch;
    const double hpadInch = wPad ? *wPad * fontInch : padInch;
    // vspaces[(rows+1) x cols], hspaces[rows x (cols+1)] in figure fractions.
    std::vector<double> vspaces(size_t((rows + 1) * cols), 0.0);
    std::vector<double> hspaces(size_t(rows * (cols + 1)), 0.0);
    const double W = m_width * m_dpi, H = m_height * m_dpi;
    for (const Group &g : groups) {
        const int nr = g.spec.gridspec()->nrows(), nc = g.spec.gridspec()->ncols();
        if (rows % nr || cols % nc)
            return false; // grids whose counts do not divide each other
        const int dr = rows / nr, dc = cols / nc;
        const int r0 = g.spec.rowStart() * dr, r1 = g.spec.rowStop() * dr;
        const int c0 = g.spec.colStart() * dc, c1 = g.spec.colStop() * dc;
        const Bbox cell = g.spec.position(m_subplotpars);
        Bbox tb{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (const Axes *ax : g.axes)
            tb = unite(tb, ax->tightBboxForLayout());
        const Bbox tight{tb.x0 / W, tb.y0 / H, tb.x1 / W, tb.y1 / H};
        for (int r = r0; r < r1; ++r) {
            hspaces[size_t(r * (cols + 1) + c0)] += cell.x0 - tight.x0;
            hspaces[size_t(r * (cols + 1) + c1)] += tight.x1 - cell.x1;
        }
        for (int c = c0; c < c1; ++c) {
            vspaces[size_t(r0 * cols + c)] += tight.y1 - cell.y1;
            vspaces[size_t(r1 * cols + c)] += cell.y0 - tight.y0;
        }
    }
    auto hmax = [&](int c0, int c1) {
        double m = -HUGE_VAL;
        for (int r = 0; r < rows; ++r)
            for (int c = c0; c < c1; ++c)
                m = std::max(m, hspaces[size_t(r * (cols + 1) + c)]);
        return m;
    };
    auto vmax = [&](int r0, int r1) {
        double m = -HUGE_VAL;
        for (int r = r0; r < r1; ++r)
            for (int c = 0; c < cols; ++c)
                m = std::max(m, vspaces[size_t(r * cols + c)]);
        return m;
    };
    const double dpi = m_dpi;
    auto extent = [&](const std::string &t, double size) { return textExtent(t, size, dpi); };
    double left = std::max(hmax(0, 1), 0.0) + padInch / m_width;
    if (!m_supylabel.text.empty())
        left += extent(m_supylabel.text, m_supylabel.size).height / W + padInch / m_width;
    double right = std::max(hmax(cols, cols + 1), 0.0) + padInch / m_width;
    double top = std::max(vmax(0, 1), 0.0) + padInch / m_height;
    if (!m_suptitle.text.empty())
        top += extent(m_suptitle.text, m_suptitle.size).height / H + padInch / m_height;
    double bottom = std::max(vmax(rows, rows + 1), 0.0) + padInch / m_height;
    if (!m_supxlabel.text.empty())
        bottom += extent(m_supxlabel.text, m_supxlabel.size).height / H + padInch / m_height;
    if (left + right >= 1 || bottom + top >= 1)
        return false;
    if (rect) {
        // matplotlib's second pass: the margins grow by the rect's insets, and the spacing
        // between subplots is worked out again for the narrower cells.
        const auto [rl, rb, rr, rt] = *rect;
        left += rl, bottom += rb, right += 1 - rr, top += 1 - rt;
        if (left + right >= 1 || bottom + top >= 1)
            return false;
    }
    std::optional<double> wspace, hspace;
    if (cols > 1) {
        const double hs = hmax(1, cols) + hpadInch / m_width;
        const double axesW = (1 - right - left - hs * (cols - 1)) / cols;
        if (axesW < 0)
            return false;
        wspace = hs / axesW;
    }
    if (rows > 1) {
        const double vs = vmax(1, rows) + vpadInch / m_height;
        const double axesH = (1 - top - bottom - vs * (rows - 1)) / rows;
        if (axesH < 0)
            return false;
        hspace = vs / axesH;
    }
    if (fromReference) {
        SubplotParams laid = m_subplotpars;
        laid.update(left, bottom, 1 - right, 1 - top, wspace, hspace);
        placeSubplots(laid);
    } else {
        // An explicit layout holds as margins set by hand would: the engine starts from it.
        subplots_adjust(left, bottom, 1 - right, 1 - top, wspace, hspace);
    }
    m_autoLaidOut = true;
    return true;
}

} // namespace orvane::plot

namespace orvane::plot {

std::pair<double, double> Axes::legendSize() const
{
    if (!m_legend)
        return {0, 0};
    const Legend &lg = *m_legend;
    const double dpi = m_figure->get_dpi();
    const double fs = lg.fontsize * dpi / 72.0;
    const std::vector<const Artist *> handles = legendHandles();
    if (handles.empty())
        return {0, 0};
    // Rows are the text's line height (the handle's 0.7 font sizes is lower); columns take
    // entries in order, the first ones one longer.
    const double rowH = textExtent("lp", lg.fontsize, dpi).height;
    const int ncols = std::max(1, std::min(lg.ncols, int(handles.size())));
    const size_t perCol = (handles.size() + size_t(ncols) - 1) / size_t(ncols);
    double width = 0;
    size_t rows = 0;
    for (size_t c0 = 0; c0 < handles.size(); c0 += perCol) {
        double textW = 0;
        const size_t c1 = std::min(handles.size(), c0 + perCol);
        for (size_t i = c0; i < c1; ++i)
            textW = std::max(textW, textExtent(handles[i]->get_label(), lg.fontsize, dpi).width);
        width += (2.0 + 0.8) * fs + textW + (c0 > 0 ? 2.0 * fs : 0);
        rows = std::max(rows, c1 - c0);
    }
    double height = double(rows) * rowH + double(rows - 1) * 0.5 * fs;
    if (!lg.title.empty()) {
        const TextExtent t = textExtent(lg.title, lg.fontsize, dpi);
        width = std::max(width, t.width);
        height += t.height + 0.5 * fs;
    }
    return {width + 2 * 0.4 * fs, height + 2 * 0.4 * fs};
}

namespace {

// matplotlib's segment_intersects_rectangle (a separating-axis test).
bool segmentHitsBox(double x1, double y1, double x2, double y2, const Bbox &b)
{
    const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    const double w = b.width(), h = b.height();
    return std::fabs(x1 + x2 - 2 * cx) < std::fabs(x1 - x2) + w &&
           std::fabs(y1 + y2 - 2 * cy) < std::fabs(y1 - y2) + h &&
           2 * std::fabs((x1 - cx) * (y1 - y2) - (y1 - cy) * (x1 - x2)) <
               w * std::fabs(y1 - y2) + h * std::fabs(x1 - x2);
}

bool strictlyInside(const Bbox &b, double x, double y)
{
    return b.x0 < x && x < b.x1 && b.y0 < y && y < b.y1;
}

} // namespace

namespace {

// transData's parts: figure pixels, the active box, the scales and the limits through them.
struct PixelFrame {
    double W, H;
    Bbox box;
    ScaleTransform tx, ty;
    double t0, t1, u0, u1;
};

PixelFrame pixelFrame(const Axes &ax)
{
    const Figure &fig = *ax.get_figure();
    const double dpi = fig.get_dpi();
    PixelFrame f{fig.get_size_inches().first * dpi,
                 fig.get_size_inches().second * dpi,
                 ax.get_position(),
                 scaleTransform(ax.xaxis.scale),
                 scaleTransform(ax.yaxis.scale),
                 0,
                 0,
                 0,
                 0};
    const auto [x0, x1] = ax.get_xlim();
    const auto [y0, y1] = ax.get_ylim();
    f.t0 = f.tx.transform(x0), f.t1 = f.tx.transform(x1);
    f.u0 = f.ty.transform(y0), f.u1 = f.ty.transform(y1);
    return f;
}

} // namespace

std::pair<double, double> Axes::dataToPixels(double x, double y) const
{
    if (const auto *polar = dynamic_cast<const PolarAxes *>(this)) {
        const auto [fw, fh] = m_figure->get_size_inches();
        const double W = fw * m_figure->get_dpi(), H = fh * m_figure->get_dpi();
        const Bbox box = get_position();
        const double R = polar->planeRadius();
        const auto [u, v] = polar->toPlane(x, y);
        return {(box.x0 + (u + R) / (2 * R) * box.width()) * W,
                (box.y0 + (v + R) / (2 * R) * box.height()) * H};
    }
    const PixelFrame f = pixelFrame(*this);
    const double fx = (f.tx.transform(x) - f.t0) / (f.t1 - f.t0);
    const double fy = (f.ty.transform(y) - f.u0) / (f.u1 - f.u0);
    return {(f.box.x0 + fx * f.box.width()) * f.W, (f.box.y0 + fy * f.box.height()) * f.H};
}

std::vector<std::pair<double, double>>
Axes::dataToPixels(const std::vector<std::pair<double, double>> &points) const
{
    std::vector<std::pair<double, double>> out;
    out.reserve(points.size());
    if (points.empty() || dynamic_cast<const PolarAxes *>(this)) {
        for (const auto &[x, y] : points)
            out.push_back(dataToPixels(x, y));
        return out;
    }
    const PixelFrame f = pixelFrame(*this);
    for (const auto &[x, y] : points) {
        const double fx = (f.tx.transform(x) - f.t0) / (f.t1 - f.t0);
        const double fy = (f.ty.transform(y) - f.u0) / (f.u1 - f.u0);
        out.emplace_back((f.box.x0 + fx * f.box.width()) * f.W,
                         (f.box.y0 + fy * f.box.height()) * f.H);
    }
    return out;
}

std::pair<double, double> Axes::pixelsToData(double px, double py) const
{
    if (const auto *polar = dynamic_cast<const PolarAxes *>(this)) {
        const auto [fw, fh] = m_figure->get_size_inches();
        const double W = fw * m_figure->get_dpi(), H = fh * m_figure->get_dpi();
        const Bbox box = get_position();
        const double R = polar->planeRadius();
        const double u = (px / W - box.x0) / box.width() * 2 * R - R;
        const double v = (py / H - box.y0) / box.height() * 2 * R - R;
        const auto [r0, r1] = get_ylim();
        const double theta = std::atan2(v, u);
        return {theta < 0 ? theta + 2 * 3.141592653589793 : theta,
                r0 + std::hypot(u, v) * (r1 < r0 ? -1 : 1)};
    }
    const PixelFrame f = pixelFrame(*this);
    const double fx = (px / f.W - f.box.x0) / f.box.width();
    const double fy = (py / f.H - f.box.y0) / f.box.height();
    return {f.tx.inverted(f.t0 + fx * (f.t1 - f.t0)), f.ty.inverted(f.u0 + fy * (f.u1 - f.u0))};
}

int Axes::legendLoc() const
{
    if (!m_legend)
        return 0;
    if (m_legend->loc != 0)
        return m_legend->loc;
    const double dpi = m_figure->get_dpi();
    const double W = m_figure->get_size_inches().first * dpi;
    const double H = m_figure->get_size_inches().second * dpi;
    const Bbox p = get_position();
    const Bbox box{p.x0 * W, p.y0 * H, p.x1 * W, p.y1 * H};
    const PixelFrame f = pixelFrame(*this);
    auto px = [&](double x) {
        return box.x0 + (f.tx.transform(x) - f.t0) / (f.t1 - f.t0) * box.width();
    };
    auto py = [&](double y) {
        return box.y0 + (f.ty.transform(y) - f.u0) / (f.u1 - f.u0) * box.height();
    };
    // Lines as display paths, scatter points, patch boxes (_auto_legend_data).
    LegendObstacles obstacles;
    obstacles.box = box;
    obstacles.px = px;
    obstacles.py = py;
    for (const auto &a : m_artists)
        artistKindModel(a->kind()).legendObstacles(*a, obstacles);
    const auto &lines = obstacles.lines;
    const auto &offsets = obstacles.offsets;
    const auto &patches = obstacles.patches;
    const auto [w, h] = legendSize();
    const double pad = 0.5 * m_legend->fontsize * dpi / 72.0; // borderaxespad
    const Bbox inner{box.x0 + pad, box.y0 + pad, box.x1 - pad, box.y1 - pad};
    // Anchor fractions of codes 1-10 (NE, NW, SW, SE, E, W, E, S, N, C).
    static const double anchors[10][2] = {{1, 1},   {0, 1},   {0, 0},   {1, 0},   {1, 0.5},
                                          {0, 0.5}, {1, 0.5}, {0.5, 0}, {0.5, 1}, {0.5, 0.5}};
    int best = 1;
    long bestBadness = -1;
    for (int code = 1; code <= 10; ++code) {
        const double l = inner.x0 + anchors[code - 1][0] * (inner.width() - w);
        const double b = inner.y0 + anchors[code - 1][1] * (inner.height() - h);
        const Bbox lb{l, b, l + w, b + h};
        long badness = 0;
        for (const auto &path : lines) {
            bool crossed = false;
            for (size_t i = 0; i < path.size(); ++i) {
                const auto [x, y] = path[i];
                if (!std::isfinite(x) || !std::isfinite(y))
                    continue;
                badness += strictlyInside(lb, x, y);
                if (!crossed && i + 1 < path.size() && std::isfinite(path[i + 1].first) &&
                    std::isfinite(path[i + 1].second))
                    crossed = segmentHitsBox(x, y, path[i + 1].first, path[i + 1].second, lb);
            }
            badness += crossed;
        }
        for (const auto &[x, y] : offsets)
            badness += strictlyInside(lb, x, y);
        for (const Bbox &pb : patches)
            badness += !(pb.x1 <= lb.x0 || pb.x0 >= lb.x1 || pb.y1 <= lb.y0 || pb.y0 >= lb.y1);
        if (badness == 0)
            return code;
        if (bestBadness < 0 || badness < bestBadness) {
            bestBadness = badness;
            best = code;
        }
    }
    return best;
}

} // namespace orvane::plot
