#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::fit {

// A scalar objective of the minimisers that need no residual vector.
using ScalarFunction = std::function<double(std::span<const double> x)>;

// What scipy.optimize.minimize returns for a scalar method.
struct ScalarResult {
    std::vector<double> x;
    double fun = 0;
    int nit = 0;
    int nfev = 0;
    int status = 0;
    bool success = false;
    std::string message;
};

// Options of scipy's Nelder-Mead, with its defaults; unset limits as scipy resolves them.
struct NelderMeadOptions {
    std::optional<int> maxiter;
    std::optional<int> maxfev;
    double xatol = 1e-4;
    double fatol = 1e-4;
    bool adaptive = false;
};

// The downhill simplex step for step as scipy 1.10 runs it (no bounds, default starting
// simplex), so evaluation counts and the point it stops at agree with scipy's. An exception
// thrown by `f` stops the search and leaves through this call.
ScalarResult nelderMead(const ScalarFunction &f, std::vector<double> x0,
                        const NelderMeadOptions &options = {});

} // namespace orvane::fit
