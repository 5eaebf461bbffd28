#pragma once

#include "lib/stats/gaussiankde.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {

// matplotlib.cbook.boxplot_stats for one dataset: quartiles by numpy's linear percentile,
// notch interval med ± 1.57 iqr / sqrt(n), whiskers at the furthest data within whis × iqr of
// the box (or at percentiles), fliers beyond them. An empty dataset gives NaN everywhere.
struct BoxStats {
    double mean, med, q1, q3, iqr, cilo, cihi, whislo, whishi;
    std::vector<double> fliers;
};
// whisPercentiles, when set, replaces the whis factor (whis=(lo, hi) in matplotlib).
BoxStats boxplotStats(const std::vector<double> &x, double whis = 1.5,
                      std::optional<std::pair<double, double>> whisPercentiles = {},
                      bool autorange = false);

// boxplotStats with the defaults over the finite values of x, in order: a column's box with
// its missing cells left out. Data that are all finite are read in place.
BoxStats finiteBoxplotStats(std::span<const double> x);
// The same for each of several columns at once.
std::vector<BoxStats> columnBoxplotStats(const std::vector<std::span<const double>> &columns);

// The box widths bxp gives boxes at positions 1..boxes: 0.15 × the positions' span, clipped
// to 0.15-0.5.
double bxpWidth(size_t boxes);

// One box as bxp draws it at `pos`, in (category, value) coordinates: the outline (notched
// from the median's interval when asked), the median line's and the caps' ends (caps half
// the box's width) and the values the box claims for the view (whisker ends, fliers and,
// when shown, the mean).
struct BoxGlyph {
    std::vector<double> boxCat, boxVal;
    std::vector<double> medianCat, capCat;
    std::vector<double> limits;
};
BoxGlyph bxpGlyph(const BoxStats &s, double pos, double width, bool notch, bool showmean);

// matplotlib's GaussianKDE is scipy's in one dimension: one estimator serves both.
using GaussianKde = orvane::stats::GaussianKde;

// cbook.violin_stats for one dataset: the KDE over `points` evenly spaced values from the
// minimum to the maximum.
struct ViolinStats {
    std::vector<double> coords, vals;
    double mean, median, min, max;
};
ViolinStats violinStats(const std::vector<double> &x, const std::string &bwMethod = "scott",
                        std::optional<double> factor = {}, int points = 100);

} // namespace orvane::plot
