#pragma once

#include "lib/plot/color.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {

class Artist;
class Axes;

// numpy.histogram's weighted counts over increasing edges: the last bin closed, values
// outside the edges (and NaN) ignored; density divides by the total weight and the widths.
std::vector<double> weightedHistogramCounts(const std::vector<double> &x,
                                            const std::vector<double> &weights,
                                            const std::vector<double> &edges, bool density);

// Running sums of the counts in place, as a cumulative histogram draws them: densities are
// summed as the areas of their bins, so the last one is 1.
void accumulateHistogram(std::vector<double> &counts, const std::vector<double> &edges,
                         bool density);

// The bars of a histogram along its value axis: bar i starts at `at[i]` and is `width[i]`
// wide, its bin narrowed to the fraction `rwidth` about the bin's middle.
struct HistogramBars {
    std::vector<double> at, width;
};
HistogramBars histogramBars(const std::vector<double> &edges, double rwidth);

// The outline of a step histogram: from 0 at the first edge, up and across each bin, back
// to 0 at the last edge (`along` the value axis, `across` it).
struct HistogramStep {
    std::vector<double> along, across;
};
HistogramStep histogramStep(const std::vector<double> &edges, const std::vector<double> &counts);

// How a drawn histogram looks: a step outline takes the face colour for its edge when it has
// none; only the first bar names the histogram in the legend.
struct HistogramLook {
    Rgba face;
    std::optional<Rgba> edge;
    double linewidth = 1;
    std::string hatch; // bars only
    std::optional<double> alpha;
    std::string label;
};

// Draws counts over edges on `ax` standing on 0, upright or lying (`horizontal`): one bar per
// bin (histogramBars) or, as a `step` histogram, one outline polygon (filled when `filled`).
// The data limits take the edges and 0 and, along the counts' axis only, the counts; the view
// is then autoscaled. Returns the artists in drawing order.
std::vector<Artist *> drawHistogram(Axes &ax, const std::vector<double> &edges,
                                    const std::vector<double> &counts, bool step, bool filled,
                                    double rwidth, bool horizontal, const HistogramLook &look);

// One histogram per column over common edges, as a row-major matrix of edges.size()-1 rows
// and one column per column; non-finite values are not counted, and a column with nothing
// to count (a density of 0/0) gets zeros.
std::vector<double> columnHistograms(const std::vector<std::span<const double>> &columns,
                                     const std::vector<double> &edges, bool density);

// The smallest and largest finite value of all columns; (inf, -inf) when there is none.
std::pair<double, double> finiteRange(const std::vector<std::span<const double>> &columns);

} // namespace orvane::plot
