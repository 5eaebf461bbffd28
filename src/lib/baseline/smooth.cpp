// Smoothing baselines: the smoothed running median, SNIP clipping and the repeated smoothings
// of a running minimum (swima, ipsa, ria), each on the data padded or extended at both ends.
#include "lib/baseline/methods_p.h"
#include "lib/baseline/params_p.h"
#include "lib/baseline/util_p.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace orvane::baseline {

size_t optimizeWindow(std::span<const double> y, const std::string &method,
                      const ValueDict &windowKwargs);

std::vector<double> gaussianKernel(size_t windowSize, double sigma)
{
    windowSize = std::max<size_t>(1, windowSize);
    std::vector<double> k(windowSize);
    double sum = 0;
    for (size_t i = 0; i < windowSize; ++i) {
        const double x = double(i) - double(windowSize - 1) / 2;
        k[i] = std::exp(-0.5 * (x / sigma) * (x / sigma));
        sum += k[i];
    }
    for (double &v : k)
        v /= sum;
    return k;
}

// Running median over 2h+1 points, the ends repeated beyond the data.
std::vector<double> medianFilter(std::span<const double> y, size_t h)
{
    const size_t n = y.size();
    std::vector<double> out(n), win(2 * h + 1);
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < win.size(); ++k) {
            const ptrdiff_t j = ptrdiff_t(i) + ptrdiff_t(k) - ptrdiff_t(h);
            win[k] = y[size_t(std::clamp<ptrdiff_t>(j, 0, ptrdiff_t(n) - 1))];
        }
        std::nth_element(win.begin(), win.begin() + ptrdiff_t(h), win.end());
        out[i] = win[h];
    }
    return out;
}

namespace {

std::vector<double> trimmed(const std::vector<double> &v, size_t pad, size_t n)
{
    return std::vector<double>(v.begin() + ptrdiff_t(pad), v.begin() + ptrdiff_t(pad + n));
}

// The mean over `size` centred points, the data mirrored about its ends (scipy.ndimage's
// uniform filter in "reflect" mode), as a running mean: O(n) whatever the window.
std::vector<double> uniformFilter(std::span<const double> y, size_t size)
{
    const size_t n = y.size(), before = size / 2, after = size - before - 1;
    PadOptions mirror;
    mirror.mode = "symmetric";
    std::vector<double> ext = padEdges(y, std::max(before, after), mirror);
    const size_t off = std::max(before, after) - before;
    const double m = double(size);
    double run = 0;
    for (size_t k = 0; k < size; ++k)
        run += ext[off + k];
    run /= m;
    std::vector<double> out(n);
    out[0] = run;
    for (size_t i = 1; i < n; ++i) {
        run += (ext[off + i + size - 1] - ext[off + i - 1]) / m;
        out[i] = run;
    }
    return out;
}

// The quadratic Savitzky-Golay smoothing weights over 2m + 1 points.
std::vector<double> savgolQuadratic(size_t m)
{
    const double M = double(m);
    const double denom = (2 * M + 3) * (2 * M + 1) * (2 * M - 1);
    std::vector<double> c(2 * m + 1);
    for (size_t i = 0; i < c.size(); ++i) {
        const double k = double(i) - M;
        c[i] = 3 * (3 * M * M + 3 * M - 1 - 5 * k * k) / denom;
    }
    return c;
}

// Convolution with a symmetric kernel, the ends repeated beyond the data (scipy.ndimage's
// "nearest" mode).
std::vector<double> convolveNearest(std::span<const double> y, std::span<const double> kernel)
{
    const ptrdiff_t n = ptrdiff_t(y.size()), h = ptrdiff_t(kernel.size() / 2);
    std::vector<double> out(y.size());
    for (ptrdiff_t i = 0; i < n; ++i) {
        double s = 0;
        const ptrdiff_t lo = i - h, hi = i + h;
        if (lo >= 0 && hi < n) {
            const double *v = y.data() + lo;
            for (size_t k = 0; k < kernel.size(); ++k)
                s += kernel[k] * v[k];
        } else {
            for (ptrdiff_t k = -h; k <= h; ++k)
                s += kernel[size_t(k + h)] * y[size_t(std::clamp<ptrdiff_t>(i + k, 0, n - 1))];
        }
        out[size_t(i)] = s;
    }
    return out;
}

// z's centred running mean over 2h + 1 points, z mirrored about its ends, into `mean`: the
// same sums as uniformFilter, read in place rather than from a padded copy.
void mirroredMean(const std::vector<double> &z, size_t h, std::vector<double> &mean)
{
    const ptrdiff_t len = ptrdiff_t(z.size()), period = 2 * len, ph = ptrdiff_t(h);
    auto at = [&](ptrdiff_t i) {
        if (i >= 0 && i < len)
            return z[size_t(i)];
        const ptrdiff_t r = ((i % period) + period) % period;
        return z[size_t(r < len ? r : period - 1 - r)];
    };
    const double m = double(2 * h + 1);
    double run = 0;
    for (ptrdiff_t k = -ph; k <= ph; ++k)
        run += at(k);
    run /= m;
    mean.resize(z.size());
    mean[0] = run;
    // the window inside the data from i = h + 1 to len - h - 1
    const ptrdiff_t inLo = std::min(ph + 1, len), inHi = std::max(inLo, len - ph);
    for (ptrdiff_t i = 1; i < inLo; ++i) {
        run += (at(i + ph) - at(i - ph - 1)) / m;
        mean[size_t(i)] = run;
    }
    const double *zp = z.data();
    for (ptrdiff_t i = inLo; i < inHi; ++i) {
        run += (zp[i + ph] - zp[i - ph - 1]) / m;
        mean[size_t(i)] = run;
    }
    for (ptrdiff_t i = inHi; i < len; ++i) {
        run += (at(i + ph) - at(i - ph - 1)) / m;
        mean[size_t(i)] = run;
    }
}

// One pass of swima over the padded data: the running minimum against ever wider means until
// the area taken off the data's span stops shrinking and grows again. Each mean is O(n), so
// the pass is O(n) per window tried; the buffers are reused from window to window.
bool swimaPass(std::vector<double> &z, size_t pad, size_t n, size_t maxHalf, size_t minHalf,
               size_t &reached)
{
    double areaNew = -1, areaCur = -1, areaOld = -1;
    std::vector<double> next;
    for (size_t h = 1; h <= maxHalf; ++h) {
        reached = h;
        mirroredMean(z, h, next);
        for (size_t i = 0; i < next.size(); ++i)
            next[i] = std::min(next[i], z[i]);
        if (h > minHalf) {
            areaOld = areaCur;
            areaCur = areaNew;
        }
        // trapezoidal area of what this window removes over the data's own samples
        // (summed in sample order, the halved ends taken out of the loop)
        areaNew = 0;
        if (n > 0)
            areaNew += (z[pad] - next[pad]) / 2;
        for (size_t i = pad + 1; i + 1 < pad + n; ++i)
            areaNew += z[i] - next[i];
        if (n > 1)
            areaNew += (z[pad + n - 1] - next[pad + n - 1]) / 2;
        if (h > minHalf + 1 && areaOld > areaCur && areaNew > areaCur)
            return true; // the previous window was the best one
        z.swap(next);
    }
    return false;
}

} // namespace

