#pragma once

#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

// The event raster chart ("Event"): the selected block's columns as rows of ticks, the
// raster "ev1" on "ax0"; its orientation is asked while drawing.
class Eventchart : public Linechart {
    Q_OBJECT
public:
    explicit Eventchart(QWidget *parent = nullptr);
    // Takes the data block (PlotInput::fromBlock).
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
