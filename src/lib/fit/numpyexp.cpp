#include "lib/fit/numpyexp_p.h"

#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ORVANE_NUMPY_EXP 1
#endif

namespace orvane::fit::detail {

namespace {

double fromBits(uint64_t b)
{
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}

uint64_t toBits(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}

// 2^(j/64) as a rounded value and its remainder, j = 0..63, for the scalar pass.
constexpr uint64_t kWide[128] = {
    0x3ff0000000000000, 0x0000000000000000, 0x3ff02c9a3e778061, 0xbc7160139cd8dc5d,
    0x3ff059b0d3158574, 0x3c8cd2523567f613, 0x3ff0874518759bc8, 0x3c60f74e61e6c861,
    0x3ff0b5586cf9890f, 0x3c979aa65d837b6d, 0x3ff0e3ec32d3d1a2, 0x3c3ebe3d702f9cd1,
    0x3ff11301d0125b51, 0xbc9556522a2fbd0e, 0x3ff1429aaea92de0, 0xbc91c923b9d5f416,
    0x3ff172b83c7d517b, 0xbc801b15eaa59348, 0x3ff1a35beb6fcb75, 0x3c8b898c3f1353bf,
    0x3ff1d4873168b9aa, 0x3c9aecf73e3a2f60, 0x3ff2063b88628cd6, 0x3c8a6f4144a6c38d,
    0x3ff2387a6e756238, 0x3c968efde3a8a894, 0x3ff26b4565e27cdd, 0x3c80472b981fe7f2,
    0x3ff29e9df51fdee1, 0x3c82f7e16d09ab31, 0x3ff2d285a6e4030b, 0x3c8b3782720c0ab4,
    0x3ff306fe0a31b715, 0x3c834d754db0abb6, 0x3ff33c08b26416ff, 0x3c8fdd395dd3f84a,
    0x3ff371a7373aa9cb, 0xbc924aedcc4b5068, 0x3ff3a7db34e59ff7, 0xbc71d1e83e9436d2,
    0x3ff3dea64c123422, 0x3c859f48a72a4c6d, 0x3ff4160a21f72e2a, 0xbc58a78f4817895b,
    0x3ff44e086061892d, 0x3c4363ed60c2ac11, 0x3ff486a2b5c13cd0, 0x3c6ecce1daa10379,
    0x3ff4bfdad5362a27, 0x3c7690cebb7aafb0, 0x3ff4f9b2769d2ca7, 0xbc8f94340071a38e,
    0x3ff5342b569d4f82, 0xbc78dec6bd0f385f, 0x3ff56f4736b527da, 0x3c93350518fdd78e,
    0x3ff5ab07dd485429, 0x3c9063e1e21c5409, 0x3ff5e76f15ad2148, 0x3c9432e62b64c035,
    0x3ff6247eb03a5585, 0xbc8c33c53bef4da8, 0x3ff6623882552225, 0xbc93cedd78565858,
    0x3ff6a09e667f3bcd, 0xbc93b3efbf5e2228, 0x3ff6dfb23c651a2f, 0xbc6367efb86da9ee,
    0x3ff71f75e8ec5f74, 0xbc781f647e5a3ecf, 0x3ff75feb564267c9, 0xbc8619321e55e68a,
    0x3ff7a11473eb0187, 0xbc7b32dcb94da51d, 0x3ff7e2f336cf4e62, 0x3c65ebe1abd66c55,
    0x3ff82589994cce13, 0xbc9369b6f13b3734, 0x3ff868d99b4492ed, 0xbc94d450d872576e,
    0x3ff8ace5422aa0db, 0x3c8db72fc1f0eab4, 0x3ff8f1ae99157736, 0x3c7bf68359f35f44,
    0x3ff93737b0cdc5e5, 0xbc5da9b88b6c1e29, 0x3ff97d829fde4e50, 0xbc92434322f4f9aa,
    0x3ff9c49182a3f090, 0x3c71affc2b91ce27, 0x3ffa0c667b5de565, 0xbc87c50422622263,
    0x3ffa5503b23e255d, 0xbc91bbd1d3bcbb15, 0x3ffa9e6b5579fdbf, 0x3c8469846e735ab3,
    0x3ffae89f995ad3ad, 0x3c8c1a7792cb3387, 0x3ffb33a2b84f15fb, 0xbc55c3d956dcaeba,
    0x3ffb7f76f2fb5e47, 0xbc68d6f438ad9334, 0x3ffbcc1e904bc1d2, 0x3c74ffd70a5fddcd,
    0x3ffc199bdd85529c, 0x3c736eae30af0cb3, 0x3ffc67f12e57d14b, 0x3c84e08fd10959ac,
    0x3ffcb720dcef9069, 0x3c676b2c6c921968, 0x3ffd072d4a07897c, 0xbc8fad5d3ffffa6f,
    0x3ffd5818dcfba487, 0x3c74a385a63d07a7, 0x3ffda9e603db3285, 0x3c8e5a50d5c192ac,
    0x3ffdfc97337b9b5f, 0xbc82d52107b43e1f, 0x3ffe502ee78b3ff6, 0x3c74b604603a88d3,
    0x3ffea4afa2a490da, 0xbc8ff7128fd391f0, 0x3ffefa1bee615a27, 0x3c8ec3bc41aa2008,
    0x3fff50765b6e4540, 0x3c8a64a931d185ee, 0x3fffa7c1819e90d8, 0x3c77893b4d91cd9d};

// 2^(j/16), j = 0..15, for the vector path.
[[maybe_unused]] constexpr uint64_t kNarrow[16] = {
    0x3ff0000000000000, 0x3ff0b5586cf9890f, 0x3ff172b83c7d517b, 0x3ff2387a6e756238,
    0x3ff306fe0a31b715, 0x3ff3dea64c123422, 0x3ff4bfdad5362a27, 0x3ff5ab07dd485429,
    0x3ff6a09e667f3bcd, 0x3ff7a11473eb0187, 0x3ff8ace5422aa0db, 0x3ff9c49182a3f090,
    0x3ffae89f995ad3ad, 0x3ffc199bdd85529c, 0x3ffd5818dcfba487, 0x3ffea4afa2a490da};

// Past these exp is +inf and +0 on the scalar pass.
constexpr double kTop = 0x1.62e42fefa39efp+9, kBottom = -0x1.74910d52d3051p+9;
// Exponents of this magnitude or more leave the vector path.
[[maybe_unused]] constexpr double kEdge = 0x1.61da04cbafe44p+9;

} // namespace

// Each step rounds on its own (no contraction in this file), in the order numpy's takes them;
// below -708.4 the result is put together in two halves so that it rounds once into the
// subnormals.
double numpyExpEdge(double x)
{
    if (x != x)
        return x + x;
    if (x > kTop)
        return std::numeric_limits<double>::infinity();
    if (x < kBottom)
        return 0.0;
    const double shifted = x * 0x1.71547652b82fep+6 + 0x1.8p52;
    const uint32_t k = uint32_t(toBits(shifted));
    const unsigned j = k & 63;
    const double kd = shifted - 0x1.8p52;
    double r = x - kd * 0x1.62e42fefa0000p-7;
    r = r - kd * 0x1.cf79abc9e3b3ap-46;
    double p = 0x1.6c16a1c2a3ffdp-10 * r;
    p += 0x1.111123aaf20d3p-7;
    p *= r;
    p += 0x1.5555555558fccp-5;
    p *= r;
    p += 0x1.55555555548f8p-3;
    p *= r;
    p += 0.5;
    p *= r;
    p *= r;
    p += r;
    const double hi = fromBits(kWide[2 * j]);
    p += fromBits(kWide[2 * j + 1]);
    p *= hi;
    // the power of two's biased exponent, as an 11-bit field
    const uint32_t m = k >> 6;
    if (x < -0x1.6232bdd7abcd2p+9) {
        const uint32_t e = (m + 0x43b) & 0x7ff; // 2^60 times the power
        const double scale = fromBits(uint64_t(e) << 52);
        const double low = p * scale, high = hi * scale, sum = high + low;
        if (e <= 50)
            return sum * 0x1p-60;
        const double err = (high - sum) + low;
        const double split = sum * 0x1.8p32, top = (sum + split) - split;
        const double rest = err + (sum - top);
        return top * 0x1p-60 + rest * 0x1p-60;
    }
    const uint32_t e = (m + 0x3ff) & 0x7ff;
    p += hi;
    if (e > 0x7fe)
        return p * fromBits(uint64_t((e - 1) & 0x7ff) << 52) * 2.0;
    return p * fromBits(uint64_t(e) << 52);
}

#ifdef ORVANE_NUMPY_EXP

// numpy takes this exp where it dispatches to AVX512_SKX (F, CD, BW, DQ, VL); with AVX-512 F
// alone it runs another one of its own.
bool numpyExpAvailable()
{
    static const bool has =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512cd") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl");
    return has;
}

