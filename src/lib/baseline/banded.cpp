#include "lib/baseline/banded_p.h"
#include "lib/baseline/baseline.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace orvane::baseline {

void SymBanded::addDiagonal(std::span<const double> v)
{
    for (size_t i = 0; i < m_n; ++i)
        at(i, 0) += v[i];
}

namespace {

// Cholesky of a band matrix; K > 0 is the compile-time half-bandwidth, 0 takes it at run time.
template <size_t K> bool choleskyBand(double *a, size_t n, size_t kRun)
{
    const size_t k = K ? K : kRun;
    const size_t w = k + 1;
    for (size_t i = 0; i < n; ++i) {
        double *row = a + i * w; // row[d] = L[i][i-d]
        const size_t dmax = std::min(k, i);
        for (size_t d = dmax; d >= 1; --d) {
            const size_t j = i - d;
            const double *rj = a + j * w;
            double s = row[d];
            // sum over m < j within both bands: L[i][m] L[j][m], m = i - e, e > d
            for (size_t e = d + 1; e <= dmax; ++e)
                s -= row[e] * rj[e - d];
            row[d] = s / rj[0];
        }
        double s = row[0];
        for (size_t e = 1; e <= dmax; ++e)
            s -= row[e] * row[e];
        if (!(s > 0))
            return false;
        row[0] = std::sqrt(s);
    }
    return true;
}

template <size_t K> void choleskySolve(const double *a, size_t n, size_t kRun, double *b)
{
    const size_t k = K ? K : kRun;
    const size_t w = k + 1;
    for (size_t i = 0; i < n; ++i) {
        const double *row = a + i * w;
        double s = b[i];
        const size_t dmax = std::min(k, i);
        for (size_t d = 1; d <= dmax; ++d)
            s -= row[d] * b[i - d];
        b[i] = s / row[0];
    }
    for (size_t i = n; i-- > 0;) {
        double s = b[i];
        const size_t dmax = std::min(k, n - 1 - i);
        for (size_t d = 1; d <= dmax; ++d)
            s -= a[(i + d) * w + d] * b[i + d];
        b[i] = s / a[i * w];
    }
}

} // namespace

bool SymBanded::factor()
{
    m_repeat = {};
    switch (m_k) {
    case 1:
        return choleskyBand<1>(m_a.data(), m_n, 1);
    case 2:
        return choleskyBand<2>(m_a.data(), m_n, 2);
    case 3:
        return choleskyBand<3>(m_a.data(), m_n, 3);
    default:
        return choleskyBand<0>(m_a.data(), m_n, m_k);
    }
}

void SymBanded::solve(std::span<double> b) const
{
    switch (m_k) {
    case 1:
        return choleskySolve<1>(m_a.data(), m_n, 1, b.data());
    case 2:
        return choleskySolve<2>(m_a.data(), m_n, 2, b.data());
    case 3:
        return choleskySolve<3>(m_a.data(), m_n, 3, b.data());
    default:
        return choleskySolve<0>(m_a.data(), m_n, m_k, b.data());
    }
}

void SymBanded::multiply(std::span<const double> x, std::span<double> y) const
{
    for (size_t i = 0; i < m_n; ++i) {
        double s = at(i, 0) * x[i];
        for (size_t d = 1; d <= std::min(m_k, i); ++d)
            s += at(i, d) * x[i - d];
        for (size_t d = 1; d <= std::min(m_k, m_n - 1 - i); ++d)
            s += at(i + d, d) * x[i + d];
        y[i] = s;
    }
}

