#include "lib/dsp/wavelet.h"

#include "lib/dsp/parallel_p.h"
#include "lib/memory/hugemap.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

namespace orvane::dsp {

namespace {

struct FilterEntry {
    const char *name;
    const char *family;
    int length;
    const double *filters;
};

struct NameEntry {
    const char *name;
    bool discrete;
};

#include "lib/dsp/wavelet_filters.inc"

enum class Mode {
    Zero,
    Constant,
    Symmetric,
    Periodic,
    Smooth,
    Periodization,
    Reflect,
    Antisymmetric,
    Antireflect
};

Mode parseMode(const std::string &name)
{
    static const std::pair<const char *, Mode> names[] = {
        {"zero", Mode::Zero},
        {"constant", Mode::Constant},
        {"symmetric", Mode::Symmetric},
        {"periodic", Mode::Periodic},
        {"smooth", Mode::Smooth},
        {"periodization", Mode::Periodization},
        {"reflect", Mode::Reflect},
        {"antisymmetric", Mode::Antisymmetric},
        {"antireflect", Mode::Antireflect},
        // Older names pywt still accepts.
        {"zpd", Mode::Zero},
        {"cpd", Mode::Constant},
        {"sym", Mode::Symmetric},
        {"ppd", Mode::Periodic},
        {"sp1", Mode::Smooth},
        {"per", Mode::Periodization},
    };
    for (const auto &[n, m] : names)
        if (name == n)
            return m;
    throw std::invalid_argument("Unknown mode name '" + name + "'.");
}

// Outputs per thread below which splitting costs more than it saves.
constexpr size_t kMinPerThread = size_t(1) << 15;
// Outputs per cache block of the convolution kernels.
constexpr ptrdiff_t kBlock = 512;

// Values of the extended signal beyond one edge: out[k] is the sample k + 1 steps outside.
// Follows pywt's boundary loops, including their repeated folding when the filter is
// longer than the signal. `y(k)` reads the signal from that edge inwards.
template <class Read> void extendEdge(Read y, size_t n, Mode mode, std::vector<double> &out)
{
    const size_t count = out.size();
    switch (mode) {
    case Mode::Zero:
        std::fill(out.begin(), out.end(), 0.0);
        break;
    case Mode::Constant:
        std::fill(out.begin(), out.end(), y(0));
        break;
    case Mode::Smooth:
        for (size_t k = 0; k < count; ++k)
            out[k] = n < 2 ? y(0) : y(0) + double(k + 1) * (y(0) - y(1));
        break;
    case Mode::Symmetric:
    case Mode::Antisymmetric: {
        const double sign = mode == Mode::Antisymmetric ? -1.0 : 1.0;
        for (size_t k = 0; k < count; ++k) {
            const size_t m = k % (2 * n);
            out[k] = m < n ? sign * y(m) : y(2 * n - 1 - m);
        }
        break;
    }
    case Mode::Periodic:
        for (size_t k = 0; k < count; ++k)
            out[k] = y(n - 1 - k % n);
        break;
    case Mode::Reflect:
        for (size_t k = 0; k < count; ++k) {
            const size_t m = (k + 1) % (2 * n - 2);
            out[k] = m < n ? y(m) : y(2 * n - 2 - m);
        }
        break;
    case Mode::Antireflect: {
        // Point reflection about the edge sample, folded again at each end it reaches.
        double edge = y(0);
        size_t k = 0;
        while (k < count) {
            for (size_t i = 1; i < n && k < count; ++i, ++k)
                out[k] = edge - (y(i) - y(0));
            edge = out[k - 1];
            for (size_t i = 1; i < n && k < count; ++i, ++k)
                out[k] = edge + (y(n - 1 - i) - y(n - 1));
            edge = out[k - 1];
        }
        break;
    }
    case Mode::Periodization:
        break;
    }
}

// Reads the signal extended by a mode: index -1 is the first sample beyond the left edge.
class Extended {
public:
    Extended(std::span<const double> x, Mode mode, size_t reach) : m_x(x)
    {
        const size_t n = x.size();
        m_left.resize(reach);
        m_right.resize(reach);
        extendEdge([&](size_t k) { return x[k]; }, n, mode, m_left);
        extendEdge([&](size_t k) { return x[n - 1 - k]; }, n, mode, m_right);
    }
    double operator()(ptrdiff_t i) const
    {
        const ptrdiff_t n = ptrdiff_t(m_x.size());
        if (i < 0)
            return m_left[size_t(-i - 1)];
        if (i >= n)
            return m_right[size_t(i - n)];
        return m_x[size_t(i)];
    }

private:
    std::span<const double> m_x;
    std::vector<double> m_left, m_right;
};

// Forward kernel for outputs [0, count): a[o] = sum_j lo[j] * p[2o - j], d likewise with hi.
// The block is split into even and odd samples so that every tap reads contiguously.
template <int H>
void forwardFixed(const double *__restrict p, ptrdiff_t count, const double *lo, const double *hi,
                  double *__restrict a, double *__restrict d)
{
    std::array<double, 2 * H> fl, fh;
    std::copy(lo, lo + 2 * H, fl.begin());
    std::copy(hi, hi + 2 * H, fh.begin());
    alignas(64) double ev[kBlock + H], od[kBlock + H];
    for (ptrdiff_t o0 = 0; o0 < count; o0 += kBlock) {
        const ptrdiff_t nb = std::min(kBlock, count - o0);
        for (ptrdiff_t k = -(H - 1); k < nb; ++k) {
            ev[k + H - 1] = p[2 * (o0 + k)];
            od[k + H - 1] = p[2 * (o0 + k) - 1];
        }
        const double *e = ev + H - 1;
        const double *q = od + H - 1;
        double *ao = a + o0;
        double *dd = d + o0;
        for (ptrdiff_t o = 0; o < nb; ++o) {
            double sa = 0.0, sd = 0.0;
            for (int m = 0; m < H; ++m) {
                sa += fl[2 * m] * e[o - m] + fl[2 * m + 1] * q[o - m];
                sd += fh[2 * m] * e[o - m] + fh[2 * m + 1] * q[o - m];
            }
            ao[o] = sa;
            dd[o] = sd;
        }
    }
}

// Long filters: one pass over the block per tap pair, accumulating in place.
void forwardAny(const double *p, ptrdiff_t count, int H, const double *lo, const double *hi,
                double *a, double *d)
{
    std::vector<double> ev(static_cast<size_t>(kBlock + H)), od(static_cast<size_t>(kBlock + H));
    for (ptrdiff_t o0 = 0; o0 < count; o0 += kBlock) {
        const ptrdiff_t nb = std::min(kBlock, count - o0);
        for (ptrdiff_t k = -(H - 1); k < nb; ++k) {
            ev[size_t(k + H - 1)] = p[2 * (o0 + k)];
            od[size_t(k + H - 1)] = p[2 * (o0 + k) - 1];
        }
        double *__restrict ao = a + o0;
        double *__restrict dd = d + o0;
        std::fill(ao, ao + nb, 0.0);
        std::fill(dd, dd + nb, 0.0);
        for (int m = 0; m < H; ++m) {
            const double *__restrict e = ev.data() + H - 1 - m;
            const double *__restrict q = od.data() + H - 1 - m;
            const double l0 = lo[2 * m], l1 = lo[2 * m + 1], h0 = hi[2 * m], h1 = hi[2 * m + 1];
            for (ptrdiff_t o = 0; o < nb; ++o) {
                ao[o] += l0 * e[o] + l1 * q[o];
                dd[o] += h0 * e[o] + h1 * q[o];
            }
        }
    }
}

using ForwardKernel = void (*)(const double *, ptrdiff_t, const double *, const double *, double *,
                               double *);

template <int... Hs> ForwardKernel forwardFor(int H, std::integer_sequence<int, Hs...>)
{
    ForwardKernel k = nullptr;
    ((H == Hs + 1 ? (k = forwardFixed<Hs + 1>, 0) : 0), ...);
    return k;
}

// Centre outputs [o0, o1) from p (p[2o - j] inside the signal for every tap), over the cores.
void forwardCentre(const double *p, ptrdiff_t o0, ptrdiff_t o1, const Wavelet &w, double *a,
                   double *d)
{
    if (o1 <= o0)
        return;
    const int H = int(w.dec_len / 2);
    const ForwardKernel fixed = forwardFor(H, std::make_integer_sequence<int, 12>{});
    parallel::forThreadRanges(size_t(o1 - o0), kMinPerThread, [&](size_t b, size_t e) {
        const ptrdiff_t s = o0 + ptrdiff_t(b);
        const ptrdiff_t n = ptrdiff_t(e - b);
        if (fixed)
            fixed(p + 2 * s, n, w.dec_lo.data(), w.dec_hi.data(), a + s, d + s);
        else
            forwardAny(p + 2 * s, n, H, w.dec_lo.data(), w.dec_hi.data(), a + s, d + s);
    });
}

void checkFoldable(size_t n, Mode mode)
{
    // pywt's folding loops never end on a single sample in these modes.
    if (n < 2 && (mode == Mode::Reflect || mode == Mode::Antireflect))
        throw std::invalid_argument(std::string("Mode '") +
                                    (mode == Mode::Reflect ? "reflect" : "antireflect") +
                                    "' needs at least two samples to extend.");
}

// One level into cA and cD, each dwt_coeff_len long.
void forward(std::span<const double> x, const Wavelet &w, Mode mode, double *a, double *d)
{
    const ptrdiff_t n = ptrdiff_t(x.size());
    const ptrdiff_t F = w.dec_len;
    const double *lo = w.dec_lo.data();
    const double *hi = w.dec_hi.data();
    ptrdiff_t count, shift, first, last;
    if (mode == Mode::Periodization) {
        count = (n + 1) / 2;
        shift = F / 2;
    } else {
        count = (n + F - 1) / 2;
        shift = 1;
    }
    // Outputs whose window lies inside the signal: shift + 2o - (F - 1) >= 0, shift + 2o < n.
    first = std::max<ptrdiff_t>(0, (F - 1 - shift + 1) / 2);
    last = std::min<ptrdiff_t>(count, n - shift > 0 ? (n - shift - 1) / 2 + 1 : 0);
    if (last < first)
        last = first;
    forwardCentre(x.data() + shift, first, last, w, a, d);

    auto edgeOutputs = [&](auto value) {
        for (ptrdiff_t o = 0; o < count; ++o) {
            if (o == first && last > first)
                o = last;
            if (o >= count)
                break;
            double sa = 0.0, sd = 0.0;
            for (ptrdiff_t j = 0; j < F; ++j) {
                const double v = value(shift + 2 * o - j);
                sa += lo[j] * v;
                sd += hi[j] * v;
            }
            a[o] = sa;
            d[o] = sd;
        }
    };
    if (mode == Mode::Periodization) {
        // An odd signal gets its last sample repeated, then repeats with that period.
        const ptrdiff_t period = n + n % 2;
        edgeOutputs([&](ptrdiff_t i) {
            ptrdiff_t k = i % period;
            if (k < 0)
                k += period;
            return x[size_t(std::min(k, n - 1))];
        });
    } else {
        const Extended ext(x, mode, size_t(F));
        edgeOutputs(ext);
    }
}

// Inverse kernel over outputs 2m + r for m in [0, count):
// out[2m + r] = sum_j lo[2j + r] * a[m + H - 1 - j] + hi[2j + r] * d[m + H - 1 - j].
template <int H>
void inverseFixed(const double *__restrict a, const double *__restrict d, ptrdiff_t count,
                  const double *lo, const double *hi, double *__restrict out)
{
    std::array<double, 2 * H> fl, fh;
    std::copy(lo, lo + 2 * H, fl.begin());
    std::copy(hi, hi + 2 * H, fh.begin());
    alignas(64) double ev[kBlock], od[kBlock];
    for (ptrdiff_t m0 = 0; m0 < count; m0 += kBlock) {
        const ptrdiff_t nb = std::min(kBlock, count - m0);
        const double *aa = a + m0 + H - 1;
        const double *dd = d + m0 + H - 1;
        for (ptrdiff_t m = 0; m < nb; ++m) {
            double se = 0.0, so = 0.0;
            for (int j = 0; j < H; ++j) {
                se += fl[2 * j] * aa[m - j] + fh[2 * j] * dd[m - j];
                so += fl[2 * j + 1] * aa[m - j] + fh[2 * j + 1] * dd[m - j];
            }
            ev[m] = se;
            od[m] = so;
        }
        double *o = out + 2 * m0;
        for (ptrdiff_t m = 0; m < nb; ++m) {
            o[2 * m] = ev[m];
            o[2 * m + 1] = od[m];
        }
    }
}

void inverseAny(const double *a, const double *d, ptrdiff_t count, int H, const double *lo,
                const double *hi, double *out)
{
    std::vector<double> ev(static_cast<size_t>(kBlock)), od(static_cast<size_t>(kBlock));
    for (ptrdiff_t m0 = 0; m0 < count; m0 += kBlock) {
        const ptrdiff_t nb = std::min(kBlock, count - m0);
        double *__restrict e = ev.data();
        double *__restrict q = od.data();
        std::fill(e, e + nb, 0.0);
        std::fill(q, q + nb, 0.0);
        for (int j = 0; j < H; ++j) {
            const double *__restrict aa = a + m0 + H - 1 - j;
            const double *__restrict dd = d + m0 + H - 1 - j;
            const double l0 = lo[2 * j], l1 = lo[2 * j + 1], h0 = hi[2 * j], h1 = hi[2 * j + 1];
            for (ptrdiff_t m = 0; m < nb; ++m) {
                e[m] += l0 * aa[m] + h0 * dd[m];
                q[m] += l1 * aa[m] + h1 * dd[m];
            }
        }
        double *o = out + 2 * m0;
        for (ptrdiff_t m = 0; m < nb; ++m) {
            o[2 * m] = e[m];
            o[2 * m + 1] = q[m];
        }
    }
}

using InverseKernel = void (*)(const double *, const double *, ptrdiff_t, const double *,
                               const double *, double *);

template <int... Hs> InverseKernel inverseFor(int H, std::integer_sequence<int, Hs...>)
{
    InverseKernel k = nullptr;
    ((H == Hs + 1 ? (k = inverseFixed<Hs + 1>, 0) : 0), ...);
    return k;
}

// The part of the upsampled convolution where every tap meets a coefficient; a and d have
// the same length n >= H, out receives 2 * (n - H + 1) samples.
void inverseValid(const double *a, const double *d, ptrdiff_t n, const Wavelet &w, double *out)
{
    const int H = int(w.rec_len / 2);
    const ptrdiff_t count = n - H + 1;
    if (count <= 0)
        return;
    const InverseKernel fixed = inverseFor(H, std::make_integer_sequence<int, 12>{});
    parallel::forThreadRanges(size_t(count), kMinPerThread, [&](size_t b, size_t e) {
        const ptrdiff_t s = ptrdiff_t(b);
        if (fixed)
            fixed(a + s, d + s, ptrdiff_t(e - b), w.rec_lo.data(), w.rec_hi.data(), out + 2 * s);
        else
            inverseAny(a + s, d + s, ptrdiff_t(e - b), H, w.rec_lo.data(), w.rec_hi.data(),
                       out + 2 * s);
    });
}

// Forward outputs [o0, o1) of one non-periodic level over a signal of n samples of which
// `part` holds [at, at + part.size()); left and right are Extended's extensions. The centre and
// edge outputs are told apart by the whole signal's bounds, as forward() does.
void forwardPart(std::span<const double> part, ptrdiff_t at, ptrdiff_t n,
                 const std::vector<double> &left, const std::vector<double> &right,
                 const Wavelet &w, ptrdiff_t o0, ptrdiff_t o1, double *a, double *d)
{
    const ptrdiff_t F = w.dec_len, shift = 1;
    const ptrdiff_t count = (n + F - 1) / 2;
    const ptrdiff_t first = std::max<ptrdiff_t>(0, (F - 1 - shift + 1) / 2);
    ptrdiff_t last = std::min<ptrdiff_t>(count, n - shift > 0 ? (n - shift - 1) / 2 + 1 : 0);
    if (last < first)
        last = first;
    const ptrdiff_t c0 = std::max(o0, first), c1 = std::min(o1, last);
    if (c1 > c0) {
        const int H = int(F / 2);
        const double *p = part.data() + (shift + 2 * c0 - at);
        if (const ForwardKernel fixed = forwardFor(H, std::make_integer_sequence<int, 12>{}))
            fixed(p, c1 - c0, w.dec_lo.data(), w.dec_hi.data(), a + (c0 - o0), d + (c0 - o0));
        else
            forwardAny(p, c1 - c0, H, w.dec_lo.data(), w.dec_hi.data(), a + (c0 - o0),
                       d + (c0 - o0));
    }
    const auto value = [&](ptrdiff_t i) {
        if (i < 0)
            return left[size_t(-i - 1)];
        if (i >= n)
            return right[size_t(i - n)];
        return part[size_t(i - at)];
    };
    for (ptrdiff_t o = o0; o < o1; ++o) {
        if (o >= first && o < last)
            continue;
        double sa = 0.0, sd = 0.0;
        for (ptrdiff_t j = 0; j < F; ++j) {
            const double v = value(shift + 2 * o - j);
            sa += w.dec_lo[size_t(j)] * v;
            sd += w.dec_hi[size_t(j)] * v;
        }
        a[o - o0] = sa;
        d[o - o0] = sd;
    }
}

// Inverse pairs [0, count) over a and d, serially: inverseValid's kernels.
void inversePart(const double *a, const double *d, ptrdiff_t count, const Wavelet &w, double *out)
{
    const int H = int(w.rec_len / 2);
    if (const InverseKernel fixed = inverseFor(H, std::make_integer_sequence<int, 12>{}))
        fixed(a, d, count, w.rec_lo.data(), w.rec_hi.data(), out);
    else
        inverseAny(a, d, count, H, w.rec_lo.data(), w.rec_hi.data(), out);
}

// Extended's extensions of an n-sample signal read by y(k), which is asked for samples near
// the edges only when n is at least twice the reach.
template <class Read>
void extensionsOf(Read y, size_t n, Mode mode, size_t reach, std::vector<double> &left,
                  std::vector<double> &right)
{
    left.resize(reach);
    right.resize(reach);
    extendEdge(y, n, mode, left);
    extendEdge([&](size_t k) { return y(n - 1 - k); }, n, mode, right);
}

// Continuous families whose names carry parameters ("cmor1.5-1.0").
bool isParametrised(const std::string &name)
{
    return name == "cmor" || name == "shan" || name == "fbsp";
}

std::string lowered(const std::string &s)
{
    std::string r = s;
    for (char &c : r)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Samples one level of the inverse gives for n coefficients per array.
size_t inverseLength(size_t n, const Wavelet &w, Mode mode)
{
    if (mode == Mode::Periodization)
        return 2 * n;
    const ptrdiff_t len = 2 * ptrdiff_t(n) - w.rec_len + 2;
    if (len < 0)
        throw std::invalid_argument("Maximum allowed dimension exceeded");
    if (len == 0)
        throw std::invalid_argument("Invalid coefficient arrays length for specified wavelet. "
                                    "Wavelet and mode must be the same as used for "
                                    "decomposition.");
    return size_t(len);
}

// One level of the inverse into out (inverseLength samples).
void inverse(const double *a, const double *d, size_t n, const Wavelet &w, Mode mode, double *out)
{
    if (mode != Mode::Periodization) {
        inverseValid(a, d, ptrdiff_t(n), w, out);
        return;
    }
    if (n == 0)
        return;
    // Periodic coefficients, padded so that the valid part covers one whole period:
    // out[t] is the valid output at t + 2 * pad - H + 1.
    const ptrdiff_t H = w.rec_len / 2;
    const ptrdiff_t pad = H / 2;
    const ptrdiff_t nn = ptrdiff_t(n);
    const ptrdiff_t ext = nn + pad + H;
    std::vector<double> ea(static_cast<size_t>(ext)), ed(static_cast<size_t>(ext));
    for (ptrdiff_t i = 0; i < ext; ++i) {
        ptrdiff_t k = (i - pad) % nn;
        if (k < 0)
            k += nn;
        ea[size_t(i)] = a[k];
        ed[size_t(i)] = d[k];
    }
    std::vector<double> full(size_t(2 * (ext - H + 1)));
    inverseValid(ea.data(), ed.data(), ext, w, full.data());
    const ptrdiff_t from = 2 * pad - H + 1;
    std::copy(full.begin() + from, full.begin() + from + 2 * nn, out);
}

// Uninitialised doubles for intermediate levels, on huge pages when large; the first
// touch happens in the kernels' threads, so page faults are spread over the cores.
class Scratch {
public:
    double *get(size_t n)
    {
        if (n > m_size) {
            m_data.reset(new double[n]);
            m_size = n;
            adviseHuge(m_data.get(), n);
        }
        return m_data.get();
    }

private:
    static void adviseHuge(double *p, size_t n)
    {
        if (n * sizeof(double) >= 4 * memory::kHugePage)
            memory::adviseHugePages(p, n * sizeof(double));
    }

    std::unique_ptr<double[]> m_data;
    size_t m_size = 0;
};

} // namespace

Wavelet::Wavelet(const std::string &requested)
{
    const std::string key = lowered(requested);
    for (const FilterEntry &e : k_filterTable) {
        if (key != e.name)
            continue;
        name = e.name;
        short_family_name = e.family;
        dec_len = rec_len = e.length;
        const double *f = e.filters;
        dec_lo.assign(f, f + e.length);
        dec_hi.assign(f + e.length, f + 2 * e.length);
        rec_lo.assign(f + 2 * e.length, f + 3 * e.length);
        rec_hi.assign(f + 3 * e.length, f + 4 * e.length);
        return;
    }
    for (const NameEntry &e : k_waveletNames)
        if (!e.discrete && (key == e.name || (isParametrised(e.name) && key.rfind(e.name, 0) == 0)))
            throw std::invalid_argument(
                "A ContinuousWavelet object was provided, but only discrete Wavelet objects are "
                "supported by this function.  A list of all supported discrete wavelets can be "
                "obtained by running:\nprint(pywt.wavelist(kind='discrete'))");
    throw std::invalid_argument("Unknown wavelet name '" + requested +
                                "', check wavelist() for the list of available builtin "
                                "wavelets.");
}

const std::vector<std::string> &wavelist()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> r;
        for (const NameEntry &e : k_waveletNames)
            r.emplace_back(e.name);
        return r;
    }();
    return names;
}

