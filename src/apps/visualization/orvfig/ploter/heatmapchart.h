#pragma once

#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

// The heat-map figure ("Heatmap", label "colormesh"): the block as the heat map "qm1".
class Heatmapchart : public Linechart {
    Q_OBJECT
public:
    explicit Heatmapchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
