#pragma once

#include "apps/visualization/orvfig/ploter3d/scatter3dchart.h"

namespace orvane::visualization {

// The 3-D surface ("Surface3D") of a sheet block: one surface "surface0" with its colour
// bar, axes labelled X, Y and Z without margins.
class Surface3dchart : public Plot3dBase {
    Q_OBJECT
public:
    explicit Surface3dchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
