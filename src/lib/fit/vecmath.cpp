#include "lib/fit/vecmath.h"

#include <cmath>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
// glibc declares the vector variants only under -ffast-math; the declaration is repeated here
// so that an ordinary build reaches libmvec's _ZGV*_exp.
extern "C" {
__attribute__((simd("notinbranch"))) double exp(double) noexcept;
}
#define ORVANE_VECTOR_EXP 1
#endif

namespace orvane::fit {

#ifdef ORVANE_VECTOR_EXP
__attribute__((target_clones("avx2", "default"))) void expInPlace(std::span<double> v)
{
    double *p = v.data();
    const size_t n = v.size();
#pragma omp simd
    for (size_t i = 0; i < n; ++i)
        p[i] = ::exp(p[i]);
}
#else
void expInPlace(std::span<double> v)
{
    for (double &x : v)
        x = std::exp(x);
}
#endif

} // namespace orvane::fit
