#include "lib/fit/neldermead.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace orvane::fit {

namespace {

// numpy's order: NaN after every number.
bool lessNanLast(double a, double b)
{
    return a < b || (!std::isnan(a) && std::isnan(b));
}

// numpy's max, which a NaN wins.
double nanMax(double a, double b)
{
    return (std::isnan(a) || a > b) ? a : b;
}

} // namespace

ScalarResult nelderMead(const ScalarFunction &f, std::vector<double> x0, const NelderMeadOptions &o)
{
    const size_t n = x0.size();
    const double dim = double(n);
    const double rho = 1;
    const double chi = o.adaptive ? 1 + 2 / dim : 2;
    const double psi = o.adaptive ? 0.75 - 1 / (2 * dim) : 0.5;
    const double sigma = o.adaptive ? 1 - 1 / dim : 0.5;
    const double nonzdelt = 0.05, zdelt = 0.00025;

    using Point = std::vector<double>;
    std::vector<Point> sim(n + 1, x0);
    for (size_t k = 0; k < n; ++k)
        sim[k + 1][k] = x0[k] != 0 ? (1 + nonzdelt) * x0[k] : zdelt;

    constexpr double inf = std::numeric_limits<double>::infinity();
    double maxiter = o.maxiter ? double(*o.maxiter) : inf;
    double maxfun = o.maxfev ? double(*o.maxfev) : inf;
    if (!o.maxiter && !o.maxfev)
        maxiter = maxfun = double(n) * 200;
    else if (!o.maxiter)
        maxiter = maxfun == inf ? double(n) * 200 : inf;
    else if (!o.maxfev)
        maxfun = maxiter == inf ? double(n) * 200 : inf;

    int fcalls = 0;
    struct MaxFuncCall {};
    const auto call = [&](const Point &x) {
        if (double(fcalls) >= maxfun)
            throw MaxFuncCall{};
        ++fcalls;
        return f(x);
    };
    std::vector<double> fsim(n + 1, inf);
    // a stable sort, as numpy's argsort is on arrays this short; the points move, and every
    // buffer is kept from one iteration to the next (the sort is made at every iteration)
    std::vector<size_t> ind(n + 1);
    std::vector<Point> sorted(n + 1);
    std::vector<double> fsorted(n + 1);
    const auto sortSimplex = [&] {
        std::iota(ind.begin(), ind.end(), size_t(0));
        std::stable_sort(ind.begin(), ind.end(),
                         [&](size_t a, size_t b) { return lessNanLast(fsim[a], fsim[b]); });
        for (size_t k = 0; k <= n; ++k) {
            std::swap(sorted[k], sim[ind[k]]);
            fsorted[k] = fsim[ind[k]];
        }
        sim.swap(sorted);
        fsim.swap(fsorted);
    };
    try {
        for (size_t k = 0; k <= n; ++k)
            fsim[k] = call(sim[k]);
    } catch (const MaxFuncCall &) {
    }
    sortSimplex();

    // the reflection, and the expansion or contraction tried after it
    Point xbar(n), xr(n), xt(n);
    const auto combine = [&](const Point &base, double a, const Point &y, double b, Point &r) {
        for (size_t i = 0; i < n; ++i)
            r[i] = a * base[i] + b * y[i];
    };
    int iterations = 1;
    while (double(fcalls) < maxfun && double(iterations) < maxiter) {
        try {
            double xspread = 0, fspread = 0;
            for (size_t j = 1; j <= n; ++j) {
                for (size_t i = 0; i < n; ++i)
                    xspread = nanMax(xspread, std::abs(sim[j][i] - sim[0][i]));
                fspread = nanMax(fspread, std::abs(fsim[0] - fsim[j]));
            }
            if (n > 0 && xspread <= o.xatol && fspread <= o.fatol)
                break;
            std::fill(xbar.begin(), xbar.end(), 0.0);
            for (size_t j = 0; j < n; ++j)
                for (size_t i = 0; i < n; ++i)
                    xbar[i] += sim[j][i];
            for (double &v : xbar)
                v /= dim;
            combine(xbar, 1 + rho, sim[n], -rho, xr);
            const double fxr = call(xr);
            bool doshrink = false;
            if (fxr < fsim[0]) {
                combine(xbar, 1 + rho * chi, sim[n], -rho * chi, xt);
                const double fxe = call(xt);
                if (fxe < fxr) {
                    sim[n] = xt;
                    fsim[n] = fxe;
                } else {
                    sim[n] = xr;
                    fsim[n] = fxr;
                }
            } else if (fxr < fsim[n - 1]) {
                sim[n] = xr;
                fsim[n] = fxr;
            } else if (fxr < fsim[n]) {
                combine(xbar, 1 + psi * rho, sim[n], -psi * rho, xt);
                const double fxc = call(xt);
                if (fxc <= fxr) {
                    sim[n] = xt;
                    fsim[n] = fxc;
                } else {
                    doshrink = true;
                }
            } else {
                combine(xbar, 1 - psi, sim[n], psi, xt);
                const double fxcc = call(xt);
                if (fxcc < fsim[n]) {
                    sim[n] = xt;
                    fsim[n] = fxcc;
                } else {
                    doshrink = true;
                }
            }
            if (doshrink)
                for (size_t j = 1; j <= n; ++j) {
                    for (size_t i = 0; i < n; ++i)
                        sim[j][i] = sim[0][i] + sigma * (sim[j][i] - sim[0][i]);
                    fsim[j] = call(sim[j]);
                }
            ++iterations;
        } catch (const MaxFuncCall &) {
        }
        sortSimplex();
    }

    ScalarResult r;
    r.x = sim[0];
    r.fun = *std::min_element(fsim.begin(), fsim.end(), lessNanLast);
    r.nit = iterations;
    r.nfev = fcalls;
    if (double(fcalls) >= maxfun) {
        r.status = 1;
        r.message = "Maximum number of function evaluations has been exceeded.";
    } else if (double(iterations) >= maxiter) {
        r.status = 2;
        r.message = "Maximum number of iterations has been exceeded.";
    } else {
        r.message = "Optimization terminated successfully.";
    }
    r.success = r.status == 0;
    return r;
}

} // namespace orvane::fit
