#pragma once

#include "apps/visualization/orvfig/ploter/linechart.h"

namespace orvane::visualization {

// The confidence-ellipse figure ("ConfidenceEllipse", label "Correlation"): every X/Y pair
// its points with their 3-sigma covariance ellipse, all on the one axes "ax0" of a 1 x 1
// grid, named "ellipse0", "ellipse1", ... in pair order. The pairs come from a copy of the X
// list (the caller's input is left as given). No legend.
class Confidenceellipsechart : public Linechart {
    Q_OBJECT
public:
    explicit Confidenceellipsechart(QWidget *parent = nullptr);
    // Throws std::invalid_argument "one X and Y must be selected at least!" before any axes
    // exists when X or Y is empty; a pair of unequal lengths stops at that pair.
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
