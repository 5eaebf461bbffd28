#include "lib/fit/trf.h"

#include "lib/fit/thinsvd_p.h"
#include "lib/fit/vecmath.h"
#include "lib/fit/wideclones_p.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

namespace orvane::fit {

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();

const char *const kMessages[] = {"The maximum number of function evaluations is exceeded.",
                                 "`gtol` termination condition is satisfied.",
                                 "`ftol` termination condition is satisfied.",
                                 "`xtol` termination condition is satisfied.",
                                 "Both `ftol` and `xtol` termination conditions are satisfied."};

bool allInfinite(const VectorXd &lb, const VectorXd &ub)
{
    for (Eigen::Index i = 0; i < lb.size(); ++i)
        if (lb[i] != -kInf || ub[i] != kInf)
            return false;
    return true;
}

// -1 where x is at (or past) its lower bound, 1 at its upper one, within rtol.
std::vector<int> activeConstraints(const VectorXd &x, const VectorXd &lb, const VectorXd &ub,
                                   double rtol)
{
    std::vector<int> active(size_t(x.size()), 0);
    for (Eigen::Index i = 0; i < x.size(); ++i) {
        int &a = active[size_t(i)];
        if (rtol == 0) {
            if (x[i] <= lb[i])
                a = -1;
            if (x[i] >= ub[i])
                a = 1;
            continue;
        }
        const double lower = x[i] - lb[i], upper = ub[i] - x[i];
        if (std::isfinite(lb[i]) &&
            lower <= std::min(upper, rtol * std::max(1.0, std::fabs(lb[i]))))
            a = -1;
        if (std::isfinite(ub[i]) &&
            upper <= std::min(lower, rtol * std::max(1.0, std::fabs(ub[i]))))
            a = 1;
    }
    return active;
}

VectorXd strictlyFeasible(VectorXd x, const VectorXd &lb, const VectorXd &ub, double rstep)
{
    const auto active = activeConstraints(x, lb, ub, rstep);
    for (Eigen::Index i = 0; i < x.size(); ++i) {
        const int a = active[size_t(i)];
        if (a == -1)
            x[i] = rstep == 0 ? std::nextafter(lb[i], ub[i])
                              : lb[i] + rstep * std::max(1.0, std::fabs(lb[i]));
        else if (a == 1)
            x[i] = rstep == 0 ? std::nextafter(ub[i], lb[i])
                              : ub[i] - rstep * std::max(1.0, std::fabs(ub[i]));
        if (x[i] < lb[i] || x[i] > ub[i])
            x[i] = 0.5 * (lb[i] + ub[i]);
    }
    return x;
}

bool inBounds(const VectorXd &x, const VectorXd &lb, const VectorXd &ub)
{
    for (Eigen::Index i = 0; i < x.size(); ++i)
        if (!(x[i] >= lb[i] && x[i] <= ub[i]))
            return false;
    return true;
}

// The smallest step along s to a bound, and which bounds it hits (the sign of s there).
std::pair<double, std::vector<int>> stepToBound(const VectorXd &x, const VectorXd &s,
                                                const VectorXd &lb, const VectorXd &ub)
{
    VectorXd steps = VectorXd::Constant(x.size(), kInf);
    for (Eigen::Index i = 0; i < x.size(); ++i)
        if (s[i] != 0)
            steps[i] = std::max((lb[i] - x[i]) / s[i], (ub[i] - x[i]) / s[i]);
    const double minStep = steps.size() ? steps.minCoeff() : kInf;
    std::vector<int> hits(size_t(x.size()));
    for (Eigen::Index i = 0; i < x.size(); ++i)
        hits[size_t(i)] = steps[i] == minStep ? (s[i] > 0) - (s[i] < 0) : 0;
    return {minStep, hits};
}

std::pair<double, double> intersectTrustRegion(const VectorXd &x, const VectorXd &s, double delta)
{
    const double a = s.dot(s);
    if (a == 0)
        throw std::invalid_argument("`s` is zero.");
    const double b = x.dot(s);
    const double c = x.dot(x) - delta * delta;
    if (c > 0)
        throw std::invalid_argument("`x` is not within the trust region.");
    const double d = std::sqrt(b * b - a * c);
    const double q = -(b + std::copysign(d, b));
    const double t1 = q / a, t2 = c / q;
    return t1 < t2 ? std::pair{t1, t2} : std::pair{t2, t1};
}

struct Quadratic {
    double a, b, c;
};

// m-long vectors of a step's products, kept from step to step (`v`, `u` below).
struct Products {
    VectorXd v, u;
};

Quadratic quadratic1d(const MatrixXd &J, const VectorXd &g, const VectorXd &s, const VectorXd *diag,
                      const VectorXd *s0, Products &w)
{
    VectorXd &v = w.v;
    v.noalias() = J * s;
    double a = v.dot(v);
    if (diag)
        a += s.cwiseProduct(*diag).dot(s);
    a *= 0.5;
    double b = g.dot(s), c = 0;
    if (s0) {
        VectorXd &u = w.u;
        u.noalias() = J * *s0;
        b += u.dot(v);
        c = 0.5 * u.dot(u) + g.dot(*s0);
        if (diag) {
            b += s0->cwiseProduct(*diag).dot(s);
            c += 0.5 * s0->cwiseProduct(*diag).dot(*s0);
        }
    }
    return {a, b, c};
}

std::pair<double, double> minimizeQuadratic1d(double a, double b, double lb, double ub,
                                              double c = 0)
{
    double t[3] = {lb, ub, 0};
    int count = 2;
    if (a != 0) {
        const double extremum = -0.5 * b / a;
        if (lb < extremum && extremum < ub)
            t[count++] = extremum;
    }
    // numpy's argmin: the first minimum, or the first NaN
    double y[3];
    for (int i = 0; i < count; ++i)
        y[i] = t[i] * (a * t[i] + b) + c;
    int best = 0;
    for (int i = 1; i < count && !std::isnan(y[best]); ++i)
        if (std::isnan(y[i]) || y[i] < y[best])
            best = i;
    return {t[best], y[best]};
}

double evaluateQuadratic(const MatrixXd &J, const VectorXd &g, const VectorXd &s, Products &w,
                         const VectorXd *diag = nullptr)
{
    VectorXd &Js = w.v;
    Js.noalias() = J * s;
    double q = Js.dot(Js);
    if (diag)
        q += s.cwiseProduct(*diag).dot(s);
    return 0.5 * q + s.dot(g);
}

struct TrStep {
    VectorXd p;
    double alpha;
};

// The Levenberg-Marquardt step within radius Delta from the SVD of J (More's iteration).
TrStep solveLsqTrustRegion(int n, int m, const VectorXd &uf, const VectorXd &s, const MatrixXd &V,
                           double Delta, double initialAlpha)
{
    const VectorXd suf = s.cwiseProduct(uf);
    const auto phiAndDerivative = [&](double alpha) {
        const VectorXd denom = s.array().square() + alpha;
        const double pNorm = suf.cwiseQuotient(denom).norm();
        const double phi = pNorm - Delta;
        const double phiPrime = -(suf.array().square() / denom.array().cube()).sum() / pNorm;
        return std::pair{phi, phiPrime};
    };
    bool fullRank = false;
    if (m >= n && s.size() > 0)
        fullRank = s[s.size() - 1] > kEps * m * s[0];
    if (fullRank) {
        VectorXd p = -V * uf.cwiseQuotient(s);
        if (p.norm() <= Delta)
            return {p, 0.0};
    }
    double alphaUpper = suf.norm() / Delta;
    double alphaLower = 0.0;
    if (fullRank) {
        const auto [phi, phiPrime] = phiAndDerivative(0.0);
        alphaLower = -phi / phiPrime;
    }
    double alpha = (!fullRank && initialAlpha == 0)
                       ? std::max(0.001 * alphaUpper, std::sqrt(alphaLower * alphaUpper))
                       : initialAlpha;
    for (int it = 0; it < 10; ++it) {
        if (alpha < alphaLower || alpha > alphaUpper)
            alpha = std::max(0.001 * alphaUpper, std::sqrt(alphaLower * alphaUpper));
        const auto [phi, phiPrime] = phiAndDerivative(alpha);
        if (phi < 0)
            alphaUpper = alpha;
        const double ratio = phi / phiPrime;
        alphaLower = std::max(alphaLower, alpha - ratio);
        alpha -= (phi + Delta) * ratio / Delta;
        if (std::fabs(phi) < 0.01 * Delta)
            break;
    }
    VectorXd p = -V * suf.cwiseQuotient((s.array().square() + alpha).matrix());
    p *= Delta / p.norm();
    return {p, alpha};
}

std::pair<double, double> updateTrRadius(double Delta, double actual, double predicted,
                                         double stepNorm, bool boundHit)
{
    double ratio = 0;
    if (predicted > 0)
        ratio = actual / predicted;
    else if (predicted == actual && actual == 0)
        ratio = 1;
    if (ratio < 0.25)
        Delta = 0.25 * stepNorm;
    else if (ratio > 0.75 && boundHit)
        Delta *= 2.0;
    return {Delta, ratio};
}

std::optional<int> checkTermination(double dF, double F, double dxNorm, double xNorm, double ratio,
                                    double ftol, double xtol)
{
    const bool f = dF < ftol * F && ratio > 0.25;
    const bool x = dxNorm < xtol * (xtol + xNorm);
    if (f && x)
        return 4;
    if (f)
        return 2;
    if (x)
        return 3;
    return std::nullopt;
}

// Coleman-Li scaling: the distance to the bound the gradient points at.
void clScaling(const VectorXd &x, const VectorXd &g, const VectorXd &lb, const VectorXd &ub,
               VectorXd &v, VectorXd &dv)
{
    v = VectorXd::Ones(x.size());
    dv = VectorXd::Zero(x.size());
    for (Eigen::Index i = 0; i < x.size(); ++i) {
        if (g[i] < 0 && std::isfinite(ub[i])) {
            v[i] = ub[i] - x[i];
            dv[i] = -1;
        }
        if (g[i] > 0 && std::isfinite(lb[i])) {
            v[i] = x[i] - lb[i];
            dv[i] = 1;
        }
    }
}

struct Selected {
    VectorXd step, stepH;
    double predicted;
};

// The reflective choice among the trust-region step cut at the bound, its reflection, and the
// scaled gradient step.
Selected selectStep(const VectorXd &x, const MatrixXd &Jh, const VectorXd &diagH,
                    const VectorXd &gH, VectorXd p, VectorXd pH, const VectorXd &d, double Delta,
                    const VectorXd &lb, const VectorXd &ub, double theta, Products &w)
{
    if (inBounds(x + p, lb, ub))
        return {p, pH, -evaluateQuadratic(Jh, gH, pH, w, &diagH)};
    const auto [pStride, hits] = stepToBound(x, p, lb, ub);
    VectorXd rH = pH;
    for (Eigen::Index i = 0; i < rH.size(); ++i)
        if (hits[size_t(i)] != 0)
            rH[i] *= -1;
    VectorXd r = d.cwiseProduct(rH);
    p *= pStride;
    pH *= pStride;
    const VectorXd xOnBound = x + p;
    const double toTr = intersectTrustRegion(pH, rH, Delta).second;
    const double toBound = stepToBound(xOnBound, r, lb, ub).first;
    double rStride = std::min(toBound, toTr);
    double rLow = 0, rUp = -1;
    if (rStride > 0) {
        rLow = (1 - theta) * pStride / rStride;
        rUp = rStride == toBound ? theta * toBound : toTr;
    }
    double rValue = kInf;
    if (rLow <= rUp) {
        const Quadratic q = quadratic1d(Jh, gH, rH, &diagH, &pH, w);
        const auto [t, value] = minimizeQuadratic1d(q.a, q.b, rLow, rUp, q.c);
        rStride = t;
        rValue = value;
        rH *= rStride;
        rH += pH;
        r = rH.cwiseProduct(d);
    }
    p *= theta;
    pH *= theta;
    const double pValue = evaluateQuadratic(Jh, gH, pH, w, &diagH);
    VectorXd agH = -gH;
    VectorXd ag = d.cwiseProduct(agH);
    const double agTr = Delta / agH.norm();
    const double agBound = stepToBound(x, ag, lb, ub).first;
    double agStride = agBound < agTr ? theta * agBound : agTr;
    const Quadratic q = quadratic1d(Jh, gH, agH, &diagH, nullptr, w);
    const auto [t, agValue] = minimizeQuadratic1d(q.a, q.b, 0, agStride);
    agStride = t;
    agH *= agStride;
    ag *= agStride;
    if (pValue < rValue && pValue < agValue)
        return {p, pH, -pValue};
    if (rValue < pValue && rValue < agValue)
        return {r, rH, -rValue};
    return {ag, agH, -agValue};
}

// Eight-wide where the processor has AVX-512, four-wide with AVX2: the divisions of a
// difference column are most of a Jacobian. Each element as the plain expression gives it.

// out[i] = (column[i] - f[i]) / dx.
ORVANE_WIDE void differenceInto(const double *column, const double *f, double dx, double *out,
                                Eigen::Index m)
{
    for (Eigen::Index i = 0; i < m; ++i)
        out[i] = (column[i] - f[i]) / dx;
}

class Problem {
public:
    Problem(const ResidualVector &fun, int m, const VectorXd &lb, const VectorXd &ub)
        : m_fun(fun), m_m(m), m_lb(lb), m_ub(ub), m_bounded(!allInfinite(lb, ub))
    {
    }

