// Morphological baselines: openings, erosions and their averages over a window, on O(n)
// running extrema, with the window chosen by the flatness of successive openings when none is
// given.
#include "lib/baseline/banded_p.h"
#include "lib/baseline/methods_p.h"
#include "lib/baseline/params_p.h"
#include "lib/baseline/pspline_p.h"
#include "lib/baseline/util_p.h"
#include "lib/baseline/whittaker_p.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane::baseline {

// The smallest half window after which the opening stops changing (relative change below
// window_tol for max_hits successive windows).
size_t optimizeWindow(std::span<const double> y, const std::string &method,
                      const ValueDict &windowKwargs)
{
    int64_t increment = 1, maxHits = 3;
    double windowTol = 1e-6;
    int64_t maxHalf = (int64_t(y.size()) - 1) / 2, minHalf = 1;
    for (const auto &entry : windowKwargs) {
        // named references: lambdas cannot capture structured bindings before C++20's fix
        const std::string &key = entry.first;
        const Value &v = entry.second;
        auto needInt = [&](int64_t &out) {
            if (!v.isInt())
                throw Error(method + ": window_kwargs '" + key + "' must be an integer");
            out = v.toInt();
        };
        if (key == "increment")
            needInt(increment);
        else if (key == "max_hits")
            needInt(maxHits);
        else if (key == "max_half_window")
            needInt(maxHalf);
        else if (key == "min_half_window")
            needInt(minHalf);
        else if (key == "window_tol" && v.isNumber())
            windowTol = v.toDouble();
        else
            throw Error(method + ": window_kwargs entry '" + key + "' is not understood");
    }
    if (increment < 1 || minHalf < 1)
        throw Error(method + ": window_kwargs increment and min_half_window must be at least 1");
    std::vector<double> opening = grayOpening(y, size_t(minHalf));
    int64_t hits = 0, best = minHalf, half = minHalf;
    for (int64_t h = minHalf + increment; h < maxHalf; h += increment) {
        half = h;
        std::vector<double> next = grayOpening(y, size_t(h));
        if (relativeDifference(opening, next) < windowTol) {
            if (hits == 0)
                best = h - increment;
            if (++hits >= maxHits) {
                half = best;
                break;
            }
        } else {
            hits = 0;
        }
        opening.swap(next);
    }
    return size_t(std::max<int64_t>(half, 1));
}

// The half window of a morphological method: given, or optimised.
size_t morphHalfWindow(const Params &p, std::span<const double> y)
{
    if (p.isNone("half_window"))
        return optimizeWindow(y, std::string(p.method()), p.dict("window_kwargs"));
    return size_t(p.integerAtLeast("half_window", 1));
}

namespace {

std::vector<double> avgOpening(std::span<const double> y, size_t h,
                               const std::vector<double> *opening = nullptr)
{
    std::vector<double> own;
    if (!opening) {
        own = grayOpening(y, h);
        opening = &own;
    }
    const std::vector<double> d = grayDilation(*opening, h), e = grayErosion(*opening, h);
    std::vector<double> out(y.size());
    for (size_t i = 0; i < y.size(); ++i)
        out[i] = 0.5 * (d[i] + e[i]);
    return out;
}

Fit withWindow(std::vector<double> z, size_t h)
{
    Fit f;
    f.baseline = std::move(z);
    f.params.set("half_window", Value(int64_t(h)));
    return f;
}

size_t smoothHalfWindow(const Params &p, size_t fallback)
{
    if (p.isNone("smooth_half_window"))
        return fallback;
    return size_t(p.integerAtLeast("smooth_half_window", 0));
}

} // namespace

