#pragma once

#include <qcustomplot.h>

#include <optional>
#include <vector>

namespace orvane::plot {

// An editable open polyline over a trace, in data coordinates: each vertex is a round handle
// that drags, and a double click on a segment inserts a vertex there. The line stays a function
// of x: a vertex never passes its neighbours' x, so the vertices stay in x order. Vertices are
// kept inside `bounds` (data coordinates) when set. GUI thread only.
class PolylineRoi : public QCPAbstractItem {
    Q_OBJECT
public:
    PolylineRoi(QCustomPlot *plot, QCPAxisRect *rect, std::vector<QPointF> vertices);

    const std::vector<QPointF> &vertices() const { return m_vertices; }
    // Moves vertex i to `to`, clamped into the bounds and between its neighbours' x; false for
    // an index that is no vertex.
    bool moveVertex(int i, QPointF to);
    // Inserts a vertex on segment i (between vertices i and i + 1) at x, on the segment's line;
    // returns its index, or -1 when x is not strictly inside the segment.
    int insertVertex(int segment, double x);

    void setBounds(std::optional<QRectF> r) { m_bounds = r; }
    const std::optional<QRectF> &bounds() const { return m_bounds; }
    void setPen(const QPen &pen) { m_pen = pen; }
    const QPen &pen() const { return m_pen; }
    void setHandleSize(double px) { m_handleSize = px; }

    double selectTest(const QPointF &pos, bool onlySelectable,
                      QVariant *details = nullptr) const override;

signals:
    void verticesChanged();

protected:
    void draw(QCPPainter *painter) override;
    void mousePressEvent(QMouseEvent *event, const QVariant &details) override;
    void mouseMoveEvent(QMouseEvent *event, const QPointF &startPos) override;
    void mouseReleaseEvent(QMouseEvent *event, const QPointF &startPos) override;
    void mouseDoubleClickEvent(QMouseEvent *event, const QVariant &details) override;

private:
    QPointF toPixel(QPointF p) const;
    QPointF fromPixel(QPointF px) const;
    int vertexAt(const QPointF &px) const;
    int segmentAt(const QPointF &px) const;
    std::vector<QPointF> m_vertices;
    std::optional<QRectF> m_bounds;
    QPen m_pen{QColor(255, 0, 0), 3};
    double m_handleSize = 10;
    int m_grab = -1;
};

} // namespace orvane::plot
