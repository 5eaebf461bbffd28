#pragma once

#include <cstddef>
#include <functional>
#include <span>

namespace orvane::fit {

// The kernels below pick their instruction set when the program starts (AVX-512, AVX2 or the
// baseline SSE2 of x86-64); forcing the scalar path makes every one of them a plain loop over
// std::exp and friends, as the tests compare (the environment variable ORVANE_SCALAR_MATH=1
// forces it from the start). Only the exp-based kernels differ in value between the paths.
void setScalarMath(bool scalar);
bool scalarMath();
// What the kernels run on: "scalar" when forced, else "avx512f", "avx2" or "sse2" (or
// "portable": a build without the vector library, whose loops are the scalar ones).
const char *mathPath();

// v[i] = exp(v[i]) over a whole array. Model functions spend most of a fit in exp. On AVX-512
// this is numpy's own exp of an array, bit for bit (numpyexp_p.h), so that model values are
// the reference's; elsewhere numpy takes glibc's scalar exp, and this goes through glibc's
// vector math library (AVX2 or SSE2), within a few ulp of it. Other compilers get the scalar
// loop there.
void expInPlace(std::span<double> v);

// out[i] = scale * exp(-(x[i] - center) * (x[i] - center) / den) in one pass, each value as
// exponent, expInPlace and scale in turn give it (bit for bit): the Gaussian's whole
// evaluation without two further trips through memory.
void gaussianInto(std::span<const double> x, double center, double den, double scale,
                  std::span<double> out);

// out[i] = scale * exp((shift - x[i]) / divisor): the exponential decay (shift 0) and the
// relaxation of a step (shift its time) in one pass.
void expQuotientInto(std::span<const double> x, double shift, double divisor, double scale,
                     std::span<double> out);

// out[i] = the polynomial with coefficients c (lowest power first) at x[i], by Horner's rule
// from the highest coefficient as polyval evaluates it.
void polyvalInto(std::span<const double> x, std::span<const double> c, std::span<double> out);

// The sum of v[i] * v[i] as numpy's (v * v).sum() adds it (numpy::bufferedSum of the squares,
// bit for bit) without an array of squares.
double sumOfSquares(std::span<const double> v);

// out[i] = (model[i] + term[i] - data[i]) * weights[i] (no term, no weights: empty), in place
// of model (out may be model), with the bits of the steps in turn. Returns false when a model
// value (model[i] + term[i]) is not finite; out then holds no result. `residualsFinite`, when
// given, is set to whether every out[i] is finite.
bool residualsInto(std::span<const double> model, std::span<const double> term,
                   std::span<const double> data, std::span<const double> weights,
                   std::span<double> out, bool *residualsFinite = nullptr);

// The same with one value for every term[i], as a constant term gives.
bool residualsInto(std::span<const double> model, double term, std::span<const double> data,
                   std::span<const double> weights, std::span<double> out,
                   bool *residualsFinite = nullptr);

// residualsInto with scale * shape[i] as the model values (the bits of their product), in one
// pass.
bool scaledResidualsInto(double scale, std::span<const double> shape, std::span<const double> term,
                         std::span<const double> data, std::span<const double> weights,
                         std::span<double> out, bool *residualsFinite = nullptr);
bool scaledResidualsInto(double scale, std::span<const double> shape, double term,
                         std::span<const double> data, std::span<const double> weights,
                         std::span<double> out, bool *residualsFinite = nullptr);

// The sum of the squares of the residuals residualsInto writes (numpy's pairwise order, as
// sumOfSquares of them) in one pass, without their array. Not finite when a residual is not
// (a model value that is not finite makes its residual so).
double residualSquares(std::span<const double> model, std::span<const double> term,
                       std::span<const double> data, std::span<const double> weights);
double residualSquares(std::span<const double> model, double term, std::span<const double> data,
                       std::span<const double> weights);

// residualSquares with scale * shape[i] as the model values (the bits of their product),
// without an array of them.
double scaledResidualSquares(double scale, std::span<const double> shape,
                             std::span<const double> term, std::span<const double> data,
                             std::span<const double> weights);
double scaledResidualSquares(double scale, std::span<const double> shape, double term,
                             std::span<const double> data, std::span<const double> weights);

// numpy's sum of n values (numpy::bufferedParts of pairwise sums) as the sum of parts of it:
// part(from, count) gives the pairwise sum of the values in [from, from + count), a node of one
// reduction buffer's tree of at most `most` points (clamped to 128..8192) that starts a multiple
// of 8 points in.
double pairwiseParts(size_t n, size_t most, const std::function<double(size_t, size_t)> &part);

// True when every value is finite.
bool allFinite(std::span<const double> v);

} // namespace orvane::fit
