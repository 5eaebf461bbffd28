// Whittaker-smoother baselines: asymmetric and reweighted penalized least squares, each
// iteration one banded solve of (W + lam D^T D) z = W y.
#include "lib/baseline/methods_p.h"
#include "lib/baseline/polynomial_p.h"
#include "lib/baseline/util_p.h"
#include "lib/baseline/whittaker_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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
    // a select, not a branch: noise makes the comparison unpredictable, and the loop
    // vectorises
    const double above = p, below = 1 - p;
    for (size_t i = 0; i < y.size(); ++i)
        w[i] = y[i] > z[i] ? above : below;
}

namespace {

// aslsWeights into `w` and relativeDifference(old, w) in one pass over the arrays, the sums
// in the same order.
double aslsWeightsChange(std::span<const double> y, std::span<const double> z, double p,
                         std::span<const double> old, std::vector<double> &w)
{
    w.resize(y.size());
    const double above = p, below = 1 - p;
    double num = 0, den = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        const double v = y[i] > z[i] ? above : below;
        w[i] = v;
        const double d = v - old[i];
        num += d * d;
        den += old[i] * old[i];
    }
    return std::sqrt(num) / std::max(std::sqrt(den), std::numeric_limits<double>::epsilon());
}

// Count, mean and sample standard deviation (ddof 1, never 0) of the negative residuals
// y - z, in two passes as numpy computes them, without gathering them.
struct NegativeStats {
    size_t count = 0;
    double mean = 0, std = 0;
};
NegativeStats negativeStats(std::span<const double> y, std::span<const double> z)
{
    NegativeStats s;
    double sum = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        const double r = y[i] - z[i];
        if (r < 0) {
            sum += r;
            ++s.count;
        }
    }
    if (s.count < 2)
        return s;
    s.mean = sum / double(s.count);
    double sq = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        const double r = y[i] - z[i];
        if (r < 0)
            sq += (r - s.mean) * (r - s.mean);
    }
    s.std = std::sqrt(sq / double(s.count - 1));
    if (!(s.std > 0) || !std::isfinite(s.std))
        s.std = std::numeric_limits<double>::epsilon();
    return s;
}

double expit(double x)
{
    // beyond +-700 exp over- or underflows; the limits are exact there
    if (x < -700)
        return 0.0;
    if (x > 700)
        return 1.0;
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
    const NegativeStats st = negativeStats(y, z);
    w.resize(y.size());
    if (st.count < 2) {
        std::fill(w.begin(), w.end(), 0.0);
        return false;
    }
    const double sd = st.std, m = st.mean;
    for (size_t i = 0; i < y.size(); ++i)
        w[i] = expit(-(2 / sd) * ((y[i] - z[i]) - (2 * sd - m)));
    return true;
}

bool drplsWeights(std::span<const double> y, std::span<const double> z, int iteration,
                  std::vector<double> &w)
{
    const NegativeStats st = negativeStats(y, z);
    w.resize(y.size());
    if (st.count < 2) {
        std::fill(w.begin(), w.end(), 0.0);
        return false;
    }
    const double sd = st.std, m = st.mean;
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
    const NegativeStats st = negativeStats(y, z);
    w.resize(y.size());
    if (st.count < 2) {
        std::fill(w.begin(), w.end(), 0.0);
        return false;
    }
    const double sd = st.std;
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
    const NegativeStats st = negativeStats(y, z);
    w.resize(y.size());
    if (st.count < 2) {
        std::fill(w.begin(), w.end(), 0.0);
        return false;
    }
    const double sd = st.std;
    for (size_t i = 0; i < y.size(); ++i)
        w[i] = expit(-(coef / sd) * (residual[i] - sd));
    return true;
}

