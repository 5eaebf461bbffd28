// Classification baselines: each sample is judged baseline or peak; the baseline samples are
// then bridged across the peaks and smoothed, or fitted by a polynomial or a Whittaker smoother.
#include "lib/baseline/methods_p.h"
#include "lib/baseline/params_p.h"
#include "lib/baseline/polynomial_p.h"
#include "lib/baseline/util_p.h"
#include "lib/baseline/whittaker_p.h"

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

} // namespace

namespace impl {

// Cobas et al. (2006): the squared Haar transform classifies, and a Whittaker smoother
// weighted by the baseline mask gives the baseline.
Fit fabc(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("fabc", kwargs);
    checkedX("fabc", y, x);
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
// per stretch and round, until no stretch does.
Fit fastchrom(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("fastchrom", kwargs);
    const std::vector<double> xs = checkedX("fastchrom", y, x);
    const size_t n = y.size();
    const size_t h = classHalfWindow(p, y);
    const std::vector<double> sd = rollingStd(y, h, 0);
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
    std::vector<double> z = averagedInterp(xs, y, mask, ihw);
    for (int64_t it = 0; it < maxIter; ++it) {
        bool added = false;
        // one new anchor per peak stretch and round: its lowest sample below the bridge
        for (size_t a = 0; a < n;) {
            if (mask[a]) {
                ++a;
                continue;
            }
            size_t b = a;
            while (b < n && !mask[b])
                ++b;
            size_t run = 0, longest = 0, low = n;
            for (size_t k = a; k < b; ++k) {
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
            a = b;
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

} // namespace impl
} // namespace orvane::baseline
