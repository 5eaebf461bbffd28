#include "lib/fit/vecmath.h"
#include "lib/fit/numpyexp_p.h"
#include "lib/numpy/sum.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
// glibc declares the vector variants only under -ffast-math; the declaration is repeated here
// so that an ordinary build reaches libmvec's _ZGV*_exp.
extern "C" {
__attribute__((simd("notinbranch"))) double exp(double) noexcept;
}
#define ORVANE_VECTOR_EXP 1
#define ORVANE_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
// libmvec's exp where numpy's own is not at hand (no AVX-512): numpy takes glibc's scalar exp
// there, which libmvec's keeps within 4 ulp of.
#define ORVANE_EXP_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ORVANE_CLONES
#endif

#ifdef __clang__
// clang's vectoriser takes the flag reductions' loops as they are and says so for each; g++,
// which builds the program, vectorises them.
#pragma clang diagnostic ignored "-Wpass-failed"
#endif

namespace orvane::fit {

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
[[maybe_unused]] constexpr double kInf = std::numeric_limits<double>::infinity();
#ifdef ORVANE_VECTOR_EXP
// exp(x) rounds to +0 for every x below about -745.133.
constexpr double kUnderflow = -746.0;
#endif

// Eight doubles, element by element: numpy's eight running sums as one value the compiler
// keeps in registers of any width (its own vectorising of the scalar form varied with the code
// around it, down to scalar adds).
typedef double Lanes __attribute__((vector_size(64)));

// The values a sum of squares reads: at(i) one, lanes(i, v) the eight from i.
struct Plain {
    const double *a;
    [[gnu::always_inline]] double at(size_t i) const { return a[i]; }
    [[gnu::always_inline]] void lanes(size_t i, Lanes &v) const { std::memcpy(&v, a + i, 64); }
};

// numpy::pairwiseSum's leaf over the squares of values [from, from + n), n <= 128.
template <class Values>
[[gnu::always_inline]] inline double squaresBlock(const Values &values, size_t from, size_t n)
{
    if (n < 8) {
        double res = 0.;
        for (size_t i = 0; i < n; ++i) {
            const double v = values.at(from + i);
            res += v * v;
        }
        return res;
    }
    Lanes r, v;
    values.lanes(from, v);
    r = v * v;
    size_t i = 8;
    for (; i + 8 <= n; i += 8) {
        values.lanes(from + i, v);
        r += v * v;
    }
    double res = ((r[0] + r[1]) + (r[2] + r[3])) + ((r[4] + r[5]) + (r[6] + r[7]));
    for (; i < n; ++i) {
        const double x = values.at(from + i);
        res += x * x;
    }
    return res;
}

// numpy::pairwiseSum's blocks and split over the squares of values [from, from + n). A run of
// 128 * 2^k points (up to a reduction buffer) halves into whole blocks of 128 at every level:
// their sums, then each level's pairs in turn, give the recursion's bits without its calls (a
// part of 1,024 points took 15 of them).
template <class Values> ORVANE_CLONES double pairwiseOf(const Values &values, size_t from, size_t n)
{
    if (n <= 128)
        return squaresBlock(values, from, n);
    constexpr size_t most = numpy::kReduceBuffer / 128;
    const size_t blocks = n / 128;
    if (n % 128 == 0 && blocks <= most && std::has_single_bit(blocks)) {
        double s[most];
        for (size_t b = 0; b < blocks; ++b)
            s[b] = squaresBlock(values, from + 128 * b, 128);
        for (size_t width = blocks; width > 1; width /= 2)
            for (size_t i = 0; i < width / 2; ++i)
                s[i] = s[2 * i] + s[2 * i + 1];
        return s[0];
    }
    size_t n2 = n / 2;
    n2 -= n2 % 8;
    const double left = pairwiseOf(values, from, n2);
    return left + pairwiseOf(values, from + n2, n - n2);
}

double pairwiseSquares(const double *a, size_t n)
{
    return pairwiseOf(Plain{a}, 0, n);
}

} // namespace

namespace {

std::atomic<int> g_scalar{-1}; // -1: not yet read from the environment

void scalarExp(std::span<double> v)
{
    for (double &x : v)
        x = std::exp(x);
}

void scalarGaussian(std::span<const double> x, double center, double den, double scale,
                    std::span<double> out)
{
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = scale * std::exp(-(x[i] - center) * (x[i] - center) / den);
}

void scalarExpQuotient(std::span<const double> x, double shift, double divisor, double scale,
                       std::span<double> out)
{
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = scale * std::exp((shift - x[i]) / divisor);
}

} // namespace

