#pragma once

#include <span>

namespace orvane::fit {

// v[i] = exp(v[i]) over a whole array. Model functions spend most of a fit in exp; this goes
// through glibc's vector math library (AVX-512 or AVX2 where the processor has them, SSE2
// otherwise), whose results stay within a few ulp of the scalar exp. Other compilers get the
// scalar loop.
void expInPlace(std::span<double> v);

// out[i] = scale * exp(-(x[i] - center) * (x[i] - center) / den) in one pass, each value as
// exponent, expInPlace and scale in turn give it (bit for bit): the Gaussian's whole
// evaluation without two further trips through memory.
void gaussianInto(std::span<const double> x, double center, double den, double scale,
                  std::span<double> out);

// The sum of v[i] * v[i] in numpy's pairwise order (numpy::pairwiseSum of the squares, bit
// for bit) without an array of squares.
double sumOfSquares(std::span<const double> v);

// out[i] = (model[i] + term[i] - data[i]) * weights[i] (no term, no weights: empty), in place
// of model (out may be model), with the bits of the steps in turn. Returns false when a model
// value (model[i] + term[i]) is not finite; out then holds no result.
bool residualsInto(std::span<const double> model, std::span<const double> term,
                   std::span<const double> data, std::span<const double> weights,
                   std::span<double> out);

// The same with one value for every term[i], as a constant term gives.
bool residualsInto(std::span<const double> model, double term, std::span<const double> data,
                   std::span<const double> weights, std::span<double> out);

// True when every value is finite.
bool allFinite(std::span<const double> v);

} // namespace orvane::fit
