// BEADS (baseline estimation and denoising with sparsity; Ning, Selesnick and Duval, 2014):
// the data are a sparse non-negative signal x plus a low-pass baseline f plus noise; x is found
// by majorisation-minimisation with the baseline removed by a zero-phase high-pass filter
// H = B A^-1 of banded A and B, and f = y - x - H(y - x). Every system is banded.
#include "lib/baseline/banded_p.h"
#include "lib/baseline/methods_p.h"
#include "lib/baseline/params_p.h"
#include "lib/baseline/util_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane::baseline {

namespace {

// A general band matrix in full row form: row i holds columns i-k .. i+k.
struct Band {
    size_t n = 0, k = 0;
    std::vector<double> a;
    Band(size_t n_, size_t k_) : n(n_), k(k_), a(n_ * (2 * k_ + 1), 0.0) {}
    double get(size_t i, size_t j) const
    {
        const size_t d = i > j ? i - j : j - i;
        if (d > k || i >= n || j >= n)
            return 0.0;
        return a[i * (2 * k + 1) + (j + k - i)];
    }
    double &ref(size_t i, size_t j) { return a[i * (2 * k + 1) + (j + k - i)]; }
    void multiply(std::span<const double> x, std::span<double> y) const
    {
        for (size_t i = 0; i < n; ++i) {
            double s = 0;
            for (size_t j = i >= k ? i - k : 0; j <= std::min(n - 1, i + k); ++j)
                s += get(i, j) * x[j];
            y[i] = s;
        }
    }
};

// A band Toeplitz matrix with the given symmetric coefficients (centre in the middle).
Band toeplitz(size_t n, const std::vector<double> &c)
{
    const size_t k = c.size() / 2;
    Band m(n, k);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i >= k ? i - k : 0; j <= std::min(n - 1, i + k); ++j)
            m.ref(i, j) = c[j + k - i];
    return m;
}

// P^T Q for band matrices.
Band transposeTimes(const Band &p, const Band &q)
{
    const size_t n = p.n, k = std::min(p.k + q.k, n - 1);
    Band r(n, k);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i >= k ? i - k : 0; j <= std::min(n - 1, i + k); ++j) {
            double s = 0;
            const size_t lo = std::max(i >= p.k ? i - p.k : 0, j >= q.k ? j - q.k : 0);
            const size_t hi = std::min(std::min(n - 1, i + p.k), j + q.k);
            for (size_t t = lo; t <= hi; ++t)
                s += p.get(t, i) * q.get(t, j);
            r.ref(i, j) = s;
        }
    return r;
}

// Solves a symmetric positive definite band system.
std::vector<double> solveSym(const Band &m, std::span<const double> b)
{
    SymBanded s(m.n, m.k);
    for (size_t i = 0; i < m.n; ++i)
        for (size_t d = 0; d <= std::min(m.k, i); ++d)
            s.at(i, d) = m.get(i, i - d);
    if (!s.factor())
        throw Error("beads: the filter system is singular; check freq_cutoff and the lam values");
    std::vector<double> x(b.begin(), b.end());
    s.solve(x);
    return x;
}

void convolveInto(std::vector<double> &row, const std::vector<double> &with)
{
    std::vector<double> out(row.size() + with.size() - 1, 0.0);
    for (size_t i = 0; i < row.size(); ++i)
        for (size_t j = 0; j < with.size(); ++j)
            out[i + j] += row[i] * with[j];
    row.swap(out);
}

} // namespace