const std::vector<std::string> &modes()
{
    static const std::vector<std::string> names = {"zero",     "constant",      "symmetric",
                                                   "periodic", "smooth",        "periodization",
                                                   "reflect",  "antisymmetric", "antireflect"};
    return names;
}

long dwt_max_level(long data_len, long filter_len)
{
    if (data_len < 0)
        throw std::overflow_error("can't convert negative value to size_t");
    if (filter_len < 2)
        throw std::invalid_argument("invalid wavelet filter length");
    if (data_len < filter_len - 1)
        return 0;
    long q = data_len / (filter_len - 1);
    long level = 0;
    while (q > 1) {
        q >>= 1;
        ++level;
    }
    return level;
}

long dwt_max_level(long data_len, const Wavelet &wavelet)
{
    return dwt_max_level(data_len, wavelet.dec_len);
}

long dwt_coeff_len(long data_len, long filter_len, const std::string &mode)
{
    if (data_len < 1)
        throw std::invalid_argument("Value of data_len must be greater than zero.");
    if (filter_len < 1)
        throw std::invalid_argument("Value of filter_len must be greater than zero.");
    if (parseMode(mode) == Mode::Periodization)
        return (data_len + 1) / 2;
    return (data_len + filter_len - 1) / 2;
}

DwtResult dwt(std::span<const double> data, const Wavelet &wavelet, const std::string &mode)
{
    const Mode m = parseMode(mode);
    const size_t len = size_t(dwt_coeff_len(long(data.size()), wavelet.dec_len, mode));
    checkFoldable(data.size(), m);
    DwtResult r{outputVector(len), outputVector(len)};
    forward(data, wavelet, m, r.cA.data(), r.cD.data());
    return r;
}

