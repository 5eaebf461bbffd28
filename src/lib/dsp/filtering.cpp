#include "lib/dsp/filtering.h"

#include "lib/dsp/parallel_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace orvane::dsp {

namespace {

// Coefficients normalised by a[0] and padded to one length, as scipy's filter loop uses them.
struct Normalised {
    std::vector<double> b, a;
    size_t states() const { return b.size() - 1; }
};

Normalised normalise(std::span<const double> b, std::span<const double> a)
{
    if (b.empty())
        throw std::invalid_argument("lfilter: the numerator b is empty");
    if (a.empty())
        throw std::invalid_argument("lfilter: the denominator a is empty");
    if (a[0] == 0.0)
        throw std::invalid_argument("BUG: filter coefficient a[0] == 0 not supported yet");
    const size_t n = std::max(a.size(), b.size());
    Normalised c;
    c.b.assign(n, 0.0);
    c.a.assign(n, 0.0);
    const double a0 = a[0];
    for (size_t i = 0; i < b.size(); ++i)
        c.b[i] = b[i] / a0;
    for (size_t i = 0; i < a.size(); ++i)
        c.a[i] = a[i] / a0;
    return c;
}

// scipy's direct form II transposed step, state z updated in place.
template <int K>
[[gnu::always_inline]] inline double df2tStep(const double *bb, const double *aa, double *z,
                                              double xn)
{
    const double yn = z[0] + bb[0] * xn;
#pragma GCC unroll 16
    for (int j = 0; j < K - 1; ++j)
        z[j] = z[j + 1] + xn * bb[j + 1] - yn * aa[j + 1];
    z[K - 1] = xn * bb[K] - yn * aa[K];
    return yn;
}

// Direct form II transposed as scipy computes it for the first K samples; from then on the
// same recursion in direct form I, y[i] = sum b_k x[i-k] - sum a_k y[i-k], where each sample
// waits on one multiply-add of the previous output instead of scipy's multiply, subtract and
// add (about three times the throughput). After K samples the transposed state is a function
// of the last K inputs and outputs only, so the two forms agree up to rounding, and the final
// state is rebuilt from those samples. `step` is +1 or -1 so that the backward pass of
// filtfilt runs in place (inputs are kept in registers before they are overwritten).
template <int K>
[[gnu::always_inline]] inline void df2tFixed(const double *b, const double *a, const double *x,
                                             double *y, size_t n, ptrdiff_t step, double *zio)
{
    if constexpr (K == 0) {
        const double b0 = b[0];
        for (size_t i = 0; i < n; ++i) {
            *y = *x * b0;
            x += step;
            y += step;
        }
    } else {
        double bb[K + 1], aa[K + 1], z[K];
        for (int j = 0; j <= K; ++j) {
            bb[j] = b[j];
            aa[j] = a[j];
        }
        for (int j = 0; j < K; ++j)
            z[j] = zio[j];
        // xh[k] = x[i-k], yh[k] = y[i-k] for the sample i about to be computed.
        double xh[K + 1], yh[K + 1];
        const size_t head = std::min(n, size_t(K));
        for (size_t i = 0; i < head; ++i) {
            const double xn = *x;
            const double yn = df2tStep<K>(bb, aa, z, xn);
            *y = yn;
#pragma GCC unroll 16
            for (int k = K; k > 1; --k) {
                xh[k] = xh[k - 1];
                yh[k] = yh[k - 1];
            }
            xh[1] = xn;
            yh[1] = yn;
            x += step;
            y += step;
        }
        if (n <= size_t(K)) {
            for (int j = 0; j < K; ++j)
                zio[j] = z[j];
            return;
        }
        // Blocks: the input half of direct form I as a vectorised pass into w, then the
        // output recursion. xb holds the K inputs before the block, oldest first. The last K
        // outputs live in a ring h that is unrolled K samples at a time, so every index is a
        // constant and the ring stays in registers; at block starts h[K-k] = y[i-k].
        constexpr size_t B = 64 * size_t(K);
        double xb[K + B], w[B], h[K];
        for (int k = 0; k < K; ++k)
            xb[k] = xh[K - k];
        for (int k = 1; k <= K; ++k)
            h[K - k] = yh[k];
        size_t tail = 0;
        for (size_t i = head; i < n; i += B) {
            const size_t cnt = std::min(B, n - i);
            for (size_t t = 0; t < cnt; ++t)
                xb[K + t] = x[ptrdiff_t(t) * step];
            for (size_t t = 0; t < cnt; ++t)
                w[t] = bb[0] * xb[K + t];
#pragma GCC unroll 16
            for (int k = 1; k <= K; ++k)
                for (size_t t = 0; t < cnt; ++t)
                    w[t] += bb[k] * xb[K + t - k];
            const size_t full = cnt - cnt % size_t(K);
            for (size_t t = 0; t < full; t += K) {
#pragma GCC unroll 16
                for (int s = 0; s < K; ++s) {
                    double acc = w[t + size_t(s)];
                    // Oldest output first: y[i-k] then waits on k multiply-adds over k samples.
#pragma GCC unroll 16
                    for (int k = K; k >= 1; --k)
                        acc -= aa[k] * h[(K + s - k) % K];
                    h[s] = acc;
                    y[ptrdiff_t(t + size_t(s)) * step] = acc;
                }
            }
            tail = cnt - full;
            for (size_t s = 0; s < tail; ++s) {
                double acc = w[full + s];
                for (int k = K; k >= 1; --k)
                    acc -= aa[k] * h[(size_t(K) + s - size_t(k)) % size_t(K)];
                h[s] = acc;
                y[ptrdiff_t(full + s) * step] = acc;
            }
            for (int k = 0; k < K; ++k)
                xb[k] = xb[cnt + size_t(k)];
            x += ptrdiff_t(cnt) * step;
            y += ptrdiff_t(cnt) * step;
        }
        for (int k = 1; k <= K; ++k) {
            xh[k] = xb[K - k];
            yh[k] = h[(size_t(K) - 1 + tail - size_t(k - 1)) % size_t(K)];
        }
        // Final state from the last K samples, oldest first, in scipy's update order.
        double zf[K];
        for (int j = 0; j < K; ++j)
            zf[j] = 0.0;
        for (int t = K; t >= 1; --t) {
            const double xn = xh[t], yn = yh[t];
            for (int j = 0; j < K - 1; ++j)
                zf[j] = zf[j + 1] + xn * bb[j + 1] - yn * aa[j + 1];
            zf[K - 1] = xn * bb[K] - yn * aa[K];
        }
        for (int j = 0; j < K; ++j)
            zio[j] = zf[j];
    }
}

// Long filters: scipy's loop as it stands.
void df2tAny(const double *b, const double *a, size_t K, const double *x, double *y, size_t n,
             ptrdiff_t step, double *z)
{
    for (size_t i = 0; i < n; ++i) {
        const double xn = *x;
        const double yn = z[0] + b[0] * xn;
        for (size_t j = 0; j + 1 < K; ++j)
            z[j] = z[j + 1] + xn * b[j + 1] - yn * a[j + 1];
        z[K - 1] = xn * b[K] - yn * a[K];
        *y = yn;
        x += step;
        y += step;
    }
}

// Filters n samples starting at x (and y), moving by `step`. Built twice: with fused
// multiply-add where the processor has it (shorter dependency chain), and without.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void
df2tDispatch(const double *b, const double *a, size_t states, const double *x, double *y, size_t n,
             ptrdiff_t step, double *z)
{
    switch (states) {
    case 0:
        return df2tFixed<0>(b, a, x, y, n, step, z);
    case 1:
        return df2tFixed<1>(b, a, x, y, n, step, z);
    case 2:
        return df2tFixed<2>(b, a, x, y, n, step, z);
    case 3:
        return df2tFixed<3>(b, a, x, y, n, step, z);
    case 4:
        return df2tFixed<4>(b, a, x, y, n, step, z);
    case 5:
        return df2tFixed<5>(b, a, x, y, n, step, z);
    case 6:
        return df2tFixed<6>(b, a, x, y, n, step, z);
    case 7:
        return df2tFixed<7>(b, a, x, y, n, step, z);
    case 8:
        return df2tFixed<8>(b, a, x, y, n, step, z);
    default:
        return df2tAny(b, a, states, x, y, n, step, z);
    }
}

// Transition of the transposed state over L samples of zero input: z_after = Phi z_before,
// K x K row-major, by repeated squaring of the one-sample step y = z0, z_j <- z_{j+1} - a_{j+1} y.
std::vector<double> zeroInputTransition(const Normalised &c, size_t L)
{
    const size_t K = c.states();
    auto mul = [K](const std::vector<double> &A, const std::vector<double> &B) {
        std::vector<double> C(K * K, 0.0);
        for (size_t i = 0; i < K; ++i)
            for (size_t k = 0; k < K; ++k)
                for (size_t j = 0; j < K; ++j)
                    C[i * K + j] += A[i * K + k] * B[k * K + j];
        return C;
    };
    std::vector<double> step(K * K, 0.0), result(K * K, 0.0);
    for (size_t j = 0; j < K; ++j) {
        step[j * K] = -c.a[j + 1];
        if (j + 1 < K)
            step[j * K + j + 1] = 1.0;
        result[j * K + j] = 1.0;
    }
    for (; L > 0; L >>= 1) {
        if (L & 1)
            result = mul(result, step);
        if (L > 1)
            step = mul(step, step);
    }
    return result;
}

// Long signals in one block per core. The state is linear in the initial state, so each
// block is first filtered from rest to learn what it adds to the state; chaining those
// through the zero-input transition gives every block its true starting state, and the
// blocks are then filtered again, in parallel, from those states. Outputs agree with one
// sequential run up to rounding. Blocks only read their own samples, so the backward pass of
// filtfilt still runs in place. Filters whose state does not decay over a block keep the
// sequential run (rounding would grow with the state).
constexpr size_t kBlockMin = size_t(1) << 18;

bool df2tParallel(const Normalised &c, const double *x, double *y, size_t n, ptrdiff_t step,
                  double *z)
{
    const size_t K = c.states();
    const size_t cores = parallel::threadCount();
    const size_t parts = std::min(cores, n / kBlockMin);
    if (K == 0 || parts < 2)
        return false;
    auto begin = [&](size_t j) { return n * j / parts; };
    std::vector<std::vector<double>> phi(2); // for the two block lengths n / parts (+ 1)
    const size_t shortLen = n / parts;
    for (size_t v = 0; v < 2; ++v) {
        phi[v] = zeroInputTransition(c, shortLen + v);
        for (double e : phi[v])
            if (!(std::fabs(e) <= 1e3))
                return false;
    }
    const double *b = c.b.data(), *a = c.a.data();
    // Pass 1: what each block but the last adds to the state, from rest.
    std::vector<double> added((parts - 1) * K, 0.0);
    parallel::forThreadRanges(parts - 1, 1, [&](size_t j0, size_t j1) {
        constexpr size_t chunk = 4096;
        std::vector<double> scratch(chunk);
        for (size_t j = j0; j < j1; ++j) {
            double *zz = added.data() + j * K;
            for (size_t i = begin(j); i < begin(j + 1); i += chunk) {
                const size_t cnt = std::min(chunk, begin(j + 1) - i);
                double *out = step > 0 ? scratch.data() : scratch.data() + cnt - 1;
                df2tDispatch(b, a, K, x + ptrdiff_t(i) * step, out, cnt, step, zz);
            }
        }
    });
    // Starting states, block by block.
    std::vector<double> start(parts * K);
    std::copy(z, z + K, start.begin());
    for (size_t j = 0; j + 1 < parts; ++j) {
        const std::vector<double> &P = phi[begin(j + 1) - begin(j) - shortLen];
        for (size_t r = 0; r < K; ++r) {
            double acc = added[j * K + r];
            for (size_t k = 0; k < K; ++k)
                acc += P[r * K + k] * start[j * K + k];
            start[(j + 1) * K + r] = acc;
        }
    }
    // Pass 2: every block from its true state.
    parallel::forThreadRanges(parts, 1, [&](size_t j0, size_t j1) {
        for (size_t j = j0; j < j1; ++j)
            df2tDispatch(b, a, K, x + ptrdiff_t(begin(j)) * step, y + ptrdiff_t(begin(j)) * step,
                         begin(j + 1) - begin(j), step, start.data() + j * K);
    });
    std::copy(start.begin() + ptrdiff_t((parts - 1) * K), start.end(), z);
    return true;
}

void df2t(const Normalised &c, const double *x, double *y, size_t n, ptrdiff_t step, double *z)
{
    if (n >= 2 * kBlockMin && df2tParallel(c, x, y, n, step, z))
        return;
    df2tDispatch(c.b.data(), c.a.data(), c.states(), x, y, n, step, z);
}

// One section after another per sample, scipy's order of operations.
template <int S>
void sosFixed(const double (*sec)[6], size_t nsec, const double *x, double *y, size_t n,
              ptrdiff_t step, double (*zio)[2])
{
    const size_t ns = S > 0 ? size_t(S) : nsec;
    double s[S > 0 ? S : 64][6];
    double z[S > 0 ? S : 64][2];
    for (size_t k = 0; k < ns; ++k) {
        std::memcpy(s[k], sec[k], sizeof s[k]);
        z[k][0] = zio[k][0];
        z[k][1] = zio[k][1];
    }
    for (size_t i = 0; i < n; ++i) {
        double cur = *x;
#pragma GCC unroll 8
        for (size_t k = 0; k < ns; ++k) {
            const double nw = s[k][0] * cur + z[k][0];
            z[k][0] = s[k][1] * cur - s[k][4] * nw + z[k][1];
            z[k][1] = s[k][2] * cur - s[k][5] * nw;
            cur = nw;
        }
        *y = cur;
        x += step;
        y += step;
    }
    for (size_t k = 0; k < ns; ++k) {
        zio[k][0] = z[k][0];
        zio[k][1] = z[k][1];
    }
}

void sosRun(const Sos &sos, const double *x, double *y, size_t n, ptrdiff_t step,
            std::vector<std::array<double, 2>> &zi)
{
    static_assert(sizeof(std::array<double, 6>) == 6 * sizeof(double));
    const auto *sec = reinterpret_cast<const double(*)[6]>(sos.data());
    auto *z = reinterpret_cast<double(*)[2]>(zi.data());
    switch (sos.size()) {
    case 1:
        return sosFixed<1>(sec, 1, x, y, n, step, z);
    case 2:
        return sosFixed<2>(sec, 2, x, y, n, step, z);
    case 3:
        return sosFixed<3>(sec, 3, x, y, n, step, z);
    case 4:
        return sosFixed<4>(sec, 4, x, y, n, step, z);
    default:
        break;
    }
    // Long cascades in blocks of 64 sections, sample by sample within a block.
    if (sos.size() <= 64)
        return sosFixed<0>(sec, sos.size(), x, y, n, step, z);
    for (size_t i = 0; i < n; ++i) {
        double cur = x[ptrdiff_t(i) * step];
        for (size_t k = 0; k < sos.size(); ++k) {
            const double nw = sec[k][0] * cur + z[k][0];
            z[k][0] = sec[k][1] * cur - sec[k][4] * nw + z[k][1];
            z[k][1] = sec[k][2] * cur - sec[k][5] * nw;
            cur = nw;
        }
        y[ptrdiff_t(i) * step] = cur;
    }
}

void validateSos(const Sos &sos)
{
    if (sos.empty())
        throw std::invalid_argument("sos array must be shape (n_sections, 6)");
    for (const auto &s : sos)
        if (s[3] != 1.0)
            throw std::invalid_argument("sos[:, 3] should be all ones");
}

// LU with partial pivoting (as LAPACK's gesv) for the small steady-state systems.
std::vector<double> solve(std::vector<double> A, std::vector<double> rhs, size_t n)
{
    for (size_t c = 0; c < n; ++c) {
        size_t piv = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(A[r * n + c]) > std::fabs(A[piv * n + c]))
                piv = r;
        if (A[piv * n + c] == 0.0)
            throw std::runtime_error("lfilter_zi: Singular matrix");
        if (piv != c) {
            for (size_t k = 0; k < n; ++k)
                std::swap(A[c * n + k], A[piv * n + k]);
            std::swap(rhs[c], rhs[piv]);
        }
        for (size_t r = c + 1; r < n; ++r) {
            const double f = A[r * n + c] / A[c * n + c];
            if (f == 0.0)
                continue;
            for (size_t k = c; k < n; ++k)
                A[r * n + k] -= f * A[c * n + k];
            rhs[r] -= f * rhs[c];
        }
    }
    std::vector<double> out(n);
    for (size_t r = n; r-- > 0;) {
        double s = rhs[r];
        for (size_t k = r + 1; k < n; ++k)
            s -= A[r * n + k] * out[k];
        out[r] = s / A[r * n + r];
    }
    return out;
}

