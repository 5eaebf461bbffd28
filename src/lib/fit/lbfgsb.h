#pragma once

#include "lib/fit/neldermead.h"

#include <utility>
#include <vector>

namespace orvane::fit {

// Options of scipy's L-BFGS-B, with its defaults (factr 1e7, so ftol is 1e7 * machine epsilon).
struct LbfgsbOptions {
    int maxcor = 10; // m, the corrections kept
    double ftol = 2.2204460492503131e-09;
    double gtol = 1e-5; // pgtol
    double eps = 1e-8;  // forward-difference step
    int maxfun = 15000;
    int maxiter = 15000;
    int maxls = 20;
};

// Limited-memory BFGS within bounds (Byrd, Lu, Nocedal and Zhu; the 2011 version 3.0 with the
// projected subspace step) step for step as scipy 1.10 runs it: the generalized Cauchy point,
// the direct subspace minimisation, the Moré-Thuente line search, and the gradient by scipy's
// forward differences (steps turned back at a bound), so evaluation counts agree with scipy's.
// The small factorisations and triangular solves run in LAPACK's order, as in the L-BFGS-B
// library Debian's scipy links (scipy's own build uses LINPACK's, which rounds differently).
// `bounds` holds (lower, upper) per variable, infinite where there is none; empty means no
// bounds. The start is clipped into the box. Throws std::invalid_argument for a lower bound
// above its upper one or a bounds list of the wrong length; an exception thrown by `f` leaves
// through this call.
ScalarResult lbfgsb(const ScalarFunction &f, std::vector<double> x0,
                    const std::vector<std::pair<double, double>> &bounds = {},
                    const LbfgsbOptions &options = {});

} // namespace orvane::fit
