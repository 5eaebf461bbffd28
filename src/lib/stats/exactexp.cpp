/*
 * Computes exp for four doubles at once with AVX2 and FMA, and from it four Gaussian kernel sums
 * side by side, with the bits std::exp would give. expInRange does the arithmetic and holds only
 * for the lanes inRange accepts; exp4Avx and sums4Avx use the two together and settle the other
 * lanes in scalar code. agreesWithLibrary drives exp4Avx over many probes, and vectorExpUsable
 * keeps that verdict after asking the processor for the instructions. Callers must ask
 * vectorExpUsable before gaussianSums4 or exp4. In builds without the vector code it answers false
 * and both functions throw.
 */
#include "lib/stats/exactexp_p.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Set for the build, not for the machine: it says the compiler can emit the vector code. Whether
// the processor can run it is settled at run time in vectorExpUsable.
#define ORVANE_VECTOR_EXP 1
#endif

namespace orvane::stats::detail {

#ifdef ORVANE_VECTOR_EXP
namespace {

// The C library's exp (its table-driven algorithm with 128 steps a doubling): 128/ln2, the two
// parts of ln2/128, the polynomial's coefficients, the rounding shift, and for each step k what
// the double nearest 2^(k/128) misses of it, relative (tab[2k]), beside that double's bits less
// k << 45 (tab[2k + 1]).
constexpr uint64_t kInvLn2N = 0x40671547652b82feull;
constexpr uint64_t kNegLn2HiN = 0xbf762e42fefa0000ull;
constexpr uint64_t kNegLn2LoN = 0xbd0cf79abc9e3b3aull;
constexpr uint64_t kC2 = 0x3fdffffffffffdbdull;
constexpr uint64_t kC3 = 0x3fc555555555543cull;
constexpr uint64_t kC4 = 0x3fa55555cf172b91ull;
constexpr uint64_t kC5 = 0x3f81111167a4d017ull;
constexpr uint64_t kShift = 0x4338000000000000ull;
alignas(64) constexpr uint64_t kTab[256] = {
    0x0000000000000000ull, 0x3ff0000000000000ull, 0x3c9b3b4f1a88bf6eull, 0x3feff63da9fb3335ull,
    0xbc7160139cd8dc5dull, 0x3fefec9a3e778061ull, 0xbc905e7a108766d1ull, 0x3fefe315e86e7f85ull,
    0x3c8cd2523567f613ull, 0x3fefd9b0d3158574ull, 0xbc8bce8023f98efaull, 0x3fefd06b29ddf6deull,
    0x3c60f74e61e6c861ull, 0x3fefc74518759bc8ull, 0x3c90a3e45b33d399ull, 0x3fefbe3ecac6f383ull,
    0x3c979aa65d837b6dull, 0x3fefb5586cf9890full, 0x3c8eb51a92fdeffcull, 0x3fefac922b7247f7ull,
    0x3c3ebe3d702f9cd1ull, 0x3fefa3ec32d3d1a2ull, 0xbc6a033489906e0bull, 0x3fef9b66affed31bull,
    0xbc9556522a2fbd0eull, 0x3fef9301d0125b51ull, 0xbc5080ef8c4eea55ull, 0x3fef8abdc06c31ccull,
    0xbc91c923b9d5f416ull, 0x3fef829aaea92de0ull, 0x3c80d3e3e95c55afull, 0x3fef7a98c8a58e51ull,
    0xbc801b15eaa59348ull, 0x3fef72b83c7d517bull, 0xbc8f1ff055de323dull, 0x3fef6af9388c8deaull,
    0x3c8b898c3f1353bfull, 0x3fef635beb6fcb75ull, 0xbc96d99c7611eb26ull, 0x3fef5be084045cd4ull,
    0x3c9aecf73e3a2f60ull, 0x3fef54873168b9aaull, 0xbc8fe782cb86389dull, 0x3fef4d5022fcd91dull,
    0x3c8a6f4144a6c38dull, 0x3fef463b88628cd6ull, 0x3c807a05b0e4047dull, 0x3fef3f49917ddc96ull,
    0x3c968efde3a8a894ull, 0x3fef387a6e756238ull, 0x3c875e18f274487dull, 0x3fef31ce4fb2a63full,
    0x3c80472b981fe7f2ull, 0x3fef2b4565e27cddull, 0xbc96b87b3f71085eull, 0x3fef24dfe1f56381ull,
    0x3c82f7e16d09ab31ull, 0x3fef1e9df51fdee1ull, 0xbc3d219b1a6fbffaull, 0x3fef187fd0dad990ull,
    0x3c8b3782720c0ab4ull, 0x3fef1285a6e4030bull, 0x3c6e149289cecb8full, 0x3fef0cafa93e2f56ull,
    0x3c834d754db0abb6ull, 0x3fef06fe0a31b715ull, 0x3c864201e2ac744cull, 0x3fef0170fc4cd831ull,
    0x3c8fdd395dd3f84aull, 0x3feefc08b26416ffull, 0xbc86a3803b8e5b04ull, 0x3feef6c55f929ff1ull,
    0xbc924aedcc4b5068ull, 0x3feef1a7373aa9cbull, 0xbc9907f81b512d8eull, 0x3feeecae6d05d866ull,
    0xbc71d1e83e9436d2ull, 0x3feee7db34e59ff7ull, 0xbc991919b3ce1b15ull, 0x3feee32dc313a8e5ull,
    0x3c859f48a72a4c6dull, 0x3feedea64c123422ull, 0xbc9312607a28698aull, 0x3feeda4504ac801cull,
    0xbc58a78f4817895bull, 0x3feed60a21f72e2aull, 0xbc7c2c9b67499a1bull, 0x3feed1f5d950a897ull,
    0x3c4363ed60c2ac11ull, 0x3feece086061892dull, 0x3c9666093b0664efull, 0x3feeca41ed1d0057ull,
    0x3c6ecce1daa10379ull, 0x3feec6a2b5c13cd0ull, 0x3c93ff8e3f0f1230ull, 0x3feec32af0d7d3deull,
    0x3c7690cebb7aafb0ull, 0x3feebfdad5362a27ull, 0x3c931dbdeb54e077ull, 0x3feebcb299fddd0dull,
    0xbc8f94340071a38eull, 0x3feeb9b2769d2ca7ull, 0xbc87deccdc93a349ull, 0x3feeb6daa2cf6642ull,
    0xbc78dec6bd0f385full, 0x3feeb42b569d4f82ull, 0xbc861246ec7b5cf6ull, 0x3feeb1a4ca5d920full,
    0x3c93350518fdd78eull, 0x3feeaf4736b527daull, 0x3c7b98b72f8a9b05ull, 0x3feead12d497c7fdull,
    0x3c9063e1e21c5409ull, 0x3feeab07dd485429ull, 0x3c34c7855019c6eaull, 0x3feea9268a5946b7ull,
    0x3c9432e62b64c035ull, 0x3feea76f15ad2148ull, 0xbc8ce44a6199769full, 0x3feea5e1b976dc09ull,
    0xbc8c33c53bef4da8ull, 0x3feea47eb03a5585ull, 0xbc845378892be9aeull, 0x3feea34634ccc320ull,
    0xbc93cedd78565858ull, 0x3feea23882552225ull, 0x3c5710aa807e1964ull, 0x3feea155d44ca973ull,
    0xbc93b3efbf5e2228ull, 0x3feea09e667f3bcdull, 0xbc6a12ad8734b982ull, 0x3feea012750bdabfull,
    0xbc6367efb86da9eeull, 0x3fee9fb23c651a2full, 0xbc80dc3d54e08851ull, 0x3fee9f7df9519484ull,
    0xbc781f647e5a3ecfull, 0x3fee9f75e8ec5f74ull, 0xbc86ee4ac08b7db0ull, 0x3fee9f9a48a58174ull,
    0xbc8619321e55e68aull, 0x3fee9feb564267c9ull, 0x3c909ccb5e09d4d3ull, 0x3feea0694fde5d3full,
    0xbc7b32dcb94da51dull, 0x3feea11473eb0187ull, 0x3c94ecfd5467c06bull, 0x3feea1ed0130c132ull,
    0x3c65ebe1abd66c55ull, 0x3feea2f336cf4e62ull, 0xbc88a1c52fb3cf42ull, 0x3feea427543e1a12ull,
    0xbc9369b6f13b3734ull, 0x3feea589994cce13ull, 0xbc805e843a19ff1eull, 0x3feea71a4623c7adull,
    0xbc94d450d872576eull, 0x3feea8d99b4492edull, 0x3c90ad675b0e8a00ull, 0x3feeaac7d98a6699ull,
    0x3c8db72fc1f0eab4ull, 0x3feeace5422aa0dbull, 0xbc65b6609cc5e7ffull, 0x3feeaf3216b5448cull,
    0x3c7bf68359f35f44ull, 0x3feeb1ae99157736ull, 0xbc93091fa71e3d83ull, 0x3feeb45b0b91ffc6ull,
    0xbc5da9b88b6c1e29ull, 0x3feeb737b0cdc5e5ull, 0xbc6c23f97c90b959ull, 0x3feeba44cbc8520full,
    0xbc92434322f4f9aaull, 0x3feebd829fde4e50ull, 0xbc85ca6cd7668e4bull, 0x3feec0f170ca07baull,
    0x3c71affc2b91ce27ull, 0x3feec49182a3f090ull, 0x3c6dd235e10a73bbull, 0x3feec86319e32323ull,
    0xbc87c50422622263ull, 0x3feecc667b5de565ull, 0x3c8b1c86e3e231d5ull, 0x3feed09bec4a2d33ull,
    0xbc91bbd1d3bcbb15ull, 0x3feed503b23e255dull, 0x3c90cc319cee31d2ull, 0x3feed99e1330b358ull,
    0x3c8469846e735ab3ull, 0x3feede6b5579fdbfull, 0xbc82dfcd978e9db4ull, 0x3feee36bbfd3f37aull,
    0x3c8c1a7792cb3387ull, 0x3feee89f995ad3adull, 0xbc907b8f4ad1d9faull, 0x3feeee07298db666ull,
    0xbc55c3d956dcaebaull, 0x3feef3a2b84f15fbull, 0xbc90a40e3da6f640ull, 0x3feef9728de5593aull,
    0xbc68d6f438ad9334ull, 0x3feeff76f2fb5e47ull, 0xbc91eee26b588a35ull, 0x3fef05b030a1064aull,
    0x3c74ffd70a5fddcdull, 0x3fef0c1e904bc1d2ull, 0xbc91bdfbfa9298acull, 0x3fef12c25bd71e09ull,
    0x3c736eae30af0cb3ull, 0x3fef199bdd85529cull, 0x3c8ee3325c9ffd94ull, 0x3fef20ab5fffd07aull,
    0x3c84e08fd10959acull, 0x3fef27f12e57d14bull, 0x3c63cdaf384e1a67ull, 0x3fef2f6d9406e7b5ull,
    0x3c676b2c6c921968ull, 0x3fef3720dcef9069ull, 0xbc808a1883ccb5d2ull, 0x3fef3f0b555dc3faull,
    0xbc8fad5d3ffffa6full, 0x3fef472d4a07897cull, 0xbc900dae3875a949ull, 0x3fef4f87080d89f2ull,
    0x3c74a385a63d07a7ull, 0x3fef5818dcfba487ull, 0xbc82919e2040220full, 0x3fef60e316c98398ull,
    0x3c8e5a50d5c192acull, 0x3fef69e603db3285ull, 0x3c843a59ac016b4bull, 0x3fef7321f301b460ull,
    0xbc82d52107b43e1full, 0x3fef7c97337b9b5full, 0xbc892ab93b470dc9ull, 0x3fef864614f5a129ull,
    0x3c74b604603a88d3ull, 0x3fef902ee78b3ff6ull, 0x3c83c5ec519d7271ull, 0x3fef9a51fbc74c83ull,
    0xbc8ff7128fd391f0ull, 0x3fefa4afa2a490daull, 0xbc8dae98e223747dull, 0x3fefaf482d8e67f1ull,
    0x3c8ec3bc41aa2008ull, 0x3fefba1bee615a27ull, 0x3c842b94c3a9eb32ull, 0x3fefc52b376bba97ull,
    0x3c8a64a931d185eeull, 0x3fefd0765b6e4540ull, 0xbc8e37bae43be3edull, 0x3fefdbfdad9cbe14ull,
    0x3c77893b4d91cd9dull, 0x3fefe7c1819e90d8ull, 0x3c5305c14160cc89ull, 0x3feff3c22b8f71f1ull,
};

// The constants are kept as bit patterns so that no decimal conversion can round them; memcpy is
// the defined way to read such a pattern as a double.
double bitsToDouble(uint64_t u)
{
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// The road the C library's fused exp takes for 2^-54 <= |x| < 512, in its order of roundings.
__attribute__((target("avx2,fma"))) __m256d expInRange(__m256d x)
{
    // The shift is 1.5 * 2^52, where neighbouring doubles are 1 apart. Adding it rounds x *
    // 128/ln2 to the nearest integer k and leaves k in the low bits of the sum, in two's
    // complement, so ki can serve as an integer without a conversion. For x = 1 the product is
    // about 184.66 and k is 185.
    const __m256d shift = _mm256_set1_pd(bitsToDouble(kShift));
    __m256d kd = _mm256_fmadd_pd(x, _mm256_set1_pd(bitsToDouble(kInvLn2N)), shift);
    const __m256i ki = _mm256_castpd_si256(kd);
    // Taking the shift off again leaves k as an ordinary double. ki had to be read before this,
    // while the integer still sat in the low bits.
    kd = _mm256_sub_pd(kd, shift);
    // r = x - k * ln2/128, at most about 0.0027 in size. The larger part of ln2/128 goes first and
    // the small part then supplies the digits it lacks; a single rounded constant would lose the
    // last bits of r when k is large.
    __m256d r = _mm256_fmadd_pd(kd, _mm256_set1_pd(bitsToDouble(kNegLn2HiN)), x);
    r = _mm256_fmadd_pd(kd, _mm256_set1_pd(bitsToDouble(kNegLn2LoN)), r);
    // k mod 128 picks the table step, and doubling it finds the pair: k = 185 gives step 57, with
    // its tail at index 114 and its bits at 115. The mask also works for negative k, as -1 gives
    // step 127.
    const __m256i at = _mm256_slli_epi64(_mm256_and_si256(ki, _mm256_set1_epi64x(127)), 1);
    const __m256d tail = _mm256_i64gather_pd(reinterpret_cast<const double *>(kTab), at, 8);
    // Shifting by 45 puts k / 128 into the exponent field, which starts at bit 52, and k mod 128
    // just below it. The table entry has that lower part subtracted beforehand, so adding the
    // whole of k << 45 restores it and raises the exponent: 185 << 45 is 57 << 45 plus one
    // doubling. The shift constant's own high bits fall off the top.
    const __m256i sbits = _mm256_add_epi64(
        _mm256_i64gather_epi64(reinterpret_cast<const long long *>(kTab + 1), at, 8),
        _mm256_slli_epi64(ki, 45));
    const __m256d p23 =
        _mm256_fmadd_pd(r, _mm256_set1_pd(bitsToDouble(kC3)), _mm256_set1_pd(bitsToDouble(kC2)));
    const __m256d rt = _mm256_add_pd(r, tail);
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d p45 =
        _mm256_fmadd_pd(r, _mm256_set1_pd(bitsToDouble(kC5)), _mm256_set1_pd(bitsToDouble(kC4)));
    // From here tmp builds up as tail + r + r^2 * p23 + r^4 * p45, close to exp(r) - 1 with the
    // table's error put right. Each fused step rounds once, so regrouping the terms, even into an
    // algebraically equal form, can change the last bit and make agreesWithLibrary fail.
    const __m256d t = _mm256_fmadd_pd(p23, r2, rt);
    const __m256d tmp = _mm256_fmadd_pd(_mm256_mul_pd(r2, r2), p45, t);
    const __m256d scale = _mm256_castsi256_pd(sbits);
    // scale + scale * tmp in one rounding. Below 512 in size, x keeps scale between about 2^-739
    // and 2^739, so it is a normal double and needs no care for overflow or subnormals.
    return _mm256_fmadd_pd(scale, tmp, scale);
}

// Lanes of x on the road above.
__attribute__((target("avx2,fma"))) int inRange(__m256d x)
{
    // Clearing the sign bit gives |x|. The comparisons are ordered, so a NaN lane counts as off
    // the road, and so does zero, being under 2^-54. The result has bit k set for lane k, 0xF when
    // all four qualify.
    const __m256d ax = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
    return _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(ax, _mm256_set1_pd(0x1p-54), _CMP_GE_OQ),
                                            _mm256_cmp_pd(ax, _mm256_set1_pd(512.0), _CMP_LT_OQ)));
}

// Stores all four vector results first, then overwrites the lanes that were off the road. Since in
// is read again after out is written, the two must not overlap. The target attribute lets this
// function use AVX2 and FMA whatever the build flags, so it may run only on a processor that has
// both.
__attribute__((target("avx2,fma"))) void exp4Avx(const double *in, double *out)
{
    const __m256d x = _mm256_loadu_pd(in);
    _mm256_storeu_pd(out, expInRange(x));
    const int road = inRange(x);
    for (int k = 0; k < 4; ++k)
        if (!(road >> k & 1))
            out[k] = std::exp(in[k]);
}

__attribute__((target("avx2,fma"))) void sums4Avx(const double *data, size_t n, const double *p,
                                                  double var, double *out)
{
    // Each lane belongs to one point, and each data value is broadcast to all four. Every lane
    // therefore adds its terms in data order, as a scalar loop over one point does; splitting the
    // data across lanes instead would change the rounding of the sums.
    const __m256d at = _mm256_loadu_pd(p);
    const __m256d v = _mm256_set1_pd(var);
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d sign = _mm256_set1_pd(-0.0);
    __m256d s = _mm256_setzero_pd();
    alignas(32) double a[4], e[4];
    for (size_t i = 0; i < n; ++i) {
        const __m256d d = _mm256_sub_pd(_mm256_set1_pd(data[i]), at);
        // -d * d / var / 2.0, as the scalar loop rounds it.
        const __m256d x =
            _mm256_div_pd(_mm256_div_pd(_mm256_mul_pd(_mm256_xor_pd(d, sign), d), v), two);
        __m256d y = expInRange(x);
        const int road = inRange(x);
        // A lane is off the road in ordinary use too. With var = 1, a value equal to the point
        // gives exponent 0 and takes std::exp for 1, a distance of 35 gives -612.5 and also takes
        // std::exp, and a distance of 40 gives -800 and adds 0. A NaN exponent fails the
        // comparison and adds 0, just as GaussianKde::densityAt skips it.
        if (road != 0xF) {
            // Exponents under -746 add nothing; the others off the road take the library's exp.
            _mm256_store_pd(a, x);
            _mm256_store_pd(e, y);
            for (int k = 0; k < 4; ++k)
                if (!(road >> k & 1))
                    e[k] = a[k] >= -746.0 ? std::exp(a[k]) : 0.0;
            y = _mm256_load_pd(e);
        }
        // Adding +0 leaves a sum of positive terms as it is.
        s = _mm256_add_pd(s, y);
    }
    _mm256_storeu_pd(out, s);
}

// Compares bits, not values within a tolerance, since callers mix vector and scalar results and
// rely on their being identical. One differing probe turns the whole vector road off.
bool agreesWithLibrary()
{
    // Every step of the table at several places within it, both ends of the road, and values
    // spread over it.
    double in[4], out[4];
    size_t filled = 0;
    bool same = true;
    // Collects probes until four are waiting, then runs them through exp4Avx as one batch. A batch
    // that is not full is not checked yet.
    const auto probe = [&](double x) {
        in[filled++] = x;
        if (filled < 4)
            return;
        exp4Avx(in, out);
        for (int k = 0; k < 4; ++k) {
            const double want = std::exp(in[k]);
            same = same && std::memcmp(&want, &out[k], sizeof want) == 0;
        }
        filled = 0;
    };
    // One table step in x. The loop covers 12 doublings either side of zero, about -8.3 to 8.3,
    // and the fractions place probes at and near the rounding boundary between steps as well as at
    // the centre.
    const double step = std::log(2.0) / 128;
    for (int k = -128 * 12; k <= 128 * 12; ++k)
        for (double f : {-0.5, -0.3, 0.0, 0.2, 0.49})
            probe((k + f) * step);
    // A xorshift generator with a fixed seed, so every run tests the same values. The seed must
    // not be zero, or z would stay zero. The top 53 bits scaled by 2^-53 lie in [0, 1), which
    // gives probes from just above -512 up to 0, the sign that kernel exponents have.
    uint64_t z = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        z ^= z << 13;
        z ^= z >> 7;
        z ^= z << 17;
        probe(-511.999 * double(z >> 11) * 0x1p-53);
    }
    // The values nearest the limits of inRange: 2^-54 is the first one accepted, and
    // 511.99999999999994 is the last double below 512.
    for (double x :
         {-0x1p-54, -0x1p-53, 0x1p-54, -511.99999999999994, 511.99999999999994, -1.0, -0.5, 0.5})
        probe(x);
    // Pads the last batch with zeros so that it is run. The loops above make 15365 + 20000 + 8
    // probes, which leaves one waiting; without the padding it would go unchecked.
    while (filled != 0)
        probe(0.0);
    return same;
}

} // namespace

bool vectorExpUsable()
{
    // A static local is initialised once, even when several threads arrive together. The processor
    // is asked first because agreesWithLibrary itself executes AVX2 and FMA instructions.
    static const bool usable = [] {
        if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
            return false;
        return agreesWithLibrary();
    }();
    return usable;
}

void gaussianSums4(const double *data, size_t n, const double *p, double var, double *out)
{
    sums4Avx(data, n, p, var, out);
}

void exp4(const double *in, double *out)
{
    exp4Avx(in, out);
}

#else

bool vectorExpUsable()
{
    return false;
}

// Never called here (vectorExpUsable() is false): a caller that does is told so.
void gaussianSums4(const double *, size_t, const double *, double, double *)
{
    throw std::logic_error("gaussianSums4: no vector exp on this machine");
}

void exp4(const double *, double *)
{
    throw std::logic_error("exp4: no vector exp on this machine");
}

#endif

} // namespace orvane::stats::detail
