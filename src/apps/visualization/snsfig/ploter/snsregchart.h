#pragma once

#include "apps/visualization/snsfig/figbase/statfigurecore.h"

#include <string>
#include <vector>

namespace orvane::visualization {

// The regression figure ("SNS_regplot"): one seaborn regplot per X/Y pair on one axes "ax0"
// (fewer X than Y columns repeat the last X): the points, the fitted polynomial of
// "order" over the pair's x range and its "ci" band from "n_boot" resamples drawn with
// "seed", kept in the keywords so that the band is the same when the figure is read again;
// with "logistic" statsmodels' binomial fit and its band; with "lowess" the locally weighted
// line instead, without a band; with "x_bins" or
// "x_estimator" one point per bin or x value with its bootstrap band in place of the points.
// The figure file keeps the X and Y columns as its sheet, the "Label" row telling which is
// which.
class Snsregchart : public Fig2DCoreSNS {
    Q_OBJECT
public:
    explicit Snsregchart(QWidget *parent = nullptr);
    // Takes the X and Y columns (the roles of a new figure, or the stored sheet by its
    // "Label" row), refuses an empty list, pads `xdata` with its last column to the length
    // of `ydata`, then makes the new figure (prepareax).
    void loaddata(const PlotInput &input);
    void _plot(const PlotInput &input) override;

    // A new figure `fig` with a 1 x 1 grid `gs` and its one axes `ax` ("ax0" once adopted).
    void prepareax();

    std::shared_ptr<plot::GridSpec> gs;
    plot::Axes *ax = nullptr;
    // The roles read and the columns under them, set by loaddata.
    std::vector<std::string> datalabel;
    std::vector<OrvSeriers> xdata, ydata;
};

} // namespace orvane::visualization