void setScalarMath(bool scalar)
{
    g_scalar.store(scalar ? 1 : 0, std::memory_order_relaxed);
}

bool scalarMath()
{
    int s = g_scalar.load(std::memory_order_relaxed);
    if (s < 0) {
        const char *env = std::getenv("ORVANE_SCALAR_MATH");
        s = env && *env && std::strcmp(env, "0") != 0 ? 1 : 0;
        int unset = -1;
        // a concurrent setScalarMath wins over the environment
        if (!g_scalar.compare_exchange_strong(unset, s, std::memory_order_relaxed))
            s = unset;
    }
    return s == 1;
}

const char *mathPath()
{
    if (scalarMath())
        return "scalar";
    if (detail::numpyExpAvailable())
        return "avx512f";
#if defined(ORVANE_VECTOR_EXP)
    if (__builtin_cpu_supports("avx2"))
        return "avx2";
    return "sse2";
#else
    return "portable";
#endif
}

#ifdef ORVANE_VECTOR_EXP
namespace {

ORVANE_EXP_CLONES void vectorExp(double *p, size_t n)
{
#pragma omp simd
    for (size_t i = 0; i < n; ++i)
        p[i] = ::exp(p[i]);
}

// Points of a kernel checked for far tails at once.
constexpr size_t kBlock = 256;
// exp(x) rounds to +inf for every x above about 709.79.
constexpr double kOverflow = 710.0;

// Below kUnderflow exp is exactly +0, which libmvec reaches only through its scalar fallback
// (errno and all) for each such lane: a block with far tails takes its exponents apart so that
// exp sees 0 there instead. (A select inside the exp loop would stop its vectorisation.)
ORVANE_EXP_CLONES void gaussianTails(const double *px, double center, double den, double scale,
                                     double *p, size_t n)
{
    double e[kBlock], a[kBlock];
#pragma omp simd
    for (size_t i = 0; i < n; ++i) {
        e[i] = -(px[i] - center) * (px[i] - center) / den;
        a[i] = e[i] < kUnderflow ? 0.0 : e[i];
    }
#pragma omp simd
    for (size_t i = 0; i < n; ++i)
        a[i] = ::exp(a[i]);
#pragma omp simd
    for (size_t i = 0; i < n; ++i)
        p[i] = scale * (e[i] < kUnderflow ? 0.0 : a[i]);
}

ORVANE_EXP_CLONES void vectorGaussian(const double *x, size_t size, double center, double den,
                                      double scale, double *out)
{
    // Blocks start at multiples of kBlock, so each point meets the vector exp or its tail
    // variant as it would in one loop over the whole array.
    double e[kBlock];
    for (size_t from = 0; from < size; from += kBlock) {
        const double *px = x + from;
        double *p = out + from;
        const size_t n = std::min(kBlock, size - from);
        // the exponents once, and the block's lowest
        double least = 0;
#pragma omp simd reduction(min : least)
        for (size_t i = 0; i < n; ++i) {
            e[i] = -(px[i] - center) * (px[i] - center) / den;
            least = std::min(least, e[i]);
        }
        if (least < kUnderflow) {
            gaussianTails(px, center, den, scale, p, n);
            continue;
        }
#pragma omp simd
        for (size_t i = 0; i < n; ++i)
            p[i] = scale * ::exp(e[i]);
    }
}

// Exponents either side of exp's finite range go round libmvec's slow lanes: exp sees 0
// there and the exact 0 or inf is put back.
ORVANE_EXP_CLONES void vectorExpQuotient(const double *x, size_t size, double shift, double divisor,
                                         double scale, double *out)
{
    double e[kBlock], a[kBlock];
    for (size_t from = 0; from < size; from += kBlock) {
        const double *px = x + from;
        double *p = out + from;
        const size_t n = std::min(kBlock, size - from);
        long long inside = 1; // as wide as the lanes
#pragma omp simd reduction(& : inside)
        for (size_t i = 0; i < n; ++i) {
            e[i] = (shift - px[i]) / divisor;
            inside &= !(e[i] < kUnderflow) & !(e[i] > kOverflow);
        }
        if (inside) {
#pragma omp simd
            for (size_t i = 0; i < n; ++i)
                p[i] = scale * ::exp(e[i]);
            continue;
        }
#pragma omp simd
        for (size_t i = 0; i < n; ++i)
            a[i] = e[i] < kUnderflow || e[i] > kOverflow ? 0.0 : e[i];
#pragma omp simd
        for (size_t i = 0; i < n; ++i)
            a[i] = ::exp(a[i]);
#pragma omp simd
        for (size_t i = 0; i < n; ++i)
            p[i] = scale * (e[i] < kUnderflow ? 0.0 : e[i] > kOverflow ? kInf : a[i]);
    }
}

} // namespace

