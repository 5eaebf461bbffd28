#pragma once

#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

// The box figure ("Box"): one box per column of the selected block on the one axes "ax0",
// in the artist "box1"; the box options are asked through the draw asker.
class Boxchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Boxchart(QWidget *parent = nullptr);
    // Refuses input that is not a data block before any axes is made.
    void _plot(const PlotInput &data) override;
    // Builds, draws (asking the box options) and registers the boxes "box1", one per column.
    void creatartist(std::shared_ptr<const frame::Frame> plotdata, plot::Axes *ax,
                     std::vector<std::string> longnames);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
