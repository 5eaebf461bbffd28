// Spline baselines: the penalized-spline versions of the Whittaker methods, spline quantile
// regression and the noise-and-peaks mixture model, on a band solver over the spline
// coefficients.
#include "lib/baseline/methods_p.h"
#include "lib/baseline/polynomial_p.h"
#include "lib/baseline/pspline_p.h"
#include "lib/baseline/whittaker_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace orvane::baseline {

PSpline::PSpline(std::span<const double> x, size_t numKnots, size_t degree, size_t diffOrder,
                 double lam)
    : m_degree(degree), m_numBases(numKnots + degree - 1)
{
    const size_t n = x.size();
    const double lo = x.front(), hi = x.back();
    const double dx = (hi - lo) / double(numKnots - 1);
    // knots: numKnots evenly over [lo, hi] and degree more beyond each end
    std::vector<double> t(numKnots + 2 * degree);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = lo + (double(i) - double(degree)) * dx;
    for (size_t i = 0; i < numKnots; ++i)
        t[degree + i] = i + 1 == numKnots ? hi : lo + double(i) * (hi - lo) / double(numKnots - 1);
    m_first.resize(n);
    m_values.resize(n * (degree + 1));
    std::vector<double> left(degree + 1), right(degree + 1), N(degree + 1);
    const size_t lastSpan = degree + numKnots - 2;
    for (size_t i = 0; i < n; ++i) {
        // span j with t[j] <= x < t[j + 1], the last interval closed on the right
        size_t j = size_t(std::upper_bound(t.begin(), t.end(), x[i]) - t.begin());
        j = std::clamp<size_t>(j ? j - 1 : 0, degree, lastSpan);
        // Cox-de Boor, the non-zero basis functions at x (B[j - degree .. j])
        N[0] = 1;
        for (size_t d = 1; d <= degree; ++d) {
            left[d] = x[i] - t[j + 1 - d];
            right[d] = t[j + d] - x[i];
            double saved = 0;
            for (size_t r = 0; r < d; ++r) {
                const double tmp = N[r] / (right[r + 1] + left[d - r]);
                N[r] = saved + right[r + 1] * tmp;
                saved = left[d - r] * tmp;
            }
            N[d] = saved;
        }
        m_first[i] = j - degree;
        std::copy(N.begin(), N.end(), m_values.begin() + ptrdiff_t(i * (degree + 1)));
    }
    m_penalty = differencePenalty(m_numBases, diffOrder, lam);
    // Greville abscissae: the mean of each basis function's inner knots
    m_greville.resize(m_numBases);
    for (size_t j = 0; j < m_numBases; ++j) {
        double sum = 0;
        for (size_t r = 1; r <= degree; ++r)
            sum += t[j + r];
        m_greville[j] = degree ? sum / double(degree) : t[j];
    }
}

std::vector<double> PSpline::basisTranspose(std::span<const double> v) const
{
    std::vector<double> out(m_numBases, 0.0);
    for (size_t i = 0; i < samples(); ++i) {
        const double *b = values(i);
        for (size_t r = 0; r <= m_degree; ++r)
            out[m_first[i] + r] += b[r] * v[i];
    }
    return out;
}

std::vector<double> PSpline::evaluate(std::span<const double> c) const
{
    std::vector<double> out(samples());
    for (size_t i = 0; i < samples(); ++i) {
        const double *b = values(i);
        double s = 0;
        for (size_t r = 0; r <= m_degree; ++r)
            s += b[r] * c[m_first[i] + r];
        out[i] = s;
    }
    return out;
}