std::vector<double> idwt(std::optional<std::span<const double>> cA,
                         std::optional<std::span<const double>> cD, const Wavelet &wavelet,
                         const std::string &mode)
{
    if (!cA && !cD)
        throw std::invalid_argument("At least one coefficient parameter must be specified.");
    if (cA && cD && cA->size() != cD->size())
        throw std::invalid_argument("Coefficients arrays must have the same size.");
    const Mode m = parseMode(mode);
    const size_t n = cA ? cA->size() : cD->size();
    // A missing array reconstructs like zeros of the other's length.
    std::vector<double> zeros;
    if (!cA || !cD)
        zeros.assign(n, 0.0);
    const double *a = cA ? cA->data() : zeros.data();
    const double *d = cD ? cD->data() : zeros.data();
    std::vector<double> out = outputVector(inverseLength(n, wavelet, m));
    inverse(a, d, n, wavelet, m, out.data());
    return out;
}

std::vector<std::vector<double>> wavedec(std::span<const double> data, const Wavelet &wavelet,
                                         const std::string &mode, std::optional<long> level,
                                         std::string *warning)
{
    if (warning)
        warning->clear();
    const long maxLevel = dwt_max_level(long(data.size()), wavelet.dec_len);
    const long levels = level.value_or(maxLevel);
    if (levels < 0)
        throw std::invalid_argument("Level value of " + std::to_string(levels) +
                                    " is too low . Minimum level is 0.");
    if (levels > maxLevel && warning)
        *warning = "Level value of " + std::to_string(levels) +
                   " is too high: all coefficients will experience boundary effects.";

    std::vector<std::vector<double>> coeffs(size_t(levels) + 1);
    if (levels == 0) {
        coeffs[0].assign(data.begin(), data.end());
        return coeffs;
    }
    // Intermediate approximations alternate between two scratch buffers that the kernels'
    // threads touch first; only the returned arrays are zeroed vectors.
    Scratch scratch[2];
    std::span<const double> input = data;
    for (long i = 0; i < levels; ++i) {
        const Mode m = parseMode(mode);
        const size_t len = size_t(dwt_coeff_len(long(input.size()), wavelet.dec_len, mode));
        checkFoldable(input.size(), m);
        std::vector<double> cD = outputVector(len);
        double *a;
        if (i + 1 == levels) {
            coeffs[0] = outputVector(len);
            a = coeffs[0].data();
        } else {
            a = scratch[i % 2].get(len);
        }
        forward(input, wavelet, m, a, cD.data());
        coeffs[size_t(levels - i)] = std::move(cD);
        input = std::span<const double>(a, len);
    }
    return coeffs;
}

