#pragma once

#include "lib/stats/gaussiankde.h"

#include <optional>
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
