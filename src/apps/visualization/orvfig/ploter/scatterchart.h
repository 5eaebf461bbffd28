#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

// The scatter figure ("2DScattering1ax", label "Scatter"): every X/Y pair a marker scatter,
// all on the one axes "ax0" of a 1 x 1 grid, named "sc0", "sc1", ... in pair order. The
// pairs come from a copy of the X list (the caller's input is left as given).
class Scattering : public OrvPlotter {
    Q_OBJECT
public:
    explicit Scattering(QWidget *parent = nullptr);
    // Throws std::invalid_argument "one X and Y must be selected at least!" before any axes
    // exists when X or Y is empty.
    void _plot(const PlotInput &data) override;

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
    void creatScatterartist(const std::string &name, std::shared_ptr<XYData> plotdata,
                            plot::Axes *ax, NamePair longnames, NamePair units);
};

} // namespace orvane::visualization