std::vector<double> waverec(std::span<const std::vector<double>> coeffs, const Wavelet &wavelet,
                            const std::string &mode)
{
    if (coeffs.empty())
        throw std::invalid_argument("Coefficient list too short (minimum 1 arrays required).");
    if (coeffs.size() == 1)
        return coeffs[0];
    const Mode m = parseMode(mode);
    Scratch scratch[2];
    std::vector<double> out;
    std::span<const double> a = coeffs[0];
    for (size_t i = 1; i < coeffs.size(); ++i) {
        const std::vector<double> &d = coeffs[i];
        if (a.size() == d.size() + 1)
            a = a.first(d.size());
        else if (a.size() != d.size())
            throw std::invalid_argument("coefficient shape mismatch");
        const size_t len = inverseLength(d.size(), wavelet, m);
        double *o;
        if (i + 1 == coeffs.size()) {
            out = outputVector(len);
            o = out.data();
        } else {
            o = scratch[i % 2].get(len);
        }
        inverse(a.data(), d.data(), d.size(), wavelet, m, o);
        a = std::span<const double>(o, len);
    }
    return out;
}

size_t WaveletLowpass::minimumLength(const Wavelet &wavelet)
{
    // Enough for three levels and for the second level's edges to lie apart.
    return size_t(64 * std::max<long>(wavelet.dec_len, 2));
}

