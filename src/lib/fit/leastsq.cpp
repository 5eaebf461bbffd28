// MINPACK lmdif (Garbow, Hillstrom, More, 1980) written out loop for loop, in the same order of
// floating-point operations as the Fortran that scipy builds, so that every iterate, every
// evaluation count and the returned Jacobian factorisation agree with scipy (unless the caller
// asks for fast sums). Matrices are
// column-major with leading dimension m, as in Fortran. Eigen's port is not used here: it
// swaps in a different pivoted QR and norm, which changes the iterates.
#include "lib/fit/leastsq.h"
#include "lib/fit/leastsq_p.h"
#include "lib/fit/wideclones_p.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace orvane::fit {

namespace {

// dpmpar's IEEE constants are rounded decimals, slightly off the true limits; the step of the
// difference Jacobian, sqrt(max(epsfcn, epsmch)), depends on them.
constexpr double kEpsmch = 2.22044604926e-16; // dpmpar(1)
constexpr double kDwarf = 2.22507385852e-308; // dpmpar(2)

// Fortran MAX/MIN on two reals as gfortran compiles them for x86 (maxsd/minsd): when either
// is NaN the second argument comes out. scipy's fits through NaN residuals depend on it.
inline double dmax1(double a, double b)
{
    return a > b ? a : b;
}
inline double dmin1(double a, double b)
{
    return a < b ? a : b;
}

// Euclidean norm guarding against overflow and underflow.
double enorm(int n, const double *x)
{
    constexpr double rdwarf = 3.834e-20;
    constexpr double rgiant = 1.304e19;
    double s1 = 0, s2 = 0, s3 = 0, x1max = 0, x3max = 0;
    const double agiant = rgiant / double(n);
    for (int i = 0; i < n; ++i) {
        const double xabs = std::fabs(x[i]);
        if (xabs > rdwarf && xabs < agiant) {
            s2 = s2 + xabs * xabs;
        } else if (xabs <= rdwarf) {
            if (xabs <= x3max) {
                if (xabs != 0) {
                    const double r = xabs / x3max;
                    s3 = s3 + r * r;
                }
            } else {
                const double r = x3max / xabs;
                s3 = 1.0 + s3 * (r * r);
                x3max = xabs;
            }
        } else {
            // NaN lands here too, as in the Fortran
            if (xabs <= x1max) {
                const double r = xabs / x1max;
                s1 = s1 + r * r;
            } else {
                const double r = x1max / xabs;
                s1 = 1.0 + s1 * (r * r);
                x1max = xabs;
            }
        }
    }
    if (s1 != 0)
        return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
    if (s2 != 0) {
        if (s2 >= x3max)
            return std::sqrt(s2 * (1.0 + (x3max / s2) * (x3max * s3)));
        return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
    }
    return x3max * std::sqrt(s3);
}

// The fast sums' loops in four-wide registers where the processor has them, the element-wise
// ones (a column's divisions most of all) eight-wide where it has AVX-512. The sums' lanes are
// written out, and nothing is contracted into fused multiply-adds, so every clone gives the
// same bits.

// Partial sums in this many interleaved lanes: the loops vectorise and their additions
// overlap.
constexpr int kLanes = 8;

double laneTotal(const double *s)
{
    return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

} // namespace

namespace detail {

double minpackNorm(int n, const double *x)
{
    return enorm(n, x);
}

// enorm's result in one vectorised pass when the largest value lies where MINPACK sums
// squares unscaled (smaller values then add what the scaled sums add, up to rounding), else
// enorm itself.
ORVANE_WIDE double fastNorm(int n, const double *x)
{
    // The lanes in vector types: written as arrays, the sum and the maximum together did not
    // vectorise.
    using V = double __attribute__((vector_size(4 * sizeof(double))));
    using M = long long __attribute__((vector_size(4 * sizeof(double))));
    static_assert(kLanes == 8);
    const M absMask = M{} + 0x7fffffffffffffffLL;
    V s0{}, s1{}, big0{}, big1{};
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        V v0, v1;
        std::memcpy(&v0, x + i, sizeof v0);
        std::memcpy(&v1, x + i + 4, sizeof v1);
        const V a0 = V(M(v0) & absMask), a1 = V(M(v1) & absMask);
        s0 += a0 * a0;
        s1 += a1 * a1;
        big0 = a0 > big0 ? a0 : big0; // maxpd, NaN rule included
        big1 = a1 > big1 ? a1 : big1;
    }
    double s[kLanes], big[kLanes];
    std::memcpy(s, &s0, sizeof s0);
    std::memcpy(s + 4, &s1, sizeof s1);
    std::memcpy(big, &big0, sizeof big0);
    std::memcpy(big + 4, &big1, sizeof big1);
    for (int k = 0; i < n; ++i, ++k) {
        const double a = std::fabs(x[i]);
        s[k] += a * a;
        big[k] = a > big[k] ? a : big[k];
    }
    double mx = big[0];
    for (int k = 1; k < kLanes; ++k)
        mx = big[k] > mx ? big[k] : mx;
    const double sum = laneTotal(s);
    // A NaN makes the sum NaN: enorm decides what comes out.
    constexpr double rdwarf = 3.834e-20, rgiant = 1.304e19;
    if (sum == sum && mx < rgiant / double(n) && (mx > rdwarf || mx == 0))
        return std::sqrt(sum);
    return enorm(n, x);
}

ORVANE_WIDE double fastDot(int n, const double *x, const double *y)
{
    double s[kLanes] = {};
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (int k = 0; k < kLanes; ++k)
            s[k] += x[i + k] * y[i + k];
    for (int k = 0; i < n; ++i, ++k)
        s[k] += x[i] * y[i];
    return laneTotal(s);
}

} // namespace detail

