#include "lib/baseline/baseline.h"
#include "lib/baseline/util_p.h"

#include <algorithm>
#include <cmath>

namespace orvane::baseline {

PadOptions PadOptions::from(const std::string &method, const ValueDict &kwargs)
{
    PadOptions o;
    for (const auto &[key, v] : kwargs) {
        if (key == "mode" && v.isText())
            o.mode = v.text();
        else if (key == "extrapolate_window" && (v.isInt() || v.isNone()))
            o.extrapolateWindow = v.isNone() ? -1 : long(v.toInt());
        else if (key == "constant_values" && v.isNumber())
            o.constant = v.toDouble();
        else
            throw Error(method + ": pad_kwargs entry '" + key + "' is not understood: " + v.repr());
    }
    static const char *modes[] = {"extrapolate", "reflect", "symmetric",
                                  "edge",        "wrap",    "constant"};
    if (std::find(std::begin(modes), std::end(modes), o.mode) == std::end(modes))
        throw Error(method + ": unknown padding mode '" + o.mode + "'");
    if (o.extrapolateWindow == 0 || o.extrapolateWindow < -1)
        throw Error(method + ": extrapolate_window must be at least 1");
    return o;
}

namespace {

// Index into [0, n) for a position outside it, as numpy's pad modes fold it.
size_t foldIndex(ptrdiff_t i, size_t n, const std::string &mode)
{
    const ptrdiff_t m = ptrdiff_t(n);
    if (mode == "edge" || n == 1)
        return size_t(std::clamp<ptrdiff_t>(i, 0, m - 1));
    if (mode == "wrap")
        return size_t(((i % m) + m) % m);
    if (mode == "reflect") {
        const ptrdiff_t period = 2 * (m - 1);
        ptrdiff_t r = ((i % period) + period) % period;
        return size_t(r < m ? r : period - r);
    }
    // symmetric
    const ptrdiff_t period = 2 * m;
    ptrdiff_t r = ((i % period) + period) % period;
    return size_t(r < m ? r : period - 1 - r);
}

// Least-squares line through (x, y), evaluated at t.
struct Line {
    double a = 0, b = 0; // y = a + b x
    double operator()(double t) const { return a + b * t; }
};
Line fitLine(std::span<const double> x, std::span<const double> y)
{
    const size_t n = x.size();
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= double(n);
    my /= double(n);
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    Line l;
    l.b = sxx > 0 ? sxy / sxx : 0.0;
    l.a = my - l.b * mx;
    return l;
}

} // namespace

std::vector<double> padEdges(std::span<const double> y, size_t pad, const PadOptions &opts)
{
    const size_t n = y.size();
    std::vector<double> out(n + 2 * pad);
    std::copy(y.begin(), y.end(), out.begin() + ptrdiff_t(pad));
    if (pad == 0)
        return out;
    if (opts.mode == "extrapolate") {
        size_t w = opts.extrapolateWindow < 0 ? pad : size_t(opts.extrapolateWindow);
        w = std::min(w, n);
        if (w <= 1) {
            for (size_t i = 0; i < pad; ++i) {
                out[i] = y.front();
                out[n + pad + i] = y.back();
            }
            return out;
        }
        std::vector<double> xs(w);
        for (size_t i = 0; i < w; ++i)
            xs[i] = double(i);
        const Line left = fitLine(xs, y.first(w));
        for (size_t i = 0; i < w; ++i)
            xs[i] = double(n - w + i);
        const Line right = fitLine(xs, y.last(w));
        for (size_t i = 0; i < pad; ++i) {
            out[i] = left(-double(pad) + double(i));
            out[n + pad + i] = right(double(n + i));
        }
        return out;
    }
    for (size_t i = 0; i < pad; ++i) {
        if (opts.mode == "constant") {
            out[i] = out[n + pad + i] = opts.constant;
        } else {
            out[i] = y[foldIndex(ptrdiff_t(i) - ptrdiff_t(pad), n, opts.mode)];
            out[n + pad + i] = y[foldIndex(ptrdiff_t(n + i), n, opts.mode)];
        }
    }
    return out;
}

std::vector<double> convolveValid(std::span<const double> a, std::span<const double> kernel)
{
    const size_t m = kernel.size();
    if (a.size() < m)
        return {};
    std::vector<double> out(a.size() - m + 1);
    for (size_t i = 0; i < out.size(); ++i) {
        double s = 0;
        for (size_t j = 0; j < m; ++j)
            s += a[i + j] * kernel[m - 1 - j];
        out[i] = s;
    }
    return out;
}

std::vector<double> convolveSame(std::span<const double> a, std::span<const double> kernel)
{
    // numpy: full convolution, centred slice of length max(len(a), len(kernel)).
    const size_t n = a.size(), m = kernel.size();
    const size_t full = n + m - 1;
    const size_t len = std::max(n, m);
    const size_t start = (full - len) / 2;
    std::vector<double> out(len, 0.0);
    for (size_t o = 0; o < len; ++o) {
        const size_t k = o + start; // index into the full convolution
        double s = 0;
        const size_t jlo = k >= n - 1 ? k - (n - 1) : 0;
        const size_t jhi = std::min(k, m - 1);
        for (size_t j = jlo; j <= jhi; ++j)
            s += kernel[j] * a[k - j];
        out[o] = s;
    }
    return out;
}

std::vector<double> paddedConvolve(std::span<const double> y, std::span<const double> kernel)
{
    const size_t padding = (std::min(y.size(), kernel.size()) + 1) / 2;
    PadOptions reflect;
    reflect.mode = "reflect";
    const std::vector<double> padded = padEdges(y, padding, reflect);
    std::vector<double> conv = convolveSame(padded, kernel);
    return std::vector<double>(conv.begin() + ptrdiff_t(padding),
                               conv.begin() + ptrdiff_t(padding + y.size()));
}

std::vector<double> mollifierKernel(size_t halfWindow)
{
    const size_t m = 2 * halfWindow + 1;
    std::vector<double> k(m, 0.0);
    double sum = 0;
    for (size_t i = 1; i + 1 < m; ++i) {
        const double x = (double(i) - double(halfWindow)) / double(halfWindow);
        k[i] = std::exp(-1.0 / (1.0 - x * x));
        sum += k[i];
    }
    for (double &v : k)
        v /= sum;
    return k;
}

std::vector<double> movingAverage(std::span<const double> y, size_t halfWindow,
                                  const PadOptions &opts)
{
    const size_t m = 2 * halfWindow + 1;
    std::vector<double> padded = padEdges(y, halfWindow, opts);
    std::vector<double> kernel(m, 1.0 / double(m));
    return convolveValid(padded, kernel);
}

std::vector<double> gradient(std::span<const double> y)
{
    const size_t n = y.size();
    std::vector<double> g(n, 0.0);
    if (n < 2)
        return g;
    g[0] = y[1] - y[0];
    g[n - 1] = y[n - 1] - y[n - 2];
    for (size_t i = 1; i + 1 < n; ++i)
        g[i] = (y[i + 1] - y[i - 1]) / 2.0;
    return g;
}

namespace {

// van Herk/Gil-Werman running extremum over 2h+1 centred points; edges repeat the end values
// (scipy.ndimage "nearest"), which for min/max is the same as clipping the window.
template <typename Better>
std::vector<double> runningExtremum(std::span<const double> y, size_t h, Better better)
{
    const size_t n = y.size();
    if (n == 0 || h == 0)
        return std::vector<double>(y.begin(), y.end());
    const size_t w = 2 * h + 1;
    // padded signal: h copies of each end
    const size_t np = n + 2 * h;
    auto at = [&](size_t i) { return y[i < h ? 0 : (i - h >= n ? n - 1 : i - h)]; };
    std::vector<double> g(np), r(np);
    for (size_t i = 0; i < np; ++i)
        g[i] = (i % w == 0) ? at(i) : (better(at(i), g[i - 1]) ? at(i) : g[i - 1]);
    for (size_t i = np; i-- > 0;)
        r[i] =
            (i % w == w - 1 || i == np - 1) ? at(i) : (better(at(i), r[i + 1]) ? at(i) : r[i + 1]);
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        // window [i, i + w - 1] in padded coordinates
        const double a = r[i], b = g[i + w - 1];
        out[i] = better(a, b) ? a : b;
    }
    return out;
}

} // namespace

std::vector<double> grayErosion(std::span<const double> y, size_t halfWindow)
{
    return runningExtremum(y, halfWindow, [](double a, double b) { return a < b; });
}

std::vector<double> grayDilation(std::span<const double> y, size_t halfWindow)
{
    return runningExtremum(y, halfWindow, [](double a, double b) { return a > b; });
}

std::vector<double> grayOpening(std::span<const double> y, size_t halfWindow)
{
    return grayDilation(grayErosion(y, halfWindow), halfWindow);
}

std::vector<double> grayClosing(std::span<const double> y, size_t halfWindow)
{
    return grayErosion(grayDilation(y, halfWindow), halfWindow);
}

} // namespace orvane::baseline
