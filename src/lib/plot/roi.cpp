/*
 * Draws a rotatable box on a plot and lets the mouse move, resize and turn it. Position, size and
 * angle in data coordinates are the only geometry kept; corners and handles are frame fractions
 * worked out from them on demand, and turned into pixels just for painting and hit testing. A drag
 * runs from selectTest, which passes the grabbed handle's index to the press, through the move
 * events to movePoint or translate, and both end in setState, which signals and queues a repaint.
 * The two subclasses only choose a starting state and a set of handles.
 */
#include "lib/plot/roi.h"

#include "lib/plot/trace.h"

#include <cmath>

namespace orvane::plot {

namespace {
constexpr double kDeg = 3.141592653589793 / 180;

// Local frame offset (along, across) turned by `angle` degrees into data coordinates.
QPointF rotated(QPointF v, double angle)
{
    // The usual anticlockwise turn for y pointing up: (1, 0) at 90 degrees becomes (0, 1).
    const double c = std::cos(angle * kDeg), s = std::sin(angle * kDeg);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

QPointF frameOffset(QPointF fraction, QSizeF size)
{
    return {fraction.x() * size.width(), fraction.y() * size.height()};
}

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}
} // namespace

// The clip rect does more than clip: toPixel and fromPixel take their axes from it, so the region
// lives in the coordinates of that rect's bottom and left axes.
Roi::Roi(QCustomPlot *plot, QCPAxisRect *rect, QPointF pos, QSizeF size, double angle)
    : QCPAbstractItem(plot), m_state{pos, size, angle}
{
    onCursorLayer(this, plot);
    setClipAxisRect(rect);
    setClipToAxisRect(true);
    setSelectable(true);
}

// The new state is stored before the signal, so a slot that reads state() sees it. Returning early
// on an equal state also ends the loop when a slot sets the same state back. The replot is queued,
// so several changes in one pass of the event loop cost one repaint.
void Roi::setState(const State &s, bool update)
{
    if (s == m_state)
        return;
    m_state = s;
    if (update)
        emit regionChanged();
    if (mParentPlot)
        mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

// Returns the index that handlePosition and movePoint take. Handles are only ever appended, so an
// index stays valid for the life of the region. The fixed point is filled with pos merely to have
// a value.
int Roi::addTranslateHandle(QPointF pos, std::string name)
{
    m_handles.push_back({HandleKind::Translate, pos, pos, std::move(name)});
    return int(m_handles.size()) - 1;
}

int Roi::addScaleHandle(QPointF pos, QPointF center, std::string name)
{
    m_handles.push_back({HandleKind::Scale, pos, center, std::move(name)});
    return int(m_handles.size()) - 1;
}

int Roi::addScaleRotateHandle(QPointF pos, QPointF center, std::string name)
{
    m_handles.push_back({HandleKind::ScaleRotate, pos, center, std::move(name)});
    return int(m_handles.size()) - 1;
}

// Scales the fraction by the size first and turns the result about pos afterwards. For pos (10,
// 20), size 4 x 2 and angle 90, the fraction (1, 0) gives the offset (4, 0), turned to (0, 4), so
// the point is (10, 24).
QPointF Roi::mapToParent(QPointF fraction) const
{
    return m_state.pos + rotated(frameOffset(fraction, m_state.size), m_state.angle);
}

QPointF Roi::handlePosition(int i) const
{
    return mapToParent(m_handles.at(size_t(i)).pos);
}

QPolygonF Roi::corners() const
{
    return QPolygonF{mapToParent({0, 0}), mapToParent({1, 0}), mapToParent({1, 1}),
                     mapToParent({0, 1})};
}

// Takes a candidate state instead of reading m_state, so movePoint can test a change before
// committing it. The box and the bounds are both convex, so testing the four corners covers the
// whole box.
bool Roi::inside(const State &s) const
{
    if (!m_maxBounds)
        return true;
    // A little slack, so a region fitted exactly to its bounds is not refused by rounding.
    const QRectF b = m_maxBounds->adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
    for (QPointF f : {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}) {
        const QPointF p = s.pos + rotated(frameOffset(f, s.size), s.angle);
        if (p.x() < b.left() || p.x() > b.right() || p.y() < b.top() || p.y() > b.bottom())
            return false;
    }
    return true;
}

// Builds the new state in a copy and commits it through setState only after every check has
// passed, so a refused move leaves the region untouched and emits nothing.
bool Roi::movePoint(int i, QPointF to)
{
    const Handle &h = m_handles.at(size_t(i));
    if (pointMoveCheck && !pointMoveCheck(i, to))
        return false;
    State s = m_state;
    if (h.kind == HandleKind::Translate) {
        s.pos += to - handlePosition(i);
    } else {
        // The fixed point keeps its place in data coordinates.
        const QPointF fixed = mapToParent(h.center);
        if (h.kind == HandleKind::Scale) {
            // Turns the pointer's offset from the fixed point back by the region's angle, giving
            // lengths along its own axes. Dividing by the handle's distance from the fixed point
            // in fractions gives the full size. A handle at height 1 with its fixed point at 0.5,
            // dragged 3 across, gives 3 / 0.5 = 6.
            const QPointF d = to - fixed;
            const double c = std::cos(s.angle * kDeg), sn = std::sin(s.angle * kDeg);
            const QPointF local(d.x() * c + d.y() * sn, -d.x() * sn + d.y() * c);
            double w = s.size.width(), hgt = s.size.height();
            // An axis on which the handle and its fixed point coincide does not scale.
            if (h.pos.x() != h.center.x())
                w = local.x() / (h.pos.x() - h.center.x());
            if (h.pos.y() != h.center.y())
                hgt = local.y() / (h.pos.y() - h.center.y());
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // sizes.
            if (!(w > 0) || !(hgt > 0))
                return false; // the handle may not cross its fixed point
            s.size = QSizeF(w, hgt);
        } else {
            // The angle changes by the turn between the old and new directions from the fixed
            // point, and the width by the ratio of the two distances; the height stays. Either
            // distance being zero leaves the direction or the ratio undefined, so the move is
            // refused. From (10, 0) to (0, 20) about the origin turns by 90 degrees and doubles
            // the width.
            const QPointF before = handlePosition(i) - fixed, after = to - fixed;
            if (length(after) <= 0 || length(before) <= 0)
                return false;
            s.angle +=
                (std::atan2(after.y(), after.x()) - std::atan2(before.y(), before.x())) / kDeg;
            s.size.setWidth(s.size.width() * length(after) / length(before));
        }
        // The size or angle has changed, and both act about pos, so pos is worked back from the
        // fixed point. Without this the fixed point would drift during the drag.
        s.pos = fixed - rotated(frameOffset(h.center, s.size), s.angle);
    }
    if (!inside(s))
        return false;
    setState(s);
    return true;
}

// Unlike movePoint, which refuses a move out of bounds, this shortens it, so a dragged body slides
// along the edge. With bounds 0 to 10 and a box that would land on 8 to 12, the correction is -2
// and it ends on 6 to 10. A box no wider than the bounds cannot cross both sides at once, hence
// the else.
void Roi::translate(QPointF delta)
{
    State s = m_state;
    s.pos += delta;
    if (m_maxBounds) {
        // Clamp so the turned box's extent stays within the bounds.
        const QRectF box = corners().boundingRect().translated(delta);
        const QRectF &b = *m_maxBounds;
        QPointF fix(0, 0);
        if (box.width() <= b.width()) {
            if (box.left() < b.left())
                fix.setX(b.left() - box.left());
            else if (box.right() > b.right())
                fix.setX(b.right() - box.right());
        }
        if (box.height() <= b.height()) {
            if (box.top() < b.top())
                fix.setY(b.top() - box.top());
            else if (box.bottom() > b.bottom())
                fix.setY(b.bottom() - box.bottom());
        }
        s.pos += fix;
    }
    setState(s);
}

// The upper bounds are exclusive: a box from 1.5 to 3.2 along x gives x0 = 1 and x1 = int(4.2) =
// 4, so indices 1, 2 and 3.
Roi::ArraySlice Roi::arraySlice(int n0, int n1) const
{
    const QRectF box = corners().boundingRect().intersected(QRectF(0, 0, n0, n1));
    // Python's int() truncates; an empty intersection is the null rectangle at 0.
    return {int(box.left()), int(1 + box.right()), int(box.top()), int(1 + box.bottom())};
}

Roi::ArrayRegion Roi::arrayRegion(const std::vector<double> &data, int n0, int n1) const
{
    // The signs are tested first, because a negative count cast to size_t would become a huge
    // number.
    if (n0 < 0 || n1 < 0 || size_t(n0) * size_t(n1) != data.size())
        throw std::invalid_argument("region query: an array of " + std::to_string(n0) + "x" +
                                    std::to_string(n1) + " needs that many values; got " +
                                    std::to_string(data.size()));
    ArrayRegion out;
    out.n0 = int(std::ceil(std::fabs(m_state.size.width())));
    out.n1 = int(std::ceil(std::fabs(m_state.size.height())));
    const QPointF vx = rotated({1, 0}, m_state.angle), vy = rotated({0, 1}, m_state.angle);
    out.values.resize(size_t(out.n0) * size_t(out.n1));
    // pyqtgraph's interpolateArray at order 1: inside while 0 <= x <= n - 1 on each axis.
    auto at = [&](int i, int j) { return data[size_t(i) * size_t(n1) + size_t(j)]; };
    for (int i = 0; i < out.n0; ++i)
        for (int j = 0; j < out.n1; ++j) {
            // One step in i or j is one data unit along the region's turned axis, so sample (0, 0)
            // lies exactly on pos.
            const QPointF p = m_state.pos + i * vx + j * vy;
            const double x = p.x(), y = p.y();
            const int xi = int(std::floor(x)), yi = int(std::floor(y));
            double v = 0;
            if (xi >= 0 && x <= n0 - 1 && yi >= 0 && y <= n1 - 1) {
                // Each neighbour is weighted by its nearness: at x = 1.25 the value at 1 counts
                // 0.75 and the one at 2 counts 0.25. On the last row or column the next index
                // would leave the array, so it stays put; the fraction there is 0 and its weight
                // vanishes.
                const double dx = x - xi, dy = y - yi;
                const int xj = xi + 1 < n0 ? xi + 1 : xi, yj = yi + 1 < n1 ? yi + 1 : yi;
                v = at(xi, yi) * (1 - dx) * (1 - dy) + at(xj, yi) * dx * (1 - dy) +
                    at(xi, yj) * (1 - dx) * dy + at(xj, yj) * dx * dy;
            }
            out.values[size_t(i) * size_t(out.n1) + size_t(j)] = v;
        }
    return out;
}

QPointF Roi::toPixel(QPointF p) const
{
    const QCPAxisRect *r = clipAxisRect();
    return {r->axis(QCPAxis::atBottom)->coordToPixel(p.x()),
            r->axis(QCPAxis::atLeft)->coordToPixel(p.y())};
}

QPointF Roi::fromPixel(QPointF px) const
{
    const QCPAxisRect *r = clipAxisRect();
    return {r->axis(QCPAxis::atBottom)->pixelToCoord(px.x()),
            r->axis(QCPAxis::atLeft)->pixelToCoord(px.y())};
}

// Distances are compared in pixels, so the grab radius stays the same at any zoom: 8 / 2 + 3 = 7
// pixels for the default size. A tie goes to the later handle, which draw paints on top. Returns
// -1 when none is near enough.
int Roi::handleAt(const QPointF &px) const
{
    int best = -1;
    double bestDist = m_handleSize / 2 + 3;
    for (int i = 0; i < int(m_handles.size()); ++i) {
        const double d = length(toPixel(handlePosition(i)) - px);
        if (d <= bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// Returns 0 for a hit and -1 for a miss. Handles are tested before the body because they reach
// beyond its outline. The details carry the handle index, or -1 for the body, and mousePressEvent
// reads them back.
double Roi::selectTest(const QPointF &pos, bool onlySelectable, QVariant *details) const
{
    if ((onlySelectable && !mSelectable) || !clipAxisRect())
        return -1;
    const int h = handleAt(pos);
    if (details)
        *details = h;
    if (h >= 0)
        return 0;
    QPolygonF poly;
    for (const QPointF &c : corners())
        poly << toPixel(c);
    if (poly.containsPoint(pos, Qt::OddEvenFill))
        return 0;
    return -1;
}

void Roi::draw(QCPPainter *painter)
{
    if (!clipAxisRect())
        return;
    QPolygonF poly;
    for (const QPointF &c : corners())
        poly << toPixel(c);
    painter->setPen(m_pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(poly);
    const double r = m_handleSize / 2;
    painter->setBrush(m_pen.color());
    for (int i = 0; i < int(m_handles.size()); ++i) {
        // Handles are sized in pixels around their mapped centre, so zooming moves them without
        // scaling them.
        const QPointF c = toPixel(handlePosition(i));
        switch (m_handles[size_t(i)].kind) {
        case HandleKind::Scale: {
            // A diamond pointing from the fixed point, as the library draws it.
            const QPointF dir = c - toPixel(mapToParent(m_handles[size_t(i)].center));
            // A handle that falls on its own fixed point has no direction, so the diamond is drawn
            // at angle 0.
            const double a = length(dir) > 0 ? std::atan2(dir.y(), dir.x()) : 0;
            QPolygonF d;
            for (int k = 0; k < 4; ++k)
                d << c + QPointF(r * std::cos(a + k * 1.5707963267948966),
                                 r * std::sin(a + k * 1.5707963267948966));
            painter->drawPolygon(d);
            break;
        }
        case HandleKind::ScaleRotate:
            painter->drawEllipse(c, r, r);
            break;
        case HandleKind::Translate:
            painter->drawRect(QRectF(c - QPointF(r, r), c + QPointF(r, r)));
            break;
        }
    }
}

// An ignored press goes on to whatever lies beneath, so other buttons still reach the plot. The
// state at the press is kept because body drags are measured from it.
void Roi::mousePressEvent(QMouseEvent *event, const QVariant &details)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_grab = details.isValid() ? details.toInt() : handleAt(event->position());
    m_grabState = m_state;
    // A handle keeps its offset from the pointer, so it does not jump on the first move.
    m_grabOffset = m_grab >= 0 ? toPixel(handlePosition(m_grab)) - event->position() : QPointF();
    event->accept();
}

void Roi::mouseMoveEvent(QMouseEvent *event, const QPointF &startPos)
{
    // Move checks and slots run inside this handler and may throw, and an exception must not pass
    // through Qt's event loop.
    try {
        if (m_grab == -2 || !clipAxisRect())
            return;
        if (m_grab >= 0) {
            movePoint(m_grab, fromPixel(event->position() + m_grabOffset));
        } else {
            const QPointF delta = fromPixel(event->position()) - fromPixel(startPos);
            // Takes the pointer's whole travel since the press and subtracts what the region has
            // already moved. If the bounds stopped it at 3 while the pointer went to 5, a pointer
            // back at 2 asks for 2 - 3 = -1, so the region rejoins the pointer without an offset.
            const QPointF already = m_state.pos - m_grabState.pos;
            translate(delta - already);
        }
    } catch (const std::exception &e) {
        qWarning("orvane.lib.plot: region drag failed: %s", e.what());
    }
}

void Roi::mouseReleaseEvent(QMouseEvent *, const QPointF &)
{
    if (m_grab != -2) {
        // Cleared before the signal, so the drag is over by the time slots run. A click that moved
        // nothing gets the signal too.
        m_grab = -2;
        emit regionChangeFinished();
    }
}

RectRoi::RectRoi(QCustomPlot *plot, QCPAxisRect *rect, QPointF pos, QSizeF size)
    : Roi(plot, rect, pos, size)
{
    addScaleHandle({1, 1}, {0, 0});
}

// The base gets a zero length at first; the real state follows from the two points below, set
// without regionChanged.
LineRoi::LineRoi(QCustomPlot *plot, QCPAxisRect *rect, QPointF p1, QPointF p2, double width)
    : Roi(plot, rect, p1, QSizeF(0, width))
{
    const QPointF d = p2 - p1;
    const double ang = std::atan2(d.y(), d.x());
    // p1 and p2 are the middles of the band's short edges (frame points (0, 0.5), (1, 0.5)).
    const QPointF c(width / 2 * std::sin(ang), -width / 2 * std::cos(ang));
    setState({p1 + c, QSizeF(length(d), width), ang / kDeg}, false);
    setHandleSize(6);
    addScaleRotateHandle({0, 0.5}, {1, 0.5});
    addScaleRotateHandle({1, 0.5}, {0, 0.5});
    // Handle and fixed point share x = 0.5, so movePoint leaves the length alone and changes only
    // the width, evenly to both sides.
    addScaleHandle({0.5, 1}, {0.5, 0.5});
}

} // namespace orvane::plot
