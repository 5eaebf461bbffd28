#pragma once

#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

// The filled-contour figure ("Contourfillchart", label "contourf"): the selected block as the
// filled contours "qscf1" on the axes "ax0", labelled "X" and "Y", with zero margins.
class Contourfillchart : public Linechart {
    Q_OBJECT
public:
    explicit Contourfillchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
