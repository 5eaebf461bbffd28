/*
 * Estimates spectra of real signals from windowed segments and removes trends. settle turns the
 * options into a Plan; forEachSegment cuts, detrends, windows and transforms the segments on
 * several threads and hands each spectrum to a job. For welch and periodogram, averaged reduces
 * the powers to a mean or median, while stft keeps each scaled spectrum as a column. Jobs may run
 * at the same time, so each writes only to the part of the result that belongs to its block or
 * segment.
 */
#include "lib/dsp/spectral.h"

#include "lib/dsp/fftw_p.h"
#include "lib/dsp/parallel_p.h"
#include "lib/numpy/sum.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace orvane::dsp {

namespace {

using Vec = std::vector<double>;
using Cplx = std::complex<double>;

void removeMean(std::span<double> d)
{
    const double mean = numpy::bufferedSum(d) / double(d.size());
    for (double &v : d)
        v = v - mean;
}

// Least-squares line through (k/N, d[k-1]), k = 1..N, subtracted: scipy's design matrix
// [k/N, 1], solved in centred form.
void removeLine(std::span<double> d)
{
    const size_t N = d.size();
    // Tested before anything is written, so refused data stay unchanged.
    for (double v : d)
        if (!std::isfinite(v))
            throw std::invalid_argument("array must not contain infs or NaNs");
    // A single point lies on its own line, and the slope below would be 0 / 0.
    if (N <= 1) {
        std::fill(d.begin(), d.end(), 0.0);
        return;
    }
    const double n = double(N);
    auto t = [n](size_t k) { return double(k + 1) * 1.0 / n; };
    // The mean of k / N. For N = 4 that is (0.25 + 0.5 + 0.75 + 1) / 4 = 0.625, the same as 5 / 8.
    const double tm = (n + 1) / (2 * n);
    // Sums in extended precision: the fitted line is then as exact as the data allow, and
    // what remains of the difference to scipy is its own solver's rounding.
    long double sy = 0;
    for (double v : d)
        sy += v;
    const long double ym = sy / n;
    long double stt = 0, sty = 0;
    for (size_t k = 0; k < N; ++k) {
        const long double dt = (long double)t(k) - tm;
        stt += dt * dt;
        sty += dt * ((long double)d[k] - ym);
    }
    const double a = double(sty / stt);
    // This intercept makes the line pass through the point of means (tm, ym).
    const double b = double(ym - (long double)a * tm);
    for (size_t k = 0; k < N; ++k)
        d[k] = d[k] - (a * t(k) + b);
}

bool isConstant(const std::string &t)
{
    return t == "constant" || t == "c";
}

bool isLinear(const std::string &t)
{
    return t == "linear" || t == "l";
}

void checkType(const std::string &type)
{
    if (!isConstant(type) && !isLinear(type))
        throw std::invalid_argument("Trend type must be 'linear' or 'constant'.");
}

std::string pyRepr(const std::string &s)
{
    return "'" + s + "'";
}

// What _spectral_helper settles before any transform.
struct Plan {
    Vec win;
    size_t nperseg = 0, noverlap = 0, nfft = 0, step = 0;
    // A negative overlap leaves gaps between segments: nperseg = 4 with an overlap of -2 gives a
    // step of 6.
    long noverlapSigned = 0;
    std::string warning;
};

// Expects inputLength of at least 1; the callers return early on empty input. The segment length
// is settled first, since the window, the lower limit of nfft and the default overlap follow from
// it. With 100 samples and no options, seg drops from 256 to 100 and the overlap is 50, and nfft =
// 128 would be accepted.
Plan settle(size_t inputLength, const Window &window, std::optional<long> nperseg,
            std::optional<long> noverlap, std::optional<long> nfft)
{
    Plan p;
    if (nperseg && *nperseg < 1)
        throw std::invalid_argument("nperseg must be a positive integer");
    long seg;
    if (window.kind != Window::Kind::Samples) {
        seg = nperseg ? *nperseg : 256;
        if (size_t(seg) > inputLength) {
            p.warning = "nperseg = " + std::to_string(seg) +
                        " is greater than input length  = " + std::to_string(inputLength) +
                        ", using nperseg = " + std::to_string(inputLength);
            seg = long(inputLength);
        }
        p.win = get_window(window, seg);
    } else {
        // Explicit samples fix the segment length themselves. They cannot be cut to a short signal
        // as a named window is, and nperseg may only repeat their count.
        p.win = window.samples;
        if (inputLength < p.win.size())
            throw std::invalid_argument("window is longer than input signal");
        if (!nperseg)
            seg = long(p.win.size());
        else if (*nperseg != long(p.win.size()))
            throw std::invalid_argument(
                "value specified for nperseg is different from length of window");
        else
            seg = *nperseg;
        // Reached with an empty sample window and no nperseg.
        if (seg < 1)
            throw std::invalid_argument("nperseg must be a positive integer");
    }
    long fft = seg;
    if (nfft) {
        if (*nfft < seg)
            throw std::invalid_argument("nfft must be greater than or equal to nperseg.");
        fft = *nfft;
    }
    const long over = noverlap ? *noverlap : seg / 2;
    // Keeps step at 1 or more, which segmentCount divides by.
    if (over >= seg)
        throw std::invalid_argument("noverlap must be less than nperseg.");
    p.nperseg = size_t(seg);
    p.nfft = size_t(fft);
    p.noverlapSigned = over;
    p.step = size_t(seg - over);
    return p;
}

size_t segmentCount(size_t length, const Plan &p)
{
    if (p.nperseg == 1 && p.noverlapSigned == 0)
        return length;
    // 10 samples with nperseg = 4 and an overlap of 2 give 8 / 2 = 4 segments, starting at 0, 2, 4
    // and 6. Samples left over at the end that do not fill a segment are dropped.
    const long usable = long(length) - p.noverlapSigned;
    return usable < 0 ? 0 : size_t(usable) / p.step;
}

Vec rfftfreq(size_t n, double fs)
{
    Vec f(n / 2 + 1);
    // Follows numpy's order of operations, as fs / n can differ in the last bit. n = 4 and fs = 8
    // give 0, 2, 4.
    const double val = 1.0 / (double(n) * (1 / fs));
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = double(i) * val;
    return f;
}

Vec fftfreq(size_t n, double fs)
{
    Vec f(n);
    const double val = 1.0 / (double(n) * (1 / fs));
    // Count of the non-negative frequencies, which come first: n = 5 gives 0, 1, 2, -2, -1 and n =
    // 4 gives 0, 1, -2, -1, each times val.
    const long half = long(n - 1) / 2 + 1;
    for (long i = 0; i < long(n); ++i)
        f[size_t(i)] = double(i < half ? i : i - long(n)) * val;
    return f;
}

// Walks the segments of x on all cores: each job gets the spectrum (nfft/2 + 1 bins) of
// one detrended, windowed segment, in a buffer it may change.
template <class Job>
void forEachSegment(std::span<const double> x, size_t nseg, const Plan &p, const Detrend &detrend,
                    size_t perBlock, const Job &job)
{
    const FftwPlan plan(FftwPlan::Kind::R2C, p.nfft);
    const size_t bins = p.nfft / 2 + 1;
    const size_t blocks = (nseg + perBlock - 1) / perBlock;
    // Threads only pay off for some 64k samples of transforms each.
    const size_t minBlocks = std::max<size_t>(1, (size_t(1) << 16) / (perBlock * p.nfft));
    // The plan is shared, while each range has its own buffers. A caller's detrend function may
    // thus run on several threads at once.
    parallel::forThreadRanges(blocks, minBlocks, [&](size_t b0, size_t b1) {
        FftwBuffer in(p.nfft * sizeof(double)), out(bins * sizeof(fftw_complex));
        double *seg = in.real();
        // The samples from nperseg to nfft are the zero padding. They are cleared only once,
        // because each segment overwrites just the first nperseg; the transform must therefore
        // leave its input intact.
        std::fill(seg, seg + p.nfft, 0.0);
        for (size_t b = b0; b < b1; ++b) {
            // The segments of a block run in ascending order on one thread, so a job can add to a
            // sum kept per block without a lock.
            for (size_t s = b * perBlock; s < std::min(nseg, (b + 1) * perBlock); ++s) {
                std::copy_n(x.data() + s * p.step, p.nperseg, seg);
                detrend.apply(std::span<double>(seg, p.nperseg));
                for (size_t k = 0; k < p.nperseg; ++k)
                    seg[k] = p.win[k] * seg[k];
                plan.r2c(seg, out.complex());
                job(b, s, out.cplx());
            }
        }
    });
}

// Power of one segment in scipy's output order, scaled, with one-sided doubling.
void segmentPower(const Cplx *X, const Plan &p, bool twosided, double scale, double *out)
{
    const size_t n = p.nfft;
    auto power = [&](size_t k) {
        // The transform of real data holds only bins 0 to n / 2; the others are conjugates of
        // these. For n = 8, bin 6 comes from X[2].
        const Cplx c = k <= n / 2 ? X[k] : std::conj(X[n - k]);
        return (c.real() * c.real() + c.imag() * c.imag()) * scale;
    };
    if (twosided) {
        for (size_t k = 0; k < n; ++k)
            out[k] = power(k);
        return;
    }
    const size_t bins = n / 2 + 1;
    for (size_t k = 0; k < bins; ++k)
        out[k] = power(k);
    // Doubling adds the power of the mirrored negative frequency. Bin 0 has no mirror, nor has bin
    // n / 2 of an even n: n = 8 doubles bins 1 to 3, n = 5 bins 1 and 2.
    const size_t last = n % 2 ? bins : bins - 1;
    for (size_t k = 1; k < last; ++k)
        out[k] *= 2;
}

// Bias of a median of n powers relative to their mean, which averaged divides out. n = 3 takes one
// term, 1 + 1/3 - 1/2 = 0.833, and n = 1 gives 1.
double medianBias(size_t n)
{
    double s = 0;
    for (size_t i = 1; i <= (n - 1) / 2; ++i) {
        const double ii2 = 2.0 * double(i);
        s += 1. / (ii2 + 1) - 1. / ii2;
    }
    return 1 + s;
}

double median(Vec &v)
{
    // A NaN would break the ordering that nth_element relies on, so it decides the result
    // beforehand.
    for (double x : v)
        if (std::isnan(x))
            return std::numeric_limits<double>::quiet_NaN();
    const size_t n = v.size(), h = n / 2;
    std::nth_element(v.begin(), v.begin() + long(h), v.end());
    if (n % 2)
        return v[h];
    const double hi = v[h];
    // nth_element leaves the h lower values in front, unsorted, so the largest of them is the
    // lower middle one. (4, 1, 3, 2) gives hi = 3, lo = 2 and the median 2.5. The caller's vector
    // is reordered.
    const double lo = *std::max_element(v.begin(), v.begin() + long(h));
    return (lo + hi) / 2;
}

void checkBoundary(const std::string &boundary)
{
    if (boundary != "zeros" && boundary != "even" && boundary != "odd" && boundary != "constant")
        throw std::invalid_argument("Unknown boundary option " + pyRepr(boundary) +
                                    ", must be one of: ['even', 'odd', 'constant', 'zeros', "
                                    "None]");
}

Vec extendBoundary(std::span<const double> x, const std::string &boundary, size_t n)
{
    checkBoundary(boundary);
    Vec out(x.begin(), x.end());
    if (n < 1)
        return out;
    const size_t len = x.size();
    // Both modes reflect about an end sample without repeating it, so they need n samples besides
    // that one.
    if ((boundary == "even" || boundary == "odd") && n > len - 1)
        throw std::invalid_argument("The extension length n (" + std::to_string(n) +
                                    ") is too big. It must not exceed x.shape[axis]-1, which is " +
                                    std::to_string(len - 1) + ".");
    Vec left(n), right(n);
    // For x = (1, 2, 3, 4) and n = 2, "even" puts 3, 2 on either side, while "odd" puts -1, 0
    // before and 5, 6 after, continuing the slope.
    for (size_t i = 0; i < n; ++i) {
        if (boundary == "zeros") {
            left[i] = right[i] = 0.0;
        } else if (boundary == "constant") {
            left[i] = x[0];
            right[i] = x[len - 1];
        } else {
            // left: x[n], ..., x[1]; right: x[len-2], ..., x[len-n-1]
            const double l = x[n - i], r = x[len - 2 - i];
            left[i] = boundary == "even" ? l : 2 * x[0] - l;
            right[i] = boundary == "even" ? r : 2 * x[len - 1] - r;
        }
    }
    Vec ext;
    ext.reserve(len + 2 * n);
    ext.insert(ext.end(), left.begin(), left.end());
    ext.insert(ext.end(), x.begin(), x.end());
    ext.insert(ext.end(), right.begin(), right.end());
    return ext;
}

double sumOf(const Vec &v, bool squares)
{
    Vec t(v);
    if (squares)
        for (double &x : t)
            x = x * x;
    return numpy::bufferedSum(t);
}

// Welch's average over the whole of x, which is long enough for one segment.
Spectrum averaged(std::span<const double> xs, Plan p, double fs, const Detrend &detrend,
                  bool onesided, const std::string &scaling, const std::string &average)
{
    double scale;
    if (scaling == "density")
        scale = 1.0 / (fs * sumOf(p.win, true));
    else if (scaling == "spectrum") {
        // A window of four ones and a constant signal of 1, not detrended, give X[0] = 4 and a
        // power of 16 / 16 = 1.
        const double s = sumOf(p.win, false);
        scale = 1.0 / (s * s);
    } else
        throw std::invalid_argument("Unknown scaling: " + pyRepr(scaling));
    Spectrum r;
    r.warning = p.warning;
    const bool twosided = !onesided;
    r.f = twosided ? fftfreq(p.nfft, fs) : rfftfreq(p.nfft, fs);
    const size_t nf = r.f.size();
    const std::span<const double> x = xs;
    const size_t nseg = segmentCount(x.size(), p);
    // One segment leaves nothing to average, so the name is not checked then, and "median" takes
    // the mean's path without a bias.
    if (average != "mean" && average != "median" && nseg > 1)
        throw std::invalid_argument("average must be \"median\" or \"mean\", got " + average);
    if (average == "median" && nseg > 1) {
        // A median needs all powers at once, so there is one row of nf values per segment, written
        // only by that segment's job. The mean below gets by with a row per block.
        std::vector<double> all(nseg * nf);
        forEachSegment(x, nseg, p, detrend, 1, [&](size_t, size_t s, const Cplx *X) {
            segmentPower(X, p, twosided, scale, all.data() + s * nf);
        });
        r.Pxx.resize(nf);
        const double bias = medianBias(nseg);
        parallel::forThreadRanges(nf, 256, [&](size_t f0, size_t f1) {
            Vec col(nseg);
            for (size_t k = f0; k < f1; ++k) {
                // Refilled for each frequency, as median reorders it.
                for (size_t s = 0; s < nseg; ++s)
                    col[s] = all[s * nf + k];
                r.Pxx[k] = median(col) / bias;
            }
        });
        return r;
    }
    // Fixed blocks of segments, summed in order, so the result is the same on any number
    // of cores.
    constexpr size_t perBlock = 16;
    const size_t blocks = (nseg + perBlock - 1) / perBlock;
    std::vector<double> partial(blocks * nf, 0.0);
    forEachSegment(x, nseg, p, detrend, perBlock, [&](size_t b, size_t, const Cplx *X) {
        // One scratch buffer per thread, reused between segments. segmentPower writes all nf
        // entries, so nothing carries over.
        thread_local Vec power;
        power.resize(nf);
        segmentPower(X, p, twosided, scale, power.data());
        double *acc = partial.data() + b * nf;
        for (size_t k = 0; k < nf; ++k)
            acc[k] += power[k];
    });
    r.Pxx.assign(nf, 0.0);
    for (size_t b = 0; b < blocks; ++b)
        for (size_t k = 0; k < nf; ++k)
            r.Pxx[k] += partial[b * nf + k];
    // nseg is at least 1 here, because settle keeps nperseg within the signal's length.
    for (double &v : r.Pxx)
        v = v / double(nseg);
    return r;
}

} // namespace

