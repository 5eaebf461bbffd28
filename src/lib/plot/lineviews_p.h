#pragma once

#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <cstddef>

namespace orvane::plot {

class ArtistPlottable;

// The axes' box as matplotlib's transAxes has it, in fractions of a pixel, against the whole
// pixels the axis rect is laid out on: a long line's length (a walk's up and down) and its
// dashes along it follow the box's exact height, not one shorter by up to a pixel, and marks
// stand at their exact points in a vector file.
struct ExactBox {
    double rx = 0, sx = 1, ex = 0, ry = 0, sy = 1, ey = 0;
    double x(double px) const { return ex + (px - rx) * sx; }
    // QCustomPlot's value axis maps from a bottom edge one pixel high (the rect's top plus its
    // height less one): the box is scaled from the edge a pixel below, and the result stands
    // a pixel up again, so that the top of the box lies where transAxes puts it.
    double y(double py) const { return ey + (py + 1 - ry) * sy - 1; }
    QPointF operator()(QPointF p) const { return {x(p.x()), y(p.y())}; }
    // Back from the box to the plot's pixels.
    double xBack(double x) const { return rx + (x - ex) / sx; }
    double yBack(double y) const { return ry - 1 + (y + 1 - ey) / sy; }
};

// The exact box of the plottable's axes (none for 3-D axes, nor for a rect the
// figure's layout did not place).
ExactBox exactBox(const ArtistPlottable &pl);

// The renderers' default path.simplify_threshold, in pixels.
inline constexpr double kPathSimplifyThreshold = 0.111111111111;

// `run` kept within `box`: segments that cross its edge are cut there, and where the run is
// outside it goes round the edge instead, from where it left to where it comes back. Stroked
// with a solid pen, it gives the whole run's pixels inside a box the pen's reach smaller, at a
// cost bounded by the box, not by how far a zoom put the points off it (Qt's rasterizer walks
// every row an outline spans). Empty when nothing of the run is within.
QPolygonF runWithin(const QPolygonF &run, const QRectF &box);

// Strokes a dense run strip by strip with the same pixels as one drawPolyline with `pen`;
// false (nothing drawn) where the run does not fold enough to gain, the strips cannot be cut
// at whole device pixels or the device is not painted by Qt's rasterizer.
bool strokeChunks(QPainter *p, const QPen &pen, const QPolygonF &run);

// Strokes a long run with `pen` as one drawPolyline would, in time linear in its length
// whatever its order (a line that goes back and forth in x): its segments' coverage is
// gathered in a mask and the pen's colour laid through it once. A dashed pen's pattern runs
// along the run's whole length from its start, across its vertices, as the plotting library
// dashes a path; dashed runs of any length are taken. False (nothing drawn) for a short solid
// run, a pen other than a solid colour with round joins, or a device that is not an image
// painted by Qt's rasterizer with at most a shift.
bool strokeCoverage(QPainter *p, const QPen &pen, const QPolygonF &run);

// Tests: strokeCoverage visits every pixel of the box around each stretch, makes each
// direction's tables anew, cuts every pixel's square at a box's corners, tests a join's samples
// one by one and gathers the mask in one band, as it did before it cut its rows to the
// stretch, kept the tables from dash to dash, passed over squares the cuts leave nothing of and
// split the mask in bands; the pictures must be the same.
void strokeCoveragePlainForTesting(bool plain);

// Consecutive points in one pixel column (the floor of x) collapsed to their first, lowest and
// highest in the order they came, and last: the rule of a simplified line, for points already
// on the screen (a long step line once its steps are drawn out).
QPolygonF collapsedColumns(const QPolygonF &run);

// The run as the plotting library's renderers simplify a long line before stroking and
// dashing it: consecutive points that stay within `threshold` pixels of one direction, going
// forward or back along it, are merged into the farthest points reached each way. The dashes
// of a dense line then run along the same, shorter length as there.
QPolygonF mergedAlongDirections(const QPolygonF &run, double threshold = kPathSimplifyThreshold);

// Points (x0 + sx (xs[i * stride] - xl), y0 + sy (ys[i * stride] - yl)): data mapped onto the
// screen by a linear scale on each axis, or (by default) points already there.
struct ScaledPoints {
    const double *xs = nullptr, *ys = nullptr;
    size_t stride = 1;
    double x0 = 0, sx = 1, xl = 0, y0 = 0, sy = 1, yl = 0;
    QPointF operator()(size_t i) const
    {
        return {x0 + sx * (xs[i * stride] - xl), y0 + sy * (ys[i * stride] - yl)};
    }
};

// mergedAlongDirections over the n points of `points`, mapped as they are read: a long line is
// never held on the screen whole. A pass in order finds where each direction begins, testing
// most points in data coordinates; what each direction keeps is found on the pool.
QPolygonF mergedAlongDirections(size_t n, const ScaledPoints &points,
                                double threshold = kPathSimplifyThreshold);

// collapsedColumns a point at a time, appending to `out`: a long step line collapses as its
// steps are drawn out, without holding them all.
class ColumnCollapser {
public:
    explicit ColumnCollapser(QPolygonF &out) : m_out(out) {}
    // Inline for the common case of a point in the column being collected.
    void add(QPointF pt)
    {
        if (m_count > 0 && pt.x() >= m_col && pt.x() < m_col + 1)
            join(pt);
        else
            addOther(pt);
    }
    // Ends the column being collected; the next point starts a new one.
    void finish();

private:
    void join(QPointF pt)
    {
        ++m_count;
        if (pt.y() < m_lo.y())
            m_lo = pt, m_loAt = m_count;
        if (pt.y() > m_hi.y())
            m_hi = pt, m_hiAt = m_count;
        m_last = pt;
    }
    void addOther(QPointF pt);

    QPolygonF &m_out;
    double m_col = 0;
    QPointF m_lo, m_hi, m_last;
    int m_loAt = 0, m_hiAt = 0, m_count = 0;
};

} // namespace orvane::plot
