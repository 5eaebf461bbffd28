#pragma once

#include "lib/plot/figure.h"

#include <qcustomplot.h>

#include <vector>

namespace orvane::plot {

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

protected:
    void updateLayout() override;

private:
    struct Entry {
        QCPLayoutElement *element;
        const Axes *axes;
    };
    std::vector<Entry> m_elements;
};

// Ticks and labels from the model axis's locators and formatters over QCustomPlot's range.
class ModelTicker : public QCPAxisTicker {
public:
    ModelTicker(const Axes *axes, bool isX) : m_axes(axes), m_isX(isX) {}
    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks,
                  QVector<QString> *tickLabels) override;

private:
    const Axes *m_axes;
    bool m_isX;
};

// One model artist drawn in its axes' coordinates.
class ArtistPlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    ArtistPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis, const Axes *axes, const Artist *artist,
                    double pixelsPerPoint);
    const Artist *artist() const { return m_artist; }
    const Axes *axes() const { return m_axes; }
    // The drawn box of a text artist in widget pixels.
    QRectF textRect() const;
    double selectTest(const QPointF &pos, bool onlySelectable,
                      QVariant *details = nullptr) const override;
    QCPRange getKeyRange(bool &foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;
    QRect clipRect() const override;

private:
    QPointF toPixel(double x, double y, Coords xc = Coords::Data, Coords yc = Coords::Data) const;
    void drawLine(QCPPainter *p, const Line2D &l) const;
    void drawMarkers(QCPPainter *p, const std::vector<QPointF> &pts, const std::string &marker,
                     double sizePx, const std::vector<QColor> &faces, const QColor &edge,
                     double edgeWidthPx) const;
    void drawImage(QCPPainter *p, const AxesImage &im) const;
    void drawMesh(QCPPainter *p, const QuadMesh &m) const;
    void drawText(QCPPainter *p, const Text &t) const;
    void drawFilledContour(QCPPainter *p, const FilledContour &f) const;
    void drawHatch(QCPPainter *p, const QPainterPath &outline, const std::string &hatch,
                   const QColor &colour) const;
    void drawArrow(QCPPainter *p, const Text &t, const QRectF &textBox) const;
    // A span's rectangle in widget pixels.
    QRectF spanRect(const AxSpan &s) const;

    const Axes *m_axes;
    const Artist *m_artist;
    double m_ppp;
    // The scale transforms of symlog and logit axes, looked up once per plottable.
    std::optional<ScaleTransform> m_tx, m_ty;
};

// QCustomPlot maps linear and log axes itself; symlog and logit axes run linear in the
// scale's transformed coordinate, and data pass through the transform on the way in and out.
bool transformedAxis(const Axis &axis);
double axisCoord(const Axis &axis, double value);
double dataCoord(const Axis &axis, double coord);

// matplotlib's dash pattern for a line style, in line widths (lines.scale_dashes).
QVector<qreal> dashPattern(const std::string &linestyle);
// Display text for a label: "$\mathdefault{10^{3}}$" becomes "10³", "\times" "×", minus kept.
QString displayText(const std::string &mathtext);
QColor toQColor(const Rgba &c, std::optional<double> alpha = {});

} // namespace orvane::plot
