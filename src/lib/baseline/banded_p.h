#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace orvane::baseline {

// A symmetric positive definite band matrix of half-bandwidth k, lower half stored row by
// row (at(i, d) = A[i][i - d], d = 0..k), factored in place by Cholesky. O(n k^2), no n x n.
class SymBanded {
public:
    SymBanded() = default;
    SymBanded(size_t n, size_t k) : m_n(n), m_k(k), m_a(n * (k + 1), 0.0) {}
    size_t size() const { return m_n; }
    size_t bandwidth() const { return m_k; }
    double &at(size_t i, size_t d)
    {
        m_repeat = {};
        return m_a[i * (m_k + 1) + d];
    }
    double at(size_t i, size_t d) const { return m_a[i * (m_k + 1) + d]; }
    // Rows [first, last) that all equal row first, as in a difference penalty's middle, so
    // that a solver need not read them; empty once the entries may have changed.
    struct Rows {
        size_t first = 0, last = 0;
    };
    Rows repeatedRows() const { return m_repeat; }
    void setRepeatedRows(size_t first, size_t last) { m_repeat = {first, last}; }
    void addDiagonal(std::span<const double> v);
    // Factors in place; false when the matrix is not positive definite.
    bool factor();
    // Solves A x = b in place with the factor.
    void solve(std::span<double> b) const;
    // y = A x with the unfactored matrix.
    void multiply(std::span<const double> x, std::span<double> y) const;
    std::vector<double> &raw()
    {
        m_repeat = {};
        return m_a;
    }
    const std::vector<double> &raw() const { return m_a; }

private:
    size_t m_n = 0, m_k = 0;
    std::vector<double> m_a;
    Rows m_repeat;
};

// A general band matrix with k sub- and k superdiagonals (at(i, d) = A[i][i + d],
// d = -k..k), factored in place by LU without pivoting: used for the row-scaled penalties,
// whose leading minors are positive.
class Banded {
public:
    Banded() = default;
    Banded(size_t n, size_t k) : m_n(n), m_k(k), m_a(n * (2 * k + 1), 0.0) {}
    size_t size() const { return m_n; }
    double &at(size_t i, ptrdiff_t d)
    {
        return m_a[i * (2 * m_k + 1) + size_t(d + ptrdiff_t(m_k))];
    }
    double at(size_t i, ptrdiff_t d) const
    {
        return m_a[i * (2 * m_k + 1) + size_t(d + ptrdiff_t(m_k))];
    }
    bool factor();
    void solve(std::span<double> b) const;

private:
    size_t m_n = 0, m_k = 0;
    std::vector<double> m_a;
};

// lam * D^T D for the difference matrix D of the given order on n points.
SymBanded differencePenalty(size_t n, size_t order, double lam);

// The second-order system (W + P) z = W y of whittakerSolve as four independent chains of
// eliminations, which it takes first outside pool tasks. Unsplit: too short (under 64 rows), or the
// chains' couplings to the rows that split the system did not decay, as across long runs of zero
// weights, where the split loses accuracy; z then holds no result, and whittakerSolve
// eliminates from both ends.
enum class SplitSolve { Solved, Singular, Unsplit };
SplitSolve pentadiagonalSolveFourChains(const SymBanded &penalty, std::span<const double> w,
                                        std::span<const double> y, std::vector<double> &z);

// Solves (W + P) z = W y for the penalty P and weights w (the Whittaker smoother).
std::vector<double> whittakerSolve(const SymBanded &penalty, std::span<const double> w,
                                   std::span<const double> y);
// The same into z, whose storage is reused when it holds y.size() values already.
void whittakerSolve(const SymBanded &penalty, std::span<const double> w, std::span<const double> y,
                    std::vector<double> &z);

} // namespace orvane::baseline
