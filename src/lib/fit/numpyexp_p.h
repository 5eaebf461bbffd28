#pragma once

#include <cstddef>

// numpy 1.24's exp of a float64 array on AVX-512 machines, bit for bit: its ufunc loop goes to
// the eight-wide exp it ships (16-entry table, a degree-5 polynomial, a scalar pass for
// exponents near the ends of the finite range), which is not glibc's: the two differ in the
// last bit for about a fifth of all inputs. Elsewhere numpy takes the C library's exp.
namespace orvane::fit::detail {

// Whether numpy takes the exp below on this processor (AVX-512 F, CD, BW, DQ and VL together),
// which is what the kernels need.
bool numpyExpAvailable();

// p[i] = exp(p[i]).
void numpyExp(double *p, size_t n);
// out[i] = scale * exp(-(x[i] - center) * (x[i] - center) / den).
void numpyGaussian(const double *x, size_t n, double center, double den, double scale, double *out);
// out[i] = scale * exp((shift - x[i]) / divisor).
void numpyExpQuotient(const double *x, size_t n, double shift, double divisor, double scale,
                      double *out);

// The scalar pass on its own: exp as numpy gives it at exponents of magnitude 707.7 or more.
double numpyExpEdge(double x);

} // namespace orvane::fit::detail
