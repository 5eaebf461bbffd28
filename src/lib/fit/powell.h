#pragma once

#include "lib/fit/neldermead.h"

#include <optional>
#include <vector>

namespace orvane::fit {

// Options of scipy's Powell, with its defaults; unset limits as scipy resolves them.
struct PowellOptions {
    std::optional<int> maxiter = std::nullopt;
    std::optional<int> maxfev = std::nullopt;
    double xtol = 1e-4;
    double ftol = 1e-4;
};

// Powell's conjugate-direction search without bounds, step for step as scipy 1.10 runs it: a
// Brent line search (golden-section bracket first) along each direction, the extrapolated
// point, and the replacement of the direction of largest decrease. An exception thrown by `f`
// leaves through this call.
ScalarResult powell(const ScalarFunction &f, std::vector<double> x0,
                    const PowellOptions &options = {});

} // namespace orvane::fit
