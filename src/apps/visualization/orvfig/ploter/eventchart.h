#pragma once

#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

struct EventData;

// The event raster chart ("Event"): the selected block's columns as rows of ticks, the
// raster "ev1" on "ax0"; its orientation is asked while drawing.
class Eventchart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Eventchart(QWidget *parent = nullptr);
    // Takes the data block (PlotInput::fromBlock).
    void _plot(const PlotInput &data) override;
    // Builds, draws (asking the orientation) and registers the raster "ev1".
    void creatartist(std::shared_ptr<EventData> plotdata, plot::Axes *ax,
                     std::vector<std::string> longnames);

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