WaveletLowpass::WaveletLowpass(std::span<const double> x, const Wavelet &wavelet,
                               const std::string &mode)
    : m_x(x), m_n(x.size()), m_w(wavelet)
{
    init(mode);
}

WaveletLowpass::WaveletLowpass(size_t n, Read read, const Wavelet &wavelet, const std::string &mode)
    : m_n(n), m_read(std::move(read)), m_w(wavelet)
{
    init(mode);
}

void WaveletLowpass::init(const std::string &mode)
{
    const Wavelet &wavelet = m_w;
    const Mode m = parseMode(mode);
    if (m == Mode::Periodization)
        throw std::invalid_argument("WaveletLowpass: mode 'periodization' is not supported");
    if (m_n < minimumLength(wavelet))
        throw std::invalid_argument("WaveletLowpass: needs at least " +
                                    std::to_string(minimumLength(wavelet)) + " samples, got " +
                                    std::to_string(m_n));
    const ptrdiff_t n = ptrdiff_t(m_n), F = wavelet.dec_len;
    m_H = wavelet.rec_len / 2;
    m_count1 = (n + F - 1) / 2;
    m_count2 = (m_count1 + F - 1) / 2;
    const auto sample = [&](size_t k) {
        if (!m_read)
            return m_x[k];
        double v = 0;
        m_read(k, std::span<double>(&v, 1));
        return v;
    };
    extensionsOf(sample, size_t(n), m, size_t(F), m_left1, m_right1);
    // The first level's approximation near its edges gives the second level's extensions.
    const ptrdiff_t E = F + 1;
    std::vector<double> head(static_cast<size_t>(E)), tail(head.size()), unused(head.size());
    level1(0, E, head.data(), unused.data());
    level1(m_count1 - E, m_count1, tail.data(), unused.data());
    const ptrdiff_t c1 = m_count1;
    extensionsOf(
        [&](size_t k) {
            const auto i = ptrdiff_t(k);
            return i < E ? head[k] : tail[size_t(i - (c1 - E))];
        },
        size_t(c1), m, size_t(F), m_left2, m_right2);
    // The second level's approximation near its edges gives its own decomposition's
    // extensions.
    const ptrdiff_t c2 = m_count2;
    m_count3 = (c2 + F - 1) / 2;
    level2(0, E, head.data(), unused.data());
    level2(c2 - E, c2, tail.data(), unused.data());
    extensionsOf(
        [&](size_t k) {
            const auto i = ptrdiff_t(k);
            return i < E ? head[k] : tail[size_t(i - (c2 - E))];
        },
        size_t(c2), m, size_t(F), m_left3, m_right3);
    // The third level's approximation near its edges gives the fourth level's extensions, for
    // the fourth level's outputs [o0, o1), which read the third level's approximation under
    // their windows.
    const ptrdiff_t c3 = m_count3, c4 = (c3 + F - 1) / 2;
    level3(0, E, head.data(), unused.data());
    level3(c3 - E, c3, tail.data(), unused.data());
    std::vector<double> left4, right4;
    extensionsOf(
        [&](size_t k) {
            const auto i = ptrdiff_t(k);
            return i < E ? head[k] : tail[size_t(i - (c3 - E))];
        },
        size_t(c3), m, size_t(F), left4, right4);
    const auto level4 = [&](ptrdiff_t o0, ptrdiff_t o1, double *a, double *d) {
        const ptrdiff_t w0 = std::clamp<ptrdiff_t>(2 * o0 + 2 - F, 0, c3);
        const ptrdiff_t w1 = std::clamp<ptrdiff_t>(2 * o1, w0, c3);
        std::vector<double> a3(size_t(w1 - w0)), d3(a3.size());
        if (w1 > w0)
            level3(w0, w1, a3.data(), d3.data());
        forwardPart(a3, w0, c3, left4, right4, m_w, o0, o1, a, d);
    };
    // The third level's approximation as wavedec and waverec would go on from the second
    // level's, made in blocks from the trace a level further down, so neither the second
    // level's approximation nor the third's is held whole beside the coarse levels: the
    // fourth level's approximation is decomposed and rebuilt, and the last inverse step,
    // from it and the fourth level's details, runs block by block.
    // Each block of fourth-level outputs reads eight times as many samples of the trace, with
    // the levels between held on its thread: blocks of 2^14 keep that to a few MiB a thread.
    constexpr ptrdiff_t block = ptrdiff_t(1) << 14;
    std::vector<double> a4 = outputVector(size_t(c4));
    parallel::run(size_t((c4 + block - 1) / block), [&](size_t b) {
        const ptrdiff_t o0 = ptrdiff_t(b) * block, o1 = std::min(c4, o0 + block);
        std::vector<double> d(size_t(o1 - o0));
        level4(o0, o1, a4.data() + o0, d.data());
    });
    std::vector<std::vector<double>> coarse =
        wavedec(a4, wavelet, mode, dwt_max_level(long(n), wavelet.dec_len) - 4);
    a4 = std::vector<double>();
    std::vector<double> r4 = waverec(coarse, wavelet, mode);
    coarse = std::vector<std::vector<double>>();
    // waverec's last step reads as many approximations as there are details.
    if (ptrdiff_t(r4.size()) == c4 + 1)
        r4.pop_back();
    else if (ptrdiff_t(r4.size()) != c4)
        throw std::invalid_argument("coefficient shape mismatch");
    // That step gives c3 samples or one more, which the pairs [0, (c3 + 1) / 2) cover.
    const ptrdiff_t H = m_H, pairs = (c3 + 1) / 2;
    if (pairs + H - 1 > c4)
        throw std::invalid_argument("coefficient shape mismatch");
    m_r3 = outputVector(size_t(c3));
    parallel::run(size_t((pairs + block - 1) / block), [&](size_t b) {
        const ptrdiff_t m0 = ptrdiff_t(b) * block, m1 = std::min(pairs, m0 + block);
        std::vector<double> a(size_t(m1 - m0 + H - 1)), d(a.size());
        level4(m0, m1 + H - 1, a.data(), d.data());
        std::vector<double> out(size_t(2 * (m1 - m0)));
        inversePart(r4.data() + m0, d.data(), m1 - m0, m_w, out.data());
        std::copy_n(out.begin(), std::min(2 * m1, c3) - 2 * m0, m_r3.begin() + 2 * m0);
    });
}

