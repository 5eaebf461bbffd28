#pragma once

// Gaussian kernel density estimate of a two-dimensional point cloud, as
// scipy.stats.gaussian_kde computes it for unweighted data: the kernel covariance is the
// data's unbiased covariance times factor², factor n^(-1/6) (Scott) or (n·d·(d+2)/4)^(-1/6)
// with d = 2 (Silverman).

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::stats {

// The points do not span the plane (all identical, or on one line): the covariance is
// singular and there is no density to estimate.
class DegenerateCloud : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class GaussianKde2d {
public:
    // Throws std::invalid_argument for fewer than two points, x and y of different lengths,
    // a non-finite value or an unknown rule; DegenerateCloud for a singular covariance.
    GaussianKde2d(std::vector<double> x, std::vector<double> y,
                  const std::string &bwMethod = "scott");

    double factor() const { return m_factor; }
    size_t size() const { return m_x.size(); }
    // The kernel covariance [sxx, sxy, syy].
    std::array<double, 3> covariance() const { return {m_cxx, m_cxy, m_cyy}; }

    // The exact density at each (px[i], py[i]): every point against every data point, spread
    // over the worker pool; each sum runs in data order, so threads do not change it.
    std::vector<double> evaluate(std::span<const double> px, std::span<const double> py) const;
    // The binned estimate: the data linearly binned on a grid of the whitened plane (where the
    // kernel is the unit Gaussian), smoothed by a separable Gaussian convolution (the grid
    // convolution an FFT would do, in O(cells x taps)) and read at the points by bilinear
    // interpolation. Cells are at most 0.1 kernel widths wide unless the cloud spans more than
    // 2048 of them (about 200 widths); the error then stays below 1e-3 of the peak density.
    std::vector<double> evaluateBinned(std::span<const double> px,
                                       std::span<const double> py) const;

private:
    void whiten(double x, double y, double &u, double &v) const;
    std::vector<double> m_x, m_y;
    double m_factor = 0;
    double m_cxx = 0, m_cxy = 0, m_cyy = 0;
    // Lower Cholesky factor of the kernel covariance and the normalisation.
    double m_l11 = 0, m_l21 = 0, m_l22 = 0, m_norm = 0;
};

// Up to this many points the density at the points is computed exactly; above it, binned.
inline constexpr size_t kKde2dExactLimit = 10000;

// The density of the cloud at its own points (the density-coloured scatter's colours):
// exact up to kKde2dExactLimit points, binned above. `exact` tells which path ran.
std::vector<double> kdeAtPoints(const std::vector<double> &x, const std::vector<double> &y,
                                bool *exact = nullptr);

} // namespace orvane::stats