bool Banded::factor()
{
    const ptrdiff_t k = ptrdiff_t(m_k);
    const ptrdiff_t n = ptrdiff_t(m_n);
    // Doolittle: row i holds L[i][i+d] for d < 0 and U[i][i+d] for d >= 0.
    for (ptrdiff_t j = 0; j < n; ++j) {
        const double piv = at(size_t(j), 0);
        if (!(std::fabs(piv) > 0) || !std::isfinite(piv))
            return false;
        for (ptrdiff_t i = j + 1; i <= std::min(n - 1, j + k); ++i) {
            double &l = at(size_t(i), j - i);
            l /= piv;
            for (ptrdiff_t c = j + 1; c <= std::min(n - 1, j + k); ++c)
                at(size_t(i), c - i) -= l * at(size_t(j), c - j);
        }
    }
    return true;
}

void Banded::solve(std::span<double> b) const
{
    const ptrdiff_t k = ptrdiff_t(m_k);
    const ptrdiff_t n = ptrdiff_t(m_n);
    for (ptrdiff_t i = 0; i < n; ++i) {
        double s = b[size_t(i)];
        for (ptrdiff_t j = std::max<ptrdiff_t>(0, i - k); j < i; ++j)
            s -= at(size_t(i), j - i) * b[size_t(j)];
        b[size_t(i)] = s;
    }
    for (ptrdiff_t i = n - 1; i >= 0; --i) {
        double s = b[size_t(i)];
        for (ptrdiff_t j = i + 1; j <= std::min(n - 1, i + k); ++j)
            s -= at(size_t(i), j - i) * b[size_t(j)];
        b[size_t(i)] = s / at(size_t(i), 0);
    }
}

SymBanded differencePenalty(size_t n, size_t order, double lam)
{
    // coefficients of the order-th difference: (-1)^(order-m) C(order, m)
    std::vector<double> c(order + 1);
    for (size_t m = 0; m <= order; ++m) {
        double binom = 1;
        for (size_t t = 0; t < m; ++t)
            binom = binom * double(order - t) / double(t + 1);
        c[m] = ((order - m) % 2 ? -1.0 : 1.0) * binom;
    }
    const size_t k = std::min(order, n ? n - 1 : 0);
    SymBanded p(n, k);
    if (n <= order)
        return p; // no difference rows: a zero penalty
    // Rows away from both ends take the same sums in the same order, so a small penalty gives
    // the end rows and one interior row for all the others.
    const size_t small = 2 * order + 2;
    if (n > small) {
        const SymBanded s = differencePenalty(small, order, lam);
        for (size_t i = 0; i < n; ++i) {
            const size_t from = i < order ? i : i >= n - order ? i - (n - small) : order;
            std::copy_n(s.raw().data() + from * (k + 1), k + 1, &p.at(i, 0));
        }
        p.setRepeatedRows(order, n - order);
        return p;
    }
    const size_t rows = n - order;
    for (size_t r = 0; r < rows; ++r)
        for (size_t a = 0; a <= order; ++a)
            for (size_t b = 0; b <= a; ++b)
                p.at(r + a, a - b) += lam * c[a] * c[b];
    return p;
}

namespace {

// Entry d of row i of the penalty: read, or, on the repeated middle rows, the one copy.
struct PenaltyRead {
    const double *p;
    double operator()(size_t i, size_t d) const { return p[3 * i + d]; }
};
struct PenaltyRepeated {
    double c[3];
    double operator()(size_t, size_t d) const { return c[d]; }
};

// (P + diag(w)) z = w y for a pentadiagonal P by LDL^T, the factor and the forward
// substitution fused in one pass over P, then one backward pass; the common second-order
// case, on the path of every Whittaker iteration.
bool pentadiagonalSolve(const SymBanded &penalty, std::span<const double> w,
                        std::span<const double> y, std::vector<double> &z)
{
    const size_t n = y.size();
    const double *p = penalty.raw().data();
    thread_local std::vector<double> l1, l2, dinv;
    l1.resize(n);
    l2.resize(n);
    dinv.resize(n);
    z.resize(n);
    double dPrev = 0, l1Prev = 0, zPrev = 0, zPrev2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double a0 = p[3 * i] + w[i];
        const double a1 = i >= 1 ? p[3 * i + 1] : 0.0;
        const double a2 = i >= 2 ? p[3 * i + 2] : 0.0;
        const double L2 = i >= 2 ? a2 * dinv[i - 2] : 0.0;
        const double L1 = i >= 1 ? (a1 - a2 * l1Prev) * dinv[i - 1] : 0.0;
        const double d = a0 - L1 * L1 * dPrev - L2 * a2;
        if (!(d > 0))
            return false;
        l1[i] = L1;
        l2[i] = L2;
        dinv[i] = 1.0 / d;
        const double zi = w[i] * y[i] - L1 * zPrev - L2 * zPrev2;
        z[i] = zi;
        zPrev2 = zPrev;
        zPrev = zi;
        dPrev = d;
        l1Prev = L1;
    }
    double x1 = 0, x2 = 0; // x[i + 1], x[i + 2]
    for (size_t i = n; i-- > 0;) {
        const double a = i + 1 < n ? l1[i + 1] : 0.0;
        const double b = i + 2 < n ? l2[i + 2] : 0.0;
        const double xi = z[i] * dinv[i] - a * x1 - b * x2;
        z[i] = xi;
        x2 = x1;
        x1 = xi;
    }
    return true;
}

