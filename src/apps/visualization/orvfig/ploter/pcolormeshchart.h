#pragma once

#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

// The colour-mesh figure ("Pcolormeshchart", label "colormesh"): the selected block as the
// colour mesh "mesh1" on the axes "ax0", labelled "column" and "row index", zero margins.
// The mesh asks its "Colormesh Init" questions; "Cancel plot" when they are cancelled.
class Pcolormeshchart : public Linechart {
    Q_OBJECT
public:
    explicit Pcolormeshchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
