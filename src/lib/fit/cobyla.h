#pragma once

#include "lib/fit/neldermead.h"

#include <functional>
#include <span>
#include <vector>

namespace orvane::fit {

// One inequality constraint of COBYLA: feasible where it is >= 0.
using ConstraintFunction = std::function<double(std::span<const double> x)>;

// Options of scipy's COBYLA, with its defaults: `rhobeg` the first trust-region radius, `tol`
// the last (Powell's rhoend), `maxiter` the limit on evaluations of f, `catol` the constraint
// violation above which the end is no success.
struct CobylaOptions {
    double rhobeg = 1.0;
    double tol = 1e-4;
    int maxiter = 1000;
    double catol = 2e-4;
};

// What scipy's COBYLA returns: a scalar result plus the largest constraint violation at x.
struct CobylaResult : ScalarResult {
    double maxcv = 0;
};

// Powell's COBYLA (linear approximations on a simplex, trust region shrinking from rhobeg to
// tol) step for step as scipy 1.10 runs it, with its status codes and messages: 1 converged,
// 2 evaluation limit, 3 rounding errors, 4 constraints violated by more than catol at the end,
// 5 NaN step. f is evaluated before the constraints at each point; nfev counts f. Like scipy,
// a normal end returns the last point evaluated, which need not be the best one. An exception
// thrown by `f` or a constraint leaves through this call.
CobylaResult cobyla(const ScalarFunction &f, const std::vector<ConstraintFunction> &constraints,
                    std::vector<double> x0, const CobylaOptions &options = {});

} // namespace orvane::fit
