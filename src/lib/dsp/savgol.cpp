/*
 * Computes polynomial smoothing and derivative weights by least squares and applies them to a
 * signal as a convolution. savgol_coeffs solves for the weights with Householder, Correlation
 * reverses them and tests their symmetry, and convolve1d runs them over the signal directly or
 * through convolveFft, with Extender supplying samples past the ends. In interp mode interpEdge
 * then replaces the outputs at both ends by values of a fitted polynomial. SavgolInterp fixes
 * weights and edge values at construction and computes the middle on demand with correlateBlock,
 * the kernel of the direct path.
 */
#include "lib/dsp/savgol.h"

#include "lib/dsp/fftw_p.h"
#include "lib/dsp/parallel_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace orvane::dsp {

namespace {

using Real = long double;

// Householder QR of the rows x cols matrix M (row-major, rows >= cols), in place: R in the
// upper triangle, reflectors returned one per column.
struct Householder {
    size_t rows = 0, cols = 0;
    std::vector<Real> m; // row-major
    // Unit vectors: v[k] starts at row k and has rows - k entries. A zero vector stands for no
    // reflection.
    std::vector<std::vector<Real>> v;

    Householder(std::vector<Real> a, size_t r, size_t c) : rows(r), cols(c), m(std::move(a))
    {
        v.resize(cols);
        for (size_t k = 0; k < cols; ++k) {
            Real norm = 0;
            for (size_t i = k; i < rows; ++i)
                norm += m[i * cols + k] * m[i * cols + k];
            norm = std::sqrt(norm);
            std::vector<Real> w(rows - k, 0);
            // The column is already zero from row k down. Normalising it would divide by zero, so
            // a zero vector is stored, with which reflect changes nothing.
            if (norm == 0) {
                v[k] = w;
                continue;
            }
            // The sign opposite to the pivot's makes the subtraction from w[0] add two magnitudes,
            // so no digits cancel. A column (3, 4) gives alpha = -5 and w = (8, 4) before scaling,
            // and the reflection turns the column into (-5, 0).
            const Real alpha = m[k * cols + k] > 0 ? -norm : norm;
            for (size_t i = k; i < rows; ++i)
                w[i - k] = m[i * cols + k];
            w[0] -= alpha;
            Real wn = 0;
            for (Real e : w)
                wn += e * e;
            wn = std::sqrt(wn);
            for (Real &e : w)
                e /= wn;
            for (size_t j = k; j < cols; ++j) {
                Real d = 0;
                for (size_t i = k; i < rows; ++i)
                    d += w[i - k] * m[i * cols + j];
                for (size_t i = k; i < rows; ++i)
                    m[i * cols + j] -= 2 * d * w[i - k];
            }
            v[k] = std::move(w);
        }
    }
    Real r(size_t i, size_t j) const { return m[i * cols + j]; }
    // y <- Q^T y
    void applyQt(std::vector<Real> &y) const
    {
        for (size_t k = 0; k < cols; ++k)
            reflect(k, y);
    }
    // y <- Q y
    void applyQ(std::vector<Real> &y) const
    {
        // Each reflection is its own inverse, so running them in the reverse order of applyQt
        // undoes it.
        for (size_t k = cols; k-- > 0;)
            reflect(k, y);
    }
    // Subtracts twice the projection of y on v[k]. Entries above row k stay as they are; y must
    // have rows entries.
    void reflect(size_t k, std::vector<Real> &y) const
    {
        Real d = 0;
        for (size_t i = k; i < rows; ++i)
            d += v[k][i - k] * y[i];
        for (size_t i = k; i < rows; ++i)
            y[i] -= 2 * d * v[k][i - k];
    }
};

// Least-squares polynomial fit of y(t) over t = 0..n-1, centred on the window for
// conditioning; returns the coefficients in powers of (t - centre), lowest first.
std::vector<Real> polyfitCentred(const double *y, size_t n, size_t order, Real centre)
{
    const size_t cols = order + 1;
    std::vector<Real> a(n * cols);
    for (size_t i = 0; i < n; ++i) {
        Real p = 1, t = Real(i) - centre;
        for (size_t j = 0; j < cols; ++j) {
            a[i * cols + j] = p;
            p *= t;
        }
    }
    Householder qr(std::move(a), n, cols);
    std::vector<Real> rhs(y, y + n);
    qr.applyQt(rhs);
    std::vector<Real> c(cols);
    // Back-substitution from the highest power down, since c[i] needs each c[j] with j > i.
    // Entries of rhs from cols on are the residual of the fit and are not read.
    for (size_t i = cols; i-- > 0;) {
        Real s = rhs[i];
        for (size_t j = i + 1; j < cols; ++j)
            s -= qr.r(i, j) * c[j];
        // A zero pivot leaves its coefficient at 0 instead of dividing by zero.
        c[i] = qr.r(i, i) != 0 ? s / qr.r(i, i) : 0;
    }
    return c;
}

// Extension of x to any index by ndimage's rule for `mode`.
struct Extender {
    const double *x;
    long n;
    int mode; // 0 constant, 1 nearest, 2 wrap, 3 mirror
    double cval;
    double at(long t) const
    {
        if (t >= 0 && t < n)
            return x[t];
        switch (mode) {
        case 0:
            return cval;
        case 1:
            return x[t < 0 ? 0 : n - 1];
        case 2:
            // In C++ the remainder takes the sign of the dividend, so n is added before the second
            // one: n = 5, t = -1 gives (-1 + 5) % 5 = 4.
            return x[((t % n) + n) % n];
        default: {
            // With one sample the period below would be 0, and a remainder by 0 is undefined.
            if (n == 1)
                return x[0];
            const long period = 2 * (n - 1);
            long u = t < 0 ? -t : t;
            // The end samples are not repeated. For n = 5 the period is 8: t = -2 reads x[2], and
            // t = 5 gives 8 - 5 = 3.
            u %= period;
            if (u >= n)
                u = period - u;
            return x[u];
        }
        }
    }
};

// acc[t] = sum_m w[m] * buf[t + m] for t < count; `symmetric` is +1/-1 when w is
// (anti)symmetric about its middle (odd length), which halves the products.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void
correlateBlock(const double *__restrict w, size_t W, int symmetric, const double *__restrict buf,
               double *__restrict acc, size_t count)
{
    // buf must hold count + W - 1 samples and must not overlap acc. Both branches set acc with
    // their first term before adding to it, so its old content does not matter.
    if (symmetric != 0) {
        const size_t h = W / 2;
        const double wc = w[h];
        for (size_t t = 0; t < count; ++t)
            acc[t] = buf[t + h] * wc;
        // Weights m and W - 1 - m are equal up to sign, so one product serves both samples. For W
        // = 5, m = 0 pairs buf[t] with buf[t + 4]; the weight is taken from the lower half.
        for (size_t m = 0; m < h; ++m) {
            const double wm = w[m];
            const double *__restrict lo = buf + m;
            const double *__restrict hi = buf + (W - 1 - m);
            if (symmetric > 0)
                for (size_t t = 0; t < count; ++t)
                    acc[t] += (lo[t] + hi[t]) * wm;
            else
                for (size_t t = 0; t < count; ++t)
                    acc[t] += (lo[t] - hi[t]) * wm;
        }
        return;
    }
    for (size_t t = 0; t < count; ++t)
        acc[t] = buf[t] * w[0];
    for (size_t m = 1; m < W; ++m) {
        const double wm = w[m];
        const double *__restrict src = buf + m;
        for (size_t t = 0; t < count; ++t)
            acc[t] += src[t] * wm;
    }
}

// Windows from this length on are convolved by FFT (overlap-save); below it the direct sum
// is cheaper.
constexpr size_t kFftWindow = 256;

// y[i] = sum_j c[j] x[i + W/2 - j] by overlap-save: each block of M - W + 1 outputs is the
// valid part of a circular convolution of M input samples with c.
std::vector<double> convolveFft(std::span<const double> x, const std::vector<double> &c,
                                const Extender &ext, long L, const std::vector<double> &w,
                                int symmetric, std::vector<double> y)
{
    const size_t n = x.size(), W = c.size();
    // M of at least 4 W keeps the W - 1 samples lost to overlap below a quarter of each transform.
    // W = 300 stays at M = 8192 and gives 7893 outputs per block.
    size_t M = 8192;
    while (M < 4 * W)
        M <<= 1;
    const size_t bins = M / 2 + 1, count = M - W + 1;
    FftwBuffer in(M * sizeof(double)), spectrum(bins * sizeof(fftw_complex));
    fftw_plan fwd, inv;
    {
        // FFTW's planner is not thread-safe, so making and destroying plans happens under this
        // lock. Executing them needs none.
        std::lock_guard<std::mutex> g(fftwPlanLock());
        fwd = fftw_plan_dft_r2c_1d(int(M), in.real(),
                                   spectrum.complex(), FFTW_ESTIMATE);
        inv = fftw_plan_dft_c2r_1d(int(M), spectrum.complex(),
                                   in.real(), FFTW_ESTIMATE);
    }
    struct Plans {
        fftw_plan f, i;
        ~Plans()
        {
            std::lock_guard<std::mutex> g(fftwPlanLock());
            fftw_destroy_plan(f);
            fftw_destroy_plan(i);
        }
    } plans{fwd, inv};
    // Spectrum of the kernel, scaled by 1/M for the unnormalised inverse.
    std::vector<std::complex<double>> H(bins);
    {
        double *t = in.real();
        std::fill(t, t + M, 0.0);
        for (size_t j = 0; j < W; ++j)
            t[j] = c[j] / double(M);
        fftw_execute_dft_r2c(fwd, t, spectrum.complex());
        const auto *s = spectrum.cplx();
        std::copy(s, s + bins, H.begin());
    }
    const size_t blocks = (n + count - 1) / count;
    parallel::forThreadRanges(blocks, 4, [&](size_t b0, size_t b1) {
        // FFTW lets a plan run on arrays other than its own if their alignment matches. The
        // threads therefore share the plans and H, while each has its own buffers of the same type
        // as the planned ones.
        FftwBuffer seg(M * sizeof(double)), sp(bins * sizeof(fftw_complex));
        double *t = seg.real();
        auto *f = sp.cplx();
        for (size_t b = b0; b < b1; ++b) {
            const size_t i0 = b * count;
            const size_t cnt = std::min(count, n - i0);
            const long first = long(i0) - L;
            bool finite = true;
            // The cnt + W - 1 samples that this block's outputs read are followed by zeros, which
            // matters for a short last block. The loop goes on after a non-finite value because
            // the direct sum needs the whole segment.
            for (size_t k = 0; k < M; ++k) {
                const long idx = first + long(k);
                t[k] = (k < cnt + W - 1) ? ext.at(idx) : 0.0;
                finite = finite && std::isfinite(t[k]);
            }
            if (!finite) {
                // A NaN or infinity would spread over the whole block through the transform;
                // the direct sum keeps it to the windows that hold it, as scipy's does.
                std::vector<double> out(cnt);
                correlateBlock(w.data(), W, symmetric, t, out.data(), cnt);
                std::copy(out.begin(), out.end(), y.begin() + long(i0));
                continue;
            }
            fftw_execute_dft_r2c(plans.f, t, reinterpret_cast<fftw_complex *>(f));
            for (size_t k = 0; k < bins; ++k)
                f[k] *= H[k];
            fftw_execute_dft_c2r(plans.i, reinterpret_cast<fftw_complex *>(f), t);
            // The first W - 1 results are mixed with wrapped-round samples and are dropped. Result
            // W - 1 + i sums c[j] * t[W - 1 + i - j], which with first = i0 - L is x[i0 + i + W /
            // 2 - j].
            std::copy(t + (W - 1), t + (W - 1) + cnt, y.begin() + long(i0));
        }
    });
    return y;
}

// convolve1d's weights as a correlation: y[i] = sum_m w[m] x[i - L + m] with w reversed, and
// whether w is (anti)symmetric.
struct Correlation {
    std::vector<double> w;
    long L = 0;
    int symmetric = 0;