enum class Pad { None, Odd, Even, Constant };

struct PadPlan {
    Pad type = Pad::None;
    size_t edge = 0;
};

PadPlan validatePad(const std::optional<std::string> &padtype, std::optional<long> padlen, size_t n,
                    long ntaps)
{
    PadPlan plan;
    if (!padtype) {
        plan.type = Pad::None;
    } else if (*padtype == "odd") {
        plan.type = Pad::Odd;
    } else if (*padtype == "even") {
        plan.type = Pad::Even;
    } else if (*padtype == "constant") {
        plan.type = Pad::Constant;
    } else {
        throw std::invalid_argument("Unknown value '" + *padtype +
                                    "' given to padtype.  padtype must be 'even', 'odd', "
                                    "'constant', or None.");
    }
    long edge = !padtype ? 0 : (padlen ? *padlen : ntaps * 3);
    if (long(n) <= edge)
        throw std::invalid_argument(
            "The length of the input vector x must be greater than padlen, which is " +
            std::to_string(edge) + ".");
    // A negative padlen pads nothing and cuts nothing, as numpy's slicing makes it.
    plan.edge = edge > 0 ? size_t(edge) : 0;
    if (plan.edge == 0)
        plan.type = Pad::None;
    return plan;
}

// The `edge` extension samples before (left) and after (right) x.
void extensions(std::span<const double> x, const PadPlan &plan, std::vector<double> &left,
                std::vector<double> &right)
{
    const size_t n = x.size(), e = plan.edge;
    left.resize(e);
    right.resize(e);
    for (size_t i = 0; i < e; ++i) {
        // left[i] mirrors x[e - i], right[i] mirrors x[n - 2 - i].
        const double l = x[e - i], r = x[n - 2 - i];
        switch (plan.type) {
        case Pad::Odd:
            left[i] = 2 * x[0] - l;
            right[i] = 2 * x[n - 1] - r;
            break;
        case Pad::Even:
            left[i] = l;
            right[i] = r;
            break;
        case Pad::Constant:
            left[i] = x[0];
            right[i] = x[n - 1];
            break;
        case Pad::None:
            break;
        }
    }
}