    // Into f, whose storage is kept when it has the size already.
    void eval(const VectorXd &x, VectorXd &f) const
    {
        f.resize(m_m);
        m_fun(std::span<const double>(x.data(), size_t(x.size())),
              std::span<double>(f.data(), size_t(m_m)));
    }

    // scipy's approx_derivative "2-point": forward steps sqrt(eps) * max(1, |x|), turned
    // around or shortened where a bound is in the way.
    // Into J, whose storage is kept when it has the size already, as is that of `column`.
    void jac(const VectorXd &x, const VectorXd &f, MatrixXd &J, VectorXd &column) const
    {
        const Eigen::Index n = x.size();
        const double rstep = std::sqrt(kEps);
        VectorXd h(n);
        for (Eigen::Index i = 0; i < n; ++i)
            h[i] = rstep * (x[i] >= 0 ? 1.0 : -1.0) * std::max(1.0, std::fabs(x[i]));
        if (m_bounded) {
            for (Eigen::Index i = 0; i < n; ++i) {
                const double lower = x[i] - m_lb[i], upper = m_ub[i] - x[i];
                const double xt = x[i] + h[i];
                const bool violated = xt < m_lb[i] || xt > m_ub[i];
                const bool fitting = std::fabs(h[i]) <= std::max(lower, upper);
                if (violated && fitting)
                    h[i] *= -1;
                if (!fitting)
                    h[i] = upper >= lower ? upper : -lower;
            }
        }
        J.resize(m_m, n);
        for (Eigen::Index i = 0; i < n; ++i) {
            VectorXd xi = x;
            xi[i] = x[i] + h[i];
            const double dx = xi[i] - x[i];
            eval(xi, column);
            differenceInto(column.data(), f.data(), dx, J.col(i).data(), m_m);
        }
    }

private:
    const ResidualVector &m_fun;
    int m_m;
    const VectorXd &m_lb, &m_ub;
    bool m_bounded;
};

bool allFinite(const VectorXd &f)
{
    return fit::allFinite(std::span<const double>(f.data(), size_t(f.size())));
}

// The m-sized arrays of a solve. Fresh ones of this size come from the system page by page, so
// they are kept from step to step, and a thread's last set from solve to solve up to a bound.
struct Workspace {
    MatrixXd J, Jh, Jaug;
    VectorXd f, fNew, fAug, column;
    Products products;
    detail::SvdWorkspace svd;

