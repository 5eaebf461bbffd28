#pragma once

#include "apps/visualization/snsfig/figbase/statfigurecore.h"

namespace orvane::visualization {

// The violin figure ("SNS_Violin"): seaborn's violinplot of a sheet on one axes "ax0": the
// numeric columns side by side, or a value column grouped by a category column (vertical or
// horizontal by which one is numeric), nested by a hue column (dodged or split), with the
// densities scaled by area, width or count and the inner box, quartiles, sticks or points.
// The keywords come from the violin dialog (through the drawing asker) or the figure file.
class Snsviolinchart : public Fig2DCoreSNS {
    Q_OBJECT
public:
    explicit Snsviolinchart(QWidget *parent = nullptr);

    ValueList datalistparm() const;
    // Keeps the sheet in `data` and makes the new figure (prepareax); refuses input that is
    // no whole sheet.
    void loaddata(const PlotInput &input);
    void _plot(const PlotInput &input) override;

    // A new figure `fig` with a 1 x 1 grid `gs` and its one axes `ax` ("ax0" once adopted).
    void prepareax();

    std::shared_ptr<plot::GridSpec> gs;
    plot::Axes *ax = nullptr;
};

} // namespace orvane::visualization