// The same system eliminated from both ends at once: rows 0..m-1 top down and rows n-1..m+2
// bottom up are two independent chains of divisions, so they overlap in the pipeline; the two
// middle rows are left as a 2x2 system, and the back substitution again runs both ways.
// The multipliers and the right side scaled by the pivot's reciprocal are kept, so a back
// step waits for one multiplication and one subtraction.
bool pentadiagonalSolveBothEnds(const SymBanded &penalty, std::span<const double> w,
                                std::span<const double> y, std::vector<double> &z)
{
    const size_t n = y.size();
    const double *p = penalty.raw().data();
    using Read = PenaltyRead;
    using Repeated = PenaltyRepeated;
    thread_local std::vector<double> u1, u2;
    u1.resize(n);
    u2.resize(n);
    z.resize(n);
    const size_t m = (n - 2) / 2, down = m, up = n - 2 - m, steps = std::max(down, up);
    // top chain: row k with its two lower neighbours partly eliminated
    double fd = p[0] + w[0], fd1 = p[3] + w[1], fe = p[4], fb = w[0] * y[0], fb1 = w[1] * y[1];
    // bottom chain: row k with its two upper neighbours partly eliminated
    double bd = p[3 * (n - 1)] + w[n - 1], bd1 = p[3 * (n - 2)] + w[n - 2], bg = p[3 * (n - 1) + 1],
           bb = w[n - 1] * y[n - 1], bb1 = w[n - 2] * y[n - 2];
    // Steps [j0, j1) of both chains; false when a pivot is not positive.
    const auto eliminate = [&](size_t j0, size_t j1, const auto &pen) {
        for (size_t j = j0; j < j1; ++j) {
            if (j < down) {
                const size_t k = j;
                if (!(fd > 0))
                    return false;
                const double r = 1.0 / fd, f = pen(k + 2, 2);
                const double l1 = fe * r, l2 = f * r, b = fb;
                u1[k] = l1;
                u2[k] = l2;
                z[k] = b * r;
                fd = fd1 - l1 * fe;
                fe = pen(k + 2, 1) - l1 * f;
                fd1 = (pen(k + 2, 0) + w[k + 2]) - l2 * f;
                fb = fb1 - l1 * b;
                fb1 = w[k + 2] * y[k + 2] - l2 * b;
            }
            if (j < up) {
                const size_t k = n - 1 - j;
                if (!(bd > 0))
                    return false;
                const double r = 1.0 / bd, h = pen(k, 2);
                const double v1 = bg * r, v2 = h * r, b = bb;
                u1[k] = v1;
                u2[k] = v2;
                z[k] = b * r;
                bd = bd1 - v1 * bg;
                bg = pen(k - 1, 1) - v1 * h;
                bd1 = (pen(k - 2, 0) + w[k - 2]) - v2 * h;
                bb = bb1 - v1 * b;
                bb1 = w[k - 2] * y[k - 2] - v2 * b;
            }
        }
        return true;
    };
    // Steps whose rows (k + 2 of the top chain, k - 2..k of the bottom one) all lie among the
    // repeated rows read no penalty at all.
    const SymBanded::Rows rep = penalty.repeatedRows();
    size_t j0 = steps, j1 = steps;
    if (rep.last > rep.first + 4) {
        j0 = std::min(steps, std::max(rep.first > 2 ? rep.first - 2 : 0, n - rep.last));
        j1 = std::max(j0, std::min({steps, rep.last - 2, n - 2 - rep.first}));
    }
    const Repeated same{{p[3 * rep.first], p[3 * rep.first + 1], p[3 * rep.first + 2]}};
    if (!eliminate(0, j0, Read{p}) || !eliminate(j0, j1, same) || !eliminate(j1, steps, Read{p}))
        return false;
    auto diag = [&](size_t i) { return p[3 * i] + w[i]; };
    auto below1 = [&](size_t i) { return p[3 * i + 1]; }; // A[i][i-1]
    // both chains changed rows m and m + 1: add their changes to the original entries
    const double dm = fd + bd1 - diag(m), dm1 = fd1 + bd - diag(m + 1);
    const double e = fe + bg - below1(m + 1);
    const double rm = fb + bb1 - w[m] * y[m], rm1 = fb1 + bb - w[m + 1] * y[m + 1];
    const double det = dm * dm1 - e * e;
    if (!(dm > 0) || !(det > 0))
        return false;
    z[m] = (rm * dm1 - e * rm1) / det;
    z[m + 1] = (dm * rm1 - e * rm) / det;
    for (size_t j = 0; j < std::max(down, up); ++j) {
        if (j < down) {
            const size_t k = m - 1 - j;
            z[k] = (z[k] - u2[k] * z[k + 2]) - u1[k] * z[k + 1];
        }
        if (j < up) {
            const size_t k = m + 2 + j;
            z[k] = (z[k] - u2[k] * z[k - 2]) - u1[k] * z[k - 1];
        }
    }
    return true;
}

