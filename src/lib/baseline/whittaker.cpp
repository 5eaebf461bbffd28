// Whittaker-smoother baselines: asymmetric and reweighted penalized least squares, each
// iteration one banded solve of (W + lam D^T D) z = W y.
#include "lib/baseline/methods_p.h"
#include "lib/baseline/util_p.h"
#include "lib/baseline/whittaker_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::baseline {

WhittakerSetup whittakerSetup(const Params &p, size_t n, const char *lamKey, size_t minOrder)
{
    WhittakerSetup s;
    s.lam = p.positive(lamKey);
    const int64_t order = p.integer("diff_order");
    if (order < int64_t(minOrder))
        p.fail("diff_order",
               "must be " + std::to_string(minOrder) + " or greater, not " + std::to_string(order));
    s.diffOrder = size_t(order);
    if (n <= s.diffOrder)
        throw Error(std::string(p.method()) + ": the data need more than diff_order (" +
                    std::to_string(order) + ") samples");
    s.weights = p.array("weights", n).value_or(std::vector<double>(n, 1.0));
    s.penalty = differencePenalty(n, s.diffOrder, s.lam);
    return s;
}

void aslsWeights(std::span<const double> y, std::span<const double> z, double p,
                 std::vector<double> &w)
{
    w.resize(y.size());
    for (size_t i = 0; i < y.size(); ++i)
        w[i] = y[i] > z[i] ? p : 1 - p;
}

namespace {

std::vector<double> negativeResiduals(std::span<const double> y, std::span<const double> z)
{
    std::vector<double> neg;
    for (size_t i = 0; i < y.size(); ++i)
        if (y[i] - z[i] < 0)
            neg.push_back(y[i] - z[i]);
    return neg;
}

double expit(double x)
{
    return 1.0 / (1.0 + std::exp(-x));
}

} // namespace

bool airplsWeights(std::span<const double> y, std::span<const double> z, int iteration,
                   bool normalize, std::vector<double> &w, double &residualL1)
{
    const size_t n = y.size();
    double negSum = 0;
    size_t negCount = 0;
    for (size_t i = 0; i < n; ++i)
        if (y[i] - z[i] < 0) {
            negSum += y[i] - z[i];
            ++negCount;
        }
    w.assign(n, 0.0);
    if (negCount < 2) {
        residualL1 = 0;
        return false;
    }
    residualL1 = std::fabs(negSum);
    const double logMax = std::log(std::numeric_limits<double>::max());
    const double cap = logMax - (logMax - std::nextafter(logMax, 0.0));
    double wmax = 0;
    for (size_t i = 0; i < n; ++i) {
        const double r = y[i] - z[i];
        if (r < 0) {
            w[i] = std::exp(std::min((-double(iteration) / residualL1) * r, cap));
            wmax = std::max(wmax, w[i]);
        }
    }
    if (normalize && wmax > 0)
        for (double &v : w)
            v /= wmax;
    return true;
}

bool arplsWeights(std::span<const double> y, std::span<const double> z, std::vector<double> &w)
{
    const std::vector<double> neg = negativeResiduals(y, z);
    w.assign(y.size(), 0.0);
    if (neg.size() < 2)
        return false;
    const double sd = safeStd(neg, 1);
    const double m = mean(neg);
    for (size_t i = 0; i < y.size(); ++i)
        w[i] = expit(-(2 / sd) * ((y[i] - z[i]) - (2 * sd - m)));
    return true;
}

bool drplsWeights(std::span<const double> y, std::span<const double> z, int iteration,
                  std::vector<double> &w)
{
    const std::vector<double> neg = negativeResiduals(y, z);
    w.assign(y.size(), 0.0);
    if (neg.size() < 2)
        return false;
    const double sd = safeStd(neg, 1);
    const double m = mean(neg);
    const double scale = std::exp(double(iteration)) / sd;
    for (size_t i = 0; i < y.size(); ++i) {
        const double inner = scale * ((y[i] - z[i]) - (2 * sd - m));
        w[i] = 0.5 * (1 - inner / (1 + std::fabs(inner)));
    }
    return true;
}

bool iarplsWeights(std::span<const double> y, std::span<const double> z, int iteration,
                   std::vector<double> &w)
{
    const std::vector<double> neg = negativeResiduals(y, z);
    w.assign(y.size(), 0.0);
    if (neg.size() < 2)
        return false;
    const double sd = safeStd(neg, 1);
    const double scale = std::exp(double(iteration)) / sd;
    for (size_t i = 0; i < y.size(); ++i) {
        const double inner = scale * ((y[i] - z[i]) - 2 * sd);
        w[i] = 0.5 * (1 - inner / std::sqrt(1 + inner * inner));
    }
    return true;
}