// Shared skeleton of filtfilt and sosfiltfilt. `run(x, y, n, step, state)` filters; only the
// outputs that survive the final cut are computed on the backward pass.
template <typename State, typename Run>
std::vector<double> forwardBackward(std::span<const double> x, const PadPlan &plan, const State &zi,
                                    Run run)
{
    const size_t n = x.size(), e = plan.edge;
    std::vector<double> left, right;
    extensions(x, plan, left, right);
    std::vector<double> y = outputVector(n), scratch(e), rightOut(e);
    auto scaled = [&](double s) {
        State z = zi;
        for (auto &v : z) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, double>)
                v *= s;
            else
                for (double &w : v)
                    w *= s;
        }
        return z;
    };
    State z = scaled(e > 0 ? left[0] : x[0]);
    if (e > 0)
        run(left.data(), scratch.data(), e, 1, z);
    run(x.data(), y.data(), n, 1, z);
    if (e > 0)
        run(right.data(), rightOut.data(), e, 1, z);
    z = scaled(e > 0 ? rightOut[e - 1] : y[n - 1]);
    if (e > 0)
        run(rightOut.data() + e - 1, rightOut.data() + e - 1, e, -1, z);
    run(y.data() + n - 1, y.data() + n - 1, n, -1, z);
    return y;
}

} // namespace

