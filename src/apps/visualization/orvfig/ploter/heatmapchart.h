#pragma once

#include "apps/visualization/plotterprotocol.h"

#include <memory>

namespace orvane::visualization {

// The heat-map figure ("Heatmap", label "colormesh"): the block as the heat map "qm1".
class Heatmapchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Heatmapchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    // Builds, draws and registers the heat map "qm1" of the block's frame `plotdata`.
    void creatartist(std::shared_ptr<frame::Frame> plotdata, plot::Axes *ax);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