std::vector<double> detrend(std::span<const double> data, const std::string &type,
                            std::span<const long> bp)
{
    checkType(type);
    Vec out(data.begin(), data.end());
    if (out.empty())
        return out;
    // Breakpoints play no part in the constant case, which removes one mean over all the data.
    if (isConstant(type)) {
        removeMean(out);
        return out;
    }
    const long N = long(out.size());
    std::vector<long> cuts{0, N};
    for (long b : bp) {
        if (b < 0)
            throw std::invalid_argument("Breakpoints must not be negative.");
        cuts.push_back(b);
    }
    // Sorting and dropping duplicates leaves no empty piece, also for a breakpoint at 0 or N. N =
    // 10 with breakpoints 4, 4 gives the cuts 0, 4, 10 and fits lines to [0, 4) and [4, 10).
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    // After the sort the last cut is the largest, so one test covers them all.
    if (cuts.back() > N)
        throw std::invalid_argument(
            "Breakpoints must be less than length of data along given axis.");
    for (size_t m = 0; m + 1 < cuts.size(); ++m)
        removeLine(std::span<double>(out.data() + cuts[m], size_t(cuts[m + 1] - cuts[m])));
    return out;
}

bool Detrend::off() const
{
    // Only a stored false means off. A stored true is no trend type, and apply throws for it.
    const bool *b = std::get_if<bool>(&m_how);
    return b && !*b;
}