namespace {

using detail::fastDot;
using detail::fastNorm;

// The long sums of lmdif and qrfac: MINPACK's order, or the fast one.
struct Sums {
    bool fast = false;
    double norm(int n, const double *x) const { return fast ? fastNorm(n, x) : enorm(n, x); }
    double dot(int n, const double *x, const double *y) const
    {
        if (fast)
            return fastDot(n, x, y);
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum = sum + x[i] * y[i];
        return sum;
    }
};

// The element-wise loops of lmdif over the residuals: each element as the scalar loop forms it.
ORVANE_WIDE void differenceColumn(int m, const double *wa, const double *fvec, double h,
                                  double *out)
{
    for (int i = 0; i < m; ++i)
        out[i] = (wa[i] - fvec[i]) / h;
}

ORVANE_WIDE void addScaled(int len, const double *x, double factor, double *y)
{
    for (int i = 0; i < len; ++i)
        y[i] = y[i] + x[i] * factor;
}

// addScaled onto a copy of `from` made in the same pass.
ORVANE_WIDE void addScaledFrom(int len, const double *x, double factor, const double *from,
                               double *y)
{
    for (int i = 0; i < len; ++i)
        y[i] = from[i] + x[i] * factor;
}

// Up to this many later columns share one pass over a Householder vector.
constexpr int kBlock = 4;

// Column b's product with v in fastDot's lanes and order, for nb columns lda apart.
template <int NB>
[[gnu::always_inline]] inline void dotBlock(int len, const double *v, const double *c, int lda,
                                            double *out)
{
    // Vector-typed lanes, as in fastNorm: as arrays the accumulators went through the stack.
    using V = double __attribute__((vector_size(4 * sizeof(double))));
    V lo[NB] = {}, hi[NB] = {};
    int i = 0;
    for (; i + kLanes <= len; i += kLanes) {
        V v0, v1;
        std::memcpy(&v0, v + i, sizeof v0);
        std::memcpy(&v1, v + i + 4, sizeof v1);
        for (int b = 0; b < NB; ++b) {
            V c0, c1;
            std::memcpy(&c0, c + b * lda + i, sizeof c0);
            std::memcpy(&c1, c + b * lda + i + 4, sizeof c1);
            lo[b] += v0 * c0;
            hi[b] += v1 * c1;
        }
    }
    double s[NB][kLanes];
    for (int b = 0; b < NB; ++b) {
        std::memcpy(s[b], &lo[b], sizeof lo[b]);
        std::memcpy(s[b] + 4, &hi[b], sizeof hi[b]);
    }
    for (int k = 0; i < len; ++i, ++k)
        for (int b = 0; b < NB; ++b)
            s[b][k] += v[i] * c[b * lda + i];
    for (int b = 0; b < NB; ++b)
        out[b] = laneTotal(s[b]);
}

template <int NB>
[[gnu::always_inline]] inline void updateBlock(int len, const double *v, double *c, int lda,
                                               const double *temp)
{
    for (int i = 0; i < len; ++i)
        for (int b = 0; b < NB; ++b)
            c[b * lda + i] = c[b * lda + i] - temp[b] * v[i];
}

// Calls f(std::integral_constant<int, nb>) for a block of nb (1 to kBlock) columns.
template <class F> [[gnu::always_inline]] inline void withBlockWidth(int nb, F &&f)
{
    switch (nb) {
    case 1:
        return f(std::integral_constant<int, 1>());
    case 2:
        return f(std::integral_constant<int, 2>());
    case 3:
        return f(std::integral_constant<int, 3>());
    default:
        return f(std::integral_constant<int, kBlock>());
    }
}

// qrfac with the fast sums, for fits of a few parameters over long residual vectors: each
// Householder vector is read once for the products with all later columns and once more for
// their updates. No column's products or updates read another's, so the factor is the one the
// column-by-column loop gives with fastDot, bit for bit.
ORVANE_WIDE void qrfacWide(int m, int n, double *a, int lda, int *ipvt, double *rdiag,
                           double *acnorm, double *wa)
{
    for (int j = 0; j < n; ++j) {
        acnorm[j] = fastNorm(m, a + j * lda);
        rdiag[j] = acnorm[j];
        wa[j] = rdiag[j];
        ipvt[j] = j;
    }
    const int minmn = std::min(m, n);
    for (int j = 0; j < minmn; ++j) {
        int kmax = j;
        for (int k = j; k < n; ++k)
            if (rdiag[k] > rdiag[kmax])
                kmax = k;
        if (kmax != j) {
            double *cj = a + j * lda, *ck = a + kmax * lda;
            for (int i = 0; i < m; ++i) {
                const double t = cj[i];
                cj[i] = ck[i];
                ck[i] = t;
            }
            rdiag[kmax] = rdiag[j];
            wa[kmax] = wa[j];
            std::swap(ipvt[j], ipvt[kmax]);
        }
        const int len = m - j;
        double *v = a + j + j * lda;
        double ajnorm = fastNorm(len, v);
        if (ajnorm != 0) {
            if (v[0] < 0)
                ajnorm = -ajnorm;
            for (int i = 0; i < len; ++i)
                v[i] = v[i] / ajnorm;
            v[0] = v[0] + 1.0;
            for (int k0 = j + 1; k0 < n; k0 += kBlock) {
                double *c = a + j + k0 * lda;
                double sum[kBlock], temp[kBlock];
                const int nb = std::min(kBlock, n - k0);
                withBlockWidth(nb, [&](auto width) {
                    constexpr int w = decltype(width)::value;
                    dotBlock<w>(len, v, c, lda, sum);
                    for (int b = 0; b < w; ++b)
                        temp[b] = sum[b] / v[0];
                    updateBlock<w>(len, v, c, lda, temp);
                });
            }
            for (int k = j + 1; k < n; ++k) {
                if (rdiag[k] != 0) {
                    const double temp = a[j + k * lda] / rdiag[k];
                    rdiag[k] = rdiag[k] * std::sqrt(dmax1(0.0, 1.0 - temp * temp));
                    const double r = rdiag[k] / wa[k];
                    if (!(0.05 * (r * r) > kEpsmch)) {
                        rdiag[k] = fastNorm(m - j - 1, a + (j + 1) + k * lda);
                        wa[k] = rdiag[k];
                    }
                }
            }
        }
        rdiag[j] = -ajnorm;
    }
}

// Householder QR with column pivoting; ipvt is 0-based here.
void qrfac(int m, int n, double *a, int lda, int *ipvt, double *rdiag, double *acnorm, double *wa,
           Sums sums)
{
    if (sums.fast) {
        qrfacWide(m, n, a, lda, ipvt, rdiag, acnorm, wa);
        return;
    }
    for (int j = 0; j < n; ++j) {
        acnorm[j] = sums.norm(m, a + j * lda);
        rdiag[j] = acnorm[j];
        wa[j] = rdiag[j];
        ipvt[j] = j;
    }
    const int minmn = std::min(m, n);
    for (int j = 0; j < minmn; ++j) {
        int kmax = j;
        for (int k = j; k < n; ++k)
            if (rdiag[k] > rdiag[kmax])
                kmax = k;
        if (kmax != j) {
            for (int i = 0; i < m; ++i)
                std::swap(a[i + j * lda], a[i + kmax * lda]);
            rdiag[kmax] = rdiag[j];
            wa[kmax] = wa[j];
            std::swap(ipvt[j], ipvt[kmax]);
        }
        double ajnorm = sums.norm(m - j, a + j + j * lda);
        if (ajnorm != 0) {
            if (a[j + j * lda] < 0)
                ajnorm = -ajnorm;
            for (int i = j; i < m; ++i)
                a[i + j * lda] = a[i + j * lda] / ajnorm;
            a[j + j * lda] = a[j + j * lda] + 1.0;
            for (int k = j + 1; k < n; ++k) {
                const double sum = sums.dot(m - j, a + j + j * lda, a + j + k * lda);
                double temp = sum / a[j + j * lda];
                for (int i = j; i < m; ++i)
                    a[i + k * lda] = a[i + k * lda] - temp * a[i + j * lda];
                if (rdiag[k] != 0) {
                    temp = a[j + k * lda] / rdiag[k];
                    rdiag[k] = rdiag[k] * std::sqrt(dmax1(0.0, 1.0 - temp * temp));
                    const double r = rdiag[k] / wa[k];
                    if (!(0.05 * (r * r) > kEpsmch)) {
                        rdiag[k] = sums.norm(m - j - 1, a + (j + 1) + k * lda);
                        wa[k] = rdiag[k];
                    }
                }
            }
        }
        rdiag[j] = -ajnorm;
    }
}

void qrsolv(int n, double *r, int ldr, const int *ipvt, const double *diag, const double *qtb,
            double *x, double *sdiag, double *wa)
{
    for (int j = 0; j < n; ++j) {
        for (int i = j; i < n; ++i)
            r[i + j * ldr] = r[j + i * ldr];
        x[j] = r[j + j * ldr];
        wa[j] = qtb[j];
    }
    for (int j = 0; j < n; ++j) {
        const int l = ipvt[j];
        if (diag[l] != 0) {
            for (int k = j; k < n; ++k)
                sdiag[k] = 0;
            sdiag[j] = diag[l];
            double qtbpj = 0;
            for (int k = j; k < n; ++k) {
                if (sdiag[k] == 0)
                    continue;
                double sin, cos;
                if (std::fabs(r[k + k * ldr]) >= std::fabs(sdiag[k])) {
                    const double tan = sdiag[k] / r[k + k * ldr];
                    cos = 0.5 / std::sqrt(0.25 + 0.25 * (tan * tan));
                    sin = cos * tan;
                } else {
                    const double cotan = r[k + k * ldr] / sdiag[k];
                    sin = 0.5 / std::sqrt(0.25 + 0.25 * (cotan * cotan));
                    cos = sin * cotan;
                }
                r[k + k * ldr] = cos * r[k + k * ldr] + sin * sdiag[k];
                double temp = cos * wa[k] + sin * qtbpj;
                qtbpj = -sin * wa[k] + cos * qtbpj;
                wa[k] = temp;
                for (int i = k + 1; i < n; ++i) {
                    temp = cos * r[i + k * ldr] + sin * sdiag[i];
                    sdiag[i] = -sin * r[i + k * ldr] + cos * sdiag[i];
                    r[i + k * ldr] = temp;
                }
            }
        }
        sdiag[j] = r[j + j * ldr];
        r[j + j * ldr] = x[j];
    }
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        if (sdiag[j] == 0 && nsing == n)
            nsing = j;
        if (nsing < n)
            wa[j] = 0;
    }
    for (int k = 1; k <= nsing; ++k) {
        const int j = nsing - k;
        double sum = 0;
        for (int i = j + 1; i < nsing; ++i)
            sum = sum + r[i + j * ldr] * wa[i];
        wa[j] = (wa[j] - sum) / sdiag[j];
    }
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa[j];
}