void expInPlace(std::span<double> v)
{
    if (scalarMath())
        scalarExp(v);
    else if (detail::numpyExpAvailable())
        detail::numpyExp(v.data(), v.size());
    else
        vectorExp(v.data(), v.size());
}

void gaussianInto(std::span<const double> x, double center, double den, double scale,
                  std::span<double> out)
{
    if (scalarMath())
        scalarGaussian(x, center, den, scale, out);
    else if (detail::numpyExpAvailable())
        detail::numpyGaussian(x.data(), x.size(), center, den, scale, out.data());
    else
        vectorGaussian(x.data(), x.size(), center, den, scale, out.data());
}

void expQuotientInto(std::span<const double> x, double shift, double divisor, double scale,
                     std::span<double> out)
{
    if (scalarMath())
        scalarExpQuotient(x, shift, divisor, scale, out);
    else if (detail::numpyExpAvailable())
        detail::numpyExpQuotient(x.data(), x.size(), shift, divisor, scale, out.data());
    else
        vectorExpQuotient(x.data(), x.size(), shift, divisor, scale, out.data());
}
#else
void expInPlace(std::span<double> v)
{
    if (!scalarMath() && detail::numpyExpAvailable())
        detail::numpyExp(v.data(), v.size());
    else
        scalarExp(v);
}

void gaussianInto(std::span<const double> x, double center, double den, double scale,
                  std::span<double> out)
{
    if (!scalarMath() && detail::numpyExpAvailable())
        detail::numpyGaussian(x.data(), x.size(), center, den, scale, out.data());
    else
        scalarGaussian(x, center, den, scale, out);
}

void expQuotientInto(std::span<const double> x, double shift, double divisor, double scale,
                     std::span<double> out)
{
    if (!scalarMath() && detail::numpyExpAvailable())
        detail::numpyExpQuotient(x.data(), x.size(), shift, divisor, scale, out.data());
    else
        scalarExpQuotient(x, shift, divisor, scale, out);
}
#endif

namespace {

// Exact arithmetic in the stepwise order: every width gives the same bits.
ORVANE_CLONES void polyvalVector(const double *x, size_t size, const double *c, size_t terms,
                                 double *out)
{
#pragma omp simd
    for (size_t i = 0; i < size; ++i) {
        double v = 0;
        for (size_t k = terms; k-- > 0;)
            v = v * x[i] + c[k];
        out[i] = v;
    }
}

} // namespace

void polyvalInto(std::span<const double> x, std::span<const double> c, std::span<double> out)
{
    polyvalVector(x.data(), x.size(), c.data(), c.size(), out.data());
}

double sumOfSquares(std::span<const double> v)
{
    return numpy::bufferedParts(v.size(), [&](size_t from, size_t count) {
        return pairwiseSquares(v.data() + from, count);
    });
}

