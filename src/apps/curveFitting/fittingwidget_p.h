#pragma once

#include "apps/visualization/orvfig/base/figcanvas.h"

#include <QResizeEvent>

namespace orvane::curveFitting {

// The preview canvas: unlike a figure window's canvas, which keeps the figure's own size, it
// fills the window's plot area and resizes the figure with it.
class FitCanvas : public visualization::FigureCanvas {
    Q_OBJECT
public:
    explicit FitCanvas(std::shared_ptr<plot::Figure> figure, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace orvane::curveFitting