void asplsAlpha(std::span<const double> residual, std::vector<double> &alpha)
{
    double amax = 0;
    for (double r : residual)
        amax = std::max(amax, std::fabs(r));
    for (size_t i = 0; i < residual.size(); ++i)
        alpha[i] = std::fabs(residual[i]) / amax;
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

double checkedP(const Params &p)
{
    const double v = p.number("p");
    if (!(v > 0 && v < 1))
        p.fail("p", "must be between 0 and 1, not " + pythonFloatRepr(v));
    return v;
}

Fit iterateWeights(const Params &p, std::vector<double> weights, const Reweighting &r)
{
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    std::vector<double> z, nw, history;
    for (int64_t i = 0; i <= maxIter; ++i) {
        const int it = int(i) + r.first;
        if (r.solveInto)
            r.solveInto(weights, it, z);
        else
            z = r.solve(weights, it);
        std::optional<double> measure;
        if (!r.reweight(z, it, nw, measure))
            break;
        const double diff = measure ? *measure : relativeDifference(weights, nw);
        history.push_back(diff);
        if (diff < tol)
            break;
        weights.swap(nw);
        if (r.next)
            r.next();
    }
    return fitWithHistory(std::move(z), weights, history);
}

namespace {

// One of solve and solveInto is set.
Fit reweightedFit(std::string_view kind, std::span<const double> y, const Params &p,
                  std::vector<double> weights, const WeightedSolve *solve,
                  const WeightedSolveInto *solveInto)
{
    const bool hasP = kind == "asls" || kind == "psalsa" || kind == "derpsalsa";
    const double pv = hasP ? checkedP(p) : 0.0;
    const double k = kind == "psalsa" || kind == "derpsalsa" ? psalsaK(p, y) : 0.0;
    const bool normalize = kind == "airpls" && p.flag("normalize_weights");
    std::vector<double> partial;
    if (kind == "derpsalsa")
        partial = derpsalsaPartialWeights(y, p);
    double yL1 = 0;
    for (double v : y)
        yL1 += std::fabs(v);
    Reweighting r;
    // airpls and iarpls count iterations from 1
    r.first = kind == "airpls" || kind == "iarpls" ? 1 : 0;
    // The weights of the last solve, which the new ones are measured against.
    const std::vector<double> *solved = nullptr;
    if (solveInto)
        r.solveInto = [&](const std::vector<double> &w, int, std::vector<double> &z) {
            solved = &w;
            (*solveInto)(w, z);
        };
    else
        r.solve = [&](const std::vector<double> &w, int) {
            solved = &w;
            return (*solve)(w);
        };
    r.reweight = [&](const std::vector<double> &z, int it, std::vector<double> &nw,
                     std::optional<double> &measure) {
        if (kind == "asls") {
            measure = aslsWeightsChange(y, z, pv, *solved, nw);
        } else if (kind == "airpls") {
            double l1 = 0;
            if (!airplsWeights(y, z, it, normalize, nw, l1))
                return false;
            measure = l1 / yL1;
        } else if (kind == "arpls") {
            return arplsWeights(y, z, nw);
        } else if (kind == "iarpls") {
            return iarplsWeights(y, z, it, nw);
        } else if (kind == "psalsa") {
            psalsaWeights(y, z, pv, k, nw);
        } else {
            derpsalsaWeights(y, z, pv, k, partial, nw);
        }
        return true;
    };
    return iterateWeights(p, std::move(weights), r);
}

} // namespace

Fit reweightedFit(std::string_view kind, std::span<const double> y, const Params &p,
                  std::vector<double> weights, const WeightedSolve &solve)
{
    return reweightedFit(kind, y, p, std::move(weights), &solve, nullptr);
}

Fit reweightedFit(std::string_view kind, std::span<const double> y, const Params &p,
                  std::vector<double> weights, const WeightedSolveInto &solveInto)
{
    return reweightedFit(kind, y, p, std::move(weights), nullptr, &solveInto);
}

namespace impl {

Fit asls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("asls", kwargs);
    checkX("asls", y, x);
    WhittakerSetup s = whittakerSetup(p, y.size());
    return reweightedFit(
        "asls", y, p, std::move(s.weights),
        WeightedSolveInto([&](const std::vector<double> &w, std::vector<double> &z) {
            whittakerSolve(s.penalty, w, y, z);
        }));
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
    Reweighting r;
    r.solve = [&](const std::vector<double> &w, int) {
        SymBanded a = s.penalty;
        std::vector<double> z(n), w2(n);
        for (size_t j = 0; j < n; ++j) {
            w2[j] = w[j] * w[j];
            z[j] = w2[j] * y[j] + d1y[j];
        }
        a.addDiagonal(w2);
        if (!a.factor())
            throw Error("iasls: the weighted penalized system is singular");
        a.solve(z);
        return z;
    };
    r.reweight = [&](const std::vector<double> &z, int, std::vector<double> &nw,
                     std::optional<double> &) {
        aslsWeights(y, z, pv, nw);
        return true;
    };
    return iterateWeights(p, std::move(s.weights), r);
}

namespace {

// airpls, arpls and iarpls differ only in the reweighting rule reweightedFit picks by name.
Fit plainReweighted(const char *method, std::span<const double> y, std::span<const double> x,
                    const ValueDict &kwargs)
{
    Params p(method, kwargs);
    checkX(method, y, x);
    WhittakerSetup s = whittakerSetup(p, y.size());
    return reweightedFit(
        method, y, p, std::move(s.weights),
        WeightedSolveInto([&](const std::vector<double> &w, std::vector<double> &z) {
            whittakerSolve(s.penalty, w, y, z);
        }));
}

} // namespace

Fit airpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    return plainReweighted("airpls", y, x, kwargs);
}

