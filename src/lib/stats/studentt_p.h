#pragma once

namespace orvane::stats::detail {

// Quantile of Student's t as scipy.special.stdtrit computes it: a bracketing search from a
// series start and Bus and Dekker's zero finder on the distribution function, stopping at a
// relative tolerance of 1e-8 (cdflib's cdft). The answer is therefore off the exact quantile by
// up to a few 1e-10 relative, exactly as scipy's is; statsmodels' intervals inherit that.
double studentTQuantileScipy(double p, double df);

} // namespace orvane::stats::detail
