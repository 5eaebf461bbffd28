#pragma once

#include "apps/visualization/plotterprotocol.h"

#include <memory>

namespace orvane::visualization {

// The framed histogram figure ("Framedhist"): the per-column histograms of the selected block
// as one colour mesh with its colour bar on "ax0", in the artist "qm1".
class Framedhist : public OrvPlotter {
    Q_OBJECT
public:
    explicit Framedhist(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    // Builds, draws and registers the framed histogram "qm1" of the block `plotdata`.
    void creatartist(std::shared_ptr<const frame::Frame> plotdata, plot::Axes *ax);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
