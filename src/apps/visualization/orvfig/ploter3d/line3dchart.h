#pragma once

#include "apps/visualization/orvfig/ploter3d/scatter3dchart.h"

namespace orvane::visualization {

// The 3-D line ("3DLine"): one 3-D line per triple, "line3d0", "line3d1", ...
class Line3D : public Plot3dBase {
    Q_OBJECT
public:
    explicit Line3D(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
