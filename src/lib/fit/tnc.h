#pragma once

#include "lib/fit/neldermead.h"

#include <optional>
#include <vector>

namespace orvane::fit {

// Options of scipy's TNC with its defaults: a negative or zero value selects the solver's own
// (maxCGit max(1, min(50, n / 2)), eta 0.25, stepmx 10, accuracy sqrt(eps), ftol accuracy,
// xtol sqrt(eps), gtol 1e-2 sqrt(accuracy), rescale 1.3).
struct TncOptions {
    // Bounds of each variable, empty for none; -inf / inf leave a side open.
    std::vector<double> lower, upper;
    double eps = 1e-8; // absolute step of the forward-difference gradient
    // Empty: up - low where both bounds are finite, else 1 + |x0|; offset (up + low) / 2 or x0.
    std::vector<double> scale, offset;
    int maxCGit = -1;
    std::optional<int> maxfun; // gradient evaluations; unset: max(100, 10 n)
    double eta = -1;
    double stepmx = 0;
    double accuracy = 0;
    double minfev = 0; // estimate of the minimum, for the first step length
    double ftol = -1;
    double xtol = -1;
    double gtol = -1;
    double rescale = -1;
};

// The truncated-Newton bound-constrained minimiser step for step as scipy 1.10's TNC runs it:
// the preconditioned conjugate-gradient direction on finite-difference Hessian products, the
// Gill-Murray line search and the active set of bounds, with scipy's forward-difference
// gradient (its steps kept inside the bounds), so evaluation counts agree with scipy's: nfev
// counts every call of `f`, maxfun the gradient evaluations. Variables fixed by equal bounds
// are taken out of the problem first, as scipy.optimize.minimize does. status and message are
// scipy's (0 to 2 succeed). Throws std::invalid_argument when the sizes of x0 and the bounds
// differ or x0 lies outside them; an exception thrown by `f` leaves through this call.
ScalarResult tnc(const ScalarFunction &f, std::vector<double> x0, const TncOptions &options = {});

} // namespace orvane::fit