    size_t bytes() const
    {
        return size_t(J.size() + Jh.size() + Jaug.size() + f.size() + fNew.size() + fAug.size() +
                      column.size() + products.v.size() + products.u.size()) *
                   sizeof(double) +
               svd.bytes();
    }
};

constexpr size_t kKeptWorkspaceBytes = size_t(16) << 20;

// The thread's kept workspace while a solve runs (a nested solve takes a fresh one), handed
// back after it when small enough.
class WorkspaceLease {
public:
    WorkspaceLease() : m_ws(kept() ? std::move(kept()) : std::make_unique<Workspace>()) {}
    ~WorkspaceLease()
    {
        if (m_ws->bytes() <= kKeptWorkspaceBytes)
            kept() = std::move(m_ws);
    }
    WorkspaceLease(const WorkspaceLease &) = delete;
    WorkspaceLease &operator=(const WorkspaceLease &) = delete;
    Workspace &operator*() { return *m_ws; }

private:
    static std::unique_ptr<Workspace> &kept()
    {
        thread_local std::unique_ptr<Workspace> ws;
        return ws;
    }
    std::unique_ptr<Workspace> m_ws;
};

// The m-sized arrays of a thread's last result, recycled for its next.
struct KeptResult {
    std::vector<double> fun, jac;
};

KeptResult &keptResult()
{
    thread_local KeptResult kept;
    return kept;
}

void keep(std::vector<double> &slot, std::vector<double> &&v)
{
    if (v.capacity() * sizeof(double) <= kKeptWorkspaceBytes && v.capacity() > slot.capacity())
        slot = std::move(v);
}

} // namespace