void Detrend::apply(std::span<double> segment) const
{
    if (off())
        return;
    if (const auto *f = std::get_if<std::function<void(std::span<double>)>>(&m_how)) {
        (*f)(segment);
        return;
    }
    const std::string *type = std::get_if<std::string>(&m_how);
    if (!type)
        throw std::invalid_argument("Trend type must be 'linear' or 'constant'.");
    checkType(*type);
    if (isConstant(*type))
        removeMean(segment);
    else
        removeLine(segment);
}

Spectrum welch(std::span<const double> x, const WelchOptions &o)
{
    // Empty input gives an empty result before the options are looked at.
    if (x.empty())
        return {};
    const Plan p = settle(x.size(), o.window, o.nperseg, o.noverlap, o.nfft);
    return averaged(x, p, o.fs, o.detrend, o.return_onesided, o.scaling, o.average);
}

Spectrum periodogram(std::span<const double> x, const PeriodogramOptions &o)
{
    if (x.empty())
        return {};
    if (o.nfft && *o.nfft < 1)
        throw std::invalid_argument("nfft must be a positive integer");
    long nperseg = long(x.size());
    std::optional<long> nfft = o.nfft;
    std::span<const double> used = x;
    // A shorter nfft cuts the signal instead of the transform: 100 samples with nfft = 64 use the
    // first 64. nfft is then cleared, as it equals the segment length; a longer one pads with
    // zeros.
    if (nfft && *nfft < long(x.size())) {
        used = x.first(size_t(*nfft));
        nperseg = *nfft;
        nfft.reset();
    }
    if (o.window.kind == Window::Kind::Samples && long(o.window.samples.size()) != nperseg)
        throw std::invalid_argument(
            "the size of the window must be the same size of the input on the specified axis");
    // The segment is as long as the data and has no overlap, so there is exactly one, and the mean
    // is its own power.
    const Plan p = settle(used.size(), o.window, nperseg, 0, nfft);
    return averaged(used, p, o.fs, o.detrend, o.return_onesided, o.scaling, "mean");
}

