#pragma once

#include "lib/plot/trace.h"

#include <qcustomplot.h>

#include <string>
#include <vector>

namespace orvane::plot {

// An image of scalars drawn through display levels and a colour map (pyqtgraph's ImageItem):
// cell (row r, column c) covers x in [c, c + 1] and y in [r, r + 1] of its axes. Values at or
// below the low level take the map's first colour, at or above the high level its last; NaN
// is transparent.
class ImageItem : public QCPAbstractPlottable {
    Q_OBJECT
public:
    ImageItem(QCPAxis *keyAxis, QCPAxis *valueAxis);

    // Copies the values (row-major); the levels become the finite minimum and maximum.
    void setImage(int rows, int cols, std::vector<double> values);
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    const std::vector<double> &values() const { return m_values; }
    std::pair<double, double> levels() const { return {m_lo, m_hi}; }
    void setLevels(double lo, double hi);
    // A registered colour map name (matplotlib's); throws std::invalid_argument for others.
    void setColormap(const std::string &name);
    const std::string &colormap() const { return m_cmap; }
    // The colour a value is shown in at the current levels.
    QRgb colorOf(double v) const;

    double selectTest(const QPointF &pos, bool onlySelectable,
                      QVariant *details = nullptr) const override;
    QCPRange getKeyRange(bool &foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

signals:
    void levelsChanged(double lo, double hi);
    void imageChanged();

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;

private:
    void rebuildImage();
    int m_rows = 0, m_cols = 0;
    std::vector<double> m_values;
    double m_lo = 0, m_hi = 1;
    std::string m_cmap = "viridis";
    std::vector<QRgb> m_lut;
    QImage m_image; // at the current levels, row 0 first
};

// The level histogram beside an image (pyqtgraph's HistogramLUTItem): the histogram of the
// image's values along a vertical value axis, the colour map as a bar, and a region whose two
// edges are the image's low and high levels. Dragging the region or an edge sets the levels;
// setting the image or its levels moves the region.
class LevelHistogram : public QCustomPlot {
    Q_OBJECT
public:
    explicit LevelHistogram(QWidget *parent = nullptr);
    // Follows `image` (not owned; it must outlive this widget or be unset first).
    void setImageItem(ImageItem *image);
    ImageItem *imageItem() const { return m_image; }
    void setLevels(double lo, double hi);
    std::pair<double, double> levels() const;
    // Bin edges and counts shown (numpy's "auto" rule, at most 500 bins).
    const std::vector<double> &edges() const { return m_edges; }
    const std::vector<double> &counts() const { return m_counts; }
    LinearRegion *region() const { return m_region; }
    QCPAxisRect *histogramRect() const { return axisRect(); }

signals:
    void levelsChanged(double lo, double hi);

private:
    void updateHistogram();
    ImageItem *m_image = nullptr;
    QCPBars *m_bars = nullptr;
    QCPColorScale *m_scale = nullptr;
    LinearRegion *m_region = nullptr;
    std::vector<double> m_edges, m_counts;
    bool m_syncing = false;
};

} // namespace orvane::plot
