#pragma once

#include "lib/fit/neldermead.h"

#include <optional>
#include <vector>

namespace orvane::fit {

// Options of scipy's BFGS and CG, with their defaults (the gradient by forward differences of step
// `eps`).
struct BfgsOptions {
    double gtol = 1e-5;
    std::optional<int> maxiter; // unset: 200 * n
    double eps = 1.4901161193847656e-08;
    double xrtol = 0;
};

// Quasi-Newton minimisation step for step as scipy 1.10's BFGS runs it: the inverse-Hessian
// update, MINPACK-2's line search (dcsrch) with the Wolfe conditions and scipy's own
// bracketing search where that fails, and the gradient by scipy's forward differences, so
// evaluation counts agree with scipy's. An exception thrown by
// `f` leaves through this call.
ScalarResult bfgs(const ScalarFunction &f, std::vector<double> x0, const BfgsOptions &options = {});

// Nonlinear conjugate gradients (Polak-Ribiere with the Powell restart and a sufficient-descent
// check) as scipy 1.10's CG runs them, on the same line searches and gradient as bfgs.
ScalarResult cg(const ScalarFunction &f, std::vector<double> x0, const BfgsOptions &options = {});

} // namespace orvane::fit