TrfResult leastSquaresTrf(const ResidualVector &fun, std::vector<double> x0v,
                          std::vector<double> lbv, std::vector<double> ubv, int m,
                          const TrfOptions &o)
{
    const int n = int(x0v.size());
    const VectorXd lb = Eigen::Map<VectorXd>(lbv.data(), n);
    const VectorXd ub = Eigen::Map<VectorXd>(ubv.data(), n);
    VectorXd x = Eigen::Map<VectorXd>(x0v.data(), n);
    for (int i = 0; i < n; ++i)
        if (!(lb[i] < ub[i]))
            throw std::invalid_argument(
                "Each lower bound must be strictly less than each upper bound.");
    if (!inBounds(x, lb, ub))
        throw std::invalid_argument("`x0` is infeasible.");
    const bool bounded = !allInfinite(lb, ub);
    const Problem prob(fun, m, lb, ub);
    x = strictlyFeasible(x, lb, ub, 1e-10);
    WorkspaceLease lease;
    Workspace &ws = *lease;
    VectorXd &f = ws.f;
    MatrixXd &J = ws.J, &Jh = ws.Jh, &Jaug = ws.Jaug;
    prob.eval(x, f);
    if (!allFinite(f))
        throw std::invalid_argument("Residuals are not finite in the initial point.");
    prob.jac(x, f, J, ws.column);
    const int maxNfev = o.maxNfev > 0 ? o.maxNfev : 100 * n;

    int nfev = 1, njev = 1;
    double cost = 0.5 * f.dot(f);
    VectorXd g = J.transpose() * f;
    VectorXd v, dv;
    double Delta;
    if (bounded) {
        clScaling(x, g, lb, ub, v, dv);
        Delta = x.cwiseQuotient(v.cwiseSqrt()).norm();
    } else {
        Delta = x.norm();
    }
    if (Delta == 0)
        Delta = 1.0;
    double alpha = 0.0;
    std::optional<int> status;
    struct Proposal {
        VectorXd step, stepH;
        double predicted;
    };
    // Trial steps until one lowers the cost (or the evaluations run out), each shrinking the
    // trust region as scipy does; an accepted one moves x and takes a new Jacobian.
    const auto iterate = [&](const std::function<Proposal()> &propose) {
        double actual = -1;
        VectorXd xNew;
        VectorXd &fNew = ws.fNew;
        double costNew = 0;
        while (actual <= 0 && nfev < maxNfev) {
            const Proposal pr = propose();
            xNew = bounded ? strictlyFeasible(x + pr.step, lb, ub, 0) : VectorXd(x + pr.step);
            prob.eval(xNew, fNew);
            ++nfev;
            const double stepHNorm = pr.stepH.norm();
            if (!allFinite(fNew)) {
                Delta = 0.25 * stepHNorm;
                continue;
            }
            costNew = 0.5 * fNew.dot(fNew);
            actual = cost - costNew;
            const auto [DeltaNew, ratio] =
                updateTrRadius(Delta, actual, pr.predicted, stepHNorm, stepHNorm > 0.95 * Delta);
            status =
                checkTermination(actual, cost, pr.step.norm(), x.norm(), ratio, o.ftol, o.xtol);
            if (status)
                break;
            alpha *= Delta / DeltaNew;
            Delta = DeltaNew;
        }
        if (actual > 0) {
            x = xNew;
            f.swap(fNew);
            cost = costNew;
            prob.jac(x, f, J, ws.column);
            ++njev;
            g = J.transpose() * f;
        }
    };
    while (true) {
        double gNorm;
        if (bounded) {
            clScaling(x, g, lb, ub, v, dv);
            gNorm = g.cwiseProduct(v).cwiseAbs().maxCoeff();
        } else {
            gNorm = g.cwiseAbs().maxCoeff();
        }
        if (gNorm < o.gtol)
            status = 1;
        if (status || nfev == maxNfev)
            break;
        if (bounded) {
            // the reflective step in variables scaled by the distance to the bound ahead
            const VectorXd d = v.cwiseSqrt();
            const VectorXd diagH = g.cwiseProduct(dv);
            Jh = J * d.asDiagonal();
            Jaug.resize(m + n, n);
            Jaug.topRows(m) = Jh;
            Jaug.bottomRows(n) = diagH.cwiseSqrt().asDiagonal();
            VectorXd &fAug = ws.fAug;
            fAug.setZero(m + n);
            fAug.head(m) = f;
            const double theta = std::max(0.995, 1 - gNorm);
            const detail::ProjectedSvd svd = detail::projectedSvd(Jaug, fAug, ws.svd);
            const VectorXd gH = d.cwiseProduct(g);
            const VectorXd &uf = svd.uf;
            const VectorXd &s = svd.s;
            const MatrixXd &V = svd.V;
            iterate([&] {
                const TrStep tr = solveLsqTrustRegion(n, m, uf, s, V, Delta, alpha);
                alpha = tr.alpha;
                const VectorXd p = d.cwiseProduct(tr.p);
                const Selected sel =
                    selectStep(x, Jh, diagH, gH, p, tr.p, d, Delta, lb, ub, theta, ws.products);
                return Proposal{sel.step, sel.stepH, sel.predicted};
            });
            continue;
        }
        const detail::ProjectedSvd svd = detail::projectedSvd(J, f, ws.svd);
        const VectorXd &uf = svd.uf;
        const VectorXd &s = svd.s;
        const MatrixXd &V = svd.V;
        iterate([&] {
            const TrStep tr = solveLsqTrustRegion(n, m, uf, s, V, Delta, alpha);
            alpha = tr.alpha;
            return Proposal{tr.p, tr.p, -evaluateQuadratic(J, g, tr.p, ws.products)};
        });
    }
    TrfResult r;
    r.status = status.value_or(0);
    r.message = kMessages[r.status];
    r.success = r.status > 0;
    r.x.assign(x.data(), x.data() + n);
    r.fun = std::exchange(keptResult().fun, {});
    r.fun.assign(f.data(), f.data() + m);
    r.jac = std::exchange(keptResult().jac, {});
    r.jac.resize(size_t(m) * size_t(n));
    for (int i = 0; i < m; ++i)
        for (int k = 0; k < n; ++k)
            r.jac[size_t(i) * size_t(n) + size_t(k)] = J(i, k);
    r.cost = cost;
    r.nfev = nfev;
    r.njev = njev;
    return r;
}

void recycle(TrfResult &&result)
{
    keep(keptResult().fun, std::move(result.fun));
    keep(keptResult().jac, std::move(result.jac));
}

} // namespace orvane::fit