std::vector<double> lfilter(std::span<const double> b, std::span<const double> a,
                            std::span<const double> x)
{
    const Normalised c = normalise(b, a);
    std::vector<double> z(std::max<size_t>(c.states(), 1), 0.0);
    std::vector<double> y = outputVector(x.size());
    if (!x.empty())
        df2t(c, x.data(), y.data(), x.size(), 1, z.data());
    return y;
}

LfilterResult lfilter(std::span<const double> b, std::span<const double> a,
                      std::span<const double> x, std::span<const double> zi)
{
    const Normalised c = normalise(b, a);
    if (zi.size() != c.states())
        throw std::invalid_argument(
            "The number of initial conditions must be max([len(a),len(b)]) - 1");
    LfilterResult r;
    r.zf.assign(zi.begin(), zi.end());
    r.y = outputVector(x.size());
    if (!x.empty())
        df2t(c, x.data(), r.y.data(), x.size(), 1, r.zf.data());
    return r;
}

std::vector<double> lfilter_zi(std::span<const double> bIn, std::span<const double> aIn)
{
    std::vector<double> a(aIn.begin(), aIn.end()), b(bIn.begin(), bIn.end());
    while (a.size() > 1 && a[0] == 0.0)
        a.erase(a.begin());
    // scipy keeps a lone zero and divides by it; refuse it with the message it meant.
    if (a.empty() || a[0] == 0.0)
        throw std::invalid_argument("There must be at least one nonzero `a` coefficient.");
    if (b.empty())
        throw std::invalid_argument("lfilter_zi: the numerator b is empty");
    if (a[0] != 1.0) {
        const double a0 = a[0];
        for (double &v : b)
            v /= a0;
        for (double &v : a)
            v /= a0;
    }
    const size_t n = std::max(a.size(), b.size());
    a.resize(n, 0.0);
    b.resize(n, 0.0);
    const size_t m = n - 1;
    if (m == 0)
        return {};
    // (I - companion(a).T) zi = b[1:] - a[1:] * b[0]
    std::vector<double> A(m * m, 0.0), rhs(m);
    for (size_t i = 0; i < m; ++i) {
        A[i * m + i] = 1.0;
        A[i * m + 0] += a[i + 1];
        if (i + 1 < m)
            A[i * m + i + 1] -= 1.0;
        rhs[i] = b[i + 1] - a[i + 1] * b[0];
    }
    return solve(std::move(A), std::move(rhs), m);
}