std::vector<double> PSpline::solve(std::span<const double> y, std::span<const double> w,
                                   std::span<const double> rhsExtra)
{
    const size_t k = std::max(m_degree, m_penalty.bandwidth());
    SymBanded a(m_numBases, std::min(k, m_numBases - 1));
    for (size_t i = 0; i < m_numBases; ++i)
        for (size_t d = 0; d <= std::min(m_penalty.bandwidth(), i); ++d)
            a.at(i, d) = m_penalty.at(i, d);
    std::vector<double> rhs(m_numBases, 0.0);
    for (size_t i = 0; i < samples(); ++i) {
        const double *b = values(i);
        const size_t f = m_first[i];
        for (size_t r = 0; r <= m_degree; ++r) {
            rhs[f + r] += b[r] * w[i] * y[i];
            for (size_t c = 0; c <= r; ++c)
                a.at(f + r, r - c) += w[i] * b[r] * b[c];
        }
    }
    for (size_t i = 0; i < rhsExtra.size(); ++i)
        rhs[i] += rhsExtra[i];
    if (!a.factor())
        throw Error("the weighted penalized spline system is singular; check the weights, "
                    "lam and num_knots");
    a.solve(rhs);
    m_coef = rhs;
    return evaluate(m_coef);
}

std::vector<double> PSpline::solveScaled(std::span<const double> y, std::span<const double> w,
                                         std::span<const double> rowScale, const SymBanded *extra)
{
    const size_t m = m_numBases;
    const size_t k = std::min(std::max(m_degree, m_penalty.bandwidth()), m - 1);
    Banded a(m, k);
    auto sym = [](const SymBanded &s, size_t i, size_t j) {
        const size_t d = i > j ? i - j : j - i;
        if (d > s.bandwidth())
            return 0.0;
        return i >= j ? s.at(i, d) : s.at(j, d);
    };
    for (size_t i = 0; i < m; ++i)
        for (size_t j = i >= k ? i - k : 0; j <= std::min(m - 1, i + k); ++j)
            a.at(i, ptrdiff_t(j) - ptrdiff_t(i)) =
                rowScale[i] * sym(m_penalty, i, j) + (extra ? sym(*extra, i, j) : 0.0);
    std::vector<double> rhs(m, 0.0);
    for (size_t i = 0; i < samples(); ++i) {
        const double *b = values(i);
        const size_t f = m_first[i];
        for (size_t r = 0; r <= m_degree; ++r) {
            rhs[f + r] += b[r] * w[i] * y[i];
            for (size_t c = 0; c <= m_degree; ++c)
                a.at(f + r, ptrdiff_t(c) - ptrdiff_t(r)) += w[i] * b[r] * b[c];
        }
    }
    if (!a.factor())
        throw Error("the weighted penalized spline system is singular; check the weights, "
                    "lam and num_knots");
    a.solve(rhs);
    m_coef = rhs;
    return evaluate(m_coef);
}

std::vector<double> PSpline::onCoefficients(std::span<const double> x,
                                            std::span<const double> v) const
{
    // np.interp: linear between samples, the end values beyond them
    std::vector<double> out(m_numBases);
    const size_t n = x.size();
    for (size_t j = 0; j < m_numBases; ++j) {
        const double g = m_greville[j];
        if (g <= x.front()) {
            out[j] = v.front();
        } else if (g >= x.back()) {
            out[j] = v.back();
        } else {
            const size_t hi = size_t(std::upper_bound(x.begin(), x.end(), g) - x.begin());
            const size_t lo = hi - 1;
            const double f = (g - x[lo]) / (x[hi] - x[lo]);
            out[j] = hi < n ? v[lo] + f * (v[hi] - v[lo]) : v[lo];
        }
    }
    return out;
}

PSpline psplineSetup(const Params &p, std::span<const double> x, const char *lamKey,
                     size_t minOrder)
{
    const double lam = p.positive(lamKey);
    const int64_t knots = p.integerAtLeast("num_knots", 2);
    const int64_t degree = p.integerAtLeast("spline_degree", 0);
    const int64_t order = p.integer("diff_order");
    if (order < int64_t(minOrder))
        p.fail("diff_order",
               "must be " + std::to_string(minOrder) + " or greater, not " + std::to_string(order));
    const size_t bases = size_t(knots + degree - 1);
    if (size_t(order) >= bases)
        p.fail("diff_order", "must be less than the number of spline coefficients (" +
                                 std::to_string(bases) + ")");
    if (!(x.back() > x.front()))
        throw Error(std::string(p.method()) + ": x_data must span a range");
    return PSpline(x, size_t(knots), size_t(degree), size_t(order), lam);
}

