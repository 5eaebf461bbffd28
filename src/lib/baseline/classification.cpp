// Classification baselines: each sample is judged baseline or peak; the baseline samples are
// then bridged across the peaks and smoothed, or fitted by a polynomial or a Whittaker smoother.
#include "lib/baseline/methods_p.h"
#include "lib/baseline/params_p.h"
#include "lib/baseline/polynomial_p.h"
#include "lib/baseline/sameconvolution_p.h"
#include "lib/baseline/util_p.h"
#include "lib/baseline/whittaker_p.h"
#include "lib/parallel/pool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::baseline {

size_t optimizeWindow(std::span<const double> y, const std::string &method,
                      const ValueDict &windowKwargs);

namespace {

using Mask = std::vector<bool>;

// The given half window, or half the optimised one (rounded up).
size_t classHalfWindow(const Params &p, std::span<const double> y)
{
    if (p.isNone("half_window"))
        return std::max<size_t>(1, (optimizeWindow(y, std::string(p.method()), {}) + 1) / 2);
    return size_t(p.integerAtLeast("half_window", 1));
}

// Standard deviation over 2h+1 centred points, the data reflected at the ends.
std::vector<double> rollingStd(std::span<const double> y, size_t h, int ddof)
{
    PadOptions reflect;
    reflect.mode = "reflect";
    const std::vector<double> yp = padEdges(y, h, reflect);
    const size_t w = 2 * h + 1, n = y.size();
    // sums about the mean keep the running difference well conditioned
    const double m = mean(y);
    double s = 0, s2 = 0;
    for (size_t i = 0; i < w; ++i) {
        s += yp[i] - m;
        s2 += (yp[i] - m) * (yp[i] - m);
    }
    std::vector<double> out(n);
    for (size_t i = 0;; ++i) {
        const double var = (s2 - s * s / double(w)) / double(w - size_t(ddof));
        out[i] = std::sqrt(std::max(var, 0.0));
        if (i + 1 == n)
            break;
        const double a = yp[i] - m, b = yp[i + w] - m;
        s += b - a;
        s2 += b * b - a * a;
    }
    return out;
}

double median(std::vector<double> v)
{
    const size_t k = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(k), v.end());
    const double hi = v[k];
    if (v.size() % 2)
        return hi;
    return 0.5 * (hi + *std::max_element(v.begin(), v.begin() + ptrdiff_t(k)));
}

// Drops baseline stretches shorter than minLength (inside the data), then fills peak
// stretches shorter than it: an opening and a closing of the mask.
void refineMask(Mask &mask, size_t minLength)
{
    const size_t n = mask.size();
    auto runs = [&](bool value, auto &&apply) {
        for (size_t i = 0; i < n;) {
            if (mask[i] != value) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < n && mask[j] == value)
                ++j;
            apply(i, j);
            i = j;
        }
    };
    runs(true, [&](size_t a, size_t b) {
        if (b - a < minLength && a > 0 && b < n)
            std::fill(mask.begin() + ptrdiff_t(a), mask.begin() + ptrdiff_t(b), false);
    });
    runs(false, [&](size_t a, size_t b) {
        if (b - a < minLength)
            std::fill(mask.begin() + ptrdiff_t(a), mask.begin() + ptrdiff_t(b), true);
    });
}

