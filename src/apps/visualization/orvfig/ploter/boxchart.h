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
};

// The violin figure ("Violin"): one violin per column of the selected block on "ax0", in the
// artist "violin0".
class Violinchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Violinchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

// The framed histogram figure ("Framedhist"): the per-column histograms of the selected block
// as one colour mesh with its colour bar on "ax0", in the artist "qm1".
class Framedhist : public OrvPlotter {
    Q_OBJECT
public:
    explicit Framedhist(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