namespace impl {

Fit noise_median(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("noise_median", kwargs);
    checkX("noise_median", y, x);
    const size_t n = y.size();
    const size_t h = p.isNone("half_window") ? 2 * optimizeWindow(y, "noise_median", {})
                                             : size_t(p.integerAtLeast("half_window", 1));
    const size_t sh =
        p.isNone("smooth_half_window") ? h : size_t(p.integerAtLeast("smooth_half_window", 0));
    const double sigma = p.isNone("sigma") ? double(2 * sh + 1) / 6 : p.positive("sigma");
    const PadOptions pad = PadOptions::from("noise_median", p.dict("pad_kwargs"));
    const std::vector<double> yp = padEdges(y, h, pad);
    const std::vector<double> median = medianFilter(yp, h);
    const std::vector<double> z = paddedConvolve(median, gaussianKernel(2 * sh + 1, sigma));
    return Fit{trimmed(z, h, n), {}};
}

Fit snip(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("snip", kwargs);
    checkX("snip", y, x);
    const size_t n = y.size();
    size_t left = 0, right = 0;
    const Value *mhw = kwargs.find("max_half_window");
    if (!mhw || mhw->isNone()) {
        left = right = optimizeWindow(y, "snip", {});
    } else if (mhw->isSequence()) {
        if (mhw->items().size() != 2 || !mhw->items()[0].isInt() || !mhw->items()[1].isInt())
            p.fail("max_half_window", "must be an integer or a pair of integers");
        left = size_t(std::max<int64_t>(1, mhw->items()[0].toInt()));
        right = size_t(std::max<int64_t>(1, mhw->items()[1].toInt()));
    } else {
        left = right = size_t(p.integerAtLeast("max_half_window", 1));
    }
    const int64_t order = p.integer("filter_order");
    if (order != 2 && order != 4 && order != 6 && order != 8)
        p.fail("filter_order", "must be 2, 4, 6 or 8, not " + std::to_string(order));
    const bool decreasing = p.flag("decreasing");
    const size_t sh =
        p.isNone("smooth_half_window") ? 0 : size_t(p.integerAtLeast("smooth_half_window", 0));
    const size_t m = std::max(left, right);
    const PadOptions pad = PadOptions::from("snip", p.dict("pad_kwargs"));
    std::vector<double> b = padEdges(y, m, pad);
    const size_t ny = b.size();
    std::vector<double> filt(ny);
    for (size_t step = 0; step < m; ++step) {
        const size_t i = decreasing ? m - step : step + 1;
        const size_t il = std::min(i, left), ir = std::min(i, right);
        auto pairAt = [&](size_t j, size_t dl, size_t dr) { return b[j - dl] + b[j + dr]; };
        for (size_t j = i; j + i < ny; ++j) {
            double f = pairAt(j, il, ir) / 2;
            if (order > 2)
                f = std::max(f, (-pairAt(j, il, ir) + 4 * pairAt(j, il / 2, ir / 2)) / 6);
            if (order > 4)
                f = std::max(f, (pairAt(j, il, ir) - 6 * pairAt(j, 2 * il / 3, 2 * ir / 3) +
                                 15 * pairAt(j, il / 3, ir / 3)) /
                                    20);
            if (order > 6)
                f = std::max(f, (-pairAt(j, il, ir) + 8 * pairAt(j, 3 * il / 4, 3 * ir / 4) -
                                 28 * pairAt(j, il / 2, ir / 2) + 56 * pairAt(j, il / 4, ir / 4)) /
                                    70);
            filt[j] = f;
        }
        std::vector<double> prev;
        if (sh)
            prev = movingAverage(b, sh, PadOptions{"reflect", -1, 0});
        for (size_t j = i; j + i < ny; ++j)
            b[j] = b[j] > filt[j] ? filt[j] : (sh ? prev[j] : b[j]);
    }
    return Fit{trimmed(b, m, n), {}};
}

// Schulze et al. (2012): the running minimum of the data and its moving average over windows
// widening by one sample, stopped where the area removed per step is least; repeated on its own
// output up to three times when the widest window is reached first.
Fit swima(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("swima", kwargs);
    checkX("swima", y, x);
    const size_t n = y.size();
    const size_t maxHalf = p.isNone("max_half_window")
                               ? std::max<size_t>(1, (n - 1) / 2)
                               : size_t(p.integerAtLeast("max_half_window", 1));
    const size_t minHalf = size_t(p.integerAtLeast("min_half_window", 1));
    const int64_t sh = p.isNone("smooth_half_window") ? int64_t(std::max<size_t>(1, n / 50))
                                                      : p.integer("smooth_half_window");
    std::vector<double> z = padEdges(y, maxHalf, PadOptions::from("swima", p.dict("pad_kwargs")));
    if (sh > 0)
        z = uniformFilter(z, 2 * size_t(sh) + 1);
    ValueList windows, converged;
    for (int pass = 0; pass < 3; ++pass) {
        size_t reached = 0;
        const bool done = swimaPass(z, maxHalf, n, maxHalf, minHalf, reached);
        windows.push_back(Value(int64_t(reached)));
        converged.push_back(Value(done));
        if (done)
            break;
    }
    Fit f{trimmed(z, maxHalf, n), {}};
    f.params.set("half_window", windows.size() == 1 ? windows.front() : Value(windows));
    f.params.set("converged", converged.size() == 1 ? converged.front() : Value(converged));
    return f;
}

// Wang et al. (2017): quadratic Savitzky-Golay smoothing of the running minimum of the data and
// its last smoothing, until the smoothed data stops changing.
Fit ipsa(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("ipsa", kwargs);
    checkX("ipsa", y, x);
    const size_t n = y.size();
    if (p.flag("original_criteria"))
        p.fail("original_criteria", "True is not supported; the relative change criterion is");
    const size_t h = p.isNone("half_window") ? 4 * optimizeWindow(y, "ipsa", {})
                                             : size_t(p.integerAtLeast("half_window", 1));
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.isNone("tol") ? 1e-3 : p.number("tol");
    // the data padded by a whole window
    const size_t pad = 2 * h + 1;
    const std::vector<double> yp = padEdges(y, pad, PadOptions::from("ipsa", p.dict("pad_kwargs")));
    const std::vector<double> kernel = savgolQuadratic(h);
    std::vector<double> z = yp, low(yp.size()), history;
    for (int64_t it = 0; it <= maxIter; ++it) {
        for (size_t i = 0; i < yp.size(); ++i)
            low[i] = std::min(z[i], yp[i]);
        std::vector<double> next = convolveNearest(low, kernel);
        const double diff = relativeDifference(std::span<const double>(z).subspan(pad, n),
                                               std::span<const double>(next).subspan(pad, n));
        history.push_back(diff);
        z.swap(next);
        if (diff < tol)
            break;
    }
    Fit f{trimmed(z, pad, n), {}};
    f.params.set("tol_history", arrayValue(history));
    return f;
}

// Krishna et al. (2012): the data extended at its ends by their fitted lines with a Gaussian
// peak of known area on each extension, then moving averages of the running minimum of the
// extended data and its last average until that peak area is removed. The lines run on as
// far as the averages can reach, so the ends of the extension never show.
Fit ria(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("ria", kwargs);
    checkX("ria", y, x);
    const size_t n = y.size();
    std::string side = p.text("side");
    std::transform(side.begin(), side.end(), side.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (side != "both" && side != "left" && side != "right")
        p.fail("side", "must be 'left', 'right' or 'both', not '" + side + "'");
    const size_t h = p.isNone("half_window") ? optimizeWindow(y, "ria", {})
                                             : size_t(p.integerAtLeast("half_window", 1));
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    const double widthScale = p.positive("width_scale");
    const double height =
        p.number("height_scale") * std::fabs(*std::max_element(y.begin(), y.end()));
    const double sigma = p.positive("sigma_scale") * widthScale * double(n);
    const size_t added = size_t(double(n) * widthScale);
    if (added < 2)
        p.fail("width_scale", "adds fewer than two samples to " + std::to_string(n));
    PadOptions pad = PadOptions::from("ria", p.dict("pad_kwargs"));
    if (pad.mode != "extrapolate")
        p.fail("pad_kwargs", "mode must be 'extrapolate': the extension is a fitted line");
    if (pad.extrapolateWindow < 0)
        pad.extrapolateWindow = long(added);
    const bool left = side != "right", right = side != "left";
    // the peak over linspace(-added / 2, added / 2, added)
    std::vector<double> peak(added);
    for (size_t j = 0; j < added; ++j) {
        const double t = -double(added) / 2 + double(j) * double(added) / double(added - 1);
        peak[j] = height * std::exp(-0.5 * (t / sigma) * (t / sigma));
    }
    auto trapezoid = [](auto first, size_t count) {
        double s = 0;
        for (size_t j = 0; j + 1 < count; ++j)
            s += 0.5 * (first[j] + first[j + 1]);
        return s;
    };
    const double expected = trapezoid(peak.begin(), added) * double(int(left) + int(right));
    // ext: samples on each side beyond the data; the peaks sit next to the data
    size_t ext = 0;
    std::vector<double> full, z;
    auto extend = [&](size_t to) {
        std::vector<double> f = padEdges(y, to, pad);
        for (size_t j = 0; j < added; ++j) {
            if (left)
                f[to - added + j] += peak[j];
            if (right)
                f[to + n + j] += peak[j];
        }
        std::vector<double> nz = f;
        if (!z.empty())
            std::copy(z.begin(), z.end(), nz.begin() + ptrdiff_t(to - ext));
        full.swap(f);
        z.swap(nz);
        ext = to;
    };
    std::vector<double> low, next, history;
    const double m = double(2 * h + 1);
    for (int64_t it = 0; it <= maxIter; ++it) {
        // what the averages have touched reaches (it + 1) * h past the peaks
        const size_t need = added + (size_t(it) + 2) * h;
        if (ext < need)
            extend(std::max(need, 2 * ext));
        const size_t len = full.size();
        low.resize(len);
        for (size_t i = 0; i < len; ++i)
            low[i] = std::min(z[i], full[i]);
        next = z; // the outermost h samples are still the lines
        double run = 0;
        for (size_t k = 0; k < 2 * h + 1; ++k)
            run += low[k];
        for (size_t i = h;; ++i) {
            next[i] = run / m;
            if (i + h + 1 >= len)
                break;
            run += low[i + h + 1] - low[i - h];
        }
        z.swap(next);
        std::vector<double> removed(added);
        double area = 0;
        for (int s = 0; s < 2; ++s) {
            if (!(s == 0 ? left : right))
                continue;
            const size_t start = s == 0 ? ext - added : ext + n;
            for (size_t j = 0; j < added; ++j)
                removed[j] = full[start + j] - z[start + j];
            area += trapezoid(removed.begin(), added);
        }
        const double diff = std::fabs(area - expected) / expected;
        history.push_back(diff);
        if (diff < tol)
            break;
    }
    Fit f{trimmed(z, ext, n), {}};
    f.params.set("tol_history", arrayValue(history));
    return f;
}

} // namespace impl
} // namespace orvane::baseline