// Each peak stretch is replaced by the line between the means of 2 * halfWindow + 1 samples
// around the baseline samples that bound it; the bounding samples keep their values.
std::vector<double> averagedInterp(std::span<const double> x, std::span<const double> y,
                                   const Mask &mask, size_t halfWindow)
{
    const size_t n = y.size();
    std::vector<double> out(y.begin(), y.end());
    auto meanAround = [&](size_t c) {
        const size_t lo = c >= halfWindow ? c - halfWindow : 0;
        const size_t hi = std::min(c + halfWindow + 1, n);
        double s = 0;
        for (size_t i = lo; i < hi; ++i)
            s += y[i];
        return s / double(hi - lo);
    };
    for (size_t i = 0; i < n;) {
        if (mask[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && !mask[j])
            ++j;
        const size_t s = i ? i - 1 : 0, e = std::min(j, n - 1);
        const double left = meanAround(s), right = meanAround(e);
        for (size_t k = s + 1; k < e; ++k)
            out[k] = x[e] != x[s] ? left + (x[k] - x[s]) * (right - left) / (x[e] - x[s]) : left;
        i = j;
    }
    return out;
}

// The mask as the extra result: 1 for baseline samples, 0 for peaks.
Value maskValue(const Mask &mask)
{
    std::vector<double> m(mask.size());
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = mask[i];
    return arrayValue(m);
}

// Samples with zero weight are never baseline.
void applyWeights(const Params &p, Mask &mask)
{
    if (const auto w = p.array("weights", mask.size()))
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = mask[i] && (*w)[i] != 0;
}

Fit classified(const Params &p, std::span<const double> x, std::span<const double> y,
               const Mask &mask, size_t smoothDefault)
{
    const size_t ihw = size_t(p.integerAtLeast("interp_half_window", 0));
    std::vector<double> z = averagedInterp(x, y, mask, ihw);
    const size_t sh = p.isNone("smooth_half_window")
                          ? smoothDefault
                          : size_t(p.integerAtLeast("smooth_half_window", 0));
    if (sh)
        z = movingAverage(z, sh, PadOptions::from(std::string(p.method()), p.dict("pad_kwargs")));
    Fit f;
    f.baseline = std::move(z);
    f.params.set("mask", maskValue(mask));
    return f;
}

// Baseline where power stays below mean + numStd * std, both re-taken over the baseline samples
// until the split stops changing.
Mask iterThreshold(std::span<const double> power, double numStd)
{
    const size_t n = power.size();
    auto split = [&](const Mask *over) {
        std::vector<double> v;
        for (size_t i = 0; i < n; ++i)
            if (!over || (*over)[i])
                v.push_back(power[i]);
        const double limit = mean(v) + numStd * safeStd(v, 1);
        Mask m(n);
        for (size_t i = 0; i < n; ++i)
            m[i] = power[i] < limit;
        return m;
    };
    Mask mask = split(nullptr);
    for (Mask old(n, true); mask != old;) {
        if (std::count(mask.begin(), mask.end(), true) < 2)
            break;
        old = mask;
        mask = split(&old);
    }
    return mask;
}

// The Haar wavelet transform at one scale: the scaled difference of the sums over the scale / 2
// samples before and after each point, over the data padded by twice the scale.
std::vector<double> haarTransform(std::span<const double> y, size_t scale, const PadOptions &pad)
{
    const size_t n = y.size(), padding = 2 * scale;
    const std::vector<double> yp = padEdges(y, padding, pad);
    // offsets -before..-1 weigh +1 and first..after weigh -1 (an even scale has no zero tap)
    const size_t before = scale / 2, first = scale % 2 ? 1 : 0, after = (scale - 1) / 2;
    const double norm = 1 / std::sqrt(double(scale));
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t c = i + padding;
        double s = 0;
        for (size_t o = 1; o <= before; ++o)
            s += yp[c - o];
        for (size_t o = first; o <= after; ++o)
            s -= yp[c + o];
        out[i] = s * norm;
    }
    return out;
}

// The Ricker (Mexican hat) wavelet of width a over `points` samples centred on the middle.
std::vector<double> ricker(size_t points, double a)
{
    const double amp = 2 / (std::sqrt(3 * a) * std::pow(M_PI, 0.25));
    std::vector<double> w(points);
    // symmetric: t of the mirrored sample is exactly -t
    for (size_t i = 0; i < (points + 1) / 2; ++i) {
        const double t = double(i) - (double(points) - 1) / 2;
        w[i] = w[points - 1 - i] = amp * (1 - t * t / (a * a)) * std::exp(-t * t / (2 * a * a));
    }
    return w;
}

// Equal-width bins over [min, max], the last closed on the right, as numpy counts them.
void histogram(std::span<const double> v, size_t bins, std::vector<double> &counts,
               std::vector<double> &centres)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const double first = *lo, last = *hi > *lo ? *hi : *lo + 1;
    std::vector<double> edges(bins + 1);
    for (size_t i = 0; i <= bins; ++i)
        edges[i] = first + (last - first) * double(i) / double(bins);
    counts.assign(bins, 0.0);
    const double norm = double(bins) / (last - first);
    for (double x : v) {
        auto k = ptrdiff_t((x - first) * norm);
        k = std::clamp<ptrdiff_t>(k, 0, ptrdiff_t(bins) - 1);
        if (x < edges[size_t(k)])
            --k;
        else if (k + 1 < ptrdiff_t(bins) && x >= edges[size_t(k) + 1])
            ++k;
        counts[size_t(std::clamp<ptrdiff_t>(k, 0, ptrdiff_t(bins) - 1))] += 1;
    }
    centres.resize(bins);
    for (size_t i = 0; i < bins; ++i)
        centres[i] = 0.5 * (edges[i] + edges[i + 1]);
}

