#pragma once

#include "apps/visualization/plotterprotocol.h"

#include <memory>

namespace orvane::visualization {

// The colour-mesh figure ("Pcolormeshchart", label "colormesh"): the selected block as the
// colour mesh "mesh1" on the axes "ax0", labelled "column" and "row index", zero margins.
// The mesh asks its "Colormesh Init" questions; "Cancel plot" when they are cancelled.
class Pcolormeshchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Pcolormeshchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    // Builds, draws (asking its set-up) and registers the colour mesh "mesh1" of the block.
    void creatartist(OrvArrayPtr plotdata, plot::Axes *ax);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