void WaveletLowpass::level1(ptrdiff_t o0, ptrdiff_t o1, double *a, double *d) const
{
    const auto n = ptrdiff_t(m_n);
    if (!m_read) {
        forwardPart(m_x, 0, n, m_left1, m_right1, m_w, o0, o1, a, d);
        return;
    }
    // Only the samples under these outputs' windows.
    const ptrdiff_t lo = std::clamp<ptrdiff_t>(2 * o0 + 2 - m_w.dec_len, 0, n);
    const ptrdiff_t hi = std::clamp<ptrdiff_t>(2 * o1, lo, n);
    std::vector<double> part(size_t(hi - lo));
    m_read(size_t(lo), part);
    forwardPart(part, lo, n, m_left1, m_right1, m_w, o0, o1, a, d);
}

void WaveletLowpass::level2(ptrdiff_t o0, ptrdiff_t o1, double *a, double *d) const
{
    // The first level's approximation under these outputs' windows.
    const ptrdiff_t F = m_w.dec_len;
    const ptrdiff_t c0 = std::max<ptrdiff_t>(0, 2 * o0 + 2 - F);
    const ptrdiff_t c1 = std::min<ptrdiff_t>(m_count1, 2 * o1);
    std::vector<double> a1(size_t(std::max<ptrdiff_t>(c1 - c0, 0))), d1(a1.size());
    if (c1 > c0)
        level1(c0, c1, a1.data(), d1.data());
    forwardPart(a1, c0, m_count1, m_left2, m_right2, m_w, o0, o1, a, d);
}