void lmpar(int n, double *r, int ldr, const int *ipvt, const double *diag, const double *qtb,
           double delta, double &par, double *x, double *sdiag, double *wa1, double *wa2)
{
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        wa1[j] = qtb[j];
        if (r[j + j * ldr] == 0 && nsing == n)
            nsing = j;
        if (nsing < n)
            wa1[j] = 0;
    }
    for (int k = 1; k <= nsing; ++k) {
        const int j = nsing - k;
        wa1[j] = wa1[j] / r[j + j * ldr];
        const double temp = wa1[j];
        for (int i = 0; i < j; ++i)
            wa1[i] = wa1[i] - r[i + j * ldr] * temp;
    }
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa1[j];

    int iter = 0;
    for (int j = 0; j < n; ++j)
        wa2[j] = diag[j] * x[j];
    double dxnorm = enorm(n, wa2);
    double fp = dxnorm - delta;
    if (fp <= 0.1 * delta) {
        par = 0; // iter == 0
        return;
    }
    double parl = 0;
    if (nsing >= n) {
        for (int j = 0; j < n; ++j) {
            const int l = ipvt[j];
            wa1[j] = diag[l] * (wa2[l] / dxnorm);
        }
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int i = 0; i < j; ++i)
                sum = sum + r[i + j * ldr] * wa1[i];
            wa1[j] = (wa1[j] - sum) / r[j + j * ldr];
        }
        const double temp = enorm(n, wa1);
        parl = ((fp / delta) / temp) / temp;
    }
    for (int j = 0; j < n; ++j) {
        double sum = 0;
        for (int i = 0; i <= j; ++i)
            sum = sum + r[i + j * ldr] * qtb[i];
        wa1[j] = sum / diag[ipvt[j]];
    }
    const double gnorm = enorm(n, wa1);
    double paru = gnorm / delta;
    if (paru == 0)
        paru = kDwarf / dmin1(delta, 0.1);
    par = dmax1(par, parl);
    par = dmin1(par, paru);
    if (par == 0)
        par = gnorm / dxnorm;

    for (;;) {
        ++iter;
        if (par == 0)
            par = dmax1(kDwarf, 0.001 * paru);
        double temp = std::sqrt(par);
        for (int j = 0; j < n; ++j)
            wa1[j] = temp * diag[j];
        qrsolv(n, r, ldr, ipvt, wa1, qtb, x, sdiag, wa2);
        for (int j = 0; j < n; ++j)
            wa2[j] = diag[j] * x[j];
        dxnorm = enorm(n, wa2);
        temp = fp;
        fp = dxnorm - delta;
        if (std::fabs(fp) <= 0.1 * delta || (parl == 0 && fp <= temp && temp < 0) || iter == 10)
            break;
        for (int j = 0; j < n; ++j) {
            const int l = ipvt[j];
            wa1[j] = diag[l] * (wa2[l] / dxnorm);
        }
        for (int j = 0; j < n; ++j) {
            wa1[j] = wa1[j] / sdiag[j];
            temp = wa1[j];
            for (int i = j + 1; i < n; ++i)
                wa1[i] = wa1[i] - r[i + j * ldr] * temp;
        }
        temp = enorm(n, wa1);
        const double parc = ((fp / delta) / temp) / temp;
        if (fp > 0)
            parl = dmax1(parl, par);
        if (fp < 0)
            paru = dmin1(paru, par);
        par = dmax1(parl, par + parc);
    }
    if (iter == 0)
        par = 0;
}