bool asplsWeights(std::span<const double> y, std::span<const double> z, double coef,
                  std::vector<double> &w, std::vector<double> &residual)
{
    residual.resize(y.size());
    for (size_t i = 0; i < y.size(); ++i)
        residual[i] = y[i] - z[i];
    const std::vector<double> neg = negativeResiduals(y, z);
    w.assign(y.size(), 0.0);
    if (neg.size() < 2)
        return false;
    const double sd = safeStd(neg, 1);
    for (size_t i = 0; i < y.size(); ++i)
        w[i] = expit(-(coef / sd) * (residual[i] - sd));
    return true;
}

void psalsaWeights(std::span<const double> y, std::span<const double> z, double p, double k,
                   std::vector<double> &w)
{
    w.resize(y.size());
    for (size_t i = 0; i < y.size(); ++i) {
        const double r = y[i] - z[i];
        w[i] = r > 0 ? p * std::exp(-r / k) : 1 - p;
    }
}

void derpsalsaWeights(std::span<const double> y, std::span<const double> z, double p, double k,
                      std::span<const double> partial, std::vector<double> &w)
{
    w.resize(y.size());
    for (size_t i = 0; i < y.size(); ++i) {
        const double r = y[i] - z[i];
        w[i] = (r > 0 ? p * std::exp(-((r / k) * (r / k)) / 2) : 1 - p) * partial[i];
    }
}

double psalsaK(const Params &p, std::span<const double> y)
{
    if (p.isNone("k"))
        return safeStd(y, 0) / 10;
    return p.positive("k");
}

std::vector<double> derpsalsaPartialWeights(std::span<const double> y, const Params &p)
{
    const size_t n = y.size();
    const int64_t shw = p.isNone("smooth_half_window") ? int64_t(n / 200)
                                                       : p.integerAtLeast("smooth_half_window", 0);
    const int64_t smooths = p.integerAtLeast("num_smooths", 0);
    const PadOptions pad = PadOptions::from(std::string(p.method()), p.dict("pad_kwargs"));
    std::vector<double> smooth = padEdges(y, size_t(shw), pad);
    if (shw > 0) {
        const std::vector<double> kernel = mollifierKernel(size_t(shw));
        for (int64_t i = 0; i < smooths; ++i)
            smooth = paddedConvolve(smooth, kernel);
    }
    smooth = std::vector<double>(smooth.begin() + shw, smooth.begin() + shw + ptrdiff_t(n));
    const std::vector<double> d1 = gradient(smooth);
    const std::vector<double> d2 = gradient(d1);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
        s1 += d1[i] * d1[i];
        s2 += d2[i] * d2[i];
    }
    const double rms1 = std::sqrt(s1 / double(n)), rms2 = std::sqrt(s2 / double(n));
    std::vector<double> partial(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = d1[i] / rms1, b = d2[i] / rms2;
        partial[i] = std::exp(-a * a / 2) * std::exp(-b * b / 2);
    }
    return partial;
}

namespace {

// The common loop: solve, reweight, stop when the weights change less than tol.
// reweight(z, iteration, newWeights) returns false to exit early (the old weights stay).
template <typename Reweight>
Fit whittakerLoop(std::span<const double> y, WhittakerSetup &s, const Params &p, int firstIter,
                  Reweight reweight)
{
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    std::vector<double> z, nw;
    std::vector<double> history;
    for (int64_t i = 0; i <= maxIter; ++i) {
        z = whittakerSolve(s.penalty, s.weights, y);
        double diff = 0;
        if (!reweight(z, int(i) + firstIter, nw, diff))
            break;
        history.push_back(diff);
        if (diff < tol)
            break;
        s.weights.swap(nw);
    }
    Fit f;
    f.baseline = std::move(z);
    f.params.set("weights", arrayValue(s.weights));
    f.params.set("tol_history", arrayValue(history));
    return f;
}

double checkedP(const Params &p)
{
    const double v = p.number("p");
    if (!(v > 0 && v < 1))
        p.fail("p", "must be between 0 and 1, not " + pythonFloatRepr(v));
    return v;
}

} // namespace

