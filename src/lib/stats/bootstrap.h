#pragma once

// The resampling behind seaborn's seeded bootstrap: numpy's default_rng(seed) (PCG64 seeded
// through SeedSequence) and Generator.integers(0, n, size) drawn bit for bit as numpy draws
// them, and the regression line of seaborn 0.12's regplot (polynomial of an order) with its
// bootstrap confidence band.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvane::stats {

class NumpyGenerator {
public:
    // numpy.random.default_rng(seed) for a non-negative integer seed.
    explicit NumpyGenerator(uint64_t seed);
    uint64_t next64();
    uint32_t next32();
    // Generator.integers(0, high, size, dtype=intp); high from 1 to 2^32. Throws
    // std::invalid_argument naming "high" outside that range.
    std::vector<int64_t> integers(int64_t high, size_t size);
    // The same filling `out` (its size the count), whose room is used again.
    void integers(int64_t high, std::vector<int64_t> &out);

private:
    unsigned __int128 m_state = 0, m_inc = 0;
    bool m_hasHalf = false;
    uint32_t m_half = 0;
};

struct RegressionBand {
    std::vector<double> grid, yhat, lower, upper; // lower/upper empty without a band
};

// seaborn's regplot line over 100 points from min(x) to max(x) (pairs with a missing value
// dropped): order 1 by the pseudo-inverse, higher orders by numpy.polyfit; with ci in
// (0, 100) the nanpercentile band of n_boot resampled fits drawn from default_rng(seed).
// Throws std::invalid_argument naming "order", "ci", "n_boot" or the data.
RegressionBand regplotLine(std::span<const double> x, std::span<const double> y, int order = 1,
                           double ci = 95, int nBoot = 1000, uint64_t seed = 0);

// The same with logistic=True: the binomial GLM of statsmodels fitted by its IRLS (start
// (y + 1/2) / 2, deviance change under 1e-8, at most 100 rounds), predicted on the grid; a
// fit whose means meet y within 1e-8 (perfect separation) predicts NaN, as seaborn lets it.
// y must be 0 or 1 (std::invalid_argument naming "logistic" otherwise).
RegressionBand regplotLogistic(std::span<const double> x, std::span<const double> y, double ci = 95,
                               int nBoot = 1000, uint64_t seed = 0);

// The same with robust=True: statsmodels' RLM (Huber's T, IRLS, its defaults) per fit.
RegressionBand regplotRobust(std::span<const double> x, std::span<const double> y, double ci = 95,
                             int nBoot = 1000, uint64_t seed = 0);
// The same with logx=True: y fitted on log(x) by the pseudo-inverse, the grid still in x.
// x must be positive (std::invalid_argument naming "logx" otherwise).
RegressionBand regplotLogx(std::span<const double> x, std::span<const double> y, double ci = 95,
                           int nBoot = 1000, uint64_t seed = 0);

// regplot's point estimates: x binned into `bins` values at its percentiles (each point to
// the nearest; 0 keeps x as it is), then per distinct value the estimator ("mean" or
// "median") of its y and, with ci in (0, 100), the percentile band of n_boot resampled
// estimates, each value's resampling starting from default_rng(seed) afresh as seaborn's
// does. Throws std::invalid_argument naming "x_bins", "x_estimator", "ci" or "n_boot".
struct BinnedEstimates {
    std::vector<double> x, y, lower, upper; // lower/upper empty without a band
};
BinnedEstimates regplotEstimates(std::span<const double> x, std::span<const double> y, int bins,
                                 const std::string &estimator = "mean", double ci = 95,
                                 int nBoot = 1000, uint64_t seed = 0);

} // namespace orvane::stats