// What an elimination step keeps for the back substitution: the multipliers of the two rows
// beyond the pivot, the right side scaled by the pivot's reciprocal and, in a chain next to
// the separator, the multipliers of the separator's two rows.
struct Multipliers {
    double *u1, *u2, *z, *s0, *s1;
};

// One chain of eliminations, rows k, k + Dir, k + 2 Dir, ...: the row being eliminated with
// its next two rows partly eliminated, the steps of pentadiagonalSolveBothEnds. Next to the
// separator rows s, s + 1 the rows are also coupled to them: a step with Spike carries those
// couplings of the next two rows and sums what it takes from the separator's 2x2 block and
// right side. The couplings decay geometrically along the chain, and once they are far below
// rounding they are dropped (before they reach the subnormal range, where every operation on
// them costs a hundred cycles), so the chain goes on with plain steps.
template <int Dir> struct Chain {
    double d, e, d1, b, b1; // A[k][k], A[k+Dir][k], A[k+Dir][k+Dir], right side of k, k+Dir
    double g0 = 0, g1 = 0, q0 = 0, q1 = 0; // A[k][s], A[k][s+1], A[k+Dir][s], A[k+Dir][s+1]
    double s00 = 0, s10 = 0, s11 = 0, t0 = 0, t1 = 0;
    double negligible = 0; // set with the couplings: 1e-40 of their size at the separator
    bool bad = false;

    bool coupled() const { return g0 != 0 || g1 != 0 || q0 != 0 || q1 != 0; }

    template <bool Spike, class Pen>
    void step(size_t k, const Pen &pen, const double *w, const double *y, const Multipliers &m)
    {
        bad |= !(d > 0);
        // the rows beyond k and the penalty entries that couple them to k
        const size_t k1 = Dir > 0 ? k + 2 : k - 1, k2 = Dir > 0 ? k + 2 : k - 2;
        const size_t far = Dir > 0 ? k + 2 : k;
        const double r = 1.0 / d, c = pen(far, 2);
        const double l1 = e * r, l2 = c * r, bk = b;
        m.u1[k] = l1;
        m.u2[k] = l2;
        m.z[k] = bk * r;
        d = d1 - l1 * e;
        e = pen(k1, 1) - l1 * c;
        d1 = (pen(k2, 0) + w[k2]) - l2 * c;
        b = b1 - l1 * bk;
        b1 = w[k2] * y[k2] - l2 * bk;
        if constexpr (Spike) {
            const double m0 = g0 * r, m1 = g1 * r;
            m.s0[k] = m0;
            m.s1[k] = m1;
            s00 += m0 * g0;
            s10 += m0 * g1;
            s11 += m1 * g1;
            t0 += m0 * bk;
            t1 += m1 * bk;
            const double n0 = q0 - l1 * g0, n1 = q1 - l1 * g1;
            const double n2 = -(l2 * g0), n3 = -(l2 * g1);
            const bool keep =
                std::fabs(n0) + std::fabs(n1) + std::fabs(n2) + std::fabs(n3) >= negligible;
            g0 = keep ? n0 : 0.0;
            g1 = keep ? n1 : 0.0;
            q0 = keep ? n2 : 0.0;
            q1 = keep ? n3 : 0.0;
        }
    }
};