// Least-squares fit of height * exp(-x^2 / (2 sigma^2)), sigma = 10^s so that it stays
// positive, by Levenberg-Marquardt from (height, s).
void fitCentredGaussian(std::span<const double> x, std::span<const double> y, double &height,
                        double &s)
{
    auto cost = [&](double h, double e) {
        const double sig = std::pow(10.0, e);
        double c = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const double r = h * std::exp(-x[i] * x[i] / (2 * sig * sig)) - y[i];
            c += r * r;
        }
        return c;
    };
    double mu = 1e-3, current = cost(height, s);
    for (int iter = 0; iter < 500; ++iter) {
        const double sig = std::pow(10.0, s);
        double a11 = 0, a12 = 0, a22 = 0, g1 = 0, g2 = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const double q = x[i] * x[i] / (sig * sig);
            const double g = std::exp(-q / 2);
            const double r = height * g - y[i];
            // d/dh = g; d/ds = h g q ln(10)
            const double j1 = g, j2 = height * g * q * std::log(10.0);
            a11 += j1 * j1;
            a12 += j1 * j2;
            a22 += j2 * j2;
            g1 += j1 * r;
            g2 += j2 * r;
        }
        bool stepped = false;
        while (mu < 1e12) {
            const double b11 = a11 * (1 + mu), b22 = a22 * (1 + mu);
            const double det = b11 * b22 - a12 * a12;
            if (!(std::fabs(det) > 0)) {
                mu *= 10;
                continue;
            }
            const double dh = -(b22 * g1 - a12 * g2) / det, ds = -(b11 * g2 - a12 * g1) / det;
            const double next = cost(height + dh, s + ds);
            if (next <= current) {
                height += dh;
                s += ds;
                const bool small = std::fabs(dh) <= 1e-13 * (std::fabs(height) + 1e-300) &&
                                   std::fabs(ds) <= 1e-13 * (std::fabs(s) + 1e-300);
                current = next;
                mu = std::max(mu / 10, 1e-12);
                stepped = !small;
                break;
            }
            mu *= 10;
        }
        if (!stepped)
            break;
    }
}

double trapezoid(std::span<const double> y, std::span<const double> x)
{
    double s = 0;
    for (size_t i = 1; i < y.size(); ++i)
        s += (x[i] - x[i - 1]) * (y[i] + y[i - 1]) / 2;
    return s;
}

} // namespace

namespace impl {

// Cobas et al. (2006): the squared Haar transform classifies, and a Whittaker smoother
// weighted by the baseline mask gives the baseline.
Fit fabc(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("fabc", kwargs);
    checkX("fabc", y, x);
    const size_t n = y.size();
    WhittakerSetup s = whittakerSetup(p, n);
    Mask mask(n);
    if (p.flag("weights_as_mask")) {
        if (p.isNone("weights"))
            p.fail("weights", "must be given when weights_as_mask is True");
        for (size_t i = 0; i < n; ++i)
            mask[i] = s.weights[i] != 0;
    } else {
        const size_t scale = p.isNone("scale")
                                 ? std::max<size_t>(1, (optimizeWindow(y, "fabc", {}) + 1) / 2)
                                 : size_t(p.integerAtLeast("scale", 1));
        std::vector<double> power =
            haarTransform(y, scale, PadOptions::from("fabc", p.dict("pad_kwargs")));
        for (double &v : power)
            v *= v;
        mask = iterThreshold(power, p.nonNegative("num_std"));
        refineMask(mask, size_t(std::max<int64_t>(1, p.integer("min_length"))));
    }
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i)
        w[i] = mask[i] ? s.weights[i] : 0.0;
    Fit f;
    f.baseline = whittakerSolve(s.penalty, w, y);
    f.params.set("mask", maskValue(mask));
    f.params.set("weights", arrayValue(w));
    return f;
}