    explicit Correlation(const std::vector<double> &c) : w(c.rbegin(), c.rend())
    {
        const size_t W = c.size();
        // Samples the window reaches to the left of its output: 2 for W = 5, and 1 for W = 4,
        // whose window runs from i - 1 to i + 2.
        L = long(W) - 1 - long(W / 2);
        // An even length has no middle weight and keeps symmetric = 0. The tolerance is absolute,
        // and symmetry is tested before antisymmetry, so weights that are all 0 count as
        // symmetric.
        if (W % 2 == 1) {
            const size_t h = W / 2;
            symmetric = 1;
            for (size_t i = 1; i <= h; ++i)
                if (std::fabs(w[h + i] - w[h - i]) > DBL_EPSILON) {
                    symmetric = 0;
                    break;
                }
            if (symmetric == 0) {
                symmetric = -1;
                for (size_t i = 1; i <= h; ++i)
                    if (std::fabs(w[h + i] + w[h - i]) > DBL_EPSILON) {
                        symmetric = 0;
                        break;
                    }
            }
        }
    }
};

// ndimage.convolve1d of x with weights c: y[i] = sum_j c[j] x[i + W/2 - j].
std::vector<double> convolve1d(std::span<const double> x, const std::vector<double> &c,
                               const Extender &ext)
{
    const size_t n = x.size(), W = c.size();
    std::vector<double> y = outputVector(n);
    if (n == 0)
        return y;
    const Correlation corr(c);
    const std::vector<double> &w = corr.w;
    const long L = corr.L;
    const int symmetric = corr.symmetric;
    if (W >= kFftWindow)
        return convolveFft(x, c, ext, L, w, symmetric, std::move(y));
    constexpr size_t block = 2048;
    parallel::forThreadRanges(n, 1 << 15, [&](size_t b, size_t e) {
        std::vector<double> buf(block + W - 1);
        for (size_t i0 = b; i0 < e; i0 += block) {
            const size_t count = std::min(block, e - i0);
            const long first = long(i0) - L;
            const long last = first + long(count + W - 1); // one past
            // A window range wholly inside the signal is read in place. Near the ends the samples
            // are first gathered in buf, with the extension filled in, so the kernel itself needs
            // no bounds tests.
            if (first >= 0 && last <= long(n)) {
                correlateBlock(w.data(), W, symmetric, x.data() + first, y.data() + i0, count);
                continue;
            }
            for (long t = first; t < last; ++t)
                buf[size_t(t - first)] = ext.at(t);
            correlateBlock(w.data(), W, symmetric, buf.data(), y.data() + i0, count);
        }
    });
    return y;
}

// Interp mode's edge: the polynomial fitted to the first (side 0) or last window, or its
// derivative, evaluated at that edge's W / 2 outputs, written to dst.
void interpEdge(const double *window, size_t W, long polyorder, long deriv, double delta, int side,
                double *dst)
{
    const size_t half = W / 2;
    const Real centre = Real(W - 1) / 2;
    const Real scale = std::pow(Real(delta), Real(deriv));
    std::vector<Real> c = polyfitCentred(window, W, size_t(polyorder), centre);
    // Each round differentiates once: c0 + c1 t + c2 t^2 becomes c1 + 2 c2 t, with 0 in the freed
    // top place. More rounds than the order leave all coefficients 0.
    for (long d = 0; d < deriv; ++d) {
        for (size_t j = 0; j + 1 < c.size(); ++j)
            c[j] = c[j + 1] * Real(j + 1);
        if (!c.empty())
            c.back() = 0;
    }
    // For W = 5, side 0 covers positions 0 and 1 and side 1 covers 3 and 4; position 2 is left to
    // the convolution.
    const size_t from = side == 0 ? 0 : W - half;
    const size_t to = side == 0 ? half : W;
    for (size_t i = from; i < to; ++i) {
        const Real t = Real(i) - centre;
        Real v = 0;
        for (size_t j = c.size(); j-- > 0;)
            v = v * t + c[j];
        // The fit counts t in samples, so dividing by delta^deriv turns the derivative into one
        // per unit of delta.
        dst[i - from] = double(v / scale);
    }
}

} // namespace

