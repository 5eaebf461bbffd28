#pragma once

#include "apps/visualization/plotterprotocol.h"

namespace orvane::visualization {

// The framed histogram figure ("Framedhist"): the per-column histograms of the selected block
// as one colour mesh with its colour bar on "ax0", in the artist "qm1".
class Framedhist : public OrvPlotter {
    Q_OBJECT
public:
    explicit Framedhist(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