// Dietrich et al. (1991): the squared derivative of the smoothed data classifies; the bridged
// baseline is then fitted by a polynomial whose values replace the baseline samples in turn.
Fit dietrich(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("dietrich", kwargs);
    const std::vector<double> xs = checkedX("dietrich", y, x);
    const size_t n = y.size();
    const size_t sh = p.isNone("smooth_half_window")
                          ? (n + 255) / 256
                          : size_t(p.integerAtLeast("smooth_half_window", 0));
    const double numStd = p.nonNegative("num_std");
    const int order = int(p.integerAtLeast("poly_order", 0));
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    const std::vector<double> smooth =
        sh ? movingAverage(y, sh, PadOptions::from("dietrich", p.dict("pad_kwargs")))
           : std::vector<double>(y.begin(), y.end());
    std::vector<double> power = gradient(smooth);
    for (double &v : power)
        v *= v;
    Mask mask = iterThreshold(power, numStd);
    refineMask(mask, size_t(std::max<int64_t>(1, p.integer("min_length"))));
    applyWeights(p, mask);
    const size_t ihw = size_t(p.integerAtLeast("interp_half_window", 0));
    std::vector<double> rough = averagedInterp(xs, y, mask, ihw), z = rough, history;
    Fit f;
    if (maxIter > 0) {
        if (size_t(order) >= n)
            p.fail("poly_order", "must be less than the number of samples");
        PolyFitter fitter(xs, order);
        Eigen::VectorXd coef, old;
        z = fitter.fit(rough, &coef);
        for (int64_t i = 1; i < maxIter; ++i) {
            old = coef;
            for (size_t k = 0; k < n; ++k)
                if (mask[k])
                    rough[k] = z[k];
            z = fitter.fit(rough, &coef);
            const double diff =
                (coef - old).norm() / std::max(old.norm(), std::numeric_limits<double>::epsilon());
            history.push_back(diff);
            if (diff < tol)
                break;
        }
        f.params.set("tol_history", arrayValue(history));
        if (p.flag("return_coef"))
            f.params.set("coef", arrayValue(originalDomainCoef(xs, coef)));
    }
    f.baseline = std::move(z);
    f.params.set("mask", maskValue(mask));
    return f;
}

Fit std_distribution(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("std_distribution", kwargs);
    const std::vector<double> xs = checkedX("std_distribution", y, x);
    const size_t n = y.size();
    const size_t h = classHalfWindow(p, y);
    const double numStd = p.nonNegative("num_std");
    const size_t fill = size_t(p.integerAtLeast("fill_half_window", 0));
    const std::vector<double> sd = rollingStd(y, h, 1);
    // the noise level: the median of the deviations, re-taken below twice itself until steady
    auto below = [&](double limit) {
        std::vector<double> v;
        for (double s : sd)
            if (s < limit)
                v.push_back(s);
        return v;
    };
    double med = median(sd), med2 = med;
    for (std::vector<double> v = below(2 * med); !v.empty(); v = below(2 * med)) {
        med2 = median(std::move(v));
        if (!(med2 / med < 0.999))
            break;
        med = med2;
    }
    // a peak sample makes its fill_half_window neighbours peaks too
    Mask mask(n, true);
    for (size_t i = 0; i < n; ++i)
        if (sd[i] > numStd * med2)
            for (size_t k = i >= fill ? i - fill : 0; k <= std::min(n - 1, i + fill); ++k)
                mask[k] = false;
    applyWeights(p, mask);
    return classified(p, xs, y, mask, h);
}

Fit golotvin(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("golotvin", kwargs);
    const std::vector<double> xs = checkedX("golotvin", y, x);
    const size_t n = y.size();
    const size_t h = classHalfWindow(p, y);
    const double numStd = p.nonNegative("num_std");
    const size_t sections = size_t(p.integerAtLeast("sections", 1));
    const size_t len = n / sections;
    if (len < 2)
        p.fail("sections", "leaves fewer than two samples per section");
    // the noise: the quietest section's standard deviation
    double sigma = INFINITY;
    for (size_t s = 0; s < sections; ++s)
        sigma = std::min(sigma, safeStd(y.subspan(s * len, len), 1));
    const std::vector<double> hi = grayDilation(y, h), lo = grayErosion(y, h);
    Mask mask(n);
    for (size_t i = 0; i < n; ++i)
        mask[i] = hi[i] - lo[i] < numStd * sigma;
    refineMask(mask, size_t(std::max<int64_t>(1, p.integer("min_length"))));
    applyWeights(p, mask);
    return classified(p, xs, y, mask, h);
}