// Solves the symmetric positive definite n x n system (lower half given) in place by
// Cholesky; false when it is not positive definite.
template <size_t N> bool denseSolve(double (&a)[N][N], double (&x)[N])
{
    for (size_t j = 0; j < N; ++j) {
        double s = a[j][j];
        for (size_t c = 0; c < j; ++c)
            s -= a[j][c] * a[j][c];
        if (!(s > 0))
            return false;
        a[j][j] = std::sqrt(s);
        for (size_t i = j + 1; i < N; ++i) {
            double t = a[i][j];
            for (size_t c = 0; c < j; ++c)
                t -= a[i][c] * a[j][c];
            a[i][j] = t / a[j][j];
        }
    }
    for (size_t i = 0; i < N; ++i) {
        double s = x[i];
        for (size_t c = 0; c < i; ++c)
            s -= a[i][c] * x[c];
        x[i] = s / a[i][i];
    }
    for (size_t i = N; i-- > 0;) {
        double s = x[i];
        for (size_t c = i + 1; c < N; ++c)
            s -= a[c][i] * x[c];
        x[i] = s / a[i][i];
    }
    return true;
}

// The four chains' steps [from, to): top1 and top2 eliminate rows j and o2 + j, bottom1 and
// bottom2 rows s - 1 - j and n - 1 - j. The states are copied in and out, so that they live in
// registers during the loop.
struct FourChains {
    Chain<1> top1;
    Chain<-1> bottom1;
    Chain<1> top2;
    Chain<-1> bottom2;
    size_t s, o2, n;

    template <bool Spike, class Pen>
    void run(size_t from, size_t to, const Pen &pen, const double *w, const double *y,
             const Multipliers &m)
    {
        Chain<1> t1 = top1, t2 = top2;
        Chain<-1> b1 = bottom1, b2 = bottom2;
        const size_t last1 = s - 1, last2 = n - 1, first2 = o2;
        for (size_t j = from; j < to; ++j) {
            t1.step<false>(j, pen, w, y, m);
            b1.step<Spike>(last1 - j, pen, w, y, m);
            t2.step<Spike>(first2 + j, pen, w, y, m);
            b2.step<false>(last2 - j, pen, w, y, m);
        }
        top1 = t1;
        top2 = t2;
        bottom1 = b1;
        bottom2 = b2;
    }
};

} // namespace

