#pragma once

#include <span>

namespace orvane::fit {

// v[i] = exp(v[i]) over a whole array. Model functions spend most of a fit in exp; this goes
// through glibc's vector math library (AVX2 where the processor has it, SSE2 otherwise), whose
// results stay within a few ulp of the scalar exp. Other compilers get the scalar loop.
void expInPlace(std::span<double> v);

} // namespace orvane::fit
