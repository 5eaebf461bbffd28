#pragma once

#include "lib/plot/pyramid.h"

#include <qcustomplot.h>

#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace orvane::memory {
class Readahead;
}

namespace orvane::plot {

// Cursors, regions and ROIs share one buffered layer above the data, so dragging them replots
// that layer alone.
void onCursorLayer(QCPLayerable *item, QCustomPlot *plot);

// A trace's decimation pyramid over samples that outlive the trace, built off the interface
// thread (a worker) and handed to the trace, so a long trace appears without the build there.
struct TracePyramid {
    std::variant<std::monostate, MinMaxPyramid<float>, MinMaxPyramid<double>> levels;
};

// A trace over a float32 or float64 sample span it neither copies nor owns (the recording's
// map or array must outlive it): sample i sits at key x0 + i * dt. It draws only the visible
// span: raw samples when a column holds few, otherwise one min/max bar per screen column from
// the decimation pyramid, so a pan or zoom costs the same at any length.
class TracePlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    TracePlottable(QCPAxis *keyAxis, QCPAxis *valueAxis);
    ~TracePlottable() override;

    // Builds the pyramid in one parallel pass (maxThreads 0: every pool thread); `read` hears
    // of the samples the pass is done with (see MinMaxPyramid::Read).
    void setSamples(std::span<const float> samples, double x0, double dt, size_t maxThreads = 0,
                    const MinMaxPyramid<float>::Read &read = {});
    void setSamples(std::span<const double> samples, double x0, double dt, size_t maxThreads = 0,
                    const MinMaxPyramid<double>::Read &read = {});
    void setSamples(TracePyramid &&pyramid, double x0, double dt);
    // New samples that differ from the shown ones only in [first, last): the pyramid's other
    // blocks are kept (a full build when the type or length changed). Key origin and step stay.
    void replaceSamples(std::span<const float> samples, size_t first, size_t last);
    void replaceSamples(std::span<const double> samples, size_t first, size_t last);
    size_t sampleCount() const;
    double x0() const { return m_x0; }
    double dt() const { return m_dt; }
    // Minimum and maximum over the samples whose keys fall in [k0, k1].
    std::pair<double, double> extent(double k0, double k1) const;
    // Mean of all samples, summed by the pyramid's pass (NaN without samples or with a NaN).
    double sampleMean() const;
    // Points the last draw produced (for tests and benchmarks).
    size_t lastPointCount() const { return m_lastPoints; }
    // Dense polylines stroked in strips on the pool (on by default; off to compare).
    void setStripDraw(bool on) { m_stripDraw = on; }
    // The sizes of the strip images the last stroke in strips used (none before one).
    std::vector<QSize> stripSizes() const;
    // Spare strip images of these sizes, their pages touched, for the next trace that strokes
    // in strips (a preview's curve is a new trace each time): called off the interface
    // thread, so that trace's first frame does not pay for fresh memory. Any thread.
    static void prepareSpareStrips(const std::vector<QSize> &sizes);
    // What reads the samples around the view ahead of the next frames (none before a frame of
    // a long trace asked for it).
    memory::Readahead *readahead() const { return m_readahead.get(); }

    double selectTest(const QPointF &pos, bool onlySelectable,
                      QVariant *details = nullptr) const override;
    QCPRange getKeyRange(bool &foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;

private:
    // The polyline for the visible span at the axis rect's width.
    QPolygonF visiblePolyline() const;
    bool drawInStrips(QCPPainter *painter, const QPolygonF &poly, const QPen &pen);
    double sample(size_t i) const;
    template <typename T> void replaceTyped(std::span<const T> samples, size_t first, size_t last);
    // Asks for the pages of the view's samples [i0, i1) and of a view's span either side.
    void readAround(size_t i0, size_t i1) const;
    void stopReading();
    decltype(TracePyramid::levels) m_pyramid;
    double m_x0 = 0, m_dt = 1;
    // What a decimated polyline depends on besides the samples: a repaint that changes none of
    // it (a queued replot, another layer's change) reuses the last one, with no pyramid walk
    // and no pool tasks that a busy machine could hold up.
    struct AxisState {
        double lower = 0, upper = 0;
        QRect rect;
        int type = 0, scale = 0;
        bool reversed = false;
        bool operator==(const AxisState &) const = default;
    };
    struct PolylineKey {
        uint64_t samples = 0;
        double x0 = 0, dt = 0;
        AxisState key, value;
        bool operator==(const PolylineKey &) const = default;
    };
    PolylineKey polylineKey() const;
    // Bumped whenever the samples or their pyramid change.
    uint64_t m_samplesVersion = 0;
    mutable std::optional<PolylineKey> m_polyKey;
    mutable QPolygonF m_poly;
    mutable size_t m_lastPoints = 0;
    bool m_stripDraw = true;
    mutable std::unique_ptr<memory::Readahead> m_readahead;
    mutable size_t m_readFirst = SIZE_MAX, m_readLast = 0;
    // The strips' images live across frames: a fresh 9 MB set per frame costs its page
    // faults, and a repaint that changes nothing here (a queued replot, another layer's
    // change) strokes nothing again. Reallocated only when a strip's size changes.
    struct Strips {
        std::vector<QImage> images;
        // Per strip, the rows its stroke can reach; the rest of its image stays transparent.
        std::vector<std::pair<int, int>> rows;
        QPolygonF poly;
        QPen pen;
        QRect clip;
        bool stroked = false;
    } m_strips;
};

// A draggable infinite line at a key (vertical) or value (horizontal), with an optional label
// showing its position through a Python format ("{value:.3f}"), limited to bounds.
class InfiniteLine : public QCPAbstractItem {
    Q_OBJECT
public:
    enum class Orientation { Vertical, Horizontal };
    InfiniteLine(QCustomPlot *plot, QCPAxisRect *rect, Orientation orientation, double pos);

