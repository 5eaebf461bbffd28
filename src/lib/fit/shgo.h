#pragma once

#include "lib/fit/neldermead.h"

#include <utility>
#include <vector>

namespace orvane::fit {

// Options of scipy's shgo as lmfit runs it (one iteration of simplicial sampling, SLSQP as
// the local minimiser with scipy's ftol of 1e-12).
struct ShgoOptions {
    double localFtol = 1e-12;
    int localMaxiter = 100;
};

// One local minimum shgo found.
struct ShgoMinimum {
    std::vector<double> x;
    double fun = 0;
};

struct ShgoResult : ScalarResult {
    std::vector<ShgoMinimum> minima; // the local minima, lowest first (scipy's xl and funl)
    int nlfev = 0;                   // evaluations spent by the local minimisations
};

// Simplicial homology global optimisation as scipy 1.10 runs it with sampling_method
// "simplicial" and iters 1: f at the 2^n corners of the box and its centre, the corners joined
// along the triangulation of the cube (every pair of comparable corners but the two extreme
// ones, and every corner to the centre); each vertex lower than all its neighbours starts an
// SLSQP search confined to the box spanned by those neighbours, the lowest start first, then
// each time the one farthest from the last minimum found. The lowest minimum wins. Infinite
// bounds become +-1e50, as scipy makes them. Without any such vertex the result is the lowest
// sample, with success false and scipy's message. Throws std::invalid_argument for no bounds,
// more than 24 variables (2^24 corners) or a lower bound above its upper one; an exception
// thrown by `f` leaves through this call.
ShgoResult shgo(const ScalarFunction &f, const std::vector<std::pair<double, double>> &bounds,
                const ShgoOptions &options = {});

} // namespace orvane::fit