// Johnsen et al. (2013): baseline where the rolling standard deviation stays below a threshold
// (by default its 15th percentile); a peak stretch whose bridge runs above the data for
// min_fwhm consecutive samples gets its sample furthest below the bridge as a new anchor, one
// per stretch and round, until no stretch does; the stretches stay those of the first mask.
Fit fastchrom(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("fastchrom", kwargs);
    const std::vector<double> xs = checkedX("fastchrom", y, x);
    const size_t n = y.size();
    const size_t h = classHalfWindow(p, y);
    const std::vector<double> sd = rollingStd(y, h, 1);
    double threshold;
    if (p.isNone("threshold")) {
        std::vector<double> sorted = sd;
        std::sort(sorted.begin(), sorted.end());
        // numpy's linear percentile
        const double pos = 0.15 * double(n - 1);
        const size_t lo = size_t(pos);
        const double frac = pos - double(lo);
        threshold = lo + 1 < n ? sorted[lo] + frac * (sorted[lo + 1] - sorted[lo]) : sorted[lo];
    } else {
        threshold = p.number("threshold");
    }
    const size_t minFwhm = p.isNone("min_fwhm") ? 2 * h : size_t(p.integerAtLeast("min_fwhm", 1));
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const size_t ihw = size_t(p.integerAtLeast("interp_half_window", 0));
    Mask mask(n);
    for (size_t i = 0; i < n; ++i)
        mask[i] = sd[i] < threshold;
    refineMask(mask, size_t(std::max<int64_t>(1, p.integer("min_length"))));
    applyWeights(p, mask);
    const auto weights = p.array("weights", n);
    // the stretches searched stay those of the first mask, each with the baseline sample on
    // either side: an anchor splits a stretch for the bridge, not for the search
    std::vector<std::pair<size_t, size_t>> stretches; // [first, last]
    for (size_t a = 0; a < n;) {
        if (mask[a]) {
            ++a;
            continue;
        }
        size_t b = a;
        while (b < n && !mask[b])
            ++b;
        stretches.emplace_back(a ? a - 1 : 0, std::min(b, n - 1));
        a = b;
    }
    std::vector<double> z = averagedInterp(xs, y, mask, ihw);
    for (int64_t it = 0; it < maxIter; ++it) {
        bool added = false;
        // one new anchor per stretch and round: its lowest sample below the bridge
        for (const auto &[first, last] : stretches) {
            size_t run = 0, longest = 0, low = n;
            for (size_t k = first; k <= last; ++k) {
                run = z[k] > y[k] ? run + 1 : 0;
                longest = std::max(longest, run);
                // a sample weighted zero never becomes baseline
                if ((!weights || (*weights)[k] != 0) && (low == n || y[k] - z[k] < y[low] - z[low]))
                    low = k;
            }
            if (longest >= minFwhm && low < n) {
                mask[low] = true;
                added = true;
            }
        }
        if (!added)
            break;
        z = averagedInterp(xs, y, mask, ihw);
    }
    const size_t sh =
        p.isNone("smooth_half_window") ? h : size_t(p.integerAtLeast("smooth_half_window", 0));
    if (sh)
        z = movingAverage(z, sh, PadOptions::from("fastchrom", p.dict("pad_kwargs")));
    Fit f;
    f.baseline = std::move(z);
    f.params.set("mask", maskValue(mask));
    return f;
}