// Deriving a member type from Correlation lets the header get by with a forward declaration, while
// Correlation stays local to this file.
struct SavgolInterp::Weights : Correlation {
    using Correlation::Correlation;
};

bool SavgolInterp::supports(long window_length)
{
    // The sign test comes first, since a negative length would become a huge number in the cast.
    return window_length > 0 && size_t(window_length) < kFftWindow;
}

SavgolInterp::SavgolInterp(size_t n, long window_length, long polyorder, Read read, long deriv,
                           double delta)
    : m_n(n), m_W(size_t(window_length)), m_read(std::move(read))
{
    // m_W already holds the converted length, which is huge for a negative argument, so this check
    // must come before it is used.
    if (!supports(window_length))
        throw std::invalid_argument("SavgolInterp: window_length " + std::to_string(window_length) +
                                    " must lie in [1, " + std::to_string(kFftWindow) + ")");
    m_weights =
        std::make_shared<const Weights>(savgol_coeffs(window_length, polyorder, deriv, delta));
    // Also guards n - m_W below, which would wrap round for a window longer than the signal.
    if (m_W > n)
        throw std::invalid_argument(
            "If mode is 'interp', window_length must be less than or equal to the size of x.");
    const size_t half = m_W / 2;
    std::vector<double> window(m_W);
    m_head.resize(half);
    m_tail.resize(half);
    // The edge values depend only on the first and last window, so they are fitted once here and
    // apply merely copies them.
    m_read(0, window);
    interpEdge(window.data(), m_W, polyorder, deriv, delta, 0, m_head.data());
    m_read(n - m_W, window);
    interpEdge(window.data(), m_W, polyorder, deriv, delta, 1, m_tail.data());
}

