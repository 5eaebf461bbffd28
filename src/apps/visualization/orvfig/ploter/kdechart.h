#pragma once

#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

// The density chart ("Kdechart"): one filled kernel-density curve per column of the selected
// block, all on the one axes "ax0" of a 1 x 1 grid, in the artist "kde1".
class Kdechart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Kdechart(QWidget *parent = nullptr);
    // Refuses input that is not a data block before any axes is made.
    void _plot(const PlotInput &data) override;
    // Builds, draws and registers the density curves "kde1", one per column of `plotdata`.
    void creatartist(std::shared_ptr<const frame::Frame> plotdata, plot::Axes *ax,
                     std::vector<std::string> longnames, std::vector<std::string> units);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
