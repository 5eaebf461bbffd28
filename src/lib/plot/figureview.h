#pragma once

#include "lib/plot/figure.h"

#include <qcustomplot.h>

#include <memory>
#include <string>

namespace orvane::plot {

// Draws a Figure through QCustomPlot: one axis rect per Axes, placed at the Axes' figure
// fractions by a layout of its own, tick marks and labels from the Axes' locators and
// formatters, one plottable per artist in z-order. GUI thread only (it is a widget); the Figure
// it shows may be built anywhere and handed over finished.
class FigureView : public QCustomPlot {
    Q_OBJECT
public:
    explicit FigureView(QWidget *parent = nullptr);
    ~FigureView() override;

    // Shows `figure` (shared: the caller may keep it and call rebuild() after changes).
    void setFigure(std::shared_ptr<const Figure> figure);
    const std::shared_ptr<const Figure> &figure() const { return m_figure; }
    // Rebuilds every QCustomPlot object from the model and replots.
    void rebuild();
    // The axis rect drawing `axes`, or null.
    QCPAxisRect *axisRectFor(const Axes *axes) const;
    // Points to pixels at the figure's dpi.
    double pixelsPerPoint() const;
    // Renders at this dpi instead of the figure's (savefig(dpi=...)); empty: the figure's.
    void setRenderDpi(std::optional<double> dpi) { m_dpi = dpi; }
    // Figure and axes backgrounds left transparent (savefig(transparent=True)).
    void setTransparent(bool on) { m_transparent = on; }

private:
    struct Private;
    std::unique_ptr<Private> d;
    std::shared_ptr<const Figure> m_figure;
    std::optional<double> m_dpi;
    bool m_transparent = false;
};

} // namespace orvane::plot
