#pragma once

// Locally weighted linear regression (LOWESS) with statsmodels' arguments and results.

#include "lib/stats/ols.h"

#include <span>
#include <vector>

namespace orvane::stats {

struct LowessOptions {
    double frac = 2.0 / 3.0; // share of the points in each local fit, in [0, 1]
    int it = 3;              // robustness iterations after the first fit
    double delta = 0.0;      // points closer than this to the last fit are interpolated
    bool isSorted = false;   // exog already ascending: no sort
    // Drop: points with a non-finite x or y take no part; None: every point is used as is.
    Missing missing = Missing::Drop;
    bool returnSorted = true;
};

// returnSorted: x holds the used exog values ascending and fitted their smoothed values (the
// two columns statsmodels returns). Otherwise x is empty and fitted follows the input order,
// with NaN at dropped points.
struct LowessResult {
    std::vector<double> x;
    std::vector<double> fitted;
};

// statsmodels.nonparametric.lowess(endog, exog, ...): tricube neighbourhood weights, bisquare
// robustness weights from six times the median absolute residual, equal x values sharing one
// fit. Throws std::invalid_argument for unequal lengths, frac outside [0, 1], a negative it,
// a NaN delta or no point left to fit.
LowessResult lowess(std::span<const double> endog, std::span<const double> exog,
                    const LowessOptions &options = {});

} // namespace orvane::stats
