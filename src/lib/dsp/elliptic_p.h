#pragma once

// Complete elliptic integrals and Jacobi elliptic functions in the parameter m = k^2,
// as the filter design needs them (accurate for m near 0 and near 1).

namespace orvane::dsp {

// K(m).
double ellipk(double m);
// K(1 - p), accurate for small p.
double ellipkm1(double p);

struct JacobiValues {
    double sn = 0, cn = 0, dn = 0, ph = 0;
};
// sn, cn, dn and the amplitude of u at parameter m, 0 <= m <= 1.
JacobiValues ellipj(double u, double m);

} // namespace orvane::dsp
