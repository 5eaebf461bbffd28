#pragma once

#include "lib/plot/artistview.h"
#include "lib/plot/figure.h"

#include <qcustomplot.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace orvane::plot {

// A linear axis' coordToPixel with its range and rect read once: the same operations in the
// same order, so the same pixels.
struct LinearAxisMap {
    double lower, upper, size, extent, origin;
    bool horizontal, reversed;

    explicit LinearAxisMap(const QCPAxis &a)
        : lower(a.range().lower), upper(a.range().upper), size(a.range().size()),
          horizontal(a.orientation() == Qt::Horizontal), reversed(a.rangeReversed())
    {
        const QCPAxisRect *r = a.axisRect();
        extent = horizontal ? r->width() : r->height();
        origin = horizontal ? r->left() : r->bottom();
    }
    double operator()(double v) const
    {
        const double t = reversed ? (upper - v) / size * extent : (v - lower) / size * extent;
        return horizontal ? t + origin : origin - t;
    }
};

// Places each element at its Axes' active position in figure fractions (grid specs with
// spans, ratios and added axes all come out as fractions of the model).
class FigureLayout : public QCPLayout {
    Q_OBJECT
public:
    void addAxes(QCPLayoutElement *element, const Axes *axes);
    int elementCount() const override { return int(m_elements.size()); }
    QCPLayoutElement *elementAt(int index) const override;
    QCPLayoutElement *takeAt(int index) override;
    bool take(QCPLayoutElement *element) override;
    // The element's box as its fractions place it, unrounded (its rect is whole pixels); null
    // for an element not laid out here.
    QRectF exactRect(const QCPLayoutElement *element) const;
    // The figure's size in the view's pixels, unrounded.
    void setFigureSize(QSizeF size) { m_figureSize = size; }
    // Whether the figure stands on the view's bottom edge, as on Agg's canvas, whose height is
    // the figure's whole pixels: the part of a pixel left over is cut at the top. Whether it
    // changed.
    bool setOnBottom(bool on)
    {
        const bool changed = on != m_onBottom;
        m_onBottom = on;
        return changed;
    }

protected:
    void updateLayout() override;

private:
    struct Entry {
        QCPLayoutElement *element;
        const Axes *axes;
        QRectF exact{};
    };
    std::vector<Entry> m_elements;
    QSizeF m_figureSize{};
    bool m_onBottom = true;
};

// An axes' rect whose face fills the unrounded box in a vector file, as matplotlib writes its
// axes patch there; on the pixel grid it keeps QCustomPlot's whole pixels, where Agg puts it.
class FigureAxisRect : public QCPAxisRect {
    Q_OBJECT
public:
    using QCPAxisRect::QCPAxisRect;

protected:
    void draw(QCPPainter *painter) override;
};

// Qt's raster engine hands a fill of 96 spans or more to threads of its own and waits for
// them, which costs more than the fill: a vertical spine is up to three spans a row. Drawn in
// bands of rows cut out of the same line by whole-pixel clips (within the layer's rect clip),
// the pixels are the same; a line not upright is drawn whole (clipped, a slanted one's
// pixels move). `width` is the pen's, in device pixels.
void drawLineInBands(QPainter *p, const QLineF &line, double width);

// The spines of one axis rect, drawn apart from its axes: matplotlib draws the ticks with the
// grid, under the lines (zorder 1.5), and the spines over them (2.5). Each spine is its axis'
// base line as QCustomPlot would draw it, in the pen it was given; the axes keep none.
class SpineLines : public QCPLayerable {
    Q_OBJECT
public:
    explicit SpineLines(QCPAxisRect *rect);
    // Takes each axis' base pen as its spine's and leaves the axis without one.
    void takeBasePens();
    // One closed outline in place of the four spines, in fractions of the box (x right, y up),
    // drawn in the first spine's pen: an extended colour bar's runs around its triangles.
    // Empty: the spines.
    void setOutline(std::vector<QPointF> fractions) { m_outline = std::move(fractions); }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    QCPAxisRect *m_rect;
    std::vector<std::pair<QCPAxis *, QPen>> m_spines;
    std::vector<QPointF> m_outline;
};

// Tick lengths in pixels: major in and out of the spine, minor in and out.
using TickLengths = std::array<double, 4>;

// The ticks and grid lines of one axis rect, drawn apart from its axes where Agg draws them:
// at the rect's unrounded box, snapped onto the pixel grid in raster output. The axes keep
// their tick labels and the tick lengths that place them, and draw no marks.
class AxisMarks : public QCPLayerable {
    Q_OBJECT
public:
    explicit AxisMarks(QCPAxisRect *rect);
    // Takes each axis' tick and grid pens and leaves the axis and its grid without them; the
    // marks show only when there is one to draw.
    void takePens();
    // The axis' tick lengths unrounded, which vector output draws.
    void setExactLengths(const QCPAxis *axis, const TickLengths &lengths)
    {
        m_lengths[axis] = lengths;
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;

private:
    std::map<const QCPAxis *, TickLengths> m_lengths;
    struct Pens {
        QCPAxis *axis;
        QPen tick, subTick, grid, subGrid;
        bool gridShown, subGridShown;
    };
    QCPAxisRect *m_rect;
    std::vector<Pens> m_pens;
};

// The rect's box unrounded, in the painter's pixels (the rect's own where it was not laid out
// by a FigureLayout).
QRectF exactBoxOf(const QCPAxisRect *rect);

// Ticks and labels from the model axis's locators and formatters over QCustomPlot's range.
class ModelTicker : public QCPAxisTicker {
public:
    ModelTicker(const Axes *axes, bool isX) : m_axes(axes), m_isX(isX) {}
    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks,
                  QVector<QString> *tickLabels) override;
    // The offset text ("1e6", "+1e3") of the ticks over that range, as the formatter gives it.
    std::string offsetText(const QCPRange &range) const;

private:
    AxisInfo viewInfo(const QCPRange &range) const;
    std::vector<double> located(const AxisInfo &info) const;

    const Axes *m_axes;
    bool m_isX;
};

// A text stood on its baseline, as matplotlib places titles and offset texts; `place` gives
// at each draw the text and the baseline's start (horizontal alignment as the item's), or
// false when there is none to draw. The item's own position serves only picking.
class BaselineText : public QCPItemText {
    Q_OBJECT
public:
    using Placer = std::function<bool(QString &text, QPointF &at)>;
    BaselineText(QCustomPlot *plot, Placer place);

protected:
    void draw(QCPPainter *painter) override;

private:
    Placer m_place;
};

} // namespace orvane::plot