namespace {

// One residual pass; the kind of term (none, an array, one value) and `weighted` are known
// where it is inlined.
enum Term { None, Array, Scalar };
// With `checked`, `outFinite` also tells whether every residual is finite.
// `scaled`: the model value is s * m[i].
template <Term term, bool weighted, bool checked = false, bool scaled = false>
[[gnu::always_inline]] inline bool residualPass(const double *m, const double *t, double c,
                                                const double *d, const double *w, double *o,
                                                size_t n, bool *outFinite = nullptr, double s = 1)
{
    // 64-bit flags, as wide as the lanes: no packing of the comparisons
    long long finite = 1, written = 1;
#pragma omp simd reduction(& : finite, written)
    for (size_t i = 0; i < n; ++i) {
        double v = m[i];
        if constexpr (scaled)
            v = s * m[i];
        if constexpr (term == Array)
            v += t[i];
        if constexpr (term == Scalar)
            v += c;
        finite &= std::fabs(v) <= kMax;
        v -= d[i];
        if constexpr (weighted)
            v *= w[i];
        if constexpr (checked)
            written &= std::fabs(v) <= kMax;
        o[i] = v;
    }
    if constexpr (checked)
        *outFinite = written != 0;
    return finite != 0;
}

template <Term term, bool scaled = false>
[[gnu::always_inline]] inline bool residualsWith(const double *m, const double *t, double c,
                                                 const double *d, const double *w, double *o,
                                                 size_t n, bool *outFinite, double s = 1)
{
    if (outFinite)
        return w ? residualPass<term, true, true, scaled>(m, t, c, d, w, o, n, outFinite, s)
                 : residualPass<term, false, true, scaled>(m, t, c, d, w, o, n, outFinite, s);
    return w ? residualPass<term, true, false, scaled>(m, t, c, d, w, o, n, nullptr, s)
             : residualPass<term, false, false, scaled>(m, t, c, d, w, o, n, nullptr, s);
}

// residualPass's residual at i, without its check; `scaled`: the model value is s * m[i].
template <Term term, bool weighted, bool scaled = false>
[[gnu::always_inline]] inline double residualAt(const double *m, const double *t, double c,
                                                const double *d, const double *w, size_t i,
                                                double s = 1)
{
    double v = m[i];
    if constexpr (scaled)
        v = s * m[i];
    if constexpr (term == Array)
        v += t[i];
    if constexpr (term == Scalar)
        v += c;
    v -= d[i];
    if constexpr (weighted)
        v *= w[i];
    return v;
}

// The residuals residualAt gives, as the values of a sum of squares.
template <Term term, bool weighted, bool scaled> struct Residuals {
    const double *m, *t;
    double c;
    const double *d, *w;
    double s;
    [[gnu::always_inline]] double at(size_t i) const
    {
        return residualAt<term, weighted, scaled>(m, t, c, d, w, i, s);
    }
    // the same steps on eight at once
    [[gnu::always_inline]] void lanes(size_t i, Lanes &v) const
    {
        Lanes x;
        std::memcpy(&v, m + i, 64);
        if constexpr (scaled)
            v = s * v;
        if constexpr (term == Array) {
            std::memcpy(&x, t + i, 64);
            v += x;
        }
        if constexpr (term == Scalar)
            v += c;
        std::memcpy(&x, d + i, 64);
        v -= x;
        if constexpr (weighted) {
            std::memcpy(&x, w + i, 64);
            v *= x;
        }
    }
};

// pairwiseSquares of the residuals, each computed where it is read.
template <Term term, bool weighted, bool scaled = false>
double pairwiseResiduals(const double *m, const double *t, double c, const double *d,
                         const double *w, size_t n, double s = 1)
{
    return pairwiseOf(Residuals<term, weighted, scaled>{m, t, c, d, w, s}, 0, n);
}

} // namespace

double residualSquares(std::span<const double> model, std::span<const double> term,
                       std::span<const double> data, std::span<const double> weights)
{
    const double *m = model.data(), *t = term.data(), *d = data.data(), *w = weights.data();
    const size_t n = model.size();
    return numpy::bufferedParts(n, [&](size_t from, size_t count) {
        const double *tf = term.empty() ? t : t + from, *wf = weights.empty() ? w : w + from;
        if (term.empty())
            return weights.empty()
                       ? pairwiseResiduals<None, false>(m + from, tf, 0, d + from, wf, count)
                       : pairwiseResiduals<None, true>(m + from, tf, 0, d + from, wf, count);
        return weights.empty()
                   ? pairwiseResiduals<Array, false>(m + from, tf, 0, d + from, wf, count)
                   : pairwiseResiduals<Array, true>(m + from, tf, 0, d + from, wf, count);
    });
}

double residualSquares(std::span<const double> model, double term, std::span<const double> data,
                       std::span<const double> weights)
{
    const double *m = model.data(), *d = data.data(), *w = weights.data();
    const size_t n = model.size();
    return numpy::bufferedParts(n, [&](size_t from, size_t count) {
        const double *wf = weights.empty() ? w : w + from;
        return weights.empty()
                   ? pairwiseResiduals<Scalar, false>(m + from, nullptr, term, d + from, wf, count)
                   : pairwiseResiduals<Scalar, true>(m + from, nullptr, term, d + from, wf, count);
    });
}

double scaledResidualSquares(double scale, std::span<const double> shape,
                             std::span<const double> term, std::span<const double> data,
                             std::span<const double> weights)
{
    const double *m = shape.data(), *t = term.data(), *d = data.data(), *w = weights.data();
    return numpy::bufferedParts(shape.size(), [&](size_t from, size_t count) {
        const double *tf = term.empty() ? t : t + from, *wf = weights.empty() ? w : w + from;
        if (term.empty())
            return weights.empty() ? pairwiseResiduals<None, false, true>(m + from, tf, 0, d + from,
                                                                          wf, count, scale)
                                   : pairwiseResiduals<None, true, true>(m + from, tf, 0, d + from,
                                                                         wf, count, scale);
        return weights.empty() ? pairwiseResiduals<Array, false, true>(m + from, tf, 0, d + from,
                                                                       wf, count, scale)
                               : pairwiseResiduals<Array, true, true>(m + from, tf, 0, d + from, wf,
                                                                      count, scale);
    });
}