    double value() const { return m_pos; }
    void setValue(double v);
    Orientation orientation() const { return m_orientation; }
    void setMovable(bool on) { m_movable = on; }
    bool movable() const { return m_movable; }
    void setBounds(std::optional<double> lo, std::optional<double> hi);
    void setPen(const QPen &pen) { m_pen = pen; }
    // Label text format with field "value"; empty: no label.
    void setLabelFormat(std::string format) { m_labelFormat = std::move(format); }
    QString labelText() const;

    double selectTest(const QPointF &pos, bool onlySelectable,
                      QVariant *details = nullptr) const override;

signals:
    void positionChanged(double value);
    void dragFinished(double value);

protected:
    void draw(QCPPainter *painter) override;
    void mousePressEvent(QMouseEvent *event, const QVariant &details) override;
    void mouseMoveEvent(QMouseEvent *event, const QPointF &startPos) override;
    void mouseReleaseEvent(QMouseEvent *event, const QPointF &startPos) override;

private:
    QCPAxis *axis() const;
    Orientation m_orientation;
    double m_pos;
    bool m_movable = true;
    bool m_dragging = false;
    double m_dragStartValue = 0;
    std::optional<double> m_lo, m_hi;
    QPen m_pen;
    std::string m_labelFormat;
};

// A draggable region between two keys (or values): drag inside to move it, near an edge to
// move that edge.
class LinearRegion : public QCPAbstractItem {
    Q_OBJECT
public:
    LinearRegion(QCustomPlot *plot, QCPAxisRect *rect, InfiniteLine::Orientation orientation,
                 double from, double to);
    std::pair<double, double> region() const { return {m_from, m_to}; }
    // Edges are kept inside the bounds: one set outside, or dragged past them, stops there.
    void setRegion(double from, double to);
    void setBounds(std::optional<double> lo, std::optional<double> hi);
    void setBrush(const QBrush &b) { m_brush = b; }
    // Under the mouse the band is filled twice as strongly and an edge is drawn red.
    enum class Hover { None, Body, From, To };
    Hover hover() const { return m_hover; }
    // The two edge lines; none drawn while the pen is Qt::NoPen.
    void setPen(const QPen &p) { m_pen = p; }
    const QPen &pen() const { return m_pen; }

    double selectTest(const QPointF &pos, bool onlySelectable,
                      QVariant *details = nullptr) const override;

signals:
    void regionChanged(double from, double to);
    void dragFinished(double from, double to);

protected:
    void draw(QCPPainter *painter) override;
    void mousePressEvent(QMouseEvent *event, const QVariant &details) override;
    void mouseMoveEvent(QMouseEvent *event, const QPointF &startPos) override;
    void mouseReleaseEvent(QMouseEvent *event, const QPointF &startPos) override;

private:
    QCPAxis *axis() const;
    double pixel(double v) const;
    InfiniteLine::Orientation m_orientation;
    double m_from, m_to;
    enum class Grab { None, Body, From, To } m_grab = Grab::None;
    double m_startFrom = 0, m_startTo = 0;
    std::optional<double> m_lo, m_hi;
    Hover m_hover = Hover::None;
    QBrush m_brush{QColor(0, 0, 255, 50)};
    QPen m_pen{Qt::NoPen};
};

} // namespace orvane::plot