namespace impl {

Fit mor(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("mor", kwargs);
    checkX("mor", y, x);
    const size_t h = morphHalfWindow(p, y);
    const std::vector<double> opening = grayOpening(y, h);
    std::vector<double> z = avgOpening(y, h, &opening);
    for (size_t i = 0; i < z.size(); ++i)
        z[i] = std::min(z[i], opening[i]);
    return withWindow(std::move(z), h);
}

Fit imor(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("imor", kwargs);
    checkX("imor", y, x);
    const size_t h = morphHalfWindow(p, y);
    const double tol = p.number("tol");
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    std::vector<double> z(y.begin(), y.end()), history;
    for (int64_t i = 0; i <= maxIter; ++i) {
        std::vector<double> next = avgOpening(z, h);
        for (size_t j = 0; j < y.size(); ++j)
            next[j] = std::min(y[j], next[j]);
        const double diff = relativeDifference(z, next);
        history.push_back(diff);
        if (diff < tol)
            break;
        z.swap(next);
    }
    Fit f = withWindow(std::move(z), h);
    f.params.set("tol_history", arrayValue(history));
    return f;
}

Fit tophat(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("tophat", kwargs);
    checkX("tophat", y, x);
    const size_t h = morphHalfWindow(p, y);
    return withWindow(grayOpening(y, h), h);
}

Fit rolling_ball(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("rolling_ball", kwargs);
    checkX("rolling_ball", y, x);
    const size_t h = morphHalfWindow(p, y);
    const size_t sh = smoothHalfWindow(p, h);
    const PadOptions pad = PadOptions::from("rolling_ball", p.dict("pad_kwargs"));
    const std::vector<double> rough = grayOpening(y, h);
    return withWindow(sh ? movingAverage(rough, sh, pad) : rough, h);
}

Fit mwmv(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("mwmv", kwargs);
    checkX("mwmv", y, x);
    const size_t h = morphHalfWindow(p, y);
    const size_t sh = smoothHalfWindow(p, h);
    const PadOptions pad = PadOptions::from("mwmv", p.dict("pad_kwargs"));
    const std::vector<double> rough = grayErosion(y, h);
    return withWindow(sh ? movingAverage(rough, sh, pad) : rough, h);
}

Fit mpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("mpls", kwargs);
    checkX("mpls", y, x);
    const size_t n = y.size();
    const double pv = p.within("p", 0, 1);
    const size_t h = morphHalfWindow(p, y);
    WhittakerSetup s = whittakerSetup(p, n);
    if (p.isNone("weights")) {
        // Weight 1 - p at the lowest point between successive flat stretches of the opening.
        const std::vector<double> rough = grayOpening(y, h);
        std::vector<double> diff(n + 1);
        for (size_t i = 0; i <= n; ++i)
            diff[i] = rough[std::min(i, n - 1)] - rough[i ? i - 1 : 0];
        std::vector<size_t> ends;
        for (size_t i = 0; i < n; ++i) {
            const bool a = diff[i + 1] == 0, b = diff[i] == 0;
            if ((a || b) && (!a || !b))
                ends.push_back(i);
        }
        s.weights.assign(n, pv);
        for (size_t k = 1; k + 1 < ends.size(); k += 2) {
            const size_t lo = ends[k], hi = ends[k + 1];
            const size_t at =
                size_t(std::min_element(y.begin() + ptrdiff_t(lo), y.begin() + ptrdiff_t(hi) + 1) -
                       y.begin());
            s.weights[at] = 1 - pv;
        }
    }
    Fit f = withWindow(whittakerSolve(s.penalty, s.weights, y), h);
    f.params.set("weights", arrayValue(s.weights));
    return f;
}

Fit mormol(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("mormol", kwargs);
    checkX("mormol", y, x);
    const size_t n = y.size();
    const size_t h = morphHalfWindow(p, y);
    const size_t w = 2 * h + 1;
    const double tol = p.number("tol");
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    // No smoothing of the data unless asked for.
    const size_t sh = smoothHalfWindow(p, 0);
    const PadOptions pad = PadOptions::from("mormol", p.dict("pad_kwargs"));
    std::vector<double> yp = padEdges(y, w, pad);
    if (sh)
        yp = paddedConvolve(yp, mollifierKernel(sh));
    // b <- b + mollified erosion of (y - b), the mollifier as wide as the full window
    const std::vector<double> kernel = mollifierKernel(w);
    std::vector<double> z(yp.size(), 0.0), history, r(yp.size());
    auto inner = [&](const std::vector<double> &v) {
        return std::span<const double>(v).subspan(w, n);
    };
    for (int64_t i = 0; i <= maxIter; ++i) {
        for (size_t j = 0; j < yp.size(); ++j)
            r[j] = yp[j] - z[j];
        std::vector<double> next = paddedConvolve(grayErosion(r, h), kernel);
        for (size_t j = 0; j < yp.size(); ++j)
            next[j] += z[j];
        const double diff = relativeDifference(inner(z), inner(next));
        history.push_back(diff);
        z.swap(next);
        if (diff < tol)
            break;
    }
    Fit f =
        withWindow(std::vector<double>(z.begin() + ptrdiff_t(w), z.begin() + ptrdiff_t(w + n)), h);
    f.params.set("tol_history", arrayValue(history));
    return f;
}