// The four chains: two separator rows s, s + 1 in the middle split the system into two blocks
// that do not touch each other, and each block is eliminated from both ends. The four chains
// of divisions are independent, so twice as many overlap in the pipeline as from both ends of
// the whole system; the two chains next to the separator also carry its couplings, which decay
// along them. What remains is a 6x6 system of the blocks' middle rows and the separator, and
// the back substitution again runs four ways.
SplitSolve pentadiagonalSolveFourChains(const SymBanded &penalty, std::span<const double> w,
                                        std::span<const double> y, std::vector<double> &z)
{
    const size_t n = y.size();
    if (n < 64 || penalty.bandwidth() != 2)
        return SplitSolve::Unsplit;
    const double *p = penalty.raw().data();
    const double *wp = w.data(), *yp = y.data();
    thread_local std::vector<double> u1, u2, s0, s1;
    u1.resize(n);
    u2.resize(n);
    s0.resize(n);
    s1.resize(n);
    z.resize(n);
    const Multipliers mult{u1.data(), u2.data(), z.data(), s0.data(), s1.data()};
    const PenaltyRead read{p};
    auto a0 = [&](size_t i) { return p[3 * i] + wp[i]; };
    auto rhs = [&](size_t i) { return wp[i] * yp[i]; };
    // block 1: rows [0, s), its middle rows m1, m1 + 1; block 2: rows [o2, n), middle m2, m2 + 1
    const size_t s = (n - 2) / 2, o2 = s + 2;
    const size_t m1 = (s - 2) / 2, m2 = o2 + (n - o2 - 2) / 2;
    const size_t count[4] = {m1, s - m1 - 2, m2 - o2, n - m2 - 2};
    FourChains c{{a0(0), p[4], a0(1), rhs(0), rhs(1)},
                 {a0(s - 1), p[3 * (s - 1) + 1], a0(s - 2), rhs(s - 1), rhs(s - 2)},
                 {a0(o2), p[3 * (o2 + 1) + 1], a0(o2 + 1), rhs(o2), rhs(o2 + 1)},
                 {a0(n - 1), p[3 * (n - 1) + 1], a0(n - 2), rhs(n - 1), rhs(n - 2)},
                 s,
                 o2,
                 n};
    Chain<1> &top1 = c.top1, &top2 = c.top2;
    Chain<-1> &bottom1 = c.bottom1, &bottom2 = c.bottom2;
    bottom1.g0 = p[3 * s + 1];
    bottom1.g1 = p[3 * (s + 1) + 2];
    bottom1.q0 = p[3 * s + 2];
    bottom1.negligible =
        1e-40 * (std::fabs(bottom1.g0) + std::fabs(bottom1.g1) + std::fabs(bottom1.q0));
    top2.g0 = p[3 * o2 + 2];
    top2.g1 = p[3 * o2 + 1];
    top2.q1 = p[3 * (o2 + 1) + 2];
    top2.negligible = 1e-40 * (std::fabs(top2.g0) + std::fabs(top2.g1) + std::fabs(top2.q1));
    const size_t common = *std::min_element(count, count + 4);
    // Steps at which every chain reads only repeated rows (top chains row k + 2, bottom
    // chains rows k - 2..k) read no penalty at all.
    const SymBanded::Rows rep = penalty.repeatedRows();
    size_t r0 = common, r1 = common;
    if (rep.last > rep.first + 4) {
        const ptrdiff_t f = ptrdiff_t(rep.first), l = ptrdiff_t(rep.last);
        const ptrdiff_t ss = ptrdiff_t(s), oo = ptrdiff_t(o2), nn = ptrdiff_t(n);
        const ptrdiff_t lo = std::max({ptrdiff_t(0), f - 2, ss - l, f - oo - 2, nn - l});
        const ptrdiff_t hi =
            std::min({ptrdiff_t(common), l - 2, ss - 2 - f, l - oo - 2, nn - 2 - f});
        if (lo < hi) {
            r0 = size_t(lo);
            r1 = size_t(hi);
        }
    }
    const PenaltyRepeated same{{p[3 * rep.first], p[3 * rep.first + 1], p[3 * rep.first + 2]}};
    // steps [j0, j1) of all four chains, the two next to the separator with or without their
    // couplings
    const auto all = [&](size_t j0, size_t j1, auto spike) {
        constexpr bool Spike = decltype(spike)::value;
        c.run<Spike>(j0, std::max(j0, std::min(j1, r0)), read, wp, yp, mult);
        c.run<Spike>(std::max(j0, r0), std::min(j1, r1), same, wp, yp, mult);
        c.run<Spike>(std::min(j1, std::max(j0, r1)), j1, read, wp, yp, mult);
    };
    // The couplings are carried in blocks of steps until both chains have dropped them. Where
    // they do not decay, as across long runs of zero weights, the separator's block is nearly
    // singular and the sums it takes from the chains cancel, so such a system is left to the
    // elimination from both ends; so is one whose couplings decay too slowly, after a few
    // per cent of a long system's work.
    const size_t couplingSteps = std::min<size_t>(common, 32768);
    size_t coupled = 0;
    while (bottom1.coupled() || top2.coupled()) {
        if (coupled == couplingSteps)
            return SplitSolve::Unsplit;
        const size_t next = std::min(couplingSteps, coupled + 256);
        all(coupled, next, std::true_type{});
        coupled = next;
    }
    all(coupled, common, std::false_type{});
    for (size_t j = common; j < count[0]; ++j)
        top1.step<false>(j, read, wp, yp, mult);
    for (size_t j = common; j < count[1]; ++j)
        bottom1.step<false>(s - 1 - j, read, wp, yp, mult);
    for (size_t j = common; j < count[2]; ++j)
        top2.step<false>(o2 + j, read, wp, yp, mult);
    for (size_t j = common; j < count[3]; ++j)
        bottom2.step<false>(n - 1 - j, read, wp, yp, mult);
    if (top1.bad || bottom1.bad || top2.bad || bottom2.bad)
        return SplitSolve::Singular;
    // rows m1, m1 + 1, s, s + 1, m2, m2 + 1: both chains of a block changed its middle rows,
    // so their changes are added to the original entries
    auto below1 = [&](size_t i) { return p[3 * i + 1]; }; // A[i][i-1]
    double a[6][6] = {};
    double x[6];
    a[0][0] = top1.d + bottom1.d1 - a0(m1);
    a[1][0] = top1.e + bottom1.e - below1(m1 + 1);
    a[1][1] = top1.d1 + bottom1.d - a0(m1 + 1);
    x[0] = top1.b + bottom1.b1 - rhs(m1);
    x[1] = top1.b1 + bottom1.b - rhs(m1 + 1);
    a[2][0] = bottom1.q0;
    a[3][0] = bottom1.q1;
    a[2][1] = bottom1.g0;
    a[3][1] = bottom1.g1;
    a[2][2] = a0(s) - bottom1.s00 - top2.s00;
    a[3][2] = below1(s + 1) - bottom1.s10 - top2.s10;
    a[3][3] = a0(s + 1) - bottom1.s11 - top2.s11;
    x[2] = rhs(s) - bottom1.t0 - top2.t0;
    x[3] = rhs(s + 1) - bottom1.t1 - top2.t1;
    a[4][2] = top2.g0;
    a[4][3] = top2.g1;
    a[5][2] = top2.q0;
    a[5][3] = top2.q1;
    a[4][4] = top2.d + bottom2.d1 - a0(m2);
    a[5][4] = top2.e + bottom2.e - below1(m2 + 1);
    a[5][5] = top2.d1 + bottom2.d - a0(m2 + 1);
    x[4] = top2.b + bottom2.b1 - rhs(m2);
    x[5] = top2.b1 + bottom2.b - rhs(m2 + 1);
    if (!denseSolve(a, x))
        return SplitSolve::Singular;
    double *zp = z.data();
    const size_t at[6] = {m1, m1 + 1, s, s + 1, m2, m2 + 1};
    for (size_t i = 0; i < 6; ++i)
        zp[at[i]] = x[i];
    const double xs0 = x[2], xs1 = x[3];
    // The couplings' share of the rows next to the separator, where the chains carried them,
    // then the back substitution four ways in the reverse order of the elimination.
    for (size_t j = 0; j < coupled; ++j) {
        const size_t k = s - 1 - j, k2 = o2 + j;
        zp[k] -= s0[k] * xs0 + s1[k] * xs1;
        zp[k2] -= s0[k2] * xs0 + s1[k2] * xs1;
    }
    // rows m1 - 1..0 and m2 + 2..n - 1 as from both ends; the chains next to the separator
    // back from the blocks' middles towards it
    const double *v1 = u1.data(), *v2 = u2.data();
    for (size_t j = 0; j < common; ++j) {
        const size_t a = m1 - 1 - j, b = m1 + 2 + j, c2 = m2 - 1 - j, d = m2 + 2 + j;
        zp[a] = (zp[a] - v2[a] * zp[a + 2]) - v1[a] * zp[a + 1];
        zp[b] = (zp[b] - v2[b] * zp[b - 2]) - v1[b] * zp[b - 1];
        zp[c2] = (zp[c2] - v2[c2] * zp[c2 + 2]) - v1[c2] * zp[c2 + 1];
        zp[d] = (zp[d] - v2[d] * zp[d - 2]) - v1[d] * zp[d - 1];
    }
    for (size_t j = common; j < count[0]; ++j) {
        const size_t k = m1 - 1 - j;
        zp[k] = (zp[k] - v2[k] * zp[k + 2]) - v1[k] * zp[k + 1];
    }
    for (size_t j = common; j < count[1]; ++j) {
        const size_t k = m1 + 2 + j;
        zp[k] = (zp[k] - v2[k] * zp[k - 2]) - v1[k] * zp[k - 1];
    }
    for (size_t j = common; j < count[2]; ++j) {
        const size_t k = m2 - 1 - j;
        zp[k] = (zp[k] - v2[k] * zp[k + 2]) - v1[k] * zp[k + 1];
    }
    for (size_t j = common; j < count[3]; ++j) {
        const size_t k = m2 + 2 + j;
        zp[k] = (zp[k] - v2[k] * zp[k - 2]) - v1[k] * zp[k - 1];
    }
    return SplitSolve::Solved;
}

