#pragma once
// The long sums of the Levenberg-Marquardt solver, seen by its tests.

namespace orvane::fit::detail {

// MINPACK's enorm: the Euclidean norm in three scaled sums, safe from overflow and underflow.
double minpackNorm(int n, const double *x);
// The same norm as one plain sum of squares in eight lanes, falling back to minpackNorm when
// the largest value is one MINPACK would scale (or a NaN is met).
double fastNorm(int n, const double *x);
// x . y in the same eight lanes.
double fastDot(int n, const double *x, const double *y);

} // namespace orvane::fit::detail
