#pragma once

#include "lib/plot/figure.h"

#include <qcustomplot.h>

#include <memory>
#include <string>

namespace orvane::plot {

class ArtistPlottable;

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
    // Shows `figure` and lets the mouse edit it: dragging draggable texts and legends, axhline
    // and axvline, and panning (left drag on empty axes) and zooming (wheel) write back into
    // the model's limits.
    void setEditableFigure(std::shared_ptr<Figure> figure);

    // What lies under a widget position within `radius` points: the topmost artist, a legend
    // or an axes (the nearest first, texts and legends before data).
    struct Pick {
        const Axes *axes = nullptr;
        const Artist *artist = nullptr;
        bool legend = false;
    };
    Pick pick(const QPointF &pos, double radiusPoints = 5) const;
    const std::shared_ptr<const Figure> &figure() const { return m_figure; }
    // Brings the QCustomPlot objects up to the model and replots. Axis rects stay while the
    // figure keeps its axes, and a plottable while its artist keeps its revision (what the
    // model may change in place, such as limits, labels and fonts, is set again each time).
    void rebuild();
    // How many artist plottables rebuilds have made since the view was created.
    size_t plottablesBuilt() const;
    // The axis rect drawing `axes`, or null.
    QCPAxisRect *axisRectFor(const Axes *axes) const;
    // Points to pixels at the figure's dpi.
    double pixelsPerPoint() const;
    // Renders at this dpi instead of the figure's (savefig(dpi=...)); empty: the figure's.
    void setRenderDpi(std::optional<double> dpi) { m_dpi = dpi; }
    // Figure and axes backgrounds left transparent (savefig(transparent=True)).
    void setTransparent(bool on) { m_transparent = on; }
    // Builds now what drawing to a vector device needs (one plottable an artist), which the
    // first such drawing would otherwise rebuild: a view drawn on a worker must not make
    // objects there.
    void prepareVectorOutput();

signals:
    // A press picked this (artist may be null for a legend or bare axes).
    void picked(const orvane::plot::Axes *axes, const orvane::plot::Artist *artist, bool legend);
    // A drag of a text, legend or line ended; the model holds the new place.
    void dragFinished(const orvane::plot::Axes *axes, const orvane::plot::Artist *artist,
                      bool legend);
    // The view limits of an axes changed by panning or zooming.
    void limitsChanged(const orvane::plot::Axes *axes);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void draw(QCPPainter *painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The parts of rebuild(): what stays from the last one (true when the axis rects do), each
    // axes' rect, its axes' look, its plottables (kept while their artists are unchanged; a
    // 3-D axes projected anew), its titles and its legend.
    bool beginRebuild(const Figure &fig, double ppp);
    QCPAxisRect *axisRectOf(const Axes &ax, bool reuse);
    std::pair<QCPAxis *, QCPAxis *> styleAxes(const Axes &ax, QCPAxisRect *rect, double ppp);
    // The axes' artists in drawing order, grouped into what each plottable draws.
    std::vector<std::vector<const Artist *>> drawRuns(const Axes &ax) const;
    std::vector<ArtistPlottable *> &syncPlottables(const Axes &ax, QCPAxis *xa, QCPAxis *ya,
                                                   double ppp);
    // The axes' kept pixels: of the plottables [from, split) and of [split, to); those from
    // `to` on draw each time.
    void keepRuns(const Axes &ax, std::vector<ArtistPlottable *>::const_iterator from,
                  std::vector<ArtistPlottable *>::const_iterator split,
                  std::vector<ArtistPlottable *>::const_iterator to,
                  std::vector<ArtistPlottable *>::const_iterator end);
    void addTitles(const Axes &ax, QCPAxisRect *rect, double ppp,
                   std::vector<QCPLayerable *> &order);
    // The legend and its entries join `order` after everything else of the axes (zorder 5).
    void addLegend(const Axes &ax, QCPAxisRect *rect, const std::vector<ArtistPlottable *> &mine,
                   double ppp, std::vector<QCPLayerable *> &order);
    // Each 2-D axis' offset text ("1e6"), its string taken from the axis' range at each draw.
    void addOffsetTexts(const Axes &ax, QCPAxisRect *rect, QCPAxis *xa, QCPAxis *ya, double ppp,
                        std::vector<QCPLayerable *> &order);
    // Axis labels placed at one end of their axis (loc "left"/"right", "bottom"/"top").
    void addPlacedLabels(const Axes &ax, QCPAxisRect *rect, double ppp,
                         std::vector<QCPLayerable *> &order);
    // The figure's super title and super x and y labels.
    void addSuperTexts(std::vector<QCPLayerable *> &order, double ppp);
    // Lays out now and draws at the next paint (shown views only).
    void drawSoon();
    void syncLimits();
    void clearAll();
    void dropPlottables();
    void restoreOrder(const std::vector<QCPLayerable *> &order);
    bool unchanged(const Axes &ax, const std::vector<ArtistPlottable *> &made, const QCPAxis *xa,
                   const QCPAxis *ya) const;
    struct Private;
    std::unique_ptr<Private> d;
    std::shared_ptr<const Figure> m_figure;
    std::shared_ptr<Figure> m_editable;
    std::optional<double> m_dpi;
    bool m_transparent = false;
    bool m_drawPending = false;
};

} // namespace orvane::plot
