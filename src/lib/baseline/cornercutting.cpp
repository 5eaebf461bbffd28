// Corner cutting (Liu et al. 2015): points above the chord of their kept neighbours are cut
// round after round; the round before the one that removes the most area per cut point gives
// the anchors of a quadratic Bezier spline.
#include "lib/baseline/methods_p.h"
#include "lib/baseline/params_p.h"

#include <algorithm>
#include <cmath>

namespace orvane::baseline {

namespace {

double trapezoidOver(std::span<const double> x, std::span<const double> y,
                     const std::vector<size_t> &idx)
{
    double a = 0;
    for (size_t k = 1; k < idx.size(); ++k)
        a += 0.5 * (x[idx[k]] - x[idx[k - 1]]) * (y[idx[k]] + y[idx[k - 1]]);
    return a;
}

// The sample nearest to v, the first one on a tie.
size_t nearest(std::span<const double> x, double v)
{
    const size_t k = size_t(std::lower_bound(x.begin(), x.end(), v) - x.begin());
    if (k == 0)
        return 0;
    if (k == x.size())
        return k - 1;
    return std::fabs(x[k - 1] - v) <= std::fabs(x[k] - v) ? k - 1 : k;
}

// Inner anchors are the control points; the segments join at the sample nearest to the middle
// of two anchors, on the chord between them, and run quadratically in x.
std::vector<double> bezierThrough(std::span<const double> x, std::span<const double> y,
                                  const std::vector<size_t> &idx)
{
    const size_t n = x.size(), m = idx.size();
    std::vector<double> out(n);
    if (m < 3) {
        const double x0 = x[idx.front()], x1 = x[idx.back()];
        for (size_t i = 0; i < n; ++i)
            out[i] = y[idx.front()] + (x[i] - x0) * (y[idx.back()] - y[idx.front()]) / (x1 - x0);
        return out;
    }
    std::vector<size_t> joint{0};
    std::vector<double> jointY{y[idx.front()]};
    for (size_t k = 1; k + 2 < m; ++k) {
        const size_t a = idx[k], b = idx[k + 1];
        const size_t j = nearest(x, 0.5 * (x[a] + x[b]));
        joint.push_back(j);
        jointY.push_back(y[a] + (x[j] - x[a]) * (y[b] - y[a]) / (x[b] - x[a]));
    }
    joint.push_back(n - 1);
    jointY.push_back(y[idx.back()]);
    for (size_t s = 0; s + 1 < joint.size(); ++s) {
        const size_t lo = joint[s], hi = joint[s + 1];
        if (hi == lo)
            continue;
        const double x0 = x[lo], len = x[hi] - x0, c = y[idx[s + 1]];
        for (size_t i = lo; i <= hi; ++i) {
            const double t = (x[i] - x0) / len;
            out[i] = (1 - t) * (1 - t) * jointY[s] + 2 * t * (1 - t) * c + t * t * jointY[s + 1];
        }
    }
    return out;
}

} // namespace

namespace impl {

Fit corner_cutting(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("corner_cutting", kwargs);
    const std::vector<double> xs = checkedX("corner_cutting", y, x);
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const size_t n = y.size();
    // one or two samples are their own baseline
    if (n < 3)
        return Fit{std::vector<double>(y.begin(), y.end()), {}};
    std::vector<size_t> kept(n);
    for (size_t i = 0; i < n; ++i)
        kept[i] = i;
    std::vector<std::vector<size_t>> rounds{kept};
    double area = trapezoidOver(xs, y, kept), best = -INFINITY;
    size_t bestRound = 0;
    for (int64_t it = 0; it < maxIter && kept.size() > 2; ++it) {
        std::vector<size_t> next{kept.front()};
        for (size_t k = 1; k + 1 < kept.size(); ++k) {
            const size_t a = kept[k - 1], i = kept[k], b = kept[k + 1];
            const double chord = y[a] + (xs[i] - xs[a]) * (y[b] - y[a]) / (xs[b] - xs[a]);
            if (y[i] - chord < 0)
                next.push_back(i);
        }
        next.push_back(kept.back());
        const size_t cut = kept.size() - next.size();
        if (cut == 0)
            break;
        const double nextArea = trapezoidOver(xs, y, next);
        const double perPoint = (area - nextArea) / double(cut);
        if (perPoint > best) {
            best = perPoint;
            bestRound = size_t(it);
        }
        area = nextArea;
        kept.swap(next);
        rounds.push_back(kept);
    }
    const std::vector<size_t> &anchors = rounds[bestRound ? bestRound - 1 : 0];
    return Fit{bezierThrough(xs, y, anchors), {}};
}

} // namespace impl
} // namespace orvane::baseline