// Polynomial least squares of the given order through (x, y) evaluated at x (with x mapped
// onto [-1, 1]); defined with the polynomial family.
std::vector<double> polyFitValues(std::span<const double> x, std::span<const double> y,
                                  std::span<const double> w, int order);

namespace impl {

Fit asls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("asls", kwargs);
    checkedX("asls", y, x);
    const double pv = checkedP(p);
    WhittakerSetup s = whittakerSetup(p, y.size());
    return whittakerLoop(y, s, p, 0, [&](auto &z, int, auto &nw, double &diff) {
        aslsWeights(y, z, pv, nw);
        diff = relativeDifference(s.weights, nw);
        return true;
    });
}

Fit iasls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("iasls", kwargs);
    const std::vector<double> xs = checkedX("iasls", y, x);
    const double pv = checkedP(p);
    const size_t n = y.size();
    WhittakerSetup s = whittakerSetup(p, n, "lam", 2);
    if (p.isNone("weights")) {
        const std::vector<double> ones(n, 1.0);
        aslsWeights(y, polyFitValues(xs, y, ones, 2), pv, s.weights);
    }
    const double lam1 = p.positive("lam_1");
    // lam_1 D1^T D1 joins the penalty, and lam_1 D1^T D1 y the right side.
    const SymBanded d1 = differencePenalty(n, 1, lam1);
    for (size_t i = 0; i < n; ++i)
        for (size_t d = 0; d <= 1 && d <= i; ++d)
            s.penalty.at(i, d) += d1.at(i, d);
    std::vector<double> d1y(n);
    d1.multiply(y, d1y);
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    std::vector<double> z(n), nw, w2(n), history;
    for (int64_t i = 0; i <= maxIter; ++i) {
        SymBanded a = s.penalty;
        for (size_t j = 0; j < n; ++j) {
            w2[j] = s.weights[j] * s.weights[j];
            z[j] = w2[j] * y[j] + d1y[j];
        }
        a.addDiagonal(w2);
        if (!a.factor())
            throw Error("iasls: the weighted penalized system is singular");
        a.solve(z);
        aslsWeights(y, z, pv, nw);
        const double diff = relativeDifference(s.weights, nw);
        history.push_back(diff);
        if (diff < tol)
            break;
        s.weights.swap(nw);
    }
    Fit f;
    f.baseline = std::move(z);
    f.params.set("weights", arrayValue(s.weights));
    f.params.set("tol_history", arrayValue(history));
    return f;
}

Fit airpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("airpls", kwargs);
    checkedX("airpls", y, x);
    WhittakerSetup s = whittakerSetup(p, y.size());
    const bool normalize = p.flag("normalize_weights");
    double yL1 = 0;
    for (double v : y)
        yL1 += std::fabs(v);
    return whittakerLoop(y, s, p, 1, [&](auto &z, int it, auto &nw, double &diff) {
        double l1 = 0;
        if (!airplsWeights(y, z, it, normalize, nw, l1))
            return false;
        diff = l1 / yL1;
        return true;
    });
}

Fit arpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("arpls", kwargs);
    checkedX("arpls", y, x);
    WhittakerSetup s = whittakerSetup(p, y.size());
    return whittakerLoop(y, s, p, 0, [&](auto &z, int, auto &nw, double &diff) {
        if (!arplsWeights(y, z, nw))
            return false;
        diff = relativeDifference(s.weights, nw);
        return true;
    });
}

Fit iarpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("iarpls", kwargs);
    checkedX("iarpls", y, x);
    WhittakerSetup s = whittakerSetup(p, y.size());
    return whittakerLoop(y, s, p, 1, [&](auto &z, int it, auto &nw, double &diff) {
        if (!iarplsWeights(y, z, it, nw))
            return false;
        diff = relativeDifference(s.weights, nw);
        return true;
    });
}

