#include "lib/fit/powell.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvane::fit {

namespace {

struct MaxFuncCalls {};

using Line = std::function<double(double)>;

struct Bracket {
    double xa, xb, xc, fa, fb, fc;
};

// scipy's bracket() from (0, 1), growing downhill by the golden ratio with parabolic steps.
Bracket bracket(const Line &func)
{
    constexpr double gold = 1.618034, verysmall = 1e-21, growLimit = 110.0;
    constexpr int maxiter = 1000;
    double xa = 0.0, xb = 1.0;
    double fa = func(xa), fb = func(xb);
    if (fa < fb) {
        std::swap(xa, xb);
        std::swap(fa, fb);
    }
    double xc = xb + gold * (xb - xa);
    double fc = func(xc);
    int iter = 0;
    while (fc < fb) {
        const double tmp1 = (xb - xa) * (fb - fc);
        const double tmp2 = (xb - xc) * (fb - fa);
        const double val = tmp2 - tmp1;
        const double denom = std::fabs(val) < verysmall ? 2.0 * verysmall : 2.0 * val;
        double w = xb - ((xb - xc) * tmp2 - (xb - xa) * tmp1) / denom;
        const double wlim = xb + growLimit * (xc - xb);
        if (iter > maxiter)
            throw std::runtime_error("Too many iterations.");
        ++iter;
        double fw;
        if ((w - xc) * (xb - w) > 0.0) {
            fw = func(w);
            if (fw < fc) {
                return {xb, w, xc, fb, fw, fc};
            } else if (fw > fb) {
                return {xa, xb, w, fa, fb, fw};
            }
            w = xc + gold * (xc - xb);
            fw = func(w);
        } else if ((w - wlim) * (wlim - xc) >= 0.0) {
            w = wlim;
            fw = func(w);
        } else if ((w - wlim) * (xc - w) > 0.0) {
            fw = func(w);
            if (fw < fc) {
                xb = xc;
                xc = w;
                w = xc + gold * (xc - xb);
                fb = fc;
                fc = fw;
                fw = func(w);
            }
        } else {
            w = xc + gold * (xc - xb);
            fw = func(w);
        }
        xa = xb;
        xb = xc;
        xc = w;
        fa = fb;
        fb = fc;
        fc = fw;
    }
    return {xa, xb, xc, fa, fb, fc};
}

// scipy's Brent.optimize with the default bracket and 500 iterations: the minimum and its value.
std::pair<double, double> brent(const Line &func, double tol)
{
    constexpr double mintol = 1.0e-11, cg = 0.3819660;
    constexpr int maxiter = 500;
    const Bracket br = bracket(func);
    double x = br.xb, w = br.xb, v = br.xb;
    double fw = br.fb, fv = br.fb, fx = br.fb;
    double a = br.xc, b = br.xa;
    if (br.xa < br.xc) {
        a = br.xa;
        b = br.xc;
    }
    double deltax = 0.0, rat = 0.0;
    for (int iter = 0; iter < maxiter; ++iter) {
        const double tol1 = tol * std::fabs(x) + mintol;
        const double tol2 = 2.0 * tol1;
        const double xmid = 0.5 * (a + b);
        if (std::fabs(x - xmid) < (tol2 - 0.5 * (b - a)))
            break;
        if (std::fabs(deltax) <= tol1) {
            deltax = x >= xmid ? a - x : b - x; // golden section
            rat = cg * deltax;
        } else { // parabolic
            double tmp1 = (x - w) * (fx - fv);
            double tmp2 = (x - v) * (fx - fw);
            double p = (x - v) * tmp2 - (x - w) * tmp1;
            tmp2 = 2.0 * (tmp2 - tmp1);
            if (tmp2 > 0.0)
                p = -p;
            tmp2 = std::fabs(tmp2);
            const double dxTemp = deltax;
            deltax = rat;
            if (p > tmp2 * (a - x) && p < tmp2 * (b - x) &&
                std::fabs(p) < std::fabs(0.5 * tmp2 * dxTemp)) {
                rat = p * 1.0 / tmp2;
                const double u = x + rat;
                if ((u - a) < tol2 || (b - u) < tol2)
                    rat = xmid - x >= 0 ? tol1 : -tol1;
            } else {
                deltax = x >= xmid ? a - x : b - x;
                rat = cg * deltax;
            }
        }
        const double u = std::fabs(rat) < tol1 ? (rat >= 0 ? x + tol1 : x - tol1) : x + rat;
        const double fu = func(u);
        if (fu > fx) {
            if (u < x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w;
                w = u;
                fv = fw;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        } else {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w;
            w = x;
            x = u;
            fv = fw;
            fw = fx;
            fx = fu;
        }
    }
    return {x, fx};
}

} // namespace

ScalarResult powell(const ScalarFunction &fun, std::vector<double> x, const PowellOptions &o)
{
    const size_t n = x.size();
    constexpr double inf = std::numeric_limits<double>::infinity();
    double maxiter = o.maxiter ? double(*o.maxiter) : inf;
    double maxfun = o.maxfev ? double(*o.maxfev) : inf;
    if (!o.maxiter && !o.maxfev)
        maxiter = maxfun = double(n) * 1000;

    int fcalls = 0;
    const auto func = [&](std::span<const double> p) {
        if (fcalls >= maxfun)
            throw MaxFuncCalls{};
        ++fcalls;
        return fun(p);
    };
    std::vector<std::vector<double>> direc(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i)
        direc[i][i] = 1.0;

    std::vector<double> trial(n);
    // The line search along `xi` from `p`: its minimum replaces p, and xi becomes the step.
    const auto linesearch = [&](std::vector<double> &p, std::vector<double> &xi, double &fval) {
        if (std::all_of(xi.begin(), xi.end(), [](double v) { return v == 0.0; }))
            return;
        const Line along = [&](double alpha) {
            for (size_t k = 0; k < n; ++k)
                trial[k] = p[k] + alpha * xi[k];
            return func(trial);
        };
        const auto [alpha, fret] = brent(along, o.xtol * 100);
        for (size_t k = 0; k < n; ++k) {
            xi[k] = alpha * xi[k];
            p[k] = p[k] + xi[k];
        }
        fval = fret;
    };

    double fval = 0;
    int iter = 0;
    try {
        fval = func(x);
        std::vector<double> x1 = x, direc1(n), x2(n);
        while (true) {
            const double fx = fval;
            size_t bigind = 0;
            double delta = 0.0;
            for (size_t i = 0; i < n; ++i) {
                direc1 = direc[i];
                const double fx2 = fval;
                linesearch(x, direc1, fval);
                if ((fx2 - fval) > delta) {
                    delta = fx2 - fval;
                    bigind = i;
                }
            }
            ++iter;
            const double bnd = o.ftol * (std::fabs(fx) + std::fabs(fval)) + 1e-20;
            if (2.0 * (fx - fval) <= bnd)
                break;
            if (fcalls >= maxfun)
                break;
            if (iter >= maxiter)
                break;
            if (std::isnan(fx) && std::isnan(fval))
                break;
            // the extrapolated point
            for (size_t k = 0; k < n; ++k) {
                direc1[k] = x[k] - x1[k];
                x2[k] = x[k] + direc1[k];
            }
            x1 = x;
            const double fx2 = func(x2);
            if (fx > fx2) {
                double t = 2.0 * (fx + fx2 - 2.0 * fval);
                double temp = (fx - fval - delta);
                t *= temp * temp;
                temp = fx - fx2;
                t -= delta * temp * temp;
                if (t < 0.0) {
                    linesearch(x, direc1, fval);
                    if (std::any_of(direc1.begin(), direc1.end(),
                                    [](double v) { return v != 0.0; })) {
                        direc[bigind] = direc[n - 1];
                        direc[n - 1] = direc1;
                    }
                }
            }
        }
    } catch (const MaxFuncCalls &) {
    }

    ScalarResult r;
    if (fcalls >= maxfun) {
        r.status = 1;
        r.message = "Maximum number of function evaluations has been exceeded.";
    } else if (iter >= maxiter) {
        r.status = 2;
        r.message = "Maximum number of iterations has been exceeded.";
    } else if (std::isnan(fval) ||
               std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); })) {
        r.status = 3;
        r.message = "NaN result encountered.";
    } else {
        r.message = "Optimization terminated successfully.";
    }
    r.success = r.status == 0;
    r.x = std::move(x);
    r.fun = fval;
    r.nit = iter;
    r.nfev = fcalls;
    return r;
}

} // namespace orvane::fit
