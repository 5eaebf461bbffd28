#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace orvane::preprocessing {

// Tricube kernel: (1 - |v|^3)^3 inside [-1, 1], 0 outside; not-a-number weighs 0.
std::vector<double> tricubic(std::span<const double> x);

// Locally weighted regression of y(x) at one query position: a window of consecutive
// samples grown outward from the nearest one, tricube weights, a weighted line or
// polynomial on min-max normalised coordinates. The samples are used in the order given.
class Loess {
public:
    struct Normalized {
        std::vector<double> values;
        double min = 0.0;
        double max = 0.0;
    };

    // Throws std::invalid_argument when the arrays differ in length or are empty.
    Loess(std::vector<double> xx, std::vector<double> yy, int degree = 1);

    static Normalized normalize_array(std::span<const double> array);
    // Indices of the window, ascending. Throws std::invalid_argument unless
    // 1 <= window <= distances.size(): a larger one would read past the sample.
    static std::vector<std::size_t> get_min_range(std::span<const double> distances,
                                                  std::size_t window);
    static std::vector<double> get_weights(std::span<const double> distances,
                                           std::span<const std::size_t> min_range);

    double normalize_x(double value) const;
    double denormalize_y(double value) const;
    // Throws std::invalid_argument for a window outside 1..n or a negative degree.
    double estimate(double x, long window, bool use_matrix = false, int degree = 1) const;

    const std::vector<double> &n_xx() const { return m_nxx.values; }
    const std::vector<double> &n_yy() const { return m_nyy.values; }
    double min_xx() const { return m_nxx.min; }
    double max_xx() const { return m_nxx.max; }
    double min_yy() const { return m_nyy.min; }
    double max_yy() const { return m_nyy.max; }
    int degree() const { return m_degree; }

private:
    Normalized m_nxx;
    Normalized m_nyy;
    int m_degree;
};

} // namespace orvane::preprocessing
