#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

// The confidence-ellipse figure ("ConfidenceEllipse", label "Correlation"): every X/Y pair
// its points with their 3-sigma covariance ellipse, all on the one axes "ax0" of a 1 x 1
// grid, named "ellipse0", "ellipse1", ... in pair order. The pairs come from a copy of the X
// list (the caller's input is left as given). No legend.
class Confidenceellipsechart : public OrvPlotter {
    Q_OBJECT
public:
    explicit Confidenceellipsechart(QWidget *parent = nullptr);
    // Throws std::invalid_argument "one X and Y must be selected at least!" before any axes
    // exists when X or Y is empty; a pair of unequal lengths stops at that pair.
    void _plot(const PlotInput &input) override;
    // Keeps the input in `data`, `xdata` and `ydata` after _plot's check, the X list padded
    // with its last column to the length of the Y list. Draws nothing.
    void loaddata(const PlotInput &input);
    // Builds, draws and registers one ellipse artist.
    void creatartist(const std::string &name, std::shared_ptr<const XYData> plotdata,
                     plot::Axes *ax, NamePair longnames, NamePair units);

    PlotInput data;
    std::vector<OrvSeriers> xdata, ydata;

private:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
};

} // namespace orvane::visualization