std::vector<double> filtfilt(std::span<const double> b, std::span<const double> a,
                             std::span<const double> x, const std::optional<std::string> &padtype,
                             std::optional<long> padlen, const std::string &method)
{
    if (method == "gust")
        throw std::invalid_argument("filtfilt: method 'gust' is not available; use 'pad'");
    if (method != "pad")
        throw std::invalid_argument("method must be 'pad' or 'gust'.");
    const Normalised c = normalise(b, a);
    const PadPlan plan = validatePad(padtype, padlen, x.size(), long(std::max(a.size(), b.size())));
    const std::vector<double> zi = lfilter_zi(b, a);
    std::vector<double> ziPadded = zi;
    if (ziPadded.empty())
        ziPadded.push_back(0.0);
    return forwardBackward(x, plan, ziPadded,
                           [&](const double *in, double *out, size_t n, ptrdiff_t step,
                               std::vector<double> &z) { df2t(c, in, out, n, step, z.data()); });
}

std::vector<double> sosfilt(const Sos &sos, std::span<const double> x)
{
    validateSos(sos);
    std::vector<std::array<double, 2>> z(sos.size(), {0.0, 0.0});
    std::vector<double> y = outputVector(x.size());
    if (!x.empty())
        sosRun(sos, x.data(), y.data(), x.size(), 1, z);
    return y;
}

SosfiltResult sosfilt(const Sos &sos, std::span<const double> x,
                      const std::vector<std::array<double, 2>> &zi)
{
    validateSos(sos);
    if (zi.size() != sos.size())
        throw std::invalid_argument("Invalid zi shape. With an sos array with " +
                                    std::to_string(sos.size()) + " sections, zi must have shape (" +
                                    std::to_string(sos.size()) + ", 2), got (" +
                                    std::to_string(zi.size()) + ", 2).");
    SosfiltResult r;
    r.zf = zi;
    r.y = outputVector(x.size());
    if (!x.empty())
        sosRun(sos, x.data(), r.y.data(), x.size(), 1, r.zf);
    return r;
}

std::vector<std::array<double, 2>> sosfilt_zi(const Sos &sos)
{
    if (sos.empty())
        throw std::invalid_argument("sos must be shape (n_sections, 6)");
    std::vector<std::array<double, 2>> zi(sos.size());
    double scale = 1.0;
    for (size_t s = 0; s < sos.size(); ++s) {
        const double b[3] = {sos[s][0], sos[s][1], sos[s][2]};
        const double a[3] = {sos[s][3], sos[s][4], sos[s][5]};
        const std::vector<double> z = lfilter_zi(b, a);
        zi[s] = {scale * (z.size() > 0 ? z[0] : 0.0), scale * (z.size() > 1 ? z[1] : 0.0)};
        scale *= ((b[0] + b[1]) + b[2]) / ((a[0] + a[1]) + a[2]);
    }
    return zi;
}