void SavgolInterp::apply(size_t begin, std::span<double> out) const
{
    const size_t end = begin + out.size(), half = m_W / 2;
    if (end > m_n)
        throw std::out_of_range("SavgolInterp::apply: outputs past the signal's " +
                                std::to_string(m_n));
    // Outputs in [half, m_n - half) have their whole window inside the signal, and m_W <= m_n
    // keeps that range valid for clamp. With m_n = 10, m_W = 5 and all outputs asked for, m_head
    // gives 0 and 1, the sum 2 to 7, and m_tail 8 and 9.
    const size_t i0 = std::clamp(begin, half, m_n - half);
    const size_t i1 = std::clamp(end, i0, m_n - half);
    for (size_t i = begin; i < std::min(end, half); ++i)
        out[i - begin] = m_head[i];
    if (i1 > i0) {
        const Weights &c = *m_weights;
        std::vector<double> buf(i1 - i0 + m_W - 1);
        // i0 is at least half, which is never less than L, so the start cannot fall below 0.
        m_read(i0 - size_t(c.L), buf);
        correlateBlock(c.w.data(), m_W, c.symmetric, buf.data(), out.data() + (i0 - begin),
                       i1 - i0);
    }
    for (size_t i = std::max(begin, m_n - half); i < end; ++i)
        out[i - begin] = m_tail[i - (m_n - half)];
}