namespace {

Fit psplineReweighted(const char *name, const char *kind, std::span<const double> y,
                      std::span<const double> x, const ValueDict &kwargs)
{
    Params p(name, kwargs);
    const std::vector<double> xs = checkedX(name, y, x);
    PSpline spline = psplineSetup(p, xs);
    std::vector<double> w =
        p.array("weights", y.size()).value_or(std::vector<double>(y.size(), 1.0));
    return reweightedFit(kind, y, p, std::move(w),
                         [&](const std::vector<double> &wt) { return spline.solve(y, wt); });
}

} // namespace

namespace impl {

Fit pspline_asls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    return psplineReweighted("pspline_asls", "asls", y, x, kwargs);
}
Fit pspline_airpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    return psplineReweighted("pspline_airpls", "airpls", y, x, kwargs);
}
Fit pspline_arpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    return psplineReweighted("pspline_arpls", "arpls", y, x, kwargs);
}
Fit pspline_iarpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    return psplineReweighted("pspline_iarpls", "iarpls", y, x, kwargs);
}
Fit pspline_psalsa(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    return psplineReweighted("pspline_psalsa", "psalsa", y, x, kwargs);
}
Fit pspline_derpsalsa(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    return psplineReweighted("pspline_derpsalsa", "derpsalsa", y, x, kwargs);
}

Fit pspline_iasls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("pspline_iasls", kwargs);
    const std::vector<double> xs = checkedX("pspline_iasls", y, x);
    const size_t n = y.size();
    const double pv = checkedP(p);
    PSpline spline = psplineSetup(p, xs, "lam", 2);
    std::vector<double> w;
    if (p.isNone("weights"))
        aslsWeights(y, polyFitValues(xs, y, std::vector<double>(n, 1.0), 2), pv, w);
    else
        w = *p.array("weights", n);
    // lam_1 B^T D1^T D1 B joins the penalty, lam_1 B^T D1^T D1 y the right side.
    const double lam1 = p.positive("lam_1");
    const SymBanded d1 = differencePenalty(n, 1, lam1);
    std::vector<double> d1y(n);
    d1.multiply(y, d1y);
    const std::vector<double> rhsExtra = spline.basisTranspose(d1y);
    // (D1 B) rows: B[i + 1] - B[i], at most degree + 2 coefficients each
    SymBanded &pen = spline.penalty();
    {
        const size_t deg = spline.degree();
        const size_t k = std::max(pen.bandwidth(), deg + 1);
        SymBanded grown(spline.numBases(), std::min(k, spline.numBases() - 1));
        for (size_t i = 0; i < spline.numBases(); ++i)
            for (size_t d = 0; d <= std::min(pen.bandwidth(), i); ++d)
                grown.at(i, d) = pen.at(i, d);
        std::vector<double> row;
        for (size_t i = 0; i + 1 < n; ++i) {
            const size_t f0 = spline.firstBasis(i), f1 = spline.firstBasis(i + 1);
            const size_t lo = f0, hi = f1 + deg;
            row.assign(hi - lo + 1, 0.0);
            for (size_t r = 0; r <= deg; ++r) {
                row[f1 + r - lo] += spline.values(i + 1)[r];
                row[f0 + r - lo] -= spline.values(i)[r];
            }
            for (size_t a = 0; a < row.size(); ++a)
                for (size_t b = 0; b <= a; ++b)
                    if (a - b <= grown.bandwidth())
                        grown.at(lo + a, a - b) += lam1 * row[a] * row[b];
        }
        pen = std::move(grown);
    }
    Reweighting r;
    r.solve = [&](const std::vector<double> &wt, int) {
        std::vector<double> w2(n);
        for (size_t j = 0; j < n; ++j)
            w2[j] = wt[j] * wt[j];
        return spline.solve(y, w2, rhsExtra);
    };
    r.reweight = [&](const std::vector<double> &z, int, std::vector<double> &nw,
                     std::optional<double> &) {
        aslsWeights(y, z, pv, nw);
        return true;
    };
    return iterateWeights(p, std::move(w), r);
}