StftResult stft(std::span<const double> xs, const StftOptions &o)
{
    std::string scaling;
    if (o.scaling == "psd")
        scaling = "density";
    else if (o.scaling == "spectrum")
        scaling = "spectrum";
    else
        throw std::invalid_argument("Parameter scaling=" + pyRepr(o.scaling) +
                                    " not in ['spectrum', 'psd']!");
    // Tested ahead of the return for empty input, so an unknown name throws in either case.
    if (o.boundary)
        checkBoundary(*o.boundary);
    StftResult r;
    if (xs.empty())
        return r;
    const Plan p = settle(xs.size(), o.window, o.nperseg, o.noverlap, o.nfft);
    r.warning = p.warning;
    // The extension comes after settle, so nperseg is limited by the length of the original
    // signal. It adds nperseg / 2 samples at each end.
    Vec x = o.boundary ? extendBoundary(xs, *o.boundary, p.nperseg / 2) : Vec(xs.begin(), xs.end());
    if (o.padded) {
        // Python's modulo of a possibly negative number.
        const long a = -(long(x.size()) - long(p.nperseg));
        const long st = long(p.step);
        // Pads until the segments end exactly at the last sample. Length 11, nperseg = 4 and a
        // step of 2 give a = -7, whose remainder -1 becomes 1, so one zero is added and (12 - 4)
        // is a multiple of 2.
        const long nadd = ((a % st) + st) % st % long(p.nperseg);
        x.resize(x.size() + size_t(nadd), 0.0);
    }
    double scale;
    if (scaling == "density")
        scale = 1.0 / (o.fs * sumOf(p.win, true));
    else {
        const double s = sumOf(p.win, false);
        scale = 1.0 / (s * s);
    }
    // The scale was formed for powers, but the result holds amplitudes, so its root is applied.
    // One-sided bins are not doubled here.
    scale = std::sqrt(scale);
    const bool twosided = !o.return_onesided;
    r.f = twosided ? fftfreq(p.nfft, o.fs) : rfftfreq(p.nfft, o.fs);
    const size_t nf = r.f.size();
    const size_t nseg = segmentCount(x.size(), p);
    // Segment times: numpy.arange(nperseg/2, len - nperseg/2 + 1, step) / fs.
    {
        const double start = double(p.nperseg) / 2;
        const double stop = double(x.size()) - double(p.nperseg) / 2 + 1;
        const double st = double(p.step);
        // Works out equal to segmentCount: length 12, nperseg = 4 and a step of 2 give ceil(9 / 2)
        // = 5, as does (12 - 2) / 2.
        const double count = std::ceil((stop - start) / st);
        for (long i = 0; i < long(count); ++i) {
            double t = (start + double(i) * st) / o.fs;
            // Takes off the half segment added in front, so the first time is 0.
            if (o.boundary)
                t -= (double(p.nperseg) / 2) / o.fs;
            r.t.push_back(t);
        }
    }
    const size_t cols = nseg;
    r.segments = cols;
    r.Zxx.assign(nf * cols, Cplx(0, 0));
    const size_t n = p.nfft;
    forEachSegment(x, nseg, p, o.detrend, 4, [&](size_t, size_t s, const Cplx *X) {
        for (size_t k = 0; k < nf; ++k) {
            const Cplx c = k <= n / 2 ? X[k] : std::conj(X[n - k]);
            // Rows are frequencies and columns are segments. Each job fills its own column, so no
            // two threads write the same element.
            r.Zxx[k * cols + s] = c * scale;
        }
    });
    return r;
}

long nextpow2(long i)
{
    // The smallest power of two not below i: 5 gives 8, 8 stays 8, and anything up to 1 gives 1.
    long v = 1;
    while (v < i)
        v *= 2;
    return v;
}

long prepow2(long i)
{
    // The largest power of two strictly below i: 9 gives 8, but 8 gives 4. For i up to 1 the loop
    // does not run and the result is 0.
    long candidate = 0, power = 1;
    while (power < i) {
        candidate = power;
        power *= 2;
    }
    return candidate;
}

} // namespace orvane::dsp