std::vector<double> savgol_coeffs(long window_length, long polyorder, long deriv, double delta,
                                  std::optional<double> pos, const std::string &use)
{
    // Together with the next check this makes window_length at least 1.
    if (polyorder >= window_length)
        throw std::invalid_argument("polyorder must be less than window_length.");
    if (polyorder < 0)
        throw std::invalid_argument("polyorder must be nonnegative.");
    if (deriv < 0)
        throw std::invalid_argument("deriv must be nonnegative.");
    // scipy divides by delta**deriv and stops with a ZeroDivisionError.
    if (delta == 0 && deriv > 0 && deriv <= polyorder)
        throw std::invalid_argument("delta must be nonzero for a derivative (deriv > 0).");
    const long halflen = window_length / 2, rem = window_length % 2;
    // An even window has its centre between two samples: 1.5 for length 4, against 2 for length 5.
    const double p = pos ? *pos : (rem == 0 ? halflen - 0.5 : double(halflen));
    // Written as a negated range so that a NaN pos is refused too.
    if (!(0 <= p && p < window_length))
        throw std::invalid_argument("pos must be nonnegative and less than window_length.");
    if (use != "conv" && use != "dot")
        throw std::invalid_argument("`use` must be 'conv' or 'dot'");
    const size_t W = size_t(window_length);
    // Differentiating a polynomial more often than its order gives 0, and rhs below has no entry
    // for such a deriv.
    if (deriv > polyorder)
        return std::vector<double>(W, 0.0);
    // Minimum-norm solution of A c = e_deriv * deriv! / delta^deriv with A[i][j] = x_j^i,
    // through the QR factors of A^T.
    const size_t P = size_t(polyorder) + 1;
    std::vector<Real> at(W * P);
    for (size_t j = 0; j < W; ++j) {
        // "conv" numbers the positions backwards to cancel the reversal in a convolution. Length
        // 3, polyorder 1 and deriv 1 give positions 1, 0, -1 and weights 0.5, 0, -0.5, so
        // convolve1d yields (x[i + 1] - x[i - 1]) / 2.
        Real xj = Real(j) - Real(p);
        if (use == "conv")
            xj = Real(W - 1 - j) - Real(p);
        Real pw = 1;
        for (size_t i = 0; i < P; ++i) {
            at[j * P + i] = pw;
            pw *= xj;
        }
    }
    Householder qr(std::move(at), W, P);
    Real fact = 1;
    for (long i = 2; i <= deriv; ++i)
        fact *= i;
    std::vector<Real> rhs(P, 0);
    rhs[size_t(deriv)] = fact / std::pow(Real(delta), Real(deriv));
    // R^T u = rhs
    std::vector<Real> u(W, 0);
    // Forward substitution, as R^T is lower triangular. The entries of u from P on stay 0, which
    // is what makes Q u the solution of least norm. The pivots are nonzero in exact arithmetic,
    // because the W positions are distinct and P <= W.
    for (size_t i = 0; i < P; ++i) {
        Real s = rhs[i];
        for (size_t k = 0; k < i; ++k)
            s -= qr.r(k, i) * u[k];
        u[i] = s / qr.r(i, i);
    }
    qr.applyQ(u);
    std::vector<double> c(W);
    for (size_t j = 0; j < W; ++j)
        c[j] = double(u[j]);
    return c;
}