Fit pspline_drpls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("pspline_drpls", kwargs);
    const std::vector<double> xs = checkedX("pspline_drpls", y, x);
    const size_t n = y.size();
    const double eta = p.within("eta", 0, 1);
    PSpline spline = psplineSetup(p, xs, "lam", 2);
    const SymBanded d1 = differencePenalty(spline.numBases(), 1, 1.0);
    std::vector<double> w = p.array("weights", n).value_or(std::vector<double>(n, 1.0));
    Reweighting r;
    r.first = 1;
    r.solve = [&](const std::vector<double> &wt, int) {
        std::vector<double> scale = spline.onCoefficients(xs, wt);
        for (double &v : scale)
            v = 1 - eta * v;
        return spline.solveScaled(y, wt, scale, &d1);
    };
    r.reweight = [&](const std::vector<double> &z, int it, std::vector<double> &nw,
                     std::optional<double> &) { return drplsWeights(y, z, it, nw); };
    return iterateWeights(p, std::move(w), r);
}

Fit pspline_aspls(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("pspline_aspls", kwargs);
    const std::vector<double> xs = checkedX("pspline_aspls", y, x);
    const size_t n = y.size();
    PSpline spline = psplineSetup(p, xs);
    std::vector<double> w = p.array("weights", n).value_or(std::vector<double>(n, 1.0));
    std::vector<double> alpha = p.array("alpha", n).value_or(std::vector<double>(n, 1.0));
    const double coef = p.positive("asymmetric_coef");
    std::vector<double> residual;
    Reweighting r;
    r.solve = [&](const std::vector<double> &wt, int) {
        return spline.solveScaled(y, wt, spline.onCoefficients(xs, alpha), nullptr);
    };
    r.reweight = [&](const std::vector<double> &z, int, std::vector<double> &nw,
                     std::optional<double> &) { return asplsWeights(y, z, coef, nw, residual); };
    r.next = [&] { asplsAlpha(residual, alpha); };
    Fit f = iterateWeights(p, std::move(w), r);
    f.params.set("alpha", arrayValue(alpha));
    return f;
}

Fit irsqr(std::span<const double> y, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("irsqr", kwargs);
    const std::vector<double> xs = checkedX("irsqr", y, x);
    const size_t n = y.size();
    const double q = p.number("quantile");
    if (!(q > 0 && q < 1))
        p.fail("quantile", "must be between 0 and 1");
    PSpline spline = psplineSetup(p, xs);
    std::vector<double> w = p.array("weights", n).value_or(std::vector<double>(n, 1.0));
    const std::optional<double> eps =
        p.isNone("eps") ? std::nullopt : std::optional<double>(p.nonNegative("eps"));
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    std::vector<double> z, oldCoef(spline.numBases(), 0.0), history;
    for (int64_t i = 0; i <= maxIter; ++i) {
        z = spline.solve(y, w);
        const double diff = relativeDifference(oldCoef, spline.coef());
        history.push_back(diff);
        if (diff < tol)
            break;
        oldCoef = spline.coef();
        quantileWeights(y, z, q, eps, {}, w);
    }
    return fitWithHistory(std::move(z), w, history);
}

