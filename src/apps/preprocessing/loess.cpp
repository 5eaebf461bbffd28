/*
 * Estimates a smoothed y at one x by a weighted regression over nearby samples. The constructor
 * scales both arrays by their minimum and range, and estimate() scales the query the same way,
 * measures its distance to the samples, takes a window from get_min_range() and weights from
 * get_weights(), fits, and scales the result back. Only the constructor writes the stored arrays,
 * so estimates do not depend on each other.
 */
#include "loess.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace orvane::preprocessing {

std::vector<double> tricubic(std::span<const double> x)
{
    std::vector<double> out(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double v = x[i];
        // Comparisons with not-a-number are false, so such an element keeps the initial 0. For v =
        // 0.5, t is 0.875 and the weight about 0.67.
        if (v >= -1.0 && v <= 1.0) {
            const double a = std::abs(v);
            const double t = 1.0 - a * a * a;
            out[i] = t * t * t;
        }
    }
    return out;
}

Loess::Normalized Loess::normalize_array(std::span<const double> array)
{
    if (array.empty())
        throw std::invalid_argument("loess: the sample is empty");
    // numpy's min/max propagate not-a-number.
    double lo = array[0];
    double hi = array[0];
    for (double v : array) {
        // std::min(lo, v) returns lo when v is not-a-number, so without this test the value would
        // be passed over.
        if (std::isnan(v) || std::isnan(lo)) {
            lo = hi = std::numeric_limits<double>::quiet_NaN();
            break;
        }
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    Normalized n;
    n.min = lo;
    n.max = hi;
    n.values.resize(array.size());
    // A constant array has span 0, and 0/0 makes every scaled value not-a-number.
    const double span = hi - lo;
    for (std::size_t i = 0; i < array.size(); ++i)
        n.values[i] = (array[i] - lo) / span;
    return n;
}

Loess::Loess(std::vector<double> xx, std::vector<double> yy, int degree) : m_degree(degree)
{
    if (xx.size() != yy.size())
        throw std::invalid_argument("loess: xx holds " + std::to_string(xx.size()) +
                                    " positions but yy " + std::to_string(yy.size()) + " values");
    m_nxx = normalize_array(xx);
    m_nyy = normalize_array(yy);
}

std::vector<std::size_t> Loess::get_min_range(std::span<const double> distances, std::size_t window)
{
    const std::size_t n = distances.size();
    if (window < 1 || window > n)
        throw std::invalid_argument("loess: window " + std::to_string(window) + " outside 1.." +
                                    std::to_string(n));
    // argmin: the first of equal minima (not-a-number counts as smallest, as in numpy).
    std::size_t seed = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (std::isnan(distances[seed]))
            break;
        if (std::isnan(distances[i]) || distances[i] < distances[seed])
            seed = i;
    }
    std::vector<std::size_t> out(window);
    std::size_t first = 0;
    // At either end the window can grow in one direction only, so its start is known without the
    // loop.
    if (seed == 0) {
        first = 0;
    } else if (seed == n - 1) {
        first = n - window;
    } else {
        std::size_t i0 = seed;
        std::size_t i1 = seed;
        // Grows the window by one sample at a time toward the nearer neighbour; a tie goes right.
        // Distances 0.4, 0.1, 0.2, 0.3 with window 3 start at index 1, then take 2 and 3, so first
        // is 1. Since window <= n, the loop ends before both sides are used up.
        while (i1 - i0 + 1 < window) {
            if (i0 == 0)
                ++i1;
            else if (i1 == n - 1)
                --i0;
            else if (distances[i0 - 1] < distances[i1 + 1])
                --i0;
            else
                ++i1;
        }
        first = i0;
    }
    for (std::size_t k = 0; k < window; ++k)
        out[k] = first + k;
    return out;
}

std::vector<double> Loess::get_weights(std::span<const double> distances,
                                       std::span<const std::size_t> min_range)
{
    std::vector<double> d(min_range.size());
    double dmax = -std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < min_range.size(); ++k) {
        d[k] = distances[min_range[k]];
        dmax = std::isnan(d[k]) || std::isnan(dmax) ? std::numeric_limits<double>::quiet_NaN()
                                                    : std::max(dmax, d[k]);
    }
    // Dividing by the largest distance puts the farthest sample of the window at 1, where the
    // kernel is 0. Distances 0.1, 0.2 and 0.4 become 0.25, 0.5 and 1, with weights of about 0.95,
    // 0.67 and 0.
    for (double &v : d)
        v /= dmax;
    return tricubic(d);
}