namespace {

long sosTaps(const Sos &sos)
{
    long ntaps = 2 * long(sos.size()) + 1;
    long zb = 0, za = 0;
    for (const auto &s : sos) {
        zb += s[2] == 0.0;
        za += s[5] == 0.0;
    }
    return ntaps - std::min(zb, za);
}

} // namespace

std::vector<double> sosfiltfilt(const Sos &sos, std::span<const double> x,
                                const std::optional<std::string> &padtype,
                                std::optional<long> padlen)
{
    validateSos(sos);
    const PadPlan plan = validatePad(padtype, padlen, x.size(), sosTaps(sos));
    const auto zi = sosfilt_zi(sos);
    return forwardBackward(
        x, plan, zi,
        [&](const double *in, double *out, size_t n, ptrdiff_t step,
            std::vector<std::array<double, 2>> &z) { sosRun(sos, in, out, n, step, z); });
}

namespace {

// The pad's two extensions of an n-sample signal read through `read`. The mirror rules read
// x[0..e] and x[n-1-e..n-1] only: a signal of 2e + 2 samples holding those two stretches has the
// same extensions.
void readExtensions(const PadPlan &plan, size_t n,
                    const std::function<void(size_t, std::span<double>)> &read,
                    std::vector<double> &left, std::vector<double> &right)
{
    const size_t e = plan.edge;
    if (e == 0)
        return;
    std::vector<double> edges(2 * e + 2);
    read(0, std::span<double>(edges.data(), e + 1));
    read(n - 1 - e, std::span<double>(edges.data() + e + 1, e + 1));
    extensions(edges, plan, left, right);
}

std::vector<std::array<double, 2>> scaledState(std::vector<std::array<double, 2>> z, double s)
{
    for (auto &v : z)
        for (double &w : v)
            w *= s;
    return z;
}

} // namespace

void sosfiltfiltBlocks(const Sos &sos, size_t n, size_t block, const SosBlockIo &io,
                       const std::optional<std::string> &padtype, std::optional<long> padlen)
{
    validateSos(sos);
    if (block == 0)
        throw std::invalid_argument("sosfiltfiltBlocks: block must be at least 1 sample");
    const PadPlan plan = validatePad(padtype, padlen, n, sosTaps(sos));
    const size_t e = plan.edge;
    // The same steps as forwardBackward, with x read and y kept block by block; sosRun goes
    // sample by sample with the state carried, so the split changes no bit.
    std::vector<double> left, right;
    readExtensions(plan, n, io.read, left, right);
    const auto zi = sosfilt_zi(sos);
    double x0 = 0;
    io.read(0, std::span<double>(&x0, 1));
    auto z = scaledState(zi, e > 0 ? left[0] : x0);
    std::vector<double> scratch(e), rightOut(e);
    if (e > 0)
        sosRun(sos, left.data(), scratch.data(), e, 1, z);
    std::vector<double> in(std::min(block, n)), out(in.size());
    for (size_t b = 0; b < n; b += block) {
        const size_t m = std::min(block, n - b);
        io.read(b, std::span<double>(in.data(), m));
        sosRun(sos, in.data(), out.data(), m, 1, z);
        io.keep(b, std::span<const double>(out.data(), m));
    }
    double yLast = out[(n - 1) % block];
    if (e > 0)
        sosRun(sos, right.data(), rightOut.data(), e, 1, z);
    z = scaledState(zi, e > 0 ? rightOut[e - 1] : yLast);
    if (e > 0)
        sosRun(sos, rightOut.data() + e - 1, rightOut.data() + e - 1, e, -1, z);
    for (size_t b = (n - 1) / block * block;; b -= block) {
        const size_t m = std::min(block, n - b);
        io.kept(b, std::span<double>(out.data(), m));
        sosRun(sos, out.data() + m - 1, out.data() + m - 1, m, -1, z);
        io.deliver(b, std::span<const double>(out.data(), m));
        if (b == 0)
            break;
    }
}

