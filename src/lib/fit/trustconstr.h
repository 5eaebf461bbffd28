#pragma once

#include "lib/fit/neldermead.h"

#include <vector>

namespace orvane::fit {

// Options of scipy's trust-constr, with its defaults. barrierTol only matters with bounds or
// inequalities, which this build does not take.
struct TrustConstrOptions {
    double gtol = 1e-8;
    double xtol = 1e-8;
    double barrierTol = 1e-8;
    int maxiter = 1000;
    double initialTrRadius = 1.0;
    double initialConstrPenalty = 1.0;
};

// scipy 1.10's trust-constr without bounds or constraints, step for step: the Byrd-Omojokun
// trust-region SQP (equality_constrained_sqp) with nothing to satisfy, its tangential step by
// projected conjugate gradients within the trust radius, a BFGS Hessian ("auto" initial scale,
// updates skipped below the minimum curvature) updated at every trial point, accepted or not,
// and the gradient by scipy's 2-point differences with relative step, so evaluation counts
// agree with scipy's: n + 1 evaluations at the start and at every trial point. `nit` counts the
// stopping tests as scipy's does (the first comes before any step). An exception thrown by `f`
// leaves through this call; std::runtime_error for scipy's "Negative curvature not allowed for
// unrestricted problems." once the trust radius has grown to infinity.
ScalarResult trustConstr(const ScalarFunction &f, std::vector<double> x0,
                         const TrustConstrOptions &options = {});

} // namespace orvane::fit
