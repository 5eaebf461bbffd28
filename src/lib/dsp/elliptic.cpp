#include "lib/dsp/elliptic_p.h"

#include <boost/math/special_functions/ellint_rf.hpp>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace orvane::dsp {

// K(m) = R_F(0, 1-m, 1); passing 1-m straight in keeps the precision that forming the
// modulus sqrt(m) would lose near m = 1.
double ellipk(double m)
{
    if (std::isnan(m) || m > 1)
        return std::numeric_limits<double>::quiet_NaN();
    if (m == 1)
        return std::numeric_limits<double>::infinity();
    return boost::math::ellint_rf(0.0, 1.0 - m, 1.0);
}

double ellipkm1(double p)
{
    if (std::isnan(p) || p < 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (p == 0)
        return std::numeric_limits<double>::infinity();
    return boost::math::ellint_rf(0.0, p, 1.0);
}

// Arithmetic-geometric mean method (Abramowitz and Stegun 16.4), with the series for
// m near 0 and near 1 from 16.13 and 16.15.
JacobiValues ellipj(double u, double m)
{
    JacobiValues r;
    if (std::isnan(m) || m < 0 || m > 1) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, nan, nan};
    }
    constexpr double machep = 1.11022302462515654042e-16;
    if (m < 1.0e-9) {
        const double t = std::sin(u), b = std::cos(u);
        const double ai = 0.25 * m * (u - t * b);
        r.sn = t - ai * b;
        r.cn = b + ai * t;
        r.ph = u - ai;
        r.dn = 1.0 - 0.5 * m * t * t;
        return r;
    }
    if (m >= 0.9999999999) {
        double ai = 0.25 * (1.0 - m);
        const double b = std::cosh(u), t = std::tanh(u);
        const double phi = 1.0 / b;
        const double twon = b * std::sinh(u);
        r.sn = t + ai * (twon - u) / (b * b);
        r.ph = 2.0 * std::atan(std::exp(u)) - std::numbers::pi / 2 + ai * (twon - u) / b;
        ai *= t * phi;
        r.cn = phi - ai * (twon - u);
        r.dn = phi + ai * (twon + u);
        return r;
    }
    double a[9], c[9];
    a[0] = 1.0;
    double b = std::sqrt(1.0 - m);
    c[0] = std::sqrt(m);
    double twon = 1.0;
    int i = 0;
    while (std::fabs(c[i] / a[i]) > machep) {
        if (i > 7)
            break;
        const double ai = a[i];
        ++i;
        c[i] = (ai - b) / 2.0;
        const double t = std::sqrt(ai * b);
        a[i] = (ai + b) / 2.0;
        b = t;
        twon *= 2.0;
    }
    double phi = twon * a[i] * u;
    double prev = phi;
    do {
        const double t = c[i] * std::sin(phi) / a[i];
        prev = phi;
        phi = (std::asin(t) + phi) / 2.0;
    } while (--i);
    r.sn = std::sin(phi);
    const double t = std::cos(phi);
    r.cn = t;
    r.dn = t / std::cos(phi - prev);
    r.ph = phi;
    return r;
}

} // namespace orvane::dsp
