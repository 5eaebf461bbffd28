#pragma once

#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

// The contour figure ("Contourchart", label "contour"): the selected block as the contour
// lines "qcs1" on the axes "ax0", labelled "X" and "Y", with zero margins.
class Contourchart : public Linechart {
    Q_OBJECT
public:
    explicit Contourchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
