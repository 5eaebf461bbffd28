#pragma once

#include <Eigen/Dense>

#include <span>
#include <vector>

namespace orvane::baseline {

// Weighted least-squares polynomial fits over x mapped onto [-1, 1]: the Vandermonde matrix
// is built once, its weighted QR whenever the weights change.
class PolyFitter {
public:
    PolyFitter(std::span<const double> x, int order);
    // Sets the weights w (the fit minimises sum w (y - p)^2).
    void setWeights(std::span<const double> w);
    // The fitted values at every x for data y; coefficients into `coef` when given.
    std::vector<double> fit(std::span<const double> y, Eigen::VectorXd *coef = nullptr) const;
    const Eigen::MatrixXd &vander() const { return m_vander; }

private:
    Eigen::MatrixXd m_vander;
    Eigen::VectorXd m_sqrtW;
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> m_qr;
};

// Coefficients of a fit over x mapped onto [-1, 1], expressed in powers of x itself.
std::vector<double> originalDomainCoef(std::span<const double> x, const Eigen::VectorXd &coef);

std::vector<double> polyFitValues(std::span<const double> x, std::span<const double> y,
                                  std::span<const double> w, int order);

} // namespace orvane::baseline
