#pragma once

#include "apps/visualization/orvfig/ploter3d/scatter3dchart.h"

namespace orvane::visualization {

// The 3-D wireframe ("Wireframe3D") of a sheet block: one wireframe "wf0", axes labelled X,
// Y and Z without margins.
class Wireframe3dchart : public Plot3dBase {
    Q_OBJECT
public:
    explicit Wireframe3dchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