namespace {

// The in-memory block filter's steps; `at(b, m)` gives where samples [b, b + m) of the result
// go, asked for in order from the first block.
template <class At>
void sosfiltfiltInto(const Sos &sos, size_t n,
                     const std::function<void(size_t, std::span<double>)> &read,
                     const std::optional<std::string> &padtype, std::optional<long> padlen, At &&at,
                     const std::function<void(size_t)> &finished)
{
    // Blocks that stay in the second-level cache while they are converted and filtered.
    constexpr size_t block = size_t(1) << 15;
    validateSos(sos);
    const PadPlan plan = validatePad(padtype, padlen, n, sosTaps(sos));
    if (n == 0)
        return;
    const size_t e = plan.edge;
    std::vector<double> left, right;
    readExtensions(plan, n, read, left, right);
    const auto zi = sosfilt_zi(sos);
    double x0 = 0;
    read(0, std::span<double>(&x0, 1));
    auto z = scaledState(zi, e > 0 ? left[0] : x0);
    std::vector<double> scratch(e), rightOut(e);
    if (e > 0)
        sosRun(sos, left.data(), scratch.data(), e, 1, z);
    // Each block is read straight into the result and filtered there, both ways: no scratch
    // block is copied through. The passes are the ones above, sample by sample with the
    // state carried, so no bit changes however they are split.
    double *y = nullptr;
    for (size_t b = 0; b < n; b += block) {
        const size_t m = std::min(block, n - b);
        double *p = at(b, m);
        y = p - b;
        read(b, std::span<double>(p, m));
        sosRun(sos, p, p, m, 1, z);
    }
    if (e > 0)
        sosRun(sos, right.data(), rightOut.data(), e, 1, z);
    z = scaledState(zi, e > 0 ? rightOut[e - 1] : y[n - 1]);
    if (e > 0)
        sosRun(sos, rightOut.data() + e - 1, rightOut.data() + e - 1, e, -1, z);
    if (!finished) {
        sosRun(sos, y + n - 1, y + n - 1, n, -1, z);
        return;
    }
    for (size_t b = (n - 1) / block * block;; b -= block) {
        const size_t m = std::min(block, n - b);
        sosRun(sos, y + b + m - 1, y + b + m - 1, m, -1, z);
        finished(b);
        if (b == 0)
            break;
    }
}

} // namespace

std::vector<double> sosfiltfiltBlocks(const Sos &sos, size_t n,
                                      const std::function<void(size_t, std::span<double>)> &read,
                                      const std::optional<std::string> &padtype,
                                      std::optional<long> padlen)
{
    // The result grows a block at a time, so it is neither zeroed whole first nor copied.
    std::vector<double> y;
    sosfiltfiltInto(sos, n, read, padtype, padlen,
                    [&](size_t b, size_t m) {
                        if (b == 0)
                            y = reservedOutput(n);
                        y.resize(b + m);
                        return y.data() + b;
                    },
                    {});
    return y;
}

void sosfiltfiltBlocks(const Sos &sos, std::span<double> out,
                       const std::function<void(size_t, std::span<double>)> &read,
                       const std::optional<std::string> &padtype, std::optional<long> padlen,
                       const std::function<void(size_t)> &finished)
{
    sosfiltfiltInto(
        sos, out.size(), read, padtype, padlen, [&](size_t b, size_t) { return out.data() + b; },
        finished);
}

// ---- running median ----

