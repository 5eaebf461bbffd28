// cdflib's inversion of the t distribution (cdft with which = 2: dt1 start, dinvr bracketing,
// dzror zero finding), written out step for step; the distribution function is Boost's
// incomplete beta in place of cdflib's bratio, which agree to rounding.
#include "lib/stats/studentt_p.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/beta.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace orvane::stats::detail {

namespace {

// Finds the t value whose lower tail probability is p by solving for the zero of a tail
// difference. The entry point rejects arguments without a finite answer, picks the smaller tail
// and gets a starting point from a normal-based series. From there dinvr steps outwards until the
// sign changes and hands that interval to dzror, which narrows it to the tolerance. Failure at any
// stage of the search comes back as NaN. The starting point, step sizes and tolerances influence
// the last digits of the result, so they belong to its definition.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// cumt: lower and upper tail of t at `t` (A&S 26.5.27).
void cumt(double t, double df, double &cum, double &ccum)
{
    const double tt = t * t;
    const double dfptt = df + tt;
    const double xx = df / dfptt;
    const double yy = tt / dfptt;
    double a, oma;
    // xx is tested first because a t so large that its square overflows gives xx = 0 but yy = inf
    // / inf, which is NaN.
    if (xx <= 0) {
        a = 0;
        oma = 1;
    } else if (yy <= 0) {
        a = 1;
        oma = 0;
    } else {
        a = boost::math::ibeta(0.5 * df, 0.5, xx);
        oma = boost::math::ibetac(0.5 * df, 0.5, xx);
    }
    // `a` is the area of both tails together, so half of it is the tail on t's own side and is
    // computed without subtracting from 1, which keeps tiny tails accurate. At t = 0, a is 1 and
    // both results are 0.5.
    if (t <= 0) {
        cum = 0.5 * a;
        ccum = oma + cum;
    } else {
        ccum = 0.5 * a;
        cum = oma + ccum;
    }
}

// Horner evaluation with the constant term first; n is the number of coefficients and must be at
// least 1. For {3, 16, 5} at x = 2 it goes 5, 26, 55.
double devlpl(const double *a, int n, double x)
{
    double term = a[n - 1];
    for (int i = n - 2; i >= 0; --i)
        term = a[i] + term * x;
    return term;
}

// dt1: Cornish-Fisher style start from the normal quantile.
double dt1(double p, double q, double df)
{
    static const double coef[4][5] = {{1.0, 1.0, 0, 0, 0},
                                      {3.0, 16.0, 5.0, 0, 0},
                                      {-15.0, 17.0, 19.0, 3.0, 0},
                                      {-945.0, -1920.0, 1482.0, 776.0, 79.0}};
    static const int ideg[4] = {2, 3, 4, 5};
    static const double denom[4] = {4.0, 96.0, 384.0, 92160.0};
    // The quantile is taken from the smaller tail, where the probability has more precision. Only
    // its magnitude enters the series; the sign is restored on return.
    const double z = p <= q ? boost::math::quantile(boost::math::normal(), p)
                            : -boost::math::quantile(boost::math::normal(), q);
    const double x = std::fabs(z);
    const double xx = x * x;
    double sum = x;
    double denpow = 1.0;
    for (int i = 0; i < 4; ++i) {
        const double term = devlpl(coef[i], ideg[i], xx) * x;
        // denpow runs through df, df^2, df^3 and df^4, so the corrections fade as df grows. For p
        // = 0.975 and df = 10 the start moves from 1.960 to 2.197 after the first term and to
        // about 2.228 after all four.
        denpow = denpow * df;
        sum = sum + term / (denpow * denom[i]);
    }
    return p >= 0.5 ? sum : -sum;
}

// dzror: Bus and Dekker's algorithm R on [xlo, xhi]. Returns false when f does not change sign.
bool dzror(const std::function<double(double)> &f, double xxlo, double xxhi, double abstol,
           double reltol, double &xlo)
{
    const auto ftol = [&](double zx) { return 0.5 * std::max(abstol, reltol * std::fabs(zx)); };
    xlo = xxlo;
    double xhi = xxhi;
    double b = xlo;
    double fb = f(xlo);
    xlo = xhi;
    double a = xlo;
    double fx = f(xlo);
    // Only strictly equal signs are refused, so a zero exactly at an endpoint is accepted.
    if (fb < 0 && fx < 0)
        return false;
    if (fb > 0 && fx > 0)
        return false;
    double fa = fx;
    bool first = true;
    double c = 0, fc = 0, d = 0, fd = 0, tol, m, mb, p, q, w;
    int ext = 0;
    bool restart = true;
    for (;;) {
        if (restart) {
            c = a;
            fc = fa;
            ext = 0;
            restart = false;
        }
        // Keeps the point with the smaller function value in b, the current estimate, and the
        // other side of the bracket in c. xlo always follows b, since it is what the caller
        // receives.
        if (std::fabs(fc) < std::fabs(fb)) {
            if (c != a) {
                d = a;
                fd = fa;
            }
            a = b;
            fa = fb;
            xlo = c;
            b = xlo;
            fb = fc;
            c = a;
            fc = fa;
        }
        tol = ftol(xlo);
        m = (c + b) * .5;
        mb = m - b;
        // Stops when half the bracket is within tolerance. Written as a negation, it also ends the
        // loop when the midpoint is NaN.
        if (!(std::fabs(mb) > tol))
            break;
        // After more than three steps in a row that were not bisections, a bisection is forced,
        // which keeps slow interpolation from stalling.
        if (ext > 3) {
            w = mb;
        } else {
            tol = std::copysign(std::fabs(tol), mb);
            p = (b - a) * fb;
            // The first step has only two points and uses the secant; later ones also use the
            // older point d.
            if (first) {
                q = fa - fb;
                first = false;
            } else {
                const double fdb = (fd - fb) / (d - b);
                const double fda = (fd - fa) / (d - a);
                p = fda * p;
                q = fdb * fa - fda * fb;
            }
            if (p < 0) {
                p = -p;
                q = -q;
            }
            if (ext == 3)
                p = p * 2.0;
            // The step is at least the tolerance, directed towards c, and an interpolated step is
            // taken only if it stays short of the midpoint.
            if ((p * 1.0) == 0 || p <= (q * tol))
                w = tol;
            else if (p < (mb * q))
                w = p / q;
            else
                w = mb;
        }
        d = a;
        fd = fa;
        a = b;
        fa = fb;
        b = b + w;
        xlo = b;
        fb = f(xlo);
        // The new point has the sign of c, so the zero now lies between it and the previous
        // estimate, and c is reset to a.
        if ((fc * fb) >= 0) {
            restart = true;
            continue;
        }
        if (w == mb)
            ext = 0;
        else
            ext = ext + 1;
    }
    xhi = c;
    return (fc >= 0 && fb <= 0) || (fc < 0 && fb >= 0);
}

// dinvr with dstinv's settings: bracket the zero by steps growing by stpmul, then dzror.
double dinvr(const std::function<double(double)> &f, double x, double small, double big,
             double absstp, double relstp, double stpmul, double abstol, double reltol)
{
    if (!(small <= x && x <= big))
        return kNaN;
    const double xsave = x;
    const double fsmall = f(small);
    const double fbig = f(big);
    // The direction is read from the two ends of the range, so both a rising and a falling f work.
    const bool qincr = fbig > fsmall;
    if (qincr ? (fsmall > 0 || fbig < 0) : (fsmall < 0 || fbig > 0))
        return kNaN; // not bracketed within the search range
    x = xsave;
    // From a start of 2.228 the first step is 1.114 and the next 5.57. The near end moves along
    // with each step, so dzror gets only the last interval.
    double step = std::max(absstp, relstp * std::fabs(x));
    double yy = f(x);
    if (yy == 0)
        return x;
    const bool qup = (qincr && yy < 0) || (!qincr && yy > 0);
    double xlb, xub;
    bool qbdd, qlim;
    if (qup) {
        xlb = xsave;
        xub = std::min(xlb + step, big);
        for (;;) {
            yy = f(xub);
            qbdd = (qincr && yy >= 0) || (!qincr && yy <= 0);
            qlim = xub >= big;
            if (qbdd || qlim)
                break;
            step = stpmul * step;
            xlb = xub;
            xub = std::min(xlb + step, big);
        }
        if (qlim && !qbdd)
            return kNaN;
    } else {
        xub = xsave;
        xlb = std::max(xub - step, small);
        for (;;) {
            yy = f(xlb);
            qbdd = (qincr && yy <= 0) || (!qincr && yy >= 0);
            qlim = xlb <= small;
            if (qbdd || qlim)
                break;
            step = stpmul * step;
            xub = xlb;
            xlb = std::max(xub - step, small);
        }
        if (qlim && !qbdd)
            return kNaN;
    }
    double xlo;
    if (!dzror(f, xlb, xub, abstol, reltol, xlo))
        return kNaN;
    return xlo;
}

} // namespace

double studentTQuantileScipy(double p, double df)
{
    // The negated comparisons reject zero, negative values and NaN alike.
    if (std::isnan(p) || std::isnan(df) || !(df > 0) || !(p > 0) || !(p <= 1))
        return kNaN;
    if (std::isinf(df))
        return boost::math::quantile(boost::math::normal(), p);
    const double q = 1.0 - p;
    if (!(q > 0))
        return kNaN;
    // Solves on the smaller tail, because a difference from a probability near 1 would lose the
    // digits that matter. f rises with t in the first case and falls in the second.
    const bool qporq = p <= q;
    const auto f = [&](double t) {
        double cum, ccum;
        cumt(t, df, cum, ccum);
        return qporq ? cum - p : ccum - q;
    };
    const double start = dt1(p, q, df);
    return dinvr(f, start, -1.0e100, 1.0e100, 0.5, 0.5, 5.0, 1.0e-50, 1.0e-8);
}

} // namespace orvane::stats::detail