std::vector<double> savgol_filter(std::span<const double> x, long window_length, long polyorder,
                                  long deriv, double delta, const std::string &mode, double cval)
{
    int m;
    if (mode == "mirror")
        m = 3;
    else if (mode == "constant" || mode == "interp")
        m = 0;
    else if (mode == "nearest")
        m = 1;
    else if (mode == "wrap")
        m = 2;
    else
        throw std::invalid_argument(
            "mode must be 'mirror', 'constant', 'nearest' 'wrap' or 'interp'.");
    // Computed before the signal's length is looked at, so wrong parameters throw for an empty x
    // as well.
    const std::vector<double> coeffs = savgol_coeffs(window_length, polyorder, deriv, delta);
    const size_t n = x.size(), W = size_t(window_length);
    if (mode == "interp") {
        if (W > n)
            throw std::invalid_argument(
                "If mode is 'interp', window_length must be less than or equal to the size of x.");
        // The zero extension is only a filler: at most W / 2 outputs at each end read past the
        // signal, and interpEdge overwrites exactly that many. The order of these calls therefore
        // matters.
        std::vector<double> y = convolve1d(x, coeffs, Extender{x.data(), long(n), 0, 0.0});
        const size_t half = W / 2;
        interpEdge(x.data(), W, polyorder, deriv, delta, 0, y.data());
        interpEdge(x.data() + (n - W), W, polyorder, deriv, delta, 1, y.data() + (n - half));
        return y;
    }
    if (n == 0)
        return {};
    return convolve1d(x, coeffs, Extender{x.data(), long(n), m, cval});
}

} // namespace orvane::dsp