namespace {

// Doubles mapped to integers of the same order (NaN above +inf) so that the window keeps
// a total order even when samples are NaN.
inline int64_t orderKey(double v)
{
    if (std::isnan(v))
        return INT64_MAX;
    int64_t i;
    std::memcpy(&i, &v, sizeof i);
    return i >= 0 ? i : i ^ INT64_MAX;
}

inline double fromKey(int64_t k)
{
    if (k == INT64_MAX)
        return std::numeric_limits<double>::quiet_NaN();
    const int64_t i = k >= 0 ? k : k ^ INT64_MAX;
    double v;
    std::memcpy(&v, &i, sizeof v);
    return v;
}

// Sample j of the zero-padded signal (h zeros on each side).
struct Padded {
    std::span<const double> x;
    size_t h;
    int64_t key(size_t j) const
    {
        return (j < h || j >= h + x.size()) ? orderKey(0.0) : orderKey(x[j - h]);
    }
};

// Small kernels: a sorted array updated by one shift per sample (k <= a few hundred fits
// in L1 and beats any tree).
void medianSorted(const Padded &src, size_t k, size_t begin, size_t end, double *out)
{
    std::vector<int64_t> w(k);
    for (size_t j = 0; j < k; ++j)
        w[j] = src.key(begin + j);
    std::sort(w.begin(), w.end());
    const size_t mid = k / 2;
    out[begin] = fromKey(w[mid]);
    int64_t *d = w.data();
    for (size_t i = begin + 1; i < end; ++i) {
        const int64_t gone = src.key(i - 1), come = src.key(i - 1 + k);
        if (gone != come) {
            size_t pos = size_t(std::lower_bound(d, d + k, gone) - d);
            if (come > gone) {
                while (pos + 1 < k && d[pos + 1] < come) {
                    d[pos] = d[pos + 1];
                    ++pos;
                }
            } else {
                while (pos > 0 && d[pos - 1] > come) {
                    d[pos] = d[pos - 1];
                    --pos;
                }
            }
            d[pos] = come;
        }
        out[i] = fromKey(d[mid]);
    }
}

// Large kernels: outputs in blocks of k; the 2k-1 samples a block needs are ranked once by
// sorting and a Fenwick tree over those ranks holds the window, so each sample costs
// O(log k).
void medianRanked(const Padded &src, size_t k, size_t begin, size_t end, double *out)
{
    const size_t mid = k / 2;
    std::vector<std::pair<int64_t, uint32_t>> order;
    std::vector<uint32_t> rank;
    std::vector<int32_t> tree;
    for (size_t b0 = begin; b0 < end; b0 += k) {
        const size_t b1 = std::min(end, b0 + k);
        const size_t span = (b1 - b0) + k - 1; // padded samples b0 .. b1 + k - 2
        order.resize(span);
        for (size_t j = 0; j < span; ++j)
            order[j] = {src.key(b0 + j), uint32_t(j)};
        std::sort(order.begin(), order.end());
        rank.resize(span);
        for (size_t r = 0; r < span; ++r)
            rank[order[r].second] = uint32_t(r);
        size_t size = 1;
        while (size < span)
            size <<= 1;
        tree.assign(size + 1, 0);
        auto add = [&](size_t r, int32_t v) {
            for (size_t i = r + 1; i <= size; i += i & (~i + 1))
                tree[i] += v;
        };
        // Smallest rank r with count(ranks <= r) > mid, by binary descent.
        auto select = [&]() {
            size_t pos = 0;
            int32_t remaining = int32_t(mid);
            for (size_t stepSize = size; stepSize > 0; stepSize >>= 1) {
                if (pos + stepSize <= size && tree[pos + stepSize] <= remaining) {
                    pos += stepSize;
                    remaining -= tree[pos];
                }
            }
            return pos;
        };
        for (size_t j = 0; j < k; ++j)
            add(rank[j], 1);
        out[b0] = fromKey(order[select()].first);
        for (size_t i = b0 + 1; i < b1; ++i) {
            const size_t j = i - b0;
            add(rank[j - 1], -1);
            add(rank[j - 1 + k], 1);
            out[i] = fromKey(order[select()].first);
        }
    }
}

// scipy ranks each window with the C library's qsort under a comparison that calls NaN
// greater than anything and anything greater than NaN; glibc sorts such a buffer by a
// top-down merge, which this repeats so that windows holding NaN give scipy's values.
void mergeLikeQsort(double *v, size_t n, double *tmp)
{
    if (n <= 1)
        return;
    const size_t n1 = n / 2, n2 = n - n1;
    mergeLikeQsort(v, n1, tmp);
    mergeLikeQsort(v + n1, n2, tmp);
    size_t i = 0, j = n1, o = 0;
    while (i < n1 && j < n) {
        const double a = v[i], b = v[j];
        const bool takeLeft = a < b || a == b; // comparator <= 0
        tmp[o++] = takeLeft ? v[i++] : v[j++];
    }
    while (i < n1)
        tmp[o++] = v[i++];
    std::copy(tmp, tmp + o, v); // what is left of the right half is already in place
}

// The buffer scipy fills: the window's samples in order, then one zero per sample beyond
// either end.
double medianAsScipy(std::span<const double> x, size_t k, size_t i, std::vector<double> &buf,
                     std::vector<double> &tmp)
{
    const size_t h = k / 2, n = x.size();
    const size_t lo = i >= h ? i - h : 0, hi = std::min(n, i + h + 1);
    buf.assign(k, 0.0);
    std::copy(x.begin() + long(lo), x.begin() + long(hi), buf.begin());
    tmp.resize(k);
    mergeLikeQsort(buf.data(), k, tmp.data());
    return buf[k / 2];
}

// Recomputes the outputs in [begin, end) whose windows hold a NaN; elsewhere the order is
// total and every sort agrees.
void redoNanWindows(std::span<const double> x, size_t k, size_t begin, size_t end, double *out)
{
    const size_t n = x.size(), h = k / 2;
    std::vector<double> buf, tmp;
    size_t next = begin; // first output not yet redone
    for (size_t p = begin >= h ? begin - h : 0; p < std::min(n, end + h); ++p) {
        if (!std::isnan(x[p]))
            continue;
        const size_t from = std::max(next, p >= h ? p - h : 0), to = std::min(end, p + h + 1);
        for (size_t i = from; i < to; ++i)
            out[i] = medianAsScipy(x, k, i, buf, tmp);
        next = std::max(next, to);
    }
}

} // namespace

std::vector<double> medfilt(std::span<const double> volume, long kernel_size)
{
    if (kernel_size % 2 != 1 && kernel_size % 2 != -1)
        throw std::invalid_argument("Each element of kernel_size should be odd.");
    if (kernel_size < 1)
        throw std::invalid_argument("medfilt: kernel_size must be a positive odd number, got " +
                                    std::to_string(kernel_size));
    const size_t n = volume.size();
    std::vector<double> out = outputVector(n);
    if (n == 0)
        return out;
    const size_t k = size_t(kernel_size);
    if (k == 1) {
        std::copy(volume.begin(), volume.end(), out.begin());
        return out;
    }
    const Padded src{volume, k / 2};
    const bool small = k <= 255;
    // Each block re-sorts a window at its start; keep blocks long against k.
    parallel::forThreadRanges(n, std::max<size_t>(1 << 16, 64 * k), [&](size_t b, size_t e) {
        if (small)
            medianSorted(src, k, b, e, out.data());
        else
            medianRanked(src, k, b, e, out.data());
        redoNanWindows(volume, k, b, e, out.data());
    });
    return out;
}

} // namespace orvane::dsp
