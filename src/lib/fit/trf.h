#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace orvane::fit {

// Residuals of `x` into `out` (m of them).
using ResidualVector = std::function<void(std::span<const double> x, std::span<double> out)>;

struct TrfOptions {
    double ftol = 1e-8;
    double xtol = 1e-8;
    double gtol = 1e-8;
    int maxNfev = 0; // 0: 100 * n, as scipy's default
};

// What scipy.optimize.least_squares returns.
struct TrfResult {
    std::vector<double> x;
    std::vector<double> fun;
    std::vector<double> jac; // m x n row-major, at x
    double cost = 0;
    int nfev = 0;
    int njev = 0;
    int status = 0;
    bool success = false;
    std::string message;
};

// scipy 1.10's least_squares with method "trf", a dense forward-difference Jacobian kept within
// the bounds, the exact (SVD) trust-region solver, linear loss and unit x_scale, step for step:
// the plain trust region without bounds, else the reflective one with Coleman-Li scaling.
// Bounds may be infinite. Throws std::invalid_argument for crossed bounds, a start outside
// them, or residuals that are not finite at the start; an exception thrown by `fun` leaves
// through this call.
TrfResult leastSquaresTrf(const ResidualVector &fun, std::vector<double> x0, std::vector<double> lb,
                          std::vector<double> ub, int m, const TrfOptions &options = {});
// Hands a result's m-sized arrays (fun, jac) to the thread's next solve, which then reuses their
// pages instead of faulting in fresh ones; for callers done with them.
void recycle(TrfResult &&result);

} // namespace orvane::fit