namespace {

#define ORVANE_AVX512 [[gnu::target("avx512f"), gnu::always_inline]] inline

// exp of eight lanes; `edge` gets the lanes the scalar pass must redo. The first step rounds
// toward zero, so its low four bits are the sixteenths of floor(x log2 e) that pick 2^(j/16).
ORVANE_AVX512 __m512d exp8(__m512d x, __mmask8 &edge)
{
    const __m512d shift = _mm512_set1_pd(0x1.8000000003ff0p+48);
    const __m512d z = _mm512_fmadd_round_pd(x, _mm512_set1_pd(0x1.71547652b82fep+0), shift,
                                            _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m512d n = _mm512_sub_pd(z, shift);
    const __m512d magnitude = _mm512_castsi512_pd(
        _mm512_and_epi64(_mm512_castpd_si512(x), _mm512_set1_epi64(0x7fffffffffffffff)));
    edge = _mm512_cmp_pd_mask(magnitude, _mm512_set1_pd(kEdge), _CMP_GE_OQ);
    const __m512d t = _mm512_permutex2var_pd(
        _mm512_loadu_pd(reinterpret_cast<const double *>(kNarrow)), _mm512_castpd_si512(z),
        _mm512_loadu_pd(reinterpret_cast<const double *>(kNarrow + 8)));
    __m512d r = _mm512_fnmadd_pd(n, _mm512_set1_pd(0x1.62e42fefa39efp-1), x);
    r = _mm512_fnmadd_pd(_mm512_set1_pd(0x1.abc9e3b39803fp-56), n, r);
    // numpy clears bit 62 here (a no-op for every lane the vector path keeps)
    r = _mm512_castsi512_pd(
        _mm512_and_epi64(_mm512_castpd_si512(r), _mm512_set1_epi64(int64_t(0xbfffffffffffffff))));
    const __m512d r2 = _mm512_mul_pd(r, r);
    const __m512d p1 = _mm512_fmadd_pd(_mm512_set1_pd(0x1.72eb5ef0d213dp-10), r,
                                       _mm512_set1_pd(0x1.1106603d97c00p-7));
    const __m512d p2 = _mm512_fmadd_pd(_mm512_set1_pd(0x1.555564bb4f5f0p-5), r,
                                       _mm512_set1_pd(0x1.5555554b508a2p-3));
    const __m512d r3 = _mm512_mul_pd(r2, r);
    const __m512d p3 = _mm512_fmadd_pd(r2, _mm512_set1_pd(0x1.0000000002622p-1), r);
    __m512d p = _mm512_fmadd_pd(r2, p1, p2);
    p = _mm512_fmadd_pd(r3, p, p3);
    p = _mm512_fmadd_pd(t, p, t);
    // (the zero-masked form: GCC 12 takes the plain one's undefined source for uninitialised)
    return _mm512_maskz_scalef_pd(0xff, p, n);
}

// out = scale * exp(e) (scale left out when not `scaled`) in the lanes of `lanes`.
template <bool scaled>
ORVANE_AVX512 void store(__m512d e, __mmask8 lanes, double scale, double *out)
{
    __mmask8 edge;
    __m512d y = exp8(e, edge);
    edge &= lanes;
    if (edge) [[unlikely]] {
        // the ends of the scalar pass without it, +inf above and +0 below (infinities
        // included), so that a narrow peak's far tails stay vectors
        const __mmask8 over = _mm512_cmp_pd_mask(e, _mm512_set1_pd(kTop), _CMP_GT_OQ);
        const __mmask8 under = _mm512_cmp_pd_mask(e, _mm512_set1_pd(kBottom), _CMP_LT_OQ);
        y = _mm512_mask_blend_pd(over, y, _mm512_set1_pd(std::numeric_limits<double>::infinity()));
        y = _mm512_mask_blend_pd(under, y, _mm512_setzero_pd());
        edge &= ~(over | under);
    }
    if constexpr (scaled)
        y = _mm512_mul_pd(_mm512_set1_pd(scale), y);
    _mm512_mask_storeu_pd(out, lanes, y);
    if (edge) [[unlikely]] {
        alignas(64) double es[8];
        _mm512_store_pd(es, e);
        for (unsigned l = 0; l < 8; ++l)
            if (edge >> l & 1)
                out[l] = scaled ? scale * numpyExpEdge(es[l]) : numpyExpEdge(es[l]);
    }
}

ORVANE_AVX512 __mmask8 lanesFrom(size_t i, size_t n)
{
    return n - i >= 8 ? __mmask8(0xff) : __mmask8((1u << (n - i)) - 1);
}

// Vectors whose exponents are worked out ahead of their exp: a division's latency would
// otherwise hold each exp back, and the processor's window fills with waiting steps long
// before the next division can start (measured: a third more time per point).
constexpr size_t kAhead = 8;

// out[i] = scale * exp(exponent(i, lanes)) over n points, eight at a time.
template <bool scaled, class Exponent>
ORVANE_AVX512 void pipelined(size_t n, const Exponent &exponent, double scale, double *out)
{
    const size_t full = n / 8;
    size_t v = 0;
    if (full >= kAhead) {
        __m512d e[kAhead];
        for (size_t k = 0; k < kAhead; ++k)
            e[k] = exponent(8 * k, __mmask8(0xff));
        for (; v + 2 * kAhead <= full; v += kAhead)
            for (size_t k = 0; k < kAhead; ++k) {
                store<scaled>(e[k], 0xff, scale, out + 8 * (v + k));
                e[k] = exponent(8 * (v + kAhead + k), __mmask8(0xff));
            }
        for (size_t k = 0; k < kAhead; ++k)
            store<scaled>(e[k], 0xff, scale, out + 8 * (v + k));
        v += kAhead;
    }
    for (size_t i = 8 * v; i < n; i += 8) {
        const __mmask8 lanes = lanesFrom(i, n);
        store<scaled>(exponent(i, lanes), lanes, scale, out + i);
    }
}

// -(x - center)^2 / den, the bits of -d * d / den (a NaN's sign as the compiler gives the
// scalar form).
struct GaussianExponent {
    const double *x;
    __m512d center, den;
    ORVANE_AVX512 __m512d operator()(size_t i, __mmask8 lanes) const
    {
        const __m512d dx = _mm512_sub_pd(_mm512_maskz_loadu_pd(lanes, x + i), center);
        const __m512i sign = _mm512_set1_epi64(int64_t(0x8000000000000000));
        return _mm512_div_pd(
            _mm512_castsi512_pd(_mm512_xor_epi64(_mm512_castpd_si512(_mm512_mul_pd(dx, dx)), sign)),
            den);
    }
};

// (shift - x) / divisor
struct QuotientExponent {
    const double *x;
    __m512d shift, divisor;
    ORVANE_AVX512 __m512d operator()(size_t i, __mmask8 lanes) const
    {
        return _mm512_div_pd(_mm512_sub_pd(shift, _mm512_maskz_loadu_pd(lanes, x + i)), divisor);
    }
};

template <bool scaled>
[[gnu::target("avx512f")]] void gaussianWith(const double *x, size_t n, double center, double den,
                                             double scale, double *out)
{
    pipelined<scaled>(n, GaussianExponent{x, _mm512_set1_pd(center), _mm512_set1_pd(den)}, scale,
                      out);
}

template <bool scaled>
[[gnu::target("avx512f")]] void quotientWith(const double *x, size_t n, double shift,
                                             double divisor, double scale, double *out)
{
    pipelined<scaled>(n, QuotientExponent{x, _mm512_set1_pd(shift), _mm512_set1_pd(divisor)}, scale,
                      out);
}

} // namespace

[[gnu::target("avx512f")]] void numpyExp(double *p, size_t n)
{
    for (size_t i = 0; i < n; i += 8) {
        const __mmask8 lanes = lanesFrom(i, n);
        store<false>(_mm512_maskz_loadu_pd(lanes, p + i), lanes, 1.0, p + i);
    }
}

// A scale of one (a shape kept apart from its scale) is left out: 1 * y is y.
void numpyGaussian(const double *x, size_t n, double center, double den, double scale, double *out)
{
    if (scale == 1.0)
        gaussianWith<false>(x, n, center, den, scale, out);
    else
        gaussianWith<true>(x, n, center, den, scale, out);
}

void numpyExpQuotient(const double *x, size_t n, double shift, double divisor, double scale,
                      double *out)
{
    if (scale == 1.0)
        quotientWith<false>(x, n, shift, divisor, scale, out);
    else
        quotientWith<true>(x, n, shift, divisor, scale, out);
}

#else

bool numpyExpAvailable()
{
    return false;
}

// Never reached: callers ask numpyExpAvailable first.
void numpyExp(double *, size_t) {}
void numpyGaussian(const double *, size_t, double, double, double, double *) {}
void numpyExpQuotient(const double *, size_t, double, double, double, double *) {}

#endif

} // namespace orvane::fit::detail