// A thread's m-sized arrays from its last fit, for its next: fresh ones of this size come from
// the system page by page. Bounded, so that one long fit leaves no large block behind.
struct KeptArrays {
    std::vector<double> fvec, fjac, wa4;
};
constexpr size_t kKeptBytes = size_t(16) << 20;

KeptArrays &kept()
{
    thread_local KeptArrays arrays;
    return arrays;
}

// `v` given back to `slot` when small enough and larger than what the slot holds.
void keep(std::vector<double> &slot, std::vector<double> &&v)
{
    if (v.capacity() * sizeof(double) <= kKeptBytes && v.capacity() > slot.capacity())
        slot = std::move(v);
}

struct Lmdif {
    const ResidualFunction &fcn;
    int m, n;
    Sums sums;
    const JacobianFunction &jac;
    bool stopped = false;
    int njev = 0;

    bool call(const double *x, double *out)
    {
        if (!fcn(std::span<const double>(x, size_t(n)), std::span<double>(out, size_t(m)))) {
            stopped = true;
            return false;
        }
        return true;
    }

    // Each perturbed evaluation lands in its own column, which then becomes the difference
    // quotient in place.
    bool fdjac2(double *x, const double *fvec, double *fjac, int ldfjac, double epsfcn)
    {
        const double eps = std::sqrt(dmax1(epsfcn, kEpsmch));
        for (int j = 0; j < n; ++j) {
            const double temp = x[j];
            double h = eps * std::fabs(temp);
            if (h == 0)
                h = eps;
            x[j] = temp + h;
            double *column = fjac + j * ldfjac;
            if (!call(x, column))
                return false;
            x[j] = temp;
            differenceColumn(m, column, fvec, h, column);
        }
        return true;
    }

