#pragma once

#include <qcustomplot.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::plot {

// A region of interest on an axis rect, as pyqtgraph's ROI: a rectangle at `pos` with `size`
// turned by `angle` degrees about `pos`, in data coordinates, with handles placed at fractions
// of its own frame ((0, 0) at pos, (1, 1) at the far corner). A translate handle moves the
// region; a scale handle resizes it about its fixed point; a scale-rotate handle turns and
// stretches it about its fixed point along the region's length. Dragging the body moves it,
// kept inside maxBounds. GUI thread only.
class Roi : public QCPAbstractItem {
    Q_OBJECT
public:
    struct State {
        QPointF pos;
        QSizeF size;
        double angle = 0; // degrees
        bool operator==(const State &) const = default;
    };
    enum class HandleKind { Translate, Scale, ScaleRotate };
    struct Handle {
        HandleKind kind;
        QPointF pos;    // frame fractions
        QPointF center; // the fixed point, frame fractions (unused by a translate handle)
        std::string name;
    };

    Roi(QCustomPlot *plot, QCPAxisRect *rect, QPointF pos, QSizeF size, double angle = 0);

    const State &state() const { return m_state; }
    // Emits regionChanged when the state changes and `update` is on.
    void setState(const State &s, bool update = true);
    QPointF pos() const { return m_state.pos; }
    QSizeF size() const { return m_state.size; }
    double angle() const { return m_state.angle; }

    int addTranslateHandle(QPointF pos, std::string name = {});
    int addScaleHandle(QPointF pos, QPointF center, std::string name = {});
    int addScaleRotateHandle(QPointF pos, QPointF center, std::string name = {});
    const std::vector<Handle> &handles() const { return m_handles; }
    // Handle size in pixels (pyqtgraph's handleSize).
    void setHandleSize(double px) { m_handleSize = px; }
    double handleSize() const { return m_handleSize; }

    // A point of the region's frame (fractions) in data coordinates.
    QPointF mapToParent(QPointF fraction) const;
    // Data coordinates of handle i.
    QPointF handlePosition(int i) const;
    // The four corners in data coordinates, from pos anticlockwise in the frame.
    QPolygonF corners() const;

    // The region may not leave this rectangle (data coordinates) when moved or resized.
    void setMaxBounds(std::optional<QRectF> r) { m_maxBounds = r; }
    const std::optional<QRectF> &maxBounds() const { return m_maxBounds; }
    // Asked before a handle moves to a point (data coordinates); false leaves it where it is
    // (checkPointMove).
    std::function<bool(int handle, QPointF to)> pointMoveCheck;

    // Moves handle i to `to` (data coordinates), as a drag does; false when refused.
    bool movePoint(int i, QPointF to);
    // Moves the whole region, clamped to maxBounds.
    void translate(QPointF delta);
    // Region queries over an image array shown at identity by an image item (array axis 0
    // along x, axis 1 along y, data[i0 * n1 + i1]), as pyqtgraph's for a column-major image.
    // getArraySlice: index bounds [x0, x1) × [y0, y1) of the region's bounding box in the array.
    struct ArraySlice {
        int x0, x1, y0, y1;
    };
    ArraySlice arraySlice(int n0, int n1) const;
    // getArrayRegion: samples along the region's own axes at unit steps from pos,
    // ceil(width) × ceil(height), linearly interpolated, 0 outside the array.
    struct ArrayRegion {
        int n0 = 0, n1 = 0;
        std::vector<double> values; // n0 × n1, along the length first
    };
    ArrayRegion arrayRegion(const std::vector<double> &data, int n0, int n1) const;

    void setPen(const QPen &pen) { m_pen = pen; }
    const QPen &pen() const { return m_pen; }

    double selectTest(const QPointF &pos, bool onlySelectable,
                      QVariant *details = nullptr) const override;

signals:
    void regionChanged();
    // A drag ended.
    void regionChangeFinished();

protected:
    void draw(QCPPainter *painter) override;
    void mousePressEvent(QMouseEvent *event, const QVariant &details) override;
    void mouseMoveEvent(QMouseEvent *event, const QPointF &startPos) override;
    void mouseReleaseEvent(QMouseEvent *event, const QPointF &startPos) override;

private:
    QPointF toPixel(QPointF p) const;
    QPointF fromPixel(QPointF px) const;
    bool inside(const State &s) const;
    int handleAt(const QPointF &px) const;
    State m_state;
    std::vector<Handle> m_handles;
    double m_handleSize = 8;
    std::optional<QRectF> m_maxBounds;
    QPen m_pen{QColor(255, 255, 255), 1};
    // The drag in progress: a handle index, -1 for the body, -2 for none.
    int m_grab = -2;
    QPointF m_grabOffset;
    State m_grabState;
};

// pyqtgraph's RectROI: an upright rectangle with one scale handle at its far corner.
class RectRoi : public Roi {
    Q_OBJECT
public:
    RectRoi(QCustomPlot *plot, QCPAxisRect *rect, QPointF pos, QSizeF size);
};

// pyqtgraph's LineROI: a band of `width` between the middles of its two short edges, p1 and
// p2; the ends turn and stretch it about the other end, the middle handle sets the width.
class LineRoi : public Roi {
    Q_OBJECT
public:
    LineRoi(QCustomPlot *plot, QCPAxisRect *rect, QPointF p1, QPointF p2, double width);
    // The band's end points (the middles of its short edges) now.
    QPointF end1() const { return mapToParent({0, 0.5}); }
    QPointF end2() const { return mapToParent({1, 0.5}); }
};

} // namespace orvane::plot