// The residuals as a mixture: Gaussian noise about the baseline and a uniform spread of peaks
// above it (and below it when symmetric). Expectation-maximisation gives each sample its
// probability of being noise, which is its weight in the next P-spline fit.
Fit mixture_model(std::span<const double> y0, std::span<const double> x, const ValueDict &kwargs)
{
    Params p("mixture_model", kwargs);
    const std::vector<double> xs = checkedX("mixture_model", y0, x);
    const size_t n = y0.size();
    const double pv = checkedP(p);
    const bool symmetric = p.flag("symmetric");
    const int64_t maxIter = p.integerAtLeast("max_iter", 0);
    const double tol = p.number("tol");
    PSpline spline = psplineSetup(p, xs);
    // the fit runs on y mapped onto [-1, 1]
    const auto [lo, hi] = std::minmax_element(y0.begin(), y0.end());
    const double ylo = *lo, scale = *hi > *lo ? 2 / (*hi - *lo) : 1.0;
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i)
        y[i] = (y0[i] - ylo) * scale - 1;
    std::vector<double> w, z;
    if (auto given = p.array("weights", n)) {
        w = std::move(*given);
        z = spline.solve(y, w);
    } else {
        // a plain and an asymmetric fit give the residuals a fair start
        w.assign(n, 1.0);
        for (int k = 0; k < 2; ++k) {
            z = spline.solve(y, w);
            aslsWeights(y, z, pv, w);
        }
    }
    std::vector<double> r(n), nw(n), history;
    auto residuals = [&] {
        for (size_t i = 0; i < n; ++i)
            r[i] = y[i] - z[i];
    };
    residuals();
    // a fifth of the residuals' spread starts the noise width
    const double rMean = mean(r);
    double spread = 0;
    for (double v : r)
        spread += (v - rMean) * (v - rMean);
    double sigma = 0.2 * std::sqrt(spread / double(n));
    double fNoise = 0.5, fPos = symmetric ? 0.25 : 0.5, fNeg = 1 - fNoise - fPos;
    for (int64_t it = 0; it <= maxIter && sigma > 0 && std::isfinite(sigma); ++it) {
        // the uniforms reach from zero to the furthest residual on their side
        double rMax = 0, rMin = 0;
        for (double v : r) {
            rMax = std::max(rMax, v);
            rMin = std::min(rMin, v);
        }
        const double uPos = rMax > 0 ? 1 / rMax : 0, uNeg = rMin < 0 ? -1 / rMin : 0;
        const double g = fNoise / (sigma * std::sqrt(2 * M_PI));
        double sumNoise = 0, sumNoiseR2 = 0, sumPos = 0, sumNeg = 0;
        for (size_t i = 0; i < n; ++i) {
            const double gp = g * std::exp(-r[i] * r[i] / (2 * sigma * sigma));
            const double pp = r[i] >= 0 ? fPos * uPos : 0.0;
            const double np = symmetric && r[i] < 0 ? fNeg * uNeg : 0.0;
            // a floor on the total: residuals far beyond every component count as peaks
            const double total = std::max(gp + pp + np, std::numeric_limits<double>::epsilon());
            nw[i] = gp / total;
            sumNoise += nw[i];
            sumNoiseR2 += nw[i] * r[i] * r[i];
            sumPos += pp / total;
            sumNeg += np / total;
        }
        if (!(sumNoise > 0))
            break;
        sigma = std::sqrt(sumNoiseR2 / sumNoise);
        fNoise = sumNoise / double(n);
        if (symmetric) {
            fPos = sumPos / double(n);
            fNeg = sumNeg / double(n);
        } else {
            fPos = 1 - fNoise;
        }
        const double diff = relativeDifference(w, nw);
        history.push_back(diff);
        if (diff < tol)
            break;
        w.swap(nw);
        z = spline.solve(y, w);
        residuals();
    }
    for (double &v : z)
        v = (v + 1) / scale + ylo;
    return fitWithHistory(std::move(z), w, history);
}

} // namespace impl
} // namespace orvane::baseline
