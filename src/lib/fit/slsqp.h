#pragma once

#include "lib/fit/neldermead.h"

#include <utility>
#include <vector>

namespace orvane::fit {

// Options of scipy's SLSQP, with its defaults. ftol is the accuracy of the stopping test. A
// negative ftol asks scipy for an exact line search, which in scipy 1.10 stops at the start
// point reporting success; it is not built, |ftol| is used with the usual search.
struct SlsqpOptions {
    int maxiter = 100;
    double ftol = 1e-6;
    double eps = 1.4901161193847656e-08; // forward-difference step of the gradient
};

// Kraft's sequential least-squares programming step for step as scipy 1.10's SLSQP runs it
// without general constraints: each search direction from a quadratic subproblem (the LSQ,
// LSEI, LSI, LDP and NNLS solvers of Lawson and Hanson) within the bounds, an Armijo line search
// on the function, a damped BFGS update of the LDL' factors of the Hessian, the gradient by
// scipy's forward differences (one-sided within the bounds), so evaluation counts and messages
// agree with scipy's ("Optimization terminated successfully", "Iteration limit reached", ...).
// `bounds` holds one (lower, upper) pair per variable, infinite for none, or is empty for no
// bounds at all; x0 is clipped into them and `f` only sees points inside. Throws
// std::invalid_argument when a lower bound exceeds its upper one or the count is wrong; an
// exception thrown by `f` leaves through this call.
ScalarResult slsqp(const ScalarFunction &f, std::vector<double> x0,
                   const std::vector<std::pair<double, double>> &bounds = {},
                   const SlsqpOptions &options = {});

} // namespace orvane::fit
