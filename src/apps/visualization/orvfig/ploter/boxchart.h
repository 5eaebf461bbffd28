#pragma once

#include "apps/visualization/plotterprotocol.h"

namespace orvane::visualization {

// The box figure ("Box"): one box per column of the selected block on the one axes "ax0",
// in the artist "box1"; the box options are asked through the draw asker.
class Boxchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Boxchart(QWidget *parent = nullptr);
    // Refuses input that is not a data block before any axes is made.
    void _plot(const PlotInput &data) override;

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
