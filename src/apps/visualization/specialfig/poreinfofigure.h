#pragma once

#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/frame/frame.h"

namespace orvane::visualization {

// The nanopore event statistics figure drawn through `host`: a 1 x 3 grid ("ax0" the scatter
// "sc0" of the events' "Current" against "Time", "ax1" and "ax2" the density histograms
// "hist0" of each), figure 7.8 x 2.8 in, canvas 780 x 300 px, window 1024 x 400 px, every
// axes' settings and the figure's recorded. A table without "Current" or "Time" fails with
// the missing key, after the grid and sizes are set.
void drawNanoporeStats(FigureHost &host, const frame::Frame &data);

// The event statistics figure window (type "nanoporeplot", label "nanoporeinfo").
class NanoporePlot : public OrvPlotter {
    Q_OBJECT
public:
    explicit NanoporePlot(QWidget *parent = nullptr);
    // Takes the event table (PlotInput::fromTable).
    void _plot(const PlotInput &data) override;
    frame::Frame data;
};

} // namespace orvane::visualization
