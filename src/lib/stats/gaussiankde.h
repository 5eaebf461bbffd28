#pragma once

// Gaussian kernel density estimate in one dimension, as scipy.stats.gaussian_kde computes it
// for unweighted data: the kernel variance is the data's unbiased variance times factor².

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::stats {

class GaussianKde {
public:
    // bwMethod is "scott" (n^(-1/5)) or "silverman" ((3n/4)^(-1/5)); factor, when set, is
    // used as it is. Throws std::invalid_argument for fewer than two points, a non-finite
    // value, an unknown rule, a factor that is not finite and positive, or data whose
    // variance is zero (the kernel would have no width).
    explicit GaussianKde(std::vector<double> data, const std::string &bwMethod = "scott",
                         std::optional<double> factor = {});

    double factor() const { return m_factor; }
    // Unbiased standard deviation of the data (numpy's std(ddof=1)).
    double dataStd() const { return m_std; }
    // The kernel's standard deviation: factor × dataStd.
    double bandwidth() const { return m_factor * m_std; }
    const std::vector<double> &dataset() const { return m_data; }

    // Density at each point; inputs of more than kPoolFrom terms spread over the worker pool.
    std::vector<double> evaluate(std::span<const double> points) const;
    static constexpr size_t kPoolFrom = size_t(1) << 20;
    // Density at one point, as evaluate gives it (for callers that spread several estimates'
    // points over the pool at once).
    double densityAt(double point) const;
    // densityAt of each point, four at a time where the machine allows (the same bits).
    void densitiesAt(std::span<const double> points, std::span<double> out) const;

private:
    // What each kernel sum is divided by.
    double normalisation() const;

    std::vector<double> m_data;
    double m_factor = 0, m_std = 0, m_variance = 0;
};

// The values of `x` that are finite, in order: what the density estimates are fed.
std::vector<double> finiteValues(std::span<const double> x);

// numpy.linspace(lo, hi, n) with its endpoint rule: the last value is hi exactly.
std::vector<double> linspace(double lo, double hi, size_t n);

// A column's density curve: the estimate over `points` evenly spaced values from the least to
// the greatest finite value of x, missing values left out. None when x holds fewer than two
// distinct finite values (no density to draw).
struct KdeCurve {
    std::vector<double> grid, density;
};
std::optional<KdeCurve> finiteKdeCurve(std::span<const double> x, const std::string &bwMethod,
                                       std::optional<double> factor, size_t points);

} // namespace orvane::stats
