#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::fit {

// Residual function of the solver: fills `out` (m values) for the n values `x`.
// Returning false stops the fit (MINPACK's negative iflag).
using ResidualFunction = std::function<bool(std::span<const double> x, std::span<double> out)>;

// Jacobian of the residuals at x: d out[i] / d x[j] into jac[i + j * m] (column-major, m x n).
// Returning false stops the fit.
using JacobianFunction = std::function<bool(std::span<const double> x, std::span<double> jac)>;

// Options of scipy.optimize.leastsq, with its defaults.
struct LeastsqOptions {
    double ftol = 1.49012e-08;
    double xtol = 1.49012e-08;
    double gtol = 0.0;
    int maxfev = 0;               // 0: 200 * (n + 1), or 100 * (n + 1) with a Jacobian
    std::optional<double> epsfcn; // unset: machine epsilon
    double factor = 100.0;
    std::vector<double> diag; // empty: scale by the Jacobian's column norms (mode 1)
    // Norms and dot products over the m residuals in interleaved partial sums: several times
    // faster on long residual vectors, but the iterates then agree with scipy's to rounding
    // only, not bit for bit, and an ill-conditioned fit may end a few ulps of its tolerance
    // elsewhere.
    bool fastSums = false;
    // The Jacobian in closed form (MINPACK's lmder, scipy's Dfun): no difference quotients,
    // and nfev counts the residual calls only. Unset: forward differences.
    JacobianFunction jacobian;
};

// What scipy.optimize.leastsq(..., full_output=True) returns.
struct LeastsqResult {
    std::vector<double> x;
    // Inverse of J'J at the solution (n x n, row-major), empty when scipy gives None
    // (ier not in 1..4, or R singular).
    std::vector<double> covX;
    int nfev = 0;
    int njev = 0; // Jacobian calls, with options.jacobian
    std::vector<double> fvec;
    std::vector<double> fjac; // as scipy returns it: n x m row-major, R in its upper part
    std::vector<int> ipvt;    // 1-based, as scipy returns it
    std::vector<double> qtf;
    std::string mesg;
    int ier = 0;
    bool userStopped = false; // the residual function returned false
};

// Levenberg-Marquardt with a forward-difference Jacobian (or the given one): MINPACK's lmdif, step
// for step as scipy runs it, so iterations and evaluation counts agree with scipy.optimize.leastsq.
// `m` is the number of residuals. Throws std::invalid_argument when m < n (scipy's TypeError);
// other improper input is reported as ier 0, as MINPACK does.
LeastsqResult leastsq(const ResidualFunction &fcn, std::vector<double> x0, int m,
                      const LeastsqOptions &options = {});
// Hands a result's m-sized arrays (fvec, fjac) to the thread's next leastsq, which then reuses
// their pages instead of faulting in fresh ones; for callers done with them.
void recycle(LeastsqResult &&result);

// scipy's message for an info code, with the tolerances it formats in.
std::string leastsqMessage(int ier, const LeastsqOptions &options, int maxfev);

} // namespace orvane::fit
