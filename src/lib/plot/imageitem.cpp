/*
 * Shows a matrix of values as a coloured image in a plot, with a histogram beside it for choosing
 * the levels. ImageItem keeps the values, the two levels and a colour table, and repaints its
 * cached QImage whenever one of them changes, so that drawing only scales that image.
 * LevelHistogram follows an ImageItem through its signals: new values rebuild the histogram, and
 * new levels move the region. Dragging the region sends levels the other way, and m_syncing keeps
 * a region moved on the image's behalf from sending them back.
 */
#include "lib/plot/imageitem.h"

#include "lib/plot/colormap.h"
#include "lib/plot/histogram.h"

#include <algorithm>
#include <cmath>

namespace orvane::plot {

namespace {
std::vector<QRgb> lutOf(const std::string &name)
{
    const Colormap &cm = colormap(name);
    std::vector<QRgb> lut;
    for (int i = 0; i < cm.N(); ++i) {
        // Samples the middle of each of the N steps, away from the borders between colours: with N
        // = 4 at 0.125, 0.375, 0.625 and 0.875.
        const auto b = cm.bytes((i + 0.5) / cm.N());
        lut.push_back(qRgba(b[0], b[1], b[2], b[3]));
    }
    return lut;
}
} // namespace

// The table is built from m_cmap's initial value, so the class must declare m_cmap before m_lut:
// members are initialised in the order of their declaration.
ImageItem::ImageItem(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis), m_lut(lutOf(m_cmap))
{
}

void ImageItem::setImage(int rows, int cols, std::vector<double> values)
{
    // Checked before anything is stored, so a refused image leaves the old one whole. The sign
    // tests come first because a negative number would turn into a huge size_t, and the product is
    // taken in size_t so that it does not overflow int.
    if (rows < 0 || cols < 0 || size_t(rows) * size_t(cols) != values.size())
        throw std::invalid_argument("image of " + std::to_string(rows) + "x" +
                                    std::to_string(cols) + " needs that many values; got " +
                                    std::to_string(values.size()));
    m_rows = rows;
    m_cols = cols;
    m_values = std::move(values);
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (double v : m_values)
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // With no finite value lo is still inf and hi -inf, and the levels become 0 and 1. Otherwise
    // the levels become the extremes of the new values, replacing any set before.
    if (!(lo <= hi))
        lo = 0, hi = 1;
    m_lo = lo;
    m_hi = hi;
    // The pixels are rebuilt before the signals go out, so that a listener finds values, levels
    // and image in agreement.
    rebuildImage();
    emit imageChanged();
    emit levelsChanged(m_lo, m_hi);
}

void ImageItem::setLevels(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        throw std::invalid_argument("image levels must be finite");
    if (lo > hi)
        std::swap(lo, hi);
    // Unchanged levels end here, with no rebuild and no signal, which also stops levels echoed
    // back by a listener from going round again.
    if (lo == m_lo && hi == m_hi)
        return;
    m_lo = lo;
    m_hi = hi;
    rebuildImage();
    emit levelsChanged(lo, hi);
    if (mParentPlot)
        mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

void ImageItem::setColormap(const std::string &name)
{
    // The table is fetched before the name is stored: if lutOf throws, the old name and table both
    // stay.
    m_lut = lutOf(name);
    m_cmap = name;
    rebuildImage();
    if (mParentPlot)
        mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

QRgb ImageItem::colorOf(double v) const
{
    if (std::isnan(v))
        return qRgba(0, 0, 0, 0);
    const double span = m_hi - m_lo;
    // With levels 0 and 10 and a table of 4, the value 5 gives t 0.5 and entry 2; 10 gives 4,
    // which the clamp brings down to 3, the last entry. When the levels are equal there is no span
    // to divide by, and values from the level upwards take the last colour, those below it the
    // first.
    const double t = span > 0 ? (v - m_lo) / span : (v >= m_hi ? 1.0 : 0.0);
    const int n = int(m_lut.size());
    const int i = std::clamp(int(std::floor(t * n)), 0, n - 1);
    return m_lut[size_t(i)];
}

void ImageItem::rebuildImage()
{
    // At least one pixel each way, as a QImage of zero width or height is null and could not be
    // filled or drawn; for an empty matrix that pixel stays transparent.
    m_image = QImage(std::max(m_cols, 1), std::max(m_rows, 1), QImage::Format_ARGB32);
    m_image.fill(Qt::transparent);
    for (int r = 0; r < m_rows; ++r) {
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(r));
        for (int c = 0; c < m_cols; ++c)
            line[c] = colorOf(m_values[size_t(r) * size_t(m_cols) + size_t(c)]);
    }
}

void ImageItem::draw(QCPPainter *painter)
{
    if (!keyAxis() || !valueAxis() || m_rows == 0 || m_cols == 0)
        return;
    // Each cell is one axis unit wide and high, so the matrix spans 0 to m_cols and 0 to m_rows,
    // and these two points are its opposite corners in pixels.
    const QPointF a(keyAxis()->coordToPixel(0), valueAxis()->coordToPixel(0));
    const QPointF b(keyAxis()->coordToPixel(m_cols), valueAxis()->coordToPixel(m_rows));
    // Row 0 lies at y 0: on top when the value axis runs downwards, at the bottom otherwise.
    const bool flipX = b.x() < a.x(), flipY = b.y() < a.y();
    // The target rectangle is normalized below and so loses its direction; mirroring the image
    // puts that direction back. Pixel y grows downwards, so an ordinary upward value axis is the
    // case that flips vertically.
    const QImage img = flipX || flipY ? m_image.mirrored(flipX, flipY) : m_image;
    // Without smoothing each cell stays a block of one colour when enlarged instead of blending
    // into its neighbours.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF(a, b).normalized(), img);
}

void ImageItem::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
    painter->drawImage(rect, m_image);
}

double ImageItem::selectTest(const QPointF &pos, bool onlySelectable, QVariant *) const
{
    if ((onlySelectable && mSelectable == QCP::stNone) || !keyAxis() || !valueAxis())
        return -1;
    const double x = keyAxis()->pixelToCoord(pos.x()), y = valueAxis()->pixelToCoord(pos.y());
    // Any point on the image counts as a direct hit at distance 0; a negative result means no hit
    // to QCustomPlot.
    return x >= 0 && x <= m_cols && y >= 0 && y <= m_rows ? 0.0 : -1.0;
}

// The extent follows from the column count alone, whatever sign domain is asked for. An empty
// image reports found as false, so that it has no say when axes are rescaled to their contents.
QCPRange ImageItem::getKeyRange(bool &found, QCP::SignDomain) const
{
    found = m_cols > 0;
    return QCPRange(0, m_cols);
}

QCPRange ImageItem::getValueRange(bool &found, QCP::SignDomain, const QCPRange &) const
{
    found = m_rows > 0;
    return QCPRange(0, m_rows);
}

// ---- LevelHistogram ----

LevelHistogram::LevelHistogram(QWidget *parent) : QCustomPlot(parent)
{
    // Values run up the left axis; counts grow to the left from the colour bar, as the
    // library's histogram does.
    QCPAxisRect *r = axisRect();
    r->axis(QCPAxis::atBottom)->setRangeReversed(true);
    r->axis(QCPAxis::atBottom)->setTicks(false);
    r->axis(QCPAxis::atBottom)->setTickLabels(false);
    // With the left axis as the key axis the bars lie on their sides, one per bin going up.
    m_bars = new QCPBars(r->axis(QCPAxis::atLeft), r->axis(QCPAxis::atBottom));
    m_bars->setPen(Qt::NoPen);
    m_bars->setBrush(QColor(200, 200, 200));
    // Widths in plot coordinates let updateHistogram pass the width of a bin directly, and the
    // bars keep filling their bins at any zoom.
    m_bars->setWidthType(QCPBars::wtPlotCoords);
    m_scale = new QCPColorScale(this);
    m_scale->setType(QCPAxis::atRight);
    m_scale->setBarWidth(12);
    m_scale->axis()->setTicks(false);
    m_scale->axis()->setTickLabels(false);
    plotLayout()->addElement(0, 1, m_scale);
    m_region = new LinearRegion(this, r, InfiniteLine::Orientation::Horizontal, 0, 1);
    m_region->setBrush(QColor(0, 0, 255, 40));
    connect(m_region, &LinearRegion::regionChanged, this, [this](double lo, double hi) {
        // setLevels throws on levels that are not finite, and an exception must not escape into
        // Qt's signal delivery, so it ends here as a warning.
        try {
            if (m_syncing)
                return;
            if (m_image)
                m_image->setLevels(lo, hi);
            m_scale->setDataRange(QCPRange(lo, hi));
            emit levelsChanged(lo, hi);
        } catch (const std::exception &e) {
            qWarning("orvane.lib.plot: levels not set: %s", e.what());
        }
    });
}

void LevelHistogram::setImageItem(ImageItem *image)
{
    // Cuts every connection from the old image to this widget, so that its later changes no longer
    // reach the histogram.
    if (m_image)
        disconnect(m_image, nullptr, this, nullptr);
    m_image = image;
    if (!image)
        return;
    connect(image, &ImageItem::imageChanged, this, [this] { updateHistogram(); });
    connect(image, &ImageItem::levelsChanged, this, [this](double lo, double hi) {
        m_syncing = true;
        m_region->setRegion(lo, hi);
        m_syncing = false;
        m_scale->setDataRange(QCPRange(lo, hi));
        emit levelsChanged(lo, hi);
        replot(rpQueuedReplot);
    });
    // The image may have been filled before it was connected, so its present state is fetched once
    // by hand. m_syncing is set around the region's move because the levels come from the image
    // and need not be sent to it.
    updateHistogram();
    const auto [lo, hi] = image->levels();
    m_syncing = true;
    m_region->setRegion(lo, hi);
    m_syncing = false;
}

void LevelHistogram::setLevels(double lo, double hi)
{
    // Through the region, so the image and the signal follow as they do for a drag.
    m_region->setRegion(lo, hi);
}

std::pair<double, double> LevelHistogram::levels() const
{
    return m_region->region();
}

void LevelHistogram::updateHistogram()
{
    // Non-finite values are left out first because histogramBinEdges treats NaN as an error; with
    // nothing left, the edges and counts stay empty and the bars are cleared.
    std::vector<double> finite;
    if (m_image)
        for (double v : m_image->values())
            if (std::isfinite(v))
                finite.push_back(v);
    m_edges.clear();
    m_counts.clear();
    if (!finite.empty()) {
        m_edges = histogramBinEdges(finite, "auto");
        if (m_edges.size() > 501) // a cap on bins keeps huge images cheap to draw
            m_edges = histogramBinEdges(finite, "500");
        m_counts = histogramCounts(finite, m_edges);
    }
    QVector<double> keys, vals;
    for (size_t i = 0; i < m_counts.size(); ++i) {
        // QCPBars centres a bar on its key, so the key is the middle of the bin: edges 2 and 4
        // give 3.
        keys << (m_edges[i] + m_edges[i + 1]) / 2;
        vals << m_counts[i];
    }
    // The last argument says the keys are already sorted, which holds because the edges increase.
    // One width serves for all bars, taken from the first bin, as numpy's rules and counts give
    // bins of equal width.
    m_bars->setData(keys, vals, true);
    m_bars->setWidth(m_edges.size() > 1 ? m_edges[1] - m_edges[0] : 1);
    QCPColorGradient g;
    g.clearColorStops();
    if (m_image) {
        const Colormap &cm = colormap(m_image->colormap());
        for (int k = 0; k <= 16; ++k) {
            const auto b = cm.bytes(k / 16.0);
            g.setColorStopAt(k / 16.0, QColor(b[0], b[1], b[2]));
        }
    }
    m_scale->setGradient(g);
    QCPAxisRect *r = axisRect();
    if (!m_edges.empty()) {
        // Leaves 2 % of the span free at each end: edges from 0 to 100 show as -2 to 102.
        const double pad = (m_edges.back() - m_edges.front()) * 0.02;
        r->axis(QCPAxis::atLeft)->setRange(m_edges.front() - pad, m_edges.back() + pad);
        m_scale->axis()->setRange(r->axis(QCPAxis::atLeft)->range());
        const double top = *std::max_element(m_counts.begin(), m_counts.end());
        r->axis(QCPAxis::atBottom)->setRange(0, top > 0 ? top * 1.05 : 1);
    }
    replot(rpQueuedReplot);
}

} // namespace orvane::plot
