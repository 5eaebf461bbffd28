#include "lib/fit/vecmath.h"

#include <cmath>
#include <cstddef>
#include <limits>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
// glibc declares the vector variants only under -ffast-math; the declaration is repeated here
// so that an ordinary build reaches libmvec's _ZGV*_exp.
extern "C" {
__attribute__((simd("notinbranch"))) double exp(double) noexcept;
}
#define ORVANE_VECTOR_EXP 1
// AVX-512 where there is one: libmvec's eight-wide exp there takes half the time of its
// four-wide one, whose table lookups go through slow gathers.
#define ORVANE_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ORVANE_CLONES
#endif

namespace orvane::fit {

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// numpy::pairwiseSum's blocks and split, each value squared where it is read.
ORVANE_CLONES double pairwiseSquares(const double *a, size_t n)
{
    if (n < 8) {
        double res = 0.;
        for (size_t i = 0; i < n; ++i)
            res += a[i] * a[i];
        return res;
    }
    if (n <= 128) {
        double r[8];
        for (int j = 0; j < 8; ++j)
            r[j] = a[j] * a[j];
        size_t i = 8;
        for (; i < n - (n % 8); i += 8)
            for (int j = 0; j < 8; ++j)
                r[j] += a[i + size_t(j)] * a[i + size_t(j)];
        double res = ((r[0] + r[1]) + (r[2] + r[3])) + ((r[4] + r[5]) + (r[6] + r[7]));
        for (; i < n; ++i)
            res += a[i] * a[i];
        return res;
    }
    size_t n2 = n / 2;
    n2 -= n2 % 8;
    return pairwiseSquares(a, n2) + pairwiseSquares(a + n2, n - n2);
}

} // namespace

#ifdef ORVANE_VECTOR_EXP
ORVANE_CLONES void expInPlace(std::span<double> v)
{
    double *p = v.data();
    const size_t n = v.size();
#pragma omp simd
    for (size_t i = 0; i < n; ++i)
        p[i] = ::exp(p[i]);
}

ORVANE_CLONES void gaussianInto(std::span<const double> x, double center, double den, double scale,
                                std::span<double> out)
{
    const double *px = x.data();
    double *p = out.data();
    const size_t n = x.size();
#pragma omp simd
    for (size_t i = 0; i < n; ++i)
        p[i] = scale * ::exp(-(px[i] - center) * (px[i] - center) / den);
}
#else
void expInPlace(std::span<double> v)
{
    for (double &x : v)
        x = std::exp(x);
}

void gaussianInto(std::span<const double> x, double center, double den, double scale,
                  std::span<double> out)
{
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = scale * std::exp(-(x[i] - center) * (x[i] - center) / den);
}
#endif

double sumOfSquares(std::span<const double> v)
{
    return pairwiseSquares(v.data(), v.size());
}

namespace {

// One residual pass; the kind of term (none, an array, one value) and `weighted` are known
// where it is inlined.
enum Term { None, Array, Scalar };
template <Term term, bool weighted>
[[gnu::always_inline]] inline bool residualPass(const double *m, const double *t, double c,
                                                const double *d, const double *w, double *o,
                                                size_t n)
{
    int finite = 1;
#pragma omp simd reduction(& : finite)
    for (size_t i = 0; i < n; ++i) {
        double v = m[i];
        if constexpr (term == Array)
            v += t[i];
        if constexpr (term == Scalar)
            v += c;
        finite &= std::fabs(v) <= kMax;
        v -= d[i];
        if constexpr (weighted)
            v *= w[i];
        o[i] = v;
    }
    return finite != 0;
}

} // namespace

ORVANE_CLONES bool residualsInto(std::span<const double> model, std::span<const double> term,
                                 std::span<const double> data, std::span<const double> weights,
                                 std::span<double> out)
{
    const double *m = model.data(), *t = term.data(), *d = data.data(), *w = weights.data();
    double *o = out.data();
    const size_t n = model.size();
    if (term.empty())
        return weights.empty() ? residualPass<None, false>(m, t, 0, d, w, o, n)
                               : residualPass<None, true>(m, t, 0, d, w, o, n);
    return weights.empty() ? residualPass<Array, false>(m, t, 0, d, w, o, n)
                           : residualPass<Array, true>(m, t, 0, d, w, o, n);
}

ORVANE_CLONES bool residualsInto(std::span<const double> model, double term,
                                 std::span<const double> data, std::span<const double> weights,
                                 std::span<double> out)
{
    const double *m = model.data(), *d = data.data(), *w = weights.data();
    double *o = out.data();
    const size_t n = model.size();
    return weights.empty() ? residualPass<Scalar, false>(m, nullptr, term, d, w, o, n)
                           : residualPass<Scalar, true>(m, nullptr, term, d, w, o, n);
}

ORVANE_CLONES bool allFinite(std::span<const double> v)
{
    const double *p = v.data();
    const size_t n = v.size();
    int finite = 1;
#pragma omp simd reduction(& : finite)
    for (size_t i = 0; i < n; ++i)
        finite &= std::fabs(p[i]) <= kMax;
    return finite != 0;
}

} // namespace orvane::fit