void whittakerSolve(const SymBanded &penalty, std::span<const double> w, std::span<const double> y,
                    std::vector<double> &z)
{
    if (penalty.bandwidth() == 2 && y.size() > 2) {
        // The split pays for its overlap with more instructions and memory streams; within a
        // pool task the other tasks keep every core (and its second hardware thread) busy, and
        // the split measured slower there, so the system is solved from both ends. A pivot the
        // split finds not positive is checked again from both ends, whose verdict on a nearly
        // singular system is the one reported.
        const bool split = !parallel::inTask() &&
                           pentadiagonalSolveFourChains(penalty, w, y, z) == SplitSolve::Solved;
        const bool solved = split || (y.size() >= 8 ? pentadiagonalSolveBothEnds(penalty, w, y, z)
                                                    : pentadiagonalSolve(penalty, w, y, z));
        if (!solved)
            throw Error("the weighted penalized system is singular; check the weights and lam");
        return;
    }
    SymBanded a = penalty;
    a.addDiagonal(w);
    if (!a.factor())
        throw Error("the weighted penalized system is singular; check the weights and lam");
    z.resize(y.size());
    for (size_t i = 0; i < y.size(); ++i)
        z[i] = w[i] * y[i];
    a.solve(z);
}

std::vector<double> whittakerSolve(const SymBanded &penalty, std::span<const double> w,
                                   std::span<const double> y)
{
    std::vector<double> z;
    whittakerSolve(penalty, w, y, z);
    return z;
}

} // namespace orvane::baseline