    // Returns info; the work arrays follow MINPACK's names.
    // `fvecv` holds m residuals; an accepted step trades it with the trial's array rather than
    // copying the trial's residuals into it.
    int run(double *x, std::vector<double> &fvecv, double ftol, double xtol, double gtol,
            int maxfev, double epsfcn, double *diag, int mode, double factor, int &nfev,
            double *fjac, int *ipvt, double *qtf)
    {
        struct Wa4 {
            std::vector<double> v = std::exchange(kept().wa4, {});
            ~Wa4() { keep(kept().wa4, std::move(v)); }
        } wa4v;
        // written before it is read, as the residuals and the Jacobian are
        wa4v.v.resize(size_t(m));
        std::vector<double> wa1v(n), wa2v(n), wa3v(n);
        double *wa1 = wa1v.data(), *wa2 = wa2v.data(), *wa3 = wa3v.data(), *wa4 = wa4v.v.data();
        double *fvec = fvecv.data();
        const int ldfjac = m;
        int info = 0;
        nfev = 0;
        if (n <= 0 || m < n || ftol < 0 || xtol < 0 || gtol < 0 || maxfev <= 0 || factor <= 0)
            return 0;
        if (mode == 2)
            for (int j = 0; j < n; ++j)
                if (diag[j] <= 0)
                    return 0;

        if (!call(x, fvec))
            return -1;
        nfev = 1;
        double fnorm = sums.norm(m, fvec);
        double par = 0, delta = 0, xnorm = 0;
        int iter = 1;
        double temp = 0;

        for (;;) {
            if (jac) {
                // lmder: the Jacobian in place of the difference quotients
                ++njev;
                if (!jac(std::span<const double>(x, size_t(n)),
                         std::span<double>(fjac, size_t(m) * size_t(n)))) {
                    stopped = true;
                    return -1;
                }
            } else {
                if (!fdjac2(x, fvec, fjac, ldfjac, epsfcn))
                    return -1;
                nfev += n;
            }
            qrfac(m, n, fjac, ldfjac, ipvt, wa1, wa2, wa3, sums);
            if (iter == 1) {
                if (mode != 2)
                    for (int j = 0; j < n; ++j)
                        diag[j] = wa2[j] == 0 ? 1.0 : wa2[j];
                for (int j = 0; j < n; ++j)
                    wa3[j] = diag[j] * x[j];
                xnorm = enorm(n, wa3);
                delta = factor * xnorm;
                if (delta == 0)
                    delta = factor;
            }
            for (int j = 0; j < n; ++j) {
                // Q^T fvec in wa4: the first column reads fvec itself and copies it on the way
                const double *from = j == 0 ? fvec : wa4;
                if (fjac[j + j * ldfjac] != 0) {
                    const double sum = sums.dot(m - j, fjac + j + j * ldfjac, from + j);
                    temp = -sum / fjac[j + j * ldfjac];
                    if (j == 0)
                        addScaledFrom(m, fjac, temp, fvec, wa4);
                    else
                        addScaled(m - j, fjac + j + j * ldfjac, temp, wa4 + j);
                } else if (j == 0) {
                    std::copy(fvec, fvec + m, wa4);
                }
                fjac[j + j * ldfjac] = wa1[j];
                qtf[j] = wa4[j];
            }
            double gnorm = 0;
            if (fnorm != 0) {
                for (int j = 0; j < n; ++j) {
                    const int l = ipvt[j];
                    if (wa2[l] != 0) {
                        double sum = 0;
                        for (int i = 0; i <= j; ++i)
                            sum = sum + fjac[i + j * ldfjac] * (qtf[i] / fnorm);
                        gnorm = dmax1(gnorm, std::fabs(sum / wa2[l]));
                    }
                }
            }
            if (gnorm <= gtol)
                info = 4;
            if (info != 0)
                return info;
            if (mode != 2)
                for (int j = 0; j < n; ++j)
                    diag[j] = dmax1(diag[j], wa2[j]);

            double ratio;
            do {
                lmpar(n, fjac, ldfjac, ipvt, diag, qtf, delta, par, wa1, wa2, wa3, wa4);
                for (int j = 0; j < n; ++j) {
                    wa1[j] = -wa1[j];
                    wa2[j] = x[j] + wa1[j];
                    wa3[j] = diag[j] * wa1[j];
                }
                const double pnorm = enorm(n, wa3);
                if (iter == 1)
                    delta = dmin1(delta, pnorm);
                if (!call(wa2, wa4))
                    return -1;
                nfev += 1;
                const double fnorm1 = sums.norm(m, wa4);
                double actred = -1.0;
                if (0.1 * fnorm1 < fnorm) {
                    const double q = fnorm1 / fnorm;
                    actred = 1.0 - q * q;
                }
                for (int j = 0; j < n; ++j) {
                    wa3[j] = 0;
                    const int l = ipvt[j];
                    temp = wa1[l];
                    for (int i = 0; i <= j; ++i)
                        wa3[i] = wa3[i] + fjac[i + j * ldfjac] * temp;
                }
                const double temp1 = enorm(n, wa3) / fnorm;
                const double temp2 = (std::sqrt(par) * pnorm) / fnorm;
                const double prered = temp1 * temp1 + temp2 * temp2 / 0.5;
                const double dirder = -(temp1 * temp1 + temp2 * temp2);
                ratio = 0;
                if (prered != 0)
                    ratio = actred / prered;
                // conditions keep the Fortran's form, which decides how NaN goes
                if (!(ratio > 0.25)) {
                    if (actred >= 0)
                        temp = 0.5;
                    if (actred < 0)
                        temp = 0.5 * dirder / (dirder + 0.5 * actred);
                    if (0.1 * fnorm1 >= fnorm || temp < 0.1)
                        temp = 0.1;
                    delta = temp * dmin1(delta, pnorm / 0.1);
                    par = par / temp;
                } else if (!(par != 0 && ratio < 0.75)) {
                    delta = pnorm / 0.5;
                    par = 0.5 * par;
                }
                if (!(ratio < 0.0001)) {
                    for (int j = 0; j < n; ++j) {
                        x[j] = wa2[j];
                        wa2[j] = diag[j] * x[j];
                    }
                    fvecv.swap(wa4v.v);
                    fvec = fvecv.data();
                    wa4 = wa4v.v.data();
                    xnorm = enorm(n, wa2);
                    fnorm = fnorm1;
                    ++iter;
                }
                if (std::fabs(actred) <= ftol && prered <= ftol && 0.5 * ratio <= 1.0)
                    info = 1;
                if (delta <= xtol * xnorm)
                    info = 2;
                if (std::fabs(actred) <= ftol && prered <= ftol && 0.5 * ratio <= 1.0 && info == 2)
                    info = 3;
                if (info != 0)
                    return info;
                if (nfev >= maxfev)
                    info = 5;
                if (std::fabs(actred) <= kEpsmch && prered <= kEpsmch && 0.5 * ratio <= 1.0)
                    info = 6;
                if (delta <= kEpsmch * xnorm)
                    info = 7;
                if (gnorm <= kEpsmch)
                    info = 8;
                if (info != 0)
                    return info;
            } while (ratio < 0.0001);
        }
    }
};

