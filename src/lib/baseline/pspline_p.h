#pragma once

#include "lib/baseline/banded_p.h"
#include "lib/baseline/params_p.h"

#include <span>
#include <vector>

namespace orvane::baseline {

// A penalized B-spline (P-spline) smoother: evenly spaced knots over x, the B-spline basis
// evaluated once (degree + 1 values per sample), and (B^T W B + lam D^T D) c = B^T W y solved
// on band matrices of the coefficients.
class PSpline {
public:
    PSpline(std::span<const double> x, size_t numKnots, size_t degree, size_t diffOrder,
            double lam);
    size_t numBases() const { return m_numBases; }
    size_t degree() const { return m_degree; }
    const SymBanded &penalty() const { return m_penalty; }
    SymBanded &penalty() { return m_penalty; }
    // The fitted values for weights w; optional extra right-hand side on the coefficients.
    std::vector<double> solve(std::span<const double> y, std::span<const double> w,
                              std::span<const double> rhsExtra = {});
    // The same with the penalty's rows scaled by `rowScale` and a symmetric `extra` penalty
    // added: the non-symmetric systems of the drpls and aspls versions.
    std::vector<double> solveScaled(std::span<const double> y, std::span<const double> w,
                                    std::span<const double> rowScale, const SymBanded *extra);
    const std::vector<double> &coef() const { return m_coef; }
    // Values over the samples carried onto the coefficients: interpolated at the Greville
    // abscissae of the basis (drpls and aspls scale the penalty's rows by them).
    std::vector<double> onCoefficients(std::span<const double> x, std::span<const double> v) const;
    // B^T v for a vector over the samples.
    std::vector<double> basisTranspose(std::span<const double> v) const;
    // B c for coefficients c.
    std::vector<double> evaluate(std::span<const double> c) const;
    // The first basis index that is non-zero at sample i, and its degree + 1 values.
    size_t firstBasis(size_t i) const { return m_first[i]; }
    const double *values(size_t i) const { return &m_values[i * (m_degree + 1)]; }
    size_t samples() const { return m_first.size(); }

private:
    size_t m_degree, m_numBases;
    std::vector<size_t> m_first;
    std::vector<double> m_values;
    SymBanded m_penalty;
    std::vector<double> m_coef;
    std::vector<double> m_greville;
};

// The P-spline set up from a method's num_knots, spline_degree, diff_order and lam.
PSpline psplineSetup(const Params &p, std::span<const double> x, const char *lamKey = "lam",
                     size_t minOrder = 1);

} // namespace orvane::baseline