Fit amormol(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("amormol", kwargs);
    checkX("amormol", y, x);
    const size_t n = y.size();
    const size_t h = morphHalfWindow(p, y);
    const size_t w = 2 * h + 1;
    const double tol = p.number("tol");
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const PadOptions pad = PadOptions::from("amormol", p.dict("pad_kwargs"));
    const std::vector<double> yp = padEdges(y, w, pad);
    const std::vector<double> kernel = mollifierKernel(w);
    std::vector<double> z = yp, history;
    auto inner = [&](const std::vector<double> &v) {
        return std::span<const double>(v).subspan(w, n);
    };
    for (int64_t i = 0; i <= maxIter; ++i) {
        const std::vector<double> c = grayClosing(z, h), o = grayOpening(z, h);
        std::vector<double> m(z.size());
        for (size_t j = 0; j < z.size(); ++j)
            m[j] = std::min(yp[j], 0.5 * (c[j] + o[j]));
        std::vector<double> next = paddedConvolve(m, kernel);
        const double diff = relativeDifference(inner(z), inner(next));
        history.push_back(diff);
        z.swap(next);
        if (diff < tol)
            break;
    }
    Fit f =
        withWindow(std::vector<double>(z.begin() + ptrdiff_t(w), z.begin() + ptrdiff_t(w + n)), h);
    f.params.set("tol_history", arrayValue(history));
    return f;
}

// Liu et al. (2015): the baseline and a denoised signal fitted by turns, the baseline drawn to
// the (robust) opening; the baseline's penalty grows and the signal's shrinks every round.
Fit jbcd(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("jbcd", kwargs);
    checkX("jbcd", y, x);
    const size_t n = y.size();
    const size_t h = morphHalfWindow(p, y);
    const double alpha = p.nonNegative("alpha");
    double beta = p.positive("beta"), gamma = p.positive("gamma");
    const double betaMult = p.positive("beta_mult"), gammaMult = p.positive("gamma_mult");
    const int64_t order = p.integer("diff_order");
    if (order < 1)
        p.fail("diff_order", "must be 1 or greater, not " + std::to_string(order));
    if (n <= size_t(order))
        throw Error("jbcd: the data need more than diff_order samples");
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol"), tol2 = p.number("tol_2");
    std::vector<double> opening = grayOpening(y, h);
    if (p.flag("robust_opening")) {
        const std::vector<double> avg = avgOpening(y, h, &opening);
        for (size_t i = 0; i < n; ++i)
            opening[i] = std::min(opening[i], avg[i]);
    }
    const SymBanded unit = differencePenalty(n, size_t(order), 1.0);
    auto scaled = [&](double lam) {
        SymBanded s = unit;
        for (double &v : s.raw())
            v *= lam;
        return s;
    };
    const std::vector<double> ones(n, 1.0), diag(n, 1 + 2 * alpha);
    std::vector<double> baseline = opening, signal(y.begin(), y.end()), rhs(n), history;
    for (int64_t i = 0; i <= maxIter; ++i) {
        // signal: (I + gamma D'D) s = y - b; baseline: ((1 + 2 alpha) I + 2 beta D'D) b =
        // y - s + 2 alpha opening
        for (size_t k = 0; k < n; ++k)
            rhs[k] = y[k] - baseline[k];
        std::vector<double> nextSignal = whittakerSolve(scaled(gamma), ones, rhs);
        for (size_t k = 0; k < n; ++k)
            rhs[k] = (y[k] - nextSignal[k] + 2 * alpha * opening[k]) / (1 + 2 * alpha);
        std::vector<double> next = whittakerSolve(scaled(2 * beta), diag, rhs);
        const double d1 = relativeDifference(signal, nextSignal);
        const double d2 = relativeDifference(baseline, next);
        history.push_back(d1);
        history.push_back(d2);
        signal.swap(nextSignal);
        baseline.swap(next);
        if (d1 < tol && d2 < tol2)
            break;
        beta *= betaMult;
        gamma *= gammaMult;
    }
    Fit f = withWindow(std::move(baseline), h);
    // one row per round: the signal's change, then the baseline's
    NdArray a;
    a.dtype = "float64";
    a.shape = {int64_t(history.size() / 2), 2};
    a.bytes.assign(reinterpret_cast<const char *>(history.data()), history.size() * sizeof(double));
    f.params.set("tol_history", Value(std::move(a)));
    f.params.set("signal", arrayValue(signal));
    return f;
}