// LAPACK dtrti2 (upper, non-unit): inverse of an upper triangular matrix in place,
// column-major n x n. Returns false when a diagonal element is zero.
bool invertUpper(int n, double *a)
{
    for (int j = 0; j < n; ++j)
        if (a[j + j * n] == 0)
            return false;
    for (int j = 0; j < n; ++j) {
        a[j + j * n] = 1.0 / a[j + j * n];
        const double ajj = -a[j + j * n];
        // x := T * x, T the leading j x j block (already inverted), x = a(0:j, j) (dtrmv)
        double *x = a + j * n;
        for (int jj = 0; jj < j; ++jj) {
            if (x[jj] != 0) {
                const double temp = x[jj];
                for (int i = 0; i < jj; ++i)
                    x[i] += temp * a[i + jj * n];
                x[jj] *= a[jj + jj * n];
            }
        }
        for (int i = 0; i < j; ++i)
            x[i] *= ajj;
    }
    return true;
}

std::string fmtF(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

} // namespace

std::string leastsqMessage(int ier, const LeastsqOptions &o, int maxfev)
{
    switch (ier) {
    case 0:
        return "Improper input parameters.";
    case 1:
        return "Both actual and predicted relative reductions in the sum of squares\n  are at "
               "most " +
               fmtF(o.ftol);
    case 2:
        return "The relative error between two consecutive iterates is at most " + fmtF(o.xtol);
    case 3:
        return "Both actual and predicted relative reductions in the sum of squares\n  are at "
               "most " +
               fmtF(o.ftol) +
               " and the relative error between two consecutive iterates is at \n  most " +
               fmtF(o.xtol);
    case 4:
        return "The cosine of the angle between func(x) and any column of the\n  Jacobian is at "
               "most " +
               fmtF(o.gtol) + " in absolute value";
    case 5:
        return "Number of calls to function has reached maxfev = " + std::to_string(maxfev) + ".";
    case 6:
        return "ftol=" + fmtF(o.ftol) +
               " is too small, no further reduction in the sum of squares\n  is possible.";
    case 7:
        return "xtol=" + fmtF(o.xtol) +
               " is too small, no further improvement in the approximate\n  solution is "
               "possible.";
    case 8:
        return "gtol=" + fmtF(o.gtol) +
               " is too small, func(x) is orthogonal to the columns of\n  the Jacobian to "
               "machine precision.";
    default:
        return "The residual function stopped the fit.";
    }
}