Fit drpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("drpls", kwargs);
    checkedX("drpls", y, x);
    const double eta = p.within("eta", 0, 1);
    const size_t n = y.size();
    WhittakerSetup s = whittakerSetup(p, n, "lam", 2);
    const SymBanded d1 = differencePenalty(n, 1, 1.0);
    const size_t k = s.diffOrder;
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    std::vector<double> z(n), nw, history;
    auto sym = [](const SymBanded &m, size_t i, ptrdiff_t d) -> double {
        // A[i][i + d] of a symmetric band matrix
        const size_t kk = m.bandwidth();
        if (size_t(std::abs(d)) > kk)
            return 0.0;
        return d <= 0 ? m.at(i, size_t(-d)) : m.at(i + size_t(d), size_t(d));
    };
    for (int64_t it = 1; it <= maxIter + 1; ++it) {
        // (W + D1^T D1 + (I - eta W) lam Dn^T Dn) z = W y
        Banded a(n, k);
        for (size_t i = 0; i < n; ++i) {
            const double scale = 1 - eta * s.weights[i];
            for (ptrdiff_t d = -ptrdiff_t(k); d <= ptrdiff_t(k); ++d) {
                if (ptrdiff_t(i) + d < 0 || ptrdiff_t(i) + d >= ptrdiff_t(n))
                    continue;
                a.at(i, d) = scale * sym(s.penalty, i, d) + sym(d1, i, d);
            }
            a.at(i, 0) += s.weights[i];
            z[i] = s.weights[i] * y[i];
        }
        if (!a.factor())
            throw Error("drpls: the weighted penalized system is singular");
        a.solve(z);
        if (!drplsWeights(y, z, int(it), nw))
            break;
        const double diff = relativeDifference(s.weights, nw);
        history.push_back(diff);
        if (diff < tol)
            break;
        s.weights.swap(nw);
    }
    Fit f;
    f.baseline = std::move(z);
    f.params.set("weights", arrayValue(s.weights));
    f.params.set("tol_history", arrayValue(history));
    return f;
}

Fit aspls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("aspls", kwargs);
    checkedX("aspls", y, x);
    const size_t n = y.size();
    WhittakerSetup s = whittakerSetup(p, n);
    std::vector<double> alpha = p.array("alpha", n).value_or(std::vector<double>(n, 1.0));
    const double coef = p.positive("asymmetric_coef");
    const size_t k = s.diffOrder;
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    std::vector<double> z(n), nw, residual, history;
    for (int64_t it = 0; it <= maxIter; ++it) {
        // (W + alpha lam D^T D) z = W y, alpha scaling the rows of the penalty
        Banded a(n, k);
        for (size_t i = 0; i < n; ++i) {
            for (ptrdiff_t d = -ptrdiff_t(k); d <= ptrdiff_t(k); ++d) {
                const ptrdiff_t j = ptrdiff_t(i) + d;
                if (j < 0 || j >= ptrdiff_t(n))
                    continue;
                const double pv =
                    d <= 0 ? s.penalty.at(i, size_t(-d)) : s.penalty.at(size_t(j), size_t(d));
                a.at(i, d) = alpha[i] * pv;
            }
            a.at(i, 0) += s.weights[i];
            z[i] = s.weights[i] * y[i];
        }
        if (!a.factor())
            throw Error("aspls: the weighted penalized system is singular");
        a.solve(z);
        if (!asplsWeights(y, z, coef, nw, residual))
            break;
        const double diff = relativeDifference(s.weights, nw);
        history.push_back(diff);
        if (diff < tol)
            break;
        s.weights.swap(nw);
        double amax = 0;
        for (double r : residual)
            amax = std::max(amax, std::fabs(r));
        for (size_t i = 0; i < n; ++i)
            alpha[i] = std::fabs(residual[i]) / amax;
    }
    Fit f;
    f.baseline = std::move(z);
    f.params.set("weights", arrayValue(s.weights));
    f.params.set("alpha", arrayValue(alpha));
    f.params.set("tol_history", arrayValue(history));
    return f;
}

Fit psalsa(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("psalsa", kwargs);
    checkedX("psalsa", y, x);
    const double pv = checkedP(p);
    WhittakerSetup s = whittakerSetup(p, y.size());
    const double k = psalsaK(p, y);
    return whittakerLoop(y, s, p, 0, [&](auto &z, int, auto &nw, double &diff) {
        psalsaWeights(y, z, pv, k, nw);
        diff = relativeDifference(s.weights, nw);
        return true;
    });
}

Fit derpsalsa(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("derpsalsa", kwargs);
    checkedX("derpsalsa", y, x);
    const double pv = checkedP(p);
    WhittakerSetup s = whittakerSetup(p, y.size());
    const double k = psalsaK(p, y);
    const std::vector<double> partial = derpsalsaPartialWeights(y, p);
    return whittakerLoop(y, s, p, 0, [&](auto &z, int, auto &nw, double &diff) {
        derpsalsaWeights(y, z, pv, k, partial, nw);
        diff = relativeDifference(s.weights, nw);
        return true;
    });
}

} // namespace impl
} // namespace orvane::baseline
