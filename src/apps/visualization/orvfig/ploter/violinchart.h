#pragma once

#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

// The violin figure ("Violin"): one violin per column of the selected block on "ax0", in the
// artist "violin0".
class Violinchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Violinchart(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
    // Builds, draws and registers the violins "violin0", one per column of `plotdata`.
    void creatartist(std::shared_ptr<const frame::Frame> plotdata, plot::Axes *ax,
                     std::vector<std::string> longnames);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