namespace impl {

Fit beads(std::span<const double> y0, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("beads", kwargs);
    checkX("beads", y0, x);
    const size_t n = y0.size();
    const double fc = p.number("freq_cutoff");
    if (!(fc > 0 && fc < 0.5))
        p.fail("freq_cutoff", "must be between 0 and 0.5");
    const double lam0 = p.nonNegative("lam_0"), lam1 = p.nonNegative("lam_1"),
                 lam2 = p.nonNegative("lam_2");
    const double r = p.positive("asymmetry");
    const int64_t order = p.integer("filter_type");
    if (order != 1 && order != 2)
        p.fail("filter_type", "must be 1 or 2");
    const int64_t cost = p.integer("cost_function");
    if (cost != 1 && cost != 2)
        p.fail("cost_function", "must be 1 or 2");
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    const double eps0 = p.positive("eps_0"), eps1 = p.positive("eps_1");
    if (n < size_t(4 * order + 3))
        throw Error("beads: the data need at least " + std::to_string(4 * order + 3) + " samples");

    // The parabola a t^2 + b t + c through both ends with c the data's minimum (t over [-1, 1])
    // brings the ends near zero, as the filter assumes.
    std::vector<double> y(y0.begin(), y0.end()), parabola(n, 0.0);
    if (p.flag("fit_parabola")) {
        const double c = *std::min_element(y.begin(), y.end());
        const double a = (y.front() + y.back()) / 2 - c, b = (y.back() - y.front()) / 2;
        for (size_t i = 0; i < n; ++i) {
            const double t = n == 1 ? 0.0 : -1.0 + 2.0 * double(i) / double(n - 1);
            parabola[i] = a * t * t + b * t + c;
            y[i] -= parabola[i];
        }
    }
    if (!p.isNone("smooth_half_window")) {
        const int64_t sh = p.integerAtLeast("smooth_half_window", 0);
        if (sh > 0)
            y = movingAverage(y, size_t(sh), PadOptions{});
    }

    // Filter banks: b = [1 -1] * [-1 2 -1]^(d-1) * [-1 1], a = b + t [1 2 1]^d.
    const size_t d = size_t(order);
    std::vector<double> bc = {1, -1};
    for (size_t i = 1; i < d; ++i)
        convolveInto(bc, {-1, 2, -1});
    convolveInto(bc, {-1, 1});
    const double omc = 2 * std::numbers::pi * fc;
    const double t = std::pow((1 - std::cos(omc)) / (1 + std::cos(omc)), double(d));
    std::vector<double> ac = {1};
    for (size_t i = 0; i < d; ++i)
        convolveInto(ac, {1, 2, 1});
    for (size_t i = 0; i < ac.size(); ++i)
        ac[i] = bc[i] + t * ac[i];
    const Band A = toeplitz(n, ac), B = toeplitz(n, bc);
    const Band BtB = transposeTimes(B, B);

    auto highPass = [&](std::span<const double> v) {
        std::vector<double> u = solveSym(A, v), out(n);
        B.multiply(u, out);
        return out;
    };
    auto wfun = [&](double v) {
        return cost == 1 ? 1 / (std::fabs(v) + eps1) : 1 / std::sqrt(v * v + eps1);
    };
    auto phi = [&](double v) {
        return cost == 1 ? std::fabs(v) - eps1 * std::log(std::fabs(v) + eps1)
                         : std::sqrt(v * v + eps1);
    };
    auto theta = [&](std::span<const double> v) {
        double s = 0;
        for (double e : v) {
            if (e > eps0)
                s += e;
            else if (e < -eps0)
                s -= r * e;
            else
                s += (1 + r) / (4 * eps0) * e * e + (1 - r) / 2 * e + eps0 * (1 + r) / 4;
        }
        return s;
    };

    // d = B^T B A^-1 y - lam0 A^T b with b = (1 - r) / 2
    std::vector<double> rhs(n), tmp = solveSym(A, y);
    BtB.multiply(tmp, rhs);
    {
        std::vector<double> ones(n, (1 - r) / 2), atb(n);
        A.multiply(ones, atb); // A is symmetric
        for (size_t i = 0; i < n; ++i)
            rhs[i] -= lam0 * atb[i];
    }
    std::vector<double> sig = y, history;
    double lastCost = 0;
    for (int64_t it = 0; it < maxIter; ++it) {
        // M = 2 lam0 Gamma + D^T Lambda D over the first and second differences
        Band M(n, 2);
        for (size_t i = 0; i + 1 < n; ++i) {
            const double wv = lam1 * wfun(sig[i + 1] - sig[i]);
            M.ref(i, i) += wv;
            M.ref(i + 1, i + 1) += wv;
            M.ref(i, i + 1) -= wv;
            M.ref(i + 1, i) -= wv;
        }
        for (size_t i = 0; i + 2 < n; ++i) {
            const double wv = lam2 * wfun(sig[i + 2] - 2 * sig[i + 1] + sig[i]);
            const double c[3] = {1, -2, 1};
            for (size_t a = 0; a < 3; ++a)
                for (size_t b = 0; b < 3; ++b)
                    M.ref(i + a, i + b) += wv * c[a] * c[b];
        }
        for (size_t i = 0; i < n; ++i) {
            const double g = (1 + r) / 4 / std::max(std::fabs(sig[i]), eps0);
            M.ref(i, i) += 2 * lam0 * g;
        }
        // (B^T B + A^T M A) u = d, x = A u
        const Band MA = [&] {
            Band out(n, std::min<size_t>(2 + d, n - 1));
            for (size_t i = 0; i < n; ++i)
                for (size_t j = i >= out.k ? i - out.k : 0; j <= std::min(n - 1, i + out.k); ++j) {
                    double s = 0;
                    for (size_t q = i >= 2 ? i - 2 : 0; q <= std::min(n - 1, i + 2); ++q)
                        s += M.get(i, q) * A.get(q, j);
                    out.ref(i, j) = s;
                }
            return out;
        }();
        Band S = transposeTimes(A, MA);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i >= BtB.k ? i - BtB.k : 0; j <= std::min(n - 1, i + BtB.k); ++j)
                S.ref(i, j) += BtB.get(i, j);
        const std::vector<double> u = solveSym(S, rhs);
        A.multiply(u, sig);

        std::vector<double> resid(n);
        for (size_t i = 0; i < n; ++i)
            resid[i] = y[i] - sig[i];
        const std::vector<double> hp = highPass(resid);
        double c = 0;
        for (double v : hp)
            c += 0.5 * v * v;
        c += lam0 * theta(sig);
        for (size_t i = 0; i + 1 < n; ++i)
            c += lam1 * phi(sig[i + 1] - sig[i]);
        for (size_t i = 0; i + 2 < n; ++i)
            c += lam2 * phi(sig[i + 2] - 2 * sig[i + 1] + sig[i]);
        const double change =
            it ? std::fabs(c - lastCost) / std::max(std::fabs(lastCost), 1e-300) : 1.0;
        history.push_back(change);
        lastCost = c;
        if (it && change < tol)
            break;
    }
    std::vector<double> resid(n);
    for (size_t i = 0; i < n; ++i)
        resid[i] = y[i] - sig[i];
    const std::vector<double> hp = highPass(resid);
    Fit f;
    f.baseline.resize(n);
    for (size_t i = 0; i < n; ++i)
        f.baseline[i] = y0[i] - (sig[i] + hp[i]);
    // y0 - x - H(y - x) holds the parabola again, as y0 = y + parabola
    f.params.set("signal", arrayValue(sig));
    f.params.set("tol_history", arrayValue(history));
    return f;
}

} // namespace impl
} // namespace orvane::baseline
