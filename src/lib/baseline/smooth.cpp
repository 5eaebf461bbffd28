// Smoothing baselines: the smoothed running median and SNIP clipping, each on the data padded
// at both ends.
#include "lib/baseline/methods_p.h"
#include "lib/baseline/params_p.h"
#include "lib/baseline/util_p.h"

#include <algorithm>
#include <cmath>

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

} // namespace

namespace impl {

Fit noise_median(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("noise_median", kwargs);
    checkedX("noise_median", y, x);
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
    checkedX("snip", y, x);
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

} // namespace impl
} // namespace orvane::baseline