// Gonzalez-Vidal et al. (2017), with anchors weighted rather than used as knots: a P-spline
// (lam_smooth) through the samples that equal their closing over three points smooths the data
// without following single-sample dips; where the smoothed curve equals the element-wise minimum
// of its opening and the mean of that opening's erosion and dilation, the sample is an anchor
// (weight 1 - p, p elsewhere), and a P-spline with penalty lam through the smoothed curve gives
// the baseline. The window is optimised over the smoothed curve when none is given.
Fit mpspline(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("mpspline", kwargs);
    const std::vector<double> xs = checkedX("mpspline", y, x);
    const size_t n = y.size();
    const double pv = p.within("p", 0, 1);
    const double lam = p.positive("lam");
    const double lamSmooth = p.positive("lam_smooth");
    if (!p.isNone("half_window"))
        p.integerAtLeast("half_window", 1);
    PSpline spline = psplineSetup(p, xs, "lam_smooth");
    const std::optional<std::vector<double>> given = p.array("weights", n);

    const std::vector<double> closing = grayClosing(y, 1);
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i)
        w[i] = y[i] == closing[i] ? 1.0 : 0.0;
    const std::vector<double> smooth = spline.solve(y, w);

    Value halfWindow;
    if (given) {
        w = *given;
        if (!p.isNone("half_window"))
            halfWindow = Value(p.integer("half_window"));
    } else {
        const size_t h = p.isNone("half_window")
                             ? optimizeWindow(smooth, "mpspline", p.dict("window_kwargs"))
                             : size_t(p.integer("half_window"));
        halfWindow = Value(int64_t(h));
        const size_t full = 2 * h + 1;
        const std::vector<double> padded =
            padEdges(smooth, full, PadOptions::from("mpspline", p.dict("pad_kwargs")));
        const std::vector<double> opening = grayOpening(padded, h);
        const std::vector<double> d = grayDilation(opening, h), e = grayErosion(opening, h);
        size_t anchors = 0;
        for (size_t i = 0; i < n; ++i) {
            const size_t k = i + full;
            const double optimal = std::min(opening[k], 0.5 * (d[k] + e[k]));
            // exact: the opening carries the smoothed values themselves where it touches
            const bool anchor = smooth[i] == optimal;
            anchors += anchor;
            w[i] = anchor ? 1 - pv : pv;
        }
        // with p = 0 only the anchors hold the fit: fewer than diff_order leave it undetermined
        if (pv == 0 && anchors < size_t(p.integer("diff_order")))
            p.fail("p", "is 0 and only " + std::to_string(anchors) +
                            " anchor points were found; give p > 0 or another half_window");
    }
    for (double &v : spline.penalty().raw())
        v *= lam / lamSmooth;
    Fit f;
    f.baseline = spline.solve(smooth, w);
    f.params.set("half_window", halfWindow);
    f.params.set("weights", arrayValue(w));
    return f;
}

} // namespace impl
} // namespace orvane::baseline
