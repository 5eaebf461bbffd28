#include "lib/fit/bfgs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace orvane::fit {

namespace {

using Vec = std::vector<double>;

double dot(const Vec &a, const Vec &b)
{
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

double maxAbs(const Vec &a)
{
    double m = 0;
    for (double v : a)
        m = (std::isnan(v) || std::abs(v) > m) ? std::abs(v) : m;
    return m;
}

// scipy's ScalarFunction: the value and the forward-difference gradient at the last point,
// each computed once.
class Differentiable {
public:
    Differentiable(const ScalarFunction &f, double eps) : m_f(f), m_eps(eps) {}

    double fun(const Vec &x)
    {
        moveTo(x);
        if (!m_hasF) {
            m_fx = m_f(m_x);
            m_hasF = true;
        }
        return m_fx;
    }

    const Vec &grad(const Vec &x)
    {
        fun(x);
        if (!m_hasG) {
            const size_t n = m_x.size();
            m_g.assign(n, 0.0);
            for (size_t i = 0; i < n; ++i) {
                const double sign = m_x[i] >= 0 ? 1.0 : -1.0;
                double h = m_eps;
                if ((m_x[i] + h) - m_x[i] == 0)
                    h = 1.4901161193847656e-08 * sign * std::max(1.0, std::abs(m_x[i]));
                Vec xi = m_x;
                xi[i] = m_x[i] + h;
                const double dx = xi[i] - m_x[i];
                m_g[i] = (m_f(xi) - m_fx) / dx;
            }
            m_hasG = true;
        }
        return m_g;
    }

private:
    void moveTo(const Vec &x)
    {
        if (x == m_x && (m_hasF || m_hasG))
            return;
        m_x = x;
        m_hasF = m_hasG = false;
    }

    const ScalarFunction &m_f;
    double m_eps;
    Vec m_x;
    double m_fx = 0;
    Vec m_g;
    bool m_hasF = false, m_hasG = false;
};

// MINPACK-2's dcstep: the safeguarded cubic or quadratic step of the line search.
void dcstep(double &stx, double &fx, double &dx, double &sty, double &fy, double &dy, double &stp,
            double fp, double dp, bool &brackt, double stpmin, double stpmax)
{
    const double sgnd = dp * (dx / std::abs(dx));
    double stpf;
    const auto max3 = [](double a, double b, double c) { return std::max(std::max(a, b), c); };
    if (fp > fx) {
        const double theta = 3 * (fx - fp) / (stp - stx) + dx + dp;
        const double s = max3(std::abs(theta), std::abs(dx), std::abs(dp));
        double gamma = s * std::sqrt((theta / s) * (theta / s) - (dx / s) * (dp / s));
        if (stp < stx)
            gamma = -gamma;
        const double p = (gamma - dx) + theta;
        const double q = ((gamma - dx) + gamma) + dp;
        const double r = p / q;
        const double stpc = stx + r * (stp - stx);
        const double stpq = stx + ((dx / ((fx - fp) / (stp - stx) + dx)) / 2) * (stp - stx);
        stpf = std::abs(stpc - stx) < std::abs(stpq - stx) ? stpc : stpc + (stpq - stpc) / 2;
        brackt = true;
    } else if (sgnd < 0) {
        const double theta = 3 * (fx - fp) / (stp - stx) + dx + dp;
        const double s = max3(std::abs(theta), std::abs(dx), std::abs(dp));
        double gamma = s * std::sqrt((theta / s) * (theta / s) - (dx / s) * (dp / s));
        if (stp > stx)
            gamma = -gamma;
        const double p = (gamma - dp) + theta;
        const double q = ((gamma - dp) + gamma) + dx;
        const double r = p / q;
        const double stpc = stp + r * (stx - stp);
        const double stpq = stp + (dp / (dp - dx)) * (stx - stp);
        stpf = std::abs(stpc - stp) > std::abs(stpq - stp) ? stpc : stpq;
        brackt = true;
    } else if (std::abs(dp) < std::abs(dx)) {
        const double theta = 3 * (fx - fp) / (stp - stx) + dx + dp;
        const double s = max3(std::abs(theta), std::abs(dx), std::abs(dp));
        double gamma =
            s * std::sqrt(std::max(0.0, (theta / s) * (theta / s) - (dx / s) * (dp / s)));
        if (stp > stx)
            gamma = -gamma;
        const double p = (gamma - dp) + theta;
        const double q = (gamma + (dx - dp)) + gamma;
        const double r = p / q;
        double stpc;
        if (r < 0 && gamma != 0)
            stpc = stp + r * (stx - stp);
        else if (stp > stx)
            stpc = stpmax;
        else
            stpc = stpmin;
        const double stpq = stp + (dp / (dp - dx)) * (stx - stp);
        if (brackt) {
            stpf = std::abs(stpc - stp) < std::abs(stpq - stp) ? stpc : stpq;
            if (stp > stx)
                stpf = std::min(stp + 0.66 * (sty - stp), stpf);
            else
                stpf = std::max(stp + 0.66 * (sty - stp), stpf);
        } else {
            stpf = std::abs(stpc - stp) > std::abs(stpq - stp) ? stpc : stpq;
            stpf = std::min(stpmax, stpf);
            stpf = std::max(stpmin, stpf);
        }
    } else {
        if (brackt) {
            const double theta = 3 * (fp - fy) / (sty - stp) + dy + dp;
            const double s = max3(std::abs(theta), std::abs(dy), std::abs(dp));
            double gamma = s * std::sqrt((theta / s) * (theta / s) - (dy / s) * (dp / s));
            if (stp > sty)
                gamma = -gamma;
            const double p = (gamma - dp) + theta;
            const double q = ((gamma - dp) + gamma) + dy;
            const double r = p / q;
            stpf = stp + r * (sty - stp);
        } else if (stp > stx) {
            stpf = stpmax;
        } else {
            stpf = stpmin;
        }
    }
    if (fp > fx) {
        sty = stp;
        fy = fp;
        dy = dp;
    } else {
        if (sgnd < 0) {
            sty = stx;
            fy = fx;
            dy = dx;
        }
        stx = stp;
        fx = fp;
        dx = dp;
    }
    stp = stpf;
}

// MINPACK-2's dcsrch as a loop over phi and its derivative: a step satisfying the strong Wolfe
// conditions, or none when the search ends in an error or a warning (scipy's
// scalar_search_wolfe1).
template <class Phi>
std::optional<double> searchWolfe1(Phi &&phiAndDerivative, double phi0, double derphi0,
                                   std::optional<double> oldPhi0, double &phiOut, double c1,
                                   double c2, double amax, double amin, double xtol)
{
    double stp = 1.0;
    if (oldPhi0 && derphi0 != 0) {
        stp = std::min(1.0, 1.01 * 2 * (phi0 - *oldPhi0) / derphi0);
        if (stp < 0)
            stp = 1.0;
    }
    double f = phi0, g = derphi0;
    // START
    if (stp < amin || stp > amax || g >= 0 || amax < amin) {
        phiOut = f;
        return std::nullopt;
    }
    bool brackt = false;
    int stage = 1;
    const double finit = f, ginit = g, gtest = c1 * ginit;
    double width = amax - amin, width1 = width / 0.5;
    double stx = 0, fx = finit, gx = ginit, sty = 0, fy = finit, gy = ginit;
    double stmin = 0, stmax = stp + 4.0 * stp;
    for (int i = 0; i < 100; ++i) {
        // task FG: evaluate at stp
        std::tie(f, g) = phiAndDerivative(stp);
        phiOut = f;
        const double ftest = finit + stp * gtest;
        if (stage == 1 && f <= ftest && g >= 0)
            stage = 2;
        bool warn = false;
        if (brackt && (stp <= stmin || stp >= stmax))
            warn = true;
        if (brackt && stmax - stmin <= xtol * stmax)
            warn = true;
        if (stp == amax && f <= ftest && g <= gtest)
            warn = true;
        if (stp == amin && (f > ftest || g >= gtest))
            warn = true;
        if (f <= ftest && std::abs(g) <= c2 * (-ginit))
            return stp; // convergence wins over a warning, as in dcsrch
        if (warn)
            return std::nullopt;
        if (stage == 1 && f <= fx && f > ftest) {
            double fm = f - stp * gtest, fxm = fx - stx * gtest, fym = fy - sty * gtest;
            double gm = g - gtest, gxm = gx - gtest, gym = gy - gtest;
            dcstep(stx, fxm, gxm, sty, fym, gym, stp, fm, gm, brackt, stmin, stmax);
            fx = fxm + stx * gtest;
            fy = fym + sty * gtest;
            gx = gxm + gtest;
            gy = gym + gtest;
        } else {
            dcstep(stx, fx, gx, sty, fy, gy, stp, f, g, brackt, stmin, stmax);
        }
        if (brackt) {
            if (std::abs(sty - stx) >= 0.66 * width1)
                stp = stx + 0.5 * (sty - stx);
            width1 = width;
            width = std::abs(sty - stx);
        }
        if (brackt) {
            stmin = std::min(stx, sty);
            stmax = std::max(stx, sty);
        } else {
            stmin = stp + 1.1 * (stp - stx);
            stmax = stp + 4.0 * (stp - stx);
        }
        stp = std::max(stp, amin);
        stp = std::min(stp, amax);
        if ((brackt && (stp <= stmin || stp >= stmax)) || (brackt && stmax - stmin <= xtol * stmax))
            stp = stx;
    }
    return std::nullopt;
}

} // namespace

ScalarResult bfgs(const ScalarFunction &fun, std::vector<double> x0, const BfgsOptions &o)
{
    const size_t n = x0.size();
    const int maxiter = o.maxiter.value_or(int(n) * 200);
    Differentiable sf(fun, o.eps);
    // scipy's ScalarFunction evaluates both at once when it is made
    sf.fun(x0);
    sf.grad(x0);
    double oldFval = sf.fun(x0);
    Vec gfk = sf.grad(x0);
    int k = 0;
    std::vector<Vec> hk(n, Vec(n, 0.0));
    for (size_t i = 0; i < n; ++i)
        hk[i][i] = 1;
    double oldOldFval = oldFval + std::sqrt(dot(gfk, gfk)) / 2;
    Vec xk = x0;
    int warnflag = 0;
    double gnorm = maxAbs(gfk);
    while (gnorm > o.gtol && k < maxiter) {
        Vec pk(n);
        for (size_t i = 0; i < n; ++i) {
            double s = 0;
            for (size_t j = 0; j < n; ++j)
                s += hk[i][j] * gfk[j];
            pk[i] = -s;
        }
        Vec gval = gfk;
        const auto phi = [&](double s) {
            Vec x(n);
            for (size_t i = 0; i < n; ++i)
                x[i] = xk[i] + s * pk[i];
            const double f = sf.fun(x);
            gval = sf.grad(x);
            return std::pair<double, double>(f, dot(gval, pk));
        };
        double newFval = oldFval;
        const std::optional<double> alpha = searchWolfe1(phi, oldFval, dot(gfk, pk), oldOldFval,
                                                         newFval, 1e-4, 0.9, 1e100, 1e-100, 1e-14);
        if (!alpha) {
            // scipy tries its other line search (Wolfe 2) here; it is not built, so the fit
            // ends as scipy ends when that one fails too.
            warnflag = 2;
            break;
        }
        oldOldFval = oldFval;
        oldFval = newFval;
        Vec sk(n), xkp1(n);
        for (size_t i = 0; i < n; ++i) {
            sk[i] = *alpha * pk[i];
            xkp1[i] = xk[i] + sk[i];
        }
        xk = xkp1;
        Vec yk(n);
        for (size_t i = 0; i < n; ++i)
            yk[i] = gval[i] - gfk[i];
        gfk = gval;
        ++k;
        gnorm = maxAbs(gfk);
        if (gnorm <= o.gtol)
            break;
        if (*alpha * std::sqrt(dot(pk, pk)) <= o.xrtol * (o.xrtol + std::sqrt(dot(xk, xk))))
            break;
        if (!std::isfinite(oldFval)) {
            warnflag = 2;
            break;
        }
        const double rhokInv = dot(yk, sk);
        const double rhok = rhokInv == 0 ? 1000.0 : 1. / rhokInv;
        std::vector<Vec> a1(n, Vec(n)), a2(n, Vec(n)), t(n, Vec(n, 0.0));
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) {
                a1[i][j] = (i == j ? 1.0 : 0.0) - sk[i] * yk[j] * rhok;
                a2[i][j] = (i == j ? 1.0 : 0.0) - yk[i] * sk[j] * rhok;
            }
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) {
                double s = 0;
                for (size_t l = 0; l < n; ++l)
                    s += hk[i][l] * a2[l][j];
                t[i][j] = s;
            }
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) {
                double s = 0;
                for (size_t l = 0; l < n; ++l)
                    s += a1[i][l] * t[l][j];
                hk[i][j] = s + rhok * sk[i] * sk[j];
            }
    }
    ScalarResult r;
    r.x = xk;
    r.fun = oldFval;
    r.nit = k;
    r.status = warnflag;
    bool anyNan = std::isnan(gnorm) || std::isnan(oldFval);
    for (double v : xk)
        anyNan = anyNan || std::isnan(v);
    if (warnflag == 2) {
        r.message = "Desired error not necessarily achieved due to precision loss.";
    } else if (k >= maxiter) {
        r.status = 1;
        r.message = "Maximum number of iterations has been exceeded.";
    } else if (anyNan) {
        r.status = 3;
        r.message = "NaN result encountered.";
    } else {
        r.message = "Optimization terminated successfully.";
    }
    r.success = r.status == 0;
    return r;
}

} // namespace orvane::fit