// Bertinetto et al. (2014): the Ricker transform at the scale of least Shannon entropy of its
// magnitude; a Gaussian fitted to the histogram of the coefficients gives the noise's width, and
// the area outside it how many widths count as baseline. A polynomial is then fitted through the
// baseline samples again and again, dropping those more than num_std residual deviations above
// it and, unless symmetric, adding those that lie below it over 2 (N / 200) + 1 samples.
Fit cwt_br(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("cwt_br", kwargs);
    const std::vector<double> xs = checkedX("cwt_br", y, x);
    const size_t n = y.size();
    const int64_t order = p.integerAtLeast("poly_order", 0);
    const double numStd = p.nonNegative("num_std");
    const size_t minLength = size_t(std::max<int64_t>(1, p.integer("min_length")));
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    const bool symmetric = p.flag("symmetric");
    const PadOptions pad = PadOptions::from("cwt_br", p.dict("pad_kwargs"));
    std::vector<size_t> scales;
    size_t maxScale = 0;
    if (const auto given = p.numbers("scales")) {
        if (given->empty())
            p.fail("scales", "must hold at least one scale");
        for (double v : *given) {
            if (!(v >= 1) || v != std::floor(v))
                p.fail("scales",
                       "must be whole numbers of samples, 1 or more, not " + Value(v).repr());
            // the data are padded by twice the largest scale
            if (v > double(n))
                p.fail("scales", "must not exceed the number of samples (" + std::to_string(n) +
                                     "), not " + Value(v).repr());
            scales.push_back(size_t(v));
        }
        maxScale = *std::max_element(scales.begin(), scales.end());
    } else {
        const size_t lo = std::max<size_t>(2, n / 500), hi = n / 4;
        for (size_t s = lo; s < hi; ++s)
            scales.push_back(s);
        if (scales.empty())
            throw Error("cwt_br: the default scales need at least 12 samples; give 'scales'");
        // the padding follows the range's end, one past the largest scale tried
        maxScale = hi;
    }
    Mask allowed(n, true);
    if (const auto w = p.array("weights", n))
        for (size_t i = 0; i < n; ++i)
            allowed[i] = (*w)[i] != 0;
    if (size_t(order) >= n)
        p.fail("poly_order", "must be less than the number of samples");

    const auto [ylo, yhi] = std::minmax_element(y.begin(), y.end());
    const double lo = *ylo, span = *yhi - *ylo;
    Fit f;
    if (!(span > 0)) {
        // nothing to classify: flat data are their own baseline
        f.baseline.assign(y.begin(), y.end());
        f.params.set("mask", maskValue(allowed));
        f.params.set("tol_history", arrayValue({}));
        f.params.set("best_scale", Value(int64_t(scales.front())));
        return f;
    }
    // on [-1, 1] the residual fits are well conditioned
    std::vector<double> ys(n);
    for (size_t i = 0; i < n; ++i)
        ys[i] = (y[i] - lo) * 2 / span - 1;

    const size_t padding = 2 * maxScale;
    const std::vector<double> padded = padEdges(ys, padding, pad);
    // only the data's own samples of each transform are wanted
    SameConvolution transform(padded, padding, n);
    auto kernelLength = [&](size_t s) { return std::min(10 * s, padded.size()); };
    auto entropyAt = [&](size_t s, std::vector<double> &coeffs, SameConvolution::Scratch &work) {
        transform.apply(ricker(kernelLength(s), double(s)), coeffs, work);
        double total = 0;
        for (double c : coeffs)
            total += std::fabs(c);
        double e = 0;
        for (double c : coeffs) {
            const double q = std::fabs(c) / total;
            e -= q * std::log(q + std::numeric_limits<double>::epsilon());
        }
        return e;
    };
    // The search notices the entropy's first minimum one scale later and keeps that transform.
    // Scales are tried in batches, one run of them per thread; the minimum is then looked for
    // in order, so the answer is the serial one, and the chosen transform is made again.
    const size_t threads = parallel::inTask() ? 1 : parallel::threadCount();
    const size_t batch = std::min<size_t>(2 * threads, 64);
    double entropyOld = -std::numeric_limits<double>::infinity(), entropy = entropyOld;
    size_t scale = scales.front();
    std::vector<double> entropies;
    bool found = false;
    for (size_t b = 0; b < scales.size() && !found; b += batch) {
        const size_t e = std::min(scales.size(), b + batch);
        size_t longest = 0;
        for (size_t i = b; i < e; ++i)
            if (transform.usesFft(kernelLength(scales[i])))
                longest = std::max(longest, kernelLength(scales[i]));
        if (longest)
            transform.reserve(longest);
        entropies.assign(e - b, 0.0);
        parallel::forThreadRanges(e - b, 1, [&](size_t lo, size_t hi) {
            SameConvolution::Scratch work;
            std::vector<double> c(n);
            for (size_t i = lo; i < hi; ++i)
                entropies[i] = entropyAt(scales[b + i], c, work);
        });
        for (size_t i = b; i < e; ++i) {
            scale = scales[i];
            const double next = entropies[i - b];
            if (entropy < entropyOld && next > entropy) {
                found = true;
                break;
            }
            entropyOld = entropy;
            entropy = next;
        }
    }
    std::vector<double> coeffs(n);
    SameConvolution::Scratch work;
    entropyAt(scale, coeffs, work);

    // the noise's width: a centred Gaussian over the histogram's tall bins, the bins narrowed
    // until their count settles
    const auto [cmin, cmax] = std::minmax_element(coeffs.begin(), coeffs.end());
    const double ptpMultiple = 8 * std::fabs(*cmax - *cmin);
    size_t bins = 200;
    std::vector<double> counts, centres;
    histogram(coeffs, bins, counts, centres);
    double height = *std::max_element(counts.begin(), counts.end());
    double logSigma = std::log10(0.2 * safeStd(coeffs, 0));
    double sigma = std::pow(10.0, logSigma);
    for (int round = 0; round < 10; ++round) {
        const double top = *std::max_element(counts.begin(), counts.end());
        std::vector<double> fx, fy;
        for (size_t i = 0; i < bins; ++i) {
            bool near = false;
            for (size_t j = i >= 2 ? i - 2 : 0; j <= std::min(i + 2, bins - 1); ++j)
                near = near || counts[j] > top / 5;
            if (near) {
                fx.push_back(centres[i]);
                fy.push_back(counts[i]);
            }
        }
        fitCentredGaussian(fx, fy, height, logSigma);
        sigma = std::pow(10.0, logSigma);
        const double wanted = std::ceil(ptpMultiple / sigma);
        if (!std::isfinite(wanted) || wanted < 1 || wanted > 1e7)
            throw Error("cwt_br: the wavelet coefficients' noise width could not be found (the "
                        "data show no Gaussian noise)");
        if (std::fabs(wanted - double(bins)) / double(bins) < 0.05)
            break;
        bins = size_t(wanted);
        histogram(coeffs, bins, counts, centres);
    }
    std::vector<double> gx, gy;
    for (size_t i = 0; i < bins; ++i)
        if (std::fabs(centres[i]) < 3 * sigma) {
            gx.push_back(centres[i]);
            gy.push_back(counts[i]);
        }
    const double gaussArea = trapezoid(gy, gx);
    if (!(gaussArea > 0))
        throw Error("cwt_br: the wavelet coefficients show no noise peak around zero");
    const double numSigma = 0.6 + 10 * ((trapezoid(counts, centres) - gaussArea) / gaussArea);

    Mask mask(n);
    for (size_t i = 0; i < n; ++i)
        mask[i] = std::fabs(coeffs[i]) < numSigma * sigma;
    refineMask(mask, minLength);
    for (size_t i = 0; i < n; ++i)
        mask[i] = mask[i] && allowed[i];

    PolyFitter fitter(xs, int(order));
    std::vector<double> w(n), old = ys, z, r(n), history;
    const size_t check = n / 200;
    auto refit = [&] {
        for (size_t i = 0; i < n; ++i)
            w[i] = mask[i];
        if (std::count(mask.begin(), mask.end(), true) == 0)
            throw Error("cwt_br: no baseline points are left; raise num_std or give weights");
        fitter.setWeights(w);
        return fitter.fit(ys);
    };
    for (int64_t iter = 0; iter <= maxIter; ++iter) {
        z = refit();
        double m = 0, v = 0;
        for (size_t i = 0; i < n; ++i)
            m += (r[i] = ys[i] - z[i]);
        m /= double(n);
        for (size_t i = 0; i < n; ++i)
            v += (r[i] - m) * (r[i] - m);
        const double limit = numStd * std::sqrt(v / double(n));
        for (size_t i = 0; i < n; ++i)
            if (r[i] > limit)
                mask[i] = false;
        z = refit();
        const double diff = relativeDifference(old, z);
        history.push_back(diff);
        if (diff < tol)
            break;
        old = z;
        if (!symmetric) {
            // under the fit for `check` samples either side (never across the ends)
            size_t run = 0;
            std::vector<size_t> below(n);
            for (size_t i = 0; i < n; ++i)
                below[i] = run = ys[i] < z[i] ? run + 1 : 0;
            for (size_t i = check; i + check < n; ++i)
                if (below[i + check] >= 2 * check + 1)
                    mask[i] = true;
        }
    }
    f.baseline.resize(n);
    for (size_t i = 0; i < n; ++i)
        f.baseline[i] = (z[i] + 1) * span / 2 + lo;
    f.params.set("mask", maskValue(mask));
    f.params.set("tol_history", arrayValue(history));
    f.params.set("best_scale", Value(int64_t(scale)));
    return f;
}

} // namespace impl
} // namespace orvane::baseline