std::pair<ptrdiff_t, ptrdiff_t> WaveletLowpass::level3Window(ptrdiff_t o0, ptrdiff_t o1) const
{
    const ptrdiff_t c0 = std::clamp<ptrdiff_t>(2 * o0 + 2 - m_w.dec_len, 0, m_count2);
    return {c0, std::clamp<ptrdiff_t>(2 * o1, c0, m_count2)};
}

void WaveletLowpass::level3(ptrdiff_t o0, ptrdiff_t o1, double *a, double *d) const
{
    const auto [c0, c1] = level3Window(o0, o1);
    std::vector<double> a2(size_t(c1 - c0)), d2(a2.size());
    if (c1 > c0)
        level2(c0, c1, a2.data(), d2.data());
    forwardPart(a2, c0, m_count2, m_left3, m_right3, m_w, o0, o1, a, d);
}

void WaveletLowpass::read(size_t begin, std::span<double> out) const
{
    if (out.empty())
        return;
    if (begin + out.size() > size())
        throw std::out_of_range("WaveletLowpass::read: samples " + std::to_string(begin) + " to " +
                                std::to_string(begin + out.size()) + " of " +
                                std::to_string(size()));
    const ptrdiff_t H = m_H;
    const auto t0 = ptrdiff_t(begin), t1 = t0 + ptrdiff_t(out.size());
    // Output pairs [m0, m1) read the first level's approximation and details [k0, k1).
    const ptrdiff_t m0 = t0 / 2, m1 = (t1 + 1) / 2;
    const ptrdiff_t k0 = m0, k1 = m1 + H - 1;
    std::vector<double> unused(size_t(k1 - k0)), d1(unused.size()), a1(unused.size());
    level1(k0, k1, unused.data(), d1.data());
    for (double &v : d1)
        v *= 0.0;
    // That approximation, rebuilt from the second level's pairs [p0, p1).
    const ptrdiff_t p0 = k0 / 2, p1 = (k1 + 1) / 2;
    const ptrdiff_t q0 = p0, q1 = p1 + H - 1;
    // Their approximation, rebuilt from the third level's pairs [r0, r1): those read its
    // reconstructed approximation and the decomposition's own details [s0, s1), which read
    // the second level's approximation [c0, c1). One pass of the second level covers both.
    const ptrdiff_t r0 = q0 / 2, r1 = (q1 + 1) / 2;
    const ptrdiff_t s0 = r0, s1 = r1 + H - 1;
    const auto [c0, c1] = level3Window(s0, s1);
    const ptrdiff_t b0 = std::min(q0, c0), b1 = std::max(q1, c1);
    std::vector<double> a2(size_t(b1 - b0)), d2(a2.size());
    level2(b0, b1, a2.data(), d2.data());
    std::vector<double> a3(size_t(s1 - s0)), d3(a3.size());
    forwardPart(std::span<const double>(a2).subspan(size_t(c0 - b0), size_t(c1 - c0)), c0, m_count2,
                m_left3, m_right3, m_w, s0, s1, a3.data(), d3.data());
    std::vector<double> rebuilt(size_t(2 * (r1 - r0)));
    inversePart(m_r3.data() + s0, d3.data(), r1 - r0, m_w, rebuilt.data());
    const std::span<double> d2q = std::span<double>(d2).subspan(size_t(q0 - b0), size_t(q1 - q0));
    for (double &v : d2q)
        v *= 0.0;
    std::vector<double> pairs(size_t(2 * (p1 - p0)));
    inversePart(rebuilt.data() + (q0 - 2 * r0), d2q.data(), p1 - p0, m_w, pairs.data());
    std::copy_n(pairs.begin() + (k0 - 2 * p0), k1 - k0, a1.begin());
    std::vector<double> samples(size_t(2 * (m1 - m0)));
    inversePart(a1.data(), d1.data(), m1 - m0, m_w, samples.data());
    std::copy_n(samples.begin() + (t0 - 2 * m0), out.size(), out.begin());
}

} // namespace orvane::dsp
