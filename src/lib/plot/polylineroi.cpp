/*
 * Draws an editable polyline over a plot's axis rect and turns mouse input into vertex edits.
 * Vertices are stored in data coordinates, while hit tests and drawing work in pixels, so each
 * passes through toPixel() first. A press stores the grabbed vertex index in m_grab, moves feed
 * the cursor through fromPixel() into moveVertex(), and release clears it. A double click goes
 * through segmentAt() to insertVertex().
 */
#include "lib/plot/polylineroi.h"

#include "lib/plot/trace.h"

#include <algorithm>
#include <cmath>

namespace orvane::plot {

namespace {

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    // t is where p projects onto the segment, held to its ends; a zero-length segment measures to
    // a. For p (3, 4), a (0, 0), b (10, 0), t is 0.3 and the distance 4.
    const double t =
        len2 > 0 ? std::clamp(((p - a).x() * d.x() + (p - a).y() * d.y()) / len2, 0.0, 1.0) : 0;
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}

} // namespace

PolylineRoi::PolylineRoi(QCustomPlot *plot, QCPAxisRect *rect, std::vector<QPointF> vertices)
    : QCPAbstractItem(plot), m_vertices(std::move(vertices))
{
    onCursorLayer(this, plot);
    setClipAxisRect(rect);
    setClipToAxisRect(true);
    setSelectable(true);
}

bool PolylineRoi::moveVertex(int i, QPointF to)
{
    if (i < 0 || i >= int(m_vertices.size()))
        return false;
    if (m_bounds) {
        // std::clamp needs low <= high, so a rect with negative width or height is normalized
        // first.
        const QRectF b = m_bounds->normalized();
        to.setX(std::clamp(to.x(), b.left(), b.right()));
        to.setY(std::clamp(to.y(), b.top(), b.bottom()));
    }
    // Neighbours bound x so that the trend stays one value per time.
    if (i > 0)
        to.setX(std::max(to.x(), m_vertices[size_t(i - 1)].x()));
    // The neighbour limits come after the bounds, so x order wins if the two conflict. Equal x is
    // allowed: between neighbours at 2 and 5, a drag to 7 stops at 5.
    if (i + 1 < int(m_vertices.size()))
        to.setX(std::min(to.x(), m_vertices[size_t(i + 1)].x()));
    // A move that changes nothing still succeeds, but emits no signal.
    if (to == m_vertices[size_t(i)])
        return true;
    m_vertices[size_t(i)] = to;
    emit verticesChanged();
    return true;
}

int PolylineRoi::insertVertex(int segment, double x)
{
    if (segment < 0 || segment + 1 >= int(m_vertices.size()))
        return -1;
    const QPointF a = m_vertices[size_t(segment)], b = m_vertices[size_t(segment + 1)];
    // The strict test also rules out a vertical segment, which would divide by zero below, and a
    // NaN x.
    if (!(x > a.x() && x < b.x()))
        return -1;
    // From (0, 0) to (10, 20), x = 2.5 gives y = 5.
    const double y = a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
    m_vertices.insert(m_vertices.begin() + segment + 1, QPointF(x, y));
    emit verticesChanged();
    return segment + 1;
}

// Callers check clipAxisRect() first, as it is dereferenced here.
QPointF PolylineRoi::toPixel(QPointF p) const
{
    const QCPAxisRect *r = clipAxisRect();
    return {r->axis(QCPAxis::atBottom)->coordToPixel(p.x()),
            r->axis(QCPAxis::atLeft)->coordToPixel(p.y())};
}

QPointF PolylineRoi::fromPixel(QPointF px) const
{
    const QCPAxisRect *r = clipAxisRect();
    return {r->axis(QCPAxis::atBottom)->pixelToCoord(px.x()),
            r->axis(QCPAxis::atLeft)->pixelToCoord(px.y())};
}

int PolylineRoi::vertexAt(const QPointF &px) const
{
    int best = -1;
    // The reach is the handle's radius plus 3 px, 8 px at the default size. On a tie the later
    // vertex wins.
    double bestDist = m_handleSize / 2 + 3;
    for (int i = 0; i < int(m_vertices.size()); ++i) {
        const QPointF d = toPixel(m_vertices[size_t(i)]) - px;
        const double dist = std::hypot(d.x(), d.y());
        if (dist <= bestDist) {
            bestDist = dist;
            best = i;
        }
    }
    return best;
}

int PolylineRoi::segmentAt(const QPointF &px) const
{
    int best = -1;
    double bestDist = std::max(4.0, m_pen.widthF() / 2 + 3);
    for (int i = 0; i + 1 < int(m_vertices.size()); ++i) {
        const double d = distanceToSegment(px, toPixel(m_vertices[size_t(i)]),
                                           toPixel(m_vertices[size_t(i + 1)]));
        if (d <= bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

double PolylineRoi::selectTest(const QPointF &pos, bool onlySelectable, QVariant *details) const
{
    if ((onlySelectable && !mSelectable) || !clipAxisRect())
        return -1;
    const int v = vertexAt(pos);
    // mousePressEvent() reads this index back; -1 means the line was hit, not a handle.
    if (details)
        *details = v;
    if (v >= 0 || segmentAt(pos) >= 0)
        return 0;
    return -1;
}

void PolylineRoi::draw(QCPPainter *painter)
{
    if (!clipAxisRect() || m_vertices.empty())
        return;
    QPolygonF line;
    for (const QPointF &v : m_vertices)
        line << toPixel(v);
    painter->setPen(m_pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(line);
    const double r = m_handleSize / 2;
    painter->setPen(QPen(m_pen.color(), 1));
    painter->setBrush(m_pen.color());
    for (const QPointF &c : line)
        painter->drawEllipse(c, r, r);
}

void PolylineRoi::mousePressEvent(QMouseEvent *event, const QVariant &details)
{
    if (event->button() != Qt::LeftButton || !clipAxisRect()) {
        event->ignore();
        return;
    }
    m_grab = details.isValid() ? details.toInt() : vertexAt(event->position());
    if (m_grab < 0) {
        // The line itself does not drag; the plot keeps the press for panning.
        event->ignore();
        return;
    }
    event->accept();
}

void PolylineRoi::mouseMoveEvent(QMouseEvent *event, const QPointF &)
{
    if (m_grab < 0 || !clipAxisRect())
        return;
    moveVertex(m_grab, fromPixel(event->position()));
    parentPlot()->replot(QCustomPlot::rpQueuedReplot);
}

void PolylineRoi::mouseReleaseEvent(QMouseEvent *, const QPointF &)
{
    m_grab = -1;
}

void PolylineRoi::mouseDoubleClickEvent(QMouseEvent *event, const QVariant &)
{
    if (!clipAxisRect())
        return;
    // Only the click's x is used; y comes from the segment.
    const int s = segmentAt(event->position());
    if (s >= 0 && insertVertex(s, fromPixel(event->position()).x()) >= 0) {
        event->accept();
        parentPlot()->replot(QCustomPlot::rpQueuedReplot);
    }
}

} // namespace orvane::plot