double Loess::normalize_x(double value) const
{
    return (value - m_nxx.min) / (m_nxx.max - m_nxx.min);
}

double Loess::denormalize_y(double value) const
{
    return value * (m_nyy.max - m_nyy.min) + m_nyy.min;
}

namespace {

// numpy.linalg.pinv: singular values at or below 1e-15 of the largest count as zero.
Eigen::MatrixXd pinv(const Eigen::MatrixXd &a)
{
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXd &s = svd.singularValues();
    const double cutoff = 1e-15 * (s.size() ? s.maxCoeff() : 0.0);
    Eigen::VectorXd inv(s.size());
    // A negligible singular value gets 0 in place of a huge reciprocal, so a singular matrix still
    // yields a finite, minimum-norm solution.
    for (Eigen::Index i = 0; i < s.size(); ++i)
        inv[i] = s[i] > cutoff ? 1.0 / s[i] : 0.0;
    return svd.matrixV() * inv.asDiagonal() * svd.matrixU().transpose();
}

} // namespace

double Loess::estimate(double x, long window, bool use_matrix, int degree) const
{
    const std::size_t n = m_nxx.values.size();
    if (window < 1 || static_cast<std::size_t>(window) > n)
        throw std::invalid_argument("loess: window " + std::to_string(window) + " outside 1.." +
                                    std::to_string(n));
    if (degree < 0)
        throw std::invalid_argument("loess: degree " + std::to_string(degree) + " is negative");
    // A query outside the sampled x range falls outside 0..1 here and is extrapolated from the
    // window at that end when the samples are sorted.
    const double nx = normalize_x(x);
    std::vector<double> distances(n);
    for (std::size_t i = 0; i < n; ++i)
        distances[i] = std::abs(m_nxx.values[i] - nx);
    const auto range = get_min_range(distances, static_cast<std::size_t>(window));
    const auto weights = get_weights(distances, range);
    const auto w = static_cast<Eigen::Index>(window);

    double y = 0.0;
    // The closed form in the other branch can only fit a straight line, so higher degrees have to
    // take the matrix route.
    if (use_matrix || degree > 1) {
        const Eigen::Index cols = degree + 1;
        Eigen::MatrixXd xm(w, cols);
        Eigen::VectorXd ym(w);
        for (Eigen::Index k = 0; k < w; ++k) {
            const double xk = m_nxx.values[range[static_cast<std::size_t>(k)]];
            xm(k, 0) = 1.0;
            for (Eigen::Index p = 1; p < cols; ++p)
                xm(k, p) = std::pow(xk, static_cast<double>(p));
            ym[k] = m_nyy.values[range[static_cast<std::size_t>(k)]];
        }
        Eigen::MatrixXd xmtWm = xm.transpose();
        // Scaling column k by its weight gives the product of the transposed matrix and the
        // diagonal weight matrix without building the latter. beta then solves the weighted normal
        // equations, constant term first.
        for (Eigen::Index k = 0; k < w; ++k)
            xmtWm.col(k) *= weights[static_cast<std::size_t>(k)];
        const Eigen::VectorXd beta = pinv(xmtWm * xm) * xmtWm * ym;
        for (Eigen::Index p = 0; p < cols; ++p)
            y += beta[p] * std::pow(nx, static_cast<double>(p));
    } else {
        double sw = 0, swx = 0, swy = 0, swx2 = 0, swxy = 0;
        for (std::size_t k = 0; k < range.size(); ++k) {
            const double xk = m_nxx.values[range[k]];
            const double yk = m_nyy.values[range[k]];
            const double wk = weights[k];
            sw += wk;
            swx += wk * xk;
            swy += wk * yk;
            swx2 += wk * xk * xk;
            swxy += wk * xk * yk;
        }
        // The slope is the weighted covariance over the weighted variance of x. Two samples (0, 0)
        // and (1, 1) of weight 1 give means of 0.5, b = (1 - 0.5) / (1 - 0.5) = 1 and a = 0.
        const double meanX = swx / sw;
        const double meanY = swy / sw;
        const double b = (swxy - meanX * meanY * sw) / (swx2 - meanX * meanX * sw);
        const double a = meanY - b * meanX;
        y = a + b * nx;
    }
    return denormalize_y(y);
}

} // namespace orvane::preprocessing