double scaledResidualSquares(double scale, std::span<const double> shape, double term,
                             std::span<const double> data, std::span<const double> weights)
{
    const double *m = shape.data(), *d = data.data(), *w = weights.data();
    return numpy::bufferedParts(shape.size(), [&](size_t from, size_t count) {
        const double *wf = weights.empty() ? w : w + from;
        return weights.empty() ? pairwiseResiduals<Scalar, false, true>(m + from, nullptr, term,
                                                                        d + from, wf, count, scale)
                               : pairwiseResiduals<Scalar, true, true>(m + from, nullptr, term,
                                                                       d + from, wf, count, scale);
    });
}

ORVANE_CLONES bool residualsInto(std::span<const double> model, std::span<const double> term,
                                 std::span<const double> data, std::span<const double> weights,
                                 std::span<double> out, bool *residualsFinite)
{
    const double *m = model.data(), *t = term.data(), *d = data.data();
    const double *w = weights.empty() ? nullptr : weights.data();
    double *o = out.data();
    const size_t n = model.size();
    if (term.empty())
        return residualsWith<None>(m, t, 0, d, w, o, n, residualsFinite);
    return residualsWith<Array>(m, t, 0, d, w, o, n, residualsFinite);
}

ORVANE_CLONES bool residualsInto(std::span<const double> model, double term,
                                 std::span<const double> data, std::span<const double> weights,
                                 std::span<double> out, bool *residualsFinite)
{
    const double *m = model.data(), *d = data.data();
    const double *w = weights.empty() ? nullptr : weights.data();
    double *o = out.data();
    const size_t n = model.size();
    return residualsWith<Scalar>(m, nullptr, term, d, w, o, n, residualsFinite);
}

ORVANE_CLONES bool scaledResidualsInto(double scale, std::span<const double> shape,
                                       std::span<const double> term, std::span<const double> data,
                                       std::span<const double> weights, std::span<double> out,
                                       bool *residualsFinite)
{
    const double *m = shape.data(), *t = term.data(), *d = data.data();
    const double *w = weights.empty() ? nullptr : weights.data();
    double *o = out.data();
    const size_t n = shape.size();
    if (term.empty())
        return residualsWith<None, true>(m, t, 0, d, w, o, n, residualsFinite, scale);
    return residualsWith<Array, true>(m, t, 0, d, w, o, n, residualsFinite, scale);
}

ORVANE_CLONES bool scaledResidualsInto(double scale, std::span<const double> shape, double term,
                                       std::span<const double> data,
                                       std::span<const double> weights, std::span<double> out,
                                       bool *residualsFinite)
{
    const double *m = shape.data(), *d = data.data();
    const double *w = weights.empty() ? nullptr : weights.data();
    return residualsWith<Scalar, true>(m, nullptr, term, d, w, out.data(), shape.size(),
                                       residualsFinite, scale);
}

namespace {

double pairwiseFrom(size_t from, size_t n, size_t most,
                    const std::function<double(size_t, size_t)> &part)
{
    if (n <= most)
        return part(from, n);
    size_t n2 = n / 2;
    n2 -= n2 % 8;
    const double left = pairwiseFrom(from, n2, most, part);
    return left + pairwiseFrom(from + n2, n - n2, most, part);
}

} // namespace

double pairwiseParts(size_t n, size_t most, const std::function<double(size_t, size_t)> &part)
{
    // a part never spans two of numpy's reduction buffers
    const size_t capped = std::clamp<size_t>(most, 128, numpy::kReduceBuffer);
    return numpy::bufferedParts(
        n, [&](size_t from, size_t count) { return pairwiseFrom(from, count, capped, part); });
}

ORVANE_CLONES bool allFinite(std::span<const double> v)
{
    const double *p = v.data();
    const size_t n = v.size();
    long long finite = 1; // as wide as the lanes
#pragma omp simd reduction(& : finite)
    for (size_t i = 0; i < n; ++i)
        finite &= std::fabs(p[i]) <= kMax;
    return finite != 0;
}

} // namespace orvane::fit