Fit arpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    return plainReweighted("arpls", y, x, kwargs);
}

Fit iarpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    return plainReweighted("iarpls", y, x, kwargs);
}

Fit drpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("drpls", kwargs);
    checkX("drpls", y, x);
    const double eta = p.within("eta", 0, 1);
    const size_t n = y.size();
    WhittakerSetup s = whittakerSetup(p, n, "lam", 2);
    const SymBanded d1 = differencePenalty(n, 1, 1.0);
    const size_t k = s.diffOrder;
    auto sym = [](const SymBanded &m, size_t i, ptrdiff_t d) -> double {
        // A[i][i + d] of a symmetric band matrix
        if (size_t(std::abs(d)) > m.bandwidth())
            return 0.0;
        return d <= 0 ? m.at(i, size_t(-d)) : m.at(i + size_t(d), size_t(d));
    };
    Reweighting r;
    r.first = 1;
    r.solve = [&](const std::vector<double> &w, int) {
        // (W + D1^T D1 + (I - eta W) lam Dn^T Dn) z = W y
        Banded a(n, k);
        std::vector<double> z(n);
        for (size_t i = 0; i < n; ++i) {
            const double scale = 1 - eta * w[i];
            for (ptrdiff_t d = -ptrdiff_t(k); d <= ptrdiff_t(k); ++d) {
                if (ptrdiff_t(i) + d < 0 || ptrdiff_t(i) + d >= ptrdiff_t(n))
                    continue;
                a.at(i, d) = scale * sym(s.penalty, i, d) + sym(d1, i, d);
            }
            a.at(i, 0) += w[i];
            z[i] = w[i] * y[i];
        }
        if (!a.factor())
            throw Error("drpls: the weighted penalized system is singular");
        a.solve(z);
        return z;
    };
    r.reweight = [&](const std::vector<double> &z, int it, std::vector<double> &nw,
                     std::optional<double> &) { return drplsWeights(y, z, it, nw); };
    return iterateWeights(p, std::move(s.weights), r);
}

Fit aspls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("aspls", kwargs);
    checkX("aspls", y, x);
    const size_t n = y.size();
    WhittakerSetup s = whittakerSetup(p, n);
    std::vector<double> alpha = p.array("alpha", n).value_or(std::vector<double>(n, 1.0));
    const double coef = p.positive("asymmetric_coef");
    const size_t k = s.diffOrder;
    std::vector<double> residual;
    Reweighting r;
    r.solve = [&](const std::vector<double> &w, int) {
        // (W + alpha lam D^T D) z = W y, alpha scaling the rows of the penalty
        Banded a(n, k);
        std::vector<double> z(n);
        for (size_t i = 0; i < n; ++i) {
            for (ptrdiff_t d = -ptrdiff_t(k); d <= ptrdiff_t(k); ++d) {
                const ptrdiff_t j = ptrdiff_t(i) + d;
                if (j < 0 || j >= ptrdiff_t(n))
                    continue;
                const double pv =
                    d <= 0 ? s.penalty.at(i, size_t(-d)) : s.penalty.at(size_t(j), size_t(d));
                a.at(i, d) = alpha[i] * pv;
            }
            a.at(i, 0) += w[i];
            z[i] = w[i] * y[i];
        }
        if (!a.factor())
            throw Error("aspls: the weighted penalized system is singular");
        a.solve(z);
        return z;
    };
    r.reweight = [&](const std::vector<double> &z, int, std::vector<double> &nw,
                     std::optional<double> &) { return asplsWeights(y, z, coef, nw, residual); };
    r.next = [&] { asplsAlpha(residual, alpha); };
    Fit f = iterateWeights(p, std::move(s.weights), r);
    f.params.set("alpha", arrayValue(alpha));
    return f;
}

Fit psalsa(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("psalsa", kwargs);
    checkX("psalsa", y, x);
    WhittakerSetup s = whittakerSetup(p, y.size());
    return reweightedFit(
        "psalsa", y, p, std::move(s.weights),
        WeightedSolveInto([&](const std::vector<double> &w, std::vector<double> &z) {
            whittakerSolve(s.penalty, w, y, z);
        }));
}

Fit derpsalsa(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("derpsalsa", kwargs);
    checkX("derpsalsa", y, x);
    WhittakerSetup s = whittakerSetup(p, y.size());
    return reweightedFit(
        "derpsalsa", y, p, std::move(s.weights),
        WeightedSolveInto([&](const std::vector<double> &w, std::vector<double> &z) {
            whittakerSolve(s.penalty, w, y, z);
        }));
}

} // namespace impl
} // namespace orvane::baseline
