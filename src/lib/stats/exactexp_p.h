#pragma once
// exp taken four values at a time with the C library's own bits, for the kernel sums of the
// density estimates: a million-value violin spends most of its time in scalar exp calls.

#include <cstddef>

namespace orvane::stats::detail {

// True where the vector road gives std::exp's bits: an x86-64 processor with AVX2 and FMA (where
// the C library takes its fused exp) whose exp agrees with the road on every probe of a check
// made once. Elsewhere the callers keep their scalar loops.
bool vectorExpUsable();

// For four points p: out[k] = the sum over data, in order, of exp(-(v - p[k])^2 / var / 2), terms
// whose exponent is under -746 left out: the scalar loop's bits, four sums side by side. Only
// where vectorExpUsable().
void gaussianSums4(const double *data, size_t n, const double *p, double var, double *out);

// exp of four values by the vector road, values off its range by std::exp (for tests). Only
// where vectorExpUsable().
void exp4(const double *in, double *out);

} // namespace orvane::stats::detail