LeastsqResult leastsq(const ResidualFunction &fcn, std::vector<double> x0, int m,
                      const LeastsqOptions &o)
{
    const int n = int(x0.size());
    if (n > m)
        throw std::invalid_argument(
            "Improper input: func input vector length N=" + std::to_string(n) +
            " must not exceed func output vector length M=" + std::to_string(m));
    if (!o.diag.empty() && int(o.diag.size()) != n)
        throw std::invalid_argument("leastsq: diag has " + std::to_string(o.diag.size()) +
                                    " entries for " + std::to_string(n) + " variables");
    const int maxfev = o.maxfev != 0 ? o.maxfev : (o.jacobian ? 100 : 200) * (n + 1);
    const double epsfcn = o.epsfcn.value_or(std::numeric_limits<double>::epsilon());

    LeastsqResult r;
    r.x = std::move(x0);
    r.fvec = std::exchange(kept().fvec, {});
    r.fvec.assign(size_t(m), 0.0);
    r.fjac = std::exchange(kept().fjac, {});
    // The difference quotients fill every column; a Jacobian function may leave zeros.
    if (o.jacobian)
        r.fjac.assign(size_t(m) * size_t(n), 0.0);
    else
        r.fjac.resize(size_t(m) * size_t(n));
    r.qtf.assign(size_t(n), 0.0);
    std::vector<int> ipvt(size_t(n), 0);
    std::vector<double> diag = o.diag.empty() ? std::vector<double>(size_t(n), 0.0) : o.diag;
    const int mode = o.diag.empty() ? 1 : 2;

    Lmdif solver{fcn, m, n, Sums{o.fastSums}, o.jacobian};
    int info = solver.run(r.x.data(), r.fvec, o.ftol, o.xtol, o.gtol, maxfev, epsfcn, diag.data(),
                          mode, o.factor, r.nfev, r.fjac.data(), ipvt.data(), r.qtf.data());
    r.userStopped = solver.stopped;
    r.njev = solver.njev;
    r.ier = info;
    r.mesg = leastsqMessage(info, o, maxfev);
    r.ipvt.resize(size_t(n));
    for (int j = 0; j < n; ++j)
        r.ipvt[j] = ipvt[j] + 1;

    if (info >= 1 && info <= 4) {
        // R is the upper triangle of the first n rows of the m x n factor.
        std::vector<double> R(size_t(n) * size_t(n), 0.0);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i <= j; ++i)
                R[i + j * n] = r.fjac[i + j * size_t(m)];
        if (invertUpper(n, R.data())) {
            // invR[perm] = invR: row i of the inverse goes to row perm[i]
            std::vector<double> P(size_t(n) * size_t(n));
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    P[size_t(ipvt[i]) * n + j] = R[i + j * n];
            r.covX.assign(size_t(n) * size_t(n), 0.0);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    double s = 0;
                    for (int k = 0; k < n; ++k)
                        s += P[size_t(i) * n + k] * P[size_t(j) * n + k];
                    r.covX[size_t(i) * n + j] = s;
                }
        }
    }
    return r;
}

void recycle(LeastsqResult &&result)
{
    keep(kept().fvec, std::move(result.fvec));
    keep(kept().fjac, std::move(result.fjac));
}

} // namespace orvane::fit
